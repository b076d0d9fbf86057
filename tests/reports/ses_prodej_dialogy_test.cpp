// The main-window commands of the sales, margin, profitability and
// price-list reports driven as a user does: each dialog with its caption,
// defaults, placement and keys, the pickers of its codes, what "Start"
// hands to the report, that a customer or site that does not exist never
// reaches a report (also when "Start" is clicked in the field), and that
// Cancel runs nothing.

#include "reports/ses_prodej_dialogy.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <map>

#include "catalogs/catalogs_commands.h"
#include "catalogs/odb_prehled.h"
#include "catalogs/picker.h"
#include "catalogs/pos_prehled.h"
#include "catalogs/sortiment.h"
#include "controls/editlumeta.h"
#include "controls/holbekdateedit.h"
#include "core/windows/zakladniform.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "reports/ses_prodej.h"
#include "reports/ses_rentabilita.h"
#include "reports/ses_rentabilita_dialogy.h"
#include "reports/vybertiskudokladu.h"
#include "tests/reports/dialogy_fixture.h"
#include "tests/support/keys.h"

namespace {

// Seeds one small set of customers, sites, stock, a sale and a loan, then lets each test start a
// menu command against it. A dialog is modal, so its handler is queued with expect() before run()
// opens it, and a picker's handler is queued inside the dialog's handler before the key or click
// that opens the picker. After run() returns, the tests read ses, the recorded messages and the
// documents folder, which show whether a report was computed and with which parameters. The
// expected figures come from the values in SetUp, so a change there shifts several tests.
class SesProdejDialogyTest : public DialogySestavFixture {
 protected:
  // The base SetUp runs first because the helpers and tables used below come from the base
  // fixture. Every test begins from this same data, with "today" being 15.12.2026 as the dialogs'
  // default dates show.
  void SetUp() override {
    DialogySestavFixture::SetUp();
    InstallCatalogPickersI();
    auto reg = registrace();
    RegisterSalesReportCommands(reg);
    RegisterProfitabilityReportCommands(reg);
    // Site 002 belongs to the customer who has sales, but no sale is booked on it. It serves as
    // the code that exists and yet yields no rows.
    addSite(QStringLiteral("0000001"), QStringLiteral("002"), QStringLiteral("Druhá stavba"));
    addSite(QStringLiteral("0000002"), QStringLiteral("001"), QStringLiteral("Mosty Brno"));
    addCard(QStringLiteral("000100"), {QStringLiteral("01")}, QString::fromUtf8("Rám lešení"), 2);
    // The card belongs to group 010, which is the group the profitability and price-list rows are
    // expected to show.
    setFields(QStringLiteral("SOR"), {QStringLiteral("000100")},
              {{"SOR_PC3", 4.0}, {"SOR_SKU", "010"}, {"SOR_MAJ", 4.0}});
    // 50 is the unit cost behind the expected figures: two pieces sold cost 100,00, and four
    // pieces in the profitability report are worth 200,000.
    setFields(QStringLiteral("SKL"), {QStringLiteral("000100"), QStringLiteral("01")},
              {{"SKL_SNC", 50.0}, {"SKL_STP", 4.0}});
    // Group 010 has the card and is the first row of the group picker. Group 020 exists without a
    // card, so it passes the check of codes although it has nothing to list.
    put("SSK", {{"SSK_SKU", "010"}, {"SSK_NAC", "Bednění"}});
    put("SSK", {{"SSK_SKU", "020"}, {"SSK_NAC", "Lešení"}});
    // The two price lists differ in the VAT flag, so choosing C has a visible effect on
    // data.TypCenDph. A is the first row of the list.
    put("CEN", {{"CEN_KOD", "A"}, {"CEN_DPH", false}});
    put("CEN", {{"CEN_KOD", "C"}, {"CEN_DPH", true}});
    // Today a sale on an invoice of site 0000001/001 at 10 % and a loan.
    put("FAK", {{"HLA_DO1", "0000000001"}, {"HLA_ODB", "0000001"}, {"HLA_ODP", "001"}});
    // Two pieces leave stock at 55 each, 110 in all against a cost of 100, which makes the 10 %
    // margin the tests look for. ASSERT stops SetUp here, since the figures mean nothing without
    // this movement.
    ASSERT_TRUE(data.ZapisPohybuVar(QStringLiteral("000100"), QStringLiteral("01"),
                                    QStringLiteral("0000000001"), QStringLiteral("004"), 55, 21,
                                    -2));
    // The loan starts on 1.11.2026, before the default period of the card report and exactly on
    // the start date typed in the profitability test, so the two tests count a different number of
    // days.
    header("PUJ", "0000000001", "0000001", "001", QDate(2026, 11, 1));
    zap("0000001", "001", "000100", "0000000001", "001", 3);
    setFields(QStringLiteral("EXT"), {QStringLiteral("0000001")}, {{"EXT_CEP", "A"}});
    // Drops whatever messages the seeding left, so that tests comparing the full list of texts see
    // only their own.
    ui::Messages::clearRecorded();
  }

