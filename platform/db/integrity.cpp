/*
 * Checks a store and gathers what is wrong as lines of text. engineIntegrity empties the list and
 * hands a server store on; for an embedded one fileIntegrity opens the file read-only, runs
 * SQLite's own check and, if that finds nothing, lets numberColumns look at the values. A false
 * return means the check could not finish, and the list may then be partly filled.
 */
#include "platform/db/integrity.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <vector>

#include "platform/db/collation.h"
#include "platform/db/postgres_engine.h"

namespace db {

namespace {

// Copies the text, since SQLite's pointer lasts only until the next step or finalize; a NULL
// column gives a null string.
QString text(sqlite3_stmt* st, int column) {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)));
}

// Rows of every query, each given to row; false with the engine's reason.
bool eachRow(sqlite3* db, const QByteArray& sql, const std::function<void(sqlite3_stmt*)>& row,
             QString* why) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
    *why = QString::fromUtf8(sqlite3_errmsg(db));
    return false;
  }
  int step;
  while ((step = sqlite3_step(st)) == SQLITE_ROW) row(st);
  // Finalized after an error too: an open statement would keep the connection from really closing.
  sqlite3_finalize(st);
  if (step == SQLITE_DONE) return true;
  *why = QString::fromUtf8(sqlite3_errmsg(db));
  return false;
}

// Makes an SQL identifier by doubling the quotes inside: a"b becomes "a""b".
QByteArray quoted(const QString& name) {
  QString q = name;
  return (QLatin1Char('"') + q.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"')).toUtf8();
}

// Text, bytes or an infinite number in a column of numbers.
QByteArray notNumber(const QByteArray& column) {
  // NULL is not counted: typeof gives 'null' and the comparison NULL, which sum and WHERE both
  // pass over. The bound is the largest finite double, so only an infinity exceeds it.
  return "(typeof(" + column + ") IN ('text', 'blob') OR abs(" + column + ") > 1.7976931348623157e308)";
}

// A number, date or flag column keeps what SQLite lets any column hold:
// text or bytes written past the program, or an infinite number. The table
// layer would read text as 0, so such a value is named here, with the
// first row that holds one, one scan per table.
bool numberColumns(sqlite3* db, QStringList* problems, QString* why) {
  QStringList tables;
  // The underscores are escaped because a bare one in LIKE matches any character.
  if (!eachRow(db,
               "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
               "ESCAPE '\\' AND name NOT LIKE '\\_dravix%' ESCAPE '\\' ORDER BY name",
               [&](sqlite3_stmt* st) { tables << text(st, 0); }, why))
    return false;
  for (const QString& table : tables) {
    QStringList columns;
    if (!eachRow(db, "PRAGMA table_info(" + quoted(table) + ")",
                 [&](sqlite3_stmt* st) {
                   const QString type = text(st, 2).toUpper();
                   // Field 5 is the column's place in the primary key, 0 outside it, so key
                   // columns are left out. The declared type must be exactly REAL or INTEGER, in
                   // any letter case.
                   if (sqlite3_column_int(st, 5) == 0 &&
                       (type == QLatin1String("REAL") || type == QLatin1String("INTEGER")))
                     columns << text(st, 1);
                 },
                 why))
      return false;
    if (columns.isEmpty()) continue;
    // One sum per column, in the order of columns, so result i belongs to columns[i]. Over an
    // empty table sum gives NULL, which coalesce turns into 0.
    QByteArray counts = "SELECT ";
    for (int i = 0; i < columns.size(); ++i)
      counts += (i ? ", " : "") + QByteArray("coalesce(sum(") + notNumber(quoted(columns[i])) + "), 0)";
    counts += " FROM " + quoted(table);
    std::vector<qint64> bad;
    if (!eachRow(db, counts,
                 [&](sqlite3_stmt* st) {
                   for (int i = 0; i < columns.size(); ++i) bad.push_back(sqlite3_column_int64(st, i));
                 },
                 why))
      return false;
    for (int i = 0; i < columns.size() && i < int(bad.size()); ++i) {
      if (bad[size_t(i)] == 0) continue;
      const QByteArray c = quoted(columns[i]);
      QString first;
      // Asked only for a column with bad values; quote shows text and bytes as SQL literals, cut
      // to 40 characters to keep the line short.
      if (!eachRow(db,
                   "SELECT rowid, substr(quote(" + c + "), 1, 40) FROM " + quoted(table) +
                       " WHERE " + notNumber(c) + " ORDER BY rowid LIMIT 1",
                   [&](sqlite3_stmt* st) {
                     first = QStringLiteral("rowid %1: %2").arg(sqlite3_column_int64(st, 0)).arg(text(st, 1));
                   },
                   why))
        return false;
      problems->append(QStringLiteral("%1 %2: hodnota není číslo, řádků %3 (první %4)")
                           .arg(table, columns[i])
                           .arg(bad[size_t(i)])
                           .arg(first));
    }
  }
  return true;
}

bool fileIntegrity(const QString& path, QStringList* problems, QString* err) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  // Closes the handle on each failing path, a failed open included, since SQLite usually gives a
  // handle even then.
  auto failed = [&](const QString& why) {
    if (err) *err = QStringLiteral("Kontrolu databáze %1 nelze provést: %2").arg(path, why);
    if (db) sqlite3_close_v2(db);
    return false;
  };
  if (rc != SQLITE_OK) return failed(QString::fromUtf8(sqlite3_errstr(rc)));
  // Registered before the check, which cannot compare the entries of an index in this order
  // without its collation.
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
  // Values are looked at in a file whose pages are sound.
  QString why;
  // The empty list stands for a sound file only because engineIntegrity cleared it first.
  if (problems->isEmpty() && !numberColumns(db, problems, &why)) return failed(why);
  sqlite3_close_v2(db);
  return true;
}

}  // namespace

bool engineIntegrity(const ConnectionSpec& spec, QStringList* problems, QString* err) {
  problems->clear();
  if (spec.kind == ConnectionSpec::Kind::Server) return serverStoreIntegrity(spec, problems, err);
  const QString path = QDir(spec.folder).filePath(QStringLiteral("dravix.db"));
  // Tested first so that a missing file gets a message of its own.
  if (!QFile::exists(path)) {
    if (err) *err = QStringLiteral("Soubor databáze %1 neexistuje").arg(path);
    return false;
  }
  return fileIntegrity(path, problems, err);
}

}  // namespace db
