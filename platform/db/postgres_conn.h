#pragma once
// What the server engine and the server's administration share (inside
// platform/db only): a session on a store, a result that frees itself, a
// failure's kind and words, the names the program gives on the server.

#include <libpq-fe.h>

#include <QByteArray>
#include <QString>
#include <atomic>
#include <utility>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/fault.h"
#include "platform/db/sqlutil.h"

namespace db::pg {

// The waits for the server's answer on this process's connections.
extern std::atomic<quint64> gRoundTrips;

constexpr int kConnectTimeoutMs = 10000;

inline QString pgName(const QString& n) { return quoteIdent(n.toLower()); }

// A stored secret of the form "$alg$...$digest", as a literal of the
// server's regular expressions.
inline constexpr const char* kPhcPatternLiteral = R"('^\$[A-Za-z0-9-]+\$.*\$[^$]+$')";

// The owner's function that answers for a secret column of a table what a
// station may know of it ("settings" or "matches"), unquoted.
inline QString secretFunction(const QString& table, const QString& field, const char* what) {
  return (table + QLatin1Char('_') + field + QLatin1Char('_') + QLatin1String(what)).toLower();
}

// A result that frees itself.
class Res {
 public:
  explicit Res(PGresult* r = nullptr) : r_(r) {}
  ~Res() {
    if (r_) PQclear(r_);
  }
  Res(Res&& o) noexcept : r_(std::exchange(o.r_, nullptr)) {}
  Res& operator=(Res&& o) noexcept {
    if (this != &o) {
      if (r_) PQclear(r_);
      r_ = std::exchange(o.r_, nullptr);
    }
    return *this;
  }
  PGresult* get() const { return r_; }
  explicit operator bool() const { return r_ != nullptr; }
  ExecStatusType status() const { return r_ ? PQresultStatus(r_) : PGRES_FATAL_ERROR; }
  bool ok() const {
    ExecStatusType s = status();
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
  }

 private:
  PGresult* r_;
};

// A failure as the server (or libpq) tells it: its kind, the words a user
// may see on a second line, and the whole of it for the log.
struct PgError {
  Fault fault = Fault::Other;
  QString words;
  QString detail;
};

// The SQLSTATE a message of verbose error form carries ("FATAL:  28000:
// ..."), as libpq writes the errors of a connection attempt; empty: none.
QByteArray stateInMessage(const QByteArray& m);
// The first line of a libpq message without its severity and code.
QString firstLine(const QByteArray& m);
// The failure of a statement (r null: of the line itself).
PgError pgError(PGconn* c, const PGresult* r);

// Connection keywords of a spec; never a password (libpq finds one in the
// standard password file when the server asks).
class ConnParams {
 public:
  ConnParams(const ConnectionSpec& spec, const QString& dbname) {
    if (!spec.host.isEmpty()) add("host", spec.host);
    if (spec.port > 0) add("port", QString::number(spec.port));
    add("dbname", dbname);
    if (!spec.user.isEmpty()) add("user", spec.user);
    if (!spec.applicationName.isEmpty()) add("application_name", spec.applicationName);
    add("fallback_application_name", QStringLiteral("Dravix"));
    add("client_encoding", QStringLiteral("UTF8"));
    // A network that went away fails a statement in half a minute instead
    // of the system's quarter of an hour (TCP only; a socket ignores them).
    add("keepalives", QStringLiteral("1"));
    add("keepalives_idle", QStringLiteral("30"));
    add("keepalives_interval", QStringLiteral("10"));
    add("keepalives_count", QStringLiteral("3"));
    add("tcp_user_timeout", QStringLiteral("30000"));
    for (size_t i = 0; i < keys_.size(); ++i) {
      k_.push_back(keys_[i].constData());
      v_.push_back(vals_[i].constData());
    }
    k_.push_back(nullptr);
    v_.push_back(nullptr);
  }
  const char* const* keys() const { return k_.data(); }
  const char* const* values() const { return v_.data(); }

 private:
  void add(const char* k, const QString& v) {
    keys_.emplace_back(k);
    vals_.push_back(v.toUtf8());
  }
  std::vector<QByteArray> keys_, vals_;
  std::vector<const char*> k_, v_;
};

// The server's address as a message names it.
QString where(const ConnectionSpec& spec);
// A store's name the server takes (1 to 63 bytes, no control characters).
bool validStoreName(const QString& name, QString* err);
// Connects with dbname; sets err (and why) and returns null on failure.
PGconn* connect(const ConnectionSpec& spec, const QString& dbname, QString* err, PgError* why = nullptr,
                int timeoutMs = kConnectTimeoutMs);
// A session on the server's maintenance database (creating and dropping stores).
PGconn* connectMaintenance(const ConnectionSpec& spec, QString* err);
// A failed statement's reason, as a user reads it.
QString errorText(PGconn* c, const PGresult* r);
// Runs sql; a failure is logged with the statement and its reason set.
bool execOn(PGconn* c, const QString& sql, QString* err);

}  // namespace db::pg
