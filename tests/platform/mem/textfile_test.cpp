#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/mem/memtable.h"
#include "platform/text/format.h"

using db::FieldType;
using mem::MemTable;

namespace {

// The run's decimal separator must not leak into the file.
class TextFile : public ::testing::Test {
 protected:
  void SetUp() override { text::Format::setDecimalSeparator(QLatin1Char(',')); }
  void TearDown() override { text::Format::resetToLocale(); }
};

db::TableDef historyDef() {
  return db::TableBuilder("HIS")
      .fixed("HIS")
      .text("HIS_KAV", 6, "Karta")
      .text("HIS_NAZ", 40, "Název")
      .flt("HIS_KUS")
      .date("HIS_DAT", "Datum")
      .boolean("HIS_MAN", "Platí")
      .text("HIS_POZ", 10, "Pozn")
      .hidden()
      .calculated("HIS_CEL", FieldType::Float, "Celkem")
      .datetime("HIS_CAS", "Cas")
      .blob("HIS_OBR", "Obr")
      .index("KAVD", {db::desc("HIS_KAV")})
      .calc([](db::Dataset& ds) {
        if (ds["HIS_KUS"].isNull()) ds["HIS_CEL"].clear();
        else ds["HIS_CEL"] = ds["HIS_KUS"].asFloat() * 2;
      });
}

TEST_F(TextFile, WritesLabelsQuotedValuesAndCp1250) {
  MemTable t(historyDef());
  t.open();
  t.append();
  t["HIS_KAV"] = "A1";
  t["HIS_NAZ"] = "Čáp \"velký\" 50%";
  t["HIS_KUS"] = 1.5;
  t["HIS_DAT"] = QDate(2024, 3, 5);
  t["HIS_MAN"] = true;
  t["HIS_POZ"] = "skryto";
  t["HIS_CAS"] = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
  t["HIS_OBR"] = QVariant(QByteArray("\x01\x02", 2));
  ASSERT_TRUE(t.post());
  t.append();
  t["HIS_KAV"] = "B2";
  t["HIS_MAN"] = false;
  t["HIS_CAS"] = QDateTime(QDate(2024, 12, 31), QTime(0, 0));
  ASSERT_TRUE(t.post());
  t.setIndex("KAVD");  // rows in the order of the current index

  QTemporaryDir dir;
  QString path = dir.filePath("Historie.txt");
  {
    QFile old(path);  // an existing file is replaced, not appended to
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("stary obsah, delsi nez novy soubor ........................................"
              "...................................................................\r\n");
  }
  t.saveToTextFile(path);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray expected =
      "\"Karta\",\"N\xE1zev\",\"HIS_KUS\",\"Datum\",\"Plat\xED\",\"Pozn\",\"Celkem\",\"Cas\","
      "\"Obr\",\r\n"
      "\"B2\",,,,\"False\",,,\"31/12/2024\",,\r\n"
      "\"A1\",\"\xC8\xE1p \"\"velk\xFD\"\" 50%%\",\"1.5\",\"05/03/2024\",\"True\",,\"3\","
      "\"05/03/2024 14:07:09\",,\r\n";
  EXPECT_EQ(f.readAll(), expected);
}

TEST_F(TextFile, ValueForms) {
  struct Case {
    FieldType type;
    QVariant value;
    QByteArray cell;
  } cases[] = {
      {FieldType::Float, 0.1 + 0.2, "\"0.3\""},
      {FieldType::Float, -2.0, "\"-2\""},
      {FieldType::Float, 0.0, "\"0\""},
      {FieldType::Float, 1234567.125, "\"1234567.125\""},
      {FieldType::Float, 1e20, "\"1E20\""},
      {FieldType::Float, 0.0000015, "\"1.5E-6\""},
      {FieldType::Integer, 42, "\"42\""},
      {FieldType::Integer, QVariant(), ""},
      {FieldType::Text, "a\nb\rc%", "\"a%nb%cc%%\""},
      {FieldType::Text, "", ""},
      {FieldType::Text, "€ 中", "\"\x80 ?\""},
      {FieldType::Memo, "dlouhý", "\"dlouh\xFD\""},
      {FieldType::Date, QDate(1999, 1, 2), "\"02/01/1999\""},
      {FieldType::Date, QVariant(), ""},
      {FieldType::Time, QTime(9, 5, 7), "\"9:05:07\""},
  };
  for (const auto& c : cases) {
    MemTable t;
    t.addField("X", c.type, 0, "X");
    t.open();
    t.append();
    t["X"] = c.value;
    ASSERT_TRUE(t.post());
    EXPECT_EQ(t.textFileBytes(), "\"X\",\r\n" + c.cell + ",\r\n") << c.value.toString().toStdString();
  }
}

// A number field with fixed decimals in its display format is written as
// it is printed: rounded half away from zero to them, never "-0.00"; other
// number fields keep the general form.
TEST_F(TextFile, NumbersOfAFieldWithFixedDecimalsAreWrittenAsPrinted) {
  struct Case {
    const char* format;
    double value;
    QByteArray cell;
  } cases[] = {
      {"#,##0.00", 0.1 + 0.7, "\"0.80\""},
      {"#,##0.00", (0.1 + 0.7 - 0.8) / 0.008, "\"0.00\""},  // -1.4E-14
      {"#,##0.00", 12396.694214876033, "\"12396.69\""},
      {"#,##0.00", -0.205, "\"-0.21\""},
      {"#,##0.00", 2.675, "\"2.68\""},
      {"#,##0.00", 1234567.0, "\"1234567.00\""},
      {"#,##0.000", 2100, "\"2100.000\""},
      {"#,##0.###", 0.1 + 0.7, "\"0.8\""},
      {"#,##0.###", 2.5, "\"2.5\""},
  };
  for (const auto& c : cases) {
    MemTable t;
    db::FieldDef f;
    f.name = "X";
    f.type = FieldType::Float;
    f.displayFormat = QString::fromLatin1(c.format);
    t.addField(f);
    t.open();
    t.append();
    t["X"] = c.value;
    ASSERT_TRUE(t.post());
    EXPECT_EQ(t.textFileBytes(), "\"X\",\r\n" + c.cell + ",\r\n") << c.format << " " << c.value;
  }
}

TEST_F(TextFile, EmptyTableHasHeaderOnlyAndBadPathThrows) {
  MemTable t(historyDef());
  t.open();
  EXPECT_TRUE(t.textFileBytes().endsWith("\"Obr\",\r\n"));
  EXPECT_EQ(t.textFileBytes().count("\r\n"), 1);
  QTemporaryDir dir;
  EXPECT_THROW(t.saveToTextFile(dir.filePath("chybi/soubor.txt")), db::Error);
}

// Without the sync to disk a file is still replaced whole: the new bytes
// under the old name, no file of the writing left behind; a failure keeps
// what was there.
TEST_F(TextFile, AFileNotSyncedReplacesTheOldOneWhole) {
  MemTable t(historyDef());
  t.open();
  t.append();
  t["HIS_KAV"] = "A1";
  ASSERT_TRUE(t.post());
  QTemporaryDir dir;
  const QString path = dir.filePath("Historie.txt");
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("stary obsah, delsi nez novy ...........................................\r\n");
  }
  t.saveToTextFile(path, false);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), t.textFileBytes());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Historie.txt")});
  // A folder of that name is not replaced by a file.
  ASSERT_TRUE(QDir(dir.path()).mkdir("Slozka.txt"));
  EXPECT_THROW(t.saveToTextFile(dir.filePath("Slozka.txt"), false), db::Error);
  EXPECT_TRUE(QFileInfo(dir.filePath("Slozka.txt")).isDir());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Historie.txt")});
  EXPECT_THROW(t.saveToTextFile(dir.filePath("chybi/soubor.txt"), false), db::Error);
}


