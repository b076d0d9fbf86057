#pragma once
// Server stores on PostgreSQL: what start-up, installation and the store
// check need beside the engine itself (which Database makes for
// ConnectionSpec::Kind::Server). No password is ever passed: libpq's own
// means apply (the OS account, or ~/.pgpass / PGPASSFILE).

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "platform/db/database.h"

struct pg_conn;

namespace db {

// True when a database server answers at the given address, whether or
// not the database named there exists and the account may log in. Tells "server not
// reachable" from "store cannot be opened" after a failed Database::open.
bool serverReachable(const ConnectionSpec& spec);

// Creates spec.database on the server (UTF-8, byte order as its default
// collation); the account needs the right to create databases. Fails when it
// exists already. Tables come when a Database opens it.
bool createServerStore(const ConnectionSpec& spec, QString* err);
// Drops spec.database, closing the other sessions on it.
bool dropServerStore(const ConnectionSpec& spec, QString* err);
// The same, but refused while any session is on the store (no FORCE).
bool dropIdleServerStore(const ConnectionSpec& spec, QString* err);
// The server's own check of the store spec.database, in a session that
// only reads: indexes left invalid, name indexes built under another
// version of the collation's rules, and (where the server has the amcheck
// extension) the B-tree indexes themselves. False when it could not run.
bool serverStoreIntegrity(const ConnectionSpec& spec, QStringList* problems, QString* err);
// The large objects in the store spec.database with their owners ("oid
// owner"): the program keeps none, and one a role made breaks a dump of
// the store that takes them.
bool serverStoreLargeObjects(const ConnectionSpec& spec, QStringList* objects, QString* err);
// Whether spec.database exists on the server.
bool serverStoreExists(const ConnectionSpec& spec, bool& exists, QString* err);

// A new store is closed to the roles of the server that are not granted it:
// no connection, no temporary tables, nothing made in its schema.
bool closeServerStore(const ConnectionSpec& spec, QString* err);
// What the stations' role may do with one table of the store.
struct StationGrant {
  enum Right { Read = 1, Add = 2, Change = 4, Remove = 8 };
  QString table;  // the physical name
  int rights = Read;
  // Columns the role may not read (the table's secrets), with the column
  // that names a row in a check of them: the owner's functions that answer
  // that check are made and the role may run them.
  QStringList secrets;
  QString secretKey;
  // The role reads the secrets too (an administrator's); it runs the
  // check functions all the same.
  bool secretsReadable = false;
  // The settings ("$alg$...") that a check answers for a login without a
  // hash, its salt (the same for the login every time) appended.
  QString secretForm;
  // Without Change: the columns the role may change all the same (a
  // journal's card number, for a renumbering).
  QStringList changeColumns;
};
// A store restored from a dump: the roles its grants were recorded for
// (grantStationRights) may connect to it again.
bool reopenServerStore(const ConnectionSpec& spec, QString* err);

// What the installation tool proves a store by: whether spec.database is
// there, the mark it was made with (its comment, markServerStore), whether
// the login owns it. Read on the server's maintenance database.
struct ServerStoreMark {
  bool exists = false;
  bool ownedByLogin = false;
  QString mark;
};
bool serverStoreMark(const ConnectionSpec& spec, ServerStoreMark& out, QString* err);
// Marks spec.database as made by the run that holds mark (its comment).
bool markServerStore(const ConnectionSpec& spec, const QString& mark, QString* err);
// Renames spec.database to name; fails when name is there or a session is
// on the store.
bool renameServerStore(const ConnectionSpec& spec, const QString& name, QString* err);
// Drops spec.database only when it carries mark, the login owns it, no
// role was granted it and no session is on it (never cut: a store in use
// is not a killed run's). *refused: it was there and not dropped for one
// of these reasons (in *err).
bool dropMarkedServerStore(const ConnectionSpec& spec, const QString& mark, bool* refused, QString* err);
// The databases whose names begin with prefix that the login owns, each
// with its comment (the mark it was made with, markServerStore).
struct OwnedServerStore {
  QString name;
  QString mark;
};
bool ownedServerStores(const ConnectionSpec& spec, const QString& prefix, std::vector<OwnedServerStore>& out,
                       QString* err);
// Drops spec.database only when it carries mark and the login owns it,
// never cutting a session: one someone is on is left (*refused, reason in
// *err).
bool dropIdleMarkedServerStore(const ConnectionSpec& spec, const QString& mark, bool* refused, QString* err);
// The same, but a database without any mark is dropped too (one a killed
// run made and had not marked yet, which the caller proves its own by a
// record the run wrote before it made it).
bool dropIdleRecordedServerStore(const ConnectionSpec& spec, const QString& mark, bool* refused, QString* err);
// A lock of the server's, held from tryLock() until this goes (or
// release()), by a session of its own on the maintenance database: two
// runs that work on one thing (the restore of a store) exclude each other.
// The lock goes with its session, so a killed run gives it up; one that
// hangs keeps it.
class ServerLock {
 public:
  ServerLock() = default;
  ~ServerLock() { release(); }
  ServerLock(const ServerLock&) = delete;
  ServerLock& operator=(const ServerLock&) = delete;
  // Tries, without waiting, to take the lock of kind and name (a fixed
  // kind of the caller's, kRestoreLock; the name of what it guards). True
  // when the server answered: got tells whether this holds it now (false:
  // another session holds it). False with the reason in *err when the
  // server could not be asked.
  bool tryLock(const ConnectionSpec& spec, int kind, const QString& name, bool& got, QString* err);
  bool held() const { return c_ != nullptr; }
  void release();

