// dravix-bench-prehledy: the invoice list (its collection: every invoice of
// a year with its totals from its journal lines and its payments) beside
// one plain statement computing the same totals in the same run, on the
// embedded store and, with --server, on a PostgreSQL store.
//
//   build/bench/dravix-bench-prehledy                   SQLite only
//   scripts/pgtest build/bench/dravix-bench-prehledy --server   both engines
//   build/bench/dravix-bench-prehledy --quick           fewer repetitions
//
// Store (made for each run): 10,000 sale invoices over 2026, five journal
// lines each in the rental-store journal (sales "004" at 19, 5 and 0 %),
// 50,000 rows of other documents sharing their numbers (receipts "001",
// issues "002"), and 11,000 payments (most invoices paid once, some twice,
// some not at all). The baseline is one statement: the store sums each
// invoice's lines by rate group (a join) and its payments (a correlated
// sum), and only the finishing to whole crowns is left to the client. A
// second line gives the older baseline: the headers of the year in date
// order, each invoice's journal rows and its payments read by its number,
// every column as a cursor reads them. The list's figures are also
// compared, invoice by invoice to the cent, with each invoice's totals
// rebuilt from its own lines (TData::HlaHodPujc) and its payments
// (TData::GetPlacenoFaktura).

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/baseline.h"
#include "bench/both_engines.h"
#include "bench/rawdb.h"
#include "bench/run_home.h"
#include "bench/timing.h"
#include "core/tdata.h"
#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/db/postgres_engine.h"
#include "platform/db/table.h"
#include "platform/mem/memtable.h"
#include "platform/text/rounding.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "rental/tdatapujc.h"
#include "reports/ses_prehledy.h"
#include "reports/tdatasestavy.h"

namespace {

constexpr int kFaktur = 10000;
constexpr int kRadku = 5;
constexpr int kCizich = 50000;
const QDate kOd(2026, 1, 1), kDo(2026, 12, 31);

using bench::sekundy;
using bench::cas;
using bench::median;



std::string cislo(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "%010d", i);
  return b;
}

std::string tabulka(db::Database& d, const char* klic) {
  return db::Table(d, QString::fromLatin1(klic)).tableName().toStdString();
}

