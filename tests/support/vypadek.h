#pragma once
// A window test (a fixture with dir, data and a virtual storeSpec, as
// TDataFixture) on a store of a PostgreSQL cluster of its own, which the
// test stops, starts again or whose sessions it ends, as an administrator or
// a failing server would: how the windows live through an outage.
//
//   class Vypadek : public NaVlastnimServeru<ZapFixture> {};
//   outage("immediate");     // restarted between two steps
//   stop(); ... startAgain(); // down while the clerk works
//   endsInsideOnce("zap0001"); // the session ends inside the next posting

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>

#include "platform/db/postgres_engine.h"
#include "tests/platform/db/pgstore.h"
#include "tests/support/ownserver.h"

template <class Base>
class NaVlastnimServeru : public Base {
 protected:
  dbtest::OwnServer server;
  db::ConnectionSpec spec_;

  void SetUp() override {
    DRAVIX_REQUIRE_SERVER();
    if (!dbtest::ownServerAvailable()) FAIL() << "DRAVIX_PG_BINDIR is not set (scripts/pgtest sets it)";
    QString err;
    ASSERT_TRUE(server.start(&err)) << err.toStdString();
    spec_ = server.spec(QStringLiteral("dravix_vypadek"));
    ASSERT_TRUE(db::createServerStore(spec_, &err)) << err.toStdString();
    // Closed to the other roles, as the installation makes it.
    ASSERT_TRUE(db::closeServerStore(spec_, &err)) << err.toStdString();
    spec_.schema = db::ConnectionSpec::Schema::Create;
    Base::SetUp();
  }
  db::ConnectionSpec storeSpec() override { return spec_; }
  void TearDown() override {
    Base::TearDown();
    this->data.database().close();
  }

  void stop() {
    QString err;
    ASSERT_TRUE(server.stop("fast", &err)) << err.toStdString();
  }
  void startAgain() {
    QString err;
    ASSERT_TRUE(server.startAgain(&err)) << err.toStdString();
  }
  // Between two steps of the clerk: the server restarted ("fast" or
  // "immediate"), or the program's sessions ended by the server
  // ("terminated").
  void outage(const char* how) {
    QString err;
    if (qstrcmp(how, "terminated") == 0) {
      const QString sessions =
          QStringLiteral("FROM pg_stat_activity WHERE datname = '%1' AND pid <> pg_backend_pid()")
              .arg(spec_.database);
      ASSERT_TRUE(server.exec(QStringLiteral("postgres"),
                              QStringLiteral("SELECT pg_terminate_backend(pid) ") + sessions, &err))
          << err.toStdString();
      QDeadlineTimer deadline(20000);
      while (!deadline.hasExpired() &&
             server.value(QStringLiteral("postgres"), QStringLiteral("SELECT count(*) ") + sessions) != "0")
        QThread::msleep(10);
      return;
    }
    ASSERT_TRUE(server.stop(how, &err)) << err.toStdString();
    ASSERT_TRUE(server.startAgain(&err)) << err.toStdString();
  }
  // The server ends the session inside the next write of a row to the
  // physical table (lower case, as the server names it), once: the step
  // that writes it loses its connection in the middle.
  void endsInsideOnce(const char* table) {
    const QString t = QString::fromLatin1(table);
    QString err;
    ASSERT_TRUE(server.exec(
        spec_.database,
        QStringLiteral(
            "CREATE SEQUENCE jednou_%1;"
            "CREATE FUNCTION konec_%1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF nextval('jednou_%1') = 1 THEN PERFORM pg_terminate_backend(pg_backend_pid()); "
            "END IF; RETURN NEW; END $$;"
            "CREATE TRIGGER konec_%1 BEFORE INSERT OR UPDATE ON %1 FOR EACH ROW "
            "EXECUTE FUNCTION konec_%1()")
            .arg(t),
        &err))
        << err.toStdString();
  }
};
