// dravix-bench-sklad: the stock overview and the stock report of the rental
// store on a store of realistic size, each beside plain SQLite doing the same
// work in the same run.
//
//   build/bench/dravix-bench-sklad             the whole run (store made once)
//   build/bench/dravix-bench-sklad --store=DIR where the store is kept
//   build/bench/dravix-bench-sklad --quick     fewer repetitions
//   build/bench/dravix-bench-sklad --cards=100000  a store of that many cards
//
// Store: 20,000 item cards (a fifth with two variants), their 24,000
// variants with an opening stock, and 1,000,000 rows of the rental-store
// journal over one year. Cases:
//   - the stock overview opened on the cards in name order up to its first
//     screen painted, against COUNT(*) and the first 40 rows by name;
//   - the data of the stock at a date (property stock, one year), against
//     one SELECT over the same rows summed per variant, the variants' and
//     cards' rows looked up and the opening stocks added, as the report does.

#include <sqlite3.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/rawdb.h"
#include "bench/run_home.h"
#include "bench/store.h"
#include "bench/timing.h"
#include "core/tables.h"
#include "core/tdata.h"
#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/mem/memtable.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "rental/tdatapujc.h"
#include "reports/ses_sklad.h"
#include "reports/tdatasestavy.h"
#include "stock/prehled_skladu.h"

namespace {

constexpr int kStoreVersion = 1;
int kCards = 20000;  // --cards=N
constexpr int kRows = 1000000;
const QDate kFrom(2026, 1, 1), kTo(2026, 12, 31);

// Inserts rows into one physical table with every stored column bound:
// texts empty unless set, numbers null unless set, dates as Julian days.
class Radky {
 public:
  Radky(bench::RawDb& raw, const db::TableDef& def, const std::string& table) : raw_(raw) {
    std::string names, marks;
    for (int i : db::storedFields(def)) {
      const db::FieldDef& f = def.fields[size_t(i)];
      if (f.type == db::FieldType::AutoInc) continue;
      if (!names.empty()) names += ", ", marks += ", ";
      names += bench::quote(f.name.toStdString());
      marks += "?";
      pole_.push_back(f.name);
      text_.push_back(f.type == db::FieldType::Text || f.type == db::FieldType::Memo);
    }
    st_ = raw.prepare("INSERT INTO " + bench::quote(table) + " (" + names + ") VALUES (" + marks +
                      ")");
    hodnoty_.resize(pole_.size());
  }
  int slot(const char* f) const {
    for (size_t i = 0; i < pole_.size(); ++i)
      if (pole_[i].compare(QLatin1String(f), Qt::CaseInsensitive) == 0) return int(i);
    throw std::runtime_error(std::string("no field ") + f);
  }
  void text(int s, const std::string& v) { hodnoty_[size_t(s)] = {1, 0, 0, v}; }
  void real(int s, double v) { hodnoty_[size_t(s)] = {2, 0, v, {}}; }
  void integer(int s, long long v) { hodnoty_[size_t(s)] = {3, v, 0, {}}; }
  void write() {
    for (size_t i = 0; i < hodnoty_.size(); ++i) {
      const H& h = hodnoty_[i];
      const int k = int(i) + 1;
      if (h.druh == 1 || (h.druh == 0 && text_[i]))
        bench::bindText(st_, k, h.s);
      else if (h.druh == 2)
        sqlite3_bind_double(st_, k, h.d);
      else if (h.druh == 3)
        sqlite3_bind_int64(st_, k, h.i);
      else
        sqlite3_bind_null(st_, k);
    }
    bench::check(sqlite3_step(st_), SQLITE_DONE, raw_.handle(), "insert");
    sqlite3_reset(st_);
    for (H& h : hodnoty_) h = H{};
  }

