// Rental invoices driven through their overviews and header dialog as a
// user works them: a site with a few loans and returns invoiced for a
// month (number, totals, rounding by payment form, the print), F4 computing
// again with the number kept, a site with nothing to invoice, the dialog's
// refusals, rights by the invoice's date, the searches, numbering that
// fails, the internal invoice, the preview saved as a PDF.
#include <sqlite3.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>

#include "controls/editlumeta.h"
#include "controls/holbekdateedit.h"
#include "core/windows/zakladniform.h"
#include "loans/fakn_form.h"
#include "loans/fakn_hle.h"
#include "loans/fakn_prehled.h"
#include "loans/loans_commands.h"
#include "platform/report/preview.h"
#include "platform/text/printf.h"
#include "reports/ses_prehledy_dialogy.h"
#include "tests/loans/zap_fixture.h"
#include "tests/support/pdftext.h"

#include "tests/support/ztracenatabulka.h"

namespace {

// The day comes first here, as in the dates of the screens, while QDate takes the year first. The
// year may be left out, so d(5, 12) is 5.12.2026.
QDate d(int day, int month, int year = 2026) { return QDate(year, month, day); }
const QString kKartaFaktury = QStringLiteral("000123");  // 7.50 a day on price list "C"

// A test registers the answer to a window first and then presses the key that opens it, because
// the window is dealt with inside that key press. What the lambdas see is copied into local
// variables and checked after the overview has closed. Printing is judged by the runs recorded in
// sestavy->Behy, refusals by the texts in messages().
class RentalInvoices : public ZapFixture {
 protected:
  using ZapFixture::counter;
  // The customer 0000001 (price list "C", discount 5 %, pays in cash "1")
  // holds at its site 001 (pays "1", 10 days, contract "SML-5"): 4 pieces
  // since 20.10., 3 more from 10.11., 5 back on 25.11., 2 more back on
  // 5.12. The counters of the invoices stand at 9 and 3.
  void SetUp() override {
    ZapFixture::SetUp();
    // 026 and 027 are the rights to new and changed external invoices, 028 and 029 the same pair
    // for internal ones. Tests that are not about rights need all four; the rights test takes them
    // away case by case.
    for (const char* r : {"026", "027", "028", "029"}) grant(r);
    // The header dialog checks the payment form against this table: "1" and "2" pass, the "X" of
    // the refusal test does not.
    fill("FUH", {"FUH_FUH", "FUH_NAC"}, {{"1", "Hotově"}, {"2", "Převodem"}});
    // A counter holds the last number given, so the first external invoice of a test becomes 10
    // and the first internal one 4.
    counter("CIS_FAN", "9");
    counter("CIS_FAI", "3");
    // The customer's terms differ on purpose from those of the site set next: 14 days against 10
    // and "O" against "V". An invoice due on 25.12. with "V" in HLA_FDO therefore shows that the
    // site's terms were taken; the customer's 14 days would give 29.12.
    setFields(QStringLiteral("EXT"), {QStringLiteral("0000001")},
              {{"EXT_FUH", "1"}, {"EXT_FDO", "O"}, {"EXT_SPL", 14.0}});
    setFields(QStringLiteral("EXP"), {QStringLiteral("0000001"), QStringLiteral("001")},
              {{"POS_FUH", "1"}, {"POS_FDO", "V"}, {"POS_SPL", 10.0}, {"POS_SML", "SML-5"}});
    // The pieces held run 4, 7, 2 and 0. The last return, on 5.12., lies after November, so an
    // invoice for November still counts 2 pieces up to the 30th.
    movement("PUJ", "0000000001", d(20, 10), 4);
    movement("PUJ", "0000000002", d(10, 11), 3);
    movement("VRA", "0000000003", d(25, 11), -5);
    movement("VRA", "0000000004", d(5, 12), -2);
    // Tests compare the whole list of messages, so anything recorded while the data was prepared
    // has to go first.
    ui::Messages::clearRecorded();
  }
  void TearDown() override {
    // Commands are registered on the class and not on one window, so those set by the main menu
    // test would otherwise outlast it and reach the next test.
    TZakladniForm::clearCommands();
    ZapFixture::TearDown();
  }

  // Overwrites a counter in the first row of CIS. This overload would hide the reading one of the
  // base class, which is why that is brought in by the using declaration above. A failed ASSERT
  // here leaves just this helper and the calling test goes on.
  void counter(const char* field, const char* value) {
    db::Table cis(data.database(), QStringLiteral("CIS"));
    ASSERT_TRUE(cis.open());
    cis.first();
    cis.edit();
    cis[field] = QString::fromLatin1(value);
    ASSERT_TRUE(cis.post());
  }
  // A loan or return of the card at the site 0000001/001 on its day.
  void movement(const char* key, const char* cislo, const QDate& den, double kusy) {
    // The header is stored first, then the movement under the same document number. The sign of
    // kusy comes from the caller and is not derived from the key: a return has to be passed as a
    // negative number, such as -5.
    storedHeader(key, cislo, "0000001", den);
    const bool loan = QLatin1String(key) == QLatin1String("PUJ");
    ASSERT_TRUE(data.ZapisPohybuZap(QStringLiteral("0000001"), QStringLiteral("001"),
                                    QStringLiteral("Stavba"), kKartaFaktury, QString::fromLatin1(cislo),
                                    loan ? QStringLiteral("001") : QStringLiteral("002"), 0, 0,
                                    kusy, den));
  }
  // A stored invoice header of the site, not computed.
  void storedInvoice(const char* key, const char* cislo, const QDate& datum, const char* cen = "C",
                     const char* nac = "", const char* do2 = "") {
    // The amounts 1.0 and 2.0 match no calculation in these tests, so a test can tell from them
    // whether the invoice was computed again or left alone.
    put(key, {{"HLA_DO1", cislo}, {"HLA_DAT", datum}, {"HLA_ODB", "0000001"}, {"HLA_ODP", "001"},
              {"HLA_ODD", d(1, 11)}, {"HLA_DOD", d(30, 11)}, {"HLA_CEN", cen}, {"HLA_FUH", "1"},
              {"HLA_NAC", QString::fromUtf8(nac)}, {"HLA_DO2", do2}, {"HLA_PCA", 1.0},
              {"HLA_CUH", 2.0}});
  }