// Rows filled from the same texts, dates and numbers (as a history is) and
// rows whose values merely look alike: every cell is its own row's value,
// in the file and in the order of a text index.
TEST_F(TextFile, RowsSharingTheirValuesAreWrittenAndSortedByTheirOwn) {
  MemTable t;
  t.addField("K", FieldType::Text, 10, "K");
  t.addField("N", FieldType::Float, 0, "N");
  t.addField("D", FieldType::Date, 0, "D");
  t.addIndex("K", {"K"});
  t.open();
  const QString b = QStringLiteral("B1"), a = QStringLiteral("A1"), cz = QStringLiteral("Č\"1");
  QString bCopy = b;
  bCopy.detach();  // the same text in memory of its own
  QString bChanged = b;
  bChanged[1] = QLatin1Char('2');  // same length, other text
  const QDate day(2026, 3, 4);
  const struct {
    QVariant k, n, d;
  } rows[] = {
      {b, 1.5, day},
      {b, 1.5, day},
      {bChanged, 1.5, day.addDays(1)},
      {a, 2.25, day},
      {bCopy, -0.5, QVariant()},
      {cz, -0.5, day},
      {cz, QVariant(), day},
      {b, 1.75, day},
      {QString(), 1.5, day},
  };
  for (const auto& r : rows) ASSERT_TRUE(t.appendRow({r.k, r.n, r.d}));
  const QByteArray head = "\"K\",\"N\",\"D\",\r\n";
  const QByteArray inserted = head +
      "\"B1\",\"1.5\",\"04/03/2026\",\r\n"
      "\"B1\",\"1.5\",\"04/03/2026\",\r\n"
      "\"B2\",\"1.5\",\"05/03/2026\",\r\n"
      "\"A1\",\"2.25\",\"04/03/2026\",\r\n"
      "\"B1\",\"-0.5\",,\r\n"
      "\"\xC8\"\"1\",\"-0.5\",\"04/03/2026\",\r\n"
      "\"\xC8\"\"1\",,\"04/03/2026\",\r\n"
      "\"B1\",\"1.75\",\"04/03/2026\",\r\n"
      ",\"1.5\",\"04/03/2026\",\r\n";
  EXPECT_EQ(t.textFileBytes(), inserted);
  t.setIndex("K");  // ties in the order the rows came
  const QByteArray sorted = head +
      ",\"1.5\",\"04/03/2026\",\r\n"
      "\"A1\",\"2.25\",\"04/03/2026\",\r\n"
      "\"B1\",\"1.5\",\"04/03/2026\",\r\n"
      "\"B1\",\"1.5\",\"04/03/2026\",\r\n"
      "\"B1\",\"-0.5\",,\r\n"
      "\"B1\",\"1.75\",\"04/03/2026\",\r\n"
      "\"B2\",\"1.5\",\"05/03/2026\",\r\n"
      "\"\xC8\"\"1\",\"-0.5\",\"04/03/2026\",\r\n"
      "\"\xC8\"\"1\",,\"04/03/2026\",\r\n";
  EXPECT_EQ(t.textFileBytes(), sorted);
}

