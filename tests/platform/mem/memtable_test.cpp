#include "platform/mem/memtable.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <algorithm>
#include <functional>
#include <limits>

#include "platform/db/collation.h"
#include "platform/db/engine.h"

using db::FieldType;
using mem::MemTable;

namespace {

// Cards with variants: index KAR (card, variant), NAC (name, Czech order),
// KUS descending.
db::TableDef cardsDef() {
  return db::TableBuilder("KAR")
      .fixed("KAR0000")
      .text("KAV", 6, "Karta")
      .text("IND", 3, "Var.")
      .text("NAZ", 30, "Název")
      .flt("KUS", "Kusy")
      .calculated("DVA", FieldType::Float, "Dvojnásobek")
      .index("KAR", {"KAV", "IND"}, true)
      .index("NAC", {db::cz("NAZ")})
      .index("KUSD", {db::desc("KUS")})
      .calc([](db::Dataset& ds) {
        if (ds["KUS"].isNull()) ds["DVA"].clear();
        else ds["DVA"] = ds["KUS"].asFloat() * 2;
      });
}

void add(MemTable& t, const QString& kav, const QString& ind, const QString& naz, double kus) {
  t.append();
  t["KAV"] = kav;
  t["IND"] = ind;
  t["NAZ"] = naz;
  t["KUS"] = kus;
  ASSERT_TRUE(t.post()) << t.lastError().toStdString();
}

QStringList column(MemTable& t, const char* field) {
  QStringList r;
  for (t.first(); !t.eof(); t.next()) r << t[field].asString();
  return r;
}

QString cur(MemTable& t) { return t["KAV"].asString() + "/" + t["IND"].asString(); }

class Cards : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(t.open());
    add(t, "B00001", "01", "Dub", 5);
    add(t, "A00001", "02", "Čáp", 2);
    add(t, "A00001", "01", "Cihla", 7);
    add(t, "C00001", "01", "Hora", 1);
    add(t, "A00002", "01", "Chata", 3);
    t.setIndex("KAR");
  }
  MemTable t{cardsDef()};
};

TEST_F(Cards, IndexOrdersRowsAndInsertionOrderWithoutIndex) {
  EXPECT_EQ(column(t, "NAZ"), (QStringList{"Cihla", "Čáp", "Chata", "Dub", "Hora"}));
  t.setIndex("");
  EXPECT_EQ(column(t, "NAZ"), (QStringList{"Dub", "Čáp", "Cihla", "Hora", "Chata"}));
  t.setIndex("KUSD");
  EXPECT_EQ(column(t, "KUS"), (QStringList{"7", "5", "3", "2", "1"}));
}

TEST_F(Cards, FindKeyExactAndPartial) {
  struct Case {
    QVariantList key;
    bool found;
    QString row;  // where the cursor stands afterwards
  } cases[] = {
      {{"A00001", "02"}, true, "A00001/02"},
      {{"A00001"}, true, "A00001/01"},  // leading field: first such row
      {{"A00002"}, true, "A00002/01"},
      {{"A00001", "03"}, false, "C00001/01"},  // cursor stays
      {{"A0000"}, false, "C00001/01"},         // no prefix match on text
      {{"Z"}, false, "C00001/01"},
  };
  for (const auto& c : cases) {
    t.last();
    EXPECT_EQ(t.findKey(c.key), c.found) << c.key.value(0).toString().toStdString();
    EXPECT_EQ(cur(t), c.row) << c.key.value(0).toString().toStdString();
  }
}

TEST_F(Cards, FindNearestGoesToFirstKeyNotBelowElseLast) {
  struct Case {
    QVariantList key;
    QString row;
  } cases[] = {
      {{"A00001", "015"}, "A00001/02"}, {{"A00001"}, "A00001/01"}, {{"A"}, "A00001/01"},
      {{"A00003"}, "B00001/01"},        {{"B00001", "01"}, "B00001/01"},
      {{"D"}, "C00001/01"},  // beyond every key: the last row
  };
  for (const auto& c : cases) {
    t.first();
    EXPECT_TRUE(t.findNearest(c.key));
    EXPECT_EQ(cur(t), c.row) << c.key.value(0).toString().toStdString();
    EXPECT_FALSE(t.eof());
  }
}

TEST_F(Cards, RangesWithPartialKeysAreInclusive) {
  struct Case {
    QVariantList from, to;
    QStringList rows;
  } cases[] = {
      {{"A00001"}, {"A00001"}, {"A00001/01", "A00001/02"}},
      {{"A00001", "02"}, {"B00001"}, {"A00001/02", "A00002/01", "B00001/01"}},
      {{"A00002"}, {"C00001", "01"}, {"A00002/01", "B00001/01", "C00001/01"}},
      {{"B"}, {"B99999"}, {"B00001/01"}},
      {{"X"}, {"Y"}, {}},
  };
  for (const auto& c : cases) {
    t.setRange(c.from, c.to);
    QStringList rows;
    for (t.first(); !t.eof(); t.next()) rows << cur(t);
    EXPECT_EQ(rows, c.rows) << c.from.value(0).toString().toStdString();
    EXPECT_EQ(t.recordCount(), c.rows.size());
    EXPECT_EQ(t.isEmpty(), c.rows.isEmpty());
  }
  t.setRange({"A00001"}, {"A00001"});
  EXPECT_FALSE(t.findKey({"B00001"}));  // outside the range
  t.findNearest({"B"});
  EXPECT_EQ(cur(t), "A00001/02");
  t.cancelRange();
  EXPECT_EQ(t.recordCount(), 5);
  EXPECT_TRUE(t.findKey({"B00001"}));
}