  // The November invoice of the site 0000001/001 made from the overview
  // (F2, its terms, "Zapiš").
  void novemberInvoice() {
    // The answer to the dialog must be waiting before F2 is pressed, as the dialog opens during
    // the key press. Nothing is checked here, so the same steps also serve tests in which the
    // invoice is refused.
    overview<TFakNajemPrehled>([&](TFakNajemPrehled&) {
      dialog<TFakNajemForm>([](TFakNajemForm& f) {
        terms(f, QStringLiteral("0000001"));
        click(f.Button1);
      });
      press(Qt::Key_F2);
    });
  }

  // The terms of November typed into the dialog: customer, site (empty:
  // the one filled in), period and, when given, the payment form.
  static void terms(TFakNajemFormZaklad& f, const QString& ext, const QString& pos = QString(),
                    const QString& fuh = QString(), const QString& od = QStringLiteral("01.11.2026"),
                    const QString& doDne = QStringLiteral("30.11.2026")) {
    // The customer has to be typed first, because leaving that field fills in the site and its
    // terms. Typed later, it could overwrite what the following lines enter.
    typeInto(f.DBEditLumeta1, ext);
    // With no site given, the text the dialog has just filled in is typed again, so the site field
    // goes through its own check in either case.
    typeInto(f.DBEditLumeta2, pos.isEmpty() ? f.DBEditLumeta2->text() : pos);
    typeInto(f.HolbekDBDateEdit1, od);
    typeInto(f.HolbekDBDateEdit2, doDne);
    // Left empty, the payment form stays as the site's terms set it, which is "1" for site 001.
    if (!fuh.isEmpty()) typeInto(f.DBEditLumeta3, fuh);
  }
  // The next header dialog of the class answered by act.
  template <class Form>
  static void dialog(std::function<void(Form&)> act) {
    // The window is matched by its class name as text. A Form without Q_OBJECT would inherit
    // staticMetaObject from its base and be awaited under the base's name.
    expectWindow<Form>(QString::fromLatin1(Form::staticMetaObject.className()), std::move(act));
  }
  int runs() const { return int(sestavy->Behy.size()); }
};

// ---------------------------------------------------------------- F2, F4

TEST_F(RentalInvoices, MonthOfASiteInvoicedNumberedAndPrinted) {
  // 4 pieces from 31.10. to 10.11., 7 to 25.11., 2 to 30.11. at 7.50:
  // 300 + 787.50 + 75 = 1162.50; less 5 % = 1104.375; VAT 19 % = 209.8.
  struct Case {
    // Both cases start from 1104.375 + 209.8 = 1314.175. Cash gives 1314 with the rounding -0.175
    // kept in its own field; a transfer keeps 1314.175 with a rounding of 0.
    const char* fuh;
    double cuh, fhv;
  } cases[] = {{"", 1314.0, -0.175},           // the site's cash payment rounds to crowns
               {"2", 1314.175, 0.0}};          // by transfer: the plain sum
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fuh);
    // The first pass moves the counter to 10. It is put back so that the second pass also expects
    // number 10, and the recorded prints are emptied for the same reason.
    counter("CIS_FAN", "9");
    sestavy->Behy.clear();
    QString site, name, dsp;
    overview<TFakNajemPrehled>([&](TFakNajemPrehled&) {
      dialog<TFakNajemForm>([&](TFakNajemForm& f) {
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Tvorba nájemní faktury - externí"));
        typeInto(f.DBEditLumeta1, QStringLiteral("0000001"));
        // Read right after the customer is typed and before terms() types the site again, so it
        // shows what the dialog itself filled in.
        site = f.DBEditLumeta2->text();  // the only site
        terms(f, QStringLiteral("0000001"), QString(), QString::fromLatin1(c.fuh));
        // The name and due date are read while the dialog is still open, before "Zapiš" closes it.
        name = f.LabelNazev->text();
        dsp = f.HolbekDBDateEdit5->text();
        click(f.Button1);
      });
      press(Qt::Key_F2);
    });
    EXPECT_EQ(site, QStringLiteral("001"));
    EXPECT_EQ(name, QString::fromUtf8("Stavby Novák stavba 001"));
    EXPECT_EQ(dsp, QStringLiteral("25.12.2026"));  // today + the site's 10 days
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(counter("CIS_FAN"), QStringLiteral("10"));
    const Values h = stored("FAN", QStringLiteral("10"));
    ASSERT_FALSE(h.isEmpty());
    EXPECT_EQ(h["HLA_DAT"].toDate(), d(15, 12));
    EXPECT_EQ(h["HLA_ODD"].toDate(), d(1, 11));
    EXPECT_EQ(h["HLA_DOD"].toDate(), d(30, 11));
    EXPECT_EQ(h["HLA_NAC"].toString(), QString::fromUtf8("Stavby Novák stavba 001"));
    EXPECT_EQ(h["HLA_DO2"].toString(), QStringLiteral("SML-5"));
    EXPECT_EQ(h["HLA_CEN"].toString(), QStringLiteral("C"));
    EXPECT_EQ(h["HLA_FDO"].toString(), QStringLiteral("V"));
    EXPECT_DOUBLE_EQ(h["HLA_SLE"].toDouble(), 5.0);
    EXPECT_DOUBLE_EQ(h["HLA_PCA"].toDouble(), 1162.5);
    EXPECT_DOUBLE_EQ(h["HLA_Z22"].toDouble(), 1104.375);
    EXPECT_DOUBLE_EQ(h["HLA_D22"].toDouble(), 209.8);
    // The rounding is the difference of two amounts that have no exact binary form, so it misses
    // -0.175 by a tiny amount. A tolerance is needed here, where the sums above can be compared as
    // doubles.
    EXPECT_NEAR(h["HLA_CUH"].toDouble(), c.cuh, 1e-9);
    EXPECT_NEAR(h["HLA_FHV"].toDouble(), c.fhv, 1e-9);
    // Printed once, to the preview, from the stored invoice.
    ASSERT_EQ(runs(), 1);
    const TDataSestavy::Beh& b = sestavy->Behy[0];
    EXPECT_EQ(b.parametry.CisloSestavy, 35);
    EXPECT_EQ(b.cil, int(TReportSystem::rdPreview));
    EXPECT_EQ(b.kopie, 1);
    EXPECT_EQ(b.parametry.KodOdb, QStringLiteral("0000001"));
    EXPECT_EQ(b.parametry.DatumDo, d(30, 11));
    const QString text = b.text();
    EXPECT_TRUE(text.contains(QString::fromUtf8("[T:Faktura číslo][RT:10]\n"))) << text.toStdString();
    // The print shows the base to two places, 1104,38, while the stored value keeps its third
    // place, 1104.375.
    EXPECT_TRUE(text.contains(QString::fromUtf8("[Celkem fakturovaná cena pronájmu bez DPH ][][][][     1104,38]")))
        << text.toStdString();
    // The expected amount is built with a width of 12, so the padding in the printed row has to
    // agree as well as the digits.
    EXPECT_TRUE(text.contains(QString::fromUtf8("*Celková částka zboží k úhradě*][B:][B:][B:][B:*") +
                              text::printfNumber("%12.2f", c.cuh) + QLatin1Char('*')))
        << text.toStdString();
    // Invoice 10 must be gone before the next pass. Otherwise that number would be taken, the
    // numbering would pass over it and the second case would get 11.
    removeAll("FAN");
    // A fatal failure inside a helper ends just the helper, so the loop has to ask for it and stop
    // the test itself.
    ASSERT_FALSE(HasFatalFailure());
  }
}

