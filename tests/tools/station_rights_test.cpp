// What the server holds of the program's rights: a store made by the
// README's road (an owner with the right to create databases only, the
// stations' role granted by dravix-init, one clerk's login role in it),
// what the clerk's own credentials reach on it, the users window on a
// clerk's station, the backup and its restore, the store check's report of
// roles, and the reasons of refused logins and of a store that lost a
// column.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QRegularExpression>
#include <QScopeGuard>
#include <tuple>

#include "core/ffenginemanager.h"
#include "core/password.h"
#include "core/tdata.h"
#include "core/windows/prava.h"
#include "core/windows/spusteni.h"
#include "core/windows/uzivatele.h"
#include "platform/db/server_admin.h"
#include "platform/db/sqlutil.h"
#include "platform/db/lockwait.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "rental/tdatapujc.h"
#include "tests/platform/db/pgstore.h"
#include "tests/support/keys.h"
#include "tests/support/ownserver.h"
#include "tests/support/urednik.h"
#include "tests/tools/serverroles.h"
#include "tools/kontrola.h"
#include "transfer/prenos_import.h"
#include "core/zpravy.h"

namespace {

// The first value a query gives as the role; empty when it fails.
QString valueAs(const db::ConnectionSpec& store, const QString& role, const QString& sql) {
  const QString conn = QStringLiteral("host='%1' port=%2 dbname='%3' user='%4' application_name='dravix-zkouska-odmitnuti'")
                           .arg(store.host)
                           .arg(store.port)
                           .arg(store.database, role);
  PGconn* c = PQconnectdb(conn.toUtf8().constData());
  QString v;
  if (PQstatus(c) == CONNECTION_OK) {
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0) v = QString::fromUtf8(PQgetvalue(r, 0, 0));
    PQclear(r);
  }
  PQfinish(c);
  return v;
}

// A store made by the README's road, with a login-dialog first user
// SPRAVCE / "Tajne1" and the sample firm: the owner's role made it, the
// stations' role was granted by dravix-init --grant-station.
struct RoadStore {
  QTemporaryDir dir;
  DroppedStore store;
  QString err;
  bool make() {
    if (!dbtest::makeRoles(&err)) return false;
    LoginAs owner(dbtest::ownerRole());
    store.o = serverOptions(dir.path());
    store.o.demo = true;
    store.o.loginDialog = true;
    store.o.userName = QStringLiteral("spravce");
    store.o.password = QStringLiteral("Tajne1");
    return CreateInstallation(store.o, &err) && GrantStationRole(store.o, dbtest::stationsRole(), &err);
  }
  db::ConnectionSpec spec(const QString& role) const {
    db::ConnectionSpec s = dbtest::serverSpec(store.o.database);
    s.user = role;
    return s;
  }
};

// A test on a store made by the README's road; skipped without a server.
class StationRights : public ::testing::Test {
 protected:
  void SetUp() override {
    DRAVIX_REQUIRE_SERVER();
    ASSERT_TRUE(road.make()) << road.err.toStdString();
  }
  // The station d opened on the store the connection settings name, its schema checked.
  static void openStation(TData& d, db::ConnectionSpec spec) {
    spec.schema = db::ConnectionSpec::Schema::Check;
    ASSERT_TRUE(d.database().open(spec)) << d.database().lastError().toStdString();
  }
  RoadStore road;
};

// A psql session of the clerk's role on the store holding the stations'
// writer lock, as a person at the server might; ended with the object.
struct PsqlHoldingTheLock {
  PGconn* c = nullptr;
  ~PsqlHoldingTheLock() { PQfinish(c); }
  void take(const db::ConnectionSpec& s) {
    const QString conn = QStringLiteral("host='%1' port=%2 dbname='%3' user='%4' application_name='psql'")
                             .arg(s.host)
                             .arg(s.port)
                             .arg(s.database, s.user);
    c = PQconnectdb(conn.toUtf8().constData());
    ASSERT_EQ(PQstatus(c), CONNECTION_OK);
    PGresult* r = PQexec(c, "SELECT pg_advisory_lock((1148346742::bigint << 32) | 1769472001)");
    ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK);
    PQclear(r);
  }
  int pid() const { return PQbackendPID(c); }
};

}  // namespace

