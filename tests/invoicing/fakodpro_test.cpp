// Sale-from-rental invoices driven through the overview, the document and
// its item editors as a user works them: the variants an item is taken
// from, the journals and the site's account, the totals and their
// finishing, corrections, markup items, refusals that post nothing, the
// rights by the invoice's date, the rebuild of a header, the search, the
// print commands and the main-window command.

#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <limits>

#include "controls/editlumeta.h"
#include "controls/holbekdateedit.h"
#include "core/windows/zakladniform.h"
#include "invoicing/fakodpro_doklad.h"
#include "invoicing/fakodpro_polozka.h"
#include "invoicing/fakodpro_prehled.h"
#include "invoicing/fakodpro_zapis.h"
#include "invoicing/invoicing_commands.h"
#include "reports/ses_prehledy_dialogy.h"
#include "reports/vybertisku.h"
#include "tests/invoicing/fakodpro_fixture.h"
#include "tests/support/storefault.h"

namespace {

// Literals with Czech diacritics go through UTF-8 here. The fromLatin1 conversions elsewhere in
// the tests take plain ASCII such as document numbers and table names.
QString u(const char* s) { return QString::fromUtf8(s); }

// Windows are modal, so each test works backwards: next<T>() first arms what to do with the coming
// window, and then the key press opens it. The press returns after that window has closed, which
// is why results are carried out through variables captured by reference and checked afterwards.
// Nested windows are armed from inside the handler of the window that opens them.
class FakOdpro : public FakOdproFixture {
 protected:
  // The editors and invoices these tests leave by Esc drop what was typed.
  DroppingTyped zahodit_;
  // The commands are static in TZakladniForm, so those registered by the main-window test would
  // outlive it. They are dropped before the fixture they may work on is torn down.
  void TearDown() override {
    TZakladniForm::clearCommands();
    FakOdproFixture::TearDown();
  }

  // The next markup editor: card, variant, pieces.
  static void prirazkova(const QString& kav, const QString& ind, const QString& kusy,
                         bool* zustal = nullptr) {
    // The handler runs after this function has returned, so the texts are captured by value.
    // zustal is copied as a pointer: its target must live until the editor has been shown. An
    // empty card or variant leaves that field as the editor opened it.
    next<TFakOdproPolozkaUpForm>([=](TFakOdproPolozkaUpForm& e) {
      if (!kav.isEmpty()) typeInto(e.DBEditLumeta1, kav);
      if (!ind.isEmpty()) typeInto(e.DBEditLumeta5, ind);
      typeInto(e.DBEditLumeta3, kusy, Qt::Key_unknown);
      click(e.Button1);
      // A modal result still at mrNone after the click means the editor refused the item. It is
      // then left by Esc, because a window left open would keep the key press that opened it from
      // returning.
      const bool open = e.modalResult() == ui::mrNone;
      if (zustal) *zustal = open;
      if (open) press(Qt::Key_Escape);
    });
  }
  // The next print choice: copies of the invoice and of the delivery note,
  // to the preview when asked, confirmed.
  static void vyberTisku(const char* faktur, const char* dodaku, bool nahled = false) {
    next<TVyberTiskuForm>([=](TVyberTiskuForm& v) {
      typeInto(v.EditLumeta1, QString::fromLatin1(faktur), Qt::Key_unknown);
      typeInto(v.EditLumeta2, QString::fromLatin1(dodaku), Qt::Key_unknown);
      // The box is set for a preview and otherwise left as the dialog offers it; it is not
      // cleared.
      if (nahled) v.CheckBox2->setChecked(true);
      click(v.Button2);
    });
  }
  // A stored invoice header.

  void faktura(const char* cislo, const QDate& datum, double cuh = 0) {
    // Puts the header straight into the store, with no window and no counter involved. It has no
    // journal rows, and of the totals only HLA_CUH is given. The customer is the one with the 10 %
    // discount on price list "E", so items posted to it move the account of site 001.
    put("FAO", {{"HLA_DO1", cislo}, {"HLA_DAT", datum}, {"HLA_ODB", "0000001"}, {"HLA_ODP", "001"},
                {"HLA_NAC", u("Stavby Novák stavba 001")}, {"HLA_CEN", "E"}, {"HLA_DVS", datum},
                {"HLA_DZP", datum}, {"HLA_SLE", 10.0}, {"HLA_CUH", cuh}});
  }
  Values hlavicka(const char* cislo) { return stored("FAO", QString::fromLatin1(cislo)); }
  // h on the stored invoice cislo, as the routines that post to it take it.
  void naFakture(db::Table& h, const char* cislo) {
    // An ASSERT leaves only this function, so the caller has to test HasFatalFailure() before it
    // uses h. Otherwise it would post to whatever record the table happens to stand on.
    ASSERT_TRUE(h.open());
    // findKey looks in the current index, so the index by number has to be chosen first.
    h.setIndex(QStringLiteral("DO1"));
    ASSERT_TRUE(h.findKey({QString::fromLatin1(cislo)}));
  }
};

// ---------------------------------------------------------------- discount items

TEST_F(FakOdpro, ADiscountItemIsTakenFromTheVariantsInTheirOrder) {
  QStringList radky;
  // 10 pieces the site holds; the variants have 4, 0 and 9.
  const QString cislo = slevovaFaktura({{"000123", "10"}}, radkyAEsc(radky));
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  EXPECT_EQ(cislo, QStringLiteral("0000000042"));
  EXPECT_EQ(counter("CIS_FAO"), QStringLiteral("42"));
  // Ten pieces are filled variant by variant: 4 empty the first, the second has none and gives no
  // line, and the remaining 6 come from the 9 of variant 03, which leaves 3.
  EXPECT_EQ(radky, (QStringList{"000123/01 4", "000123/03 6"}));
  // 200.00 of price list "E" less the customer's 10 %: 180.00 a piece.
  EXPECT_EQ(depRows(cislo), (QStringList{"004 000123/01 -4 -720", "004 000123/03 -6 -1080"}));
  // The site's account is kept by card, so the two variant lines make a single row of -10 here,
  // while the rental store gets one row for each variant.
  EXPECT_EQ(zapRows(cislo), QStringList{"003 000123 -10"});
  EXPECT_DOUBLE_EQ(held("0000001", "001", "000123"), 0);
  EXPECT_DOUBLE_EQ(stp("000123", "01"), 0);
  EXPECT_DOUBLE_EQ(stp("000123", "03"), 3);
  // Both card figures fall by the 10 sold: the stock from 13 to 3 and the lent pieces from 10 to
  // 0.
  EXPECT_DOUBLE_EQ(figures(QStringLiteral("000123")).sorMaj, 3);
  EXPECT_DOUBLE_EQ(figures(QStringLiteral("000123")).sorPuj, 0);
  const Values h = hlavicka("0000000042");
  ASSERT_FALSE(h.isEmpty());
  // 10 x 180.00 = 1800 at 19 % gives 342 of tax and 2142 together. That is already in whole
  // crowns, so the finishing difference HLA_FHV is 0. The purchase total is 4 x 50 + 6 x 70 = 620,
  // each variant at its own price.
  EXPECT_DOUBLE_EQ(h["HLA_Z22"].toDouble(), 1800);
  EXPECT_DOUBLE_EQ(h["HLA_D22"].toDouble(), 342);
  EXPECT_DOUBLE_EQ(h["HLA_PCA"].toDouble(), 2142);
  EXPECT_DOUBLE_EQ(h["HLA_NCA"].toDouble(), 4 * 50 + 6 * 70);
  EXPECT_DOUBLE_EQ(h["HLA_CUH"].toDouble(), 2142);
  EXPECT_DOUBLE_EQ(h["HLA_FHV"].toDouble(), 0);
  EXPECT_EQ(h["HLA_CEN"].toString(), QStringLiteral("E"));
  EXPECT_DOUBLE_EQ(h["HLA_SLE"].toDouble(), 10);
  EXPECT_EQ(h["HLA_DZP"].toDate(), QDate(2026, 12, 15));
  EXPECT_EQ(h["HLA_FUH"].toString(), QStringLiteral("H"));  // the site's terms
  // Thirty days after 15 December 2026.
  EXPECT_EQ(h["HLA_DSP"].toDate(), QDate(2027, 1, 14));
  // The sale is in the site's loan history as its own movement.
  ASSERT_TRUE(pujc->GetHist(QStringLiteral("0000001"), QStringLiteral("001")));
  QStringList prodeje;
  // The history also holds the loans that put the pieces on the site, so the rows are narrowed to
  // operation 003, the sale.
  for (data.HistoriePujcky.first(); !data.HistoriePujcky.eof(); data.HistoriePujcky.next())
    if (data.HistoriePujcky["HIS_OPE"].asString() == QLatin1String("003"))
      prodeje << data.HistoriePujcky["HIS_DOK"].asString() + QLatin1Char(' ') +
                     QString::number(data.HistoriePujcky["HIS_KUS"].asFloat());
  EXPECT_EQ(prodeje, QStringList{"0000000042 -10"});  // one row for the card sold
}

TEST_F(FakOdpro, TheTotalIsFinishedToWholeCrownsHalfToEven) {
  // One piece of a card at the zero rate: its list price is the total.
  addCard(QStringLiteral("000300"), {QStringLiteral("01")}, QStringLiteral("Lávka"), 0, 0.0);
  variant("000300", "01", 5, 100);
  // The five pieces, in stock and on the site, have to last for all the cases below, since each
  // sells one of them.
  lend("0000001", "001", "000300", 5);
  // HLA_FHV is the finished total less the exact one. 1234.50 and 1235.50 both lie halfway and go
  // to the even neighbour, 1234 (-0.50) and 1236 (+0.50); rounding halves up would give 1235 in
  // the first case. 99.99 is no tie and simply goes to 100.
  struct Case {
    double cena;
    double cuh, fhv;
  } cases[] = {{1234.50, 1234, -0.50}, {1235.50, 1236, 0.50}, {99.99, 100, 0.01}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cena);
    // The list price is rewritten before each invoice, and the item is sold at 0 %, so the
    // customer's own 10 % does not get into the total.
    setFields(QStringLiteral("SOR"), {QStringLiteral("000300")}, {{"SOR_PC5", c.cena}});
    const Values h = stored("FAO", slevovaFaktura({{"000300", "1", "0"}}));
    ASSERT_FALSE(h.isEmpty());
    EXPECT_DOUBLE_EQ(h["HLA_Z00"].toDouble(), c.cena);
    EXPECT_DOUBLE_EQ(h["HLA_CUH"].toDouble(), c.cuh);
    EXPECT_NEAR(h["HLA_FHV"].toDouble(), c.fhv, 1e-9);
  }
}