TEST_F(RentalInvoices, ChangeComputesAgainAndKeepsTheNumber) {
  novemberInvoice();
  ASSERT_EQ(counter("CIS_FAN"), QStringLiteral("10"));
  // One more piece lent on 28.11., and the site's terms changed since.
  movement("PUJ", "0000000005", d(28, 11), 1);
  // Each of the three terms now differs from what the invoice holds. Had F4 taken them over again,
  // the due date, the contract and the payment form checked below would change, and the total
  // would be the unrounded 1331.125 in place of 1331.
  setFields(QStringLiteral("EXP"), {QStringLiteral("0000001"), QStringLiteral("001")},
            {{"POS_SPL", 30.0}, {"POS_SML", "SML-9"}, {"POS_FUH", "2"}});
  QString nazev;
  // Starts at the value the check rejects, so the test also fails when the dialog never opens and
  // the lambda does not run.
  bool zamceno = true;
  overview<TFakNajemPrehled>([&](TFakNajemPrehled& o) {
    EXPECT_EQ(pujc->ffFakNajem["HLA_DO1"].asString(), QStringLiteral("10"));
    EXPECT_TRUE(o.Button2->isEnabled());
    dialog<TFakNajemForm>([&](TFakNajemForm& f) {
      nazev = f.LabelNazev->text();
      zamceno = f.NovyRezim;
      EXPECT_EQ(f.DBEditLumeta1->text(), QStringLiteral("0000001"));
      EXPECT_EQ(f.DBEditLumeta2->text(), QStringLiteral("001"));
      typeInto(f.DBEditLumeta2, QStringLiteral("001"));  // the site found again: only its name
      click(f.Button1);
    });
    press(Qt::Key_F4);
  });
  EXPECT_EQ(nazev, QString::fromUtf8("Stavby Novák stavba 001"));
  EXPECT_FALSE(zamceno);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  // The counter still at 10 and a single row show that the change rewrote the invoice and did not
  // add a second one.
  EXPECT_EQ(counter("CIS_FAN"), QStringLiteral("10"));
  EXPECT_EQ(rowCount(QStringLiteral("FAN")), 1);
  const Values h = stored("FAN", QStringLiteral("10"));
  // + 1 piece for 2 days: 1177.50; less 5 % 1118.625; VAT 212.5; cash 1331.
  EXPECT_DOUBLE_EQ(h["HLA_PCA"].toDouble(), 1177.5);
  EXPECT_DOUBLE_EQ(h["HLA_D22"].toDouble(), 212.5);
  EXPECT_DOUBLE_EQ(h["HLA_CUH"].toDouble(), 1331.0);
  EXPECT_EQ(h["HLA_DSP"].toDate(), d(25, 12));  // the terms stay those of the invoice
  EXPECT_EQ(h["HLA_DO2"].toString(), QStringLiteral("SML-5"));
  EXPECT_EQ(h["HLA_FUH"].toString(), QStringLiteral("1"));
  // The first run belongs to the new invoice, the second to the change, so the print checked here
  // is the one at index 1.
  ASSERT_EQ(runs(), 2);
  EXPECT_EQ(sestavy->Behy[1].parametry.CisloSestavy, 35);
}

