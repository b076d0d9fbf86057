// The store check on the demo installation, on either engine: the sound
// store agrees, and every kind of disagreement written behind the
// program's back is named with its table, key, stored and computed value.
#include <gtest/gtest.h>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
#include <functional>
#include <map>
#include <memory>

#include "core/dlouhe_kroky.h"
#include "tests/support/kroky_zkouska.h"
#include "core/pohyby.h"
#include "platform/db/collation.h"
#include "core/tdata.h"
#include "core/zpravy.h"
#include "platform/db/postgres_engine.h"
#include "platform/db/table.h"
#include "platform/os/system.h"
#include "platform/text/clock.h"
#include "platform/ui/messages.h"
#include "rental/tdatapujc.h"
#include "tests/platform/db/pgstore.h"
#include "tests/support/demo.h"
#include "tools/installation.h"

#include "tools/kontrola.h"

namespace {

// Builds throwaway demo installations, damages their stores past the program's own routines and
// compares the check's report with lines worked out beforehand. The StoreCheck tests run once per
// value of this enum: the fixture installs on the embedded SQLite store or in a new PostgreSQL
// database, and GetParam() picks the names, statements and texts that differ. Control runs
// install, damage, check, compare, and the expected lines are derived from the figures read just
// before the damage. The plain tests further down work on the embedded store alone, some
// in-process and some by running the built program for its exit code and two outputs. Damage that
// opening a store would repair has to be done after the last opening for writing.
enum class Engine { Embedded, Server };

// What one run of the check gave, gathered by the callbacks that check() hangs on it. The tests
// read it through summary() and disagreements(), which both rest on the summary being the last
// line written; a line reported after it would be taken for the summary.
struct Report {
  QStringList lines;     // disagreements and the summary
  QStringList errors;    // why the check could not run
  QStringList progress;
  // Starts outside the codes the tests expect: 0 for agreement, 1 for disagreements, 2 when
  // something could not be read.
  int code = -1;
  QString summary() const { return lines.isEmpty() ? QString() : lines.last(); }
  // Everything but the last line. With no lines at all the length passed is -1, which
  // QStringList::mid takes as up to the end, so an empty report gives an empty list.
  QStringList disagreements() const { return lines.mid(0, lines.size() - 1); }
};

// Runs the check in this process. The three callbacks hold r by reference and fill it while
// KontrolaSkladu works, so the exit code is stored only once the lines are in. The interval limits
// how often progress is told; the first test passes 0 to get each step.
Report check(const QString& folder, int progressMs = 1000) {
  Report r;
  KontrolaVystup v;
  v.radek = [&](const QString& s) { r.lines << s; };
  v.chyba = [&](const QString& s) { r.errors << s; };
  v.prubeh = [&](const QString& s) { r.progress << s; };
  v.intervalPrubehuMs = progressMs;
  r.code = KontrolaSkladu(folder, v).kodUkonceni();
  return r;
}

// A figure as the expected lines show it: up to 15 significant digits without trailing zeros, so
// 3.0 gives 3 and 30.5 gives 30.5, and the noise of 0.1 + 0.2 is rounded away to 0.3. The lines
// are compared as whole texts, so this has to match the way the check prints its numbers.
QString n(double v) { return QString::number(v, 'g', 15); }

// Holds one installation at a time for a test: install() makes it, behind() and sql() change it,
// folder() is what check() is given, and drop() takes the server database away. Its members are
// public because the damage lambdas work on a StoreCheck reference from inside a derived test
// class, where protected members would be out of reach.
class StoreCheck : public ::testing::TestWithParam<Engine> {
 public:
  // Pins the clock before anything is installed, so that runs on different days work with the same
  // date; the dates the tests write, 1 and 10 December 2026, lie shortly before it. Messages are
  // recorded from here on, which lets a test ask afterwards whether a routine raised one.
  void SetUp() override {
    text::Clock::setFixed(QDate(2026, 12, 15));
    ui::Messages::startRecording();
    if (GetParam() == Engine::Server) {
      DRAVIX_REQUIRE_SERVER();
      server_ = dbtest::serverSpec(QString());
      // The installation options set below carry host, port and database but no user. libpq falls
      // back on PGUSER when a connection names none, so the user of the test server is handed on
      // through the environment of this process.
      if (!server_.user.isEmpty()) qputenv("PGUSER", server_.user.toUtf8());
    }
    install();
  }
  // The server database goes first, while its connection data is still held; then the process-wide
  // recording and clock are given back for the next test. The folder is removed later, when dir_
  // is destroyed with the fixture.
  void TearDown() override {
    drop();
    ui::Messages::stopRecording();
    text::Clock::reset();
  }

  // A new demo installation in its own folder (and database).
  void install() {
    // The case loop calls install() again for each case. Without this the name of the previous
    // database would be overwritten below and that database would stay on the server.
    drop();
    // Assigning a new folder also deletes the previous one, since QTemporaryDir removes its
    // directory when destroyed. Paths taken from folder() or spec() before this point are stale.
    dir_ = std::make_unique<QTemporaryDir>();
    InstallOptions o;
    o.folder = dir_->path();
    o.demo = true;
    o.userName = os::logonName();
    if (GetParam() == Engine::Server) {
      o.server = true;
      o.host = server_.host;
      o.port = server_.port;
      // Twelve hex digits of a fresh UUID, as in dravix_3f9a0c71b2de, keep apart the databases of
      // repeated installs and of test runs sharing one server. The digits are lower case, so the
      // name reads the same quoted or unquoted.
      o.database = "dravix_" + QUuid::createUuid().toString(QUuid::Id128).left(12);
      // Kept before the installation is attempted, so that drop() tries to remove the database
      // even when CreateInstallation fails part way.
      database_ = o.database;
    }
    QString err;
    ASSERT_TRUE(CreateInstallation(o, &err)) << err.toStdString();
  }
  // Does nothing while no database name is held, which is the case for the embedded engine and
  // before the first install. A failed drop is reported with EXPECT, so the name is still cleared
  // and the same database is not tried again.
  void drop() {
    if (database_.isEmpty()) return;
    db::ConnectionSpec s = server_;
    s.database = database_;
    QString err;
    EXPECT_TRUE(db::dropServerStore(s, &err)) << err.toStdString();
    database_.clear();
  }
  QString folder() const { return dir_->path(); }
  // Where the store of the current installation lies. On the server it is the test server's
  // connection with this installation's database name; on the embedded engine it is the subfolder
  // 0001. The folder is filled in only for the embedded engine, so the helpers that read the
  // store's file or directory mean something there alone.
  db::ConnectionSpec spec() const {
    db::ConnectionSpec s;
    if (GetParam() == Engine::Server) {
      s = server_;
      s.database = database_;
    } else {
      s.folder = QDir(dir_->path()).filePath(QStringLiteral("0001"));
      s.mustExist = true;
    }
    return s;
  }

  // Works on the store through the table layer alone, outside every
  // routine of the program.
  void behind(const std::function<void(db::Database&)>& fn) {
    TData d;
    TDataPujc p(d);
    // Opening in this way also makes missing tables and indexes again. Damage that takes one away
    // therefore has to happen after this line or after the last call of behind().
    ASSERT_TRUE(d.database().open(spec())) << d.database().lastError().toStdString();
    fn(d.database());
  }
  // The first row of a table on an index (optionally one matching test).
  static bool first(db::Table& t, const QString& index,
                    const std::function<bool(db::Table&)>& test = {}) {
    if (!t.open()) return false;
    t.setIndex(index);
    for (t.first(); !t.eof(); t.next())
      if (!test || test(t)) return true;
    return false;
  }
  // Calls fn on every row of a table (that test passes, when given).
  static void each(db::Database& db, const char* key, const std::function<void(db::Table&)>& fn,
                   const std::function<bool(db::Table&)>& test = {}) {
    db::Table t(db, QString::fromLatin1(key));
    ASSERT_TRUE(t.open()) << t.lastError().toStdString();
    for (t.first(); !t.eof(); t.next())
      if (!test || test(t)) fn(t);
  }
  // Removes every row of a table that test passes.
  static void remove(db::Database& db, const char* key, const std::function<bool(db::Table&)>& test) {
    db::Table t(db, QString::fromLatin1(key));
    ASSERT_TRUE(t.open()) << t.lastError().toStdString();
    int removed = 0;
    // The step is left out of the loop head because removing a row already puts the cursor on the
    // following one. With rows A and B both matching, a next() after removing A would pass over B
    // and leave it in the table.
    for (t.first(); !t.eof();)
      if (test(t)) {
        ASSERT_TRUE(t.remove()) << t.lastError().toStdString();
        ++removed;
      } else {
        t.next();
      }
    // A test that matches nothing would leave the store undamaged. It is stopped here with the
    // table's key, which is easier to follow than a later difference between two lists of lines.
    ASSERT_GT(removed, 0) << key;
  }
  // A field without surrounding blanks, as the expected lines show keys. Where rows are matched
  // against each other the untrimmed values of both sides are compared instead.
  static QString txt(db::Table& t, const char* field) {
    return t[QString::fromLatin1(field)].asString().trimmed();
  }
  // Changes one field of the row t stands on and posts it through the table layer, so no figure
  // that depends on the field is brought along. That is what leaves the store in disagreement. A
  // failed post leaves only this function; the case loop notices it afterwards.
  static void set(db::Table& t, const char* field, const QVariant& v) {
    t.edit();
    t[QString::fromLatin1(field)] = v;
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  }

