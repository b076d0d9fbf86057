// The server's administration: stores made, closed, marked, renamed,
// dropped and given; the lock that keeps two restores of a store apart;
// the stations' rights with the owner's password check functions; what
// the store check reads of a store's access and indexes. Each runs on a
// session of its own (postgres_conn.h), beside the engine, which it shares
// nothing else with. The password functions' SQL, and who may run them:
// "The password checks on the server" below.
#include "platform/db/server_admin.h"

#include <libpq-fe.h>

#include <QByteArray>
#include <QRandomGenerator>
#include <algorithm>
#include <functional>

#include "platform/db/postgres_conn.h"

namespace db {

using namespace pg;

namespace {

// One statement with bound values (text), counted.
Res execParams(PGconn* c, const char* sql, const QStringList& values) {
  std::vector<QByteArray> bytes;
  std::vector<const char*> vals;
  for (const QString& v : values) bytes.push_back(v.toUtf8());
  for (const QByteArray& b : bytes) vals.push_back(b.constData());
  ++gRoundTrips;
  return Res(PQexecParams(c, sql, int(vals.size()), nullptr, vals.data(), nullptr, nullptr, 0));
}

// Reads on one session: each statement runs while none before failed,
// each row to each; the first failure's reason in err.
class Reader {
 public:
  Reader(PGconn* c, QString* err, bool ok = true) : c_(c), err_(err), ok_(ok) {}
  bool ok() const { return ok_; }
  void rows(const char* sql, const std::function<void(PGresult*, int)>& each, const QStringList& values = {}) {
    if (!ok_) return;
    Res r = execParams(c_, sql, values);
    if (!r.ok()) {
      ok_ = false;
      if (err_) *err_ = errorText(c_, r.get());
      return;
    }
    for (int i = 0; i < PQntuples(r.get()); ++i) each(r.get(), i);
  }

 private:
  PGconn* c_;
  QString* err_;
  bool ok_;
};

// One statement with bound values on the maintenance database; each row to each.
bool maintenanceRows(const ConnectionSpec& spec, const char* sql, const QStringList& values,
                     const std::function<void(PGresult*, int)>& each, QString* err) {
  PGconn* c = connectMaintenance(spec, err);
  if (!c) return false;
  Reader read(c, err);
  read.rows(sql, each, values);
  PQfinish(c);
  return read.ok();
}

// Statements run in one transaction on the store itself.
bool execOnStore(const ConnectionSpec& spec, const QStringList& statements, QString* err) {
  if (!validStoreName(spec.database, err)) return false;
  PGconn* c = connect(spec, spec.database, err);
  if (!c) return false;
  bool ok = execOn(c, QStringLiteral("BEGIN"), err);
  for (const QString& sql : statements) ok = ok && execOn(c, sql, err);
  ok = ok && execOn(c, QStringLiteral("COMMIT"), err);
  PQfinish(c);
  return ok;
}

// Drops spec.database, which the login owns and which carries mark, never
// cutting a session: a session on the store makes the server refuse.
// ungrantedOnly: also only when no role was granted it (a store granted
// to a role is in use: no killed run grants). *refused as the header says.
// bareToo: a database without any mark goes too.
bool dropOwnMarked(const ConnectionSpec& spec, const QString& mark, bool ungrantedOnly, bool* refused, QString* err,
                   bool bareToo = false);

}  // namespace

void ServerLock::release() {
  // The lock goes with its session.
  if (c_) PQfinish(c_);
  c_ = nullptr;
}

bool ServerLock::tryLock(const ConnectionSpec& spec, int kind, const QString& name, bool& got, QString* err) {
  release();
  got = false;
  PGconn* c = connectMaintenance(spec, err);
  if (!c) return false;
  Reader read(c, err);
  read.rows("SELECT pg_catalog.pg_try_advisory_lock($1::integer, pg_catalog.hashtext($2))",
            [&](PGresult* r, int i) { got = qstrcmp(PQgetvalue(r, i, 0), "t") == 0; },
            {QString::number(kind), name});
  if (read.ok() && got) c_ = c;
  else PQfinish(c);
  return read.ok();
}

bool serverReachable(const ConnectionSpec& spec) {
  ConnParams p(spec, spec.database.isEmpty() ? QStringLiteral("postgres") : spec.database);
  return PQpingParams(p.keys(), p.values(), 0) == PQPING_OK;
}

bool createServerStore(const ConnectionSpec& spec, QString* err) {
  if (!validStoreName(spec.database, err)) return false;
  PGconn* c = connectMaintenance(spec, err);
  if (!c) return false;
  bool ok = execOn(c,
                   QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C' "
                                  "TEMPLATE template0")
                       .arg(quoteIdent(spec.database)),
                   err);
  PQfinish(c);
  return ok;
}

namespace {
bool dropStore(const ConnectionSpec& spec, bool force, QString* err) {
  if (!validStoreName(spec.database, err)) return false;
  PGconn* c = connectMaintenance(spec, err);
  if (!c) return false;
  QString sql = QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoteIdent(spec.database));
  if (force && PQserverVersion(c) >= 130000) sql += QStringLiteral(" WITH (FORCE)");
  bool ok = execOn(c, sql, err);
  PQfinish(c);
  return ok;
}
}  // namespace