TEST_F(RentalInvoices, NothingToInvoiceLeavesNoRowAndNoNumber) {
  // True is the failing value, so a lambda that did not run cannot pass for a row that was
  // properly cancelled.
  bool upravuje = true;
  overview<TFakNajemPrehled>([&](TFakNajemPrehled&) {
    dialog<TFakNajemForm>([](TFakNajemForm& f) {
      typeInto(f.DBEditLumeta1, QStringLiteral("0000002"));
      EXPECT_TRUE(f.DBEditLumeta2->text().isEmpty());  // two sites: none chosen
      typeInto(f.DBEditLumeta2, QStringLiteral("002"));
      // All that the dialog asks for is filled in, so it accepts the terms and the refusal comes
      // from the calculation, which finds no loans at this site.
      typeInto(f.HolbekDBDateEdit1, QStringLiteral("01.11.2026"));
      typeInto(f.HolbekDBDateEdit2, QStringLiteral("30.11.2026"));
      typeInto(f.DBEditLumeta3, QStringLiteral("2"));
      click(f.Button1);
    });
    press(Qt::Key_F2);
    // Looked at after the dialog has closed but with the overview still open: the row begun by F2
    // must be dropped by then, not left in insert state until the overview closes.
    upravuje = pujc->ffFakNajem.state() != db::Dataset::State::Browse;
  });
  EXPECT_EQ(messages(), QStringList{QString::fromUtf8(
                            "Za zadané období není u odběratele co fakturovat, faktura nebyla "
                            "vystavena.")});
  EXPECT_FALSE(upravuje);
  EXPECT_EQ(rowCount(QStringLiteral("FAN")), 0);
  EXPECT_EQ(counter("CIS_FAN"), QStringLiteral("9"));
  EXPECT_EQ(runs(), 0);  // nothing printed
}

// A table of the site's loan history that cannot be opened: the table and
// the store's reason, then that no invoice was issued; no row, no number,
// nothing printed.
TEST_F(RentalInvoices, AHistoryThatCannotBeReadIssuesNoInvoice) {
  // The table is taken away after SetUp, which still needs the data to store the movements. The
  // returned text is what the error message names as the table.
  const QString fao = ZtratTabulku(data.database(), dir.path(), QStringLiteral("FAO"));
  novemberInvoice();
  const QStringList zpravy = messages();
  // The size is asserted because the next lines index both messages. Of the first one the
  // beginning is compared, since the reason after the colon comes from the store.
  ASSERT_EQ(zpravy.size(), 2) << zpravy.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(zpravy[0].startsWith(QString::fromUtf8("Tabulku %1 nelze otevřít: ").arg(fao)))
      << zpravy[0].toStdString();
  EXPECT_EQ(zpravy[1],
            QString::fromUtf8("Nájem za zadané období nelze spočítat, faktura nebyla vystavena."));
  EXPECT_EQ(rowCount(QStringLiteral("FAN")), 0);
  EXPECT_EQ(counter("CIS_FAN"), QStringLiteral("9"));
  EXPECT_EQ(runs(), 0);
}

TEST_F(RentalInvoices, FailedRecomputationKeepsTheStoredInvoice) {
  novemberInvoice();
  // A copy of the stored row from before the change. Comparing it whole at the end covers the
  // period as well, which the dialog had already changed to January when the calculation failed.
  const Values pred = stored("FAN", QStringLiteral("10"));
  ASSERT_FALSE(pred.isEmpty());
  ui::Messages::clearRecorded();
  bool upravuje = true;
  overview<TFakNajemPrehled>([&](TFakNajemPrehled&) {
    // January: nothing was on the site yet.
    dialog<TFakNajemForm>([](TFakNajemForm& f) {
      typeInto(f.HolbekDBDateEdit1, QStringLiteral("01.01.2026"));
      typeInto(f.HolbekDBDateEdit2, QStringLiteral("31.01.2026"));
      click(f.Button1);
    });
    press(Qt::Key_F4);
    upravuje = pujc->ffFakNajem.state() != db::Dataset::State::Browse;
  });
  EXPECT_EQ(messages(), QStringList{QString::fromUtf8(
                            "Za zadané období není u odběratele co fakturovat, faktura zůstává "
                            "beze změny.")});
  EXPECT_FALSE(upravuje);
  EXPECT_EQ(stored("FAN", QStringLiteral("10")), pred);
  EXPECT_EQ(runs(), 1);  // only the print of the new invoice
}

