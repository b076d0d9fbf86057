#include "bench/cases.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDate>
#include <cstdio>
#include <fstream>
#include <random>

#include "bench/rawdb.h"
#include "platform/db/database.h"
#include "platform/db/table.h"

namespace bench {
namespace {

constexpr size_t kKeys = 4096;  // random keys cycled through by the point cases
constexpr size_t kMask = kKeys - 1;

struct Key {
  QString q;      // for the table layer
  std::string s;  // for the raw statement (UTF-8)
};

struct Account {
  Key ext, pos, kav;
};

struct Keys {
  std::vector<Key> cards;     // existing card numbers
  std::vector<Key> prefixes;  // starts of item names, some in capitals
  std::vector<Account> accounts;
};

Key key(const std::string& s) { return {QString::fromStdString(s), s}; }

Keys makeKeys(RawDb& raw, const StoreSizes& z);
// The keys of the run, made once.
const Keys& theKeys(Env& e) {
  static const Keys keys = makeKeys(*e.raw, e.sizes);
  return keys;
}

Keys makeKeys(RawDb& raw, const StoreSizes& z) {
  Keys k;
  std::mt19937 rnd(7);
  for (size_t i = 0; i < kKeys; ++i) k.cards.push_back(key(cardNumber(1 + int(rnd() % unsigned(z.cards)))));

  std::vector<std::string> names;
  sqlite3_stmt* st = raw.prepare("SELECT \"SOR_NAC\" FROM \"Sor0001\"");
  while (sqlite3_step(st) == SQLITE_ROW)
    names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_reset(st);
  for (size_t i = 0; i < kKeys; ++i) {
    QString n = QString::fromStdString(names[rnd() % names.size()]);
    n.truncate(2 + int(rnd() % 7));
    if (i % 3 == 0) n = n.toUpper();  // names are searched typed in capitals too
    k.prefixes.push_back({n, n.toStdString()});
  }

  std::vector<Account> all;
  st = raw.prepare("SELECT \"SKL_EXT\", \"SKL_POS\", \"SKL_KAV\" FROM \"Skp0001\"");
  while (sqlite3_step(st) == SQLITE_ROW) {
    auto col = [&](int i) { return key(reinterpret_cast<const char*>(sqlite3_column_text(st, i))); };
    all.push_back({col(0), col(1), col(2)});
  }
  sqlite3_reset(st);
  for (size_t i = 0; i < kKeys; ++i) k.accounts.push_back(all[rnd() % all.size()]);
  return k;
}

// ORDER BY of the table layer for an index: its fields, then the row identity.
std::string orderBy(std::initializer_list<const char*> cols) {
  std::string s = " ORDER BY ";
  bool firstCol = true;
  for (const char* c : cols) {
    if (!firstCol) s += ", ";
    s += c;
    firstCol = false;
  }
  return s;
}

void finish(benchmark::State& st, long misses, double sink) {
  benchmark::DoNotOptimize(sink);
  if (misses) st.SkipWithError(("keys not found: " + std::to_string(misses)).c_str());
}

// ---- findKey

void findKeySorOurs(benchmark::State& st, Env& e, const Keys& k) {
  db::Table t(*e.d, "SOR");
  t.setIndex("KAV");
  t.open();
  size_t i = 0;
  long misses = 0;
  double sink = 0;
  for (auto _ : st) {
    if (!t.findKey({k.cards[i++ & kMask].q})) ++misses;
    sink += t["SOR_NAC"].asString().size();
  }
  finish(st, misses, sink);
}

void findKeySorRaw(benchmark::State& st, Env& e, const Keys& k) {
  RawDb& r = *e.raw;
  sqlite3_stmt* q = r.prepare("SELECT " + r.selectList("Sor0001") +
                              " FROM \"Sor0001\" WHERE \"SOR_KAV\" = ?1" +
                              orderBy({"\"SOR_KAV\"", "\"_rid\""}) + " LIMIT 1");
  size_t i = 0;
  long misses = 0;
  double sink = 0;
  for (auto _ : st) {
    bindText(q, 1, k.cards[i++ & kMask].s);
    if (sqlite3_step(q) == SQLITE_ROW) sink += readAllColumns(q);
    else ++misses;
    sqlite3_reset(q);
  }
  finish(st, misses, sink);
}

// Non-unique index, leading field only: the first journal row of a card.
void findKeyDenOurs(benchmark::State& st, Env& e, const Keys& k) {
  db::Table t(*e.d, "DEN");
  t.setIndex("KAV");
  t.open();
  size_t i = 0;
  long misses = 0;
  double sink = 0;
  for (auto _ : st) {
    if (!t.findKey({k.cards[i++ & kMask].q})) ++misses;
    sink += t["DEN_KUS"].asFloat();
  }
  finish(st, misses, sink);
}

void findKeyDenRaw(benchmark::State& st, Env& e, const Keys& k) {
  RawDb& r = *e.raw;
  sqlite3_stmt* q = r.prepare(
      "SELECT " + r.selectList("Den0001") + " FROM \"Den0001\" WHERE \"DEN_KAV\" = ?1" +
      orderBy({"\"DEN_KAV\"", "\"DEN_IND\"", "\"DEN_DAT\"", "\"DEN_RAD\""}) + " LIMIT 1");
  size_t i = 0;
  long misses = 0;
  double sink = 0;
  for (auto _ : st) {
    bindText(q, 1, k.cards[i++ & kMask].s);
    if (sqlite3_step(q) == SQLITE_ROW) sink += readAllColumns(q);
    else ++misses;
    sqlite3_reset(q);
  }
  finish(st, misses, sink);
}

// ---- findNearest on the Czech name index

void findNearestOurs(benchmark::State& st, Env& e, const Keys& k) {
  db::Table t(*e.d, "SOR");
  t.setIndex("NAC");
  t.open();
  size_t i = 0;
  double sink = 0;
  for (auto _ : st) {
    t.findNearest({k.prefixes[i++ & kMask].q});
    sink += t["SOR_KAV"].asString().size();
  }
  finish(st, 0, sink);
}

void findNearestRaw(benchmark::State& st, Env& e, const Keys& k) {
  RawDb& r = *e.raw;
  sqlite3_stmt* q = r.prepare("SELECT " + r.selectList("Sor0001") +
                              " FROM \"Sor0001\" WHERE \"SOR_NAC\" COLLATE CZ >= ?1" +
                              orderBy({"\"SOR_NAC\" COLLATE CZ", "\"_rid\""}) + " LIMIT 1");
  size_t i = 0;
  double sink = 0;
  for (auto _ : st) {
    bindText(q, 1, k.prefixes[i++ & kMask].s);
    if (sqlite3_step(q) == SQLITE_ROW) sink += readAllColumns(q);
    sqlite3_reset(q);
  }
  finish(st, 0, sink);
}

// ---- full scans of the journal

void scanOurs(benchmark::State& st, Env& e, const char* index) {
  db::Table t(*e.d, "DEN");
  t.setIndex(QString::fromLatin1(index));
  t.open();
  double sink = 0;
  long rows = 0;
  for (auto _ : st) {
    rows = 0;
    for (t.first(); !t.eof(); t.next()) {
      sink += t["DEN_KUS"].asFloat();
      sink += t["DEN_KAV"].asString().size();
      ++rows;
    }
  }
  if (rows != e.sizes.denRows) st.SkipWithError(("rows " + std::to_string(rows)).c_str());
  finish(st, 0, sink);
}

// The same scan with the two fields looked up once instead of by name per row.
void scanOursByIndex(benchmark::State& st, Env& e, const char* index) {
  db::Table t(*e.d, "DEN");
  t.setIndex(QString::fromLatin1(index));
  t.open();
  const int kus = t.fieldIndex(QStringLiteral("DEN_KUS")), kav = t.fieldIndex(QStringLiteral("DEN_KAV"));
  double sink = 0;
  long rows = 0;
  for (auto _ : st) {
    rows = 0;
    for (t.first(); !t.eof(); t.next()) {
      sink += t.value(kus).toDouble();
      sink += t.value(kav).toString().size();
      ++rows;
    }
  }
  if (rows != e.sizes.denRows) st.SkipWithError(("rows " + std::to_string(rows)).c_str());
  finish(st, 0, sink);
}

void scanRaw(benchmark::State& st, Env& e, const std::string& order) {
  RawDb& r = *e.raw;
  sqlite3_stmt* q = r.prepare("SELECT " + r.selectList("Den0001") + " FROM \"Den0001\"" + order);
  double sink = 0;
  long rows = 0;
  for (auto _ : st) {
    rows = 0;
    while (sqlite3_step(q) == SQLITE_ROW) {
      sink += readAllColumns(q);
      ++rows;
    }
    sqlite3_reset(q);
  }
  if (rows != e.sizes.denRows) st.SkipWithError(("rows " + std::to_string(rows)).c_str());
  finish(st, 0, sink);
}

// ---- range over one card's journal rows

double gRangeRows = 0;  // average rows of one range, for the label

void rangeOurs(benchmark::State& st, Env& e, const Keys& k) {
  db::Table t(*e.d, "DEN");
  t.setIndex("KAV");
  t.open();
  size_t i = 0;
  double sink = 0;
  long rows = 0, ranges = 0;
  for (auto _ : st) {
    const QString& card = k.cards[i++ & kMask].q;
    t.setRange({card}, {card});
    for (; !t.eof(); t.next()) {
      sink += t["DEN_KUS"].asFloat();
      sink += t["DEN_DAT"].asDate().day();
      ++rows;
    }
    ++ranges;
  }
  gRangeRows = ranges ? double(rows) / double(ranges) : 0;
  finish(st, 0, sink);
}

void rangeRaw(benchmark::State& st, Env& e, const Keys& k) {
  RawDb& r = *e.raw;
  sqlite3_stmt* q = r.prepare(
      "SELECT " + r.selectList("Den0001") + " FROM \"Den0001\" WHERE \"DEN_KAV\" = ?1" +
      orderBy({"\"DEN_KAV\"", "\"DEN_IND\"", "\"DEN_DAT\"", "\"DEN_RAD\""}));
  size_t i = 0;
  double sink = 0;
  for (auto _ : st) {
    bindText(q, 1, k.cards[i++ & kMask].s);
    while (sqlite3_step(q) == SQLITE_ROW) sink += readAllColumns(q);
    sqlite3_reset(q);
  }
  finish(st, 0, sink);
}

// ---- a loan posting: journal row, rental account, card; one transaction

struct PostingTables {
  db::Table zap, skp, sor;
  explicit PostingTables(db::Database& d) : zap(d, "ZAP"), skp(d, "SKP"), sor(d, "SOR") {
    skp.setIndex("KAV");
    sor.setIndex("KAV");
    zap.open();
    skp.open();
    sor.open();
  }
  // The statements of one posting; false when a key is missing or a post fails.
  bool post(const Account& a, int n) {
    const QDate day(2025, 3, 1);
    if (!skp.findKey({a.ext.q, a.pos.q, a.kav.q}) || !sor.findKey({a.kav.q})) return false;
    double held = skp["SKL_STA"].asFloat() + 1;
    zap.append();
    zap["ZAP_DAT"] = day;
    zap["ZAP_OPE"] = "ZAP";
    zap["ZAP_DOK"] = QStringLiteral("B%1").arg(n, 9, 10, QLatin1Char('0'));
    zap["ZAP_SKU"] = day;
    zap["ZAP_EXT"] = a.ext.q;
    zap["ZAP_POS"] = a.pos.q;
    zap["ZAP_KAV"] = a.kav.q;
    zap["ZAP_KUS"] = 1.0;
    zap["ZAP_STA"] = held;
    zap["ZAP_IND"] = "0";
    if (!zap.post()) return false;
    skp.edit();
    skp["SKL_STA"] = held;
    if (!skp.post()) return false;
    sor.edit();
    sor["SOR_PUJ"] = sor["SOR_PUJ"].asFloat() + 1;
    return sor.post();
  }
};

struct RawPosting {
  RawDb& r;
  sqlite3_stmt *ins, *acc, *card;
  explicit RawPosting(RawDb& raw) : r(raw) {
    ins = r.prepare(
        "INSERT INTO \"ZAP0001\" (\"ZAP_DAT\", \"ZAP_OPE\", \"ZAP_DOK\", \"ZAP_SKU\", \"ZAP_EXT\", "
        "\"ZAP_POS\", \"ZAP_KAV\", \"ZAP_KUS\", \"ZAP_STA\", \"ZAP_IND\") "
        "VALUES (?1, 'ZAP', ?2, ?1, ?3, ?4, ?5, 1.0, "
        "(SELECT \"SKL_STA\" + 1 FROM \"Skp0001\" WHERE \"SKL_EXT\" = ?3 AND \"SKL_POS\" = ?4 "
        "AND \"SKL_KAV\" = ?5), '0')");
    acc = r.prepare(
        "UPDATE \"Skp0001\" SET \"SKL_STA\" = \"SKL_STA\" + 1 WHERE \"SKL_EXT\" = ?1 AND "
        "\"SKL_POS\" = ?2 AND \"SKL_KAV\" = ?3");
    card = r.prepare("UPDATE \"Sor0001\" SET \"SOR_PUJ\" = \"SOR_PUJ\" + 1 WHERE \"SOR_KAV\" = ?1");
  }
  bool post(const Account& a, int n) {
    char dok[16];
    std::snprintf(dok, sizeof dok, "B%09d", n);
    sqlite3_bind_int64(ins, 1, QDate(2025, 3, 1).toJulianDay());
    sqlite3_bind_text(ins, 2, dok, -1, SQLITE_TRANSIENT);
    bindText(ins, 3, a.ext.s);
    bindText(ins, 4, a.pos.s);
    bindText(ins, 5, a.kav.s);
    bool ok = sqlite3_step(ins) == SQLITE_DONE;
    sqlite3_reset(ins);
    bindText(acc, 1, a.ext.s);
    bindText(acc, 2, a.pos.s);
    bindText(acc, 3, a.kav.s);
    ok = sqlite3_step(acc) == SQLITE_DONE && sqlite3_changes(r.handle()) == 1 && ok;
    sqlite3_reset(acc);
    bindText(card, 1, a.kav.s);
    ok = sqlite3_step(card) == SQLITE_DONE && sqlite3_changes(r.handle()) == 1 && ok;
    sqlite3_reset(card);
    return ok;
  }
};

// The statements the table layer issues for the same posting: each findKey
// reads the whole row, each post writes every column back by row identity.
struct RawLayerPosting {
  RawDb& r;
  RawPosting plain;
  sqlite3_stmt *selAcc, *selCard, *updAcc, *updCard;
  int accSta = -1, cardPuj = -1;
  explicit RawLayerPosting(RawDb& raw) : r(raw), plain(raw) {
    selAcc = r.prepare("SELECT " + r.selectList("Skp0001") +
                       " FROM \"Skp0001\" WHERE \"SKL_EXT\" = ?1 AND \"SKL_POS\" = ?2 AND "
                       "\"SKL_KAV\" = ?3" +
                       orderBy({"\"SKL_EXT\"", "\"SKL_POS\"", "\"SKL_KAV\"", "\"_rid\""}) + " LIMIT 1");
    selCard = r.prepare("SELECT " + r.selectList("Sor0001") + " FROM \"Sor0001\" WHERE \"SOR_KAV\" = ?1" +
                        orderBy({"\"SOR_KAV\"", "\"_rid\""}) + " LIMIT 1");
    updAcc = update("Skp0001", "SKL_STA", accSta);
    updCard = update("Sor0001", "SOR_PUJ", cardPuj);
  }
  // UPDATE t SET <every column> WHERE _rid = ?1; changed: column of `field`.
  sqlite3_stmt* update(const std::string& table, const std::string& field, int& changed) {
    std::string sets;
    auto cols = r.columns(table);
    for (size_t i = 1; i < cols.size(); ++i) {
      if (i > 1) sets += ", ";
      sets += quote(cols[i].name) + " = ?" + std::to_string(i + 1);
      if (cols[i].name == field) changed = int(i);
    }
    return r.prepare("UPDATE " + quote(table) + " SET " + sets + " WHERE \"_rid\" = ?1");
  }
  // Reads the row by key and writes it back whole with one column raised by 1.
  static bool rewrite(sqlite3_stmt* sel, sqlite3_stmt* upd, int changed) {
    if (sqlite3_step(sel) != SQLITE_ROW) {
      sqlite3_reset(sel);
      return false;
    }
    readAllColumns(sel);
    const int n = sqlite3_column_count(sel);
    sqlite3_bind_int64(upd, 1, sqlite3_column_int64(sel, 0));
    for (int i = 1; i < n; ++i) sqlite3_bind_value(upd, i + 1, sqlite3_column_value(sel, i));
    sqlite3_bind_double(upd, changed + 1, sqlite3_column_double(sel, changed) + 1);
    sqlite3_reset(sel);
    bool ok = sqlite3_step(upd) == SQLITE_DONE;
    sqlite3_reset(upd);
    return ok;
  }
  bool post(const Account& a, int n) {
    bindText(selAcc, 1, a.ext.s);
    bindText(selAcc, 2, a.pos.s);
    bindText(selAcc, 3, a.kav.s);
    bindText(selCard, 1, a.kav.s);
    char dok[16];
    std::snprintf(dok, sizeof dok, "B%09d", n);
    sqlite3_stmt* ins = plain.ins;
    sqlite3_bind_int64(ins, 1, QDate(2025, 3, 1).toJulianDay());
    sqlite3_bind_text(ins, 2, dok, -1, SQLITE_TRANSIENT);
    bindText(ins, 3, a.ext.s);
    bindText(ins, 4, a.pos.s);
    bindText(ins, 5, a.kav.s);
    bool ok = sqlite3_step(ins) == SQLITE_DONE;
    sqlite3_reset(ins);
    ok = rewrite(selAcc, updAcc, accSta) && ok;
    return rewrite(selCard, updCard, cardPuj) && ok;
  }
};

// Appended loan rows are removed afterwards, so that every run sees the same store.
struct ZapKeeper {
  RawDb& r;
  long long top;
  explicit ZapKeeper(RawDb& raw)
      : r(raw), top(raw.scalar("SELECT IFNULL(MAX(\"ZAP_RAD\"), 0) FROM \"ZAP0001\"")) {}
  ~ZapKeeper() {
    try {
      r.exec("DELETE FROM \"ZAP0001\" WHERE \"ZAP_RAD\" > " + std::to_string(top));
    } catch (...) {
    }
  }
};

void postingOurs(benchmark::State& st, Env& e, const Keys& k, int perTx) {
  ZapKeeper keep(*e.raw);
  PostingTables p(*e.d);
  size_t i = 0;
  long failed = 0;
  int n = 0;
  for (auto _ : st) {
    db::Transaction outer(*e.d);
    for (int j = 0; j < perTx; ++j) {
      db::Transaction tx(*e.d);  // joins the outer one
      if (!p.post(k.accounts[i++ & kMask], ++n) || !tx.commit()) ++failed;
    }
    if (!outer.commit()) ++failed;
  }
  if (failed) st.SkipWithError(("postings failed: " + std::to_string(failed)).c_str());
}

template <class Poster>
void postingRaw(benchmark::State& st, Env& e, const Keys& k, int perTx) {
  ZapKeeper keep(*e.raw);
  Poster p(*e.raw);
  sqlite3_stmt* begin = e.raw->prepare("BEGIN IMMEDIATE");
  sqlite3_stmt* commit = e.raw->prepare("COMMIT");
  size_t i = 0;
  long failed = 0;
  int n = 0;
  for (auto _ : st) {
    sqlite3_step(begin);
    sqlite3_reset(begin);
    for (int j = 0; j < perTx; ++j)
      if (!p.post(k.accounts[i++ & kMask], ++n)) ++failed;
    if (sqlite3_step(commit) != SQLITE_DONE) ++failed;
    sqlite3_reset(commit);
  }
  if (failed) st.SkipWithError(("postings failed: " + std::to_string(failed)).c_str());
}

// ---- a grid over the journal: count and the first screen; a screen at the end

constexpr int kScreen = 40;

void gridFirstOurs(benchmark::State& st, Env& e) {
  double sink = 0;
  for (auto _ : st) {
    db::Table t(*e.d, "DEN");
    t.setIndex("DAT");
    t.open();
    qint64 n = t.recordCount();
    auto rows = t.readRows(0, kScreen);
    sink += double(n) + double(rows.size());
  }
  finish(st, 0, sink);
}

std::string denByDate(RawDb& r) {
  return "SELECT " + r.selectList("Den0001") + " FROM \"Den0001\"" +
         orderBy({"\"DEN_DAT\"", "\"DEN_RAD\""});
}

void gridFirstRaw(benchmark::State& st, Env& e) {
  RawDb& r = *e.raw;
  sqlite3_stmt* count = r.prepare("SELECT COUNT(*) FROM \"Den0001\"");
  sqlite3_stmt* page = r.prepare(denByDate(r) + " LIMIT ?1 OFFSET ?2");
  double sink = 0;
  for (auto _ : st) {
    sqlite3_step(count);
    sink += double(sqlite3_column_int64(count, 0));
    sqlite3_reset(count);
    sqlite3_bind_int(page, 1, kScreen);
    sqlite3_bind_int64(page, 2, 0);
    while (sqlite3_step(page) == SQLITE_ROW) sink += readAllColumns(page);
    sqlite3_reset(page);
  }
  finish(st, 0, sink);
}

void gridEndOurs(benchmark::State& st, Env& e) {
  db::Table t(*e.d, "DEN");
  t.setIndex("DAT");
  t.open();
  qint64 n = t.recordCount();
  double sink = 0;
  for (auto _ : st) {
    auto rows = t.readRows(n - kScreen, kScreen);
    if (rows.size() != size_t(kScreen)) st.SkipWithError("short screen");
    sink += double(rows.size());
  }
  finish(st, 0, sink);
}

void gridEndRaw(benchmark::State& st, Env& e) {
  RawDb& r = *e.raw;
  sqlite3_stmt* page = r.prepare(denByDate(r) + " LIMIT ?1 OFFSET ?2");
  long long n = r.scalar("SELECT COUNT(*) FROM \"Den0001\"");
  double sink = 0;
  for (auto _ : st) {
    sqlite3_bind_int(page, 1, kScreen);
    sqlite3_bind_int64(page, 2, n - kScreen);
    while (sqlite3_step(page) == SQLITE_ROW) sink += readAllColumns(page);
    sqlite3_reset(page);
  }
  finish(st, 0, sink);
}

// What the end costs when reached by key from the other side of the index.
void gridEndKeyset(benchmark::State& st, Env& e) {
  RawDb& r = *e.raw;
  sqlite3_stmt* page = r.prepare("SELECT " + r.selectList("Den0001") + " FROM \"Den0001\"" +
                                 orderBy({"\"DEN_DAT\" DESC", "\"DEN_RAD\" DESC"}) + " LIMIT 40");
  double sink = 0;
  for (auto _ : st) {
    while (sqlite3_step(page) == SQLITE_ROW) sink += readAllColumns(page);
    sqlite3_reset(page);
  }
  finish(st, 0, sink);
}

long rssKb() {
  std::ifstream f("/proc/self/statm");
  long pages = 0, resident = 0;
  f >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

// VmHWM rather than getrusage's ru_maxrss: Linux carries ru_maxrss over
// exec, so a child would report its parent's peak.
long peakKb() {
  std::ifstream f("/proc/self/status");
  std::string w;
  while (f >> w)
    if (w == "VmHWM:") {
      long kb = 0;
      f >> kb;
      return kb;
    }
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

void registerCases(Env& e, std::vector<CaseInfo>& cases) {
  const Keys* k = &theKeys(e);
  Env* env = &e;
  using T = CaseInfo::Target;
  auto add = [&](const std::string& name, auto fn, benchmark::TimeUnit unit, bool scan) {
    auto* b = benchmark::RegisterBenchmark(name.c_str(), fn)->Unit(unit);
    if (scan) b->Iterations(1)->Repetitions(e.scanRepetitions);
    else b->MinTime(e.minTime)->Repetitions(e.repetitions);
  };

  auto point = [&](const char* id, const char* label, auto ours, auto raw, double limit) {
    cases.push_back({id, label, "", 1, T::Ratio, limit, {}});
    add(std::string(id) + "/ours", [=](benchmark::State& s) { ours(s, *env, *k); },
        benchmark::kMicrosecond, false);
    add(std::string(id) + "/raw", [=](benchmark::State& s) { raw(s, *env, *k); },
        benchmark::kMicrosecond, false);
  };
  point("findKey_SOR_KAV", "findKey SOR KAV", findKeySorOurs, findKeySorRaw, 3);
  point("findKey_DEN_KAV", "findKey DEN KAV (card, first row)", findKeyDenOurs, findKeyDenRaw, 3);
  point("findNearest_SOR_NAC", "findNearest SOR NAC (Czech)", findNearestOurs, findNearestRaw, 3);

  auto scan = [&](const char* id, const char* label, const char* index, std::string order) {
    cases.push_back({id, label, "row", double(e.sizes.denRows), T::Ratio, 3, {}});
    add(std::string(id) + "/ours", [=](benchmark::State& s) { scanOurs(s, *env, index); },
        benchmark::kMillisecond, true);
    add(std::string(id) + "/raw", [=](benchmark::State& s) { scanRaw(s, *env, order); },
        benchmark::kMillisecond, true);
    add(std::string(id) + "/ours-by-index", [=](benchmark::State& s) { scanOursByIndex(s, *env, index); },
        benchmark::kMillisecond, true);
  };
  scan("scan_DEN", "scan DEN next()", "", orderBy({"\"DEN_RAD\""}));
  scan("scan_DEN_DAT", "scan DEN next() by DAT", "DAT", orderBy({"\"DEN_DAT\"", "\"DEN_RAD\""}));

  point("range_DEN_KAV", "range DEN KAV one card", rangeOurs, rangeRaw, 3);

  auto posting = [&](const char* id, const char* label, int perTx) {
    cases.push_back({id, label, "", double(perTx), T::Ratio, 2, {}, true});
    add(std::string(id) + "/ours", [=](benchmark::State& s) { postingOurs(s, *env, *k, perTx); },
        benchmark::kMicrosecond, false);
    add(std::string(id) + "/raw", [=](benchmark::State& s) { postingRaw<RawPosting>(s, *env, *k, perTx); },
        benchmark::kMicrosecond, false);
    add(std::string(id) + "/layer-sql",
        [=](benchmark::State& s) { postingRaw<RawLayerPosting>(s, *env, *k, perTx); },
        benchmark::kMicrosecond, false);
  };
  posting("posting", "loan posting (3 statements, commit)", 1);
  posting("posting_batch", "loan posting, 100 in one transaction", 100);

  auto grid = [&](const char* id, const char* label, auto ours, auto raw, CaseInfo c) {
    c.id = id;
    c.label = label;
    cases.push_back(c);
    add(std::string(id) + "/ours", [=](benchmark::State& s) { ours(s, *env); },
        benchmark::kMillisecond, false);
    add(std::string(id) + "/raw", [=](benchmark::State& s) { raw(s, *env); },
        benchmark::kMillisecond, false);
  };
  grid("grid_first", "grid DEN: open + recordCount + first 40 rows", gridFirstOurs, gridFirstRaw,
       {{}, {}, "", 1, T::Milliseconds, 50, {}});
  grid("grid_end", "grid DEN: readRows of the last 40 rows", gridEndOurs, gridEndRaw,
       {{}, {}, "", 1, T::Note, 0, "no full load"});
  add("grid_end/keyset", [=](benchmark::State& s) { gridEndKeyset(s, *env); },
      benchmark::kMillisecond, false);
}

double rangeRowsSeen() { return gRangeRows; }

double walPagesPerPosting(Env& e, int variant) {
  const Keys& keys = theKeys(e);
  RawDb& r = *e.raw;
  ZapKeeper keep(r);
  auto frames = [&](const char* mode) {
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(r.handle(), (std::string("PRAGMA wal_checkpoint(") + mode + ")").c_str(),
                             -1, &st, nullptr),
          SQLITE_OK, r.handle(), "checkpoint");
    long long busy = -1, log = -1;
    if (sqlite3_step(st) == SQLITE_ROW) {
      busy = sqlite3_column_int64(st, 0);
      log = sqlite3_column_int64(st, 1);
    }
    sqlite3_finalize(st);
    return busy == 0 ? log : -1;
  };
  if (frames("TRUNCATE") != 0) return -1;
  const int n = 20;  // well below the automatic checkpoint (1000 pages)
  bool ok = true;
  if (variant == 0) {
    PostingTables p(*e.d);
    for (int i = 0; i < n; ++i) {
      db::Transaction tx(*e.d);
      ok = p.post(keys.accounts[size_t(i)], i) && tx.commit() && ok;
    }
  } else {
    RawPosting plain(r);
    RawLayerPosting layer(r);
    for (int i = 0; i < n; ++i) {
      r.exec("BEGIN IMMEDIATE");
      ok = (variant == 1 ? plain.post(keys.accounts[size_t(i)], i)
                         : layer.post(keys.accounts[size_t(i)], i)) && ok;
      r.exec("COMMIT");
    }
  }
  long long f = frames("PASSIVE");
  return ok && f >= 0 ? double(f) / n : -1;
}

int memoryChild(const QString& folder, bool ours) {
  const long start = rssKb();
  long grid = 0;
  double sink = 0;
  if (ours) {
    db::Database d;
    QString err;
    if (!openStore(d, folder, &err)) {
      std::fprintf(stderr, "%s\n", qPrintable(err));
      return 1;
    }
    long before = rssKb();
    {
      db::Table t(d, "DEN");
      t.setIndex("DAT");
      t.open();
      qint64 n = t.recordCount();
      sink += double(t.readRows(0, kScreen).size());
      sink += double(t.readRows(n / 2, kScreen).size());
      sink += double(t.readRows(n - kScreen, kScreen).size());
      grid = rssKb() - before;
    }
    db::Table t(d, "DEN");
    t.open();
    for (t.first(); !t.eof(); t.next()) sink += t["DEN_KUS"].asFloat();
    db::Table s(d, "SOR");
    s.setIndex("KAV");
    s.open();
    for (int i = 1; i <= 20000; ++i) sink += s.findKey({QString::fromStdString(cardNumber(i))});
  } else {
    RawDb r;
    r.open(storeFile(folder));
    long before = rssKb();
    sqlite3_stmt* count = r.prepare("SELECT COUNT(*) FROM \"Den0001\"");
    sqlite3_step(count);
    long long n = sqlite3_column_int64(count, 0);
    sqlite3_reset(count);
    sqlite3_stmt* page = r.prepare(denByDate(r) + " LIMIT ?1 OFFSET ?2");
    for (long long off : {0LL, n / 2, n - kScreen}) {
      sqlite3_bind_int(page, 1, kScreen);
      sqlite3_bind_int64(page, 2, off);
      while (sqlite3_step(page) == SQLITE_ROW) sink += readAllColumns(page);
      sqlite3_reset(page);
    }
    grid = rssKb() - before;
    sqlite3_stmt* all = r.prepare("SELECT " + r.selectList("Den0001") + " FROM \"Den0001\" ORDER BY \"DEN_RAD\"");
    while (sqlite3_step(all) == SQLITE_ROW) sink += readAllColumns(all);
    sqlite3_reset(all);
    sqlite3_stmt* q = r.prepare("SELECT " + r.selectList("Sor0001") +
                                " FROM \"Sor0001\" WHERE \"SOR_KAV\" = ?1 LIMIT 1");
    for (int i = 1; i <= 20000; ++i) {
      std::string c = cardNumber(i);
      bindText(q, 1, c);
      if (sqlite3_step(q) == SQLITE_ROW) sink += readAllColumns(q);
      sqlite3_reset(q);
    }
  }
  benchmark::DoNotOptimize(sink);
  std::printf("start %ld\npeak %ld\ngrid %ld\n", start, peakKb(), grid);
  return 0;
}

}  // namespace bench