 private:
  pg_conn* c_ = nullptr;
};
// The kind of the lock a restore of a store holds, with the store's name.
inline constexpr int kRestoreLock = 1148346744;

// The role the login acts as and whether it is a superuser.
bool serverLogin(const ConnectionSpec& spec, QString& role, bool& superuser, QString* err);
// Whether role is a role of the server.
bool serverRoleExists(const ConnectionSpec& spec, const QString& role, bool& exists, QString* err);
// Gives spec.database to role (a superuser's restore of a store of role).
bool giveServerStore(const ConnectionSpec& spec, const QString& role, QString* err);
// Grants role (a login role or a group of them) what a station needs on
// spec.database and no more: each table of plan as it says (every other
// table of the store, and what role held before, taken away), the store's
// own catalogue read only. The role cannot make, change, drop or empty
// (TRUNCATE) a table. Run by the store's owner; a role the server does not
// know is said so.
// admin: the role is the administrator's (recorded so, for the store check).
bool grantStationRights(const ConnectionSpec& spec, const QString& role, const std::vector<StationGrant>& plan,
                        QString* err, bool admin = false);
// Who may reach a store on the server besides its owner and the
// superusers, as the server's catalogues say.
struct StorePrivilege {
  QString role;     // "PUBLIC": every role of the server
  QString object;   // "": the database itself; "schema public"; else a table's, sequence's or function's name
  QString privilege;  // CONNECT, TEMPORARY, CREATE, SELECT, INSERT, ..., EXECUTE; "SELECT (column)" for a column
};
struct StoreAccess {
  QString owner;
  QStringList stationRoles, adminRoles;  // the roles grantStationRights was run for
  QStringList ownerMembers;              // roles that act as the owner (members of its role)
  std::vector<StorePrivilege> grants;    // held by roles other than the owner and the superusers
  // Default privileges (ALTER DEFAULT PRIVILEGES) that give a role other
  // than the owner a right to what is made in the store later: role the
  // grantee, object "<who sets them>: <kind of object>".
  std::vector<StorePrivilege> defaults;
  // Tables, views and sequences of the schema owned by another role than
  // the store's owner: name and owner.
  std::vector<std::pair<QString, QString>> foreignOwners;
  // Failed password checks the server recorded (the last 30 days).
  struct FailedCheck {
    QString at;  // local time of the server, "YYYY-MM-DD HH:MM:SS"
    QString login, role, client;
    bool locked = false;  // made while the login was locked
  };
  std::vector<FailedCheck> failedChecks;
};
bool serverStoreAccess(const ConnectionSpec& spec, StoreAccess& out, QString* err);

}  // namespace db