  // A statement of the engine itself, past the table layer.
  void sql(const QByteArray& statement) {
    if (GetParam() == Engine::Embedded) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(QFile::encodeName(spec().folder + "/dravix.db").constData(), &db),
                SQLITE_OK);
      // The program's order of names, which a table's rewrite checks.
      sqlite3_create_collation_v2(db, db::kCzechCollationName, SQLITE_UTF8, nullptr,
                                  db::czechCollateSqlite, nullptr);
      char* e = nullptr;
      const int rc = sqlite3_exec(db, statement.constData(), nullptr, nullptr, &e);
      // The message is copied and the connection closed before the result is asserted, because a
      // failing ASSERT returns at once and would leave both behind. The copy has to come before
      // sqlite3_free, which ends the life of the engine's text.
      const QString why = QString::fromUtf8(e ? e : "");
      sqlite3_free(e);
      sqlite3_close(db);
      ASSERT_EQ(rc, SQLITE_OK) << why.toStdString();
    } else {
      const db::ConnectionSpec s = spec();
      // The three-argument steps fill host and port first, then database and user together, giving
      // for example host='localhost' port=5432 dbname='dravix_3f9a0c71b2de' followed by the user
      // only if one is set. Without it libpq uses its own default.
      const QByteArray info = QStringLiteral("host='%1' port=%2 dbname='%3'%4")
                                  .arg(s.host)
                                  .arg(s.port)
                                  .arg(s.database,
                                       s.user.isEmpty() ? QString() : " user='" + s.user + "'")
                                  .toUtf8();
      PGconn* c = PQconnectdb(info.constData());
      ASSERT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
      PGresult* r = PQexec(c, statement.constData());
      // Statements that change something answer with COMMAND_OK and those that return rows with
      // TUPLES_OK; both count as success here.
      const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
      // PQerrorMessage points into the connection, so the text is copied before PQfinish frees it.
      const std::string why = PQerrorMessage(c);
      PQclear(r);
      PQfinish(c);
      ASSERT_TRUE(ok) << why;
    }
  }

  // The number a query of the embedded store gives first.
  qint64 number(const QByteArray& query) {
    sqlite3* db = nullptr;
    qint64 v = -1;
    if (sqlite3_open(QFile::encodeName(spec().folder + "/dravix.db").constData(), &db) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, query.constData(), -1, &st, nullptr) == SQLITE_OK &&
          sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
      // The statement has to be finalized before the close, since sqlite3_close refuses a
      // connection with live statements. Finalizing a null statement does nothing, so the path
      // where prepare failed may pass here too.
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    EXPECT_GE(v, 0) << query.constData();
    return v;
  }

  // Hidden entries are included and the order is by name, so two listings can be compared
  // directly; a journal or other side file left by the engine would show up as an extra name.
  QStringList storeListing() const {
    return QDir(spec().folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }
  // A fingerprint of all the bytes of the store file. Equal values before and after a check mean
  // that not even a header counter of the engine was changed.
  QByteArray storeFile() const {
    QFile f(spec().folder + "/dravix.db");
    return f.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1)
               : QByteArray();
  }

  // The test server's connection without a database of ours; spec() and drop() copy it and add the
  // name.
  db::ConnectionSpec server_;
  // Name of the server database to be dropped. Empty means there is none.
  QString database_;
  std::unique_ptr<QTemporaryDir> dir_;
};

TEST_P(StoreCheck, TheDemoInstallationAgreesAndIsOnlyRead) {
  qint64 cards = 0, accounts = 0;
  behind([&](db::Database& db) {
    // The counts are read through the table layer so that the summary can be held against figures
    // the check did not supply itself.
    db::Table sor(db, QStringLiteral("SOR")), skp(db, QStringLiteral("SKP"));
    ASSERT_TRUE(sor.open() && skp.open());
    cards = sor.recordCount();
    accounts = skp.recordCount();
  });
  // An installation without cards or accounts would agree trivially, and the progress lines looked
  // for below would prove nothing.
  ASSERT_GT(cards, 0);
  ASSERT_GT(accounts, 0);
  // Payments are rows of their document, several to one: no number held twice.
  behind([&](db::Database& db) {
    db::Table puj(db, QStringLiteral("PUJ"));
    // A loan that exists gives the payments a valid document number; otherwise they would be told
    // as payments of a missing header.
    ASSERT_TRUE(first(puj, QStringLiteral("DO1")));
    db::Table vyp(db, QStringLiteral("VYP"));
    ASSERT_TRUE(vyp.open());
    for (double hod : {100.0, 250.0, 30.5}) {
      vyp.append();
      vyp["VYP_DO1"] = puj["HLA_DO1"].asString();
      vyp["VYP_DAT"] = QDate(2026, 12, 1);
      vyp["VYP_HOD"] = hod;
      ASSERT_TRUE(vyp.post()) << vyp.lastError().toStdString();
    }
  });
  // Taken after the payments were written and the connection of behind() is gone, so that only
  // what the check itself does can make a difference.
  const QByteArray before = GetParam() == Engine::Embedded ? storeFile() : QByteArray();
  const QStringList listing = storeListing();
  const Report r = check(folder(), 0);
  EXPECT_TRUE(r.errors.isEmpty()) << r.errors.join('\n').toStdString();
  EXPECT_EQ(r.code, 0) << r.lines.join('\n').toStdString();
  EXPECT_EQ(r.disagreements(), QStringList());
  // The pattern is anchored at both ends, so any extra part of the summary fails it. Cards and
  // accounts have to match the counts above, while document numbers, linked rows and headers are
  // left open as digits. The server adds a phrase on role rights, which the third place holder
  // leaves empty on the embedded engine.
  EXPECT_TRUE(r.summary().contains(QRegularExpression(
      QStringLiteral("^Souhrn: integrita v pořádku, %3čísel dokladů \\d+, řádků s odkazy \\d+, karet "
                     "%1, nájemních účtů %2, hlaviček dokladů \\d+; nesouladů 0$")
          .arg(cards)
          .arg(accounts)
          .arg(GetParam() == Engine::Embedded ? QString() : QStringLiteral("práva rolí v pořádku, ")))))
      << r.summary().toStdString();
  // Where it is, step by step when asked every step.
  EXPECT_TRUE(r.progress.contains(QStringLiteral("Kontrola: karty %1 z %1").arg(cards)))
      << r.progress.join('\n').toStdString();
  EXPECT_TRUE(r.progress.contains(QStringLiteral("Kontrola: nájemní účty %1 z %1").arg(accounts)));
  if (GetParam() == Engine::Embedded) {
    EXPECT_EQ(storeFile(), before);
    EXPECT_EQ(storeListing(), listing);  // no file of the engine left beside it
  }
  // The check changed nothing the program reads either: it checks the same.
  EXPECT_EQ(check(folder()).lines, r.lines);
}

// The demo's stock comes from postings: for every variant its stock and
// property stock are the opening figure and the sum of its journal rows,
// the newest row of each journal carries the figure, every card owns what
// its variants hold, and a credit-note line posted on any demo variant
// finds the journal in step (nothing to rebuild, no message).
TEST_P(StoreCheck, DemoStockEqualsItsJournalForEveryCard) {
  behind([&](db::Database& db) {
    db::Table sor(db, QStringLiteral("SOR")), skl(db, QStringLiteral("SKL"));
    ASSERT_TRUE(sor.open() && skl.open());
    skl.setIndex(QStringLiteral("KAV"));
    // The two journals paired with the figures they explain: the variant's stock, its opening
    // figure and the card's total. Both journal tables use the same DEN_ field names, which is why
    // one loop body can read either.
    const struct {
      const char* journal;
      const char* figure;
      const char* opening;
      const char* card;
    } journals[] = {{"DEN", "SKL_STA", "SKL_POC", "SOR_STA"}, {"DEP", "SKL_STP", "SKL_POP", "SOR_MAJ"}};
    qint64 variants = 0;
    for (sor.first(); !sor.eof(); sor.next()) {
      const QString kav = sor["SOR_KAV"].asString();
      SCOPED_TRACE(kav.toStdString());
      for (const auto& j : journals) {
        SCOPED_TRACE(j.journal);
        db::Table den(db, QString::fromLatin1(j.journal));
        ASSERT_TRUE(den.open());
        den.setIndex(QStringLiteral("STA"));  // the newest row of a variant first
        double card = 0;
        // The range from 000 to 999 takes in all variants of one card on the index of card and
        // variant. It is set anew for each journal, as the walk before left the cursor at the end.
        skl.setRange({kav, QStringLiteral("000")}, {kav, QStringLiteral("999")});
        for (skl.first(); !skl.eof(); skl.next()) {
          const QString ind = skl["SKL_IND"].asString();
          double sum = skl[j.opening].asFloat();
          den.setRange({kav, ind}, {kav, ind});
          den.first();
          // Read before the loop below moves off the first row, which is the newest on this index.
          // A variant without journal rows counts as 0. With an opening figure of 0 and rows of
          // +10 and -3 the sum, the newest balance and the stored stock all have to be 7.
          const double newest = den.eof() ? 0.0 : den["DEN_ZAS"].asFloat();
          for (; !den.eof(); den.next()) sum += den["DEN_KUS"].asFloat();
          EXPECT_DOUBLE_EQ(skl[j.figure].asFloat(), sum) << ind.toStdString();
          EXPECT_DOUBLE_EQ(newest, skl[j.figure].asFloat()) << ind.toStdString();
          card += skl[j.figure].asFloat();
        }
        // The card's figure is held against the sum over its variants, so an error in one
        // variant's stock shows both there and here.
        EXPECT_DOUBLE_EQ(sor[j.card].asFloat(), card);
      }
      // The rental store owns every card; nothing stands there as opening
      // stock that no posting explains.
      EXPECT_GT(sor["SOR_MAJ"].asFloat(), 0);
      // The range of the last journal pass is still in force, so this walks the variants of the
      // same card once more and counts them on the way.
      for (skl.first(); !skl.eof(); skl.next(), ++variants) {
        EXPECT_DOUBLE_EQ(skl["SKL_POC"].asFloat(), 0);
        EXPECT_DOUBLE_EQ(skl["SKL_POP"].asFloat(), 0);
      }
    }
    // Guards against a demo without variants, for which all the comparisons above would have
    // passed unasked.
    EXPECT_GT(variants, 0);
  });
  // A credit-note line on every variant: posted against a journal in step.
  TData d;
  TDataPujc p(d);
  ASSERT_TRUE(d.database().open(spec())) << d.database().lastError().toStdString();
  db::Table skl(d.database(), QStringLiteral("SKL"));
  ASSERT_TRUE(skl.open());
  // Drops what the installation and the steps before may have recorded, so the empty list asked
  // for at the end speaks of these postings alone.
  ui::Messages::clearRecorded();
  for (skl.first(); !skl.eof(); skl.next()) {
    // Both keys are copied before the posting, which changes the stock of the very variant the
    // walk stands on.
    const QString kav = skl["SKL_KAV"].asString(), ind = skl["SKL_IND"].asString();
    QString why;
    EXPECT_TRUE(d.ZapisPohybuVar(kav, ind, QStringLiteral("0000000901"), pohyby::OpeDobropis,
                                 100.0, 21.0, 1, {}, &why))
        << kav.toStdString() << why.toStdString();
  }
  EXPECT_EQ(ui::Messages::texts(), QStringList());
}