TEST_F(RentalInvoices, HeaderDialogRefusesWhatCannotBeComputed) {
  // Each case spoils one thing, and the checks run in the dialog's order: the first field at fault
  // gives the one message and gets the focus. The cases about the period and the payment form
  // therefore fill in valid terms first.
  struct Case {
    const char* name;
    std::function<void(TFakNajemForm&)> act;  // before "Zapiš"
    const char* zprava;
    const char* pole;  // object name of the field with the focus afterwards
  } cases[] = {
      {"no customer",
       [](TFakNajemForm& f) { f.Button2->setFocus(Qt::MouseFocusReason); },
       "Není zadán odběratel !", "DBEditLumeta1"},
      // Two sites: the site edit is emptied; "Storno" taken on the way skips its check.
      {"no site",
       [](TFakNajemForm& f) {
         typeInto(f.DBEditLumeta1, QStringLiteral("0000002"));
         f.Button2->setFocus(Qt::MouseFocusReason);
       },
       "Není zadáno zápůjční místo odběratele !", "DBEditLumeta2"},
      {"no period start",
       [](TFakNajemForm& f) {
         terms(f, QStringLiteral("0000001"));
         // Emptied after terms() has filled everything, so the missing start is the one fault
         // left.
         typeInto(f.HolbekDBDateEdit1, QString());
       },
       "Není zadán začátek fakturovaného období !", "HolbekDBDateEdit1"},
      {"period ending before it starts",
       [](TFakNajemForm& f) {
         terms(f, QStringLiteral("0000001"), QString(), QString(), QStringLiteral("01.11.2026"),
               QStringLiteral("31.10.2026"));
       },
       "Konec fakturovaného období je před jeho začátkem !", "HolbekDBDateEdit2"},
      // "Zapiš" pressed straight from the payment form: the form is checked there.
      {"payment form not listed",
       [](TFakNajemForm& f) {
         terms(f, QStringLiteral("0000001"));
         typeInto(f.DBEditLumeta3, QStringLiteral("X"), Qt::Key_unknown);
       },
       "Forma úhrady faktury není v seznamu forem úhrady !", "DBEditLumeta3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Messages::clearRecorded();
    bool otevreno = false;
    QString fokus;
    overview<TFakNajemPrehled>([&](TFakNajemPrehled&) {
      dialog<TFakNajemForm>([&](TFakNajemForm& f) {
        c.act(f);
        click(f.Button1);
        // A result still at mrNone after the click means that "Zapiš" was refused and the dialog
        // stayed open.
        otevreno = f.modalResult() == ui::mrNone;
        // The focus has to be read before Escape, which closes the dialog and moves the focus
        // elsewhere.
        if (QApplication::focusWidget()) fokus = QApplication::focusWidget()->objectName();
        press(Qt::Key_Escape);
      });
      press(Qt::Key_F2);
    });
    EXPECT_TRUE(otevreno);
    EXPECT_EQ(fokus, QString::fromLatin1(c.pole));
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.zprava)});
    // The cancelled dialog leaves neither a row nor a used number, so the next case starts from
    // the same state without any cleaning up.
    EXPECT_EQ(rowCount(QStringLiteral("FAN")), 0);
    EXPECT_EQ(counter("CIS_FAN"), QStringLiteral("9"));
    EXPECT_EQ(runs(), 0);
  }
}

// ---------------------------------------------------------------- numbering

