// Workbooks written and read back (the parts of the .xlsx file by unzip).

#include "platform/xlsx/workbook.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/mem/memtable.h"
#include "tests/support/sesit.h"

namespace {

// The tests save workbooks into a temporary folder of their own and check the finished file from
// outside, not through the writer. The function here has unzip print one part of the archive and
// returns it as UTF-8 text; if unzip fails or needs more than 20 seconds, the placeholder with the
// part's name comes back, so the content checks that follow fail on it. Single cells are looked up
// through sesit::Nacti by references such as A2. The last test also forks a process and kills it
// during a save to see what stays in the folder.
QString part(const QString& file, const QString& name) {
  QProcess p;
  p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, name});
  if (!p.waitForFinished(20000) || p.exitCode() != 0) return QStringLiteral("<no %1>").arg(name);
  return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(Workbook, DatasetsAsSheetsWithTheirLabelsAndValues) {
  QTemporaryDir dir;
  mem::MemTable t;
  t.addField(QStringLiteral("KAV"), db::FieldType::Text, 10, QStringLiteral("Karta"));
  t.addField(QStringLiteral("KUS"), db::FieldType::Float, 0, QStringLiteral("Kusy"));
  t.addField(QStringLiteral("DAT"), db::FieldType::Date, 0, QStringLiteral("Datum"));
  // No label is given here, so the heading expected in the sheet is the field name itself.
  t.addField(QStringLiteral("OK"), db::FieldType::Boolean);
  t.open();
  t.append();
  t["KAV"] = QStringLiteral("000100");
  t["KUS"] = 2.5;
  t["DAT"] = QDate(2026, 12, 15);
  t["OK"] = true;
  ASSERT_TRUE(t.post());
  t.append();
  t["KAV"] = QString::fromUtf8("Řez <&>");
  ASSERT_TRUE(t.post());
  // The cursor is left on the second record; both exports start from the first record all the
  // same, and must bring the cursor back here.
  t.first();
  t.next();

  const QString path = dir.filePath(QStringLiteral("Sestava k 15.12.2026.xlsx"));
  {
    // The inner block closes this file before the save, so the target exists with content that is
    // no workbook.
    QFile old(path);  // replaced
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("stary");
  }
  xlsx::Workbook wb(path);
  // The result counts the records and not the heading row. A second sheet of the same name gets a
  // number, and sheet indexes start at 0, so index 1 is that second sheet.
  EXPECT_EQ(xlsx::addDataset(wb, QStringLiteral("Položky"), t), 2);
  EXPECT_EQ(xlsx::addDataset(wb, QStringLiteral("Položky"), t), 2);
  EXPECT_EQ(wb.sheetName(1), QString::fromUtf8("Položky (2)"));
  QString error;
  ASSERT_TRUE(wb.save(&error)) << error.toStdString();
  EXPECT_EQ(t["KAV"].asString(), QString::fromUtf8("Řez <&>")) << "the table keeps its row";

  const QString book = part(path, QStringLiteral("xl/workbook.xml"));
  EXPECT_TRUE(book.contains(QString::fromUtf8("name=\"Položky\""))) << book.toStdString();
  EXPECT_TRUE(book.contains(QString::fromUtf8("name=\"Položky (2)\"")));
  const QString strings = part(path, QStringLiteral("xl/sharedStrings.xml"));
  // The raw XML is searched, so the markup characters of the value are expected in their escaped
  // form.
  for (const char* s : {"Karta", "Kusy", "Datum", "OK", "000100", "Řez &lt;&amp;&gt;"})
    EXPECT_TRUE(strings.contains(QString::fromUtf8(s))) << s << strings.toStdString();
  const QString sheet = part(path, QStringLiteral("xl/worksheets/sheet1.xml"));
  // Row 1 holds the labels, so the first record is in row 2 and KUS, the second field, in column
  // B.
  EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"B2\"><v>2.5</v></c>"))) << sheet.toStdString();
  // Dates are stored as day numbers: 1.1.2026 is 46023, and 348 days later gives 46371. The style
  // is what makes the cell show a date instead of that number.
  EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"C2\" s=\"1\"><v>46371</v></c>")));  // 15.12.2026
  EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"D2\" t=\"b\"><v>1</v></c>")));
  EXPECT_FALSE(sheet.contains(QStringLiteral("r=\"B3\""))) << "an empty value leaves the cell empty";
}

// A number field with fixed decimals goes into its cell rounded to them
// and shown with them; one without keeps the system's 15 digits.
TEST(Workbook, NumbersAsTheReportsPrintThem) {
  QTemporaryDir dir;
  mem::MemTable t;
  auto pole = [&t](const char* jmeno, const char* format) {
    db::FieldDef f;
    f.name = QString::fromLatin1(jmeno);
    f.type = db::FieldType::Float;
    f.displayFormat = QString::fromLatin1(format);
    t.addField(f);
  };
  pole("CAS", "#,##0.00");
  pole("CEN", "#,##0.000");
  pole("KUS", "#,##0.###");
  pole("MAR", "#,##0.00");
  t.open();
  t.append();
  t["CAS"] = 15000 / 1.21;  // 12396.694214876...
  t["CEN"] = 2.0 / 3;
  // The binary sum is 0.7999999999999999. The format of KUS has only optional decimals, so nothing
  // is rounded to a fixed count, and 15 digits give 0.8 with no cell format.
  t["KUS"] = 0.1 + 0.7;
  // Rounding this tiny negative number to two decimals could leave a negative zero; the cell must
  // hold a plain 0.
  t["MAR"] = (0.1 + 0.7 - 0.8) / 0.008;  // -1.4E-14
  ASSERT_TRUE(t.post());
  const QString path = dir.filePath(QStringLiteral("Sestava.xlsx"));
  xlsx::Workbook wb(path);
  xlsx::addDataset(wb, QStringLiteral("Sestava"), t);
  QString error;
  ASSERT_TRUE(wb.save(&error)) << error.toStdString();
  const auto bunky = sesit::Nacti(path);
  // The expected cell format keeps the fixed decimals of the field's format but not its thousands
  // grouping.
  const struct {
    const char* bunka;
    const char* hodnota;
    const char* format;
  } cases[] = {{"A2", "12396.69", "0.00"}, {"B2", "0.667", "0.000"}, {"C2", "0.8", ""},
               {"D2", "0", "0.00"}};
  for (const auto& c : cases) {
    EXPECT_EQ(bunky.value(QString::fromLatin1(c.bunka)).hodnota, QString::fromLatin1(c.hodnota))
        << c.bunka;
    EXPECT_EQ(bunky.value(QString::fromLatin1(c.bunka)).format, QString::fromLatin1(c.format))
        << c.bunka;
  }
}