// Each disagreement is one line: table, key, field, stored and computed
// value, and the journal it was computed from.
TEST_P(StoreCheck, EachDisagreementWrittenBehindTheProgramsBackIsNamed) {
  // One kind of damage with the report it must give. The lambdas capture nothing and get the
  // fixture as an argument, so the table can be built once and each case run on its own
  // installation; the static helpers are reachable by plain name because the lambdas stand inside
  // a member function.
  struct Case {
    const char* name;
    // Damages the store and returns the lines the check must give.
    std::function<QStringList(StoreCheck&)> damage;
    const char* summary = "";  // how the summary ends, after "; nesouladů N"
  };
  const Case cases[] = {
      {"stock of a variant",
       [](StoreCheck& s) {
         QStringList want;
         s.behind([&](db::Database& db) {
           db::Table t(db, QStringLiteral("SKL"));
           ASSERT_TRUE(first(t, QStringLiteral("KAV")));
           // The figure is read before it is changed. As the demo store agrees, this old value is
           // also the one the check must compute from the journal. No line is wanted for the
           // card's SOR_STA: it was not touched, and it is compared with the journal and not with
           // the variant.
           const double sta = t["SKL_STA"].asFloat();
           set(t, "SKL_STA", sta + 3);
           want << QStringLiteral("Skl0001 [%1/%2] SKL_STA: uloženo %3, spočteno %4 (Den0001)")
                       .arg(t["SKL_KAV"].asString(), t["SKL_IND"].asString(), n(sta + 3), n(sta));
         });
         return want;
       }},
      {"property stock of a variant and its card",
       [](StoreCheck& s) {
         QStringList want;
         s.behind([&](db::Database& db) {
           db::Table t(db, QStringLiteral("SKL"));
           // A variant with property stock is chosen, so that taking one off does not make the
           // stored figure negative. The variant and its card are then damaged by different
           // amounts, -1 and +10, which shows that each is computed from the journal by itself.
           ASSERT_TRUE(first(t, QStringLiteral("KAV"), [](db::Table& t) { return t["SKL_STP"].asFloat() > 0; }));
           const double stp = t["SKL_STP"].asFloat();
           set(t, "SKL_STP", stp - 1);
           const QString kav = t["SKL_KAV"].asString();
           want << QStringLiteral("Skl0001 [%1/%2] SKL_STP: uloženo %3, spočteno %4 (Dep0001)")
                       .arg(kav, t["SKL_IND"].asString(), n(stp - 1), n(stp));
           db::Table c(db, QStringLiteral("SOR"));
           ASSERT_TRUE(first(c, QStringLiteral("KAV"), [&](db::Table& c) { return c["SOR_KAV"].asString() == kav; }));
           const double maj = c["SOR_MAJ"].asFloat();
           set(c, "SOR_MAJ", maj + 10);
           want << QStringLiteral("Sor0001 [%1] SOR_MAJ: uloženo %2, spočteno %3 (Dep0001)")
                       .arg(kav, n(maj + 10), n(maj));
         });
         return want;
       }},
      {"pieces of a card on loan",
       [](StoreCheck& s) {
         QStringList want;
         s.behind([&](db::Database& db) {
           db::Table c(db, QStringLiteral("SOR"));
           ASSERT_TRUE(first(c, QStringLiteral("KAV"), [](db::Table& c) { return c["SOR_PUJ"].asFloat() > 0; }));
           // The pieces on loan come from the loan journal, so raising the stored figure by 4 must
           // give one line with the old value as the computed one. The accounts are untouched and
           // stay silent.
           const double puj = c["SOR_PUJ"].asFloat();
           set(c, "SOR_PUJ", puj + 4);
           want << QStringLiteral("Sor0001 [%1] SOR_PUJ: uloženo %2, spočteno %3 (ZAP0001)")
                       .arg(c["SOR_KAV"].asString(), n(puj + 4), n(puj));
         });
         return want;
       }},
      {"rental account",
       [](StoreCheck& s) {
         QStringList want;
         s.behind([&](db::Database& db) {
           db::Table t(db, QStringLiteral("SKP"));
           ASSERT_TRUE(first(t, QStringLiteral("KAV"), [](db::Table& t) { return t["SKL_STA"].asFloat() > 0; }));
           // Only the account is lowered by 2. The card's pieces on loan are computed from the
           // journal rows and still agree, so a single line is wanted.
           const double sta = t["SKL_STA"].asFloat();
           set(t, "SKL_STA", sta - 2);
           want << QStringLiteral("Skp0001 [%1/%2/%3] SKL_STA: uloženo %4, spočteno %5 (ZAP0001)")
                       .arg(t["SKL_EXT"].asString(), t["SKL_POS"].asString(),
                            t["SKL_KAV"].asString(), n(sta - 2), n(sta));
         });
         return want;
       }},
      {"loan journal rows without their account, or past its balance",
       [](StoreCheck& s) {
         QStringList want;
         s.behind([&](db::Database& db) {
           db::Table a(db, QStringLiteral("SKP"));
           ASSERT_TRUE(first(a, QStringLiteral("KAV"), [](db::Table& t) { return t["SKL_STA"].asFloat() > 0; }));
           const QString ext = a["SKL_EXT"].asString(), pos = a["SKL_POS"].asString(),
                         kav = a["SKL_KAV"].asString();
           // Both figures are kept as they stand now, because the rows added below change only the
           // journal. The computed values are then reached by adding the new pieces to them.
           const double sta = a["SKL_STA"].asFloat();
           db::Table c(db, QStringLiteral("SOR"));
           ASSERT_TRUE(first(c, QStringLiteral("KAV"), [&](db::Table& c) { return c["SOR_KAV"].asString() == kav; }));
           const double puj = c["SOR_PUJ"].asFloat();
           db::Table z(db, QStringLiteral("ZAP"));
           ASSERT_TRUE(z.open());
           // Two pieces more for the account, its balance left as it was.
           z.append();
           z["ZAP_EXT"] = ext;
           z["ZAP_POS"] = pos;
           z["ZAP_KAV"] = kav;
           z["ZAP_OPE"] = QStringLiteral("001");
           z["ZAP_DOK"] = QStringLiteral("0000000777");
           z["ZAP_KUS"] = 2.0;
           // The row claims that the balance after it is still sta, although it brings 2 pieces.
           // This gives a line of its own for ZAP_STA besides the one for the account.
           z["ZAP_STA"] = sta;
           ASSERT_TRUE(z.post()) << z.lastError().toStdString();
           // The row's number is not set here; it is read back after the post because the expected
           // key of the ZAP_STA line ends with it.
           const qint64 rad = z["ZAP_RAD"].asLargeInt();
           // Five pieces of a site that has no account of the card.
           z.append();
           z["ZAP_EXT"] = QStringLiteral("9999999");
           z["ZAP_POS"] = QStringLiteral("001");
           z["ZAP_KAV"] = kav;
           z["ZAP_OPE"] = QStringLiteral("001");
           z["ZAP_DOK"] = QStringLiteral("0000000778");
           z["ZAP_KUS"] = 5.0;
           z["ZAP_STA"] = 5.0;
           ASSERT_TRUE(z.post()) << z.lastError().toStdString();
           // Worked through with 20 pieces of the card on loan and 8 on the account: the journal
           // now gives 20 + 2 + 5 = 27 for the card and 8 + 2 = 10 for the account, while the
           // stored figures stay 20 and 8. The other site has no account row, so its 5 pieces are
           // told against a missing row. The site of that customer is missing too, but only the
           // customer is named.
           want << QStringLiteral("Sor0001 [%1] SOR_PUJ: uloženo %2, spočteno %3 (ZAP0001)")
                       .arg(kav, n(puj), n(puj + 7))
                << QStringLiteral("Skp0001 [%1/%2/%3] SKL_STA: uloženo %4, spočteno %5 (ZAP0001)")
                       .arg(ext, pos, kav, n(sta), n(sta + 2))
                << QStringLiteral("ZAP0001 [%1/%2/%3/%4] ZAP_STA: uloženo %5, spočteno %6 (ZAP0001)")
                       .arg(ext, pos, kav)
                       .arg(rad)
                       .arg(n(sta), n(sta + 2))
                << QStringLiteral("Skp0001 [9999999/001/%1] SKL_STA: uloženo chybí řádek, "
                                  "spočteno 5 (ZAP0001)")
                       .arg(kav)
                // Rows of no loan and of a customer that is not there.
                << QStringLiteral("ZAP0001 [0000000777] ZAP_DOK: doklad v PUJ0001 chybí, řádků 1")
                << QStringLiteral("ZAP0001 [0000000778] ZAP_DOK: doklad v PUJ0001 chybí, řádků 1")
                << QStringLiteral("ZAP0001 [9999999/001/%1] ZAP_EXT: odběratel v Ext0001 chybí, "
                                  "řádků 1")
                       .arg(kav);
         });
         return want;
       }},
      {"totals of a delivery",
       [](StoreCheck& s) {
         QStringList want;
         s.behind([&](db::Database& db) {
           db::Table k(db, QStringLiteral("SKL"));
           ASSERT_TRUE(first(k, QStringLiteral("KAV")));
           const QString kav = k["SKL_KAV"].asString(), ind = k["SKL_IND"].asString();
           // The variant's and the card's stock are read before the journal row is added. They are
           // not raised with it, so both must be told as 2 pieces short.
           const double stp = k["SKL_STP"].asFloat();
           db::Table c(db, QStringLiteral("SOR"));
           ASSERT_TRUE(first(c, QStringLiteral("KAV"), [&](db::Table& c) { return c["SOR_KAV"].asString() == kav; }));
           const double maj = c["SOR_MAJ"].asFloat();
           db::Table j(db, QStringLiteral("DEP"));
           ASSERT_TRUE(j.open());
           j.append();
           j["DEN_DOK"] = QStringLiteral("0000000777");
           j["DEN_KAV"] = kav;
           j["DEN_IND"] = ind;
           j["DEN_OPE"] = QStringLiteral("001");
           j["DEN_KUS"] = 2.0;
           // The line's values are totals of the line and not prices of a piece: with 2 pieces the
           // header is expected to show 150, not 300. The header below stores 100 and 10, so
           // HLA_NCA agrees with DEN_HNC and only HLA_PCA is named, as 10 against 150. A rate of 0
           // keeps tax out of the sum.
           j["DEN_HPC"] = 150.0;
           j["DEN_HNC"] = 100.0;
           j["DEN_DAN"] = 0.0;
           ASSERT_TRUE(j.post()) << j.lastError().toStdString();
           db::Table h(db, QStringLiteral("PPD"));
           ASSERT_TRUE(h.open());
           h.append();
           h["HLA_DO1"] = QStringLiteral("0000000777");
           h["HLA_NCA"] = 100.0;
           h["HLA_PCA"] = 10.0;
           ASSERT_TRUE(h.post()) << h.lastError().toStdString();
           want << QStringLiteral("Skl0001 [%1/%2] SKL_STP: uloženo %3, spočteno %4 (Dep0001)")
                       .arg(kav, ind, n(stp), n(stp + 2))
                << QStringLiteral("Sor0001 [%1] SOR_MAJ: uloženo %2, spočteno %3 (Dep0001)")
                       .arg(kav, n(maj), n(maj + 2))
                << QStringLiteral("Ppd0001 [0000000777] HLA_PCA: uloženo 10, spočteno 150 (Dep0001)");
         });
         return want;
       }},
      {"number held by two loans, the unique index dropped",
       [](StoreCheck& s) {
         QStringList want;
         s.behind([&](db::Database& db) {
           // Taken away once the store is open: opening it makes a missing index again.
           s.sql(s.GetParam() == Engine::Embedded ? "DROP INDEX \"PUJ0001_DO1\""
                                                   : "DROP INDEX \"puj0001_do1\"");
           db::Table t(db, QStringLiteral("PUJ"));
           ASSERT_TRUE(first(t, QStringLiteral("DO1")));
           const QString cislo = t["HLA_DO1"].asString();
           t.next();
           ASSERT_FALSE(t.eof());
           // The second loan's number is read before it is overwritten with the first one's. After
           // that no header carries it, and its loan rows are left pointing at nothing.
           const QString druhe = t["HLA_DO1"].asString();
           set(t, "HLA_DO1", cislo);
           want << QStringLiteral("PUJ0001 [%1] HLA_DO1: uloženo 2 doklady, spočteno 1 doklad").arg(cislo);
           // The loan rows of the number it had point at no loan now.
           int rows = 0;
           // The loan journal was not touched by the change of the header, so the rows can still
           // be counted by the old number. Only issues, operation 001, are counted for the line.
           each(db, "ZAP", [&](db::Table&) { ++rows; }, [&](db::Table& z) {
             return z["ZAP_DOK"].asString() == druhe && z["ZAP_OPE"].asString() == "001";
           });
           ASSERT_GT(rows, 0);
           want << QStringLiteral("ZAP0001 [%1] ZAP_DOK: doklad v PUJ0001 chybí, řádků %2").arg(druhe).arg(rows);
         });
         return want;
       }},
      {"a card deleted with its journal rows, variants and accounts left",
       [](StoreCheck& s) {
         QStringList want;
         s.behind([&](db::Database& db) {
           db::Table a(db, QStringLiteral("SKP"));
           ASSERT_TRUE(first(a, QStringLiteral("KAV"), [](db::Table& t) { return t["SKL_STA"].asFloat() > 0; }));
           const QString kav = a["SKL_KAV"].asString();
           // Makes a row test for the card on a given field. The field name is captured by value,
           // since it is a parameter that ends when this lambda returns; the card number may stay
           // a reference, as it lives as long as the tests made here are used.
           auto ofCard = [&](const char* field) {
             return [&, field](db::Table& t) { return t[QString::fromLatin1(field)].asString() == kav; };
           };
           each(db, "SKL", [&](db::Table& t) {
             want << QStringLiteral("Skl0001 [%1/%2] SKL_KAV: karta v Sor0001 chybí").arg(kav, txt(t, "SKL_IND"));
           }, ofCard("SKL_KAV"));
           each(db, "SKP", [&](db::Table& t) {
             want << QStringLiteral("Skp0001 [%1/%2/%3] SKL_KAV: karta v Sor0001 chybí")
                         .arg(txt(t, "SKL_EXT"), txt(t, "SKL_POS"), kav);
           }, ofCard("SKL_KAV"));
           // Journal rows are reported once per account or variant with their number, not row by
           // row. Three loan rows of one account give a single line ending in 3, so the rows are
           // counted by key first.
           std::map<QString, int> accounts, variants;
           each(db, "ZAP", [&](db::Table& t) {
             ++accounts[txt(t, "ZAP_EXT") + "/" + txt(t, "ZAP_POS") + "/" + kav];
           }, ofCard("ZAP_KAV"));
           for (const auto& [k, rows] : accounts)
             want << QStringLiteral("ZAP0001 [%1] ZAP_KAV: karta v Sor0001 chybí, řádků %2").arg(k).arg(rows);
           each(db, "DEP", [&](db::Table& t) { ++variants[kav + "/" + txt(t, "DEN_IND")]; },
                ofCard("DEN_KAV"));
           for (const auto& [k, rows] : variants)
             want << QStringLiteral("Dep0001 [%1] DEN_KAV: karta v Sor0001 chybí, řádků %2").arg(k).arg(rows);
           ASSERT_FALSE(accounts.empty());
           ASSERT_FALSE(variants.empty());
           // The card is removed only after the expected lines are complete. Variants, accounts
           // and journal rows stay, and each group must name the missing card.
           remove(db, "SOR", ofCard("SOR_KAV"));
         });
         return want;
       }},
      {"a site deleted with its accounts and journal rows left",
       [](StoreCheck& s) {
         QStringList want;
         s.behind([&](db::Database& db) {
           db::Table a(db, QStringLiteral("SKP"));
           ASSERT_TRUE(first(a, QStringLiteral("KAV"), [](db::Table& t) { return t["SKL_STA"].asFloat() > 0; }));
           // Both keys are kept as stored for matching rows across tables, and trimmed only where
           // they are put into an expected line.
           const QString ext = a["SKL_EXT"].asString(), pos = a["SKL_POS"].asString();
           auto ofSite = [&](const char* e, const char* p) {
             return [&, e, p](db::Table& t) {
               return t[QString::fromLatin1(e)].asString() == ext && t[QString::fromLatin1(p)].asString() == pos;
             };
           };
           each(db, "SKP", [&](db::Table& t) {
             want << QStringLiteral("Skp0001 [%1/%2/%3] SKL_POS: stavba v Exp0001 chybí")
                         .arg(ext.trimmed(), pos.trimmed(), txt(t, "SKL_KAV"));
           }, ofSite("SKL_EXT", "SKL_POS"));
           std::map<QString, int> accounts;
           // Within one site the card alone tells the accounts apart, so it is enough as the key
           // for counting.
           each(db, "ZAP", [&](db::Table& t) { ++accounts[txt(t, "ZAP_KAV")]; }, ofSite("ZAP_EXT", "ZAP_POS"));
           for (const auto& [kav, rows] : accounts)
             want << QStringLiteral("ZAP0001 [%1/%2/%3] ZAP_POS: stavba v Exp0001 chybí, řádků %4")
                         .arg(ext.trimmed(), pos.trimmed(), kav)
                         .arg(rows);
           // Only the site's row goes; its customer stays. The lines therefore name the site as
           // missing and nothing about the customer.
           remove(db, "EXP", ofSite("POS_HLA", "POS_KOD"));
         });
         return want;
       }},
      {"a customer deleted with its sites, accounts and journal rows left",
       [](StoreCheck& s) {
         QStringList want;
         s.behind([&](db::Database& db) {
           db::Table a(db, QStringLiteral("SKP"));
           ASSERT_TRUE(first(a, QStringLiteral("KAV"), [](db::Table& t) { return t["SKL_STA"].asFloat() > 0; }));
           const QString ext = a["SKL_EXT"].asString();
           auto of = [&](const char* e) {
             return [&, e](db::Table& t) { return t[QString::fromLatin1(e)].asString() == ext; };
           };
           // The customer's sites are left in place, so each of them is told as belonging to
           // nobody. The accounts and loan rows name the customer field and not the site, whose
           // row still exists.
           each(db, "EXP", [&](db::Table& t) {
             want << QStringLiteral("Exp0001 [%1/%2] POS_HLA: odběratel v Ext0001 chybí").arg(ext.trimmed(), txt(t, "POS_KOD"));
           }, of("POS_HLA"));
           each(db, "SKP", [&](db::Table& t) {
             want << QStringLiteral("Skp0001 [%1/%2/%3] SKL_EXT: odběratel v Ext0001 chybí")
                         .arg(ext.trimmed(), txt(t, "SKL_POS"), txt(t, "SKL_KAV"));
           }, of("SKL_EXT"));
           std::map<QString, int> accounts;
           // The customer is the same for all these rows, so they are counted by site and card,
           // and the customer is put in front when the line is made.
           each(db, "ZAP", [&](db::Table& t) { ++accounts[txt(t, "ZAP_POS") + "/" + txt(t, "ZAP_KAV")]; }, of("ZAP_EXT"));
           for (const auto& [k, rows] : accounts)
             want << QStringLiteral("ZAP0001 [%1/%2] ZAP_EXT: odběratel v Ext0001 chybí, řádků %3")
                         .arg(ext.trimmed(), k)
                         .arg(rows);
           remove(db, "EXT", of("EXT_KOD"));
         });
         return want;
       }},
      {"a delivery header deleted with its journal rows left",
       [](StoreCheck& s) {
         QStringList want;
         s.behind([&](db::Database& db) {
           db::Table h(db, QStringLiteral("PPD"));
           ASSERT_TRUE(first(h, QStringLiteral("DO1")));
           const QString cislo = h["HLA_DO1"].asString();
           int rows = 0;
           each(db, "DEP", [&](db::Table&) { ++rows; }, [&](db::Table& t) { return t["DEN_DOK"].asString() == cislo; });
           // A delivery without journal rows would leave nothing pointing at the deleted header,
           // and the case would expect a line with 0 rows.
           ASSERT_GT(rows, 0);
           want << QStringLiteral("Dep0001 [%1] DEN_DOK: doklad v Ppd0001 chybí, řádků %2").arg(cislo).arg(rows);
           remove(db, "PPD", [&](db::Table& t) { return t["HLA_DO1"].asString() == cislo; });
         });
         return want;
       }},
      {"a sale-from-rental invoice whose header is gone, its payments left",
       [](StoreCheck& s) {
         QStringList want;
         // ASSERT macros return without a value, so they cannot stand directly in a lambda that
         // returns a list. This inner lambda, called on the spot, gives them a void function to
         // leave; it also ends the connection before the check is run.
         [&] {
         TData d;
         TDataPujc p(d);
         ASSERT_TRUE(d.database().open(s.spec())) << d.database().lastError().toStdString();
         db::Table a(d.database(), QStringLiteral("SKP"));
         // More than one piece is asked for, so the account keeps a positive balance after one is
         // sold from it.
         ASSERT_TRUE(first(a, QStringLiteral("KAV"), [](db::Table& t) { return t["SKL_STA"].asFloat() > 1; }));
         const QString ext = a["SKL_EXT"].asString(), pos = a["SKL_POS"].asString(),
                       kav = a["SKL_KAV"].asString();
         db::Table v(d.database(), QStringLiteral("SKL"));
         // The variant needs a piece in the property stock, as the second posting below takes one
         // off.
         ASSERT_TRUE(first(v, QStringLiteral("KAV"), [&](db::Table& t) {
           return t["SKL_KAV"].asString() == kav && t["SKL_STP"].asFloat() >= 1;
         }));
         const QString cislo = QStringLiteral("0000000555");
         // One piece sold from the site's account, as the invoice posts it.
         QString why;
         // The two postings go through the program's routines, so account, card and variant stay
         // in step with their journals. What is left to disagree is the document number, for which
         // no header is written.
         ASSERT_TRUE(d.ZapisPohybuZap(ext, pos, QString(), kav, cislo, pohyby::OpeOdprodej, 10, 21,
                                      -1, QDate(2026, 12, 10), {}, &why))
             << why.toStdString();
         ASSERT_TRUE(d.ZapisPohybuVarPuj(kav, v["SKL_IND"].asString(), cislo, pohyby::OpeProdej, 10,
                                         21, -1, {}, &why))
             << why.toStdString();
         db::Table vyp(d.database(), QStringLiteral("VYP"));
         ASSERT_TRUE(vyp.open());
         // Two payments of 5 and 7.1 make 12.1, which is 10 with 21 % added. They share one number
         // and so come out as one line with 2 rows.
         for (double hod : {5.0, 7.1}) {
           vyp.append();
           vyp["VYP_DO1"] = cislo;
           vyp["VYP_HOD"] = hod;
           ASSERT_TRUE(vyp.post()) << vyp.lastError().toStdString();
         }
         // The postings name the invoice table they belong to, while a payment may belong to
         // several kinds of document, so its line speaks of the headers in general.
         want << QStringLiteral("ZAP0001 [%1] ZAP_DOK: doklad v FAO0001 chybí, řádků 1").arg(cislo)
              << QStringLiteral("Dep0001 [%1] DEN_DOK: doklad v FAO0001 chybí, řádků 1").arg(cislo)
              << QStringLiteral("Vyp0001 [%1] VYP_DO1: doklad v hlavičkách dokladů chybí, řádků 2").arg(cislo);
         }();
         return want;
       }},
      {"a card's reserved pieces that the lines of its active reservations do not give",
       [](StoreCheck& s) {
         QStringList want;
         s.behind([&](db::Database& db) {
           db::Table sor(db, QStringLiteral("SOR"));
           ASSERT_TRUE(sor.open());
           // The index serves twice: it fixes which four cards are taken, and findKey() below
           // looks them up on it.
           sor.setIndex(QStringLiteral("KAV"));
           QStringList karty;
           for (sor.first(); !sor.eof() && karty.size() < 4; sor.next()) karty << sor["SOR_KAV"].asString();
           ASSERT_EQ(karty.size(), 4);
           db::Table pbl(db, QStringLiteral("PBL")), pbp(db, QStringLiteral("PBP"));
           ASSERT_TRUE(pbl.open() && pbp.open());
           // An active reservation and a cancelled one (its lines released or not).
           for (const auto& [cislo, aktivni] : {std::pair{"0000000071", true}, std::pair{"0000000072", false}}) {
             pbl.append();
             pbl["HLA_DO1"] = QString::fromLatin1(cislo);
             pbl["HLA_PRN"] = aktivni;
             ASSERT_TRUE(pbl.post()) << pbl.lastError().toStdString();
           }
           // Each line holds a reservation, a position in karty and its pieces. Card 0 gets 3 + 2
           // = 5 from the active reservation; card 2 gets 4 from the active one and 0 from the
           // cancelled one, so its stored 4 agrees and no line is wanted for it.
           const struct {
             const char* dok;
             int karta;
             double kusy;
           } lines[] = {{"0000000071", 0, 3}, {"0000000071", 0, 2}, {"0000000071", 2, 4},
                        {"0000000072", 1, 6}, {"0000000072", 2, 0}};
           for (const auto& l : lines) {
             pbp.append();
             pbp["BLO_DOK"] = QString::fromLatin1(l.dok);
             pbp["BLO_KAV"] = karty[l.karta];
             pbp["BLO_KUS"] = l.kusy;
             ASSERT_TRUE(pbp.post()) << pbp.lastError().toStdString();
           }
           // Card 0 reserves nothing though its active lines hold 5; card 1
           // holds 6 of a cancelled reservation only; card 2 agrees; card 3
           // reserves pieces no line holds.
           const double pbl0[] = {0, 6, 4, 2};
           for (int i = 0; i < 4; ++i) {
             ASSERT_TRUE(sor.findKey({karty[i]}));
             set(sor, "SOR_PBL", pbl0[i]);
           }
           want << QStringLiteral("Sor0001 [%1] SOR_PBL: uloženo 0, spočteno 5 (PBP0001)").arg(karty[0])
                << QStringLiteral("Sor0001 [%1] SOR_PBL: uloženo 6, spočteno 0 (PBP0001)").arg(karty[1])
                << QStringLiteral("Sor0001 [%1] SOR_PBL: uloženo 2, spočteno 0 (PBP0001)").arg(karty[3]);
         });
         return want;
       }},
      {"reservation lines of a reservation that is not there",
       [](StoreCheck& s) {
         QStringList want;
         s.behind([&](db::Database& db) {
           db::Table c(db, QStringLiteral("SOR"));
           ASSERT_TRUE(first(c, QStringLiteral("KAV")));
           db::Table l(db, QStringLiteral("PBP"));
           ASSERT_TRUE(l.open());
           // Two lines of the same missing reservation give one report line with 2 rows. Their 5
           // pieces are not expected in the card's reserved figure, because no active reservation
           // stands behind them.
           for (int kusy : {2, 3}) {
             l.append();
             l["BLO_DOK"] = QStringLiteral("0000000066");
             l["BLO_KAV"] = c["SOR_KAV"].asString();
             l["BLO_KUS"] = double(kusy);
             ASSERT_TRUE(l.post()) << l.lastError().toStdString();
           }
           want << QStringLiteral("PBP0001 [0000000066] BLO_DOK: doklad v PBL0001 chybí, řádků 2");
         });
         return want;
       }},
      {"lines of a quotation and of a repricing that are not there, of a card that is not there",
       [](StoreCheck& s) {
         QStringList want;
         s.behind([&](db::Database& db) {
           db::Table c(db, QStringLiteral("SOR"));
           ASSERT_TRUE(first(c, QStringLiteral("KAV")));
           const QString kav = c["SOR_KAV"].asString();
           db::Table nap(db, QStringLiteral("NAP")), prp(db, QStringLiteral("PRP"));
           ASSERT_TRUE(nap.open() && prp.open());
           for (int kusy : {1, 4}) {
             nap.append();
             nap["NAP_DOK"] = QStringLiteral("0000000088");
             nap["NAP_KAV"] = kav;
             nap["NAP_KUS"] = double(kusy);
             ASSERT_TRUE(nap.post()) << nap.lastError().toStdString();
           }
           // This one row is wrong in two ways, a missing repricing and a missing card, and must
           // be counted in a line for each of them.
           prp.append();
           prp["PRP_DO1"] = QStringLiteral("0000000089");
           prp["PRP_KAV"] = QStringLiteral("999998");
           prp["PRP_IND"] = QStringLiteral("01");
           ASSERT_TRUE(prp.post()) << prp.lastError().toStdString();
           want << QStringLiteral("Nap0001 [0000000088] NAP_DOK: doklad v Nah0001 chybí, řádků 2")
                << QStringLiteral("Prp0001 [0000000089] PRP_DO1: doklad v Prh0001 chybí, řádků 1")
                << QStringLiteral("Prp0001 [999998] PRP_KAV: karta v Sor0001 chybí, řádků 1");
         });
         return want;
       }},
      {"a date that is no date",
       [](StoreCheck& s) {
         QStringList want;
         s.behind([&](db::Database& db) {
           // The first two rows of the rental-store journal as they are stored.
           db::Table t(db, QStringLiteral("DEP"));
           ASSERT_TRUE(t.open());
           t.first();
           ASSERT_FALSE(t.eof());
           // The row is told by its rowid but changed by its DEN_RAD, so both are read for the
           // first row; the second needs only the latter because the report names the first alone.
           const qint64 rowid = t.rowId(), prvni = t["DEN_RAD"].asLargeInt();
           t.next();
           ASSERT_FALSE(t.eof());
           const qint64 druhy = t["DEN_RAD"].asLargeInt();
           // The value the line must show is that of the first row. On the embedded store the
           // number is written directly; on the server it is the Julian day of 1 January 10000,
           // which is 5373485. The second row adds only to the count of 2.
           qint64 den = -5;
           if (s.GetParam() == Engine::Server) {
             // The server's dates reach past the years the program writes.
             den = QDate(10000, 1, 1).toJulianDay();
             s.sql(QStringLiteral("UPDATE dep0001 SET den_dat = '10000-01-01' WHERE den_rad = %1")
                       .arg(prvni).toUtf8());
             s.sql(QStringLiteral("UPDATE dep0001 SET den_dat = '0044-03-15 BC' WHERE den_rad = %1")
                       .arg(druhy).toUtf8());
           } else {
             // Julian day numbers of no date the program writes.
             s.sql(QStringLiteral("UPDATE Dep0001 SET DEN_DAT = -5 WHERE DEN_RAD = %1").arg(prvni).toUtf8());
             s.sql(QStringLiteral("UPDATE Dep0001 SET DEN_DAT = 99999999999 WHERE DEN_RAD = %1")
                       .arg(druhy).toUtf8());
           }
           want << QStringLiteral("Dep0001 DEN_DAT: hodnota není datum, řádků 2 (první rowid %1: "
                                  "juliánský den %2)")
                       .arg(rowid)
                       .arg(den);
         });
         return want;
       }},
      {"a figure that is no finite number never agrees",
       [](StoreCheck& s) {
         QStringList want;
         s.behind([&](db::Database& db) {
           db::Table t(db, QStringLiteral("SKL"));
           ASSERT_TRUE(first(t, QStringLiteral("KAV")));
           const QString kav = t["SKL_KAV"].asString(), ind = t["SKL_IND"].asString();
           const double sta = t["SKL_STA"].asFloat();
           // Neither engine minds the case of unquoted names, so the lower-case condition fits the
           // statements for both.
           const QByteArray where =
               QStringLiteral(" WHERE skl_kav = '%1' AND skl_ind = '%2'").arg(kav, ind).toUtf8();
           if (s.GetParam() == Engine::Server) {
             // The server keeps a NaN, which no difference exceeds.
             s.sql("UPDATE skl0001 SET skl_sta = 'NaN'" + where);
             want << QStringLiteral("Skl0001 [%1/%2] SKL_STA: uloženo nan, spočteno %3 (Den0001)")
                         .arg(kav, ind, n(sta))
                  << QStringLiteral("Skl0001 SKL_STA: hodnota není konečné číslo, řádků 1 (první rowid "
                                    "%1 [%2/%3]: nan)")
                         .arg(t.rowId())
                         .arg(kav, ind);
             // Leaves only the function given to behind(); the lines gathered so far are still
             // returned by the case.
             return;
           }
           want << QStringLiteral("Skl0001 [%1/%2] SKL_STA: uloženo inf, spočteno %3 (Den0001)")
                       .arg(kav, ind, n(sta));
           // 9e999 is too large for a double and is read by SQLite as infinity. A NaN could not be
           // used here, since SQLite stores it as NULL.
           s.sql("UPDATE Skl0001 SET SKL_STA = 9e999" + where);
           // The engine's own check names the value in the file.
           want << QStringLiteral("integrita: Skl0001 SKL_STA: hodnota není číslo, řádků 1 (první "
                                  "rowid %1: Inf)")
                       .arg(s.number("SELECT rowid FROM Skl0001" + where));
         });
         return want;
       }},
      {"a rate the configuration no longer knows, a total changed",
       [](StoreCheck& s) {
         QStringList want;
         s.behind([&](db::Database& db) {
           // The deliveries' lines at 21 %, which the configuration will not know.
           QStringList numbers;
           each(db, "DEP", [&](db::Table& t) {
             if (!numbers.contains(txt(t, "DEN_DOK"))) numbers << txt(t, "DEN_DOK");
           }, [](db::Table& t) { return txt(t, "DEN_OPE") == "001" && t["DEN_DAN"].asFloat() == 21; });
           // Without a delivery at 21 % the changed configuration would concern nothing, and
           // numbers.first() below would have no element to give.
           ASSERT_FALSE(numbers.isEmpty());
           for (const QString& c : numbers)
             want << QStringLiteral("Ppd0001 [%1]: sazba 21 % není v nastavení (Dep0001)").arg(c);
           db::Table h(db, QStringLiteral("PPD"));
           ASSERT_TRUE(first(h, QStringLiteral("DO1"), [&](db::Table& h) { return txt(h, "HLA_DO1") == numbers.first(); }));
           const double pca = h["HLA_PCA"].asFloat();
           set(h, "HLA_PCA", pca + 1);
           want << QStringLiteral("Ppd0001 [%1] HLA_PCA: uloženo %2, spočteno %3 (Dep0001)")
                       .arg(numbers.first(), n(pca + 1), n(pca));
         });
         QFile ini(QDir(s.folder()).filePath(QStringLiteral("Ostrel.ini")));
         // EXPECT is used from here because this lambda returns a list, which an ASSERT could not.
         EXPECT_TRUE(ini.open(QIODevice::ReadOnly));
         QString text = QString::fromUtf8(ini.readAll());
         ini.close();
         EXPECT_TRUE(text.contains(QStringLiteral("Dan22=21")) && text.contains(QStringLiteral("DanOld22=21")));
         // Both the present and the former rate are changed, to 19 and 20. If one of them stayed
         // at 21, the configuration would still know the rate of the old lines.
         text.replace(QStringLiteral("Dan22=21"), QStringLiteral("Dan22=19"))
             .replace(QStringLiteral("DanOld22=21"), QStringLiteral("DanOld22=20"));
         EXPECT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
         // The text reaches the disk when ini is closed on leaving the lambda, which is before the
         // loop runs the check.
         ini.write(text.toUtf8());
         return want;
       }},
      {"a card's number holding a control character, no renumbering's mark explaining it",
       [](StoreCheck& s) {
         s.behind([&](db::Database& db) {
           db::Table t(db, QStringLiteral("SOR"));
           ASSERT_TRUE(t.open()) << t.lastError().toStdString();
           t.append();
           // The number starts with the character of code 1, which the report has to show as the
           // four signs \x01 in front of 00042. The card has no journal rows, so its stock of 5 is
           // computed as 0.
           t["SOR_KAV"] = QChar(1) + QStringLiteral("00042");
           t["SOR_NAC"] = QStringLiteral("Stojka");
           t["SOR_STA"] = 5.0;
           ASSERT_TRUE(t.post()) << t.lastError().toStdString();
         });
         return QStringList{QStringLiteral("Sor0001 [\\x0100042] SOR_STA: uloženo 5, spočteno 0 (Den0001)")};
       }},
      {"tables that no other check reads are told missing",
       [](StoreCheck& s) {
         // Dropped directly and not inside behind(), because opening the store there would create
         // them again. The server keeps the names in lower case, and the quotes make the case
         // count.
         for (const char* t : {"Cis0001", "Usr0000"})
           s.sql("DROP TABLE \"" + (s.GetParam() == Engine::Embedded ? QByteArray(t) : QByteArray(t).toLower()) + "\"");
         return QStringList{QStringLiteral("Cis0001: tabulka v databázi chybí"),
                            QStringLiteral("Usr0000: tabulka v databázi chybí")};
       }},
      {"a table missing: only what needs it is not checked",
       [](StoreCheck& s) {
         // The missing table is one disagreement and the changed stock another. The stock is
         // damaged to show that checks which do not need Ppd0001 still run.
         QStringList want{QStringLiteral("Ppd0001: tabulka v databázi chybí")};
         s.behind([&](db::Database& db) {
           db::Table t(db, QStringLiteral("SKL"));
           ASSERT_TRUE(first(t, QStringLiteral("KAV")));
           const double sta = t["SKL_STA"].asFloat();
           set(t, "SKL_STA", sta + 1);
           want << QStringLiteral("Skl0001 [%1/%2] SKL_STA: uloženo %3, spočteno %4 (Den0001)")
                       .arg(t["SKL_KAV"].asString(), t["SKL_IND"].asString(), n(sta + 1), n(sta));
         });
         // Taken away last: a store opened for writing is given what it lacks.
         s.sql(s.GetParam() == Engine::Embedded ? "DROP TABLE \"Ppd0001\"" : "DROP TABLE \"ppd0001\"");
         return want;
       },
       "nezkontrolováno: čísla dokladů (Ppd0001), odkazy Dep0001 DEN_DOK (Ppd0001), součty "
       "dodávek (Ppd0001)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new installation, so that the damage of one cannot show in the report of
    // the next.
    install();
    const QStringList want = c.damage(*this);
    // An ASSERT in a helper or in a damage lambda ends only that function. Without this the check
    // would run on a store that was damaged only in part.
    if (HasFatalFailure()) return;
    const Report r = check(folder());
    EXPECT_TRUE(r.errors.isEmpty()) << r.errors.join('\n').toStdString();
    EXPECT_EQ(r.code, 1);
    QStringList got = r.disagreements(), expected = want;
    // Both lists are sorted, as the order in which the check finds things is not part of what this
    // test asks.
    got.sort();
    expected.sort();
    EXPECT_EQ(got, expected) << got.join('\n').toStdString();
    // Most cases give no ending, and the summary must then stop right after the number, which
    // shows that nothing was left unchecked. For the missing table it must go on with the list of
    // skipped checks, after a count of 2.
    const QString end = *c.summary ? QStringLiteral("; ") + QString::fromUtf8(c.summary) : QString();
    EXPECT_TRUE(r.summary().endsWith(QStringLiteral("; nesouladů %1").arg(want.size()) + end))
        << r.summary().toStdString();
  }
}

// Values that are no finite number where no total the check computes reads
// them: a card's price, a variant's purchase price, a receipt line's value
// and VAT rate, and on the server an infinite date. Each column is named
// with its first row and key on either engine (the server keeps a NaN, the
// embedded store an infinity), and the store is left as it was.
TEST_P(StoreCheck, AValueThatIsNoFiniteNumberIsNamedInEveryColumn) {
  const bool server = GetParam() == Engine::Server;
  QStringList want;
  std::vector<QByteArray> statements;
  // What a statement writes and how the line shows it: on the server the
  // check reads the value; on the embedded store the engine's check names it.
  auto bad = [&](const QString& table, qint64 rowid, const QString& key, const char* column,
                 const char* pgValue, const char* sqliteValue, const char* shown, const char* quoted,
                 int rows = 1) {
    statements.push_back(server ? QStringLiteral("UPDATE %1 SET %2 = '%3' WHERE %4 = %5")
                                      .arg(table.toLower(), QString::fromLatin1(column).toLower(),
                                           QLatin1String(pgValue),
                                           table == QLatin1String("Dep0001") ? "den_rad" : "_rid")
                                      .arg(rowid)
                                      .toUtf8()
                                : QStringLiteral("UPDATE %1 SET %2 = %3 WHERE rowid = %4")
                                      .arg(table, QLatin1String(column), QLatin1String(sqliteValue))
                                      .arg(rowid)
                                      .toUtf8());
    // A column is reported in one line with its first row. A further row of the same column
    // therefore passes no text and gives only its statement; it is counted in the rows argument of
    // the first call.
    if (!shown) return;
    if (server)
      want << QStringLiteral("%1 %2: hodnota není konečné číslo, řádků %3 (první rowid %4%5: %6)")
                  .arg(table, QLatin1String(column))
                  .arg(rows)
                  .arg(rowid)
                  .arg(key.isEmpty() ? QString() : " [" + key + "]", QLatin1String(shown));
    else
      want << QStringLiteral("integrita: %1 %2: hodnota není číslo, řádků %3 (první rowid %4: %5)")
                  .arg(table, QLatin1String(column))
                  .arg(rows)
                  .arg(rowid)
                  .arg(QLatin1String(quoted));
  };
  behind([&](db::Database& db) {
    // Two cards' prices, in stored order.
    db::Table sor(db, QStringLiteral("SOR"));
    ASSERT_TRUE(sor.open());
    sor.first();
    const qint64 a = sor.rowId();
    const QString kavA = sor["SOR_KAV"].asString();
    sor.next();
    ASSERT_FALSE(sor.eof());
    const qint64 b = sor.rowId();
    // The first of the two cards carries the expected line with a count of 2; the call after it
    // damages the second card and asks for no line. Taking them in stored order is what makes this
    // one the first row.
    bad("Sor0001", a, kavA, "SOR_PC1", "NaN", "9e999", "nan", "Inf", 2);
    bad("Sor0001", b, QString(), "SOR_PC1", "Infinity", "-9e999", nullptr, nullptr);
    db::Table skl(db, QStringLiteral("SKL"));
    ASSERT_TRUE(skl.open());
    skl.first();
    ASSERT_FALSE(skl.eof());
    bad("Skl0001", skl.rowId(), skl["SKL_KAV"].asString() + "/" + skl["SKL_IND"].asString(), "SKL_SNC",
        "-Infinity", "-9e999", "-inf", "-Inf");
    // A receipt from another branch (its totals are not computed again)
    // with one line.
    db::Table ppu(db, QStringLiteral("PPU")), dep(db, QStringLiteral("DEP"));
    ASSERT_TRUE(ppu.open() && dep.open());
    ppu.append();
    ppu["HLA_DO1"] = QStringLiteral("0000000777");
    ppu["HLA_DAT"] = QDate(2026, 12, 1);
    ASSERT_TRUE(ppu.post()) << ppu.lastError().toStdString();
    dep.append();
    dep["DEN_DAT"] = QDate(2026, 12, 1);
    dep["DEN_DOK"] = QStringLiteral("0000000777");
    dep["DEN_KAV"] = skl["SKL_KAV"].asString();
    dep["DEN_IND"] = skl["SKL_IND"].asString();
    dep["DEN_OPE"] = pohyby::OpePrijem;
    // With 0 pieces the line changes no stock, so the receipt can be added without a disagreement
    // of the variant or its card. Value and rate are filled in because they are the columns
    // damaged next.
    dep["DEN_KUS"] = 0.0;
    dep["DEN_HPC"] = 100.0;
    dep["DEN_DAN"] = 21.0;
    ASSERT_TRUE(dep.post()) << dep.lastError().toStdString();
    const qint64 line = dep.rowId();
    bad("Dep0001", line, QString(), "DEN_HPC", "NaN", "9e999", "nan", "Inf");
    bad("Dep0001", line, QString(), "DEN_DAN", "Infinity", "-9e999", "inf", "-Inf");
    if (server) {
      // An infinite date, told as such.
      statements.push_back(QStringLiteral("UPDATE dep0001 SET den_dat = 'infinity' WHERE den_rad = %1")
                               .arg(line)
                               .toUtf8());
      want << QStringLiteral("Dep0001 DEN_DAT: hodnota není datum, řádků 1 (první rowid %1: nekonečné datum)")
                  .arg(line);
    }
  });
  if (HasFatalFailure()) return;
  for (const QByteArray& st : statements) {
    sql(st);
    if (HasFatalFailure()) return;
  }
  // The fingerprint is taken after the damage and before the check, so it covers reading alone.
  const QByteArray before = server ? QByteArray() : storeFile();
  const Report r = check(folder());
  EXPECT_TRUE(r.errors.isEmpty()) << r.errors.join('\n').toStdString();
  EXPECT_EQ(r.code, 1);
  QStringList got = r.disagreements();
  got.sort();
  want.sort();
  EXPECT_EQ(got, want) << got.join('\n').toStdString();
  // Only read: the same values are found again, the file unchanged.
  if (!server) {
    EXPECT_EQ(storeFile(), before);
  }
  EXPECT_EQ(check(folder()).lines, r.lines);
}

// A card's renumbering broken off after a part (as when its station dies)
// leaves its mark: the check names the renumbering, once, and nothing else
// of the card while it stands (its rows lie under both numbers, its own row
// under the mark's hidden number); its rerun with the same numbers ends it
// and the store agrees again. Broken off in the stock journal, then, on
// the way back, in the loan journal (the rental accounts not moved yet).
TEST_P(StoreCheck, AnUnfinishedRenumberingIsNamedByItsMark) {
  // The demo card of the most loan rows that has rows of the stock
  // journals (which a renumbering moves first: the stock, the rental
  // store, then the loans).
  QString karta;
  qint64 journals = 0, loans = 0;
  behind([&](db::Database& db) {
    // The rows of each card are counted in one pass over each journal, and the card is chosen from
    // the counts afterwards.
    QHash<QString, qint64> den, dep, zap;
    each(db, "DEN", [&](db::Table& t) { ++den[txt(t, "DEN_KAV")]; });
    each(db, "DEP", [&](db::Table& t) { ++dep[txt(t, "DEN_KAV")]; });
    each(db, "ZAP", [&](db::Table& t) { ++zap[txt(t, "ZAP_KAV")]; });
    // More than one row in the two stock journals together is needed, because the first break
    // comes after one moved row and must leave at least one behind. Among the cards that qualify,
    // the one with the most loan rows wins, and the first found is kept on a tie.
    for (auto it = zap.cbegin(); it != zap.cend(); ++it)
      if (den.value(it.key()) + dep.value(it.key()) > 1 && it.value() > loans) {
        karta = it.key();
        loans = it.value();
        journals = den.value(karta) + dep.value(karta);
      }
  });
  // Two loan rows are the least with which the second break can leave one row moved and one not.
  ASSERT_GE(loans, 2);
  // The rows of a card in the tables keys (by their field).
  auto rows = [&](std::initializer_list<const char*> keys, const char* field, const QString& kav) {
    qint64 k = 0;
    behind([&](db::Database& db) {
      for (const char* key : keys)
        each(db, key, [&](db::Table&) { ++k; }, [&](db::Table& t) { return txt(t, field) == kav; });
    });
    return k;
  };
  // A part moves one row: the renumbering stopped after parts (0: not).
  struct Parts {
    ~Parts() {
      kroky::NastavPreruseni(0);
      kroky::NastavMiruCasti(0);
    }
  } parts;
  // Each call opens its own TData, as a station started again would, so a rerun can rely only on
  // what the store holds. It returns whether the renumbering ended and the messages it gave.
  auto renumber = [&](const QString& nove, const QString& stare, int after) {
    kroky::NastavMiruCasti(1, 0);
    kroky::NastavPreruseni(after);
    TData d;
    TDataPujc p(d);
    EXPECT_TRUE(d.database().open(spec())) << d.database().lastError().toStdString();
    Zpravy z;
    const bool ok = d.ZmenaCisla(nove, stare, &z);
    kroky::NastavPreruseni(0);
    return std::pair{ok, z.texty().join('\n')};
  };
  const QString nove = QStringLiteral("999888");
  // The second case starts from what the first has finished and takes the card back to its old
  // number. Stock journals come first, one row a part, so with 3 rows there the fourth part,
  // journals + 1, is the first to move a loan row.
  const struct {
    const char* name;
    QString stare, nove;
    int after;  // parts
    std::initializer_list<const char*> keys;  // the journals the renumbering was in
    const char* field;
  } cases[] = {{"in the stock journals", karta, nove, 1, {"DEN", "DEP"}, "DEN_KAV"},
               {"in the loan journal, back", nove, karta, int(journals) + 1, {"ZAP"}, "ZAP_KAV"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [broken, why] = renumber(c.nove, c.stare, c.after);
    ASSERT_FALSE(broken);
    EXPECT_TRUE(why.contains(QStringLiteral("není dokončeno"))) << why.toStdString();
    // One row moved by each part; the card's row under neither number.
    EXPECT_EQ(rows(c.keys, c.field, c.nove), 1);
    EXPECT_GT(rows(c.keys, c.field, c.stare), 0);
    // The card's own row must be found under neither number at this point, since it waits under
    // the hidden number of the mark.
    EXPECT_EQ(rows({"SOR"}, "SOR_KAV", c.stare) + rows({"SOR"}, "SOR_KAV", c.nove), 0);
    // The rows now lie under two numbers, which would give many disagreements if each were told.
    // The single line asked for below shows that the mark silences them.
    Report r = check(folder());
    EXPECT_TRUE(r.errors.isEmpty()) << r.errors.join('\n').toStdString();
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.disagreements(),
              QStringList{QStringLiteral("SYS0001 [SOR %1]: přečíslování karty %1 na %2 nebylo "
                                         "dokončeno: dokončí ho jeho nové spuštění")
                              .arg(c.stare, c.nove)})
        << r.disagreements().join('\n').toStdString();
    EXPECT_TRUE(r.summary().endsWith(QStringLiteral("; nesouladů 1"))) << r.summary().toStdString();

    // An interruption value of 0 lets it run to its end. It has to succeed for the next case as
    // well, which begins with the card under the number reached here.
    const auto [finished, said] = renumber(c.nove, c.stare, 0);
    ASSERT_TRUE(finished) << said.toStdString();
    EXPECT_EQ(rows({"SOR"}, "SOR_KAV", c.nove), 1);
    // All rows counted at the start must lie under the new number, which shows that neither the
    // break nor the rerun lost or doubled one.
    EXPECT_EQ(rows({"DEN", "DEP"}, "DEN_KAV", c.nove), journals);
    EXPECT_EQ(rows({"ZAP"}, "ZAP_KAV", c.nove), loans);
    r = check(folder());
    EXPECT_TRUE(r.errors.isEmpty()) << r.errors.join('\n').toStdString();
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.disagreements(), QStringList()) << r.disagreements().join('\n').toStdString();
    EXPECT_TRUE(r.summary().endsWith(QStringLiteral("; nesouladů 0"))) << r.summary().toStdString();
  }
}

