#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <vector>
#include <QTemporaryDir>

#include "core/ffenginemanager.h"
#include "core/password.h"
#include "core/tdata.h"
#include "core/windows/spusteni.h"
#include "platform/db/table.h"
#include "platform/os/system.h"
#include "platform/ui/messages.h"
#include "rental/tdatapujc.h"
#include "tests/support/demo.h"
#include "tools/installation.h"
#include "tests/support/embedded.h"
#include "tests/platform/db/pgstore.h"


namespace {
struct Opened {
  TData data;
  TDataPujc pujc{data};
  explicit Opened(const QString& folder) {
    data.database().open(embeddedStoreAsProgram(QDir(folder).filePath("0001")));
  }
};

// Start-up on the installation in folder, as the program runs it.
struct Started {
  TFFEngineManager engine;
  TData data;
  explicit Started(const QString& folder) : engine(folder + QLatin1Char('/')) {
    qputenv("DRAVIX_HOME", folder.toUtf8());
    SpustSpravce(engine);
    SpustData(data, &engine);
    qunsetenv("DRAVIX_HOME");
  }
};
}  // namespace

TEST(Installation, DemoStoreOpensWithItsFirstRows) {
  QTemporaryDir dir;
  ASSERT_TRUE(Instalace(dir.path(), QStringLiteral("novakovajana"), true));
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
  {
    // The counter stands on the demo's last loan.
    db::Table puj(d.database(), "PUJ");
    ASSERT_TRUE(puj.open());
    EXPECT_GT(puj.recordCount(), 0);
    EXPECT_EQ(d.ffCiselnik["CIS_PUJ"].asString(), QString::number(puj.recordCount()));
  }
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
  // Some lent to the sites, the rest free.
  EXPECT_GT(d.ffSortiment["SOR_PUJ"].asFloat(), 0);
  EXPECT_GT(d.ffSortiment["SOR_VOL"].asFloat(), 0);
  EXPECT_DOUBLE_EQ(d.ffSortiment["SOR_VOL"].asFloat(),
                   d.ffSortiment["SOR_MAJ"].asFloat() - d.ffSortiment["SOR_PUJ"].asFloat() -
                       d.ffSortiment["SOR_PBL"].asFloat());
  ASSERT_TRUE(d.OpenffSkl(0, "KAV"));
  d.ffSklad.setRange({"200001", "000"}, {"200001", "999"});
  EXPECT_EQ(d.ffSklad.recordCount(), 2);
  ASSERT_TRUE(d.OpenffPos(0, "KOD"));
  d.ffOdbPob.setRange({"0000001"}, {"0000001"});
  EXPECT_EQ(d.ffOdbPob.recordCount(), 2);
  ASSERT_TRUE(d.ffUzivatele.open());
  ASSERT_TRUE(d.ffUzivatele.locate("USR_LNA", "NOVAKOVAJA"));
  EXPECT_EQ(d.ffUzivatele["USR_KOD"].asString(), "001");
  EXPECT_EQ(d.ffUzivatele["USR_GRP"].asString(), "SPR");
  ASSERT_TRUE(d.ffUzivSkup.open());
  EXPECT_TRUE(d.ffUzivSkup.locate("UGR_KOD", "SPR"));
  // Every right is the group's row; the user has none of its own, so the
  // rights window tells them apart and a user's own row decides.
  ASSERT_TRUE(d.ffUziPrava.open());
  EXPECT_EQ(d.ffUziPrava.recordCount(), kRightCount);
  for (d.ffUziPrava.first(); !d.ffUziPrava.eof(); d.ffUziPrava.next())
    EXPECT_EQ(d.ffUziPrava["URS_KOD"].asString(), "SPR");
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

// The prints name the own branch by the owner row's code beside its name.
TEST(Installation, TheOwnerRowCarriesTheBranchOfTheInstallation) {
  for (const char* branch : {"0001", "0007"}) {
    SCOPED_TRACE(branch);
    QTemporaryDir dir;
    const QString kod = QString::fromLatin1(branch);
    ASSERT_TRUE(Instalace(dir.path(), QStringLiteral("JAN"), false, kod));
    TData d;
    ASSERT_TRUE(OtevriPobocku(d, dir.path(), kod));
    ASSERT_TRUE(d.ffVlastnik.open());
    EXPECT_EQ(d.ffVlastnik["VLA_JED"].asString(), kod);
  }
}

TEST(Installation, AFailureLeavesTheFolderAsItWas) {
  // The store's folder cannot be made (a file of that name is there): the
  // folders made before it are taken away, what was there stays.
  QTemporaryDir dir;
  QFile blocker(dir.filePath("0001"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.write("x");
  blocker.close();
  InstallOptions o;
  o.folder = dir.path();
  o.userName = "JAN";
  QString err;
  EXPECT_FALSE(CreateInstallation(o, &err));
  EXPECT_TRUE(err.contains("0001")) << err.toStdString();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"0001"});
  // Nothing of the failed run is in the way of the next one.
  ASSERT_TRUE(QFile::remove(dir.filePath("0001")));
  o.demo = true;
  ASSERT_TRUE(CreateInstallation(o, &err)) << err.toStdString();  // the same folder works afterwards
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
  EXPECT_EQ(s.data.ffUzivatele["USR_PSW"].asString(), QString());  // never read with the row
  QString stored = dbtest::storedValue(s.data.database().spec(),
                                       QStringLiteral("SELECT USR_PSW FROM Usr0000 WHERE USR_LNA = 'ADMIN'"));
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

namespace {
// The installation's Ostrel.ini with one text of it replaced.
void replaceInIni(const QTemporaryDir& dir, const QByteArray& from, const QByteArray& to) {
  QFile ini(dir.filePath("Ostrel.ini"));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  QByteArray text = ini.readAll();
  ASSERT_TRUE(text.contains(from));
  text.replace(from, to);
  ini.close();
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ini.write(text);
}
}  // namespace

TEST(Installation, UnknownAliasEndsStartUpInsteadOfMakingAnEmptyStore) {
  QTemporaryDir dir;
  ASSERT_TRUE(Instalace(dir.path(), QStringLiteral("JAN")));
  replaceInIni(dir, "AliasName=0001", "AliasName=0002");
  ui::Messages::startRecording();
  Started s(dir.path());
  EXPECT_TRUE(s.data.KonecProgramu);
  EXPECT_EQ(ui::Messages::texts(),
            QStringList{"Nelze spustit Server [session]\nDatabáze " + dir.filePath("0002/dravix.db") +
                        " neexistuje"});
  EXPECT_FALSE(QFile::exists(dir.filePath("0002/dravix.db")));
}

namespace {
// Rights of a file or folder beyond its owner's.
bool othersMay(const QString& path) {
  const QFileDevice::Permissions p = QFileInfo(path).permissions();
  return p & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
              QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}
}  // namespace

// An embedded installation whose file lost the "1" of SingleExe would be
// read as a server installation: the start-up names the file and the key
// instead of a server that is not there, and ends.
TEST(Installation, ADamagedConfigurationFileNamesItsKeyAndEndsStartUp) {
  QTemporaryDir dir;
  ASSERT_TRUE(Instalace(dir.path(), QStringLiteral("JAN")));
  replaceInIni(dir, "SingleExe=1", "SingleExe=I");
  ui::Messages::startRecording();
  Started s(dir.path());
  EXPECT_TRUE(s.data.KonecProgramu);
  EXPECT_FALSE(s.data.connected());
  EXPECT_EQ(ui::Messages::texts(),
            QStringList{QStringLiteral("Konfigurační soubor ") + dir.filePath("Ostrel.ini") +
                        QString::fromUtf8(" je poškozen: klíč SingleExe nelze přečíst (hodnota „I“ "
                                          "není celé číslo). Opravte jej, program nelze spustit.")});
  ui::Messages::stopRecording();
}

// The store holds the password hashes: what the installation makes is its
// owner's alone, the files the running program adds beside the store too.
TEST(Installation, FolderConfigurationAndStoreAreTheOwnersOnly) {
#ifndef Q_OS_UNIX
  GTEST_SKIP() << "file rights of the owner only are a matter of the Unix systems";
#endif
  QTemporaryDir dir;
  const QDir inst(dir.filePath("inst"));
  ASSERT_TRUE(Instalace(inst.path(), os::logonName(), true));

  for (const char* path : {".", "Ostrel.ini", "0001", "0001/dravix.db", "Import", "Export", "data"}) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(QFileInfo::exists(inst.filePath(QLatin1String(path))));
    EXPECT_FALSE(othersMay(inst.filePath(QLatin1String(path))));
  }
  ui::Messages::startRecording();
  {
    Started s(inst.absolutePath());
    ASSERT_FALSE(s.data.KonecProgramu) << ui::Messages::texts().join("; ").toStdString();
    QString why;
    ASSERT_TRUE(s.data.ZapisPohybuVarPuj("100001", "01", "P1", "001", 10, 21, 5, {}, &why))
        << why.toStdString();
    int sideFiles = 0;
    for (const char* side : {"0001/dravix.db-wal", "0001/dravix.db-shm"}) {
      if (!QFileInfo::exists(inst.filePath(QLatin1String(side)))) continue;
      ++sideFiles;
      EXPECT_FALSE(othersMay(inst.filePath(QLatin1String(side)))) << side;
    }
    EXPECT_GT(sideFiles, 0) << "the store writes through its side files";
  }
  ui::Messages::stopRecording();
}

TEST(Installation, CodesAreCheckedOverTheWholeText) {
  struct Case {
    const char* branch;
    const char* database;  // nullptr: the embedded store
  } cases[] = {{"0002\n", nullptr}, {"\n002", nullptr}, {"00 2", nullptr},
               {"0001", "dravix\n"}, {"0001", "dra;vix"}, {"0001", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.branch << "/" << (c.database ? c.database : "-"));
    QTemporaryDir dir;
    InstallOptions o;
    o.folder = dir.filePath("inst");
    o.userName = "JAN";
    o.branch = QString::fromLatin1(c.branch);
    if (c.database) {
      o.server = true;
      o.database = QString::fromLatin1(c.database);
    }
    QString err;
    EXPECT_FALSE(CreateInstallation(o, &err));
    EXPECT_TRUE(err.startsWith(c.database ? "Neplatný název databáze" : "Neplatný kód pobočky"))
        << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(o.folder)) << "nothing is made";
  }
}

