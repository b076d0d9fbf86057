// The sessions of the server engine and of the server's administration:
// connecting within a time limit, a failure's kind and words.
#include "platform/db/postgres_conn.h"

#ifdef _WIN32
#include <winsock2.h>
#define poll WSAPoll
#else
#include <poll.h>
#endif
#include <cerrno>

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <algorithm>

#include "platform/db/log.h"
#include "platform/db/postgres_engine.h"

namespace db {
namespace pg {

std::atomic<quint64> gRoundTrips{0};

namespace {

void quietNotices(void*, const char*) {}

// The kind of a failed connection attempt. libpq gives no result for it:
// the SQLSTATE is read from its message (written in the verbose form), and
// a role that does not exist, which the server reports under the code of
// every refused login, by the server's words.
PgError connectError(PGconn* c) {
  PgError e;
  const QByteArray m = c ? QByteArray(PQerrorMessage(c)) : QByteArray("out of memory");
  QByteArray code;
  for (const char* sev : {"FATAL:  ", "ERROR:  "}) {
    const int at = m.indexOf(sev);
    if (at >= 0 && code.isEmpty()) code = stateInMessage(m.mid(at));
  }
  if (!code.isEmpty()) {
    e.fault = serverFault(code);
    const int at = m.indexOf(code + ":");
    QByteArray prim = at >= 0 ? m.mid(at + 6).trimmed() : m.trimmed();
    if (prim.indexOf('\n') >= 0) prim.truncate(prim.indexOf('\n'));
    e.words = QString::fromUtf8(prim);
    // One code (28000) stands for every refused login: a role that does
    // not exist and one that may not log in are told by the server's whole
    // sentence (a server answering in another language: a refused login).
    if (code == "28000") {
      static const QRegularExpression noRole(QStringLiteral("^role \"[^\"]*\" does not exist$"));
      static const QRegularExpression noLogin(QStringLiteral("^role \"[^\"]*\" is not permitted to log in$"));
      const QString sentence = QString::fromUtf8(prim).trimmed();
      if (noRole.match(sentence).hasMatch()) e.fault = Fault::NoRole;
      else if (noLogin.match(sentence).hasMatch()) e.fault = Fault::NoLogin;
    }
  } else if (c && PQconnectionNeedsPassword(c)) {
    e.fault = Fault::Login;
    e.words = QStringLiteral("server žádá heslo, které v souboru hesel (~/.pgpass) pro tento server není");
  } else {
    // Refused, no socket, no such host, no answer in time.
    e.fault = Fault::Unreachable;
    e.words = firstLine(m);
  }
  e.detail = QString::fromUtf8(m).trimmed();
  return e;
}

}  // namespace

// The SQLSTATE a message of verbose error form carries ("FATAL:  28000:
// ..."), as libpq writes the errors of a connection attempt; empty: none.
QByteArray stateInMessage(const QByteArray& m) {
  const int colon = m.indexOf(":  ");
  if (colon < 0 || m.size() < colon + 9) return QByteArray();
  const QByteArray code = m.mid(colon + 3, 5);
  if (m.mid(colon + 8, 1) != ":") return QByteArray();
  for (char ch : code)
    if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z'))) return QByteArray();
  return code;
}

// The first line of a libpq message without its severity and code.
QString firstLine(const QByteArray& m) {
  QByteArray line = m.trimmed();
  const int nl = line.indexOf('\n');
  if (nl >= 0) line.truncate(nl);
  for (const char* sev : {"FATAL:  ", "ERROR:  ", "PANIC:  "})
    if (line.startsWith(sev)) line = line.mid(int(qstrlen(sev)));
  if (line.size() > 7 && line[5] == ':' && line[6] == ' ') line = line.mid(7).trimmed();
  return QString::fromUtf8(line);
}

PgError pgError(PGconn* c, const PGresult* r) {
  PgError e;
  const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
  const char* prim = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  if (!prim) {
    // No answer from the server: libpq's own words.
    const QByteArray m = r && *PQresultErrorMessage(r) ? QByteArray(PQresultErrorMessage(r))
                         : c                           ? QByteArray(PQerrorMessage(c))
                                                       : QByteArray();
    // libpq's own failures of a statement are those of the line (lost,
    // closed, out of step); its only other one is a lack of memory.
    const QByteArray code = state ? QByteArray(state) : stateInMessage(m);
    e.fault = !code.isEmpty()                   ? serverFault(code)
              : m.contains("out of memory") ? Fault::Other
                                                : Fault::Connection;
    e.words = firstLine(m);
    e.detail = QString::fromUtf8(m).trimmed();
    return e;
  }
  e.fault = state ? serverFault(state) : Fault::Other;
  e.words = QString::fromUtf8(prim);
  e.detail = QStringLiteral("%1 [%2]").arg(e.words, QString::fromLatin1(state ? state : "-----"));
  if (const char* det = PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL))
    e.detail += QStringLiteral("\n") + QString::fromUtf8(det);
  if (const char* hint = PQresultErrorField(r, PG_DIAG_MESSAGE_HINT))
    e.detail += QStringLiteral("\n") + QString::fromUtf8(hint);
  if (state && qstrcmp(state, "25P02") == 0)
    e.words = QStringLiteral("transakce byla po chybě předchozího příkazu zrušena");
  return e;
}

QString where(const ConnectionSpec& spec) {
  QString h = spec.host.isEmpty() || spec.host.startsWith(QLatin1Char('/'))
                  ? QStringLiteral("místní server") + (spec.host.isEmpty() ? QString() : QStringLiteral(" (") + spec.host + QLatin1Char(')'))
                  : spec.host;
  return spec.port > 0 ? h + QStringLiteral(", port %1").arg(spec.port) : h;
}

bool validStoreName(const QString& name, QString* err) {
  QByteArray b = name.toUtf8();
  bool ok = !name.isEmpty() && b.size() <= 63;
  for (QChar c : name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) ok = false;
  if (!ok && err)
    *err = QStringLiteral("Neplatný název databáze \"%1\" (1 až 63 bajtů, bez řídicích znaků)").arg(name);
  return ok;
}

// Connects with dbname; sets err (and why) and returns null on failure.
PGconn* connect(const ConnectionSpec& spec, const QString& dbname, QString* err, PgError* why, int timeoutMs) {
  ConnParams p(spec, dbname);
  PGconn* c = PQconnectStartParams(p.keys(), p.values(), 0);
  bool ok = false;
  bool late = false;
  if (c && PQstatus(c) != CONNECTION_BAD) {
    // The errors of the attempt carry their SQLSTATE.
    PQsetErrorVerbosity(c, PQERRORS_VERBOSE);
    QDeadlineTimer deadline(timeoutMs);
    PostgresPollingStatusType st = PGRES_POLLING_WRITING;
    for (;;) {
      if (st == PGRES_POLLING_OK || st == PGRES_POLLING_FAILED) break;
      pollfd pfd{};
      pfd.fd = PQsocket(c);
      pfd.events = st == PGRES_POLLING_READING ? POLLIN : POLLOUT;
      const qint64 left = deadline.remainingTime();
      const int n = left > 0 ? ::poll(&pfd, 1, int(left)) : 0;
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        late = true;
        break;
      }
      st = PQconnectPoll(c);
    }
    ok = st == PGRES_POLLING_OK && PQstatus(c) == CONNECTION_OK;
  }
  if (!ok) {
    PgError e = connectError(c);
    if (late) {
      e.fault = Fault::Unreachable;
      e.words = QStringLiteral("server neodpověděl do %1 s").arg(std::max(1, timeoutMs / 1000));
    }
    // A store that is not there, in our words.
    const QString reason = e.fault == Fault::Missing
                               ? QStringLiteral("Databáze %1 na serveru (%2) neexistuje").arg(dbname, where(spec))
                               : QStringLiteral("Nelze se připojit k databázi %1 (%2): %3")
                                     .arg(dbname, where(spec), faultReason(e.fault, e.words));
    if (err) *err = reason;
    logFailure(reason, e.detail);
    if (why) *why = e;
    if (c) PQfinish(c);
    return nullptr;
  }
  PQsetErrorVerbosity(c, PQERRORS_DEFAULT);
  PQsetNoticeProcessor(c, quietNotices, nullptr);
  return c;
}

// A session on the server's maintenance database (creating and dropping stores).
PGconn* connectMaintenance(const ConnectionSpec& spec, QString* err) {
  QString first;
  PgError why;
  PGconn* c = connect(spec, QStringLiteral("postgres"), &first, &why);
  // Only a missing maintenance database is worth a second try.
  if (!c && why.fault == Fault::Missing) c = connect(spec, QStringLiteral("template1"), nullptr);
  if (!c && err) *err = first;
  return c;
}

QString errorText(PGconn* c, const PGresult* r) {
  const PgError e = pgError(c, r);
  return faultReason(e.fault, e.words);
}

bool execOn(PGconn* c, const QString& sql, QString* err) {
  ++gRoundTrips;
  Res r(PQexec(c, sql.toUtf8().constData()));
  if (!r.ok()) {
    const PgError e = pgError(c, r.get());
    const QString reason = faultReason(e.fault, e.words);
    if (err) *err = reason;
    logFailure(reason, e.detail + QLatin1Char('\n') + sql);
    return false;
  }
  return true;
}

}  // namespace pg

quint64 serverRoundTrips() { return pg::gRoundTrips.load(std::memory_order_relaxed); }

}  // namespace db
