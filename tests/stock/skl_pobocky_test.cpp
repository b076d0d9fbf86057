// Issue notes to another branch and receipts from another branch driven
// through their overviews and documents: the branch and type checks with
// their pickers, the notes key, a receipt line corrected below what has
// left the store since, and both printed from their windows.
#include <QCheckBox>
#include <QLabel>
#include <QTextEdit>

#include "catalogs/cisprehledy.h"
#include "core/windows/poznamky.h"
#include "reports/vybertiskudokladu.h"
#include "tests/stock/skl_fixture.h"
#include "tests/support/qtprint.h"

namespace {

// Drives issue notes and receipts between branches through the same windows a user would open.
// Each test registers scripts for the windows to come and then presses the key that opens them, so
// the scripts nest: overview, document, then line editor, picker, notes or print dialog. The
// scripts copy what they see into locals of the test, and most checks run after the windows have
// closed, against those locals, the stored tables and the recorded print runs. The windows share
// the data module, the header of their kind and the counters, which SetUp puts at known values.
class Pobocky : public SklFixture {
 protected:
  void SetUp() override {
    SklFixture::SetUp();
    // Grants the rights for both overviews and creates the types P01 and P02, both named just
    // "Příjem", the name the printed receipt shows.
    pobocky(false);
    {
      db::Table org(data.database(), QStringLiteral("ORG"));
      ASSERT_TRUE(org.open());
      org.setIndex(QStringLiteral("KOD"));
      ASSERT_TRUE(org.findKey({QStringLiteral("0002")}));
      // Only branch 0002 gets an address. Branch 0003 stays without one, which the printed receipt
      // below relies on for its blank address cells.
      org.edit();
      org["ORG_ULI"] = QString::fromUtf8("Křenová 7");
      org["ORG_PSC"] = QStringLiteral("60200");
      org["ORG_MES"] = QStringLiteral("Brno");
      ASSERT_TRUE(org.post());
    }
    // A counter holds the last number used, so the first issue note of a test becomes 0000000007
    // and the first receipt 0000000021.
    setCounters({{"CIS_VPU", "6"}, {"CIS_PPU", "20"}});
    ui::Messages::clearRecorded();
  }

  static const TDruhSklDokladu& druh(bool vydejka) {
    return DruhSklDokladu(vydejka ? SklDruh::Vydejka : SklDruh::Prijemka);
  }