 private:
  struct H {
    int druh = 0;  // 0 unset, 1 text, 2 real, 3 integer
    long long i = 0;
    double d = 0;
    std::string s;
  };
  bench::RawDb& raw_;
  std::vector<QString> pole_;
  std::vector<bool> text_;
  std::vector<H> hodnoty_;
  sqlite3_stmt* st_ = nullptr;
};

const db::TableDef& definice(const std::vector<db::TableDef>& defs, const char* key) {
  for (const auto& t : defs)
    if (t.key == QLatin1String(key)) return t;
  throw std::runtime_error(std::string("no table ") + key);
}

std::string fyzicke(const std::vector<db::TableDef>& defs, const char* key) {
  return definice(defs, key).physicalName(QStringLiteral("0001")).toStdString();
}

void generuj(const QString& folder) {
  {
    db::Database d;
    QString err;
    if (!bench::openStore(d, folder, &err)) throw std::runtime_error(err.toStdString());
  }
  const auto defs = CoreTables();
  bench::RawDb raw;
  raw.open(bench::storeFile(folder));
  raw.exec("PRAGMA synchronous=OFF");
  raw.exec("BEGIN IMMEDIATE");
  std::mt19937 rnd(20261215);
  const char* const podstatna[] = {"Panel",    "Rám",    "Čep",    "Šroub",   "Stojka",
                                   "Trubka",   "Spojka", "Žebřík", "Chránič", "Kotva",
                                   "Úhelník",  "Řetěz",  "Deska",  "Nosník",  "Lešení",
                                   "Zábradlí", "Svorka", "Táhlo",  "Vzpěra"};
  const char* const pridavna[] = {"rámový",  "stropní", "rohový",      "zinkový",
                                  "ocelový", "dřevěný", "univerzální", "čtvercový",
                                  "šikmý",   "úzký",    "široký"};
  std::vector<std::string> karty;
  {
    Radky s(raw, definice(defs, "SOR"), fyzicke(defs, "SOR"));
    const int kav = s.slot("SOR_KAV"), nac = s.slot("SOR_NAC"), maj = s.slot("SOR_MAJ"),
              puj = s.slot("SOR_PUJ"), pbl = s.slot("SOR_PBL"), pc1 = s.slot("SOR_PC1"),
              pc3 = s.slot("SOR_PC3"), dan = s.slot("SOR_DAN"), sku = s.slot("SOR_SKU"),
              skl = s.slot("SOR_SKL"), old = s.slot("SOR_OLD");
    for (int i = 1; i <= kCards; ++i) {
      karty.push_back(bench::cardNumber(i));
      s.text(kav, karty.back());
      s.text(nac, std::string(podstatna[rnd() % std::size(podstatna)]) + " " +
                      pridavna[rnd() % std::size(pridavna)] + " " +
                      std::to_string(1 + rnd() % 300));
      s.real(maj, double(rnd() % 500));
      s.real(puj, double(rnd() % 200));
      s.real(pbl, double(rnd() % 20));
      s.real(pc1, double(10 + rnd() % 5000));
      s.real(pc3, double(1 + rnd() % 50));
      s.real(dan, 21);
      s.text(sku, std::to_string(100 + rnd() % 40));
      s.integer(skl, 1);
      s.integer(old, 0);
      s.write();
    }
    Radky v(raw, definice(defs, "SKL"), fyzicke(defs, "SKL"));
    const int vkav = v.slot("SKL_KAV"), vind = v.slot("SKL_IND"), pop = v.slot("SKL_POP"),
              snc = v.slot("SKL_SNC"), men = v.slot("SKL_MEN");
    for (int i = 0; i < kCards; ++i)
      for (int k = 0; k < (i % 5 == 0 ? 2 : 1); ++k) {
        v.text(vkav, karty[size_t(i)]);
        v.text(vind, k ? "02" : "01");
        v.real(pop, double(rnd() % 100));
        v.real(snc, double(10 + rnd() % 3000));
        v.text(men, "CZK");
        v.write();
      }
    Radky j(raw, definice(defs, "DEP"), fyzicke(defs, "DEP"));
    const int dat = j.slot("DEN_DAT"), dok = j.slot("DEN_DOK"), jkav = j.slot("DEN_KAV"),
              jind = j.slot("DEN_IND"), ope = j.slot("DEN_OPE"), kus = j.slot("DEN_KUS"),
              hpc = j.slot("DEN_HPC"), hnc = j.slot("DEN_HNC"), jdan = j.slot("DEN_DAN");
    const char* const kody[] = {"001", "002", "003", "004", "009"};
    for (int r = 0; r < kRows; ++r) {
      const int c = int(rnd() % kCards);
      char cislo[16];
      std::snprintf(cislo, sizeof cislo, "%010d", 1 + r / 8);
      // The journal in date order, as it is written.
      j.integer(dat, kFrom.addDays(qint64(r) * 365 / kRows).toJulianDay());
      j.text(dok, cislo);
      j.text(jkav, karty[size_t(c)]);
      j.text(jind, c % 5 == 0 && rnd() % 2 ? "02" : "01");
      j.text(ope, kody[rnd() % std::size(kody)]);
      const double q = double(int(rnd() % 21) - 10);
      j.real(kus, q);
      j.real(hpc, q * 100);
      j.real(hnc, q * 70);
      j.real(jdan, 21);
      j.write();
    }
  }
  raw.exec("COMMIT");
  raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  raw.close();
}

QString pripravSklad(const QString& root) {
  const QString folder =
      QDir(root).filePath(QStringLiteral("v%1-%2-%3").arg(kStoreVersion).arg(kCards).arg(kRows));
  const QString znacka = QDir(folder).filePath(QStringLiteral("complete"));
  if (QFile::exists(znacka)) return folder;
  QDir(root).removeRecursively();
  QDir().mkpath(folder);
  std::printf("Generating the store in %s ...\n", qPrintable(folder));
  std::fflush(stdout);
  QElapsedTimer t;
  t.start();
  generuj(folder);
  QFile m(znacka);
  m.open(QIODevice::WriteOnly);
  std::printf("Store ready in %.1f s\n", t.elapsed() / 1000.0);
  return folder;
}

int sloupec(sqlite3_stmt* st, const char* jmeno) {
  for (int i = 0; i < sqlite3_column_count(st); ++i)
    if (!std::strcmp(sqlite3_column_name(st, i), jmeno)) return i;
  throw std::runtime_error(std::string("no column ") + jmeno);
}

using bench::sekundy;
using bench::cas;

std::string zatez() {
  QFile f(QStringLiteral("/proc/loadavg"));
  if (!f.open(QIODevice::ReadOnly)) return "?";
  return f.readLine().split(' ').mid(0, 3).join(' ').toStdString();
}

double cpuSekundy() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The CPU time of the best run of the last nejlepsi().
double cpuNejlepsiho = 0;

template <class Fn>
double nejlepsi(int opakovani, Fn fn) {
  double best = 1e30;
  for (int i = 0; i < opakovani; ++i) {
    const double c0 = cpuSekundy();
    const double s = fn();
    const double c = cpuSekundy() - c0;
    if (s < best) {
      best = s;
      cpuNejlepsiho = c;
    }
  }
  return best;
}

// The whole report: collection, text file, and every page laid out (to the
// preview, which a run without a window system does not show).
double zasobaCela(TDataSestavy& ses, int* stran) {
  ui::Modal::setScript([](QDialog& d) {
    // The print dialog: one copy to the preview.
    QMetaObject::invokeMethod(&d, "accept");
    return int(ui::mrOk);
  });
  QElapsedTimer tm;
  tm.start();
  const qsizetype pred = ses.Behy.size();
  SestavaS(ses, 0, 0, kFrom, kTo);
  const double s = sekundy(tm);
  *stran = ses.Behy.size() > pred ? ses.Behy.last().pocetStran() : 0;
  ui::Modal::setScript({});
  return s;
}

// ---- the stock overview up to its first screen

double prehledNas(TData& data) {
  QElapsedTimer t;
  t.start();
  db::Table& sor = data.ffSortiment;
  if (!data.OpenffSor(0, QStringLiteral("NAC"))) throw std::runtime_error("cards");
  sor.first();
  data.GetLastSor();
  double s = 0;
  {
    TPrehledSkladu okno;
    okno.show();
    // The first screen: the rows the grid paints.
    okno.DBGrid1->repaint();
    QApplication::processEvents();
    s = sekundy(t);
    okno.hide();
  }
  data.CloseffSor();
  return s;
}

double prehledRaw(bench::RawDb& raw, const std::string& sor) {
  QElapsedTimer t;
  t.start();
  sqlite3_stmt* c = raw.prepare("SELECT COUNT(*) FROM " + bench::quote(sor));
  bench::check(sqlite3_step(c), SQLITE_ROW, raw.handle(), "count");
  double sum = double(sqlite3_column_int64(c, 0));
  sqlite3_stmt* st = raw.prepare("SELECT " + raw.selectList(sor) + " FROM " + bench::quote(sor) +
                                 " ORDER BY SOR_NAC COLLATE CZ, _rid LIMIT 40");
  while (sqlite3_step(st) == SQLITE_ROW) sum += bench::readAllColumns(st);
  sqlite3_reset(c);
  sqlite3_reset(st);
  const double s = sekundy(t);
  if (sum < 0) std::printf("?");
  return s;
}

// ---- the stock at a date

double zasobaNas(TData& data, mem::MemTable& t, double* kontrola) {
  QElapsedTimer tm;
  tm.start();
  if (!SberZasobSkladu(data, t, 0, kFrom, kTo)) throw std::runtime_error("report 16");
  const double s = sekundy(tm);
  double sum = 0;
  for (t.first(); !t.eof(); t.next()) sum += t["SKL_STA"].asFloat();
  *kontrola = sum;
  return s;
}

// A variant that moves in the period: its pieces summed from the journal,
// its opening stock, and whether its stock row was read.
struct Varianta {
  std::string kav, ind;
  double kus = 0, poc = 0;
  bool varianta = false;
};

// The raw side's run over the stock: the clock started, then the journal's
// rows of the period summed per variant (each variant where it first moves;
// poradi finds its row), with the checksum of every column read in sink.
struct Beh {
  Beh(bench::RawDb& raw, const std::vector<db::TableDef>& defs)
      : skl(fyzicke(defs, "SKL")), sor(fyzicke(defs, "SOR")) {
    tm.start();
    sink = sectiDenik(raw, fyzicke(defs, "DEP"));
  }
  double sectiDenik(bench::RawDb& raw, const std::string& dep);

