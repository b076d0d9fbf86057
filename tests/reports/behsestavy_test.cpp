// A report routine's run as the later reports write it (BehSestavy): its
// memory table saved as the text file and the workbook in the documents
// folder, the run to the preview with one copy, and what is given back on
// every way out. The routine here is a small report of the test's own.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <functional>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include "controls/editlumeta.h"
#include "core/windows/progreswin.h"
#include "platform/db/schema.h"
#include "platform/mem/memtable.h"
#include "platform/ui/modal.h"
#include "platform/ui/statusbar.h"
#include "platform/report/canvas.h"
#include "platform/text/printf.h"
#include "reports/behsestavy.h"
#include "reports/bloky.h"
#include "reports/sestava.h"
#include "reports/vybertiskudokladu.h"
#include "tests/reports/sestavy_fixture.h"

namespace {

db::TableDef pohybyDef() {
  return db::TableBuilder("POHYBYTEST")
      .fixed("PohybyTest")
      .text("POH_KAV", 6, "Karta")
      .text("POH_NAZ", 40, "Název \"zboží\"")
      .flt("POH_KUS", "Kusy")
      .date("POH_DAT", "Datum")
      .boolean("POH_MAJ", "Majetek")
      .integer("POH_POC")
      .index("KAV", {"POH_KAV"});
}

class BehTest : public SestavyFixture {
 protected:
  QString docs() const { return documents(); }
  QByteArray file(const QString& name) {
    QFile f(QDir(docs()).filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<chybí>");
  }
  QStringList workbooks() {
    return QDir(docs()).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
  }
  // The routine: the rows of the item cards into its table, saved, run.
  // ok receives what the save returned.
  void routine(int rows, bool* saved = nullptr, const std::function<void(BehSestavy&)>& during = {}) {
    BehSestavy beh(ses);
    if (!beh.ok()) return;
    beh.pujc(data.ffSortiment);
    mem::MemTable& t = beh.pamet(QStringLiteral("PohybyTest"), pohybyDef);
    beh.prubeh(QString::fromUtf8("Zjištování pohybu na skladě."));
    for (int i = 0; i < rows; ++i) {
      t.append();
      t["POH_KAV"] = QStringLiteral("%1").arg(100 + i, 6, 10, QLatin1Char('0'));
      t["POH_NAZ"] = QString::fromUtf8("Rám \"A\" 50%\r\ndruhý řádek");
      t["POH_KUS"] = 1234567.125 / (i + 1);
      t["POH_DAT"] = QDate(2026, 12, 1 + i);
      t["POH_MAJ"] = i % 2 == 0;
      if (i) t["POH_POC"] = i;
      ASSERT_TRUE(t.post());
      beh.krok(i + 1, rows);
      if (during) during(beh);
    }
    const bool ok = beh.uloz(t, QStringLiteral("SestavaTest.txt"), QStringLiteral("Sestava pohybů k "));
    if (saved) *saved = ok;
    if (!ok) return;
    t.first();
    beh.spust(16, report::Orientation::Landscape);
  }
  static bool progressShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<TProSesWin*>(w) && w->isVisible()) return true;
    return false;
  }
};

TEST_F(BehTest, TheTextFileInTheSystemsFormByteForByte) {
  routine(2);
  const QByteArray expected =
      "\"Karta\",\"N\xE1zev \"\"zbo\x9E\xED\"\"\",\"Kusy\",\"Datum\",\"Majetek\",\"POH_POC\",\r\n"
      "\"000100\",\"R\xE1m \"\"A\"\" 50%%%c%ndruh\xFD \xF8\xE1\x64\x65k\",\"1234567.125\","
      "\"01/12/2026\",\"True\",,\r\n"
      "\"000101\",\"R\xE1m \"\"A\"\" 50%%%c%ndruh\xFD \xF8\xE1\x64\x65k\",\"617283.5625\","
      "\"02/12/2026\",\"False\",\"1\",\r\n";
  EXPECT_EQ(file(QStringLiteral("SestavaTest.txt")), expected);
  // The run went to the preview in landscape with one copy; portrait again after.
  ASSERT_FALSE(ses.Behy.isEmpty());
  EXPECT_EQ(posledni().parametry.CisloSestavy, 16);
  EXPECT_EQ(posledni().orientace, report::Orientation::Landscape);
  EXPECT_EQ(posledni().cil, TReportSystem::rdPreview);
  EXPECT_EQ(ses.Sestavy.orientation, report::Orientation::Portrait);
  EXPECT_FALSE(ses.Pripravuje());
  EXPECT_FALSE(progressShown());
  EXPECT_FALSE(ses.Pamet(QStringLiteral("PohybyTest"), pohybyDef).active()) << "closed after the run";
}

