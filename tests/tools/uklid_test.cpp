// What dravix-init takes away after a killed run, and what it leaves: a
// stale list of a killed run never drops a store it cannot prove the run
// made, nor follows a link out of the folder; the backup of a store a clerk
// put a large object into; a restore by a superuser gives the store back
// to its owner; a killed restore's database is dropped by the next restore,
// no other; two restores of one store at once: the second is refused and
// takes nothing of the first.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include "platform/db/server_admin.h"
#include "tests/platform/db/pgstore.h"
#include "tests/support/urednik.h"
#include "tests/tools/spust.h"
#include "tests/tools/serverroles.h"
#include "tools/installation.h"

namespace {
const QString kInit = QStringLiteral(DRAVIX_BUILD_DIR "/tools/dravix-init");
const QString kKroky = QStringLiteral(DRAVIX_INIT_KROKY);

// data: the account's data folder (XDG_DATA_HOME) the run keeps its
// records in; empty: the test program's.
QProcessEnvironment asOwner(const QString& data = QString()) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* v : {"DRAVIX_INIT_PRERUSIT", "DRAVIX_INIT_POCKAT", "DRAVIX_INIT_POKRACUJ"})
    env.remove(QLatin1String(v));
  env.insert(QStringLiteral("PGUSER"), dbtest::ownerRole());
  if (!data.isEmpty()) env.insert(QStringLiteral("XDG_DATA_HOME"), data);
  return env;
}
QProcessEnvironment killedAt(int step, const QString& data = QString()) {
  QProcessEnvironment env = asOwner(data);
  env.insert(QStringLiteral("DRAVIX_INIT_PRERUSIT"), QString::number(step));
  return env;
}
// The records of restores in the data folder data, by name.
QString recordsFolder(const QString& data) { return data + "/dravix-init/obnovy"; }
QStringList records(const QString& data) {
  return QDir(recordsFolder(data)).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
}
QStringList serverArgs(const QString& database) {
  const db::ConnectionSpec s = dbtest::serverSpec(QString());
  return {"--server", "--host", s.host, "--port", QString::number(s.port), "--database", database};
}
QString newDatabase() { return "dravix_" + QUuid::createUuid().toString(QUuid::Id128).left(12); }
bool storeThere(const QString& database) {
  bool exists = false;
  QString err;
  EXPECT_TRUE(db::serverStoreExists(dbtest::serverSpec(database), exists, &err)) << err.toStdString();
  return exists;
}
struct Dropped {
  QString database;
  ~Dropped() { db::dropServerStore(dbtest::serverSpec(database), nullptr); }
};
// The owner installs the store database into folder and grants it to the
// stations' role, as an administrator does from the command line.
::testing::AssertionResult installedAndGranted(const QString& folder, const QString& database) {
  QString err;
  if (!dbtest::makeRoles(&err)) return ::testing::AssertionFailure() << err.toStdString();
  const QStringList args = serverArgs(database);
  for (const QStringList& a : {args + QStringList{folder}, args + QStringList{"--grant-station", dbtest::stationsRole()}}) {
    const Vysledek r = spust(kInit, a, asOwner());
    if (r.code != 0) return ::testing::AssertionFailure() << a.join(' ').toStdString() << "\n" << r.output.toStdString();
  }
  return ::testing::AssertionSuccess();
}
// The owner's backup of the store database without large objects, into file.
::testing::AssertionResult backedUp(const QString& database, const QString& file) {
  const db::ConnectionSpec s = dbtest::serverSpec(database);
  const Vysledek backup = spust(QStringLiteral("pg_dump"),
                                {"-Fc", "--no-blobs", "--host", s.host, "--port", QString::number(s.port), "-d",
                                 database, "-f", file},
                                asOwner());
  if (backup.code == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << backup.output.toStdString();
}
// dravix-check, run by the store's owner, finds the installation in folder sound.
::testing::AssertionResult checkedSound(const QString& folder) {
  const Vysledek check = spust(QStringLiteral(DRAVIX_CHECK), {folder}, asOwner());
  if (check.code == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << check.output.toStdString();
}
// A store installed in folder with its roles' rights and backed up to dump,
// then (drop) taken away: what a restore starts from.
::testing::AssertionResult backedUpStore(const QString& folder, const QString& database, const QString& dump,
                                         bool drop) {
  if (auto i = installedAndGranted(folder, database); !i) return i;
  if (auto b = backedUp(database, dump); !b) return b;
  QString err;
  if (drop && !db::dropServerStore(dbtest::serverSpec(database), &err))
    return ::testing::AssertionFailure() << err.toStdString();
  return ::testing::AssertionSuccess();
}
// Waits until no session holds the lock of a restore of database: a killed
// run's session ends a moment after the run. False when it is still held
// after two minutes.
bool restoreLockFree(const QString& database) {
  const db::ConnectionSpec s = dbtest::serverSpec(QStringLiteral("postgres"));
  const QString sql = QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND classid = %1 "
                                     "AND objsubid = 2 AND objid = (hashtext('%2')::bigint & 4294967295)::oid")
                          .arg(db::kRestoreLock)
                          .arg(database);
  for (QDeadlineTimer end(120000); !end.hasExpired(); QThread::msleep(20)) {
    QByteArray held;
    if (dbtest::serverExec(s, QStringLiteral("postgres"), sql, &held) && held == "0") return true;
  }
  return false;
}

// A run of the test build standing still at a step (DRAVIX_INIT_POCKAT)
// until the test lets it go on or kills it; killed with this object.
class Stojici {
 public:
  Stojici(const QStringList& args, int step, const QString& data, const QString& goOn) : step_(step), goOn_(goOn) {
    QProcessEnvironment env = asOwner(data);
    env.insert(QStringLiteral("DRAVIX_INIT_POCKAT"), QString::number(step));
    env.insert(QStringLiteral("DRAVIX_INIT_POKRACUJ"), goOn);
    p_.setProcessEnvironment(env);
    p_.setProcessChannelMode(QProcess::MergedChannels);
    p_.start(kKroky, args);
  }
  ~Stojici() {
    if (p_.state() != QProcess::NotRunning) kill();
  }
  // Whether it stands at its step now (false: it ended, or did not get
  // there in two minutes).
  bool stands() {
    const QString says = QStringLiteral("dravix-init stojí v kroku %1").arg(step_);
    for (QDeadlineTimer end(120000); !end.hasExpired();) {
      output_ += QString::fromLocal8Bit(p_.readAll());
      if (output_.contains(says)) return true;
      if (p_.state() == QProcess::NotRunning) return false;
      p_.waitForReadyRead(1000);
    }
    return false;
  }
  // Lets it go on, to its end.
  Vysledek goOn() {
    QFile f(goOn_);
    f.open(QIODevice::WriteOnly);
    f.close();
    Vysledek r;
    if (!p_.waitForFinished(120000)) {
      kill();
      r.output = "did not end: " + output_;
      return r;
    }
    r.code = p_.exitStatus() == QProcess::NormalExit ? p_.exitCode() : -1;
    r.output = output_ + QString::fromLocal8Bit(p_.readAll());
    return r;
  }
  void kill() {
    p_.kill();
    p_.waitForFinished();
  }
  const QString& output() const { return output_; }

 private:
  QProcess p_;
  int step_;
  QString goOn_;
  QString output_;
};
}  // namespace

