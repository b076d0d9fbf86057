// dravix-bench-stanice: loans per second of 1, 2, 4 and 8 stations at one
// server store, each station a process of its own posting loans as the
// loan window does (the number drawn with its header, then one item), beside
// the same stations posting the same loans by raw libpq statements under the
// same writer lock: one statement a round trip, and the same statements
// prepared and pipelined (the baseline of the target). Each station lends
// to a customer of its own, so the stations meet only at the writer lock
// and the counter.
//
//   scripts/pgtest build/bench/dravix-bench-stanice              3 s a side, 3 rounds
//   scripts/pgtest build/bench/dravix-bench-stanice --seconds=5 --rounds=1
//   scripts/pgtest build/bench/dravix-bench-stanice --stations=8   one number of stations
//   scripts/pgtest build/bench/dravix-bench-stanice --profile=10   one station of ours alone, in
//                                                                  this process (for a profiler;
//                                                                  --station=pipe-alone or raw-alone: theirs)
//   scripts/pgtest build/bench/dravix-bench-stanice --stats        also what each run of a side wrote
//                                                                  a loan: WAL bytes, and rows inserted,
//                                                                  updated and updated in place (HOT)
//                                                                  per table, from the server's counters
//   scripts/pgtest build/bench/dravix-bench-stanice --pipe-by-key  the pipelined raw stores the header
//                                                                  under the counter's next number with
//                                                                  the commit, searching only when the
//                                                                  headers' key refuses it (4 round trips)
//
// A round: for each number of stations, ours and raw in turns, every station
// starts at one moment and posts loans until the time is over; the loans
// each side committed are counted from the store (every loan a header and
// one journal row) and divided by the time. Beside them each side's round
// trips to the server a loan (a figure the machine's load does not change)
// and how long a loan held the writer lock (from the lock's answer to the
// commit's, both transactions, the median over the rounds).

#include <libpq-fe.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/baseline.h"
#include "bench/rawdb.h"
#include "bench/timing.h"
#include "core/pohyby.h"
#include "core/tdata.h"
#include "platform/db/database.h"
#include "platform/db/postgres_engine.h"
#include "platform/db/table.h"
#include "platform/text/fill.h"
#include "platform/ui/messages.h"
#include "rental/tdatapujc.h"