TEST_F(BehTest, TheWorkbookOnlyWithRows) {
  ses.ExportXls = true;
  routine(0);
  EXPECT_EQ(file(QStringLiteral("SestavaTest.txt")),
            QByteArray("\"Karta\",\"N\xE1zev \"\"zbo\x9E\xED\"\"\",\"Kusy\",\"Datum\",\"Majetek\","
                       "\"POH_POC\",\r\n"));
  EXPECT_TRUE(workbooks().isEmpty()) << "an empty table writes no workbook";
  EXPECT_EQ(ui::Messages::texts(), QStringList{TDataSestavy::ZpravaSesitPrazdny()})
      << "and says so";
  EXPECT_EQ(posledni().parametry.CisloSestavy, 16) << "the report still runs";

  ui::Messages::clearRecorded();
  routine(3);
  EXPECT_EQ(workbooks(), QStringList{QString::fromUtf8("Sestava pohybů k 15.12.2026.xlsx")});
  QProcess p;
  p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), ses.PosledniSesit,
                                    QStringLiteral("xl/sharedStrings.xml")});
  ASSERT_TRUE(p.waitForFinished(20000));
  const QString strings = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(strings.contains(QStringLiteral("000102"))) << strings.toStdString();
  EXPECT_TRUE(ui::Messages::texts().isEmpty());
}

TEST_F(BehTest, AWorkbookThatCannotBeWrittenLetsTheReportRun) {
  ses.ExportXls = true;
  // Something that is not a file stands where the workbook goes.
  ASSERT_TRUE(QDir(docs()).mkpath(QString::fromUtf8("Sestava pohybů k 15.12.2026.xlsx")));
  routine(1);
  const QString path = QDir(docs()).filePath(QString::fromUtf8("Sestava pohybů k 15.12.2026.xlsx"));
  EXPECT_EQ(ui::Messages::texts(),
            QStringList{QStringLiteral("Nejze komunikovat s MS Excel\nSoubor ") + path +
                        QString::fromUtf8(" nelze vytvořit: není to soubor")});
  EXPECT_EQ(posledni().parametry.CisloSestavy, 16);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the cursor is given back";
}

TEST_F(BehTest, ATextFileThatCannotBeWrittenStopsTheReportAndGivesEverythingBack) {
  ASSERT_TRUE(QDir(docs()).mkpath(QStringLiteral("SestavaTest.txt")));
  ASSERT_TRUE(data.OpenffSor(0, QStringLiteral("KAV")));
  data.ffSortiment.setRange({QStringLiteral("000200")}, {QStringLiteral("000300")});
  const qsizetype runs = ses.Behy.size();
  bool saved = true;
  routine(2, &saved, [&](BehSestavy&) {
    // The routine moves the borrowed table while it works.
    data.ffSortiment.setIndex(QStringLiteral("NAC"));
  });
  EXPECT_FALSE(saved);
  ASSERT_EQ(ui::Messages::texts().size(), 1);
  EXPECT_TRUE(ui::Messages::texts()[0].startsWith(
      QString::fromUtf8("Ošetření vyjímky\nSoubor ") + QDir(docs()).filePath(QStringLiteral("SestavaTest.txt"))))
      << ui::Messages::texts()[0].toStdString();
  EXPECT_EQ(ses.Behy.size(), runs) << "no report ran";
  EXPECT_FALSE(progressShown());
  EXPECT_FALSE(ses.Pripravuje());
  EXPECT_TRUE(data.ffSortiment.active());
  EXPECT_EQ(data.ffSortiment.indexName(), QStringLiteral("KAV"));
  EXPECT_TRUE(data.ffSortiment.rangeActive());
  EXPECT_EQ(data.ffSortiment.rangeFrom(), QVariantList{QStringLiteral("000200")});
  EXPECT_FALSE(ses.Pamet(QStringLiteral("PohybyTest"), pohybyDef).active());
}