  const std::string skl, sor;
  QElapsedTimer tm;
  std::unordered_map<std::string, size_t> poradi;
  std::vector<Varianta> radky;
  double sink = 0;
};

double Beh::sectiDenik(bench::RawDb& raw, const std::string& dep) {
  sqlite3_stmt* st =
      raw.prepare("SELECT " + raw.selectList(dep) + " FROM " + bench::quote(dep) +
                  " WHERE DEN_DAT >= ?1 AND DEN_DAT <= ?2 ORDER BY DEN_DAT, DEN_RAD");
  sqlite3_bind_int64(st, 1, kFrom.toJulianDay());
  sqlite3_bind_int64(st, 2, kTo.toJulianDay());
  const int ikav = sloupec(st, "DEN_KAV"), iind = sloupec(st, "DEN_IND"),
            ikus = sloupec(st, "DEN_KUS");
  double sink = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    sink += bench::readAllColumns(st);  // every column, as a cursor reads them
    std::string kav(reinterpret_cast<const char*>(sqlite3_column_text(st, ikav)));
    std::string ind(reinterpret_cast<const char*>(sqlite3_column_text(st, iind)));
    const double kus = sqlite3_column_double(st, ikus);
    std::string k = kav + '\x1f' + ind;
    auto it = poradi.find(k);
    if (it != poradi.end())
      radky[it->second].kus += kus;
    else {
      poradi.emplace(std::move(k), radky.size());
      radky.push_back({kav, ind, kus});
    }
  }
  sqlite3_reset(st);
  return sink;
}

