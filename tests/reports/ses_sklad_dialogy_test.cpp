// The main-window commands of the stock reports driven as a user does:
// each dialog with its captions, defaults, placement and keys, the pickers
// of its codes, what "Start" hands to the report and that Cancel runs
// nothing.

#include "reports/ses_sklad_dialogy.h"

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
#include "catalogs/kodsortimentu.h"
#include "catalogs/sortiment.h"
#include "controls/editlumeta.h"
#include "controls/holbekdateedit.h"
#include "core/windows/zakladniform.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "reports/ses_sklad.h"
#include "reports/ses_sklad_prikazy.h"
#include "reports/vybertiskudokladu.h"
#include "tests/reports/dialogy_fixture.h"
#include "tests/support/keys.h"

namespace {

// Drives the stock report commands the way a user would, from the menu command to the finished
// print. Each test queues a handler for a dialog first and then calls run(), and the handler does
// its checks and key presses while that dialog stands open. Pickers that open from a dialog are
// queued inside its handler, just before the key or click that opens them. What reached the report
// is read afterwards from ses.Behy and posledni(). The cards, kinds and groups put in SetUp are
// shared by the tests, so a change there moves figures expected in several of them.
class SesSkladDialogyTest : public DialogySestavFixture {
 protected:
  void SetUp() override {
    DialogySestavFixture::SetUp();
    InstallCatalogPickersI();
    RegisterStockReportCommands(registrace());
    addCard("000100", {"01"}, QStringLiteral("Rám lešení"));
    addCard("000200", {"01"}, QStringLiteral("Bednění panel"));
    // The two cards differ in kind, group and owned quantity, so one printed row is enough to tell
    // which card a filter let through. SOR_PUJ is not set, and the available quantity printed
    // later equals SOR_MAJ: 4 and 3.
    setFields("SOR", {"000100"}, {{"SOR_DRU", "100"}, {"SOR_SKU", "010"}, {"SOR_MAJ", 4.0}});
    setFields("SOR", {"000200"}, {{"SOR_DRU", "200"}, {"SOR_SKU", "020"}, {"SOR_MAJ", 3.0}});
    // This opening stock of 6 is what the stock card test starts from: 6 before its period, then 8
    // after a receipt of 2.
    setFields("SKL", {"000100", "01"}, {{"SKL_POP", 6.0}, {"SKL_SNC", 10.0}});
    put("SDR", {{"SDR_SKU", "100"}, {"SDR_NAC", "Majetek"}});
    put("SDR", {{"SDR_SKU", "200"}, {"SDR_NAC", "Spotřeba"}});
    put("SSK", {{"SSK_SKU", "010"}, {"SSK_NAC", "Bednění"}});
    put("SSK", {{"SSK_SKU", "020"}, {"SSK_NAC", "Lešení"}});
    db::Table vla(data.database(), QStringLiteral("VLA"));
    ASSERT_TRUE(vla.open());
    vla.first();
    vla.edit();
    // The dialog of the stock at a date asks for the end date only; its report takes the start of
    // the period from this field.
    vla["VLA_POC"] = QDate(2026, 1, 1);
    ASSERT_TRUE(vla.post());
    // Tests compare the whole list of messages, so nothing recorded while the data was being set
    // up may stay in it.
    ui::Messages::clearRecorded();
  }