// A run killed after its store was made and named leaves its list; the
// administrator drops that store and makes the real one of that name from
// another folder, which stations use. Every later run in the first folder
// (a station joining, a plain embedded installation, the same store made
// again) refuses, naming the list, and the live store stays whole; a grant
// on it works.
TEST(StaleInstallationList, ALiveStoreMadeAgainElsewhereIsNeverDropped) {
  DRAVIX_REQUIRE_SERVER();
  QString err;
  ASSERT_TRUE(dbtest::makeRoles(&err)) << err.toStdString();
  QTemporaryDir dir;
  const QString stale = dir.filePath("F"), live = dir.filePath("G");
  Dropped store{newDatabase()};
  const QStringList args = serverArgs(store.database);
  EXPECT_EQ(spust(kKroky, args + QStringList{stale}, killedAt(8)).code, -1);
  ASSERT_TRUE(storeThere(store.database));
  ASSERT_TRUE(db::dropServerStore(dbtest::serverSpec(store.database), &err)) << err.toStdString();
  Vysledek made = spust(kInit, args + QStringList{live}, asOwner());
  ASSERT_EQ(made.code, 0) << made.output.toStdString();
  Vysledek grant = spust(kInit, args + QStringList{"--grant-station", dbtest::stationsRole()}, asOwner());
  ASSERT_EQ(grant.code, 0) << grant.output.toStdString();

  const QStringList runs[] = {
      args + QStringList{"--join", stale},
      {stale},  // embedded
      args + QStringList{stale},
  };
  for (const QStringList& r : runs) {
    SCOPED_TRACE(r.join(' ').toStdString());
    const Vysledek v = spust(kInit, r, asOwner());
    EXPECT_EQ(v.code, 1) << v.output.toStdString();
    EXPECT_TRUE(v.output.contains(stale + "/dravix-init.rozpracovano")) << v.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(stale + "/dravix-init.rozpracovano"));
    ASSERT_TRUE(storeThere(store.database));
  }
  grant = spust(kInit, args + QStringList{"--grant-station", dbtest::stationsRole()}, asOwner());
  EXPECT_EQ(grant.code, 0) << grant.output.toStdString();
  const Vysledek check = spust(QStringLiteral(DRAVIX_CHECK), {live}, asOwner());
  EXPECT_EQ(check.code, 0) << check.output.toStdString();
}

