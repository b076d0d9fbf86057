// dravix-bench-ucto: the accounting batch of a period (ucto::Sestav: the
// period of each of the four invoice tables read on its issue-date index and
// taken in number order, the sites and customers beside them, the
// fixed-width records) beside one raw query per invoice table
// (the invoices of the period in number order, their site and customer
// joined) whose rows are laid into the same records by plain C. Both sides
// write their bytes to a file, and the bytes must be the same. On the
// embedded store and, with --server, on a PostgreSQL store.
//
//   build/bench/dravix-bench-ucto                          SQLite only
//   scripts/pgtest build/bench/dravix-bench-ucto --server  both engines
//   build/bench/dravix-bench-ucto --quick                  one repetition
//
// Store (made for each run): 2,000 customers with 5 sites each, and 10,000
// invoices over 2026: 6,000 rental invoices, 2,000 job invoices, 1,500
// internal rental and 500 internal job invoices; every 500th names a site
// that is not in the store, every 40th has amounts at the reduced rate.
// The batch of the year gives 18,000 records (8.3 MB), the batch of one
// month 1,500; both have the target of 2x raw. Beside each, the statements
// our side asked the store (and on the server its round trips).

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/baseline.h"
#include "bench/both_engines.h"
#include "bench/rawdb.h"
#include "bench/timing.h"
#include "core/tdata.h"
#include "platform/db/database.h"
#include "platform/db/postgres_engine.h"
#include "platform/db/table.h"
#include "platform/file/safefile.h"
#include "platform/text/rounding.h"
#include "platform/ui/messages.h"
#include "rental/tdatapujc.h"
#include "transfer/ucto.h"