namespace {

const QString kStore = QStringLiteral("dravix_bench_stanice");
constexpr int kCards = 64;
// The program's writer lock (every writer transaction of the program takes it).
const char* const kWriterLock = "SELECT pg_advisory_xact_lock(4932111703127621633)";

std::string gHeaders, gJournal;  // the loan headers' and the loan journal's names

QString customer(int i) { return text::fillLeft(qint64(1000 + i), 7); }
QString card(int i) { return text::fillLeft(qint64(i + 1), 6); }

void need(bool ok, const QString& what) {
  if (!ok) throw std::runtime_error(what.toStdString());
}

db::ConnectionSpec serverSpec() {
  db::ConnectionSpec spec;
  if (!bench::serverFromEnvironment(spec)) throw std::runtime_error("DRAVIX_PG_HOST is not set: run under scripts/pgtest");
  spec.database = kStore;
  return spec;
}

// The store: 8 customers with a site each, cards owning many pieces, the
// counter of loans.
void makeStore() {
  db::ConnectionSpec spec = serverSpec();
  QString err;
  bool exists = false;
  need(db::serverStoreExists(spec, exists, &err), err);
  if (exists) need(db::dropServerStore(spec, &err), err);
  need(db::createServerStore(spec, &err), err);
  spec.schema = db::ConnectionSpec::Schema::Create;
  TData data;
  TDataPujc pujc(data);
  db::Database& d = data.database();
  need(d.open(spec), d.lastError());
  db::Transaction tx(d);
  db::Table ext(d, QStringLiteral("EXT")), exp(d, QStringLiteral("EXP")), sor(d, QStringLiteral("SOR")),
      skl(d, QStringLiteral("SKL")), cis(d, QStringLiteral("CIS"));
  for (db::Table* t : {&ext, &exp, &sor, &skl, &cis}) need(t->open(), t->lastError());
  for (int i = 0; i < 8; ++i) {
    ext.append();
    ext["EXT_KOD"] = customer(i);
    ext["EXT_NAC"] = QStringLiteral("Stavby %1").arg(i);
    ext["EXT_CIS"] = 1;
    ext["EXT_CEP"] = QStringLiteral("C");
    need(ext.post(), ext.lastError());
    exp.append();
    exp["POS_HLA"] = customer(i);
    exp["POS_KOD"] = QStringLiteral("001");
    exp["POS_FIR"] = QStringLiteral("Stavba %1").arg(i);
    need(exp.post(), exp.lastError());
  }
  for (int c = 0; c < kCards; ++c) {
    sor.append();
    sor["SOR_KAV"] = card(c);
    sor["SOR_NAC"] = QStringLiteral("Panel %1").arg(c);
    sor["SOR_MAJ"] = 1e9;
    sor["SOR_PC3"] = 7.5;
    need(sor.post(), sor.lastError());
    skl.append();
    skl["SKL_KAV"] = card(c);
    skl["SKL_IND"] = QStringLiteral("01");
    skl["SKL_STP"] = 1e9;
    need(skl.post(), skl.lastError());
  }
  cis.append();
  cis["CIS_PUJ"] = QStringLiteral("0");
  need(cis.post(), cis.lastError());
  need(tx.commit(), d.lastError());
  gHeaders = bench::quote(db::Table(d, QStringLiteral("PUJ")).tableName().toStdString());
  gJournal = bench::quote(db::Table(d, QStringLiteral("ZAP")).tableName().toStdString());
}

// The loans committed so far: headers and journal rows.
std::pair<long long, long long> committed(bench::PgRaw& r) {
  return {r.scalar("SELECT COUNT(*) FROM " + gHeaders), r.scalar("SELECT COUNT(*) FROM " + gJournal)};
}

void waitUntil(qint64 at) {
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (at > now) QThread::msleep(quint64(at - now));
}

// A station of ours: the loan window's numbering of a new loan (the
// header stored with its number), then its first item, until `until`.
int oursStation(int id, qint64 at, qint64 until) {
  TData data;
  TDataPujc pujc(data);
  db::Database& d = data.database();
  if (!d.open(serverSpec())) {
    std::fprintf(stderr, "%s\n", qPrintable(d.lastError()));
    return 1;
  }
  db::Table h(d, QStringLiteral("PUJ"));
  if (!h.open()) return 1;
  h.setIndex(QStringLiteral("DO1"));
  const pohyby::Hlidani hlidani{pohyby::Hlidani::VolneKarty | pohyby::Hlidani::SkladKarty, 0};
  const QString ext = customer(id), pos = QStringLiteral("001"), firma = QStringLiteral("Stavba %1").arg(id);
  const QDate today = QDate::currentDate();
  waitUntil(at);
  int n = 0, failed = 0;
  const quint64 trips = db::serverRoundTrips();
  d.resetTransactionTimes();
  while (QDateTime::currentMSecsSinceEpoch() < until) {
    h.append();
    h["HLA_ODB"] = ext;
    h["HLA_ODP"] = pos;
    h["HLA_NAC"] = firma;
    h["HLA_CEN"] = QStringLiteral("C");
    h["HLA_DVS"] = today;
    TDataPujc::PrideleneCislo cislo;
    QString why;
    if (!pujc.PridelCisloDokladu(h, QStringLiteral("CIS_PUJ"), cislo, &why)) {
      if (++failed < 3) std::fprintf(stderr, "numbering: %s\n", qPrintable(why));
      h.cancel();
      continue;
    }
    if (!data.ZapisPohybuZap(ext, pos, firma, card((id * 7 + n) % kCards), h["HLA_DO1"].asString(),
                             pohyby::OpeZapujcka, 0.0, 0.0, 1.0, today, hlidani, &why)) {
      if (++failed < 3) std::fprintf(stderr, "item: %s\n", qPrintable(why));
    }
    h.cancel();  // the header stays as stored
    ++n;
  }
  std::printf("%d %d %llu %.3f\n", n, failed, static_cast<unsigned long long>(db::serverRoundTrips() - trips),
              d.transactionsMs());
  return 0;
}

// A raw station: the same loan by the statements it takes, under the same
// lock: the counter read, the number's header looked for (a number brought
// in from elsewhere is passed over), the counter and the header written;
// then the card's free pieces and property stock, the site's account, the
// journal row, the account and the card's loan figure.
// The tables' names as the program spells them.
struct Names {
  std::string cis, puj, sor, skl, skp, zap;
};
Names tableNames() {
  TData data;
  TDataPujc pujc(data);
  if (!data.database().open(serverSpec())) throw std::runtime_error(data.database().lastError().toStdString());
  auto name = [&](const char* key) {
    return bench::quote(db::Table(data.database(), QString::fromLatin1(key)).tableName().toStdString());
  };
  return {name("CIS"), name("PUJ"), name("SOR"), name("SKL"), name("SKP"), name("ZAP")};
}

int rawStation(int id, qint64 at, qint64 until) {
  const auto [cis, puj, sor, skl, skp, zap] = tableNames();
  bench::PgRaw r(serverSpec());
  bench::Stmt& counter = r.prepare("SELECT \"CIS_PUJ\" FROM " + cis + "", true);
  bench::Stmt& taken = r.prepare("SELECT 1 FROM " + puj + " WHERE \"HLA_DO1\" = ?1", true);
  bench::Stmt& setCounter = r.prepare("UPDATE " + cis + " SET \"CIS_PUJ\" = ?1");
  bench::Stmt& header = r.prepare(
      "INSERT INTO " + puj + " (\"HLA_DO1\", \"HLA_DAT\", \"HLA_ODB\", \"HLA_ODP\", \"HLA_NAC\", "
      "\"HLA_CEN\", \"HLA_DVS\") VALUES (?1, ?2, ?3, ?4, ?5, 'C', ?2)");
  bench::Stmt& cardRow = r.prepare(
      "SELECT \"SOR_NAC\", COALESCE(\"SOR_MAJ\", 0) - COALESCE(\"SOR_PUJ\", 0) - COALESCE(\"SOR_PBL\", 0), "
      "COALESCE(\"SOR_PBL\", 0), (SELECT SUM(\"SKL_STP\") FROM " + skl + " WHERE \"SKL_KAV\" = ?1) FROM " + sor + " WHERE \"SOR_KAV\" = ?1",
      true);
  bench::Stmt& acc = r.prepare(
      "SELECT \"SKL_STA\" FROM " + skp + " WHERE \"SKL_EXT\" = ?1 AND \"SKL_POS\" = ?2 AND \"SKL_KAV\" = ?3", true);
  bench::Stmt& open = r.prepare(
      "INSERT INTO " + skp + " (\"SKL_EXT\", \"SKL_POS\", \"SKL_KAV\", \"SKL_FIR\", \"SKL_NAC\", \"SKL_POC\", "
      "\"SKL_STA\") VALUES (?1, ?2, ?3, ?4, ?5, 0, ?6)");
  bench::Stmt& journal = r.prepare(
      "INSERT INTO " + zap + " (\"ZAP_DAT\", \"ZAP_SKU\", \"ZAP_EXT\", \"ZAP_POS\", \"ZAP_KAV\", \"ZAP_OPE\", "
      "\"ZAP_KUS\", \"ZAP_DOK\", \"ZAP_STA\") VALUES (?1, ?1, ?2, ?3, ?4, '001', 1, ?5, ?6)");
  bench::Stmt& setAcc = r.prepare(
      "UPDATE " + skp + " SET \"SKL_STA\" = ?4 WHERE \"SKL_EXT\" = ?1 AND \"SKL_POS\" = ?2 AND \"SKL_KAV\" = ?3");
  bench::Stmt& setCard = r.prepare("UPDATE " + sor + " SET \"SOR_PUJ\" = \"SOR_PUJ\" + 1 WHERE \"SOR_KAV\" = ?1");
  const std::string ext = customer(id).toStdString(), pos = "001", firma = "Stavba " + std::to_string(id);
  const QDate today = QDate::currentDate();
  waitUntil(at);
  int n = 0, failed = 0;
  const unsigned long long trips = bench::rawRoundTrips();
  // The writer lock held: from its statement's answer to the commit's.
  qint64 heldNs = 0;
  QElapsedTimer held;
  auto fail = [&](const char* where) {
    if (failed < 2) std::fprintf(stderr, "raw station: %s failed\n", where);
    r.exec("ROLLBACK");
    ++failed;
  };
  while (QDateTime::currentMSecsSinceEpoch() < until) {
    ++n;
    r.beginWrite();
    r.exec(kWriterLock);
    held.start();
    if (counter.run() != 1) {
      fail("the counter");
      continue;
    }
    long long next = std::stoll(counter.get(0, 0).s.empty() ? "0" : counter.get(0, 0).s) + 1;
    std::string number;
    for (;; ++next) {
      number = text::fillLeft(next, 10).toStdString();
      taken.text(1, number);
      if (taken.run() == 0) break;
    }
    setCounter.text(1, std::to_string(next));
    header.text(1, number);
    header.date(2, today);
    header.text(3, ext);
    header.text(4, pos);
    header.text(5, firma);
    const bool numbered = setCounter.run() >= 0 && header.run() >= 0 && r.commit();
    heldNs += held.nsecsElapsed();
    if (!numbered) {
      fail("the numbering");
      continue;
    }
    const std::string kav = card((id * 7 + n - 1) % kCards).toStdString();
    r.beginWrite();
    r.exec(kWriterLock);
    held.start();
    cardRow.text(1, kav);
    acc.text(1, ext);
    acc.text(2, pos);
    acc.text(3, kav);
    const long found = acc.run();
    if (cardRow.run() != 1 || found < 0 || cardRow.number(0, 1) < 1 ||
        cardRow.number(0, 3) - cardRow.number(0, 2) < 1) {
      fail("the checks");
      heldNs += held.nsecsElapsed();
      continue;
    }
    const double balance = (found == 1 ? acc.number(0, 0) : 0.0) + 1;
    bool ok = true;
    if (found == 0) {
      open.text(1, ext);
      open.text(2, pos);
      open.text(3, kav);
      open.text(4, firma);
      open.text(5, cardRow.get(0, 0).s);
      open.real(6, balance);
      ok = open.run() >= 0;
    }
    journal.date(1, today);
    journal.text(2, ext);
    journal.text(3, pos);
    journal.text(4, kav);
    journal.text(5, number);
    journal.real(6, balance);
    ok = ok && journal.run() >= 0;
    if (ok && found == 1) {
      setAcc.text(1, ext);
      setAcc.text(2, pos);
      setAcc.text(3, kav);
      setAcc.real(4, balance);
      ok = setAcc.run() >= 0;
    }
    setCard.text(1, kav);
    ok = ok && setCard.run() >= 0;
    ok = ok && r.commit();
    heldNs += held.nsecsElapsed();
    if (!ok) fail("the item");
  }
  std::printf("%d %d %llu %.3f\n", n, failed, bench::rawRoundTrips() - trips, double(heldNs) / 1e6);
  return 0;
}

// --pipe-by-key: the pipelined raw stores a header under the number after
// the counter's with the commit, without looking for it among the headers
// first (as the program does); only when the headers' unique key refuses it
// does it roll back and draw the number again with the search.
bool gPipeByKey = false;

// The best raw station: the same statements, prepared once, sent in libpq's
// pipeline mode, so that a transaction waits for the server only where an
// answer decides what is sent next. The numbering: BEGIN, the lock and the
// counter's read in one round trip; the search for a taken number; the
// counter, the header and COMMIT in one. The item: BEGIN, the lock, the
// card with its free pieces and summed property stock, and the site's
// account in one; the writes and COMMIT in one. Five round trips a loan.
int pipeStation(int id, qint64 at, qint64 until) {
  const auto [cis, puj, sor, skl, skp, zap] = tableNames();
  bench::PgRaw r(serverSpec());
  PGconn* c = r.handle();
  auto prep = [&](const char* name, const std::string& sql) {
    PGresult* x = PQprepare(c, name, r.dialect(sql).c_str(), 0, nullptr);
    const bool ok = PQresultStatus(x) == PGRES_COMMAND_OK;
    if (!ok) std::fprintf(stderr, "%s: %s", name, PQresultErrorMessage(x));
    PQclear(x);
    if (!ok) throw std::runtime_error("a statement could not be prepared");
  };
  prep("lock", kWriterLock);
  prep("counter", "SELECT \"CIS_PUJ\" FROM " + cis);
  prep("taken", "SELECT 1 FROM " + puj + " WHERE \"HLA_DO1\" = ?1");
  prep("setCounter", "UPDATE " + cis + " SET \"CIS_PUJ\" = ?1");
  prep("header", "INSERT INTO " + puj + " (\"HLA_DO1\", \"HLA_DAT\", \"HLA_ODB\", \"HLA_ODP\", \"HLA_NAC\", "
                 "\"HLA_CEN\", \"HLA_DVS\") VALUES (?1, ?2, ?3, ?4, ?5, 'C', ?2)");
  prep("cardRow",
       "SELECT \"SOR_NAC\", COALESCE(\"SOR_MAJ\", 0) - COALESCE(\"SOR_PUJ\", 0) - COALESCE(\"SOR_PBL\", 0), "
       "COALESCE(\"SOR_PBL\", 0), (SELECT SUM(\"SKL_STP\") FROM " + skl + " WHERE \"SKL_KAV\" = ?1) FROM " + sor +
           " WHERE \"SOR_KAV\" = ?1");
  prep("acc", "SELECT \"SKL_STA\" FROM " + skp + " WHERE \"SKL_EXT\" = ?1 AND \"SKL_POS\" = ?2 AND \"SKL_KAV\" = ?3");
  prep("open", "INSERT INTO " + skp + " (\"SKL_EXT\", \"SKL_POS\", \"SKL_KAV\", \"SKL_FIR\", \"SKL_NAC\", \"SKL_POC\", "
               "\"SKL_STA\") VALUES (?1, ?2, ?3, ?4, ?5, 0, ?6)");
  prep("journal", "INSERT INTO " + zap + " (\"ZAP_DAT\", \"ZAP_SKU\", \"ZAP_EXT\", \"ZAP_POS\", \"ZAP_KAV\", \"ZAP_OPE\", "
                  "\"ZAP_KUS\", \"ZAP_DOK\", \"ZAP_STA\") VALUES (?1, ?1, ?2, ?3, ?4, '001', 1, ?5, ?6)");
  prep("setAcc", "UPDATE " + skp + " SET \"SKL_STA\" = ?4 WHERE \"SKL_EXT\" = ?1 AND \"SKL_POS\" = ?2 AND \"SKL_KAV\" = ?3");
  prep("setCard", "UPDATE " + sor + " SET \"SOR_PUJ\" = \"SOR_PUJ\" + 1 WHERE \"SOR_KAV\" = ?1");
  if (!PQenterPipelineMode(c)) throw std::runtime_error("no pipeline mode");

  unsigned long long trips = 0;
  std::vector<PGresult*> res;
  auto clear = [&] {
    for (PGresult* x : res) PQclear(x);
    res.clear();
  };
  // Parameters as text, answers in binary form (as the engine asks for them).
  auto send = [&](const char* stmt, std::initializer_list<std::string> params) {
    std::vector<const char*> v;
    for (const std::string& p : params) v.push_back(p.c_str());
    return PQsendQueryPrepared(c, stmt, int(v.size()), v.data(), nullptr, nullptr, 1) == 1;
  };
  auto sendSql = [&](const char* sql) {
    return PQsendQueryParams(c, sql, 0, nullptr, nullptr, nullptr, nullptr, 1) == 1;
  };
  // The sync sent and every answer up to it read: one round trip. False
  // when a statement failed (those after it are not run).
  auto sync = [&] {
    clear();
    ++trips;
    if (PQpipelineSync(c) != 1) return false;
    bool ok = true;
    for (;;) {
      PGresult* x = PQgetResult(c);
      if (!x) {
        if (PQstatus(c) == CONNECTION_BAD) return false;
        continue;  // the end of one statement's answers
      }
      const ExecStatusType st = PQresultStatus(x);
      if (st == PGRES_PIPELINE_SYNC) {
        PQclear(x);
        return ok;
      }
      ok = ok && (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK);
      res.push_back(x);
    }
  };
  auto committedOk = [&] { return !res.empty() && std::strcmp(PQcmdStatus(res.back()), "COMMIT") == 0; };
  auto float8 = [](const PGresult* x, int col) {
    if (PQgetisnull(x, 0, col)) return 0.0;
    quint64 bits;
    std::memcpy(&bits, PQgetvalue(x, 0, col), 8);
    bits = qFromBigEndian(bits);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
  };
  const std::string ext = customer(id).toStdString(), pos = "001", firma = "Stavba " + std::to_string(id);
  const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
  waitUntil(at);
  int n = 0, failed = 0;
  qint64 heldNs = 0;
  QElapsedTimer held;
  auto fail = [&](const char* where) {
    if (failed < 2) std::fprintf(stderr, "pipelined station: %s failed: %s\n", where, PQerrorMessage(c));
    sendSql("ROLLBACK");
    sync();
    ++failed;
  };
  // A key of the headers refused the row (a number a header holds already).
  auto refusedByKey = [&] {
    for (const PGresult* x : res) {
      const char* state = PQresultErrorField(x, PG_DIAG_SQLSTATE);
      if (state && std::strcmp(state, "23505") == 0) return true;
    }
    return false;
  };
  // The number drawn with its header, in one transaction: 1 when the
  // header went under the number after the counter's (search false) and
  // the headers' key refused it (rolled back), -1 when it failed.
  std::string number;
  auto numbering = [&](bool search) {
    sendSql("BEGIN");
    send("lock", {});
    send("counter", {});
    if (!sync() || res.size() != 3 || PQntuples(res[2]) != 1) {
      fail("the counter");
      return -1;
    }
    held.start();
    const std::string was(PQgetvalue(res[2], 0, 0), size_t(PQgetlength(res[2], 0, 0)));
    long long next = (was.empty() ? 0 : std::stoll(was)) + 1;
    bool ok = true;
    for (;; ++next) {
      number = text::fillLeft(next, 10).toStdString();
      if (!search) break;
      send("taken", {number});
      ok = sync() && res.size() == 1;
      if (!ok || PQntuples(res[0]) == 0) break;
    }
    ok = ok && send("setCounter", {std::to_string(next)}) && send("header", {number, today, ext, pos, firma}) &&
         sendSql("COMMIT") && sync() && committedOk();
    heldNs += held.nsecsElapsed();
    if (!ok && !search && refusedByKey()) {
      sendSql("ROLLBACK");
      sync();
      return 1;
    }
    if (!ok) {
      fail("the numbering");
      return -1;
    }
    return 0;
  };
  while (QDateTime::currentMSecsSinceEpoch() < until) {
    ++n;
    int drawn = numbering(!gPipeByKey);
    if (drawn == 1) drawn = numbering(true);
    if (drawn != 0) continue;
    const std::string kav = card((id * 7 + n - 1) % kCards).toStdString();
    sendSql("BEGIN");
    send("lock", {});
    send("cardRow", {kav});
    send("acc", {ext, pos, kav});
    if (!sync() || res.size() != 4) {
      fail("the reads");
      continue;
    }
    held.start();
    const PGresult* cardRow = res[2];
    const PGresult* acc = res[3];
    if (PQntuples(cardRow) != 1 || float8(cardRow, 1) < 1 || float8(cardRow, 3) - float8(cardRow, 2) < 1) {
      fail("the checks");
      heldNs += held.nsecsElapsed();
      continue;
    }
    const bool found = PQntuples(acc) == 1;
    char balance[40];
    std::snprintf(balance, sizeof balance, "%.17g", (found ? float8(acc, 0) : 0.0) + 1);
    const std::string name(PQgetvalue(cardRow, 0, 0), size_t(PQgetlength(cardRow, 0, 0)));
    const bool ok = (found || send("open", {ext, pos, kav, firma, name, balance})) &&
                    send("journal", {today, ext, pos, kav, number, balance}) &&
                    (!found || send("setAcc", {ext, pos, kav, balance})) && send("setCard", {kav}) &&
                    sendSql("COMMIT") && sync() && committedOk();
    heldNs += held.nsecsElapsed();
    if (!ok) fail("the item");
  }
  clear();
  std::printf("%d %d %llu %.3f\n", n, failed, trips, double(heldNs) / 1e6);
  return 0;
}

// --stats: what the server counts of one run, to be told a loan.
bool gStats = false;
struct ServerCounts {
  long long wal = 0;  // WAL position, bytes
  std::vector<std::vector<std::string>> tables;  // name, inserted, updated, updated in place
};
ServerCounts serverCounts(bench::PgRaw& r) {
  // A station's backend gives its counts to the server as it ends: wait
  // until the stations' backends are gone (at most 10 s).
  for (int i = 0; i < 200; ++i) {
    if (r.scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                 "backend_type = 'client backend' AND pid <> pg_backend_pid()") == 0)
      break;
    QThread::msleep(50);
  }
  ServerCounts c;
  c.wal = r.scalar("SELECT (pg_current_wal_lsn() - '0/0')::bigint");
  c.tables = r.rows("SELECT relname, n_tup_ins, n_tup_upd, n_tup_hot_upd FROM pg_stat_user_tables ORDER BY relname");
  return c;
}
void printCounts(const char* side, int k, const ServerCounts& a, const ServerCounts& b, long long loans) {
  if (loans <= 0) return;
  const double n = double(loans);
  std::printf("   %s, %d station%s: %lld loans, WAL %.0f bytes a loan;", side, k, k > 1 ? "s" : "", loans,
              double(b.wal - a.wal) / n);
  for (const auto& t : b.tables) {
    long long was[3] = {0, 0, 0};
    for (const auto& u : a.tables)
      if (u[0] == t[0])
        for (int i = 0; i < 3; ++i) was[i] = std::atoll(u[size_t(i) + 1].c_str());
    long long d[3];
    for (int i = 0; i < 3; ++i) d[i] = std::atoll(t[size_t(i) + 1].c_str()) - was[i];
    if (d[0] || d[1])
      std::printf(" %s ins %.2f upd %.2f hot %.2f;", t[0].c_str(), double(d[0]) / n, double(d[1]) / n,
                  double(d[2]) / n);
  }
  std::printf("\n");
}