// A column taken away behind the program: its table is told as not read,
// with the engine's reason, and nothing is computed from what it lacks.
TEST_P(StoreCheck, AColumnTakenAwayIsATableNotRead) {
  sql(GetParam() == Engine::Embedded ? "ALTER TABLE Skl0001 DROP COLUMN SKL_STP"
                                     : "ALTER TABLE skl0001 DROP COLUMN skl_stp");
  if (HasFatalFailure()) return;
  const Report r = check(folder());
  // A table that cannot be read gives code 2 and an entry among the errors, not a disagreement.
  // The summary must still come and list the two card checks that needed the table.
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.disagreements(), QStringList());
  ASSERT_EQ(r.errors.size(), 1) << r.errors.join('\n').toStdString();
  EXPECT_TRUE(r.errors[0].startsWith(QStringLiteral("Tabulku Skl0001 nelze přečíst: ")));
  EXPECT_TRUE(r.errors[0].contains(QStringLiteral("skl_stp"), Qt::CaseInsensitive)) << r.errors[0].toStdString();
  EXPECT_TRUE(r.summary().endsWith(QStringLiteral("; nesouladů 0; nezkontrolováno: stavy karet (Skl0001), "
                                                  "účetní stavy karet (Skl0001); nepřečteno: Skl0001")))
      << r.summary().toStdString();
}

