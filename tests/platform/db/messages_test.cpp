// What a clerk reads when the store refuses: Czech text by the kind of the
// failure (never a statement, the table named once, the engine's own words
// at most on a line of their own), the kind for the callers, and the
// technical detail in the administrator's log.
#include <libpq-fe.h>

#include <QFile>
#include <QSet>

#include "platform/db/collation.h"
#include "platform/db/fault.h"
#include "platform/db/log.h"
#include "platform/db/postgres_engine.h"
#include "tests/platform/db/dbfixture.h"
#include "tests/support/storefault.h"

using db::Fault;
using db::Table;

namespace {

// A message as it must read: no statement, the refusal's prefix at most once.
void expectClean(const QString& text) {
  EXPECT_FALSE(dbtest::holdsStatement(text)) << text.toStdString();
  EXPECT_LE(text.count(QStringLiteral("nelze uložit")), 1) << text.toStdString();
  EXPECT_FALSE(text.split(QLatin1Char('\n')).first().trimmed().isEmpty()) << text.toStdString();
}

// Runs a statement on the shared test server as its superuser.
bool onServer(const db::ConnectionSpec& s, const QString& database, const QString& sql) {
  return dbtest::serverExec(s, database, sql);
}

}  // namespace

// The kinds of the server's SQLSTATEs and of the embedded store's result
// codes, and the text each kind reads as.
TEST(FaultKinds, CodesAreClassifiedAndEachKindReadsInCzech) {
  struct State {
    const char* code;
    Fault fault;
    const char* text;
  };
  const State states[] = {
      {"23505", Fault::Duplicate, "záznam s tímto klíčem již existuje"},
      {"23503", Fault::Refused, "databáze zápis odmítla"},
      {"22001", Fault::Refused, "databáze zápis odmítla"},
      {"P0001", Fault::Refused, "databáze zápis odmítla"},
      {"40P01", Fault::Busy, "Do databáze právě zapisuje jiné okno nebo jiná stanice; zkuste to prosím znovu"},
      {"55P03", Fault::Busy, "Do databáze právě zapisuje jiné okno nebo jiná stanice; zkuste to prosím znovu"},
      {"40001", Fault::Busy, "Do databáze právě zapisuje jiné okno nebo jiná stanice; zkuste to prosím znovu"},
      {"57P01", Fault::Connection, "spojení s databázovým serverem bylo přerušeno"},
      {"57P02", Fault::Connection, "spojení s databázovým serverem bylo přerušeno"},
      {"08006", Fault::Connection, "spojení s databázovým serverem bylo přerušeno"},
      {"57P03", Fault::Unreachable, "databázový server není dostupný"},
      {"53300", Fault::Unreachable, "databázový server není dostupný"},
      {"28P01", Fault::Password, "databázový server odmítl heslo uživatele"},
      {"28000", Fault::Login, "databázový server odmítl přihlášení"},
      {"42501", Fault::NoRight, "uživatel databáze k tomu nemá oprávnění"},
      {"42P01", Fault::Missing, "tabulka v databázi chybí"},
      {"3D000", Fault::Missing, "tabulka v databázi chybí"},
      {"53100", Fault::DiskFull, "disk databáze je plný"},
      {"XX001", Fault::Damaged, "databáze je poškozená"},
      {"XX002", Fault::Damaged, "databáze je poškozená"},
      {"58030", Fault::Io, "chyba čtení nebo zápisu souboru databáze"},
      {"25006", Fault::ReadOnly, "do databáze nelze zapisovat, je jen pro čtení"},
      {"42601", Fault::Other, "chyba databáze"},
      {"", Fault::Other, "chyba databáze"},
  };
  for (const auto& s : states) {
    SCOPED_TRACE(s.code);
    EXPECT_EQ(db::serverFault(QByteArray(s.code)), s.fault);
    EXPECT_EQ(db::faultText(s.fault), QString::fromUtf8(s.text));
  }
  struct Code {
    int rc;
    Fault fault;
  };
  const Code codes[] = {{SQLITE_BUSY, Fault::Busy},
                        {SQLITE_LOCKED, Fault::Busy},
                        {SQLITE_CONSTRAINT_UNIQUE, Fault::Duplicate},
                        {SQLITE_CONSTRAINT_PRIMARYKEY, Fault::Duplicate},
                        {SQLITE_CONSTRAINT_TRIGGER, Fault::Refused},
                        {SQLITE_FULL, Fault::DiskFull},
                        {SQLITE_CORRUPT, Fault::Damaged},
                        {SQLITE_NOTADB, Fault::Damaged},
                        {SQLITE_READONLY, Fault::ReadOnly},
                        {SQLITE_IOERR_WRITE, Fault::Io},
                        {SQLITE_CANTOPEN, Fault::Io},
                        {SQLITE_PERM, Fault::NoRight},
                        {SQLITE_ERROR, Fault::Other}};
  for (const auto& c : codes) {
    SCOPED_TRACE(c.rc);
    EXPECT_EQ(db::sqliteFault(c.rc), c.fault);
  }
  // The engine's own words on a line of their own, and only where they
  // tell more than the kind.
  EXPECT_EQ(db::faultReason(Fault::Refused, QStringLiteral("zápis selhal")),
            QString::fromUtf8("databáze zápis odmítla\nzápis selhal"));
  EXPECT_EQ(db::faultReason(Fault::Busy, QStringLiteral("lock timeout")), db::storeBusyText());
  EXPECT_EQ(db::faultReason(Fault::Changed, QStringLiteral("x")),
            QString::fromUtf8("záznam mezitím změnila jiná stanice"));
}

class MessagesTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    db::setLogFile(dir.filePath(QStringLiteral("dravix.log")));
  }
  void TearDown() override { db::setLogFile(QString()); }
  QString log() {
    QFile f(db::logFile());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // Runs a statement on the store behind the program's back, from a
  // connection of its own.
  bool behind(const QString& sql) {
    if (server()) return onServer(spec(), spec().database, sql);
    QString why;
    const bool ok = dbtest::embeddedExec(QDir(dir.path()).filePath("dravix.db"), sql, &why);
    if (!ok) ADD_FAILURE() << why.toStdString() << ": " << sql.toStdString();
    return ok;
  }
  // A table's or index's name as the engine keeps it.
  QString stored(const QString& name) const { return server() ? name.toLower() : name; }
  void dropBehind(const QString& table) {
    ASSERT_TRUE(behind(QStringLiteral("DROP TABLE \"%1\"").arg(stored(table))));
  }
};

// A key that is taken, a write the store refuses, a refused update sent
// ahead in a transaction and reported by a later statement, and a table
// that went away: each says what happened in Czech, names the table once,
// and gives its kind; the refusals the store made go to the log with the
// engine's words and the statement.
TEST_P(MessagesTest, RefusalsReadInCzechNamingTheTableOnce) {
  Table t(*db, "ITM");
  ASSERT_TRUE(t.open());
  addItems(t, {{"000001", "Rám", 1}, {"000002", "Panel", 2}});
  t.append();
  t["ITM_KAV"] = "000001";
  ASSERT_FALSE(t.post());
  EXPECT_EQ(t.lastFault(), Fault::Duplicate);
  EXPECT_EQ(t.lastError(), QString::fromUtf8("Záznam s tímto klíčem v tabulce Itm0001 již existuje"));
  t.cancel();

  {
    dbtest::StoreFault f(spec(), db->physicalName("ITM"), "UPDATE", QStringLiteral("zápis selhal"));
    ASSERT_TRUE(f.ok()) << f.error().toStdString();
    t.setIndex("KAV");
    ASSERT_TRUE(t.findKey({"000002"}));
    t.edit();
    t["ITM_NAC"] = "Panel 2";
    ASSERT_FALSE(t.post());
    EXPECT_EQ(t.lastFault(), Fault::Refused);
    EXPECT_EQ(t.lastError(), QString::fromUtf8("Záznam tabulky Itm0001 nelze uložit: databáze zápis odmítla\nzápis selhal"));
    expectClean(t.lastError());
    t.cancel();
  }
  const QString logged = log();
  EXPECT_TRUE(logged.contains(QStringLiteral("zápis selhal"))) << logged.toStdString();
  EXPECT_TRUE(logged.contains(QStringLiteral("UPDATE"))) << logged.toStdString();  // the statement
  EXPECT_FALSE(logged.contains(QStringLiteral("password"), Qt::CaseInsensitive));

  // An update of a journal row (no calculated field) read inside the
  // transaction goes out ahead on the server; its refusal comes with the
  // next write, of another table, and names the journal's table alone.
  {
    Table j(*db, "JRN");
    ASSERT_TRUE(j.open());
    j.append();
    j["JRN_KAV"] = "000001";
    ASSERT_TRUE(j.post()) << j.lastError().toStdString();
    dbtest::StoreFault f(spec(), db->physicalName("JRN"), "UPDATE", QStringLiteral("zápis selhal"));
    ASSERT_TRUE(f.ok()) << f.error().toStdString();
    db::Transaction tx(*db);
    ASSERT_TRUE(tx.ok());
    j.first();
    j.edit();
    j["JRN_KUS"] = 5.0;
    QString reason;
    Fault fault = Fault::None;
    try {
      if (!j.post()) {
        reason = j.lastError();
        fault = j.lastFault();
      } else {
        ASSERT_TRUE(t.findKey({"000002"}));  // the refusal may come with this read
        t.edit();
        t["ITM_MAJ"] = 9.0;
        if (!t.post()) {
          reason = t.lastError();
          fault = t.lastFault();
        } else if (!tx.commit()) {
          reason = db->lastError();
          fault = db->lastFault();
        }
      }
    } catch (const db::Error& e) {
      reason = e.message();
      fault = e.fault();
    }
    EXPECT_EQ(fault, Fault::Refused);
    EXPECT_EQ(reason, QString::fromUtf8("Záznam tabulky Jrn0001 nelze uložit: databáze zápis odmítla\nzápis selhal"));
    expectClean(reason);
  }
  EXPECT_EQ(t.state(), db::Dataset::State::Browse);  // reset by the rollback or never left

  // A table dropped behind the program's back.
  Table w(*db, "ITM");
  ASSERT_TRUE(w.open());
  ASSERT_NO_FATAL_FAILURE(dropBehind(db->physicalName("ITM")));
  QString readError;
  try {
    Table r(*db, "ITM");
    r.open();
    r.first();
  } catch (const db::Error& e) {
    readError = e.message();
  }
  EXPECT_EQ(readError, QString::fromUtf8("tabulka Itm0001 v databázi chybí"));
  w.append();
  w["ITM_KAV"] = "000003";
  ASSERT_FALSE(w.post());
  EXPECT_EQ(w.lastFault(), Fault::Missing);
  EXPECT_EQ(w.lastError(), QString::fromUtf8("Záznam tabulky Itm0001 nelze uložit: tabulka Itm0001 v databázi chybí"));
}

