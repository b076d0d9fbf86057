#include <algorithm>
#include <functional>
#include <memory>

#include "dbfixture.h"
#include "platform/db/postgres_engine.h"

using db::Table;

TEST_P(DbTest, ExactAndPartialKeySearch) {
  Table t(*db, "JRN");
  ASSERT_TRUE(t.open());
  t.setIndex("KAV");
  for (auto [e, p, k] : {std::tuple{"0000001", "001", "A00001"}, {"0000001", "002", "A00001"},
                         {"0000002", "001", "A00002"}, {"0000001", "001", "A00003"}}) {
    t.append();
    t["JRN_EXT"] = e;
    t["JRN_POS"] = p;
    t["JRN_KAV"] = k;
    ASSERT_TRUE(t.post());
  }
  EXPECT_TRUE(t.findKey({"0000001", "002", "A00001"}));
  EXPECT_EQ(t["JRN_POS"].asString(), "002");
  // Fewer values match the leading fields; the first such row in index order.
  EXPECT_TRUE(t.findKey({"0000001"}));
  EXPECT_EQ(t["JRN_POS"].asString(), "001");
  EXPECT_EQ(t["JRN_KAV"].asString(), "A00001");
  // No match: false, and the cursor stays where it was.
  t.findKey({"0000002"});
  qint64 before = t.rowId();
  EXPECT_FALSE(t.findKey({"0000009"}));
  EXPECT_EQ(t.rowId(), before);
  EXPECT_EQ(t["JRN_EXT"].asString(), "0000002");
}

// Searches on several cursors at once stand each cursor where findKey
// would: on a filtered cursor, in a range, with a partial key, and where
// nothing is found (that cursor stays where it was).
TEST_P(DbTest, KeySearchesOfSeveralCursorsAtOnceAreEachCursorsFindKey) {
  Table items(*db, "ITM");
  ASSERT_TRUE(items.open());
  items.setIndex("KAV");
  addItems(items, {{"000001", "Rám", 1}, {"000002", "Panel", 5}, {"000003", "Sloupek", 7}});
  Table jrn(*db, "JRN");
  ASSERT_TRUE(jrn.open());
  jrn.setIndex("KAV");
  for (auto [e, p, k] : {std::tuple{"0000001", "002", "000001"}, {"0000001", "001", "000002"},
                         {"0000002", "001", "000001"}, {"0000001", "001", "000001"}}) {
    jrn.append();
    jrn["JRN_EXT"] = e;
    jrn["JRN_POS"] = p;
    jrn["JRN_KAV"] = k;
    ASSERT_TRUE(jrn.post());
  }
  // Each kind of cursor twice: one searched together with others, its twin
  // by findKey alone.
  struct Kind {
    const char* name;
    const char* key;
    std::function<void(Table&)> prepare;
  };
  const std::vector<Kind> kinds = {
      {"ITM", "KAV", [](Table&) {}},
      {"ITM", "KAV", [](Table& t) { t.setFilter([](db::Dataset& d) { return d["ITM_MAJ"].asFloat() > 2; }); }},
      {"JRN", "KAV", [](Table&) {}},
      {"JRN", "KAV", [](Table& t) { t.setRange({"0000001"}, {"0000001"}); }},
  };
  struct Case {
    std::vector<std::pair<int, QVariantList>> searches;  // kind, key
  };
  const std::vector<Case> cases = {
      {{{0, {"000002"}}, {2, {"0000001", "001"}}}},
      {{{0, {"000009"}}, {2, {"0000001", "001", "000001"}}}},
      {{{1, {"000001"}}, {0, {"000003"}}, {1, {"000003"}}}},
      {{{3, {"0000002"}}, {2, {"0000002"}}, {3, {"0000001", "002"}}}},
      {{{0, {}}, {3, {"0000001", "001", "000002"}}}},
      {{{2, {"0000009"}}, {0, {"000001"}}}},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    std::vector<std::unique_ptr<Table>> together, alone;
    std::vector<Table::KeySearch> searches;
    for (const auto& [kind, key] : cases[c].searches) {
      for (auto* list : {&together, &alone}) {
        const Kind& k = kinds[size_t(kind)];
        list->push_back(std::make_unique<Table>(*db, k.name));
        Table& t = *list->back();
        ASSERT_TRUE(t.open());
        t.setIndex(k.key);
        k.prepare(t);
        t.last();  // where a cursor that finds nothing stays
      }
      searches.push_back({*together.back(), key});
    }
    const std::vector<bool> found = Table::findKeys(searches);
    ASSERT_EQ(found.size(), searches.size());
    for (size_t i = 0; i < searches.size(); ++i) {
      const bool one = alone[i]->findKey(searches[i].key);
      EXPECT_EQ(found[i], one) << "case " << c << ", search " << i;
      EXPECT_EQ(together[i]->rowId(), alone[i]->rowId()) << "case " << c << ", search " << i;
      // The walk goes on from the row found as it does after findKey.
      together[i]->next();
      alone[i]->next();
      EXPECT_EQ(together[i]->rowId(), alone[i]->rowId()) << "case " << c << ", search " << i;
      EXPECT_EQ(together[i]->eof(), alone[i]->eof()) << "case " << c << ", search " << i;
    }
  }
  // Inside a transaction the searches see what was posted before them.
  db::Transaction tx(*db);
  ASSERT_TRUE(tx.ok());
  ASSERT_TRUE(items.findKey({"000002"}));
  items.edit();
  items["ITM_MAJ"] = 9.0;
  ASSERT_TRUE(items.post()) << items.lastError().toStdString();
  Table other(*db, "ITM");
  ASSERT_TRUE(other.open());
  other.setIndex("KAV");
  const std::vector<bool> found = Table::findKeys({{other, {"000002"}}, {jrn, {"0000002"}}});
  EXPECT_EQ(found, (std::vector<bool>{true, true}));
  EXPECT_EQ(other["ITM_MAJ"].asFloat(), 9.0);
  EXPECT_EQ(other["ITM_VOL"].asFloat(), 9.0);  // calculated from the row found
  EXPECT_EQ(jrn["JRN_EXT"].asString(), "0000002");
  ASSERT_TRUE(tx.commit()) << db->lastError().toStdString();
}