// Runs the whole suite once per engine and adds a readable name, as in
// Engines/StoreCheck.AColumnTakenAwayIsATableNotRead/Embedded, so that one engine can be chosen
// with a test filter.
INSTANTIATE_TEST_SUITE_P(Engines, StoreCheck, ::testing::Values(Engine::Embedded, Engine::Server),
                         [](const auto& info) {
                           return info.param == Engine::Embedded ? "Embedded" : "Server";
                         });

}  // namespace

namespace {

// The engine's own finding: an index of names that a program with another
// order of "CZ" wrote is out of the Czech order.
TEST(StoreCheckEmbedded, AnIndexOutOfTheCzechOrderIsTheEnginesFinding) {
  QTemporaryDir dir;
  ASSERT_TRUE(Instalace(dir.path(), os::logonName(), true));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(dir.filePath("0001/dravix.db")).constData(), &db),
            SQLITE_OK);
  // Compares bytes with the sign turned round, and where one name is the beginning of the other
  // puts the longer first. Zábradlí therefore sorts before Anténa, against the order the program's
  // own comparison would give.
  auto reversed = [](void*, int an, const void* a, int bn, const void* b) {
    const int r = memcmp(a, b, size_t(std::min(an, bn)));
    return r != 0 ? -r : bn - an;
  };
  // A collation is registered for this connection only and is not stored in the file. The insert
  // below fills the index of names by it, and the check later reads the same index with its own
  // order under that name.
  sqlite3_create_collation(db, "CZ", SQLITE_UTF8, nullptr, reversed);
  // The two cards have no stock and no journal rows, so the figures agree and what remains to be
  // found is their place in the index.
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO Sor0001 (SOR_KAV, SOR_NAC) VALUES ('999001', 'Anténa'), "
                         "('999002', 'Zábradlí')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const Report r = check(dir.path());
  EXPECT_EQ(r.code, 1);
  ASSERT_FALSE(r.disagreements().isEmpty());
  for (const QString& line : r.disagreements())
    EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("^integrita: .*Sor0001_NAC"))))
        << line.toStdString();
  EXPECT_TRUE(r.summary().startsWith(QStringLiteral("Souhrn: integrita: chyb ")))
      << r.summary().toStdString();
}

