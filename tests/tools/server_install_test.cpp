// An installation on the server store starts like the embedded one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include "core/ffenginemanager.h"
#include "core/tdata.h"
#include "platform/db/postgres_engine.h"
#include "platform/os/system.h"
#include "platform/ui/messages.h"
#include "rental/tdatapujc.h"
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
    engine.ffBaseEngineManagerCreate();
    data.DataCreate(&engine);
  }
};
}  // namespace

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
