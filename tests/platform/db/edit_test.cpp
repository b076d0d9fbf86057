// Posting an edited row writes only the columns changed since edit().
#include <QDir>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "tests/platform/db/dbfixture.h"

using db::Table;

namespace {

// Where the second cursor stands: beside the first on one connection, or on
// another station's connection to the same store.
enum class Where { SameStation, OtherStation };

const char* whereName(Where w) { return w == Where::SameStation ? "same station" : "other station"; }

// An edit of a row inside a transaction: another cursor's work after the
// row was read or inserted (may be empty), the change, and a second edit of
// the same cursor (may be empty).
struct EditCase {
  const char* name;
  std::function<void(Table&)> between, change, again;
};

// Whether a row sent ahead (posted: its post's answer) and the commit
// after it both went through; reason: the failure of the one that did not.
bool storedWithCommit(bool posted, const Table& t, db::Transaction& tx, db::Database& d, QString& reason) {
  if (!posted) {
    reason = t.lastError();
    return false;
  }
  const bool ok = tx.commit();
  reason = d.lastError();
  return ok;
}

}  // namespace

class EditTest : public DbTest {
 protected:
  // The database of the second cursor.
  db::Database& station(Where w) {
    if (w == Where::SameStation) return *db;
    if (!other) {
      other = std::make_unique<db::Database>();
      other->declare(*db->table("ITM"));
      other->declare(*db->table("JRN"));
      EXPECT_TRUE(other->open(spec())) << other->lastError().toStdString();
    }
    return *other;
  }
  // The row of a card as a fresh cursor reads it.
  struct Item {
    QString nac;
    double maj = 0;
    bool found = false;
  };
  Item read(const char* kav) {
    Table t(*db, "ITM");
    t.open();
    t.setIndex("KAV");
    Item r;
    if (!t.findKey({kav})) return r;
    r = {t["ITM_NAC"].asString(), t["ITM_MAJ"].asFloat(), true};
    return r;
  }
  // a and b open on the index KAV; the cards 000001 "Rám" (1 owned) and
  // 000002 "Panel" (panel owned) are added through a; both stand on 000001.
  void onFirstCard(Table& a, Table& b, double panel) {
    ASSERT_TRUE(a.open());
    ASSERT_TRUE(b.open());
    a.setIndex("KAV");
    b.setIndex("KAV");
    addItems(a, {{"000001", "Rám", 1}, {"000002", "Panel", panel}});
    ASSERT_TRUE(a.findKey({"000001"}));
    ASSERT_TRUE(b.findKey({"000001"}));
  }
  // Card 000002 given 9 pieces through a cursor of its own, in the running
  // transaction.
  void editSecondCard() {
    Table c(*db, "ITM");
    ASSERT_TRUE(c.open());
    c.setIndex("KAV");
    ASSERT_TRUE(c.findKey({"000002"}));
    c.edit();
    c["ITM_MAJ"] = 9.0;
    ASSERT_TRUE(c.post()) << c.lastError().toStdString();
  }
  // One transaction of two edits: the card 000002 through a cursor of its
  // own, then a's row 000001, which b (another station) removed before the
  // transaction began. reason gets the refusal of the post or of the
  // commit (empty when none).
  void editRemovedRow(Table& a, QString& reason) {
    db::Transaction tx(*db);
    ASSERT_TRUE(tx.ok());
    ASSERT_NO_FATAL_FAILURE(editSecondCard());
    a.edit();
    a["ITM_NAC"] = "Rám 2";
    if (!a.post()) reason = a.lastError();
    else if (!tx.commit()) reason = db->lastError();
  }
  // Every field of c's row, value and type, as a fresh cursor reads the
  // card kav from the store.
  void sameAsStored(Table& c, const char* kav) {
    Table fresh(*db, "ITM");
    ASSERT_TRUE(fresh.open());
    fresh.setIndex("KAV");
    ASSERT_TRUE(fresh.findKey({kav}));
    for (int f = 0; f < int(fresh.def().fields.size()); ++f) {
      const QVariant want = fresh.value(f), got = c.value(f);
      SCOPED_TRACE(fresh.def().fields[size_t(f)].name.toStdString());
      EXPECT_EQ(got.metaType().id(), want.metaType().id());
      EXPECT_EQ(got, want);
    }
  }
  // t edited by change and posted.
  static void edited(Table& t, const std::function<void(Table&)>& change) {
    t.edit();
    change(t);
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  }
  // c on the card kav as stored, its calculated field made again.
  void asStoredAndCalculated(Table& c, const char* kav) {
    sameAsStored(c, kav);
    EXPECT_EQ(c["ITM_VOL"].asFloat(), c["ITM_MAJ"].asFloat() - c["ITM_PUJ"].asFloat());
  }
  // A new journal row of two pieces, posted.
  static void postJournalRow(Table& c) {
    c.append();
    c["JRN_EXT"] = "F1";
    c["JRN_POS"] = "01";
    c["JRN_KAV"] = "000001";
    c["JRN_DAT"] = QDate(2026, 12, 1);
    c["JRN_KUS"] = 2.0;
    ASSERT_TRUE(c.post()) << c.lastError().toStdString();
  }
  // Drops a table through a connection of its own, as another program would.
  void dropBehindTheProgramsBack(const QString& name) {
    const QString drop = QStringLiteral("DROP TABLE \"%1\"").arg(server() ? name.toLower() : name);
    QString why;
    ASSERT_TRUE(server() ? dbtest::serverExec(spec(), spec().database, drop)
                         : dbtest::embeddedExec(QDir(dir.path()).filePath("dravix.db"), drop, &why))
        << why.toStdString();
  }
  // With the cards of onFirstCard (b the cursor beside), a transaction
  // whose cursor c over the items by card is handed to step, then
  // committed, c then showing the card kav as stored; the other row is
  // untouched, and the items are removed again for the next case.
  void inATransaction(const char* kav, const std::function<void(Table& b, Table& c)>& step) {
    Table a(*db, "ITM"), b(*db, "ITM");
    onFirstCard(a, b, 2);
    ASSERT_FALSE(HasFatalFailure());
    {
      db::Transaction tx(*db);
      ASSERT_TRUE(tx.ok());
      Table c(*db, "ITM");
      ASSERT_TRUE(c.open());
      c.setIndex("KAV");
      step(b, c);
      ASSERT_FALSE(HasFatalFailure());
      ASSERT_TRUE(tx.commit()) << db->lastError().toStdString();
      sameAsStored(c, kav);
    }
    EXPECT_EQ(read("000002").maj, 2.0);  // the other row untouched
    for (a.first(); !a.isEmpty();) ASSERT_TRUE(a.remove());
  }
  // Alone and in a transaction: a cursor j over the journal by card stands
  // on a row of 0000001 it stored (of firstKus pieces, when given), then a
  // new row of ext (exts: alone, in the transaction), filled by fill, is
  // written by write: j stays in Browse on its row, another cursor finds
  // the new row with kus pieces, the transaction commits and after checks
  // the rest (ext, the row j stood on).
  void writtenWhereTheCursorStays(const char* const (&exts)[2], const QVariant& firstKus,
                                  const std::function<void(Table&)>& fill,
                                  const std::function<bool(Table&)>& write, double kus,
                                  const std::function<void(const QString&, qint64)>& after) {
    for (bool inTransaction : {false, true}) {
      SCOPED_TRACE(inTransaction ? "in a transaction" : "alone");
      const QString ext = QString::fromLatin1(exts[inTransaction ? 1 : 0]);
      Table j(*db, "JRN"), k(*db, "JRN");
      ASSERT_TRUE(j.open());
      ASSERT_TRUE(k.open());
      j.setIndex("KAV");
      k.setIndex("KAV");
      j.append();
      j["JRN_EXT"] = "0000001";
      if (firstKus.isValid()) j["JRN_KUS"] = firstKus;
      ASSERT_TRUE(j.post()) << j.lastError().toStdString();
      const qint64 stood = j.rowId();
      std::optional<db::Transaction> tx;
      if (inTransaction) {
        tx.emplace(*db);
        ASSERT_TRUE(tx->ok());
      }
      j.append();
      j["JRN_EXT"] = ext;
      fill(j);
      ASSERT_TRUE(write(j)) << j.lastError().toStdString();
      EXPECT_EQ(j.state(), db::Dataset::State::Browse);
      EXPECT_EQ(j.rowId(), stood);
      EXPECT_EQ(j["JRN_EXT"].asString(), "0000001");
      ASSERT_TRUE(k.findKey({ext}));
      EXPECT_EQ(k["JRN_KUS"].asFloat(), kus);
      if (tx) {
        ASSERT_TRUE(tx->commit()) << db->lastError().toStdString();
      }
      if (after) after(ext, stood);
      ASSERT_FALSE(HasFatalFailure());
    }
  }
  // The journal's table gone behind the program's back (name, its name in
  // the store), then in the transaction tx a row of card kav stored through
  // itm and a new row of 0000001 begun on j, for the case to write.
  void aRowForAGoneTable(Table& itm, Table& j, const char* kav, std::optional<db::Transaction>& tx,
                         QString& name) {
    name = db->physicalName(QStringLiteral("JRN"));
    ASSERT_NO_FATAL_FAILURE(dropBehindTheProgramsBack(name));
    tx.emplace(*db);
    ASSERT_TRUE(tx->ok());
    itm.append();
    itm["ITM_KAV"] = kav;
    ASSERT_TRUE(itm.post()) << itm.lastError().toStdString();
    j.append();
    j["JRN_EXT"] = "0000001";
  }
  void TearDown() override { other.reset(); }