// Cursors opened with the searches stand where open() stands them, their
// first row asked in the searches' round trip on the server; a filtered
// one opens by itself, an open one is left where it is.
TEST_P(DbTest, CursorsOpenedWithKeySearchesStandAsOpenStandsThem) {
  Table items(*db, "ITM");
  ASSERT_TRUE(items.open());
  items.setIndex("KAV");
  addItems(items, {{"000001", "Rám", 1}, {"000002", "Panel", 5}, {"000003", "Sloupek", 7}});
  Table empty(*db, "JRN"), plain(*db, "ITM"), filtered(*db, "ITM"), twin(*db, "ITM"), open(*db, "ITM");
  filtered.setFilter([](db::Dataset& d) { return d["ITM_MAJ"].asFloat() > 2; });
  ASSERT_TRUE(open.open());
  open.last();
  db::Transaction tx(*db, db::Database::Lock::WithFirstStatement);
  ASSERT_TRUE(tx.ok());
  std::vector<Table::RangeAnswer> none;
  auto trips = [&](const std::vector<Table*>& opening) {
    for (Table* t : opening) t->close();
    const quint64 before = db::serverRoundTrips();
    Table::findKeys({{items, {"000001"}}}, {}, none, opening);
    return db::serverRoundTrips() - before;
  };
  trips({&empty, &plain});  // the statements prepared
  if (server()) {
    EXPECT_EQ(trips({&empty, &plain}), trips({}));
  }
  empty.close();
  plain.close();
  const std::vector<bool> found =
      Table::findKeys({{items, {"000002"}}}, {}, none, {&empty, &plain, &filtered, &open});
  EXPECT_EQ(found, std::vector<bool>{true});
  EXPECT_EQ(items["ITM_KAV"].asString(), "000002");
  ASSERT_TRUE(empty.active() && plain.active() && filtered.active());
  EXPECT_TRUE(empty.eof() && empty.bof());
  EXPECT_EQ(open["ITM_KAV"].asString(), "000003");
  EXPECT_EQ(filtered["ITM_KAV"].asString(), "000002");
  ASSERT_TRUE(twin.open());
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(plain.rowId(), twin.rowId()) << i;
    EXPECT_EQ(plain.eof(), twin.eof()) << i;
    EXPECT_EQ(plain.bof(), twin.bof()) << i;
    plain.next();
    twin.next();
  }
  ASSERT_TRUE(tx.commit()) << db->lastError().toStdString();
}

// A cursor opened with the commit stands, once the transaction has ended,
// where open() stands it, on the rows as that commit left them (on the
// server in the commit's round trip); after a rollback it opens by itself,
// on the rows as they were.
TEST_P(DbTest, CursorOpenedWithTheCommitStandsOnTheRowsAsCommitted) {
  Table items(*db, "ITM");
  ASSERT_TRUE(items.open());
  items.setIndex("KAV");
  addItems(items, {{"000001", "Rám", 1}, {"000002", "Panel", 5}});
  Table later(*db, "ITM");
  auto post = [&](double maj, bool commit) {
    db::Transaction tx(*db, db::Database::Lock::WithFirstStatement);
    EXPECT_TRUE(tx.ok());
    EXPECT_TRUE(items.findKey({"000001"}));
    items.edit();
    items["ITM_MAJ"] = maj;
    EXPECT_TRUE(items.post()) << items.lastError().toStdString();
    const bool taken = later.openWithCommit();
    EXPECT_FALSE(later.active());
    const quint64 before = db::serverRoundTrips();
    if (commit) EXPECT_TRUE(tx.commit()) << db->lastError().toStdString();
    else tx.rollback();
    const quint64 trips = db::serverRoundTrips() - before;
    EXPECT_TRUE(later.openedWithCommit()) << later.lastError().toStdString();
    return std::make_pair(taken, trips);
  };
  const auto [taken, trips] = post(9, true);
  if (server()) {
    EXPECT_TRUE(taken);
    EXPECT_EQ(trips, 1u);
  }
  ASSERT_TRUE(later.active());
  EXPECT_EQ(later["ITM_KAV"].asString(), "000001");
  EXPECT_DOUBLE_EQ(later["ITM_MAJ"].asFloat(), 9);
  later.next();
  EXPECT_EQ(later["ITM_KAV"].asString(), "000002");
  later.close();
  post(3, false);
  ASSERT_TRUE(later.active());
  EXPECT_EQ(later["ITM_KAV"].asString(), "000001");
  EXPECT_DOUBLE_EQ(later["ITM_MAJ"].asFloat(), 9);
  // An open cursor is left where it stands.
  later.next();
  EXPECT_FALSE(later.openWithCommit());
  EXPECT_TRUE(later.openedWithCommit());
  EXPECT_EQ(later["ITM_KAV"].asString(), "000002");
}

