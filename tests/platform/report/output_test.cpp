// The outputs of recorded pages: PDF read back with pdftotext, HTML, the
// preview window driven by keys, and the report system's runs with their
// destination, copies, setup dialog and printer.

#include <gtest/gtest.h>

#include <cerrno>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "platform/file/safefile.h"
#include "platform/report/canvas.h"
#include "platform/report/fonts.h"
#include "platform/report/preview.h"
#include "platform/report/render.h"
#include "platform/report/reportsystem.h"
#include "platform/report/setupdialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "tests/support/keys.h"
#include "tests/support/pdftext.h"

namespace {

using report::Align;

// A document of n pages, each with a heading, a framed row and a footer.
report::Document pages(int n) {
  // One canvas records the whole document, and the caller gets it from take() once the last page
  // is drawn.
  report::Canvas c;
  for (int p = 1; p <= n; ++p) {
    // A page break goes between pages, not before the first, so pages(3) gives three pages rather
    // than four with a blank one in front.
    if (p > 1) c.newPage();
    c.setFont(QStringLiteral("Arial CE"), 16);
    c.setBold(true);
    c.printLeft(QStringLiteral("Doklad o zápůjčce %1").arg(p), 1.0);
    c.setBold(false);
    c.newLine();
    // This spelling is one of the cases in FontNamesOfTheLayoutsAreSubstituted, where it becomes
    // Liberation Sans just as "Arial CE" does.
    c.setFont(QStringLiteral("Ariel CE"), 12);
    // Tabs stay set after a println, so the old columns are cleared before this page sets its own
    // two; otherwise kNext would have more cells to follow.
    c.clearTabs();
    // The last argument is the cell's shade in percent, which the HTML test looks for again as a
    // background colour.
    c.setTab(1.0, Align::Left, 2.5, 5, report::BorderAll, 10);
    c.setTab(report::kNext, Align::Right, 4.0, 5, report::BorderAll);
    // Each tab character moves on to the next cell, so the leading one is needed to put "Karta" in
    // the first cell.
    c.println(QStringLiteral("\tKarta\t12,500"));
    c.setFont(QStringLiteral("Times New Roman CE"), 8);
    c.printFooter(QStringLiteral("Vytištěno dne 15.12.2026"), Align::Right);
  }
  c.setTitle(QStringLiteral("Dodavky od dodavatele"));
  return c.take();
}

// Gives each test its own temporary folder, removed with the fixture, and collects messages so
// that a test can read them back through Messages::texts().
class OutputTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  void SetUp() override {
    // A fatal failure here skips the test body, so no test writes its files with an invalid
    // folder.
    ASSERT_TRUE(dir.isValid());
    ui::Messages::startRecording();
  }
  void TearDown() override { ui::Messages::stopRecording(); }
};

