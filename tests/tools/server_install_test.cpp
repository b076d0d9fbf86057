// An installation on the server store starts like the embedded one.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include "core/ffenginemanager.h"
#include "core/pohyby.h"
#include "core/tdata.h"
#include "core/windows/spusteni.h"
#include "platform/db/server_admin.h"
#include "platform/os/system.h"
#include "platform/text/clock.h"
#include "platform/ui/messages.h"
#include "rental/tdatapujc.h"
#include "tests/platform/db/pgstore.h"
#include "tests/support/ownserver.h"
#include "tests/support/qtprint.h"
#include "tools/installation.h"
#include "tests/tools/serverroles.h"


TEST(ServerInstallation, StoreOnTheServerStartsAndHoldsItsFirstRows) {
  DRAVIX_REQUIRE_SERVER();
  QTemporaryDir dir;
  db::ConnectionSpec server = dbtest::serverSpec(QString());
  // The program connects as the OS account; the test server knows its own
  // account, named by the client library's standard variable.
  if (!server.user.isEmpty()) qputenv("PGUSER", server.user.toUtf8());
  InstallOptions o;
  o.folder = dir.path();
  o.userName = os::logonName();  // logged in by the OS account, no dialog
  o.demo = true;
  o.server = true;
  o.host = server.host;
  o.port = server.port;
  o.database = "dravix_" + QUuid::createUuid().toString(QUuid::Id128).left(12);
  QString err;
  ASSERT_TRUE(CreateInstallation(o, &err)) << err.toStdString();
  QFile ini(dir.filePath("Ostrel.ini"));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  QByteArray text = ini.readAll();
  EXPECT_TRUE(text.contains("SingleExe=0\r\n"));
  EXPECT_TRUE(text.contains(QStringLiteral("Port=%1\r\n").arg(o.port).toUtf8()));
  EXPECT_FALSE(text.toLower().contains("password"));
  // A second installation of the same store is refused.
  QTemporaryDir dir2;
  InstallOptions o2 = o;
  o2.folder = dir2.path();
  EXPECT_FALSE(CreateInstallation(o2, &err));
  {
    ui::Messages::startRecording();
    Started start(dir.path());
    TDataPujc pujc(start.data);
    EXPECT_FALSE(start.data.KonecProgramu) << ui::Messages::texts().join("; ").toStdString();
    ASSERT_TRUE(start.data.connected());
    ASSERT_TRUE(start.data.OpenffSor(0, "NAC"));
    EXPECT_TRUE(start.data.ffSortiment.findNearest({"SPOJKA"}));
    EXPECT_EQ(start.data.ffSortiment["SOR_NAC"].asString(), "Spojka otočná");
    EXPECT_TRUE(pujc.OpenffPuj(0, "DO1"));
    ui::Messages::stopRecording();
  }
  db::ConnectionSpec s = server;
  s.database = o.database;
  EXPECT_TRUE(db::dropServerStore(s, &err)) << err.toStdString();
}