// The rows of the store, written by plain statements in one transaction.
void generuj(bench::Raw& raw, db::Database& d) {
  const std::string fao = tabulka(d, "FAO"), dep = tabulka(d, "DEP"), vyp = tabulka(d, "VYP");
  std::mt19937 rnd(20261215);
  raw.beginWrite();
  bench::Stmt& h = raw.prepare(
      "INSERT INTO " + bench::quote(fao) +
      " (\"HLA_DO1\", \"HLA_DAT\", \"HLA_ODB\", \"HLA_ODP\", \"HLA_NAC\", \"HLA_DO2\") VALUES "
      "(?1, ?2, ?3, ?4, ?5, ?6)");
  bench::Stmt& r = raw.prepare(
      "INSERT INTO " + bench::quote(dep) +
      " (\"DEN_DAT\", \"DEN_DOK\", \"DEN_KAV\", \"DEN_IND\", \"DEN_OPE\", \"DEN_KUS\", "
      "\"DEN_HPC\", \"DEN_HNC\", \"DEN_DAN\", \"DEN_ZAS\", \"DEN_REF\") VALUES "
      "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 0, 'BN')");
  bench::Stmt& p = raw.prepare(
      "INSERT INTO " + bench::quote(vyp) +
      " (\"VYP_DO1\", \"VYP_DAT\", \"VYP_DO2\", \"VYP_DVS\", \"VYP_HOD\") VALUES "
      "(?1, ?2, ?3, ?4, ?5)");
  const double sazby[] = {19, 19, 19, 5, 0};  // by card
  int cizi = 0;
  for (int i = 1; i <= kFaktur; ++i) {
    const QDate den = kOd.addDays(qint64(i - 1) * 365 / kFaktur);
    const std::string c = cislo(i);
    h.text(1, c);
    h.date(2, den);
    h.text(3, cislo(1 + int(rnd() % 2000)).substr(3));
    h.text(4, "001");
    h.text(5, "Stavba " + std::to_string(i));
    h.text(6, "PF" + std::to_string(i));
    if (h.run() < 0) throw std::runtime_error("header");
    double celkem = 0;
    for (int k = 0; k < kRadku; ++k) {
      const double kus = -double(1 + rnd() % 20), cena = double(10 + rnd() % 5000) / 4;
      // A card has one rate.
      const int karta = 1 + int(rnd() % 20000);
      const double dan = sazby[karta % 5];
      r.date(1, den);
      r.text(2, c);
      r.text(3, cislo(karta).substr(4));
      r.text(4, "01");
      r.text(5, "004");
      r.real(6, kus);
      r.real(7, kus * cena);
      r.real(8, kus * cena * 0.7);
      r.real(9, dan);
      if (r.run() < 0) throw std::runtime_error("line");
      celkem += -kus * cena * (1 + dan / 100);
    }
    // Other documents of the same numbers.
    for (; cizi < kCizich * i / kFaktur; ++cizi) {
      r.date(1, den);
      r.text(2, cislo(1 + int(rnd() % kFaktur)));
      r.text(3, cislo(1 + int(rnd() % 20000)).substr(4));
      r.text(4, "01");
      r.text(5, cizi % 2 ? "001" : "002");
      r.real(6, 3);
      r.real(7, 300);
      r.real(8, 210);
      r.real(9, 19);
      if (r.run() < 0) throw std::runtime_error("line");
    }
    const int platby = i % 10 == 0 ? 0 : (i % 10 == 1 ? 2 : 1);
    for (int k = 0; k < platby; ++k) {
      p.text(1, c);
      p.date(2, den.addDays(14));
      p.text(3, "BV" + std::to_string(i));
      p.date(4, den.addDays(14));
      p.real(5, std::round(celkem) / platby);
      if (p.run() < 0) throw std::runtime_error("payment");
    }
  }
  if (!raw.commit()) throw std::runtime_error("commit");
}

// The figures both sides must agree on.
struct Soucty {
  long faktur = 0;
  double pc = 0, z = 0, dan = 0, hal = 0, placeno = 0;
  bool shoda(const Soucty& o) const {
    auto eq = [](double a, double b) { return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(b)); };
    return faktur == o.faktur && eq(pc, o.pc) && eq(z, o.z) && eq(dan, o.dan) && eq(hal, o.hal) &&
           eq(placeno, o.placeno);
  }
  // An invoice of these figures, finished to whole crowns.
  void pridej(double brutto, double zaklad, double dph, double zaplaceno) {
    const double h = text::roundHalfEven(brutto, 0) - (zaklad + dph);
    ++faktur;
    pc += brutto + h;
    z += zaklad;
    dan += dph;
    hal += h;
    placeno += zaplaceno;
  }
};

// The raw side's run: the period's invoices read by q, each handed to
// faktura (its row and the sink); the seconds it took.
template <class Faktura>
double zmer(bench::Stmt& q, Soucty* s, Faktura faktura) {
  QElapsedTimer tm;
  tm.start();
  *s = Soucty();
  double sink = 0;
  q.date(1, kOd);
  q.date(2, kDo);
  const long n = q.run(sink);
  for (long i = 0; i < n; ++i) faktura(int(i), sink);
  q.clear();
  const double sec = sekundy(tm);
  if (sink < 0) std::printf("?");
  return sec;
}

// The list's collection through the table layer and the data module.
double nase(TData& data, TDataPujc& pujc, mem::MemTable& t, Soucty* s) {
  QElapsedTimer tm;
  tm.start();
  QString chyba;
  if (!SberPrehleduFaktur(data, pujc.ffFakOdpro, t, kOd, kDo, &chyba))
    throw std::runtime_error(chyba.toStdString());
  const double sec = sekundy(tm);
  *s = Soucty();
  for (t.first(); !t.eof(); t.next()) {
    ++s->faktur;
    s->pc += t["CelkemPC"].asFloat();
    s->z += t["Zaklad22"].asFloat() + t["Zaklad05"].asFloat() + t["Zaklad00"].asFloat();
    s->dan += t["Dan22"].asFloat() + t["Dan05"].asFloat();
    s->hal += t["HalVyr"].asFloat();
    s->placeno += t["CelkemPlac"].asFloat();
  }
  return sec;
}

