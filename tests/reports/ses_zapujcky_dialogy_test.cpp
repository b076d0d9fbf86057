// The main-window commands of the rental reports driven as a user does:
// the dialog of the site reports with its captions, placement, keys and
// pickers, that a customer or site that is not in the catalog runs nothing
// whichever way the dialog is left, that its export box is read on every
// run, the loans of one card through the stock-card dialog, and the open
// accounts straight to the preview.

#include "reports/ses_zapujcky_dialogy.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <map>

#include "catalogs/catalogs_commands.h"
#include "catalogs/odb_prehled.h"
#include "catalogs/pos_prehled.h"
#include "controls/editlumeta.h"
#include "controls/holbekdateedit.h"
#include "core/windows/zakladniform.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "reports/ses_sklad_dialogy.h"
#include "reports/ses_zapujcky.h"
#include "reports/ses_zapujcky_prikazy.h"
#include "reports/vybertiskudokladu.h"
#include "tests/reports/dialogy_fixture.h"
#include "tests/support/keys.h"

namespace {

class SesZapujckyDialogyTest : public DialogySestavFixture {
 protected:
  void SetUp() override {
    DialogySestavFixture::SetUp();
    InstallCatalogPickersI();
    RegisterRentalReportCommands(registrace());
    addCard("000100", {"01"}, QString::fromUtf8("Rám lešení"));
    addSite(QStringLiteral("0000001"), QStringLiteral("002"), QStringLiteral("Hala Kolín"));
    addSite(QStringLiteral("0000002"), QStringLiteral("001"), QStringLiteral("Mosty Dvořák"));
    header("PUJ", "0000000001", "0000001", "001", QDate(2026, 11, 1));
    zap("0000001", "001", "000100", "0000000001", "001", 4);  // and its rental account
    ui::Messages::clearRecorded();
  }