// Every date of the file is the calendar's own: each day of the years
// around the turns of the centuries and the ends of the range, as QDate
// writes it, and nothing before the year 1 or after 9999 is cut short.
TEST_F(TextFile, DatesAreWrittenAsTheCalendarHasThem) {
  std::vector<QDate> days;
  for (const auto& [from, to] : {std::pair{QDate(1, 1, 1), QDate(1, 3, 1)},
                                 std::pair{QDate(1582, 10, 1), QDate(1582, 10, 31)},
                                 std::pair{QDate(1899, 12, 1), QDate(1901, 3, 1)},
                                 std::pair{QDate(1999, 12, 1), QDate(2001, 3, 1)},
                                 std::pair{QDate(2099, 12, 1), QDate(2101, 3, 1)},
                                 std::pair{QDate(9999, 11, 1), QDate(9999, 12, 31)}})
    for (QDate d = from; d <= to; d = d.addDays(1)) days.push_back(d);
  days.push_back(QDate(-1, 12, 31));
  days.push_back(QDate(10000, 1, 1));
  MemTable t;
  t.addField("D", FieldType::Date, 0, "D");
  t.open();
  QByteArray expected = "\"D\",\r\n";
  for (const QDate& d : days) {
    ASSERT_TRUE(t.appendRow({d}));
    expected += "\"" + d.toString(QStringLiteral("dd/MM/yyyy")).toLatin1() + "\",\r\n";
  }
  EXPECT_EQ(t.textFileBytes(), expected);
}

// Rows sorted on an index whose keys have few values (counted into place)
// and many (compared), each with ties: the order of the keys, ties in the
// order the rows came.
TEST_F(TextFile, RowsOfFewAndManyKeysKeepTheirOrderOfTies) {
  for (const int keys : {3, 50000}) {
    SCOPED_TRACE(keys);
    MemTable t;
    t.addField("K", FieldType::Integer, 0, "K");
    t.addField("N", FieldType::Integer, 0, "N");
    t.addIndex("KD", {db::desc("K")});
    t.open();
    std::vector<std::pair<int, int>> rows;
    for (int i = 0; i < 600; ++i) {
      const int k = int((quint64(i) * 7919u) % quint64(keys)) * (i % 2 ? 1 : -1);
      rows.push_back({k, i});
      ASSERT_TRUE(t.appendRow({k, i}));
    }
    t.setIndex("KD");
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QByteArray expected = "\"K\",\"N\",\r\n";
    for (const auto& [k, n] : rows) expected += "\"" + QByteArray::number(k) + "\",\"" + QByteArray::number(n) + "\",\r\n";
    EXPECT_EQ(t.textFileBytes(), expected);
  }
}

}  // namespace
