/*
 * Makes writes fail by planting a trigger on the table that raises an error. The constructor opens
 * the SQLite file or the PostgreSQL database, as the store's kind says, and sets ok_ only once the
 * trigger stands. lift() drops the trigger over the same connection, the destructor calls it, and
 * Conn then closes the connection. The triggers fire for each row, so a statement that touches no
 * row still succeeds.
 */
#include "tests/support/storefault.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QDir>
#include <QStringList>


namespace dbtest {

// Holds one handle, lite or pg, and exec() needs one of them to be open. Both libraries normally
// hand out a handle even when opening fails, so the destructor frees that one too.
struct StoreFault::Conn {
  sqlite3* lite = nullptr;
  PGconn* pg = nullptr;
  ~Conn() {
    if (lite) sqlite3_close(lite);
    if (pg) PQfinish(pg);
  }
  bool exec(const QString& sql, QString& error) {
    const QByteArray s = sql.toUtf8();
    if (lite) {
      char* e = nullptr;
      if (sqlite3_exec(lite, s.constData(), nullptr, nullptr, &e) == SQLITE_OK) return true;
      error = QString::fromUtf8(e ? e : sqlite3_errmsg(lite));
      sqlite3_free(e);
      return false;
    }
    PGresult* r = PQexec(pg, s.constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok) error = QString::fromUtf8(PQresultErrorMessage(r));
    PQclear(r);
    return ok;
  }
};

namespace {
// Doubles the quotes inside: it's becomes 'it''s'.
QString quoted(const QString& text) {
  QString t = text;
  t.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + t + QLatin1Char('\'');
}
QString ident(const QString& name) {
  QString n = name;
  n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + n + QLatin1Char('"');
}
}  // namespace

StoreFault::StoreFault(const db::ConnectionSpec& store, const QString& physName,
                       const char* event, const QString& text)
    : conn_(std::make_unique<Conn>()), store_(store) {
  const QString ev = QString::fromLatin1(event);
  if (store.kind == db::ConnectionSpec::Kind::Embedded) {
    table_ = physName;
    const QByteArray path = QDir(store.folder).filePath(QStringLiteral("dravix.db")).toUtf8();
    if (sqlite3_open(path.constData(), &conn_->lite) != SQLITE_OK) {
      error_ = QString::fromUtf8(sqlite3_errmsg(conn_->lite));
      return;
    }
    // CREATE TRIGGER needs the write lock, so wait up to 10 seconds for another connection to let
    // it go.
    sqlite3_busy_timeout(conn_->lite, 10000);
    // SQLite trigger names are shared by the whole database, so the table's name is part of this
    // one. A second fault on the same table cannot be planted: its ok_ stays false and the first
    // remains.
    ok_ = conn_->exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, %4); END")
                          .arg(ident(QStringLiteral("store_fault_") + table_), ev, ident(table_),
                               quoted(text)),
                      error_);
    return;
  }
  table_ = physName.toLower();  // the server engine's names
  QStringList keys{QStringLiteral("dbname"), QStringLiteral("host"), QStringLiteral("port"),
                   QStringLiteral("user")};
  QStringList values{store.database, store.host,
                     store.port > 0 ? QString::number(store.port) : QString(), store.user};
  std::vector<QByteArray> k, v;
  std::vector<const char*> kp, vp;
  for (int i = 0; i < keys.size(); ++i) {
    // An empty value is left out and libpq falls back on its default; port 0 gives such a value.
    if (values[i].isEmpty()) continue;
    k.push_back(keys[i].toUtf8());
    v.push_back(values[i].toUtf8());
  }
  // k and v own the bytes that kp and vp point to, so they must live until the connection is made.
  for (size_t i = 0; i < k.size(); ++i) {
    kp.push_back(k[i].constData());
    vp.push_back(v[i].constData());
  }
  kp.push_back(nullptr);
  vp.push_back(nullptr);
  conn_->pg = PQconnectdbParams(kp.data(), vp.data(), 0);
  if (PQstatus(conn_->pg) != CONNECTION_OK) {
    error_ = QString::fromUtf8(PQerrorMessage(conn_->pg));
    return;
  }
  // The text travels as the trigger's argument, so one function serves different tables and texts.
  // lift() drops the trigger and leaves the function.
  ok_ = conn_->exec(QStringLiteral("CREATE OR REPLACE FUNCTION dravix_store_fault() RETURNS trigger "
                                   "LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION '%', TG_ARGV[0]; "
                                   "END $$"),
                    error_) &&
        conn_->exec(QStringLiteral("CREATE TRIGGER store_fault BEFORE %1 ON %2 FOR EACH ROW "
                                   "EXECUTE FUNCTION dravix_store_fault(%3)")
                        .arg(ev, ident(table_), quoted(text)),
                    error_);
}

void StoreFault::lift() {
  if (!ok_) return;
  QString e;
  if (conn_->lite)
    conn_->exec(QStringLiteral("DROP TRIGGER IF EXISTS %1")
                    .arg(ident(QStringLiteral("store_fault_") + table_)),
                e);
  else
    conn_->exec(QStringLiteral("DROP TRIGGER IF EXISTS store_fault ON %1").arg(ident(table_)), e);
  // Makes a second call, such as the destructor's after an explicit lift(), do nothing.
  ok_ = false;
}

StoreFault::~StoreFault() { lift(); }

}  // namespace dbtest