// Key searches one after another on a table with calculated fields: each row
// found shows its own values (a field its calculation leaves empty stays
// empty), texts outside ASCII and keys shorter than the one before match
// exactly, and a search that finds nothing leaves the row before as it was.
TEST_P(DbTest, KeySearchesOneAfterAnotherShowOnlyTheRowFound) {
  db::Database d;
  d.declare(db::TableBuilder("CND")
                .perFirm("Cnd")
                .text("CND_KOD", 10)
                .flt("CND_KUS")
                .calculated("CND_ZNA", db::FieldType::Text)
                .calculated("CND_DVA", db::FieldType::Float)
                .index("KOD", {"CND_KOD"}, true)
                .calc([](db::Dataset& ds) {
                  const double kus = ds["CND_KUS"].asFloat();
                  if (kus > 0) ds["CND_ZNA"] = QStringLiteral("kladné");
                  ds["CND_DVA"] = 2 * kus;
                }));
  ASSERT_TRUE(d.open(spec())) << d.lastError().toStdString();
  Table t(d, "CND");
  ASSERT_TRUE(t.open());
  for (const auto& [kod, kus] : {std::pair{"Čáp", 1.0}, {"Cihla", 0.0}, {"Dub", 3.0},
                                 {"Dubina", 0.0}, {"Žába", -1.0}}) {
    t.append();
    t["CND_KOD"] = QString::fromUtf8(kod);
    t["CND_KUS"] = kus;
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  }
  t.setIndex("KOD");
  struct Case {
    const char* key;
    bool found;
    const char* standsOn;  // the row of the cursor after the search
    const char* zna;
    double dva;
  };
  const Case cases[] = {
      {"Dubina", true, "Dubina", "", 0},  {"Čáp", true, "Čáp", "kladné", 2},
      {"Cihla", true, "Cihla", "", 0},    {"Dub", true, "Dub", "kladné", 6},
      {"Žáb", false, "Dub", "kladné", 6}, {"Dubi", false, "Dub", "kladné", 6},
      {"Žába", true, "Žába", "", -2},     {"Čáp", true, "Čáp", "kladné", 2},
      {"Žába", true, "Žába", "", -2},
  };
  for (const Case& c : cases) {
    const QString key = QString::fromUtf8(c.key);
    EXPECT_EQ(t.findKey({key}), c.found) << c.key;
    EXPECT_EQ(t["CND_KOD"].asString(), QString::fromUtf8(c.standsOn)) << c.key;
    EXPECT_EQ(t["CND_ZNA"].asString(), QString::fromUtf8(c.zna)) << c.key;
    EXPECT_EQ(t["CND_DVA"].asFloat(), c.dva) << c.key;
  }
  // The walk goes on from the row found.
  ASSERT_TRUE(t.findKey({"Dub"}));
  t.next();
  EXPECT_EQ(t["CND_KOD"].asString(), "Dubina");
  EXPECT_EQ(t["CND_ZNA"].asString(), "");
  t.prior();
  t.prior();
  EXPECT_EQ(t["CND_KOD"].asString(), "Cihla");
  EXPECT_EQ(t["CND_ZNA"].asString(), "");
}

TEST_P(DbTest, NearestSearchAndLastRowWhenNothingIsHigher) {
  Table t(*db, "ITM");
  ASSERT_TRUE(t.open());
  addItems(t, {{"000010", "a", 1}, {"000020", "b", 1}, {"000030", "c", 1}});
  t.setIndex("KAV");
  EXPECT_TRUE(t.findNearest({"000015"}));
  EXPECT_EQ(t["ITM_KAV"].asString(), "000020");
  EXPECT_TRUE(t.findNearest({"000020"}));
  EXPECT_EQ(t["ITM_KAV"].asString(), "000020");
  t.findNearest({"999999"});
  EXPECT_EQ(t["ITM_KAV"].asString(), "000030");
}

TEST_P(DbTest, CzechOrderOfNames) {
  Table t(*db, "ITM");
  ASSERT_TRUE(t.open());
  addItems(t, {{"000001", "Dub", 0}, {"000002", "Čáp", 0}, {"000003", "Cihla", 0},
               {"000004", "Ivan", 0}, {"000005", "Chata", 0}, {"000006", "Hora", 0}});
  t.setIndex("NAC");
  EXPECT_EQ(column(t, "ITM_NAC"),
            (QStringList{"Cihla", "Čáp", "Dub", "Hora", "Chata", "Ivan"}));
  // Nearest search of upper-cased text lands on the name.
  EXPECT_TRUE(t.findNearest({"ČÁP"}));
  EXPECT_EQ(t["ITM_NAC"].asString(), "Čáp");
  EXPECT_TRUE(t.findNearest({"CH"}));
  EXPECT_EQ(t["ITM_NAC"].asString(), "Chata");
}

TEST_P(DbTest, RangesWithPartialKeys) {
  Table t(*db, "JRN");
  ASSERT_TRUE(t.open());
  t.setIndex("KAV");
  const char* cards[] = {"A00001", "A00002", "A00003"};
  for (const char* pos : {"001", "002", "003"})
    for (const char* k : cards) {
      t.append();
      t["JRN_EXT"] = "0000001";
      t["JRN_POS"] = pos;
      t["JRN_KAV"] = k;
      ASSERT_TRUE(t.post());
    }
  t.setRange({"0000001", "002"}, {"0000001", "002"});
  EXPECT_EQ(t.recordCount(), 3);
  EXPECT_EQ(column(t, "JRN_KAV"), (QStringList{"A00001", "A00002", "A00003"}));
  t.setRange({"0000001", "001", "A00002"}, {"0000001", "002", "A00001"});
  QStringList got;
  for (t.first(); !t.eof(); t.next()) got << t["JRN_POS"].asString() + t["JRN_KAV"].asString();
  EXPECT_EQ(got, (QStringList{"001A00002", "001A00003", "002A00001"}));
  EXPECT_EQ(t.recordCount(), 3);
  // Backwards within the range.
  got.clear();
  for (t.last(); !t.bof(); t.prior()) got << t["JRN_POS"].asString() + t["JRN_KAV"].asString();
  EXPECT_EQ(got, (QStringList{"002A00001", "001A00003", "001A00002"}));
  t.cancelRange();
  EXPECT_EQ(t.recordCount(), 9);
  // A key outside the range is not found.
  t.setRange({"0000001", "003"}, {"0000001", "003"});
  EXPECT_FALSE(t.findKey({"0000001", "001"}));
}

TEST_P(DbTest, DescendingIndexPutsTheNewestRowOfAnAccountFirst) {
  Table t(*db, "JRN");
  ASSERT_TRUE(t.open());
  for (int i = 0; i < 5; ++i) {
    t.append();
    t["JRN_EXT"] = "0000001";
    t["JRN_POS"] = "001";
    t["JRN_KAV"] = i % 2 ? "B00001" : "A00001";
    t["JRN_KUS"] = double(i);
    ASSERT_TRUE(t.post());
  }
  t.setIndex("STA");
  ASSERT_TRUE(t.findKey({"0000001", "001", "A00001"}));
  EXPECT_EQ(t["JRN_KUS"].asFloat(), 4.0);
  QStringList seq;
  for (; !t.eof(); t.next()) seq << t["JRN_KAV"].asString() + t["JRN_KUS"].asString();
  EXPECT_EQ(seq, (QStringList{"A000014", "A000012", "A000010", "B000013", "B000011"}));
}

