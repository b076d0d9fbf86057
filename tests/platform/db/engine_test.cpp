// What both engines must store and order alike.
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QDir>
#include <algorithm>
#include <functional>

#include "platform/db/collation.h"
#include "platform/db/invariant.h"
#include "tests/platform/db/dbfixture.h"

using db::Table;

namespace {

// The names of the indexes the store itself holds on a table, from the
// engine's own catalogue (lower case).
QStringList storedIndexes(const db::ConnectionSpec& s, const QString& table) {
  QStringList r;
  if (s.kind == db::ConnectionSpec::Kind::Embedded) {
    sqlite3* raw = nullptr;
    const QByteArray file = QDir(s.folder).filePath("dravix.db").toUtf8();
    if (sqlite3_open_v2(file.constData(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sqlite3_errmsg(raw);
      sqlite3_close(raw);
      return r;
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 "
                            "COLLATE NOCASE AND sql IS NOT NULL", -1, &st, nullptr);
    const QByteArray t = table.toUtf8();
    sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW)
      r << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toLower();
    sqlite3_finalize(st);
    sqlite3_close(raw);
  } else {
    const QByteArray conninfo = QStringLiteral("host='%1' port=%2 user='%3' dbname='%4'")
                                    .arg(s.host).arg(s.port).arg(s.user, s.database).toUtf8();
    PGconn* c = PQconnectdb(conninfo.constData());
    if (PQstatus(c) != CONNECTION_OK) {
      ADD_FAILURE() << PQerrorMessage(c);
      PQfinish(c);
      return r;
    }
    const QByteArray t = table.toLower().toUtf8();
    const char* params[] = {t.constData()};
    PGresult* res = PQexecParams(c, "SELECT indexname FROM pg_indexes WHERE tablename = $1 AND "
                                    "indexname <> tablename || '_pkey'",
                                 1, nullptr, params, nullptr, nullptr, 0);
    for (int i = 0; i < PQntuples(res); ++i) r << QString::fromUtf8(PQgetvalue(res, i, 0));
    PQclear(res);
    PQfinish(c);
  }
  r.sort();
  return r;
}

}  // namespace

TEST_P(DbTest, CzechOrderIsTheOrderOfTheProgramsCollation) {
  const QStringList names = {
      "Dvořák", "Dvorak", "DVOŘÁK", "Řeka", "Rak", "rak", "Šimon", "Sova", "Žába", "Zeman",
      "Chata", "CH", "Ch", "Hora", "Ivan", "Cihla", "Čáp", "cap", "Ďábel", "Dub", "Ťuk", "Tur",
      "Úl", "Ůl", "uhel", "Ábel", "abeceda", "1 Máj", "10 M", "2 x", "a-b", "a b", "ab", "",
      "Ó", "Ondra", "Ěta", "Eta", "Ňadro", "Nora"};
  Table t(*db, "ITM");
  ASSERT_TRUE(t.open());
  int k = 0;
  for (const auto& n : names) {
    t.append();
    t["ITM_KAV"] = QString::number(++k).rightJustified(6, QLatin1Char('0'));
    t["ITM_NAC"] = n;
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  }
  auto less = [](const QString& a, const QString& b) { return db::czechCompare(a, b) < 0; };
  QStringList expected = names;
  std::stable_sort(expected.begin(), expected.end(), less);  // equal names in posting order
  t.setIndex("NAC");
  EXPECT_EQ(column(t, "ITM_NAC"), expected);
  QStringList back;
  for (t.last(); !t.bof(); t.prior()) back.prepend(t["ITM_NAC"].asString());
  EXPECT_EQ(back, expected);
  // Letter case does not count, accents do.
  ASSERT_TRUE(t.findKey({"DVOŘÁK"}));
  EXPECT_EQ(t["ITM_NAC"].asString(), "Dvořák");
  ASSERT_TRUE(t.findKey({"dvorak"}));
  EXPECT_EQ(t["ITM_NAC"].asString(), "Dvorak");
  EXPECT_FALSE(t.findKey({"Dvořak"}));
  // A range of names is the one the collation gives.
  QStringList inRange;
  for (const auto& n : expected)
    if (db::czechCompare(n, "CH") >= 0 && db::czechCompare(n, "CHZ") <= 0) inRange << n;
  t.setRange({"CH"}, {"CHZ"});
  EXPECT_EQ(column(t, "ITM_NAC"), inRange);
  EXPECT_EQ(t.recordCount(), inRange.size());
}

TEST_P(DbTest, EveryFieldTypeKeepsItsValueAndEmptyValuesStayEmpty) {
  db->declare(db::TableBuilder("ALL")
                  .perFirm("All")
                  .text("A_TXT", 20)
                  .memo("A_MEM")
                  .blob("A_BLB")
                  .flt("A_FLT")
                  .smallint("A_SMA")
                  .integer("A_INT")
                  .date("A_DAT")
                  .time("A_TIM")
                  .datetime("A_DTM")
                  .boolean("A_BOO")
                  .index("TXT", {"A_TXT"}, true)
                  .index("DAT", {"A_DAT"}));
  Table t(*db, "ALL");
  ASSERT_TRUE(t.open()) << t.lastError().toStdString();
  const QByteArray blob("\0\1\2\xff'\\", 6);
  const QString memo = QStringLiteral("řádek 1\r\nřádek \"2\" 'x' \\ %1").arg(QString(300, 'z'));
  const QDateTime stamp(QDate(2026, 2, 28), QTime(13, 14, 15, 16));
  t.append();
  t["A_TXT"] = "1 Žluťoučký kůň";
  t["A_MEM"] = memo;
  t["A_BLB"] = QVariant(blob);
  t["A_FLT"] = -1234.5678901234567;
  t["A_SMA"] = -300;
  t["A_INT"] = 2000000000;
  t["A_DAT"] = QDate(1899, 12, 30);
  t["A_TIM"] = QTime(23, 59, 59, 999);
  t["A_DTM"] = stamp;
  t["A_BOO"] = true;
  ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  t.append();
  t["A_TXT"] = "2 prázdný";
  ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  t.append();
  t["A_TXT"] = "3 nuly";
  t["A_FLT"] = 0.1;
  t["A_SMA"] = 0;
  t["A_INT"] = 0;
  t["A_DAT"] = QDate(2000, 1, 1);
  t["A_TIM"] = QTime(0, 0);
  t["A_BOO"] = false;
  t["A_MEM"] = "";
  t["A_BLB"] = QVariant(QByteArray(""));
  ASSERT_TRUE(t.post()) << t.lastError().toStdString();

  t.setIndex("TXT");
  ASSERT_TRUE(t.findKey({"1 Žluťoučký kůň"}));
  EXPECT_EQ(t["A_MEM"].asString(), memo);
  EXPECT_EQ(t["A_BLB"].value().toByteArray(), blob);
  EXPECT_EQ(t["A_FLT"].asFloat(), -1234.5678901234567);
  EXPECT_EQ(t["A_SMA"].asInteger(), -300);
  EXPECT_EQ(t["A_INT"].asInteger(), 2000000000);
  EXPECT_EQ(t["A_DAT"].asDate(), QDate(1899, 12, 30));
  EXPECT_EQ(t["A_TIM"].asTime(), QTime(23, 59, 59, 999));
  EXPECT_EQ(t["A_DTM"].asDateTime(), stamp);
  EXPECT_TRUE(t["A_BOO"].asBoolean());

  ASSERT_TRUE(t.findKey({"2 prázdný"}));
  EXPECT_FALSE(t["A_TXT"].isNull());
  EXPECT_EQ(t["A_MEM"].asString(), "");
  for (const char* f : {"A_BLB", "A_FLT", "A_SMA", "A_INT", "A_DAT", "A_TIM", "A_DTM", "A_BOO"})
    EXPECT_TRUE(t[f].isNull()) << f;

  ASSERT_TRUE(t.findKey({"3 nuly"}));
  EXPECT_EQ(t["A_FLT"].asFloat(), 0.1);
  for (const char* f : {"A_FLT", "A_SMA", "A_INT", "A_DAT", "A_TIM", "A_BOO"})
    EXPECT_FALSE(t[f].isNull()) << f;  // zero and false are values, not empty
  EXPECT_FALSE(t["A_BOO"].asBoolean());
  EXPECT_EQ(t["A_TIM"].asTime(), QTime(0, 0));

  // An empty date sorts first, in both directions of a move and in ranges.
  t.setIndex("DAT");
  EXPECT_EQ(column(t, "A_TXT"), (QStringList{"2 prázdný", "1 Žluťoučký kůň", "3 nuly"}));
  QStringList back;
  for (t.last(); !t.bof(); t.prior()) back << t["A_TXT"].asString();
  EXPECT_EQ(back, (QStringList{"3 nuly", "1 Žluťoučký kůň", "2 prázdný"}));
  t.setRange({}, {QDate(1999, 12, 31)});
  EXPECT_EQ(column(t, "A_TXT"), (QStringList{"2 prázdný", "1 Žluťoučký kůň"}));
  EXPECT_EQ(t.recordCount(), 2);
  auto rows = t.readRows(1, 5);  // a grid's page past the first row
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].toString(), "1 Žluťoučký kůň");
  ASSERT_TRUE(t.moveTo(1));
  EXPECT_EQ(t["A_TXT"].asString(), "1 Žluťoučký kůň");
  EXPECT_FALSE(t.moveTo(2));
  t.setRange({QDate(1899, 12, 30)}, {QDate(2000, 1, 1)});
  EXPECT_EQ(column(t, "A_TXT"), (QStringList{"1 Žluťoučký kůň", "3 nuly"}));
  t.last();
  t.prior();
  EXPECT_EQ(t["A_TXT"].asString(), "1 Žluťoučký kůň");
  t.prior();
  EXPECT_TRUE(t.bof());
  t.cancelRange();
  EXPECT_TRUE(t.findNearest({QDate(1950, 1, 1)}));
  EXPECT_EQ(t["A_TXT"].asString(), "3 nuly");
}