TEST_F(FakOdpro, PricesWithVatSplitIntoTheBucketsOfTwoRates) {
  // The price list is switched before the invoice is made. From then on 200 and 80 are prices with
  // tax, and the base is found by division: 200 / 1.19 is about 168.07, and the tax is what
  // remains of the 200.
  cenikSDph("E");
  const QString cislo = slevovaFaktura({{"000123", "1", "0"},    // 200 with 19 %
                                        {"000200", "2", "0"}});  // 2 x 40 with 5 %
  EXPECT_EQ(data.TypCenDph, 2);
  const Values h = stored("FAO", cislo);
  EXPECT_NEAR(h["HLA_Z22"].toDouble(), 200 / 1.19, 1e-9);
  EXPECT_NEAR(h["HLA_D22"].toDouble(), 200 - 200 / 1.19, 1e-9);
  EXPECT_NEAR(h["HLA_Z05"].toDouble(), 80 / 1.05, 1e-9);
  EXPECT_NEAR(h["HLA_D05"].toDouble(), 80 - 80 / 1.05, 1e-9);
  // The total is the sum of the prices with tax, 200 + 80. It must come out as exactly 280
  // although both bases are endless fractions.
  EXPECT_DOUBLE_EQ(h["HLA_CUH"].toDouble(), 280);
  EXPECT_DOUBLE_EQ(h["HLA_PCA"].toDouble(), 280);
  // The journal holds the prices without VAT.
  const QStringList dep = depRows(cislo);
  // Fatal, because dep[0] is read next.
  ASSERT_EQ(dep.size(), 2);
  // Only the beginning is compared, as 200 / 1.19 = 168.067... has no short exact form.
  EXPECT_TRUE(dep[0].startsWith(QStringLiteral("004 000123/01 -1 -168.06"))) << dep[0].toStdString();
}

TEST_F(FakOdpro, ACorrectionPostsTheDifferenceAtTheLinesOwnPrice) {
  QStringList radky;
  // 36.00 a piece
  const QString cislo = slevovaFaktura({{"000200", "5"}}, [&](TDokladFakOdpro&) {
    // Armed for the F4 below, which opens the line just sold for correction; F2 would open an
    // editor for a new item.
    next<TFakOdproPolozkaForm>([](TFakOdproPolozkaForm& e) {

      EXPECT_FALSE(e.EditLumeta1->isEnabled());  // no base price to apply it to
      EXPECT_FALSE(e.DBEditLumeta1->isEnabled());
      // The site held 6 and the 5 just sold have already left its account.
      EXPECT_EQ(e.LabelZapujceno->text(), QStringLiteral("1"));
      typeInto(e.DBEditLumeta3, QStringLiteral("3"), Qt::Key_unknown);
      click(e.Button1);
    });
    press(Qt::Key_F4);
    radky = lines();
    // 3 x 36.00. The line is read while the document is still open, before Esc.
    EXPECT_DOUBLE_EQ(data.DokladObsah["DOK_PCC"].asFloat(), 108);
    press(Qt::Key_Escape);
  });
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  EXPECT_EQ(radky, QStringList{"000200/01 3"});
  // The first posting stays as it was and the correction adds a row for the difference: 5 sold
  // less 3 wanted brings 2 back. Both journals do the same, the rental store at the line's own
  // 36.00, hence +72.
  EXPECT_EQ(zapRows(cislo), (QStringList{"003 000200 -5", "003 000200 2"}));
  EXPECT_EQ(depRows(cislo), (QStringList{"004 000200/01 -5 -180", "004 000200/01 2 72"}));
  EXPECT_DOUBLE_EQ(held("0000001", "001", "000200"), 3);
  EXPECT_DOUBLE_EQ(stp("000200", "01"), 17);
  const Values h = stored("FAO", cislo);
  // The header carries the corrected state: 3 x 36 = 108, 5 % of it is 5.40, and 113.40 is
  // finished to 113 with -0.40 as the difference. The 30 is the purchase value of the three pieces
  // still sold.
  EXPECT_DOUBLE_EQ(h["HLA_Z05"].toDouble(), 108);
  EXPECT_DOUBLE_EQ(h["HLA_D05"].toDouble(), 5.4);
  EXPECT_DOUBLE_EQ(h["HLA_NCA"].toDouble(), 30);
  EXPECT_DOUBLE_EQ(h["HLA_CUH"].toDouble(), 113);
  EXPECT_NEAR(h["HLA_FHV"].toDouble(), -0.4, 1e-9);
}

TEST_F(FakOdpro, ADiscountItemTheVariantsCannotCoverPostsNothing) {
  // The site does hold 10, so the editor lets the item through, and it is the posting that finds
  // just 6 pieces in the variants. It must not sell those 6 as a part of the item.
  variant("000123", "03", 2, 70);  // 4 + 0 + 2 pieces for the site's 10
  // Taken after the variant is changed, so that the change does not count as a difference. The
  // counter moves during the test and the snapshot still compares equal, which is why the number
  // and the header are checked on their own below.
  const Snapshot pred = snapshot();
  QStringList radky;
  slevovaFaktura({{"000123", "10"}}, radkyAEsc(radky));
  EXPECT_EQ(messages(), QStringList{u("Na skladě půjčovny je u karty 000123 pouze 6 kusů !")});
  EXPECT_TRUE(radky.isEmpty());
  EXPECT_EQ(snapshot(), pred);  // no journal row, account or stock changed
  // The number was drawn for the item and stays spent.
  EXPECT_EQ(counter("CIS_FAO"), QStringLiteral("42"));
  EXPECT_DOUBLE_EQ(hlavicka("0000000042")["HLA_CUH"].toDouble(), 0);
}

TEST_F(FakOdpro, APostingTheStoreRefusesSaysWhyAndLeavesNothing) {
  // One refused write for each place an item is stored in: the rental-store journal, the site's
  // account and the header. Whichever of them fails, the writes to the other two must not remain
  // either.
  struct Case {
    const char* tabulka;
    const char* operace;
  } cases[] = {{"DEP", "INSERT"}, {"ZAP", "INSERT"}, {"FAO", "UPDATE"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tabulka);
    ui::Messages::clearRecorded();
    const Snapshot pred = snapshot();
    QStringList radky;
    // The number drawn first, then the store refuses the item's writes.
    const QString cislo = slevovaFaktura({{"000200", "1"}}, [&](TDokladFakOdpro&) {
      ui::Messages::clearRecorded();

      dbtest::StoreFault zamek(storeSpec(),
                               data.database().physicalName(QString::fromLatin1(c.tabulka)),
                               c.operace, u("uzamčeno"));
      // Leaves only this handler. Without a working fault the item would be stored and the checks
      // below would fail for a misleading reason.
      ASSERT_TRUE(zamek.ok()) << zamek.error().toStdString();
      slevova(QStringLiteral("000123"), QStringLiteral("4"));
      press(Qt::Key_F2);
      radky = lines();
      // The fault has to go before Esc: closing writes the finished header, and in the FAO case
      // the store would refuse that too and add a second message.
      zamek.lift();
      press(Qt::Key_Escape);
    });
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(u("Nepotvrzen zápis do karty\n")))
        << messages()[0].toStdString();
    // The store's own reason has to reach the user behind the fixed opening sentence.
    EXPECT_TRUE(messages()[0].contains(u("uzamčeno"))) << messages()[0].toStdString();
    EXPECT_EQ(radky, QStringList{"000200/01 1"});
    EXPECT_EQ(zapRows(cislo), QStringList{"003 000200 -1"});
    EXPECT_EQ(depRows(cislo), QStringList{"004 000200/01 -1 -36"});
    EXPECT_DOUBLE_EQ(held("0000001", "001", "000123"), 10);
    EXPECT_DOUBLE_EQ(stp("000123", "01"), 4);
    // The refused card is taxed at 19 % and would land in this bucket. The first item, at 5 %, is
    // in another one, so anything but 0 here would be a trace of the refused item.
    EXPECT_DOUBLE_EQ(stored("FAO", cislo)["HLA_Z22"].toDouble(), 0);
    (void)pred;
  }
}

