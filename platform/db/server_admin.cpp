// The server's administration: stores made, closed, marked, renamed,
// dropped and given; the stations' rights with the owner's password
// check functions; what the store check reads of a store's access and
// indexes. Each runs on a session of its own (postgres_conn.h), beside
// the engine, which it shares nothing else with.
#include "platform/db/server_admin.h"

#include <libpq-fe.h>

#include <QByteArray>
#include <algorithm>
#include <functional>

#include "platform/db/postgres_conn.h"

namespace db {

using namespace pg;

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

bool dropServerStore(const ConnectionSpec& spec, QString* err) {
  if (!validStoreName(spec.database, err)) return false;
  PGconn* c = connectMaintenance(spec, err);
  if (!c) return false;
  QString sql = QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoteIdent(spec.database));
  if (PQserverVersion(c) >= 130000) sql += QStringLiteral(" WITH (FORCE)");
  bool ok = execOn(c, sql, err);
  PQfinish(c);
  return ok;
}

bool serverStoreExists(const ConnectionSpec& spec, bool& exists, QString* err) {
  exists = false;
  if (!validStoreName(spec.database, err)) return false;
  PGconn* c = connectMaintenance(spec, err);
  if (!c) return false;
  QByteArray name = spec.database.toUtf8();
  const char* vals[] = {name.constData()};
  ++gRoundTrips;
  Res r(PQexecParams(c, "SELECT 1 FROM pg_catalog.pg_database WHERE datname = $1", 1, nullptr, vals,
                     nullptr, nullptr, 0));
  bool ok = r.ok();
  if (ok) exists = PQntuples(r.get()) > 0;
  else if (err) *err = errorText(c, r.get());
  PQfinish(c);
  return ok;
}

// Statements run in one transaction on the store itself.
static bool execOnStore(const ConnectionSpec& spec, const QStringList& statements, QString* err,
                        const std::function<QString(const char* state, const QString& text)>& explain = {}) {
  if (!validStoreName(spec.database, err)) return false;
  PGconn* c = connect(spec, spec.database, err);
  if (!c) return false;
  bool ok = execOn(c, QStringLiteral("BEGIN"), err);
  for (const QString& sql : statements) {
    if (!ok) break;
    ++gRoundTrips;
    Res r(PQexec(c, sql.toUtf8().constData()));
    if (!r.ok()) {
      ok = false;
      if (err) {
        const char* state = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE);
        const QString text = errorText(c, r.get());
        const QString own = explain ? explain(state ? state : "", text) : QString();
        *err = own.isEmpty() ? text : own;
      }
    }
  }
  ok = ok && execOn(c, QStringLiteral("COMMIT"), err);
  PQfinish(c);
  return ok;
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

// The owner's tables of the password checks: the key of the decoy
// settings and the limits of failed checks (one row, changed by the
// administrator), and every check made, as the server saw it.
// No other role is granted either.
const char* const kCheckTables[] = {
    "CREATE TABLE IF NOT EXISTS public.\"_dravix_password\" (\"key\" text NOT NULL, "
    "\"failures\" integer NOT NULL DEFAULT 5 CHECK (\"failures\" > 0), "
    "\"lock_seconds\" integer NOT NULL DEFAULT 900 CHECK (\"lock_seconds\" >= 0))",
    "INSERT INTO public.\"_dravix_password\" (\"key\") SELECT md5(random()::text || clock_timestamp()::text || "
    "pg_backend_pid()::text) || md5(random()::text) WHERE NOT EXISTS (SELECT 1 FROM public.\"_dravix_password\")",
    "CREATE TABLE IF NOT EXISTS public.\"_dravix_password_checks\" (\"id\" bigserial PRIMARY KEY, "
    "\"at\" timestamptz NOT NULL DEFAULT clock_timestamp(), \"login\" text NOT NULL, \"role\" text NOT NULL, "
    "\"client\" text NOT NULL DEFAULT '', \"matched\" boolean NOT NULL, \"locked\" boolean NOT NULL, "
    "\"answered\" boolean NOT NULL DEFAULT false)",
    "CREATE INDEX IF NOT EXISTS \"_dravix_password_checks_login\" ON public.\"_dravix_password_checks\" "
    "(\"login\", \"at\")",
};

