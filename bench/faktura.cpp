// dravix-bench-faktura: the postings of a 50-line sale-from-rental invoice
// in discount mode, each line its own transaction (the site's loan-journal
// row, a rental-store row from each of four of the card's five variants,
// the figures they move and the invoice header), beside plain statements
// doing the same reads and row writes, one transaction a line, in the same
// run. On a store of its own: 2,000 cards of five variants, 2,000 customer
// sites, 50,000 rows in each of the loan and the rental-store journal.
//
//   build/bench/dravix-bench-faktura            the embedded store
//   scripts/pgtest build/bench/dravix-bench-faktura   and a server store
//   build/bench/dravix-bench-faktura --quick    fewer repetitions
//   build/bench/dravix-bench-faktura --no-compare   without the two stores
//                                                  compared first (for a profiler)

#include <sqlite3.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <ctime>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "bench/baseline.h"
#include "bench/rawdb.h"
#include "bench/timing.h"
#include "core/hlaseni.h"
#include "core/pohyby.h"
#include "core/tdata.h"
#include "invoicing/fakodpro_zapis.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/ui/messages.h"
#include "rental/tdatapujc.h"
#include "tests/platform/db/pgstore.h"

namespace {

constexpr int kCards = 2000, kVariants = 5, kSites = 2000, kJournal = 50000;
constexpr int kLines = 50;          // cards of the invoice: the first 50
constexpr double kDil = 2;          // pieces of each of the first four variants
constexpr double kKusy = 4 * kDil;  // a line takes them all
constexpr double kCena = 180, kDan = 19;
const QString kExt = QStringLiteral("0000001"), kPos = QStringLiteral("001");

QString karta(int i) { return QStringLiteral("2%1").arg(i, 5, 10, QLatin1Char('0')); }
QString varianta(int v) { return QStringLiteral("0%1").arg(v); }
QString odberatel(int i) { return QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')); }

void pridej(db::Table& t, std::initializer_list<std::pair<const char*, QVariant>> hodnoty) {
  t.append();
  for (const auto& [f, v] : hodnoty) t[f] = v;
  if (!t.post()) throw db::Error(t.lastError());
}

// The store: the invoice's cards hold nothing in their first four variants
// (each invoice is preceded by 2 pieces delivered to each of them) and
// many in the fifth; the site holds plenty of each.
void naplnit(TData& data) {
  db::Database& db = data.database();
  db::Transaction tx(db);
  db::Table sor(db, QStringLiteral("SOR")), skl(db, QStringLiteral("SKL")),
      ext(db, QStringLiteral("EXT")), exp(db, QStringLiteral("EXP")),
      skp(db, QStringLiteral("SKP")), zap(db, QStringLiteral("ZAP")), dep(db, QStringLiteral("DEP"));
  for (db::Table* t : {&sor, &skl, &ext, &exp, &skp, &zap, &dep})
    if (!t->open()) throw db::Error(t->lastError());
  for (int i = 1; i <= kCards; ++i) {
    pridej(sor, {{"SOR_KAV", karta(i)}, {"SOR_NAC", QStringLiteral("Panel %1").arg(i)},
                 {"SOR_PC5", 200.0}, {"SOR_DAN", kDan}, {"SOR_SKL", true},
                 {"SOR_MAJ", 1e6}, {"SOR_PUJ", 1e6}});
    for (int v = 1; v <= kVariants; ++v) {
      const double stp = v < kVariants ? 0 : 1e6;
      pridej(skl, {{"SKL_KAV", karta(i)}, {"SKL_IND", varianta(v)}, {"SKL_STP", stp},
                   {"SKL_POP", stp}, {"SKL_SNC", 40.0 + v}});
    }
  }
  for (int c = 1; c <= kSites / 5; ++c) {
    pridej(ext, {{"EXT_KOD", odberatel(c)}, {"EXT_NAC", QStringLiteral("Odběratel %1").arg(c)},
                 {"EXT_KAL", "A"}});
    for (int p = 1; p <= 5; ++p)
      pridej(exp, {{"POS_HLA", odberatel(c)}, {"POS_KOD", QStringLiteral("00%1").arg(p)},
                   {"POS_FIR", QStringLiteral("Stavba %1/%2").arg(c).arg(p)}});
  }
  for (int i = 1; i <= kLines; ++i)
    pridej(skp, {{"SKL_EXT", kExt}, {"SKL_POS", kPos}, {"SKL_KAV", karta(i)},
                 {"SKL_NAC", QStringLiteral("Panel %1").arg(i)}, {"SKL_STA", 1e6}});
  // Older movements of other cards and sites, for journals of some depth.
  const QDate den(2026, 1, 1);
  for (int r = 0; r < kJournal; ++r) {
    const QString kav = karta(kLines + 1 + r % (kCards - kLines));
    pridej(zap, {{"ZAP_DAT", den.addDays(r % 300)}, {"ZAP_SKU", den.addDays(r % 300)},
                 {"ZAP_OPE", "001"}, {"ZAP_DOK", QStringLiteral("Z%1").arg(r, 9, 10, QLatin1Char('0'))},
                 {"ZAP_EXT", odberatel(2 + r % (kSites / 5 - 1))}, {"ZAP_POS", "001"},
                 {"ZAP_KAV", kav}, {"ZAP_KUS", 1.0}, {"ZAP_STA", 1.0}});
    pridej(dep, {{"DEN_DAT", den.addDays(r % 300)}, {"DEN_KAV", kav},
                 {"DEN_IND", varianta(kVariants)}, {"DEN_OPE", "001"},
                 {"DEN_DOK", QStringLiteral("D%1").arg(r, 9, 10, QLatin1Char('0'))},
                 {"DEN_KUS", 0.0}, {"DEN_ZAS", 1e6}});
  }
  if (!tx.commit()) throw db::Error(db.lastError());
}

using bench::median;

// ---- ours: the invoice's own posting routine, line by line

struct Nase {
  TData& data;
  TDataPujc& pujc;
  int faktura = 0;
  long selhalo = 0;
  QString predpona = QStringLiteral("B");  // of the invoices' numbers

  db::Table& novaHlavicka() {
    db::Table& h = pujc.ffFakOdpro;
    if (!h.active() && !pujc.OpenffFakOdpro(0, QStringLiteral("DO1")))
      throw db::Error(h.lastError());
    h.append();
    h["HLA_DO1"] = predpona + QStringLiteral("%1").arg(++faktura, 9, 10, QLatin1Char('0'));
    h["HLA_ODB"] = kExt;
    h["HLA_ODP"] = kPos;
    h["HLA_NAC"] = QStringLiteral("Stavba");
    h["HLA_DAT"] = QDate::currentDate();
    h["HLA_DVS"] = QDate::currentDate();
    if (!h.post()) throw db::Error(h.lastError());
    h.edit();
    return h;
  }
  // Kept out of line: a profiler can take each side by its name.
  [[gnu::noinline]] void faktura50() {
    db::Table& h = pujc.ffFakOdpro;
    const soucty::Sazby sazby = soucty::Sazby::Z(data);
    // The cursors a document window keeps while it is open.
    fakodpro::Kurzory k(data.database());
    for (int i = 1; i <= kLines; ++i) {
      std::vector<fakodpro::Cast> casti;
      QString duvod, odmitnuti;
      const bool ok = fakodpro::SlevovaPolozka(h, karta(i), kKusy, kCena, kDan, 1, sazby, &casti,
                                               &duvod, &odmitnuti, &k);
      if (!ok || casti.size() != 4) {
        if (!selhalo++)
          std::fprintf(stderr, "first failure: %s (%zu parts)\n",
                       qPrintable(hlaseni::NezapsanaPolozka(odmitnuti, duvod)), casti.size());
      }
    }
    h.cancel();
  }
  // Before each invoice (not timed): its header, numbered and stored as
  // the window stores it, and the variants refilled through the posting
  // routine, so that the journal and the figures stay in step.
  void doplnit() {
    novaHlavicka();
    for (int i = 1; i <= kLines; ++i)
      for (int v = 1; v < kVariants; ++v)
        if (!data.ZapisPohybuVarPuj(karta(i), varianta(v), QStringLiteral("DOPLNENI"),
                                    pohyby::OpeDodavka, 40, kDan, kDil))
          ++selhalo;
  }
};

// ---- raw: the same reads and writes as plain statements

struct Syrove {
  bench::Raw& r;
  std::string sor, skl, skp, zap, dep, fao;
  bench::Stmt *varianty, *kartaSor, *ucet, *insZap, *updUcet, *updPuj, *kartaSkl, *var, *posledni,
      *insDep, *updVar, *updMaj, *updHlavicka;
  int faktura = 0;
  long selhalo = 0;
  QString predpona = QStringLiteral("R");

  static std::string q(const std::string& n) { return bench::quote(n); }
  TData& data;
  std::string cislo;  // the invoice being posted
  Syrove(bench::Raw& raw, TData& dt) : r(raw), data(dt) {
    db::Database& d = dt.database();
    auto jmeno = [&](const char* k) { return d.physicalName(QString::fromLatin1(k)).toStdString(); };
    sor = jmeno("SOR"), skl = jmeno("SKL"), skp = jmeno("SKP"), zap = jmeno("ZAP"),
    dep = jmeno("DEP"), fao = jmeno("FAO");
    varianty = &r.prepare("SELECT \"SKL_IND\", \"SKL_STP\", \"SKL_SNC\" FROM " + q(skl) +
                              " WHERE \"SKL_KAV\" = ?1" +
                              r.orderBy({bench::asc("SKL_KAV"), bench::asc("SKL_IND")}),
                          true);
    kartaSor = &r.prepare("SELECT \"SOR_SKL\", \"SOR_NAC\" FROM " + q(sor) + " WHERE \"SOR_KAV\" = ?1", true);
    ucet = &r.prepare("SELECT \"SKL_STA\" FROM " + q(skp) +
                          " WHERE \"SKL_EXT\" = ?1 AND \"SKL_POS\" = ?2 AND \"SKL_KAV\" = ?3",
                      true);
    insZap = &r.prepare("INSERT INTO " + q(zap) +
                        " (\"ZAP_DAT\", \"ZAP_SKU\", \"ZAP_EXT\", \"ZAP_POS\", \"ZAP_KAV\", "
                        "\"ZAP_OPE\", \"ZAP_KUS\", \"ZAP_DOK\", \"ZAP_STA\", \"ZAP_IND\") "
                        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, '')");
    updUcet = &r.prepare("UPDATE " + q(skp) +
                         " SET \"SKL_STA\" = ?4 WHERE \"SKL_EXT\" = ?1 AND \"SKL_POS\" = ?2 AND "
                         "\"SKL_KAV\" = ?3");
    updPuj = &r.prepare("UPDATE " + q(sor) + " SET \"SOR_PUJ\" = \"SOR_PUJ\" + ?2 WHERE \"SOR_KAV\" = ?1");
    kartaSkl = &r.prepare("SELECT \"SOR_SKL\" FROM " + q(sor) + " WHERE \"SOR_KAV\" = ?1", true);
    var = &r.prepare("SELECT \"SKL_STP\", \"SKL_SNC\" FROM " + q(skl) +
                         " WHERE \"SKL_KAV\" = ?1 AND \"SKL_IND\" = ?2",
                     true);
    posledni = &r.prepare("SELECT \"DEN_ZAS\" FROM " + q(dep) +
                              " WHERE \"DEN_KAV\" = ?1 AND \"DEN_IND\" = ?2" +
                              r.orderBy({bench::asc("DEN_KAV"), bench::asc("DEN_IND"),
                                         bench::dsc("DEN_RAD")}) +
                              " LIMIT 1",
                          true);
    insDep = &r.prepare("INSERT INTO " + q(dep) +
                        " (\"DEN_DAT\", \"DEN_KDY\", \"DEN_KAV\", \"DEN_IND\", \"DEN_OPE\", "
                        "\"DEN_KUS\", \"DEN_HPC\", \"DEN_HNC\", \"DEN_DOK\", \"DEN_DAN\", "
                        "\"DEN_ZAS\", \"DEN_REF\", \"DEN_PRN\", \"DEN_EXT\", \"DEN_POS\") "
                        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, '', '', '')");
    updVar = &r.prepare("UPDATE " + q(skl) +
                        " SET \"SKL_STP\" = ?3 WHERE \"SKL_KAV\" = ?1 AND \"SKL_IND\" = ?2");
    updMaj = &r.prepare("UPDATE " + q(sor) + " SET \"SOR_MAJ\" = \"SOR_MAJ\" + ?2 WHERE \"SOR_KAV\" = ?1");
    // The header's totals grow by each of the line's parts in turn, as the
    // invoice adds them (?2 base, ?3 VAT, ?4 total of a part; ?5.. the
    // purchase value of each part).
    std::string z22, d22, celkem, nca;
    for (int p = 0; p < kVariants - 1; ++p) {
      z22 += " + ?2", d22 += " + ?3", celkem += " + ?4";
      nca += " + ?" + std::to_string(5 + p);
    }
    updHlavicka = &r.prepare("UPDATE " + q(fao) + " SET \"HLA_Z22\" = \"HLA_Z22\"" + z22 +
                             ", \"HLA_D22\" = \"HLA_D22\"" + d22 + ", \"HLA_PCA\" = \"HLA_PCA\"" +
                             celkem + ", \"HLA_CUH\" = \"HLA_CUH\"" + celkem +
                             ", \"HLA_NCA\" = \"HLA_NCA\"" + nca + " WHERE \"HLA_DO1\" = ?1");
  }
  // One rental-store row of a variant: the card (kept in stock), the
  // variant, its newest row, the variant's stock checked when pieces go
  // out, then the row and the two figures.
  bool radekSkladu(const std::string& kav, const std::string& ind, const std::string& dok,
                   const std::string& ope, double cena, double kusy, double* snc) {
    kartaSkl->text(1, kav);
    var->text(1, kav);
    var->text(2, ind);
    posledni->text(1, kav);
    posledni->text(2, ind);
    if (kartaSkl->run() != 1 || kartaSkl->number(0, 0) == 0 || var->run() != 1) return false;
    const long rows = posledni->run();
    const double stp = var->number(0, 0);
    *snc = var->number(0, 1);
    if (rows < 0 || (rows == 1 ? posledni->number(0, 0) : 0.0) != stp) return false;
    if (kusy < 0 && stp + kusy < 0) return false;
    const QDate dnes = QDate::currentDate();
    insDep->date(1, dnes);
    insDep->time(2, QTime::currentTime());
    insDep->text(3, kav);
    insDep->text(4, ind);
    insDep->text(5, ope);
    insDep->real(6, kusy);
    insDep->real(7, cena * kusy);
    insDep->real(8, *snc * kusy);
    insDep->text(9, dok);
    insDep->real(10, kDan);
    insDep->real(11, stp + kusy);
    insDep->text(12, "BE");
    updVar->text(1, kav);
    updVar->text(2, ind);
    updVar->real(3, stp + kusy);
    updMaj->text(1, kav);
    updMaj->real(2, kusy);
    return insDep->run() >= 0 && updVar->run() >= 0 && updVar->changes() == 1 &&
           updMaj->run() >= 0 && updMaj->changes() == 1;
  }
  bool radek(const std::string& dok, const std::string& kav) {
    r.beginWrite();
    varianty->text(1, kav);
    // The card's variants hold the line's pieces.
    bool ok = varianty->run() == kVariants;
    double naSklade = 0;
    for (int v = 0; ok && v < kVariants; ++v) naSklade += varianty->number(v, 1);
    ok = ok && naSklade >= kKusy;
    // The loan-journal row of the site, which must hold the pieces.
    kartaSor->text(1, kav);
    ucet->text(1, kExt.toStdString());
    ucet->text(2, kPos.toStdString());
    ucet->text(3, kav);
    ok = ok && kartaSor->run() == 1 && ucet->run() == 1;
    const double drzi = ok ? ucet->number(0, 0) : 0;
    ok = ok && drzi - kKusy >= 0;
    if (ok) {
      const QDate dnes = QDate::currentDate();
      insZap->date(1, dnes);
      insZap->date(2, dnes);
      insZap->text(3, kExt.toStdString());
      insZap->text(4, kPos.toStdString());
      insZap->text(5, kav);
      insZap->text(6, "003");
      insZap->real(7, -kKusy);
      insZap->text(8, dok);
      insZap->real(9, drzi - kKusy);
      updUcet->text(1, kExt.toStdString());
      updUcet->text(2, kPos.toStdString());
      updUcet->text(3, kav);
      updUcet->real(4, drzi - kKusy);
      updPuj->text(1, kav);
      updPuj->real(2, -kKusy);
      ok = insZap->run() >= 0 && updUcet->run() >= 0 && updPuj->run() >= 0;
    }
    for (int v = 1; ok && v < kVariants; ++v) {
      double snc = 0;
      ok = radekSkladu(kav, varianta(v).toStdString(), dok, "004", kCena, -kDil, &snc);
      updHlavicka->real(4 + v, kDil * snc);
    }
    if (ok) {
      const double zaklad = kDil * kCena, dan = zaklad * kDan / 100.0;
      updHlavicka->text(1, dok);
      updHlavicka->real(2, zaklad);
      updHlavicka->real(3, dan);
      updHlavicka->real(4, zaklad + dan);
      ok = updHlavicka->run() >= 0 && updHlavicka->changes() == 1;
    }
    if (ok) return r.commit();
    r.exec("ROLLBACK");
    return false;
  }
  // Kept out of line: a profiler can take each side by its name.
  [[gnu::noinline]] void faktura50() {
    for (int i = 1; i <= kLines; ++i)
      if (!radek(cislo, karta(i).toStdString())) ++selhalo;
  }
  // Before each invoice (not timed): its header, stored as the window
  // stores it, and the variants refilled.
  void doplnit() {
    db::Table h(data.database(), QStringLiteral("FAO"));
    if (!h.open()) throw db::Error(h.lastError());
    const QString c = predpona + QStringLiteral("%1").arg(++faktura, 9, 10, QLatin1Char('0'));
    // With the figures the invoice window's header starts from, so that
    // the totals below add to them.
    pridej(h, {{"HLA_DO1", c}, {"HLA_ODB", kExt}, {"HLA_ODP", kPos}, {"HLA_NAC", "Stavba"},
               {"HLA_DAT", QDate::currentDate()}, {"HLA_DVS", QDate::currentDate()},
               {"HLA_CUH", 0.0}, {"HLA_PCA", 0.0}, {"HLA_NCA", 0.0}, {"HLA_Z00", 0.0},
               {"HLA_Z05", 0.0}, {"HLA_Z22", 0.0}, {"HLA_D05", 0.0}, {"HLA_D22", 0.0}});
    cislo = c.toStdString();
    for (int i = 1; i <= kLines; ++i)
      for (int v = 1; v < kVariants; ++v) {
        r.beginWrite();
        double snc = 0;
        if (radekSkladu(karta(i).toStdString(), varianta(v).toStdString(), "DOPLNENI", "001", 40,
                        kDil, &snc))
          r.commit();
        else {
          r.exec("ROLLBACK");
          ++selhalo;
        }
      }
  }
};

double cpu() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The thread's CPU split into user and system time, and its page faults
// (a fault of memory given back and touched again shows in both).
struct Vyuziti {
  double user = 0, sys = 0, faults = 0;
  static Vyuziti ted() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    auto s = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {s(u.ru_utime), s(u.ru_stime), double(u.ru_minflt + u.ru_majflt)};
  }
};

// Medians of n invoices, each after its variants are refilled (not
// timed): wall clock, the CPU time of the thread (*procesor) and its
// user and system shares (*vyuziti).
template <class Strana>
double cas(Strana& s, int n, double* procesor = nullptr, Vyuziti* vyuziti = nullptr) {
  std::vector<double> t, c, us, sy, pf;
  for (int i = 0; i < n; ++i) {
    s.doplnit();
    QElapsedTimer e;
    const Vyuziti v0 = Vyuziti::ted();
    const double c0 = cpu();
    e.start();
    s.faktura50();
    t.push_back(e.nsecsElapsed() / 1e9);
    c.push_back(cpu() - c0);
    const Vyuziti v1 = Vyuziti::ted();
    us.push_back(v1.user - v0.user);
    sy.push_back(v1.sys - v0.sys);
    pf.push_back(v1.faults - v0.faults);
  }
  if (procesor) *procesor = median(c);
  if (vyuziti) *vyuziti = {median(us), median(sy), median(pf)};
  return median(t);
}

std::string trvani(double s) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f ms", s * 1e3);
  return b;
}

