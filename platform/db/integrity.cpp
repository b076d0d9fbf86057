#include "platform/db/integrity.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>

#include "platform/db/collation.h"
#include "platform/db/postgres_engine.h"

namespace db {

namespace {

bool fileIntegrity(const QString& path, QStringList* problems, QString* err) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  auto failed = [&](const QString& why) {
    if (err) *err = QStringLiteral("Kontrolu databáze %1 nelze provést: %2").arg(path, why);
    if (db) sqlite3_close_v2(db);
    return false;
  };
  if (rc != SQLITE_OK) return failed(QString::fromUtf8(sqlite3_errstr(rc)));
  sqlite3_create_collation_v2(db, kCzechCollationName, SQLITE_UTF8, nullptr, czechCollateSqlite,
                              nullptr);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK)
    return failed(QString::fromUtf8(sqlite3_errmsg(db)));
  int step;
  while ((step = sqlite3_step(st)) == SQLITE_ROW) {
    const QString line =
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    if (line != QLatin1String("ok")) problems->append(line);
  }
  sqlite3_finalize(st);
  if (step != SQLITE_DONE) return failed(QString::fromUtf8(sqlite3_errmsg(db)));
  sqlite3_close_v2(db);
  return true;
}

}  // namespace

bool engineIntegrity(const ConnectionSpec& spec, QStringList* problems, QString* err) {
  problems->clear();
  if (spec.kind == ConnectionSpec::Kind::Server) return serverStoreIntegrity(spec, problems, err);
  const QString path = QDir(spec.folder).filePath(QStringLiteral("dravix.db"));
  if (!QFile::exists(path)) {
    if (err) *err = QStringLiteral("Soubor databáze %1 neexistuje").arg(path);
    return false;
  }
  return fileIntegrity(path, problems, err);
}

}  // namespace db