TEST_F(BehTest, ASecondReportWhileOneCollectsIsRefused) {
  int refusedPrints = 0;
  routine(3, nullptr, [&](BehSestavy&) {
    // Something started from the event loop while the rows are collected.
    QTimer::singleShot(0, [&] {
      routine(5);
      if (ses.TiskDokladu(29, nullptr) != VysledekTisku::Vytisteno) ++refusedPrints;
    });
    QCoreApplication::processEvents();
  });
  EXPECT_EQ(ui::Messages::texts().count(TDataSestavy::ZpravaPripravuje()), 6);
  EXPECT_EQ(refusedPrints, 3);
  EXPECT_EQ(ui::Modal::shown(), QStringList()) << "no print dialog opened";
  // The first report kept its rows: its file holds three.
  EXPECT_EQ(file(QStringLiteral("SestavaTest.txt")).count("\r\n"), 4);
  ui::Messages::clearRecorded();
  routine(5);  // afterwards a report runs again
  EXPECT_EQ(file(QStringLiteral("SestavaTest.txt")).count("\r\n"), 6);
  EXPECT_TRUE(ui::Messages::texts().isEmpty());
}

TEST_F(BehTest, RunsWithoutADialogPrintOneCopyToThePreview) {
  // A document printed with 3 copies and preview off ...
  put("PUJ", {{"HLA_DO1", "0000000041"}, {"HLA_ODB", "0000001"}, {"HLA_ODP", "001"}});
  standOn("PUJ", "0000000041");
  ui::Modal::expect(QStringLiteral("TVyberTiskuDokladu"), [](QDialog& d) {
    auto& w = static_cast<TVyberTiskuDokladu&>(d);
    w.EditLumeta1->setText(QStringLiteral("3"));
    w.Tisk();
    return ui::Modal::OwnResult;
  });
  ASSERT_EQ(ses.TiskDokladu(29, nullptr), VysledekTisku::Vytisteno);
  EXPECT_EQ(posledni().kopie, 3);
  EXPECT_EQ(posledni().cil, TReportSystem::rdPrinter);
  // ... then a run straight through the engine, and a list: one copy each.
  ses.CisloSestavy = 38;
  ses.Sestavy.Execute();
  EXPECT_EQ(posledni().kopie, 1);
  routine(1);
  EXPECT_EQ(posledni().kopie, 1);
  EXPECT_EQ(posledni().cil, TReportSystem::rdPreview);
  EXPECT_FALSE(ses.Sestavy.SystemSetups);
}

// ---------------------------------------------------------------- folder

