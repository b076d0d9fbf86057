// The dialogs of the document lists driven as a user does: the main-window
// commands and their placement, the keys of each dialog, the customer
// filter with its picker, what "Start" hands to the list, and that Esc and
// "Storno" run nothing.

#include "reports/ses_prehledy_dialogy.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <map>

#include "catalogs/odb_prehled.h"
#include "controls/editlumeta.h"
#include "controls/holbekdateedit.h"
#include "core/windows/zakladniform.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "reports/ses_prehledy.h"
#include "reports/tdatasestavy.h"
#include "tests/reports/sestavy_fixture.h"
#include "tests/reports/dialogy_fixture.h"
#include "tests/support/keys.h"

namespace {

class SesPrehledyDialogyTest : public DialogySestavFixture {
 protected:
  void SetUp() override {
    DialogySestavFixture::SetUp();
    RegisterDocumentListCommands(registrace());
    put("EXT", {{"EXT_KOD", "0000002"}, {"EXT_NAC", "Mosty Brno a.s."}});
    for (const char* c : {"0000000001", "0000000002"})
      put("FAO", {{"HLA_DO1", c},
                  {"HLA_DAT", QDate(2026, 12, 10)},
                  {"HLA_ODB", c[9] == '1' ? "0000001" : "0000002"},
                  {"HLA_NAC", c[9] == '1' ? "Most přes Vltavu" : "Most Brno"}});
    ui::Messages::clearRecorded();
  }

  static QWidget* focus() { return QApplication::focusWidget(); }
};

TEST_F(SesPrehledyDialogyTest, MainWindowCommandsOpenTheirDialogsBesideIt) {
  expectCommands(QStringList{"PrehledFaktur", "SesPrijemek", "SesVydejek"});
  const struct {
    const char* id;
    const char* dialog;
  } cases[] = {{"PrehledFaktur", "TSesPrehFakOdDo"},
               {"SesPrijemek", "TSesPrehOdDo"},
               {"SesVydejek", "TSesPrehOdDo"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    ui::Modal::expect(QString::fromLatin1(c.dialog), [&](QDialog& d) {
      EXPECT_TRUE(activate(&d));
      auto& o = static_cast<TSesPrehOdDo&>(d);
      EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Sestava přehledu dokladů"));
      EXPECT_EQ(d.pos(), hlavni.pos() + QPoint(140, 50));
      EXPECT_TRUE(o.DateEdit1->hasFocus());
      EXPECT_EQ(o.DateEdit1->date(), QDate(2026, 12, 15));
      EXPECT_EQ(o.DateEdit2->date(), QDate(2026, 12, 15));
      EXPECT_FALSE(o.CheckBox1->isChecked());
      press(Qt::Key_Escape);
      EXPECT_FALSE(d.isVisible());
      return ui::Modal::OwnResult;
    });
    run(c.id);
  }
  EXPECT_TRUE(ses.Behy.isEmpty());
  EXPECT_TRUE(QDir(documents()).entryList(QDir::Files).isEmpty());
}

TEST_F(SesPrehledyDialogyTest, IssueNoteListByKeysAlone) {
  put("VPU", {{"HLA_DO1", "0000000009"}, {"HLA_DAT", QDate(2026, 12, 1)}, {"HLA_ORG", "0002"}});
  expect<TSesPrehOdDo>([&](TSesPrehOdDo& d) {
    EXPECT_NE(d.findChild<QLabel*>(), nullptr);
    typeKeys(d.DateEdit1, QStringLiteral("1.12.2026"));
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), d.DateEdit2);
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), d.CheckBox1);
    press(Qt::Key_Space);
    EXPECT_TRUE(d.CheckBox1->isChecked());
    // Enter in the export box goes to "Storno", never presses "Start".
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), d.ButtonStorno);
    EXPECT_TRUE(d.isVisible());
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focus(), d.ButtonStart);
    press(Qt::Key_Return);
  });
  run("SesVydejek");
  ASSERT_EQ(ses.Behy.size(), 1);
  EXPECT_EQ(posledni().parametry.CisloSestavy, 8);
  EXPECT_EQ(posledni().parametry.DatumOd, QDate(2026, 12, 1));
  EXPECT_EQ(posledni().parametry.DatumDo, QDate(2026, 12, 15));
  EXPECT_TRUE(posledni().parametry.ExportXls);
  EXPECT_TRUE(posledni().text().contains(QStringLiteral("[01.12.2026][0000000009][")));
  EXPECT_EQ(QDir(documents()).entryList({QStringLiteral("*.xlsx")}, QDir::Files),
            QStringList{QString::fromUtf8("Přehled výdejek k 15.12.2026.xlsx")});
}

