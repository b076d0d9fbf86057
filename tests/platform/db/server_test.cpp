// What only the server store has: reaching the server, opening a store that
// is not there, the connection's name, creating and dropping stores.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QTemporaryDir>

#include "platform/db/postgres_engine.h"
#include "platform/db/table.h"
#include "tests/platform/db/pgstore.h"

namespace {

// The query run on its own connection to the database on the server of s
// answers want in its first value.
void expectServerAnswer(const db::ConnectionSpec& s, const QString& database, const char* sql,
                        const char* want) {
  QByteArray conninfo = QStringLiteral("host='%1' port=%2 user='%3' dbname='%4'")
                            .arg(s.host).arg(s.port).arg(s.user, database).toUtf8();
  // PQconnectdb returns a connection object even when connecting failed, so the status has to be
  // checked before any query is run.
  PGconn* c = PQconnectdb(conninfo.constData());
  ASSERT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
  PGresult* r = PQexec(c, sql);
  ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQerrorMessage(c);
  // libpq gives the value as text, so a count is compared as the string "1". The text belongs to r
  // and has to be read before PQclear.
  EXPECT_STREQ(PQgetvalue(r, 0, 0), want);
  PQclear(r);
  PQfinish(c);
}

}  // namespace

TEST(ServerStore, UnreachableServerAndMissingStoreAreToldApart) {
  DRAVIX_REQUIRE_SERVER();
  dbtest::ServerStore store;
  QString err;
  ASSERT_TRUE(store.create(&err)) << err.toStdString();
  EXPECT_TRUE(db::serverReachable(store.spec()));

  db::ConnectionSpec missing = store.spec();
  missing.database = store.spec().database + "_none";
  db::Database d;
  EXPECT_FALSE(d.open(missing));
  EXPECT_TRUE(d.lastError().contains(missing.database)) << d.lastError().toStdString();
  EXPECT_FALSE(d.isOpen());
  // Reachability is a question about host and port: the same spec whose open just failed still
  // answers true.
  EXPECT_TRUE(db::serverReachable(missing));  // the server is there, the store is not

  QTemporaryDir empty;  // a socket folder without a server
  db::ConnectionSpec nowhere = store.spec();
  // libpq takes a host that begins with a slash as the folder of a Unix socket, so no host name is
  // looked up.
  nowhere.host = empty.path();
  EXPECT_FALSE(db::serverReachable(nowhere));
  EXPECT_FALSE(d.open(nowhere));
  EXPECT_FALSE(d.lastError().isEmpty());

  db::ConnectionSpec unnamed = store.spec();
  // libpq replaces an empty dbname with the user's name, so a blank name let through could open
  // some other database instead of failing.
  unnamed.database.clear();
  EXPECT_FALSE(d.open(unnamed));
  EXPECT_FALSE(d.lastError().isEmpty());
}

TEST(ServerStore, ConnectionCarriesTheApplicationName) {
  DRAVIX_REQUIRE_SERVER();
  dbtest::ServerStore store;
  QString err;
  ASSERT_TRUE(store.create(&err)) << err.toStdString();
  db::ConnectionSpec s = store.spec();
  s.applicationName = QStringLiteral("Ubex@STANICE7");
  db::Database d;
  ASSERT_TRUE(d.open(s)) << d.lastError().toStdString();

  // Asked while d is still open. The helper's own session sets no application name, so it does not
  // count itself and the 1 is d's session.
  expectServerAnswer(s, s.database,
                     "SELECT count(*) FROM pg_stat_activity WHERE application_name = "
                     "'Ubex@STANICE7' AND datname = current_database()",
                     "1");
}