class SlozkaTest : public SestavyFixture {
 protected:
  // The system's documents folder as the user's folder settings name it.
  void documentsAt(const QString& path) {
    QDir().mkpath(dir.filePath(QStringLiteral("home/config")));
    QFile f(dir.filePath(QStringLiteral("home/config/user-dirs.dirs")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("XDG_DOCUMENTS_DIR=\"" + path.toUtf8() + "\"\n");
  }
};

TEST_F(SlozkaTest, ReportFilesNeverGoToTheRoot) {
  mem::MemTable t(pohybyDef());
  t.open();
  documentsAt(QStringLiteral("/"));
  EXPECT_EQ(ses.GetPersonalFolderSestavy(), QStringLiteral("/"));
  const QString home = dir.filePath(QStringLiteral("home"));
  EXPECT_EQ(ses.SlozkaSestav(), home);
  ASSERT_TRUE(ses.UlozText(t, QStringLiteral("SestavaTest.txt")));
  EXPECT_TRUE(QFile::exists(QDir(home).filePath(QStringLiteral("SestavaTest.txt"))));
  EXPECT_FALSE(QFile::exists(QStringLiteral("/SestavaTest.txt")));

  // No home either: nothing is written, a message says why.
  qputenv("HOME", "/");
  ui::Messages::clearRecorded();
  EXPECT_EQ(ses.SlozkaSestav(), QString());
  EXPECT_FALSE(ses.UlozText(t, QStringLiteral("SestavaTest.txt")));
  EXPECT_FALSE(QFile::exists(QStringLiteral("/SestavaTest.txt")));
  ASSERT_EQ(ui::Messages::texts().size(), 2);
  EXPECT_TRUE(ui::Messages::texts()[0].startsWith(QString::fromUtf8("Není složka")));
}

TEST_F(SlozkaTest, TheDocumentsFolderWhenItIsThere) {
  mem::MemTable t(pohybyDef());
  t.open();
  EXPECT_EQ(ses.SlozkaSestav(), documents());
  ASSERT_TRUE(ses.UlozText(t, QStringLiteral("../SestavaTest.txt")));
  EXPECT_TRUE(QFile::exists(QDir(documents()).filePath(QStringLiteral("SestavaTest.txt"))))
      << "a file name never leads out of the folder";
}

// The main window's status bar tells where a report saved its file, for a
// few seconds; a save that fails tells nothing there.
TEST_F(SlozkaTest, TheStatusBarTellsWhereTheFileWasSaved) {
  QMainWindow hlavni;
  auto* lista = new ui::StatusBar(&hlavni, ui::StatusBar::Text);
  lista->setText(QStringLiteral("Jan Novák na 127.0.0.1"));
  hlavni.setStatusBar(lista);
  hlavni.resize(1600, 60);
  hlavni.show();
  ui::StatusBar::setMainBar(lista);
  mem::MemTable t(pohybyDef());
  t.open();
  t.append();
  t["POH_KAV"] = QStringLiteral("000100");
  ASSERT_TRUE(t.post());
  struct Case {
    const char* name;
    std::function<bool()> uloz;
    QString soubor;
  } cases[] = {
      {"text file", [&] { return ses.UlozText(t, QStringLiteral("SestavaTest.txt")); },
       QStringLiteral("SestavaTest.txt")},
      {"workbook", [&] { return ses.UlozSesit(QString::fromUtf8("Přehled k "), {{QStringLiteral("List"), &t}}); },
       QString::fromUtf8("Přehled k 15.12.2026.xlsx")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lista->clearMessage();
    ASSERT_TRUE(c.uloz());
    EXPECT_TRUE(QFile::exists(QDir(documents()).filePath(c.soubor)));
    EXPECT_EQ(lista->currentMessage(), QStringLiteral("Soubor ") + c.soubor +
                                           QString::fromUtf8(" uložen do ") +
                                           QDir::toNativeSeparators(documents()));
    EXPECT_TRUE(ui::Messages::texts().isEmpty());
  }
  // In the narrow main window the folder gives way, the name stays.
  hlavni.resize(330, 60);
  ASSERT_TRUE(ses.UlozText(t, QStringLiteral("SestavaTest.txt")));
  EXPECT_TRUE(lista->currentMessage().startsWith(QStringLiteral("Soubor SestavaTest.txt")));
  EXPECT_TRUE(lista->currentMessage().contains(QChar(0x2026)));
  // A long name too stays whole; only the folder gives way.
  ASSERT_TRUE(ses.UlozSesit(QString::fromUtf8("Prodej za odbaratele k "), {{QStringLiteral("List"), &t}}));
  EXPECT_TRUE(lista->currentMessage().contains(QString::fromUtf8("Prodej za odbaratele k 15.12.2026.xlsx")))
      << lista->currentMessage().toStdString();
  EXPECT_LE(lista->fontMetrics().horizontalAdvance(lista->currentMessage()), lista->width());
  // A report saves its file and opens in the preview over the main window:
  // the bar tells it again when the preview has closed.
  lista->clearMessage();
  {
    BehSestavy beh(ses);
    ASSERT_TRUE(beh.ok());
    ASSERT_TRUE(ses.UlozText(t, QStringLiteral("SestavaTest.txt")));
    lista->clearMessage();  // the seconds have gone while the preview was open
    ses.CisloSestavy = 38;
    ses.Sestavy.Execute();
  }
  EXPECT_TRUE(lista->currentMessage().startsWith(QStringLiteral("Soubor SestavaTest.txt")));
  // The message goes after its seconds; the bar's own pane is back.
  lista->showMessage(lista->currentMessage(), 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return lista->currentMessage().isEmpty(); }));
  // Nothing saved, nothing told.
  qputenv("HOME", "/");
  documentsAt(QStringLiteral("/"));
  EXPECT_FALSE(ses.UlozText(t, QStringLiteral("SestavaTest.txt")));
  EXPECT_TRUE(lista->currentMessage().isEmpty());
  ui::StatusBar::setMainBar(nullptr);
}

}  // namespace

