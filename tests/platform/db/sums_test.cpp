// Sums over an index range by groups (Table::sumRange), on both stores:
// each figure as a walk of the cursor over the same range adds it up.

#include <QDate>
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "dbfixture.h"
#include "platform/db/postgres_engine.h"
#include "tests/support/ztracenatabulka.h"

using db::Table;

namespace {

struct JrnRow {
  const char* ext;
  const char* pos;
  const char* kav;
  QDate dat;
  QVariant kus;  // null: no quantity
};

void addJournal(Table& t, const std::vector<JrnRow>& rows) {
  for (const JrnRow& r : rows) {
    t.append();
    t["JRN_EXT"] = r.ext;
    t["JRN_POS"] = r.pos;
    t["JRN_KAV"] = r.kav;
    if (r.dat.isValid()) t["JRN_DAT"] = r.dat;
    if (!r.kus.isNull()) t["JRN_KUS"] = r.kus;
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  }
}

// The groups as the cursor walks the range: the keys' texts, the rows and
// the quantity of each.
using Walked = std::map<QStringList, std::pair<qint64, double>>;

Walked walk(Table& t, const QVariantList& from, const QVariantList& to, const QStringList& by,
            const Table::Equal& equal) {
  Walked w;
  if (from.isEmpty() && to.isEmpty()) t.cancelRange();
  else t.setRange(from, to);
  for (t.first(); !t.eof(); t.next()) {
    bool holds = true;
    for (const auto& [f, v] : equal) holds = holds && t[f].value() == v;
    if (!holds) continue;
    QStringList k;
    for (const QString& f : by) k << t[f].value().toString();
    auto& g = w[k];
    ++g.first;
    g.second += t["JRN_KUS"].asFloat();
  }
  t.cancelRange();
  return w;
}

Walked summed(const std::vector<Table::Group>& groups) {
  Walked w;
  for (const Table::Group& g : groups) {
    QStringList k;
    for (const QVariant& v : g.keys) k << v.toString();
    EXPECT_FALSE(w.count(k)) << "group twice: " << k.join(QLatin1Char('/')).toStdString();
    w[k] = {g.rows, g.sums.at(0)};
  }
  return w;
}

const std::vector<JrnRow> kJournal = {
    {"0000001", "001", "A00001", QDate(2026, 1, 5), 3.5},
    {"0000001", "001", "A00001", QDate(2026, 1, 6), -1.25},
    {"0000001", "001", "A00002", QDate(2026, 1, 6), 10},
    {"0000001", "002", "A00001", QDate(2026, 2, 1), 7},
    {"0000002", "001", "A00001", QDate(2026, 2, 1), 0.1},
    {"0000002", "001", "A00001", QDate(2026, 2, 1), 0.2},
    {"0000003", "003", "A00003", QDate(2026, 3, 1), -4},
    {"0000004", "001", "A00004", QDate(2026, 3, 2), 1},
};

}  // namespace

