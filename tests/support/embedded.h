#pragma once
// The connection to an embedded store, as the tests open it.

#include <QString>

#include "platform/db/database.h"

// An embedded store in the given folder, made with the tables declared on
// the Database that opens it (as the installation tool makes one).
inline db::ConnectionSpec embeddedStore(const QString& folder) {
  db::ConnectionSpec s;
  s.kind = db::ConnectionSpec::Kind::Embedded;
  s.folder = folder;
  s.schema = db::ConnectionSpec::Schema::Create;
  return s;
}

// An embedded store in the given folder, opened as the program opens it
// (its tables checked, none made).
inline db::ConnectionSpec embeddedStoreAsProgram(const QString& folder) {
  db::ConnectionSpec s;
  s.kind = db::ConnectionSpec::Kind::Embedded;
  s.folder = folder;
  return s;
}