bool dropServerStore(const ConnectionSpec& spec, QString* err) { return dropStore(spec, true, err); }
bool dropIdleServerStore(const ConnectionSpec& spec, QString* err) { return dropStore(spec, false, err); }

bool serverStoreExists(const ConnectionSpec& spec, bool& exists, QString* err) {
  exists = false;
  if (!validStoreName(spec.database, err)) return false;
  return maintenanceRows(spec, "SELECT 1 FROM pg_catalog.pg_database WHERE datname = $1", {spec.database},
                         [&](PGresult*, int) { exists = true; }, err);
}

bool closeServerStore(const ConnectionSpec& spec, QString* err) {
  const QString store = quoteIdent(spec.database);
  return execOnStore(spec,
                     {QStringLiteral("REVOKE ALL ON DATABASE %1 FROM PUBLIC").arg(store),
                      QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC")},
                     err);
}

namespace {

QString quoteLiteral(const QString& text) {
  QString t = text;
  t.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// ---------------------------------------------------------------------
// The password checks on the server. A station's role never reads a
// secret column (a user's password hash); the store's owner makes, for
// each such column, three functions that answer for it, every name the
// program's own (secretFunction: <table>_<column>_<what>):
//   <..>_settings(k text) -> text: what the hash of login k is made with
//     (its "$alg$...$" part), so that the station hashes what was typed
//     the same way; for a login without a hash the same form every time,
//     from the decoy key, so that it matches nothing and tells nothing.
//   <..>_matches(k text, candidate text) -> bigint: records the check of
//     candidate against the hash of k, counted against the limit of
//     failed checks (a check made while the login is locked fails), and
//     gives the check's ticket; checks of one login wait for each other.
//   <..>_answer(ticket bigint) -> text: the verdict of a ticket ('j' it
//     matched, 'n' it did not, 'z <limit> <seconds> <left>' the login is
//     locked), once, to the role that asked, after the check committed.
// They run as the owner (SECURITY DEFINER, a fixed search_path).
// Who may run them: no one by default (EXECUTE taken from PUBLIC); every
// role the store's catalogue records as granted (grantStationRights, the
// stations' and the administrators' roles) is given EXECUTE. The tables
// behind them (kCheckTables) are the owner's alone: no role is granted
// them, the checks are read by the owner's store check only.
// ---------------------------------------------------------------------

// 32 bytes of the system's cryptographic random source, as hex (only
// [0-9a-f]: safe inside a literal).
QString decoyKey() {
  quint32 words[8];
  QRandomGenerator::system()->fillRange(words);
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}

// The owner's tables of the password checks: the key of the decoy
// settings and the limits of failed checks (one row, changed by the
// administrator), and every check made, as the server saw it.
// No other role is granted either.
const char* const kCheckTables[] = {
    "CREATE TABLE IF NOT EXISTS public.\"_dravix_password\" (\"key\" text NOT NULL, "
    "\"failures\" integer NOT NULL DEFAULT 5 CHECK (\"failures\" > 0), "
    "\"lock_seconds\" integer NOT NULL DEFAULT 900 CHECK (\"lock_seconds\" >= 0))",
    // %1: a key drawn from this computer's cryptographic source (the
    // server's random() is not one, and the key keeps the decoys apart
    // from real settings).
    "INSERT INTO public.\"_dravix_password\" (\"key\") SELECT '%1' "
    "WHERE NOT EXISTS (SELECT 1 FROM public.\"_dravix_password\")",
    "CREATE TABLE IF NOT EXISTS public.\"_dravix_password_checks\" (\"id\" bigserial PRIMARY KEY, "
    "\"at\" timestamptz NOT NULL DEFAULT clock_timestamp(), \"login\" text NOT NULL, \"role\" text NOT NULL, "
    "\"client\" text NOT NULL DEFAULT '', \"matched\" boolean NOT NULL, \"locked\" boolean NOT NULL, "
    "\"answered\" boolean NOT NULL DEFAULT false)",
    "CREATE INDEX IF NOT EXISTS \"_dravix_password_checks_login\" ON public.\"_dravix_password_checks\" "
    "(\"login\", \"at\")",
};

// The owner's functions that check the secret col of table t (rows named
// by key column kc) without handing it out, and take EXECUTE from PUBLIC.
QStringList checkFunctions(const QString& t, const QString& col, const QString& kc, const QString& settings,
                           const QString& matches, const QString& answer, const QString& form) {
  const QString fixed = QStringLiteral("SECURITY DEFINER SET search_path = pg_catalog, pg_temp");
  const QString pattern = QString::fromLatin1(kPhcPatternLiteral);
  QStringList sql;
  // A store granted by an older version answered a check at once.
  sql << QStringLiteral("DO $d$ BEGIN IF EXISTS (SELECT 1 FROM pg_catalog.pg_proc WHERE oid = "
                        "pg_catalog.to_regprocedure('public.%1(text, text)') AND prorettype = 'boolean'::regtype) "
                        "THEN DROP FUNCTION public.%1(text, text); END IF; END $d$")
             .arg(matches);
  sql << QStringLiteral(
             "CREATE OR REPLACE FUNCTION public.%1(k text) RETURNS text LANGUAGE plpgsql STABLE %2 AS $f$ "
             "DECLARE s text; BEGIN "
             "SELECT COALESCE(%3, '') INTO s FROM public.%4 WHERE %5 = k LIMIT 1; "
             "IF s ~ %6 THEN RETURN regexp_replace(s, '\\$[^$]*$', ''); END IF; "
             "RETURN %7 || '$' || rtrim(encode(substr(sha256(convert_to((SELECT \"key\" FROM "
             "public.\"_dravix_password\" LIMIT 1) || '/' || upper(COALESCE(k, '')), 'UTF8')), 1, 16), "
             "'base64'), '='); END $f$")
             .arg(settings, fixed, col, t, kc, pattern, quoteLiteral(form));
  // Checks of one login wait for each other, so that each counts those
  // before it; a failure is every check that does not match (one made
  // while the login is locked included).
  sql << QStringLiteral(
             "CREATE OR REPLACE FUNCTION public.%1(k text, candidate text) RETURNS bigint LANGUAGE plpgsql "
             "VOLATILE %2 SET lock_timeout = '10s' AS $f$ "
             "DECLARE who text; s text; lim integer; secs integer; n bigint; locked boolean; ticket bigint; BEGIN "
             "SELECT \"failures\", \"lock_seconds\" INTO lim, secs FROM public.\"_dravix_password\" LIMIT 1; "
             "lim := COALESCE(lim, 5); secs := COALESCE(secs, 900); "
             "SELECT %3, COALESCE(%4, '') INTO who, s FROM public.%5 WHERE %3 = k LIMIT 1; "
             "who := COALESCE(who, k, ''); "
             "PERFORM pg_advisory_xact_lock(1148346743, hashtext(who)); "
             "SELECT count(*) INTO n FROM public.\"_dravix_password_checks\" WHERE \"login\" = who AND NOT "
             "\"matched\" AND \"at\" > clock_timestamp() - make_interval(secs => secs); "
             "locked := n >= lim; "
             "INSERT INTO public.\"_dravix_password_checks\" (\"login\", \"role\", \"client\", \"matched\", "
             "\"locked\") VALUES (who, session_user, COALESCE(current_setting('application_name', true), ''), "
             "COALESCE(NOT locked AND s ~ %6 AND s = candidate, false), locked) RETURNING \"id\" INTO ticket; "
             "RETURN ticket; END $f$")
             .arg(matches, fixed, kc, col, t, pattern);
  sql << QStringLiteral(
             "CREATE OR REPLACE FUNCTION public.%1(ticket bigint) RETURNS text LANGUAGE plpgsql VOLATILE %2 AS $f$ "
             "DECLARE c record; lim integer; secs integer; until timestamptz; BEGIN "
             "SELECT \"login\", \"matched\", \"locked\" INTO c FROM "
             "public.\"_dravix_password_checks\" WHERE \"id\" = ticket AND \"role\" = session_user AND NOT "
             "\"answered\" AND \"at\" > clock_timestamp() - interval '5 minutes'; "
             // Nothing is answered inside a transaction that has written
             // (the check itself, in it or in a savepoint of it, included):
             // rolled back, it would leave no record. The function's own
             // write comes after this test.
             "IF NOT FOUND OR txid_current_if_assigned() IS NOT NULL THEN RETURN 'n'; END IF; "
             "UPDATE public.\"_dravix_password_checks\" SET \"answered\" = true WHERE \"id\" = ticket; "
             "IF c.matched THEN RETURN 'j'; END IF; "
             "IF NOT c.locked THEN RETURN 'n'; END IF; "
             "SELECT \"failures\", \"lock_seconds\" INTO lim, secs FROM public.\"_dravix_password\" LIMIT 1; "
             "lim := COALESCE(lim, 5); secs := COALESCE(secs, 900); "
             "SELECT \"at\" + make_interval(secs => secs) INTO until FROM public.\"_dravix_password_checks\" "
             "WHERE \"login\" = c.login AND NOT \"matched\" ORDER BY \"at\" DESC OFFSET lim - 1 LIMIT 1; "
             "RETURN 'z ' || lim || ' ' || secs || ' ' || GREATEST(1, ceil(extract(epoch FROM "
             "COALESCE(until, clock_timestamp()) - clock_timestamp())))::bigint; END $f$")
             .arg(answer, fixed);
  for (const QString& f : {settings + QStringLiteral("(text)"), matches + QStringLiteral("(text, text)"),
                           answer + QStringLiteral("(bigint)")})
    sql << QStringLiteral("REVOKE ALL ON FUNCTION public.%1 FROM PUBLIC").arg(f);
  return sql;
}
// Every role the store records as granted may run the check function f
// (its arguments with it), also when it was made anew just now.
QString grantCheckFunction(const QString& f) {
  return QStringLiteral("DO $e$ DECLARE n text; BEGIN FOR n IN SELECT substr(\"name\", 7 + position(' ' IN "
                        "substr(\"name\", 7))) FROM public.\"_dravix_schema\" WHERE \"name\" LIKE ' ROLE %' LOOP "
                        "IF EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = n) THEN "
                        "EXECUTE format('GRANT EXECUTE ON FUNCTION public.%1 TO %I', n); END IF; END LOOP; END $e$")
      .arg(f);
}

// ---------------------------------------------------------------------
// The stations' rights.

bool validRoleName(const QString& role, QString* err) {
  if (!role.isEmpty() && role.toUtf8().size() <= 63 &&
      std::none_of(role.begin(), role.end(), [](QChar ch) { return ch.unicode() < 0x20 || ch.unicode() == 0x7f; }))
    return true;
  if (err) *err = QStringLiteral("Neplatné jméno role \"%1\" (1 až 63 bajtů, bez řídicích znaků)").arg(role);
  return false;
}

// One transaction of grants on the store for one role: each statement
// runs while none before failed; the first failure is the reason.
class Grants {
 public:
  Grants(PGconn* c, const ConnectionSpec& spec, const QString& role, QString* err)
      : c_(c), spec_(spec), role_(role), r_(quoteIdent(role)), err_(err) {
    ok_ = execOn(c_, QStringLiteral("BEGIN"), err_);
  }
  bool ok() const { return ok_; }
  const QString& role() const { return r_; }  // quoted
  Res exec(const QString& sql, const QStringList& values = {}) {
    if (!ok_) return Res();
    Res res = execParams(c_, sql.toUtf8().constData(), values);
    if (!res.ok()) {
      ok_ = false;
      if (err_) *err_ = reason(res.get());
    }
    return res;
  }
  bool commit() { return ok_ && execOn(c_, QStringLiteral("COMMIT"), err_); }

 private:
  QString reason(const PGresult* res) const {
    const char* state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
    const QString text = errorText(c_, res);
    if (qstrcmp(state, "42704") == 0) return QStringLiteral("Role \"%1\" na serveru neexistuje\n%2").arg(role_, text);
    if (qstrcmp(state, "42501") == 0)
      return QStringLiteral("Práva stanic může přidělit jen vlastník databáze %1\n%2").arg(spec_.database, text);
    return text;
  }
  PGconn* c_;
  const ConnectionSpec& spec_;
  QString role_, r_;
  QString* err_;
  bool ok_ = false;
};

// The store itself and its catalogue; what the role held before (an
// earlier, wider grant included) goes.
void resetRights(Grants& g, const QString& database) {
  const QString& r = g.role();
  for (const QString& sql :
       {QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(quoteIdent(database), r),
        QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(r),
        QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA public FROM %1").arg(r),
        QStringLiteral("REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM %1").arg(r),
        QStringLiteral("REVOKE ALL ON ALL FUNCTIONS IN SCHEMA public FROM %1").arg(r),
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public REVOKE ALL ON TABLES FROM %1").arg(r),
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public REVOKE ALL ON SEQUENCES FROM %1").arg(r),
        QStringLiteral("GRANT SELECT ON TABLE public.%1 TO %2").arg(quoteIdent(QStringLiteral("_dravix_schema")), r)})
    g.exec(sql);
}

// What the role may do with the table of sg, its secrets aside.
void grantTable(Grants& g, const StationGrant& sg) {
  const QString t = pgName(sg.table);
  const QString& r = g.role();
  const bool hidden = !sg.secrets.isEmpty() && !sg.secretsReadable;
  QStringList rights;
  if ((sg.rights & StationGrant::Read) && !hidden) rights << QStringLiteral("SELECT");
  if (sg.rights & StationGrant::Add) rights << QStringLiteral("INSERT");
  if (sg.rights & StationGrant::Change) rights << QStringLiteral("UPDATE");
  if (sg.rights & StationGrant::Remove) rights << QStringLiteral("DELETE");
  if (!rights.isEmpty())
    g.exec(QStringLiteral("GRANT %1 ON TABLE public.%2 TO %3").arg(rights.join(QStringLiteral(", ")), t, r));
  // Only these columns changed (a journal's card number).
  if (!(sg.rights & StationGrant::Change) && !sg.changeColumns.isEmpty()) {
    QStringList cols;
    for (const QString& col : sg.changeColumns) cols << pgName(col);
    g.exec(QStringLiteral("GRANT UPDATE (%1) ON TABLE public.%2 TO %3").arg(cols.join(QStringLiteral(", ")), t, r));
  }
  if (!hidden || !(sg.rights & StationGrant::Read)) return;
  // Every column but the secrets read; the secrets only checked, by the
  // owner's functions.
  QStringList secret;
  for (const QString& col : sg.secrets) secret << col.toLower();
  Res cols = g.exec(QStringLiteral("SELECT attname FROM pg_catalog.pg_attribute WHERE attrelid = $1::regclass "
                                   "AND attnum > 0 AND NOT attisdropped ORDER BY attnum"),
                    {QStringLiteral("public.") + t});
  QStringList readable;
  for (int i = 0; g.ok() && i < PQntuples(cols.get()); ++i) {
    const QString name = QString::fromUtf8(PQgetvalue(cols.get(), i, 0));
    if (!secret.contains(name)) readable << quoteIdent(name);
  }
  if (g.ok() && !readable.isEmpty())
    g.exec(QStringLiteral("GRANT SELECT (%1) ON TABLE public.%2 TO %3").arg(readable.join(QStringLiteral(", ")), t, r));
}

// The check functions of the secrets of sg, made anew; their names with
// their arguments added to functions.
void makeCheckFunctions(Grants& g, const StationGrant& sg, QStringList& functions) {
  for (const QString& col : sg.secrets) {
    const QString settings = quoteIdent(secretFunction(sg.table, col, "settings"));
    const QString matches = quoteIdent(secretFunction(sg.table, col, "matches"));
    const QString answer = quoteIdent(secretFunction(sg.table, col, "answer"));
    for (const QString& sql :
         checkFunctions(pgName(sg.table), pgName(col), pgName(sg.secretKey), settings, matches, answer, sg.secretForm))
      g.exec(sql);
    functions << settings + QStringLiteral("(text)") << matches + QStringLiteral("(text, text)")
              << answer + QStringLiteral("(bigint)");
  }
}

}  // namespace

bool grantStationRights(const ConnectionSpec& spec, const QString& role, const std::vector<StationGrant>& plan,
                        QString* err, bool admin) {
  if (!validRoleName(role, err) || !validStoreName(spec.database, err)) return false;
  PGconn* c = connect(spec, spec.database, err);
  if (!c) return false;
  // The role's name goes into a statement only as a quoted identifier
  // (quoteIdent, or format('%I') on the server) and as a bound value.
  Grants g(c, spec, role, err);
  resetRights(g, spec.database);
  bool checkTables = false;
  QStringList functions;  // the check functions, with their arguments
  for (const StationGrant& sg : plan) {
    grantTable(g, sg);
    if (sg.secrets.isEmpty()) continue;
    if (!checkTables) {
      for (const char* sql : kCheckTables) {
        QString text = QString::fromUtf8(sql);
        if (text.contains(QLatin1String("'%1'"))) text = text.arg(decoyKey());
        g.exec(text);
      }
      checkTables = true;
    }
    makeCheckFunctions(g, sg, functions);
  }
  // The store check tells this role's rights from those given behind the
  // program's back.
  g.exec(QStringLiteral("DELETE FROM public.\"_dravix_schema\" WHERE \"name\" IN ($1, $2)"),
         {QStringLiteral(" ROLE STATION ") + role, QStringLiteral(" ROLE ADMIN ") + role});
  g.exec(QStringLiteral("INSERT INTO public.\"_dravix_schema\" (\"name\", \"shape\") VALUES ($1, 0)"),
         {(admin ? QStringLiteral(" ROLE ADMIN ") : QStringLiteral(" ROLE STATION ")) + role});
  for (const QString& f : functions) g.exec(grantCheckFunction(f));
  const bool ok = g.commit();
  PQfinish(c);
  return ok;
}

bool reopenServerStore(const ConnectionSpec& spec, QString* err) {
  return execOnStore(
      spec,
      {QStringLiteral("DO $r$ DECLARE n text; BEGIN FOR n IN SELECT substr(\"name\", 7 + position(' ' IN "
                      "substr(\"name\", 7))) FROM public.\"_dravix_schema\" WHERE \"name\" LIKE ' ROLE %' LOOP "
                      "IF EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = n) THEN "
                      "EXECUTE format('GRANT CONNECT ON DATABASE %I TO %I', current_database(), n); END IF; "
                      "END LOOP; END $r$")},
      err);
}

bool serverStoreMark(const ConnectionSpec& spec, ServerStoreMark& out, QString* err) {
  out = ServerStoreMark();
  if (!validStoreName(spec.database, err)) return false;
  return maintenanceRows(
      spec,
      "SELECT COALESCE(pg_catalog.shobj_description(d.oid, 'pg_database'), ''), "
      "d.datdba = (SELECT r.oid FROM pg_catalog.pg_roles r WHERE r.rolname = current_user) "
      "FROM pg_catalog.pg_database d WHERE d.datname = $1",
      {spec.database},
      [&](PGresult* r, int i) {
        out.exists = true;
        out.mark = QString::fromUtf8(PQgetvalue(r, i, 0));
        out.ownedByLogin = qstrcmp(PQgetvalue(r, i, 1), "t") == 0;
      },
      err);
}

bool markServerStore(const ConnectionSpec& spec, const QString& mark, QString* err) {
  if (!validStoreName(spec.database, err)) return false;
  PGconn* c = connectMaintenance(spec, err);
  if (!c) return false;
  char* lit = PQescapeLiteral(c, mark.toUtf8().constData(), size_t(mark.toUtf8().size()));
  bool ok = lit != nullptr;
  if (ok) {
    ok = execOn(c, QStringLiteral("COMMENT ON DATABASE %1 IS %2").arg(quoteIdent(spec.database), QString::fromUtf8(lit)),
                err);
    PQfreemem(lit);
  } else if (err) {
    *err = QString::fromUtf8(PQerrorMessage(c));
  }
  PQfinish(c);
  return ok;
}

bool renameServerStore(const ConnectionSpec& spec, const QString& name, QString* err) {
  if (!validStoreName(spec.database, err) || !validStoreName(name, err)) return false;
  PGconn* c = connectMaintenance(spec, err);
  if (!c) return false;
  const bool ok =
      execOn(c, QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quoteIdent(spec.database), quoteIdent(name)), err);
  PQfinish(c);
  return ok;
}

bool dropMarkedServerStore(const ConnectionSpec& spec, const QString& mark, bool* refused, QString* err) {
  return dropOwnMarked(spec, mark, true, refused, err);
}

bool ownedServerStores(const ConnectionSpec& spec, const QString& prefix, std::vector<OwnedServerStore>& out,
                       QString* err) {
  out.clear();
  return maintenanceRows(
      spec,
      "SELECT d.datname, COALESCE(pg_catalog.shobj_description(d.oid, 'pg_database'), '') "
      "FROM pg_catalog.pg_database d WHERE left(d.datname, length($1)) = $1 "
      "AND d.datdba = (SELECT r.oid FROM pg_catalog.pg_roles r WHERE r.rolname = current_user) ORDER BY 1",
      {prefix},
      [&](PGresult* r, int i) {
        out.push_back({QString::fromUtf8(PQgetvalue(r, i, 0)), QString::fromUtf8(PQgetvalue(r, i, 1))});
      },
      err);
}

bool dropIdleMarkedServerStore(const ConnectionSpec& spec, const QString& mark, bool* refused, QString* err) {
  return dropOwnMarked(spec, mark, false, refused, err);
}

bool dropIdleRecordedServerStore(const ConnectionSpec& spec, const QString& mark, bool* refused, QString* err) {
  return dropOwnMarked(spec, mark, false, refused, err, true);
}

namespace {

// Whether a role was granted spec.database (the store's catalogue records
// it); false when it cannot be read.
bool grantedToRoles(const ConnectionSpec& spec, bool& granted, QString* err) {
  granted = false;
  PGconn* c = connect(spec, spec.database, err);
  if (!c) return false;
  Reader read(c, err);
  bool catalogue = false;
  read.rows("SELECT pg_catalog.to_regclass('public._dravix_schema') IS NOT NULL",
            [&](PGresult* r, int i) { catalogue = qstrcmp(PQgetvalue(r, i, 0), "t") == 0; });
  if (catalogue)
    read.rows("SELECT count(*) FROM public.\"_dravix_schema\" WHERE \"name\" LIKE ' ROLE %'",
              [&](PGresult* r, int i) { granted = qstrcmp(PQgetvalue(r, i, 0), "0") != 0; });
  PQfinish(c);
  return read.ok();
}

bool dropOwnMarked(const ConnectionSpec& spec, const QString& mark, bool ungrantedOnly, bool* refused, QString* err,
                   bool bareToo) {
  *refused = false;
  ServerStoreMark m;
  if (!serverStoreMark(spec, m, err)) return false;
  if (!m.exists) return true;
  *refused = true;
  if (!(bareToo && m.mark.isEmpty()) && (mark.isEmpty() || m.mark != mark)) {
    if (err) *err = QStringLiteral("databáze nenese značku tohoto běhu");
    return false;
  }
  if (!m.ownedByLogin) {
    if (err) *err = QStringLiteral("databáze nepatří přihlášené roli");
    return false;
  }
  if (ungrantedOnly) {
    bool inUse = false;
    if (!grantedToRoles(spec, inUse, err)) return false;
    if (inUse) {
      if (err) *err = QStringLiteral("databáze byla přidělena rolím stanic, je používána");
      return false;
    }
  }
  // Without FORCE: a session on the store makes the server refuse.
  PGconn* c = connectMaintenance(spec, err);
  if (!c) return false;
  const bool ok = execOn(c, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoteIdent(spec.database)), err);
  PQfinish(c);
  if (ok) *refused = false;
  return ok;
}

}  // namespace

