#pragma once
// Server stores on PostgreSQL: what start-up and installation need beside the
// engine itself (which Database makes for ConnectionSpec::Kind::Server).
// No password is ever passed: libpq's own means apply (the OS account, or
// ~/.pgpass / PGPASSFILE).

#include <QString>
#include <QStringList>

#include "platform/db/database.h"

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
// The server's own check of the store spec.database, in a session that
// only reads: indexes left invalid, name indexes built under another
// version of the collation's rules, and (where the server has the amcheck
// extension) the B-tree indexes themselves. False when it could not run.
bool serverStoreIntegrity(const ConnectionSpec& spec, QStringList* problems, QString* err);
// Whether spec.database exists on the server.
bool serverStoreExists(const ConnectionSpec& spec, bool& exists, QString* err);

// A new store is closed to the roles of the server that are not granted it:
// no connection, no temporary tables, nothing made in its schema.
bool closeServerStore(const ConnectionSpec& spec, QString* err);
// Grants role (a login role or a group of them) what a station needs on
// spec.database and no more: the rows of every table read, written and
// deleted, the row numbering used, the store's own catalogue read only.
// The role cannot make, change, drop or empty (TRUNCATE) a table. Tables
// made later by the same account get the same grants. Run by the store's
// owner; a role the server does not know is said so.
bool grantStationRights(const ConnectionSpec& spec, const QString& role, QString* err);

// How many times this process has waited for a server's answer (a statement,
// a preparation, or a batch of statements sent together): a figure for the
// benchmarks, independent of the server's speed.
quint64 serverRoundTrips();

}  // namespace db