int sloupec(const std::vector<std::string>& cols, const char* jmeno) {
  for (size_t i = 0; i < cols.size(); ++i)
    if (!strcasecmp(cols[i].c_str(), jmeno)) return int(i);
  throw std::runtime_error(std::string("no column ") + jmeno);
}

// The same totals by plain statements.
class Zaklad {
 public:
  Zaklad(bench::Raw& raw, db::Database& d) : raw_(raw) {
    const std::string fao = tabulka(d, "FAO"), dep = tabulka(d, "DEP"), vyp = tabulka(d, "VYP");
    const auto hc = raw.columns(fao), dc = raw.columns(dep), vc = raw.columns(vyp);
    hDo1_ = sloupec(hc, "HLA_DO1");
    dOpe_ = sloupec(dc, "DEN_OPE");
    dHpc_ = sloupec(dc, "DEN_HPC");
    dHnc_ = sloupec(dc, "DEN_HNC");
    dDan_ = sloupec(dc, "DEN_DAN");
    vHod_ = sloupec(vc, "VYP_HOD");
    h_ = &raw.prepare("SELECT " + raw.selectList(fao) + " FROM " + bench::quote(fao) +
                          " WHERE \"HLA_DAT\" >= ?1 AND \"HLA_DAT\" <= ?2" +
                          raw.orderBy({bench::asc("HLA_DAT"), bench::asc("HLA_DO1")}),
                      true);
    r_ = &raw.prepare("SELECT " + raw.selectList(dep) + " FROM " + bench::quote(dep) +
                          " WHERE \"DEN_DOK\" = ?1" +
                          raw.orderBy({bench::asc("DEN_DOK"), bench::asc("DEN_RAD")}),
                      true);
    p_ = &raw.prepare("SELECT " + raw.selectList(vyp) + " FROM " + bench::quote(vyp) +
                          " WHERE \"VYP_DO1\" = ?1",
                      true);
  }

  double operator()(Soucty* s) {
    return zmer(*h_, s, [&](int i, double& sink) {
      const bench::Val c = h_->get(i, hDo1_);
      r_->text(1, c.s);
      const long m = r_->run(sink);
      double z22 = 0, z05 = 0, z00 = 0, d22 = 0, d05 = 0, nc = 0, brutto = 0;
      for (long k = 0; k < m; ++k) {
        if (r_->get(int(k), dOpe_).s != "004") continue;
        const double v = -r_->number(int(k), dHpc_), rate = r_->number(int(k), dDan_);
        nc += -r_->number(int(k), dHnc_);
        const double dan = v * rate / 100;
        brutto += v + dan;
        if (rate == 19 || rate == 22) z22 += v, d22 += dan;
        else if (rate == 5) z05 += v, d05 += dan;
        else if (rate == 0) z00 += v;
      }
      r_->clear();
      p_->text(1, c.s);
      const long q = p_->run(sink);
      double placeno = 0;
      for (long k = 0; k < q; ++k) placeno += p_->number(int(k), vHod_);
      p_->clear();
      s->pridej(brutto, z22 + z05 + z00, d22 + d05, placeno);
      (void)nc;
    });
  }

 private:
  bench::Raw& raw_;
  bench::Stmt *h_ = nullptr, *r_ = nullptr, *p_ = nullptr;
  int hDo1_ = 0, dOpe_ = 0, dHpc_ = 0, dHnc_ = 0, dDan_ = 0, vHod_ = 0;
};

