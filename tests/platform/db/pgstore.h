#pragma once
// Stores of the table-layer tests: the embedded one in a temporary folder, or
// a fresh database on the throwaway server that scripts/pgtest starts
// (DRAVIX_PG_HOST = socket folder, DRAVIX_PG_PORT, DRAVIX_PG_USER).

#include <QString>

#include "platform/db/database.h"

namespace dbtest {

enum class Store { Embedded, Server };

bool serverConfigured();
// Under scripts/pgtest (DRAVIX_REQUIRE_PG=1) a missing server is a failure.
bool serverRequired();
// The server of the tests, with the given database.
db::ConnectionSpec serverSpec(const QString& database);
// Runs a statement on the server of s, on database, from a connection of
// its own (as the server's superuser in the tests); false when it fails.
// value: the first value of its answer.
bool serverExec(const db::ConnectionSpec& s, const QString& database, const QString& sql,
                QByteArray* value = nullptr);

// Runs a statement on the embedded store file from a connection of its own,
// with the program's Czech order of names; false with the engine's reason
// when it fails.
bool embeddedExec(const QString& file, const QString& sql, QString* why);

// The first value a query gives on the store of s (either engine), from a
// connection of its own (on the server as s.user); empty when it fails.
// For what the program never reads itself (a password hash).
QString storedValue(const db::ConnectionSpec& s, const QString& sql);

// A database made for one test and dropped with this object.
class ServerStore {
 public:
  ServerStore() = default;
  ServerStore(const ServerStore&) = delete;
  ServerStore& operator=(const ServerStore&) = delete;
  ~ServerStore();
  bool create(QString* err);
  const db::ConnectionSpec& spec() const { return spec_; }

 private:
  db::ConnectionSpec spec_;
  bool made_ = false;
};

}  // namespace dbtest

// In SetUp or a test body: skips without a server, or fails when one is required.
#define DRAVIX_REQUIRE_SERVER()                                                              \
  do {                                                                                       \
    if (!dbtest::serverConfigured()) {                                                       \
      if (dbtest::serverRequired())                                                          \
        FAIL() << "DRAVIX_REQUIRE_PG=1 but DRAVIX_PG_HOST is not set";                       \
      GTEST_SKIP() << "no PostgreSQL server for the tests: run under scripts/pgtest "        \
                      "(it sets DRAVIX_PG_HOST, DRAVIX_PG_PORT, DRAVIX_PG_USER)";            \
    }                                                                                        \
  } while (0)
