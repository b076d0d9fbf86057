// dravix-init [--demo] [--login-dialog] [--branch CODE]
//             [--server [--host H] [--port N] --database NAME [--station NAME]] FOLDER
// dravix-init --server --join [--host H] [--port N] --database NAME
//             [--branch CODE] [--login-dialog] [--station NAME] FOLDER
// dravix-init --server [--host H] [--port N] --database NAME [--branch CODE]
//             (--grant-station ROLE | --grant-admin ROLE)
// dravix-init --server [--host H] [--port N] --database NAME --restore DUMPFILE
// Creates an installation (the first station and its store), a further
// station of a store on the server, or grants a role of the server the
// rights of a station (or of the administrator's station, who also changes
// users, groups and rights), or restores a server store from its dump. In login-dialog mode the first user's login name and
// password are read from the terminal (or from standard input when it is
// not a terminal), never from the command line.
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/os/system.h"
#include "tools/installation.h"

namespace {
QString readLine(const char* prompt, bool hidden) {
  bool tty = isatty(STDIN_FILENO);
  if (tty) {
    std::cerr << prompt << std::flush;
  }
  termios old{};
  if (tty && hidden) {
    tcgetattr(STDIN_FILENO, &old);
    termios t = old;
    t.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &t);
  }
  std::string line;
  std::getline(std::cin, line);
  if (tty && hidden) {
    tcsetattr(STDIN_FILENO, TCSANOW, &old);
    std::cerr << "\n";
  }
  return QString::fromStdString(line);
}

int usage() {
  std::cerr << "použití: dravix-init [--demo] [--login-dialog] [--branch KÓD]\n"
               "                   [--server [--host H] [--port N] --database JMÉNO [--station STANICE]] SLOŽKA\n"
               "        dravix-init --server --join [--host H] [--port N] --database JMÉNO\n"
               "                   [--branch KÓD] [--login-dialog] [--station STANICE] SLOŽKA\n"
               "        dravix-init --server [--host H] [--port N] --database JMÉNO [--branch KÓD]\n"
               "                   (--grant-station ROLE | --grant-admin ROLE)\n"
               "        dravix-init --server [--host H] [--port N] --database JMÉNO --restore ZÁLOHA\n";
  return 2;
}
}  // namespace

#ifdef DRAVIX_INIT_TEST_STEPS
// A test build only: the steps the run may be ended at (tests/tools).
void InstallTestSteps();
#endif

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
#ifdef DRAVIX_INIT_TEST_STEPS
  InstallTestSteps();
#endif
  QStringList args = app.arguments().mid(1);
  InstallOptions o;
  QString grant;
  bool admin = false;
  QString restore;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    auto value = [&]() { return i + 1 < args.size() ? args[++i] : QString(); };
    if (a == QLatin1String("--demo")) o.demo = true;
    else if (a == QLatin1String("--login-dialog")) o.loginDialog = true;
    else if (a == QLatin1String("--branch")) o.branch = value();
    else if (a == QLatin1String("--server")) o.server = true;
    else if (a == QLatin1String("--host")) o.host = value();
    else if (a == QLatin1String("--port")) o.port = value().toInt();
    else if (a == QLatin1String("--database")) o.database = value();
    else if (a == QLatin1String("--join")) o.join = true;
    else if (a == QLatin1String("--station")) o.station = value();
    else if (a == QLatin1String("--grant-station")) grant = value();
    else if (a == QLatin1String("--restore")) restore = value();
    else if (a == QLatin1String("--grant-admin")) {
      grant = value();
      admin = true;
    }
    else if (a.startsWith(QLatin1String("--"))) return usage();
    else if (o.folder.isEmpty()) o.folder = a;
    else return usage();
  }
  if (!restore.isEmpty()) {
    if (!o.server || o.database.isEmpty() || o.join || o.demo || !grant.isEmpty() || !o.folder.isEmpty())
      return usage();
    QString error;
    if (!RestoreServerStore(o, restore, &error)) {
      std::cerr << error.toStdString() << "\n";
      return 1;
    }
    std::cout << "Databáze " << o.database.toStdString() << " obnovena ze zálohy " << restore.toStdString()
              << "\n";
    return 0;
  }
  if (!grant.isEmpty()) {
    if (!o.server || o.database.isEmpty() || o.join || o.demo || !o.folder.isEmpty()) return usage();
    QString error;
    if (!GrantStationRole(o, grant, &error, admin)) {
      std::cerr << error.toStdString() << "\n";
      return 1;
    }
    std::cout << "Role " << grant.toStdString() << (admin ? " má práva správce" : " má práva stanice")
              << " na databázi " << o.database.toStdString() << "\n";
    return 0;
  }
  if (o.folder.isEmpty() || (o.server && o.database.isEmpty())) return usage();
  if (o.join && (!o.server || o.demo)) return usage();
  if (o.join) {
    // A further station: its users are in the store already.
  } else if (o.loginDialog) {
    o.userName = readLine("Přihlašovací jméno prvního uživatele: ", false);
    o.password = readLine("Heslo: ", true);
    if (isatty(STDIN_FILENO) && readLine("Heslo znovu: ", true) != o.password) {
      std::cerr << "Hesla se neshodují\n";
      return 1;
    }
  } else {
    o.userName = os::logonName();
  }
  o.fullName = o.userName;
  QString error;
  if (!CreateInstallation(o, &error)) {
    std::cerr << error.toStdString() << "\n";
    return 1;
  }
  std::cout << (o.join ? "Stanice připojena v " : "Instalace vytvořena v ") << o.folder.toStdString()
            << "\n";
  return 0;
}