// k stations of one side at once: the loans they committed per second;
// *trips gets the round trips to the server a loan took and *held the
// milliseconds a loan held the writer lock (means over all stations).
double run(const QString& self, const char* side, int k, int seconds, bench::PgRaw& check, long* failures,
           double* trips, double* held) {
  const auto before = committed(check);
  ServerCounts counts;
  if (gStats) counts = serverCounts(check);
  const qint64 at = QDateTime::currentMSecsSinceEpoch() + 1500 + 200 * k;  // every station connected
  const qint64 until = at + 1000LL * seconds;
  std::vector<std::unique_ptr<QProcess>> ps;
  for (int i = 0; i < k; ++i) {
    auto p = std::make_unique<QProcess>();
    QStringList args = {QStringLiteral("--station=%1").arg(QLatin1String(side)), QStringLiteral("--id=%1").arg(i),
                        QStringLiteral("--at=%1").arg(at), QStringLiteral("--until=%1").arg(until)};
    if (gPipeByKey) args << QStringLiteral("--pipe-by-key");
    p->start(self, args);
    ps.push_back(std::move(p));
  }
  *failures = 0;
  long long tried = 0, made = 0;
  double heldMs = 0;
  for (auto& p : ps) {
    if (!p->waitForFinished(120000) || p->exitCode() != 0)
      throw std::runtime_error("a station failed: " + p->readAllStandardError().toStdString());
    const QList<QByteArray> w = p->readAllStandardOutput().trimmed().split(' ');
    if (w.size() == 4) {
      tried += w[0].toLongLong();
      *failures += w[1].toLong();
      made += w[2].toLongLong();
      heldMs += w[3].toDouble();
    }
    const QByteArray e = p->readAllStandardError();
    if (!e.isEmpty()) std::fprintf(stderr, "%s", e.constData());
  }
  const auto after = committed(check);
  const long long loans = std::min(after.first - before.first, after.second - before.second);
  if (gStats) printCounts(side, k, counts, serverCounts(check), loans);
  *trips = tried ? double(made) / double(tried) : 0;
  *held = tried ? heldMs / double(tried) : 0;
  return double(loans) / seconds;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ui::Messages::startRecording();
  QString station;
  int id = 0, seconds = 3, rounds = 3, profile = 0;
  std::vector<int> stations = {1, 2, 4, 8};
  qint64 at = 0, until = 0;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (!std::strncmp(a, "--station=", 10)) station = QString::fromLatin1(a + 10);
    else if (!std::strncmp(a, "--id=", 5)) id = std::atoi(a + 5);
    else if (!std::strncmp(a, "--at=", 5)) at = std::atoll(a + 5);
    else if (!std::strncmp(a, "--until=", 8)) until = std::atoll(a + 8);
    else if (!std::strncmp(a, "--seconds=", 10)) seconds = std::max(1, std::atoi(a + 10));
    else if (!std::strncmp(a, "--rounds=", 9)) rounds = std::max(1, std::atoi(a + 9));
    else if (!std::strncmp(a, "--stations=", 11)) stations = {std::max(1, std::atoi(a + 11))};
    else if (!std::strncmp(a, "--profile=", 10)) profile = std::max(1, std::atoi(a + 10));
    else if (!std::strcmp(a, "--stats")) gStats = true;
    else if (!std::strcmp(a, "--pipe-by-key")) gPipeByKey = true;
    else {
      std::fprintf(stderr, "unknown argument %s\n", a);
      return 2;
    }
  }
  try {
    if (station == QLatin1String("ours")) return oursStation(id, at, until);
    if (station == QLatin1String("raw")) return rawStation(id, at, until);
    if (station == QLatin1String("pipe")) return pipeStation(id, at, until);
    makeStore();
    if (profile) {
      // One station of ours in this process, for a profiler.
      const qint64 now = QDateTime::currentMSecsSinceEpoch();
      const qint64 until = now + 1000LL * profile;
      const int rc = station == QLatin1String("pipe-alone")  ? pipeStation(0, now, until)
                     : station == QLatin1String("raw-alone") ? rawStation(0, now, until)
                                                             : oursStation(0, now, until);
      QString err;
      db::dropServerStore(serverSpec(), &err);
      return rc;
    }
    bench::PgRaw check(serverSpec());
    std::printf("-- %s, %d s a side, %d rounds, load average %s before\n", check.name().c_str(), seconds,
                rounds, bench::loadAverage().c_str());
    std::fflush(stdout);
    // Three sides: ours, raw statement by statement (a round trip each), and
    // raw pipelined (the target's baseline); which goes first turns from
    // round to round.
    const char* const kSides[] = {"ours", "raw", "pipe"};
    for (int k : stations) {
      struct Side {
        std::vector<double> rate, ratio, held;
        double trips = 0;
        long failures = 0;
      } side[3];
      for (int r = 0; r < rounds; ++r) {
        double rate[3] = {0, 0, 0};
        const QString self = QCoreApplication::applicationFilePath();
        for (int j = 0; j < 3; ++j) {
          const int i = (j + r) % 3;
          long f = 0;
          double h = 0;
          rate[i] = run(self, kSides[i], k, seconds, check, &f, &side[i].trips, &h);
          side[i].failures += f;
          side[i].held.push_back(h);
          side[i].rate.push_back(rate[i]);
        }
        for (int i = 1; i < 3; ++i) side[i].ratio.push_back(rate[i] > 0 ? rate[0] / rate[i] : 0);
      }
      const double m = bench::median(side[2].ratio);
      const bool target = k == 1 || k == 8;
      std::printf("%d station%s: ours %.0f loans/s, raw pipelined %.0f, raw %.0f (medians) = %.2f of raw "
                  "pipelined%s, %.2f of raw%s; round trips a loan ours %.2f, pipelined %.2f, raw %.2f; writer "
                  "lock held a loan ours %.3f ms, pipelined %.3f ms, raw %.3f ms\n",
                  k, k > 1 ? "s" : "", bench::median(side[0].rate), bench::median(side[2].rate),
                  bench::median(side[1].rate), m,
                  target ? (m >= 0.8 ? " (target >= 0.8) ok" : " (target >= 0.8) MISSED") : "",
                  bench::median(side[1].ratio),
                  side[0].failures + side[1].failures + side[2].failures ? " (FAILED POSTINGS)" : "",
                  side[0].trips, side[2].trips, side[1].trips, bench::median(side[0].held),
                  bench::median(side[2].held), bench::median(side[1].held));
      std::fflush(stdout);
    }
    std::printf("-- load average %s after\n", bench::loadAverage().c_str());
    QString err;
    db::dropServerStore(serverSpec(), &err);
    if (!ui::Messages::texts().isEmpty())
      std::printf("messages: %s\n", qPrintable(ui::Messages::texts().join(QLatin1Char('|'))));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