  std::unique_ptr<db::Database> other;  // closed before the store is dropped
};

// Two cursors read one row, each edits it, both post: what the first wrote
// stays. A change of another column is kept beside it; the second cursor's
// change of a column the first changed to another value is refused as a
// record another station changed, and that cursor then shows the row as
// stored.
TEST_P(EditTest, TwoCursorsEditingOneRowKeepEachOthersChanges) {
  struct Case {
    const char* name;
    const char* fieldA;
    QVariant valueA;
    const char* fieldB;
    QVariant valueB;
    bool refused;     // the second post
    const char* kav;  // the row's card after both posts
    const char* nac;
    double maj;
  };
  const Case cases[] = {
      {"different columns", "ITM_NAC", "Rám 2", "ITM_MAJ", 7.0, false, "000001", "Rám 2", 7.0},
      {"same column: the second is refused", "ITM_NAC", "Rám 2", "ITM_NAC", "Rám 3", true, "000001",
       "Rám 2", 1.0},
      {"same number column", "ITM_MAJ", 4.0, "ITM_MAJ", 6.0, true, "000001", "Rám", 4.0},
      {"second sets the value it read", "ITM_NAC", "Rám 2", "ITM_NAC", "Rám", false, "000001", "Rám 2",
       1.0},
      // Both wrote the same (a day stamped by each save): nothing is lost.
      {"same column to the same text", "ITM_NAC", "Rám 2", "ITM_NAC", "Rám 2", false, "000001", "Rám 2",
       1.0},
      {"same column to the same number", "ITM_MAJ", 4.0, "ITM_MAJ", 4.0, false, "000001", "Rám", 4.0},
      {"second changes the key", "ITM_MAJ", 5.0, "ITM_KAV", "000009", false, "000009", "Rám", 5.0},
  };
  for (Where w : {Where::SameStation, Where::OtherStation}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(whereName(w)) + ": " + c.name);
      Table a(*db, "ITM"), b(station(w), "ITM");
      onFirstCard(a, b, 2);
      ASSERT_FALSE(HasFatalFailure());
      a.edit();
      b.edit();
      a[c.fieldA] = c.valueA;
      b[c.fieldB] = c.valueB;
      ASSERT_TRUE(a.post()) << a.lastError().toStdString();
      if (c.refused) {
        ASSERT_FALSE(b.post());
        EXPECT_EQ(b.lastFault(), db::Fault::Changed);
        EXPECT_EQ(b.lastError(),
                  QString::fromUtf8("Záznam tabulky Itm0001 nelze uložit: záznam mezitím změnila jiná stanice"));
        EXPECT_EQ(b.state(), db::Dataset::State::Browse);
      } else {
        ASSERT_TRUE(b.post()) << b.lastError().toStdString();
        EXPECT_EQ(b.lastFault(), db::Fault::None);
      }
      Item r = read(c.kav);
      ASSERT_TRUE(r.found);
      EXPECT_EQ(r.nac, QString::fromUtf8(c.nac));
      EXPECT_EQ(r.maj, c.maj);
      // The second cursor shows the row as it is stored now, calculated
      // fields included.
      EXPECT_EQ(b["ITM_KAV"].asString(), c.kav);
      EXPECT_EQ(b["ITM_NAC"].asString(), QString::fromUtf8(c.nac));
      EXPECT_EQ(b["ITM_MAJ"].asFloat(), c.maj);
      EXPECT_EQ(b["ITM_VOL"].asFloat(), c.maj);
      EXPECT_TRUE(read("000002").found);  // the other row untouched
      EXPECT_EQ(read("000002").nac, "Panel");
      // Edited again from what it shows, the second cursor's change is kept.
      if (c.refused) {
        b.edit();
        b[c.fieldB] = c.valueB;
        ASSERT_TRUE(b.post()) << b.lastError().toStdString();
        EXPECT_EQ(read(c.kav).nac, QString::fromUtf8(c.fieldB == std::string("ITM_NAC") ? "Rám 3" : c.nac));
      }
      // Empty the table for the next case.
      for (a.first(); !a.isEmpty();) ASSERT_TRUE(a.remove());
    }
  }
}

// An edit that leaves every stored value as it was writes nothing and
// succeeds: the table does not count as written, and a row another station
// holds in its open transaction is not waited for.
TEST_P(EditTest, EditThatChangesNothingWritesNothing) {
  struct Case {
    const char* name;
    std::function<void(Table&)> change;
  };
  const Case cases[] = {
      {"no field set", [](Table&) {}},
      {"text set to its value", [](Table& t) { t["ITM_NAC"] = "Rám"; }},
      {"number set to its value as an integer", [](Table& t) { t["ITM_MAJ"] = 1; }},
      {"empty date set empty", [](Table& t) { t["ITM_PPO"].clear(); }},
      {"changed and changed back", [](Table& t) {
         t["ITM_PUJ"] = 4.0;
         t["ITM_PUJ"] = 0.5;
       }},
  };
  Table t(*db, "ITM");
  ASSERT_TRUE(t.open());
  t.setIndex("KAV");
  addItems(t, {{"000001", "Rám", 1}});
  ASSERT_TRUE(t.findKey({"000001"}));
  t.edit();
  t["ITM_PUJ"] = 0.5;
  ASSERT_TRUE(t.post());

  // Another station changes the row in a transaction it keeps open.
  db::Database& st = station(Where::OtherStation);
  Table o(st, "ITM");
  ASSERT_TRUE(o.open());
  o.setIndex("KAV");
  ASSERT_TRUE(o.findKey({"000001"}));
  db::Transaction tx(st);
  ASSERT_TRUE(tx.ok()) << st.lastError().toStdString();
  o.edit();
  o["ITM_NAC"] = "Rozepsáno";
  ASSERT_TRUE(o.post()) << o.lastError().toStdString();

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(t.findKey({"000001"}));
    const quint64 gen = db->generation(t.tableName());
    t.edit();
    c.change(t);
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
    EXPECT_EQ(t.state(), db::Dataset::State::Browse);
    EXPECT_EQ(db->generation(t.tableName()), gen);
    EXPECT_EQ(t["ITM_NAC"].asString(), "Rám");  // the other station has not committed
    EXPECT_EQ(t["ITM_MAJ"].asFloat(), 1.0);
    EXPECT_EQ(t["ITM_PUJ"].asFloat(), 0.5);
    EXPECT_EQ(t["ITM_VOL"].asFloat(), 0.5);
    EXPECT_TRUE(t["ITM_PPO"].isNull());
  }
  ASSERT_TRUE(tx.commit()) << st.lastError().toStdString();
  EXPECT_EQ(read("000001").nac, "Rozepsáno");

  // A real change counts as a write.
  ASSERT_TRUE(t.findKey({"000001"}));
  const quint64 gen = db->generation(t.tableName());
  t.edit();
  t["ITM_MAJ"] = 2.0;
  ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  EXPECT_NE(db->generation(t.tableName()), gen);
  Item r = read("000001");
  EXPECT_EQ(r.maj, 2.0);
  EXPECT_EQ(r.nac, "Rozepsáno");
}

// A row removed meanwhile is never reported as saved, whether the edit
// changed anything or not; the edit is kept for the user.
TEST_P(EditTest, EditOfARowDeletedMeanwhileFails) {
  struct Case {
    const char* name;
    std::optional<QVariant> nac;  // none: no field set
  };
  const Case cases[] = {
      {"a column changed", QVariant("Rám 2")},
      {"a column set to its value", QVariant("Rám")},
      {"nothing set", std::nullopt},
  };
  for (Where w : {Where::SameStation, Where::OtherStation}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(whereName(w)) + ": " + c.name);
      Table a(*db, "ITM"), b(station(w), "ITM");
      onFirstCard(a, b, 1);
      ASSERT_FALSE(HasFatalFailure());
      ASSERT_TRUE(b.remove());
      a.edit();
      if (c.nac) a["ITM_NAC"] = *c.nac;
      EXPECT_FALSE(a.post());
      EXPECT_TRUE(a.lastError().contains("záznam mezitím někdo smazal")) << a.lastError().toStdString();
      EXPECT_EQ(a.state(), db::Dataset::State::Edit);
      if (c.nac) {
        EXPECT_EQ(a["ITM_NAC"].value(), *c.nac);
      }
      a.cancel();
      EXPECT_EQ(a.recordCount(), 1);
      EXPECT_FALSE(read("000001").found);
      for (a.first(); !a.isEmpty();) ASSERT_TRUE(a.remove());
    }
  }
}