// The same totals by one statement: the store sums each invoice's lines by
// rate group and its payments, and only the finishing to whole crowns is
// left to the client.
class JedenDotaz {
 public:
  JedenDotaz(bench::Raw& raw, db::Database& d) {
    const std::string fao = bench::quote(tabulka(d, "FAO")), dep = bench::quote(tabulka(d, "DEP")),
                      vyp = bench::quote(tabulka(d, "VYP"));
    const std::string v = "(-\"DEN_HPC\")", dan = "(-\"DEN_HPC\") * \"DEN_DAN\" / 100.0";
    auto kdyz = [](const std::string& podminka, const std::string& co) {
      return "SUM(CASE WHEN " + podminka + " THEN " + co + " ELSE 0 END)";
    };
    const std::string z22 = "\"DEN_DAN\" IN (19, 22)", z05 = "\"DEN_DAN\" = 5", z00 = "\"DEN_DAN\" = 0";
    const std::string obdobi = "\"HLA_DAT\" >= ?1 AND \"HLA_DAT\" <= ?2";
    q_ = &raw.prepare(
        "SELECT h.\"HLA_DO1\", COALESCE(j.z22, 0), COALESCE(j.d22, 0), COALESCE(j.z05, 0), "
        "COALESCE(j.d05, 0), COALESCE(j.z00, 0), COALESCE(j.brutto, 0), "
        "COALESCE((SELECT SUM(p.\"VYP_HOD\") FROM " + vyp + " p WHERE p.\"VYP_DO1\" = h.\"HLA_DO1\"), 0) "
        "FROM " + fao + " h LEFT JOIN (SELECT \"DEN_DOK\" AS dok, " + kdyz(z22, v) + " AS z22, " +
            kdyz(z22, dan) + " AS d22, " + kdyz(z05, v) + " AS z05, " + kdyz(z05, dan) + " AS d05, " +
            kdyz(z00, v) + " AS z00, SUM(" + v + " + " + dan + ") AS brutto FROM " + dep +
            " WHERE \"DEN_OPE\" = '004' AND \"DEN_DOK\" IN (SELECT \"HLA_DO1\" FROM " + fao +
            " WHERE " + obdobi + ") GROUP BY \"DEN_DOK\") j ON j.dok = h.\"HLA_DO1\" WHERE h." + obdobi +
            raw.orderBy({bench::asc("HLA_DAT"), bench::asc("HLA_DO1")}),
        true);
  }

  double operator()(Soucty* s) {
    return zmer(*q_, s, [&](int i, double&) {
      auto x = [&](int k) { return q_->number(i, k); };
      s->pridej(x(6), x(1) + x(3) + x(5), x(2) + x(4), x(7));
    });
  }

 private:
  bench::Stmt* q_ = nullptr;
};

// The list's rows against each invoice's totals rebuilt from its lines and
// its payments summed one by one: the sums of both, and whether every
// invoice agrees to the cent.
bool poDokladech(TData& data, mem::MemTable& t) {
  static const char* const kPole[] = {"CelkemNC", "CelkemPC", "Zaklad22", "Zaklad05", "Zaklad00",
                                      "Dan22",    "Dan05",    "HalVyr",   "CelkemPlac"};
  double seznam[9] = {}, doklady[9] = {};
  QString prvni;
  long jinak = 0;
  TData::DavkaSouctu davka(data);
  for (t.first(); !t.eof(); t.next()) {
    const QString cislo = t["Faktura"].asString();
    double v[9];
    Zpravy z;
    if (!data.HlaHodPujc(cislo, 5, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], &z))
      throw std::runtime_error("totals of " + cislo.toStdString());
    v[8] = data.GetPlacenoFaktura(cislo);
    bool stejne = true;
    for (int i = 0; i < 9; ++i) {
      const double x = t[QString::fromLatin1(kPole[i])].asFloat();
      seznam[i] += x;
      doklady[i] += v[i];
      stejne = stejne && text::roundHalfAway(x, 2) == text::roundHalfAway(v[i], 2);
    }
    if (!stejne && jinak++ == 0) prvni = cislo;
  }
  std::printf("  the list's sums:       ");
  for (double x : seznam) std::printf(" %.2f", x);
  std::printf("\n  per invoice (HlaHodPujc, GetPlacenoFaktura):");
  for (double x : doklady) std::printf(" %.2f", x);
  if (jinak == 0) std::printf("\n  every invoice identical to the cent\n");
  else std::printf("\n  INVOICES DIFFER from %s on (%ld of them)\n", qPrintable(prvni), jinak);
  return jinak == 0;
}