TEST_F(OutputTest, PdfHoldsEveryPageAndItsTexts) {
  const report::Document d = pages(3);
  const QString path = dir.filePath(QStringLiteral("doklad.pdf"));
  QString error;
  ASSERT_TRUE(report::writePdf(d, path, &error)) << error.toStdString();
  const QString text = PdfText(path);
  // pdftotext ends each page with a form feed, the last one too, so three pages give three of them
  // and not two.
  EXPECT_EQ(text.count(QLatin1Char('\f')), 3) << text.toStdString();
  // The two cells of the row are looked for separately, so the check does not depend on the blanks
  // pdftotext puts between columns.
  for (const char* s : {"Doklad o zápůjčce 1", "Doklad o zápůjčce 3", "Karta", "12,500",
                        "Vytištěno dne 15.12.2026"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
}

TEST_F(OutputTest, FilesByTheirNameAndFailuresWithTheirReason) {
  const report::Document d = pages(2);
  QString written, error;
  // A name without an extension becomes a PDF, and the name really used comes back in written,
  // which is what the caller has to open or show.
  ASSERT_TRUE(report::writeFile(d, dir.filePath(QStringLiteral("Sestava")), &written, &error));
  EXPECT_EQ(written, dir.filePath(QStringLiteral("Sestava.pdf")));
  EXPECT_TRUE(QFile::exists(written));

  ASSERT_TRUE(report::writeFile(d, dir.filePath(QStringLiteral("s.htm")), &written, &error));
  QFile f(written);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(f.readAll());
  EXPECT_EQ(html.count(QStringLiteral("class=\"page\"")), 2);
  // Matching from the closing bracket of the tag to the end of the div shows that the heading is
  // the whole text of its element, with its accents intact.
  EXPECT_TRUE(html.contains(QString::fromUtf8(">Doklad o zápůjčce 2</div>")));
  EXPECT_TRUE(html.contains(QStringLiteral("font-family:'Liberation Sans'")));
  // A shade of 10 % leaves 90 % of white: 255 x 0.9 = 229.5, rounded to 230, which is e6 in
  // hexadecimal.
  EXPECT_TRUE(html.contains(QStringLiteral("background:#e6e6e6")));  // the 10 % shade

  // A file that cannot be created gives the reason.
  const QString missing = dir.filePath(QStringLiteral("chybi/doklad.pdf"));
  // The folder chybi does not exist in the temporary folder, so creating the file fails whatever
  // rights the user has.
  EXPECT_FALSE(report::writePdf(d, missing, &error));
  // Only the beginning is compared, as what follows the fixed words is left open here.
  EXPECT_TRUE(error.startsWith(QStringLiteral("Soubor ") + missing + QStringLiteral(" nelze vytvořit")))
      << error.toStdString();
}

TEST_F(OutputTest, AFailedWriteKeepsTheOldFileAndSaysWhy) {
  const report::Document d = pages(2);
  const QString path = dir.filePath(QStringLiteral("doklad.pdf"));
  QString error;
  ASSERT_TRUE(report::writePdf(d, path, &error)) << error.toStdString();
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // These bytes are the measure for both rounds below: after a failed write the target must hold
  // exactly them.
  const QByteArray stary = f.readAll();
  f.close();
  for (const char* html : {"doklad.pdf", "doklad.html"}) {
    SCOPED_TRACE(html);
    const QString cil = dir.filePath(QString::fromLatin1(html));
    // The HTML target does not exist yet, so it starts as a copy of the PDF. Its content does not
    // matter, only that it survives the failed write unchanged.
    if (!QFile::exists(cil)) QFile::copy(path, cil);
    // The fault makes the write step fail with ENOSPC, as a full disk would, and the message
    // expected below is the wording for that error.
    file::testing::injectFault(file::testing::Step::Write, ENOSPC, 100);
    QString written;
    EXPECT_FALSE(report::writeFile(d, cil, &written, &error));
    // EXPECT_FALSE above does not end the test, so the fault is cleared whether or not it held and
    // does not reach later writes.
    file::testing::clearFault();
    EXPECT_EQ(error, QString::fromUtf8("Soubor %1 nelze zapsat: disk je plný").arg(cil));
    QFile g(cil);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), stary);
  }
}

// Names with and without the blank before CE, and the spelling "Ariel", lead to the same family.
// Palatino comes back as it went in, so a name without a substitute is passed through.
TEST_F(OutputTest, FontNamesOfTheLayoutsAreSubstituted) {
  struct Case {
    const char* name;
    const char* family;
  } cases[] = {{"Arial CE", "Liberation Sans"}, {"ArialCE", "Liberation Sans"},
               {"Ariel CE", "Liberation Sans"}, {"ArielCe", "Liberation Sans"},
               {"Times New Roman CE", "Liberation Serif"}, {"Courier New CE", "Liberation Mono"},
               {"MS Sans Serif", "Liberation Sans"}, {"Palatino", "Palatino"}};
  for (const Case& c : cases)
    EXPECT_EQ(report::substituteFont(QString::fromUtf8(c.name)), QString::fromUtf8(c.family)) << c.name;
}

