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
#include <QSet>
#include <QTemporaryDir>
#include <QUuid>
#include <functional>

#include "platform/db/server_admin.h"
#include "tests/platform/db/pgstore.h"
#include "tests/support/urednik.h"
#include "tests/tools/spust.h"

namespace {
QStringList filesBelow(const QString& root) {
  QStringList out;
  QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) out << QDir(root).relativeFilePath(it.next());
  out.sort();
  return out;
}

}  // namespace

TEST(DesktopInstallation, InstallPutsProgramToolsEntryAndIconWhereADesktopFindsThem) {
  QTemporaryDir dir;
  const QString prefix = dir.filePath("usr");
  const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  Vysledek install = spust(QStringLiteral("cmake"),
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
  // Only the program: no test program (the test build of dravix-init with
  // its kill points among them) or library of the build goes along.
  EXPECT_TRUE(files.filter(QRegularExpression("^(bin|lib[^/]*)/.*(_test|\\.a$|gtest|bench|kroky)")).isEmpty())
      << files.join(' ').toStdString();
  EXPECT_EQ(files.filter(QRegularExpression("^bin/")),
            (QStringList{"bin/dravix", "bin/dravix-check", "bin/dravix-init"}));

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
  Vysledek init = spust(prefix + "/bin/dravix-init", {"--demo", dir.filePath("home/.local/share/dravix")}, account);
  ASSERT_EQ(init.code, 0) << init.output.toStdString();
  account.insert("DRAVIX_STARTUP_REPORT", "1");  // ends after the main window's first paint
  Vysledek start = spust(prefix + "/bin/dravix", {}, account);
  EXPECT_EQ(start.code, 0) << start.output.toStdString();
  EXPECT_TRUE(start.output.contains("to the painted main window")) << start.output.toStdString();
}

// The test build of dravix-init killed at each of its steps
// (DRAVIX_INIT_PRERUSIT: it ends there at once, as a killed run does) and
// run again: the second run takes away what the first made and makes the
// installation whole (or, the first killed after its last step, finds it
// whole), which the store check finds sound; nothing of the first run's
// list is left. On the server the steps include the one just after the
// database is made, before it carries the run's mark.
namespace {
constexpr int kLastStep = 9;
void interruptedAndRunAgain(const QStringList& extra, const QProcessEnvironment& env, const QList<int>& steps,
                            const std::function<void()>& between = {}) {
  const QString killable = QStringLiteral(DRAVIX_INIT_KROKY);
  const QString init = QStringLiteral(DRAVIX_BUILD_DIR "/tools/dravix-init");
  for (int bod : steps) {
    SCOPED_TRACE(bod);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("instalace"));
    QProcessEnvironment killed = env;
    killed.insert(QStringLiteral("DRAVIX_INIT_PRERUSIT"), QString::number(bod));
    const Vysledek first = spust(killable, extra + QStringList{folder}, killed);
    EXPECT_EQ(first.code, -1) << first.output.toStdString();  // killed, no exit code
    // Killed after its configuration was written (the last step) the
    // installation is whole: the next run finds it there.
    EXPECT_EQ(QFileInfo::exists(folder + "/Ostrel.ini"), bod == kLastStep);
    // The name a server store is made under, as the killed run's list has it.
    QString under;
    QFile list(folder + "/dravix-init.rozpracovano");
    if (list.open(QIODevice::ReadOnly))
      for (const QByteArray& line : list.readAll().split('\n'))
        if (line.startsWith("server\t")) under = QString::fromUtf8(line.split('\t').value(4));
    const Vysledek again = spust(init, extra + QStringList{folder}, env);
    if (bod == kLastStep) {
      EXPECT_EQ(again.code, 1);
      EXPECT_TRUE(again.output.contains(QStringLiteral("již existuje"))) << again.output.toStdString();
    } else {
      ASSERT_EQ(again.code, 0) << again.output.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(folder + "/dravix-init.rozpracovano"));
    // Nor the file the store was made under before it got its name.
    EXPECT_TRUE(filesBelow(folder).filter(QStringLiteral("dravix-init-")).isEmpty())
        << filesBelow(folder).join(' ').toStdString();
    if (!under.isEmpty()) {
      db::ConnectionSpec s = dbtest::serverSpec(under);
      bool left = true;
      QString err;
      ASSERT_TRUE(db::serverStoreExists(s, left, &err)) << err.toStdString();
      EXPECT_FALSE(left) << under.toStdString();
    }
    const Vysledek check = spust(QStringLiteral(DRAVIX_CHECK), {folder}, env);
    EXPECT_EQ(check.code, 0) << check.output.toStdString();
    if (between) between();
  }
}
}  // namespace

TEST(InterruptedInstallation, AKilledRunNeverBlocksTheNext) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DRAVIX_INIT_PRERUSIT"));
  // Step 3: the store file made with the run's mark under a name of the
  // run's own; 4: given its name; 5 is the server's alone.
  interruptedAndRunAgain({}, env, {1, 2, 3, 4, 6, 7, 8, kLastStep});
}