// Ranges of the index (whole, a fixed prefix, a span of the first field, a
// span below a fixed field, one past every row) grouped by one, two or no
// fields: the same groups, rows and sums as a walk over the range, in the
// order of the group fields.
TEST_P(DbTest, SumsOverAnIndexRangeAreTheSumsOfAWalkOverIt) {
  Table t(*db, "JRN");
  ASSERT_TRUE(t.open());
  t.setIndex("KAV");
  addJournal(t, kJournal);
  struct Case {
    const char* name;
    QVariantList from, to;
    QStringList by;
    size_t groups;  // how many the rows make
    Table::Equal equal = {};
  };
  const std::vector<Case> cases = {
      {"whole table by document", {}, {}, {"JRN_EXT"}, 4},
      {"one document by position and card", {"0000001"}, {"0000001"}, {"JRN_POS", "JRN_KAV"}, 3},
      {"fixed prefix", {"0000001", "001"}, {"0000001", "001"}, {"JRN_KAV"}, 2},
      {"span of documents", {"0000001"}, {"0000003"}, {"JRN_EXT", "JRN_KAV"}, 4},
      {"span below a fixed field", {"0000001", "001"}, {"0000001", "002"}, {"JRN_POS"}, 2},
      {"no group fields", {"0000002"}, {"0000004"}, {}, 1},
      {"no rows", {"0000005"}, {"0000009"}, {"JRN_EXT"}, 0},
      {"no rows, no group fields", {"0000005"}, {"0000009"}, {}, 0},
      {"one position", {"0000001"}, {"0000004"}, {"JRN_EXT"}, 3, {{"JRN_POS", "001"}}},
      {"one position and card", {}, {}, {"JRN_POS"}, 2, {{"JRN_KAV", "A00001"}}},
      {"a position no row holds", {}, {}, {"JRN_EXT"}, 0, {{"JRN_POS", "007"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Table::Group> g = t.sumRange(c.from, c.to, c.by, {"JRN_KUS"}, c.equal);
    EXPECT_EQ(g.size(), c.groups);
    const Walked s = summed(g), w = walk(t, c.from, c.to, c.by, c.equal);
    ASSERT_EQ(s.size(), w.size());
    for (auto a = s.begin(), b = w.begin(); a != s.end(); ++a, ++b) {
      EXPECT_EQ(a->first, b->first);
      EXPECT_EQ(a->second.first, b->second.first);
      EXPECT_NEAR(a->second.second, b->second.second, 1e-9);
    }
    // In the order of the group fields.
    for (size_t i = 1; i < g.size(); ++i) {
      QStringList p, q;
      for (const QVariant& v : g[i - 1].keys) p << v.toString();
      for (const QVariant& v : g[i].keys) q << v.toString();
      EXPECT_LT(p, q);
    }
  }
  // The cursor stays on its row, its range untouched.
  t.setRange({"0000002"}, {"0000002"});
  const qint64 row = t.rowId();
  t.sumRange({"0000001"}, {"0000004"}, {"JRN_EXT"}, {"JRN_KUS"});
  EXPECT_EQ(t.rowId(), row);
  EXPECT_EQ(t.recordCount(), 2);
}

// An empty value is a group of its own and comes first; a row of no
// quantity adds nothing, and a group of such rows sums to 0 with its rows
// counted.
TEST_P(DbTest, EmptyValuesMakeGroupsOfTheirOwnAndAddNothing) {
  Table t(*db, "JRN");
  ASSERT_TRUE(t.open());
  t.setIndex("KAV");
  addJournal(t, {
                    {"0000001", "001", "A00001", QDate(2026, 1, 5), 2},
                    {"0000001", "001", "", QDate(), 5},
                    {"0000001", "001", "", QDate(), QVariant()},
                    {"0000001", "001", "A00002", QDate(), QVariant()},
                    {"0000001", "001", "A00002", QDate(), QVariant()},
                    {"0000001", "001", "A00001", QDate(2026, 1, 5), 0.5},
                });
  const auto byCard = t.sumRange({"0000001"}, {"0000001"}, {"JRN_KAV"}, {"JRN_KUS"});
  ASSERT_EQ(byCard.size(), 3u);
  EXPECT_EQ(byCard[0].keys, QVariantList{QString()});
  EXPECT_EQ(byCard[0].rows, 2);
  EXPECT_EQ(byCard[0].sums, std::vector<double>{5});
  EXPECT_EQ(byCard[1].keys, QVariantList{QStringLiteral("A00001")});
  EXPECT_EQ(byCard[1].sums, std::vector<double>{2.5});
  EXPECT_EQ(byCard[2].rows, 2);
  EXPECT_EQ(byCard[2].sums, std::vector<double>{0});

  const auto byDate = t.sumRange({"0000001"}, {"0000001"}, {"JRN_DAT"}, {"JRN_KUS"});
  ASSERT_EQ(byDate.size(), 2u);
  EXPECT_TRUE(byDate[0].keys.at(0).isNull());
  EXPECT_EQ(byDate[0].rows, 4);
  EXPECT_EQ(byDate[0].sums, std::vector<double>{5});
  EXPECT_EQ(byDate[1].keys.at(0).toDate(), QDate(2026, 1, 5));
  EXPECT_EQ(byDate[1].sums, std::vector<double>{2.5});
}

// On a name index the range and the order of the groups are those of the
// Czech collation (Č after C, CH after H, letter case not counting, equal
// names by their bytes); each stored name is a group of its own.
TEST_P(DbTest, SumsOverANameIndexFollowTheCzechOrder) {
  Table t(*db, "ITM");
  ASSERT_TRUE(t.open());
  t.setIndex("NAC");
  addItems(t, {{"000001", "Chata", 1},
               {"000002", "Hrad", 2},
               {"000003", "cihla", 4},
               {"000004", "Cihla", 8},
               {"000005", "Čep", 16},
               {"000006", "Dub", 32},
               {"000007", "Čep", 64},
               {"000008", "Buk", 128}});
  struct Case {
    QVariantList from, to;
    QStringList names;
    std::vector<double> sums;
  };
  const std::vector<Case> cases = {
      {{}, {}, {"Buk", "Cihla", "cihla", "Čep", "Dub", "Hrad", "Chata"}, {128, 8, 4, 80, 32, 2, 1}},
      {{"c"}, {"Dub"}, {"Cihla", "cihla", "Čep", "Dub"}, {8, 4, 80, 32}},
      {{"Hrad"}, {"Chata"}, {"Hrad", "Chata"}, {2, 1}},
      {{"Chatb"}, {"Z"}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.join(QLatin1Char(',')).toStdString());
    QStringList names;
    std::vector<double> sums;
    for (const Table::Group& g : t.sumRange(c.from, c.to, {"ITM_NAC"}, {"ITM_MAJ"})) {
      names << g.keys.at(0).toString();
      sums.push_back(g.sums.at(0));
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(sums, c.sums);
  }
}

// The sums see the rows the program's own open transaction wrote.
TEST_P(DbTest, SumsInsideATransactionSeeItsWrites) {
  Table t(*db, "JRN");
  ASSERT_TRUE(t.open());
  t.setIndex("KAV");
  addJournal(t, kJournal);
  db::Transaction tx(*db);
  ASSERT_TRUE(tx.ok()) << db->lastError().toStdString();
  ASSERT_TRUE(t.findKey({"0000002"}));
  t.edit();
  t["JRN_KUS"] = 100.0;
  ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  addJournal(t, {{"0000002", "009", "A00009", QDate(2026, 4, 1), 1000}});
  const auto g = t.sumRange({"0000002"}, {"0000002"}, {}, {"JRN_KUS"});
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].rows, 3);
  EXPECT_NEAR(g[0].sums.at(0), 1100.2, 1e-9);
}

// What cannot be summed, and a table that cannot be read, raise an error
// with the reason; none of them gives a figure.
TEST_P(DbTest, SumsThatCannotBeComputedRaiseTheirReason) {
  Table t(*db, "JRN");
  ASSERT_TRUE(t.open());
  t.setIndex("KAV");
  addJournal(t, kJournal);
  struct Case {
    const char* name;
    std::function<void()> run;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"no such field", [&] { t.sumRange({}, {}, {"JRN_XYZ"}, {"JRN_KUS"}); }, "JRN_XYZ"},
      {"a text summed", [&] { t.sumRange({}, {}, {}, {"JRN_KAV"}); }, "nelze sčítat"},
      {"bounds that differ before their last field",
       [&] { t.sumRange({"0000001", "001"}, {"0000002", "001"}, {}, {"JRN_KUS"}); },
       "neomezuje"},
      {"a filter",
       [&] {
         t.setFilter([](db::Dataset& d) { return d["JRN_KUS"].asFloat() > 0; });
         struct Off {
           Table& t;
           ~Off() { t.setFilter({}); }
         } off{t};
         t.sumRange({}, {}, {}, {"JRN_KUS"});
       },
       "filtr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.run();
      ADD_FAILURE() << "summed";
    } catch (const db::Error& e) {
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << e.message().toStdString();
    }
  }
  // The table taken away under the program.
  const QString name = db->physicalName("JRN");
  if (server())
    ASSERT_TRUE(dbtest::serverExec(spec(), spec().database,
                                   QStringLiteral("DROP TABLE \"%1\"").arg(name.toLower())));
  else ZtratTabulku(*db, dir.path(), QStringLiteral("JRN"));
  try {
    const auto g = t.sumRange({"0000001"}, {"0000004"}, {"JRN_EXT"}, {"JRN_KUS"});
    ADD_FAILURE() << "summed " << g.size() << " groups of a table that is gone";
  } catch (const db::Error& e) {
    EXPECT_FALSE(e.message().trimmed().isEmpty());
    EXPECT_FALSE(dbtest::holdsStatement(e.message())) << e.message().toStdString();
  }
}

namespace {
// A row as the lines of a range or a walk over it give it: the texts, then
// the quantity (0 when empty).
using Line = std::pair<QStringList, double>;

std::vector<Line> sortedLines(const Table::Lines& l, int texts) {
  std::vector<Line> out;
  QString s;
  for (int r = 0; r < l.size(); ++r) {
    Line x;
    for (int k = 0; k < texts; ++k) {
      l.textAt(r, k, s);
      x.first << s;
      QByteArray scratch;
      EXPECT_EQ(l.utf8At(r, k, scratch).toByteArray(), s.toUtf8()) << "the bytes of the same text";
    }
    x.second = l.numberAt(r, 0);
    out.push_back(x);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The cursor's row as a (texts, number) line.
Line lineAt(Table& t, const QStringList& texts, const char* number) {
  Line x;
  for (const QString& f : texts) x.first << t[f].asString();
  x.second = t[number].asFloat();
  return x;
}

std::vector<Line> walkedLines(Table& t, const QVariantList& from, const QVariantList& to,
                              const QStringList& texts, const Table::Equal& equal) {
  std::vector<Line> out;
  if (from.isEmpty() && to.isEmpty()) t.cancelRange();
  else t.setRange(from, to);
  for (t.first(); !t.eof(); t.next()) {
    bool holds = true;
    for (const auto& [f, v] : equal) holds = holds && t[f].value() == v;
    if (holds) out.push_back(lineAt(t, texts, "JRN_KUS"));
  }
  t.cancelRange();
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

// The rows of an index range as the store holds them (Table::linesOfRange),
// on ranges of the kinds the sums take, with rows of an empty card, of a
// card beyond ASCII and of no quantity and rows the open transaction
// wrote (the texts also as their UTF-8 bytes): the same rows with the
// same texts and figures as a walk of the cursor over the range reads, the
// cursor left where it stood.
TEST_P(DbTest, TheRowsOfAnIndexRangeAreTheRowsAWalkOverItReads) {
  Table t(*db, "JRN");
  ASSERT_TRUE(t.open());
  t.setIndex("KAV");
  addJournal(t, kJournal);
  addJournal(t, {{"0000002", "001", "", QDate(), QVariant()},
                 {"0000003", "003", "A00003", QDate(), 0.25},
                 {"0000004", "001", "Č00005", QDate(), 2}});
  db::Transaction tx(*db);
  ASSERT_TRUE(tx.ok()) << db->lastError().toStdString();
  addJournal(t, {{"0000001", "002", "A00009", QDate(2026, 4, 1), 1000}});
  struct Case {
    const char* name;
    QVariantList from, to;
    QStringList texts;
    size_t rows;
    Table::Equal equal = {};
  };
  const std::vector<Case> cases = {
      {"whole table", {}, {}, {"JRN_EXT", "JRN_POS", "JRN_KAV"}, 12},
      {"one document", {"0000001"}, {"0000001"}, {"JRN_POS", "JRN_KAV"}, 5},
      {"fixed prefix", {"0000001", "001"}, {"0000001", "001"}, {"JRN_KAV"}, 3},
      {"span of documents", {"0000002"}, {"0000003"}, {"JRN_EXT", "JRN_KAV"}, 5},
      {"span below a fixed field", {"0000001", "002"}, {"0000001", "009"}, {"JRN_KAV"}, 2},
      {"one card", {}, {}, {"JRN_EXT"}, 5, {{"JRN_KAV", "A00001"}}},
      {"an empty card", {}, {}, {"JRN_EXT"}, 1, {{"JRN_KAV", ""}}},
      {"a card beyond ASCII", {"0000004"}, {"0000004"}, {"JRN_KAV"}, 2},
      {"no texts", {"0000004"}, {"0000004"}, {}, 2},
      {"no rows", {"0000005"}, {"0000009"}, {"JRN_EXT"}, 0},
  };
  t.setRange({"0000002"}, {"0000002"});
  const qint64 row = t.rowId();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Table::Lines l = t.linesOfRange(c.from, c.to, c.texts, {"JRN_KUS"}, c.equal);
    EXPECT_EQ(size_t(l.size()), c.rows);
    const std::vector<Line> read = sortedLines(l, int(c.texts.size()));
    t.setRange({"0000002"}, {"0000002"});
    EXPECT_EQ(t.rowId(), row);
    EXPECT_EQ(read, walkedLines(t, c.from, c.to, c.texts, c.equal));
  }
}

// What the rows of a range cannot be read for raises its reason.
TEST_P(DbTest, RowsOfARangeThatCannotBeReadRaiseTheirReason) {
  Table t(*db, "JRN");
  ASSERT_TRUE(t.open());
  t.setIndex("KAV");
  addJournal(t, kJournal);
  struct Case {
    const char* name;
    QStringList texts, numbers;
    QVariantList from, to;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"no such field", {"JRN_XYZ"}, {"JRN_KUS"}, {}, {}, "JRN_XYZ"},
      {"a date read as a text", {"JRN_DAT"}, {"JRN_KUS"}, {}, {}, "není text"},
      {"a text read as a number", {"JRN_EXT"}, {"JRN_KAV"}, {}, {}, "nelze sčítat"},
      {"bounds that differ before their last field", {"JRN_KAV"}, {"JRN_KUS"}, {"0000001", "001"},
       {"0000002", "001"}, "neomezuje"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      const Table::Lines l = t.linesOfRange(c.from, c.to, c.texts, c.numbers);
      ADD_FAILURE() << "read " << l.size() << " rows";
    } catch (const db::Error& e) {
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << e.message().toStdString();
    }
  }
}

// The rows of one range and the sums of others, on cursors of two tables,
// read at once: each what it gives read alone, on the server in one round
// trip; a read that cannot be made raises its reason.
TEST_P(DbTest, RangesReadAtOnceGiveWhatEachGivesAlone) {
  Table t(*db, "JRN");
  ASSERT_TRUE(t.open());
  t.setIndex("KAV");
  addJournal(t, kJournal);
  Table items(*db, "ITM");
  ASSERT_TRUE(items.open());
  items.setIndex("KAV");
  for (int k = 1; k <= 3; ++k) {
    items.append();
    items["ITM_KAV"] = QStringLiteral("A0000%1").arg(k);
    items["ITM_MAJ"] = 1.5 * k;
    ASSERT_TRUE(items.post()) << items.lastError().toStdString();
  }
  const Table::Lines lines = t.linesOfRange({"0000001"}, {"0000002"}, {"JRN_KAV"}, {"JRN_KUS"});
  const auto sums = t.sumRange({"0000001"}, {"0000004"}, {"JRN_EXT"}, {"JRN_KUS"});
  const auto owned = items.sumRange({"A00002"}, {"A00003"}, {}, {"ITM_MAJ"});
  const quint64 trips = db::serverRoundTrips();
  const std::vector<Table::RangeAnswer> a =
      Table::readRanges({{t, {"0000001"}, {"0000002"}, {"JRN_KAV"}, {"JRN_KUS"}, {}, true},
                         {t, {"0000001"}, {"0000004"}, {"JRN_EXT"}, {"JRN_KUS"}},
                         {items, {"A00002"}, {"A00003"}, {}, {"ITM_MAJ"}}});
  if (server()) {
    EXPECT_EQ(db::serverRoundTrips() - trips, 1u);
  }
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0].lines.size(), 6);
  EXPECT_EQ(sortedLines(a[0].lines, 1), sortedLines(lines, 1));
  EXPECT_EQ(summed(a[1].groups), summed(sums));
  EXPECT_EQ(summed(a[2].groups), (Walked{{{}, {2, 7.5}}}));
  EXPECT_EQ(summed(a[2].groups), summed(owned));
  try {
    Table::readRanges({{t, {"0000001"}, {"0000002"}, {"JRN_KAV"}, {"JRN_KUS"}, {}, true},
                       {items, {}, {}, {}, {"ITM_NAC"}}});
    ADD_FAILURE() << "a text summed";
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.message().contains(QString::fromUtf8("nelze sčítat"))) << e.message().toStdString();
  }
}