TEST(ServerStore, StoresAreCreatedOnceAndDropped) {
  DRAVIX_REQUIRE_SERVER();
  dbtest::ServerStore store;
  QString err;
  ASSERT_TRUE(store.create(&err)) << err.toStdString();
  bool exists = false;
  // The return value says whether the server could be asked; the answer itself comes back in
  // exists.
  ASSERT_TRUE(db::serverStoreExists(store.spec(), exists, &err)) << err.toStdString();
  EXPECT_TRUE(exists);
  EXPECT_FALSE(db::createServerStore(store.spec(), &err));
  EXPECT_FALSE(err.isEmpty());

  // A name with quotes is a name, not a statement.
  db::ConnectionSpec odd = store.spec();
  // The quote would end a quoted identifier and the rest would run as a statement, unless the
  // quote is doubled wherever the name goes into SQL.
  odd.database = store.spec().database + "\"; DROP DATABASE postgres; --";
  ASSERT_TRUE(db::createServerStore(odd, &err)) << err.toStdString();
  db::Database d;
  d.declare(db::TableBuilder("ITM").perFirm("Itm").text("ITM_KAV", 6).index("KAV", {"ITM_KAV"}, true));
  ASSERT_TRUE(d.open(odd)) << d.lastError().toStdString();
  // PostgreSQL refuses a plain DROP DATABASE while sessions are connected, so d is closed first.
  d.close();
  ASSERT_TRUE(db::dropServerStore(odd, &err)) << err.toStdString();
  ASSERT_TRUE(db::serverStoreExists(odd, exists, &err));
  EXPECT_FALSE(exists);
  db::ConnectionSpec maintenance = store.spec();
  // The database named in the odd store's name must still exist, which shows that its DROP part
  // never ran.
  maintenance.database = QStringLiteral("postgres");
  ASSERT_TRUE(db::serverStoreExists(maintenance, exists, &err));
  EXPECT_TRUE(exists);

  db::ConnectionSpec bad = store.spec();
  // By default PostgreSQL cuts identifiers to 63 bytes, so 70 characters would otherwise end up as
  // a different, shorter name.
  bad.database = QString(70, 'x');
  EXPECT_FALSE(db::createServerStore(bad, &err));
  EXPECT_TRUE(err.contains("Neplatný název")) << err.toStdString();
}

TEST(ServerStore, WorkGoesOnAfterTheServerDroppedTheConnection) {
  DRAVIX_REQUIRE_SERVER();
  dbtest::ServerStore store;
  QString err;
  ASSERT_TRUE(store.create(&err)) << err.toStdString();
  db::ConnectionSpec s = store.spec();
  s.applicationName = QStringLiteral("dravix-dropped");
  db::Database d;
  d.declare(db::TableBuilder("ITM").perFirm("Itm").text("ITM_KAV", 6).index("KAV", {"ITM_KAV"}, true));
  ASSERT_TRUE(d.open(s)) << d.lastError().toStdString();
  db::Table t(d, "ITM");
  ASSERT_TRUE(t.open());
  t.setIndex("KAV");
  t.append();
  t["ITM_KAV"] = "000001";
  ASSERT_TRUE(t.post()) << t.lastError().toStdString();

  // Runs from the postgres database under no application name, so it does not end its own session.
  // The expected 1 means that exactly one session bore the name.
  auto dropSessions = [&] {
    expectServerAnswer(s, QStringLiteral("postgres"),
                       "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                       "WHERE application_name = 'dravix-dropped'",
                       "1");
  };
  dropSessions();
  // A read is repeated on a new connection; writing goes on after it.
  ASSERT_TRUE(t.findKey({"000001"}));
  // The search above comes first because a read can be repeated without harm; this write then
  // finds a live connection.
  t.append();
  t["ITM_KAV"] = "000002";
  ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  EXPECT_EQ(t.recordCount(), 2);
  // A transaction started on a dropped connection starts on a new one.
  dropSessions();
  {
    // The connection is lost before the transaction begins, so no uncommitted work is lost by
    // starting it on a new one.
    db::Transaction tx(d);
    ASSERT_TRUE(tx.ok()) << d.lastError().toStdString();
    t.append();
    t["ITM_KAV"] = "000003";
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
    ASSERT_TRUE(tx.commit()) << d.lastError().toStdString();
  }
  // One row from before the first drop, one after it and one from the transaction: none lost, none
  // written twice.
  EXPECT_EQ(t.recordCount(), 3);
}