// A list changed by hand to name a live store as the one a killed run made
// its store under: the run refuses, naming the list, and the live store
// stays, its sessions too.
TEST(StaleInstallationList, AListNamingALiveStoreAsTheRunsOwnIsRefused) {
  DRAVIX_REQUIRE_SERVER();
  QString err;
  ASSERT_TRUE(dbtest::makeRoles(&err)) << err.toStdString();
  QTemporaryDir dir;
  const QString stale = dir.filePath("F"), live = dir.filePath("G");
  Dropped store{newDatabase()}, other{newDatabase()};
  ASSERT_EQ(spust(kInit, serverArgs(other.database) + QStringList{live}, asOwner()).code, 0);
  EXPECT_EQ(spust(kKroky, serverArgs(store.database) + QStringList{stale}, killedAt(3)).code, -1);
  QFile l(stale + "/dravix-init.rozpracovano");
  ASSERT_TRUE(l.open(QIODevice::ReadOnly));
  QList<QByteArray> lines = l.readAll().split('\n');
  l.close();
  bool changed = false;
  for (QByteArray& line : lines) {
    QList<QByteArray> part = line.split('\t');
    if (part.size() == 6 && part[0] == "server") {
      part[4] = other.database.toUtf8();
      line = part.join('\t');
      changed = true;
    }
  }
  ASSERT_TRUE(changed);
  ASSERT_TRUE(l.open(QIODevice::WriteOnly | QIODevice::Truncate));
  l.write(lines.join('\n'));
  l.close();
  const Vysledek v = spust(kInit, serverArgs(store.database) + QStringList{stale}, asOwner());
  EXPECT_EQ(v.code, 1) << v.output.toStdString();
  EXPECT_TRUE(v.output.contains(stale + "/dravix-init.rozpracovano")) << v.output.toStdString();
  ASSERT_TRUE(storeThere(other.database));
  EXPECT_EQ(spust(QStringLiteral(DRAVIX_CHECK), {live}, asOwner()).code, 0);
}

// The store a killed run made and marked is taken away only by a run that
// makes that very store; another run in the folder is refused with the
// command that finishes it, and that command then makes it whole.
TEST(StaleInstallationList, TheKilledRunsOwnStoreIsTakenOnlyByTheSameCommand) {
  DRAVIX_REQUIRE_SERVER();
  QString err;
  ASSERT_TRUE(dbtest::makeRoles(&err)) << err.toStdString();
  QTemporaryDir dir;
  const QString folder = dir.filePath("F");
  Dropped store{newDatabase()};
  const QStringList args = serverArgs(store.database);
  EXPECT_EQ(spust(kKroky, args + QStringList{folder}, killedAt(7)).code, -1);
  const Vysledek embedded = spust(kInit, {folder}, asOwner());
  EXPECT_EQ(embedded.code, 1) << embedded.output.toStdString();
  EXPECT_TRUE(embedded.output.contains("--database " + store.database)) << embedded.output.toStdString();
  EXPECT_TRUE(storeThere(store.database));
  const Vysledek again = spust(kInit, args + QStringList{folder}, asOwner());
  ASSERT_EQ(again.code, 0) << again.output.toStdString();
  EXPECT_EQ(spust(QStringLiteral(DRAVIX_CHECK), {folder}, asOwner()).code, 0);
}

