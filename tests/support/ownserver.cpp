/*
 * Runs a PostgreSQL cluster by calling its command-line programs and waiting for each to end.
 * start() has to come first: it settles the program folder and the account, lets initdb fill
 * data_, appends settings and goes on into startAgain(). The other methods build on what it left
 * in dir_, data_ and account_, and running_ tells the destructor whether a server is still to be
 * stopped. Queries go through serverExec() with the connection spec() describes.
 */
#include "tests/support/ownserver.h"

#include "tests/platform/db/pgstore.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>

namespace dbtest {

bool ownServerAvailable() { return !qEnvironmentVariableIsEmpty("DRAVIX_PG_BINDIR"); }

namespace {
// With no TCP address listened on, the port only names the socket file (.s.PGSQL.5432), so
// clusters in different folders can share the number.
constexpr int kPort = 5432;  // the socket lies in the cluster's own folder
}

// args holds the program's name and then its arguments, so it must not be empty. As root the
// program goes through runuser, because initdb and the server refuse to run as root. One that
// cannot start, outlasts timeoutMs, crashes or returns other than 0 has failed, and err gets its
// output.
bool OwnServer::run(const QStringList& args, QString* err, int timeoutMs) const {
  QProcess p;
  p.setWorkingDirectory(dir_.path());
  p.setProcessChannelMode(QProcess::MergedChannels);
  const QString program = QDir(bindir_).filePath(args.first());
  if (geteuid() == 0) {
    p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), account_, QStringLiteral("--"), program} + args.mid(1));
  } else {
    p.start(program, args.mid(1));
  }
  if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    if (p.state() != QProcess::NotRunning) p.kill();
    if (err) *err = args.first() + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll());
    return false;
  }
  return true;
}

bool OwnServer::start(QString* err) {
  bindir_ = qEnvironmentVariable("DRAVIX_PG_BINDIR");
  account_ = qEnvironmentVariable("DRAVIX_PG_OSUSER");
  if (bindir_.isEmpty() || !dir_.isValid()) {
    if (err) *err = QStringLiteral("DRAVIX_PG_BINDIR is not set (run under scripts/pgtest)");
    return false;
  }
  if (account_.isEmpty()) account_ = qEnvironmentVariable("USER");
  // The server's account owns the folder.
  QFile::setPermissions(dir_.path(), QFileDevice::Permissions(0x7755));
  if (geteuid() == 0) {
    const passwd* pw = getpwnam(account_.toLocal8Bit().constData());
    if (!pw || chown(QFile::encodeName(dir_.path()).constData(), pw->pw_uid, pw->pw_gid) != 0) {
      if (err) *err = QStringLiteral("cannot hand the folder to ") + account_;
      return false;
    }
  }
  data_ = QDir(dir_.path()).filePath(QStringLiteral("data"));
  if (!run({QStringLiteral("initdb"), QStringLiteral("-D"), data_, QStringLiteral("-U"), account_,
            QStringLiteral("--auth=trust"), QStringLiteral("--encoding=UTF8"),
            QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")},
           err))
    return false;
  // Appended lines win over those initdb wrote, since the last setting of a name counts.
  QFile conf(QDir(data_).filePath(QStringLiteral("postgresql.conf")));
  if (!conf.open(QIODevice::Append)) {
    if (err) *err = conf.errorString();
    return false;
  }
  conf.write(QStringLiteral("listen_addresses = ''\nunix_socket_directories = '%1'\nport = %2\n"
                            "fsync = off\nfull_page_writes = off\n")
                 .arg(dir_.path())
                 .arg(kPort)
                 .toUtf8());
  conf.close();
  return startAgain(err);
}

bool OwnServer::startAgain(QString* err) {
  running_ = run({QStringLiteral("pg_ctl"), QStringLiteral("-D"), data_, QStringLiteral("-l"),
                  QDir(dir_.path()).filePath(QStringLiteral("server.log")), QStringLiteral("-w"),
                  QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("start")},
                 err);
  return running_;
}

// The first matching line of pg_hba.conf decides, so the superuser's line has to stand before the
// one for all roles. The reload brings the rules to new connections without a restart.
bool OwnServer::requirePasswords(QString* err) {
  QFile hba(QDir(data_).filePath(QStringLiteral("pg_hba.conf")));
  if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    if (err) *err = hba.errorString();
    return false;
  }
  hba.write(QStringLiteral("local all %1 trust\nlocal all all scram-sha-256\n").arg(account_).toUtf8());
  hba.close();
  return run({QStringLiteral("pg_ctl"), QStringLiteral("-D"), data_, QStringLiteral("reload")}, err);
}

bool OwnServer::stop(const char* mode, QString* err) {
  if (!run({QStringLiteral("pg_ctl"), QStringLiteral("-D"), data_, QStringLiteral("-m"),
            QString::fromLatin1(mode), QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
            QStringLiteral("stop")},
           err))
    return false;
  // After a failed stop running_ stays true, and the destructor tries again.
  running_ = false;
  return true;
}

// dir_ is removed only after this body, so the server is stopped while its files are still there.
OwnServer::~OwnServer() {
  if (running_) stop("immediate", nullptr);
}

db::ConnectionSpec OwnServer::spec(const QString& database) const {
  db::ConnectionSpec s;
  s.kind = db::ConnectionSpec::Kind::Server;
  // libpq takes a host that begins with a slash as the socket's folder.
  s.host = dir_.path();
  s.port = kPort;
  s.user = account_;
  s.database = database;
  s.applicationName = QStringLiteral("dravix-own");
  return s;
}

bool OwnServer::exec(const QString& database, const QString& sql, QString* err) const {
  if (serverExec(spec(database), database, sql)) return true;
  if (err) *err = sql;
  return false;
}

QByteArray OwnServer::value(const QString& database, const QString& sql) const {
  QByteArray v;
  return serverExec(spec(database), database, sql, &v) ? v : QByteArray();
}

}  // namespace dbtest