// The program an administrator runs, as a console program: no display, no
// window; its exit code and its two outputs.
int RunCheck(const QStringList& args, QString* out, QString* errors) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The display variables are taken out so that a program needing a window system would fail here
  // even on a desktop where one is running.
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(v));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(DRAVIX_CHECK), args);
  // The limit is two minutes. After a kill the second wait collects the process, so that p is not
  // destroyed while it is still running.
  if (!p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished();
    return -1;
  }
  *out = QString::fromUtf8(p.readAllStandardOutput());
  *errors = QString::fromUtf8(p.readAllStandardError());
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;  // -1: it crashed
}

QString storeFile(const QTemporaryDir& dir) { return dir.filePath(QStringLiteral("0001/dravix.db")); }

// Runs a statement on the embedded store of dir, past the program.
void Sql(const QTemporaryDir& dir, const char* statement) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(storeFile(dir)).constData(), &db), SQLITE_OK);
  char* e = nullptr;
  const int rc = sqlite3_exec(db, statement, nullptr, nullptr, &e);
  const std::string why = e ? e : "";
  sqlite3_free(e);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << why;
}

TEST(StoreCheckProgram, ExitCodeAndOutputs) {
  QTemporaryDir dir;
  ASSERT_TRUE(Instalace(dir.path(), os::logonName(), true));
  auto run = RunCheck;
  // The listing is taken before the first run and compared after it, to show that the separate
  // process leaves no side file of the engine.
  const QStringList listing =
      QDir(dir.filePath("0001")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  QString out, errors;
  EXPECT_EQ(run({dir.path()}, &out, &errors), 0) << out.toStdString() << errors.toStdString();
  EXPECT_TRUE(out.startsWith(QStringLiteral("Souhrn: integrita v pořádku, čísel dokladů ")))
      << out.toStdString();
  EXPECT_EQ(errors, QString());
  EXPECT_EQ(QDir(dir.filePath("0001")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            listing);

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(dir.filePath("0001/dravix.db")).constData(), &db),
            SQLITE_OK);
  // Raises the balance of all accounts at once, so each account must give a line. With 12 accounts
  // the output has 13 lines, the last of them the summary ending in 12.
  ASSERT_EQ(sqlite3_exec(db, "UPDATE Skp0001 SET SKL_STA = SKL_STA + 1", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  EXPECT_EQ(run({dir.path()}, &out, &errors), 1);
  const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  const QStringList accounts = lines.filter(QRegularExpression(QStringLiteral("^Skp0001 \\[")));
  EXPECT_GT(accounts.size(), 0);
  EXPECT_EQ(accounts.size(), lines.size() - 1) << out.toStdString();  // and the summary
  EXPECT_TRUE(lines.last().endsWith(QStringLiteral("; nesouladů %1").arg(accounts.size())))
      << out.toStdString();

  QTemporaryDir empty;
  // A folder without a configuration cannot be checked, which is code 2. The summary still goes to
  // standard output and the reason to the error output, so a script can read the two apart.
  EXPECT_EQ(run({empty.path()}, &out, &errors), 2);
  EXPECT_EQ(out, QStringLiteral("Souhrn: databáze nezkontrolována; nesouladů 0\n"));
  EXPECT_EQ(errors.trimmed(), QStringLiteral("Konfigurační soubor ") +
                                  QDir::toNativeSeparators(empty.filePath("Ostrel.ini")) +
                                  QStringLiteral(" nenalezen !"));
}

// Pages of a table or of an index overwritten behind the engine: what
// cannot be read is told with its table and its reason, the rest is
// checked, the summary ends the report, and the exit code is 2.
TEST(StoreCheckProgram, OverwrittenPagesAreToldAndTheSummaryEndsTheReport) {
  // The index in the last case belongs to Sor0001, and the report has to name that table and not
  // the index.
  struct Case {
    const char* object;  // table or index whose root page is overwritten
    const char* table;   // the table the report names
  } cases[] = {{"Sor0001", "Sor0001"}, {"Dep0001", "Dep0001"}, {"ZAP0001", "ZAP0001"},
               {"Skp0001", "Skp0001"}, {"Ppd0001", "Ppd0001"}, {"PUJ0001", "PUJ0001"},
               {"Sor0001_KAV", "Sor0001"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    QTemporaryDir dir;
    ASSERT_TRUE(Instalace(dir.path(), os::logonName(), true));
    int page = 0, size = 0;
    {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(QFile::encodeName(storeFile(dir)).constData(), &db), SQLITE_OK);
      sqlite3_stmt* st = nullptr;
      // The root page and the page size come from the engine itself in one row, so the place to
      // overwrite follows from the file and is not assumed. The connection is closed before the
      // bytes are changed.
      ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) "
                                   "FROM sqlite_master WHERE name = ?", -1, &st, nullptr),
                SQLITE_OK);
      sqlite3_bind_text(st, 1, c.object, -1, SQLITE_STATIC);
      ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
      page = sqlite3_column_int(st, 0);
      size = sqlite3_column_int(st, 1);
      sqlite3_finalize(st);
      sqlite3_close(db);
    }
    // Page 1 holds the file header and the schema. Overwriting it would make the whole store
    // unreadable, which is a different case from one damaged table.
    ASSERT_GT(page, 1);
    QFile f(storeFile(dir));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Pages are numbered from 1, so page 3 of 4096 bytes begins at offset 2 * 4096 = 8192.
    ASSERT_TRUE(f.seek(qint64(page - 1) * size));
    QByteArray garbage(size, '\0');
    // A fixed pattern keeps the damage the same on each run. Its first byte is 11, which is none
    // of the page types SQLite knows (2, 5, 10 and 13), so the page is recognised as broken when
    // it is read.
    for (int i = 0; i < size; ++i) garbage[i] = char((i * 37 + 11) & 0xff);
    ASSERT_EQ(f.write(garbage), size);
    f.close();

    QString out, errors;
    EXPECT_EQ(RunCheck({dir.path()}, &out, &errors), 2) << out.toStdString() << errors.toStdString();
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty()) << errors.toStdString();
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("Souhrn: "))) << out.toStdString();
    const QString table = QString::fromLatin1(c.table);
    // The message may name one table or several in a list, in any place of it. The multiline
    // option lets the line start anywhere in the error output, as other messages may stand before
    // it.
    EXPECT_TRUE(errors.contains(QRegularExpression(
        QStringLiteral("^Tabulk[uy] ([A-Za-z0-9]+, )*%1(, [A-Za-z0-9]+)* nelze přečíst: ").arg(table),
        QRegularExpression::MultilineOption)))
        << errors.toStdString();
  }
}