  // Types the text into the edit and leaves it with Tab.
  static void type(TEditLumeta* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    if (text.isEmpty())
      QTest::keyClick(e, Qt::Key_Delete);
    else
      typeKeys(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
  }
  QStringList files() { return QDir(documents()).entryList(QDir::Files, QDir::Name); }
};

TEST_F(SesZapujckyDialogyTest, CommandsOfTheRentalReports) {
  expectCommands(QStringList{"SesAnalyzyZapujcky", "SesHistorieZapujcky", "SesKartaZapujcky",
                             "SesStavuZapujcky", "VypisOtevrenychUctu"});
}

TEST_F(SesZapujckyDialogyTest, HistoryOfASiteTypedByKeyboard) {
  expect<TSesHisZapForm>([&](TSesHisZapForm& d) {
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Sestava historie zápůjčky"));
    EXPECT_EQ(d.pos(), hlavni.pos() + QPoint(70, 30));
    EXPECT_TRUE(d.EditLumeta1->hasFocus());
    type(d.EditLumeta1, QStringLiteral("0000001"));
    EXPECT_EQ(d.Label1->text(), QString::fromUtf8("Stavby Novák s.r.o."));
    EXPECT_TRUE(d.EditLumeta2->hasFocus());
    // "1" is no site: the customer's site list, picked by Enter.
    expect<TPrehledOdbPob>([&](TPrehledOdbPob& p) {
      EXPECT_TRUE(p.Vyber);
      EXPECT_EQ(p.windowTitle(), QString::fromUtf8("Přehled distr. míst 0000001"));
      EXPECT_EQ(p.pos(), d.pos() + QPoint(90, 50));
      EXPECT_EQ(p.Grid->datasetModel()->rowCount(), 2) << "the customer's sites only";
      QTest::keyClick(p.Grid, Qt::Key_Return);
    });
    type(d.EditLumeta2, QStringLiteral("1"));
    EXPECT_EQ(d.EditLumeta2->text(), QStringLiteral("001"));
    EXPECT_EQ(d.Label1->text(), QString::fromUtf8("Most přes Vltavu"));
    EXPECT_TRUE(d.CheckBox1->hasFocus());
    // Enter in the box goes to "Storno"; back to "Zapiš", Enter presses it.
    press(Qt::Key_Return);
    EXPECT_TRUE(d.Button1->hasFocus());
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(d.Button2->hasFocus());
    press(Qt::Key_Return);
  });
  run("SesHistorieZapujcky");
  ASSERT_EQ(ses.Behy.size(), 1);
  EXPECT_EQ(posledni().parametry.CisloSestavy, 34);
  EXPECT_TRUE(posledni().text().contains(QString::fromUtf8("[0000000001][Zápujčka][4][4]")))
      << posledni().text().toStdString();
  EXPECT_FALSE(data.ffOdbPob.active()) << "the site table is closed again";
  EXPECT_FALSE(data.ffOdberatele.active());
}

// A customer with one site has it filled in, and the focus passes it by to
// the export box; one with several sites leaves the site to be chosen.
TEST_F(SesZapujckyDialogyTest, TheOnlySiteOfACustomerFillsItselfIn) {
  struct Case {
    const char* odberatel;
    const char* pobocka;  // the site field after the customer
    bool dal;             // the focus passed it by
  } cases[] = {{"0000002", "001", true}, {"0000001", "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.odberatel);
    QString pobocka, stitek;
    bool dal = false;
    expect<TSesHisZapForm>([&](TSesHisZapForm& d) {
      type(d.EditLumeta1, QString::fromLatin1(c.odberatel));
      pobocka = d.EditLumeta2->text();
      dal = d.CheckBox1->hasFocus();
      stitek = d.Label1->text();
      press(Qt::Key_Escape);
    });
    run("SesHistorieZapujcky");
    EXPECT_EQ(pobocka, QString::fromLatin1(c.pobocka));
    EXPECT_EQ(dal, c.dal);
    if (c.dal) {
      EXPECT_EQ(stitek, QString::fromUtf8("Mosty Dvořák"));
    }
  }
  EXPECT_TRUE(ses.Behy.isEmpty());
}

// The export box decides on every run: unchecked, no workbook is written
// whatever the run before asked.
TEST_F(SesZapujckyDialogyTest, LoanStateReadsItsExportBoxOnEveryRun) {
  for (bool export_ : {true, false}) {
    SCOPED_TRACE(export_);
    expect<TSesHisZapForm>([&](TSesHisZapForm& d) {
      EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Sestava stavu zápůjčky"));
      type(d.EditLumeta1, QStringLiteral("0000001"));
      type(d.EditLumeta2, QStringLiteral("001"));
      d.CheckBox1->setChecked(export_);
      click(d.Button2);
    });
    run("SesStavuZapujcky");
    EXPECT_EQ(ses.ExportXls, export_);
    EXPECT_EQ(files(), export_ ? QStringList{QStringLiteral("StavZapujcky0000001_001.xlsx")}
                               : QStringList{});
    QFile::remove(QDir(documents()).filePath(QStringLiteral("StavZapujcky0000001_001.xlsx")));
  }
  ASSERT_EQ(ses.Behy.size(), 2);
  EXPECT_EQ(posledni().parametry.CisloSestavy, 36);
  EXPECT_TRUE(posledni().text().contains(QString::fromUtf8("[000100][Rám lešení][4]")));
}

TEST_F(SesZapujckyDialogyTest, AnalysisThroughItsOwnDialog) {
  setFields("SOR", {"000100"}, {{"SOR_SKU", "010"}, {"SOR_OTV", 1.5}});
  expect<TSesAnaZakForm>([&](TSesAnaZakForm& d) {
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Sestava analýzy zápůjčky"));
    EXPECT_EQ(d.pos(), hlavni.pos() + QPoint(70, 30));
    type(d.EditLumeta1, QStringLiteral("0000001"));
    type(d.EditLumeta2, QStringLiteral("001"));
    click(d.Button2);
  });
  run("SesAnalyzyZapujcky");
  ASSERT_EQ(ses.Behy.size(), 1);
  EXPECT_EQ(posledni().parametry.CisloSestavy, 44);
  EXPECT_TRUE(posledni().text().contains(QStringLiteral("[Celkem za sestavu][][][][][6]")));
  EXPECT_EQ(files(), QStringList{QStringLiteral("AnalyzaZapujcky0000001_001.txt")});
}

// A customer that is not there opens the customer list when its edit is
// left and again on "Zapiš"; a cancelled list leaves the dialog open with a
// message, and nothing runs.
TEST_F(SesZapujckyDialogyTest, UnknownCustomerGetsThePickerAndRunsNothing) {
  expect<TSesHisZapForm>([&](TSesHisZapForm& d) {
    expect<TPrehledOdberatelu>([&](TPrehledOdberatelu& p) {
      EXPECT_TRUE(p.Vyber);
      EXPECT_EQ(p.pos(), d.pos() + QPoint(90, 40));
      QTest::keyClick(p.Grid, Qt::Key_Escape);
    });
    type(d.EditLumeta1, QStringLiteral("0000009"));
    EXPECT_EQ(d.EditLumeta1->text(), QString());
    EXPECT_EQ(d.Label1->text(), QString());
    // Typed again and left by the mouse: "Zapiš" checks it.
    d.EditLumeta1->setText(QStringLiteral("0000009"));
    d.EditLumeta2->setText(QStringLiteral("001"));
    expect<TPrehledOdberatelu>(
        [](TPrehledOdberatelu& p) { QTest::keyClick(p.Grid, Qt::Key_Escape); });
    click(d.Button2);
    EXPECT_EQ(d.modalResult(), int(ui::mrNone)) << "the dialog stays open";
    EXPECT_EQ(ui::Messages::texts(), QStringList{QString::fromUtf8("Odběratel nebyl nalezen !")});
    EXPECT_TRUE(d.EditLumeta1->hasFocus());
    press(Qt::Key_Escape);
  });
  run("SesHistorieZapujcky");
  EXPECT_TRUE(ses.Behy.isEmpty());
  EXPECT_TRUE(files().isEmpty()) << files().join('|').toStdString();
}

// A site code meant to lead out of the documents folder: its picker
// cancelled, "Zapiš" refuses, and no file is written anywhere.
TEST_F(SesZapujckyDialogyTest, HostileSiteCodeWritesNoFileAnywhere) {
  const QStringList before = allFiles();
  for (const char* id : {"SesHistorieZapujcky", "SesStavuZapujcky", "SesAnalyzyZapujcky"}) {
    SCOPED_TRACE(id);
    ui::Messages::clearRecorded();
    auto act = [&](TSesHisZapForm& d) {
      d.CheckBox1->setChecked(true);
      type(d.EditLumeta1, QStringLiteral("0000001"));
      d.EditLumeta2->setFocus();
      typeKeys(d.EditLumeta2, QStringLiteral("../x"));
      expect<TPrehledOdbPob>([](TPrehledOdbPob& p) { QTest::keyClick(p.Grid, Qt::Key_Escape); });
      click(d.Button2);
      EXPECT_EQ(d.modalResult(), int(ui::mrNone));
      EXPECT_EQ(ui::Messages::texts(),
                QStringList{QString::fromUtf8("Zápůjční místo odběratele nebylo nalezeno !")});
      // The close box does what Esc does.
      d.close();
    };
    if (QLatin1String(id) == QLatin1String("SesAnalyzyZapujcky"))
      expect<TSesAnaZakForm>(act);
    else
      expect<TSesHisZapForm>(act);
    run(id);
  }
  EXPECT_TRUE(ses.Behy.isEmpty());
  EXPECT_EQ(allFiles(), before);
}

TEST_F(SesZapujckyDialogyTest, SiteButtonNeedsAWholeCustomerCode) {
  expect<TSesHisZapForm>([&](TSesHisZapForm& d) {
    d.EditLumeta1->setText(QStringLiteral("00001"));
    d.EditLumeta2->setFocus();
    QTest::mouseClick(d.EditLumeta2->button(), Qt::LeftButton);
    EXPECT_EQ(ui::Modal::shown().count(QStringLiteral("TPrehledOdbPob")), 0);
    type(d.EditLumeta1, QStringLiteral("0000001"));
    expect<TPrehledOdbPob>([&](TPrehledOdbPob& p) {
      EXPECT_EQ(p.windowTitle(), QString::fromUtf8("Přehled distr. míst Stavby Novák s.r.o."));
      EXPECT_EQ(p.pos(), d.pos() + QPoint(90, 40));
      QTest::keyClick(p.Grid, Qt::Key_Down);
      QTest::keyClick(p.Grid, Qt::Key_Return);
    });
    QTest::mouseClick(d.EditLumeta2->button(), Qt::LeftButton);
    EXPECT_EQ(d.EditLumeta2->text(), QStringLiteral("002"));
    EXPECT_EQ(d.Label1->text(), QString::fromUtf8("Hala Kolín"));
    press(Qt::Key_Escape);
  });
  run("SesHistorieZapujcky");
  EXPECT_TRUE(ses.Behy.isEmpty());
}

TEST_F(SesZapujckyDialogyTest, LoansOfACardThroughTheStockCardDialog) {
  expect<TSesKartaForm>([&](TSesKartaForm& d) {
    EXPECT_EQ(d.pos(), hlavni.pos() + QPoint(130, 30));
    EXPECT_EQ(d.DateEdit1->date(), QDate(2026, 11, 15));
    EXPECT_EQ(d.DateEdit2->date(), QDate(2026, 12, 15));
    typeKeys(d.EditKarta, QStringLiteral("000100"));
    press(Qt::Key_Tab);
    EXPECT_EQ(d.LabelNazev->text(), QString::fromUtf8("Rám lešení"));
    expect<TVyberTiskuDokladu>([](TVyberTiskuDokladu&) { press(Qt::Key_F8); });
    click(d.ButtonStart);
  });
  run("SesKartaZapujcky");
  ASSERT_EQ(ses.Behy.size(), 1);
  EXPECT_EQ(posledni().parametry.CisloSestavy, 48);
  EXPECT_EQ(posledni().parametry.DatumOd, QDate(2026, 11, 15));
  EXPECT_TRUE(posledni().text().contains(
      QString::fromUtf8("[15.12.2026][][001][0000000001][Zápůjčka][][4][4]")))
      << posledni().text().toStdString();
}

TEST_F(SesZapujckyDialogyTest, OpenAccountsGoStraightToThePreview) {
  run("VypisOtevrenychUctu");
  ASSERT_EQ(ses.Behy.size(), 1);
  EXPECT_EQ(posledni().parametry.CisloSestavy, 39);
  EXPECT_EQ(posledni().cil, TReportSystem::rdPreview);
  EXPECT_EQ(posledni().kopie, 1);
  EXPECT_EQ(files(), QStringList{QStringLiteral("VypisOtevrUcet.txt")});
}

}  // namespace