bool serverLogin(const ConnectionSpec& spec, QString& role, bool& superuser, QString* err) {
  role.clear();
  superuser = false;
  return maintenanceRows(
      spec, "SELECT current_user, rolsuper FROM pg_catalog.pg_roles WHERE rolname = current_user", {},
      [&](PGresult* r, int i) {
        role = QString::fromUtf8(PQgetvalue(r, i, 0));
        superuser = qstrcmp(PQgetvalue(r, i, 1), "t") == 0;
      },
      err);
}

bool serverRoleExists(const ConnectionSpec& spec, const QString& role, bool& exists, QString* err) {
  exists = false;
  return maintenanceRows(
      spec, "SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = $1", {role}, [&](PGresult*, int) { exists = true; },
      err);
}

bool giveServerStore(const ConnectionSpec& spec, const QString& role, QString* err) {
  if (!validStoreName(spec.database, err)) return false;
  PGconn* c = connectMaintenance(spec, err);
  if (!c) return false;
  const bool ok =
      execOn(c, QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(quoteIdent(spec.database), quoteIdent(role)), err);
  PQfinish(c);
  return ok;
}

bool serverStoreAccess(const ConnectionSpec& spec, StoreAccess& out, QString* err) {
  out = StoreAccess();
  if (!validStoreName(spec.database, err)) return false;
  PGconn* c = connect(spec, spec.database, err);
  if (!c) return false;
  Reader read(c, err);
  auto text = [](PGresult* r, int i, int col) { return QString::fromUtf8(PQgetvalue(r, i, col)); };
  read.rows("SELECT pg_catalog.pg_get_userbyid(datdba) FROM pg_catalog.pg_database WHERE datname = current_database()",
       [&](PGresult* r, int i) { out.owner = text(r, i, 0); });
  read.rows("SELECT pg_catalog.pg_get_userbyid(m.member) FROM pg_catalog.pg_auth_members m JOIN pg_catalog.pg_database d "
       "ON d.datname = current_database() AND m.roleid = d.datdba JOIN pg_catalog.pg_roles u ON u.oid = m.member "
       "WHERE NOT u.rolsuper ORDER BY 1",
       [&](PGresult* r, int i) { out.ownerMembers << text(r, i, 0); });
  read.rows("SELECT \"name\" FROM public.\"_dravix_schema\" WHERE \"name\" LIKE ' ROLE %' ORDER BY 1",
       [&](PGresult* r, int i) {
         const QString n = text(r, i, 0);
         if (n.startsWith(QLatin1String(" ROLE STATION "))) out.stationRoles << n.mid(14);
         else if (n.startsWith(QLatin1String(" ROLE ADMIN "))) out.adminRoles << n.mid(12);
       });
  // Every grant to a role that is neither the object's owner nor a superuser.
  read.rows("WITH g AS ("
       " SELECT '' AS obj, a.grantee, a.privilege_type AS priv, d.datdba AS owner FROM pg_catalog.pg_database d,"
       "  aclexplode(COALESCE(d.datacl, acldefault('d'::\"char\", d.datdba))) a WHERE d.datname = current_database()"
       " UNION ALL SELECT 'schema public', a.grantee, a.privilege_type, n.nspowner FROM pg_catalog.pg_namespace n,"
       "  aclexplode(COALESCE(n.nspacl, acldefault('n'::\"char\", n.nspowner))) a WHERE n.nspname = 'public'"
       " UNION ALL SELECT c.relname, a.grantee, a.privilege_type, c.relowner FROM pg_catalog.pg_class c"
       "  JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace,"
       "  aclexplode(COALESCE(c.relacl, acldefault((CASE WHEN c.relkind = 'S' THEN 's' ELSE 'r' END)::\"char\", c.relowner))) a"
       "  WHERE n.nspname = 'public' AND c.relkind IN ('r', 'p', 'v', 'm', 'S', 'f')"
       " UNION ALL SELECT c.relname, a.grantee, a.privilege_type || ' (' || t.attname || ')', c.relowner"
       "  FROM pg_catalog.pg_attribute t JOIN pg_catalog.pg_class c ON c.oid = t.attrelid"
       "  JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace, aclexplode(t.attacl) a"
       "  WHERE n.nspname = 'public' AND t.attnum > 0 AND NOT t.attisdropped AND t.attacl IS NOT NULL"
       " UNION ALL SELECT p.proname, a.grantee, a.privilege_type, p.proowner FROM pg_catalog.pg_proc p"
       "  JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace,"
       "  aclexplode(COALESCE(p.proacl, acldefault('f'::\"char\", p.proowner))) a WHERE n.nspname = 'public'"
       "  AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_depend e WHERE e.objid = p.oid AND e.deptype = 'e'))"
       " SELECT CASE WHEN g.grantee = 0 THEN 'PUBLIC' ELSE pg_catalog.pg_get_userbyid(g.grantee) END, g.obj, g.priv"
       " FROM g LEFT JOIN pg_catalog.pg_roles u ON u.oid = g.grantee"
       " WHERE g.grantee <> g.owner AND NOT COALESCE(u.rolsuper, false) ORDER BY 1, 2, 3",
       [&](PGresult* r, int i) { out.grants.push_back({text(r, i, 0), text(r, i, 1), text(r, i, 2)}); });
  read.rows("SELECT CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE pg_catalog.pg_get_userbyid(a.grantee) END,"
       " pg_catalog.pg_get_userbyid(d.defaclrole) || ': ' || CASE d.defaclobjtype WHEN 'r' THEN 'tabulky'"
       " WHEN 'S' THEN 'sekvence' WHEN 'f' THEN 'funkce' WHEN 'T' THEN 'typy' WHEN 'n' THEN 'schémata'"
       " ELSE d.defaclobjtype::text END, a.privilege_type"
       " FROM pg_catalog.pg_default_acl d, aclexplode(d.defaclacl) a"
       " WHERE a.grantee <> d.defaclrole ORDER BY 1, 2, 3",
       [&](PGresult* r, int i) { out.defaults.push_back({text(r, i, 0), text(r, i, 1), text(r, i, 2)}); });
  read.rows("SELECT c.relname, pg_catalog.pg_get_userbyid(c.relowner) FROM pg_catalog.pg_class c"
       " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace JOIN pg_catalog.pg_database d"
       " ON d.datname = current_database() WHERE n.nspname = 'public'"
       " AND c.relkind IN ('r', 'p', 'v', 'm', 'S', 'f') AND c.relowner <> d.datdba ORDER BY 1",
       [&](PGresult* r, int i) { out.foreignOwners.emplace_back(text(r, i, 0), text(r, i, 1)); });
  bool checks = false;
  read.rows("SELECT 1 FROM pg_catalog.pg_class WHERE oid = pg_catalog.to_regclass('public.\"_dravix_password_checks\"')"
       " AND pg_catalog.has_table_privilege(oid, 'SELECT')",
       [&](PGresult*, int) { checks = true; });
  if (checks)
    read.rows("SELECT to_char(\"at\", 'YYYY-MM-DD HH24:MI:SS'), \"login\", \"role\", \"client\","
         " CASE WHEN \"locked\" THEN 'j' ELSE 'n' END FROM public.\"_dravix_password_checks\""
         " WHERE NOT \"matched\" AND \"at\" > clock_timestamp() - interval '30 days' ORDER BY \"at\", \"id\"",
         [&](PGresult* r, int i) {
           out.failedChecks.push_back(
               {text(r, i, 0), text(r, i, 1), text(r, i, 2), text(r, i, 3), text(r, i, 4) == QLatin1String("j")});
         });
  PQfinish(c);
  return read.ok();
}