TEST_F(FakOdpro, TheDiscountEditorTakesWhatTheSiteHoldsAndTheConfiguredRates) {
  // 10 pieces on the site: 11 stay refused, naming what the site holds; the
  // rate must be configured. Each accepted item is posted: the site holds
  // less for the next.
  struct Case {
    const char* kusy;
    const char* dan;
    bool prijato;
    QStringList zpravy;
  } cases[] = {{"11", "19", false, {u("Stavba odběratele má z karty 000123 zapůjčeno pouze 10 kusů !")}},
               {"2", "9", false, {u("Daň může nabývat pouze hodnot 0,5,19,22 %")}},
               {"2", "21", false, {u("Daň může nabývat pouze hodnot 0,5,19,22 %")}},
               {"2", "22", true, {}},
               {"9", "19", false, {u("Stavba odběratele má z karty 000123 zapůjčeno pouze 8 kusů !")}},
               {"8", "19", true, {}}};
  // The cases build on each other and must stay in this order. The site starts with 10; the
  // accepted 2 at 22 % leave 8, so 9 are refused with "pouze 8" and the last case sells exactly
  // the remaining 8.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.kusy << " " << c.dan);
    ui::Messages::clearRecorded();
    bool zavreno = false;
    QString cenikova, procento, cena;
    overview<TFakOdproPrehled>([&](TFakOdproPrehled&) {
      next<TDokladFakOdpro>([&](TDokladFakOdpro& d) {
        zakaznik(d, "0000001");
        next<TFakOdproPolozkaForm>([&](TFakOdproPolozkaForm& e) {
          typeInto(e.DBEditLumeta1, QStringLiteral("000123"));
          // The offered prices are read right after the card is entered, before the rate or the
          // pieces can change anything. They must be the same in every case: 200,00 less 10 % is
          // 180,00.
          cenikova = e.LabelCenikova->text();
          procento = e.EditLumeta1->text();
          cena = e.DBEditLumeta2->text();
          typeInto(e.DBEditLumeta4, QString::fromLatin1(c.dan));
          // A field that accepts its text gives up the focus. If it is still here, the rate was
          // refused: the editor is left without a click and zavreno stays false.
          if (QApplication::focusWidget() == e.DBEditLumeta4) {  // the rate refused
            press(Qt::Key_Escape);
            return;
          }
          typeInto(e.DBEditLumeta3, QString::fromLatin1(c.kusy), Qt::Key_unknown);
          click(e.Button1);
          zavreno = e.modalResult() == ui::mrOk;
          if (!zavreno) press(Qt::Key_Escape);
        });
        press(Qt::Key_F2);
        press(Qt::Key_Escape);
      });
      press(Qt::Key_F2);
    });
    EXPECT_EQ(zavreno, c.prijato);
    EXPECT_EQ(messages(), c.zpravy);
    EXPECT_EQ(cenikova, QStringLiteral("200,00"));
    EXPECT_EQ(procento, QStringLiteral("10"));
    EXPECT_EQ(cena, QStringLiteral("180,00"));
  }
}

// Every refusal of an item editor says why, once, with its figures: the
// refused field keeps the focus and the typed text, a click on "Zapiš"
// right after it says nothing more, and nothing is posted.
TEST_F(FakOdpro, AnItemsRefusalSaysWhyOnceAndKeepsTheField) {
  // A code that is not found opens the picker; here it is cancelled.
  data.VyberSortimentu = [](db::Table&, int, int) { return false; };
  data.VyberVarianty = [](db::Table&, int, int) { return false; };
  // Names the field that is to refuse. The fields entered before it are given valid texts, so that
  // the message can come from this one alone.
  enum Pole { Karta, Varianta, Kusy };
  // The customer decides which editor opens and so which limit counts for the pieces: what the
  // site holds in the discount editor, the card's rental stock in the markup editor. That is why
  // 30 pieces of 000123 are measured against 10 in one case and against 13 in the other.
  struct Case {
    const char* jak;
    const char* odb;  // 0000001 buys with discounts, 0000002 with markups
    const char* kav;
    const char* ind;
    const char* kusy;
    Pole pole;  // the field that refuses
    QString zprava;
  } cases[] = {
      {"more than the site holds", "0000001", "000123", "", "30", Kusy,
       u("Stavba odběratele má z karty 000123 zapůjčeno pouze 10 kusů !")},
      {"one more than the site holds", "0000001", "000200", "", "7", Kusy,
       u("Stavba odběratele má z karty 000200 zapůjčeno pouze 6 kusů !")},
      {"no pieces", "0000001", "000123", "", "", Kusy, u("Číslo není zadáno")},
      {"a card that is not there", "0000001", "999999", "", "", Karta,
       u("Karta sortimentu 999999 neexistuje !")},
      {"no card", "0000001", "", "", "", Karta, u("Karta sortimentu není zadána !")},
      {"more than the rental stock", "0000002", "000123", "01", "30", Kusy,
       u("Na skladě je pouze 13 kusů")},
      {"pieces that are no number", "0000002", "000123", "01", "x", Kusy,
       u("„x“ není platné číslo")},
      {"a variant the card lacks", "0000002", "000123", "07", "", Varianta,
       u("Karta 000123 nemá variantu 07 !")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jak);
    ui::Messages::clearRecorded();
    const bool prirazka = QByteArray(c.odb) == "0000002";
    bool drzi = false, otevreny = false;
    QString zustalo;
    QStringList rekl, poZapisu;
    QString cislo;
    novaFaktura([&](TDokladFakOdpro& d) {
      zakaznik(d, c.odb);
      // The class name is compared as well as the window being handled through the common base, so
      // opening the wrong editor for the customer fails the case.
      expectWindow<TFakOdproPolozkaZaklad>(
          prirazka ? "TFakOdproPolozkaUpForm" : "TFakOdproPolozkaForm",
          [&](TFakOdproPolozkaZaklad& e) {
            QLineEdit* pole = c.pole == Karta ? static_cast<QLineEdit*>(e.DBEditLumeta1)
                              : c.pole == Kusy ? static_cast<QLineEdit*>(e.DBEditLumeta3)
                                               : nullptr;
            // Null for the discount editor, which has no variant field. The case with Varianta
            // therefore has to use the markup customer, since the next line follows the pointer
            // unchecked.
            auto* up = dynamic_cast<TFakOdproPolozkaUpForm*>(&e);
            if (c.pole == Varianta) pole = up->DBEditLumeta5;
            const QString typed = QString::fromUtf8(
                c.pole == Karta ? c.kav : c.pole == Varianta ? c.ind : c.kusy);
            if (c.pole != Karta) typeInto(e.DBEditLumeta1, QString::fromLatin1(c.kav));
            if (up && c.pole == Kusy) typeInto(up->DBEditLumeta5, QString::fromLatin1(c.ind));
            // Return tries to leave the field, and that is when the text is checked.
            typeInto(pole, typed, Qt::Key_Return);
            drzi = QApplication::focusWidget() == pole;
            zustalo = pole->text();
            // Recorded before and after the click. Both lists must hold the one message: a second
            // entry after "Zapiš" would mean that the same refusal was reported twice.
            rekl = messages();
            click(e.Button1);
            poZapisu = messages();
            otevreny = e.modalResult() == ui::mrNone;
            if (otevreny) press(Qt::Key_Escape);
          });
      press(Qt::Key_F2);
      // The number was drawn for the item and is read while the document still exists. It is
      // needed afterwards to show that no journal row carries it.
      cislo = d.LabelCislo->text();
      press(Qt::Key_Escape);
    });
    EXPECT_TRUE(drzi);
    EXPECT_EQ(zustalo, QString::fromUtf8(c.pole == Karta ? c.kav : c.pole == Varianta ? c.ind : c.kusy));
    EXPECT_EQ(rekl, QStringList{c.zprava});
    EXPECT_EQ(poZapisu, QStringList{c.zprava});
    EXPECT_TRUE(otevreny);
    EXPECT_TRUE(depRows(cislo).isEmpty());
    EXPECT_TRUE(zapRows(cislo).isEmpty());
  }
}