TEST(ServerInstallation, UnreachableServerAndMissingStoreGiveTheirMessages) {
  DRAVIX_REQUIRE_SERVER();
  struct Case {
    QString ini;
    QStringList messages;
  };
  db::ConnectionSpec server = dbtest::serverSpec(QString());
  if (!server.user.isEmpty()) qputenv("PGUSER", server.user.toUtf8());  // as the OS account would
  QString here = QStringLiteral("Host=%1\r\nPort=%2\r\n").arg(server.host).arg(server.port);
  std::vector<Case> cases = {
      {"SingleExe=0\r\nServerName=Ubex\r\nHost=/nonexistent\r\nPort=1\r\nAliasName=x\r\n",
       {"Nelze spustit Server", "Aplikační server Ubex@/nonexistent není dostupný "}},
      {"SingleExe=0\r\nAliasName=no_such_store\r\n" + here,
       {QStringLiteral("Nelze spustit Server [session]\nDatabáze no_such_store na serveru "
                       "(místní server (%1), port %2) neexistuje")
            .arg(server.host)
            .arg(server.port)}},
  };
  for (const auto& c : cases) {
    QTemporaryDir dir;
    QFile f(dir.filePath("Ostrel.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("[Ostrel]\r\n" + c.ini).toUtf8());
    f.close();
    ui::Messages::startRecording();
    Started start(dir.path());
    EXPECT_TRUE(start.data.KonecProgramu);
    EXPECT_FALSE(start.data.connected());
    EXPECT_EQ(ui::Messages::texts(), c.messages) << ui::Messages::texts().join("|").toStdString();
    ui::Messages::stopRecording();
  }
}

namespace {
// What the store holds on the server: its tables, indexes and sequences.
QStringList storeContents(const InstallOptions& o) {
  QStringList out;
  db::ConnectionSpec s = dbtest::serverSpec(o.database);
  PGconn* c = PQconnectdb(QStringLiteral("host='%1' port=%2 dbname='%3' user='%4'")
                              .arg(s.host)
                              .arg(s.port)
                              .arg(o.database, s.user)
                              .toUtf8()
                              .constData());
  PGresult* r = PQexec(c, "SELECT relname || ' ' || relkind::text FROM pg_class "
                          "WHERE relnamespace = 'public'::regnamespace ORDER BY 1");
  if (PQresultStatus(r) != PGRES_TUPLES_OK) ADD_FAILURE() << PQerrorMessage(c);
  for (int i = 0; i < PQntuples(r); ++i) out << QString::fromUtf8(PQgetvalue(r, i, 0));
  PQclear(r);
  PQfinish(c);
  return out;
}

bool storeExists(const QString& name) {
  bool exists = true;
  EXPECT_TRUE(db::serverStoreExists(dbtest::serverSpec(name), exists, nullptr));
  return exists;
}

// The station installed in folder starts, with no message that ends it,
// on a store holding the demo firm's card 100001.
void startsOnDemoStore(const QString& folder) {
  ui::Messages::startRecording();
  Started start(folder);
  EXPECT_FALSE(start.data.KonecProgramu) << ui::Messages::texts().join("; ").toStdString();
  const bool opened = start.data.OpenffSor(0, "KAV");
  EXPECT_TRUE(opened);
  if (opened) {
    EXPECT_TRUE(start.data.ffSortiment.findKey({"100001"}));
  }
  ui::Messages::stopRecording();
  ASSERT_TRUE(opened);
}

QString iniOf(const QString& folder) {
  QFile ini(QDir(folder).filePath("Ostrel.ini"));
  return ini.open(QIODevice::ReadOnly) ? QString::fromUtf8(ini.readAll()) : QString();
}

}  // namespace

TEST(ServerInstallation, FurtherStationJoinsTheStoreAndMakesNothingOnTheServer) {
  DRAVIX_REQUIRE_SERVER();
  QTemporaryDir first, second;
  LoginAs owner(dbtest::serverSpec(QString()).user);
  DroppedStore store{serverOptions(first.path())};
  InstallOptions& o = store.o;
  o.demo = true;
  o.station = "PC1";
  QString err;
  ASSERT_TRUE(CreateInstallation(o, &err)) << err.toStdString();
  const QStringList before = storeContents(o);
  ASSERT_GT(before.size(), 20);

  InstallOptions j = o;
  j.folder = second.filePath("stanice2");
  j.join = true;
  j.demo = false;
  j.station = "PC2";
  j.userName.clear();
  ASSERT_TRUE(CreateInstallation(j, &err)) << err.toStdString();
  EXPECT_EQ(storeContents(o), before);
  const QString ini = iniOf(j.folder);
  for (const QString& line : QStringList{"SingleExe=0", "AliasName=" + o.database, "Host=" + o.host,
                              QStringLiteral("Port=%1").arg(o.port), QStringLiteral("StationName=PC2")})
    EXPECT_TRUE(ini.contains(line + "\r\n")) << line.toStdString() << " in " << ini.toStdString();
  EXPECT_TRUE(iniOf(o.folder).contains("StationName=PC1\r\n"));
  // The joined station starts on the first station's store.
  ASSERT_NO_FATAL_FAILURE(startsOnDemoStore(j.folder));
  // A second join into the same folder and a join to a store that is not
  // there are refused; the latter makes no folder.
  EXPECT_FALSE(CreateInstallation(j, &err));
  InstallOptions none = j;
  none.database = "no_such_store";
  none.folder = second.filePath("stanice3");
  EXPECT_FALSE(CreateInstallation(none, &err));
  EXPECT_TRUE(err.contains("no_such_store na serveru neexistuje")) << err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(none.folder));
  EXPECT_FALSE(storeExists(none.database));
  EXPECT_EQ(storeContents(o), before);
}

// The stations' role may reach the store alone (the server's line for it in
// pg_hba.conf and the clerk's line in ~/.pgpass name only the store): a
// further station joins it and starts on it all the same, asking the server
// nothing else. The cluster is the test's own.
TEST(ServerInstallation, StationThatMayReachOnlyItsStoreJoinsIt) {
  DRAVIX_REQUIRE_SERVER();
  if (!dbtest::ownServerAvailable()) FAIL() << "DRAVIX_PG_BINDIR is not set (scripts/pgtest sets it)";
  dbtest::OwnServer server;
  QString err;
  ASSERT_TRUE(server.start(&err)) << err.toStdString();
  const db::ConnectionSpec owner = server.spec(QString());
  QTemporaryDir first, second;
  InstallOptions o;
  o.folder = first.path();
  o.userName = os::logonName();
  o.server = true;
  o.host = owner.host;
  o.port = owner.port;
  o.database = QStringLiteral("pobocka");
  o.demo = true;
  {
    LoginAs asOwner(owner.user);
    ASSERT_TRUE(CreateInstallation(o, &err)) << err.toStdString();
    ASSERT_TRUE(server.exec(QStringLiteral("postgres"), QStringLiteral("CREATE ROLE stanice LOGIN"), &err))
        << err.toStdString();
    ASSERT_TRUE(GrantStationRole(o, QStringLiteral("stanice"), &err)) << err.toStdString();
    for (const char* db : {"postgres", "template1"})
      ASSERT_TRUE(server.exec(QStringLiteral("postgres"),
                              QStringLiteral("REVOKE CONNECT ON DATABASE %1 FROM PUBLIC").arg(db), &err))
          << err.toStdString();
  }
  LoginAs asStation(QStringLiteral("stanice"));
  InstallOptions j = o;
  j.folder = second.filePath("stanice");
  j.join = true;
  j.demo = false;
  j.userName.clear();
  ASSERT_TRUE(CreateInstallation(j, &err)) << err.toStdString();
  ASSERT_NO_FATAL_FAILURE(startsOnDemoStore(j.folder));
  // A store that is not there is said so, and nothing is made.
  InstallOptions none = j;
  none.database = QStringLiteral("jina");
  none.folder = second.filePath("jina");
  EXPECT_FALSE(CreateInstallation(none, &err));
  EXPECT_TRUE(err.startsWith(QStringLiteral("Databáze jina na serveru neexistuje"))) << err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(none.folder));
}

