// A cursor that reads only the fields it names: the same values as a cursor
// reading whole rows, in every walk and search, and no write through it.

#include <QDir>
#include <functional>
#include <optional>

#include "platform/db/collation.h"
#include "tests/platform/db/dbfixture.h"

using db::Table;

namespace {

struct Item {
  const char* kav;
  const char* nac;
  double maj;
  QDate ppo;
  QVariant old;  // null: never set
};

struct Movement {
  const char* ext;
  const char* pos;
  const char* kav;
  QDate dat;
  QVariant kus;  // null: never set
};

}  // namespace

class NamedFieldsTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    Table itm(*db, "ITM"), jrn(*db, "JRN");
    ASSERT_TRUE(itm.open());
    ASSERT_TRUE(jrn.open());
    const Item items[] = {
        {"000001", "Žluťoučký kůň", 12.5, QDate(2026, 3, 1), true},
        {"000002", "Čep", 0, QDate(), false},
        {"000003", "", -3.25, QDate(2025, 12, 31), {}},
        {"000004", "Chodník", 1e9, QDate(2026, 1, 15), true},
        {"000005", "cihla", 7, QDate(1999, 2, 28), {}},
        {"000006", "Řetěz Š", 0.001, QDate(), false},
    };
    for (const Item& i : items) {
      itm.append();
      itm["ITM_KAV"] = i.kav;
      itm["ITM_NAC"] = QString::fromUtf8(i.nac);
      itm["ITM_MAJ"] = i.maj;
      if (i.ppo.isValid()) itm["ITM_PPO"] = i.ppo;
      if (!i.old.isNull()) itm["ITM_OLD"] = i.old;
      ASSERT_TRUE(itm.post()) << itm.lastError().toStdString();
    }
    const Movement rows[] = {
        {"0000001", "001", "000001", QDate(2026, 1, 5), 10.0},
        {"0000001", "001", "000002", QDate(), 4.0},
        {"0000001", "001", "000001", QDate(2026, 2, 1), -2.5},
        {"0000001", "002", "000003", QDate(2026, 1, 5), {}},
        {"0000002", "001", "000001", QDate(), -1.0},
        {"0000001", "001", "000004", QDate(2025, 6, 30), 0.0},
        {"0000003", "", "", QDate(2026, 12, 31), 3.0},
        {"0000001", "001", "000001", QDate(2026, 1, 5), 1.0},
    };
    for (const Movement& m : rows) {
      jrn.append();
      jrn["JRN_EXT"] = m.ext;
      jrn["JRN_POS"] = m.pos;
      jrn["JRN_KAV"] = m.kav;
      if (m.dat.isValid()) jrn["JRN_DAT"] = m.dat;
      if (!m.kus.isNull()) jrn["JRN_KUS"] = m.kus;
      ASSERT_TRUE(jrn.post()) << jrn.lastError().toStdString();
    }
  }

  // Runs a statement on the store behind the program's back.
  bool behind(const QString& sql) {
    if (server()) return dbtest::serverExec(spec(), spec().database, sql);
    QString why;
    const bool ok = dbtest::embeddedExec(QDir(dir.path()).filePath("dravix.db"), sql, &why);
    if (!ok) ADD_FAILURE() << why.toStdString() << ": " << sql.toStdString();
    return ok;
  }
  QString stored(const QString& name) const { return server() ? name.toLower() : name; }

  // Every named field of the current row as each read of a field gives it.
  static QStringList rowOf(Table& t, const QStringList& fields) {
    QStringList r{QString::number(t.rowId())};
    for (const QString& f : fields) {
      db::FieldRef v = t.field(f);
      const QVariant raw = v.value();
      r << QStringLiteral("%1=%2|%3|%4|%5|%6")
               .arg(f, raw.isNull() ? QStringLiteral("<null>") : v.asString())
               .arg(v.asFloat(), 0, 'g', 17)
               .arg(v.asDate().toString(Qt::ISODate), v.asBoolean() ? QStringLiteral("T") : QStringLiteral("F"))
               .arg(QString::fromLatin1(raw.typeName() ? raw.typeName() : "invalid"));
    }
    return r;
  }
};

