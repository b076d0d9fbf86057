#pragma once
// The engine's own check of a store, beside what the program's figures say:
// for the store check an administrator runs.

#include <QString>
#include <QStringList>

#include "platform/db/database.h"

namespace db {

// What the engine finds wrong in the store of spec, in its words (an empty
// list: nothing); the store is only read. The embedded store: SQLite's
// "PRAGMA integrity_check" over the file, the name indexes in the
// program's Czech order, and, in a file found sound, every value of a
// number, date or flag column that is text or bytes. The server: serverStoreIntegrity. False, with the
// reason, when the check could not run.
bool engineIntegrity(const ConnectionSpec& spec, QStringList* problems, QString* err);

}  // namespace db
