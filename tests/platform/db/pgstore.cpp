/*
 * Gives tests a PostgreSQL database of their own and lets them read or change a store without
 * going through the table layer. serverSpec() takes the server's host, port and user from the
 * environment, and ServerStore builds on it: create() makes a freshly named database and the
 * destructor drops it. serverExec(), storedValue() and embeddedExec() each open their own
 * connection with libpq or SQLite and close it before returning, so they see only what the
 * database under test has committed.
 */
#include "tests/platform/db/pgstore.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QRandomGenerator>
#include <atomic>

#include "platform/db/collation.h"
#include "platform/db/postgres_engine.h"

namespace dbtest {

bool serverConfigured() { return !qEnvironmentVariableIsEmpty("DRAVIX_PG_HOST"); }
bool serverRequired() { return qEnvironmentVariable("DRAVIX_REQUIRE_PG") == QLatin1String("1"); }

db::ConnectionSpec serverSpec(const QString& database) {
  db::ConnectionSpec s;
  s.kind = db::ConnectionSpec::Kind::Server;
  s.host = qEnvironmentVariable("DRAVIX_PG_HOST");
  s.port = qEnvironmentVariableIntValue("DRAVIX_PG_PORT");
  s.user = qEnvironmentVariable("DRAVIX_PG_USER");
  s.database = database;
  s.applicationName = QStringLiteral("dravix-test");
  return s;
}

bool serverExec(const db::ConnectionSpec& s, const QString& database, const QString& sql, QByteArray* value) {
  const QByteArray conninfo = QStringLiteral("host='%1' port=%2 user='%3' dbname='%4'")
                                  .arg(s.host).arg(s.port).arg(s.user, database).toUtf8();
  // PQconnectdb returns an object even when the connection fails, so PQfinish has to run on both
  // paths.
  PGconn* c = PQconnectdb(conninfo.constData());
  bool ok = PQstatus(c) == CONNECTION_OK;
  if (ok) {
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    // NULL, an empty text and an answer without rows all give an empty value, still with true.
    if (ok && value) *value = PQntuples(r) > 0 ? QByteArray(PQgetvalue(r, 0, 0)) : QByteArray();
    PQclear(r);
  }
  PQfinish(c);
  return ok;
}

bool ServerStore::create(QString* err) {
  // Tells apart the stores of one process: the second one in process 4711 gets a name that starts
  // with dravix_t4711_2_.
  static std::atomic<int> counter{0};
  // Unique across the test processes that ctest runs at once.
  QString name = QStringLiteral("dravix_t%1_%2_%3")
                     .arg(QCoreApplication::applicationPid())
                     .arg(++counter)
                     .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
  spec_ = serverSpec(name);
  spec_.schema = db::ConnectionSpec::Schema::Create;  // a new store: its tables are made
  made_ = db::createServerStore(spec_, err);
  return made_;
}

ServerStore::~ServerStore() {
  if (made_) db::dropServerStore(spec_, nullptr);
}

QString storedValue(const db::ConnectionSpec& s, const QString& sql) {
  if (s.kind == db::ConnectionSpec::Kind::Server) {
    QByteArray v;
    return serverExec(s, s.database, sql, &v) ? QString::fromUtf8(v) : QString();
  }
  sqlite3* raw = nullptr;
  QString v;
  const QByteArray file = (s.folder + QStringLiteral("/dravix.db")).toUtf8();
  // Read-only, so a missing file fails to open instead of being created.
  if (sqlite3_open_v2(file.constData(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    const QByteArray q = sql.toUtf8();
    if (sqlite3_prepare_v2(raw, q.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      if (const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) v = QString::fromUtf8(t);
    sqlite3_finalize(st);
  }
  sqlite3_close(raw);
  return v;
}

bool embeddedExec(const QString& file, const QString& sql, QString* why) {
  sqlite3* raw = nullptr;
  if (sqlite3_open(file.toUtf8().constData(), &raw) != SQLITE_OK) {
    if (why) *why = QString::fromUtf8(sqlite3_errmsg(raw));
    sqlite3_close(raw);
    return false;
  }
  // Waits up to 10 seconds for a lock held by another connection instead of failing at once as
  // busy.
  sqlite3_busy_timeout(raw, 10000);
  // A collation belongs to one SQLite connection; without this, statements that need the Czech
  // order would fail here.
  sqlite3_create_collation_v2(raw, db::kCzechCollationName, SQLITE_UTF8, nullptr,
                              db::czechCollateSqlite, nullptr);
  char* msg = nullptr;
  const bool ok = sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, &msg) == SQLITE_OK;
  if (!ok && why) *why = QString::fromUtf8(msg ? msg : "");
  sqlite3_free(msg);
  sqlite3_close(raw);
  return ok;
}

}  // namespace dbtest