TEST_P(DbTest, BookmarksAndTheStateSaver) {
  Table t(*db, "ITM");
  ASSERT_TRUE(t.open());
  addItems(t, {{"000001", "Rám", 1}, {"000002", "Panel", 2}, {"000003", "Stojka", 3}});
  t.setIndex("KAV");
  ASSERT_TRUE(t.findKey({"000002"}));
  db::Bookmark b = t.bookmark();
  t.first();
  EXPECT_TRUE(t.gotoBookmark(b));
  EXPECT_EQ(t["ITM_KAV"].asString(), "000002");
  {
    db::TableState saved(t);
    t.setIndex("NAC");
    t.setRange({"A"}, {"Q"});
    t.last();
  }
  EXPECT_EQ(t.indexName(), "KAV");
  EXPECT_FALSE(t.rangeActive());
  EXPECT_EQ(t["ITM_KAV"].asString(), "000002");
  // A closed table is closed again.
  Table u(*db, "ITM");
  {
    db::TableState saved(u);
    u.open();
  }
  EXPECT_FALSE(u.active());
}

TEST_P(DbTest, EditAppendPostCancelAndDelete) {
  Table t(*db, "ITM");
  ASSERT_TRUE(t.open());
  t.setIndex("KAV");
  addItems(t, {{"000001", "Rám", 1}, {"000002", "Panel", 2}, {"000003", "Stojka", 3}});
  ASSERT_TRUE(t.findKey({"000002"}));
  t.edit();
  t["ITM_NAC"] = "Panel 2";
  t.cancel();
  EXPECT_EQ(t["ITM_NAC"].asString(), "Panel");
  t.edit();
  t["ITM_NAC"] = "Panel 2";
  ASSERT_TRUE(t.post());
  t.first();
  ASSERT_TRUE(t.findKey({"000002"}));
  EXPECT_EQ(t["ITM_NAC"].asString(), "Panel 2");
  // Appending a duplicate unique key is refused, the edit state kept.
  t.append();
  t["ITM_KAV"] = "000003";
  EXPECT_FALSE(t.post());
  EXPECT_FALSE(t.lastError().isEmpty());
  EXPECT_EQ(t.state(), db::Dataset::State::Insert);
  t.cancel();
  ASSERT_TRUE(t.findKey({"000002"}));
  ASSERT_TRUE(t.remove());
  EXPECT_EQ(t["ITM_KAV"].asString(), "000003");  // the next row
  ASSERT_TRUE(t.remove());
  EXPECT_EQ(t["ITM_KAV"].asString(), "000001");  // no next: the one before
  EXPECT_EQ(t.recordCount(), 1);
  // Writing outside edit state is refused.
  EXPECT_THROW(t["ITM_NAC"] = "x", db::Error);
  EXPECT_THROW(t["NO_SUCH"], db::Error);
  EXPECT_THROW(t.setIndex("NOPE"), db::Error);
}

TEST_P(DbTest, AutoIncrementCapacityEmptyValuesAndCalculatedFields) {
  Table j(*db, "JRN");
  ASSERT_TRUE(j.open());
  for (int i = 0; i < 3; ++i) {
    j.append();
    j["JRN_KAV"] = "A00001";
    ASSERT_TRUE(j.post());
    EXPECT_EQ(j["JRN_RAD"].asInteger(), i + 1);
  }
  Table t(*db, "ITM");
  ASSERT_TRUE(t.open());
  t.append();
  t["ITM_KAV"] = "12345678";  // cut to the capacity of 6
  t["ITM_MAJ"] = 10.0;
  t["ITM_PUJ"] = 3.5;
  EXPECT_DOUBLE_EQ(t["ITM_VOL"].asFloat(), 6.5);  // computed in the edit buffer too
  ASSERT_TRUE(t.post());
  t.setIndex("KAV");
  ASSERT_TRUE(t.findKey({"123456"}));
  EXPECT_EQ(t["ITM_KAV"].asString(), "123456");
  EXPECT_EQ(t["ITM_NAC"].asString(), "");
  EXPECT_TRUE(t["ITM_PPO"].isNull());
  EXPECT_FALSE(t["ITM_PPO"].asDate().isValid());
  EXPECT_FALSE(t["ITM_OLD"].asBoolean());
  EXPECT_DOUBLE_EQ(t["ITM_VOL"].asFloat(), 6.5);
  t.edit();
  t["ITM_MAJ"].clear();
  ASSERT_TRUE(t.post());
  EXPECT_EQ(t["ITM_MAJ"].asFloat(), 0.0);
  EXPECT_DOUBLE_EQ(t["ITM_VOL"].asFloat(), -3.5);
}

TEST_P(DbTest, TwoCursorsSeeEachOthersPostsAtTheirNextMove) {
  Table a(*db, "ITM"), b(*db, "ITM");
  ASSERT_TRUE(a.open());
  ASSERT_TRUE(b.open());
  a.setIndex("KAV");
  b.setIndex("KAV");
  addItems(a, {{"000001", "A", 1}, {"000003", "C", 1}});
  b.first();
  EXPECT_EQ(b["ITM_KAV"].asString(), "000001");
  addItems(a, {{"000002", "B", 1}});
  b.next();
  EXPECT_EQ(b["ITM_KAV"].asString(), "000002");
  ASSERT_TRUE(a.findKey({"000003"}));
  a.edit();
  a["ITM_NAC"] = "C2";
  ASSERT_TRUE(a.post());
  b.next();
  EXPECT_EQ(b["ITM_NAC"].asString(), "C2");
  EXPECT_EQ(b.recordCount(), 3);
}