TEST_P(DbTest, FailedPostInsideATransactionLeavesTheTransactionUsable) {
  Table t(*db, "ITM");
  ASSERT_TRUE(t.open());
  t.setIndex("KAV");
  db::Transaction tx(*db);
  ASSERT_TRUE(tx.ok());
  addItems(t, {{"000001", "A", 1}});
  t.append();
  t["ITM_KAV"] = "000001";
  EXPECT_FALSE(t.post());
  EXPECT_TRUE(t.lastError().contains("již existuje")) << t.lastError().toStdString();
  t.cancel();
  // The routine goes on with another key in the same transaction.
  addItems(t, {{"000002", "B", 2}});
  ASSERT_TRUE(t.findKey({"000001"}));
  t.edit();
  t["ITM_MAJ"] = 5.0;
  ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  ASSERT_TRUE(tx.commit()) << db->lastError().toStdString();
  EXPECT_EQ(column(t, "ITM_KAV"), (QStringList{"000001", "000002"}));
  ASSERT_TRUE(t.findKey({"000001"}));
  EXPECT_EQ(t["ITM_MAJ"].asFloat(), 5.0);
}

// Once every table of the store was found in shape, a table opens without
// a look at the others; a branch switched to or a table declared later
// is still looked at (and made in a store being created).
TEST_P(DbTest, TablesOfAnotherBranchOrDeclaredLaterAreMadeAfterAllWereFound) {
  {
    Table t(*db, "ITM");
    ASSERT_TRUE(t.open()) << t.lastError().toStdString();
    addItems(t, {{"000001", "Rám", 1}});
  }
  const struct {
    const char* what;
    std::function<void()> change;
    const char* table;
    int rows;
  } steps[] = {
      {"the same branch again", [] {}, "ITM", 1},
      {"another branch", [&] { ASSERT_TRUE(db->setBranchCode("0002")); }, "ITM", 0},
      {"a table declared later",
       [&] { db->declare(db::TableBuilder("NEW").perFirm("New").text("NEW_KOD", 3)); }, "NEW", 0},
      {"the first branch again", [&] { ASSERT_TRUE(db->setBranchCode("0001")); }, "ITM", 1},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    Table t(*db, QString::fromLatin1(s.table));
    ASSERT_TRUE(t.open()) << t.lastError().toStdString();
    EXPECT_EQ(t.recordCount(), s.rows);
    t.append();
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
    t.remove();
  }
}