// Changing a unique key to one another row has is refused as a whole (the
// other changed column is not written either), and inside a transaction the
// routine can go on.
TEST_P(EditTest, UniqueKeyViolationOfAnEditFailsCleanly) {
  for (bool inTransaction : {false, true}) {
    SCOPED_TRACE(inTransaction ? "in a transaction" : "alone");
    Table t(*db, "ITM");
    ASSERT_TRUE(t.open());
    t.setIndex("KAV");
    addItems(t, {{"000001", "Rám", 1}, {"000002", "Panel", 2}});
    std::optional<db::Transaction> tx;
    if (inTransaction) {
      tx.emplace(*db);
      ASSERT_TRUE(tx->ok());
    }
    ASSERT_TRUE(t.findKey({"000002"}));
    t.edit();
    t["ITM_KAV"] = "000001";
    t["ITM_NAC"] = "Panel 2";
    EXPECT_FALSE(t.post());
    EXPECT_TRUE(t.lastError().contains("již existuje")) << t.lastError().toStdString();
    EXPECT_EQ(t.state(), db::Dataset::State::Edit);
    EXPECT_EQ(t["ITM_KAV"].asString(), "000001");  // the edit is kept
    t.cancel();
    EXPECT_EQ(t["ITM_KAV"].asString(), "000002");
    // The same row edited again, now with a free key.
    t.edit();
    t["ITM_MAJ"] = 3.0;
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
    if (tx) {
      ASSERT_TRUE(tx->commit()) << db->lastError().toStdString();
    }
    EXPECT_EQ(column(t, "ITM_KAV"), (QStringList{"000001", "000002"}));
    EXPECT_EQ(column(t, "ITM_NAC"), (QStringList{"Rám", "Panel"}));
    Item r = read("000002");
    EXPECT_EQ(r.maj, 3.0);
    EXPECT_EQ(read("000001").maj, 1.0);
    for (t.first(); !t.isEmpty();) ASSERT_TRUE(t.remove());
  }
}

// Inside a transaction an edit of a row another station removed meanwhile
// never ends as saved: the post or the commit refuses it with the reason,
// and the other writes of the transaction are not kept either.
TEST_P(EditTest, EditOfARowDeletedMeanwhileInsideATransactionCommitsNothing) {
  Table a(*db, "ITM"), b(station(Where::OtherStation), "ITM");
  onFirstCard(a, b, 2);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(b.remove());
  QString reason;
  editRemovedRow(a, reason);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(reason.contains("záznam mezitím někdo smazal")) << reason.toStdString();
  EXPECT_FALSE(db->inTransaction());
  EXPECT_FALSE(read("000001").found);
  EXPECT_EQ(read("000002").maj, 2.0);
}

