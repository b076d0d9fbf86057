/*
 * Gives each server test a database of its own by copying a template. makeClerkStore() makes the
 * roles and the template on first use and keeps them for later calls, which only copy, close and
 * grant. The owner role creates and drops the databases, while the clerk gets its rights through
 * the stations role. TestStore::make() chooses between this and an embedded folder, and its
 * destructor drops the database that was made.
 */
#include "tests/support/urednik.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <atomic>
#include <mutex>

#include "core/tdata.h"
#include "platform/db/postgres_engine.h"
#include "rental/tdatapujc.h"
#include "tests/platform/db/pgstore.h"
#include "tests/support/storefault.h"
#include "tools/installation.h"

namespace dbtest {

// The role names go into SQL unquoted but are compared exactly with pg_roles, so they must stay
// lower case.
QString ownerRole() { return QStringLiteral("dravix_test_vlastnik"); }
QString stationsRole() { return QStringLiteral("dravix_test_stanice"); }
QString clerkRole() { return QStringLiteral("dravix_test_urednik"); }

namespace {

db::ConnectionSpec as(const QString& role, const QString& database) {
  db::ConnectionSpec s = serverSpec(database);
  s.user = role;
  return s;
}

// A role made by another test program at the same moment is there all the same.
bool makeRole(const db::ConnectionSpec& super, const QString& name, const QString& options, QString* err) {
  QByteArray there;
  if (!serverExec(super, QStringLiteral("postgres"),
                  QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = '%1'").arg(name), &there)) {
    *err = QStringLiteral("role %1 cannot be looked up").arg(name);
    return false;
  }
  // A role already there is left as it is, so changed options do not reach it.
  if (there == "1") return true;
  if (serverExec(super, QStringLiteral("postgres"), QStringLiteral("CREATE ROLE %1 %2").arg(name, options)))
    return true;
  if (serverExec(super, QStringLiteral("postgres"),
                 QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = '%1'").arg(name), &there) &&
      there == "1")
    return true;
  *err = QStringLiteral("role %1 cannot be made").arg(name);
  return false;
}

// For "t", process 4711 and counter 2 the name looks like dravix_t4711_2_0a1b2c3d. The process
// number and the random part keep apart test programs that run side by side.
QString uniqueName(const char* what) {
  static std::atomic<int> counter{0};
  return QStringLiteral("dravix_%1%2_%3_%4")
      .arg(QLatin1String(what))
      .arg(QCoreApplication::applicationPid())
      .arg(++counter)
      .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// The template of the program's stores, dropped when the test program ends.
struct Template {
  QString name;
  ~Template() {
    if (name.isEmpty()) return;
    serverExec(serverSpec(QString()), QStringLiteral("postgres"),
               QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(name));
  }
};

bool makeTemplate(Template& t, QString* err) {
  const QString name = uniqueName("sablona");
  db::ConnectionSpec owner = as(ownerRole(), name);
  owner.schema = db::ConnectionSpec::Schema::Create;
  if (!db::createServerStore(owner, err)) return false;
  t.name = name;
  if (!db::closeServerStore(owner, err)) return false;
  {
    // Every table of the program, as the installation makes them.
    TData d;
    TDataPujc pujc(d);
    if (!d.database().open(owner)) {
      *err = d.database().lastError();
      return false;
    }
    // PostgreSQL refuses to copy a database that others are connected to, so no connection may
    // stay open on the template.
    d.database().close();
  }
  InstallOptions o;
  o.server = true;
  o.host = owner.host;
  o.port = owner.port;
  o.database = name;
  // The owner grants, as the README's road has it.
  const QByteArray old = qgetenv("PGUSER");
  // o names no user, and libpq then takes the role from PGUSER. The variable holds for the whole
  // process, so it is put back whether or not the grant succeeds.
  qputenv("PGUSER", ownerRole().toUtf8());
  const bool ok = GrantStationRole(o, stationsRole(), err);
  old.isEmpty() ? qunsetenv("PGUSER") : qputenv("PGUSER", old);
  return ok;
}

}  // namespace

bool makeRoles(QString* err) {
  static std::mutex m;
  static bool made = false;
  std::lock_guard<std::mutex> lock(m);
  if (made) return true;
  const db::ConnectionSpec super = serverSpec(QString());
  // The order matters: the clerk is made as a member of the stations role, which must exist by
  // then. After a failure made stays false, and the next call tries again, passing over the roles
  // already there.
  made = makeRole(super, ownerRole(), QStringLiteral("LOGIN CREATEDB"), err) &&
         makeRole(super, stationsRole(), QStringLiteral("NOLOGIN"), err) &&
         makeRole(super, clerkRole(), QStringLiteral("LOGIN IN ROLE ") + stationsRole(), err);
  return made;
}

bool makeClerkStore(db::ConnectionSpec& clerk, db::ConnectionSpec& owner, QString* err) {
  static Template t;
  if (!makeRoles(err)) return false;
  if (t.name.isEmpty() && !makeTemplate(t, err)) {
    // An empty name makes the next call build a new template.
    t.name.clear();
    return false;
  }
  const QString name = uniqueName("t");
  owner = as(ownerRole(), name);
  // Sent to the postgres database, as the new one does not exist yet. The role that runs it
  // becomes the copy's owner.
  if (!serverExec(owner, QStringLiteral("postgres"),
                  QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\"").arg(name, t.name))) {
    *err = QStringLiteral("database %1 cannot be made from %2").arg(name, t.name);
    return false;
  }
  // What a database holds of its grants is not copied with it.
  if (!db::closeServerStore(owner, err) ||
      !serverExec(owner, name, QStringLiteral("GRANT CONNECT ON DATABASE \"%1\" TO %2").arg(name, stationsRole()))) {
    if (err && err->isEmpty()) *err = QStringLiteral("database %1 cannot be granted").arg(name);
    // On false the caller's made_ stays false and its destructor drops nothing, so the copy has to
    // go here.
    db::dropServerStore(owner, nullptr);
    return false;
  }
  clerk = as(clerkRole(), name);
  clerk.schema = db::ConnectionSpec::Schema::Check;
  return true;
}

bool TestStore::make(Store kind, const QString& folder, QString* err) {
  kind_ = kind;
  if (kind == Store::Server) {
    made_ = makeClerkStore(spec_, owner_, err);
    return made_;
  }
  spec_ = db::ConnectionSpec();
  spec_.kind = db::ConnectionSpec::Kind::Embedded;
  spec_.folder = folder;
  spec_.schema = db::ConnectionSpec::Schema::Create;
  return true;
}

// Only a database's owner or a superuser may drop it, hence owner_ and not the clerk's spec_. An
// embedded store leaves made_ false, and its folder stays the caller's to remove.
TestStore::~TestStore() {
  if (made_) db::dropServerStore(owner_, nullptr);
}

}  // namespace dbtest