// A list whose entries lead out of the folder, by a link put in place of a
// folder the run made or by a name the tool never makes: the run refuses,
// naming the list, and what lies outside stays, the link too.
TEST(StaleInstallationList, NoEntryLeadsOutOfTheFolder) {
  struct Case {
    const char* name;
    std::function<void(const QString& folder, const QString& outside)> tamper;
  };
  const Case cases[] = {
      {"a link in place of a folder the run made",
       [](const QString& folder, const QString& outside) {
         ASSERT_TRUE(QDir(folder + "/Import").removeRecursively());
         ASSERT_TRUE(QFile::link(outside, folder + "/Import"));
       }},
      {"a link in place of the store's folder",
       [](const QString& folder, const QString& outside) {
         ASSERT_TRUE(QDir(folder + "/0001").removeRecursively());
         ASSERT_TRUE(QFile::link(outside, folder + "/0001"));
       }},
      {"an entry above the folder",
       [](const QString& folder, const QString& outside) {
         QFile l(folder + "/dravix-init.rozpracovano");
         ASSERT_TRUE(l.open(QIODevice::Append));
         l.write("slozka\t../" + QFileInfo(outside).fileName().toUtf8() + "\n");
       }},
      {"an entry by its full path",
       [](const QString& folder, const QString& outside) {
         QFile l(folder + "/dravix-init.rozpracovano");
         ASSERT_TRUE(l.open(QIODevice::Append));
         l.write("soubor\t" + outside.toUtf8() + "/dravix.db\n");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString folder = dir.filePath("F"), outside = dir.filePath("jinde");
    ASSERT_TRUE(QDir().mkpath(outside));
    for (const char* name : {"dravix.db", "vlastni.txt"}) {
      QFile f(outside + "/" + name);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("cizí");
    }
    // Killed once the store's file is made.
    EXPECT_EQ(spust(kKroky, {folder}, killedAt(6)).code, -1);
    ASSERT_TRUE(QFileInfo::exists(folder + "/dravix-init.rozpracovano"));
    c.tamper(folder, outside);
    const Vysledek v = spust(kInit, {folder}, asOwner());
    EXPECT_EQ(v.code, 1) << v.output.toStdString();
    EXPECT_TRUE(v.output.contains("dravix-init.rozpracovano")) << v.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(outside + "/dravix.db"));
    EXPECT_TRUE(QFileInfo::exists(outside + "/vlastni.txt"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/dravix-init.rozpracovano"));
  }
}

// An embedded run killed once its store file is there; then a real store
// is copied by hand into its place: another installation's (it carries
// that run's mark) or one without a mark (made by hand or by an earlier
// version). The next run refuses, naming the list and the store, and the
// copied store stays as it was, byte for byte.
TEST(StaleInstallationList, AStoreCopiedIntoAKilledRunsPlaceStays) {
  QTemporaryDir dir;
  const QString real = dir.filePath("G");
  const Vysledek made = spust(kInit, {real}, asOwner());
  ASSERT_EQ(made.code, 0) << made.output.toStdString();
  QFile::copy(real + "/0001/dravix.db", dir.filePath("bez-znacky.db"));
  {
    sqlite3* c = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dir.filePath("bez-znacky.db")).constData(), &c), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(c, "PRAGMA application_id = 0; PRAGMA user_version = 0", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(c);
  }
  const QString copies[] = {real + "/0001/dravix.db", dir.filePath("bez-znacky.db")};
  for (int bod : {4, 6, 8})
    for (const QString& copy : copies) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(bod).arg(copy).toStdString());
      QFile original(copy);
      ASSERT_TRUE(original.open(QIODevice::ReadOnly));
      const QByteArray bytes = original.readAll();
      const QString folder = dir.filePath(QStringLiteral("F%1").arg(bod));
      EXPECT_EQ(spust(kKroky, {folder}, killedAt(bod)).code, -1);
      const QString store = folder + "/0001/dravix.db";
      ASSERT_TRUE(QFileInfo::exists(store));
      ASSERT_TRUE(QFile::remove(store));
      ASSERT_TRUE(QFile::copy(copy, store));
      const Vysledek v = spust(kInit, {folder}, asOwner());
      EXPECT_EQ(v.code, 1) << v.output.toStdString();
      EXPECT_TRUE(v.output.contains(folder + "/dravix-init.rozpracovano")) << v.output.toStdString();
      EXPECT_TRUE(v.output.contains(store)) << v.output.toStdString();
      QFile left(store);
      ASSERT_TRUE(left.open(QIODevice::ReadOnly));
      EXPECT_TRUE(left.readAll() == bytes);
      EXPECT_TRUE(QFileInfo::exists(folder + "/dravix-init.rozpracovano"));
      QDir(folder).removeRecursively();
    }
}

// A clerk's role makes a large object in the store (it needs only
// CONNECT). The README's backup command still succeeds, and the check names
// the object with its owner.
TEST(ServerBackup, AClerksLargeObjectBreaksNeitherTheBackupNorGoesUnnamed) {
  DRAVIX_REQUIRE_SERVER();
  QTemporaryDir dir;
  const QString folder = dir.filePath("F");
  Dropped store{newDatabase()};
  ASSERT_TRUE(installedAndGranted(folder, store.database));
  const db::ConnectionSpec s = dbtest::serverSpec(store.database);
  ASSERT_EQ(asRole(s, dbtest::clerkRole(), "SELECT lo_create(0)"), QString());

  // The backup line of the README, on this server and store.
  QFile readme(QStringLiteral(DRAVIX_SOURCE_DIR "/README.md"));
  ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
  const auto m = QRegularExpression(QStringLiteral("^\\s*(pg_dump .*)$"), QRegularExpression::MultilineOption)
                     .match(QString::fromUtf8(readme.readAll()));
  ASSERT_TRUE(m.hasMatch());
  QStringList dump = m.captured(1).split(' ', Qt::SkipEmptyParts);
  for (QString& a : dump) {
    if (a == "pobocka") a = store.database;
    if (a == "pobocka.dump") a = dir.filePath("zaloha.dump");
  }
  const QString program = dump.takeFirst();
  dump << "--host" << s.host << "--port" << QString::number(s.port);
  const Vysledek backup = spust(program, dump, asOwner());
  EXPECT_EQ(backup.code, 0) << dump.join(' ').toStdString() << "\n" << backup.output.toStdString();

  const Vysledek check = spust(QStringLiteral(DRAVIX_CHECK), {folder}, asOwner());
  EXPECT_EQ(check.code, 1) << check.output.toStdString();
  EXPECT_TRUE(check.output.contains(QRegularExpression(
      QStringLiteral("velký objekt \\d+ vlastní role %1").arg(dbtest::clerkRole()))))
      << check.output.toStdString();
}