// Inside a transaction a cursor that posts an edit of a row it read there
// shows the row as stored afterwards: every field as a fresh read gives it
// (type and value), with what another cursor of the station wrote to it in
// between, and the calculated field made again.
TEST_P(EditTest, EditOfARowReadInTheTransactionShowsTheRowAsStored) {
  const EditCase cases[] = {
      {"every kind of field", {},
       [](Table& t) {
         t["ITM_NAC"] = "Rám 2 ";
         t["ITM_MAJ"] = 3.5;
         t["ITM_PPO"] = QDate(2026, 12, 16);
         t["ITM_OLD"] = true;
       },
       {}},
      {"a date cleared and a name cut to its size", {},
       [](Table& t) {
         t["ITM_PPO"] = QDate();
         t["ITM_NAC"] = QString(40, QLatin1Char('x'));
         t["ITM_MAJ"] = 7;
       },
       {}},
      {"another cursor wrote another column after the read",
       [](Table& b) {
         b.edit();
         b["ITM_PUJ"] = 4.0;
         b["ITM_PPO"] = QDate(2026, 1, 2);
         ASSERT_TRUE(b.post()) << b.lastError().toStdString();
       },
       [](Table& t) { t["ITM_MAJ"] = 3.0; }, {}},
      {"the same cursor edits twice", {}, [](Table& t) { t["ITM_MAJ"] = 3.0; },
       [](Table& t) { t["ITM_NAC"] = "Rám 3"; }},
      // The number set as a whole number stays the stored figure.
      {"a field set to its value as another type beside a change", {},
       [](Table& t) {
         t["ITM_MAJ"] = 1;
         t["ITM_NAC"] = "Rám 2";
       },
       {}},
      {"a text emptied, then a figure changed and set back", {}, [](Table& t) { t["ITM_NAC"] = ""; },
       [](Table& t) {
         t["ITM_MAJ"] = 5.0;
         t["ITM_MAJ"] = 1.0;
         t["ITM_PUJ"] = 0.25;
       }},
      {"another cursor wrote another row after the read",
       [](Table& b) {
         ASSERT_TRUE(b.findKey({"000002"}));
         b.edit();
         b["ITM_PUJ"] = 1.0;
         ASSERT_TRUE(b.post()) << b.lastError().toStdString();
       },
       [](Table& t) { t["ITM_MAJ"] = 3.0; }, [](Table& t) { t["ITM_NAC"] = "Rám 3"; }},
      {"another cursor removed and added rows after the read",
       [this](Table& b) {
         ASSERT_TRUE(b.findKey({"000002"}));
         ASSERT_TRUE(b.remove()) << b.lastError().toStdString();
         addItems(b, {{"000002", "Panel", 2}});
       },
       [](Table& t) { t["ITM_MAJ"] = 3.0; }, {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_NO_FATAL_FAILURE(inATransaction("000001", [&](Table& b, Table& c) {
      ASSERT_TRUE(c.findKey({"000001"}));
      if (k.between) {
        ASSERT_TRUE(b.findKey({"000001"}));
        k.between(b);
        ASSERT_FALSE(HasFatalFailure());
      }
      ASSERT_NO_FATAL_FAILURE(edited(c, k.change));
      if (k.again) {
        ASSERT_NO_FATAL_FAILURE(edited(c, k.again));
      }
      asStoredAndCalculated(c, "000001");
    }));
  }
}

// A row inserted in a transaction and then edited there, once or twice,
// shows the row as stored after each post and after the commit: every
// field as a fresh read gives it, the calculated field made again, also
// when another cursor of the station wrote to the table in between.
TEST_P(EditTest, EditOfARowInsertedInTheTransactionShowsTheRowAsStored) {
  const EditCase cases[] = {
      {"edited twice", {},
       [](Table& t) {
         t["ITM_MAJ"] = 3.5;
         t["ITM_PPO"] = QDate(2026, 12, 16);
       },
       [](Table& t) {
         t["ITM_NAC"] = "Stojka 2 ";
         t["ITM_PUJ"] = 1.25;
         t["ITM_OLD"] = true;
       }},
      {"a text emptied and a date cleared", {},
       [](Table& t) {
         t["ITM_NAC"] = "";
         t["ITM_PPO"] = QDate();
       },
       [](Table& t) { t["ITM_MAJ"] = 9; }},
      {"another cursor wrote the row after the insert",
       [](Table& b) {
         ASSERT_TRUE(b.findKey({"000003"}));
         b.edit();
         b["ITM_PUJ"] = 4.0;
         ASSERT_TRUE(b.post()) << b.lastError().toStdString();
       },
       [](Table& t) { t["ITM_MAJ"] = 6.0; }, [](Table& t) { t["ITM_NAC"] = "Stojka 3"; }},
      {"another row of the table added after the insert",
       [this](Table& b) { addItems(b, {{"000004", "Kotva", 1}}); },
       [](Table& t) { t["ITM_MAJ"] = 6.0; }, [](Table& t) { t["ITM_MAJ"] = 7.0; }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_NO_FATAL_FAILURE(inATransaction("000003", [&](Table& b, Table& c) {
      addItems(c, {{"000003", "Stojka", 2}});
      ASSERT_FALSE(HasFatalFailure());
      sameAsStored(c, "000003");
      if (k.between) {
        k.between(b);
        ASSERT_FALSE(HasFatalFailure());
      }
      for (const auto& edit : {k.change, k.again}) {
        ASSERT_NO_FATAL_FAILURE(edited(c, edit));
        asStoredAndCalculated(c, "000003");
      }
    }));
  }
}

// A row this station wrote in one transaction (inserted, or read and
// edited) and another station changed after that commit: this station's
// next edit of it, in a transaction of its own, never overwrites the other
// station's change of the same field (refused as a record another station
// changed, the row then shown as stored); a change of another field is
// kept beside it.
TEST_P(EditTest, EditAfterAnotherStationChangedTheRowBetweenTransactions) {
  struct Case {
    const char* name;
    bool inserted;       // the row inserted in the first transaction, else read and edited there
    const char* fieldB;  // what the other station changes
    QVariant valueB;
    bool refused;
    const char* nac;  // stored at the end
    double maj;
  };
  const Case cases[] = {
      {"inserted, the same field changed", true, "ITM_MAJ", 8.0, true, "Stojka", 8.0},
      {"inserted, another field changed", true, "ITM_NAC", "Stojka B", false, "Stojka B", 5.0},
      {"read and edited, the same field changed", false, "ITM_MAJ", 8.0, true, "Stojka", 8.0},
      {"read and edited, another field changed", false, "ITM_NAC", "Stojka B", false, "Stojka B", 5.0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Table a(*db, "ITM"), b(station(Where::OtherStation), "ITM");
    onFirstCard(a, b, 2);
    ASSERT_FALSE(HasFatalFailure());
    Table c(*db, "ITM");
    ASSERT_TRUE(c.open());
    c.setIndex("KAV");
    if (!k.inserted) addItems(c, {{"000003", "Stojka", 2}});
    ASSERT_FALSE(HasFatalFailure());
    {
      db::Transaction tx(*db);
      ASSERT_TRUE(tx.ok());
      if (k.inserted) {
        addItems(c, {{"000003", "Stojka", 2}});
        ASSERT_FALSE(HasFatalFailure());
      } else {
        ASSERT_TRUE(c.findKey({"000003"}));
        c.edit();
        c["ITM_MAJ"] = 3.0;
        ASSERT_TRUE(c.post()) << c.lastError().toStdString();
      }
      ASSERT_TRUE(tx.commit()) << db->lastError().toStdString();
    }
    ASSERT_TRUE(b.findKey({"000003"}));
    ASSERT_NO_FATAL_FAILURE(edited(b, [&](Table& t) { t[k.fieldB] = k.valueB; }));
    {
      db::Transaction tx(*db);
      ASSERT_TRUE(tx.ok());
      c.edit();
      c["ITM_MAJ"] = 5.0;
      if (k.refused) {
        ASSERT_FALSE(c.post());
        EXPECT_EQ(c.lastFault(), db::Fault::Changed);
        EXPECT_EQ(c["ITM_MAJ"].asFloat(), 8.0);  // shown as stored
      } else {
        ASSERT_TRUE(c.post()) << c.lastError().toStdString();
        EXPECT_EQ(c["ITM_NAC"].asString(), QString::fromUtf8(k.nac));
      }
      tx.commit();
    }
    const Item r = read("000003");
    EXPECT_EQ(r.nac, QString::fromUtf8(k.nac));
    EXPECT_EQ(r.maj, k.maj);
    for (a.first(); !a.isEmpty();) ASSERT_TRUE(a.remove());
  }
}

// A key search for the row a cursor stands on, inside a write transaction,
// finds the row as stored: after the cursor's own edit, after another
// cursor's edit or removal of it, after another station's edit made before
// the transaction (the cursor read the row before it began). On the
// embedded store a row the cursor read or wrote in the transaction, with no
// write to its table since, is not read again.
TEST_P(EditTest, KeySearchOfTheHeldRowInATransactionFindsTheRowAsStored) {
  struct Case {
    const char* name;
    bool readInside;                        // c reads the row in the transaction, else before it
    std::function<void(Table&)> ownEdit;    // c's edit of the row (may be empty)
    std::function<void(Table&)> sameCard;   // another cursor's work on the row in the transaction
    bool otherStation;                      // another station changes ITM_NAC before the transaction
    bool found;
    const char* nac;
    double maj;
    bool readAgain;  // on the embedded store: a statement reads the row
  };
  auto majTo7 = [](Table& t) {
    t.edit();
    t["ITM_MAJ"] = 7.0;
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  };
  auto remove = [](Table& t) { ASSERT_TRUE(t.remove()) << t.lastError().toStdString(); };
  const Case cases[] = {
      {"read in the transaction", true, {}, {}, false, true, "Rám", 1, false},
      {"edited by the cursor", true, majTo7, {}, false, true, "Rám", 7, false},
      {"edited by another cursor", true, {}, majTo7, false, true, "Rám", 7, true},
      {"edited by the cursor, then by another", true, majTo7,
       [](Table& t) {
         t.edit();
         t["ITM_NAC"] = "Rám B";
         ASSERT_TRUE(t.post()) << t.lastError().toStdString();
       },
       false, true, "Rám B", 7, true},
      {"removed by another cursor", true, {}, remove, false, false, "", 0, true},
      {"read before, another station edited it", false, {}, {}, true, true, "Rám C", 1, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Table a(*db, "ITM"), b(*db, "ITM");
    onFirstCard(a, b, 2);
    ASSERT_FALSE(HasFatalFailure());
    Table c(*db, "ITM");
    ASSERT_TRUE(c.open());
    c.setIndex("KAV");
    if (!k.readInside) {
      ASSERT_TRUE(c.findKey({"000001"}));
    }
    if (k.otherStation) {
      Table o(station(Where::OtherStation), "ITM");
      ASSERT_TRUE(o.open());
      o.setIndex("KAV");
      ASSERT_TRUE(o.findKey({"000001"}));
      o.edit();
      o["ITM_NAC"] = "Rám C";
      ASSERT_TRUE(o.post()) << o.lastError().toStdString();
    }
    {
      db::Transaction tx(*db);
      ASSERT_TRUE(tx.ok());
      if (k.readInside) {
        ASSERT_TRUE(c.findKey({"000001"}));
      }
      if (k.ownEdit) k.ownEdit(c);
      if (k.sameCard) {
        ASSERT_TRUE(b.findKey({"000001"}));
        k.sameCard(b);
      }
      ASSERT_FALSE(HasFatalFailure());
      const quint64 before = db->engine().readWork().selects;
      EXPECT_EQ(c.findKey({"000001"}), k.found);
      if (!server()) {
        EXPECT_EQ(db->engine().readWork().selects > before, k.readAgain);
      }
      if (k.found) {
        EXPECT_EQ(c["ITM_NAC"].asString(), QString::fromUtf8(k.nac));
        EXPECT_EQ(c["ITM_MAJ"].asFloat(), k.maj);
        EXPECT_EQ(c["ITM_VOL"].asFloat(), k.maj);  // calculated anew
        sameAsStored(c, "000001");
      }
      ASSERT_TRUE(tx.commit()) << db->lastError().toStdString();
    }
    for (a.first(); !a.isEmpty();) ASSERT_TRUE(a.remove());
  }
}

// A row of a table with no calculated field, inserted in a transaction and
// edited there (twice, and once with an edit set and cancelled between),
// reads after each post, and after the commit, as a fresh cursor reads it.
// Another station's change of a field between transactions is never
// overwritten by this station's next edit of it (refused, on the embedded
// store at the post with the row then shown as stored, on the server at the
// latest by the commit); a change of another field is kept beside it.
TEST_P(EditTest, RowWithoutCalculatedFieldsReadsAsWrittenAndKeepsAnotherStationsChange) {
  auto sameAsStored = [this](Table& c) {
    Table fresh(*db, "JRN");
    ASSERT_TRUE(fresh.open());
    ASSERT_TRUE(fresh.locate("JRN_RAD", c["JRN_RAD"].asInteger()));
    for (int f = 0; f < int(fresh.def().fields.size()); ++f) {
      const QVariant want = fresh.value(f), got = c.value(f);
      SCOPED_TRACE(fresh.def().fields[size_t(f)].name.toStdString());
      EXPECT_EQ(got.metaType().id(), want.metaType().id());
      EXPECT_EQ(got, want);
    }
  };
  struct Case {
    const char* name;
    const char* fieldB;  // what the other station changes between transactions
    QVariant valueB;
    bool refused;
    double kus;  // stored at the end
    const char* kav;
  };
  const Case cases[] = {
      {"the same field changed", "JRN_KUS", 8.0, true, 8.0, "000001"},
      {"another field changed", "JRN_KAV", "000009", false, 5.0, "000009"},
  };
  db::Database second;
  second.declare(*db->table("JRN"));
  ASSERT_TRUE(second.open(spec())) << second.lastError().toStdString();
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Table c(*db, "JRN");
    ASSERT_TRUE(c.open());
    {
      db::Transaction tx(*db);
      ASSERT_TRUE(tx.ok());
      ASSERT_NO_FATAL_FAILURE(postJournalRow(c));
      sameAsStored(c);
      c.edit();
      c["JRN_KUS"] = 3.0;
      c["JRN_POS"] = "";
      ASSERT_TRUE(c.post()) << c.lastError().toStdString();
      sameAsStored(c);
      c.edit();
      c["JRN_KUS"] = 9.0;
      c["JRN_EXT"] = "F2";
      c.cancel();
      EXPECT_EQ(c["JRN_KUS"].asFloat(), 3.0);
      sameAsStored(c);
      c.edit();
      c["JRN_DAT"] = QDate();
      c["JRN_KUS"] = 4;
      ASSERT_TRUE(c.post()) << c.lastError().toStdString();
      sameAsStored(c);
      ASSERT_TRUE(tx.commit()) << db->lastError().toStdString();
    }
    sameAsStored(c);
    EXPECT_EQ(c["JRN_KUS"].asFloat(), 4.0);
    EXPECT_FALSE(c["JRN_DAT"].asDate().isValid());
    Table b(second, "JRN");
    ASSERT_TRUE(b.open());
    ASSERT_TRUE(b.locate("JRN_RAD", c["JRN_RAD"].asInteger()));
    ASSERT_NO_FATAL_FAILURE(edited(b, [&](Table& t) { t[k.fieldB] = k.valueB; }));
    {
      db::Transaction tx(*db);
      ASSERT_TRUE(tx.ok());
      c.edit();
      c["JRN_KUS"] = 5.0;
      if (k.refused && server()) {
        // The server's update inside a transaction may go out with the
        // commit: the refusal then fails the commit, and nothing of the
        // step is stored.
        const bool posted = c.post();
        EXPECT_FALSE(posted && tx.commit()) << "another station's change overwritten";
        EXPECT_EQ(posted ? db->lastFault() : c.lastFault(), db::Fault::Changed);
      } else {
        if (k.refused) {
          ASSERT_FALSE(c.post());
          EXPECT_EQ(c.lastFault(), db::Fault::Changed);
          EXPECT_EQ(c["JRN_KUS"].asFloat(), 8.0);  // shown as stored
        } else {
          ASSERT_TRUE(c.post()) << c.lastError().toStdString();
        }
        sameAsStored(c);
        ASSERT_TRUE(tx.commit()) << db->lastError().toStdString();
      }
    }
    Table fresh(*db, "JRN");
    ASSERT_TRUE(fresh.open());
    ASSERT_TRUE(fresh.locate("JRN_RAD", c["JRN_RAD"].asInteger()));
    EXPECT_EQ(fresh["JRN_KUS"].asFloat(), k.kus);
    EXPECT_EQ(fresh["JRN_KAV"].asString(), QString::fromUtf8(k.kav));
    EXPECT_EQ(fresh["JRN_EXT"].asString(), QStringLiteral("F1"));
    EXPECT_EQ(fresh["JRN_POS"].asString(), QString());
  }
}

// Updates of one row that change different sets of columns in turn, each
// set more than once, inside a transaction and outside one: each writes
// the columns it changed with the values given (never those of another
// set's update), the row reads as a fresh cursor reads it after each, and
// an update of a set that another station changed meanwhile is refused
// while one of another set goes through.
TEST_P(EditTest, UpdatesOfChangingColumnSetsWriteWhatWasSet) {
  struct Step {
    const char* what;
    bool inTransaction;
    std::vector<std::pair<const char*, QVariant>> set;
    const char* otherStation = nullptr;  // a field the other station changes first
    QVariant otherValue = {};            // to this
    bool refused = false;
  };
  const Step steps[] = {
      {"the quantity", true, {{"JRN_KUS", 3.0}}},
      {"site and card", true, {{"JRN_POS", "02"}, {"JRN_KAV", "000002"}}},
      {"the quantity again", true, {{"JRN_KUS", 4.0}}},
      {"site and card again, set the other way round", true,
       {{"JRN_KAV", "000003"}, {"JRN_POS", "03"}}},
      {"the quantity outside a transaction", false, {{"JRN_KUS", 5.0}}},
      {"site and card outside one", false, {{"JRN_POS", "04"}, {"JRN_KAV", "000004"}}},
      {"the quantity, changed by another station", true, {{"JRN_KUS", 6.0}}, "JRN_KUS", 8.0, true},
      {"the date, the quantity changed by another station", true, {{"JRN_DAT", QDate(2026, 12, 2)}},
       "JRN_KUS", 9.0},
      {"site and card, changed by another station", false,
       {{"JRN_POS", "05"}, {"JRN_KAV", "000005"}}, "JRN_KAV", "000009", true},
  };
  db::Database second;
  second.declare(*db->table("JRN"));
  ASSERT_TRUE(second.open(spec())) << second.lastError().toStdString();
  Table c(*db, "JRN");
  ASSERT_TRUE(c.open());
  ASSERT_NO_FATAL_FAILURE(postJournalRow(c));
  const int rad = c["JRN_RAD"].asInteger();
  // Every field as a fresh cursor reads the row.
  auto stored = [this, rad](db::Database& d) {
    Table fresh(d, "JRN");
    EXPECT_TRUE(fresh.open());
    EXPECT_TRUE(fresh.locate("JRN_RAD", rad));
    QVariantList v;
    for (int f = 0; f < int(fresh.def().fields.size()); ++f) v << fresh.value(f);
    return v;
  };
  auto held = [&c] {
    QVariantList v;
    for (int f = 0; f < int(c.def().fields.size()); ++f) v << c.value(f);
    return v;
  };
  QVariantList want = stored(*db);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.otherStation) {
      Table b(second, "JRN");
      ASSERT_TRUE(b.open());
      ASSERT_TRUE(b.locate("JRN_RAD", rad));
      b.edit();
      b[s.otherStation] = s.otherValue;
      ASSERT_TRUE(b.post()) << b.lastError().toStdString();
      want = stored(*db);
    }
    std::optional<db::Transaction> tx;
    if (s.inTransaction) {
      tx.emplace(*db);
      ASSERT_TRUE(tx->ok());
    }
    c.edit();
    for (const auto& [field, value] : s.set) c[field] = value;
    const bool posted = c.post();
    const bool committed = posted && (!tx || tx->commit());
    if (s.refused) {
      EXPECT_FALSE(committed) << "another station's change overwritten";
      EXPECT_EQ(posted ? db->lastFault() : c.lastFault(), db::Fault::Changed);
      if (!posted) {
        EXPECT_EQ(held(), want);  // shown as stored
      }
    } else {
      ASSERT_TRUE(committed) << (posted ? db->lastError() : c.lastError()).toStdString();
      for (const auto& [field, value] : s.set)
        want[c.def().fieldIndex(QString::fromLatin1(field))] = value;
      EXPECT_EQ(held(), want);
    }
    tx.reset();
    EXPECT_EQ(stored(*db), want);
    if (c.state() != db::Dataset::State::Browse) c.cancel();
    c.refresh();
  }
}

// One field of every row of a key range set to one value in one
// statement: only the range's rows change, and only that field; a cursor
// of the station that had read the rows, another cursor that read one in
// the transaction and then edits it (its row as stored once the
// transaction has ended), and another station all see the rows as
// stored. Alone and inside a transaction.
TEST_P(EditTest, ReplaceInRangeWritesOneFieldOfTheRangeAndEveryCursorSeesIt) {
  for (bool inTransaction : {false, true}) {
    SCOPED_TRACE(inTransaction ? "in a transaction" : "alone");
    Table w(*db, "JRN"), r(*db, "JRN"), c(*db, "JRN");
    for (Table* t : {&w, &r, &c}) {
      ASSERT_TRUE(t->open());
      t->setIndex("STA");
    }
    struct J {
      const char *pos, *kav;
      double kus;
    };
    for (const J& j : {J{"01", "000001", 1}, J{"01", "000001", 2}, J{"01", "000001", 3},
                       J{"01", "000002", 4}, J{"02", "000001", 5}}) {
      w.append();
      w["JRN_EXT"] = "F1";
      w["JRN_POS"] = j.pos;
      w["JRN_KAV"] = j.kav;
      w["JRN_DAT"] = QDate(2026, 12, 1);
      w["JRN_KUS"] = j.kus;
      ASSERT_TRUE(w.post()) << w.lastError().toStdString();
    }
    // r has read the whole table ahead; c stands on a row of the range.
    EXPECT_EQ(column(r, "JRN_KAV").size(), 5);
    r.first();
    ASSERT_TRUE(c.findKey({"F1", "01", "000001"}));
    const double cKus = c["JRN_KUS"].asFloat();
    std::optional<db::Transaction> tx;
    if (inTransaction) {
      tx.emplace(*db);
      ASSERT_TRUE(tx->ok());
      ASSERT_TRUE(c.findKey({"F1", "01", "000001"}));  // read in the transaction
    }
    EXPECT_EQ(w.replaceInRange({"F1", "01", "000001"}, {"F1", "01", "000001"}, "JRN_KAV", "000009"), 3);
    // A partial key: the rows of position 02.
    EXPECT_EQ(w.replaceInRange({"F1", "02"}, {"F1", "02"}, "JRN_DAT", QDate(2026, 12, 24)), 1);
    // None in the range: nothing written.
    EXPECT_EQ(w.replaceInRange({"F1", "03"}, {"F1", "03"}, "JRN_KUS", 7.0), 0);
    // c edits its row after the write: the row as stored, the card as written.
    c.edit();
    c["JRN_KUS"] = cKus + 10;
    ASSERT_TRUE(c.post()) << c.lastError().toStdString();
    if (tx) {
      ASSERT_TRUE(tx->commit()) << db->lastError().toStdString();
    }
    EXPECT_EQ(c["JRN_KAV"].asString(), "000009");
    EXPECT_EQ(c["JRN_KUS"].asFloat(), cKus + 10);
    db::Database& second = station(Where::OtherStation);
    Table o(second, "JRN");
    ASSERT_TRUE(o.open()) << o.lastError().toStdString();
    for (Table* t : {&r, &o}) {
      SCOPED_TRACE(t == &r ? "the station's cursor" : "another station");
      t->setIndex("STA");
      QStringList rows;
      double kus = 0;
      for (t->first(); !t->eof(); t->next()) {
        rows << (*t)["JRN_POS"].asString() + ' ' + (*t)["JRN_KAV"].asString() + ' ' +
                    (*t)["JRN_DAT"].asDate().toString(Qt::ISODate);
        kus += (*t)["JRN_KUS"].asFloat();
      }
      EXPECT_EQ(rows, (QStringList{"01 000002 2026-12-01", "01 000009 2026-12-01", "01 000009 2026-12-01",
                                   "01 000009 2026-12-01", "02 000001 2026-12-24"}));
      EXPECT_EQ(kus, 1 + 2 + 3 + 4 + 5 + 10.0);
      EXPECT_FALSE(t->findKey({"F1", "01", "000001"}));
    }
    for (w.first(); !w.isEmpty();) ASSERT_TRUE(w.remove());
  }
}

// What the set-based write refuses: a value a unique key holds already
// (nothing written, the transaction goes on), a field that is not stored,
// a range without keys, a cursor that reads only fields.
TEST_P(EditTest, ReplaceInRangeRefusesWithTheReasonAndWritesNothing) {
  Table t(*db, "ITM");
  ASSERT_TRUE(t.open());
  t.setIndex("KAV");
  addItems(t, {{"000001", "Rám", 1}, {"000002", "Panel", 2}});
  auto reason = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const db::Error& e) {
      return e.message();
    }
    return QString();
  };
  {
    db::Transaction tx(*db);
    ASSERT_TRUE(tx.ok());
    const QString dup = reason([&] { t.replaceInRange({"000002"}, {"000002"}, "ITM_KAV", "000001"); });
    EXPECT_TRUE(dup.contains("již existuje")) << dup.toStdString();
    EXPECT_FALSE(dbtest::holdsStatement(dup)) << dup.toStdString();
    EXPECT_EQ(t.replaceInRange({"000002"}, {"000002"}, "ITM_MAJ", 5.0), 1);
    ASSERT_TRUE(tx.commit()) << db->lastError().toStdString();
  }
  EXPECT_EQ(column(t, "ITM_KAV"), (QStringList{"000001", "000002"}));
  EXPECT_EQ(read("000002").maj, 5.0);
  EXPECT_TRUE(reason([&] { t.replaceInRange({"000001"}, {"000002"}, "ITM_VOL", 1.0); }).contains("ITM_VOL"));
  EXPECT_FALSE(reason([&] { t.replaceInRange({}, {}, "ITM_MAJ", 0.0); }).isEmpty());
  Table only(*db, "ITM");
  ASSERT_TRUE(only.open());
  only.setIndex("KAV");
  only.setReadOnlyFields({"ITM_MAJ"});
  EXPECT_FALSE(reason([&] { only.replaceInRange({"000001"}, {"000002"}, "ITM_MAJ", 0.0); }).isEmpty());
  EXPECT_EQ(read("000001").maj, 1.0);
  EXPECT_EQ(read("000002").maj, 5.0);
}

