// The rental charge of a site and the rent of one card over all sites, each
// beside a raw read of the same loan-journal rows in the same order. They
// run on a store of their own (made at the first case, in a temporary
// folder): 200 sites of 40 customers, 50 item cards, one site with 2,000
// movements over a year and one card lent to every site.

#include <sys/resource.h>

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>
#include <random>

#include "bench/cases.h"
#include "bench/kit.h"
#include "bench/rawdb.h"
#include "core/pohyby.h"
#include "core/tdata.h"
#include "platform/ui/messages.h"
#include "rental/tdatapujc.h"

namespace bench {
namespace {

constexpr int kCards = 50;
constexpr int kCustomers = 40, kSitesEach = 5;  // 200 sites
constexpr int kSiteMovements = 2000;            // journal rows of the invoiced site
const QDate kFrom(2026, 1, 1), kTo(2026, 12, 31);
const QString kExt = QStringLiteral("0000001"), kPos = QStringLiteral("001");

QString card(int i) { return QStringLiteral("1%1").arg(i, 5, 10, QLatin1Char('0')); }
QString customer(int i) { return QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')); }
QString site(int i) { return QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')); }

struct RentStore {
  QTemporaryDir dir;
  QByteArray home, config;  // the process's, put back at the end
  TData data;
  std::unique_ptr<TDataPujc> pujc;
  RawDb rawDb;
  std::unique_ptr<Raw> raw;
  long long siteRows = 0, cardRows = 0;  // journal rows of the site and of card 1
  double siteRent = 0, chargeRent = 0, cardRent = 0;  // figures of the last runs
  RentStore();
  ~RentStore() {
    qputenv("HOME", home);
    if (config.isNull()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", config);
  }
};

void append(db::Table& t, std::initializer_list<std::pair<const char*, QVariant>> values) {
  t.append();
  for (const auto& [f, v] : values) t[f] = v;
  if (!t.post()) throw db::Error(t.lastError());
}

// Documents of one site: loans of several cards and returns of part of what
// the site holds, on dates spread over the year.
class Site {
 public:
  Site(RentStore& s, db::Table& puj, db::Table& vra, const QString& ext, const QString& pos,
       std::mt19937& rnd)
      : s_(s), puj_(puj), vra_(vra), ext_(ext), pos_(pos), rnd_(rnd) {}
  // One document of up to n cards among first..last on the day; rows posted.
  int document(const QDate& day, int n, int first, int last, bool loan) {
    static int number = 0;
    const QString dok =
        QStringLiteral("%1%2").arg(loan ? 'L' : 'V').arg(++number, 9, 10, QLatin1Char('0'));
    append(loan ? puj_ : vra_, {{"HLA_DO1", dok}, {"HLA_ODB", ext_}, {"HLA_ODP", pos_},
                                {"HLA_DAT", day}, {"HLA_DVS", day}, {"HLA_CEN", "A"},
                                {"HLA_MAN", true}});
    int rows = 0;
    for (int i = 0; i < n; ++i) {
      const int c = first + int(rnd_() % unsigned(last - first + 1));
      double& held = held_[c];
      double kus = 0;
      if (loan) kus = 1 + rnd_() % 20;
      else if (held > 0) kus = -double(1 + rnd_() % unsigned(held));
      if (kus == 0) continue;
      held += kus;
      if (!s_.data.ZapisPohybuZap(ext_, pos_, QStringLiteral("Stavba"), card(c), dok,
                                  loan ? pohyby::OpeZapujcka : pohyby::OpeVratka, 0, 0, kus, day))
        throw db::Error(QStringLiteral("posting failed"));
      ++rows;
    }
    return rows;
  }

 private:
  RentStore& s_;
  db::Table &puj_, &vra_;
  QString ext_, pos_;
  std::mt19937& rnd_;
  std::map<int, double> held_;
};

RentStore::RentStore() : home(qgetenv("HOME")), config(qgetenv("XDG_CONFIG_HOME")) {
  if (!dir.isValid()) throw std::runtime_error("no temporary folder");
  // The history files go to the documents folder of the temporary home.
  qputenv("HOME", dir.filePath(QStringLiteral("home")).toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("home/config")).toLocal8Bit());
  data.UzivatelInicialy = QStringLiteral("BE");
  pujc = std::make_unique<TDataPujc>(data);
  db::ConnectionSpec spec;
  spec.folder = dir.path();
  spec.schema = db::ConnectionSpec::Schema::Create;
  if (!data.database().open(spec)) throw db::Error(data.database().lastError());
  db::Database& db = data.database();
  std::mt19937 rnd(15);
  {
    db::Transaction tx(db);
    db::Table sor(db, QStringLiteral("SOR")), skl(db, QStringLiteral("SKL")),
        ssk(db, QStringLiteral("SSK")), ext(db, QStringLiteral("EXT")),
        exp(db, QStringLiteral("EXP")), slk(db, QStringLiteral("SLK")),
        sls(db, QStringLiteral("SLS")), puj(db, QStringLiteral("PUJ")),
        vra(db, QStringLiteral("VRA"));
    for (db::Table* t : {&sor, &skl, &ssk, &ext, &exp, &slk, &sls, &puj, &vra})
      if (!t->open()) throw db::Error(t->lastError());
    for (int g = 1; g <= 5; ++g)
      append(ssk, {{"SSK_SKU", QStringLiteral("S0%1").arg(g)}, {"SSK_CMN", 0.5 * g}});
    for (int i = 1; i <= kCards; ++i) {
      append(sor, {{"SOR_KAV", card(i)}, {"SOR_NAC", QStringLiteral("Panel %1").arg(i)},
                   {"SOR_PC1", 1.0 + i % 7}, {"SOR_PC2", 2.0 + i % 5}, {"SOR_PC3", 0.5 * i},
                   {"SOR_PC4", 1.5}, {"SOR_PC5", 3.0},
                   {"SOR_SKU", QStringLiteral("S0%1").arg(1 + i % 5)}, {"SOR_HMO", 1.0 + i % 3}});
      append(skl, {{"SKL_KAV", card(i)}, {"SKL_IND", "01"}});
    }
    for (int c = 1; c <= kCustomers; ++c) {
      append(ext, {{"EXT_KOD", customer(c)}, {"EXT_NAC", QStringLiteral("Odběratel %1").arg(c)},
                   {"EXT_CEP", QString(QChar(u'A' + c % 5))}, {"EXT_SLE", double(c % 4) * 5}});
      for (int p = 1; p <= kSitesEach; ++p)
        append(exp, {{"POS_HLA", customer(c)}, {"POS_KOD", site(p)},
                     {"POS_FIR", QStringLiteral("Stavba %1/%2").arg(c).arg(p)}});
      // Discounts of a few cards and groups, for the site and the customer.
      append(slk, {{"SLK_ODB", customer(c)}, {"SLK_ODP", site(1)},
                   {"SLK_KAV", card(1 + c % kCards)}, {"SLK_CEN", "A"}, {"SLK_SLE", 10.0}});
      append(sls, {{"SLS_ODB", customer(c)}, {"SLS_ODP", QStringLiteral("000")},
                   {"SLS_SKU", QStringLiteral("S0%1").arg(1 + c % 5)}, {"SLS_CEN", "A"},
                   {"SLS_SLE", 5.0}});
    }
    // The invoiced site: loans and returns of all 50 cards over the year.
    Site target(*this, puj, vra, kExt, kPos, rnd);
    int rows = 0, day = 0;
    while (rows < kSiteMovements) {
      const QDate date = kFrom.addDays(day++ % 365);
      rows += target.document(date, std::min(6, kSiteMovements - rows), 1, kCards, true);
      if (rows < kSiteMovements)
        rows += target.document(date, std::min(4, kSiteMovements - rows), 1, kCards, false);
    }
    siteRows = rows;
    // Every other site: card 1 lent and partly returned, a few other cards.
    for (int c = 1; c <= kCustomers; ++c)
      for (int p = 1; p <= kSitesEach; ++p) {
        if (c == 1 && p == 1) continue;
        Site other(*this, puj, vra, customer(c), site(p), rnd);
        const QDate date = kFrom.addDays(int(rnd() % 300));
        other.document(date, 1, 1, 1, true);
        other.document(date.addDays(10), 3, 2, kCards, true);
        other.document(date.addDays(40), 1, 1, 1, false);
        other.document(date.addDays(50), 3, 2, kCards, false);
      }
    if (!tx.commit()) throw db::Error(db.lastError());
  }
  rawDb.open(dir.filePath(QStringLiteral("dravix.db")).toStdString());
  raw = sqliteBaseline(rawDb);
  cardRows = raw->scalar("SELECT COUNT(*) FROM \"ZAP0001\" WHERE \"ZAP_KAV\" = '100001'");
}

// What the kernel counts of this thread over the iterations of a case, as
// counters per iteration: CPU time in our code and the libraries (user) and
// in the kernel (sys), the page faults, and the switches away from the
// thread because it waited (voluntary) or was preempted (involuntary). The
// clock's time less user and sys is what the thread spent off the CPU.
class Usage {
 public:
  Usage() { getrusage(RUSAGE_THREAD, &start_); }
  void report(benchmark::State& st) const {
    rusage end;
    getrusage(RUSAGE_THREAD, &end);
    auto ms = [](const timeval& a, const timeval& b) {
      return double(b.tv_sec - a.tv_sec) * 1e3 + double(b.tv_usec - a.tv_usec) / 1e3;
    };
    using C = benchmark::Counter;
    st.counters["user_ms"] = C(ms(start_.ru_utime, end.ru_utime), C::kAvgIterations);
    st.counters["sys_ms"] = C(ms(start_.ru_stime, end.ru_stime), C::kAvgIterations);
    st.counters["faults"] = C(double(end.ru_minflt - start_.ru_minflt), C::kAvgIterations);
    st.counters["waits"] = C(double(end.ru_nvcsw - start_.ru_nvcsw), C::kAvgIterations);
    st.counters["preempted"] = C(double(end.ru_nivcsw - start_.ru_nivcsw), C::kAvgIterations);
  }

 private:
  rusage start_;
};

RentStore& store() {
  static std::unique_ptr<RentStore> s;
  if (!s) s = std::make_unique<RentStore>();
  return *s;
}

// ---- the rent of the site: the invoice computation (history, text files,
// every account), beside the raw read of the site's journal rows card by card

void siteOurs(benchmark::State& st) {
  RentStore& s = store();
  TDataPujc& p = *s.pujc;
  if (!p.OpenffFakNajem(0, QStringLiteral("DO1"))) throw db::Error(p.ffFakNajem.lastError());
  p.ffFakNajem.append();
  p.ffFakNajem["HLA_DAT"] = QDate(2027, 1, 5);
  p.ffFakNajem["HLA_FUH"] = "1";
  p.ffFakNajem["HLA_MAN"] = true;
  long failed = 0;
  const Usage usage;
  for (auto _ : st)
    if (!p.FakturaNajem(kExt, kPos, kFrom, kTo, 0, QStringLiteral("A"))) ++failed;
  usage.report(st);
  s.siteRent = p.ffFakNajem["HLA_PCA"].asFloat();
  p.ffFakNajem.cancel();
  failed += ui::Messages::texts().size();
  ui::Messages::clearRecorded();
  finish(st, failed, s.siteRent, "computations failed or reported");
}

// The charge of every account from the history built once: the walk, the
// prices and the accounts, without the history and its files.
void siteCharge(benchmark::State& st) {
  RentStore& s = store();
  TDataPujc& p = *s.pujc;
  long failed = p.GetHist(kExt, kPos) ? 0 : 1;
  std::vector<najem::TNesoulad> nes;
  najem::TNajemPobocky v;
  const Usage usage;
  for (auto _ : st)
    if (!p.NajemUctu(kExt, kPos, kFrom, kTo, QStringLiteral("A"), true, v, &nes)) ++failed;
  usage.report(st);
  s.chargeRent = v.celkem;
  failed += long(nes.size()) + ui::Messages::texts().size();
  ui::Messages::clearRecorded();
  finish(st, failed, s.chargeRent, "computations failed or reported");
}

// Saving the history as a text file, which the computation does twice (its
// own file and the site's history file).
void siteFile(benchmark::State& st) {
  RentStore& s = store();
  s.pujc->GetHist(kExt, kPos);
  s.data.HistoriePujcky.setIndex(QStringLiteral("HIS"));
  // As the history writes it: whole, without waiting for the disk.
  const Usage usage;
  for (auto _ : st) s.data.HistoriePujcky.saveToTextFile(QDir(s.dir.path()).filePath("x.txt"), false);
  usage.report(st);
}
// A history computed once an iteration; one that fails is counted.
template <class Historie>
void histories(benchmark::State& st, Historie historie) {
  long failed = 0;
  const Usage usage;
  for (auto _ : st)
    if (!historie()) ++failed;
  usage.report(st);
  finish(st, failed, 0, "histories failed");
}

// The raw read of the journal rows whose leading key fields are these
// values, in the order of that key; a read of another number of rows than
// expected is counted.
void journalRaw(benchmark::State& st, const std::vector<std::string>& keyFields,
                const std::vector<std::string>& trailing, const std::vector<QString>& values,
                long long expected) {
  RentStore& s = store();
  Raw& r = *s.raw;
  std::string where;
  std::vector<Ord> order;
  for (size_t i = 0; i < keyFields.size(); ++i) {
    where += (i ? " AND \"" : " WHERE \"") + keyFields[i] + "\" = ?" + std::to_string(i + 1);
    order.push_back(asc(keyFields[i]));
  }
  for (const std::string& f : trailing) order.push_back(asc(f));
  Stmt& q = r.prepare("SELECT " + r.selectList("ZAP0001") + " FROM \"ZAP0001\"" + where + r.orderBy(order));
  long misses = 0;
  double sink = 0;
  const Usage usage;
  for (auto _ : st) {
    for (size_t i = 0; i < values.size(); ++i) q.text(int(i + 1), values[i].toStdString());
    if (q.run(sink) != expected) ++misses;
  }
  usage.report(st);
  finish(st, misses, sink, "rows differ");
}

// The loan history alone: its part of the computation.
void siteHistory(benchmark::State& st) {
  histories(st, [] { return store().pujc->GetHist(kExt, kPos); });
}

void siteRaw(benchmark::State& st) {
  journalRaw(st, {"ZAP_EXT", "ZAP_POS"}, {"ZAP_KAV", "ZAP_RAD"}, {kExt, kPos}, store().siteRows);
}

// ---- the rent of card 1 over the 200 sites, beside the raw read of its rows

void cardOurs(benchmark::State& st) {
  RentStore& s = store();
  long failed = 0;
  std::vector<najem::TNesoulad> nes;
  const Usage usage;
  for (auto _ : st) {
    najem::TNajemKarty v;
    if (!s.pujc->NajemKarty(card(1), kFrom, kTo, v, &nes) || v.pobocky.size() != 200) ++failed;
    s.cardRent = v.celkem;
  }
  usage.report(st);
  failed += long(nes.size()) + ui::Messages::texts().size();
  ui::Messages::clearRecorded();
  finish(st, failed, s.cardRent, "computations failed or reported");
}

void cardHistory(benchmark::State& st) {
  histories(st, [] { return store().pujc->GetHistZap(card(1)); });
}

void cardRaw(benchmark::State& st) {
  journalRaw(st, {"ZAP_KAV"}, {"ZAP_EXT", "ZAP_POS", "ZAP_RAD"}, {card(1)}, store().cardRows);
}

}  // namespace

void registerRentCases(Env& e, std::vector<CaseInfo>& cases) {
  if (e.raw->server()) return;  // the rent store is an embedded one
  // Both site cases read against the same raw read of the site's rows.
  CaseInfo charge{"rent_charge", "rental charge of a site from its history (NajemUctu, 50 cards)",
                  "", 1, CaseInfo::Target::Ratio, 3};
  charge.underMs = 5;
  charge.labelSuffix = [] {
    char b[160];
    std::snprintf(b, sizeof b, " (%lld journal rows of the year, rent %.2f)", store().siteRows,
                  store().chargeRent);
    return std::string(b);
  };
  defineCase(e, cases, charge, {{"ours", siteCharge}, {"raw", siteRaw}}, benchmark::kMillisecond);
  CaseInfo site{"rent_site",
                "rental invoice of the site (FakturaNajem: history, its two files, charge)", "", 1,
                CaseInfo::Target::Note};
  site.note = "no set target";
  site.diagnostics = {{"history", "the loan history (GetHist, with its file) alone"},
                      {"file", "one history text file alone"}};
  site.labelSuffix = [] {
    char b[160];
    std::snprintf(b, sizeof b, " (rent %.2f%s)", store().siteRent,
                  store().siteRent == store().chargeRent ? "" : ", FIGURES DIFFER");
    return std::string(b);
  };
  defineCase(e, cases, site,
             {{"ours", siteOurs}, {"raw", siteRaw}, {"history", siteHistory}, {"file", siteFile}},
             benchmark::kMillisecond);
  CaseInfo c{"rent_card", "rent of a card over 200 sites (NajemKarty)", "", 1,
             CaseInfo::Target::Note};
  c.note = "no set target; raw reads the card's journal rows";
  c.labelSuffix = [] {
    char b[160];
    std::snprintf(b, sizeof b, " (%lld journal rows, rent %.2f)", store().cardRows,
                  store().cardRent);
    return std::string(b);
  };
  c.diagnostics = {{"history", "the card's history (GetHistZap, with its file) alone"}};
  defineCase(e, cases, c, {{"ours", cardOurs}, {"raw", cardRaw}, {"history", cardHistory}},
             benchmark::kMillisecond);
}

}  // namespace bench