TEST_F(OutputTest, PreviewShowsOnePageAtATimeDrawnWhenShown) {
  auto doc = std::make_shared<const report::Document>(pages(100));
  report::PreviewWindow w(doc);
  int printed = 0;
  w.onPrint = [&] { ++printed; };
  EXPECT_EQ(w.pagesDrawn(), 0) << "nothing is drawn before the window is shown";
  // The script is registered under the dialog's name before Modal::run opens the window, and runs
  // while the window is open; the checks after run see what it left behind.
  ui::Modal::expect(QStringLiteral("PreviewWindow"), [&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Náhled před tiskem"));
    // Painting happens in the event loop, so the count is waited for instead of being read at
    // once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.pagesDrawn() > 0; }));
    EXPECT_LE(w.pagesDrawn(), 2) << "only the page shown";
    EXPECT_EQ(w.LabelStrana->text(), QStringLiteral("Strana 1 z 100"));
    EXPECT_FALSE(w.ButtonPredchozi->isEnabled());
    QTest::keyClick(&d, Qt::Key_PageDown);
    QTest::keyClick(&d, Qt::Key_PageDown);
    EXPECT_EQ(w.LabelStrana->text(), QStringLiteral("Strana 3 z 100"));
    QTest::keyClick(&d, Qt::Key_PageUp);
    // currentPage() counts from 0 while the label counts from 1: page index 1 is "Strana 2 z 100".
    EXPECT_EQ(w.currentPage(), 1);
    QTest::keyClick(&d, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(w.LabelStrana->text(), QStringLiteral("Strana 100 z 100"));
    EXPECT_FALSE(w.ButtonDalsi->isEnabled());
    QTest::keyClick(&d, Qt::Key_PageDown);  // stays on the last page
    EXPECT_EQ(w.currentPage(), 99);
    QTest::mouseClick(w.ButtonPrvni, Qt::LeftButton);
    EXPECT_EQ(w.currentPage(), 0);
    QTest::keyClick(&d, Qt::Key_Plus);
    EXPECT_EQ(w.zoom(), 125);
    QTest::keyClick(&d, Qt::Key_Minus);
    QTest::keyClick(&d, Qt::Key_Minus);
    // Two presses bring the zoom from 125 to 75, a step of 25 each.
    EXPECT_EQ(w.zoom(), 75);
    // F8 and the print button both call onPrint, which makes the two prints counted after the
    // window closes.
    QTest::keyClick(&d, Qt::Key_F8);
    QTest::mouseClick(w.ButtonTisk, Qt::LeftButton);
    QTest::keyClick(&d, Qt::Key_Escape);
    // Escape has already closed the window, so the script leaves the result to the dialog instead
    // of giving one.
    return ui::Modal::OwnResult;
  });
  ui::Modal::run(w);
  EXPECT_EQ(printed, 2);
  // The keys show about six pages and change the zoom three times, so a bound of 20 leaves room
  // for repaints and still fails if the hundred pages are drawn up front.
  EXPECT_LT(w.pagesDrawn(), 20) << "pages are drawn as they are shown, not all";
}

TEST_F(OutputTest, PreviewSavesAPdfThroughItsFileDialog) {
  auto doc = std::make_shared<const report::Document>(pages(2));
  report::PreviewWindow w(doc);
  w.saveFolder = dir.path();
  const QString target = dir.filePath(QStringLiteral("zapujcka.pdf"));
  ui::Modal::expect(QStringLiteral("PreviewWindow"), [&](QDialog& d) {
    // The file dialog opens while this script is still running, so its own script has to be
    // registered before Ctrl+S is pressed.
    ui::Modal::expect(QStringLiteral("UlozeniSestavy"), [&](QDialog& f) {
      auto& fd = static_cast<QFileDialog&>(f);
      EXPECT_EQ(fd.directory().absolutePath(), dir.path());
      fd.selectFile(target);
      // Here the script gives the result itself: Accepted stands for the user confirming the
      // selected file.
      return int(QDialog::Accepted);
    });
    QTest::keyClick(&d, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(&d, Qt::Key_Escape);
    return ui::Modal::OwnResult;
  });
  ui::Modal::run(w);
  // The window shows page 1, so finding the heading of page 2 proves that the saved file holds the
  // document and not just the visible page.
  EXPECT_TRUE(PdfText(target).contains(QString::fromUtf8("Doklad o zápůjčce 2")));
}

// ---------------------------------------------------------------- runs

class RunTest : public OutputTest {
 protected:
  report::ReportSystem rs;
  int drawn = 0;
  void SetUp() override {
    // The base set-up comes first, because the folder and the message recording are needed by the
    // runs below.
    OutputTest::SetUp();
    // With the setup dialog off, Execute goes straight to DefaultDest; the test of that dialog
    // turns it on again.
    rs.SystemSetups = false;
    rs.FileFolder = dir.path();
    // A fixed list keeps the tests independent of the printers installed on the machine.
    rs.PrinterList = [] { return QStringList{"Laser", "Jehličková"}; };
    // The canvas is fetched inside the callback because it exists during a run; after one,
    // canvas() is null.
    rs.OnPrint = [this] {
      ++drawn;
      rs.canvas()->println(QStringLiteral("Strana sestavy"));
    };
  }
};

TEST_F(RunTest, DestinationCopiesAndPrinterStayFromRunToRun) {
  std::vector<std::tuple<int, int, QString>> devices;
  // Stands in for the printer and notes page count, copies and printer of each delivery; returning
  // true reports success.
  rs.PrintDevice = [&](const report::Document& d, const report::ReportSystem& s, QString*) {
    devices.emplace_back(d.pageCount(), s.Copies, s.Printer);
    return true;
  };
  rs.DefaultDest = report::ReportSystem::rdPrinter;
  rs.Copies = 3;
  rs.Printer = QStringLiteral("Laser");
  rs.Title = QStringLiteral("Dodavky od dodavatele");
  EXPECT_TRUE(rs.Execute());
  EXPECT_TRUE(rs.Execute());  // nothing set again: the same destination, copies, printer
  rs.DefaultDest = report::ReportSystem::rdPreview;
  EXPECT_TRUE(rs.Execute());
  // Three runs but two deliveries: the preview run does not reach the device, though it is
  // recorded in runs() like the others.
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[1], std::make_tuple(1, 3, QStringLiteral("Laser")));
  ASSERT_EQ(rs.runs().size(), 3u);
  EXPECT_EQ(rs.runs()[1].destination, report::ReportSystem::rdPrinter);
  EXPECT_EQ(rs.runs()[2].destination, report::ReportSystem::rdPreview);
  EXPECT_EQ(rs.runs()[2].copies, 3);
  EXPECT_EQ(rs.runs()[2].title, QStringLiteral("Dodavky od dodavatele"));
  EXPECT_EQ(rs.runs()[2].text(), QStringLiteral("=== page 1 ===\nStrana sestavy\n"));
  EXPECT_TRUE(ui::Modal::shown().isEmpty()) << "the preview waits for no script here";
}

TEST_F(RunTest, AnAbortedRunSendsNothing) {
  int devices = 0;
  rs.PrintDevice = [&](const report::Document&, const report::ReportSystem&, QString*) {
    ++devices;
    return true;
  };
  rs.DefaultDest = report::ReportSystem::rdPrinter;
  rs.OnPrint = [this] {
    rs.canvas()->println(QStringLiteral("půl stránky"));
    // The line above is already on the canvas, so the abort has to discard a page that was begun.
    rs.canvas()->abort();
  };
  EXPECT_FALSE(rs.Execute());
  EXPECT_EQ(devices, 0);
  // An aborted run is still recorded, marked as aborted and not delivered, unlike a run cancelled
  // in the setup dialog, which leaves no record.
  ASSERT_EQ(rs.runs().size(), 1u);
  EXPECT_TRUE(rs.runs()[0].aborted);
  EXPECT_FALSE(rs.runs()[0].delivered);
  EXPECT_EQ(rs.canvas(), nullptr);
}

TEST_F(RunTest, AFailedPrinterShowsItsReason) {
  rs.PrintDevice = [&](const report::Document&, const report::ReportSystem&, QString* error) {
    *error = QString::fromUtf8("Tiskárna Laser není dostupná");
    return false;
  };
  // The device's own text has to reach the user unchanged and once, and Execute passes the failure
  // on to its caller.
  rs.DefaultDest = report::ReportSystem::rdPrinter;
  EXPECT_FALSE(rs.Execute());
  EXPECT_EQ(ui::Messages::texts(), QStringList{QString::fromUtf8("Tiskárna Laser není dostupná")});
}

TEST_F(RunTest, TheSetupDialogChoosesAFileOrEndsTheRun) {
  rs.SystemSetups = true;
  ui::Modal::expect(QStringLiteral("SetupDialog"), [](QDialog& d) {
    auto& s = static_cast<report::SetupDialog&>(d);
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Nastavení tisku sestavy"));
    EXPECT_TRUE(s.RadioNahled->isChecked());
    EXPECT_FALSE(s.EditSoubor->isEnabled());
    // The file name field is disabled until the file option is chosen, so this click must come
    // before the typing.
    s.RadioSoubor->click();
    typeInto(s.EditSoubor, QStringLiteral("Zapujcka"));
    // Index 1 is the HTML format: the typed name "Zapujcka" ends up as Zapujcka.html in
    // FileFolder.
    s.ComboFormat->setCurrentIndex(1);
    QTest::mouseClick(s.ButtonOK, Qt::LeftButton);
    return ui::Modal::OwnResult;
  });
  EXPECT_TRUE(rs.Execute());
  EXPECT_EQ(rs.runs().back().file, dir.filePath(QStringLiteral("Zapujcka.html")));
  EXPECT_TRUE(QFile::exists(rs.runs().back().file));
  EXPECT_EQ(rs.DefaultDest, report::ReportSystem::rdPreview) << "the next run starts from the default";

  ui::Modal::expect(QStringLiteral("SetupDialog"), [](QDialog& d) {
    QTest::keyClick(&d, Qt::Key_Escape);
    return ui::Modal::OwnResult;
  });
  // The first run has already drawn, so the counter is reset to show what the cancelled run does.
  drawn = 0;
  EXPECT_FALSE(rs.Execute());
  EXPECT_EQ(drawn, 0) << "Storno draws nothing";
  EXPECT_EQ(rs.runs().size(), 1u);
}

TEST_F(RunTest, ThePreviewPrintsWithTheCopiesOfTheRun) {
  std::vector<int> copies;
  rs.PrintDevice = [&](const report::Document&, const report::ReportSystem& s, QString*) {
    copies.push_back(s.Copies);
    return true;
  };
  // DefaultDest is not set here, so the run goes to the preview, the default destination.
  rs.Copies = 2;
  ui::Modal::expect(QStringLiteral("PreviewWindow"), [](QDialog& d) {
    auto& w = static_cast<report::PreviewWindow&>(d);
    EXPECT_TRUE(w.ButtonTisk->isVisible());
    QTest::mouseClick(w.ButtonTisk, Qt::LeftButton);
    QTest::keyClick(&d, Qt::Key_Escape);
    return ui::Modal::OwnResult;
  });
  EXPECT_TRUE(rs.Execute());
  // One entry with the value 2: the device is called once and told the number of copies, not
  // called once per copy.
  EXPECT_EQ(copies, std::vector<int>{2});
  // Without a script a preview run succeeds with no window, as the test of repeated runs shows, so
  // this makes sure that the script was used.
  EXPECT_EQ(ui::Modal::pending(), 0);
}

}  // namespace
