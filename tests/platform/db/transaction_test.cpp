#include "dbfixture.h"
#include "platform/db/lockwait.h"
#include "platform/db/readtx.h"

#include <QThread>
#include <functional>

TEST_P(DbTest, RolledBackTransactionRestoresEveryRow) {
  db::Table t(*db, "ITM");
  ASSERT_TRUE(t.open());
  t.setIndex("KAV");
  addItems(t, {{"000001", "A", 1}, {"000002", "B", 2}});
  {
    db::Transaction tx(*db);
    ASSERT_TRUE(tx.ok());
    ASSERT_TRUE(t.findKey({"000001"}));
    t.edit();
    t["ITM_MAJ"] = 100.0;
    ASSERT_TRUE(t.post());
    addItems(t, {{"000003", "C", 3}});
    ASSERT_TRUE(t.findKey({"000002"}));
    ASSERT_TRUE(t.remove());
    // no commit: rolled back at the end of the scope
  }
  EXPECT_FALSE(db->inTransaction());
  t.first();
  EXPECT_EQ(column(t, "ITM_KAV"), (QStringList{"000001", "000002"}));
  ASSERT_TRUE(t.findKey({"000001"}));
  EXPECT_EQ(t["ITM_MAJ"].asFloat(), 1.0);
}

TEST_P(DbTest, InnerGuardJoinsAndItsFailureRollsBackTheOuterTransaction) {
  db::Table t(*db, "ITM");
  ASSERT_TRUE(t.open());
  {
    db::Transaction outer(*db);
    addItems(t, {{"000001", "A", 1}});
    {
      db::Transaction inner(*db);
      EXPECT_FALSE(inner.owner());
      addItems(t, {{"000002", "B", 1}});
      EXPECT_TRUE(inner.commit());
    }
    EXPECT_TRUE(db->inTransaction());
    EXPECT_TRUE(outer.commit());
  }
  EXPECT_EQ(t.recordCount(), 2);
  {
    db::Transaction outer(*db);
    addItems(t, {{"000003", "C", 1}});
    { db::Transaction inner(*db); }  // fails without commit
    EXPECT_FALSE(outer.commit());
  }
  EXPECT_EQ(t.recordCount(), 2);
  // One transaction at a time.
  ASSERT_TRUE(db->startTransaction());
  EXPECT_FALSE(db->startTransaction());
  db->rollback();
}

TEST_P(DbTest, StoreKeepsRowsAcrossReopenAndAddsDeclaredColumns) {
  {
    db::Table t(*db, "ITM");
    ASSERT_TRUE(t.open());
    addItems(t, {{"000001", "Rám", 4}});
  }
  db->close();
  db::Database again;
  again.declare(db::TableBuilder("ITM")
                    .perFirm("Itm")
                    .text("ITM_KAV", 6)
                    .text("ITM_NAC", 30)
                    .flt("ITM_MAJ")
                    .text("ITM_NEW", 5)
                    .index("KAV", {"ITM_KAV"}, true));
  ASSERT_TRUE(again.open(spec()))
      << again.lastError().toStdString();
  db::Table t(again, "ITM");
  ASSERT_TRUE(t.open());
  t.first();
  EXPECT_EQ(t["ITM_NAC"].asString(), "Rám");
  EXPECT_EQ(t["ITM_NEW"].asString(), "");
  EXPECT_TRUE(t.locate("ITM_NEW", ""));  // the added text is empty, not null
  EXPECT_EQ(t["ITM_MAJ"].asFloat(), 4.0);
}