bool serverStoreIntegrity(const ConnectionSpec& spec, QStringList* problems, QString* err) {
  problems->clear();
  if (!validStoreName(spec.database, err)) return false;
  PGconn* c = connect(spec, spec.database, err);
  if (!c) return false;
  Reader read(c, err, execOn(c, QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"), err));
  // An index a failed build left behind is used by no query and kept by no write.
  read.rows("SELECT c.relname FROM pg_catalog.pg_index i "
       "JOIN pg_catalog.pg_class c ON c.oid = i.indexrelid "
       "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
       "WHERE n.nspname = current_schema() AND NOT (i.indisvalid AND i.indisready) ORDER BY 1",
       [&](PGresult* r, int i) {
         problems->append(QStringLiteral("index %1 je neplatný").arg(QString::fromUtf8(PQgetvalue(r, i, 0))));
       });
  // Name indexes are ordered by the ICU collation: another version of its
  // rules may order them otherwise than they were built.
  read.rows("SELECT collversion, pg_catalog.pg_collation_actual_version(oid) FROM "
       "pg_catalog.pg_collation WHERE collname = 'dravix_cs' AND collversion IS NOT NULL",
       [&](PGresult* r, int i) {
         const QString stored = QString::fromUtf8(PQgetvalue(r, i, 0));
         const QString now = QString::fromUtf8(PQgetvalue(r, i, 1));
         if (!PQgetisnull(r, i, 1) && stored != now)
           problems->append(QStringLiteral("řazení dravix_cs má verzi %1, indexy jmen byly "
                                           "vytvořeny ve verzi %2 (REINDEX)")
                                .arg(now, stored));
       });
  // The indexes themselves, where the server offers their check.
  bool amcheck = false;
  read.rows("SELECT 1 FROM pg_catalog.pg_extension WHERE extname = 'amcheck'",
       [&](PGresult*, int) { amcheck = true; });
  if (amcheck) {
    QStringList indexes;
    read.rows("SELECT c.oid::text, c.relname FROM pg_catalog.pg_index i "
         "JOIN pg_catalog.pg_class c ON c.oid = i.indexrelid "
         "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
         "JOIN pg_catalog.pg_am a ON a.oid = c.relam "
         "WHERE n.nspname = current_schema() AND a.amname = 'btree' AND i.indisvalid ORDER BY 2",
         [&](PGresult* r, int i) {
           indexes << QString::fromUtf8(PQgetvalue(r, i, 0)) + QLatin1Char(' ') +
                          QString::fromUtf8(PQgetvalue(r, i, 1));
         });
    for (const QString& ix : indexes) {
      if (!read.ok()) break;
      Res r = execParams(c, "SELECT bt_index_check($1::oid::regclass)", {ix.section(QLatin1Char(' '), 0, 0)});
      if (!r.ok())
        problems->append(QStringLiteral("index %1: %2")
                             .arg(ix.section(QLatin1Char(' '), 1), errorText(c, r.get())));
    }
  }
  PQfinish(c);
  return read.ok();
}

bool serverStoreLargeObjects(const ConnectionSpec& spec, QStringList* objects, QString* err) {
  objects->clear();
  if (!validStoreName(spec.database, err)) return false;
  PGconn* c = connect(spec, spec.database, err);
  if (!c) return false;
  ++gRoundTrips;
  // The catalogue of large objects is readable by every role (their data are not).
  Res r(PQexec(c, "SELECT oid::text, pg_catalog.pg_get_userbyid(lomowner) FROM pg_catalog.pg_largeobject_metadata "
                  "ORDER BY oid"));
  const bool ok = r.ok();
  if (ok) {
    for (int i = 0; i < PQntuples(r.get()); ++i)
      objects->append(QString::fromUtf8(PQgetvalue(r.get(), i, 0)) + QLatin1Char(' ') +
                      QString::fromUtf8(PQgetvalue(r.get(), i, 1)));
  } else if (err) {
    *err = errorText(c, r.get());
  }
  PQfinish(c);
  return ok;
}

}  // namespace db