// A list whose period holds no document, with its workbook box ticked:
// the user is told that no workbook was made, none is written, and the
// list saves and prints its heading and zero totals as ever.
TEST_F(SesPrehledyDialogyTest, AnEmptyListWithItsWorkbookBoxSaysNoWorkbookWasMade) {
  expect<TSesPrehOdDo>([&](TSesPrehOdDo& d) {
    typeKeys(d.DateEdit1, QStringLiteral("1.12.2026"));
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), d.CheckBox1);
    press(Qt::Key_Space);
    press(Qt::Key_Return);
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focus(), d.ButtonStart);
    press(Qt::Key_Return);
  });
  run("SesVydejek");
  EXPECT_EQ(ui::Messages::texts(), QStringList{TDataSestavy::ZpravaSesitPrazdny()});
  EXPECT_EQ(TDataSestavy::ZpravaSesitPrazdny(),
            QString::fromUtf8("Sestava neobsahuje žádný záznam, sešit nebyl vytvořen."));
  EXPECT_EQ(QDir(documents()).entryList({QStringLiteral("*.xls*")}, QDir::Files), QStringList());
  ASSERT_EQ(ses.Behy.size(), 1);
  EXPECT_EQ(posledni().parametry.CisloSestavy, 8);
  EXPECT_TRUE(posledni().parametry.ExportXls);
  // The next run that finds rows writes its workbook without a word.
  ui::Messages::clearRecorded();
  put("VPU", {{"HLA_DO1", "0000000009"}, {"HLA_DAT", QDate(2026, 12, 1)}, {"HLA_ORG", "0002"}});
  expect<TSesPrehOdDo>([&](TSesPrehOdDo& d) {
    typeKeys(d.DateEdit1, QStringLiteral("1.12.2026"));
    d.CheckBox1->setChecked(true);
    click(d.ButtonStart);
  });
  run("SesVydejek");
  EXPECT_EQ(ui::Messages::texts(), QStringList());
  EXPECT_EQ(QDir(documents()).entryList({QStringLiteral("*.xlsx")}, QDir::Files),
            QStringList{QString::fromUtf8("Přehled výdejek k 15.12.2026.xlsx")});
}

TEST_F(SesPrehledyDialogyTest, InvoiceListOfOneCustomerPickedInThePicker) {
  // The customer's invoice sold a piece at 100 and is not paid.
  put("DEP", {{"DEN_DAT", QDate(2026, 12, 10)}, {"DEN_DOK", "0000000002"}, {"DEN_KAV", "000100"},
              {"DEN_IND", "01"}, {"DEN_OPE", "004"}, {"DEN_KUS", -1.0}, {"DEN_HPC", -100.0},
              {"DEN_DAN", 19.0}});
  expect<TSesPrehFakOdDo>([&](TSesPrehFakOdDo& d) {
    EXPECT_TRUE(d.RadioVse->isChecked());
    EXPECT_FALSE(d.CheckBox2->isChecked());
    EXPECT_FALSE(d.EditLumeta1->isEnabled());
    typeOver(d.DateEdit1, QStringLiteral("1.12.2026"));
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), d.DateEdit2);
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), d.RadioVse);
    press(Qt::Key_Down);  // "Zařadit pouze zaplacené faktury"
    EXPECT_TRUE(d.RadioZaplacene->isChecked());
    press(Qt::Key_Down);
    EXPECT_TRUE(d.RadioNezaplacene->isChecked());
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), d.CheckBox2);
    // Enter on the filter box while it is off goes on to the export box.
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), d.CheckBox1);
    // Switched on, the code edit opens.
    d.CheckBox2->setFocus();
    press(Qt::Key_Space);
    EXPECT_TRUE(d.EditLumeta1->isEnabled());
    EXPECT_EQ(focus(), d.EditLumeta1);
    // An unknown code opens the customer picker; a cancel keeps the code
    // and the focus in the edit, and says why.
    typeKeys(d.EditLumeta1, QStringLiteral("77"));
    expect<TPrehledOdberatelu>([&](TPrehledOdberatelu& p) {
      EXPECT_TRUE(p.Vyber);
      press(Qt::Key_Escape);
    });
    ui::Messages::clearRecorded();
    press(Qt::Key_Return);
    EXPECT_EQ(d.EditLumeta1->text(), QStringLiteral("77"));
    EXPECT_EQ(focus(), d.EditLumeta1);
    EXPECT_EQ(ui::Messages::texts(), QStringList{QString::fromUtf8("Odběratel 77 neexistuje !")});
    // Picked in the list: the customer's code.
    typeKeys(d.EditLumeta1, QStringLiteral("77"));
    expect<TPrehledOdberatelu>([&](TPrehledOdberatelu& p) {
      QTest::keyClick(p.Grid, Qt::Key_End, Qt::ControlModifier);
      QTest::keyClick(p.Grid, Qt::Key_Return);
    });
    press(Qt::Key_Return);
    EXPECT_EQ(d.EditLumeta1->text(), QStringLiteral("0000002"));
    EXPECT_EQ(focus(), d.CheckBox1);
    // A known code passes when the edit is left; its button opens the
    // picker on it all the same.
    expect<TPrehledOdberatelu>([&](TPrehledOdberatelu&) {
      EXPECT_EQ(data.ffOdberatele["EXT_KOD"].asString(), QStringLiteral("0000002"));
      press(Qt::Key_Escape);
    });
    QTest::mouseClick(d.EditLumeta1->button(), Qt::LeftButton);
    EXPECT_EQ(d.EditLumeta1->text(), QStringLiteral("0000002")) << "a cancel keeps a known code";
    d.ButtonStart->setFocus();
    press(Qt::Key_Space);
  });
  run("PrehledFaktur");
  ASSERT_EQ(ses.Behy.size(), 1);
  const auto& p = posledni().parametry;
  EXPECT_EQ(p.CisloSestavy, 6);
  EXPECT_EQ(p.TypSestavy, 2);
  EXPECT_TRUE(p.FiltrZapnut);
  EXPECT_EQ(p.FiltrKod, QStringLiteral("0000002"));
  // The sale invoices of the customer, unpaid.
  EXPECT_FALSE(posledni().text().contains(QStringLiteral("][0000000001][")));
  EXPECT_TRUE(posledni().text().contains(QStringLiteral("][0000000002][Most Brno][][    0,00][  119,00][    0,00]")));
  EXPECT_TRUE(posledni().text().contains(
      QString::fromUtf8("Obsaženy pouze faktury odběratele Mosty Brno a.s.")));
  EXPECT_FALSE(data.ffOdberatele.active()) << "the customers are closed again";
}

