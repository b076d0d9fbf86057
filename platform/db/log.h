#pragma once
// The administrator's log of the store's failures: one record per failure
// with its time, the program's process, what the user was told and the
// technical detail (the engine's whole message, the statement). It never
// holds a password: no connection keyword carries one (libpq reads the
// password file itself) and no statement holds a value (values travel as
// parameters). Records are appended; a log grown past its limit is moved
// to "<name>.1" first, replacing the one there.

#include <QString>

namespace db {

// Where the records go; empty (the start): nowhere.
void setLogFile(const QString& path);
QString logFile();
// Appends a record; says nothing when the log cannot be written.
void logFailure(const QString& told, const QString& detail);

}  // namespace db