  // Queues the answer to the print choice. Call it before the step that starts the report, because
  // that choice opens while run() is still working.
  static void printDialog() {
    expect<TVyberTiskuDokladu>([](TVyberTiskuDokladu&) { press(Qt::Key_F8); });
  }
  // Tells only that the file is there; its content is compared in the tests of the reports
  // themselves.
  bool textFile(const char* name) { return QFile::exists(QDir(documents()).filePath(name)); }
};

TEST_F(SesSkladDialogyTest, CommandsOfTheMenuSortimentASklad) {
  // These are the same five ids that the tests below hand to run().
  expectCommands(QStringList{"SesAktualniZasoby", "SesDokladova", "SesKartaMajetek",
                             "SesZasobyKDatu", "SesZmenyStavu"});
}

TEST_F(SesSkladDialogyTest, StockAtADate) {
  expect<TSesSkl>([&](TSesSkl& d) {
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Sestava S - skladové zásoby"));
    // Placement is measured from the main window, so the check holds wherever that window stands.
    EXPECT_EQ(d.pos(), hlavni.pos() + QPoint(140, 50));
    EXPECT_TRUE(d.DateEdit1->hasFocus());
    EXPECT_EQ(d.DateEdit1->date(), QDate(2026, 12, 15));
    EXPECT_TRUE(d.RadioMajetek->isChecked());
    EXPECT_TRUE(d.RadioKarta->isChecked());
    EXPECT_FALSE(d.CheckBox1->isChecked());
    // A date other than the default 15.12.2026 shows that the typed value is what reaches DatumDo.
    typeOver(d.DateEdit1, QStringLiteral("30.6.2026"));
    QTest::mouseClick(d.RadioZasoba, Qt::LeftButton);
    QTest::mouseClick(d.RadioNazev, Qt::LeftButton);
    // Space ticks the focused box and leaves the focus on it, which the Enter check that follows
    // depends on.
    d.CheckBox1->setFocus();
    press(Qt::Key_Space);
    // Enter in the export box moves to "Storno".
    press(Qt::Key_Return);
    EXPECT_TRUE(d.ButtonStorno->hasFocus());
    QTest::mouseClick(d.ButtonStart, Qt::LeftButton);
  });
  printDialog();
  run("SesZasobyKDatu");
  ASSERT_EQ(ses.Behy.size(), 1);
  EXPECT_EQ(posledni().parametry.CisloSestavy, 16);
  EXPECT_EQ(posledni().parametry.DatumOd, QDate(2026, 1, 1)) << "the owner's opening date";
  EXPECT_EQ(posledni().parametry.DatumDo, QDate(2026, 6, 30));
  EXPECT_TRUE(posledni().parametry.ExportXls);
  // The available quantity, sorted by name.
  EXPECT_EQ(between(posledni().text(), QStringLiteral("[0002")),
            (QStringList{"[000200/][Bednění panel][200][020][][    0,00][   3,000][    0,00]",
                         "[000100/][Rám lešení][100][010][][    0,00][   4,000][    0,00]"}));
  // The file is written as well as the workbook asked for by the box, not in place of it.
  EXPECT_TRUE(textFile("SestavaSkladu.txt"));
}

TEST_F(SesSkladDialogyTest, CancelRunsNoReport) {
  const struct {
    const char* id;
    const char* dialog;
  } cases[] = {{"SesZasobyKDatu", "TSesSkl"},
               {"SesDokladova", "TSesH"},
               {"SesKartaMajetek", "TSesKartaForm"},
               {"SesZmenyStavu", "TSesPohSklOdDo"},
               {"SesAktualniZasoby", "TSesAktStavSkl"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // The dialog is awaited by its class name, since one handler serves five classes and sees each
    // of them as a plain QDialog.
    ui::Modal::expect(QString::fromLatin1(c.dialog), [](QDialog& d) {
      EXPECT_TRUE(activate(&d));
      // The button is found by its object name. findChild returns null for a name that is not
      // there, so each of the five dialogs has to keep "ButtonStorno".
      QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("ButtonStorno")), Qt::LeftButton);
      return ui::Modal::OwnResult;
    });
    run(c.id);
  }
  // Checked once after all five: a single report, file or message from any of them would fail
  // here.
  EXPECT_TRUE(ses.Behy.isEmpty());
  EXPECT_TRUE(QDir(documents()).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(ui::Messages::texts().isEmpty());
}

// Esc cancels the dialogs, but not the current-stock dialog, which only
// its "Storno" closes.
TEST_F(SesSkladDialogyTest, EscClosesEveryDialogButTheCurrentStock) {
  for (const char* id : {"SesZasobyKDatu", "SesDokladova", "SesKartaMajetek", "SesZmenyStavu"}) {
    SCOPED_TRACE(id);
    ui::Modal::expect([](QDialog& d) {
      EXPECT_TRUE(activate(&d));
      press(Qt::Key_Escape);
      // The dialog must be gone already inside the handler, which shows that the key closed it and
      // not the handler's return.
      EXPECT_FALSE(d.isVisible());
      return ui::Modal::OwnResult;
    });
    run(id);
  }
  expect<TSesAktStavSkl>([](TSesAktStavSkl& d) {
    // Without the close button the title bar offers no way around "Storno" either.
    EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
    press(Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    // Esc must leave no result behind as well as leave the window open; the click on "Storno" then
    // ends the dialog.
    EXPECT_EQ(d.modalResult(), ui::mrNone);
    QTest::mouseClick(d.ButtonStorno, Qt::LeftButton);
  });
  run("SesAktualniZasoby");
  EXPECT_TRUE(ses.Behy.isEmpty());
}

TEST_F(SesSkladDialogyTest, CurrentStockOfOneKindChosenInItsPicker) {
  expect<TSesAktStavSkl>([&](TSesAktStavSkl& d) {
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Aktuální sestava skladu"));
    EXPECT_EQ(d.pos(), hlavni.pos() + QPoint(140, 50));
    EXPECT_TRUE(d.RadioButton1->isChecked());
    // Both edits start disabled; each one is opened by its own option, the kind by the third and
    // the group by the fourth.
    EXPECT_FALSE(d.EditDruh->isEnabled());
    EXPECT_FALSE(d.EditSkupina->isEnabled());
    // Enter on the chosen first option goes to "Storno".
    d.RadioButton1->setFocus();
    press(Qt::Key_Return);
    EXPECT_TRUE(d.ButtonStorno->hasFocus());
    // Enter on an option not chosen moves to the next one.
    d.RadioButton3->setFocus();
    press(Qt::Key_Return);
    EXPECT_TRUE(d.RadioButton4->hasFocus());
    // Passing over an option with Enter gives it the focus without choosing it, so its edit stays
    // closed.
    EXPECT_FALSE(d.EditDruh->isEnabled());
    // Chosen: Enter opens its edit.
    d.RadioButton3->setFocus();
    QTest::mouseClick(d.RadioButton3, Qt::LeftButton);
    press(Qt::Key_Return);
    // Asserted, because the keys typed next are meant for this edit.
    ASSERT_TRUE(d.EditDruh->hasFocus());
    EXPECT_FALSE(d.EditSkupina->isEnabled());
    // An unknown kind opens the kind list; a cancel keeps the focus there.
    typeKeys(d.EditDruh, QStringLiteral("9"));
    // Leaving the edit is what opens the list, so the handler has to be queued before Tab is
    // pressed.
    expect<TPrehledDruhSort>([&](TPrehledDruhSort& p) {
      EXPECT_EQ(p.pos(), d.pos() + QPoint(160, 80));
      press(Qt::Key_Escape);
    });
    press(Qt::Key_Tab);
    EXPECT_TRUE(d.EditDruh->hasFocus());
    // The picked kind goes into the edit.
    expect<TPrehledDruhSort>([&](TPrehledDruhSort& p) {
      // Ctrl+Home goes to the first kind, 100 of the two in the list, and Enter takes it. The edit
      // still holds "9", so the second Tab opens the list again.
      QTest::keyClick(p.Grid, Qt::Key_Home, Qt::ControlModifier);
      QTest::keyClick(p.Grid, Qt::Key_Return);
    });
    press(Qt::Key_Tab);
    EXPECT_EQ(d.EditDruh->text(), QStringLiteral("100"));
    QTest::mouseClick(d.ButtonStart, Qt::LeftButton);
  });
  // No print choice is queued here: this report goes straight to the preview, as the target
  // checked below confirms.
  run("SesAktualniZasoby");
  ASSERT_EQ(ses.Behy.size(), 1);
  EXPECT_EQ(posledni().parametry.CisloSestavy, 50);
  EXPECT_EQ(posledni().parametry.TypSestavy, 3);
  EXPECT_EQ(posledni().parametry.FiltrKod, QStringLiteral("100"));
  EXPECT_EQ(posledni().cil, TReportSystem::rdPreview);
  EXPECT_EQ(between(posledni().text(), QStringLiteral("[0001")),
            (QStringList{"[000100][Rám lešení][100][010][][   4,000][    0,00]"}));
}

TEST_F(SesSkladDialogyTest, CurrentStockOfOneGroupByItsButton) {
  expect<TSesAktStavSkl>([&](TSesAktStavSkl& d) {
    QTest::mouseClick(d.RadioButton4, Qt::LeftButton);
    EXPECT_TRUE(d.EditSkupina->isEnabled());
    // This time nothing is typed; the button inside the edit opens the list, and Ctrl+End goes to
    // the last group, 020.
    expect<TPrehledSkupSorti>([&](TPrehledSkupSorti& p) {
      EXPECT_EQ(p.pos(), d.pos() + QPoint(160, 100));
      QTest::keyClick(p.Grid, Qt::Key_End, Qt::ControlModifier);
      QTest::keyClick(p.Grid, Qt::Key_Return);
    });
    QTest::mouseClick(d.EditSkupina->button(), Qt::LeftButton);
    EXPECT_EQ(d.EditSkupina->text(), QStringLiteral("020"));
    QTest::mouseClick(d.ButtonStart, Qt::LeftButton);
  });
  run("SesAktualniZasoby");
  ASSERT_EQ(ses.Behy.size(), 1);
  EXPECT_EQ(posledni().parametry.TypSestavy, 4);
  // Group 020 belongs to card 000200 alone, so the other card must not be printed.
  EXPECT_EQ(between(posledni().text(), QStringLiteral("[0002")),
            (QStringList{"[000200][Bednění panel][200][020][][   3,000][    0,00]"}));
}

TEST_F(SesSkladDialogyTest, TurnoverByDocument) {
  // One row of 100 at 19 % gives the total 119,00 expected below. No cost is set, so the cost
  // column prints 0,00.
  put("DEN", {{"DEN_DAT", QDate(2026, 12, 2)},
              {"DEN_DOK", "0000000001"},
              {"DEN_KAV", "000100"},
              {"DEN_IND", "01"},
              {"DEN_OPE", "004"},
              {"DEN_HPC", 100.0},
              {"DEN_DAN", 19.0}});
  expect<TSesH>([&](TSesH& d) {
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Sestava H - obrat skladu"));
    EXPECT_EQ(d.pos(), hlavni.pos() + QPoint(130, 70));
    EXPECT_TRUE(d.DateEdit1->hasFocus());
    EXPECT_EQ(d.DateEdit1->date(), QDate(2026, 12, 15));
    EXPECT_EQ(d.DateEdit2->date(), QDate(2026, 12, 15));
    typeOver(d.DateEdit1, QStringLiteral("1.12.2026"));
    press(Qt::Key_Return);  // Enter moves on like Tab
    EXPECT_TRUE(d.DateEdit2->hasFocus());
    // A date that is none keeps the dialog open.
    typeOver(d.DateEdit2, QStringLiteral("32.12.2026"));
    QTest::mouseClick(d.ButtonStart, Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(ui::Messages::texts(),
              QStringList{QString::fromUtf8(" Chybný formát dat \n„32.12.2026“ není platné datum")});
    // The dialog stayed open after the message, so the date can be corrected and "Start" clicked
    // again within the same run.
    typeOver(d.DateEdit2, QStringLiteral("10.12.2026"));
    QTest::mouseClick(d.ButtonStart, Qt::LeftButton);
  });
  printDialog();
  run("SesDokladova");
  ASSERT_EQ(ses.Behy.size(), 1);
  EXPECT_EQ(posledni().parametry.CisloSestavy, 17);
  EXPECT_EQ(posledni().parametry.DatumOd, QDate(2026, 12, 1));
  EXPECT_EQ(posledni().parametry.DatumDo, QDate(2026, 12, 10));
  EXPECT_TRUE(posledni().text().contains(QStringLiteral("[0000000001][    0,00][  119,00]")))
      << posledni().text().toStdString();
}

// The card typed is checked when it is left: an unknown one opens the item
// picker over the report module's card table in name order.
TEST_F(SesSkladDialogyTest, StockCardOfACardChosenInThePicker) {
  // A receipt of 2 pieces inside the default period, which runs from 15.11. to 15.12.2026.
  put("DEP", {{"DEN_DAT", QDate(2026, 12, 2)},
              {"DEN_DOK", "0000000001"},
              {"DEN_KAV", "000100"},
              {"DEN_IND", "01"},
              {"DEN_OPE", "001"},
              {"DEN_KUS", 2.0}});
  expect<TSesKartaForm>([&](TSesKartaForm& d) {
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Sestava skladové karty"));
    EXPECT_EQ(d.pos(), hlavni.pos() + QPoint(130, 30));
    EXPECT_TRUE(d.EditKarta->hasFocus());
    EXPECT_EQ(d.DateEdit1->date(), QDate(2026, 11, 15));
    EXPECT_EQ(d.DateEdit2->date(), QDate(2026, 12, 15));
    // A piece of the name is not a card code, so leaving the edit opens the picker.
    typeKeys(d.EditKarta, QStringLiteral("rám"));
    expect<TPrehledSortimentu>([&](TPrehledSortimentu& p) {
      EXPECT_TRUE(p.Vyber);
      // The addresses are compared: the picker has to work on the report module's own table, not
      // on another one with the same rows.
      EXPECT_EQ(&p.tabulka(), &ses.ffSortiment);
      EXPECT_EQ(ses.ffSortiment.indexName(), QStringLiteral("NAC"));
      // Comes to 50 to the left of the dialog and 62 below its top edge.
      EXPECT_EQ(p.pos(), QPoint(d.x() - 100 + 50, d.y() - 40 + 102));
      QTest::keyClick(p.Grid, Qt::Key_End, Qt::ControlModifier);  // "Rám lešení"
      QTest::keyClick(p.Grid, Qt::Key_Return);
    });
    press(Qt::Key_Tab);
    EXPECT_EQ(d.EditKarta->text(), QStringLiteral("000100"));
    EXPECT_EQ(d.LabelNazev->text(), QStringLiteral("Rám lešení"));
    EXPECT_TRUE(d.DateEdit1->hasFocus());
    // Queued only now, when the picker has been dealt with and "Start" is about to be clicked.
    printDialog();
    QTest::mouseClick(d.ButtonStart, Qt::LeftButton);
  });
  run("SesKartaMajetek");
  EXPECT_FALSE(ses.ffSortiment.active()) << "the report module's card table is closed again";
  ASSERT_EQ(ses.Behy.size(), 1);
  EXPECT_EQ(posledni().parametry.CisloSestavy, 18);
  EXPECT_EQ(posledni().parametry.VybranyKod, QStringLiteral("000100"));
  EXPECT_TRUE(posledni().text().contains(QString::fromUtf8("[Zásoba na skladě k 14.11.2026 je 6]")))
      << posledni().text().toStdString();
  // The last two figures are the pieces moved and the running stock, 6 + 2 = 8. Kind and partner
  // are empty because no document header was put for this row.
  EXPECT_TRUE(
      posledni().text().contains(QStringLiteral("[02.12.2026][01][001][0000000001][][][2][8]")));
}

TEST_F(SesSkladDialogyTest, KnownCardNeedsNoPickerAndACancelledPickerKeepsTheFocus) {
  expect<TSesKartaForm>([&](TSesKartaForm& d) {
    typeKeys(d.EditKarta, QStringLiteral("000200"));
    press(Qt::Key_Tab);
    EXPECT_EQ(d.LabelNazev->text(), QStringLiteral("Bednění panel"));
    d.EditKarta->setFocus();
    // The known code is selected so that typing replaces it.
    d.EditKarta->selectAll();
    typeKeys(d.EditKarta, QStringLiteral("999999"));
    expect<TPrehledSortimentu>([](TPrehledSortimentu&) { press(Qt::Key_Escape); });
    press(Qt::Key_Tab);
    EXPECT_TRUE(d.EditKarta->hasFocus());
    QTest::mouseClick(d.ButtonStorno, Qt::LeftButton);
  });
  run("SesKartaMajetek");
  // One picker in all: 000200 opened none, 999999 opened the only one.
  EXPECT_EQ(ui::Modal::shown().count(QStringLiteral("TPrehledSortimentu")), 1);
  EXPECT_TRUE(ses.Behy.isEmpty());
}

TEST_F(SesSkladDialogyTest, StockChangeOfAPeriod) {
  expect<TSesPohSklOdDo>([&](TSesPohSklOdDo& d) {
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Sestava změny skladu za období"));
    EXPECT_EQ(d.pos(), hlavni.pos() + QPoint(140, 50));
    bool note = false;
    // The note is looked for by its text among all labels of the dialog.
    for (QLabel* l : d.findChildren<QLabel*>())
      note |= l->text() == QString::fromUtf8("Doklady zařazeny na základě data vystavení dokladu");
    EXPECT_TRUE(note);
    EXPECT_EQ(d.CheckBox1->text(), QString::fromUtf8("Export data do souboru XLS ( MS Excel )"));
    typeOver(d.DateEdit1, QStringLiteral("1.12.2026"));
    QTest::mouseClick(d.ButtonStart, Qt::LeftButton);
  });
  // Set before the run while the box is left unticked, so the false expected below can only come
  // from the dialog.
  ses.ExportXls = true;  // the box decides each time
  run("SesZmenyStavu");
  ASSERT_EQ(ses.Behy.size(), 1);
  EXPECT_EQ(posledni().parametry.CisloSestavy, 41);
  EXPECT_FALSE(posledni().parametry.ExportXls);
  EXPECT_EQ(posledni().parametry.DatumOd, QDate(2026, 12, 1));
  // The end date was not touched, so the dialog's default arrives here.
  EXPECT_EQ(posledni().parametry.DatumDo, QDate(2026, 12, 15));
  EXPECT_TRUE(textFile("VypisPohybuSkladu.txt"));
}

}  // namespace