// Values SQLite lets any column hold, written into columns of numbers, dates
// and flags past the program: the engine's check names each column with its
// first row, and the figures read from them are not taken as agreeing.
TEST(StoreCheckEmbedded, AValueThatIsNoNumberIsNamedWithItsRow) {
  // One value of each kind a column without strict types would take: a text and a blob, an
  // infinity, and a word in a column of flags. The quoted form is what the report must show.
  struct Case {
    const char* table;
    const char* column;
    const char* value;   // as the statement writes it
    const char* quoted;  // as the line shows it
  } cases[] = {{"Dep0001", "DEN_KUS", "'x'", "'x'"},
               {"ZAP0001", "ZAP_DAT", "X'00FF'", "X'00FF'"},
               {"Sor0001", "SOR_PC1", "-9e999", "-Inf"},
               {"PUJ0001", "HLA_PRN", "'ano'", "'ano'"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    QTemporaryDir dir;
    ASSERT_TRUE(Instalace(dir.path(), os::logonName(), true));
    // The value in the last two rows.
    const QByteArray rows = QStringLiteral("(SELECT rowid FROM %1 ORDER BY rowid DESC LIMIT 2)")
                                .arg(QLatin1String(c.table))
                                .toUtf8();
    Sql(dir, (QStringLiteral("UPDATE %1 SET %2 = %3 WHERE rowid IN ")
                  .arg(QLatin1String(c.table), QLatin1String(c.column), QLatin1String(c.value))
                  .toUtf8() +
              rows)
                 .constData());
    if (::testing::Test::HasFatalFailure()) return;
    qint64 first = 0;
    {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(QFile::encodeName(storeFile(dir)).constData(), &db), SQLITE_OK);
      sqlite3_stmt* st = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(db, ("SELECT min(rowid) FROM " + rows).constData(), -1, &st, nullptr), SQLITE_OK);
      ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
      first = sqlite3_column_int64(st, 0);
      sqlite3_finalize(st);
      sqlite3_close(db);
    }
    const Report r = check(dir.path());
    EXPECT_EQ(r.code, 1);
    // Looks for the line among the others and does not compare the whole list, because a value
    // such as a text in DEN_KUS also upsets the sums computed from it.
    EXPECT_TRUE(r.disagreements().contains(
        QStringLiteral("integrita: %1 %2: hodnota není číslo, řádků 2 (první rowid %3: %4)")
            .arg(QLatin1String(c.table), QLatin1String(c.column))
            .arg(first)
            .arg(QLatin1String(c.quoted))))
        << r.lines.join('\n').toStdString();
    // The engine's check counts the column as one error, although two rows hold the value.
    EXPECT_TRUE(r.summary().startsWith(QStringLiteral("Souhrn: integrita: chyb 1, "))) << r.summary().toStdString();
  }
}