// AliasName names a folder of the installation: one that leads out of it
// ends start-up, even when a store lies where it points.
TEST(Installation, AliasNameLeadingOutOfTheInstallationIsRefused) {
  QTemporaryDir dir;
  InstallOptions o;
  o.userName = os::logonName();
  QString err;
  for (const char* folder : {"inst", "other"}) {
    o.folder = dir.filePath(QLatin1String(folder));
    ASSERT_TRUE(CreateInstallation(o, &err)) << err.toStdString();
  }
  const QString ini = dir.filePath("inst/Ostrel.ini");
  QByteArray text;
  {
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    text = f.readAll();
  }
  // A control character is shown as \xNN in every message, as the store
  // check shows it.
  const QByteArray aliases[] = {"../other/0001", "..", "0001/../../other/0001", "0001\\x", ".",
                                QByteArray("00\0" "01", 5), "00\x01" "01"};
  for (const QByteArray& alias : aliases) {
    SCOPED_TRACE(alias.toStdString());
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(text).replace("AliasName=0001", QByteArray("AliasName=") + alias));
    f.close();
    ui::Messages::startRecording();
    Started s(dir.filePath("inst"));
    const QStringList texts = ui::Messages::texts();
    ui::Messages::stopRecording();
    EXPECT_TRUE(s.data.KonecProgramu);
    EXPECT_FALSE(s.data.connected());
    EXPECT_EQ(s.engine.aliasCount(), 0);
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.first(), chybnyAliasMessage(QString::fromLatin1(alias)));
    if (alias.size() == 5 && alias.at(2) < 0x20) {
      const QString shown = QString::fromLatin1(alias.at(2) == 0 ? "00\\x0001" : "00\\x0101");
      // The line the configuration's reader cannot take ends start-up too.
      ASSERT_EQ(texts.size(), 2) << texts.join("; ").toStdString();
      EXPECT_TRUE(texts[1].contains(QStringLiteral("řádek „AliasName=%1“ nelze přečíst").arg(shown)))
          << texts[1].toStdString();
      EXPECT_EQ(texts.first(), QStringLiteral("AliasName \"%1\" není název složky v instalaci (oddělovač "
                                              "cesty ani \"..\" nejsou povoleny)")
                                   .arg(shown));
      for (const QString& t : texts)
        for (const QChar c : t)
          EXPECT_TRUE(c == QLatin1Char('\n') || c.category() != QChar::Other_Control)
              << "a raw control character in: " << t.toStdString();
      continue;
    }
    EXPECT_FALSE(texts.filter(QStringLiteral("Nelze spustit Server [session]")).isEmpty())
        << texts.join("; ").toStdString();
  }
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
       "Nelze otevřít databázi %1: databáze je poškozená\nfile is not a database"},
      {"cut short",
       [](const QString& p) {
         QFile f(p);
         ASSERT_TRUE(f.resize(f.size() / 2));
       },
       "Nelze otevřít databázi %1: databáze je poškozená\ndatabase disk image is malformed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    ASSERT_TRUE(Instalace(dir.path(), QStringLiteral("JAN")));
    const QString store = dir.filePath("0001/dravix.db");
    ASSERT_TRUE(QFileInfo(store).isFile());
    ASSERT_FALSE(QFile::exists(store + "-wal"));
    c.damage(store);
    const QFileInfo before(store);
    qputenv("DRAVIX_HOME", dir.path().toUtf8());
    ui::Messages::startRecording();
    {
      TFFEngineManager engine(programFolder());
      SpustSpravce(engine);
      TData data;
      SpustData(data, &engine);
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