TEST_F(Cards, SwitchingIndexKeepsRowAndCancelsRange) {
  t.setRange({"A00001"}, {"A00001"});
  t.last();
  EXPECT_EQ(cur(t), "A00001/02");
  t.setIndex("NAC");
  EXPECT_FALSE(t.rangeActive());
  EXPECT_EQ(cur(t), "A00001/02");
  t.next();
  EXPECT_EQ(t["NAZ"].asString(), "Dub");
  EXPECT_THROW(t.setIndex("NEXISTUJE"), db::Error);
}

TEST(MemCzech, NamesFollowCzechAlphabet) {
  const QStringList sorted{"Cihla", "Čáp",  "Dub",   "Hora",  "Chata",
                           "Ivan",  "Řeka", "Šiška", "Žába"};
  MemTable t(cardsDef());
  t.open();
  QStringList shuffled = sorted;
  std::reverse(shuffled.begin(), shuffled.end());
  std::swap(shuffled[1], shuffled[5]);
  int n = 0;
  for (const auto& name : shuffled) {
    ++n;
    add(t, QString::number(n), "01", name, n);
  }
  t.setIndex("NAC");
  EXPECT_EQ(column(t, "NAZ"), sorted);
  // Nearest on a partial name follows the same order: "Ch" comes after "H".
  t.findNearest({"Ch"});
  EXPECT_EQ(t["NAZ"].asString(), "Chata");
  t.findNearest({"Č"});
  EXPECT_EQ(t["NAZ"].asString(), "Čáp");
}

TEST_F(Cards, EqualKeysKeepInsertionOrderAcrossEdits) {
  t.setIndex("NAC");
  add(t, "D00001", "01", "Dub", 1);
  add(t, "E00001", "01", "Dub", 1);
  auto dubs = [&] {
    QStringList r;
    t.setRange({"Dub"}, {"Dub"});
    for (t.first(); !t.eof(); t.next()) r << t["KAV"].asString();
    t.cancelRange();
    return r;
  };
  EXPECT_EQ(dubs(), (QStringList{"B00001", "D00001", "E00001"}));
  // Away and back again: the row keeps its place among equals.
  ASSERT_TRUE(t.findKey({"Dub"}));
  t.edit();
  t["NAZ"] = "Buk";
  ASSERT_TRUE(t.post());
  EXPECT_EQ(t["KAV"].asString(), "B00001");  // cursor follows the row
  t.edit();
  t["NAZ"] = "Dub";
  ASSERT_TRUE(t.post());
  EXPECT_EQ(dubs(), (QStringList{"B00001", "D00001", "E00001"}));
  // An index that was not current is sorted the same way when chosen.
  t.setIndex("KUSD");
  t.setIndex("NAC");
  EXPECT_EQ(dubs(), (QStringList{"B00001", "D00001", "E00001"}));
}

TEST_F(Cards, NavigationFlags) {
  t.first();
  EXPECT_TRUE(t.bof());
  EXPECT_FALSE(t.eof());
  t.prior();
  EXPECT_TRUE(t.bof());
  EXPECT_EQ(cur(t), "A00001/01");
  t.next();
  EXPECT_FALSE(t.bof());
  t.last();
  EXPECT_TRUE(t.eof());
  t.next();
  EXPECT_TRUE(t.eof());
  EXPECT_EQ(cur(t), "C00001/01");  // stays on the last row
  t.emptyTable();
  EXPECT_TRUE(t.eof());
  EXPECT_TRUE(t.bof());
  EXPECT_TRUE(t.isEmpty());
  EXPECT_EQ(t.recordCount(), 0);
  EXPECT_EQ(t["KAV"].asString(), "");
  EXPECT_EQ(t["KUS"].asFloat(), 0.0);
}

