#pragma once
// A PostgreSQL cluster of one test's own, which the test may stop (fast or
// immediate) and start again to see how the program lives through an
// outage: the cluster the other tests share is never touched. It runs the
// server programs scripts/pgtest names (DRAVIX_PG_BINDIR) as the account it
// names (DRAVIX_PG_OSUSER, when run as root), on a socket in its own folder,
// and is stopped and removed with the object.

#include <QString>
#include <QTemporaryDir>

#include "platform/db/connection.h"

namespace dbtest {

// Whether the server programs are known (under scripts/pgtest).
bool ownServerAvailable();

class OwnServer {
 public:
  OwnServer() = default;
  OwnServer(const OwnServer&) = delete;
  OwnServer& operator=(const OwnServer&) = delete;
  ~OwnServer();
  // Makes the cluster and starts it; false with the reason.
  bool start(QString* err);
  // mode: "fast" or "immediate".
  bool stop(const char* mode, QString* err);
  bool startAgain(QString* err);
  // Every role but the cluster's superuser logs in by its password from now on.
  bool requirePasswords(QString* err);
  // A store (database) on it, as the program connects to it.
  db::ConnectionSpec spec(const QString& database) const;
  // Runs a statement as the cluster's superuser on database; false with the reason.
  bool exec(const QString& database, const QString& sql, QString* err) const;
  // The first value a query gives (empty when it fails).
  QByteArray value(const QString& database, const QString& sql) const;

 private:
  bool run(const QStringList& args, QString* err, int timeoutMs = 60000) const;
  QTemporaryDir dir_;
  QString data_, bindir_, account_;
  bool running_ = false;
};

}  // namespace dbtest