TEST_F(RentalInvoices, NumberingThatCannotBeDoneStoresNothing) {
  // The two cases fail at different steps, reading the counter and storing the header, yet the
  // user gets the same first line followed by the reason. The second reason is the text raised by
  // the trigger below, so the two must stay alike.
  struct Case {
    const char* name;
    const char* citac;
    const char* trigger;  // a table of the store refusing inserts ("" none)
    const char* duvod;    // part of the reason shown
  } cases[] = {
      {"counter that is no number", "A9", "", "CIS_FAN"},
      {"header that cannot be stored", "9", "FAN0001", "uzamčeno"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    counter("CIS_FAN", c.citac);
    ui::Messages::clearRecorded();
    sqlite3* db = nullptr;
    // The trigger is set over a second connection straight to the database file. It makes SQLite
    // reject the insert of the header with ABORT, while the counter's table stays writable.
    if (*c.trigger) {
      ASSERT_EQ(sqlite3_open((dir.path() + QStringLiteral("/dravix.db")).toUtf8().constData(), &db),
                SQLITE_OK);
      const QByteArray sql = QByteArray("CREATE TRIGGER zamek BEFORE INSERT ON \"") + c.trigger +
                             "\" BEGIN SELECT RAISE(ABORT, 'uzamčeno'); END;";
      ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    novemberInvoice();
    // The trigger goes before the first ASSERT, which could leave the test with the table still
    // locked and the connection open.
    if (db) {
      sqlite3_exec(db, "DROP TRIGGER zamek;", nullptr, nullptr, nullptr);
      sqlite3_close(db);
    }
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(
        QString::fromUtf8("Číslo faktury nelze přidělit, faktura nebyla vystavena\n")))
        << messages()[0].toStdString();
    EXPECT_TRUE(messages()[0].contains(QString::fromUtf8(c.duvod))) << messages()[0].toStdString();
    EXPECT_EQ(rowCount(QStringLiteral("FAN")), 0);
    // In the second case the counter could be written and still reads 9, so a number whose header
    // was not stored is not used up.
    EXPECT_EQ(counter("CIS_FAN"), QString::fromLatin1(c.citac));
    EXPECT_EQ(runs(), 0);
  }
}

TEST_F(RentalInvoices, NumberHeldByAnotherInvoiceIsPassedOver) {
  // Another station stored invoice 10 while this counter still said 9.
  storedInvoice("FAN", "10", d(15, 12));
  overview<TFakNajemPrehled>([&](TFakNajemPrehled&) {
    // Two invoices in one opening of the overview: the first finds 10 taken and gets 11, the
    // second simply follows with 12. The counter ends at 12, so the number passed over is not
    // tried again.
    for (int i = 0; i < 2; ++i) {
      dialog<TFakNajemForm>([](TFakNajemForm& f) {
        terms(f, QStringLiteral("0000001"));
        click(f.Button1);
      });
      press(Qt::Key_F2);
    }
  });
  EXPECT_EQ(counter("CIS_FAN"), QStringLiteral("12"));
  EXPECT_EQ(column(QStringLiteral("FAN"), QStringLiteral("HLA_DO1"), QStringLiteral("DO1")),
            (QStringList{"10", "11", "12"}));
  EXPECT_DOUBLE_EQ(stored("FAN", QStringLiteral("10"))["HLA_PCA"].toDouble(), 1.0);  // untouched
}

// ---------------------------------------------------------------- internal

TEST_F(RentalInvoices, InternalInvoiceRoundsItsBase) {
  bool bezDatumuPlneni = false;
  overview<TFakNajemIntPrehled>([&](TFakNajemIntPrehled& o) {
    EXPECT_EQ(o.windowTitle(), QString::fromUtf8("Přehled vydaných faktur - vyúčtování pronájmu "
                                                 "za období interní pobočky firmy"));
    dialog<TFakNajemIntForm>([&](TFakNajemIntForm& f) {
      EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Tvorba nájemní faktury - interní"));
      // The internal dialog lacks these two date fields, so their pointers are null. Code shared
      // by both dialogs must test them before use, and terms() does not touch them.
      bezDatumuPlneni = !f.HolbekDBDateEdit4 && !f.HolbekDBDateEdit5;
      terms(f, QStringLiteral("0000001"));
      click(f.Button1);
    });
    press(Qt::Key_F2);
  });
  EXPECT_TRUE(bezDatumuPlneni);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(counter("CIS_FAI"), QStringLiteral("4"));
  // The two kinds are numbered apart: the internal invoice moves its own counter from 3 to 4 and
  // leaves the external one at 9.
  EXPECT_EQ(counter("CIS_FAN"), QStringLiteral("9"));
  const Values h = stored("FAI", QStringLiteral("4"));
  EXPECT_DOUBLE_EQ(h["HLA_Z22"].toDouble(), 1104.375);
  // No VAT is added here. The base of 1104.375 itself is rounded to 1104, which leaves -0.375 as
  // the rounding; these values are exact in binary, so no tolerance is needed.
  EXPECT_DOUBLE_EQ(h["HLA_CUH"].toDouble(), 1104.0);
  EXPECT_DOUBLE_EQ(h["HLA_FHV"].toDouble(), 1104.0 - 1104.375);
  EXPECT_EQ(h["HLA_DSP"].toDate(), d(25, 12));  // set by the site's terms, not shown
  ASSERT_EQ(runs(), 1);
  EXPECT_EQ(sestavy->Behy[0].parametry.CisloSestavy, 37);
  const QString text = sestavy->Behy[0].text();
  EXPECT_TRUE(text.contains(QString::fromUtf8("[][VNITROPODNIKOVÁ FAKTURA Č: 4]"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromUtf8("Úhrnná částka faktury v Kč ][~10:][~10:][~10:][~10:     1104,00]")))
      << text.toStdString();
}

// ---------------------------------------------------------------- rights, keys

TEST_F(RentalInvoices, RightsDecideNewAndChangeByTheInvoiceDate) {
  struct Case {
    // f4 is the expected answer for changing. An invoice dated today follows the right to new
    // ones, an older one the right to changes. With pravoNovy alone, f4 is true for 15.12. and
    // false for 10.12.
    bool interni, dnes, pravoNovy, pravoOprava, f4;
  } cases[] = {
      {false, true, true, false, true},   {false, true, false, true, false},
      {false, false, false, true, true},  {false, false, true, false, false},
      {true, true, true, false, true},    {true, true, false, true, false},
      {true, false, false, true, true},   {true, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.interni << (c.dnes ? " today " : " earlier ")
                                      << c.pravoNovy << c.pravoOprava);
    // Both rights are set in each pass, granted or taken away, because the pass before left them
    // the other way round.
    grant(c.interni ? "028" : "026", c.pravoNovy);
    grant(c.interni ? "029" : "027", c.pravoOprava);
    const char* key = c.interni ? "FAI" : "FAN";
    removeAll(key);
    ASSERT_FALSE(HasFatalFailure());
    // Today is 15.12. in these tests, the date a new invoice gets, so 10.12. counts as an earlier
    // day.
    storedInvoice(key, "5", c.dnes ? d(15, 12) : d(10, 12));
    // Alt+F4 is not a change.
    const Tlacitka b =
        c.interni ? tlacitkaPrehledu<TFakNajemIntPrehled>(Qt::Key_F4, Qt::AltModifier)
                  : tlacitkaPrehledu<TFakNajemPrehled>(Qt::Key_F4, Qt::AltModifier);
    const QString form = c.interni ? "TFakNajemIntForm" : "TFakNajemForm";
    EXPECT_EQ(b.f2, c.pravoNovy);
    EXPECT_EQ(b.f4, c.f4);

    // One dialog for F2 if new invoices are allowed and one for F4 if the change is: 2 in the
    // first case, 0 in the second, 1 in the third. A dialog opened by Alt+F4 would raise the
    // count.
    EXPECT_EQ(ui::Modal::shown().count(form), int(c.pravoNovy) + int(c.f4));
    EXPECT_EQ(rowCount(QString::fromLatin1(key)), 1);  // the cancelled new one left nothing
  }
}

TEST_F(RentalInvoices, MissingPriceListLeavesTheInvoiceAsItWas) {
  // An unknown price list is tried with the change and an empty one with the print, so both keys
  // are shown to stop before doing anything.
  struct Case {
    const char* cen;
    int key;
    const char* zprava;
  } cases[] = {{"X", Qt::Key_F4, "Ceník „X“ nebyl nalezen !"},
               {"", Qt::Key_F8, "Faktura nemá zadaný ceník !"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cen);
    storedInvoice("FAN", "5", d(15, 12), c.cen);
    const Values pred = stored("FAN", QStringLiteral("5"));
    ui::Messages::clearRecorded();
    ui::Modal::reset();
    bool prohlizi = false;
    overview<TFakNajemPrehled>([&](TFakNajemPrehled&) {
      press(c.key);
      // Read while the overview is open: a refused F4 must not leave the invoice in edit state.
      prohlizi = pujc->ffFakNajem.state() == db::Dataset::State::Browse;
    });
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.zprava)});
    EXPECT_FALSE(ui::Modal::shown().contains(QStringLiteral("TFakNajemForm")));
    EXPECT_TRUE(prohlizi);
    EXPECT_EQ(stored("FAN", QStringLiteral("5")), pred);
    EXPECT_EQ(runs(), 0);
    removeAll("FAN");
    ASSERT_FALSE(HasFatalFailure());
  }
}