// A superuser's restore gives the store back to its owner, who checks it
// and grants it afterwards; a role of the server with the right to create
// databases that is not the owner is refused, naming the owner.
TEST(ServerRestore, ASuperusersRestoreLeavesTheStoreToItsOwner) {
  DRAVIX_REQUIRE_SERVER();
  QString err;
  QTemporaryDir dir;
  const QString folder = dir.filePath("F");
  Dropped store{newDatabase()};
  ASSERT_TRUE(installedAndGranted(folder, store.database));
  const QStringList args = serverArgs(store.database);
  const db::ConnectionSpec s = dbtest::serverSpec(store.database);
  const QString file = dir.filePath("zaloha.dump");
  ASSERT_TRUE(backedUp(store.database, file));
  ASSERT_TRUE(db::dropServerStore(s, &err)) << err.toStdString();

  TestRole other;
  ASSERT_EQ(asRole(other.server, other.server.user, QStringLiteral("CREATE ROLE \"%1\" LOGIN CREATEDB").arg(other.name)),
            QString());
  InstallOptions o = serverOptions(QString());
  o.database = store.database;
  {
    LoginAs login(other.name);
    EXPECT_FALSE(RestoreServerStore(o, file, &err));
    EXPECT_TRUE(err.contains(dbtest::ownerRole())) << err.toStdString();
    EXPECT_FALSE(storeThere(store.database));
  }
  {
    // The test cluster's own role is its superuser.
    LoginAs login(other.server.user);
    ASSERT_TRUE(RestoreServerStore(o, file, &err)) << err.toStdString();
  }
  db::StoreAccess a;
  db::ConnectionSpec owner = s;
  owner.user = dbtest::ownerRole();
  ASSERT_TRUE(db::serverStoreAccess(owner, a, &err)) << err.toStdString();
  EXPECT_EQ(a.owner, dbtest::ownerRole());
  EXPECT_TRUE(checkedSound(folder));
  const Vysledek grant = spust(kInit, args + QStringList{"--grant-station", dbtest::stationsRole()}, asOwner());
  EXPECT_EQ(grant.code, 0) << grant.output.toStdString();
  EXPECT_EQ(asRole(s, dbtest::clerkRole(), "SELECT count(*) FROM sor0001"), QString());
}

namespace {
// The databases of the server whose names begin with the restore's own
// prefix: name and comment, as the server's catalogue has them.
QMap<QString, QString> restoreDatabases() {
  const db::ConnectionSpec s = dbtest::serverSpec(QStringLiteral("postgres"));
  PGconn* c = PQconnectdb(QStringLiteral("host='%1' port=%2 dbname=postgres user='%3'")
                              .arg(s.host)
                              .arg(s.port)
                              .arg(s.user)
                              .toUtf8()
                              .constData());
  QMap<QString, QString> out;
  EXPECT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
  PGresult* r = PQexec(c,
                       "SELECT datname, COALESCE(shobj_description(oid, 'pg_database'), '') FROM pg_database "
                       "WHERE datname LIKE 'dravix\\_obnova\\_%'");
  EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQresultErrorMessage(r);
  for (int i = 0; i < PQntuples(r); ++i)
    out.insert(QString::fromUtf8(PQgetvalue(r, i, 0)), QString::fromUtf8(PQgetvalue(r, i, 1)));
  PQclear(r);
  PQfinish(c);
  return out;
}
}  // namespace