TEST(ServerInstallation, FailingInstallationLeavesNothingAndNamesAMissingRole) {
  DRAVIX_REQUIRE_SERVER();
  QTemporaryDir dir;
  // A folder that is there with a file of its own stays as it was.
  QFile own(dir.filePath("kept/poznamka.txt"));
  ASSERT_TRUE(QDir().mkpath(dir.filePath("kept")) && own.open(QIODevice::WriteOnly));
  own.close();
  struct Case {
    const char* what;
    QString role;    // the role the client library logs in as
    QString host;    // empty: the test server
    bool join;
    QString message; // the error starts with it
  };
  const QString missing = QStringLiteral("nikdo_%1").arg(QCoreApplication::applicationPid());
  const std::vector<Case> cases = {
      {"missing role, new store", missing, QString(), false,
       QStringLiteral("Role \"%1\" na serveru neexistuje\n").arg(missing)},
      {"missing role, joining", missing, QString(), true,
       QStringLiteral("Role \"%1\" na serveru neexistuje\n").arg(missing)},
      {"no server", QString(), QStringLiteral("/nonexistent"), false, QStringLiteral("Server není dostupný\n")},
  };
  for (const Case& c : cases) {
    for (const QString& folder : {dir.filePath("new/station"), dir.filePath("kept")}) {
      SCOPED_TRACE(std::string(c.what) + " in " + folder.toStdString());
      LoginAs as(c.role.isEmpty() ? dbtest::serverSpec(QString()).user : c.role);
      InstallOptions o = serverOptions(folder);
      if (!c.host.isEmpty()) o.host = c.host;
      o.join = c.join;
      QString err;
      EXPECT_FALSE(CreateInstallation(o, &err));
      EXPECT_FALSE(storeExists(o.database));
      EXPECT_TRUE(err.startsWith(c.message)) << err.toStdString();
      EXPECT_FALSE(QFileInfo::exists(dir.filePath("new")));
      EXPECT_EQ(QDir(dir.filePath("kept")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                QStringList{"poznamka.txt"});
    }
  }
  // A role that may log in but not make databases: the folders made before
  // the server refused are taken away again.
  TestRole role;
  ASSERT_EQ(role.create(), QString());
  {
    LoginAs as(role.name);
    InstallOptions o = serverOptions(dir.filePath("new/station"));
    QString err;
    EXPECT_FALSE(CreateInstallation(o, &err));
    EXPECT_TRUE(err.startsWith(QStringLiteral("Role \"%1\" nemá právo zakládat databáze").arg(role.name)))
        << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("new")));
  }
}