// A read transaction: one state of the embedded store for every read in it
// (another station's write shows after it ends), while what this program
// writes in it, with or without a transaction of its own, is stored at once.
TEST_P(DbTest, ReadTransactionKeepsOneStateAndLetsOwnWritesThrough) {
  db::Table t(*db, "ITM");
  ASSERT_TRUE(t.open());
  t.setIndex("KAV");
  addItems(t, {{"000001", "A", 1}});
  db::Database other;
  other.declare(*db->table("ITM"));
  ASSERT_TRUE(other.open(spec())) << other.lastError().toStdString();
  db::Table o(other, "ITM");
  ASSERT_TRUE(o.open());
  o.setIndex("KAV");
  auto cards = [](db::Table& x) {
    x.refresh();
    return column(x, "ITM_KAV");
  };
  {
    db::ReadTransaction outer(*db);
    db::ReadTransaction inner(*db);  // joins
    EXPECT_EQ(cards(t), QStringList{"000001"});
    addItems(o, {{"000002", "B", 1}});  // another station
    const QStringList during = server() ? QStringList{"000001", "000002"} : QStringList{"000001"};
    EXPECT_EQ(cards(t), during);
    inner.end();
    EXPECT_EQ(cards(t), during);  // the outer guard still reads

    // Written without a transaction: stored at once, seen by both sides.
    addItems(t, {{"000003", "C", 1}});
    EXPECT_EQ(cards(o), (QStringList{"000001", "000002", "000003"}));
    EXPECT_EQ(cards(t), (QStringList{"000001", "000002", "000003"}));

    // A transaction in the middle: its commit and its rollback.
    struct Case {
      const char* kav;
      bool commit;
    };
    for (const Case& c : {Case{"000004", true}, Case{"000005", false}}) {
      db::Transaction tx(*db);
      ASSERT_TRUE(tx.ok()) << db->lastError().toStdString();
      addItems(t, {{c.kav, "D", 1}});
      if (c.commit) {
        EXPECT_TRUE(tx.commit());
      }
    }
    const QStringList four{"000001", "000002", "000003", "000004"};
    EXPECT_EQ(cards(o), four);
    EXPECT_EQ(cards(t), four);
    addItems(o, {{"000006", "E", 1}});
    EXPECT_EQ(cards(t).size(), server() ? 5 : 4);
  }
  // Ended: the other station's row shows, and the other station can write.
  EXPECT_EQ(cards(t), (QStringList{"000001", "000002", "000003", "000004", "000006"}));
  ASSERT_TRUE(o.findKey({"000001"}));
  o.edit();
  o["ITM_MAJ"] = 7.0;
  EXPECT_TRUE(o.post()) << o.lastError().toStdString();
  ASSERT_TRUE(t.findKey({"000001"}));
  EXPECT_EQ(t["ITM_MAJ"].asFloat(), 7.0);
}

namespace {
// Records what a write waiting for the writer lock tells, and may end the
// other writer's transaction on the first word.
struct WaitRecorder : db::LockWaitWatcher {
  // The store's watcher while it lives.
  WaitRecorder() : before(db::setLockWaitWatcher(this)) {}
  ~WaitRecorder() override { db::setLockWaitWatcher(before); }
  WaitRecorder(const WaitRecorder&) = delete;
  WaitRecorder& operator=(const WaitRecorder&) = delete;
  // What it recorded forgotten, no action on the first word.
  void reset() {
    onFirst = {};
    told = over = 0;
    firstAfter = -1;
    step.clear();
    holder.clear();
  }
  std::function<void()> onFirst;
  int told = 0, over = 0;
  qint64 firstAfter = -1;
  QString step, holder;
  void waiting(qint64 ms, const QString& s, const QString& h) override {
    if (told++ == 0) {
      firstAfter = ms;
      step = s;
      holder = h;
      if (onFirst) onFirst();
    }
  }
  void waitOver() override { ++over; }

 private:
  db::LockWaitWatcher* before;
};
// The two rounds of another station's wait for the writer lock that mine
// holds with a row written: 000001 in the one where mine commits while the
// other waits (released), 000002 in the one where it holds on. r forgets
// before each; a fatal failure ends the rounds.
void eachRound(db::Database& mine, Table& items, WaitRecorder& r, const std::function<void(bool)>& round) {
  for (bool released : {true, false}) {
    SCOPED_TRACE(released ? "released" : "held");
    r.reset();
    ASSERT_TRUE(mine.startTransaction());
    DbTest::addItems(items, {{released ? "000001" : "000002", "Rám", 1}});
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    round(released);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
  }
}
// Another station at the store of mine, waiting 1.5 s for the writer lock.
void openOther(db::Database& other, db::Database& mine, db::ConnectionSpec s) {
  other.declare(*mine.table("ITM"));
  s.busyTimeoutMs = 1500;
  ASSERT_TRUE(other.open(s)) << other.lastError().toStdString();
}
}  // namespace

