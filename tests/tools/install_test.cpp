// The installation as a desktop program: what `cmake --install` puts where a
// desktop finds it, and the installed program finding its installation in
// the account's data folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QProcessEnvironment>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
#include <functional>

#include "platform/db/postgres_engine.h"
#include "tests/platform/db/pgstore.h"

namespace {
QStringList filesBelow(const QString& root) {
  QStringList out;
  QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) out << QDir(root).relativeFilePath(it.next());
  out.sort();
  return out;
}

struct Ran {
  int code = -1;
  QString output;
};
Ran run(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  Ran r;
  if (!p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished();
    r.output = "did not end: " + QString::fromLocal8Bit(p.readAll());
    return r;
  }
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.output = QString::fromLocal8Bit(p.readAll());
  return r;
}
}  // namespace

TEST(DesktopInstallation, InstallPutsProgramToolsEntryAndIconWhereADesktopFindsThem) {
  QTemporaryDir dir;
  const QString prefix = dir.filePath("usr");
  const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  Ran install = run(QStringLiteral("cmake"),
                    {"--install", QStringLiteral(DRAVIX_BUILD_DIR), "--prefix", prefix}, env);
  ASSERT_EQ(install.code, 0) << install.output.toStdString();
  const QStringList files = filesBelow(prefix);
  for (const QString& f : {QStringLiteral("bin/dravix"), QStringLiteral("bin/dravix-init"),
                           QStringLiteral("bin/dravix-check"),
                           QStringLiteral("share/applications/dravix.desktop"),
                           QStringLiteral("share/icons/hicolor/scalable/apps/dravix.svg"),
                           QStringLiteral("share/icons/hicolor/48x48/apps/dravix.png"),
                           QStringLiteral("share/icons/hicolor/256x256/apps/dravix.png")})
    EXPECT_TRUE(files.contains(f)) << f.toStdString() << " not in " << files.join(' ').toStdString();
  EXPECT_FALSE(files.filter(QRegularExpression("^lib[^/]*/(.*/)?dravix/libdravix_cz\\.so$")).isEmpty())
      << files.join(' ').toStdString();
  // Only the program: no test program or library of the build goes along.
  EXPECT_TRUE(files.filter(QRegularExpression("_test|\\.a$|gtest|bench")).isEmpty()) << files.join(' ').toStdString();

  QMap<QString, QString> entry;
  QFile desktop(prefix + "/share/applications/dravix.desktop");
  ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(desktop.readAll()).split('\n');
  ASSERT_EQ(lines.value(0), "[Desktop Entry]");
  for (const QString& l : lines) entry.insert(l.section('=', 0, 0), l.section('=', 1));
  EXPECT_EQ(entry.value("Type"), "Application");
  EXPECT_EQ(entry.value("Exec"), "dravix");
  EXPECT_EQ(entry.value("Icon"), "dravix");
  EXPECT_EQ(entry.value("Categories"), "Office;Finance;");
  EXPECT_TRUE(entry.value("Comment").contains(QStringLiteral("půjč"), Qt::CaseInsensitive) ||
              entry.value("Comment").contains(QStringLiteral("Zápůjčky")))
      << entry.value("Comment").toStdString();

  // The installed tool makes the account's installation in its data folder,
  // and the installed program starts on it without being told where it is.
  QProcessEnvironment account = env;
  account.remove("DRAVIX_HOME");
  account.insert("HOME", dir.filePath("home"));
  account.insert("XDG_DATA_HOME", dir.filePath("home/.local/share"));
  account.insert("QT_QPA_PLATFORM", "offscreen");
  Ran init = run(prefix + "/bin/dravix-init", {"--demo", dir.filePath("home/.local/share/dravix")}, account);
  ASSERT_EQ(init.code, 0) << init.output.toStdString();
  account.insert("DRAVIX_STARTUP_REPORT", "1");  // ends after the main window's first paint
  Ran start = run(prefix + "/bin/dravix", {}, account);
  EXPECT_EQ(start.code, 0) << start.output.toStdString();
  EXPECT_TRUE(start.output.contains("to the painted main window")) << start.output.toStdString();
}

// dravix-init killed at each of its steps (DRAVIX_INIT_PRERUSIT: it ends
// there at once, as a killed run does) and run again: the second run takes
// away what the first made and makes the installation whole (or, the first
// killed after its last step, finds it whole), which the store check finds
// sound; nothing of the first run's list is left.
namespace {
void interruptedAndRunAgain(const QStringList& extra, const QProcessEnvironment& env,
                            const std::function<void()>& between = {}) {
  const QString init = QStringLiteral(DRAVIX_BUILD_DIR "/tools/dravix-init");
  for (int bod = 1; bod <= 6; ++bod) {
    SCOPED_TRACE(bod);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("instalace"));
    QProcessEnvironment killed = env;
    killed.insert(QStringLiteral("DRAVIX_INIT_PRERUSIT"), QString::number(bod));
    const Ran first = run(init, extra + QStringList{folder}, killed);
    EXPECT_EQ(first.code, -1) << first.output.toStdString();  // killed, no exit code
    // Killed after its configuration was written (the last step) the
    // installation is whole: the next run finds it there.
    EXPECT_EQ(QFileInfo::exists(folder + "/Ostrel.ini"), bod == 6);
    const Ran again = run(init, extra + QStringList{folder}, env);
    if (bod == 6) {
      EXPECT_EQ(again.code, 1);
      EXPECT_TRUE(again.output.contains(QStringLiteral("již existuje"))) << again.output.toStdString();
    } else {
      ASSERT_EQ(again.code, 0) << again.output.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(folder + "/dravix-init.rozpracovano"));
    const Ran check = run(QStringLiteral(DRAVIX_CHECK), {folder}, env);
    EXPECT_EQ(check.code, 0) << check.output.toStdString();
    if (between) between();
  }
}
}  // namespace

TEST(InterruptedInstallation, AKilledRunNeverBlocksTheNext) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DRAVIX_INIT_PRERUSIT"));
  interruptedAndRunAgain({}, env);
}

TEST(InterruptedInstallation, AKilledRunOnTheServerNeverBlocksTheNext) {
  DRAVIX_REQUIRE_SERVER();
  const db::ConnectionSpec server = dbtest::serverSpec(QString());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DRAVIX_INIT_PRERUSIT"));
  if (!server.user.isEmpty()) env.insert(QStringLiteral("PGUSER"), server.user);
  const QString database = "dravix_" + QUuid::createUuid().toString(QUuid::Id128).left(12);
  auto drop = [&] {
    db::ConnectionSpec s = server;
    s.database = database;
    QString err;
    bool exists = false;
    ASSERT_TRUE(db::serverStoreExists(s, exists, &err)) << err.toStdString();
    if (exists) {
      EXPECT_TRUE(db::dropServerStore(s, &err)) << err.toStdString();
    }
  };
  interruptedAndRunAgain({"--server", "--host", server.host, "--port", QString::number(server.port),
                          "--database", database},
                         env, drop);
}