// limit: the ratio to the plain statements the invoice is held to.
void beh(const char* stroj, TData& data, TDataPujc& pujc, bench::Raw& raw, int n, double limit) {
  Nase nase{data, pujc};
  Syrove syrove(raw, data);
  // Once each untimed: the variants' journals start (a first posting of a
  // variant without rows checks its stock against them once).
  cas(nase, 1);
  cas(syrove, 1);
  double ac = 0, bc = 0;
  Vyuziti av, bv;
  const double a = cas(nase, n, &ac, &av), b = cas(syrove, n, &bc, &bv);
  const long chyby = nase.selhalo + syrove.selhalo + ui::Messages::texts().size();
  if (chyby)
    std::fprintf(stderr, "failed: ours %ld, raw %ld, messages: %s\n", nase.selhalo,
                 syrove.selhalo, qPrintable(ui::Messages::texts().join(QLatin1Char('|'))));
  std::printf(
      "%s: 50-line discount-mode invoice (cards of 5 variants, 4 taken a line; 50 "
      "transactions): %s vs raw %s = %.2fx (target <= %gx) %s (CPU %s vs %s = %.2fx)%s\n",
      stroj, trvani(a).c_str(), trvani(b).c_str(), a / b, limit,
      a <= limit * b && ac <= limit * bc ? "ok" : "MISSED", trvani(ac).c_str(), trvani(bc).c_str(),
      ac / bc, chyby ? " (POSTINGS FAILED)" : "");
  std::printf("  user %s vs %s, system %s vs %s, page faults %.0f vs %.0f\n", trvani(av.user).c_str(),
              trvani(bv.user).c_str(), trvani(av.sys).c_str(), trvani(bv.sys).c_str(), av.faults,
              bv.faults);
  std::fflush(stdout);
}

