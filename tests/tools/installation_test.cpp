#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <vector>
#include <QTemporaryDir>

#include "core/ffenginemanager.h"
#include "core/password.h"
#include "platform/ui/messages.h"
#include "core/tdata.h"
#include "rental/tdatapujc.h"
#include "tools/installation.h"

namespace {
struct Opened {
  TData data;
  TDataPujc pujc{data};
  explicit Opened(const QString& folder) {
    data.database().open({db::ConnectionSpec::Kind::Embedded, QDir(folder).filePath("0001")});
  }
};
}  // namespace

TEST(Installation, DemoStoreOpensWithItsFirstRows) {
  QTemporaryDir dir;
  InstallOptions o;
  o.folder = dir.path();
  o.demo = true;
  o.userName = "novakovajana";
  QString err;
  ASSERT_TRUE(CreateInstallation(o, &err)) << err.toStdString();
  QFile ini(dir.filePath("Ostrel.ini"));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  QByteArray text = ini.readAll();
  EXPECT_TRUE(text.contains("SingleExe=1\r\n"));
  EXPECT_TRUE(text.contains("LoginForm=0\r\n"));

  Opened s(dir.path());
  ASSERT_TRUE(s.data.connected()) << s.data.database().lastError().toStdString();
  TData& d = s.data;
  ASSERT_TRUE(d.ffCiselnik.open());
  EXPECT_EQ(d.ffCiselnik.recordCount(), 1);
  EXPECT_EQ(d.ffCiselnik["CIS_PUJ"].asString(), "0");
  ASSERT_TRUE(d.ffVlastnik.open());
  EXPECT_EQ(d.ffVlastnik["VLA_VER"].asString(), "4.24");
  ASSERT_TRUE(d.ffCeniky.open());
  EXPECT_EQ(d.ffCeniky.recordCount(), 5);
  ASSERT_TRUE(d.ffUziPopPrav.open());
  EXPECT_EQ(d.ffUziPopPrav.recordCount(), kRightCount);
  // The first user: the logon name upper-cased to 10 characters, in the
  // group that holds every right.
  ASSERT_TRUE(d.OpenffSor(0, "KAV"));
  ASSERT_TRUE(d.ffSortiment.findKey({"200001"}));
  EXPECT_EQ(d.ffSortiment["SOR_NAC"].asString(), "Stojka stropní 300");
  EXPECT_DOUBLE_EQ(d.ffSortiment["SOR_VOL"].asFloat(), 800.0);
  ASSERT_TRUE(d.OpenffSkl(0, "KAV"));
  d.ffSklad.setRange({"200001", "000"}, {"200001", "999"});
  EXPECT_EQ(d.ffSklad.recordCount(), 2);
  ASSERT_TRUE(d.OpenffPos(0, "KOD"));
  d.ffOdbPob.setRange({"0000001"}, {"0000001"});
  EXPECT_EQ(d.ffOdbPob.recordCount(), 2);
  ASSERT_TRUE(d.ffUzivatele.open());
  ASSERT_TRUE(d.ffUzivatele.locate("USR_LNA", "NOVAKOVAJA"));
  EXPECT_EQ(d.ffUzivatele["USR_GRP"].asString(), "001");
  ASSERT_TRUE(d.ffUziPrava.open());
  EXPECT_EQ(d.ffUziPrava.recordCount(), kRightCount);
  // The rental module's tables are there too.
  EXPECT_TRUE(s.pujc.OpenffPuj(0, "DO1"));
}

TEST(Installation, RefusesToOverwriteAndRequiresAUser) {
  QTemporaryDir dir;
  InstallOptions o;
  o.folder = dir.path();
  QString err;
  EXPECT_FALSE(CreateInstallation(o, &err));  // no user name
  EXPECT_FALSE(QFile::exists(dir.filePath("Ostrel.ini")));
  o.userName = "JAN";
  ASSERT_TRUE(CreateInstallation(o, &err)) << err.toStdString();
  QByteArray before;
  {
    QFile f(dir.filePath("Ostrel.ini"));
    f.open(QIODevice::ReadOnly);
    before = f.readAll();
  }
  o.demo = true;
  EXPECT_FALSE(CreateInstallation(o, &err));
  EXPECT_TRUE(err.contains("již existuje"));
  QFile f(dir.filePath("Ostrel.ini"));
  f.open(QIODevice::ReadOnly);
  EXPECT_EQ(f.readAll(), before);
  o.folder = dir.filePath("other");
  o.branch = "00'1";
  EXPECT_FALSE(CreateInstallation(o, &err));
}