// A restore killed after its database was made (before the dump was read
// into it, after, and once it was given back its grants), then the same
// restore again: it succeeds and no database of the killed one is left.
// Beside it, databases of that name's pattern stay: one without the
// restore's mark, one with it that another role owns, and one marked for
// another store.
TEST(ServerRestore, AKilledRestoresDatabaseIsDroppedByTheNextRestoreAlone) {
  DRAVIX_REQUIRE_SERVER();
  QString err;
  QTemporaryDir dir;
  Dropped store{newDatabase()};
  ASSERT_TRUE(installedAndGranted(dir.filePath("F"), store.database));
  const QStringList args = serverArgs(store.database);
  const db::ConnectionSpec s = dbtest::serverSpec(store.database);
  const QString file = dir.filePath("zaloha.dump");
  ASSERT_TRUE(backedUp(store.database, file));

  const db::ConnectionSpec postgres = dbtest::serverSpec(QStringLiteral("postgres"));
  auto token = [] { return QUuid::createUuid().toString(QUuid::Id128); };
  QStringList strangers;
  struct Gone {
    QStringList* names;
    ~Gone() {
      for (const QString& n : *names) db::dropServerStore(dbtest::serverSpec(n), nullptr);
    }
  } gone{&strangers};
  const QString data = dir.filePath("data");
  for (int bod : {11, 12, 13}) {
    SCOPED_TRACE(bod);
    ASSERT_TRUE(db::dropServerStore(s, &err)) << err.toStdString();
    const QMap<QString, QString> before = restoreDatabases();
    EXPECT_EQ(spust(kKroky, args + QStringList{"--restore", file}, killedAt(bod, data)).code, -1);
    ASSERT_TRUE(restoreLockFree(store.database));
    EXPECT_EQ(records(data).size(), 1);
    QMap<QString, QString> killed = restoreDatabases();
    for (const QString& n : before.keys()) killed.remove(n);
    ASSERT_EQ(killed.size(), 1);
    const QString left = killed.firstKey(), mark = killed.first();
    ASSERT_TRUE(mark.contains(left.mid(QStringLiteral("dravix_obnova_").size()))) << mark.toStdString();
    ASSERT_FALSE(storeThere(store.database));

    // Of the restore's pattern: without its mark (the owner's), with its
    // mark but another role's, and marked for another store.
    const QString unmarked = "dravix_obnova_" + token(), foreign = "dravix_obnova_" + token(),
                  elsewhere = "dravix_obnova_" + token();
    strangers << unmarked << foreign << elsewhere;
    auto markFor = [&](const QString& name, const QString& database) {
      QString m = mark;
      m.replace(left.mid(14), name.mid(14));
      m.replace(" " + store.database + " ", " " + database + " ");
      return m;
    };
    ASSERT_EQ(asRole(postgres, dbtest::ownerRole(), QStringLiteral("CREATE DATABASE \"%1\"").arg(unmarked)),
              QString());
    ASSERT_EQ(asRole(postgres, postgres.user,
                     QStringLiteral("CREATE DATABASE \"%1\"").arg(foreign)), QString());
    ASSERT_EQ(asRole(postgres, postgres.user,
                     QStringLiteral("COMMENT ON DATABASE \"%1\" IS '%2'").arg(foreign, markFor(foreign, store.database))),
              QString());
    ASSERT_EQ(asRole(postgres, dbtest::ownerRole(), QStringLiteral("CREATE DATABASE \"%1\"").arg(elsewhere)),
              QString());
    ASSERT_EQ(asRole(postgres, dbtest::ownerRole(),
                     QStringLiteral("COMMENT ON DATABASE \"%1\" IS '%2'").arg(elsewhere, markFor(elsewhere, "jina"))),
              QString());

    const Vysledek again = spust(kInit, args + QStringList{"--restore", file}, asOwner(data));
    ASSERT_EQ(again.code, 0) << again.output.toStdString();
    const QMap<QString, QString> after = restoreDatabases();
    EXPECT_FALSE(after.contains(left)) << left.toStdString();
    EXPECT_EQ(records(data).join(' '), QString());
    EXPECT_EQ(after.value(unmarked), QString());
    EXPECT_TRUE(after.contains(unmarked));
    EXPECT_EQ(after.value(foreign), markFor(foreign, store.database));
    EXPECT_EQ(after.value(elsewhere), markFor(elsewhere, "jina"));
    EXPECT_EQ(spust(QStringLiteral(DRAVIX_CHECK), {dir.filePath("F")}, asOwner()).code, 0);
  }
}

namespace {
// Lists as a failure shows them.
std::string shown(const QStringList& l) { return ("{" + l.join(", ") + "}").toStdString(); }
std::string shown(const QMap<QString, QString>& m) {
  QStringList l;
  for (auto it = m.begin(); it != m.end(); ++it) l << it.key() + " \"" + it.value() + "\"";
  return shown(l);
}
// The databases of the restore's name that belong to the restores of
// database: marked for it, or named in a record of the data folder data
// (other tests restore other stores at the same time).
QMap<QString, QString> restoresOf(const QString& database, const QString& data) {
  QMap<QString, QString> out;
  const QMap<QString, QString> all = restoreDatabases();
  const QStringList recorded = records(data);
  for (auto it = all.begin(); it != all.end(); ++it)
    if (it.value().contains(" " + database + " ") || recorded.contains(it.key())) out.insert(it.key(), it.value());
  return out;
}
}  // namespace