// The owner's functions that check the secret col of table t (rows named
// by key column kc) without handing it out; every name is the program's
// own. settings: what a hash is made with (for a login without one, the
// same form every time, matching nothing); matches: records a check and
// gives its ticket; answer: the verdict of a ticket, once the check is
// committed, to the role that asked it.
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
             "SELECT \"login\", \"matched\", \"locked\", xmin::text AS x INTO c FROM "
             "public.\"_dravix_password_checks\" WHERE \"id\" = ticket AND \"role\" = session_user AND NOT "
             "\"answered\" AND \"at\" > clock_timestamp() - interval '5 minutes'; "
             // A check of this very transaction is not answered: rolled
             // back, it would leave no record.
             "IF NOT FOUND OR c.x = (txid_current_if_assigned() & 4294967295)::text THEN RETURN 'n'; END IF; "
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
}  // namespace

bool grantStationRights(const ConnectionSpec& spec, const QString& role, const std::vector<StationGrant>& plan,
                        QString* err, bool admin) {
  if (role.isEmpty() || role.toUtf8().size() > 63 ||
      std::any_of(role.begin(), role.end(), [](QChar ch) { return ch.unicode() < 0x20 || ch.unicode() == 0x7f; })) {
    if (err) *err = QStringLiteral("Neplatné jméno role \"%1\" (1 až 63 bajtů, bez řídicích znaků)").arg(role);
    return false;
  }
  if (!validStoreName(spec.database, err)) return false;
  PGconn* c = connect(spec, spec.database, err);
  if (!c) return false;
  // The role's name goes into a statement only as a quoted identifier
  // (quoteIdent, or format('%I') on the server) and as a bound value.
  const QString r = quoteIdent(role);
  bool ok = execOn(c, QStringLiteral("BEGIN"), err);
  auto exec = [&](const QString& sql, const QStringList& values = {}) {
    if (!ok) return Res();
    ++gRoundTrips;
    std::vector<QByteArray> bytes;
    std::vector<const char*> vals;
    for (const QString& v : values) bytes.push_back(v.toUtf8());
    for (const QByteArray& b : bytes) vals.push_back(b.constData());
    Res res(PQexecParams(c, sql.toUtf8().constData(), int(vals.size()), nullptr, vals.data(), nullptr, nullptr, 0));
    if (!res.ok()) {
      ok = false;
      if (err) {
        const char* state = PQresultErrorField(res.get(), PG_DIAG_SQLSTATE);
        const QString text = errorText(c, res.get());
        if (qstrcmp(state, "42704") == 0)
          *err = QStringLiteral("Role \"%1\" na serveru neexistuje\n%2").arg(role, text);
        else if (qstrcmp(state, "42501") == 0)
          *err = QStringLiteral("Práva stanic může přidělit jen vlastník databáze %1\n%2").arg(spec.database, text);
        else
          *err = text;
      }
    }
    return res;
  };
  for (const QString& sql :
       {QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(quoteIdent(spec.database), r),
        QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(r),
        // What the role held before (an earlier, wider grant included) goes.
        QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA public FROM %1").arg(r),
        QStringLiteral("REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM %1").arg(r),
        QStringLiteral("REVOKE ALL ON ALL FUNCTIONS IN SCHEMA public FROM %1").arg(r),
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public REVOKE ALL ON TABLES FROM %1").arg(r),
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public REVOKE ALL ON SEQUENCES FROM %1").arg(r),
        QStringLiteral("GRANT SELECT ON TABLE public.%1 TO %2").arg(quoteIdent(QStringLiteral("_dravix_schema")), r)})
    exec(sql);
  bool checkTables = false;
  QStringList functions;  // the check functions, with their arguments
  for (const StationGrant& g : plan) {
    const QString t = pgName(g.table);
    const bool hidden = !g.secrets.isEmpty() && !g.secretsReadable;
    QStringList rights;
    if ((g.rights & StationGrant::Read) && !hidden) rights << QStringLiteral("SELECT");
    if (g.rights & StationGrant::Add) rights << QStringLiteral("INSERT");
    if (g.rights & StationGrant::Change) rights << QStringLiteral("UPDATE");
    if (g.rights & StationGrant::Remove) rights << QStringLiteral("DELETE");
    if (!rights.isEmpty())
      exec(QStringLiteral("GRANT %1 ON TABLE public.%2 TO %3").arg(rights.join(QStringLiteral(", ")), t, r));
    // Only these columns changed (a journal's card number).
    if (!(g.rights & StationGrant::Change) && !g.changeColumns.isEmpty()) {
      QStringList cols;
      for (const QString& col : g.changeColumns) cols << pgName(col);
      exec(QStringLiteral("GRANT UPDATE (%1) ON TABLE public.%2 TO %3").arg(cols.join(QStringLiteral(", ")), t, r));
    }
    if (g.secrets.isEmpty()) continue;
    if (hidden && (g.rights & StationGrant::Read)) {
      // Every column but the secrets read; the secrets only checked, by
      // the owner's functions.
      QStringList secret;
      for (const QString& col : g.secrets) secret << col.toLower();
      Res cols = exec(QStringLiteral("SELECT attname FROM pg_catalog.pg_attribute WHERE attrelid = $1::regclass "
                                     "AND attnum > 0 AND NOT attisdropped ORDER BY attnum"),
                      {QStringLiteral("public.") + t});
      QStringList readable;
      for (int i = 0; ok && i < PQntuples(cols.get()); ++i) {
        const QString name = QString::fromUtf8(PQgetvalue(cols.get(), i, 0));
        if (!secret.contains(name)) readable << quoteIdent(name);
      }
      if (ok && !readable.isEmpty())
        exec(QStringLiteral("GRANT SELECT (%1) ON TABLE public.%2 TO %3")
                 .arg(readable.join(QStringLiteral(", ")), t, r));
    }
    if (!checkTables) {
      for (const char* sql : kCheckTables) exec(QString::fromUtf8(sql));
      checkTables = true;
    }
    for (const QString& col : g.secrets) {
      const QString settings = quoteIdent(secretFunction(g.table, col, "settings"));
      const QString matches = quoteIdent(secretFunction(g.table, col, "matches"));
      const QString answer = quoteIdent(secretFunction(g.table, col, "answer"));
      for (const QString& sql :
           checkFunctions(t, pgName(col), pgName(g.secretKey), settings, matches, answer, g.secretForm))
        exec(sql);
      functions << settings + QStringLiteral("(text)") << matches + QStringLiteral("(text, text)")
                << answer + QStringLiteral("(bigint)");
    }
  }
  // The store check tells this role's rights from those given behind the
  // program's back.
  exec(QStringLiteral("DELETE FROM public.\"_dravix_schema\" WHERE \"name\" IN ($1, $2)"),
       {QStringLiteral(" ROLE STATION ") + role, QStringLiteral(" ROLE ADMIN ") + role});
  exec(QStringLiteral("INSERT INTO public.\"_dravix_schema\" (\"name\", \"shape\") VALUES ($1, 0)"),
       {(admin ? QStringLiteral(" ROLE ADMIN ") : QStringLiteral(" ROLE STATION ")) + role});
  // Every role recorded (this one included) may run the checks, also when
  // a function was made anew just now.
  for (const QString& f : functions)
    exec(QStringLiteral("DO $e$ DECLARE n text; BEGIN FOR n IN SELECT substr(\"name\", 7 + position(' ' IN "
                        "substr(\"name\", 7))) FROM public.\"_dravix_schema\" WHERE \"name\" LIKE ' ROLE %' LOOP "
                        "IF EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = n) THEN "
                        "EXECUTE format('GRANT EXECUTE ON FUNCTION public.%1 TO %I', n); END IF; END LOOP; END $e$")
             .arg(f));
  ok = ok && execOn(c, QStringLiteral("COMMIT"), err);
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

namespace {
// One statement with bound values on the maintenance database; each row to each.
bool maintenanceRows(const ConnectionSpec& spec, const char* sql, const QStringList& values,
                     const std::function<void(PGresult*, int)>& each, QString* err) {
  PGconn* c = connectMaintenance(spec, err);
  if (!c) return false;
  std::vector<QByteArray> bytes;
  std::vector<const char*> vals;
  for (const QString& v : values) bytes.push_back(v.toUtf8());
  for (const QByteArray& b : bytes) vals.push_back(b.constData());
  ++gRoundTrips;
  Res r(PQexecParams(c, sql, int(vals.size()), nullptr, vals.data(), nullptr, nullptr, 0));
  const bool ok = r.ok();
  if (ok) {
    for (int i = 0; i < PQntuples(r.get()); ++i) each(r.get(), i);
  } else if (err) {
    *err = errorText(c, r.get());
  }
  PQfinish(c);
  return ok;
}
}  // namespace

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
  *refused = false;
  ServerStoreMark m;
  if (!serverStoreMark(spec, m, err)) return false;
  if (!m.exists) return true;
  *refused = true;
  if (mark.isEmpty() || m.mark != mark) {
    if (err) *err = QStringLiteral("databáze nenese značku tohoto běhu");
    return false;
  }
  if (!m.ownedByLogin) {
    if (err) *err = QStringLiteral("databáze nepatří přihlášené roli");
    return false;
  }
  // A store granted to a role is in use: no killed run grants.
  bool granted = false;
  {
    PGconn* c = connect(spec, spec.database, err);
    if (!c) return false;
    ++gRoundTrips;
    Res r(PQexec(c, "SELECT pg_catalog.to_regclass('public._dravix_schema') IS NOT NULL"));
    bool ok = r.ok();
    if (ok && qstrcmp(PQgetvalue(r.get(), 0, 0), "t") == 0) {
      ++gRoundTrips;
      Res g(PQexec(c, "SELECT count(*) FROM public.\"_dravix_schema\" WHERE \"name\" LIKE ' ROLE %'"));
      ok = g.ok();
      if (ok) granted = qstrcmp(PQgetvalue(g.get(), 0, 0), "0") != 0;
      else if (err) *err = errorText(c, g.get());
    } else if (!ok && err) {
      *err = errorText(c, r.get());
    }
    PQfinish(c);
    if (!ok) return false;
  }
  if (granted) {
    if (err) *err = QStringLiteral("databáze byla přidělena rolím stanic, je používána");
    return false;
  }
  // Without FORCE: a session on the store makes the server refuse.
  PGconn* c = connectMaintenance(spec, err);
  if (!c) return false;
  const bool ok = execOn(c, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoteIdent(spec.database)), err);
  PQfinish(c);
  if (ok) *refused = false;
  return ok;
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
  *refused = false;
  ServerStoreMark m;
  if (!serverStoreMark(spec, m, err)) return false;
  if (!m.exists) return true;
  *refused = true;
  if (mark.isEmpty() || m.mark != mark) {
    if (err) *err = QStringLiteral("databáze nenese značku tohoto běhu");
    return false;
  }
  if (!m.ownedByLogin) {
    if (err) *err = QStringLiteral("databáze nepatří přihlášené roli");
    return false;
  }
  // Without FORCE: a session on the store makes the server refuse.
  PGconn* c = connectMaintenance(spec, err);
  if (!c) return false;
  const bool ok = execOn(c, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoteIdent(spec.database)), err);
  PQfinish(c);
  if (ok) *refused = false;
  return ok;
}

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
  bool ok = true;
  auto rows = [&](const char* q, const std::function<void(PGresult*, int)>& each) {
    if (!ok) return;
    ++gRoundTrips;
    Res r(PQexec(c, q));
    if (!r.ok()) {
      ok = false;
      if (err) *err = errorText(c, r.get());
      return;
    }
    for (int i = 0; i < PQntuples(r.get()); ++i) each(r.get(), i);
  };
  auto text = [](PGresult* r, int i, int col) { return QString::fromUtf8(PQgetvalue(r, i, col)); };
  rows("SELECT pg_catalog.pg_get_userbyid(datdba) FROM pg_catalog.pg_database WHERE datname = current_database()",
       [&](PGresult* r, int i) { out.owner = text(r, i, 0); });
  rows("SELECT pg_catalog.pg_get_userbyid(m.member) FROM pg_catalog.pg_auth_members m JOIN pg_catalog.pg_database d "
       "ON d.datname = current_database() AND m.roleid = d.datdba JOIN pg_catalog.pg_roles u ON u.oid = m.member "
       "WHERE NOT u.rolsuper ORDER BY 1",
       [&](PGresult* r, int i) { out.ownerMembers << text(r, i, 0); });
  rows("SELECT \"name\" FROM public.\"_dravix_schema\" WHERE \"name\" LIKE ' ROLE %' ORDER BY 1",
       [&](PGresult* r, int i) {
         const QString n = text(r, i, 0);
         if (n.startsWith(QLatin1String(" ROLE STATION "))) out.stationRoles << n.mid(14);
         else if (n.startsWith(QLatin1String(" ROLE ADMIN "))) out.adminRoles << n.mid(12);
       });
  // Every grant to a role that is neither the object's owner nor a superuser.
  rows("WITH g AS ("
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
  rows("SELECT CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE pg_catalog.pg_get_userbyid(a.grantee) END,"
       " pg_catalog.pg_get_userbyid(d.defaclrole) || ': ' || CASE d.defaclobjtype WHEN 'r' THEN 'tabulky'"
       " WHEN 'S' THEN 'sekvence' WHEN 'f' THEN 'funkce' WHEN 'T' THEN 'typy' WHEN 'n' THEN 'schémata'"
       " ELSE d.defaclobjtype::text END, a.privilege_type"
       " FROM pg_catalog.pg_default_acl d, aclexplode(d.defaclacl) a"
       " WHERE a.grantee <> d.defaclrole ORDER BY 1, 2, 3",
       [&](PGresult* r, int i) { out.defaults.push_back({text(r, i, 0), text(r, i, 1), text(r, i, 2)}); });
  rows("SELECT c.relname, pg_catalog.pg_get_userbyid(c.relowner) FROM pg_catalog.pg_class c"
       " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace JOIN pg_catalog.pg_database d"
       " ON d.datname = current_database() WHERE n.nspname = 'public'"
       " AND c.relkind IN ('r', 'p', 'v', 'm', 'S', 'f') AND c.relowner <> d.datdba ORDER BY 1",
       [&](PGresult* r, int i) { out.foreignOwners.emplace_back(text(r, i, 0), text(r, i, 1)); });
  bool checks = false;
  rows("SELECT 1 FROM pg_catalog.pg_class WHERE oid = pg_catalog.to_regclass('public.\"_dravix_password_checks\"')"
       " AND pg_catalog.has_table_privilege(oid, 'SELECT')",
       [&](PGresult*, int) { checks = true; });
  if (checks)
    rows("SELECT to_char(\"at\", 'YYYY-MM-DD HH24:MI:SS'), \"login\", \"role\", \"client\","
         " CASE WHEN \"locked\" THEN 'j' ELSE 'n' END FROM public.\"_dravix_password_checks\""
         " WHERE NOT \"matched\" AND \"at\" > clock_timestamp() - interval '30 days' ORDER BY \"at\", \"id\"",
         [&](PGresult* r, int i) {
           out.failedChecks.push_back(
               {text(r, i, 0), text(r, i, 1), text(r, i, 2), text(r, i, 3), text(r, i, 4) == QLatin1String("j")});
         });
  PQfinish(c);
  return ok;
}

