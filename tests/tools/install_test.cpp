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