// The standard rate of the configuration changed after the deliveries were
// posted at the old one: each delivery names the rate, and its totals are
// still checked.
TEST(StoreCheckProgram, ARateTheConfigurationNoLongerKnowsIsNamed) {
  QTemporaryDir dir;
  ASSERT_TRUE(Instalace(dir.path(), os::logonName(), true));
  QFile ini(dir.filePath(QStringLiteral("Ostrel.ini")));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  QString text = QString::fromUtf8(ini.readAll());
  ini.close();
  ASSERT_TRUE(text.contains(QStringLiteral("Dan22=21")) && text.contains(QStringLiteral("DanOld22=21")))
      << text.toStdString();
  text.replace(QStringLiteral("Dan22=21"), QStringLiteral("Dan22=19"))
      .replace(QStringLiteral("DanOld22=21"), QStringLiteral("DanOld22=20"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ini.write(text.toUtf8());
  // Closed by hand because the program is started while ini is still in scope; unwritten text
  // would not be seen by the other process.
  ini.close();
  // One delivery of the two gets its total raised by 1, so three disagreements are expected: the
  // rate for both and the total for the second.
  Sql(dir, "UPDATE Ppd0001 SET HLA_PCA = HLA_PCA + 1 WHERE HLA_DO1 = '0000000002'");
  QString out, errors;
  EXPECT_EQ(RunCheck({dir.path()}, &out, &errors), 1) << errors.toStdString();
  EXPECT_EQ(errors, QString());
  QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());
  // The summary is taken off the list first, so that what remains are the disagreements alone and
  // can be compared by position. Here the order counts: the rates by document number, then the
  // total.
  const QString summary = lines.takeLast();
  EXPECT_TRUE(summary.endsWith(QStringLiteral("; nesouladů 3"))) << summary.toStdString();
  ASSERT_EQ(lines.size(), 3) << out.toStdString();
  EXPECT_EQ(lines[0], QStringLiteral("Ppd0001 [0000000001]: sazba 21 % není v nastavení (Dep0001)"));
  EXPECT_EQ(lines[1], QStringLiteral("Ppd0001 [0000000002]: sazba 21 % není v nastavení (Dep0001)"));
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Ppd0001 [0000000002] HLA_PCA: uloženo ")))
      << lines[2].toStdString();
}

}  // namespace