TEST_F(StationRights, ClerkCannotChangeUsersGroupsRightsNorReadAPasswordHash) {
  const db::ConnectionSpec s = road.spec(dbtest::clerkRole());
  const QString clerk = dbtest::clerkRole();
  // Everything a clerk could do with psql under their own role to the
  // program's users, groups and rights, and to rows the program never
  // deletes.
  const char* refused[] = {
      "UPDATE urs0000 SET urs_urs = 1",
      "INSERT INTO urs0000 (urs_kod, urs_urt, urs_urs) VALUES ('JN', '004', 1)",
      "DELETE FROM urs0000",
      "INSERT INTO usr0000 (usr_kod, usr_lna) VALUES ('999', 'JNOVAK')",
      "UPDATE usr0000 SET usr_grp = 'SPR'",
      "UPDATE usr0000 SET usr_psw = 'x' WHERE usr_kod = '001'",
      "DELETE FROM usr0000",
      "SELECT usr_psw FROM usr0000",
      "SELECT * FROM usr0000",
      "SELECT count(*) FROM usr0000 WHERE usr_psw LIKE '$argon2id$%'",
      "INSERT INTO ugr0000 (ugr_kod, ugr_nac) VALUES ('X', 'x')",
      "UPDATE ugr0000 SET ugr_nac = 'x'",
      "DELETE FROM ugr0000",
      "INSERT INTO urt0000 (urt_kod, urt_nac) VALUES ('099', 'x')",
      "UPDATE urt0000 SET urt_nac = 'x'",
      "DELETE FROM urt0000",
      "DELETE FROM zap0001",
      "DELETE FROM den0001",
      "DELETE FROM fak0001",
      "DELETE FROM cis0001",
      "TRUNCATE sor0001",
      "CREATE FUNCTION public.f() RETURNS int LANGUAGE sql AS 'SELECT 1'",
      "UPDATE _dravix_schema SET shape = 0",
  };
  for (const char* sql : refused) EXPECT_NE(asRole(s, clerk, QString::fromLatin1(sql)), QString()) << sql;
  // What the program's own steps read of them.
  const char* allowed[] = {
      "SELECT usr_kod, usr_lna, usr_nac, usr_ini, usr_grp FROM usr0000",
      "SELECT * FROM urs0000",
      "SELECT * FROM ugr0000",
      "SELECT * FROM urt0000",
  };
  for (const char* sql : allowed) EXPECT_EQ(asRole(s, clerk, QString::fromLatin1(sql)), QString()) << sql;
  // The owner's check function gives the settings of the hash (its costs
  // and salt), never its digest, and answers a candidate yes or no.
  const QString settings = valueAs(s, clerk, QStringLiteral("SELECT usr0000_usr_psw_settings('SPRAVCE')"));
  EXPECT_TRUE(settings.startsWith(QStringLiteral("$argon2id$v=19$"))) << settings.toStdString();
  EXPECT_EQ(settings.count(QLatin1Char('$')), 4) << settings.toStdString();
  const QString hash = valueAs(road.spec(dbtest::ownerRole()), dbtest::ownerRole(),
                               QStringLiteral("SELECT usr_psw FROM usr0000 WHERE usr_lna = 'SPRAVCE'"));
  ASSERT_TRUE(hash.startsWith(settings + QLatin1Char('$')));
  // The station hashes the typed password by those settings into the stored hash.
  EXPECT_EQ(HashPasswordWith(settings, QStringLiteral("tajne1 ")), hash);
  EXPECT_NE(HashPasswordWith(settings, QStringLiteral("tajne2")), hash);
  // A check is answered only once it is recorded: never in its own
  // transaction, nor in a savepoint of one (rolled back, it would leave no
  // failure counted).
  EXPECT_EQ(valueAs(s, clerk, QStringLiteral("SELECT usr0000_usr_psw_answer(usr0000_usr_psw_matches('SPRAVCE', '%1'))")
                                  .arg(hash)),
            "n");
  EXPECT_EQ(valueAs(s, clerk,
                    QStringLiteral("BEGIN; SAVEPOINT s; SELECT usr0000_usr_psw_answer(usr0000_usr_psw_matches('SPRAVCE', "
                                   "'%1'))")
                        .arg(hash)),
            "n");
  // Every role but the stations' may not run the functions.
  TestRole other;
  ASSERT_EQ(other.create(), QString());
  ASSERT_EQ(asRole(road.spec(dbtest::ownerRole()), dbtest::ownerRole(),
                   QStringLiteral("GRANT CONNECT ON DATABASE \"%1\" TO \"%2\"").arg(s.database, other.name)),
            QString());
  EXPECT_NE(asRole(s, other.name, QStringLiteral("SELECT usr0000_usr_psw_settings('SPRAVCE')")), QString());

  // The clerk's station logs in by the password through the check: the
  // right one lets in, a wrong one does not.
  TData d;
  TDataPujc pujc(d);
  ASSERT_NO_FATAL_FAILURE(openStation(d, s));
  QString why;
  {
    bool found = false, match = false;
    QString got;
    EXPECT_TRUE(d.database().secretSettings("USR", "USR_PSW", "SPRAVCE", found, got)) << d.database().lastError().toStdString();
    EXPECT_TRUE(found);
    EXPECT_EQ(got, settings);
    EXPECT_TRUE(d.database().secretMatches("USR", "USR_PSW", "SPRAVCE", hash, match)) << d.database().lastError().toStdString();
    EXPECT_TRUE(match);
  }
  EXPECT_EQ(d.PrihlasHeslem(QStringLiteral("spravce"), QStringLiteral("spatne"), &why), TData::Prihlaseni::SpatneHeslo);
  EXPECT_EQ(d.PrihlasHeslem(QStringLiteral("nikdo"), QStringLiteral("Tajne1"), &why), TData::Prihlaseni::Neznamy);
  EXPECT_EQ(d.PrihlasHeslem(QStringLiteral("spravce"), QStringLiteral("tajne1"), &why), TData::Prihlaseni::Prihlasen)
      << why.toStdString();
  EXPECT_EQ(d.UzivatelKod, QStringLiteral("001"));
  // The stored hash stayed as it was.
  EXPECT_EQ(valueAs(road.spec(dbtest::ownerRole()), dbtest::ownerRole(),
                    QStringLiteral("SELECT usr_psw FROM usr0000 WHERE usr_lna = 'SPRAVCE'")),
            hash);
}

TEST_F(StationRights, UsersWindowRefusesAChangeOnAClerksStationAndChangesUnderTheOwner) {
  struct Case {
    QString role;
    bool changes;
  };
  for (const Case& c : {Case{dbtest::clerkRole(), false}, Case{dbtest::ownerRole(), true}}) {
    SCOPED_TRACE(c.role.toStdString());
    TData d;
    TDataPujc pujc(d);
    TData* before = Data;
    Data = &d;
    ASSERT_NO_FATAL_FAILURE(openStation(d, road.spec(c.role)));
    QString why;
    ASSERT_EQ(d.PrihlasHeslem(QStringLiteral("SPRAVCE"), QStringLiteral("TAJNE1"), &why),
              TData::Prihlaseni::Prihlasen)
        << why.toStdString();
    ASSERT_TRUE(TData::OpenTable(d.ffUzivatele, QStringLiteral("KOD")));
    ui::Messages::startRecording();
    bool editorShown = false;
    {
      TPrehledUzivatelu list;
      ui::Modal::expect(QStringLiteral("TPrehledUzivatelu"), [&](QDialog& w) {
        EXPECT_TRUE(activate(&w));
        // The list is read on either station.
        EXPECT_GE(list.Grid->model()->rowCount(), 1);
        if (c.changes)
          ui::Modal::expect(QStringLiteral("TUsrPolEdit"), [&](QDialog&) {
            editorShown = true;
            return int(ui::mrCancel);
          });
        QTest::keyClick(list.Grid, Qt::Key_F4);
        QTest::keyClick(list.Grid, Qt::Key_Escape);
        return ui::Modal::OwnResult;
      });
      ui::Modal::run(list);
    }
    EXPECT_EQ(editorShown, c.changes);
    EXPECT_EQ(ui::Messages::texts().contains(JenSpravceMeniUzivatele()), !c.changes)
        << ui::Messages::texts().join("|").toStdString();
    ui::Messages::stopRecording();
    d.database().close();
    Data = before;
  }
}