TEST(Installation, DialogModeStoresOnlyAHashOfThePassword) {
  QTemporaryDir dir;
  InstallOptions o;
  o.folder = dir.path();
  o.loginDialog = true;
  o.userName = "admin";
  o.password = " tajne1 ";
  QString err;
  ASSERT_TRUE(CreateInstallation(o, &err)) << err.toStdString();
  Opened s(dir.path());
  ASSERT_TRUE(s.data.ffUzivatele.open());
  ASSERT_TRUE(s.data.ffUzivatele.locate("USR_LNA", "ADMIN"));
  QString stored = s.data.ffUzivatele["USR_PSW"].asString();
  EXPECT_TRUE(IsPasswordHash(stored));
  EXPECT_FALSE(stored.contains("TAJNE1", Qt::CaseInsensitive));
  EXPECT_TRUE(CheckPassword(stored, "TAJNE1"));
  EXPECT_TRUE(CheckPassword(stored, "tajne1  "));
  EXPECT_FALSE(CheckPassword(stored, "tajne2"));
}

TEST(Password, OlderPlainValuesCompareAsTheLoginDoes) {
  struct Case {
    const char* stored;
    const char* entered;
    bool ok;
  } cases[] = {{"heslo", "HESLO", true}, {" HESLO ", "heslo", true}, {"heslo", "hesla", false},
               {"", "", true}, {"Čáp", "ČÁP", false}};
  for (const auto& c : cases)
    EXPECT_EQ(CheckPassword(QString::fromUtf8(c.stored), QString::fromUtf8(c.entered)), c.ok)
        << c.stored << " / " << c.entered;
}

TEST(Installation, UnknownAliasEndsStartUpInsteadOfMakingAnEmptyStore) {
  QTemporaryDir dir;
  InstallOptions o;
  o.folder = dir.path();
  o.userName = "JAN";
  QString err;
  ASSERT_TRUE(CreateInstallation(o, &err)) << err.toStdString();
  QFile ini(dir.filePath("Ostrel.ini"));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  QByteArray text = ini.readAll().replace("AliasName=0001", "AliasName=0002");
  ini.close();
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ini.write(text);
  ini.close();
  qputenv("DRAVIX_HOME", dir.path().toUtf8());
  ui::Messages::startRecording();
  TFFEngineManager engine(programFolder());
  engine.ffBaseEngineManagerCreate();
  TData data;
  data.DataCreate(&engine);
  qunsetenv("DRAVIX_HOME");
  EXPECT_TRUE(data.KonecProgramu);
  EXPECT_EQ(ui::Messages::texts(),
            QStringList{"Nelze spustit Server [session]\nDatabáze " + dir.filePath("0002/dravix.db") +
                        " neexistuje"});
  EXPECT_FALSE(QFile::exists(dir.filePath("0002/dravix.db")));
}

// A store file that is there but cannot be opened ends start-up with the
// store's reason on a second line; nothing is written to it, and an empty
// file is never turned into a new empty store.
TEST(Installation, StoreThatCannotBeOpenedEndsStartUpWithItsReason) {
  struct Case {
    const char* name;
    std::function<void(const QString& path)> damage;
    QString reason;  // %1: the store file
  };
  const std::vector<Case> cases = {
      {"empty", [](const QString& p) { QFile f(p); ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)); },
       "Soubor databáze %1 je prázdný (0 bajtů)"},
      {"folder",
       [](const QString& p) {
         ASSERT_TRUE(QFile::remove(p));
         ASSERT_TRUE(QDir().mkdir(p));
       },
       "Databáze %1 není soubor, ale složka"},
      {"overwritten",
       [](const QString& p) {
         QFile f(p);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         f.write(QByteArray(64 * 1024, 'x'));
       },
       "Nelze otevřít databázi %1: Databáze je poškozená (file is not a database)"},
      {"cut short",
       [](const QString& p) {
         QFile f(p);
         ASSERT_TRUE(f.resize(f.size() / 2));
       },
       "Nelze otevřít databázi %1: Databáze je poškozená (database disk image is malformed)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    InstallOptions o;
    o.folder = dir.path();
    o.userName = "JAN";
    QString err;
    ASSERT_TRUE(CreateInstallation(o, &err)) << err.toStdString();
    const QString store = dir.filePath("0001/dravix.db");
    ASSERT_TRUE(QFileInfo(store).isFile());
    ASSERT_FALSE(QFile::exists(store + "-wal"));
    c.damage(store);
    const QFileInfo before(store);
    qputenv("DRAVIX_HOME", dir.path().toUtf8());
    ui::Messages::startRecording();
    {
      TFFEngineManager engine(programFolder());
      engine.ffBaseEngineManagerCreate();
      TData data;
      data.DataCreate(&engine);
      EXPECT_TRUE(data.KonecProgramu);
      EXPECT_FALSE(data.connected());
    }
    qunsetenv("DRAVIX_HOME");
    EXPECT_EQ(ui::Messages::texts(),
              QStringList{"Nelze spustit Server [session]\n" + c.reason.arg(store)});
    ui::Messages::stopRecording();
    const QFileInfo after(store);
    EXPECT_EQ(after.isDir(), before.isDir());
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(after.lastModified(), before.lastModified());
  }
}