// The name of the station holding the lock, from what the server knows of
// its connection: plain text whatever the client sent.
TEST(LockHolderName, IsTheStationOfTheClientNameElseTheLogin) {
  const struct {
    const char* client;
    const char* login;
    const char* name;
  } cases[] = {
      {"Ubex@STANICE7", "jnovak", "STANICE7"},
      {"Ubex@Sklad 2@POKLADNA", "jnovak", "POKLADNA"},
      {"psql", "jnovak", "psql"},
      {"Ubex@", "jnovak", "jnovak"},
      {"", "jnovak", "jnovak"},
      {"", "", ""},
      {"Ubex@A\nB\tC\x01", "", "ABC"},
      {"Ubex@  <b>Sklad</b>  2 ", "", "<b>Sklad</b> 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.client);
    EXPECT_EQ(db::lockHolderName(QString::fromUtf8(c.client), QString::fromUtf8(c.login)),
              QString::fromUtf8(c.name));
  }
}

// A write that waits for another station's transaction tells the watcher
// once it has waited half a second, naming its step and, where the store
// can tell (the server), the station that writes; and that the wait is
// over when the other commits (the write then goes on) or when the wait
// time has passed (the write is refused with the reason); a write that
// does not wait tells nothing.
TEST_P(DbTest, AWriteWaitingForTheWriterLockTellsTheWatcherUntilTheWaitIsOver) {
  db::Database other;
  db::ConnectionSpec s = spec();
  s.applicationName = QStringLiteral("Ubex@JINA");
  openOther(other, *db, s);
  Table mine(*db, "ITM"), theirs(other, "ITM");
  ASSERT_TRUE(mine.open());
  ASSERT_TRUE(theirs.open());

  WaitRecorder r;
  eachRound(*db, mine, r, [&](bool released) {
    if (released)
      r.onFirst = [&] { EXPECT_TRUE(db->commit()) << db->lastError().toStdString(); };
    db::LockWaitStep step(QStringLiteral("zápis položky"));
    const bool began = other.startTransaction();
    EXPECT_EQ(began, released) << other.lastError().toStdString();
    EXPECT_GE(r.told, 1);
    EXPECT_GE(r.firstAfter, db::kLockWaitShownAfterMs);
    EXPECT_EQ(r.step, QStringLiteral("zápis položky"));
    // The writer is the test's own connection, no station by its client
    // name: named by its role, client and process.
    if (server()) {
      EXPECT_TRUE(db::isOtherSession(r.holder)) << r.holder.toStdString();
      EXPECT_TRUE(r.holder.contains(QString::fromUtf8("program „%1“").arg(spec().applicationName)))
          << r.holder.toStdString();
    } else {
      EXPECT_EQ(r.holder, QString());
    }
    EXPECT_EQ(r.over, 1);
    if (began) {
      addItems(theirs, {{"000003", "Panel", 2}});
      EXPECT_TRUE(other.commit()) << other.lastError().toStdString();
    } else {
      // The refusal names the session too, and how it is ended.
      EXPECT_EQ(other.lastError(), server() ? db::storeBusyText() + db::otherSessionAdvice(r.holder)
                                            : db::storeBusyText());
      db->rollback();
    }
  });
  ASSERT_FALSE(HasFatalFailure());
  // Nobody else writing: no word.
  r.reset();
  ASSERT_TRUE(other.startTransaction());
  other.rollback();
  EXPECT_EQ(r.told, 0);
  EXPECT_EQ(r.over, 0);
  mine.first();
  EXPECT_EQ(column(mine, "ITM_KAV"), (QStringList{"000001", "000003"}));
}

// A transaction that takes the writer lock with its first statement waits
// for another station's transaction as a start does, in that statement:
// the watcher is told, and when the other commits the statement goes on
// and the transaction commits, its wait not counted as holding the lock.
// When the wait time passes, the statement fails with the start's own
// reason (no table named), a table it was opening stays closed, and the
// rollback leaves the store as it was. A transaction that sent nothing
// commits at once, without the lock.
TEST_P(DbTest, ATransactionTakingTheLockWithItsFirstStatementWaitsAndFailsAsItsStartWould) {
  db::Database other;
  openOther(other, *db, spec());
  Table mine(*db, "ITM"), theirs(other, "ITM");
  ASSERT_TRUE(mine.open());
  ASSERT_TRUE(theirs.open());
  const auto ahead = db::Database::Lock::WithFirstStatement;

  WaitRecorder r;
  eachRound(*db, mine, r, [&](bool released) {
    if (released) {
      r.onFirst = [&] {
        QThread::msleep(300);
        EXPECT_TRUE(db->commit()) << db->lastError().toStdString();
      };
    }
    other.resetTransactionTimes();
    // The embedded store takes its lock as the transaction starts.
    const bool began = other.startTransaction(ahead);
    if (!server()) {
      EXPECT_EQ(began, released) << other.lastError().toStdString();
      if (!began) {
        EXPECT_EQ(other.lastError(), db::storeBusyText());
      }
    }
    if (began && released) {
      // The first statement is a write.
      addItems(theirs, {{"000003", "Panel", 2}});
      EXPECT_TRUE(other.commit()) << other.lastError().toStdString();
      EXPECT_LT(other.longestTransactionMs(), double(db::kLockWaitShownAfterMs))
          << "the wait for the lock is not a hold";
    } else if (began) {
      // The first statement is the read of a table being opened.
      Table fresh(other, "ITM");
      QString why;
      db::Fault fault = db::Fault::None;
      try {
        fresh.open();
      } catch (const db::Error& e) {
        why = e.message();
        fault = e.fault();
      }
      EXPECT_EQ(why, db::storeBusyText());
      EXPECT_EQ(fault, db::Fault::Busy);
      EXPECT_FALSE(fresh.active()) << "a table not read is not open";
      other.rollback();
      db->rollback();
      ASSERT_TRUE(fresh.open()) << fresh.lastError().toStdString();
      EXPECT_EQ(column(fresh, "ITM_KAV"), (QStringList{"000001", "000003"}));
    } else {
      db->rollback();
    }
    EXPECT_GE(r.told, 1);
    EXPECT_EQ(r.over, 1);
  });
  ASSERT_FALSE(HasFatalFailure());
  // Nothing sent: the commit needs no lock, though another writes (the
  // server; the embedded store has waited at the start).
  if (server()) {
    r.reset();
    ASSERT_TRUE(db->startTransaction());
    addItems(mine, {{"000004", "Sloup", 1}});
    ASSERT_TRUE(other.startTransaction(ahead));
    EXPECT_TRUE(other.commit()) << other.lastError().toStdString();
    EXPECT_EQ(r.told, 0);
    db->rollback();
  }
  mine.first();
  EXPECT_EQ(column(mine, "ITM_KAV"), (QStringList{"000001", "000003"}));
}

// The transaction's last row sent with its commit (on the server in one
// round trip): committed, the row stands under the cursor with its
// identity and edits as any other; refused by a key, its post fails with
// the reason, and rolled back nothing of the transaction is stored.
TEST_P(DbTest, ALastRowSentWithTheCommitIsStoredWholeOrNotAtAll) {
  db::Table t(*db, "ITM");
  ASSERT_TRUE(t.open());
  t.setIndex("KAV");
  addItems(t, {{"000001", "A", 1}});
  {
    db::Transaction tx(*db);
    ASSERT_TRUE(tx.ok());
    ASSERT_TRUE(t.findKey({"000001"}));
    t.edit();
    t["ITM_MAJ"] = 5.0;
    ASSERT_TRUE(t.post());  // an update that may go ahead of the row
    db->commitWithNextInsert();
    t.append();
    t["ITM_KAV"] = "000002";
    t["ITM_NAC"] = "B";
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
    EXPECT_EQ(t["ITM_KAV"].asString(), "000002");
    ASSERT_TRUE(tx.commit()) << db->lastError().toStdString();
  }
  EXPECT_FALSE(db->inTransaction());
  t.edit();  // the new row by its identity
  t["ITM_NAC"] = "C";
  ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  t.first();
  EXPECT_EQ(column(t, "ITM_NAC"), (QStringList{"A", "C"}));
  ASSERT_TRUE(t.findKey({"000001"}));
  EXPECT_EQ(t["ITM_MAJ"].asFloat(), 5.0);

  {
    db::Transaction tx(*db);
    ASSERT_TRUE(tx.ok());
    ASSERT_TRUE(t.findKey({"000001"}));
    t.edit();
    t["ITM_MAJ"] = 7.0;
    ASSERT_TRUE(t.post());
    db->commitWithNextInsert();
    t.append();
    t["ITM_KAV"] = "000002";  // taken
    EXPECT_FALSE(t.post());
    EXPECT_EQ(t.lastFault(), db::Fault::Duplicate) << t.lastError().toStdString();
    t.cancel();
    // The step that fails rolls back (the guard).
  }
  EXPECT_FALSE(db->inTransaction());
  EXPECT_EQ(t.recordCount(), 2);
  ASSERT_TRUE(t.findKey({"000001"}));
  EXPECT_EQ(t["ITM_MAJ"].asFloat(), 5.0);  // nothing of it stored
  // The store takes the next transaction as before.
  addItems(t, {{"000003", "D", 1}});
  EXPECT_EQ(t.recordCount(), 3);
}
