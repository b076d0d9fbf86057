// A store that lost tables behind the program's back is refused at
// start-up, naming them, on both engines, and nothing is made in it: the
// program only checks the tables the installation made.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>
#include <optional>

#include "core/ffenginemanager.h"
#include "core/tdata.h"
#include "core/windows/spusteni.h"
#include "platform/db/postgres_engine.h"
#include "platform/os/system.h"
#include "platform/ui/messages.h"
#include "rental/tdatapujc.h"
#include "tests/platform/db/pgstore.h"
#include "tools/installation.h"

namespace {

// The statement run on the installation's store from a connection of its
// own; for a query, whether it gave a row.
bool behind(bool server, const db::ConnectionSpec& store, const QString& folder, const QString& sql,
            bool* row = nullptr) {
  if (!server) {
    sqlite3* raw = nullptr;
    const QByteArray path = QDir(folder).filePath(QStringLiteral("0001/dravix.db")).toUtf8();
    if (sqlite3_open_v2(path.constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return false;
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(raw, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK;
    int rc = ok ? sqlite3_step(st) : SQLITE_ERROR;
    ok = ok && (rc == SQLITE_DONE || rc == SQLITE_ROW);
    if (row) *row = rc == SQLITE_ROW;
    sqlite3_finalize(st);
    sqlite3_close(raw);
    return ok;
  }
  const QByteArray conninfo = QStringLiteral("host='%1' port=%2 user='%3' dbname='%4'")
                                  .arg(store.host).arg(store.port).arg(store.user, store.database).toUtf8();
  PGconn* c = PQconnectdb(conninfo.constData());
  bool ok = PQstatus(c) == CONNECTION_OK;
  if (ok) {
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (row) *row = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0;
    PQclear(r);
  }
  PQfinish(c);
  return ok;
}

// An installation logged in by the OS account (no dialog), its store
// embedded or on the server; a store on the server is dropped at the end.
struct Installed {
  QTemporaryDir dir;
  db::ConnectionSpec store = dbtest::serverSpec(QString());
  bool server;
  bool made = false;
  QString err;
  explicit Installed(bool onServer) : server(onServer) {
    InstallOptions o;
    o.folder = dir.path();
    o.userName = os::logonName();
    if (server) {
      // The program connects as the OS account; the test server's own is
      // named by the client library's standard variable.
      if (!store.user.isEmpty()) qputenv("PGUSER", store.user.toUtf8());
      o.server = true;
      o.host = store.host;
      o.port = store.port;
      o.database = "dravix_" + QUuid::createUuid().toString(QUuid::Id128).left(12);
      store.database = o.database;
    }
    made = CreateInstallation(o, &err);
  }
  ~Installed() {
    if (server && made) db::dropServerStore(store, nullptr);
  }
};

// The installation of the case, on the engine the parameter names.
class MissingTableTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (server) DRAVIX_REQUIRE_SERVER();
    inst.emplace(server);
    ASSERT_TRUE(inst->made) << inst->err.toStdString();
  }
  const bool server = GetParam();
  std::optional<Installed> inst;
};

TEST_P(MissingTableTest, StartUpEndsNamingTheTablesAndMakesNone) {
  QTemporaryDir& dir = inst->dir;
  const db::ConnectionSpec& store = inst->store;
  // The loan journal of the central module and the loan headers of the
  // rental one, whose tables are declared before the store opens.
  for (const char* t : {"ZAP0001", "PUJ0001"})
    ASSERT_TRUE(behind(server, store, dir.path(),
                       QStringLiteral("DROP TABLE \"%1\"").arg(server ? QString::fromLatin1(t).toLower()
                                                                      : QString::fromLatin1(t))));
  qputenv("DRAVIX_HOME", dir.path().toUtf8());
  ui::Messages::startRecording();
  {
    TFFEngineManager engine(programFolder());
    SpustSpravce(engine);
    TData data;
    DeklarujTabulkyPujc(data.database());  // as the program entry does
    EXPECT_FALSE(SpustData(data, &engine));
    EXPECT_TRUE(data.KonecProgramu);
    EXPECT_EQ(ui::Messages::texts(),
              QStringList{QStringLiteral("Nelze spustit Server [session]\nTabulky ZAP0001, PUJ0001 v databázi chybí")});
  }
  ui::Messages::stopRecording();
  qunsetenv("DRAVIX_HOME");
  for (const char* t : {"ZAP0001", "PUJ0001"}) {
    bool there = true;
    const QString sql = server ? QStringLiteral("SELECT 1 FROM pg_catalog.pg_tables WHERE tablename = '%1'")
                                     .arg(QString::fromLatin1(t).toLower())
                               : QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = '%1'").arg(QLatin1String(t));
    ASSERT_TRUE(behind(server, store, dir.path(), sql, &there));
    EXPECT_FALSE(there) << t << " was made again";
  }
}

// A store made before the table of the long steps' record was declared
// (the table and its record of shape gone) opens and gets the table, on
// both engines; the store check finds nothing amiss in it before or after.
TEST_P(MissingTableTest, AStoreMadeBeforeTheLongStepsRecordOpensAndGetsIt) {
  QTemporaryDir& dir = inst->dir;
  const db::ConnectionSpec& store = inst->store;
  const QString krk = server ? QStringLiteral("krk0001") : QStringLiteral("KRK0001");
  ASSERT_TRUE(behind(server, store, dir.path(), QStringLiteral("DROP TABLE \"%1\"").arg(krk)));
  ASSERT_TRUE(behind(server, store, dir.path(),
                     QStringLiteral("DELETE FROM \"_dravix_schema\" WHERE upper(\"name\") = 'KRK0001'")));
  auto there = [&] {
    bool je = false;
    const QString sql = server ? QStringLiteral("SELECT 1 FROM pg_catalog.pg_tables WHERE tablename = 'krk0001'")
                               : QStringLiteral("SELECT 1 FROM sqlite_master WHERE upper(name) = 'KRK0001'");
    EXPECT_TRUE(behind(server, store, dir.path(), sql, &je));
    return je;
  };
  ASSERT_FALSE(there());
  qputenv("DRAVIX_HOME", dir.path().toUtf8());
  ui::Messages::startRecording();
  {
    TFFEngineManager engine(programFolder());
    SpustSpravce(engine);
    TData data;
    DeklarujTabulkyPujc(data.database());
    EXPECT_TRUE(SpustData(data, &engine)) << ui::Messages::texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(data.KonecProgramu);
    db::Table t(data.database(), QStringLiteral("KRK"));
    EXPECT_TRUE(t.open()) << t.lastError().toStdString();
    EXPECT_EQ(t.recordCount(), 0);
  }
  EXPECT_EQ(ui::Messages::texts(), QStringList());
  ui::Messages::stopRecording();
  qunsetenv("DRAVIX_HOME");
  EXPECT_TRUE(there());
}

INSTANTIATE_TEST_SUITE_P(Engines, MissingTableTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Server" : "Embedded"); });

}  // namespace