TEST_F(Cards, AppendEditCancelPost) {
  t.findKey({"B00001"});
  t.append();
  EXPECT_EQ(t.state(), db::Dataset::State::Insert);
  t["KAV"] = "Z00001";
  t["IND"] = "01";
  t.cancel();
  EXPECT_EQ(t.recordCount(), 5);
  EXPECT_EQ(cur(t), "B00001/01");  // back on the row before the append

  t.edit();
  t["KUS"] = 99.0;
  EXPECT_EQ(t["DVA"].asFloat(), 198.0);  // calculated fields follow the buffer
  t.cancel();
  EXPECT_EQ(t["KUS"].asFloat(), 5.0);
  EXPECT_EQ(t["DVA"].asFloat(), 10.0);

  t.edit();
  t["KAV"] = "0";  // moves to the front of the index
  ASSERT_TRUE(t.post());
  EXPECT_EQ(cur(t), "0/01");
  EXPECT_TRUE(t.findKey({"0", "01"}));
  t.first();
  EXPECT_EQ(cur(t), "0/01");
  EXPECT_FALSE(t.findKey({"B00001"}));

  // Text capacity: a longer value is cut.
  t.append();
  t["KAV"] = "ABCDEFGHIJ";
  t["IND"] = "01";
  ASSERT_TRUE(t.post());
  EXPECT_EQ(t["KAV"].asString(), "ABCDEF");
  EXPECT_EQ(t.recordCount(), 6);
}

TEST_F(Cards, DuplicateUniqueKeyIsRefusedWithoutChange) {
  t.append();
  t["KAV"] = "A00001";
  t["IND"] = "02";
  EXPECT_FALSE(t.post());
  EXPECT_FALSE(t.lastError().isEmpty());
  EXPECT_EQ(t.state(), db::Dataset::State::Insert);
  t.cancel();
  EXPECT_EQ(t.recordCount(), 5);
  // An edit onto another row's key is refused too; its own key is fine.
  ASSERT_TRUE(t.findKey({"A00002"}));
  t.edit();
  t["KUS"] = 4.0;
  EXPECT_TRUE(t.post());
  t.edit();
  t["KAV"] = "A00001";
  t["IND"] = "01";
  EXPECT_FALSE(t.post());
  t.cancel();
  EXPECT_EQ(cur(t), "A00002/01");
  // Moving with a refused edit pending raises instead of losing it silently.
  t.edit();
  t["KAV"] = "A00001";
  t["IND"] = "01";
  EXPECT_THROW(t.next(), db::Error);
  t.cancel();
}

TEST_F(Cards, MovingPostsPendingEdit) {
  t.first();
  t.edit();
  t["KUS"] = 42.0;
  t.next();
  EXPECT_EQ(t.state(), db::Dataset::State::Browse);
  t.first();
  EXPECT_EQ(t["KUS"].asFloat(), 42.0);
}

TEST_F(Cards, RemoveMovesToNextOrPrior) {
  t.findKey({"A00002"});
  ASSERT_TRUE(t.remove());
  EXPECT_EQ(cur(t), "B00001/01");
  t.last();
  ASSERT_TRUE(t.remove());
  EXPECT_EQ(cur(t), "B00001/01");
  EXPECT_TRUE(t.eof());
  EXPECT_EQ(t.recordCount(), 3);
  t.setIndex("NAC");  // the other indexes forgot the removed rows
  EXPECT_EQ(column(t, "NAZ"), (QStringList{"Cihla", "Čáp", "Dub"}));
  t.emptyTable();
  EXPECT_FALSE(t.remove());
}

TEST_F(Cards, BookmarksFiltersLocate) {
  t.findKey({"A00002"});
  db::Bookmark b = t.bookmark();
  EXPECT_EQ(b.key, (QVariantList{"A00002", "01"}));
  t.first();
  EXPECT_TRUE(t.gotoBookmark(b));
  EXPECT_EQ(cur(t), "A00002/01");

  t.setFilter([](db::Dataset& ds) { return ds["DVA"].asFloat() > 5; });  // calculated field
  EXPECT_EQ(t.recordCount(), 3);
  EXPECT_EQ(column(t, "KAV"), (QStringList{"A00001", "A00002", "B00001"}));
  EXPECT_FALSE(t.locate("NAZ", "Hora"));  // filtered out
  EXPECT_TRUE(t.locate("NAZ", "Chata"));
  EXPECT_EQ(t.recNo(), 1);
  t.clearFilter();
  EXPECT_EQ(t.recordCount(), 5);
  EXPECT_TRUE(t.locate("KUS", 1));
  EXPECT_EQ(cur(t), "C00001/01");

  t.remove();
  EXPECT_FALSE(t.gotoBookmark(db::Bookmark{999, {}}));
}

// The current row's values read in place are the values the fields give,
// the calculated ones included, on every row of a walk; while an edit or
// insert is pending, when no row is current, and inside a filter (which
// reads the row under test) there are none to read in place.
TEST_F(Cards, CurrentValuesInPlaceAreTheFieldsValues) {
  auto fieldsValues = [&] {
    QVariantList r;
    for (int i = 0; i < int(t.fieldDefs().size()); ++i) r << t.value(i);
    return r;
  };
  for (t.first(); !t.eof(); t.next()) {
    const QVariantList* v = t.currentValues();
    ASSERT_NE(v, nullptr) << cur(t).toStdString();
    EXPECT_EQ(*v, fieldsValues()) << cur(t).toStdString();
  }
  struct State {
    const char* what;
    std::function<void()> enter, leave;
  };
  const State states[] = {
      {"edit", [&] { t.edit(); }, [&] { t.cancel(); }},
      {"insert", [&] { t.append(); }, [&] { t.cancel(); }},
      {"no row", [&] { t.setRange({"X"}, {"X"}); }, [&] { t.cancelRange(); }},
  };
  for (const State& s : states) {
    t.first();
    s.enter();
    EXPECT_EQ(t.currentValues(), nullptr) << s.what;
    s.leave();
    EXPECT_NE(t.currentValues(), nullptr) << s.what;
  }
  bool inFilter = false, readInPlace = false;
  t.setFilter([&](db::Dataset&) {
    inFilter = true;
    readInPlace |= t.currentValues() != nullptr;
    return true;
  });
  t.first();
  EXPECT_TRUE(inFilter);
  EXPECT_FALSE(readInPlace);
}