// Numbers typed into the discount editor's pieces and unit price: a plain
// number within the field's bounds is taken and posted; anything else is
// refused with its reason, once, the focus and the typed text stay, and
// nothing is posted.
TEST_F(FakOdpro, NumbersTypedIntoAnItemAreReadByTheOneRule) {
  // Refused text in the price field is reported with this line in front. The pieces have no such
  // line, and neither has an empty price.
  const QString chybny = u(" Chybný formát dat \n");
  // The accepted cases use up stock in turn: variant 01 starts with 4 pieces and gives 2, 1 and 1,
  // so the price "-0" is sold from variant 03. Moving or adding an accepted case changes the
  // expected rows after it.
  struct Case {
    bool cena;  // the unit price, else the pieces
    const char* text;
    QString zprava;  // empty: taken
    const char* dep;  // the rental-store row posted
  } cases[] = {
      {false, "1e5", u("„1e5“ není platné číslo"), nullptr},
      {false, "1E5", u("„1E5“ není platné číslo"), nullptr},
      {false, "inf", u("„inf“ není platné číslo"), nullptr},
      {false, "NaN", u("„NaN“ není platné číslo"), nullptr},
      {false, "2,5", u("Číslo musí být celé"), nullptr},
      {false, "1234.5", u("Číslo musí být celé"), nullptr},
      {false, "-0", u("Číslo musí být nejméně 0"), nullptr},
      {false, "1 000 000 000", u("Číslo smí být nejvýše 999 999 999"), nullptr},
      {false, "2", {}, "004 000123/01 -2 -360"},
      {true, "1 234,50", {}, "004 000123/01 -1 -1234.5"},
      {true, "1234.5", {}, "004 000123/01 -1 -1234.5"},
      {true, "-0", {}, "004 000123/03 -1 0"},  // variant 01 is sold out by now
      {true, "", u("Číslo není zadáno"), nullptr},  // no line at 0 Kč
      {true, "1e5", chybny + u("„1e5“ není platné číslo"), nullptr},
      {true, "NaN", chybny + u("„NaN“ není platné číslo"), nullptr},
      {true, "1 000 000 000 000", chybny + u("Číslo smí být nejvýše 999 999 999 999"), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.cena ? "price " : "pieces ") << c.text);
    ui::Messages::clearRecorded();
    const Snapshot pred = snapshot();
    bool drzi = false;
    QString zustalo, cislo;
    novaFaktura([&](TDokladFakOdpro& d) {
      zakaznik(d, "0000001");
      next<TFakOdproPolozkaForm>([&](TFakOdproPolozkaForm& e) {
        typeInto(e.DBEditLumeta1, QStringLiteral("000123"));
        // Only the tested field gets the unusual text. A price case types its price first and then
        // needs a plain single piece to make a complete item.
        QLineEdit* pole = c.cena ? static_cast<QLineEdit*>(e.DBEditLumeta2) : e.DBEditLumeta3;
        if (c.cena) typeInto(e.DBEditLumeta2, QString::fromUtf8(c.text));
        // A refused price still has the focus, and then the pieces are not typed: doing so would
        // move away from the very field under test. In a pieces case the focus is elsewhere at
        // this point, so the tested text is typed here.
        if (QApplication::focusWidget() != pole)
          typeInto(e.DBEditLumeta3, c.cena ? QStringLiteral("1") : QString::fromUtf8(c.text));
        drzi = QApplication::focusWidget() == pole;
        zustalo = pole->text();
        // A refused item is abandoned without a click on the button, so the message counted below
        // comes from leaving the field.
        if (drzi) {
          press(Qt::Key_Escape);
          return;
        }
        click(e.Button1);
      });
      press(Qt::Key_F2);
      cislo = d.LabelCislo->text();
      press(Qt::Key_Escape);
    });
    if (c.zprava.isEmpty()) {
      EXPECT_FALSE(drzi);
      EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
      EXPECT_EQ(depRows(cislo), QStringList{QString::fromLatin1(c.dep)});
    } else {
      EXPECT_TRUE(drzi);
      // A full stop typed into a number field shows as the decimal comma.
      EXPECT_EQ(zustalo, QString::fromUtf8(c.text).replace(u'.', u','));
      EXPECT_EQ(messages(), QStringList{c.zprava});
      EXPECT_TRUE(depRows(cislo).isEmpty());
      EXPECT_TRUE(zapRows(cislo).isEmpty());
    }
    (void)pred;
  }
}

// The sale posting checks what it is given before it writes: whole pieces
// above zero, finite prices within the limit and a configured VAT rate (a
// rate without a bucket of the header would fall out of its total).
TEST_F(FakOdpro, TheSalePostingRefusesArgumentsItCannotStore) {
  faktura("0000000050", QDate(2026, 12, 15));
  const soucty::Sazby sazby = soucty::Sazby::Z(data);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Both sale routines get the same arguments and must give the same reason. In the last case 6e11
  // is allowed as a price, but 2 x 6e11 = 1.2e12 is above the limit for the value of the movement.
  struct Case {
    const char* name;
    double kusy, cena, dan;
    QString duvod;
  } cases[] = {
      {"NaN pieces", nan, 180, 19, u("Počet kusů není platné číslo")},
      {"infinite pieces", std::numeric_limits<double>::infinity(), 180, 19, u("Počet kusů není platné číslo")},
      {"no pieces", 0, 180, 19, u("Počet kusů musí být větší než 0")},
      {"a fraction of a piece", 1.5, 180, 19, u("Počet kusů musí být celé číslo")},
      {"NaN price", 2, nan, 19, u("Cena není platné číslo")},
      {"price beyond the limit", 2, 1e13, 19, u("Cena smí být nejvýše 999 999 999 999")},
      {"a rate that is not configured", 2, 180, 19.5, u("Daň může nabývat pouze hodnot 0,5,19,22 %")},
      {"NaN rate", 2, 180, nan, u("Daň může nabývat pouze hodnot 0,5,19,22 %")},
      {"price -150", 2, -150, 19, u("Cena nesmí být záporná")},
      {"a value beyond its field", 2, 6e11, 19, u("Hodnota pohybu smí být nejvýše 999 999 999 999")},
  };
  db::Table h(data.database(), QStringLiteral("FAO"));
  naFakture(h, "0000000050");
  // naFakture reports a fatal failure but cannot end this test.
  if (HasFatalFailure()) return;
  const Snapshot pred = snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The posting works on a header in edit state. cancel() after the two refusals ends that
    // state, so the next case starts from the stored record.
    h.edit();
    const fakodpro::Vysledek v =
        fakodpro::SlevovaPolozka(h, QStringLiteral("000123"), c.kusy, c.cena, c.dan, 1, sazby);
    EXPECT_FALSE(v.ok);
    EXPECT_EQ(v.zprava(), c.duvod);
    const fakodpro::Vysledek m = fakodpro::PrirazkovaPolozka(h, QStringLiteral("000123"), QStringLiteral("01"),
                                                            c.kusy, c.cena, c.dan, 50, sazby);
    EXPECT_FALSE(m.ok);
    EXPECT_EQ(m.zprava(), c.duvod);
    h.cancel();
    EXPECT_EQ(snapshot(), pred);
    // The header is checked apart from the snapshot: a refused item must not have reached the
    // total.
    EXPECT_DOUBLE_EQ(hlavicka("0000000050")["HLA_CUH"].toDouble(), 0);
  }
  // Plain arguments go through.
  h.edit();
  // Shows that the refusals above came from the arguments and not from the header or the stock:
  // the same call with 2 pieces at 180 and 19 % is stored, and the site goes from 10 to 8.
  EXPECT_TRUE(fakodpro::SlevovaPolozka(h, QStringLiteral("000123"), 2, 180, 19, 1, sazby).ok);
  EXPECT_DOUBLE_EQ(held("0000001", "001", "000123"), 8);
}

// A correction of a sale is checked as a new item is, but may take the
// line down to no pieces: nothing of a refused one is stored.
TEST_F(FakOdpro, ACorrectionOfASaleRefusesArgumentsItCannotStore) {
  faktura("0000000050", QDate(2026, 12, 15));
  const soucty::Sazby sazby = soucty::Sazby::Z(data);
  db::Table h(data.database(), QStringLiteral("FAO"));
  naFakture(h, "0000000050");
  if (HasFatalFailure()) return;
  h.edit();
  // The line to be corrected: 2 pieces at 60.00 from variant 01. It was sold as a markup item, and
  // accordingly the corrections below pass false as their second argument.
  ASSERT_TRUE(fakodpro::PrirazkovaPolozka(h, QStringLiteral("000123"), QStringLiteral("01"), 2, 60,
                                          19, 50, sazby)
                  .ok);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // stare is the count the line has and nove the one wanted, and both must be whole. In the last
  // case the one added piece is worth 6e11, which is within the limit, so the refusal cannot rest
  // on the difference alone; the line of 3 pieces would be worth 1.8e12.
  struct Case {
    const char* name;
    double stare, nove, cena, dan;
    QString duvod;
  } cases[] = {
      {"NaN pieces", 2, nan, 60, 19, u("Počet kusů není platné číslo")},
      {"a fraction of a piece", 2, 2.5, 60, 19, u("Počet kusů musí být celé číslo")},
      {"a fraction held", 1.5, 3, 60, 19, u("Počet kusů musí být celé číslo")},
      {"fewer than none", 2, -1, 60, 19, u("Počet kusů nesmí být záporný")},
      {"price -150", 2, 3, -150, 19, u("Cena nesmí být záporná")},
      {"a rate that is not configured", 2, 3, 60, 19.5, u("Daň může nabývat pouze hodnot 0,5,19,22 %")},
      {"a value beyond its field", 2, 3, 6e11, 19, u("Hodnota pohybu smí být nejvýše 999 999 999 999")},
  };
  // Taken after the sale, so a refused correction has to leave the two sold pieces as they are.
  // The header is kept whole beside it, because by now it has totals that a partial write could
  // change.
  const Snapshot pred = snapshot();
  const Values hlavickaPred = hlavicka("0000000050");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.edit();
    const fakodpro::Vysledek v = fakodpro::OpravaPolozky(h, false, QStringLiteral("000123"),
                                                        QStringLiteral("01"), c.stare, c.nove,
                                                        c.cena, c.dan, 50, 1, sazby);
    EXPECT_FALSE(v.ok);
    EXPECT_EQ(v.zprava(), c.duvod);
    h.cancel();
    EXPECT_EQ(snapshot(), pred);
    EXPECT_EQ(hlavicka("0000000050"), hlavickaPred);
  }
  // Down to no pieces goes through.
  h.edit();
  // From 2 to 0 brings both pieces back, and the base of 2 x 60 = 120 returns to 0. A new item
  // with no pieces is refused, while a correction may end there.
  const fakodpro::Vysledek v = fakodpro::OpravaPolozky(
      h, false, QStringLiteral("000123"), QStringLiteral("01"), 2, 0, 60, 19, 50, 1, sazby);
  EXPECT_TRUE(v.ok) << v.zprava().toStdString();
  EXPECT_DOUBLE_EQ(hlavicka("0000000050")["HLA_Z22"].toDouble(), 0);
}