TEST_F(StationRights, BackupAndRestoreGiveTheSameStoreAndGrantsAndNeverOverwrite) {
  const QString bindir = qEnvironmentVariable("DRAVIX_PG_BINDIR");
  if (bindir.isEmpty()) FAIL() << "DRAVIX_PG_BINDIR is not set (scripts/pgtest sets it)";
  const db::ConnectionSpec owner = road.spec(dbtest::ownerRole());
  // The rows of some tables, and every grant of the store.
  auto contents = [&] {
    QStringList out;
    for (const char* t : {"sor0001", "ext0001", "usr0000", "urs0000", "cis0001"})
      out << valueAs(owner, dbtest::ownerRole(),
                     QStringLiteral("SELECT count(*) || ' ' || md5(string_agg(t::text, ',' ORDER BY t::text)) FROM %1 t")
                         .arg(QLatin1String(t)));
    out << valueAs(owner, dbtest::ownerRole(),
                   QStringLiteral("SELECT string_agg(relname || '=' || (SELECT string_agg(x::text, ',' ORDER BY "
                                  "x::text) FROM aclexplode(COALESCE(relacl, acldefault((CASE WHEN relkind = 'S' "
                                  "THEN 's' ELSE 'r' END)::\"char\", relowner))) x), ';' ORDER BY relname) FROM "
                                  "pg_class WHERE relnamespace = 'public'::regnamespace AND relkind IN ('r', 'S')"));
    out << valueAs(owner, dbtest::ownerRole(),
                   QStringLiteral("SELECT string_agg(proname || '=' || proacl::text || prosecdef::text || "
                                  "array_to_string(proconfig, ','), ';' ORDER BY proname) FROM pg_proc WHERE "
                                  "pronamespace = 'public'::regnamespace"));
    out << valueAs(owner, dbtest::ownerRole(),
                   QStringLiteral("SELECT string_agg(attname || '=' || attacl::text, ';' ORDER BY attname) FROM "
                                  "pg_attribute WHERE attrelid = 'usr0000'::regclass AND attacl IS NOT NULL"));
    out << valueAs(owner, dbtest::ownerRole(),
                   QStringLiteral("SELECT string_agg(x::text, ';' ORDER BY x::text) FROM pg_database d, "
                                  "aclexplode(d.datacl) x WHERE d.datname = current_database()"));
    out << valueAs(owner, dbtest::ownerRole(),
                   QStringLiteral("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = current_database()"));
    return out;
  };
  const QStringList before = contents();
  ASSERT_FALSE(before.contains(QString())) << before.join("\n").toStdString();
  QTemporaryDir dumps;
  const QString dump = dumps.filePath(QStringLiteral("pobocka.dump"));
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(bindir + QStringLiteral("/pg_dump"),
          {QStringLiteral("-Fc"), QStringLiteral("-h"), owner.host, QStringLiteral("-p"), QString::number(owner.port),
           QStringLiteral("-U"), dbtest::ownerRole(), QStringLiteral("-d"), owner.database, QStringLiteral("-f"), dump});
  ASSERT_TRUE(p.waitForFinished(120000) && p.exitCode() == 0) << p.readAll().toStdString();
  QString err;
  ASSERT_TRUE(db::dropServerStore(owner, &err)) << err.toStdString();

  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", (bindir + QLatin1Char(':')).toUtf8() + path);
  LoginAs asOwner(dbtest::ownerRole());
  InstallOptions o = road.store.o;
  EXPECT_TRUE(RestoreServerStore(o, dump, &err)) << err.toStdString();
  EXPECT_EQ(contents().join("\n").toStdString(), before.join("\n").toStdString());
  // The clerk reaches it as before; a role of the server that had no grant does not.
  EXPECT_EQ(asRole(road.spec(dbtest::clerkRole()), dbtest::clerkRole(), QStringLiteral("SELECT * FROM sor0001")),
            QString());
  TestRole other;
  ASSERT_EQ(other.create(), QString());
  EXPECT_NE(asRole(owner, other.name, QStringLiteral("SELECT 1")), QString());
  // A second restore over it is refused and leaves it as it was.
  EXPECT_FALSE(RestoreServerStore(o, dump, &err));
  EXPECT_EQ(err, QStringLiteral("Databáze %1 na serveru již existuje, obnova nic nepřepsala").arg(o.database));
  EXPECT_EQ(contents().join("\n").toStdString(), before.join("\n").toStdString());
  qputenv("PATH", path);
}

