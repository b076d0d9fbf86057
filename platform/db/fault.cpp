#include "platform/db/fault.h"

#include <sqlite3.h>

#include "platform/db/connection.h"

namespace db {

QString faultText(Fault f) {
  switch (f) {
    case Fault::None: return QString();
    case Fault::Changed: return QStringLiteral("záznam mezitím změnila jiná stanice");
    case Fault::Gone: return QStringLiteral("záznam mezitím někdo smazal");
    case Fault::Duplicate: return QStringLiteral("záznam s tímto klíčem již existuje");
    case Fault::Busy: return storeBusyText();
    case Fault::Connection: return QStringLiteral("spojení s databázovým serverem bylo přerušeno");
    case Fault::Unreachable: return QStringLiteral("databázový server není dostupný");
    case Fault::Login: return QStringLiteral("databázový server odmítl přihlášení");
    case Fault::Password: return QStringLiteral("databázový server odmítl heslo uživatele");
    case Fault::NoRole: return QStringLiteral("databázový server nezná uživatele tohoto jména");
    case Fault::NoLogin: return QStringLiteral("uživatel databáze se nesmí přihlásit (role bez práva LOGIN)");
    case Fault::NoRight: return QStringLiteral("uživatel databáze k tomu nemá oprávnění");
    case Fault::Missing: return QStringLiteral("tabulka v databázi chybí");
    case Fault::DiskFull: return QStringLiteral("disk databáze je plný");
    case Fault::Damaged: return QStringLiteral("databáze je poškozená");
    case Fault::Io: return QStringLiteral("chyba čtení nebo zápisu souboru databáze");
    case Fault::ReadOnly: return QStringLiteral("do databáze nelze zapisovat, je jen pro čtení");
    case Fault::Refused: return QStringLiteral("databáze zápis odmítla");
    case Fault::Other: return QStringLiteral("chyba databáze");
  }
  return QString();
}

QString faultReason(Fault f, const QString& engineWords) {
  const QString text = faultText(f);
  const QString words = engineWords.trimmed();
  // These kinds say all a user can act on; the words are in the log.
  const bool plain = f == Fault::Changed || f == Fault::Gone || f == Fault::Duplicate ||
                     f == Fault::Busy || f == Fault::None;
  if (plain || words.isEmpty() || words == text) return text;
  return text + QLatin1Char('\n') + words;
}

namespace {
struct StateKind {
  const char* state;  // five characters, or a class of two
  Fault fault;
};
// SQLSTATEs of the server's failures a station meets, by kind.
const StateKind kStates[] = {
    {"23505", Fault::Duplicate},   // unique_violation
    {"23", Fault::Refused},        // other integrity constraints
    {"22", Fault::Refused},        // data exceptions
    {"40001", Fault::Busy},        // serialization_failure
    {"40P01", Fault::Busy},        // deadlock_detected
    {"55P03", Fault::Busy},        // lock_not_available (lock_timeout)
    {"57014", Fault::Busy},        // query_canceled (statement_timeout)
    {"57P01", Fault::Connection},  // admin_shutdown, pg_terminate_backend
    {"57P02", Fault::Connection},  // crash_shutdown
    {"57P03", Fault::Unreachable}, // cannot_connect_now (starting up, shutting down)
    {"08", Fault::Connection},     // connection exceptions
    {"28P01", Fault::Password},    // invalid_password
    {"28", Fault::Login},          // the login itself refused
    {"42501", Fault::NoRight},     // insufficient_privilege
    {"42P01", Fault::Missing},     // undefined_table
    {"42703", Fault::Other},       // undefined_column: the table is there, its shape is not
    {"3D000", Fault::Missing},     // invalid_catalog_name: no such database
    {"3F000", Fault::Missing},     // invalid_schema_name
    {"53100", Fault::DiskFull},    // disk_full
    {"53300", Fault::Unreachable}, // too_many_connections
    {"53", Fault::Other},          // insufficient resources (memory)
    {"XX001", Fault::Damaged},     // data_corrupted
    {"XX002", Fault::Damaged},     // index_corrupted
    {"58", Fault::Io},             // system errors (I/O)
    {"25006", Fault::ReadOnly},    // read_only_sql_transaction
    {"P0", Fault::Refused},        // raised by a trigger or function of the store
};
}  // namespace

Fault serverFault(const QByteArray& sqlstate) {
  if (sqlstate.size() != 5) return Fault::Other;
  for (const auto& k : kStates)
    if (qstrlen(k.state) == 5 && sqlstate == k.state) return k.fault;
  for (const auto& k : kStates)
    if (qstrlen(k.state) == 2 && sqlstate.startsWith(k.state)) return k.fault;
  return Fault::Other;
}

Fault sqliteFault(int rc) {
  switch (rc) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY: return Fault::Duplicate;
    default: break;
  }
  switch (rc & 0xff) {
    case SQLITE_OK: return Fault::None;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Fault::Busy;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return Fault::Damaged;
    case SQLITE_FULL: return Fault::DiskFull;
    case SQLITE_READONLY: return Fault::ReadOnly;
    case SQLITE_PERM:
    case SQLITE_AUTH: return Fault::NoRight;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN: return Fault::Io;
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG: return Fault::Refused;
    default: return Fault::Other;
  }
}

}  // namespace db
