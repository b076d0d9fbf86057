// Several stations on one store: a write outside a transaction waits for
// another station's writer transaction, and what it changes meanwhile is
// never overwritten or removed unseen.
#include <libpq-fe.h>

#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <functional>
#include <thread>

#include "tests/platform/db/dbfixture.h"

using db::Table;

namespace {

// Waits (bounded) until pred holds; false when it never did.
bool waitUntil(const std::function<bool()>& pred, int ms = 20000) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) {
    if (pred()) return true;
    QThread::msleep(10);
  }
  return pred();
}

// The first value of a query on its own connection to the server of s.
QByteArray serverValue(const db::ConnectionSpec& s, const char* sql) {
  const QByteArray conninfo = QStringLiteral("host='%1' port=%2 user='%3' dbname='%4'")
                                  .arg(s.host).arg(s.port).arg(s.user, s.database).toUtf8();
  PGconn* c = PQconnectdb(conninfo.constData());
  QByteArray v;
  if (PQstatus(c) == CONNECTION_OK) {
    PGresult* r = PQexec(c, sql);
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0) v = PQgetvalue(r, 0, 0);
    PQclear(r);
  }
  PQfinish(c);
  return v;
}

}  // namespace

class StationsTest : public DbTest {
 protected:
  // A second station's connection to the store (made on the thread that uses it).
  std::unique_ptr<db::Database> station(const QString& name) {
    auto d = std::make_unique<db::Database>();
    d->declare(*db->table("ITM"));
    db::ConnectionSpec s = spec();
    s.applicationName = name;
    EXPECT_TRUE(d->open(s)) << d->lastError().toStdString();
    return d;
  }
  // Whether the station of that name waits for the store's writer lock
  // (on the embedded store nobody can tell: it is taken as waiting after a
  // while, which only makes a wrong pass possible, never a wrong failure).
  bool waitsForWriter(const QString& name) {
    if (!server()) {
      QThread::msleep(300);
      return true;
    }
    const QByteArray sql =
        QStringLiteral("SELECT count(*) FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                       "WHERE l.locktype = 'advisory' AND NOT l.granted AND a.application_name = '%1'")
            .arg(name)
            .toUtf8();
    return waitUntil([&] { return serverValue(spec(), sql.constData()) == "1"; });
  }
};

// A removal and an edit outside a transaction, made while another station
// holds its writer transaction, wait for it to end; then the removal finds
// the row changed by that transaction and is refused (the row stays,
// shown as stored), while the edit of another field is kept.
TEST_P(StationsTest, WritesOutsideATransactionWaitForTheWriter) {
  {
    Table t(*db, "ITM");
    ASSERT_TRUE(t.open());
    addItems(t, {{"000001", "Rám", 1}, {"000002", "Panel", 2}});
  }
  struct Outcome {
    std::atomic<bool> done{false};
    bool removed = true, edited = false;
    db::Fault removeFault = db::Fault::None;
    QString nacShown;
  } out;
  const QString name = QStringLiteral("dravix-b-%1").arg(quintptr(this));
  db::Transaction tx(*db);
  ASSERT_TRUE(tx.ok()) << db->lastError().toStdString();
  Table a(*db, "ITM");
  ASSERT_TRUE(a.open());
  a.setIndex("KAV");
  ASSERT_TRUE(a.findKey({"000001"}));
  std::unique_ptr<db::Database> other;
  std::thread b([&] {
    other = station(name);
    if (!other || !other->isOpen()) {
      out.done = true;
      return;
    }
    Table t(*other, "ITM");
    t.open();
    t.setIndex("KAV");
    if (t.findKey({"000001"})) {
      // Read before the other station's change is committed.
      out.removed = t.remove();
      out.removeFault = t.lastFault();
      out.nacShown = t["ITM_NAC"].asString();
    }
    if (t.findKey({"000002"})) {
      t.edit();
      t["ITM_NAC"] = QStringLiteral("Panel B");
      out.edited = t.post();
    }
    out.done = true;
  });
  ASSERT_TRUE(waitsForWriter(name));
  EXPECT_FALSE(out.done);  // the removal has not gone past the writer
  a.edit();
  a["ITM_NAC"] = QStringLiteral("Rám A");
  ASSERT_TRUE(a.post()) << a.lastError().toStdString();
  Table c(*db, "ITM");
  ASSERT_TRUE(c.open());
  c.setIndex("KAV");
  ASSERT_TRUE(c.findKey({"000002"}));
  c.edit();
  c["ITM_MAJ"] = 5.0;
  ASSERT_TRUE(c.post()) << c.lastError().toStdString();
  ASSERT_TRUE(tx.commit()) << db->lastError().toStdString();
  b.join();
  other.reset();
  EXPECT_FALSE(out.removed);
  EXPECT_EQ(out.removeFault, db::Fault::Changed);
  EXPECT_EQ(out.nacShown, QStringLiteral("Rám A"));  // the row as stored now
  EXPECT_TRUE(out.edited);
  Table t(*db, "ITM");
  ASSERT_TRUE(t.open());
  t.setIndex("KAV");
  ASSERT_TRUE(t.findKey({"000001"}));
  EXPECT_EQ(t["ITM_NAC"].asString(), QStringLiteral("Rám A"));
  ASSERT_TRUE(t.findKey({"000002"}));
  EXPECT_EQ(t["ITM_NAC"].asString(), QStringLiteral("Panel B"));
  EXPECT_EQ(t["ITM_MAJ"].asFloat(), 5.0);
}

INSTANTIATE_TEST_SUITE_P(Store, StationsTest,
                         ::testing::Values(dbtest::Store::Embedded, dbtest::Store::Server),
                         [](const auto& info) {
                           return std::string(info.param == dbtest::Store::Embedded ? "Embedded" : "Server");
                         });