INSTANTIATE_TEST_SUITE_P(Store, EditTest,
                         ::testing::Values(dbtest::Store::Embedded, dbtest::Store::Server),
                         [](const ::testing::TestParamInfo<dbtest::Store>& i) {
                           return i.param == dbtest::Store::Embedded ? "Embedded" : "Server";
                         });

// The messages by which the stores say that another station holds the data,
// told apart from data the store refuses.
TEST(LockErrors, AreToldApartFromOtherRefusals) {
  struct Case {
    const char* message;
    bool lock;
  } cases[] = {
      {"database is locked", true},
      {"Table \"Dod0001\": database table is locked", true},
      {"databáze je zaneprázdněna (zapisuje jiná stanice): canceling statement due to lock timeout",
       true},
      {"deadlock detected (Process 12 waits for ShareLock)", true},
      {"could not serialize access due to concurrent update", true},
      {"duplicate key: duplicate key value violates unique constraint", false},
      {"disk I/O error", false},
      {"NOT NULL constraint failed: Dod0001.DOD_KOD", false},
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(db::isLockError(QString::fromUtf8(c.message)), c.lock) << c.message;
}

// What a cursor read of every kind of field, empty or not, is what the
// store holds: an edit of each is stored, never taken as a record another
// station changed (a text cut to its size, an empty memo, a moment the
// server keeps to the microsecond).
TEST_P(EditTest, EveryKindOfFieldReadIsHeldAsStored) {
  db->declare(db::TableBuilder("TYP")
                  .perFirm("Typ")
                  .text("TYP_KOD", 3)
                  .text("TYP_TXT", 5)
                  .memo("TYP_MEM")
                  .flt("TYP_FLT")
                  .smallint("TYP_SIN")
                  .integer("TYP_INT")
                  .date("TYP_DAT")
                  .time("TYP_CAS")
                  .datetime("TYP_OKA")
                  .boolean("TYP_ANO")
                  .blob("TYP_BLB")
                  .index("KOD", {"TYP_KOD"}, true));
  Table t(*db, "TYP");
  ASSERT_TRUE(t.open());
  t.setIndex("KOD");
  t.append();
  t["TYP_KOD"] = "001";
  t["TYP_TXT"] = "ABCDEFGH";  // cut to 5
  t["TYP_MEM"] = QString::fromUtf8("dlouhý\ntext");
  t["TYP_FLT"] = 0.1 + 0.2;
  t["TYP_SIN"] = -7;
  t["TYP_INT"] = 123456789;
  t["TYP_DAT"] = QDate(1999, 12, 31);
  t["TYP_CAS"] = QTime(23, 59, 58, 999);
  t["TYP_OKA"] = QDateTime(QDate(1970, 1, 1), QTime(0, 0, 0, 1));
  t["TYP_ANO"] = true;
  t["TYP_BLB"] = QVariant(QByteArray("\x00\x01\xff", 3));
  ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  t.append();
  t["TYP_KOD"] = "002";  // every other field empty
  ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  if (server()) {
    // Moments written with microseconds by another program.
    ASSERT_TRUE(dbtest::serverExec(spec(), spec().database,
                                   "UPDATE typ0001 SET typ_oka = '2026-12-15 10:11:12.345678', "
                                   "typ_cas = '08:09:10.111222' WHERE typ_kod = '001'"));
  }
  const char* const fields[] = {"TYP_TXT", "TYP_MEM", "TYP_FLT", "TYP_SIN", "TYP_INT",
                                "TYP_DAT", "TYP_CAS", "TYP_OKA", "TYP_ANO", "TYP_BLB"};
  for (const char* kod : {"001", "002"}) {
    SCOPED_TRACE(kod);
    Table c(*db, "TYP");  // a fresh read, for each field in turn
    ASSERT_TRUE(c.open());
    c.setIndex("KOD");
    for (const char* f : fields) {
      SCOPED_TRACE(f);
      ASSERT_TRUE(c.findKey({kod}));
      const QVariant before = c[f].value();
      c.edit();
      c["TYP_KOD"] = kod;  // unchanged: not written
      c[f] = QString::fromLatin1(f) == "TYP_FLT" ? QVariant(2.5)
             : QString::fromLatin1(f) == "TYP_ANO" ? QVariant(!before.toBool())
             : QString::fromLatin1(f) == "TYP_DAT" ? QVariant(QDate(2026, 1, 2))
             : QString::fromLatin1(f) == "TYP_CAS" ? QVariant(QTime(1, 2, 3))
             : QString::fromLatin1(f) == "TYP_OKA" ? QVariant(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)))
             : QString::fromLatin1(f) == "TYP_BLB" ? QVariant(QByteArray("x"))
             : QString::fromLatin1(f) == "TYP_SIN" || QString::fromLatin1(f) == "TYP_INT" ? QVariant(42)
                                                                                            : QVariant(QStringLiteral("nové"));
      ASSERT_TRUE(c.post()) << c.lastError().toStdString();
      EXPECT_EQ(c.lastFault(), db::Fault::None);
    }
  }
}