TEST(InterruptedInstallation, TheInstalledToolHasNoKillSwitch) {
  QTemporaryDir dir;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (int bod = 1; bod <= kLastStep; ++bod) {
    SCOPED_TRACE(bod);
    env.insert(QStringLiteral("DRAVIX_INIT_PRERUSIT"), QString::number(bod));
    const QString folder = dir.filePath(QString::number(bod));
    const Vysledek r = spust(QStringLiteral(DRAVIX_BUILD_DIR "/tools/dravix-init"), {folder}, env);
    EXPECT_EQ(r.code, 0) << r.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + "/Ostrel.ini"));
  }
}

TEST(InterruptedInstallation, AKilledRunOnTheServerNeverBlocksTheNext) {
  DRAVIX_REQUIRE_SERVER();
  QString err;
  ASSERT_TRUE(dbtest::makeRoles(&err)) << err.toStdString();
  const db::ConnectionSpec server = dbtest::serverSpec(QString());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DRAVIX_INIT_PRERUSIT"));
  // The owner's role of the administrator's road: it may create databases, no more.
  env.insert(QStringLiteral("PGUSER"), dbtest::ownerRole());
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
  QList<int> steps;
  for (int bod = 1; bod <= kLastStep; ++bod) steps << bod;
  interruptedAndRunAgain({"--server", "--host", server.host, "--port", QString::number(server.port),
                          "--database", database},
                         env, steps, drop);
}

// Each manual page lists the options its program reads (from the program's
// own option table and its usage text) and the exit codes it returns, no
// more and no fewer.
namespace {
QString section(const QString& page, const QString& name) {
  const int at = page.indexOf(QRegularExpression("^\\.SH \"?" + name + "\"?$", QRegularExpression::MultilineOption));
  if (at < 0) return QString();
  const int end = page.indexOf(QRegularExpression("^\\.SH ", QRegularExpression::MultilineOption), at + 4);
  return page.mid(at, end < 0 ? -1 : end - at);
}
QSet<QString> matches(const QString& text, const QString& pattern) {
  QSet<QString> out;
  auto it = QRegularExpression(pattern, QRegularExpression::MultilineOption).globalMatch(text);
  while (it.hasNext()) out << it.next().captured(1).replace("\\-", "-");
  return out;
}
QString readText(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return QString::fromUtf8(f.readAll());
}
}  // namespace

TEST(ManualPages, ListEveryOptionAndExitCodeTheProgramsHave) {
  const QString src = QStringLiteral(DRAVIX_SOURCE_DIR);
  const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  struct Program {
    const char* name;
    const char* source;
    QSet<QString> codes;  // besides the source's own "return N;"
  };
  // dravix-check returns what the check found: 0, 1 or 2.
  const Program programs[] = {{"dravix-init", "tools/dravix-init.cpp", {}},
                              {"dravix-check", "tools/dravix-check.cpp", {"0", "1", "2"}}};
  for (const Program& p : programs) {
    SCOPED_TRACE(p.name);
    const QString page = readText(src + "/packaging/man/" + p.name + ".1");
    const QString code = readText(src + "/" + p.source);
    const QSet<QString> table = matches(code, "QLatin1String\\(\"(--[a-z-]+)\"\\)");
    const Vysledek usage = spust(QStringLiteral(DRAVIX_BUILD_DIR "/tools/") + p.name, {"--no-such-option"}, env);
    EXPECT_EQ(usage.code, 2) << usage.output.toStdString();
    const QSet<QString> told = matches(usage.output, "(--[a-z-]+)");
    const QSet<QString> listed = matches(section(page, "OPTIONS"), "^\\.BI? (\\\\-\\\\-[a-z\\\\-]+)");
    const QSet<QString> synopsis = matches(section(page, "SYNOPSIS"), "(\\\\-\\\\-[a-z\\\\-]+)");
    auto names = [](QSet<QString> s) {
      QStringList l(s.begin(), s.end());
      l.sort();
      return l.join(' ').toStdString();
    };
    EXPECT_EQ(names(listed), names(table));
    EXPECT_EQ(names(synopsis), names(table));
    EXPECT_EQ(names(told), names(table));
    QSet<QString> returned = matches(code, "return (\\d+);") + p.codes;
    EXPECT_EQ(names(matches(section(page, "EXIT STATUS"), "^\\.B (\\d+)$")), names(returned));
  }
  // The program reads no option of its own; a start ended by a message
  // exits with 1.
  const QString page = readText(src + "/packaging/man/dravix.1");
  EXPECT_TRUE(matches(section(page, "OPTIONS"), "(\\\\-\\\\-[a-z\\\\-]+)").isEmpty());
  EXPECT_FALSE(readText(src + "/app/main.cpp").contains("arguments()"));
  const QString exits = section(page, "EXIT STATUS");
  EXPECT_EQ(matches(exits, "^\\.B (\\d+)$"), (QSet<QString>{"0", "1"}));
  EXPECT_TRUE(exits.contains(QRegularExpression("\\.B 1\\n[^.]*message"))) << exits.toStdString();
}