// An index taken away behind the program's back is made again when a
// station opens the store to check it, as far as its login may: one that
// may not make it opens the store all the same, and the log says so.
TEST_P(MessagesTest, IndexTakenAwayIsMadeAgainWhereTheLoginMay) {
  const QString ix = db->physicalName("ITM") + QStringLiteral("_NAC");
  auto there = [&](db::Database& on) {
    QSet<QString> names;
    EXPECT_TRUE(on.engine().indexNames(names, nullptr));
    return names.contains(ix.toLower());
  };
  ASSERT_TRUE(there(*db));
  db->close();
  ASSERT_TRUE(behind(QStringLiteral("DROP INDEX \"%1\"").arg(stored(ix))));
  db::ConnectionSpec s = spec();
  s.schema = db::ConnectionSpec::Schema::Check;
  if (server()) {
    const QString role = spec().database + QStringLiteral("_s");
    ASSERT_TRUE(onServer(spec(), QStringLiteral("postgres"), QStringLiteral("CREATE ROLE \"%1\" LOGIN").arg(role)));
    ASSERT_TRUE(behind(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO \"%1\"")
                           .arg(role)));
    {
      db::ConnectionSpec station = s;
      station.user = role;
      db::Database d;
      d.declare(*db->table("ITM"));
      d.declare(*db->table("JRN"));
      EXPECT_TRUE(d.open(station)) << d.lastError().toStdString();
      EXPECT_FALSE(there(d));
      Table t(d, "ITM");
      EXPECT_TRUE(t.open()) << t.lastError().toStdString();
    }
    EXPECT_TRUE(log().contains(QStringLiteral("uživatel databáze k tomu nemá oprávnění"))) << log().toStdString();
    behind(QStringLiteral("DROP OWNED BY \"%1\"").arg(role));
    onServer(spec(), QStringLiteral("postgres"), QStringLiteral("DROP ROLE \"%1\"").arg(role));
  }
  ASSERT_TRUE(db->open(s)) << db->lastError().toStdString();
  EXPECT_TRUE(there(*db));

  // A unique index the rows now break cannot be made again: the store
  // opens all the same (the store check names the rows).
  db->close();
  const QString kav = db->physicalName("ITM") + QStringLiteral("_KAV");
  ASSERT_TRUE(behind(QStringLiteral("DROP INDEX \"%1\"").arg(stored(kav))));
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(behind(QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES ('000009')")
                           .arg(stored(db->physicalName("ITM")), stored(QStringLiteral("ITM_KAV")))));
  ASSERT_TRUE(db->open(s)) << db->lastError().toStdString();
  Table t(*db, "ITM");
  ASSERT_TRUE(t.open());
  t.setIndex("KAV");
  EXPECT_TRUE(t.findKey({"000009"}));
}

