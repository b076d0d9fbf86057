#pragma once
// Where a store is: the embedded store's folder or the server's address,
// and how a connection to it behaves.

#include <QString>

namespace db {

struct ConnectionSpec {
  enum class Kind { Embedded, Server };
  Kind kind = Kind::Embedded;
  QString folder;       // embedded: the store's folder (the file lies inside)
  bool mustExist = false;  // embedded: refuse to make a new store
  // server:
  QString host;         // empty or a path: local socket
  int port = 0;
  QString database;
  QString user;         // empty: the OS account
  QString applicationName;
  // How long a write waits for another window or station that is writing
  // (milliseconds) before it gives up with storeBusyText().
  int busyTimeoutMs = 10000;
  // What opening does with the tables declared on the store. Check (the
  // program): a table that is missing refuses the store, naming it, and
  // nothing is made but a missing index, where the login may make one.
  // Create (the installation tool, tests): every missing table, column and
  // index is made.
  enum class Schema { Check, Create };
  Schema schema = Schema::Check;
  // Reads only (the store check): the store must exist, nothing is made or
  // changed in it, and every write is refused by the engine itself.
  bool readOnly = false;
};

// The reason a write gives when the store stayed busy beyond the wait time.
QString storeBusyText();
// The reason of a failure on a damaged store: the engine's own words after ours.
QString storeDamagedText(const QString& engineReason);

}  // namespace db