// Saving does not create the folder; it returns false and puts the full path and the reason into
// the error text, which is compared word for word.
TEST(Workbook, AFolderThatIsMissingGivesTheReason) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("chybi/sesit.xlsx"));
  xlsx::Workbook wb(path);
  wb.write(wb.addSheet(QStringLiteral("A")), 0, 0, 1.0);
  QString error;
  EXPECT_FALSE(wb.save(&error));
  EXPECT_EQ(error, QStringLiteral("Soubor ") + path + QString::fromUtf8(" nelze vytvořit: složka neexistuje"));
  EXPECT_FALSE(QFile::exists(path));
}

// A save killed while it writes leaves only its temporary file beside the
// target, and the old workbook whole; the next save of the same target
// writes the workbook and removes what the killed one left: one file.
TEST(Workbook, ASaveKilledMidWriteLeavesNothingAfterTheNextSave) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Sestava.xlsx"));
  {
    xlsx::Workbook old(path);
    old.write(old.addSheet(QStringLiteral("Stara")), 0, 0, QStringLiteral("stara"));
    ASSERT_TRUE(old.save());
  }
  // Hidden files must be listed, because the temporary file's name begins with a dot. Sorting
  // makes the result independent of the directory's order.
  const auto files = [&] {
    QStringList r = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    r.sort();
    return r;
  };
  // The child writes a workbook large enough to be caught writing; the
  // kill comes once its temporary file has grown. A child that was done
  // before that is tried again with more rows.
  bool killed = false;
  // At most three attempts are made, with 40000, 160000 and 640000 rows of eight cells.
  for (int rows = 40000; rows <= 640000 && !killed; rows *= 4) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must leave through _exit: a normal return would run the destructor of its copy of
    // the QTemporaryDir and delete the folder the parent is still using.
    if (child == 0) {
      xlsx::Workbook wb(path);
      const int sheet = wb.addSheet(QStringLiteral("Velka"));
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 8; ++c) wb.write(sheet, r, c, double(r * 8 + c) / 7.0);
      ::_exit(wb.save() ? 0 : 1);
    }
    // The name carries the process number of the writer, so for child 1234 the prefix is
    // .Sestava.xlsx.1234- and files of other processes do not match.
    const QString temp = QStringLiteral(".Sestava.xlsx.%1-").arg(child);
    QDeadlineTimer deadline(60000);
    int status = 0;
    while (!deadline.hasExpired()) {
      // With WNOHANG the call returns 0 while the child runs; once it returns the child's number,
      // the child is already reaped and must not be killed or waited for again.
      if (::waitpid(child, &status, WNOHANG) == child) break;  // done before it was caught
      bool growing = false;
      for (const QString& n : files())
        if (n.startsWith(temp) && QFileInfo(dir.filePath(n)).size() > 0) growing = true;
      if (growing) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        // The child may still finish between the size check and the signal. Only a death by signal
        // counts; otherwise the next round tries more rows.
        killed = WIFSIGNALED(status);
        break;
      }
      QThread::usleep(200);
    }
    if (!killed && !deadline.hasExpired()) {
      // Finished before the kill: the old workbook was replaced whole.
      xlsx::Workbook back(path);
      // The old content is put back, because the check after the loop looks for its text in the
      // target.
      back.write(back.addSheet(QStringLiteral("Stara")), 0, 0, QStringLiteral("stara"));
      ASSERT_TRUE(back.save());
    }
  }
  ASSERT_TRUE(killed) << "no save could be caught writing";
  QStringList left = files();
  // The two files are the target and the killed save's temporary file.
  ASSERT_EQ(left.size(), 2) << left.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(left.filter(QStringLiteral(".tmp")).size(), 1);
  EXPECT_TRUE(part(path, QStringLiteral("xl/sharedStrings.xml")).contains(QStringLiteral("stara")));

  // This save runs in the parent, whose process number differs from the one in the leftover's
  // name, so the clean-up has to recognise a file made by another process.
  xlsx::Workbook next(path);
  next.write(next.addSheet(QStringLiteral("Nova")), 0, 0, QStringLiteral("nova"));
  QString error;
  ASSERT_TRUE(next.save(&error)) << error.toStdString();
  EXPECT_EQ(files(), QStringList{QStringLiteral("Sestava.xlsx")});
  EXPECT_TRUE(part(path, QStringLiteral("xl/sharedStrings.xml")).contains(QStringLiteral("nova")));
}

}  // namespace