TEST_F(RentalInvoices, PrintKeysShowTheStoredInvoiceWithoutWriting) {
  novemberInvoice();
  const Values pred = stored("FAN", QStringLiteral("10"));
  // Drops the print made with the new invoice, so the three runs counted below are F8, Shift+F8
  // and the button.
  sestavy->Behy.clear();
  overview<TFakNajemPrehled>([&](TFakNajemPrehled& o) {
    press(Qt::Key_F8);
    // The flag differs between F8 and Shift+F8, although the runs below all have the preview as
    // their target.
    EXPECT_FALSE(sestavy->Nahled);
    press(Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_TRUE(sestavy->Nahled);
    click(o.Button4);
  });
  ASSERT_EQ(runs(), 3);
  for (const TDataSestavy::Beh& b : sestavy->Behy) {
    EXPECT_EQ(b.parametry.CisloSestavy, 35);
    EXPECT_EQ(b.cil, int(TReportSystem::rdPreview));  // the preview whatever the key
    EXPECT_EQ(b.kopie, 1);
    EXPECT_TRUE(b.text().contains(QStringLiteral("[RT:10]\n")));
  }
  EXPECT_EQ(stored("FAN", QStringLiteral("10")), pred);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

// "Sestavy" lists the overview's own invoices and the payments; the
// overview keeps its row. No Ctrl+F12.
TEST_F(RentalInvoices, MenuListsTheOverviewsInvoicesAndCtrlF12IsNotOffered) {
  storedInvoice("FAN", "5", d(2, 12));
  storedInvoice("FAN", "6", d(3, 12));
  // Has the same day as invoice 6, so the date range cannot be what keeps it off the list; the
  // kind of invoice must.
  storedInvoice("FAI", "7", d(3, 12));
  put("VYP", {{"VYP_DO1", "5"}, {"VYP_DAT", d(4, 12)}, {"VYP_DVS", d(4, 12)}, {"VYP_HOD", 2.0}});
  QStringList polozky;
  QString pred, po;
  bool ctrlF12 = true;
  overview<TFakNajemPrehled>([&](TFakNajemPrehled& o) {
    // The row before the lists are made, to be compared with the row after them, as both lists go
    // through data the overview also shows.
    pred = pujc->ffFakNajem["HLA_DO1"].asString();
    for (QAction* a : o.MenuSestavy->actions()) polozky << a->text().remove(QLatin1Char('&'));
    next<TSesPrehFakOdDo>([](TSesPrehFakOdDo& f) {
      EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Sestava přehledu dokladů"));
      typeInto(f.DateEdit1, QStringLiteral("01.12.2026"));
      click(f.ButtonStart);
    });
    o.MenuSestavy->actions()[0]->trigger();
    // The progress window of the list took the keyboard (the offscreen
    // platform gives it back to nobody).
    EXPECT_TRUE(activate(&o));
    next<TSesPrehOdDo>([](TSesPrehOdDo& f) {
      typeInto(f.DateEdit1, QStringLiteral("01.12.2026"));
      press(Qt::Key_Return);
      click(f.ButtonStart);
    });
    o.MenuSestavy->actions()[1]->trigger();
    EXPECT_TRUE(activate(&o));
    po = pujc->ffFakNajem["HLA_DO1"].asString();
    ctrlF12 = o.hasKey(QKeySequence(Qt::CTRL | Qt::Key_F12));
    // Pressed as well as looked up: the two runs and the empty list of messages below show that
    // the key does nothing.
    press(Qt::Key_F12, Qt::ControlModifier);
  });
  // The labels are compared exactly, with the mnemonic sign removed but the space at the end of
  // the second one kept.
  EXPECT_EQ(polozky, (QStringList{QString::fromUtf8("Přehled faktur"),
                                  QString::fromUtf8("Přehled plateb ")}));
  ASSERT_EQ(runs(), 2);
  EXPECT_EQ(sestavy->Behy[0].parametry.CisloSestavy, 6);
  const QString faktury = sestavy->Behy[0].text();
  EXPECT_TRUE(faktury.contains(QStringLiteral("[02.12.2026][5][")));
  EXPECT_TRUE(faktury.contains(QStringLiteral("[03.12.2026][6][")));
  EXPECT_FALSE(faktury.contains(QStringLiteral("][7]["))) << "an internal invoice is not listed";
  EXPECT_EQ(sestavy->Behy[1].parametry.CisloSestavy, 7);
  EXPECT_TRUE(sestavy->Behy[1].text().contains(QStringLiteral("[04.12.2026][][5][    2,00]")));
  EXPECT_EQ(po, pred);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(ctrlF12);
}

// ---------------------------------------------------------------- search

TEST_F(RentalInvoices, SearchByNumberNameAndOrder) {
  storedInvoice("FAN", "123", d(1, 12), "C", "ALFA", "OBJ-1");
  storedInvoice("FAN", "125", d(2, 12), "C", "BETA", "OBJ-5");
  storedInvoice("FAN", "130", d(3, 12), "C", "GAMA", "OBJ-9");
  storedInvoice("FAI", "123", d(1, 12), "C", "ALFA", "OBJ-1");
  storedInvoice("FAI", "125", d(2, 12), "C", "BETA", "OBJ-5");
  counter("CIS_FAN", "123");
  counter("CIS_FAI", "123");
  struct Case {
    bool interni;
    // How many times Down is pressed to reach the search: 0 for the number, 1 for the name, 2 for
    // the order. The current number is 123, so a typed 5 replaces its last digit and gives 125;
    // "gama" in small letters finds GAMA.
    int downs;
    const char* typed;
    const char* index;
    const char* found;
  } cases[] = {
      {false, 0, "5", "DO1", "125"},      // completed from the current "123"
      {false, 0, "1000", "DO1", "123"},   // as long as the current one: as typed
      {false, 1, "gama", "NAC", "130"},
      {false, 2, "OBJ-5", "DO2", "125"},
      {true, 0, "5", "DO1", "125"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.interni << " " << c.typed);
    QString index, found;
    bool tri = false;
    // Takes the common base of both overviews, so one lambda serves both kinds, and druh() leads
    // to the header table of the kind that is open.
    auto act = [&](TFakNajemPrehledZaklad& o) {
      EXPECT_EQ(o.druh().hlavicka()["HLA_DO1"].asString(), QStringLiteral("123"));
      expectWindow(c.interni ? "TFakNajemIntHle" : "TFakNajemHle", [&](QDialog& w) {
        auto& hle = static_cast<TFakHle&>(w);
        // Three searches are offered: the third choice is visible and the fourth is hidden.
        tri = hle.RadioButton3->isVisible() && !hle.RadioButton4->isVisible();
        // The order matters: Down picks the search, the first Return confirms the choice, and the
        // second one starts the search with the typed text.
        for (int i = 0; i < c.downs; ++i) press(Qt::Key_Down);
        press(Qt::Key_Return);
        typeKeys(hle.Edit1, QString::fromLatin1(c.typed));
        press(Qt::Key_Return);
      });
      press(Qt::Key_F5);
      index = o.druh().hlavicka().indexName();
      found = o.druh().hlavicka()["HLA_DO1"].asString();
    };
    if (c.interni) overview<TFakNajemIntPrehled>(act);
    else overview<TFakNajemPrehled>(act);
    EXPECT_TRUE(tri);
    EXPECT_EQ(index, QString::fromLatin1(c.index));
    EXPECT_EQ(found, QString::fromLatin1(c.found));
  }
}

// ---------------------------------------------------------------- commands, PDF

TEST_F(RentalInvoices, MainMenuOpensTheOverviewsBesideTheMainWindow) {
  // The main window finds its commands by id, so they have to be registered before a menu item is
  // triggered. TearDown clears them again.
  RegisterLoanCommands([](const QString& id, std::function<void(QWidget*)> fn) {
    TZakladniForm::setCommand(id, std::move(fn));
  });
  struct Case {
    const char* polozka;
    const char* okno;
    const char* titulek;
    bool interni;
  } cases[] = {{"Faktury pronájem", "TFakNajemPrehled",
                "Přehled vydaných faktur - vyúčtování nájmu za období externí firmy", false},
               {"Faktury pronájem interní", "TFakNajemIntPrehled",
                "Přehled vydaných faktur - vyúčtování pronájmu za období interní pobočky firmy",
                true}};
  {
    TZakladniForm hlavni(data);
    hlavni.show();
    ASSERT_TRUE(activate(&hlavni));
    QMenu* doklady = nullptr;
    // Menus and items are found by their text without the mnemonic sign, so moving an item within
    // its menu does not break the test.
    for (QAction* a : hlavni.menuBar()->actions())
      if (a->text().remove(QLatin1Char('&')) == QStringLiteral("Doklady")) doklady = a->menu();
    ASSERT_NE(doklady, nullptr);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.polozka);
      QAction* polozka = nullptr;
      for (QAction* a : doklady->actions())
        if (a->text().remove(QLatin1Char('&')) == QString::fromUtf8(c.polozka)) polozka = a;
      ASSERT_NE(polozka, nullptr);
      QString titulek;
      QPoint posun;
      bool odkaz = false;
      expectWindow(QString::fromLatin1(c.okno), [&](QDialog& d) {
        titulek = d.windowTitle();
        // The overview opens shifted from the main window by 50 to the right and 20 down, which
        // leaves the main window's corner visible.
        posun = d.frameGeometry().topLeft() - hlavni.frameGeometry().topLeft();
        // Otevreny() gives the open overview of the kind while it is on the screen and null once
        // it has closed, so nobody is left holding a pointer to a window that is gone.
        odkaz = TFakNajemPrehledZaklad::Otevreny(c.interni) == &d;
        press(Qt::Key_Escape);
      });
      polozka->trigger();
      EXPECT_EQ(titulek, QString::fromUtf8(c.titulek));
      EXPECT_EQ(posun, QPoint(50, 20));
      EXPECT_TRUE(odkaz);
      EXPECT_EQ(TFakNajemPrehledZaklad::Otevreny(c.interni), nullptr);
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  }
}

TEST_F(RentalInvoices, PrintedInvoiceInThePreviewSavedAsPdf) {
  const QString pdf = dir.filePath(QStringLiteral("faktura.pdf"));
  int strany = 0;
  overview<TFakNajemPrehled>([&](TFakNajemPrehled&) {
    dialog<TFakNajemForm>([](TFakNajemForm& f) {
      terms(f, QStringLiteral("0000001"));
      click(f.Button1);
    });
    // The preview opens after the dialog within the same F2, so its answer too must be registered
    // beforehand. The page count is taken inside, while the window still exists.
    ui::Modal::expect(QStringLiteral("PreviewWindow"), [&](QDialog& w) {
      strany = static_cast<report::PreviewWindow&>(w).document().pageCount();
      ulozNahled(w, pdf);
      return ui::Modal::OwnResult;
    });
    press(Qt::Key_F2);
  });
  EXPECT_EQ(strany, 1);
  const QString text = PdfText(pdf);
  // The texts come from the heading, the items and the total, so a PDF missing one of these parts
  // is noticed. 1314,00 is the cash total of the first test.
  for (const char* s : {"Faktura číslo", "Stavby Novák", "Fakturujeme Vám pronájem bednění",
                        "Položka", "000123", "Panel 120", "Zápůjčka", "Vratka",
                        "Celková částka zboží k úhradě", "1314,00"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
}

}  // namespace