// Two restores of one store at once (two administrators, or a rerun while
// one hangs): while the first stands still once its database is made
// (before its mark), once the dump is read into it, and once its roles'
// grants are back, a second one is refused, from the same account and from
// another, and makes, takes and changes nothing. The first then ends
// whole, or is killed there and the next restore takes what it left; no
// database of the restore's name and no record of it stays.
TEST(ServerRestore, ASecondRestoreOfTheSameStoreIsRefusedWhileOneRuns) {
  DRAVIX_REQUIRE_SERVER();
  QString err;
  QTemporaryDir dir;
  Dropped store{newDatabase()};
  const QString folder = dir.filePath("F");
  ASSERT_TRUE(backedUpStore(folder, store.database, dir.filePath("zaloha.dump"), false));
  const QStringList restore = serverArgs(store.database) + QStringList{"--restore", dir.filePath("zaloha.dump")};
  const QString mine = dir.filePath("data"), another = dir.filePath("data-jineho-spravce");
  const struct {
    int step;
    bool killed;
  } cases[] = {{10, false}, {12, false}, {13, false}, {10, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("krok %1%2").arg(c.step).arg(c.killed ? ", zabita" : "").toStdString());
    ASSERT_TRUE(db::dropServerStore(dbtest::serverSpec(store.database), &err)) << err.toStdString();
    ASSERT_EQ(shown(restoresOf(store.database, mine)), "{}");
    Stojici first(restore, c.step, mine, dir.filePath(QStringLiteral("dal-%1-%2").arg(c.step).arg(c.killed)));
    ASSERT_TRUE(first.stands()) << first.output().toStdString();
    const QStringList recorded = records(mine);
    ASSERT_EQ(recorded.size(), 1);
    const QMap<QString, QString> held = restoresOf(store.database, mine);
    ASSERT_EQ(shown(held.keys()), shown(recorded));

    for (const QString& data : {mine, another}) {
      SCOPED_TRACE(data.toStdString());
      const Vysledek second = spust(kInit, restore, asOwner(data));
      EXPECT_EQ(second.code, 1) << second.output.toStdString();
      EXPECT_TRUE(second.output.contains(
          QStringLiteral("Obnova databáze %1 již probíhá z jiného spuštění; nic nebylo změněno").arg(store.database)))
          << second.output.toStdString();
      EXPECT_EQ(shown(restoresOf(store.database, mine)), shown(held));
      EXPECT_EQ(shown(records(mine)), shown(recorded));
      EXPECT_FALSE(storeThere(store.database));
    }
    EXPECT_FALSE(QFileInfo::exists(another + "/dravix-init"));

    if (c.killed) {
      first.kill();
      ASSERT_TRUE(restoreLockFree(store.database));
      const Vysledek next = spust(kInit, restore, asOwner(mine));
      ASSERT_EQ(next.code, 0) << next.output.toStdString();
    } else {
      const Vysledek done = first.goOn();
      ASSERT_EQ(done.code, 0) << done.output.toStdString();
    }
    EXPECT_TRUE(storeThere(store.database));
    EXPECT_EQ(shown(restoresOf(store.database, mine)), "{}");
    EXPECT_EQ(shown(records(mine)), "{}");
    EXPECT_TRUE(checkedSound(folder));
  }
}

// A restore killed once its database is made, before it is marked: its
// record, the account's alone, was written before, and by it the next
// restore drops that database and forgets the record, and forgets a record
// whose database is gone. Databases of that name without a mark stay: one
// without a record, one the record names that another role owns, one
// recorded for another store, one whose record in the folder is a link
// (never followed); their records, the link and what it leads to stay too.
TEST(ServerRestore, ARestoreKilledBeforeItsMarkIsDroppedByItsRecordAlone) {
  DRAVIX_REQUIRE_SERVER();
  QString err;
  QTemporaryDir dir;
  Dropped store{newDatabase()};
  const QString folder = dir.filePath("F");
  ASSERT_TRUE(backedUpStore(folder, store.database, dir.filePath("zaloha.dump"), true));
  const QStringList restore = serverArgs(store.database) + QStringList{"--restore", dir.filePath("zaloha.dump")};
  const QString data = dir.filePath("data"), obnovy = recordsFolder(data);

  EXPECT_EQ(spust(kKroky, restore, killedAt(10, data)).code, -1);
  ASSERT_TRUE(restoreLockFree(store.database));
  ASSERT_EQ(records(data).size(), 1);
  const QString left = records(data).first();
  ASSERT_TRUE(restoreDatabases().contains(left));
  EXPECT_EQ(restoreDatabases().value(left), QString());  // no mark yet
  const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  for (const QString& path : {data + "/dravix-init", obnovy, obnovy + "/" + left})
    EXPECT_EQ(QFile::permissions(path) & others, QFileDevice::Permissions()) << path.toStdString();

  // The killed run's record, for another token and store.
  QFile f(obnovy + "/" + left);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray text = f.readAll();
  f.close();
  const QByteArray killedToken = left.mid(14).toLatin1();
  ASSERT_TRUE(text.contains(killedToken) && text.contains("\t" + store.database.toUtf8() + "\n"));
  auto record = [&](const QString& at, const QString& name, const QString& database) {
    QByteArray b = text;
    b.replace(killedToken, name.mid(14).toLatin1());
    b.replace("\t" + store.database.toUtf8() + "\n", "\t" + database.toUtf8() + "\n");
    QFile r(at);
    ASSERT_TRUE(r.open(QIODevice::WriteOnly));
    r.write(b);
    r.close();
    r.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  };
  auto name = [] { return "dravix_obnova_" + QUuid::createUuid().toString(QUuid::Id128); };
  const QString bare = name(), foreign = name(), elsewhere = name(), linked = name(), gone = name();
  struct Gone {
    QStringList names;
    ~Gone() {
      for (const QString& n : names) db::dropServerStore(dbtest::serverSpec(n), nullptr);
    }
  } strangers{{bare, foreign, elsewhere, linked}};
  const db::ConnectionSpec postgres = dbtest::serverSpec(QStringLiteral("postgres"));
  for (const QString& n : {bare, elsewhere, linked})
    ASSERT_EQ(asRole(postgres, dbtest::ownerRole(), QStringLiteral("CREATE DATABASE \"%1\"").arg(n)), QString());
  ASSERT_EQ(asRole(postgres, postgres.user, QStringLiteral("CREATE DATABASE \"%1\"").arg(foreign)), QString());
  record(obnovy + "/" + foreign, foreign, store.database);
  record(obnovy + "/" + elsewhere, elsewhere, "jina");
  record(obnovy + "/" + gone, gone, store.database);
  const QString outside = dir.filePath("zaznam-jinde");
  record(outside, linked, store.database);
  ASSERT_TRUE(QFile::link(outside, obnovy + "/" + linked));
  QFile o(outside);
  ASSERT_TRUE(o.open(QIODevice::ReadOnly));
  const QByteArray outsideBytes = o.readAll();
  o.close();

  const Vysledek again = spust(kInit, restore, asOwner(data));
  ASSERT_EQ(again.code, 0) << again.output.toStdString();
  const QMap<QString, QString> after = restoreDatabases();
  EXPECT_FALSE(after.contains(left)) << left.toStdString();
  for (const QString& n : {bare, foreign, elsewhere, linked}) {
    EXPECT_TRUE(after.contains(n)) << n.toStdString();
    EXPECT_EQ(after.value(n), QString()) << n.toStdString();
  }
  QStringList kept{foreign, elsewhere, linked};
  kept.sort();
  EXPECT_EQ(shown(records(data)), shown(kept));
  EXPECT_TRUE(QFileInfo(obnovy + "/" + linked).isSymLink());
  ASSERT_TRUE(o.open(QIODevice::ReadOnly));
  EXPECT_TRUE(o.readAll() == outsideBytes);
  EXPECT_TRUE(storeThere(store.database));
  EXPECT_TRUE(checkedSound(folder));
}

