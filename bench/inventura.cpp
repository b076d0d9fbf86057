// dravix-bench-inventura: the longest hold of the writer lock by the
// stocktaking's two long steps on a store of 20,000 item cards, on the
// embedded store and, under scripts/pgtest, on a PostgreSQL store. Both
// steps store their work in short parts (one transaction each) so that the
// other stations post between them; the figure that matters is the
// longest part, from its begin to its commit.
//
//   build/bench/dravix-bench-inventura              the embedded store
//   scripts/pgtest build/bench/dravix-bench-inventura --server   both engines
//   ... --server-only                                the server store alone
//   ... --cards=N                                    N cards (default 20,000)
//
// Store (made for the run): N item cards, every fifth with a second
// variant, each variant's stock received by one journal row; a stocktaking
// header. The import of all items writes the lines (one per card) and the
// variant states; every line is then counted one piece short, and the
// closing (mode 3) posts a difference on every card.

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "bench/both_engines.h"
#include "core/dlouhe_kroky.h"
#include "core/pohyby.h"
#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/text/clock.h"
#include "stock/inventura_import.h"
#include "stock/inventura_uzaverka.h"

namespace {

int karet = 20000;
// The stocktaking run whole (one transaction a step), then the one run in
// parts: the same work on the same cards, the second on a store one
// stocktaking larger (which counts against the parts).
const QString kCele = QStringLiteral("0000000001"), kDoklad = QStringLiteral("0000000002");

double sekundy(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

void generuj(db::Database& d) {
  db::Transaction tx(d);
  if (!tx.ok()) throw std::runtime_error(d.lastError().toStdString());
  db::Table sor(d, QStringLiteral("SOR")), skl(d, QStringLiteral("SKL")), den(d, QStringLiteral("DEN")),
      ihl(d, QStringLiteral("IHL"));
  for (db::Table* t : {&sor, &skl, &den, &ihl})
    if (!t->open()) throw std::runtime_error(t->lastError().toStdString());
  const auto ulozit = [](db::Table& t) {
    if (!t.post()) throw std::runtime_error(t.lastError().toStdString());
  };
  for (int i = 0; i < karet; ++i) {
    const QString kav = QStringLiteral("%1").arg(100000 + i, 6, 10, QLatin1Char('0'));
    const int variant = i % 5 == 0 ? 2 : 1;
    const double kusy = 10 + i % 17;
    sor.append();
    sor["SOR_KAV"] = kav;
    sor["SOR_NAC"] = QStringLiteral("Položka %1").arg(i);
    sor["SOR_PC1"] = 50.0 + i % 40;
    sor["SOR_DAN"] = i % 3 ? 19.0 : 5.0;
    sor["SOR_SKL"] = true;
    sor["SOR_MJE"] = QStringLiteral("ks");
    sor["SOR_MJK"] = 1.0;
    sor["SOR_STA"] = kusy * variant;
    ulozit(sor);
    for (int v = 1; v <= variant; ++v) {
      const QString ind = QStringLiteral("0%1").arg(v);
      skl.append();
      skl["SKL_KAV"] = kav;
      skl["SKL_IND"] = ind;
      skl["SKL_SNC"] = 20.0 + i % 30;
      skl["SKL_STA"] = kusy;
      ulozit(skl);
      den.append();
      den["DEN_DAT"] = text::Clock::today();
      den["DEN_KAV"] = kav;
      den["DEN_IND"] = ind;
      den["DEN_OPE"] = pohyby::OpeDodavka;
      den["DEN_KUS"] = kusy;
      den["DEN_DOK"] = QStringLiteral("P1");
      den["DEN_ZAS"] = kusy;
      ulozit(den);
    }
  }
  for (const QString& cislo : {kCele, kDoklad}) {
    ihl.append();
    ihl["HLA_DO1"] = cislo;
    ihl["HLA_DAT"] = text::Clock::today();
    ulozit(ihl);
  }
  if (!tx.commit()) throw std::runtime_error(d.lastError().toStdString());
}

struct Casti {
  int casti = 0;
  qint64 nejdele = 0, soucet = 0;  // ns
  int nejdelsi = 0;                // the part that took longest
  std::vector<qint64> vsechny;
  void pridej(qint64 ns) {
    ++casti;
    if (ns > nejdele) nejdelsi = casti;
    nejdele = std::max(nejdele, ns);
    soucet += ns;
    vsechny.push_back(ns);
  }
  double percentil(double p) const {
    if (vsechny.empty()) return 0;
    std::vector<qint64> v = vsechny;
    std::sort(v.begin(), v.end());
    return double(v[size_t(p * double(v.size() - 1))]) / 1e6;
  }
  void vypis(const char* motor, const char* krok, double celkem) const {
    std::printf("%s: stocktaking %s of %d cards: %d parts, longest hold %.1f ms (part %d; mean %.1f ms, "
                "99%% of parts within %.1f ms), %.1f s in all (target: longest < 100 ms) %s\n",
                motor, krok, karet, casti, double(nejdele) / 1e6, nejdelsi,
                casti ? double(soucet) / casti / 1e6 : 0.0, percentil(0.99), celkem,
                nejdele < 100000000 ? "ok" : "MISSED");
  }
};

bool pripad(const char* nazev, const db::ConnectionSpec& spec,
            const std::function<std::unique_ptr<bench::Raw>()>& spojeni, int) {
  TData data;
  if (!data.database().open(spec)) throw std::runtime_error(data.database().lastError().toStdString());
  data.UzivatelInicialy = QStringLiteral("BE");
  db::Database& d = data.database();
  std::unique_ptr<bench::Raw> raw = spojeni();
  QElapsedTimer g;
  g.start();
  generuj(d);
  std::printf("-- %s (%s): store made in %.1f s\n", nazev, raw->name().c_str(), sekundy(g));
  std::fflush(stdout);

  // One stocktaking: its line import, every line counted one piece short,
  // its closing (mode 3); each step's parts measured, their pauses counted.
  struct Beh {
    Casti imp, uz;
    double ti = 0, tu = 0;
    long mi = 0, mu = 0;  // pauses
  };
  auto inventura = [&](const QString& cislo, bool cele) {
    Beh b;
    db::Table h(d, QStringLiteral("IHL"));
    if (!h.open()) throw std::runtime_error(h.lastError().toStdString());
    h.setIndex(QStringLiteral("DO1"));
    if (!h.findKey({cislo})) throw std::runtime_error("no header");
    h.edit();
    if (cele) kroky::NastavMiruCasti(1 << 30, 0);  // one part
    kroky::VynulujMereni();
    kroky::NastavPoCasti([&](long) { b.imp.pridej(qint64(kroky::PosledniCastMs() * 1e6)); });
    g.restart();
    const inventura::VysledekImportu vi = inventura::Importuj(h, cislo, 0, QString(), {});
    b.ti = sekundy(g);
    b.mi = kroky::PocetMezer();
    if (!vi.ok) throw std::runtime_error(vi.text.toStdString());
    raw->exec("UPDATE " + bench::quote(d.physicalName(QStringLiteral("IPL")).toStdString()) +
              " SET IPO_SKL = IPO_STA - 1 WHERE IPO_DO1 = '" + cislo.toStdString() + "'");
    kroky::VynulujMereni();
    kroky::NastavPoCasti([&](long) { b.uz.pridej(qint64(kroky::PosledniCastMs() * 1e6)); });
    inventura::PrubehUzaverky pu;
    pu.pokracovat = [](const QString&) { return true; };
    g.restart();
    const inventura::VysledekUzaverky vu = inventura::Uzavri(h, cislo, 3, pu);
    b.tu = sekundy(g);
    b.mu = kroky::PocetMezer();
    kroky::NastavPoCasti({});
    kroky::NastavMiruCasti(0);
    if (vu.stav != inventura::VysledekUzaverky::Stav::Ulozeno)
      throw std::runtime_error(vu.text.toStdString());
    return b;
  };
  const Beh cely = inventura(kCele, true);
  const Beh beh = inventura(kDoklad, false);
  Casti imp = beh.imp, uz = beh.uz;
  imp.vypis(nazev, "line import", beh.ti);
  uz.vypis(nazev, "closing", beh.tu);
  for (const auto& [krok, casti, cele, mezer] :
       {std::tuple{"line import", beh.ti, cely.ti, beh.mi}, std::tuple{"closing", beh.tu, cely.tu, beh.mu}})
    std::printf("%s: stocktaking %s in parts %.2f s (%ld pauses) vs whole in one transaction %.2f s = "
                "%.2fx (target <= 1.2x) %s\n",
                nazev, krok, casti, mezer, cele, casti / cele, casti <= 1.2 * cele ? "ok" : "MISSED");
  std::fflush(stdout);
  return imp.nejdele < 100000000 && uz.nejdele < 100000000;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  for (int i = 1; i < argc; ++i)
    if (!std::strncmp(argv[i], "--cards=", 8)) karet = std::max(1, std::atoi(argv[i] + 8));
  return bench::runOnBothEngines(argc, argv, QStringLiteral("dravix_bench_inventura"), pripad);
}