TEST(ServerInstallation, StationRoleWorksAndCannotChangeTheTables) {
  DRAVIX_REQUIRE_SERVER();
  QTemporaryDir first, second;
  const QString owner = dbtest::serverSpec(QString()).user;
  LoginAs asOwner(owner);
  TestRole role;
  DroppedStore store{serverOptions(first.path())};
  InstallOptions& o = store.o;
  o.demo = true;
  QString err;
  ASSERT_TRUE(CreateInstallation(o, &err)) << err.toStdString();
  // A role the server does not know is said so; then it is made and granted.
  EXPECT_FALSE(GrantStationRole(o, role.name, &err));
  EXPECT_TRUE(err.contains(QStringLiteral("Role \"%1\" na serveru neexistuje").arg(role.name)))
      << err.toStdString();
  ASSERT_EQ(role.create(), QString());
  InstallOptions j = o;
  j.folder = second.filePath("stanice");
  j.join = true;
  {
    // Not granted yet: the role may not even connect to the store.
    LoginAs asStation(role.name);
    EXPECT_FALSE(CreateInstallation(j, &err));
    EXPECT_TRUE(err.startsWith(QStringLiteral("Role \"%1\" nemá právo k databázi %2").arg(role.name, o.database)))
        << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(j.folder));
  }
  ASSERT_TRUE(GrantStationRole(o, role.name, &err)) << err.toStdString();
  LoginAs asStation(role.name);
  ASSERT_TRUE(CreateInstallation(j, &err)) << err.toStdString();
  {
    ui::Messages::startRecording();
    Started start(j.folder);
    TDataPujc pujc(start.data);
    ASSERT_FALSE(start.data.KonecProgramu) << ui::Messages::texts().join("; ").toStdString();
    EXPECT_EQ(start.data.UzivatelKod, "001");  // the logon name is the first user's
    TData& d = start.data;
    // Lends and takes back: journal rows (numbered by the server), the
    // site's account, the card's pieces on loan, the number series.
    ASSERT_TRUE(d.OpenffSor(0, "KAV")) << d.database().lastError().toStdString();
    ASSERT_TRUE(d.ffSortiment.findKey({"100001"})) << d.ffSortiment.lastError().toStdString();
    const double onLoan = d.ffSortiment["SOR_PUJ"].asFloat();
    QString why;
    EXPECT_TRUE(d.ZapisPohybuZap("0000001", "001", "Stavba", "100001", "ROLE000001", pohyby::OpeZapujcka,
                                 0, 0, 3, text::Clock::today(), {}, &why))
        << why.toStdString();
    EXPECT_TRUE(d.ZapisPohybuZap("0000001", "001", "Stavba", "100001", "ROLE000002", pohyby::OpeVratka,
                                 0, 0, -1, text::Clock::today(), {}, &why))
        << why.toStdString();
    d.ffSortiment.refresh();
    EXPECT_EQ(d.ffSortiment["SOR_PUJ"].asFloat(), onLoan + 2);
    // Edits a customer.
    ASSERT_TRUE(d.ffOdberatele.open());
    d.ffOdberatele.setIndex("KOD");
    ASSERT_TRUE(d.ffOdberatele.findKey({"0000001"}));
    d.ffOdberatele.edit();
    d.ffOdberatele["EXT_TEL"] = "603 111 222";
    EXPECT_TRUE(d.ffOdberatele.post()) << d.ffOdberatele.lastError().toStdString();
    ui::Messages::stopRecording();
  }
  db::ConnectionSpec s = dbtest::serverSpec(o.database);
  // Rows yes; the tables' shape and their emptying no.
  EXPECT_EQ(asRole(s, role.name, "SELECT ext_tel FROM ext0001 WHERE ext_kod = '0000001'"), QString());
  for (const char* sql : {"DROP TABLE sor0001", "TRUNCATE skl0001", "ALTER TABLE ext0001 ADD COLUMN x int",
                          "CREATE TABLE cizi (a int)", "DROP INDEX sor0001_kod",
                          "UPDATE _dravix_schema SET shape = 0"})
    EXPECT_NE(asRole(s, role.name, sql), QString()) << sql;
}