// A restore whose folder of records cannot be used, a link in its place or
// a file in place of the tool's folder, is refused before it makes
// anything, saying why; what the link leads to stays as it was.
TEST(ServerRestore, ARestoreWithoutAFolderForItsRecordMakesNothing) {
  DRAVIX_REQUIRE_SERVER();
  QString err;
  QTemporaryDir dir;
  Dropped store{newDatabase()};
  ASSERT_TRUE(backedUpStore(dir.filePath("F"), store.database, dir.filePath("zaloha.dump"), true));
  const QStringList restore = serverArgs(store.database) + QStringList{"--restore", dir.filePath("zaloha.dump")};
  const struct {
    const char* name;
    std::function<void(const QString& data, const QString& outside)> spoil;
  } cases[] = {
      {"a link in place of the folder of records",
       [](const QString& data, const QString& outside) {
         ASSERT_TRUE(QDir().mkpath(data + "/dravix-init"));
         ASSERT_TRUE(QFile::link(outside, recordsFolder(data)));
       }},
      {"a file in place of the tool's folder",
       [](const QString& data, const QString&) {
         ASSERT_TRUE(QDir().mkpath(data));
         QFile f(data + "/dravix-init");
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
       }},
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString data = dir.filePath(QStringLiteral("data%1").arg(++i)), outside = dir.filePath(QStringLiteral("jinde%1").arg(i));
    ASSERT_TRUE(QDir().mkpath(outside));
    c.spoil(data, outside);
    const Vysledek v = spust(kInit, restore, asOwner(data));
    EXPECT_EQ(v.code, 1) << v.output.toStdString();
    EXPECT_TRUE(v.output.contains("Složku záznamů obnovy nelze použít")) << v.output.toStdString();
    EXPECT_TRUE(v.output.contains(data + "/dravix-init")) << v.output.toStdString();
    EXPECT_FALSE(storeThere(store.database));
    EXPECT_EQ(shown(restoresOf(store.database, data)), "{}");
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).join(' '),
              QString());
  }
}

// The installed tool restores whole whatever the test build's seams ask:
// it is neither ended nor held at any step of a restore.
TEST(ServerRestore, TheInstalledToolHasNoSeamsInARestore) {
  DRAVIX_REQUIRE_SERVER();
  QString err;
  QTemporaryDir dir;
  Dropped store{newDatabase()};
  const QString folder = dir.filePath("F");
  ASSERT_TRUE(backedUpStore(folder, store.database, dir.filePath("zaloha.dump"), false));
  const QStringList restore = serverArgs(store.database) + QStringList{"--restore", dir.filePath("zaloha.dump")};
  const QString data = dir.filePath("data");
  for (int step : {10, 11, 12, 13}) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(db::dropServerStore(dbtest::serverSpec(store.database), &err)) << err.toStdString();
    QProcessEnvironment env = killedAt(step, data);
    env.insert(QStringLiteral("DRAVIX_INIT_POCKAT"), QString::number(step));
    const Vysledek r = spust(kInit, restore, env);
    EXPECT_EQ(r.code, 0) << r.output.toStdString();
    EXPECT_TRUE(storeThere(store.database));
    EXPECT_EQ(records(data).join(' '), QString());
  }
}