// The calculated fields of a row being edited or added follow its fields as
// they are read: each read after a set gives the figure of the fields as
// they stand, a row set field by field is computed once when next read (or
// written), a cancel gives the stored row's figure again, and a row set in
// part is stored with the fields not set as they were read.
TEST_P(EditTest, CalculatedFieldsFollowTheEditBufferWhenRead) {
  auto runs = std::make_shared<int>(0);
  db->declare(db::TableBuilder("CLC")
                  .perFirm("Clc")
                  .text("CLC_KOD", 3)
                  .flt("CLC_AAA")
                  .flt("CLC_BBB")
                  .calculated("CLC_SUM", db::FieldType::Float)
                  .index("KOD", {"CLC_KOD"}, true)
                  .calc([runs](db::Dataset& ds) {
                    ++*runs;
                    ds["CLC_SUM"] = ds["CLC_AAA"].asFloat() + ds["CLC_BBB"].asFloat();
                  }));
  Table t(*db, "CLC");
  ASSERT_TRUE(t.open());
  t.setIndex("KOD");
  struct Step {
    const char* what;
    std::function<void(Table&)> act;
    double sum, aaa, bbb;  // as read after the step
    int computed;          // calculations the step and its reads made; -1: not counted
  };
  const Step steps[] = {
      {"a new row, one field set", [](Table& c) {
         c.append();
         c["CLC_KOD"] = "001";
         c["CLC_AAA"] = 2.0;
       }, 2, 2, 0, 1},
      {"read again without a set", [](Table&) {}, 2, 2, 0, 0},
      {"three sets, then the reads", [](Table& c) {
         c["CLC_AAA"] = 1.0;
         c["CLC_BBB"] = 4.0;
         c["CLC_AAA"] = 3.0;
       }, 7, 3, 4, 1},
      {"a set not read, then the post", [](Table& c) {
         c["CLC_BBB"] = 5.0;
         ASSERT_TRUE(c.post()) << c.lastError().toStdString();
       }, 8, 3, 5, -1},
      {"edit: the stored row's figure", [](Table& c) { c.edit(); }, 8, 3, 5, 0},
      {"a set in the edit", [](Table& c) { c["CLC_AAA"] = 10.0; }, 15, 10, 5, 1},
      {"cancel: the stored row again", [](Table& c) { c.cancel(); }, 8, 3, 5, 0},
      {"a row set in part is posted", [](Table& c) {
         c.edit();
         c["CLC_AAA"] = 1.0;
         ASSERT_TRUE(c.post()) << c.lastError().toStdString();
       }, 6, 1, 5, -1},
      {"a set, a stored field read, another set", [](Table& c) {
         c.edit();
         c["CLC_AAA"] = 2.0;
         EXPECT_EQ(c["CLC_BBB"].asFloat(), 5.0);
         c["CLC_BBB"] = 6.0;
       }, 8, 2, 6, 1},
      {"cancel: the stored row again", [](Table& c) { c.cancel(); }, 6, 1, 5, 0},
      {"an edit posted, the calculated field read after", [](Table& c) {
         c.edit();
         c["CLC_AAA"] = 4.0;
         ASSERT_TRUE(c.post()) << c.lastError().toStdString();
       }, 9, 4, 5, 1},
      {"and posted back", [](Table& c) {
         c.edit();
         c["CLC_AAA"] = 1.0;
         ASSERT_TRUE(c.post()) << c.lastError().toStdString();
       }, 6, 1, 5, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const int before = *runs;
    s.act(t);
    EXPECT_EQ(t["CLC_SUM"].asFloat(), s.sum);
    EXPECT_EQ(t["CLC_SUM"].asFloat(), s.sum);
    EXPECT_EQ(t["CLC_AAA"].asFloat(), s.aaa);
    EXPECT_EQ(t["CLC_BBB"].asFloat(), s.bbb);
    if (s.computed >= 0) {
      EXPECT_EQ(*runs - before, s.computed);
    }
  }
  Table fresh(*db, "CLC");
  ASSERT_TRUE(fresh.open());
  fresh.setIndex("KOD");
  ASSERT_TRUE(fresh.findKey({"001"}));
  EXPECT_EQ(fresh["CLC_AAA"].asFloat(), 1.0);
  EXPECT_EQ(fresh["CLC_BBB"].asFloat(), 5.0);
  EXPECT_EQ(fresh["CLC_SUM"].asFloat(), 6.0);
}

// A calculation that also sets a stored field: the field read from an edit
// buffer after a set is the one the calculation gives for the fields as
// set, and it is stored so.
TEST_P(EditTest, ACalculationSettingAStoredFieldIsReadAndStoredAsCalculated) {
  db->declare(db::TableBuilder("CLS")
                  .perFirm("Cls")
                  .text("CLS_KOD", 3)
                  .flt("CLS_AAA")
                  .flt("CLS_DVA")
                  .calculated("CLS_SUM", db::FieldType::Float)
                  .index("KOD", {"CLS_KOD"}, true)
                  .calc([](db::Dataset& ds) {
                    ds["CLS_DVA"] = 2 * ds["CLS_AAA"].asFloat();
                    ds["CLS_SUM"] = ds["CLS_AAA"].asFloat() + ds["CLS_DVA"].asFloat();
                  }));
  Table t(*db, "CLS");
  ASSERT_TRUE(t.open());
  t.setIndex("KOD");
  t.append();
  t["CLS_KOD"] = "001";
  t["CLS_AAA"] = 1.0;
  EXPECT_EQ(t["CLS_DVA"].asFloat(), 2.0);
  ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  for (const double aaa : {3.0, 5.0}) {
    SCOPED_TRACE(aaa);
    ASSERT_TRUE(t.findKey({"001"}));
    t.edit();
    t["CLS_AAA"] = aaa;
    EXPECT_EQ(t["CLS_DVA"].asFloat(), 2 * aaa);
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
    Table fresh(*db, "CLS");
    ASSERT_TRUE(fresh.open());
    fresh.setIndex("KOD");
    ASSERT_TRUE(fresh.findKey({"001"}));
    EXPECT_EQ(fresh["CLS_DVA"].asFloat(), 2 * aaa);
    EXPECT_EQ(fresh["CLS_SUM"].asFloat(), 3 * aaa);
  }
}

// The calculated fields of rows read from the store are made when one of
// them is first read, once per row: a walk or a search that reads stored
// fields only computes nothing, a filter on a calculated field sees each
// row's own figure, and every row shows its own figure whichever way it
// was reached.
TEST_P(EditTest, CalculatedFieldsOfRowsReadAreMadeWhenRead) {
  auto runs = std::make_shared<int>(0);
  db->declare(db::TableBuilder("CLR")
                  .perFirm("Clr")
                  .text("CLR_KOD", 3)
                  .flt("CLR_AAA")
                  .calculated("CLR_DVA", db::FieldType::Float)
                  .index("KOD", {"CLR_KOD"}, true)
                  .calc([runs](db::Dataset& ds) {
                    ++*runs;
                    ds["CLR_DVA"] = 2 * ds["CLR_AAA"].asFloat();
                  }));
  Table t(*db, "CLR");
  ASSERT_TRUE(t.open());
  t.setIndex("KOD");
  for (int i = 1; i <= 5; ++i) {
    t.append();
    t["CLR_KOD"] = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
    t["CLR_AAA"] = double(i);
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  }
  Table c(*db, "CLR");
  ASSERT_TRUE(c.open());
  c.setIndex("KOD");
  struct Step {
    const char* what;
    std::function<void()> act;
    int computed;  // calculations the step made
  };
  double seen = 0;
  QStringList kody;
  const Step steps[] = {
      {"a walk reading stored fields", [&] {
         for (c.first(); !c.eof(); c.next()) seen += c["CLR_AAA"].asFloat();
       }, 0},
      {"a key search", [&] { ASSERT_TRUE(c.findKey({"003"})); }, 0},
      {"the calculated field read twice", [&] {
         EXPECT_EQ(c["CLR_DVA"].asFloat(), 6.0);
         EXPECT_EQ(c["CLR_DVA"].asFloat(), 6.0);
       }, 1},
      {"a walk reading it", [&] {
         for (c.first(); !c.eof(); c.next())
           EXPECT_EQ(c["CLR_DVA"].asFloat(), 2 * c["CLR_AAA"].asFloat());
       }, 5},
      {"back to a row: its own figure", [&] {
         c.prior();
         EXPECT_EQ(c["CLR_DVA"].asFloat(), 8.0);
       }, -1},
      {"a filter on it", [&] {
         c.setFilter([](db::Dataset& d) { return d["CLR_DVA"].asFloat() > 5; });
         for (c.first(); !c.eof(); c.next()) kody << c["CLR_KOD"].asString();
         c.clearFilter();
       }, -1},
      {"an edit of a row not computed", [&] {
         ASSERT_TRUE(c.findKey({"002"}));
         c.edit();
         EXPECT_EQ(c["CLR_DVA"].asFloat(), 4.0);
         c.cancel();
       }, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const int before = *runs;
    s.act();
    if (s.computed >= 0) {
      EXPECT_EQ(*runs - before, s.computed);
    }
  }
  EXPECT_EQ(seen, 15.0);
  EXPECT_EQ(kody, QStringList({"003", "004", "005"}));
}

// Neither engine keeps NaN or an infinity faithfully (the embedded one reads
// NaN back as an empty 0): a row holding one is refused, naming the field,
// on an insert and on an edit, and the store keeps what it had.
TEST_P(EditTest, NonFiniteNumbersAreRefusedNamingTheField) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Table t(*db, "ITM");
  ASSERT_TRUE(t.open());
  t.setIndex("KAV");
  addItems(t, {{"000001", "Deska", 5}});
  const QString table = t.tableName();
  for (double bad : {nan, inf, -inf}) {
    SCOPED_TRACE(bad);
    t.append();
    t["ITM_KAV"] = "000009";
    t["ITM_MAJ"] = 1.0;
    t["ITM_PUJ"] = bad;
    EXPECT_FALSE(t.post());
    EXPECT_EQ(t.lastError(),
              QString::fromUtf8("Záznam tabulky %1 nelze uložit: pole ITM_PUJ (Půjčeno) nemá platné číslo")
                  .arg(table));
    t.cancel();
    EXPECT_FALSE(read("000009").found);

    ASSERT_TRUE(t.findKey({"000001"}));
    t.edit();
    t["ITM_MAJ"] = t["ITM_MAJ"].asFloat() + bad;
    EXPECT_FALSE(t.post());
    EXPECT_TRUE(t.lastError().contains("ITM_MAJ (Majetek)")) << t.lastError().toStdString();
    t.cancel();
    EXPECT_EQ(read("000001").maj, 5.0);
  }
  // A finite number far beyond any field a user types into is the caller's
  // to refuse; the table layer keeps it whole.
  ASSERT_TRUE(t.findKey({"000001"}));
  t.edit();
  t["ITM_MAJ"] = 1e300;
  ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  EXPECT_EQ(read("000001").maj, 1e300);
}


// A new row written ahead (its identity not needed back) is stored as post()
// stores it, alone and inside a transaction; the cursor stays on the row it
// stood on, and another cursor sees the new row at its next move, inside the
// transaction as well.
TEST_P(EditTest, RowWrittenAheadIsStoredAndTheCursorStaysPut) {
  db::Database o;  // another station, after the commit
  o.declare(*db->table("JRN"));
  ASSERT_TRUE(o.open(spec())) << o.lastError().toStdString();
  writtenWhereTheCursorStays(
      {"0000002", "0000003"}, 1.0,
      [](Table& j) {
        j["JRN_POS"] = "001";
        j["JRN_DAT"] = QDate(2026, 5, 4);
        j["JRN_KUS"] = 5.0;
      },
      [](Table& j) { return j.postAhead(); }, 5.0,
      [&](const QString& ext, qint64 stood) {
        Table there(o, "JRN");
        ASSERT_TRUE(there.open());
        there.setIndex("KAV");
        ASSERT_TRUE(there.findKey({ext, "001"}));
        EXPECT_EQ(there["JRN_DAT"].asDate(), QDate(2026, 5, 4));
        EXPECT_EQ(there["JRN_KUS"].asFloat(), 5.0);
        EXPECT_GT(there.rowId(), stood);
      });
}

// A new row written at once without being taken back: stored, the cursor
// where it stood, alone and in a transaction; a row the store cannot take
// (its table gone behind the program's back) fails that write itself with
// the store's reason on either engine, and the transaction stores nothing.
TEST_P(EditTest, RowWrittenAtOnceLeavesTheCursorAndTellsItsFailureThere) {
  writtenWhereTheCursorStays(
      {"0000004", "0000005"}, QVariant(), [](Table& j) { j["JRN_KUS"] = 2.5; },
      [](Table& j) { return j.postAndStay(); }, 2.5, {});
  ASSERT_FALSE(HasFatalFailure());
  Table itm(*db, "ITM"), j(*db, "JRN");
  ASSERT_TRUE(itm.open());
  ASSERT_TRUE(j.open());
  {
    std::optional<db::Transaction> tx;
    QString name;
    ASSERT_NO_FATAL_FAILURE(aRowForAGoneTable(itm, j, "000003", tx, name));
    EXPECT_FALSE(j.postAndStay());
    EXPECT_TRUE(j.lastError().contains(name, Qt::CaseInsensitive)) << j.lastError().toStdString();
    EXPECT_FALSE(dbtest::holdsStatement(j.lastError())) << j.lastError().toStdString();
    EXPECT_EQ(j.state(), db::Dataset::State::Insert);
    j.cancel();
  }
  EXPECT_FALSE(db->inTransaction());
  EXPECT_FALSE(read("000003").found);
}

// A row written ahead that cannot be stored fails the step with its reason
// and stores nothing: a key the table holds already is refused at once (the
// transaction goes on), a table gone behind the program's back fails the
// write or the commit, whichever tells it.
TEST_P(EditTest, RowWrittenAheadThatCannotBeStoredFailsTheStep) {
  Table itm(*db, "ITM");
  ASSERT_TRUE(itm.open());
  itm.setIndex("KAV");
  addItems(itm, {{"000001", "Rám", 1}});
  {
    db::Transaction tx(*db);
    ASSERT_TRUE(tx.ok());
    itm.append();
    itm["ITM_KAV"] = "000001";
    itm["ITM_NAC"] = "Jiný";
    EXPECT_FALSE(itm.postAhead());
    EXPECT_EQ(itm.lastFault(), db::Fault::Duplicate);
    EXPECT_EQ(itm.state(), db::Dataset::State::Insert);
    itm.cancel();
    EXPECT_TRUE(tx.commit()) << db->lastError().toStdString();
  }
  EXPECT_EQ(itm.recordCount(), 1);
  EXPECT_EQ(read("000001").nac, QString::fromUtf8("Rám"));

  Table j(*db, "JRN");
  ASSERT_TRUE(j.open());
  {
    std::optional<db::Transaction> tx;
    QString name;
    ASSERT_NO_FATAL_FAILURE(aRowForAGoneTable(itm, j, "000002", tx, name));
    QString reason;
    EXPECT_FALSE(storedWithCommit(j.postAhead(), j, *tx, *db, reason));
    EXPECT_TRUE(reason.contains(name, Qt::CaseInsensitive)) << reason.toStdString();
    EXPECT_FALSE(dbtest::holdsStatement(reason)) << reason.toStdString();
  }
  EXPECT_FALSE(db->inTransaction());
  EXPECT_FALSE(read("000002").found);
}

// A new row whose key the transaction found free may go with the next
// statement: a key that refuses it after all (a row made by a session that
// takes no writer lock) fails the step, and nothing the transaction wrote
// before it is stored. Rows sent so one after another each hold only what
// was set for them.
TEST_P(EditTest, RowWhoseKeyWasFoundFreeIsStoredOrFailsTheStepWhole) {
  Table itm(*db, "ITM");
  ASSERT_TRUE(itm.open());
  itm.setIndex("KAV");
  addItems(itm, {{"000001", "Rám", 1}});
  {
    db::Transaction tx(*db);
    ASSERT_TRUE(tx.ok());
    itm.append();
    itm["ITM_KAV"] = "000002";
    itm["ITM_NAC"] = "Nový";
    ASSERT_TRUE(itm.postAheadKeyFree()) << itm.lastError().toStdString();
    itm.append();
    itm["ITM_KAV"] = "000001";
    itm["ITM_NAC"] = "Jiný";
    QString reason;
    EXPECT_FALSE(storedWithCommit(itm.postAheadKeyFree(), itm, tx, *db, reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(dbtest::holdsStatement(reason)) << reason.toStdString();
    itm.cancel();
  }
  EXPECT_FALSE(db->inTransaction());
  EXPECT_FALSE(read("000002").found);
  EXPECT_EQ(read("000001").nac, QString::fromUtf8("Rám"));
  {
    db::Transaction tx(*db);
    ASSERT_TRUE(tx.ok());
    itm.append();
    itm["ITM_KAV"] = "000003";
    itm["ITM_NAC"] = "Třetí";
    ASSERT_TRUE(itm.postAheadKeyFree()) << itm.lastError().toStdString();
    itm.append();
    EXPECT_EQ(itm["ITM_NAC"].asString(), QString());
    itm["ITM_KAV"] = "000004";
    ASSERT_TRUE(itm.postAheadKeyFree()) << itm.lastError().toStdString();
    ASSERT_TRUE(tx.commit()) << db->lastError().toStdString();
  }
  EXPECT_EQ(read("000003").nac, QString::fromUtf8("Třetí"));
  ASSERT_TRUE(read("000004").found);
  EXPECT_EQ(read("000004").nac, QString());
}

// A row read inside the write transaction is written without a check of
// what it held (no station writes while the transaction holds the lock):
// where a session outside the program removed it all the same, the write
// finds no row, and the transaction commits nothing.
TEST_P(EditTest, ARowReadUnderTheLockThatAnOutsideSessionRemovedCommitsNothing) {
  if (!server()) GTEST_SKIP() << "the embedded store lets no session write beside the lock";
  Table a(*db, "ITM");
  ASSERT_TRUE(a.open());
  a.setIndex("KAV");
  addItems(a, {{"000001", "Rám", 1}, {"000002", "Panel", 2}});
  QString reason;
  {
    db::Transaction tx(*db);
    ASSERT_TRUE(tx.ok());
    ASSERT_NO_FATAL_FAILURE(editSecondCard());
    ASSERT_TRUE(a.findKey({"000001"}));  // read under the lock
    ASSERT_TRUE(dbtest::serverExec(spec(), spec().database,
                                   "DELETE FROM " + a.tableName() + " WHERE itm_kav = '000001'"));
    a.edit();
    a["ITM_NAC"] = "Rám 2";
    if (!a.post()) reason = a.lastError();
    else if (!tx.commit()) reason = db->lastError();
  }
  EXPECT_TRUE(reason.contains("záznam mezitím někdo smazal")) << reason.toStdString();
  EXPECT_FALSE(db->inTransaction());
  EXPECT_FALSE(read("000001").found);
  EXPECT_EQ(read("000002").maj, 2.0);
}