bool serverStoreIntegrity(const ConnectionSpec& spec, QStringList* problems, QString* err) {
  problems->clear();
  if (!validStoreName(spec.database, err)) return false;
  PGconn* c = connect(spec, spec.database, err);
  if (!c) return false;
  bool ok = execOn(c, QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"), err);
  auto rows = [&](const char* sql, const std::function<void(PGresult*, int)>& each) {
    if (!ok) return;
    ++gRoundTrips;
    Res r(PQexec(c, sql));
    if (!r.ok()) {
      ok = false;
      if (err) *err = errorText(c, r.get());
      return;
    }
    for (int i = 0; i < PQntuples(r.get()); ++i) each(r.get(), i);
  };
  // An index a failed build left behind is used by no query and kept by no write.
  rows("SELECT c.relname FROM pg_catalog.pg_index i "
       "JOIN pg_catalog.pg_class c ON c.oid = i.indexrelid "
       "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
       "WHERE n.nspname = current_schema() AND NOT (i.indisvalid AND i.indisready) ORDER BY 1",
       [&](PGresult* r, int i) {
         problems->append(QStringLiteral("index %1 je neplatný").arg(QString::fromUtf8(PQgetvalue(r, i, 0))));
       });
  // Name indexes are ordered by the ICU collation: another version of its
  // rules may order them otherwise than they were built.
  rows("SELECT collversion, pg_catalog.pg_collation_actual_version(oid) FROM "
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
  rows("SELECT 1 FROM pg_catalog.pg_extension WHERE extname = 'amcheck'",
       [&](PGresult*, int) { amcheck = true; });
  if (amcheck) {
    QStringList indexes;
    rows("SELECT c.oid::text, c.relname FROM pg_catalog.pg_index i "
         "JOIN pg_catalog.pg_class c ON c.oid = i.indexrelid "
         "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
         "JOIN pg_catalog.pg_am a ON a.oid = c.relam "
         "WHERE n.nspname = current_schema() AND a.amname = 'btree' AND i.indisvalid ORDER BY 2",
         [&](PGresult* r, int i) {
           indexes << QString::fromUtf8(PQgetvalue(r, i, 0)) + QLatin1Char(' ') +
                          QString::fromUtf8(PQgetvalue(r, i, 1));
         });
    for (const QString& ix : indexes) {
      if (!ok) break;
      const QByteArray oid = ix.section(QLatin1Char(' '), 0, 0).toLatin1();
      const char* vals[] = {oid.constData()};
      ++gRoundTrips;
      Res r(PQexecParams(c, "SELECT bt_index_check($1::oid::regclass)", 1, nullptr, vals, nullptr,
                         nullptr, 0));
      if (!r.ok())
        problems->append(QStringLiteral("index %1: %2")
                             .arg(ix.section(QLatin1Char(' '), 1), errorText(c, r.get())));
    }
  }
  PQfinish(c);
  return ok;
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
