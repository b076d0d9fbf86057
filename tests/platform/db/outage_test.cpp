// The server goes away and comes back: stopped fast or immediately and
// started again, or the station's connection terminated by the server.
// Between steps the next statement works on a new connection without a
// word; inside a transaction the step fails whole with a Czech reason,
// nothing of it is stored, and the next step works. The cluster is the
// test's own (tests/support/ownserver.h).
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>
#include <functional>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "platform/db/database.h"
#include "platform/db/log.h"
#include "platform/db/postgres_engine.h"
#include "platform/db/table.h"
#include "tests/platform/db/dbfixture.h"
#include "tests/support/ownserver.h"

using db::Table;

namespace {

enum class Outage { StopFast, StopImmediate, Terminated };
const char* outageName(Outage o) {
  return o == Outage::StopFast ? "stopped fast" : o == Outage::StopImmediate ? "stopped immediately" : "terminated";
}

}  // namespace

class OutageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DRAVIX_REQUIRE_SERVER();
    if (!dbtest::ownServerAvailable()) FAIL() << "DRAVIX_PG_BINDIR is not set (scripts/pgtest sets it)";
    db::setLogFile(logDir.filePath(QStringLiteral("dravix.log")));
    QString err;
    ASSERT_TRUE(server.start(&err)) << err.toStdString();
    db::ConnectionSpec s = server.spec(QStringLiteral("dravix_outage"));
    ASSERT_TRUE(db::createServerStore(s, &err)) << err.toStdString();
    s.schema = db::ConnectionSpec::Schema::Create;
    declare(d);
    ASSERT_TRUE(d.open(s)) << d.lastError().toStdString();
    Table t(d, "ITM");
    ASSERT_TRUE(t.open());
    for (const char* kav : {"000001", "000002"}) {
      t.append();
      t["ITM_KAV"] = kav;
      t["ITM_KUS"] = 1.0;
      ASSERT_TRUE(t.post()) << t.lastError().toStdString();
    }
  }
  void TearDown() override {
    d.close();
    if (HasFailure()) {
      QFile f(db::logFile());
      if (f.open(QIODevice::ReadOnly)) std::fprintf(stderr, "%s\n", f.readAll().constData());
    }
    db::setLogFile(QString());
  }

  // Two tables: one with a calculated field (its updates are answered at
  // once) and one without (inside a transaction its updates are sent ahead).
  static void declare(db::Database& on) {
    on.declare(db::TableBuilder("ITM")
                   .perFirm("Itm")
                   .text("ITM_KAV", 6)
                   .flt("ITM_KUS")
                   .calculated("ITM_DVA", db::FieldType::Float)
                   .index("KAV", {"ITM_KAV"}, true)
                   .calc([](db::Dataset& ds) { ds["ITM_DVA"] = 2 * ds["ITM_KUS"].asFloat(); }));
    on.declare(db::TableBuilder("JRN").perFirm("Jrn").autoinc("JRN_RAD").text("JRN_KAV", 6).flt("JRN_KUS")
                   .index("KAV", {"JRN_KAV"}));
  }

  void outage(Outage o) {
    QString err;
    if (o == Outage::Terminated) {
      ASSERT_TRUE(server.exec(QStringLiteral("postgres"),
                              QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                             "WHERE application_name = 'dravix-own'"),
                              &err))
          << err.toStdString();
      // The session is gone before the next step, as between two steps of a clerk.
      QDeadlineTimer deadline(20000);
      while (!deadline.hasExpired() &&
             server.value(QStringLiteral("postgres"),
                          QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE application_name = "
                                         "'dravix-own'")) != "0")
        QThread::msleep(10);
      return;
    }
    ASSERT_TRUE(server.stop(o == Outage::StopFast ? "fast" : "immediate", &err)) << err.toStdString();
    ASSERT_TRUE(server.startAgain(&err)) << err.toStdString();
  }

  double pieces(const char* kav) {
    Table t(d, "ITM");
    if (!t.open()) return -1;
    t.setIndex("KAV");
    return t.findKey({kav}) ? t["ITM_KUS"].asFloat() : -1;
  }
  qint64 journalRows() {
    Table t(d, "JRN");
    return t.open() ? t.recordCount() : -1;
  }

  QTemporaryDir logDir;
  dbtest::OwnServer server;
  db::Database d;
};

// Between steps: a read, a write outside a transaction and a transaction
// each work after the outage as before it, and none says a word.
TEST_F(OutageTest, BetweenStepsTheNextStatementGoesOnWithoutAWord) {
  Table t(d, "ITM");
  ASSERT_TRUE(t.open());
  t.setIndex("KAV");
  double kus = 1;
  for (Outage o : {Outage::StopFast, Outage::StopImmediate, Outage::Terminated}) {
    SCOPED_TRACE(outageName(o));
    // A cursor that stands on a row keeps it: it is edited from there.
    ASSERT_TRUE(t.findKey({"000001"}));
    outage(o);
    ASSERT_FALSE(HasFatalFailure());
    t.edit();
    t["ITM_KUS"] = ++kus;
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
    EXPECT_EQ(t["ITM_DVA"].asFloat(), 2 * kus);
    outage(o);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(pieces("000001"), kus);  // a read
    outage(o);
    ASSERT_FALSE(HasFatalFailure());
    {
      db::Transaction tx(d);
      ASSERT_TRUE(tx.ok()) << d.lastError().toStdString();
      Table j(d, "JRN");
      ASSERT_TRUE(j.open());
      j.append();
      j["JRN_KAV"] = "000001";
      j["JRN_KUS"] = kus;
      ASSERT_TRUE(j.post()) << j.lastError().toStdString();
      ASSERT_TRUE(tx.commit()) << d.lastError().toStdString();
    }
  }
  EXPECT_EQ(journalRows(), 3);
}