  // Runs the overview of the kind with the document it opens by F2.
  template <class Prehled, class Doklad>
  void novy(const std::function<void(Prehled&, Doklad&)>& act) {
    overview<Prehled>([&](Prehled& p) {
      // The document's script has to be waiting before F2 is pressed, because the document opens
      // and runs modally within that key press.
      next<Doklad>([&](Doklad& d) { act(p, d); });
      press(Qt::Key_F2);
    });
  }
};

TEST_F(Pobocky, BranchAndTypeAreCheckedWhenTheirFieldsAreLeft) {
  struct Case {
    bool vydejka;
    const char* svuj;   // a type of the kind
    const char* cizi;   // a type of the other kind
    const char* prvni;  // the first type of the kind, as the picker offers it
  } cases[] = {{true, "V02", "P01", "V01"}, {false, "P02", "V01", "P01"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vydejka ? "issue note" : "receipt");
    // Filled inside the scripts and compared after the windows close, so a failed comparison
    // cannot leave a window open halfway through the script.
    QString nazev, ulice, psc, mesto, typSvuj, typVybrany, poZruseni, zustalo;
    QStringList zpravy;
    QPoint posun, posunPobocek, posunTypu;
    bool neplatna = false;
    // Takes the common base of both document windows, so one script serves issue notes and
    // receipts.
    auto doklad = [&](QWidget& p, TDokladPobocka& d) {
      // Positions are taken relative to the overview, which makes them independent of where the
      // overview itself stands on the screen.
      posun = d.pos() - p.pos();
      typeInto(d.DBEditLumeta1, QStringLiteral("0002"));
      nazev = d.LabelNazev->text();
      ulice = d.LabelUlice->text();
      psc = d.LabelPsc->text();
      mesto = d.LabelMesto->text();
      // An unknown branch opens the branch list; Esc there leaves the field
      // invalid, with the code kept and named.
      next<TPrehledPobocek>([&](TPrehledPobocek& w) {
        posunPobocek = w.pos() - p.pos();
        press(Qt::Key_Escape);
      });
      // Drops earlier messages so that the list read below holds only what the unknown code 9999
      // caused.
      ui::Messages::clearRecorded();
      typeInto(d.DBEditLumeta1, QStringLiteral("9999"));
      // The focus still being in the branch field shows that the wrong code was not let through.
      neplatna = QApplication::focusWidget() == d.DBEditLumeta1;
      zustalo = d.DBEditLumeta1->text();
      zpravy = ui::Messages::texts();
      poZruseni = d.LabelNazev->text() + d.LabelUlice->text();
      // The field has to hold a valid branch again before the script can go on to the type field.
      typeInto(d.DBEditLumeta1, QStringLiteral("0002"));
      typeInto(d.DBEditLumeta3, QString::fromLatin1(c.svuj));
      // Read from the header record and not from the edit field, which proves that the typed type
      // reached the data.
      typSvuj = druh(c.vydejka).hlavicka()["HLA_TYP"].asString();
      // A type of the other kind is not one of this kind: the list of the
      // kind's types opens and Enter takes its first.
      next<TTypVydeje>([&](TTypVydeje& w) {
        posunTypu = w.pos() - p.pos();
        press(Qt::Key_Return);
      });
      typeInto(d.DBEditLumeta3, QString::fromLatin1(c.cizi));
      typVybrany = druh(c.vydejka).hlavicka()["HLA_TYP"].asString();
      press(Qt::Key_Escape);
    };
    // The window classes are template arguments, so the kind has to be chosen by a branch and
    // cannot come from the table of cases.
    if (c.vydejka)
      novy<TVydejkyPrehled, TDokladVydejka>(
          [&](TVydejkyPrehled& p, TDokladVydejka& d) { doklad(p, d); });
    else
      novy<TPrijemkyPrehled, TDokladPrijemka>(
          [&](TPrijemkyPrehled& p, TDokladPrijemka& d) { doklad(p, d); });
    EXPECT_EQ(posun, QPoint(35, 40));
    EXPECT_EQ(nazev, QStringLiteral("Brno"));
    EXPECT_EQ(ulice, QString::fromUtf8("Křenová 7"));
    EXPECT_EQ(psc, QStringLiteral("60200"));
    EXPECT_EQ(mesto, QStringLiteral("Brno"));
    EXPECT_EQ(posunPobocek, QPoint(0, 90));
    EXPECT_TRUE(neplatna);
    EXPECT_EQ(zustalo, QStringLiteral("9999"));
    EXPECT_EQ(zpravy, QStringList{QString::fromUtf8("Kód 9999 není v číselníku Pobočky !")});
    // Name and street are joined, so one comparison shows that both labels of the earlier valid
    // branch were cleared.
    EXPECT_EQ(poZruseni, QString());
    EXPECT_EQ(typSvuj, QString::fromLatin1(c.svuj));
    EXPECT_EQ(posunTypu, QPoint(340, 140));
    EXPECT_EQ(typVybrany, QString::fromLatin1(c.prvni));
    // Closed without a line: nothing stored, no number drawn.
    EXPECT_EQ(rowCount(QString::fromLatin1(c.vydejka ? "VPU" : "PPU")), 0);
    // The number is drawn with the first line, so a document left without one must keep the
    // counter at its starting value.
    EXPECT_EQ(counter(c.vydejka ? "CIS_VPU" : "CIS_PPU"), QString::fromLatin1(c.vydejka ? "6" : "20"));
    EXPECT_EQ(ui::Modal::unanswered(), QStringList());
  }
}

TEST_F(Pobocky, AReceiptLineCorrectedBelowWhatHasLeftShowsTheStockWithTheLinesPieces) {
  QString cislo, stav;
  QStringList zpravy;
  // Starts as false, so the test also fails if the correction editor never opens.
  bool zustal = false;
  novy<TPrijemkyPrehled, TDokladPrijemka>([&](TPrijemkyPrehled&, TDokladPrijemka& d) {
    typeInto(d.DBEditLumeta1, QStringLiteral("0003"));
    typeInto(d.DBEditLumeta3, QStringLiteral("P01"));
    // Raises the stock of variant 01 from 10 to 15 and gives the document its number, which is why
    // the label is read only afterwards.
    newLine<TPrijemPolEdit>(karta, QStringLiteral("01"), QStringLiteral("5"));
    cislo = d.LabelCislo->text();
    // 13 of the 15 pieces leave the store meanwhile.
    ASSERT_TRUE(data.ZapisPohybuVarPuj(karta, QStringLiteral("01"), QStringLiteral("JINY"),
                                       QStringLiteral("002"), 0, 0, -13));
    ui::Messages::clearRecorded();
    // Written out instead of using correct(), because the stock label must be read before the
    // pieces are typed and the messages before Esc.
    next<TPrijemPolEdit>([&](TPrijemPolEdit& e) {
      stav = e.LabelStav->text();
      typeInto(e.DBEditLumeta3, QStringLiteral("0"), Qt::Key_unknown);
      click(e.Button1);
      zustal = e.modalResult() == ui::mrNone;
      zpravy = messages();
      if (zustal) press(Qt::Key_Escape);
    });
    press(Qt::Key_F4);
    press(Qt::Key_Escape);
  });
  EXPECT_EQ(cislo, QStringLiteral("0000000021"));
  // 2 pieces are left; the line held 5: the label shows 2 - 5, the refusal
  // the stock with the line's pieces, 2 + 5.
  EXPECT_EQ(stav, QStringLiteral("-3"));
  EXPECT_TRUE(zustal);
  EXPECT_EQ(zpravy, QStringList{QString::fromUtf8("Na skladě půjčovny je pouze 7 kusů !")});
  // Only the original posting is there, so the refused correction wrote nothing. The value is at
  // the net price: 119 with 19 % VAT is 100, times 5 pieces. The 13 pieces were posted under
  // another document number and do not show here.
  EXPECT_EQ(journal(cislo), QStringList{"003 000123/01 5 500"});
  // 10 at the start, plus 5 received, minus 13 gone.
  EXPECT_DOUBLE_EQ(stp("01"), 2.0);
  // The header total also stays at the uncorrected line: 5 pieces at the purchase price of 10.
  EXPECT_DOUBLE_EQ(stored("PPU", cislo)["HLA_NCA"].toDouble(), 50.0);
}

TEST_F(Pobocky, NotesAreKeptOnlyForANumberedDocument) {
  QStringList oknaPred, oknaPo;
  QString cislo;
  novy<TVydejkyPrehled, TDokladVydejka>([&](TVydejkyPrehled&, TDokladVydejka& d) {
    typeInto(d.DBEditLumeta1, QStringLiteral("0002"));
    typeInto(d.DBEditLumeta3, QStringLiteral("V01"));
    press(Qt::Key_F9);  // no number yet: nothing
    // Taken right after the first F9, before any line exists, so a notes window opened too early
    // would appear in this list.
    oknaPred = ui::Modal::shown();
    newLine<TVydPolEdit>(karta, QStringLiteral("01"), QStringLiteral("1"));
    cislo = d.LabelCislo->text();
    // The same key is pressed again, now with a script waiting, since the line has given the
    // document its number.
    next<TPoznamkyDokladu>([&](TPoznamkyDokladu& p) {
      p.Memo->setPlainText(QString::fromUtf8("Převoz na stavbu v Brně"));
      click(p.ZapisButton);
    });
    press(Qt::Key_F9);
    oknaPo = ui::Modal::shown();
    press(Qt::Key_Escape);
  });
  EXPECT_EQ(oknaPred, (QStringList{"TVydejkyPrehled", "TDokladVydejka"}));
  // The list keeps windows that have already closed, in the order they opened. The first two are
  // the overview and the document compared above.
  EXPECT_EQ(oknaPo.mid(2), (QStringList{"TVydPolEdit", "TPoznamkyDokladu"}));
  db::Table poz(data.database(), QStringLiteral("POZ"));
  ASSERT_TRUE(poz.open());
  poz.setIndex(QStringLiteral("DO1"));
  // Finding the row by the document number shows that the note was stored under it.
  ASSERT_TRUE(poz.findKey({cislo}));
  EXPECT_EQ(poz["POZ_TEX"].asString(), QString::fromUtf8("Převoz na stavbu v Brně"));
}

TEST_F(Pobocky, IssueNoteAndReceiptPrintedFromTheirWindows) {
  // An assertion that fails inside a helper only leaves the helper; this wrapper stops the test as
  // well.
  ASSERT_NO_FATAL_FAILURE(ownerUnit());
  QString vydejka;
  novy<TVydejkyPrehled, TDokladVydejka>([&](TVydejkyPrehled&, TDokladVydejka& d) {
    typeInto(d.DBEditLumeta1, QStringLiteral("0002"));
    typeInto(d.DBEditLumeta2, QStringLiteral("OBJ-5"));
    typeInto(d.DBEditLumeta3, QStringLiteral("V01"));
    newLine<TVydPolEdit>(karta, QStringLiteral("01"), QStringLiteral("2"));
    vydejka = d.LabelCislo->text();
    next<TPoznamkyDokladu>([&](TPoznamkyDokladu& p) {
      // The note has two lines because each is expected as a row of its own at the end of the
      // printed body.
      p.Memo->setPlainText(QString::fromUtf8("Převoz na stavbu v Brně\nVolat předem"));
      click(p.ZapisButton);
    });
    press(Qt::Key_F9);
    // Registers the answer to the print dialog, so it must come before F8, which opens the dialog.
    previewOneCopy();
    press(Qt::Key_F8);
  });
  // printedBody reads the last print run, so there has to be one before it is called.
  ASSERT_EQ(sestavy->Behy.size(), 1);
  EXPECT_EQ(vydejka, QStringLiteral("0000000007"));
  // The first three printed lines are skipped. The amounts follow from 2 pieces: 2 x 119 = 238 at
  // the selling price and 2 x 10 = 20 at the purchase price.
  EXPECT_EQ(printedBody(3),
            (QStringList{
                "{1.0}*Výdej na jiný sklad číslo : 0000000007*",
                "[LRT:Pobočka výdej][LRT:0001 Divize 6][LRT:Pobočka příjem][LRT:0002 Brno]",
                "[LR:][LR:Nádražní 5][LR:][LR:Křenová 7 ]",
                "[LR:][LR:Brno][LR:][LR:Brno]",
                "[LR:Objednávka][LR:OBJ-5][LR:Přijato dne][LR:]",
                "[LR:Vydáno dne][LR:15.12.2026][LR:][LR:]",
                "[LRB:Typ výdeje][LRB:V01 Převod][LRB:][LRB:]",
                "[~10:Karta][~10:Název zboží][~10:PC/Kus][~10:Kusy][~10:PC Celkem][~10:NC/kus][~10:NC Celkem]",
                "[000123/01][Panel 120][  119,00][2][  238,00][   10,00][   20,00]",
                "[*Celkový součet hodnoty v NC*][][][][][][*   20,00*]",
                "[Celkový součet hodnoty v PC][][][][  238,00]",
                "[][Převoz na stavbu v Brně]",
                "[][Volat předem]"}));

  // A receipt from another branch, printed from its overview.
  novy<TPrijemkyPrehled, TDokladPrijemka>([&](TPrijemkyPrehled&, TDokladPrijemka& d) {
    typeInto(d.DBEditLumeta1, QStringLiteral("0003"));
    typeInto(d.DBEditLumeta3, QStringLiteral("P01"));
    // Variant 02 has a purchase price of 20, unlike 01, so the receipt's totals cannot be mistaken
    // for the issue note's: 3 x 20 = 60 and 3 x 119 = 357.
    newLine<TPrijemPolEdit>(karta, QStringLiteral("02"), QStringLiteral("3"));
    press(Qt::Key_Escape);
  });
  overview<TPrijemkyPrehled>([&](TPrijemkyPrehled&) {
    // No document is open here, so the overview's table is placed on the receipt to be printed.
    ASSERT_TRUE(pujc->ffPrijemkyPujc.findKey({QStringLiteral("0000000021")}));
    previewOneCopy();
    press(Qt::Key_F8);
  });
  // Print runs add up within the test; the second one is the receipt, and printedBody takes the
  // last.
  ASSERT_EQ(sestavy->Behy.size(), 2);
  // Branch 0003 shows only its name, as it has no address, and the body ends with the totals
  // because no note was written for this receipt.
  EXPECT_EQ(printedBody(3),
            (QStringList{
                "{1.0}*Příjemka z jiného skladu číslo : 0000000021*",
                "[LRT:Pobočka přijem][LRT:0001 Divize 6][LRT:Pobočka výdej][LRT:0003 Ostrava]",
                "[LR:][LR:Nádražní 5][LR:][LR: ]",
                "[LR:][LR:Brno][LR:][LR:]",
                "[LR:Příjemka][LR:0000000021][LR:Výdejka][LR:]",
                "[LR:Přijato dne][LR:15.12.2026][LR:Vydáno dne ][LR:15.12.2026]",
                "[LRB:Typ příjmu][LRB:P01 Příjem][LRB:][LRB:]",
                "[~10:Karta][~10:Název zboží][~10:PC/Kus][~10:Kusy][~10:PC Celkem][~10:NC/kus][~10:NC Celkem]",
                "[000123/02][Panel 120][  119,00][3][  357,00][   20,00][   60,00]",
                "[*Celkový součet hodnoty v NC*][][][][][][*   60,00*]",
                "[Celkový součet hodnoty v PC][][][][  357,00]"}));
  // Covers both documents: nothing on the way from entry to print may have raised a message.
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

}  // namespace