TEST(MemTableFill, OrdersMatchSortedCopyAfterRandomChanges) {
  // Random appends, edits and removals on a table with several indexes,
  // checked against a plain stable sort of what should be there.
  MemTable t(cardsDef());
  t.open();
  struct Ref {
    qint64 seq;
    QString kav, naz;
    double kus;
  };
  std::vector<Ref> ref;
  QRandomGenerator rng(7);
  const QStringList names{"Cihla", "Čáp", "Dub", "Hora", "Chata", "Ivan", "ďas", "Eva"};
  qint64 seq = 0;
  for (int step = 0; step < 600; ++step) {
    int op = rng.bounded(10);
    if (step % 97 == 0) t.setIndex(QStringList{"KAR", "NAC", "KUSD", ""}[rng.bounded(4)]);
    if (op < 6 || ref.empty()) {
      Ref r{seq++, QString::number(seq), names[rng.bounded(names.size())], double(rng.bounded(5))};
      if (op % 2) {
        t.append();
        t["KAV"] = r.kav;
        t["IND"] = "01";
        t["NAZ"] = r.naz;
        t["KUS"] = r.kus;
        ASSERT_TRUE(t.post());
      } else {
        ASSERT_TRUE(t.appendRow({r.kav, "01", r.naz, r.kus})) << t.lastError().toStdString();
      }
      ref.push_back(r);
    } else {
      size_t i = rng.bounded(int(ref.size()));
      ASSERT_TRUE(t.locate("KAV", ref[i].kav)) << t.indexName().toStdString();
      if (op < 8) {
        ref[i].naz = names[rng.bounded(names.size())];
        ref[i].kus = rng.bounded(5);
        t.edit();
        t["NAZ"] = ref[i].naz;
        t["KUS"] = ref[i].kus;
        ASSERT_TRUE(t.post());
      } else {
        ASSERT_TRUE(t.remove());
        ref.erase(ref.begin() + qsizetype(i));
      }
    }
  }
  auto expect = [&](const QString& index, auto less) {
    std::vector<Ref> s = ref;
    std::stable_sort(s.begin(), s.end(), less);
    QStringList want;
    for (const auto& r : s) want << r.kav;
    t.setIndex(index);
    EXPECT_EQ(column(t, "KAV"), want) << index.toStdString();
  };
  expect("NAC", [](const Ref& a, const Ref& b) { return db::czechCompare(a.naz, b.naz) < 0; });
  expect("KUSD", [](const Ref& a, const Ref& b) { return a.kus > b.kus; });
  expect("", [](const Ref& a, const Ref& b) { return a.seq < b.seq; });
  expect("KAR", [](const Ref& a, const Ref& b) { return a.kav.toUtf8() < b.kav.toUtf8(); });
}