// The filter box left on without a code filters nothing.
TEST_F(SesPrehledyDialogyTest, AFilterWithoutACodeIsOff) {
  ses.FiltrZapnut = true;
  expect<TSesPrehFakOdDo>([&](TSesPrehFakOdDo& d) {
    typeOver(d.DateEdit1, QStringLiteral("1.12.2026"));
    click(d.CheckBox2);
    EXPECT_EQ(focus(), d.EditLumeta1);
    press(Qt::Key_Return);  // empty: no picker
    EXPECT_EQ(focus(), d.CheckBox1);
    click(d.ButtonStart);
  });
  run("PrehledFaktur");
  ASSERT_EQ(ses.Behy.size(), 1);
  EXPECT_FALSE(posledni().parametry.FiltrZapnut);
  EXPECT_TRUE(posledni().text().contains(QStringLiteral("][0000000001][")));
  EXPECT_TRUE(posledni().text().contains(QStringLiteral("][0000000002][")));
}

TEST_F(SesPrehledyDialogyTest, CreditNoteListSortedByCustomer) {
  put("DOB", {{"HLA_DO1", "0000000004"}, {"HLA_DAT", QDate(2026, 12, 15)}, {"HLA_ODB", "0000002"}});
  QWidget prehled;
  expect<TSesPrehDobOdDo>([&](TSesPrehDobOdDo& d) {
    EXPECT_EQ(d.Trizeni->title(), QString::fromUtf8("Setřízení sestavy"));
    EXPECT_EQ(d.RadioDoklad->text(), QString::fromUtf8("Setřízeno dle císla dokladu"));
    EXPECT_EQ(d.RadioPartner->text(), QString::fromUtf8("Setřízeno dle odběratele"));
    EXPECT_TRUE(d.RadioDoklad->isChecked());
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), d.RadioDoklad);
    press(Qt::Key_Down);
    EXPECT_TRUE(d.RadioPartner->isChecked());
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), d.CheckBox1);
    click(d.ButtonStart);
  });
  ui::Modal::expect(QStringLiteral("SetupDialog"), [](QDialog&) { return int(ui::mrOk); });
  SestavaPrehleduDobropisu(&prehled, data.ffDobropisy);
  EXPECT_EQ(ui::Modal::pending(), 0);
  ASSERT_EQ(ses.Behy.size(), 1);
  EXPECT_EQ(posledni().parametry.CisloSestavy, 12);
  EXPECT_EQ(posledni().parametry.Trideni, 1);
  EXPECT_TRUE(posledni().text().contains(QString::fromUtf8("[Celkem odběratel]")));
}

TEST_F(SesPrehledyDialogyTest, DeliveryListDialogAndItsCancel) {
  QWidget prehled;
  expect<TSesPrehDodOdDo>([&](TSesPrehDodOdDo& d) {
    EXPECT_EQ(d.RadioPartner->text(), QString::fromUtf8("Setřízeno dle dodavatele"));
    // A date that is none keeps the dialog open.
    typeOver(d.DateEdit2, QStringLiteral("32.12.2026"));
    click(d.ButtonStart);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(ui::Messages::texts(),
              QStringList{QString::fromUtf8(" Chybný formát dat \n„32.12.2026“ není platné datum")});
    click(d.ButtonStorno);
  });
  SestavaPrehleduDodavek(&prehled, pujc.ffDodavkyPujc);
  EXPECT_EQ(ui::Modal::pending(), 0);
  EXPECT_TRUE(ses.Behy.isEmpty());
  EXPECT_TRUE(QDir(documents()).entryList(QDir::Files).isEmpty());
}

}  // namespace