TEST_P(DbTest, ScanningManyRowsInBothDirections) {
  Table t(*db, "JRN");
  ASSERT_TRUE(t.open());
  ASSERT_TRUE(db->startTransaction());
  for (int i = 0; i < 1500; ++i) {
    t.append();
    t["JRN_EXT"] = QString::number(i % 7).rightJustified(7, '0');
    t["JRN_KAV"] = QString::number(i % 13).rightJustified(6, '0');
    t["JRN_DAT"] = QDate(2026, 1, 1).addDays(i % 40);
    ASSERT_TRUE(t.post());
  }
  ASSERT_TRUE(db->commit());
  for (const char* ix : {"", "KAV", "STA", "DAT"}) {
    t.setIndex(ix);
    int n = 0;
    qint64 prevId = -1;
    QSet<qint64> seen;
    for (t.first(); !t.eof(); t.next()) {
      seen.insert(t.rowId());
      ++n;
      prevId = t.rowId();
    }
    EXPECT_EQ(n, 1500) << ix;
    EXPECT_EQ(seen.size(), 1500) << ix;
    int back = 0;
    for (t.last(); !t.bof(); t.prior()) ++back;
    EXPECT_EQ(back, 1500) << ix;
    (void)prevId;
  }
  // The date index keeps date order.
  t.setIndex("DAT");
  QDate prev;
  for (t.first(); !t.eof(); t.next()) {
    EXPECT_LE(prev, t["JRN_DAT"].asDate());
    prev = t["JRN_DAT"].asDate();
  }
}

// A key range over days of a non-unique date index, with more rows than a
// read-ahead holds and many rows a day: every row of the range is read once,
// in index order (date, then row), in both directions, and each read-ahead
// goes on from the last row read. The embedded engine's steps show the
// latter: they stay those of walking the same rows from a found key, where
// a read-ahead that started again at the range's first day would walk the
// range over and over.
TEST_P(DbTest, DateRangeOnANonUniqueIndexReadsEachRowOnceInOrder) {
  Table t(*db, "JRN");
  ASSERT_TRUE(t.open());
  const QDate day0(2026, 1, 1);
  const int days = 40, perDay = 80;
  std::vector<std::pair<QDate, qint64>> inRange;  // (date, row) of days 5 to 34
  {
    db::Transaction tx(*db);
    for (int i = 0; i < days * perDay; ++i) {
      t.append();
      t["JRN_DAT"] = day0.addDays(i % days);  // the rows of a day are not adjacent
      t["JRN_KUS"] = double(i);
      ASSERT_TRUE(t.post()) << t.lastError().toStdString();
      if (i % days >= 5 && i % days <= 34) inRange.emplace_back(day0.addDays(i % days), t.rowId());
    }
    ASSERT_TRUE(tx.commit());
  }
  std::sort(inRange.begin(), inRange.end());
  QList<qint64> expected;
  for (const auto& r : inRange) expected << r.second;
  ASSERT_EQ(expected.size(), 30 * perDay);
  const QDate from = day0.addDays(5), to = day0.addDays(34);
  const int fDat = t.fieldIndex("JRN_DAT");

  // The reference: the same rows walked on from a found key, no range.
  t.setIndex("DAT");
  db::ReadWork w0 = db->engine().readWork();
  QList<qint64> plain;
  for (t.findNearest({from}); !t.eof() && t.value(fDat).toDate() <= to; t.next()) plain << t.rowId();
  db::ReadWork w1 = db->engine().readWork();
  ASSERT_EQ(plain, expected);
  const quint64 plainSteps = w1.steps - w0.steps;

  t.setRange({from}, {to});
  w0 = db->engine().readWork();
  QList<qint64> forward;
  for (t.first(); !t.eof(); t.next()) forward << t.rowId();
  w1 = db->engine().readWork();
  EXPECT_EQ(forward, expected);
  // Each row came from the engine once: no read-ahead read a row again.
  EXPECT_EQ(w1.rows - w0.rows, quint64(expected.size()));
  EXPECT_LT(w1.selects - w0.selects, quint64(expected.size() / 16));
  EXPECT_LE(w1.steps - w0.steps, 2 * plainSteps);

  w0 = db->engine().readWork();
  QList<qint64> backward;
  for (t.last(); !t.bof(); t.prior()) backward.prepend(t.rowId());
  w1 = db->engine().readWork();
  EXPECT_EQ(backward, expected);
  EXPECT_EQ(w1.rows - w0.rows, quint64(expected.size()));
  EXPECT_LE(w1.steps - w0.steps, 2 * plainSteps);
  if (!server()) {
    EXPECT_GT(plainSteps, 0u);
  }
}

// A cursor told it walks its whole range reads the rows left in one
// statement, from the range's start or from a row found in it, the same
// rows in the same order as batches give (and it tells, at each row,
// whether the next one is read already); reading only some fields or not;
// closed and opened again, or without a range, it reads batches.
TEST_P(DbTest, AWalkOverTheWholeRangeReadsTheRestInOneStatement) {
  Table t(*db, "JRN");
  ASSERT_TRUE(t.open());
  const QDate day0(2026, 3, 1);
  {
    db::Transaction tx(*db);
    for (int i = 0; i < 1500; ++i) {
      t.append();
      t["JRN_DAT"] = day0.addDays(i % 30);
      t["JRN_KAV"] = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
      ASSERT_TRUE(t.post()) << t.lastError().toStdString();
    }
    ASSERT_TRUE(tx.commit());
  }
  const QDate from = day0.addDays(3), to = day0.addDays(26), found = day0.addDays(10);
  int unread = 0;  // rows of the walk after which the next was not read yet
  auto walk = [&](bool fromFound, QList<qint64>& ids, QStringList& cards) {
    unread = 0;
    ids.clear();
    cards.clear();
    const db::ReadWork w0 = db->engine().readWork();
    const quint64 trips = db::serverRoundTrips();
    if (fromFound) ASSERT_TRUE(t.findNearest({found}));
    else t.first();
    for (; !t.eof(); t.next()) {
      ids << t.rowId();
      cards << t["JRN_KAV"].asString();
      if (!t.nextRowRead()) ++unread;
    }
    // The reads, last: on the server its round trips, else the statements.
    ids << qint64(server() ? db::serverRoundTrips() - trips : db->engine().readWork().selects - w0.selects);
  };
  const struct {
    bool fromFound, someFields;
  } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "from a found row " << c.fromFound << ", some fields " << c.someFields);
    t.close();
    t.setReadOnlyFields(c.someFields ? QStringList{QStringLiteral("JRN_KAV")} : QStringList());
    ASSERT_TRUE(t.open());
    t.setIndex("DAT");
    t.setRange({from}, {to});
    QList<qint64> batches, whole;
    QStringList batchCards, wholeCards;
    walk(c.fromFound, batches, batchCards);
    ASSERT_GT(batches.size(), 800);
    EXPECT_GT(batches.last(), 2) << "read in batches";
    EXPECT_GT(unread, 2) << "the ends of the batches";
    t.setReadsWholeRange(true);
    walk(c.fromFound, whole, wholeCards);  // the server prepares its statements
    walk(c.fromFound, whole, wholeCards);
    // All the rows at once; a row found by key before them, one read more
    // (on the embedded store a statement per field of the key the rest
    // lies beyond: the row's day, then the later days).
    EXPECT_EQ(whole.last(), !c.fromFound ? 1 : server() ? 2 : 3);
    // None read after the last row, nor after the row found alone.
    EXPECT_EQ(unread, c.fromFound ? 2 : 1);
    whole.removeLast();
    batches.removeLast();
    EXPECT_EQ(whole, batches);
    EXPECT_EQ(wholeCards, batchCards);
    t.close();
    ASSERT_TRUE(t.open());
    t.setIndex("DAT");
    t.setRange({from}, {to});
    walk(c.fromFound, whole, wholeCards);
    EXPECT_GT(whole.last(), 2) << "batches again after the cursor was closed";
    // Without a range (the whole table) it reads batches as well.
    t.setReadsWholeRange(true);
    t.cancelRange();
    walk(c.fromFound, whole, wholeCards);
    EXPECT_GT(whole.last(), 2) << "batches without a range";
  }
}