INSTANTIATE_TEST_SUITE_P(Store, MessagesTest,
                         ::testing::Values(dbtest::Store::Embedded, dbtest::Store::Server),
                         [](const auto& info) {
                           return std::string(info.param == dbtest::Store::Embedded ? "Embedded" : "Server");
                         });

// The server's refusals of a login and of a right, and a server that is
// not there: each by its kind, in Czech, with the server's words after.
TEST(ServerMessages, LoginRoleRightAndReachAreToldApart) {
  DRAVIX_REQUIRE_SERVER();
  dbtest::ServerStore store;
  QString err;
  ASSERT_TRUE(store.create(&err)) << err.toStdString();
  db::ConnectionSpec made = store.spec();
  made.schema = db::ConnectionSpec::Schema::Create;
  {
    db::Database d;
    d.declare(db::TableBuilder("ITM").perFirm("Itm").text("ITM_KAV", 6).index("KAV", {"ITM_KAV"}, true));
    ASSERT_TRUE(d.open(made)) << d.lastError().toStdString();
  }
  const QString role = store.spec().database + QStringLiteral("_r");
  ASSERT_TRUE(onServer(store.spec(), QStringLiteral("postgres"), QStringLiteral("CREATE ROLE \"%1\" LOGIN").arg(role)));
  struct Drop {
    db::ConnectionSpec s;
    QString role;
    ~Drop() {
      onServer(s, s.database, QStringLiteral("DROP OWNED BY \"%1\"").arg(role));
      onServer(s, QStringLiteral("postgres"), QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(role));
    }
  } drop{store.spec(), role};

  // A role without a right on the store's tables (not even to record their
  // shape: the store is opened to be checked, as a station opens it).
  db::ConnectionSpec s = store.spec();
  s.user = role;
  s.schema = db::ConnectionSpec::Schema::Check;
  {
    db::Database d;
    d.declare(db::TableBuilder("ITM").perFirm("Itm").text("ITM_KAV", 6).index("KAV", {"ITM_KAV"}, true));
    ASSERT_TRUE(d.open(s)) << d.lastError().toStdString();
    Table t(d, "ITM");
    QString readError;
    try {
      if (t.open()) t.first();
    } catch (const db::Error& e) {
      readError = e.message();
      EXPECT_EQ(e.fault(), Fault::NoRight);
    }
    EXPECT_TRUE(readError.startsWith(QString::fromUtf8("uživatel databáze k tomu nemá oprávnění\n")))
        << readError.toStdString();
    expectClean(readError);
  }
  // No such role.
  s.user = role + QStringLiteral("x");
  {
    db::Database d;
    EXPECT_FALSE(d.open(s));
    EXPECT_EQ(d.lastFault(), Fault::NoRole);
    EXPECT_TRUE(d.lastError().contains(QString::fromUtf8("databázový server nezná uživatele tohoto jména")))
        << d.lastError().toStdString();
    expectClean(d.lastError());
  }
  // No server at the address.
  QTemporaryDir empty;
  s = store.spec();
  s.host = empty.path();
  {
    db::Database d;
    EXPECT_FALSE(d.open(s));
    EXPECT_EQ(d.lastFault(), Fault::Unreachable);
    EXPECT_TRUE(d.lastError().contains(QString::fromUtf8("databázový server není dostupný")))
        << d.lastError().toStdString();
    expectClean(d.lastError());
  }
  // A store that is not there.
  s = store.spec();
  s.database += QStringLiteral("_none");
  {
    db::Database d;
    EXPECT_FALSE(d.open(s));
    EXPECT_EQ(d.lastFault(), Fault::Missing);
    EXPECT_TRUE(d.lastError().contains(QString::fromUtf8("na serveru (")) &&
                d.lastError().contains(QString::fromUtf8("neexistuje")))
        << d.lastError().toStdString();
  }
}
