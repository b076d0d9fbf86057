/*
 * Checks what the operating system layer reports about the account, the machine and the documents
 * folder, and how it copies files. The folder tests steer the code through HOME and
 * XDG_CONFIG_HOME, pointing them at temporary directories that hold a user-dirs.dirs file of their
 * own. Those variables belong to the whole process, so they are saved first and put back
 * afterwards. The copying tests need no environment and work in a temporary directory made for
 * each test.
 */
#include "platform/os/system.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTemporaryDir>
#include <functional>
#include <pwd.h>
#include <unistd.h>

namespace {

TEST(OsSystem, LogonNameComesFromTheAccountNotTheEnvironment) {
  const QByteArray saved = qgetenv("USER");
  const QByteArray savedName = qgetenv("USERNAME");
  qputenv("USER", "podvrzeny");
  qputenv("USERNAME", "podvrzeny");
  const QString name = os::logonName();
  // Restored before the first ASSERT, which would leave the test at once and keep the false name
  // for the tests that follow.
  qputenv("USER", saved);
  qputenv("USERNAME", savedName);
  // The expected name is looked up by the effective user id, so the test holds for whichever
  // account runs it.
  const passwd* pw = getpwuid(geteuid());
  ASSERT_NE(pw, nullptr);
  EXPECT_EQ(name, QString::fromLocal8Bit(pw->pw_name));
  EXPECT_NE(name, QStringLiteral("podvrzeny"));
}

TEST(OsSystem, HostAndAddress) {
  EXPECT_FALSE(os::hostName().isEmpty());
  const QHostAddress a(os::localIPv4());
  // Text that is not an address parses to an unknown protocol, so this also proves that the string
  // is well formed.
  EXPECT_EQ(a.protocol(), QAbstractSocket::IPv4Protocol);
}

TEST(OsSystem, DocumentsFolderIsCreated) {
  // The documents folder named by the user's folder settings, not there yet.
  QTemporaryDir home;
  // Opening a file for writing does not create its folder, so config has to exist first.
  QDir(home.path()).mkpath(QStringLiteral("config"));
  QFile dirs(home.filePath(QStringLiteral("config/user-dirs.dirs")));
  ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
  // $HOME is written literally and has to be expanded by the reader; with the HOME set below it
  // gives the Dokumenty folder inside the temporary home.
  dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\n");
  dirs.close();
  const QByteArray savedHome = qgetenv("HOME");
  const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("HOME", home.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
  const QString folder = os::documentsFolder();
  qputenv("HOME", savedHome);
  // qgetenv returns a null array for an unset variable and an empty one for a variable set to
  // nothing. Only the null case is unset again.
  if (savedConfig.isNull())
    qunsetenv("XDG_CONFIG_HOME");
  else
    qputenv("XDG_CONFIG_HOME", savedConfig);
  EXPECT_EQ(folder.toStdString(), home.filePath(QStringLiteral("Dokumenty")).toStdString());
  EXPECT_TRUE(QFileInfo(folder).isDir());
}

// The home and the settings folder in folders of the test while it runs.
class DocumentsHome {
 public:
  // The constructor only remembers the values and the destructor puts them back, so an ASSERT that
  // leaves the test early still restores them. use() can be called many times in between without
  // losing what was saved.
  DocumentsHome() : home_(qgetenv("HOME")), config_(qgetenv("XDG_CONFIG_HOME")) {}
  ~DocumentsHome() {
    qputenv("HOME", home_);
    if (config_.isNull()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", config_);
  }
  static void use(const QTemporaryDir& home) {
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
  }
  // The user's folders file naming the documents folder, changed at when.
  static void name(const QTemporaryDir& home, const QByteArray& folder, const QDateTime& when) {
    QDir(home.path()).mkpath(QStringLiteral("config"));
    QFile f(home.filePath(QStringLiteral("config/user-dirs.dirs")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("XDG_DOCUMENTS_DIR=\"$HOME/" + folder + "\"\n");
    f.close();
    // The time is set on a second opening, after the contents are closed, so that writing them
    // cannot move it again. ReadWrite is used because it keeps the contents.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
  }

 private:
  QByteArray home_, config_;
};

// The steps build on each other and must run in this order. A changed time alone (Dokumenty to
// Dokumentx, both 9 characters) and a changed size alone (Dokumentx to Texty, both at t0 plus 10
// seconds) must each cause a new reading.
TEST(OsSystem, DocumentsFolderFollowsTheSettingsWithoutReadingThemEachTime) {
  DocumentsHome saved;
  QTemporaryDir home, other;
  const QDateTime t0 = QDateTime::currentDateTime().addSecs(-100);
  const struct Step {
    const char* what;
    std::function<void()> change;
    QString folder;
    // Whether the call in this step has to look the folder up anew rather than answer from what it
    // remembers.
    bool readAgain;
  } steps[] = {
      {"first call",
       [&] {
         DocumentsHome::name(home, "Dokumenty", t0);
         DocumentsHome::use(home);
       },
       home.filePath(QStringLiteral("Dokumenty")), true},
      {"nothing changed", [] {}, home.filePath(QStringLiteral("Dokumenty")), false},
      {"the folder removed",
       [&] { QDir(home.filePath(QStringLiteral("Dokumenty"))).removeRecursively(); },
       home.filePath(QStringLiteral("Dokumenty")), false},
      {"the settings name another folder, same length",
       [&] { DocumentsHome::name(home, "Dokumentx", t0.addSecs(10)); },
       home.filePath(QStringLiteral("Dokumentx")), true},
      {"the settings name another folder, same time",
       [&] { DocumentsHome::name(home, "Texty", t0.addSecs(10)); },
       home.filePath(QStringLiteral("Texty")), true},
      {"the settings removed",
       [&] { QFile::remove(home.filePath(QStringLiteral("config/user-dirs.dirs"))); },
       home.filePath(QStringLiteral("Documents")), true},
      {"another home",
       [&] {
         // The second home gets the same file time as the first one had at the start, so the
         // change of home has to be noticed by more than the time.
         DocumentsHome::name(other, "Doklady", t0);
         DocumentsHome::use(other);
       },
       other.filePath(QStringLiteral("Doklady")), true},
      {"the first home again, its settings gone",
       [&] { DocumentsHome::use(home); }, home.filePath(QStringLiteral("Documents")), true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    const int before = os::testing::documentsFolderLookups();
    const QString folder = os::documentsFolder();
    EXPECT_EQ(folder.toStdString(), s.folder.toStdString());
    // Matters most after the folder is removed: the settings are not read again, yet the
    // remembered folder has to be created once more.
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // The counter runs on for the whole process, so only its growth during this one call is
    // compared.
    EXPECT_EQ(os::testing::documentsFolderLookups() - before, s.readAgain ? 1 : 0);
  }
}

class CopyFile : public ::testing::Test {
 protected:
  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  void put(const char* name, const QByteArray& bytes) {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray get(const char* name) const {
    QFile f(path(name));
    // The marker keeps a file that is absent apart from one that is empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  QTemporaryDir dir;
};

TEST_F(CopyFile, CopiesAndOverwrites) {
  put("a.txt", "new content");
  put("b.txt", "old");
  EXPECT_TRUE(os::copyFile(path("a.txt"), path("c.txt")));
  EXPECT_EQ(get("c.txt"), QByteArray("new content"));
  // The last argument forbids overwriting; without it, as in the next copy, an existing target is
  // replaced.
  EXPECT_FALSE(os::copyFile(path("a.txt"), path("b.txt"), false));
  EXPECT_EQ(get("b.txt"), QByteArray("old"));
  EXPECT_TRUE(os::copyFile(path("a.txt"), path("b.txt")));
  EXPECT_EQ(get("b.txt"), QByteArray("new content"));
  // Copying a file onto itself succeeds and keeps the contents, which emptying the target before
  // reading the source would destroy.
  EXPECT_TRUE(os::copyFile(path("a.txt"), path("a.txt")));
  EXPECT_EQ(get("a.txt"), QByteArray("new content"));
}

TEST_F(CopyFile, FailureKeepsTheTarget) {
  put("b.txt", "old");
  // A missing source must be noticed before the target is touched, so the old contents stay.
  EXPECT_FALSE(os::copyFile(path("missing.txt"), path("b.txt")));
  EXPECT_EQ(get("b.txt"), QByteArray("old"));
  // Missing folders on the way to the target are a failure; they are not created.
  EXPECT_FALSE(os::copyFile(path("b.txt"), path("no/such/folder/x.txt")));
}

}  // namespace