TEST_F(StationRights, StoreCheckNamesRolesAndRightsGivenBehindTheProgramsBack) {
  LoginAs asOwner(dbtest::ownerRole());
  auto check = [&] {
    QStringList lines;
    KontrolaVystup v;
    v.radek = [&](const QString& l) {
      if (l.contains(QStringLiteral("přístup: ")) || l.startsWith(QLatin1String("Souhrn"))) lines << l;
    };
    v.chyba = [&](const QString& l) { lines << QStringLiteral("chyba: ") + l; };
    KontrolaSkladu(road.dir.path(), v);
    return lines;
  };
  QStringList lines = check();
  ASSERT_EQ(lines.size(), 1) << lines.join("\n").toStdString();
  EXPECT_TRUE(lines.first().contains(QStringLiteral("práva rolí v pořádku"))) << lines.first().toStdString();
  TestRole extra;
  ASSERT_EQ(extra.create(), QString());
  const db::ConnectionSpec owner = road.spec(dbtest::ownerRole());
  for (const QString& sql : {QStringLiteral("GRANT SELECT ON usr0000 TO \"%1\"").arg(extra.name),
                             QStringLiteral("GRANT DELETE ON zap0001 TO %1").arg(dbtest::stationsRole()),
                             QStringLiteral("GRANT SELECT (usr_psw) ON usr0000 TO %1").arg(dbtest::stationsRole())})
    ASSERT_EQ(asRole(owner, dbtest::ownerRole(), sql), QString()) << sql.toStdString();
  lines = check();
  const QString all = lines.join("\n");
  EXPECT_TRUE(all.contains(QStringLiteral("přístup: role %1 (mimo vlastníka a role stanic) má k objekt usr0000 právo "
                                          "SELECT")
                               .arg(extra.name)))
      << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("přístup: role %1 má k objekt zap0001 právo DELETE navíc")
                               .arg(dbtest::stationsRole())))
      << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("přístup: role %1 má k objekt usr0000 právo SELECT (usr_psw) navíc")
                               .arg(dbtest::stationsRole())))
      << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("práva rolí: nesouladů 3"))) << all.toStdString();
}

// A store made before the long steps' record, on the server: a clerk's
// station (whose role may not make tables) opens it and works, but an
// import of open loans stores nothing and says why; the owner's
// dravix-init --grant-station makes the table and grants it to the
// stations, and then the clerk's import stores the loans, the store check
// finding the rights as the program gives them.
TEST_F(StationRights, AStoreMadeBeforeTheLongStepsRecordGetsItFromTheOwnersGrant) {
  const db::ConnectionSpec owner = road.spec(dbtest::ownerRole());
  for (const char* sql : {"DROP TABLE krk0001", "DELETE FROM \"_dravix_schema\" WHERE \"name\" = 'KRK0001'"})
    ASSERT_EQ(asRole(owner, dbtest::ownerRole(), QString::fromLatin1(sql)), QString()) << sql;
  QTemporaryDir dir;
  const QString f = dir.filePath(QStringLiteral("zap.xml"));
  {
    QFile z(f);
    ASSERT_TRUE(z.open(QIODevice::WriteOnly));
    z.write("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<ZAPUJCKY>\n"
            "  <DOKLAD TYP=\"Zap\"  VERZE=\"1.00\" >\n"
            "    <HLAVICKA DOKLAD=\"0000000000\" ODBERATEL=\"0000009\" PROVOZOVNA=\"001\" CENIK=\"A\">\n"
            "    </HLAVICKA>\n  </DOKLAD>\n</ZAPUJCKY>\n");
  }
  auto importClerk = [&](QStringList& said) {
    TData d;
    TDataPujc pujc(d);
    db::ConnectionSpec station = road.spec(dbtest::clerkRole());
    station.schema = db::ConnectionSpec::Schema::Check;
    // Its attempt to make the missing table is refused on purpose.
    station.applicationName = QStringLiteral("dravix-zkouska-odmitnuti");
    EXPECT_TRUE(d.database().open(station)) << d.database().lastError().toStdString();
    SberZprav o;
    const bool ok = prenos::ImportujSoubor(d, pujc, f, o);
    said = o.zpravy.texty();
    return ok;
  };
  QStringList said;
  EXPECT_FALSE(importClerk(said));
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said.first().startsWith(ZpravyImportuPrenosu::ZpravaZapujckyBezZaznamu(QString()).section('\n', 0, 0)))
      << said.first().toStdString();
  EXPECT_TRUE(said.first().contains(QStringLiteral("krk0001"), Qt::CaseInsensitive)) << said.first().toStdString();
  {
    LoginAs asOwner(dbtest::ownerRole());
    QString err;
    ASSERT_TRUE(GrantStationRole(road.store.o, dbtest::stationsRole(), &err)) << err.toStdString();
  }
  // The site is not in the store: no loan, but the file's record is written.
  EXPECT_TRUE(importClerk(said)) << said.join('|').toStdString();
  EXPECT_EQ(valueAs(owner, dbtest::ownerRole(), QStringLiteral("SELECT krk_hot || '/' || krk_cel FROM krk0001")), "1/1");
  // What the clerk may do with it: add and change its rows, never remove them.
  EXPECT_NE(asRole(road.spec(dbtest::clerkRole()), dbtest::clerkRole(), QStringLiteral("DELETE FROM krk0001")), QString());
  QStringList lines;
  KontrolaVystup v;
  v.radek = [&](const QString& l) {
    if (l.contains(QStringLiteral("krk0001"), Qt::CaseInsensitive) || l.startsWith(QLatin1String("Souhrn"))) lines << l;
  };
  v.chyba = [&](const QString& l) { lines << QStringLiteral("chyba: ") + l; };
  {
    LoginAs asOwner(dbtest::ownerRole());
    KontrolaSkladu(road.dir.path(), v);
  }
  ASSERT_EQ(lines.size(), 1) << lines.join("\n").toStdString();
  EXPECT_TRUE(lines.first().contains(QStringLiteral("práva rolí v pořádku"))) << lines.first().toStdString();
}

