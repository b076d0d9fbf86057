#include "tests/platform/db/pgstore.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <atomic>

#include "platform/db/postgres_engine.h"

namespace dbtest {

bool serverConfigured() { return !qEnvironmentVariableIsEmpty("DRAVIX_PG_HOST"); }
bool serverRequired() { return qEnvironmentVariable("DRAVIX_REQUIRE_PG") == QLatin1String("1"); }

db::ConnectionSpec serverSpec(const QString& database) {
  db::ConnectionSpec s;
  s.kind = db::ConnectionSpec::Kind::Server;
  s.host = qEnvironmentVariable("DRAVIX_PG_HOST");
  s.port = qEnvironmentVariableIntValue("DRAVIX_PG_PORT");
  s.user = qEnvironmentVariable("DRAVIX_PG_USER");
  s.database = database;
  s.applicationName = QStringLiteral("dravix-test");
  return s;
}

bool ServerStore::create(QString* err) {
  static std::atomic<int> counter{0};
  // Unique across the test processes that ctest runs at once.
  QString name = QStringLiteral("dravix_t%1_%2_%3")
                     .arg(QCoreApplication::applicationPid())
                     .arg(++counter)
                     .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
  spec_ = serverSpec(name);
  spec_.schema = db::ConnectionSpec::Schema::Create;  // a new store: its tables are made
  made_ = db::createServerStore(spec_, err);
  return made_;
}

ServerStore::~ServerStore() {
  if (made_) db::dropServerStore(spec_, nullptr);
}

}  // namespace dbtest