// Walks and searches of a named-field cursor give, row by row, what a cursor
// reading whole rows gives: forward, backward, in ranges (on a Czech name
// index, on a nullable date), by key, nearest and by position.
TEST_P(NamedFieldsTest, ReadsTheSameValuesAsWholeRows) {
  using Walk = std::function<std::vector<QStringList>(Table&, const QStringList&)>;
  auto forward = [](Table& t, const QStringList& f) {
    std::vector<QStringList> out;
    for (t.first(); !t.eof(); t.next()) out.push_back(rowOf(t, f));
    return out;
  };
  auto backward = [](Table& t, const QStringList& f) {
    std::vector<QStringList> out;
    for (t.last(); !t.bof(); t.prior()) out.push_back(rowOf(t, f));
    return out;
  };
  auto inRange = [](QVariantList from, QVariantList to) -> Walk {
    return [=](Table& t, const QStringList& f) {
      std::vector<QStringList> out;
      t.setRange(from, to);
      for (; !t.eof(); t.next()) out.push_back(rowOf(t, f));
      for (t.last(); !t.bof(); t.prior()) out.push_back(rowOf(t, f));
      return out;
    };
  };
  auto searches = [](std::vector<QVariantList> keys, bool nearest) -> Walk {
    return [=](Table& t, const QStringList& f) {
      std::vector<QStringList> out;
      for (const auto& k : keys) {
        const bool found = nearest ? t.findNearest(k) : t.findKey(k);
        out.push_back(rowOf(t, f) << QString::number(found));
        t.next();
        if (!t.eof()) out.push_back(rowOf(t, f));
      }
      return out;
    };
  };
  auto positions = [](QVariantList from, QVariantList to) -> Walk {
    return [=](Table& t, const QStringList& f) {
      std::vector<QStringList> out;
      t.setRange(from, to);
      for (qint64 i = 0; i < 10; ++i) {
        const bool there = t.moveTo(i);
        out.push_back(rowOf(t, f) << QString::number(there));
      }
      return out;
    };
  };
  struct Case {
    const char* table;
    const char* index;
    QStringList fields;
    Walk walk;
  };
  const Case cases[] = {
      {"ITM", "", {"ITM_NAC", "ITM_PPO", "ITM_OLD"}, forward},
      {"ITM", "KAV", {"ITM_MAJ", "ITM_OLD"}, backward},
      {"ITM", "NAC", {"ITM_NAC", "ITM_MAJ", "ITM_PPO"}, forward},
      {"ITM", "NAC", {"ITM_KAV"}, inRange({QString::fromUtf8("C")}, {QString::fromUtf8("Ch")})},
      {"ITM", "NAC", {"ITM_PPO"}, searches({{QString::fromUtf8("čep")}, {QString::fromUtf8("Ř")}, {"zzz"}}, true)},
      {"ITM", "KAV", {"ITM_NAC", "ITM_PUJ"}, searches({{"000003"}, {"000009"}, {"000006"}}, false)},
      {"JRN", "KAV", {"JRN_DAT", "JRN_KUS"}, inRange({"0000001", "001"}, {"0000001", "001"})},
      {"JRN", "KAV", {"JRN_KUS"}, inRange({"0000001", "001", "000001"}, {"0000002"})},
      {"JRN", "STA", {"JRN_DAT"}, backward},
      {"JRN", "DAT", {"JRN_EXT", "JRN_KUS"}, forward},
      {"JRN", "DAT", {"JRN_KAV", "JRN_KUS"}, backward},
      {"JRN", "DAT", {"JRN_KAV"}, inRange({}, {QDate(2026, 1, 5)})},
      {"JRN", "DAT", {"JRN_KUS", "JRN_POS"}, positions({}, {QDate(2026, 2, 1)})},
      {"JRN", "DAT", {"JRN_KUS"}, positions({QDate(2026, 1, 1)}, {QDate(2026, 12, 31)})},
      {"JRN", "KAV", {"JRN_RAD", "JRN_DAT"}, searches({{"0000001", "002"}, {"0000002"}, {"0000009"}}, false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + c.index + " " + c.fields.join(',').toStdString());
    Table whole(*db, c.table), named(*db, c.table);
    named.setReadOnlyFields(c.fields);
    EXPECT_TRUE(named.readsOnlyFields());
    for (Table* t : {&whole, &named}) {
      ASSERT_TRUE(t->open());
      t->setIndex(c.index);
    }
    const auto expected = c.walk(whole, c.fields);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(c.walk(named, c.fields), expected);
  }
}

// A cursor named its fields once it is open and standing on a row re-reads
// that row; the index's fields are read beside those named, and an empty
// list gives whole rows again, which can be written.
TEST_P(NamedFieldsTest, FieldsNamedOnAnOpenCursorAndBackToWholeRows) {
  Table t(*db, "JRN");
  ASSERT_TRUE(t.open());
  t.setIndex("KAV");
  ASSERT_TRUE(t.findKey({"0000001", "002"}));
  const qint64 id = t.rowId();
  t.setReadOnlyFields({"JRN_KUS"});
  EXPECT_EQ(t.rowId(), id);
  EXPECT_TRUE(t["JRN_KUS"].isNull());
  EXPECT_EQ(t["JRN_KAV"].asString(), "000003");  // a field of the index
  EXPECT_THROW(t["JRN_DAT"].asDate(), db::Error);
  t.setIndex("DAT");  // now the date is the index's
  t.first();
  EXPECT_FALSE(t["JRN_DAT"].asDate().isValid());
  EXPECT_THROW(t["JRN_KAV"].asString(), db::Error);
  t.setReadOnlyFields({});
  EXPECT_FALSE(t.readsOnlyFields());
  t.setIndex("KAV");
  ASSERT_TRUE(t.findKey({"0000001", "002"}));
  EXPECT_EQ(t["JRN_DAT"].asDate(), QDate(2026, 1, 5));
  t.edit();
  t["JRN_KUS"] = 8.0;
  ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  Table check(*db, "JRN");
  ASSERT_TRUE(check.open());
  ASSERT_TRUE(check.gotoBookmark(t.bookmark()));
  EXPECT_EQ(check["JRN_KUS"].asFloat(), 8.0);
}

// Nothing is written through a cursor that reads some fields only: each
// write is refused with its reason and the stored row stays; a field not
// named (nor of the index) is never read as empty, not even by a filter;
// a calculated field or an unknown one cannot be named.
TEST_P(NamedFieldsTest, RefusesWritesAndFieldsNotNamed) {
  struct Step {
    const char* what;
    std::function<void(Table&)> act;
  };
  const Step steps[] = {
      {"edit", [](Table& t) { t.edit(); }},
      {"append", [](Table& t) { t.append(); }},
      {"insert", [](Table& t) { t.insert(); }},
      {"remove", [](Table& t) { t.remove(); }},
      {"set a field", [](Table& t) { t["ITM_MAJ"] = 99.0; }},
      {"read a field not named", [](Table& t) { (void)t["ITM_PPO"].asDate(); }},
      {"read a calculated field", [](Table& t) { (void)t["ITM_VOL"].asFloat(); }},
      {"read whole rows", [](Table& t) { (void)t.readRows(0, 3); }},
      {"filter on a field not named",
       [](Table& t) {
         t.setFilter([](db::Dataset& d) { return d["ITM_PUJ"].asFloat() == 0; });
         t.first();
       }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    Table t(*db, "ITM");
    t.setReadOnlyFields({"ITM_NAC", "ITM_MAJ"});
    ASSERT_TRUE(t.open());
    t.setIndex("KAV");
    ASSERT_TRUE(t.findKey({"000002"}));
    try {
      s.act(t);
      ADD_FAILURE() << "not refused";
    } catch (const db::Error& e) {
      EXPECT_TRUE(e.message().contains(t.tableName())) << e.message().toStdString();
    }
    EXPECT_EQ(t.state(), db::Dataset::State::Browse);
  }
  Table whole(*db, "ITM");
  ASSERT_TRUE(whole.open());
  whole.setIndex("KAV");
  EXPECT_EQ(whole.recordCount(), 6);
  ASSERT_TRUE(whole.findKey({"000002"}));
  EXPECT_EQ(whole["ITM_MAJ"].asFloat(), 0.0);
  EXPECT_EQ(whole["ITM_NAC"].asString(), QString::fromUtf8("Čep"));

  Table t(*db, "ITM");
  EXPECT_THROW(t.setReadOnlyFields({"ITM_VOL"}), db::Error);
  EXPECT_THROW(t.setReadOnlyFields({"ITM_NIC"}), db::Error);
  EXPECT_FALSE(t.readsOnlyFields());
}

// A cursor that names the fields a step uses writes them: the change is
// stored, a field it does not name keeps what another station wrote there
// meanwhile, the calculated field follows the named fields it is computed
// from, alone and inside a transaction; a new row is written whole.
TEST_P(NamedFieldsTest, UsedFieldsAreWrittenAndOthersKept) {
  const QString table = stored(db->physicalName(QStringLiteral("ITM")));
  for (bool inTransaction : {false, true}) {
    SCOPED_TRACE(inTransaction ? "in a transaction" : "alone");
    Table t(*db, "ITM");
    t.setUsedFields({"ITM_MAJ", "ITM_PUJ", "ITM_VOL"});
    ASSERT_TRUE(t.open());
    t.setIndex("KAV");
    std::optional<db::Transaction> tx;
    if (inTransaction) {
      tx.emplace(*db);
      ASSERT_TRUE(tx->ok());
    }
    ASSERT_TRUE(t.findKey({"000001"}));
    EXPECT_EQ(t["ITM_VOL"].asFloat(), 12.5);
    if (!tx) {  // another station, between the read and the write
      ASSERT_TRUE(behind(QStringLiteral("UPDATE \"%1\" SET \"%2\" = 'Jiný' WHERE \"%3\" = '000001'")
                             .arg(table, stored("ITM_NAC"), stored("ITM_KAV"))));
    }
    for (int i = 1; i <= 2; ++i) {  // the row written is edited again
      t.edit();
      t["ITM_PUJ"] = t["ITM_PUJ"].asFloat() + 2.0;
      ASSERT_TRUE(t.post()) << t.lastError().toStdString();
      EXPECT_EQ(t["ITM_PUJ"].asFloat(), 2.0 * i);
      EXPECT_EQ(t["ITM_VOL"].asFloat(), 12.5 - 2.0 * i);
    }
    EXPECT_THROW((void)t["ITM_NAC"].asString(), db::Error);
    t.append();
    t["ITM_KAV"] = "000009";
    t["ITM_NAC"] = QString::fromUtf8("Nový");
    t["ITM_MAJ"] = 3.0;
    t["ITM_PPO"] = QDate(2026, 4, 2);
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
    EXPECT_EQ(t["ITM_VOL"].asFloat(), 3.0);
    if (tx) {
      ASSERT_TRUE(tx->commit()) << db->lastError().toStdString();
    }
    Table whole(*db, "ITM");
    ASSERT_TRUE(whole.open());
    whole.setIndex("KAV");
    ASSERT_TRUE(whole.findKey({"000001"}));
    EXPECT_EQ(whole["ITM_PUJ"].asFloat(), 4.0);
    EXPECT_EQ(whole["ITM_MAJ"].asFloat(), 12.5);
    EXPECT_EQ(whole["ITM_NAC"].asString(), QString::fromUtf8("Jiný"));
    EXPECT_EQ(whole["ITM_PPO"].asDate(), QDate(2026, 3, 1));
    ASSERT_TRUE(whole.findKey({"000009"}));
    EXPECT_EQ(whole["ITM_NAC"].asString(), QString::fromUtf8("Nový"));
    EXPECT_EQ(whole["ITM_PPO"].asDate(), QDate(2026, 4, 2));
    EXPECT_EQ(whole["ITM_MAJ"].asFloat(), 3.0);
    ASSERT_TRUE(whole.remove());
    ASSERT_TRUE(whole.findKey({"000001"}));
    whole.edit();
    whole["ITM_PUJ"] = 0.0;
    ASSERT_TRUE(whole.post()) << whole.lastError().toStdString();
  }
}

// What such a cursor cannot do safely it refuses with its reason, and the
// stored row stays: a field it does not name is neither set nor read (not
// even by its calculation), the row is not removed, and a named field that
// another station changed since the read is not overwritten (the stored
// value is shown).
TEST_P(NamedFieldsTest, UsedFieldsRefuseWhatTheyDidNotRead) {
  const QString table = stored(db->physicalName(QStringLiteral("ITM")));
  struct Step {
    const char* what;
    QStringList fields;
    std::function<void(Table&)> act;
    bool raises;  // else post() is refused as a row changed meanwhile
  };
  const Step steps[] = {
      {"set a field not named", {"ITM_MAJ"}, [](Table& t) {
         t.edit();
         t["ITM_NAC"] = "X";
       }, true},
      {"remove", {"ITM_MAJ"}, [](Table& t) { t.remove(); }, true},
      {"a calculated field without its inputs", {"ITM_MAJ", "ITM_VOL"},
       [](Table& t) { (void)t["ITM_VOL"].asFloat(); }, true},
      {"a named field changed by another station", {"ITM_MAJ"}, [&](Table& t) {
         ASSERT_TRUE(behind(QStringLiteral("UPDATE \"%1\" SET \"%2\" = 7 WHERE \"%3\" = '000002'")
                                .arg(table, stored("ITM_MAJ"), stored("ITM_KAV"))));
         t.edit();
         t["ITM_MAJ"] = 5.0;
       }, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    Table t(*db, "ITM");
    t.setUsedFields(s.fields);
    // The row is read first (a calculation without its inputs fails here).
    auto stand = [&] {
      ASSERT_TRUE(t.open());
      t.setIndex("KAV");
      ASSERT_TRUE(t.findKey({"000002"}));
    };
    if (s.raises) {
      try {
        stand();
        s.act(t);
        ADD_FAILURE() << "not refused";
      } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(t.tableName())) << e.message().toStdString();
      }
      t.cancel();
    } else {
      stand();
      s.act(t);
      EXPECT_FALSE(t.post());
      EXPECT_EQ(t.lastFault(), db::Fault::Changed);
      EXPECT_EQ(t.state(), db::Dataset::State::Browse);
      EXPECT_EQ(t["ITM_MAJ"].asFloat(), 7.0);
    }
    Table whole(*db, "ITM");
    ASSERT_TRUE(whole.open());
    whole.setIndex("KAV");
    EXPECT_EQ(whole.recordCount(), 6);
    ASSERT_TRUE(whole.findKey({"000002"}));
    EXPECT_EQ(whole["ITM_NAC"].asString(), QString::fromUtf8("Čep"));
    EXPECT_EQ(whole["ITM_MAJ"].asFloat(), s.raises ? 0.0 : 7.0);
  }
}

// A named field that the store cannot give (its column gone behind the
// program's back) fails the read with db::Error: never a row without it.
TEST_P(NamedFieldsTest, AReadFaultRaisesAnError) {
  Table t(*db, "JRN");
  t.setReadOnlyFields({"JRN_KUS", "JRN_DAT"});
  ASSERT_TRUE(t.open());
  t.setIndex("KAV");
  t.setRange({"0000001"}, {"0000001"});
  ASSERT_FALSE(t.eof());
  const QString name = stored(db->physicalName(QStringLiteral("JRN")));
  ASSERT_TRUE(behind(QStringLiteral("ALTER TABLE \"%1\" DROP COLUMN \"%2\"").arg(name, stored("JRN_KUS"))));
  bool raised = false;
  try {
    t.first();
    for (; !t.eof(); t.next()) (void)t["JRN_KUS"].asFloat();
  } catch (const db::Error& e) {
    raised = true;
    EXPECT_FALSE(e.message().isEmpty());
  }
  EXPECT_TRUE(raised);
}

INSTANTIATE_TEST_SUITE_P(Store, NamedFieldsTest,
                         ::testing::Values(dbtest::Store::Embedded, dbtest::Store::Server),
                         [](const ::testing::TestParamInfo<dbtest::Store>& i) {
                           return i.param == dbtest::Store::Embedded ? "Embedded" : "Server";
                         });