// A cursor's writes count against the table of the branch it writes in
// now: a cursor that wrote on one branch and then writes on another
// without a move between makes a reader of the second branch, standing on
// its first row with the next ones read ahead, read them again (an insert,
// an update, a removal); the first branch's rows stay as they were.
TEST_P(DbTest, WritesAfterTheBranchChangedAreSeenByThatBranchsReaders) {
  Table writer(*db, "ITM");
  ASSERT_TRUE(writer.open()) << writer.lastError().toStdString();
  writer.setIndex("KAV");
  addItems(writer, {{"000005", "Rám", 1}});
  ASSERT_TRUE(db->setBranchCode("0002"));
  Table reader(*db, "ITM");
  ASSERT_TRUE(reader.open()) << reader.lastError().toStdString();
  reader.setIndex("KAV");
  addItems(reader, {{"000001", "Hřeb", 1}, {"000003", "Trám", 3}});
  const struct {
    const char* what;
    std::function<void()> write;  // by the writer, standing where it is
    QStringList next;             // the reader's rows after its first one
  } steps[] = {
      {"an insert", [&] { addItems(writer, {{"000002", "Deska", 2}}); }, {"Deska", "Trám"}},
      {"an update",
       [&] {
         writer.edit();
         writer["ITM_NAC"] = QStringLiteral("Fošna");
         ASSERT_TRUE(writer.post()) << writer.lastError().toStdString();
       },
       {"Fošna", "Trám"}},
      {"a removal", [&] { ASSERT_TRUE(writer.remove()) << writer.lastError().toStdString(); },
       {"Trám"}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    reader.first();  // the rows after it read ahead as they are before the write
    ASSERT_EQ(reader["ITM_NAC"].asString(), QStringLiteral("Hřeb"));
    s.write();
    QStringList next;
    for (reader.next(); !reader.eof(); reader.next()) next << reader["ITM_NAC"].asString();
    EXPECT_EQ(next, s.next);
  }
  ASSERT_TRUE(db->setBranchCode("0001"));
  EXPECT_EQ(column(reader, "ITM_NAC"), QStringList{QStringLiteral("Rám")});
}

TEST_P(DbTest, LetterCaseOfTheBranchCodeNamesTheSameTables) {
  ASSERT_TRUE(db->setBranchCode("ab1"));
  {
    Table t(*db, "ITM");
    ASSERT_TRUE(t.open()) << t.lastError().toStdString();
    addItems(t, {{"000001", "Rám", 1}});
  }
  db::Database other;
  ASSERT_TRUE(other.setBranchCode("AB1"));
  other.declare(*db->table("ITM"));
  ASSERT_TRUE(other.open(spec())) << other.lastError().toStdString();
  Table t(other, "ITM");
  ASSERT_TRUE(t.open()) << t.lastError().toStdString();
  EXPECT_EQ(t.recordCount(), 1);
  EXPECT_EQ(t["ITM_NAC"].asString(), "Rám");
}

TEST_P(DbTest, EditingARowThatAnotherStationDeletedIsNotReportedAsSaved) {
  Table a(*db, "ITM");
  ASSERT_TRUE(a.open());
  a.setIndex("KAV");
  addItems(a, {{"000001", "Rám", 1}, {"000002", "Panel", 1}});
  ASSERT_TRUE(a.findKey({"000001"}));
  db::Database other;
  other.declare(*db->table("ITM"));
  ASSERT_TRUE(other.open(spec())) << other.lastError().toStdString();
  Table b(other, "ITM");
  ASSERT_TRUE(b.open());
  b.setIndex("KAV");
  ASSERT_TRUE(b.findKey({"000001"}));
  ASSERT_TRUE(b.remove());
  a.edit();
  a["ITM_NAC"] = "Rám 2";
  EXPECT_FALSE(a.post());
  EXPECT_FALSE(a.lastError().isEmpty());
  EXPECT_EQ(a.state(), db::Dataset::State::Edit);  // the edit is not thrown away
  a.cancel();
  EXPECT_EQ(a.recordCount(), 1);
}

// A store made before an index was added to a table's declaration gains the
// index when it is opened with the newer declaration, and the index orders
// the rows that were stored before it.
TEST_P(DbTest, AStoreOpenedWithANewerDeclarationGainsItsNewIndex) {
  {
    Table t(*db, "ITM");
    ASSERT_TRUE(t.open());
    addItems(t, {{"000001", "Rám", 3}, {"000002", "Deska", 1}, {"000003", "Spona", 2}});
  }
  const QString name = db->physicalName("ITM");
  EXPECT_EQ(storedIndexes(spec(), name), (QStringList{"itm0001_kav", "itm0001_nac"}));
  db->close();
  db.reset();

  db = std::make_unique<db::Database>();
  db->declare(items().index("MAJ", {"ITM_MAJ", "ITM_KAV"}));
  ASSERT_TRUE(db->open(spec())) << db->lastError().toStdString();
  Table t(*db, "ITM");
  ASSERT_TRUE(t.open()) << t.lastError().toStdString();
  EXPECT_EQ(storedIndexes(spec(), name), (QStringList{"itm0001_kav", "itm0001_maj", "itm0001_nac"}));
  ASSERT_TRUE(t.setIndex("MAJ"));
  t.setRange({2.0}, {3.0});
  EXPECT_EQ(column(t, "ITM_KAV"), (QStringList{"000003", "000001"}));
}

// The suite runs with the engines' invariants checked, so that a step
// that breaks one ends its program: every program of tests/ links the
// object that turns them on.
TEST(EngineInvariants, AreCheckedInTheTestPrograms) { EXPECT_TRUE(db::invariantChecks()); }
