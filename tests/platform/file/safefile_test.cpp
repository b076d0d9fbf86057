// Files written whole or not at all: the old file stays on every failure and
// the reason is told in Czech.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/file/safefile.h"
#include "tests/support/malydisk.h"

using file::SafeFile;
using file::testing::Step;

namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool put(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// What the folder holds besides the named files: a temporary file left
// behind would show here.
QStringList others(const QString& folder, const QStringList& known) {
  QStringList r;
  for (const QString& n : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (!known.contains(n)) r << n;
  return r;
}

class SafeFileTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString target() const { return dir.filePath(QStringLiteral("Sestava.txt")); }
  void TearDown() override { file::testing::clearFault(); }
};

TEST_F(SafeFileTest, WritesANewFileAndReplacesAnOldOneKeepingItsPermissions) {
  QString err;
  ASSERT_TRUE(file::writeWhole(target(), "prvni", &err)) << err.toStdString();
  EXPECT_EQ(readAll(target()), "prvni");
  ASSERT_EQ(::chmod(QFile::encodeName(target()).constData(), 0600), 0);
  SafeFile f(target());
  ASSERT_TRUE(f.open());
  ASSERT_TRUE(f.write("druhy"));
  ASSERT_TRUE(f.write(QByteArray(" a dal")));
  EXPECT_EQ(readAll(target()), "prvni");  // not before the commit
  ASSERT_TRUE(f.commit());
  EXPECT_EQ(readAll(target()), "druhy a dal");
  struct stat st;
  ASSERT_EQ(::stat(QFile::encodeName(target()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(others(dir.path(), {"Sestava.txt"}).isEmpty());
  EXPECT_FALSE(f.failed());
}

TEST_F(SafeFileTest, NotCommittedOrCancelledLeavesTheOldFile) {
  ASSERT_TRUE(put(target(), "stary"));
  {
    SafeFile f(target());
    ASSERT_TRUE(f.open());
    ASSERT_TRUE(f.write("novy"));
  }
  EXPECT_EQ(readAll(target()), "stary");
  SafeFile g(target());
  ASSERT_TRUE(g.open());
  ASSERT_TRUE(g.write("novy"));
  g.cancel();
  EXPECT_EQ(readAll(target()), "stary");
  EXPECT_TRUE(others(dir.path(), {"Sestava.txt"}).isEmpty());
}

// Every step that can fail, as the disk or the system fails it.
TEST_F(SafeFileTest, AFailingStepKeepsTheOldFileAndSaysWhyInCzech) {
  struct Case {
    Step step;
    int error;
    const char* verb;
    const char* reason;
  } cases[] = {
      {Step::Open, EROFS, "vytvořit", "složka je jen pro čtení"},
      {Step::Open, EACCES, "vytvořit", "přístup odepřen"},
      {Step::Write, ENOSPC, "zapsat", "disk je plný"},
      {Step::Write, EDQUOT, "zapsat", "překročena kvóta místa na disku"},
      {Step::Write, EIO, "zapsat", "chyba čtení nebo zápisu disku"},
      {Step::Sync, EIO, "zapsat", "chyba čtení nebo zápisu disku"},
      {Step::Close, ENOSPC, "zapsat", "disk je plný"},
      {Step::Rename, EACCES, "zapsat", "přístup odepřen"},
      {Step::Rename, EBUSY, "zapsat", "soubor používá jiný program"},
      {Step::Write, 12345, "zapsat", "zápis se nezdařil (chyba systému č. 12345)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString::fromUtf8(c.reason).toStdString());
    ASSERT_TRUE(put(target(), "stary obsah"));
    file::testing::injectFault(c.step, c.error, 3);
    SafeFile f(target());
    const bool ok = f.open() && f.write(QByteArray(1000, 'n')) && f.commit();
    file::testing::clearFault();
    EXPECT_FALSE(ok);
    EXPECT_EQ(f.reason(), QString::fromUtf8(c.reason));
    EXPECT_EQ(f.errorString(), QString::fromUtf8("Soubor %1 nelze %2: %3")
                                   .arg(target(), QString::fromUtf8(c.verb),
                                        QString::fromUtf8(c.reason)));
    EXPECT_EQ(readAll(target()), "stary obsah");
    EXPECT_TRUE(others(dir.path(), {"Sestava.txt"}).isEmpty());
    EXPECT_FALSE(f.commit());  // a failed file never commits later
    EXPECT_EQ(readAll(target()), "stary obsah");
  }
}

TEST_F(SafeFileTest, AFolderThatIsNotThereOrAFolderInPlaceOfTheFile) {
  const QString missing = dir.filePath(QStringLiteral("neni/Sestava.txt"));
  QString err;
  EXPECT_FALSE(file::writeWhole(missing, "x", &err));
  EXPECT_EQ(err, QString::fromUtf8("Soubor %1 nelze vytvořit: složka neexistuje").arg(missing));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("slozka")));
  const QString folder = dir.filePath(QStringLiteral("slozka"));
  EXPECT_FALSE(file::writeWhole(folder, "x", &err));
  EXPECT_EQ(err, QString::fromUtf8("Soubor %1 nelze vytvořit: není to soubor").arg(folder));
  EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(SafeFileTest, ALinkIsFollowedAndStaysALink) {
  const QString real = dir.filePath(QStringLiteral("skutecny.txt"));
  ASSERT_TRUE(put(real, "stary"));
  const QString link = dir.filePath(QStringLiteral("odkaz.txt"));
  ASSERT_TRUE(QFile::link(real, link));
  ASSERT_TRUE(file::writeWhole(link, "novy"));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(readAll(real), "novy");
}

TEST_F(SafeFileTest, AFileWrittenByALibraryIsTakenOnlyWhenNothingFailed) {
  ASSERT_TRUE(put(target(), "stary"));
  {
    SafeFile f(target());
    const QString temp = f.openForWriter();
    ASSERT_FALSE(temp.isEmpty());
    EXPECT_EQ(QFileInfo(temp).absolutePath(), QFileInfo(target()).absolutePath());
    ASSERT_TRUE(put(temp, "od knihovny"));
    f.setFailure(QString::fromUtf8("sešit je neúplný"));
    EXPECT_FALSE(f.commit());
    EXPECT_EQ(f.errorString(),
              QString::fromUtf8("Soubor %1 nelze zapsat: sešit je neúplný").arg(target()));
  }
  EXPECT_EQ(readAll(target()), "stary");
  EXPECT_TRUE(others(dir.path(), {"Sestava.txt"}).isEmpty());
  SafeFile g(target());
  const QString temp = g.openForWriter();
  ASSERT_TRUE(put(temp, "od knihovny"));
  ASSERT_TRUE(g.commit());
  EXPECT_EQ(readAll(target()), "od knihovny");
}

// The real thing: a small disk that fills up in the middle of the file, and
// the same disk read-only.
TEST_F(SafeFileTest, AFullOrReadOnlyDiskKeepsTheOldFile) {
  MalyDisk disk(dir.filePath(QStringLiteral("disk")));
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here; the failures are injected above";
  const QString path = disk.file(QStringLiteral("Export.xml"));
  ASSERT_TRUE(file::writeWhole(path, QByteArray(2000, 's')));
  const QByteArray big(64 * 1024, 'n');
  {
    ASSERT_TRUE(disk.fill(8192));
    SafeFile f(path);
    ASSERT_TRUE(f.open());
    EXPECT_FALSE(f.write(big) && f.commit());
    EXPECT_EQ(f.reason(), QString::fromUtf8("disk je plný"));
    disk.emptyFiller();
  }
  EXPECT_EQ(readAll(path), QByteArray(2000, 's'));
  EXPECT_TRUE(others(disk.path(), {"Export.xml"}).isEmpty());
  {
    DiskJenProCteni ro(disk);
    QString err;
    EXPECT_FALSE(file::writeWhole(path, big, &err));
    EXPECT_EQ(err, QString::fromUtf8("Soubor %1 nelze vytvořit: složka je jen pro čtení").arg(path));
  }
  EXPECT_EQ(readAll(path), QByteArray(2000, 's'));
  ASSERT_TRUE(file::writeWhole(path, big));  // writable again, room again
  EXPECT_EQ(readAll(path), big);
}

}  // namespace

// ---------------------------------------------------- leftovers of killed saves

namespace {

// The number of a process that has ended (a child that exited and was
// waited for).
pid_t deadProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

QString leftover(const QString& target, qint64 pid, const char* hex) {
  return QStringLiteral(".%1.%2-%3.tmp").arg(target).arg(pid).arg(QLatin1String(hex));
}


// A save removes what the target's killed saves left: temporary files of
// its own form whose process has ended and whose lock nobody holds. What a
// running save writes (another process's, a lock held), the leftovers of
// another target and every other program's file stay.
TEST_F(SafeFileTest, ASaveRemovesTheLeftoversOfKilledSavesOfItsTargetOnly) {
  const pid_t dead = deadProcess();
  const pid_t live = ::getppid();
  const QString name = QStringLiteral("Sestava.txt");
  struct {
    QString file;
    bool stays;
  } cases[] = {
      {leftover(name, dead, "0a1b2c"), false},
      {leftover(name, dead, "ffffff"), false},
      {leftover(name, live, "0a1b2c"), true},              // another process writes it
      {leftover(name, dead, "123456"), true},              // locked below: written elsewhere
      {leftover(QStringLiteral("Jina.txt"), dead, "0a1b2c"), true},
      {leftover(QStringLiteral("Sestava.tx"), dead, "0a1b2c"), true},
      {QStringLiteral("Sestava.txt.%1-0a1b2c.tmp").arg(dead), true},   // not hidden
      {leftover(name, dead, "0a1b2c") + QStringLiteral(".bak"), true},
      {QStringLiteral(".Sestava.txt.swp"), true},
      {QStringLiteral(".Sestava.txt.0a1b2c.tmp"), true},   // no process number
      {QStringLiteral(".Sestava.txt.%1-0A1B2C.tmp").arg(dead), true},
      {QStringLiteral(".Sestava.txt.x%1-0a1b2c.tmp").arg(dead), true},
  };
  QStringList expected{name};
  for (const auto& c : cases) {
    ASSERT_TRUE(put(dir.filePath(c.file), "kus")) << c.file.toStdString();
    if (c.stays) expected << c.file;
  }
  // A link named like a leftover is no file of ours: it and what it points
  // to stay.
  const QString linked = leftover(name, dead, "abcdef");
  ASSERT_TRUE(put(dir.filePath(QStringLiteral("cil.txt")), "cil"));
  ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("cil.txt")), dir.filePath(linked)));
  expected << linked << QStringLiteral("cil.txt");

  const int holder =
      ::open(QFile::encodeName(dir.filePath(leftover(name, dead, "123456"))).constData(), O_RDONLY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);

  // A save of this process that is still writing the target.
  SafeFile running(target());
  ASSERT_TRUE(running.open());
  ASSERT_TRUE(running.write("rozepsano"));
  expected << QFileInfo(running.temporaryPath()).fileName();

  QString err;
  ASSERT_TRUE(file::writeWhole(target(), "nova", &err)) << err.toStdString();
  EXPECT_EQ(readAll(target()), "nova");
  QStringList in = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
  in.sort();
  expected.sort();
  EXPECT_EQ(in, expected);
  EXPECT_EQ(readAll(dir.filePath(QStringLiteral("cil.txt"))), "cil");

  // The running save ends as it would have: its file takes the name.
  ASSERT_TRUE(running.commit());
  EXPECT_EQ(readAll(target()), "rozepsano");
  ::close(holder);
}

// Saves one after another in the same folder (a report writing a file per
// card) still remove every leftover that appears between them, whether the
// earlier saves were of the same target or of others.
TEST_F(SafeFileTest, LeftoversThatAppearBetweenSavesAreRemovedByTheNext) {
  const pid_t dead = deadProcess();
  const QString jiny = dir.filePath(QStringLiteral("Jina.txt"));
  for (const QString& predchozi : {target(), jiny}) {
    SCOPED_TRACE(predchozi.toStdString());
    QString err;
    ASSERT_TRUE(file::writeWhole(predchozi, "prvni", &err, false)) << err.toStdString();
    const QString zbytek = dir.filePath(leftover(QStringLiteral("Sestava.txt"), dead, "0a1b2c"));
    ASSERT_TRUE(put(zbytek, "kus"));
    ASSERT_TRUE(file::writeWhole(target(), "druha", &err, false)) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(zbytek));
    EXPECT_EQ(readAll(target()), "druha");
  }
}

}  // namespace