// An index over texts (Czech and binary), a date, a number, a whole number
// and a truth value, with empty values and many equal keys: its order is
// the order value by value of each key field, equal keys in insertion order.
TEST(MemTableFill, OrdersOfKeysOfEveryKindMatchValueByValueOrder) {
  const db::TableDef def = db::TableBuilder("MIX")
                               .fixed("MIX0000")
                               .integer("POR")
                               .text("NAZ", 10)
                               .text("KOD", 4)
                               .date("DAT")
                               .flt("KUS")
                               .integer("CIS")
                               .boolean("ANO")
                               .index("A", {db::cz("NAZ"), "DAT", db::desc("KUS"), "POR"})
                               .index("B", {"ANO", db::desc("CIS"), "KOD", db::desc("DAT")})
                               .index("C", {"KOD", db::cz("NAZ"), "ANO", "KUS"});
  MemTable t(def);
  t.open();
  const QStringList names{"Chata", "chata", "Cihla", "Čáp", "", "Hora", "Ďas", "hora", "CHATA"};
  const QStringList codes{"A1", "a1", "", "B", "A10", "Ž"};
  const QDate day(2026, 1, 1);
  QRandomGenerator rng(11);
  for (int i = 0; i < 400; ++i) {
    auto maybe = [&](QVariant v) { return rng.bounded(7) == 0 ? QVariant() : v; };
    ASSERT_TRUE(t.appendRow({i, maybe(names[rng.bounded(names.size())]),
                             maybe(codes[rng.bounded(codes.size())]),
                             maybe(day.addDays(rng.bounded(4))), maybe(double(rng.bounded(3)) - 0.5),
                             maybe(int(rng.bounded(5)) - 2), maybe(rng.bounded(2) == 1)}))
        << t.lastError().toStdString();
  }
  struct Key {
    const char* field;
    FieldType type;
    bool desc;
    db::Collation coll;
  };
  using C = db::Collation;
  const std::vector<std::pair<QString, std::vector<Key>>> indexes{
      {"A", {{"NAZ", FieldType::Text, false, C::Czech}, {"DAT", FieldType::Date, false, C::Binary},
             {"KUS", FieldType::Float, true, C::Binary}, {"POR", FieldType::Integer, false, C::Binary}}},
      {"B", {{"ANO", FieldType::Boolean, false, C::Binary}, {"CIS", FieldType::Integer, true, C::Binary},
             {"KOD", FieldType::Text, false, C::Binary}, {"DAT", FieldType::Date, true, C::Binary}}},
      {"C", {{"KOD", FieldType::Text, false, C::Binary}, {"NAZ", FieldType::Text, false, C::Czech},
             {"ANO", FieldType::Boolean, false, C::Binary}, {"KUS", FieldType::Float, false, C::Binary}}},
  };
  t.setIndex("");
  std::vector<QVariantList> rows;
  for (t.first(); !t.eof(); t.next()) rows.push_back(t.rowValues(t.recNo()));
  for (const auto& [index, keys] : indexes) {
    std::vector<QVariantList> want = rows;
    std::stable_sort(want.begin(), want.end(), [&](const QVariantList& a, const QVariantList& b) {
      for (const Key& k : keys) {
        const int f = t.fieldIndex(k.field);
        int r = db::compareValues(a[f], b[f], k.type, k.coll);
        if (k.desc) r = -r;
        if (r) return r < 0;
      }
      return false;
    });
    QStringList expected;
    for (const QVariantList& r : want) expected << r[0].toString();
    t.setIndex(index);
    EXPECT_EQ(column(t, "POR"), expected) << index.toStdString();
  }
}

// Keys whose values lie too far apart to be packed together (whole numbers
// at both ends of their range, dates centuries apart) order as the values
// do, and so do keys that pack, descending and with empty values.
TEST(MemTableFill, WideAndNarrowWholeNumberKeysOrderAsTheirValues) {
  const db::TableDef def = db::TableBuilder("WID")
                               .fixed("WID0000")
                               .integer("POR")
                               .integer("CIS")
                               .date("DAT")
                               .integer("CI2")
                               .index("W", {"CIS", db::desc("DAT"), "CI2", "POR"})
                               .index("D", {db::desc("DAT"), db::desc("CIS")});
  MemTable t(def);
  t.open();
  const QVariant values[] = {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0, -1,
                             QVariant()};
  const QVariant dates[] = {QDate(1, 1, 1), QDate(9999, 12, 31), QDate(2026, 3, 1), QVariant()};
  QRandomGenerator rng(5);
  for (int i = 0; i < 120; ++i)
    ASSERT_TRUE(t.appendRow({i, values[rng.bounded(5)], dates[rng.bounded(4)], values[rng.bounded(5)]}))
        << t.lastError().toStdString();
  t.setIndex("");
  std::vector<QVariantList> rows;
  for (t.first(); !t.eof(); t.next()) rows.push_back(t.rowValues(t.recNo()));
  const int cis = t.fieldIndex("CIS"), dat = t.fieldIndex("DAT"), ci2 = t.fieldIndex("CI2");
  struct Order {
    const char* index;
    std::function<bool(const QVariantList&, const QVariantList&)> less;
  };
  using C = db::Collation;
  const Order orders[] = {
      {"W", [&](const QVariantList& a, const QVariantList& b) {
         if (int r = db::compareValues(a[cis], b[cis], FieldType::Integer, C::Binary)) return r < 0;
         if (int r = db::compareValues(a[dat], b[dat], FieldType::Date, C::Binary)) return r > 0;
         if (int r = db::compareValues(a[ci2], b[ci2], FieldType::Integer, C::Binary)) return r < 0;
         return a[0].toInt() < b[0].toInt();
       }},
      {"D", [&](const QVariantList& a, const QVariantList& b) {
         if (int r = db::compareValues(a[dat], b[dat], FieldType::Date, C::Binary)) return r > 0;
         return db::compareValues(a[cis], b[cis], FieldType::Integer, C::Binary) > 0;
       }},
  };
  for (const Order& o : orders) {
    std::vector<QVariantList> want = rows;
    std::stable_sort(want.begin(), want.end(), o.less);
    QStringList expected;
    for (const QVariantList& r : want) expected << r[0].toString();
    t.setIndex(o.index);
    EXPECT_EQ(column(t, "POR"), expected) << o.index;
  }
}