// Every column of every row of a table in the order given (the row identity
// and the time of day of a stock row aside), each value with its storage
// class, one line a row.
QByteArray obsah(sqlite3* db, const char* tabulka, const char* poradi) {
  sqlite3_stmt* st = nullptr;
  const QByteArray sql = QByteArray("SELECT * FROM \"") + tabulka + "\" ORDER BY " + poradi;
  if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db));
  QByteArray b;
  const int n = sqlite3_column_count(st);
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int i = 0; i < n; ++i) {
      const char* jmeno = sqlite3_column_name(st, i);
      if (jmeno[0] == '_' || !std::strcmp(jmeno, "DEN_KDY")) continue;
      b += QByteArray(jmeno) + '=' + QByteArray::number(sqlite3_column_type(st, i)) + ':' +
           QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                      sqlite3_column_bytes(st, i)) +
           '|';
    }
    b += '\n';
  }
  sqlite3_finalize(st);
  return b;
}

// One invoice (with the refill before it) posted each way into a store of
// its own: both stores must hold the same header, journal rows, accounts,
// cards and variants, column by column. The first line that differs is
// printed; true when none does.
bool stejnaFaktura() {
  TData* puvodniData = Data;
  TDataPujc* puvodniPujc = DataPujc;
  QByteArray obsahy[2];
  long selhalo = 0;
  for (int strana = 0; strana < 2; ++strana) {
    QTemporaryDir dir;
    {
      TData data;
      data.UzivatelInicialy = QStringLiteral("BE");
      TDataPujc pujc(data);
      Data = &data;
      DataPujc = &pujc;
      db::ConnectionSpec spec;
      spec.kind = db::ConnectionSpec::Kind::Embedded;
      spec.folder = dir.path();
      spec.schema = db::ConnectionSpec::Schema::Create;
      if (!data.database().open(spec)) throw db::Error(data.database().lastError());
      naplnit(data);
      if (strana == 0) {
        Nase nase{data, pujc};
        nase.predpona = QStringLiteral("F");
        nase.doplnit();
        nase.faktura50();
        selhalo += nase.selhalo;
      } else {
        bench::RawDb rawDb;
        rawDb.open(dir.filePath(QStringLiteral("dravix.db")).toStdString());
        std::unique_ptr<bench::Raw> raw = bench::sqliteBaseline(rawDb);
        Syrove syrove(*raw, data);
        syrove.predpona = QStringLiteral("F");
        syrove.doplnit();
        syrove.faktura50();
        selhalo += syrove.selhalo;
      }
      data.database().close();
    }
    bench::RawDb cteni;
    cteni.open(dir.filePath(QStringLiteral("dravix.db")).toStdString());
    for (const auto& [tabulka, poradi] :
         {std::pair{"FAO0001", "HLA_DO1"}, {"ZAP0001", "ZAP_RAD"}, {"Dep0001", "DEN_RAD"},
          {"Skp0001", "SKL_EXT, SKL_POS, SKL_KAV"}, {"Sor0001", "SOR_KAV"},
          {"Skl0001", "SKL_KAV, SKL_IND"}})
      obsahy[strana] += obsah(cteni.handle(), tabulka, poradi);
  }
  Data = puvodniData;
  DataPujc = puvodniPujc;
  const QList<QByteArray> a = obsahy[0].split('\n'), b = obsahy[1].split('\n');
  for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
    if (a.value(i) != b.value(i)) {
      std::fprintf(stderr, "the stores differ at line %lld:\n  ours: %s\n  raw:  %s\n",
                   static_cast<long long>(i), a.value(i).constData(), b.value(i).constData());
      return false;
    }
  return !selhalo && !obsahy[0].isEmpty();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  bool quick = false, porovnat = true;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--quick")) quick = true;
    if (!std::strcmp(argv[i], "--no-compare")) porovnat = false;
  }
  const int n = quick ? 3 : 9;
  try {
    ui::Messages::startRecording();  // a message would be a posting gone another way
    if (porovnat)
      std::printf("-- one invoice each way into a store of its own: %s\n",
                  stejnaFaktura() ? "the same rows, column by column" : "THE STORES DIFFER");
    {
      QTemporaryDir dir;
      TData data;
      data.UzivatelInicialy = QStringLiteral("BE");
      TDataPujc pujc(data);
      db::ConnectionSpec spec;
      spec.kind = db::ConnectionSpec::Kind::Embedded;
      spec.folder = dir.path();
      spec.schema = db::ConnectionSpec::Schema::Create;
      if (!data.database().open(spec)) throw db::Error(data.database().lastError());
      QElapsedTimer t;
      t.start();
      naplnit(data);
      std::printf("-- SQLite %s, store made in %.1f s\n", sqlite3_libversion(), t.elapsed() / 1000.0);
      bench::RawDb rawDb;
      rawDb.open(dir.filePath(QStringLiteral("dravix.db")).toStdString());
      std::unique_ptr<bench::Raw> raw = bench::sqliteBaseline(rawDb);
      beh("SQLite", data, pujc, *raw, n, 1.5);
    }
    if (dbtest::serverConfigured()) {
      dbtest::ServerStore server;
      QString err;
      if (!server.create(&err)) throw std::runtime_error(err.toStdString());
      TData data;
      data.UzivatelInicialy = QStringLiteral("BE");
      TDataPujc pujc(data);
      if (!data.database().open(server.spec())) throw db::Error(data.database().lastError());
      QElapsedTimer t;
      t.start();
      naplnit(data);
      bench::PgRaw raw(server.spec());
      std::printf("-- %s, store made in %.1f s\n", raw.name().c_str(), t.elapsed() / 1000.0);
      beh("server", data, pujc, raw, n, 2);
      data.database().close();
    } else {
      std::printf("-- no server (run under scripts/pgtest for the server figures)\n");
    }
  } catch (const db::Error& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