// A walk toward the rows without a date (they come first) reads the dated
// rows and then the undated ones, each part by its own stretch of the
// index: a screen up from the middle reads no more than that screen, and
// positions and counts take the undated rows in.
TEST_P(DbTest, WalkTowardEmptyDatesReadsOnlyItsScreen) {
  Table t(*db, "JRN");
  ASSERT_TRUE(t.open());
  const QDate day0(2026, 1, 1);
  const int days = 40, perDay = 50, undated = 30;  // some days lose a row to the undated
  {
    db::Transaction tx(*db);
    for (int i = 0; i < days * perDay + undated; ++i) {
      t.append();
      if (i % 70 != 3 || i / 70 >= undated) t["JRN_DAT"] = day0.addDays(i % days);
      t["JRN_KUS"] = double(i);
      ASSERT_TRUE(t.post()) << t.lastError().toStdString();
    }
    ASSERT_TRUE(tx.commit());
  }
  t.setIndex("DAT");
  QList<qint64> all;
  qint64 upToMiddle = 0;  // rows undated or dated up to the middle day
  const QDate middle = day0.addDays(days / 2);
  for (t.first(); !t.eof(); t.next()) {
    all << t.rowId();
    if (t["JRN_DAT"].isNull() || t["JRN_DAT"].asDate() <= middle) ++upToMiddle;
  }
  ASSERT_EQ(all.size(), days * perDay + undated);
  t.first();
  EXPECT_TRUE(t["JRN_DAT"].isNull());  // the undated rows first

  QList<qint64> backward;
  for (t.last(); !t.bof(); t.prior()) backward.prepend(t.rowId());
  EXPECT_EQ(backward, all);

  // A screen up from the first row of a day in the middle of the journal.
  ASSERT_TRUE(t.findNearest({middle}));
  const qint64 at = all.indexOf(t.rowId());
  ASSERT_GT(at, 100);
  EXPECT_EQ(t.recNo(), at);
  db::ReadWork w0 = db->engine().readWork();
  QList<qint64> screen;
  for (int i = 0; i < 40; ++i) {
    t.prior();
    screen.prepend(t.rowId());
  }
  db::ReadWork w1 = db->engine().readWork();
  EXPECT_EQ(screen, all.mid(at - 40, 40));
  EXPECT_LE(w1.rows - w0.rows, 16u + 32u);  // its read-ahead, not the rows before
  if (!server()) {
    EXPECT_LT(w1.steps - w0.steps, 2000u);
  }

  // Positions and counts, the undated rows among them.
  for (qint64 pos : {qint64(0), qint64(undated - 1), qint64(undated), at, qint64(all.size() - 1)}) {
    ASSERT_TRUE(t.moveTo(pos));
    EXPECT_EQ(t.rowId(), all[pos]) << pos;
    EXPECT_EQ(t.recNo(), pos) << pos;
  }
  t.setRange({}, {middle});  // up to a date: the undated rows too
  EXPECT_EQ(t.recordCount(), upToMiddle);
  QList<qint64> upTo;
  for (t.first(); !t.eof(); t.next()) upTo << t.rowId();
  EXPECT_EQ(upTo, all.mid(0, upToMiddle));
}

TEST_P(DbTest, FilterAndLocate) {
  Table t(*db, "ITM");
  ASSERT_TRUE(t.open());
  addItems(t, {{"000001", "A", 1}, {"000002", "B", 5}, {"000003", "C", 7}});
  t.setIndex("KAV");
  t.setFilter([](db::Dataset& d) { return d["ITM_MAJ"].asFloat() > 2; });
  EXPECT_EQ(column(t, "ITM_KAV"), (QStringList{"000002", "000003"}));
  EXPECT_EQ(t.recordCount(), 2);
  EXPECT_FALSE(t.findKey({"000001"}));
  t.clearFilter();
  EXPECT_TRUE(t.locate("ITM_NAC", "C"));
  EXPECT_EQ(t["ITM_KAV"].asString(), "000003");
  EXPECT_FALSE(t.locate("ITM_NAC", "Z"));
}