// Inside a transaction the step fails whole: the write that meets the gone
// connection (or the commit, for a write sent ahead) says so in Czech
// without a statement, nothing of the transaction is stored, and the next
// step works on a new connection.
TEST_F(OutageTest, InsideATransactionTheStepFailsWholeAndTheNextOneWorks) {
  struct Case {
    Outage outage;
    bool sentAhead;  // the write after the outage is an update sent ahead
  };
  const Case cases[] = {{Outage::Terminated, false}, {Outage::Terminated, true},
                        {Outage::StopImmediate, false}, {Outage::StopFast, true}};
  Table j(d, "JRN");
  ASSERT_TRUE(j.open());
  j.append();
  j["JRN_KAV"] = "000009";
  j["JRN_KUS"] = 1.0;
  ASSERT_TRUE(j.post()) << j.lastError().toStdString();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(outageName(c.outage)) + (c.sentAhead ? ", sent ahead" : ""));
    QString reason;
    db::Fault fault = db::Fault::None;
    {
      db::Transaction tx(d);
      ASSERT_TRUE(tx.ok()) << d.lastError().toStdString();
      Table t(d, "ITM");
      ASSERT_TRUE(t.open());
      t.setIndex("KAV");
      ASSERT_TRUE(t.findKey({"000002"}));
      t.edit();
      t["ITM_KUS"] = 50.0;
      ASSERT_TRUE(t.post()) << t.lastError().toStdString();
      j.setIndex("KAV");
      ASSERT_TRUE(j.findKey({"000009"}));  // read inside: its update is sent ahead
      outage(c.outage);
      ASSERT_FALSE(HasFatalFailure());
      bool posted;
      if (c.sentAhead) {
        j.edit();
        j["JRN_KUS"] = 7.0;
        posted = j.post();
        if (!posted) {
          reason = j.lastError();
          fault = j.lastFault();
        }
      } else {
        t.append();
        t["ITM_KAV"] = "000003";
        posted = t.post();
        if (!posted) {
          reason = t.lastError();
          fault = t.lastFault();
        }
      }
      if (posted) {
        EXPECT_TRUE(c.sentAhead) << "a write that met the gone connection was taken as stored";
        EXPECT_FALSE(tx.commit());
        reason = d.lastError();
        fault = d.lastFault();
      }
    }
    EXPECT_EQ(fault, db::Fault::Connection);
    EXPECT_TRUE(reason.contains(QStringLiteral("spojení s databázovým serverem bylo přerušeno")))
        << reason.toStdString();
    EXPECT_FALSE(dbtest::holdsStatement(reason)) << reason.toStdString();
    EXPECT_FALSE(d.inTransaction());
    // Nothing of the step is stored; the next step works.
    EXPECT_EQ(pieces("000002"), 1.0);
    EXPECT_EQ(pieces("000003"), -1.0);
    {
      Table t(d, "JRN");
      ASSERT_TRUE(t.open());
      t.setIndex("KAV");
      ASSERT_TRUE(t.findKey({"000009"}));
      EXPECT_EQ(t["JRN_KUS"].asFloat(), 1.0);
    }
    db::Transaction tx(d);
    ASSERT_TRUE(tx.ok()) << d.lastError().toStdString();
    Table t(d, "ITM");
    ASSERT_TRUE(t.open());
    t.setIndex("KAV");
    ASSERT_TRUE(t.findKey({"000002"}));
    t.edit();
    t["ITM_KUS"] = 1.0;  // the same value: nothing is written, the row is read
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
    ASSERT_TRUE(tx.commit()) << d.lastError().toStdString();
  }
}

// A step taken while the server is down fails with the reason in Czech
// (a read throws it, a write returns it); once the server is back, the
// same station goes on.
TEST_F(OutageTest, AStepWhileTheServerIsDownSaysSoAndTheStationGoesOnAfterIt) {
  Table t(d, "ITM");
  ASSERT_TRUE(t.open());
  t.setIndex("KAV");
  ASSERT_TRUE(t.findKey({"000001"}));
  QString err;
  ASSERT_TRUE(server.stop("fast", &err)) << err.toStdString();
  t.edit();
  t["ITM_KUS"] = 9.0;
  EXPECT_FALSE(t.post());
  EXPECT_EQ(t.lastFault(), db::Fault::Unreachable);
  EXPECT_TRUE(t.lastError().startsWith(
      QStringLiteral("Záznam tabulky Itm0001 nelze uložit: databázový server není dostupný")))
      << t.lastError().toStdString();
  EXPECT_FALSE(dbtest::holdsStatement(t.lastError())) << t.lastError().toStdString();
  EXPECT_EQ(t.state(), db::Dataset::State::Edit);  // the typed value stays
  QString readError;
  try {
    Table r(d, "ITM");
    r.open();
    r.setIndex("KAV");
    r.findKey({"000002"});
  } catch (const db::Error& e) {
    readError = e.message();
  }
  EXPECT_TRUE(readError.startsWith(QStringLiteral("databázový server není dostupný"))) << readError.toStdString();
  {
    db::Transaction tx(d);
    EXPECT_FALSE(tx.ok());
    EXPECT_EQ(d.lastFault(), db::Fault::Unreachable);
    EXPECT_TRUE(d.lastError().startsWith(QStringLiteral("databázový server není dostupný")))
        << d.lastError().toStdString();
  }
  ASSERT_TRUE(server.startAgain(&err)) << err.toStdString();
  ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  EXPECT_EQ(pieces("000001"), 9.0);
}