namespace {

constexpr int kOdberatelu = 2000;
constexpr int kPobocek = 5;
struct Druh {
  const char* klic;
  int pocet;
  bool interni, zakazka;
};
// In the batch's order.
const Druh kDruhy[] = {
    {"FAI", 1500, true, false}, {"FMI", 500, true, true}, {"FAN", 6000, false, false}, {"FMA", 2000, false, true}};

using bench::sekundy;
using bench::cas;
using bench::median;



std::string cislo(int i, int sirka) {
  char b[24];
  std::snprintf(b, sizeof b, "%0*d", sirka, i);
  return b;
}

std::string tabulka(db::Database& d, const char* klic) {
  return db::Table(d, QString::fromLatin1(klic)).tableName().toStdString();
}

// The rows of the store, written by plain statements in one transaction.
void generuj(bench::Raw& raw, db::Database& d) {
  raw.beginWrite();
  bench::Stmt& ext = raw.prepare("INSERT INTO " + bench::quote(tabulka(d, "EXT")) +
                                 " (\"EXT_KOD\", \"EXT_NAC\", \"EXT_ICO\") VALUES (?1, ?2, ?3)");
  bench::Stmt& exp = raw.prepare(
      "INSERT INTO " + bench::quote(tabulka(d, "EXP")) +
      " (\"POS_HLA\", \"POS_KOD\", \"POS_FIR\", \"POS_ZAK\", \"POS_PO1\") VALUES (?1, ?2, ?3, ?4, ?5)");
  for (int c = 1; c <= kOdberatelu; ++c) {
    ext.text(1, cislo(c, 7));
    ext.text(2, "Stavby " + std::to_string(c));
    ext.text(3, cislo(10000000 + c * 37, 8));
    if (ext.run() < 0) throw std::runtime_error("customer");
    for (int p = 1; p <= kPobocek; ++p) {
      exp.text(1, cislo(c, 7));
      exp.text(2, cislo(p, 3));
      exp.text(3, "Most " + std::to_string(c * 10 + p));
      exp.text(4, "Z" + cislo(c * 10 + p, 7));
      exp.text(5, cislo(4000 + p, 4));
      if (exp.run() < 0) throw std::runtime_error("site");
    }
  }
  int n = 0;
  for (const Druh& k : kDruhy) {
    bench::Stmt& f = raw.prepare(
        "INSERT INTO " + bench::quote(tabulka(d, k.klic)) +
        " (\"HLA_DO1\", \"HLA_DAT\", \"HLA_DVS\", \"HLA_DSP\", \"HLA_ODB\", \"HLA_ODP\", \"HLA_NAC\", "
        "\"HLA_CUH\", \"HLA_Z22\", \"HLA_D22\", \"HLA_Z05\", \"HLA_D05\", \"HLA_Z00\") VALUES "
        "(?1, ?2, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, 0)");
    for (int i = 1; i <= k.pocet; ++i) {
      ++n;
      const QDate den = QDate(2026, 1, 1).addDays(qint64(i - 1) * 365 / k.pocet);
      const int odb = 1 + (n * 7919) % kOdberatelu;
      const double z22 = double((n * 4513) % 2000000) / 100, d22 = text::roundHalfAway(z22 * 0.21, 2);
      const bool snizena = n % 40 == 0;
      f.text(1, cislo(i, 10));
      f.date(2, den);
      f.date(3, den.addDays(14));
      f.text(4, cislo(odb, 7));
      f.text(5, cislo(n % 500 == 0 ? 9 : 1 + n % kPobocek, 3));
      f.text(6, "Stavba " + std::to_string(n));
      f.real(7, z22 + d22);
      f.real(8, z22);
      f.real(9, d22);
      f.real(10, snizena ? 100.0 : 0.0);
      f.real(11, snizena ? 12.0 : 0.0);
      if (f.run() < 0) throw std::runtime_error("invoice");
    }
  }
  if (!raw.commit()) throw std::runtime_error("commit");
}

void zapis(const QString& soubor, const QByteArray& b) {
  file::SafeFile f(soubor);
  if (!f.open() || !f.write(b) || !f.commit()) throw std::runtime_error(f.reason().toStdString());
}

const ucto::Nastaveni& nastaveni() {
  static const ucto::Nastaveni n = [] {
    ucto::Nastaveni x;
    x.davka = 12;
    x.kodInt = QStringLiteral("2301");
    x.kodExt = QStringLiteral("2302");
    x.orgPrvek = QStringLiteral("OJ06");
    return x;
  }();
  return n;
}

// What one batch asked the store: the statements that read rows and, on
// the server, the round trips.
struct Prace {
  quint64 dotazu = 0, cest = 0;
};

// The batch through the table layer.
double nase(db::Database& d, const QDate& od, const QDate& do_, const QString& soubor, int* zaznamu,
            Prace* prace = nullptr) {
  const quint64 dotazu = d.engine().readWork().selects, cest = db::serverRoundTrips();
  QElapsedTimer tm;
  tm.start();
  const ucto::Davka v = ucto::Sestav(d, nastaveni(), od, do_);
  zapis(soubor, v.soubor);
  *zaznamu = v.zaznamu;
  const double s = sekundy(tm);
  if (prace) *prace = {d.engine().readWork().selects - dotazu, db::serverRoundTrips() - cest};
  return s;
}

// ---- the raw side: the records laid out by offset

struct Zaznam {
  char* p;
  // A value placed at [od, od + sirka), cut at the width; right-aligned or left.
  void dej(int od, int sirka, const char* t, int n, bool vpravo = false) const {
    n = std::min(n, sirka);
    std::memcpy(p + od + (vpravo ? sirka - n : 0), t, size_t(n));
  }
  void dej(int od, int sirka, const std::string& t, bool vpravo = false) const {
    dej(od, sirka, t.data(), int(t.size()), vpravo);
  }
  void dej(int od, int sirka, const char* t, bool vpravo = false) const {
    dej(od, sirka, t, int(std::strlen(t)), vpravo);
  }
  void castka(int od, double v) const {
    char b[400];
    const double r = text::roundHalfAway(v, 2);
    dej(od, 17, b, std::snprintf(b, sizeof b, "%.2f", r == 0 ? 0.0 : r), true);
  }
  void cele(int od, int sirka, int v) const {
    char b[16];
    dej(od, sirka, b, std::snprintf(b, sizeof b, "%d", v), true);
  }
};

QDate datum(const bench::Val& v) {
  if (v.kind == bench::Val::Int) return QDate::fromJulianDay(v.i);
  if (v.kind == bench::Val::Real) return QDate::fromJulianDay(qint64(v.d));
  if (v.kind == bench::Val::Text) return QDate::fromString(QString::fromStdString(v.s), Qt::ISODate);
  return {};
}

void dejDatum(const Zaznam& z, int od, QDate d) {
  if (!d.isValid()) d = QDate(1899, 12, 30);
  char b[16];
  std::snprintf(b, sizeof b, "%02d.%02d.%04d", d.day(), d.month(), d.year());
  z.dej(od, 10, b, 10);
}

void dejObdobi(const Zaznam& z, int od, const QDate& d) {
  char b[48];
  z.dej(od, 30, b, std::snprintf(b, sizeof b, "Pujcovna bedneni za %02d.%04d   ", d.month(), d.year()));
}

std::string orez(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

class Zaklad {
 public:
  Zaklad(bench::Raw& raw, db::Database& d) {
    const std::string exp = bench::quote(tabulka(d, "EXP")), ext = bench::quote(tabulka(d, "EXT"));
    for (const Druh& k : kDruhy)
      dotazy_.push_back(&raw.prepare(
          "SELECT h.\"HLA_DO1\", h.\"HLA_DVS\", h.\"HLA_DSP\", h.\"HLA_CUH\", h.\"HLA_Z22\", "
          "h.\"HLA_D22\", p.\"POS_HLA\", p.\"POS_ZAK\", p.\"POS_PO1\", e.\"EXT_KOD\", e.\"EXT_ICO\" "
          "FROM " + bench::quote(tabulka(d, k.klic)) + " h LEFT JOIN " + exp +
              " p ON p.\"POS_HLA\" = h.\"HLA_ODB\" AND p.\"POS_KOD\" = h.\"HLA_ODP\" LEFT JOIN " + ext +
              " e ON e.\"EXT_KOD\" = h.\"HLA_ODB\" WHERE h.\"HLA_DVS\" >= ?1 AND h.\"HLA_DVS\" <= ?2 "
              "ORDER BY h.\"HLA_DO1\"",
          true));
  }

  double operator()(const QDate& od, const QDate& do_, const QString& soubor, int* zaznamu) {
    QElapsedTimer tm;
    tm.start();
    const ucto::Nastaveni& n = nastaveni();
    const std::string org = n.orgPrvek.toStdString(), kodInt = n.kodInt.toStdString(),
                      kodExt = n.kodExt.toStdString();
    QByteArray b;
    int cislo = 0;
    double sink = 0;
    auto novy = [&] {
      if (cislo > 0) b += "\r\n";
      const qsizetype kde = b.size();
      if (b.capacity() - kde < ucto::DelkaZaznamu)
        b.reserve(std::max<qsizetype>(2 * b.capacity(), kde + 64 * (ucto::DelkaZaznamu + 2)));
      b.resize(kde + ucto::DelkaZaznamu);
      std::memset(b.data() + kde, ' ', ucto::DelkaZaznamu);
      return Zaznam{b.data() + kde};
    };
    for (size_t t = 0; t < dotazy_.size(); ++t) {
      const Druh& k = kDruhy[t];
      bench::Stmt& q = *dotazy_[t];
      q.date(1, od);
      q.date(2, do_);
      const long m = q.run(sink);
      if (m < 0) throw std::runtime_error("query");
      for (long i = 0; i < m; ++i) {
        const int r = int(i);
        if (q.get(r, 6).kind == bench::Val::Null || (!k.interni && q.get(r, 9).kind == bench::Val::Null))
          continue;
        const std::string doklad = orez(q.get(r, 0).s), zak = q.get(r, 7).s, uct = q.get(r, 8).s;
        const QDate dvs = datum(q.get(r, 1));
        const double cuh = q.number(r, 3), z22 = q.number(r, 4), d22 = q.number(r, 5);
        auto zacatek = [&](const Zaznam& z, int poradi) {
          dejDatum(z, 0, dvs);
          if (k.interni) z.dej(10, 10, "  .  .    ");
          else dejDatum(z, 10, datum(q.get(r, 2)));
          z.dej(20, 3, k.interni ? "204" : "501");
          z.cele(23, 6, cislo + poradi);
          z.cele(29, 4, n.davka);
          z.dej(38, 10, doklad, true);
        };
        if (k.interni) {
          const Zaznam z = novy();
          zacatek(z, 1);
          z.castka(48, cuh);
          z.dej(65, 1, "+");
          z.dej(66, 15, "818101");
          dejObdobi(z, 81, dvs);
          z.dej(111, 8, orez(zak), true);
          z.dej(163, 8, orez(uct), true);
          z.dej(179, 4, "1", true);
          z.castka(183, cuh);
          z.dej(200, 1, "+");
          z.dej(201, 15, "902101");
          z.dej(216, 7, "K tizi ");
          z.dej(223, 8, zak);
          z.dej(231, 7, " k.pol.");
          z.dej(238, 8, uct);
          z.dej(246, 8, org);
          z.dej(298, 8, kodInt);
          z.dej(314, 4, "1", true);
          z.dej(400, 12, "BEDNENI_D6");
          ++cislo;
          continue;
        }
        const std::string ico = q.get(r, 10).s;
        for (int druhy = 0; druhy < 2; ++druhy) {
          const Zaznam z = novy();
          zacatek(z, 1);
          const char* strana = druhy ? "2" : "1";
          z.castka(48, druhy ? 0.0 : z22 + d22);
          z.dej(65, 1, "+");
          z.dej(66, 15, "311101");
          dejObdobi(z, 81, dvs);
          z.dej(111, 8, org);
          z.dej(129, 2, "32");
          z.dej(131, 8, ico);
          z.dej(179, 4, strana, true);
          z.castka(183, druhy ? d22 : z22);
          z.dej(200, 1, "+");
          z.dej(201, 15, druhy ? (k.zakazka ? "342102" : "343102") : "602101");
          dejObdobi(z, 216, dvs);
          z.dej(246, 8, org);
          z.dej(262, 2, druhy ? "53" : "03");
          if (!druhy) z.dej(298, 8, kodExt);
          z.dej(314, 4, strana, true);
          z.dej(386, 10, doklad, true);
          z.dej(400, 12, "BEDNENI_D6");
          ++cislo;
        }
      }
      q.clear();
    }
    zapis(soubor, b);
    *zaznamu = cislo;
    if (sink < 0) std::printf("?");
    return sekundy(tm);
  }

 private:
  std::vector<bench::Stmt*> dotazy_;
};

QByteArray obsah(const QString& soubor) {
  QFile f(soubor);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One engine: the store made, then both sides measured in turns.
bool pripad(const char* nazev, const db::ConnectionSpec& spec,
            const std::function<std::unique_ptr<bench::Raw>()>& spojeni, int opakovani) {
  TData data;
  TDataPujc pujc(data);
  if (!data.database().open(spec))
    throw std::runtime_error(data.database().lastError().toStdString());
  db::Database& d = data.database();
  std::unique_ptr<bench::Raw> raw = spojeni();
  QElapsedTimer g;
  g.start();
  generuj(*raw, d);
  if (raw->server())
    for (const char* k : {"EXT", "EXP", "FAI", "FMI", "FAN", "FMA"})
      raw->exec(raw->dialect("VACUUM (ANALYZE) " + bench::quote(tabulka(d, k))));
  std::printf("-- %s (%s): store made in %.1f s\n", nazev, raw->name().c_str(), sekundy(g));
  std::fflush(stdout);
  Zaklad zaklad(*raw, d);
  QTemporaryDir slozka;
  const QString fn = QDir(slozka.path()).filePath(QStringLiteral("nase.dav")),
                fz = QDir(slozka.path()).filePath(QStringLiteral("raw.dav"));
  bool ok = true;
  struct Obdobi {
    const char* popis;
    QDate od, do_;
  } obdobi[] = {{"the year", QDate(2026, 1, 1), QDate(2026, 12, 31)},
                {"one month", QDate(2026, 12, 1), QDate(2026, 12, 31)}};
  for (const Obdobi& o : obdobi) {
    int zn = 0, zz = 0;
    Prace prace;
    nase(d, o.od, o.do_, fn, &zn);  // warm both once
    zaklad(o.od, o.do_, fz, &zz);
    const bool shoda = zn == zz && obsah(fn) == obsah(fz);
    ok &= shoda;
    std::vector<double> vn, vz;
    for (int i = 0; i < opakovani; ++i) {
      vn.push_back(nase(d, o.od, o.do_, fn, &zn, &prace));  // the work of the last
      vz.push_back(zaklad(o.od, o.do_, fz, &zz));
    }
    const double n = median(vn), z = median(vz);
    std::printf("%s: accounting batch of %s (%d records): %s vs raw %s = %.2fx (target <= 2x) %s%s\n",
                nazev, o.popis, zn, cas(n).c_str(), cas(z).c_str(), n / z, n <= 2 * z ? "ok" : "MISSED",
                shoda ? "" : " (BYTES DIFFER)");
    // Raw asks one statement an invoice table.
    if (raw->server())
      std::printf("  ours: %llu statements reading rows, %llu round trips; raw: 4 statements\n",
                  static_cast<unsigned long long>(prace.dotazu), static_cast<unsigned long long>(prace.cest));
    else
      std::printf("  ours: %llu statements reading rows; raw: 4 statements\n",
                  static_cast<unsigned long long>(prace.dotazu));
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return bench::runOnBothEngines(argc, argv, QStringLiteral("dravix_bench_ucto"), pripad);
}