  // A picker answered on the row whose field holds the value (from the
  // first row down).
  template <class W>
  static void pick(db::Dataset& t, const char* field, const QString& value) {
    // The table is captured by reference because the handler runs later, when the picker opens. It
    // has to be the table the picker's grid moves through, as the loop reads the current row from
    // it and not from the grid.
    expect<W>([&t, field, value](W& p) {
      ui::Grid* g = p.template findChild<ui::Grid*>();
      ASSERT_NE(g, nullptr);
      QTest::keyClick(g, Qt::Key_Home, Qt::ControlModifier);
      // The limit of 20 steps ends the search when the value is missing. The check after the loop
      // then reports the failure instead of the test hanging in the picker.
      for (int i = 0; i < 20 && t[QString::fromLatin1(field)].asString() != value; ++i)
        QTest::keyClick(g, Qt::Key_Down);
      EXPECT_EQ(t[QString::fromLatin1(field)].asString(), value);
      QTest::keyClick(g, Qt::Key_Return);
    });
  }
  // An empty list is the tests' evidence that no report was saved.
  QStringList files() { return QDir(documents()).entryList(QDir::Files); }
};

TEST_F(SesProdejDialogyTest, TheFiveCommandsOfTheMainWindow) {
  // The ids come from both Register calls in SetUp, so leaving out either of them shows up here.
  expectCommands(QStringList{"SesCeniku", "SesMarzi", "SesProdejeOdberatele", "SesRentability",
                             "SesRentabilityPolozky"});
}

TEST_F(SesProdejDialogyTest, CancelAndEscRunNothing) {
  // The dialogs are of different classes, so they are matched by class name and handled as plain
  // QDialog. Each one is opened twice, once for "Storno" and once for Esc.
  const struct {
    const char* id;
    const char* dialog;
  } cases[] = {{"SesMarzi", "TSestMarzi"},
               {"SesProdejeOdberatele", "TSesZaOdber"},
               {"SesRentabilityPolozky", "TSesRentPolForm"},
               {"SesCeniku", "TSestavaCenikForm"},
               {"SesRentability", "TSesRentab"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    for (const bool esc : {false, true}) {
      ui::Modal::expect(QString::fromLatin1(c.dialog), [esc](QDialog& d) {
        // The key press needs an active window to reach the dialog, so activation is checked
        // before Esc is sent.
        EXPECT_TRUE(activate(&d));
        if (esc)
          press(Qt::Key_Escape);
        else
          QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("ButtonStorno")),
                            Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        // The dialog has already closed itself by the key or the button, so the handler leaves
        // that result standing and supplies none of its own.
        return ui::Modal::OwnResult;
      });
      run(c.id);
    }
  }
  // Checked once after all ten openings: a run, a file or a message left by any of them fails
  // here.
  EXPECT_TRUE(ses.Behy.isEmpty());
  EXPECT_TRUE(files().isEmpty()) << files().join('|').toStdString();
  EXPECT_TRUE(ui::Messages::texts().isEmpty());
}

// ------------------------------------------------------------ report 22

TEST_F(SesProdejDialogyTest, MarginCheckByTheKeyboard) {
  expect<TSestMarzi>([&](TSestMarzi& d) {
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Sestava kontroly marží"));
    EXPECT_EQ(d.pos(), hlavni.pos() + QPoint(140, 50));
    EXPECT_TRUE(d.DateEdit1->hasFocus());
    EXPECT_EQ(d.DateEdit1->date(), QDate(2026, 12, 15));
    EXPECT_EQ(d.DateEdit2->date(), QDate(2026, 12, 15));
    EXPECT_TRUE(d.RadioButton1->isChecked());
    EXPECT_EQ(d.EditLumeta1->text(), QStringLiteral("0"));
    EXPECT_EQ(d.EditLumeta2->text(), QStringLiteral("0"));
    // EditLumeta4 is the upper end of the range whose lower end is EditLumeta2, and its default of
    // 999 leaves the range wide open.
    EXPECT_EQ(d.EditLumeta4->text(), QStringLiteral("999"));
    EXPECT_EQ(d.EditLumeta3->text(), QStringLiteral("0"));
    // Only the edit of the checked option is open. The numbers in the closed edits stay visible
    // but cannot be changed until their option is chosen.
    EXPECT_TRUE(d.EditLumeta1->isEnabled());
    EXPECT_FALSE(d.EditLumeta2->isEnabled());
    EXPECT_FALSE(d.EditLumeta3->isEnabled());
    // Enter through the dates to the first option and into its edit.
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    EXPECT_TRUE(d.RadioButton1->hasFocus());
    // Down moves to the range and opens its edits only.
    press(Qt::Key_Down);
    EXPECT_TRUE(d.RadioButton2->hasFocus());
    EXPECT_TRUE(d.RadioButton2->isChecked());
    EXPECT_FALSE(d.EditLumeta1->isEnabled());
    EXPECT_TRUE(d.EditLumeta2->isEnabled());
    EXPECT_TRUE(d.EditLumeta4->isEnabled());
    press(Qt::Key_Return);
    ASSERT_TRUE(d.EditLumeta2->hasFocus());
    typeKeys(d.EditLumeta2, QStringLiteral("10"));
    press(Qt::Key_Return);
    ASSERT_TRUE(d.EditLumeta4->hasFocus());
    // The default 999 has to be selected first so that the typed 10 replaces it.
    d.EditLumeta4->selectAll();
    typeKeys(d.EditLumeta4, QStringLiteral("10"));
    // The boxes: Enter from the first to the second, then to "Storno".
    d.CheckBox1->setFocus();
    press(Qt::Key_Return);
    EXPECT_TRUE(d.CheckBox2->hasFocus());
    // Space checks the second box, which is what the ExportXls check after the run relies on.
    press(Qt::Key_Space);
    press(Qt::Key_Return);
    EXPECT_TRUE(d.ButtonStorno->hasFocus());
    // Enter on the last box leads to "Storno", so the focus is moved to "Start" by hand. Enter at
    // this point would otherwise cancel the dialog.
    d.ButtonStart->setFocus();
    press(Qt::Key_Return);  // Enter presses the focused button
  });
  run("SesMarzi");
  // ASSERT guards the calls of posledni() below, which need a run to read. The recorded messages
  // are printed because they may tell why the report did not run.
  ASSERT_EQ(ses.Behy.size(), 1) << ui::Messages::texts().join('|').toStdString();
  EXPECT_EQ(posledni().parametry.CisloSestavy, 22);
  EXPECT_EQ(posledni().parametry.DatumOd, QDate(2026, 12, 15));
  EXPECT_DOUBLE_EQ(posledni().parametry.MarzeOd, 10);
  // The upper limit arrives slightly above the typed 10, so a range of 10 to 10 still takes in a
  // margin of 10 %. Comparing with a plain 10 would fail.
  EXPECT_DOUBLE_EQ(posledni().parametry.MarzeDo, 10.0001);
  EXPECT_TRUE(posledni().parametry.ExportXls);
  EXPECT_FALSE(posledni().parametry.DetailniRozpis);
  // Two pieces at cost 50 give 100,00, two at 55 give 110,00, and the difference of 10 on 100 is
  // the 10,00 % in the last column.
  EXPECT_TRUE(posledni().text().contains(
      QString::fromUtf8("[Stavby Novák s.r.o.][  100,00][  110,00][   10,00]")))
      << posledni().text().toStdString();
}

TEST_F(SesProdejDialogyTest, MarginLimitsOfEachOption) {
  // Each row gives the option, the typed limit and the resulting pair. The first option sets only
  // the lower limit and the third only the upper, with 9999 and -9999 standing for the open end;
  // the second keeps its default upper limit of 999.
  const struct {
    int volba;
    const char* hodnota;
    double od, do_;
  } cases[] = {{1, "20", 20, 9999}, {2, "5", 5, 999}, {3, "15", -9999, 15}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.volba);
    expect<TSestMarzi>([&](TSestMarzi& d) {
      QRadioButton* r = c.volba == 1   ? d.RadioButton1
                        : c.volba == 2 ? d.RadioButton2
                                       : d.RadioButton3;
      QTest::mouseClick(r, Qt::LeftButton);
      TEditLumeta* e = c.volba == 1 ? d.EditLumeta1 : c.volba == 2 ? d.EditLumeta2 : d.EditLumeta3;
      EXPECT_TRUE(e->isEnabled());
      typeOver(e, QString::fromLatin1(c.hodnota));
      QTest::mouseClick(d.ButtonStart, Qt::LeftButton);
    });
    run("SesMarzi");
    // The limits are read from ses and not from a finished report, because the seeded margin of 10
    // % lies outside the first case, 20 to 9999.
    EXPECT_DOUBLE_EQ(ses.MarzeOd, c.od);
    EXPECT_DOUBLE_EQ(ses.MarzeDo, c.do_);
  }
  // A limit that is no whole number keeps the dialog open.
  expect<TSestMarzi>([&](TSestMarzi& d) {
    // Names the QLineEdit version of setText, so the text goes in without any setText that
    // TEditLumeta may define itself.
    d.EditLumeta1->QLineEdit::setText(QStringLiteral("x"));
    ui::Messages::clearRecorded();
    QTest::mouseClick(d.ButtonStart, Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    // The list was cleared just before the click, so equality means exactly one message, including
    // its leading and trailing space.
    EXPECT_EQ(ui::Messages::texts(), QStringList{QStringLiteral(" Chybný formát dat ")});
    // The refused "Start" leaves the dialog open, and run() can return only after it is closed.
    QTest::mouseClick(d.ButtonStorno, Qt::LeftButton);
  });
  run("SesMarzi");
}

// ------------------------------------------------------------ report 24

TEST_F(SesProdejDialogyTest, SalesOfACustomerSiteChosenInThePickers) {
  // The pickers move these tables, so their current row shows which line of the grid is selected.
  db::Table& odb = data.ffOdberatele;
  db::Table& pob = data.ffOdbPob;
  expect<TSesZaOdber>([&](TSesZaOdber& d) {
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Položková sestava prodeje odběratele"));
    EXPECT_EQ(d.pos(), hlavni.pos() + QPoint(140, 50));
    EXPECT_TRUE(d.CheckBox1->isChecked());
    EXPECT_FALSE(d.CheckBox2->isChecked());
    typeOver(d.DateEdit1, QStringLiteral("1.12.2026"));
    // An unknown customer opens the customer list by the dialog.
    typeOver(d.EditLumeta1, QStringLiteral("77"));
    // Queued before Enter is pressed in the customer edit, because that key press opens the list
    // and returns only once the list is closed.
    expect<TPrehledOdberatelu>([&](TPrehledOdberatelu& p) {
      EXPECT_EQ(p.pos(), d.pos() + QPoint(20, 50));
      QTest::keyClick(p.Grid, Qt::Key_Home, Qt::ControlModifier);
      EXPECT_EQ(odb["EXT_KOD"].asString(), QStringLiteral("0000001"));
      QTest::keyClick(p.Grid, Qt::Key_Return);
    });
    press(Qt::Key_Return);
    EXPECT_EQ(d.EditLumeta1->text(), QStringLiteral("0000001"));
    ASSERT_TRUE(d.EditLumeta2->hasFocus());
    // An unknown site opens the list of that customer's sites.
    typeKeys(d.EditLumeta2, QStringLiteral("9"));
    expect<TPrehledOdbPob>([&](TPrehledOdbPob& p) {
      EXPECT_EQ(p.windowTitle(), QString::fromUtf8("Přehled distr. míst "));
      // The site list depends on the customer filled in by the previous picker, which is why the
      // two codes are chosen in this order.
      EXPECT_EQ(p.KodOdberatele, QStringLiteral("0000001"));
      EXPECT_EQ(p.pos(), d.pos() + QPoint(20, 50));
      QTest::keyClick(p.Grid, Qt::Key_Home, Qt::ControlModifier);
      EXPECT_EQ(pob["POS_KOD"].asString(), QStringLiteral("001"));
      QTest::keyClick(p.Grid, Qt::Key_Return);
    });
    press(Qt::Key_Return);
    EXPECT_EQ(d.EditLumeta2->text(), QStringLiteral("001"));
    EXPECT_TRUE(d.CheckBox1->hasFocus());
    // The box starts checked, so one Space clears it, and DetailniRozpis is expected false after
    // the run.
    press(Qt::Key_Space);  // without credit notes
    press(Qt::Key_Return);
    EXPECT_TRUE(d.CheckBox2->hasFocus());
    press(Qt::Key_Return);
    EXPECT_TRUE(d.ButtonStorno->hasFocus());
    QTest::mouseClick(d.ButtonStart, Qt::LeftButton);
  });
  run("SesProdejeOdberatele");
  ASSERT_EQ(ses.Behy.size(), 1) << ui::Messages::texts().join('|').toStdString();
  EXPECT_EQ(posledni().parametry.CisloSestavy, 24);
  EXPECT_EQ(posledni().parametry.VybranyKod, QStringLiteral("0000001"));
  EXPECT_EQ(posledni().parametry.DatumOd, QDate(2026, 12, 1));
  EXPECT_FALSE(posledni().parametry.DetailniRozpis);
  EXPECT_TRUE(posledni().text().contains(
      QString::fromUtf8("[000100][Rám lešení][2][  100,00][  110,00][   10,00]")))
      << posledni().text().toStdString();
  // The site picker narrows this shared table to one customer. A range left on it would hide the
  // other customers' sites from later users of the table.
  EXPECT_FALSE(pob.rangeActive()) << "the site list is given back as it was";
}

// "Start" clicked while a code that does not exist is still in its field
// checks it: the picker opens; a cancel keeps the dialog open and nothing
// is computed or saved.
TEST_F(SesProdejDialogyTest, StartChecksTheCodesTypedInTheFields) {
  // The rows cover an unknown customer, an unknown site of a known customer, site 000, which is
  // refused as well, and both fields empty, where the customer is asked for first. okno is the
  // picker each must open.
  const struct {
    const char* odberatel;
    const char* pobocka;
    const char* okno;
  } cases[] = {{"0000009", "001", "TPrehledOdberatelu"},
               {"0000001", "005", "TPrehledOdbPob"},
               {"0000001", "000", "TPrehledOdbPob"},
               {"", "", "TPrehledOdberatelu"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pobocka);
    expect<TSesZaOdber>([&](TSesZaOdber& d) {
      d.EditLumeta1->setText(QString::fromLatin1(c.odberatel));
      d.EditLumeta2->setText(QString::fromLatin1(c.pobocka));
      ui::Modal::expect(QString::fromLatin1(c.okno), [](QDialog& p) {
        EXPECT_TRUE(activate(&p));
        press(Qt::Key_Escape);
        return ui::Modal::OwnResult;
      });
      QTest::mouseClick(d.ButtonStart, Qt::LeftButton);
      // No expected window is left waiting, which proves that the picker really opened during the
      // click.
      EXPECT_EQ(ui::Modal::pending(), 0);
      EXPECT_TRUE(d.isVisible());
      QTest::mouseClick(d.ButtonStorno, Qt::LeftButton);
    });
    run("SesProdejeOdberatele");
  }
  EXPECT_TRUE(ses.Behy.isEmpty());
  EXPECT_TRUE(files().isEmpty()) << files().join('|').toStdString();
  // Codes that exist pass at once.
  expect<TSesZaOdber>([&](TSesZaOdber& d) {
    // Site 002 exists, so "Start" goes through without a picker, but the only sale belongs to site
    // 001.
    d.EditLumeta1->setText(QStringLiteral("0000001"));
    d.EditLumeta2->setText(QStringLiteral("002"));
    QTest::mouseClick(d.ButtonStart, Qt::LeftButton);
  });
  run("SesProdejeOdberatele");
  // The texts have been collected since SetUp, so equality also shows that the four cancelled
  // attempts above gave no message.
  EXPECT_EQ(ui::Messages::texts(), QStringList{QString::fromUtf8("Zadání nesplňuje žádný záznam")});
  // The text file is written even when no record matches, which sets this outcome apart from the
  // refused starts that leave the folder empty.
  EXPECT_EQ(files(), QStringList{QStringLiteral("SesProdOdb.txt")});
}

// The site button lists the sites of a whole customer code; leaving the
// site with no customer goes back to the customer.
TEST_F(SesProdejDialogyTest, TheSiteButtonAndAnEmptyCustomer) {
  expect<TSesZaOdber>([&](TSesZaOdber& d) {
    // The customer is still empty here. Leaving the site must then clear it and send the focus
    // back, since a site code means something only under a customer.
    d.EditLumeta2->setFocus();
    typeKeys(d.EditLumeta2, QStringLiteral("001"));
    press(Qt::Key_Tab);
    EXPECT_TRUE(d.EditLumeta1->hasFocus());
    EXPECT_EQ(d.EditLumeta2->text(), QString());
    // Five characters are not a whole customer code, so the button must not open the list. With
    // the full seven-character code below it does.
    d.EditLumeta1->setText(QStringLiteral("00001"));
    QTest::mouseClick(d.EditLumeta2->button(), Qt::LeftButton);
    EXPECT_EQ(ui::Modal::shown().count(QStringLiteral("TPrehledOdbPob")), 0);
    d.EditLumeta1->setText(QStringLiteral("0000001"));
    // The answer is queued only after the incomplete code was tried, so it belongs to the second
    // click.
    pick<TPrehledOdbPob>(data.ffOdbPob, "POS_KOD", QStringLiteral("002"));
    QTest::mouseClick(d.EditLumeta2->button(), Qt::LeftButton);
    EXPECT_EQ(d.EditLumeta2->text(), QStringLiteral("002"));
    QTest::mouseClick(d.ButtonStorno, Qt::LeftButton);
  });
  run("SesProdejeOdberatele");
}

// ------------------------------------------------------------ report 45

TEST_F(SesProdejDialogyTest, RentOfACard) {
  expect<TSesRentPolForm>([&](TSesRentPolForm& d) {
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Rentabilita položky skladu"));
    EXPECT_EQ(d.pos(), hlavni.pos() + QPoint(130, 30));
    EXPECT_TRUE(d.EditKarta->hasFocus());
    // This dialog opens with the past month, 15.11 to 15.12, while the margin and profitability
    // dialogs start from today.
    EXPECT_EQ(d.DateEdit1->date(), QDate(2026, 11, 15));
    EXPECT_EQ(d.DateEdit2->date(), QDate(2026, 12, 15));
    QStringList popisy;
    // The caption is searched for among all labels of the dialog, so the check does not depend on
    // which label carries it.
    for (QLabel* l : d.findChildren<QLabel*>()) popisy << l->text();
    EXPECT_TRUE(popisy.contains(QString::fromUtf8("Za období")));
    typeKeys(d.EditKarta, QStringLiteral("000100"));
    press(Qt::Key_Return);
    // The name appears once Enter has confirmed the code, which shows that the card was found.
    EXPECT_EQ(d.LabelNazev->text(), QString::fromUtf8("Rám lešení"));
    EXPECT_TRUE(d.DateEdit1->hasFocus());
    QTest::mouseClick(d.ButtonStart, Qt::LeftButton);
  });
  run("SesRentabilityPolozky");
  ASSERT_EQ(ses.Behy.size(), 1) << ui::Messages::texts().join('|').toStdString();
  EXPECT_EQ(posledni().parametry.CisloSestavy, 45);
  // The loan is older than the period, so only days inside it count: 3 pieces x 31 days x 2 =
  // 186,00.
  EXPECT_EQ(posledni().parametry.DatumOd, QDate(2026, 11, 15));
  // 3 pieces out since 1.11: 31 days from 14.11 to 15.12 at 2.
  EXPECT_TRUE(posledni().text().contains(QString::fromUtf8("[Nájem celkem za sestavu][][][][][][][][][      186,00]")))
      << posledni().text().toStdString();
}

// ------------------------------------------------------------ report 46

TEST_F(SesProdejDialogyTest, PriceListOfALetterAndItsPriceMode) {
  expect<TSestavaCenikForm>([&](TSestavaCenikForm& d) {
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Ceník sortimentu"));
    // Without a close button in the title bar, the dialog is left through its own buttons or Esc.
    EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(d.pos(), hlavni.pos() + QPoint(140, 50));
    EXPECT_TRUE(d.EditLumeta1->hasFocus());
    // A letter of no price list opens the list from its first row; a cancel
    // keeps the focus in the edit.
    typeKeys(d.EditLumeta1, QStringLiteral("X"));
    expect<TPicker>(QStringLiteral("TCenikyPrehled"), [&](TPicker& p) {
      EXPECT_EQ(p.pos(), d.pos() + QPoint(120, 30));
      // The unknown letter does not position the list, which stands on its first row, A.
      EXPECT_EQ(data.ffCeniky["CEN_KOD"].asString(), QStringLiteral("A"));
      press(Qt::Key_Escape);
    });
    press(Qt::Key_Return);
    EXPECT_TRUE(d.EditLumeta1->hasFocus());
    typeOver(d.EditLumeta1, QStringLiteral("C"));
    // Set to the other mode beforehand, so the 2 found after Enter can come only from confirming
    // list C.
    data.TypCenDph = 1;
    press(Qt::Key_Return);
    EXPECT_EQ(data.TypCenDph, 2) << "the prices of list C include VAT";
    EXPECT_TRUE(d.CheckBox1->hasFocus());
    press(Qt::Key_Space);
    press(Qt::Key_Return);
    EXPECT_TRUE(d.ButtonStorno->hasFocus());
    QTest::mouseClick(d.ButtonStart, Qt::LeftButton);
  });
  run("SesCeniku");
  ASSERT_EQ(ses.Behy.size(), 1) << ui::Messages::texts().join('|').toStdString();
  EXPECT_EQ(posledni().parametry.CisloSestavy, 46);
  EXPECT_EQ(posledni().parametry.Cenik, QStringLiteral("C"));
  // Follows from the Space pressed on the dialog's first box; in the margin dialog the second box
  // was the one checked.
  EXPECT_TRUE(posledni().parametry.ExportXls);
  EXPECT_TRUE(posledni().text().contains(QString::fromUtf8("[000100][Rám lešení][][010][][      4,00]")))
      << posledni().text().toStdString();
  // The price lists are open while the dialog uses them, as the check inside the picker reads
  // their current row. The command has to close them at its end.
  EXPECT_FALSE(data.ffCeniky.active()) << "the price lists are closed again";
}

// ------------------------------------------------------------ report 47

TEST_F(SesProdejDialogyTest, ProfitabilityOfOneGroup) {
  expect<TSesRentab>([&](TSesRentab& d) {
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Sestava rentability skladu"));
    EXPECT_EQ(d.RxLabel1->text(), QString::fromUtf8("Přehled od data"));
    EXPECT_EQ(d.pos(), hlavni.pos() + QPoint(130, 70));
    EXPECT_EQ(d.DateEdit1->date(), QDate(2026, 12, 15));
    // The group edit opens only with the first box checked, so Enter has to skip it while the box
    // is clear.
    EXPECT_FALSE(d.EditLumeta1->isEnabled());
    typeOver(d.DateEdit1, QStringLiteral("1.11.2026"));
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    ASSERT_TRUE(d.CheckBox1->hasFocus());
    // Not checked: Enter goes on to the workbook box.
    press(Qt::Key_Return);
    EXPECT_TRUE(d.CheckBox2->hasFocus());
    // Goes back to the first box, as Enter on it now has to lead into the group edit instead of
    // past it.
    d.CheckBox1->setFocus();
    press(Qt::Key_Space);
    press(Qt::Key_Return);
    ASSERT_TRUE(d.EditLumeta1->hasFocus());
    // An unknown group opens the group list by the dialog.
    typeKeys(d.EditLumeta1, QStringLiteral("9"));
    expect<TPicker>(QStringLiteral("TPrehledSkupSorti"), [&](TPicker& p) {
      EXPECT_EQ(p.pos(), d.pos() + QPoint(160, 100));
      QTest::keyClick(p.Grid, Qt::Key_Home, Qt::ControlModifier);
      QTest::keyClick(p.Grid, Qt::Key_Return);
    });
    // Here the group is checked on leaving the field by Tab. The picker's first row supplies 010,
    // and the focus then moves on to the next box as if a valid code had been typed.
    press(Qt::Key_Tab);
    EXPECT_EQ(d.EditLumeta1->text(), QStringLiteral("010"));
    EXPECT_TRUE(d.CheckBox2->hasFocus());
    press(Qt::Key_Return);
    EXPECT_TRUE(d.ButtonStorno->hasFocus());
    // Comes before the click because "Start" does not return until the report is done.
    printDialog();
    QTest::mouseClick(d.ButtonStart, Qt::LeftButton);
  });
  run("SesRentability");
  ASSERT_EQ(ses.Behy.size(), 1) << ui::Messages::texts().join('|').toStdString();
  EXPECT_EQ(posledni().parametry.CisloSestavy, 47);
  EXPECT_TRUE(posledni().parametry.FiltrZapnut);
  EXPECT_EQ(posledni().parametry.FiltrKod, QStringLiteral("010"));
  // This start gives the 44 days of the row below: 3 pieces x 44 days x 2 = 264,00, and 264
  // divided by the stock value of 200 is the ratio 1,32.
  EXPECT_EQ(posledni().parametry.DatumOd, QDate(2026, 11, 1));
  // 3 pieces from 1.11 (lent that day) to 15.12: 44 days at 2; 4 x 50.
  EXPECT_TRUE(posledni().text().contains(
      QString::fromUtf8("[000100][Rám lešení][4][ 200,000][  264,00][    1,32]")))
      << posledni().text().toStdString();
  EXPECT_TRUE(files().contains(QStringLiteral("RentabilitaSkladu.txt")));
}

// A group typed and never left is checked by "Start".
TEST_F(SesProdejDialogyTest, StartChecksTheGroupTyped) {
  expect<TSesRentab>([&](TSesRentab& d) {
    QTest::mouseClick(d.CheckBox1, Qt::LeftButton);
    // setText leaves the focus where it is, so the check made on leaving the field has no part in
    // this test and "Start" must do it.
    d.EditLumeta1->setText(QStringLiteral("099"));
    expect<TPicker>(QStringLiteral("TPrehledSkupSorti"), [&](TPicker&) { press(Qt::Key_Escape); });
    QTest::mouseClick(d.ButtonStart, Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    // Group 020 exists, so the second "Start" passes although no card belongs to it.
    d.EditLumeta1->setText(QStringLiteral("020"));
    printDialog();
    QTest::mouseClick(d.ButtonStart, Qt::LeftButton);
  });
  run("SesRentability");
  // Exactly one run: the refused first click added none.
  ASSERT_EQ(ses.Behy.size(), 1);
  EXPECT_EQ(posledni().parametry.FiltrKod, QStringLiteral("020"));
}

}  // namespace
