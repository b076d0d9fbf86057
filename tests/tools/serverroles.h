#pragma once
// Roles and stores of the server tests of the installation: statements run
// by a role as any client of the server would run them, roles made and
// dropped by a test, the role the client library logs in as, a start-up
// as the program runs it.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QCoreApplication>
#include <QString>
#include <QUuid>

#include "core/config.h"
#include "core/ffenginemanager.h"
#include "core/tdata.h"
#include "core/windows/spusteni.h"
#include "platform/db/server_admin.h"
#include "platform/os/system.h"
#include "tests/platform/db/pgstore.h"
#include "tools/installation.h"

namespace {
struct Home {
  explicit Home(const QString& folder) { qputenv("DRAVIX_HOME", folder.toUtf8()); }
  ~Home() { qunsetenv("DRAVIX_HOME"); }
};
// Start-up as the program runs it on the installation in folder, which is
// the home while this lives.
struct Started {
  Home home;
  TFFEngineManager engine;
  TData data;
  explicit Started(const QString& folder) : home(folder), engine(programFolder()) {
    SpustSpravce(engine);
    SpustData(data, &engine);
  }
};
// A statement run by the role on the store, as any client of the server
// would; the server's refusal, empty when it was done. Its refusals are
// tried on purpose: its client's name says so to scripts/pgtest.
QString asRole(const db::ConnectionSpec& store, const QString& role, const QString& sql) {
  QString conn = QStringLiteral("host='%1' port=%2 dbname='%3' user='%4' application_name='dravix-zkouska-odmitnuti'")
                     .arg(store.host)
                     .arg(store.port)
                     .arg(store.database, role);
  PGconn* c = PQconnectdb(conn.toUtf8().constData());
  if (PQstatus(c) != CONNECTION_OK) {
    QString e = QString::fromUtf8(PQerrorMessage(c));
    PQfinish(c);
    return e.isEmpty() ? QStringLiteral("no connection") : e;
  }
  PGresult* r = PQexec(c, sql.toUtf8().constData());
  const ExecStatusType st = PQresultStatus(r);
  QString e = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK ? QString()
                                                               : QString::fromUtf8(PQresultErrorMessage(r));
  PQclear(r);
  PQfinish(c);
  return e;
}

// A role of the test cluster, unique among the tests that run at once, and
// dropped with this object (after the stores it was granted).
struct TestRole {
  db::ConnectionSpec server = dbtest::serverSpec(QStringLiteral("postgres"));
  QString name = QStringLiteral("stanice_%1_%2")
                     .arg(QCoreApplication::applicationPid())
                     .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
  QString create() { return asRole(server, server.user, QStringLiteral("CREATE ROLE \"%1\" LOGIN").arg(name)); }
  ~TestRole() { asRole(server, server.user, QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(name)); }
};

// The environment variable the client library logs in by, while this lives.
struct LoginAs {
  QByteArray old = qgetenv("PGUSER");
  explicit LoginAs(const QString& role) { qputenv("PGUSER", role.toUtf8()); }
  ~LoginAs() { old.isEmpty() ? qunsetenv("PGUSER") : qputenv("PGUSER", old); }
};

InstallOptions serverOptions(const QString& folder) {
  db::ConnectionSpec server = dbtest::serverSpec(QString());
  InstallOptions o;
  o.folder = folder;
  o.userName = os::logonName();
  o.server = true;
  o.host = server.host;
  o.port = server.port;
  o.database = "dravix_" + QUuid::createUuid().toString(QUuid::Id128).left(12);
  return o;
}

// The store of o dropped at the end; none when no store was named (a test
// skipped before it made one).
struct DroppedStore {
  InstallOptions o;
  ~DroppedStore() {
    if (o.database.isEmpty()) return;
    db::ConnectionSpec s = dbtest::serverSpec(o.database);
    db::dropServerStore(s, nullptr);
  }
};
}  // namespace