namespace {
// The rows a walk over each key's own range reads, each row once however
// many keys find it, as (texts, number) lines in order.
std::vector<Line> walkedKeys(Table& t, const std::vector<QVariantList>& keys, const QStringList& texts,
                             const char* number) {
  std::map<qint64, Line> rows;
  for (const QVariantList& k : keys) {
    t.setRange(k, k);
    for (t.first(); !t.eof(); t.next()) rows[t.rowId()] = lineAt(t, texts, number);
  }
  t.cancelRange();
  std::vector<Line> out;
  for (const auto& [id, x] : rows) out.push_back(x);
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

// The rows of a list of keys (Table::linesOfKeys): the rows a walk over
// each key's range reads, each once, whether the keys are found, missing,
// repeated, spelt in other letter case on a name index (the Czech order
// counts no case but every accent), hold quotes and marks that mean
// something in a statement, or are dates; in one statement however many
// keys (on the server one round trip), none for no keys; the cursor left
// where it stood.
TEST_P(DbTest, TheRowsOfAListOfKeysAreTheRowsTheirRangesHold) {
  Table t(*db, "JRN");
  ASSERT_TRUE(t.open());
  t.setIndex("KAV");
  addJournal(t, kJournal);
  addJournal(t, {{"0000005", "0'1", "a\"b", QDate(2026, 5, 1), 9},
                 {"0000005", "{,}", "\\x", QDate(2026, 5, 2), 8},
                 {"0000006", "001", "Č00005", QDate(2026, 5, 3), 7}});
  Table items(*db, "ITM");
  ASSERT_TRUE(items.open());
  addItems(items, {{"000001", "Chata", 1},
                   {"000002", "Hrad", 2},
                   {"000003", "cihla", 4},
                   {"000004", "Cihla", 8},
                   {"000005", "Čep", 16},
                   {"000006", "Cep", 32},
                   {"000007", "O'Hara \"Dub\"", 64},
                   {"000008", "'); DROP TABLE x; --", 128},
                   {"000009", "$1 ?1 \\ {a,b} 😀", 256},
                   {"a'b\"c\\", "uvozovky", 512}});
  struct Case {
    const char* name;
    Table* table;
    const char* index;
    std::vector<QVariantList> keys;
    QStringList texts;
    const char* number;
    size_t rows;
  };
  const std::vector<Case> cases = {
      {"documents found and missing", &t, "KAV", {{"0000001"}, {"0000009"}, {"0000003"}},
       {"JRN_EXT", "JRN_POS", "JRN_KAV"}, "JRN_KUS", 5},
      {"two fields, repeated", &t, "KAV",
       {{"0000001", "001"}, {"0000002", "001"}, {"0000001", "001"}, {"0000001", "009"}},
       {"JRN_EXT", "JRN_POS"}, "JRN_KUS", 5},
      {"whole keys with quotes and braces", &t, "KAV",
       {{"0000005", "0'1", "a\"b"}, {"0000005", "{,}", "\\x"}, {"0000005", "{,}", "\\X"}},
       {"JRN_POS", "JRN_KAV"}, "JRN_KUS", 2},
      {"a key beyond ASCII", &t, "KAV", {{"0000006", "001", "Č00005"}, {"0000006", "001", "C00005"}},
       {"JRN_KAV"}, "JRN_KUS", 1},
      {"dates", &t, "DAT", {{QDate(2026, 2, 1)}, {QDate(2026, 5, 2)}, {QDate(2027, 1, 1)}},
       {"JRN_EXT"}, "JRN_KUS", 4},
      {"names in other letter case", &items, "NAC", {{"CIHLA"}, {"cihla"}, {"chata"}, {"Čep"}},
       {"ITM_NAC"}, "ITM_MAJ", 4},
      {"names with quotes and marks", &items, "NAC",
       {{"o'hara \"dub\""}, {"'); DROP TABLE x; --"}, {"$1 ?1 \\ {a,b} 😀"}, {"O'Hara"}},
       {"ITM_KAV", "ITM_NAC"}, "ITM_MAJ", 3},
      {"a card with quotes", &items, "KAV", {{"a'b\"c\\"}, {"A'B\"C\\"}, {"000002"}},
       {"ITM_KAV", "ITM_NAC"}, "ITM_MAJ", 2},
      {"no keys", &t, "KAV", {}, {"JRN_EXT"}, "JRN_KUS", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Table& x = *c.table;
    x.setIndex(c.index);
    x.first();
    x.next();
    const qint64 row = x.rowId();
    const quint64 trips = db::serverRoundTrips(), selects = db->engine().readWork().selects;
    const Table::Lines l = x.linesOfKeys(c.keys, c.texts, {c.number});
    const quint64 asked = server() ? db::serverRoundTrips() - trips : db->engine().readWork().selects - selects;
    EXPECT_EQ(asked, c.keys.empty() ? 0u : 1u);
    EXPECT_EQ(x.rowId(), row);
    EXPECT_EQ(size_t(l.size()), c.rows);
    EXPECT_EQ(sortedLines(l, int(c.texts.size())), walkedKeys(x, c.keys, c.texts, c.number));
  }
  // Many keys, most of them missing: still one statement.
  std::vector<QVariantList> many;
  for (int i = 3000; i >= 0; --i) many.push_back({QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0'))});
  t.setIndex("KAV");
  const quint64 trips = db::serverRoundTrips(), selects = db->engine().readWork().selects;
  EXPECT_EQ(t.linesOfKeys(many, {"JRN_EXT"}, {}).size(), 11);
  EXPECT_EQ(server() ? db::serverRoundTrips() - trips : db->engine().readWork().selects - selects, 1u);
  // The table still there after the keys that look like statements.
  EXPECT_EQ(column(items, "ITM_KAV").size(), 10);
}

// Keys of two fields on a name index (the name by the Czech order, the
// card by its bytes) and keys of numbers: the rows their ranges hold.
TEST_P(DbTest, AListOfKeysOnANameAndANumberIndexFindsWhatTheirRangesHold) {
  db->close();
  db = std::make_unique<db::Database>();
  db->declare(items().index("NKV", {db::cz("ITM_NAC"), "ITM_KAV"}).index("MAJ", {"ITM_MAJ"}));
  ASSERT_TRUE(db->open(spec())) << db->lastError().toStdString();
  Table t(*db, "ITM");
  ASSERT_TRUE(t.open());
  addItems(t, {{"000001", "Chata", 1},
               {"000003", "cihla", 4},
               {"000004", "Cihla", 8},
               {"000005", "Čep", 16},
               {"000006", "Cep", 0.1},
               {"000007", "O'Hara", 0.5}});
  struct Case {
    const char* name;
    const char* index;
    std::vector<QVariantList> keys;
    size_t rows;
  };
  const std::vector<Case> cases = {
      {"name and card", "NKV",
       {{"CIHLA", "000003"}, {"cihla", "000004"}, {"Cep", "000005"}, {"čep", "000005"}, {"o'hara", "000007"},
        {"Chata", "000002"}},
       4},
      {"numbers", "MAJ", {{8.0}, {0.1}, {0.5}, {3.0}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t.setIndex(c.index);
    const quint64 trips = db::serverRoundTrips();
    const Table::Lines l = t.linesOfKeys(c.keys, {"ITM_KAV", "ITM_NAC"}, {"ITM_MAJ"});
    if (server()) {
      EXPECT_EQ(db::serverRoundTrips() - trips, 1u);
    }
    EXPECT_EQ(size_t(l.size()), c.rows);
    EXPECT_EQ(sortedLines(l, 2), walkedKeys(t, c.keys, {"ITM_KAV", "ITM_NAC"}, "ITM_MAJ"));
  }
}

// What a list of keys cannot be read for raises its reason, and reads
// nothing.
TEST_P(DbTest, AListOfKeysThatCannotBeReadRaisesItsReason) {
  Table t(*db, "JRN");
  ASSERT_TRUE(t.open());
  t.setIndex("KAV");
  addJournal(t, kJournal);
  struct Case {
    const char* name;
    const char* index;
    std::vector<QVariantList> keys;
    QStringList texts;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"keys of different lengths", "KAV", {{"0000001"}, {"0000001", "001"}}, {"JRN_EXT"}, "různý počet"},
      {"a key longer than the index", "KAV", {{"0000001", "001", "A00001", "x"}}, {"JRN_EXT"}, "nemá"},
      {"a date without value", "DAT", {{QDate(2026, 1, 5)}, {QVariant()}}, {"JRN_EXT"}, "JRN_DAT"},
      {"no such field", "KAV", {{"0000001"}}, {"JRN_XYZ"}, "JRN_XYZ"},
      {"a date read as a text", "KAV", {{"0000001"}}, {"JRN_DAT"}, "není text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t.setIndex(c.index);
    try {
      const Table::Lines l = t.linesOfKeys(c.keys, c.texts, {});
      ADD_FAILURE() << "read " << l.size() << " rows";
    } catch (const db::Error& e) {
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << e.message().toStdString();
    }
  }
  t.setIndex("KAV");
  t.setFilter([](db::Dataset& d) { return d["JRN_KUS"].asFloat() > 0; });
  EXPECT_THROW(t.linesOfKeys({{"0000001"}}, {"JRN_EXT"}, {}), db::Error);
}

// Key searches and sums of ranges asked together: the cursors stand on the
// rows found (one that finds nothing stays where it was), each sum is what
// it is read alone (a range without rows gives no group; one planned once
// gives the same), inside a transaction both see what it wrote, on the
// server in one round trip; a sum that cannot be made raises its reason.
TEST_P(DbTest, KeysAndRangesReadAtOnceGiveWhatEachGivesAlone) {
  Table t(*db, "JRN");
  ASSERT_TRUE(t.open());
  t.setIndex("KAV");
  addJournal(t, kJournal);
  Table items(*db, "ITM"), sums(*db, "ITM");
  for (Table* c : {&items, &sums}) {
    ASSERT_TRUE(c->open());
    c->setIndex("KAV");
  }
  for (int k = 1; k <= 3; ++k) {
    items.append();
    items["ITM_KAV"] = QStringLiteral("A0000%1").arg(k);
    items["ITM_MAJ"] = 1.5 * k;
    ASSERT_TRUE(items.post()) << items.lastError().toStdString();
  }
  const auto alone = t.sumRange({"0000001"}, {"0000004"}, {"JRN_EXT"}, {"JRN_KUS"});
  db::Transaction tx(*db);
  ASSERT_TRUE(tx.ok());
  ASSERT_TRUE(items.findKey({"A00003"}));
  items.edit();
  items["ITM_MAJ"] = 10.0;
  ASSERT_TRUE(items.post()) << items.lastError().toStdString();
  Table other(*db, "ITM");
  ASSERT_TRUE(other.open());
  other.setIndex("KAV");
  ASSERT_TRUE(other.findKey({"A00001"}));
  // A read planned once, asked first here (where the server prepares it).
  std::vector<Table::RangeAnswer> a =
      Table::readRanges({{sums, {"A00001"}, {"A00002"}, {}, {"ITM_MAJ"}, {}, false, true}});
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(summed(a[0].groups), (Walked{{{}, {2, 4.5}}}));
  const quint64 trips = db::serverRoundTrips();
  const std::vector<bool> found = Table::findKeys({{items, {"A00002"}}, {other, {"B00001"}}},
                                                  {{t, {"0000001"}, {"0000004"}, {"JRN_EXT"}, {"JRN_KUS"}},
                                                   {sums, {"A00002"}, {"A00003"}, {}, {"ITM_MAJ"}},
                                                   {sums, {"B"}, {"B"}, {}, {"ITM_MAJ"}},
                                                   {sums, {"A00002"}, {"A00003"}, {}, {"ITM_MAJ"}, {}, false, true}},
                                                  a);
  if (server()) {
    EXPECT_EQ(db::serverRoundTrips() - trips, 1u);
  }
  EXPECT_EQ(found, (std::vector<bool>{true, false}));
  EXPECT_EQ(items["ITM_KAV"].asString(), "A00002");
  EXPECT_EQ(other["ITM_KAV"].asString(), "A00001");
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(summed(a[0].groups), summed(alone));
  EXPECT_EQ(summed(a[1].groups), (Walked{{{}, {2, 13}}}));  // the row written in the transaction
  EXPECT_TRUE(a[2].groups.empty());
  // The read planned once gives the same, asked again with other values.
  EXPECT_EQ(summed(a[3].groups), summed(a[1].groups));
  try {
    Table::findKeys({{items, {"A00001"}}}, {{sums, {}, {}, {}, {"ITM_NAC"}}}, a);
    ADD_FAILURE() << "a text summed";
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.message().contains(QString::fromUtf8("nelze sčítat"))) << e.message().toStdString();
  }
  ASSERT_TRUE(tx.commit()) << db->lastError().toStdString();
}