// A row appended in one step is the row append(), the field sets and post()
// make: values in the field's form, what a new row gets for the rest, the
// calculated fields; a refused row leaves the table as it was.
TEST_F(Cards, AppendRowInOneStep) {
  t.setAfterInsert([](db::Dataset& ds) { ds["IND"] = "09"; });
  ASSERT_TRUE(t.appendRow({"D00001", QVariant(), "Příliš dlouhý název, který se do pole nevejde", 4}));
  EXPECT_EQ(cur(t), "D00001/09");
  EXPECT_EQ(t["NAZ"].asString(), "Příliš dlouhý název, který se ");  // cut to 30
  EXPECT_EQ(t["DVA"].asFloat(), 8.0);
  EXPECT_EQ(t.state(), db::Dataset::State::Browse);
  const qint64 before = t.recordCount();
  EXPECT_FALSE(t.appendRow({"A00001", "01", "Znovu", 1}));  // KAR is unique
  EXPECT_EQ(t.lastError(), "Záznam s tímto klíčem v tabulce KAR již existuje");
  EXPECT_EQ(t.state(), db::Dataset::State::Browse);
  EXPECT_EQ(t.recordCount(), before);
  EXPECT_FALSE(t.appendRow({"E00001", "01", "Číslo", "neni"}));  // no number
  EXPECT_EQ(t.recordCount(), before);
  EXPECT_EQ(column(t, "KAV"),
            (QStringList{"A00001", "A00001", "A00002", "B00001", "C00001", "D00001"}));
}

// A table without hooks or calculated fields takes a row in one step the
// same as through append(), the field sets and post(), also when it is
// filled again after being emptied; a refused row leaves the table and its
// cursor as they were, and a bookmark of an emptied row finds nothing.
TEST(MemTableFill, RowsInOneStepWithoutHooksAreTheRowsOfAppendAndPost) {
  auto def = [] {
    return db::TableBuilder("LST")
        .fixed("LST")
        .autoinc("POR")
        .text("KOD", 4, "Kód")
        .text("NAZ", 10, "Název")
        .flt("KUS")
        .date("DAT")
        .boolean("MAN")
        .index("KOD", {"KOD"}, true)
        .index("NAZD", {db::IndexField("NAZ", true, db::Collation::Czech), "KUS"});
  };
  const std::vector<QVariantList> rows = {
      {QVariant(), "K1", "Chata", 2.5, QDate(2026, 3, 1), true},
      {QVariant(), "K2", QVariant(), 3, QVariant(), QVariant()},  // int into a number field
      {QVariant(), "K3", "Příliš dlouhý název", QVariant(), QDate(2026, 1, 9), false},
      {41, "K4", "Cihla"},  // an own number, the rest left out
      {QVariant(), "K5", "hora", -1.0},
  };
  MemTable stepwise(def()), direct(def());
  stepwise.open();
  direct.open();
  auto fill = [&] {
    for (const QVariantList& r : rows) {
      stepwise.append();
      for (int i = 0; i < r.size(); ++i)
        if (r[i].isValid()) stepwise.setValue(i, r[i]);
      ASSERT_TRUE(stepwise.post()) << stepwise.lastError().toStdString();
      ASSERT_TRUE(direct.appendRow(r)) << direct.lastError().toStdString();
      EXPECT_EQ(direct.rowValues(direct.recNo()), stepwise.rowValues(stepwise.recNo()));
    }
  };
  auto same = [&] {
    for (const QString index : {"", "KOD", "NAZD"}) {
      stepwise.setIndex(index);
      direct.setIndex(index);
      ASSERT_EQ(direct.recordCount(), stepwise.recordCount());
      for (qint64 i = 0; i < direct.recordCount(); ++i)
        EXPECT_EQ(direct.rowValues(i), stepwise.rowValues(i)) << index.toStdString() << " " << i;
    }
  };
  fill();
  same();
  direct.setIndex("NAZD");
  EXPECT_EQ(column(direct, "KOD"), (QStringList{"K3", "K1", "K5", "K4", "K2"}));  // "Ch" after "H"
  EXPECT_EQ(direct.rowValues(2).value(0), 42);  // numbered on from the row's own

  direct.setIndex("KOD");
  ASSERT_TRUE(direct.findKey({"K3"}));
  const db::Bookmark old = direct.bookmark();
  for (const QVariantList& bad : {QVariantList{QVariant(), "K1", "Znovu"},        // KOD is unique
                                  QVariantList{QVariant(), "K9", "X", "neni"},    // no number
                                  QVariantList{QVariant(), "K9", "X", qInf()}}) {  // not finite
    EXPECT_FALSE(direct.appendRow(bad)) << bad.value(2).toString().toStdString();
    EXPECT_FALSE(direct.lastError().isEmpty());
    EXPECT_EQ(direct.recordCount(), qint64(rows.size()));
    EXPECT_EQ(direct["KOD"].asString(), "K3");
  }

  // Emptied and filled again, twice: the same rows, none of the old ones.
  for (int round = 0; round < 2; ++round) {
    stepwise.emptyTable();
    direct.emptyTable();
    fill();
    same();
    EXPECT_FALSE(direct.gotoBookmark(old));
  }
  // A row removed makes room for the next without changing the others.
  direct.setIndex("KOD");
  stepwise.setIndex("KOD");
  ASSERT_TRUE(direct.findKey({"K2"}) && stepwise.findKey({"K2"}));
  ASSERT_TRUE(direct.remove() && stepwise.remove());
  ASSERT_TRUE(direct.appendRow({QVariant(), "K6", "Dub", 1.0}));
  stepwise.append();
  stepwise["KOD"] = "K6";
  stepwise["NAZ"] = "Dub";
  stepwise["KUS"] = 1.0;
  ASSERT_TRUE(stepwise.post());
  same();
}