TEST(DbNaming, BranchCodeGoesIntoPerFirmNamesAndIsChecked) {
  db::Database d;
  d.declare(db::TableBuilder("SKL").perFirm("Skl").text("SKL_KAV", 6));
  d.declare(db::TableBuilder("USR").shared("Usr0000").text("USR_KOD", 3));
  d.declare(db::TableBuilder("SYS").fixed("SYS0001").text("SYS_TAB", 3));
  EXPECT_EQ(d.physicalName("SKL"), "Skl0001");
  ASSERT_TRUE(d.setBranchCode("0002"));
  EXPECT_EQ(d.physicalName("SKL"), "Skl0002");
  EXPECT_EQ(d.physicalName("USR"), "Usr0000");
  EXPECT_EQ(d.physicalName("SYS"), "SYS0001");
  // The whole text counts: a line break at the end makes no code.
  for (const char* bad : {"", "00001", "0'1", "a b", "0;--", "ř1", "0002\n", "002\n", "\n002",
                          "002\r", "0\t02"}) {
    EXPECT_FALSE(d.setBranchCode(QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(d.branchCode(), "0002");
  }
}

TEST_P(DbTest, RowPositionWithinTheRange) {
  Table t(*db, "JRN");
  ASSERT_TRUE(t.open());
  for (int i = 0; i < 30; ++i) {
    t.append();
    t["JRN_EXT"] = QString::number(i % 3).rightJustified(7, '0');
    t["JRN_KAV"] = "A00001";
    ASSERT_TRUE(t.post());
  }
  t.setIndex("STA");  // descending row number within an account
  int expected = 0;
  for (t.first(); !t.eof(); t.next()) EXPECT_EQ(t.recNo(), expected++);
  t.setRange({"0000001"}, {"0000001"});
  t.last();
  EXPECT_EQ(t.recNo(), 9);
  t.setFilter([](db::Dataset& d) { return d["JRN_RAD"].asInteger() % 2 == 0; });
  t.last();
  EXPECT_EQ(t.recNo(), t.recordCount() - 1);
}

// A searched value longer than its key field is never cut to the field and
// matched against a shorter stored key: a posting for card "000777'; --"
// does not land on card 000777. On write a longer text is still cut.
TEST_P(DbTest, KeyValueLongerThanItsFieldMatchesNoShorterKey) {
  Table t(*db, "ITM");
  ASSERT_TRUE(t.open());
  addItems(t, {{"000777", "Rám", 1}, {"000778", "Rám dlouhý", 2}});
  t.setIndex("KAV");
  const QString hostile = QStringLiteral("000777'; --");
  ASSERT_TRUE(t.findKey({"000778"}));
  EXPECT_FALSE(t.findKey({hostile}));
  EXPECT_EQ(t["ITM_KAV"].asString(), "000778");  // the cursor stayed
  EXPECT_FALSE(t.locate("ITM_KAV", hostile));
  EXPECT_TRUE(t.findNearest({hostile}));          // the first key above it
  EXPECT_EQ(t["ITM_KAV"].asString(), "000778");
  t.setRange({hostile}, {hostile});
  EXPECT_EQ(t.recordCount(), 0);
  EXPECT_TRUE(t.isEmpty());
  t.setRange({"000000"}, {hostile});               // a bound above 000777 keeps it in
  EXPECT_EQ(column(t, "ITM_KAV"), QStringList{"000777"});
  t.cancelRange();
  // Names and the leading fields of a longer key alike.
  t.setIndex("NAC");
  EXPECT_FALSE(t.findKey({QStringLiteral("Rám dlouhý").leftJustified(40, 'x')}));
  Table j(*db, "JRN");
  ASSERT_TRUE(j.open());
  j.setIndex("KAV");
  j.append();
  j["JRN_EXT"] = "0000001";
  j["JRN_POS"] = "001";
  j["JRN_KAV"] = "000777";
  ASSERT_TRUE(j.post());
  EXPECT_TRUE(j.findKey({"0000001", "001", "000777"}));
  EXPECT_FALSE(j.findKey({"0000001", "001", hostile}));
  EXPECT_FALSE(j.findKey({"0000001", "0012"}));
  EXPECT_FALSE(j.findKey({"00000012"}));
  // Writing cuts a longer text to the field.
  t.setIndex("KAV");
  t.append();
  t["ITM_KAV"] = "000779 a víc";
  ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  EXPECT_EQ(t["ITM_KAV"].asString(), "000779");
  EXPECT_TRUE(t.findKey({"000779"}));
}

// A move far into a table whose rows are not counted (or a screen read
// there) skips the index to the row and reads the screen by key from it:
// the rows are those of the range in index order, empty dates among them.
TEST_P(DbTest, FarRowsWithoutTheCountAreTheRowsThere) {
  Table t(*db, "JRN");
  ASSERT_TRUE(t.open());
  const int n = 18000;
  {
    db::Transaction tx(*db);
    for (int i = 0; i < n; ++i) {
      t.append();
      t["JRN_EXT"] = QStringLiteral("%1").arg(i % 2, 7, 10, QLatin1Char('0'));
      if (i % 9) t["JRN_DAT"] = QDate(2026, 1, 1).addDays(i % 30);
      t["JRN_KUS"] = double(i);
      ASSERT_TRUE(t.post()) << t.lastError().toStdString();
    }
    ASSERT_TRUE(tx.commit());
  }
  for (const char* index : {"DAT", "KAV"}) {
    SCOPED_TRACE(index);
    t.setIndex(index);
    if (QLatin1String(index) == QLatin1String("KAV")) t.setRange({"0000001"}, {"0000001"});
    QList<qint64> all;
    for (t.first(); !t.eof(); t.next()) all << t.rowId();
    const qint64 total = all.size();
    const int rad = t.fieldIndex("JRN_RAD");
    for (qint64 at : {qint64(4200), total / 2 + 7, total - 41, total - 1}) {
      t.setIndex(index);  // nothing read before
      if (QLatin1String(index) == QLatin1String("KAV")) t.setRange({"0000001"}, {"0000001"});
      ASSERT_TRUE(t.moveTo(at)) << at;
      EXPECT_EQ(t.rowId(), all[at]) << at;
      QList<qint64> screen;
      for (const auto& row : t.readRows(at + 1, 40)) screen << row.value(rad).toLongLong();
      EXPECT_EQ(screen, all.mid(at + 1, 40)) << at;
    }
    EXPECT_FALSE(t.moveTo(total));
  }
}

// A grid's screens: read from the nearer end of the range or by key from a
// screen read before, they are the rows of the range in index order; on
// ranges, filters and indexes with repeated keys alike.
TEST_P(DbTest, ScreensReadFromEitherEndOrNextToOthersAreTheRowsInIndexOrder) {
  Table t(*db, "JRN");
  ASSERT_TRUE(t.open());
  {
    db::Transaction tx(*db);
    for (int i = 0; i < 150; ++i) {
      t.append();
      t["JRN_EXT"] = QStringLiteral("%1").arg(i % 3, 7, 10, QLatin1Char('0'));
      t["JRN_POS"] = "001";
      t["JRN_KAV"] = QStringLiteral("A%1").arg(i % 7, 5, 10, QLatin1Char('0'));
      if (i % 5) t["JRN_DAT"] = QDate(2026, 1, 1).addDays(i % 11);  // some dates empty
      t["JRN_KUS"] = double(i);
      ASSERT_TRUE(t.post()) << t.lastError().toStdString();
    }
    ASSERT_TRUE(tx.commit());
  }
  struct Case {
    const char* name;
    const char* index;
    QVariantList from, to;  // empty: no range
    bool filter;
  };
  const Case cases[] = {
      {"whole table by card", "KAV", {}, {}, false},
      {"dates with empty ones", "DAT", {}, {}, false},
      {"one customer", "KAV", {"0000001"}, {"0000001"}, false},
      {"a range checked row by row", "KAV", {"0000000", "001", "A00003"}, {"0000002", "001", "A00001"}, false},
      {"filtered", "DAT", {}, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto apply = [&] {  // also forgets the positions of the rows read
      t.clearFilter();
      t.setIndex(c.index);
      if (!c.from.isEmpty()) t.setRange(c.from, c.to);
      if (c.filter) t.setFilter([](db::Dataset& d) { return int(d["JRN_KUS"].asFloat()) % 4 != 1; });
    };
    apply();
    QList<int> all;
    for (t.first(); !t.eof(); t.next()) all << t["JRN_RAD"].asInteger();
    const qint64 total = t.recordCount();
    ASSERT_EQ(total, all.size());
    ASSERT_GT(total, 20);
    const int ix = t.fieldIndex("JRN_RAD");
    auto ids = [&](const std::vector<QVariantList>& rows) {
      QList<int> r;
      for (const auto& row : rows) r << row.value(ix).toInt();
      return r;
    };
    // From either end, by position alone; a screen over the end holds the
    // rows up to the end, one past it none.
    for (qint64 off : {qint64(0), qint64(3), total / 2, total - 10, total - 7, total - 3, total}) {
      EXPECT_EQ(ids(t.readRows(off, 7, total)), all.mid(off, 7)) << off;
      EXPECT_EQ(ids(t.readRows(off, 7)), all.mid(off, 7)) << off;
    }
    // Screen after screen, down from the top and up from the end.
    for (qint64 off = 0; off < total; off += 6) EXPECT_EQ(ids(t.readRows(off, 6, total)), all.mid(off, 6)) << off;
    for (qint64 off = total - 6; off > -6; off -= 6) {
      const qint64 from = std::max<qint64>(0, off);
      EXPECT_EQ(ids(t.readRows(from, int(off + 6 - from), total)), all.mid(from, off + 6 - from)) << off;
    }
    // A move to a position of a screen, and to one never read.
    ASSERT_TRUE(t.moveTo(total - 1));
    EXPECT_EQ(t["JRN_RAD"].asInteger(), all.last());
    t.readRows(0, 5, total);  // forgets nothing it must not
    t.first();
    ASSERT_TRUE(t.moveTo(total / 3));
    EXPECT_EQ(t["JRN_RAD"].asInteger(), all[total / 3]);
    EXPECT_FALSE(t.moveTo(total));
    EXPECT_TRUE(t.hasMoreRowsThan(total - 1));
    EXPECT_FALSE(t.hasMoreRowsThan(total));
    // The count made a part at a time is the count, whatever the part
    // (one row, a few that end inside a run of equal keys, all of them);
    // the rest counted at once ends a count begun in parts.
    for (qint64 part : {qint64(1), qint64(2), qint64(7), total - 1, total, total + 5}) {
      Table::CountState c;
      int steps = 0;
      while (!t.countStep(c, part) && steps < 1000) ++steps;
      EXPECT_TRUE(c.done) << part;
      EXPECT_EQ(c.counted, total) << part;
      EXPECT_LE(steps, total / part) << part;  // a range checked row by row is counted whole
    }
    {
      Table::CountState c;
      if (!t.countStep(c, 5)) {
        EXPECT_EQ(c.counted, 5);
      }
      EXPECT_TRUE(t.countStep(c, 0));
      EXPECT_EQ(c.counted, total);
    }
    // Moves to positions of no screen read, with the rows known (read from
    // the nearer end) and without.
    for (qint64 off : {total - 1, total - 8, qint64(2), total / 2 + 1}) {
      apply();
      ASSERT_TRUE(t.moveTo(off, total)) << off;
      EXPECT_EQ(t["JRN_RAD"].asInteger(), all[off]) << off;
      apply();
      ASSERT_TRUE(t.moveTo(off)) << off;
      EXPECT_EQ(t["JRN_RAD"].asInteger(), all[off]) << off;
    }
    apply();
    EXPECT_FALSE(t.moveTo(total, total));
    // A write moves positions: screens read before are not trusted.
    t.readRows(0, 6, total);
    Table w(*db, "JRN");
    ASSERT_TRUE(w.open());
    w.append();
    w["JRN_EXT"] = "0000000";
    w["JRN_POS"] = "000";
    w["JRN_KUS"] = 2.0;
    ASSERT_TRUE(w.post());
    QList<int> now;
    for (t.first(); !t.eof(); t.next()) now << t["JRN_RAD"].asInteger();
    EXPECT_EQ(ids(t.readRows(6, 6, now.size())), now.mid(6, 6));
    ASSERT_TRUE(w.remove());
    t.cancelRange();
  }
}