namespace {

// A list layout of the test's own on the blocks of the lists.
void seznam(TiskSestavy& t) {
  bloky::ZahlaviSestavy(t, QStringLiteral("Přehled výdejek"));
  t.c.setFont(QStringLiteral("ArialCE"), 9);
  t.c.setCharset(238);
  const auto hlavicka = [&] {
    t.c.clearTabs();
    t.c.setTab(1.0, report::Align::Left, 2.0);
    t.c.setTab(report::kNext, report::Align::Right, 2.0);
    t.c.println(QStringLiteral("\tDoklad\tČástka"));
  };
  hlavicka();
  for (int i = 1; i <= 120; ++i) {
    bloky::ZlomSestavy(t, hlavicka);
    t.c.println(QStringLiteral("\t%1\t%2").arg(i).arg(text::printfNumber("%8.2f", i * 1.5)));
  }
}

TEST_F(BehTest, ListsBeginWithTheirTitleAndBreakWithTheirHeading) {
  ses.DatumOd = QDate(2026, 12, 1);
  ses.DatumDo = QDate(2026, 12, 15);
  report::Canvas c;
  TiskSestavy t{ses, data, pujc, c, 8};
  seznam(t);
  const report::Document d = c.take();
  ASSERT_GE(d.pageCount(), 2);
  EXPECT_TRUE(report::textDump(d, 0).startsWith(QString::fromUtf8(
      "{1.0}Přehled výdejek od 01.12.2026 do 15.12.2026 na skladu Divize 6\n\n[Doklad][Částka]\n"
      "[1][    1,50]\n")));
  EXPECT_TRUE(report::textDump(d, 1).startsWith(QString::fromUtf8("\n\n[Doklad][Částka]\n")));
  EXPECT_DOUBLE_EQ(d.pages[0].items.front().y, 2.0) << "the title stands at the top margin";
  EXPECT_EQ(d.fonts[size_t(d.pages[0].items.front().font)].charset, 238);
}

TEST_F(BehTest, AnEmptyReportShowsItsMessageInsteadOfRunning) {
  BehSestavy beh(ses);
  ASSERT_TRUE(beh.ok());
  mem::MemTable& t = beh.pamet(QStringLiteral("PohybyTest"), pohybyDef);
  EXPECT_TRUE(beh.prazdna(t));
  EXPECT_EQ(ui::Messages::texts(), QStringList{QString::fromUtf8("Zadání nesplňuje žádný záznam")});
  t.append();
  t["POH_KAV"] = QStringLiteral("000100");
  ASSERT_TRUE(t.post());
  EXPECT_FALSE(beh.prazdna(t));
}

}  // namespace