// A row that takes its values over is the row appendRow makes of them (in
// the field's form, texts cut, empty ones as a new row has them), whether
// its values come in their form or not; the list comes back as empty
// values for every field, and a refused row changes nothing. A table with
// a hook takes it through its insert buffer, the same row.
TEST(MemTableFill, RowsTakingTheirValuesAreTheRowsOfAppendRow) {
  auto def = [] {
    return db::TableBuilder("TAK")
        .fixed("TAK")
        .autoinc("POR")
        .text("KOD", 4)
        .text("NAZ", 10)
        .flt("KUS")
        .date("DAT")
        .boolean("MAN")
        .index("KOD", {"KOD"}, true);
  };
  const std::vector<QVariantList> rows = {
      {QVariant(), "K1", "Chata", 2.5, QDate(2026, 3, 1), true},
      {QVariant(), "K2", QVariant(), 3, QVariant(), QVariant()},  // int into a number field
      {QVariant(), "K3", "Příliš dlouhý název", QVariant(), QDate(2026, 1, 9), false},
      {41, "K4", "Cihla", -0.5, QVariant(), QVariant()},
      {QVariant(), "K5", QString(), QVariant(), QVariant(), QVariant()},
  };
  for (const bool hooked : {false, true}) {
    MemTable copied(def()), taking(def());
    copied.open();
    taking.open();
    if (hooked) taking.setAfterInsert([](db::Dataset&) {});
    QVariantList v;
    for (const QVariantList& r : rows) {
      ASSERT_TRUE(copied.appendRow(r)) << copied.lastError().toStdString();
      v = r;
      ASSERT_TRUE(taking.appendRowTaking(v)) << taking.lastError().toStdString();
      EXPECT_EQ(taking.rowValues(taking.recNo()), copied.rowValues(copied.recNo())) << hooked;
      ASSERT_EQ(v.size(), 6);
      for (const QVariant& left : v) EXPECT_FALSE(left.isValid()) << hooked;
    }
    for (const QVariantList& bad : {QVariantList{QVariant(), "K1", "Znovu", 1.0, QVariant(), QVariant()},
                                    QVariantList{QVariant(), "K9", "X", qInf(), QVariant(), QVariant()},
                                    QVariantList{QVariant(), "K9", "X", "neni", QVariant(), QVariant()}}) {
      v = bad;
      EXPECT_FALSE(taking.appendRowTaking(v)) << hooked;
      EXPECT_FALSE(taking.lastError().isEmpty());
      EXPECT_EQ(taking.recordCount(), qint64(rows.size()));
      EXPECT_EQ(v.size(), 6);
    }
    taking.setIndex("KOD");
    copied.setIndex("KOD");
    for (qint64 i = 0; i < qint64(rows.size()); ++i) EXPECT_EQ(taking.rowValues(i), copied.rowValues(i));
  }
}

// An index over a calculated text field whose values are numbers orders
// them as their texts, as the stored tables would.
TEST(MemTableFill, IndexOverTextsHeldAsNumbers) {
  MemTable t("CIS");
  t.addField("NUM", FieldType::Integer);
  db::FieldDef f;
  f.name = "TXT";
  f.type = FieldType::Text;
  f.size = 10;
  f.calculated = true;
  t.addField(f);
  t.addIndex("TXT", {db::IndexField{"TXT"}});
  t.setCalc([](db::Dataset& ds) { ds["TXT"] = ds["NUM"].asInteger(); });
  t.open();
  for (int n : {9, 10, 100, 2, 1})
    ASSERT_TRUE(t.appendRow({n}));
  t.setIndex("TXT");
  EXPECT_EQ(column(t, "NUM"), (QStringList{"1", "10", "100", "2", "9"}));
}