// One engine: the store made, then both sides measured in turns.
bool pripad(const char* nazev, const db::ConnectionSpec& spec,
            const std::function<std::unique_ptr<bench::Raw>()>& spojeni, int opakovani) {
  TData data;
  TDataPujc pujc(data);
  TDataSestavy ses(data, pujc);
  if (!data.database().open(spec))
    throw std::runtime_error(data.database().lastError().toStdString());
  std::unique_ptr<bench::Raw> raw = spojeni();
  QElapsedTimer g;
  g.start();
  generuj(*raw, data.database());
  if (raw->server())
    for (const char* k : {"FAO", "DEP", "VYP"})
      raw->exec(raw->dialect("VACUUM (ANALYZE) " + bench::quote(tabulka(data.database(), k))));
  std::printf("-- %s (%s): store made in %.1f s\n", nazev, raw->name().c_str(), sekundy(g));
  std::fflush(stdout);
  Zaklad zaklad(*raw, data.database());
  JedenDotaz jeden(*raw, data.database());
  mem::MemTable t(SesFakMemDef());
  Soucty sn, sz, sj;
  nase(data, pujc, t, &sn);  // warm every side once
  zaklad(&sz);
  jeden(&sj);
  std::vector<double> vn, vz, vj;
  for (int i = 0; i < opakovani; ++i) {
    vn.push_back(nase(data, pujc, t, &sn));
    vz.push_back(zaklad(&sz));
    vj.push_back(jeden(&sj));
  }
  const double n = median(vn), z = median(vz), j = median(vj);
  const bool shoda = sn.shoda(sz) && sn.shoda(sj);
  std::printf(
      "%s: invoice list over %ld invoices of a year (totals from %d journal lines each, "
      "payments): %s vs raw one statement %s = %.2fx (target <= 2x) %s%s\n",
      nazev, sn.faktur, kRadku, cas(n).c_str(), cas(j).c_str(), n / j, n <= 2 * j ? "ok" : "MISSED",
      shoda ? "" : " (FIGURES DIFFER)");
  std::printf("  ours %ld %.4f %.4f %.4f %.4f %.4f / one statement %ld %.4f %.4f %.4f %.4f %.4f\n",
              sn.faktur, sn.pc, sn.z, sn.dan, sn.hal, sn.placeno, sj.faktur, sj.pc, sj.z, sj.dan,
              sj.hal, sj.placeno);
  std::printf("  raw per invoice (its journal rows and payments by its number, every column): %s = "
              "ours %.2fx%s\n",
              cas(z).c_str(), n / z, sn.shoda(sz) ? "" : " (FIGURES DIFFER)");
  if (!sn.shoda(sz))
    std::printf("  per invoice %ld %.4f %.4f %.4f %.4f %.4f\n", sz.faktur, sz.pc, sz.z, sz.dan, sz.hal,
                sz.placeno);
  if (raw->server()) {
    // The waits for the server of one collection, a figure its speed does
    // not change.
    const quint64 pred = db::serverRoundTrips();
    nase(data, pujc, t, &sn);
    std::printf("  round trips of one collection: %llu\n",
                static_cast<unsigned long long>(db::serverRoundTrips() - pred));
  }
  const bool doklady = poDokladech(data, t);
  // The whole list: collection, text file and the pages laid out.
  ses.Sestavy.DefaultDest = TReportSystem::rdPreview;
  QElapsedTimer cela;
  cela.start();
  const qsizetype pred = ses.Behy.size();
  SesPrehFak(ses, pujc.ffFakOdpro, kOd, kDo);
  const double c = sekundy(cela);
  const int stran = ses.Behy.size() > pred ? ses.Behy.last().pocetStran() : 0;
  std::printf("  the whole list: collection, text file and %d pages laid out: %s = %.1fx the one "
              "statement\n",
              stran, cas(c).c_str(), c / j);
  return shoda && doklady;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The list's text file goes to a documents folder of the run's own.
  const bench::RunHome home;
  QApplication app(argc, argv);
  return bench::runOnBothEngines(argc, argv, QStringLiteral("dravix_bench_prehledy"), pripad);
}