// The purchase price of the variant changed by another station after the
// editor read it: a markup item and a correction take the price the journal
// row is valued with, so the header's purchase total is that of its rows.
TEST_F(FakOdpro, APurchasePriceChangedAfterTheEditorReadItIsThePostedOne) {
  faktura("0000000050", QDate(2026, 12, 15));
  const soucty::Sazby sazby = soucty::Sazby::Z(data);
  db::Table h(data.database(), QStringLiteral("FAO"));
  naFakture(h, "0000000050");
  if (HasFatalFailure()) return;
  // The editor showed 50 for the variant 01; the store holds 55 now.
  variant("000123", "01", 4, 55);
  h.edit();
  const fakodpro::Vysledek v = fakodpro::PrirazkovaPolozka(
      h, QStringLiteral("000123"), QStringLiteral("01"), 2, 60, 19, 50, sazby);
  ASSERT_TRUE(v.ok) << v.zprava().toStdString();
  // Fatal, because the first part is read next. One variant makes one part.
  ASSERT_EQ(v.casti.size(), 1u);
  EXPECT_DOUBLE_EQ(v.casti[0].nakupni, 55);
  // 2 x 55. Had the price from the editor been used, the header would say 100 and disagree with
  // its journal row.
  EXPECT_DOUBLE_EQ(hlavicka("0000000050")["HLA_NCA"].toDouble(), 110);
  // The line corrected from 2 to 3 while the price went to 58.
  variant("000123", "01", 2, 58);
  h.edit();
  const fakodpro::Vysledek o = fakodpro::OpravaPolozky(h, false, QStringLiteral("000123"),
                                                      QStringLiteral("01"), 2, 3, 60, 19, 55, 1,
                                                      sazby);
  ASSERT_TRUE(o.ok) << o.zprava().toStdString();
  EXPECT_DOUBLE_EQ(o.casti[0].nakupni, 58);
  // Only the added piece takes the newer price: 110 + 1 x 58 = 168. The two pieces sold earlier
  // keep their 55.
  EXPECT_DOUBLE_EQ(hlavicka("0000000050")["HLA_NCA"].toDouble(), 168);
  double hnc = 0;
  db::Table dep(data.database(), QStringLiteral("DEP"));
  ASSERT_TRUE(dep.open());
  // Sums the purchase values of all rows of the invoice. Sales are negative in the journal, so
  // -110 and -58 give -168, the header's total with the opposite sign.
  for (dep.first(); !dep.eof(); dep.next())
    if (dep["DEN_DOK"].asString() == QLatin1String("0000000050")) hnc += dep["DEN_HNC"].asFloat();
  EXPECT_DOUBLE_EQ(hnc, -168);
}