TEST(MemTableStructure, FieldsAddedInCodeAndHooks) {
  MemTable t("Hist");
  t.addField("HIS_KAV", FieldType::Text, 6);
  t.addField("HIS_POR", FieldType::AutoInc);
  t.addField("HIS_DAT", FieldType::Date, 0, "Datum");
  t.addIndex("DAT", {"HIS_DAT", "HIS_KAV"});
  EXPECT_THROW(t.addIndex("X", {"NENI"}), db::Error);
  EXPECT_THROW(t.first(), db::Error);  // not open
  t.open();
  t.setAfterInsert([](db::Dataset& ds) { ds["HIS_DAT"] = QDate(2024, 1, 1); });
  t.setIndex("DAT");
  for (const char* k : {"B", "A"}) {
    t.append();
    t["HIS_KAV"] = k;
    ASSERT_TRUE(t.post());
  }
  EXPECT_EQ(column(t, "HIS_KAV"), (QStringList{"A", "B"}));
  EXPECT_EQ(column(t, "HIS_POR"), (QStringList{"2", "1"}));
  EXPECT_THROW(t["HIS_KAV"] = "X", db::Error);  // not in edit state
  t.setBeforePost([](db::Dataset&) { throw db::Error("odmítnuto"); });
  t.append();
  EXPECT_FALSE(t.post());
  EXPECT_EQ(t.lastError(), "odmítnuto");
  t.cancel();
  EXPECT_EQ(t.recordCount(), 2);
  EXPECT_THROW(t.addField("HIS_NEW", FieldType::Text, 1), db::Error);  // has rows
  t.close();
  EXPECT_FALSE(t.active());
  t.open();
  EXPECT_EQ(t.recordCount(), 2);  // closing keeps the rows
  t.setBeforePost({});
  t.emptyTable();
  t.append();
  ASSERT_TRUE(t.post());
  EXPECT_EQ(t["HIS_POR"].asInteger(), 1);  // emptying restarts the counter
}


// A searched value longer than its key field matches no shorter stored key.
TEST_F(Cards, KeyValueLongerThanItsFieldMatchesNoShorterKey) {
  const QString longer = QStringLiteral("A00001'; --");
  ASSERT_TRUE(t.findKey({"C00001"}));
  EXPECT_FALSE(t.findKey({longer}));
  EXPECT_EQ(cur(t), "C00001/01");
  EXPECT_FALSE(t.findKey({"A00001", "01x"}));
  EXPECT_FALSE(t.locate("KAV", longer));
  EXPECT_TRUE(t.findNearest({longer}));
  EXPECT_EQ(cur(t), "A00002/01");
  t.setRange({longer}, {longer});
  EXPECT_EQ(t.recordCount(), 0);
}

// A memory table refuses NaN and the infinities as the stored tables do,
// naming the field, and keeps the row it had.
TEST_F(Cards, NonFiniteNumbersAreRefusedNamingTheField) {
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(bad);
    ASSERT_TRUE(t.findKey({"B00001", "01"}));
    t.edit();
    t["KUS"] = bad;
    EXPECT_FALSE(t.post());
    EXPECT_EQ(t.lastError(),
              QString::fromUtf8("Záznam tabulky KAR nelze uložit: pole KUS (Kusy) nemá platné číslo"));
    t.cancel();
    EXPECT_EQ(t["KUS"].asFloat(), 5);
    t.append();
    t["KAV"] = "D00001";
    t["KUS"] = bad;
    EXPECT_FALSE(t.post());
    t.cancel();
    EXPECT_EQ(t.recordCount(), 5);
  }
}

// A whole-number field takes no NaN, infinity or value past 32 bits.
TEST(Coerce, WholeNumberFieldsRefuseWhatNoWholeNumberStandsFor) {
  db::FieldDef f;
  f.name = QStringLiteral("POCET");
  f.type = FieldType::Integer;
  EXPECT_EQ(db::Dataset::coerce(f, 7.9).toInt(), 7);
  EXPECT_EQ(db::Dataset::coerce(f, -2147483648.0).toInt(), -2147483647 - 1);
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     3e9}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(db::Dataset::coerce(f, bad), db::Error);
  }
}

// A row appended in one step is refused for a number that is not finite in
// any of its number fields (a calculated one aside), naming that field, and
// the table keeps what it had; a row taken gets a number above the last.
TEST(MemTableAppend, EveryNumberFieldIsCheckedAndTheRowNumbered) {
  MemTable t;
  t.addField("POR", FieldType::AutoInc);
  t.addField("A", FieldType::Float, 0, "Prvni");
  t.addField("T", FieldType::Text, 5);
  t.addField("B", FieldType::Float);
  db::FieldDef calc;
  calc.name = "C";
  calc.type = FieldType::Float;
  calc.calculated = true;
  t.addField(calc);
  t.addField("D", FieldType::Float);
  t.open();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    int field;  // the one given inf, -1 for none
    const char* refused;
  } cases[] = {{-1, nullptr}, {1, "A (Prvni)"}, {3, "B"}, {5, "D"}, {4, nullptr}};
  qint64 rows = 0, number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    QVariantList v{QVariant(), 1.0, QStringLiteral("x"), 2.0, 3.0, 4.0};
    if (c.field >= 0) v[c.field] = inf;
    const bool ok = t.appendRowTaking(v);
    EXPECT_EQ(ok, c.refused == nullptr);
    if (c.refused) {
      EXPECT_EQ(t.lastError(), QString::fromUtf8("Záznam tabulky  nelze uložit: pole %1 nemá platné číslo")
                                   .arg(QString::fromUtf8(c.refused)));
    } else {
      ++rows;
      t.last();
      EXPECT_GT(t["POR"].asInteger(), number);
      number = t["POR"].asInteger();
    }
    EXPECT_EQ(t.recordCount(), rows);
  }
}

}  // namespace