double zasobaRaw(bench::RawDb& raw, const std::vector<db::TableDef>& defs, double* kontrola) {
  Beh b(raw, defs);
  sqlite3_stmt* v = raw.prepare("SELECT " + raw.selectList(b.skl) + " FROM " + bench::quote(b.skl) +
                                " WHERE SKL_KAV = ?1 AND SKL_IND = ?2");
  sqlite3_stmt* c = raw.prepare("SELECT " + raw.selectList(b.sor) + " FROM " + bench::quote(b.sor) +
                                " WHERE SOR_KAV = ?1");
  for (Varianta& r : b.radky) {
    bench::bindText(v, 1, r.kav);
    bench::bindText(v, 2, r.ind);
    if (sqlite3_step(v) == SQLITE_ROW) {
      b.sink += bench::readAllColumns(v);
      r.poc = sqlite3_column_double(v, sloupec(v, "SKL_POP"));
    }
    sqlite3_reset(v);
    bench::bindText(c, 1, r.kav);
    if (sqlite3_step(c) == SQLITE_ROW) b.sink += bench::readAllColumns(c);
    sqlite3_reset(c);
  }
  // The variants with an opening stock that did not move.
  sqlite3_stmt* all = raw.prepare("SELECT " + raw.selectList(b.skl) + " FROM " + bench::quote(b.skl) +
                                  " ORDER BY SKL_KAV, SKL_IND");
  double sum = 0;
  std::unordered_map<std::string, double> pop;
  const int akav = sloupec(all, "SKL_KAV"), aind = sloupec(all, "SKL_IND"),
            apop = sloupec(all, "SKL_POP");
  while (sqlite3_step(all) == SQLITE_ROW) {
    b.sink += bench::readAllColumns(all);
    std::string kav(reinterpret_cast<const char*>(sqlite3_column_text(all, akav)));
    std::string ind(reinterpret_cast<const char*>(sqlite3_column_text(all, aind)));
    const double p = sqlite3_column_double(all, apop);
    const std::string k = kav + '\x1f' + ind;
    pop[k] = p;
    if (p > 0 && !b.poradi.count(k)) {
      bench::bindText(c, 1, kav);
      if (sqlite3_step(c) == SQLITE_ROW) b.sink += bench::readAllColumns(c);
      sqlite3_reset(c);
      sum += p;
    }
  }
  sqlite3_reset(all);
  const double s = sekundy(b.tm);
  for (const Varianta& r : b.radky) sum += r.kus + pop[r.kav + '\x1f' + r.ind];
  *kontrola = sum;
  if (b.sink < 0) std::printf("?");
  return s;
}