namespace {
// An installation's configuration pointing at a store on the server.
void writeIni(const QString& folder, const db::ConnectionSpec& s) {
  QFile f(QDir(folder).filePath("Ostrel.ini"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QStringLiteral("[Ostrel]\r\nSingleExe=0\r\nAliasName=%1\r\nHost=%2\r\nPort=%3\r\n")
              .arg(s.database, s.host)
              .arg(s.port)
              .toUtf8());
}
struct Password {
  explicit Password(const QString& p) { qputenv("PGPASSWORD", p.toUtf8()); }
  ~Password() { qunsetenv("PGPASSWORD"); }
};
// A start-up on the installation in folder: whether it ended the program,
// its exit code and the messages it showed (joined by "|").
struct StartUp {
  bool ended = false;
  int code = 0;
  QString shown;
};
StartUp startUp(const QString& folder) {
  StartUp r;
  ui::Messages::startRecording();
  {
    Started start(folder);
    r.ended = start.data.KonecProgramu;
    r.code = KodUkonceniStartu(start.data);
  }
  r.shown = ui::Messages::texts().join("|");
  ui::Messages::stopRecording();
  return r;
}
}  // namespace

// Each refused login says what it is, at start-up and in dravix-init
// --join; the start ends with exit code 1.
TEST(StationStartUp, RefusedLoginsGiveEachItsOwnReason) {
  DRAVIX_REQUIRE_SERVER();
  if (!dbtest::ownServerAvailable()) FAIL() << "DRAVIX_PG_BINDIR is not set (scripts/pgtest sets it)";
  // A cluster of the test's own that asks for passwords.
  dbtest::OwnServer server;
  QString err;
  ASSERT_TRUE(server.start(&err)) << err.toStdString();
  for (const char* sql : {"CREATE ROLE stanice NOLOGIN PASSWORD 'dobre'", "CREATE ROLE jnovak LOGIN PASSWORD 'dobre' IN ROLE stanice",
                          "CREATE DATABASE pobocka", "GRANT CONNECT ON DATABASE pobocka TO stanice"})
    ASSERT_TRUE(server.exec(QStringLiteral("postgres"), QString::fromLatin1(sql), &err)) << err.toStdString();
  ASSERT_TRUE(server.requirePasswords(&err)) << err.toStdString();
  db::ConnectionSpec pobocka = server.spec(QStringLiteral("pobocka"));
  db::ConnectionSpec jina = server.spec(QStringLiteral("jina"));
  struct Case {
    const char* what;
    QString role, password;
    db::ConnectionSpec store;
    QString atStart;  // the start-up's message holds it
    QString atJoin;   // dravix-init --join's message starts with it
  };
  const std::vector<Case> cases = {
      {"a role that may not log in", "stanice", "dobre", pobocka, db::faultText(db::Fault::NoLogin),
       "Role \"stanice\" se na server nesmí přihlásit (NOLOGIN)"},
      {"a wrong password", "jnovak", "spatne", pobocka, db::faultText(db::Fault::Password),
       "Server odmítl heslo role \"jnovak\""},
      {"a missing database", "jnovak", "dobre", jina, "Databáze jina na serveru", "Databáze jina na serveru neexistuje"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoginAs as(c.role);
    Password pw(c.password);
    QTemporaryDir dir;
    writeIni(dir.path(), c.store);
    const StartUp start = startUp(dir.path());
    EXPECT_TRUE(start.ended);
    EXPECT_EQ(start.code, 1);
    const QString& shown = start.shown;
    EXPECT_TRUE(shown.contains(c.atStart)) << shown.toStdString();
    InstallOptions j;
    j.folder = dir.filePath(QStringLiteral("stanice"));
    j.server = true;
    j.join = true;
    j.host = c.store.host;
    j.port = c.store.port;
    j.database = c.store.database;
    EXPECT_FALSE(CreateInstallation(j, &err));
    EXPECT_TRUE(err.startsWith(c.atJoin)) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(j.folder));
  }
  // Where the server trusts the account, a role it does not know is said so.
  {
    const db::ConnectionSpec shared = dbtest::serverSpec(QStringLiteral("postgres"));
    const QString nikdo = QStringLiteral("nikdo_%1").arg(QCoreApplication::applicationPid());
    LoginAs as(nikdo);
    QTemporaryDir dir;
    writeIni(dir.path(), shared);
    const StartUp start = startUp(dir.path());
    EXPECT_EQ(start.code, 1);
    const QString& shown = start.shown;
    EXPECT_TRUE(shown.contains(db::faultText(db::Fault::NoRole))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(db::faultText(db::Fault::NoLogin))) << shown.toStdString();
  }
}

// A store that lost a column, or whose column has another type, does not
// start; it names the table and the column, on either engine.
TEST(StationStartUp, LostOrChangedColumnIsRefusedAtStartUp) {
  struct Case {
    const char* what;
    bool server;
    QString sql;
    QString message;
  };
  const std::vector<Case> cases = {
      {"embedded, dropped", false, "ALTER TABLE Ext0001 DROP COLUMN EXT_TEL", "v databázi nemá sloupec EXT_TEL"},
      {"server, dropped", true, "ALTER TABLE ext0001 DROP COLUMN ext_tel", "v databázi nemá sloupec EXT_TEL"},
      {"server, another type", true, "ALTER TABLE sor0001 ALTER COLUMN sor_pc1 TYPE text",
       "Sloupec SOR_PC1 tabulky Sor0001 má v databázi typ text místo double precision"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.server && !dbtest::serverConfigured()) {
      if (dbtest::serverRequired()) ADD_FAILURE() << "no server";
      continue;
    }
    QTemporaryDir dir;
    InstallOptions o = c.server ? serverOptions(dir.path()) : InstallOptions();
    DroppedStore drop{o};
    if (!c.server) {
      o.folder = dir.path();
      o.userName = os::logonName();
      drop.o.database = QStringLiteral("-");
    }
    LoginAs as(dbtest::serverSpec(QString()).user);
    QString err;
    ASSERT_TRUE(CreateInstallation(o, &err)) << err.toStdString();
    if (c.server) {
      ASSERT_EQ(asRole(dbtest::serverSpec(o.database), dbtest::serverSpec(QString()).user, c.sql), QString());
    } else {
      ASSERT_TRUE(dbtest::embeddedExec(QDir(dir.path()).filePath("0001/dravix.db"), c.sql, &err)) << err.toStdString();
    }
    const StartUp start = startUp(dir.path());
    EXPECT_TRUE(start.ended);
    EXPECT_EQ(start.code, 1);
    const QString& shown = start.shown;
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Nelze spustit Server [session]\n"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(c.message)) << shown.toStdString();
  }
}

namespace {
// The settings the check answers for login, as the clerk asks them.
QString settingsOf(const db::ConnectionSpec& s, const QString& login) {
  return valueAs(s, dbtest::clerkRole(), QStringLiteral("SELECT usr0000_usr_psw_settings('%1')").arg(login));
}
}  // namespace

// A password set in the clear behind the program's back is hashed by the
// owner's next grant; no check compares a clear value, none answers within
// the transaction that made it, the settings tell no login from another;
// failed checks lock a login for the time the store is given, with the
// login dialog's reason, and the store check lists them.
TEST_F(StationRights, PasswordChecksNeverCompareTheClearAndLockALoginAfterFailures) {
  const db::ConnectionSpec owner = road.spec(dbtest::ownerRole());
  const db::ConnectionSpec s = road.spec(dbtest::clerkRole());
  const QString own = dbtest::ownerRole();
  ASSERT_EQ(asRole(owner, own, QStringLiteral("UPDATE usr0000 SET usr_psw = '0427' WHERE usr_lna = 'SPRAVCE'")),
            QString());
  {
    LoginAs asOwner(own);
    QString err;
    ASSERT_TRUE(GrantStationRole(road.store.o, dbtest::stationsRole(), &err)) << err.toStdString();
  }
  const QString hash = valueAs(owner, own, QStringLiteral("SELECT usr_psw FROM usr0000 WHERE usr_lna = 'SPRAVCE'"));
  EXPECT_TRUE(IsPasswordHash(hash)) << hash.toStdString();
  EXPECT_TRUE(CheckPassword(hash, QStringLiteral("0427")));
  // 10,000 guesses, in one statement and one by one: nothing found.
  EXPECT_EQ(valueAs(s, dbtest::clerkRole(),
                    QStringLiteral("SELECT count(*) FROM generate_series(0, 9999) n WHERE usr0000_usr_psw_answer("
                                   "usr0000_usr_psw_matches('SPRAVCE', lpad(n::text, 4, '0'))) <> 'n'")),
            "0");
  const QString ticket =
      valueAs(s, dbtest::clerkRole(), QStringLiteral("SELECT usr0000_usr_psw_matches('SPRAVCE', '0427')"));
  EXPECT_EQ(valueAs(s, dbtest::clerkRole(), QStringLiteral("SELECT usr0000_usr_psw_answer(%1)").arg(ticket)).left(1),
            "z")
      << "the login is locked after the failures";
  // A user without a hash and a login nobody has: settings of the same form.
  ASSERT_EQ(asRole(owner, own,
                   QStringLiteral("INSERT INTO usr0000 (usr_kod, usr_lna, usr_grp) VALUES ('077', 'BEZHESLA', 'SPR')")),
            QString());
  const QRegularExpression form(QStringLiteral("^\\$argon2id\\$v=19\\$m=65536,t=2,p=1\\$[A-Za-z0-9+/]{22}$"));
  QStringList seen;
  for (const QString& login : {QStringLiteral("SPRAVCE"), QStringLiteral("BEZHESLA"), QStringLiteral("NIKDO")}) {
    SCOPED_TRACE(login.toStdString());
    const QString a = settingsOf(s, login);
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_EQ(settingsOf(s, login), a) << "the same every time";
    EXPECT_FALSE(seen.contains(a));
    seen << a;
  }

  // The lock's time shortened by the store's own setting (the owner's row).
  ASSERT_EQ(asRole(owner, own, QStringLiteral("UPDATE \"_dravix_password\" SET lock_seconds = 3")), QString());
  QThread::msleep(3200);
  TData d;
  TDataPujc pujc(d);
  ASSERT_NO_FATAL_FAILURE(openStation(d, s));
  QString why;
  std::vector<TData::Prihlaseni> got;
  for (int i = 0; i < 6; ++i) got.push_back(d.PrihlasHeslem(QStringLiteral("spravce"), QStringLiteral("spatne"), &why));
  std::vector<TData::Prihlaseni> expected(5, TData::Prihlaseni::SpatneHeslo);
  expected.push_back(TData::Prihlaseni::Zablokovano);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(d.PrihlasHeslem(QStringLiteral("spravce"), QStringLiteral("0427"), &why), TData::Prihlaseni::Zablokovano);
  EXPECT_EQ(why, QStringLiteral("Přihlášení uživatele SPRAVCE je dočasně zablokováno, protože heslo bylo zadáno "
                                "chybně 5krát během 1 min. Zkuste to znovu za 1 min."));
  QThread::msleep(3200);
  EXPECT_EQ(d.PrihlasHeslem(QStringLiteral("spravce"), QStringLiteral("0427"), &why), TData::Prihlaseni::Prihlasen)
      << why.toStdString();
  d.database().close();

  // Two failed checks of a login nobody has and one of SPRAVCE, as the
  // owner's role: groups of their own.
  for (const char* login : {"NIKDO", "NIKDO", "SPRAVCE"})
    EXPECT_NE(valueAs(owner, own, QStringLiteral("SELECT usr0000_usr_psw_matches('%1', 'x')").arg(QLatin1String(login))),
              QString());

  // The store check gives one line per login and server role: how many,
  // the programs, the first and the last time, whether it locked the login.
  QStringList lines;
  QString souhrn;
  KontrolaVystup v;
  v.radek = [&](const QString& l) {
    if (l.startsWith(QStringLiteral("nezdařené ověření hesla"))) lines << l;
    if (l.startsWith(QLatin1String("Souhrn"))) souhrn = l;
  };
  v.chyba = [&](const QString& l) { lines << QStringLiteral("chyba: ") + l; };
  {
    LoginAs asOwner(own);
    KontrolaSkladu(road.dir.path(), v);
  }
  ASSERT_EQ(lines.size(), 3) << lines.join("\n").toStdString();
  const QString time = QStringLiteral("(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d)");
  const QRegularExpression clerkLine(
      QStringLiteral("^nezdařené ověření hesla: uživatel SPRAVCE, role serveru %1, programy "
                     "dravix-zkouska-odmitnuti, [^,:]+: (\\d+)krát, poprvé %2, naposledy %2; přihlášení bylo "
                     "zablokováno \\((\\d+)krát ověřeno během zablokování\\)$")
          .arg(QRegularExpression::escape(dbtest::clerkRole()), time));
  const QRegularExpressionMatch m = clerkLine.match(lines[0]);
  ASSERT_TRUE(m.hasMatch()) << lines[0].toStdString();
  // 10,000 guesses, one locked check, six and one of the station.
  const int clerkChecks = m.captured(1).toInt();
  EXPECT_EQ(clerkChecks, 10000 + 1 + 7);
  EXPECT_LE(m.captured(2), m.captured(3));
  EXPECT_GE(m.captured(4).toInt(), 3);
  for (const auto& [i, login, count] : {std::tuple{1, "NIKDO", 2}, std::tuple{2, "SPRAVCE", 1}}) {
    const QRegularExpression ownerLine(
        QStringLiteral("^nezdařené ověření hesla: uživatel %1, role serveru %2, program dravix-zkouska-odmitnuti: "
                       "%3krát, poprvé %4, naposledy %4$")
            .arg(QLatin1String(login), QRegularExpression::escape(own))
            .arg(count)
            .arg(time));
    EXPECT_TRUE(ownerLine.match(lines[i]).hasMatch()) << lines[i].toStdString();
  }
  EXPECT_TRUE(souhrn.contains(QStringLiteral("nezdařených ověření hesla za 30 dní %1").arg(clerkChecks + 3)))
      << souhrn.toStdString();

  // The start of the owner's station hashes a clear value too, before any check.
  ASSERT_EQ(asRole(owner, own, QStringLiteral("UPDATE usr0000 SET usr_psw = ' 5150 ' WHERE usr_lna = 'SPRAVCE'")),
            QString());
  {
    TData o;
    TDataPujc opujc(o);
    ASSERT_NO_FATAL_FAILURE(openStation(o, owner));
    EXPECT_EQ(o.PrihlasHeslem(QStringLiteral("nikdo"), QString(), &why), TData::Prihlaseni::Neznamy);
  }
  const QString rehashed = valueAs(owner, own, QStringLiteral("SELECT usr_psw FROM usr0000 WHERE usr_lna = 'SPRAVCE'"));
  EXPECT_TRUE(IsPasswordHash(rehashed)) << rehashed.toStdString();
  EXPECT_TRUE(CheckPassword(rehashed, QStringLiteral("5150")));
}

// What the clerk's own role may do to the journals and the discounts, as a
// psql session does it: a journal's figures are never changed, its card
// number is (a renumbering), a discount is removed. Roles of any name are
// granted, an administrator's station logs in by password, and the store
// check names the rights given behind the program's back.
TEST_F(StationRights, JournalsKeepTheirFiguresDiscountsGoAndAnyRoleNameIsGranted) {
  const db::ConnectionSpec owner = road.spec(dbtest::ownerRole());
  const db::ConnectionSpec s = road.spec(dbtest::clerkRole());
  const QString clerk = dbtest::clerkRole(), own = dbtest::ownerRole();
  ASSERT_EQ(asRole(owner, own,
                   QStringLiteral("INSERT INTO slk0000 (slk_odb, slk_kav) VALUES ('0000001', '000001'); "
                                  "INSERT INTO sls0000 (sls_odb) VALUES ('0000001')")),
            QString());
  const struct {
    const char* sql;
    bool refused;
  } cases[] = {
      {"UPDATE zap0001 SET zap_kus = 0", true},
      {"UPDATE den0001 SET den_kus = 0", true},
      {"UPDATE dep0001 SET den_kus = 0", true},
      {"UPDATE zap0001 SET zap_kav = zap_kav", false},
      {"UPDATE den0001 SET den_kav = den_kav", false},
      {"UPDATE dep0001 SET den_kav = den_kav", false},
      {"DELETE FROM slk0000", false},
      {"DELETE FROM sls0000", false},
      {"SELECT * FROM \"_dravix_password_checks\"", true},
      {"SELECT * FROM \"_dravix_password\"", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(!asRole(s, clerk, QString::fromLatin1(c.sql)).isEmpty(), c.refused) << c.sql;
  EXPECT_EQ(valueAs(owner, own, QStringLiteral("SELECT count(*) FROM slk0000")), "0");

  // A role whose name would close a dollar-quoted block, and an
  // administrator's role whose station logs in by password.
  const db::ConnectionSpec super = dbtest::serverSpec(QStringLiteral("postgres"));
  const QString odd = QStringLiteral("x$g$y\"%1").arg(QCoreApplication::applicationPid());
  const QString admin = QStringLiteral("spravce_%1").arg(QCoreApplication::applicationPid());
  ASSERT_EQ(asRole(super, super.user, QStringLiteral("CREATE ROLE %1 LOGIN").arg(db::quoteIdent(odd))), QString());
  ASSERT_EQ(asRole(super, super.user, QStringLiteral("CREATE ROLE %1 LOGIN").arg(admin)), QString());
  auto dropRoles = qScopeGuard([&] {
    for (const QString& r : {odd, admin}) {
      dbtest::serverExec(super, road.store.o.database, QStringLiteral("DROP OWNED BY %1").arg(db::quoteIdent(r)));
      asRole(super, super.user, QStringLiteral("DROP ROLE IF EXISTS %1").arg(db::quoteIdent(r)));
    }
  });
  {
    LoginAs asOwner(own);
    QString err;
    EXPECT_TRUE(GrantStationRole(road.store.o, odd, &err)) << err.toStdString();
    EXPECT_TRUE(GrantStationRole(road.store.o, admin, &err, true)) << err.toStdString();
  }
  EXPECT_EQ(asRole(s, odd, QStringLiteral("SELECT usr_kod FROM usr0000")), QString());
  EXPECT_NE(asRole(s, odd, QStringLiteral("UPDATE zap0001 SET zap_kus = 0")), QString());
  {
    TData d;
    TDataPujc pujc(d);
    ASSERT_NO_FATAL_FAILURE(openStation(d, road.spec(admin)));
    QString why;
    EXPECT_EQ(d.PrihlasHeslem(QStringLiteral("spravce"), QStringLiteral("tajne1"), &why), TData::Prihlaseni::Prihlasen)
        << why.toStdString();
  }

  // Rights the program never gives, each named by the check.
  TestRole extra;
  ASSERT_EQ(extra.create(), QString());
  ASSERT_EQ(asRole(owner, own, QStringLiteral("GRANT EXECUTE ON FUNCTION usr0000_usr_psw_matches(text, text) TO PUBLIC")),
            QString());
  ASSERT_EQ(asRole(owner, own,
                   QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT ON TABLES TO \"%1\"").arg(extra.name)),
            QString());
  ASSERT_TRUE(dbtest::serverExec(super, road.store.o.database,
                                 QStringLiteral("ALTER TABLE cen0000 OWNER TO \"%1\"").arg(extra.name)));
  QStringList lines;
  KontrolaVystup v;
  v.radek = [&](const QString& l) {
    if (l.contains(QStringLiteral("přístup: "))) lines << l;
  };
  v.chyba = [&](const QString& l) { lines << QStringLiteral("chyba: ") + l; };
  {
    LoginAs asOwner(own);
    KontrolaSkladu(road.dir.path(), v);
  }
  const QString all = lines.join("\n");
  for (const QString& want :
       {QStringLiteral("role PUBLIC (každá role serveru) (mimo vlastníka a role stanic) má k objekt "
                       "usr0000_usr_psw_matches právo EXECUTE"),
        QStringLiteral("výchozí práva (ALTER DEFAULT PRIVILEGES) role %1 dávají roli %2 právo SELECT na tabulky")
            .arg(own, extra.name),
        QStringLiteral("objekt cen0000 nepatří vlastníkovi databáze %1, ale roli %2").arg(own, extra.name)})
    EXPECT_TRUE(all.contains(want)) << want.toStdString() << "\n" << all.toStdString();
  ASSERT_TRUE(dbtest::serverExec(super, road.store.o.database, QStringLiteral("ALTER TABLE cen0000 OWNER TO %1").arg(own)));
  ASSERT_EQ(asRole(owner, own,
                   QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public REVOKE SELECT ON TABLES FROM \"%1\"").arg(extra.name)),
            QString());
}

// A psql session of the clerk's role holding the writer lock: a station's
// write waits and is refused, naming that session's role and client and
// how the administrator ends it.
TEST_F(StationRights, ASessionThatIsNoStationHoldingTheWriterLockIsNamed) {
  const db::ConnectionSpec s = road.spec(dbtest::clerkRole());
  PsqlHoldingTheLock psql;
  ASSERT_NO_FATAL_FAILURE(psql.take(s));
  const QString pid = QString::number(psql.pid());
  db::Database d;
  db::ConnectionSpec station = s;
  station.busyTimeoutMs = 300;
  station.applicationName = QStringLiteral("Ubex@POKLADNA");
  ASSERT_TRUE(d.open(station)) << d.lastError().toStdString();
  EXPECT_FALSE(d.startTransaction());
  EXPECT_EQ(d.lastError(),
            db::storeBusyText() +
                QString::fromUtf8("\nZámek drží relace role „%1“ (program „psql“, pid %2), která není stanicí programu; "
                                  "správce serveru ji může ukončit (pg_terminate_backend).")
                    .arg(dbtest::clerkRole(), pid));
}

// The same session holding the writer lock while a station's step takes
// the lock with its first statement (a loan's posting, a document's
// numbering): the wait line names the session, the refusal names it and
// how the administrator ends it.
TEST_F(StationRights, ASessionThatIsNoStationIsNamedToStepsTakingTheLockWithTheirFirstStatement) {
  const db::ConnectionSpec s = road.spec(dbtest::clerkRole());
  PsqlHoldingTheLock psql;
  ASSERT_NO_FATAL_FAILURE(psql.take(s));
  const QString named = QString::fromUtf8("relace role „%1“ (program „psql“, pid %2)")
                            .arg(dbtest::clerkRole())
                            .arg(psql.pid());

  struct Watcher : db::LockWaitWatcher {
    int told = 0;
    QString holder;
    void waiting(qint64, const QString&, const QString& h) override {
      ++told;
      holder = h;
    }
    void waitOver() override {}
  } w;
  db::LockWaitWatcher* watcherBefore = db::setLockWaitWatcher(&w);
  auto unwatch = qScopeGuard([&] { db::setLockWaitWatcher(watcherBefore); });
  TData d;
  TDataPujc pujc(d);
  TData* before = Data;
  Data = &d;
  auto back = qScopeGuard([&] { Data = before; });
  db::ConnectionSpec station = s;
  station.busyTimeoutMs = 1200;  // past the moment the wait line is shown
  station.applicationName = QStringLiteral("Ubex@POKLADNA");
  ASSERT_NO_FATAL_FAILURE(openStation(d, station));

  const struct {
    const char* step;
    std::function<QString()> run;
  } steps[] = {
      {"a loan's posting",
       [&] {
         QString why;
         EXPECT_FALSE(d.ZapisPohybuZap(QStringLiteral("0000001"), QStringLiteral("001"), QStringLiteral("Stavba"),
                                       QStringLiteral("000001"), QStringLiteral("0000000001"), QStringLiteral("001"),
                                       0, 0, 1, QDate::currentDate(), {}, &why));
         return why;
       }},
      {"a document's numbering",
       [&] {
         db::Table h(d.database(), QStringLiteral("PUJ"));
         EXPECT_TRUE(h.open()) << h.lastError().toStdString();
         h.append();
         QString why;
         EXPECT_FALSE(pujc.PridelCisloDokladu(h, QStringLiteral("CIS_PUJ"), &why));
         h.cancel();
         return why;
       }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    w.told = 0;
    w.holder.clear();
    EXPECT_EQ(step.run().toStdString(),
              (db::storeBusyText() + QString::fromUtf8("\nZámek drží %1, která není stanicí programu; správce "
                                                       "serveru ji může ukončit (pg_terminate_backend).")
                                         .arg(named))
                  .toStdString());
    EXPECT_GE(w.told, 1);
    EXPECT_EQ(w.holder.toStdString(), named.toStdString());
  }
}