TEST_F(FakOdpro, ACardDiscountOfTheCustomerReplacesThePercentage) {
  // A discount of 15 % for this customer and this card on list "E", beside the general 10 % of the
  // customer.
  put("SLK", {{"SLK_ODB", "0000001"}, {"SLK_ODP", "000"}, {"SLK_KAV", "000123"},
              {"SLK_CEN", "E"}, {"SLK_SLE", 15.0}});
  QString popis, procento;
  double cena = 0;
  novaFaktura([&](TDokladFakOdpro& d) {
    zakaznik(d, "0000001");
    next<TFakOdproPolozkaForm>([&](TFakOdproPolozkaForm& e) {
      typeInto(e.DBEditLumeta1, QStringLiteral("000123"));
      popis = e.LabelProcento->text();
      procento = e.EditLumeta1->text();
      // The text is typed again unchanged on purpose: leaving the field must work out 200 less 15
      // % = 170 and not fall back to the customer's 10 %.
      typeInto(e.EditLumeta1, e.EditLumeta1->text());  // leaving it reprices
      cena = data.DokladObsah["DOK_PC1"].asFloat();
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
    press(Qt::Key_Escape);
  });
  EXPECT_EQ(popis, QStringLiteral("Sleva % - Karta"));
  EXPECT_EQ(procento, QStringLiteral("15"));
  EXPECT_DOUBLE_EQ(cena, 170);
}

TEST_F(FakOdpro, APercentageOutsideItsRangeGoesBackToTheHeaders) {
  // Both ends of the range are allowed: 100 makes the price 0, and -100 is a surcharge that
  // doubles 200 to 400. Past the range, or with text that is no number, the header's 10 % comes
  // back and the price is 180 again.
  struct Case {
    const char* text;
    double cena;
    QStringList zpravy;
  } cases[] = {{"100", 0, {}},
               {"-100", 400, {}},
               {"100,5", 180, {"Rozsah -100 až 100"}},
               {"x", 180, {u("Nesprávný formát dat slevy")}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ui::Messages::clearRecorded();
    // Starts at a value no case expects. With 0 the first case would pass even if the editor never
    // opened.
    double cena = -1;
    novaFaktura([&](TDokladFakOdpro& d) {
      zakaznik(d, "0000001");
      next<TFakOdproPolozkaForm>([&](TFakOdproPolozkaForm& e) {
        typeInto(e.DBEditLumeta1, QStringLiteral("000123"));
        typeInto(e.EditLumeta1, QString::fromUtf8(c.text));
        // Read from the line being edited, before Esc drops it.
        cena = data.DokladObsah["DOK_PC1"].asFloat();
        press(Qt::Key_Escape);
      });
      press(Qt::Key_F2);
      press(Qt::Key_Escape);
    });
    EXPECT_DOUBLE_EQ(cena, c.cena);
    EXPECT_EQ(messages(), c.zpravy);
  }
}

TEST_F(FakOdpro, AnItemIsEnteredByTheKeyboardAlone) {
  QString cislo;
  int vysledek = -1;
  novaFaktura([&](TDokladFakOdpro& d) {
    zakaznik(d, "0000001");
    // From the card on, the handler moves by Return alone and sets no focus itself, so a change in
    // the order of the fields shows up at the three focus checks: the percentage, the pieces and
    // the button.
    next<TFakOdproPolozkaForm>([&](TFakOdproPolozkaForm& e) {
      // Enter moves from field to field and presses the button it reaches.
      typeKeys(e.DBEditLumeta1, QStringLiteral("000200"));
      press(Qt::Key_Return);
      EXPECT_EQ(QApplication::focusWidget(), e.EditLumeta1);
      press(Qt::Key_Return);  // the percentage
      press(Qt::Key_Return);  // the unit price
      EXPECT_EQ(QApplication::focusWidget(), e.DBEditLumeta3);
      typeKeys(e.DBEditLumeta3, QStringLiteral("2"));
      press(Qt::Key_Return);
      press(Qt::Key_Return);  // the VAT rate
      EXPECT_EQ(QApplication::focusWidget(), e.Button1);
      press(Qt::Key_Return);
      // If Return did not confirm the item, the editor is closed by Esc so that the test can go on
      // and fail at the check of vysledek.
      vysledek = e.modalResult();
      if (vysledek == ui::mrNone) press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
    cislo = d.LabelCislo->text();
    // The focus is put on the button directly; what is tested is that Return then presses it and
    // the document ends with mrOk.
    d.Button4->setFocus();
    press(Qt::Key_Return);  // "Ukončení"
    EXPECT_EQ(d.modalResult(), int(ui::mrOk));
  });
  EXPECT_EQ(vysledek, int(ui::mrOk));
  EXPECT_EQ(depRows(cislo), QStringList{"004 000200/01 -2 -72"});
}

TEST_F(FakOdpro, ALoanAndAnInvoiceOfTheSameNumberStayApart) {
  const QString cislo = slevovaFaktura({{"000200", "2"}});
  // A loan that got the same number from its own counter.
  put("PUJ", {{"HLA_DO1", cislo}, {"HLA_ODB", "0000001"}, {"HLA_ODP", "001"}, {"HLA_CEN", "C"},
              {"HLA_DAT", QDate(2026, 12, 2)}, {"HLA_DVS", QDate(2026, 12, 2)}});
  ASSERT_TRUE(data.ZapisPohybuZap(QStringLiteral("0000001"), QStringLiteral("001"),
                                  QStringLiteral("Stavba"), QStringLiteral("000123"), cislo,
                                  QStringLiteral("001"), 0, 0, 1, QDate(2026, 12, 2)));
  // lines() reads this table, which has to be open and empty here, or rows of the invoice just
  // closed could be taken for rows of the loan.
  data.DokladObsah.open();
  data.DokladObsah.emptyTable();
  ASSERT_TRUE(pujc->GetDokladZap(cislo, 1));
  EXPECT_EQ(lines(), QStringList{"000123/ 1"});  // the loan's own row only
  // The history, in contrast, shows both movements under the one number, each with its own
  // operation.
  ASSERT_TRUE(pujc->GetHist(QStringLiteral("0000001"), QStringLiteral("001")));
  QStringList radky;
  for (data.HistoriePujcky.first(); !data.HistoriePujcky.eof(); data.HistoriePujcky.next())
    if (data.HistoriePujcky["HIS_DOK"].asString() == cislo)
      radky << data.HistoriePujcky["HIS_OPE"].asString() + QLatin1Char(' ') +
                   data.HistoriePujcky["HIS_KAV"].asString() + QLatin1Char(' ') +
                   QString::number(data.HistoriePujcky["HIS_KUS"].asFloat());
  // The order of the two rows is not what is tested here.
  radky.sort();
  EXPECT_EQ(radky, (QStringList{"001 000123 1", "003 000200 -2"}));
}

// ---------------------------------------------------------------- markup items

TEST_F(FakOdpro, WhatIsBeingTypedSurvivesEscAndTheCloseBox) {
  // Two ways of closing the document, each on an invoice of its own. Both have to take over the
  // text still being typed before the header is stored.
  for (const bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Esc");
    const QString cislo = slevovaFaktura({{"000123", "1"}}, [&](TDokladFakOdpro& d) {
      // Key_unknown is passed in place of a key that would leave the field, so the order number is
      // still unfinished input when the window closes.
      typeInto(d.DBEditLumeta3, QStringLiteral("OBJ-7"), Qt::Key_unknown);
      if (closeBox) d.close();
      else press(Qt::Key_Escape);
    });

    // The number is needed for the lookup: under an empty one the check below would say nothing
    // about the typed text.
    ASSERT_FALSE(cislo.trimmed().isEmpty());
    EXPECT_EQ(hlavicka(cislo.toLatin1().constData())["HLA_DO2"].toString(), QStringLiteral("OBJ-7"));
  }
}

TEST_F(FakOdpro, AMarkupItemSellsFromOneVariantAndLeavesTheSitesAccount) {
  QString cislo;
  QStringList radky;
  novaFaktura([&](TDokladFakOdpro& d) {
    zakaznik(d, "0000002");
    // The markup customer is invoiced for another site than the loans of customer 0000001 are kept
    // under.
    typeInto(d.DBEditLumeta2, QStringLiteral("002"));
    EXPECT_EQ(d.LabelSleva->text(), u("Přirážka v % k nákupní ceně"));
    // Variant 03 bought at 70, the customer's markup 20 %: 84.00.
    prirazkova(QStringLiteral("000123"), QStringLiteral("03"), QStringLiteral("5"));
    press(Qt::Key_F2);
    cislo = d.LabelCislo->text();
    radky = lines();
    press(Qt::Key_Escape);
  });
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  EXPECT_EQ(radky, QStringList{"000123/03 5"});
  // 5 x 84.00 = 420, taken from variant 03 alone, which goes from 9 to 4. Nothing is written to
  // the site's account: a markup item is sold from stock and not from what the customer has on
  // loan, so the lent count stays at 10.
  EXPECT_EQ(depRows(cislo), QStringList{"004 000123/03 -5 -420"});
  EXPECT_TRUE(zapRows(cislo).isEmpty());
  EXPECT_DOUBLE_EQ(held("0000001", "001", "000123"), 10);
  EXPECT_DOUBLE_EQ(figures(QStringLiteral("000123")).sorPuj, 10);
  EXPECT_DOUBLE_EQ(stp("000123", "03"), 4);
  const Values h = stored("FAO", cislo);
  EXPECT_DOUBLE_EQ(h["HLA_Z22"].toDouble(), 420);
  EXPECT_DOUBLE_EQ(h["HLA_NCA"].toDouble(), 350);
  // 420 with 19 % is 499.80, finished to 500 with +0.20 as the difference. The purchase total is 5
  // x 70 = 350.
  EXPECT_DOUBLE_EQ(h["HLA_CUH"].toDouble(), 500);
  EXPECT_NEAR(h["HLA_FHV"].toDouble(), 500 - 499.8, 1e-9);
}

TEST_F(FakOdpro, AMarkupItemAboveTheVariantsStockIsRefused) {
  const Snapshot pred = snapshot();
  QStringList radky;
  novaFaktura([&](TDokladFakOdpro& d) {
    zakaznik(d, "0000002", "001");
    // The card holds 13, its variant 01 only 4.
    prirazkova(QStringLiteral("000123"), QStringLiteral("01"), QStringLiteral("5"));
    press(Qt::Key_F2);
    radky = lines();
    press(Qt::Key_Escape);
  });
  EXPECT_EQ(messages(), QStringList{u("Na skladě půjčovny je pouze 4 kusů !")});
  EXPECT_TRUE(radky.isEmpty());
  EXPECT_EQ(snapshot(), pred);
}

TEST_F(FakOdpro, TheMarkupEditorIsLimitedByTheCardsRentalStock) {
  bool zustal = false;
  novaFaktura([&](TDokladFakOdpro& d) {
    zakaznik(d, "0000002", "001");
    // One piece above the card's 13. The editor itself refuses, so it is still open after the
    // click. Variant 03 has just 9, yet the message gives 13, because here the card's stock is
    // what counts.
    prirazkova(QStringLiteral("000123"), QStringLiteral("03"), QStringLiteral("14"), &zustal);
    press(Qt::Key_F2);
    press(Qt::Key_Escape);
  });
  EXPECT_TRUE(zustal);
  EXPECT_EQ(messages(), QStringList{u("Na skladě je pouze 13 kusů")});
}

// ---------------------------------------------------------------- window

TEST_F(FakOdpro, ANewInvoiceWithoutItemsStoresNothingAndPrintsNothing) {
  novaFaktura([&](TDokladFakOdpro& d) {
    zakaznik(d, "0000001");
    // Neither notes nor printing may draw a number to help themselves. F9 passes without a
    // message, F8 explains why it cannot print, and the counter stays at 41.
    press(Qt::Key_F9);  // no notes before the number
    press(Qt::Key_F8);
    EXPECT_EQ(d.modalResult(), ui::mrNone);
    press(Qt::Key_Escape);
  });
  EXPECT_EQ(messages(), QStringList{u("Faktura zatím nemá číslo (dostane je s první položkou), "
                                      "nelze ji vytisknout.")});
  EXPECT_EQ(rowCount(QStringLiteral("FAO")), 0);
  EXPECT_EQ(counter("CIS_FAO"), QStringLiteral("41"));
  EXPECT_TRUE(sestavy->Behy.isEmpty());
}

TEST_F(FakOdpro, AnItemCancelledAfterTheNumberKeepsTheNumberedInvoice) {
  novaFaktura([&](TDokladFakOdpro& d) {
    zakaznik(d, "0000001");
    // The number is drawn as the item editor opens, before it is known whether the item will be
    // kept. Cancelling it leaves the counter at 42 and a stored header without lines.
    next<TFakOdproPolozkaForm>([](TFakOdproPolozkaForm&) { press(Qt::Key_Escape); });
    press(Qt::Key_F2);
    press(Qt::Key_Escape);
  });
  EXPECT_EQ(counter("CIS_FAO"), QStringLiteral("42"));
  EXPECT_EQ(rowCount(QStringLiteral("FAO")), 1);
  EXPECT_FALSE(hlavicka("0000000042").isEmpty());
}

TEST_F(FakOdpro, PrintingFromTheDocumentRunsTheInvoiceAndTheDeliveryNote) {
  // With the copies set to 0 a report is not run at all. The cases show which is which: 31 is the
  // invoice and 32 the delivery note.
  struct Case {
    const char* faktur;
    const char* dodaku;
    QList<int> sestavy;
  } cases[] = {{"3", "1", {31, 32}}, {"0", "1", {32}}, {"2", "0", {31}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faktur);
    // The runs of the previous case would otherwise be counted with these.
    sestavy->Behy.clear();
    int vysledek = -1;
    const QString cislo = slevovaFaktura({{"000200", "1"}}, [&](TDokladFakOdpro& d) {
      vyberTisku(c.faktur, c.dodaku, true);
      press(Qt::Key_F8, Qt::ShiftModifier);
      // Printing closes the document by itself with mrOk, so this handler needs no Esc.
      vysledek = d.modalResult();
    });
    EXPECT_EQ(vysledek, int(ui::mrOk));
    QList<int> bezi;
    for (const auto& b : sestavy->Behy) bezi << b.parametry.CisloSestavy;
    EXPECT_EQ(bezi, c.sestavy);
    for (const auto& b : sestavy->Behy) {
      EXPECT_FALSE(b.zrusen);
      EXPECT_EQ(b.cil, int(TReportSystem::rdPreview));
      EXPECT_TRUE(b.text().contains(cislo)) << b.text().toStdString();
    }
    // Printed finished: 36.00 + 5 % = 37.80 in whole crowns.
    EXPECT_DOUBLE_EQ(stored("FAO", cislo)["HLA_CUH"].toDouble(), 38);
  }
}

// No printer: "Tisk" tells why and the invoice stays open with its line;
// Esc then closes it finished and kept.
TEST_F(FakOdpro, APrintThatFailsLeavesTheInvoiceOpen) {
  // Set up before the document is opened, so that its print command already finds no printer.
  bezTiskarny();
  TiskBezTiskarny tisk;
  const QString cislo = slevovaFaktura({{"000200", "1"}}, [&](TDokladFakOdpro& d) {
    // Only what the attempt to print says is to be judged.
    ui::Messages::clearRecorded();
    vyberTisku("1", "0");
    tisk = f8AEsc(d);
  });
  expectTiskOdmitnut(tisk);
  ASSERT_FALSE(cislo.isEmpty());
  EXPECT_DOUBLE_EQ(stored("FAO", cislo)["HLA_CUH"].toDouble(), 38);
}

// ---------------------------------------------------------------- overview

TEST_F(FakOdpro, RightsFollowTheInvoicesDate) {
  faktura("0000000030", QDate(2026, 12, 14));
  faktura("0000000031", QDate(2026, 12, 15));
  // The two stored invoices are dated yesterday and today by the fixture's calendar. Right 024
  // covers new invoices and those of today, right 025 those of earlier days; neither includes the
  // other.
  struct Case {
    const char* pravo;
    bool novy, vcerejsi, dnesni;
  } cases[] = {{"024", true, false, true}, {"025", false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pravo);
    // Both rights are set in every round, one on and one off, so nothing carries over from the
    // case before.
    for (const char* r : {"024", "025"}) grant(r, QLatin1String(r) == QLatin1String(c.pravo));
    bool novy = false, vcerejsi = false, dnesni = false, otevren = false;
    overview<TFakOdproPrehled>([&](TFakOdproPrehled& o) {
      novy = o.Button1->isEnabled();
      ASSERT_TRUE(pujc->ffFakOdpro.findKey({QStringLiteral("0000000030")}));
      // The record is changed behind the window's back by findKey, so the state of the button has
      // to be worked out again by hand before it is read.
      o.NastavOpravu();
      vcerejsi = o.Button2->isEnabled();
      if (!vcerejsi) {
        // F4 does nothing then: no document window.
        press(Qt::Key_F4);
        // Looks at the windows shown so far, since a document that opened and closed again would
        // no longer be on the screen.
        otevren = ui::Modal::shown().contains(QStringLiteral("TDokladFakOdpro"));
      }
      ASSERT_TRUE(pujc->ffFakOdpro.findKey({QStringLiteral("0000000031")}));
      o.NastavOpravu();
      dnesni = o.Button2->isEnabled();
    });
    EXPECT_EQ(novy, c.novy);
    EXPECT_EQ(vcerejsi, c.vcerejsi);
    EXPECT_EQ(dnesni, c.dnesni);
    EXPECT_FALSE(otevren);
  }
}

TEST_F(FakOdpro, ACorrectionFromTheOverviewShowsTheStoredLines) {
  const QString cislo = slevovaFaktura({{"000123", "10"}});
  QStringList radky;
  bool zamceno = false;
  overview<TFakOdproPrehled>([&](TFakOdproPrehled&) {
    next<TDokladFakOdpro>([&](TDokladFakOdpro& d) {
      // The customer and date fields of an invoice with posted items must not change any more: its
      // journal rows are already stored under them.
      zamceno = !d.DBEditLumeta1->isEnabled() && !d.DBEditLumeta5->isEnabled() &&
                !d.HolbekDBDateEdit1->isEnabled();
      EXPECT_EQ(d.LabelNazev->text(), u("Stavby Novák stavba 001"));
      EXPECT_EQ(d.LabelCenik->text(), u("Cenik prodejních cen bez DPH"));
      EXPECT_EQ(QApplication::focusWidget(), d.DBGrid1);
      // Three of the six pieces of variant 03 come back.
      press(Qt::Key_Down);
      // The empty card leaves the line's own card in place. The 3 is the new count of the line and
      // not the number returned, though here both are 3.
      slevova(QString(), QStringLiteral("3"));
      press(Qt::Key_F4);
      radky = lines();
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F4);
  });
  EXPECT_EQ(radky, (QStringList{"000123/01 4", "000123/03 3"}));
  EXPECT_TRUE(zamceno);
  EXPECT_EQ(zapRows(cislo), (QStringList{"003 000123 -10", "003 000123 3"}));
  // The three returned pieces go back at the line's price, 3 x 180 = 540. Seven remain: 1260 and
  // 19 % make 1499.40, finished to 1499.
  EXPECT_EQ(depRows(cislo).last(), QStringLiteral("004 000123/03 3 540"));
  const Values h = stored("FAO", cislo);
  EXPECT_DOUBLE_EQ(h["HLA_Z22"].toDouble(), 1260);
  EXPECT_DOUBLE_EQ(h["HLA_CUH"].toDouble(), 1499);
  EXPECT_NEAR(h["HLA_FHV"].toDouble(), 1499 - 1499.4, 1e-9);
}

TEST_F(FakOdpro, CtrlF12RestoresHandAlteredTotalsFromTheJournal) {
  const QString cislo = slevovaFaktura({{"000123", "3"}, {"000200", "2"}});
  // Kept before the totals are altered; this is what the rebuild has to arrive at.
  const Values pred = stored("FAO", cislo);
  pokazSoucty(cislo, {"HLA_Z22", "HLA_D22", "HLA_Z05", "HLA_CUH", "HLA_PCA"});
  // If the totals could not be altered, the rebuild would have nothing to repair and the test
  // would pass without proving anything.
  ASSERT_FALSE(HasFatalFailure());
  overview<TFakOdproPrehled>([&](TFakOdproPrehled&) { press(Qt::Key_F12, Qt::ControlModifier); });
  EXPECT_EQ(messages(), QStringList{u("Hlavička dokladu rekonstruována")});
  const Values po = stored("FAO", cislo);
  for (const char* f : {"HLA_Z00", "HLA_Z05", "HLA_Z22", "HLA_D05", "HLA_D22", "HLA_PCA",
                        "HLA_NCA", "HLA_CUH", "HLA_FHV"})
    EXPECT_NEAR(po[f].toDouble(), pred[f].toDouble(), 1e-9) << f;
  EXPECT_DOUBLE_EQ(po["HLA_CUH"].toDouble(), 718);  // 540 x 1.19 + 72 x 1.05 = 718.2
}

TEST_F(FakOdpro, TheSearchCompletesANumberAndKeepsItsOrder) {
  for (const char* c : {"0000000123", "0000000145", "0000000150"})
    faktura(c, QDate(2026, 12, 1));
  put("FAO", {{"HLA_DO1", "0000000160"}, {"HLA_DAT", QDate(2026, 12, 1)}, {"HLA_NAC", "ALFA"},
              {"HLA_DO2", "OBJ-1"}, {"HLA_DO3", "PF-1"}});
  // dolu is how many steps down the list of search keys the case goes, and index the order the
  // overview must then have. A short number replaces the end of the current one: "45" on
  // 0000000123 means 0000000145. 0000000146 does not exist, so "46" stops at the next number,
  // 0000000150.
  struct Case {
    int dolu;
    const char* text;
    const char* index;
    const char* nalezena;
  } cases[] = {{0, "45", "DO1", "0000000145"},   // on 0000000123 ... 145
               {0, "46", "DO1", "0000000150"},   // the next one
               {1, "alfa", "NAC", "0000000160"},
               {2, "OBJ-1", "DO2", "0000000160"},
               {3, "PF-1", "DO3", "0000000160"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QString index, nalezena;
    overview<TFakOdproPrehled>([&](TFakOdproPrehled&) {
      // The starting record matters, because a short number is completed from the one the overview
      // stands on.
      ASSERT_TRUE(pujc->ffFakOdpro.findKey({QStringLiteral("0000000123")}));
      next<TFakOdproHle>([&](TFakOdproHle& w) {
        for (int i = 0; i < c.dolu; ++i) press(Qt::Key_Down);
        press(Qt::Key_Return);
        typeKeys(w.Edit1, QString::fromLatin1(c.text));
        press(Qt::Key_Return);
      });
      press(Qt::Key_F5);
      // Read while the overview is open: the order chosen by the search has to stay after the
      // search window is gone.
      index = pujc->ffFakOdpro.indexName();
      nalezena = pujc->ffFakOdpro["HLA_DO1"].asString();
    });
    EXPECT_EQ(index, QString::fromLatin1(c.index));
    EXPECT_EQ(nalezena, QString::fromLatin1(c.nalezena));
  }
}

TEST_F(FakOdpro, PrintFromTheOverviewUsesTheStoredTotalsAndWritesNothing) {
  slevovaFaktura({{"000200", "2"}});
  // The header is named here explicitly, so that even a rewritten total would be seen as a
  // difference.
  const Snapshot pred = snapshot({"FAO", "DEP", "ZAP"});
  sestavy->Behy.clear();
  overview<TFakOdproPrehled>([&](TFakOdproPrehled&) {
    vyberTisku("3", "0");
    press(Qt::Key_F8, Qt::ShiftModifier);
  });
  ASSERT_EQ(sestavy->Behy.size(), 1);
  EXPECT_EQ(sestavy->Behy[0].parametry.CisloSestavy, 31);
  // Three copies are one run with the count 3, not three runs.
  EXPECT_EQ(sestavy->Behy[0].kopie, 3);
  EXPECT_TRUE(sestavy->Behy[0].text().contains(u("Stojka"))) << sestavy->Behy[0].text().toStdString();
  EXPECT_EQ(snapshot({"FAO", "DEP", "ZAP"}), pred);
  // The lines were loaded to be printed, and the table that held them is closed again afterwards.
  EXPECT_FALSE(data.DokladObsah.active());
}

TEST_F(FakOdpro, TheListsOfTheSestavyMenuPrintTheInvoicesAndPayments) {
  const QString cislo = slevovaFaktura({{"000123", "3"}, {"000200", "2"}});
  // Earlier runs are kept and counted, and the two lists are then found relative to that number.
  const qsizetype pred = sestavy->Behy.size();
  overview<TFakOdproPrehled>([&](TFakOdproPrehled& o) {
    const QList<QAction*> a = o.MenuSestavy->actions();
    ASSERT_EQ(a.size(), 2);
    next<TSesPrehFakOdDo>([](TSesPrehFakOdDo& f) { click(f.ButtonStart); });
    a[0]->trigger();
    // The dialog took the activation when it opened; the overview gets it back before the next
    // list is started.
    activate(&o);
    next<TSesPrehOdDo>([](TSesPrehOdDo& f) { click(f.ButtonStart); });
    a[1]->trigger();
    activate(&o);
  });
  ASSERT_EQ(sestavy->Behy.size(), pred + 2);
  EXPECT_EQ(sestavy->Behy[pred].parametry.CisloSestavy, 6);
  const QString list = sestavy->Behy[pred].text();
  // The invoice with its total from the journal rows: 540 x 1.19 + 72 x 1.05.
  EXPECT_TRUE(list.contains(cislo.trimmed())) << list.toStdString();
  EXPECT_TRUE(list.contains(QStringLiteral("718,00"))) << list.toStdString();
  EXPECT_EQ(sestavy->Behy[pred + 1].parametry.CisloSestavy, 7);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(FakOdpro, TheMainWindowCommandOpensTheOverviewBesideIt) {
  // The commands go to static storage of the main window, which is why TearDown clears them.
  RegisterInvoicingCommands([](const QString& id, std::function<void(QWidget*)> fn) {
    TZakladniForm::setCommand(id, std::move(fn));
  });
  TZakladniForm hlavni(data);
  hlavni.show();
  ASSERT_TRUE(activate(&hlavni));
  QAction* polozka = nullptr;
  // The entry is found by its captions, with the "&" of the keyboard shortcuts removed, so a
  // change of shortcut does not break the test. The triggered action is then the one a user would
  // click.
  for (QAction* a : hlavni.menuBar()->actions())
    if (a->text().remove(QLatin1Char('&')) == QStringLiteral("Doklady"))
      for (QAction* b : a->menu()->actions())
        if (b->text().remove(QLatin1Char('&')) == u("Faktury odprodej")) polozka = b;
  // Fatal, because the action is triggered below.
  ASSERT_NE(polozka, nullptr);
  QString titulek;
  QPoint posun;
  bool odkaz = false;
  expectWindow(QStringLiteral("TFakOdproPrehled"), [&](QDialog& d) {
    titulek = d.windowTitle();
    posun = d.frameGeometry().topLeft() - hlavni.frameGeometry().topLeft();
    // Compared inside the handler while the overview exists. After it closes, the pointer has to
    // be null again, or a later use would reach a window that is gone.
    odkaz = TFakOdproPrehled::Otevreny == &d;
    press(Qt::Key_Escape);
  });
  polozka->trigger();
  EXPECT_EQ(titulek, u("Přehled vydaných faktur - odprodej z pronájmu"));
  EXPECT_EQ(posun, QPoint(50, 20));
  EXPECT_TRUE(odkaz);
  EXPECT_EQ(TFakOdproPrehled::Otevreny, nullptr);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// ---------------------------------------------------------------- both engines

class FakOdproStores : public dbtest::OnBothStores<FakOdpro> {
 protected:
  // The invoice and the delivery note printed once each, to the preview:
  // the texts of the two runs.
  QStringList vytiskni() {
    // Only the runs of this one print are returned, the invoice first and the delivery note
    // second. The document and the overview both answer F8, so their texts can be compared
    // directly. The print choice is armed before the key that opens it.
    sestavy->Behy.clear();
    vyberTisku("1", "1", true);
    press(Qt::Key_F8);
    return behy();
  }
};

// One card sold at two rates: 2 pieces at its reduced rate, 1 piece typed
// at the standard rate. The overview's rebuild and its print give what the
// window stored and printed, line for line.
TEST_P(FakOdproStores, ACardSoldAtTwoRatesIsRebuiltAndPrintedAsTheWindowHasIt) {
  QStringList okno;
  const QString cislo = slevovaFaktura({{"000200", "2"}}, [&](TDokladFakOdpro&) {
    // The same card and variant as the first item with another rate. The two must stay separate
    // lines: merged, one of them would be taxed at the wrong rate.
    next<TFakOdproPolozkaForm>([](TFakOdproPolozkaForm& e) {
      typeInto(e.DBEditLumeta1, QStringLiteral("000200"));
      typeInto(e.DBEditLumeta4, QStringLiteral("19"));
      typeInto(e.DBEditLumeta3, QStringLiteral("1"), Qt::Key_unknown);
      click(e.Button1);
    });
    press(Qt::Key_F2);
    // Printing also closes the document, so there is no Esc, and the stored header read below is
    // the finished one.
    okno = vytiskni();
  });

  ASSERT_EQ(okno.size(), 2);
  EXPECT_EQ(depRows(cislo), (QStringList{"004 000200/01 -2 -72", "004 000200/01 -1 -36"}));
  const Values h = stored("FAO", cislo);
  // 72 at 5 % gives 3.60 and 36 at 19 % gives 6.84. Together that is 118.44, finished to 118 with
  // -0.44. Each rate has its own pair of fields.
  EXPECT_NEAR(h["HLA_Z05"].toDouble(), 72, 1e-9);
  EXPECT_NEAR(h["HLA_D05"].toDouble(), 3.6, 1e-9);
  EXPECT_NEAR(h["HLA_Z22"].toDouble(), 36, 1e-9);
  EXPECT_NEAR(h["HLA_D22"].toDouble(), 6.84, 1e-9);
  EXPECT_DOUBLE_EQ(h["HLA_CUH"].toDouble(), 118);
  EXPECT_NEAR(h["HLA_FHV"].toDouble(), -0.44, 1e-9);
  // Both lines on the invoice, each at its own rate.
  EXPECT_TRUE(okno[0].contains(QStringLiteral("      72,00"))) << okno[0].toStdString();
  // The leading spaces are part of the match, so that the amount cannot be found as the end of a
  // longer one such as 136,00.
  EXPECT_TRUE(okno[0].contains(QStringLiteral("      36,00"))) << okno[0].toStdString();

  // Totals spoilt by hand come back from the journal as the window had them.
  pokazSoucty(cislo, {"HLA_Z22", "HLA_D22", "HLA_Z05", "HLA_D05", "HLA_CUH"});
  ASSERT_FALSE(HasFatalFailure());

  ui::Messages::clearRecorded();
  QStringList prehled;
  overview<TFakOdproPrehled>([&](TFakOdproPrehled&) {
    ASSERT_TRUE(pujc->ffFakOdpro.findKey({cislo}));
    // The header is rebuilt before printing, because the overview prints the stored totals and
    // would otherwise print the spoilt ones.
    press(Qt::Key_F12, Qt::ControlModifier);
    prehled = vytiskni();
  });
  EXPECT_EQ(messages(), QStringList{u("Hlavička dokladu rekonstruována")});
  const Values po = stored("FAO", cislo);
  for (const char* f : {"HLA_Z00", "HLA_Z05", "HLA_Z22", "HLA_D05", "HLA_D22", "HLA_PCA",
                        "HLA_NCA", "HLA_CUH", "HLA_FHV"})
    EXPECT_NEAR(po[f].toDouble(), h[f].toDouble(), 1e-9) << f;
  // Compares the full texts of both documents, so a line merged, reordered or taxed differently
  // after the rebuild is found even where the totals agree.
  EXPECT_EQ(prehled, okno);
}

// The name function labels each run with its kind of store, so a failure shows at once which one
// it belongs to.
INSTANTIATE_TEST_SUITE_P(Stores, FakOdproStores, dbtest::StoreKinds(), dbtest::StoreKindName);

}  // namespace