// The same result as the report gets it: the journal's rows summed per
// variant as above, then the variants read once in key order with the
// cards read beside them in key order (no lookup per variant), a card
// looked up only for a moved variant without a stock row.
double zasobaRawSoubezne(bench::RawDb& raw, const std::vector<db::TableDef>& defs,
                         double* kontrola) {
  Beh b(raw, defs);
  sqlite3_stmt* v = raw.prepare("SELECT " + raw.selectList(b.skl) + " FROM " + bench::quote(b.skl) +
                                " ORDER BY SKL_KAV, SKL_IND");
  sqlite3_stmt* c = raw.prepare("SELECT " + raw.selectList(b.sor) + " FROM " + bench::quote(b.sor) +
                                " ORDER BY SOR_KAV");
  const int vkav = sloupec(v, "SKL_KAV"), vind = sloupec(v, "SKL_IND"),
            vpop = sloupec(v, "SKL_POP"), ckav = sloupec(c, "SOR_KAV");
  bool karta = sqlite3_step(c) == SQLITE_ROW;
  std::string kartaKav = karta ? reinterpret_cast<const char*>(sqlite3_column_text(c, ckav)) : "";
  double sum = 0;
  while (sqlite3_step(v) == SQLITE_ROW) {
    b.sink += bench::readAllColumns(v);
    std::string kav(reinterpret_cast<const char*>(sqlite3_column_text(v, vkav)));
    std::string ind(reinterpret_cast<const char*>(sqlite3_column_text(v, vind)));
    const double p = sqlite3_column_double(v, vpop);
    while (karta && kartaKav < kav) {
      karta = sqlite3_step(c) == SQLITE_ROW;
      if (karta) kartaKav = reinterpret_cast<const char*>(sqlite3_column_text(c, ckav));
    }
    if (karta && kartaKav == kav) b.sink += bench::readAllColumns(c);
    auto it = b.poradi.find(kav + '\x1f' + ind);
    if (it != b.poradi.end()) {
      b.radky[it->second].poc = p;
      b.radky[it->second].varianta = true;
    } else if (p > 0) {
      sum += p;
    }
  }
  sqlite3_reset(v);
  sqlite3_reset(c);
  sqlite3_stmt* k = raw.prepare("SELECT " + raw.selectList(b.sor) + " FROM " + bench::quote(b.sor) +
                                " WHERE SOR_KAV = ?1");
  for (const Varianta& r : b.radky) {
    if (r.varianta) continue;
    bench::bindText(k, 1, r.kav);
    if (sqlite3_step(k) == SQLITE_ROW) b.sink += bench::readAllColumns(k);
    sqlite3_reset(k);
  }
  const double s = sekundy(b.tm);
  for (const Varianta& r : b.radky) sum += r.kus + r.poc;
  *kontrola = sum;
  if (b.sink < 0) std::printf("?");
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The report's text file goes to a documents folder of the run's own.
  const bench::RunHome home;
  QApplication app(argc, argv);
  QString root =
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bench-store-sklad"));
  bool quick = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strncmp(argv[i], "--store=", 8)) root = QString::fromLocal8Bit(argv[i] + 8);
    if (!std::strcmp(argv[i], "--quick")) quick = true;
    if (!std::strncmp(argv[i], "--cards=", 8)) kCards = std::max(100, std::atoi(argv[i] + 8));
  }
  try {
    const QString folder = pripravSklad(root);
    ui::Messages::startRecording();  // a message would be a case gone another way
    TData data;
    db::ConnectionSpec spec;
    spec.kind = db::ConnectionSpec::Kind::Embedded;
    spec.folder = folder;
    spec.schema = db::ConnectionSpec::Schema::Create;
    if (!data.database().open(spec))
      throw std::runtime_error(data.database().lastError().toStdString());
    const auto defs = CoreTables();
    bench::RawDb raw;
    raw.open(bench::storeFile(folder));

    std::printf("-- SQLite %s, %d cards, %d rental-store journal rows in one year; load average %s\n",
                sqlite3_libversion(), kCards, kRows, zatez().c_str());
    const int n = quick ? 3 : 20;
    prehledNas(data);  // warm both once
    prehledRaw(raw, fyzicke(defs, "SOR"));
    const double pNas = nejlepsi(n, [&] { return prehledNas(data); });
    const double pRaw = nejlepsi(n, [&] { return prehledRaw(raw, fyzicke(defs, "SOR")); });
    std::printf(
        "stock overview, %d cards by name: open to first screen %s vs raw %s = %.1fx "
        "(target < 50 ms) %s\n",
        kCards, cas(pNas).c_str(), cas(pRaw).c_str(), pNas / pRaw, pNas < 0.05 ? "ok" : "MISSED");

    mem::MemTable t(KartaPohybDef());
    double kNas = 0, kRaw = 0;
    const int m = quick ? 1 : 3;
    const double zNas = nejlepsi(m, [&] { return zasobaNas(data, t, &kNas); });
    const double cNas = cpuNejlepsiho;
    const double zRaw = nejlepsi(m, [&] { return zasobaRaw(raw, defs, &kRaw); });
    const double cRaw = cpuNejlepsiho;
    double kSoub = 0;
    const double zSoub = nejlepsi(m, [&] { return zasobaRawSoubezne(raw, defs, &kSoub); });
    const double cSoub = cpuNejlepsiho;
    auto stejne = [](double a, double b) { return std::abs(a - b) < 1e-6 * std::max(1.0, std::abs(b)); };
    const bool shoda = stejne(kNas, kRaw) && stejne(kSoub, kRaw);
    std::printf(
        "stock at a date, property stock over a year (%lld variant rows): %s vs raw %s = "
        "%.1fx (target <= 2x; raw with the variants read beside the cards %s = %.1fx) %s%s\n",
        (long long)t.recordCount(), cas(zNas).c_str(), cas(zRaw).c_str(), zNas / zRaw,
        cas(zSoub).c_str(), zNas / zSoub, zNas <= 2 * zRaw ? "ok" : "MISSED",
        shoda ? "" : " (FIGURES DIFFER)");
    std::printf("  same, CPU time only: %s vs raw %s = %.1fx (raw beside the cards %s = %.1fx)\n",
                cas(cNas).c_str(), cas(cRaw).c_str(), cNas / cRaw, cas(cSoub).c_str(),
                cNas / cSoub);
    TDataPujc pujc(data);
    TDataSestavy ses(data, pujc);
    ses.Sestavy.DefaultDest = TReportSystem::rdPreview;
    int stran = 0;
    const double cela = nejlepsi(m, [&] { return zasobaCela(ses, &stran); });
    std::printf(
        "  the whole report: collection, text file and %d pages laid out: %s = %.1fx the raw "
        "pass\n",
        stran, cas(cela).c_str(), cela / zRaw);
    if (!ui::Messages::texts().isEmpty())
      std::printf("messages: %s\n", qPrintable(ui::Messages::texts().join(QLatin1Char('|'))));
    std::printf("load average after %s\n", zatez().c_str());
    return shoda ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
