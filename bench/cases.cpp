#include "bench/cases.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <random>

#include "bench/kit.h"
#include "bench/rawdb.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"

namespace bench {
namespace {

Key key(const std::string& s) { return {QString::fromStdString(s), s}; }

std::shared_ptr<const Keys> makeKeys(Raw& raw, const StoreSizes& z) {
  auto k = std::make_shared<Keys>();
  std::mt19937 rnd(7);
  for (size_t i = 0; i < kKeys; ++i) k->cards.push_back(key(cardNumber(1 + int(rnd() % unsigned(z.cards)))));

  Stmt& names = raw.prepare("SELECT \"SOR_NAC\" FROM \"Sor0001\" ORDER BY \"_rid\"", true);
  const long n = names.run();
  for (size_t i = 0; i < kKeys; ++i) {
    QString s = QString::fromStdString(names.get(int(rnd() % unsigned(n)), 0).s);
    s.truncate(2 + int(rnd() % 7));
    if (i % 3 == 0) s = s.toUpper();  // names are searched typed in capitals too
    k->prefixes.push_back({s, s.toStdString()});
  }

  Stmt& acc = raw.prepare("SELECT \"SKL_EXT\", \"SKL_POS\", \"SKL_KAV\" FROM \"Skp0001\" ORDER BY \"_rid\"", true);
  const long m = acc.run();
  for (size_t i = 0; i < kKeys; ++i) {
    const int r = int(rnd() % unsigned(m));
    k->accounts.push_back({key(acc.get(r, 0).s), key(acc.get(r, 1).s), key(acc.get(r, 2).s)});
  }
  names.clear();
  acc.clear();
  return k;
}

// ---- point lookups: findKey, findNearest

struct Lookup {
  const char* table;
  const char* index;
  std::vector<Key> Keys::*keys;
  bool nearest;       // findNearest (a miss is no error)
  const char* field;  // read after each lookup
  bool number;
};

void lookupOurs(benchmark::State& st, Env& e, const Lookup& l) {
  const std::vector<Key>& keys = keysOf(e).*l.keys;
  db::Table t(*e.d, QString::fromLatin1(l.table));
  t.setIndex(QString::fromLatin1(l.index));
  t.open();
  size_t i = 0;
  long misses = 0;
  double sink = 0;
  for (auto _ : st) {
    const QString& k = keys[i++ & kMask].q;
    if (l.nearest) t.findNearest({k});
    else if (!t.findKey({k})) ++misses;
    sink += l.number ? t[l.field].asFloat() : double(t[l.field].asString().size());
  }
  finish(st, misses, sink);
}

// One statement with the key as its parameter, every row read: the raw side
// of the lookups and of the range.
void keyedRaw(benchmark::State& st, Env& e, std::vector<Key> Keys::*keysOfKind, const std::string& sql,
              bool mustFind) {
  const std::vector<Key>& keys = keysOf(e).*keysOfKind;
  Stmt& q = e.raw->prepare(sql);
  size_t i = 0;
  long misses = 0;
  double sink = 0;
  for (auto _ : st) {
    q.text(1, keys[i++ & kMask].s);
    if (q.run(sink) <= 0 && mustFind) ++misses;
  }
  finish(st, misses, sink);
}

std::string selectAll(Raw& r, const std::string& table) {
  return "SELECT " + r.selectList(table) + " FROM " + quote(table);
}

std::vector<Ord> denKav() { return {asc("DEN_KAV"), asc("DEN_IND"), asc("DEN_DAT"), asc("DEN_RAD")}; }

// ---- full scans of the journal

void scanOurs(benchmark::State& st, Env& e, const char* index, bool byNumber) {
  db::Table t(*e.d, "DEN");
  t.setIndex(QString::fromLatin1(index));
  t.open();
  const int kus = t.fieldIndex(QStringLiteral("DEN_KUS")), kav = t.fieldIndex(QStringLiteral("DEN_KAV"));
  double sink = 0;
  long rows = 0;
  for (auto _ : st) {
    rows = 0;
    for (t.first(); !t.eof(); t.next()) {
      if (byNumber) {  // the fields looked up once instead of by name per row
        sink += t.value(kus).toDouble();
        sink += double(t.value(kav).toString().size());
      } else {
        sink += t["DEN_KUS"].asFloat();
        sink += double(t["DEN_KAV"].asString().size());
      }
      ++rows;
    }
  }
  if (rows != e.sizes.denRows) st.SkipWithError(("rows " + std::to_string(rows)).c_str());
  finish(st, 0, sink);
}

void scanRaw(benchmark::State& st, Env& e, const std::vector<Ord>& order) {
  Stmt& q = e.raw->prepare(selectAll(*e.raw, "Den0001") + e.raw->orderBy(order));
  double sink = 0;
  long rows = 0;
  for (auto _ : st) rows = q.stream(sink);
  if (rows != e.sizes.denRows) st.SkipWithError(("rows " + std::to_string(rows)).c_str());
  finish(st, 0, sink);
}

// ---- range over one card's journal rows

void rangeOurs(benchmark::State& st, Env& e) {
  const Keys& k = keysOf(e);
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
  e.rangeRows = ranges ? double(rows) / double(ranges) : 0;
  finish(st, 0, sink);
}

// ---- a loan posting: journal row, rental account, card; one transaction

const QDate kPostingDay(2025, 3, 1);

std::string docNumber(int n) {
  char dok[16];
  std::snprintf(dok, sizeof dok, "B%09d", n);
  return dok;
}

struct PostingTables {
  db::Table zap, skp, sor;
  explicit PostingTables(db::Database& d) : zap(d, "ZAP"), skp(d, "SKP"), sor(d, "SOR") {
    // The fields the posting reads and writes, as a posting routine names them.
    skp.setUsedFields({"SKL_STA"});
    sor.setUsedFields({"SOR_PUJ"});
    skp.setIndex("KAV");
    sor.setIndex("KAV");
    zap.open();
    skp.open();
    sor.open();
  }
  // The statements of one posting; false when a key is missing or a post fails.
  bool post(const Account& a, int n) {
    const std::vector<bool> found =
        db::Table::findKeys({{skp, {a.ext.q, a.pos.q, a.kav.q}}, {sor, {a.kav.q}}});
    if (!found[0] || !found[1]) return false;
    double held = skp["SKL_STA"].asFloat() + 1;
    zap.append();
    zap["ZAP_DAT"] = kPostingDay;
    zap["ZAP_OPE"] = "ZAP";
    zap["ZAP_DOK"] = QString::fromStdString(docNumber(n));
    zap["ZAP_SKU"] = kPostingDay;
    zap["ZAP_EXT"] = a.ext.q;
    zap["ZAP_POS"] = a.pos.q;
    zap["ZAP_KAV"] = a.kav.q;
    zap["ZAP_KUS"] = 1.0;
    zap["ZAP_STA"] = held;
    zap["ZAP_IND"] = "0";
    if (!zap.postAhead()) return false;  // the row is not read back, as a posting routine writes it
    skp.edit();
    skp["SKL_STA"] = held;
    if (!skp.post()) return false;
    sor.edit();
    sor["SOR_PUJ"] = sor["SOR_PUJ"].asFloat() + 1;
    return sor.post();
  }
};

struct RawPosting {
  Stmt &ins, &acc, &card;
  explicit RawPosting(Raw& r)
      : ins(r.prepare(
            "INSERT INTO \"ZAP0001\" (\"ZAP_DAT\", \"ZAP_OPE\", \"ZAP_DOK\", \"ZAP_SKU\", \"ZAP_EXT\", "
            "\"ZAP_POS\", \"ZAP_KAV\", \"ZAP_KUS\", \"ZAP_STA\", \"ZAP_IND\") "
            "VALUES (?1, 'ZAP', ?2, ?1, ?3, ?4, ?5, 1.0, "
            "(SELECT \"SKL_STA\" + 1 FROM \"Skp0001\" WHERE \"SKL_EXT\" = ?3 AND \"SKL_POS\" = ?4 "
            "AND \"SKL_KAV\" = ?5), '0')")),
        acc(r.prepare(
            "UPDATE \"Skp0001\" SET \"SKL_STA\" = \"SKL_STA\" + 1 WHERE \"SKL_EXT\" = ?1 AND "
            "\"SKL_POS\" = ?2 AND \"SKL_KAV\" = ?3")),
        card(r.prepare("UPDATE \"Sor0001\" SET \"SOR_PUJ\" = \"SOR_PUJ\" + 1 WHERE \"SOR_KAV\" = ?1")) {}
  bool insert(const Account& a, int n) {
    ins.date(1, kPostingDay);
    ins.text(2, docNumber(n));
    ins.text(3, a.ext.s);
    ins.text(4, a.pos.s);
    ins.text(5, a.kav.s);
    return ins.run() >= 0;
  }
  bool post(const Account& a, int n) {
    bool ok = insert(a, n);
    acc.text(1, a.ext.s);
    acc.text(2, a.pos.s);
    acc.text(3, a.kav.s);
    ok = acc.run() >= 0 && acc.changes() == 1 && ok;
    card.text(1, a.kav.s);
    return card.run() >= 0 && card.changes() == 1 && ok;
  }
};

// The statements the table layer issues for the same posting: each findKey
// reads the whole row, each post writes every column back by row identity.
struct RawLayerPosting {
  RawPosting plain;
  int accSta = -1, cardPuj = -1, accColumns = 0, cardColumns = 0;
  Stmt &selAcc, &selCard, &updAcc, &updCard;
  explicit RawLayerPosting(Raw& r)
      : plain(r),
        selAcc(r.prepare(selectAll(r, "Skp0001") +
                             " WHERE \"SKL_EXT\" = ?1 AND \"SKL_POS\" = ?2 AND \"SKL_KAV\" = ?3" +
                             r.orderBy({asc("SKL_EXT"), asc("SKL_POS"), asc("SKL_KAV"), ident("_rid")}) +
                             " LIMIT 1",
                         true)),
        selCard(r.prepare(selectAll(r, "Sor0001") + " WHERE \"SOR_KAV\" = ?1" +
                              r.orderBy({asc("SOR_KAV"), ident("_rid")}) + " LIMIT 1",
                          true)),
        updAcc(update(r, "Skp0001", "SKL_STA", accSta, accColumns)),
        updCard(update(r, "Sor0001", "SOR_PUJ", cardPuj, cardColumns)) {}
  // UPDATE t SET <every column> WHERE _rid = ?1; changed: column of `field`.
  static Stmt& update(Raw& r, const std::string& table, const std::string& field, int& changed,
                      int& count) {
    std::string sets;
    auto cols = r.columns(table);
    count = int(cols.size());
    for (size_t i = 1; i < cols.size(); ++i) {
      if (i > 1) sets += ", ";
      sets += quote(cols[i]) + " = ?" + std::to_string(i + 1);
      if (cols[i] == field || cols[i] == lowerCase(field)) changed = int(i);
    }
    return r.prepare("UPDATE " + quote(table) + " SET " + sets + " WHERE \"_rid\" = ?1");
  }
  static std::string lowerCase(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }
  // Reads the row by key and writes it back whole with one column raised by 1.
  static bool rewriteAll(Stmt& sel, Stmt& upd, int changed, int columns) {
    if (sel.run() != 1) return false;
    for (int i = 0; i < columns; ++i) upd.value(i + 1, sel.get(0, i));
    upd.real(changed + 1, sel.number(0, changed) + 1);
    return upd.run() >= 0 && upd.changes() == 1;
  }
  bool post(const Account& a, int n) {
    selAcc.text(1, a.ext.s);
    selAcc.text(2, a.pos.s);
    selAcc.text(3, a.kav.s);
    selCard.text(1, a.kav.s);
    bool ok = plain.insert(a, n);
    ok = rewriteAll(selAcc, updAcc, accSta, accColumns) && ok;
    return rewriteAll(selCard, updCard, cardPuj, cardColumns) && ok;
  }
};

// The loan postings through the layer and raw, in turn: blocks of about 50
// postings of each side (one transaction of 100 when perTx is 100).
void postingAlternating(benchmark::State& st, Env& e, int perTx) {
  const Keys& k = keysOf(e);
  PostingTables p(*e.d);
  RawPosting q(*e.raw);
  size_t i = 0, j = 0;
  auto ours = [&](int n) {
    db::Transaction outer(*e.d);
    bool ok = true;
    for (int m = 0; m < perTx; ++m) {
      db::Transaction tx(*e.d);  // joins the outer one
      ok = p.post(k.accounts[i++ & kMask], n * perTx + m) && tx.commit() && ok;
    }
    return outer.commit() && ok;
  };
  auto raw = [&](int n) {
    e.raw->beginWrite();
    bool ok = true;
    for (int m = 0; m < perTx; ++m) ok = q.post(k.accounts[j++ & kMask], n * perTx + m) && ok;
    return e.raw->commit() && ok;
  };
  alternating(st, e, keepLoans, std::max(1, kBlockPostings / perTx), ours, raw);
}

// The raw statements shaped as the layer's, measured on their own.
void layerSqlPosting(benchmark::State& st, Env& e, int perTx) {
  const Keys& k = keysOf(e);
  RawLayerPosting p(*e.raw);
  size_t i = 0;
  postings(st, e, keepLoans, [&](int n) {
    e.raw->beginWrite();
    bool ok = true;
    for (int j = 0; j < perTx; ++j) ok = p.post(k.accounts[i++ & kMask], n * perTx + j) && ok;
    return e.raw->commit() && ok;
  });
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

void gridEndOurs(benchmark::State& st, Env& e) {
  db::Table t(*e.d, "DEN");
  t.setIndex("DAT");
  t.open();
  qint64 n = t.recordCount();
  double sink = 0;
  for (auto _ : st) {
    // As the grid reads it: with the count it knows, from the nearer end.
    auto rows = t.readRows(n - kScreen, kScreen, n);
    if (rows.size() != size_t(kScreen)) st.SkipWithError("short screen");
    sink += double(rows.size());
  }
  finish(st, 0, sink);
}

// The journal in date order, open, in a list window of 800 x 600 pixels.
void journalGrid(db::Table& t, ui::Grid& grid) {
  t.setIndex("DAT");
  t.open();
  grid.resize(800, 600);
  grid.setDataset(t);
}

// A list window that tells when it has painted its rows.
class TimedGrid : public ui::Grid {
 public:
  QElapsedTimer clock;
  qint64 paintedAt = -1;  // ns on the clock

 protected:
  void paintEvent(QPaintEvent* e) override {
    ui::Grid::paintEvent(e);
    if (paintedAt < 0 && model() && model()->rowCount() > 0) paintedAt = clock.nsecsElapsed();
  }
};

// The journal in a list window (ui::Grid) of 800 x 600 pixels: a new window
// until its first screen is painted, as a user sees it: made, shown, and the
// event loop run until the window has painted its rows (whatever the loop
// does before that paint counts; what it does after it, the count of the
// rows, does not); or Ctrl+End in a window that shows the first screen
// until the last screen is painted.
void gridWindowOurs(benchmark::State& st, Env& e, bool last) {
  double sink = 0;
  auto key = [](QWidget& w, int k, Qt::KeyboardModifiers mods) {
    QKeyEvent press(QEvent::KeyPress, k, mods);
    QCoreApplication::sendEvent(&w, &press);
  };
  if (!last) {
    for (auto _ : st) {
      QElapsedTimer clock;
      clock.start();
      {
        db::Table t(*e.d, "DEN");
        TimedGrid grid;
        grid.clock = clock;
        journalGrid(t, grid);
        grid.show();
        QTimer wake;  // so that a window that never paints does not hang the run
        wake.start(100);
        while (grid.paintedAt < 0 && clock.elapsed() < 5000)
          QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (grid.paintedAt < 0) {
          st.SkipWithError("the window did not paint its rows");
          break;
        }
        st.SetIterationTime(double(grid.paintedAt) / 1e9);
        sink += double(grid.width());
        grid.hide();
      }
      QCoreApplication::processEvents();
    }
  } else {
    db::Table t(*e.d, "DEN");
    ui::Grid grid;
    journalGrid(t, grid);
    grid.show();
    for (auto _ : st) {
      st.PauseTiming();
      // Nothing of the end kept from the last round, neither by the window
      // nor by the table (the positions of the rows it read).
      t.setIndex("DAT");
      grid.datasetModel()->reload();
      grid.datasetModel()->rowCount();
      grid.grab();
      // The count, which follows the first screen.
      QElapsedTimer waited;
      waited.start();
      QTimer wake;
      wake.start(100);
      while (!grid.datasetModel()->countKnown() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      const bool counted = grid.datasetModel()->countKnown();
      key(grid, Qt::Key_Home, Qt::ControlModifier);
      grid.grab();
      st.ResumeTiming();
      if (!counted) {
        st.SkipWithError("the rows were not counted");
        break;
      }
      key(grid, Qt::Key_End, Qt::ControlModifier);
      sink += double(grid.grab().width());
      if (grid.datasetModel()->currentRow() != int(e.sizes.denRows) - 1) st.SkipWithError("not at the end");
    }
  }
  finish(st, 0, sink);
}

// ---- moves far from the ends of the journal by date (no count known)

// The key (date, row) of the row at position pos of the journal by date.
QVariantList denKeyAt(Env& e, qint64 pos) {
  db::Table t(*e.d, "DEN");
  t.setIndex("DAT");
  t.open();
  const qint64 n = t.recordCount();
  if (!t.moveTo(pos, n)) return {};
  return {t["DEN_DAT"].asDate(), t["DEN_RAD"].asInteger()};
}

// The first row of the day of the row at a tenth of the journal: a screen
// up from it reaches the days before.
QVariantList pageUpStart(Env& e) {
  const QVariantList at = denKeyAt(e, qint64(e.sizes.denRows) / 10);
  db::Table t(*e.d, "DEN");
  t.setIndex("DAT");
  t.open();
  if (at.isEmpty() || !t.findNearest({at.value(0)})) return {};
  return {t["DEN_DAT"].asDate(), t["DEN_RAD"].asInteger()};
}

// A journal cursor on the date index, set anew before each round so that
// nothing is kept from the round before; place (not timed) and move (timed)
// say whether they found their row.
template <class Place, class Move>
void coldJournal(benchmark::State& st, Env& e, Place place, Move move) {
  db::Table t(*e.d, "DEN");
  t.open();
  long misses = 0;
  double sink = 0;
  for (auto _ : st) {
    st.PauseTiming();
    t.setIndex("DAT");
    if (!place(t)) ++misses;
    st.ResumeTiming();
    if (!move(t)) ++misses;
    sink += t["DEN_KUS"].asFloat();
  }
  finish(st, misses, sink);
}

// A screen up (prior() 40 times) from the first row of a day at a tenth of
// the journal, none of its rows read before.
void pageUpOurs(benchmark::State& st, Env& e) {
  const QVariantList key = pageUpStart(e);
  coldJournal(
      st, e, [&](db::Table& t) { return t.findKey(key); },
      [](db::Table& t) {
        for (int i = 0; i < kScreen; ++i) t.prior();
        return true;
      });
}

void pageUpRaw(benchmark::State& st, Env& e) {
  const QVariantList key = pageUpStart(e);
  Raw& r = *e.raw;
  Stmt& q = r.prepare(selectAll(r, "Den0001") +
                      " WHERE (\"DEN_DAT\", \"DEN_RAD\") < (?1, ?2)" +
                      r.orderBy({dsc("DEN_DAT"), dsc("DEN_RAD")}) + " LIMIT 40");
  long misses = 0;
  double sink = 0;
  for (auto _ : st) {
    q.date(1, key.value(0).toDate());
    q.integer(2, key.value(1).toLongLong());
    if (q.run(sink) != kScreen) ++misses;
  }
  finish(st, misses, sink, "short screen");
}

// A list window's reload (its rows changed) while the cursor stands on the
// row at pos: the window reads nothing yet, but it asks where that row is.
void reloadOurs(benchmark::State& st, Env& e, qint64 pos) {
  const QVariantList key = denKeyAt(e, pos);
  db::Table t(*e.d, "DEN");
  ui::Grid grid;
  journalGrid(t, grid);
  long misses = t.findKey(key) ? 0 : 1;
  for (auto _ : st) {
    grid.datasetModel()->reload();
    if (grid.datasetModel()->currentRow() != pos) ++misses;
  }
  finish(st, misses, 0, "position wrong");
}

void reloadRaw(benchmark::State& st, Env& e, qint64 pos) {
  const QVariantList key = denKeyAt(e, pos);
  Raw& r = *e.raw;
  Stmt& q = r.prepare("SELECT COUNT(*) FROM \"Den0001\" WHERE (\"DEN_DAT\", \"DEN_RAD\") < (?1, ?2)", true);
  long misses = 0;
  for (auto _ : st) {
    q.date(1, key.value(0).toDate());
    q.integer(2, key.value(1).toLongLong());
    if (q.run() != 1 || (long long)q.number(0, 0) != pos) ++misses;
  }
  finish(st, misses, 0, "position wrong");
}

// A move to the row at pos of a table of which nothing was read, without
// the count of its rows.
void moveToOurs(benchmark::State& st, Env& e, qint64 pos) {
  coldJournal(
      st, e, [](db::Table&) { return true; }, [pos](db::Table& t) { return t.moveTo(pos); });
}

void moveToRaw(benchmark::State& st, Env& e, qint64 pos) {
  Raw& r = *e.raw;
  Stmt& q = r.prepare(selectAll(r, "Den0001") + r.orderBy({asc("DEN_DAT"), asc("DEN_RAD")}) +
                      " LIMIT 1 OFFSET ?1");
  long misses = 0;
  double sink = 0;
  for (auto _ : st) {
    q.integer(1, pos);
    if (q.run(sink) != 1) ++misses;
  }
  finish(st, misses, sink);
}

std::string denByDate(Raw& r) {
  return selectAll(r, "Den0001") + r.orderBy({asc("DEN_DAT"), asc("DEN_RAD")});
}

// first: COUNT(*) and the first screen; else the screen at the end.
void gridRaw(benchmark::State& st, Env& e, bool first) {
  Raw& r = *e.raw;
  Stmt& count = r.prepare("SELECT COUNT(*) FROM \"Den0001\"", true);
  Stmt& page = r.prepare(denByDate(r) + " LIMIT ?1 OFFSET ?2");
  count.run();
  const long long n = (long long)count.number(0, 0);
  double sink = 0;
  for (auto _ : st) {
    if (first) {
      count.run();
      sink += count.number(0, 0);
    }
    page.integer(1, kScreen);
    page.integer(2, first ? 0 : n - kScreen);
    page.run(sink);
  }
  finish(st, 0, sink);
}

// A screen by key, from the start or from the end of the index.
void gridScreenRaw(benchmark::State& st, Env& e, bool last) {
  Raw& r = *e.raw;
  Stmt& page = r.prepare(selectAll(r, "Den0001") +
                         (last ? r.orderBy({dsc("DEN_DAT"), dsc("DEN_RAD")}) : r.orderBy({asc("DEN_DAT"), asc("DEN_RAD")})) +
                         " LIMIT 40");
  double sink = 0;
  for (auto _ : st) page.run(sink);
  finish(st, 0, sink);
}

// What the end costs when reached by key from the other side of the index.
void gridEndKeyset(benchmark::State& st, Env& e) {
  Raw& r = *e.raw;
  Stmt& page = r.prepare(selectAll(r, "Den0001") + r.orderBy({dsc("DEN_DAT"), dsc("DEN_RAD")}) + " LIMIT 40");
  double sink = 0;
  for (auto _ : st) page.run(sink);
  finish(st, 0, sink);
}

long rssKb() {
  std::ifstream f("/proc/self/statm");
  long pages = 0, resident = 0;
  f >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

void keepLoans(Keeper& k) {
  k.journal("ZAP0001", "ZAP_RAD");
  k.figures("Skp0001", {"SKL_STA"});
  k.figures("Sor0001", {"SOR_PUJ"});
}

void checkMessages(benchmark::State& st) {
  if (ui::Messages::recorded().isEmpty()) return;
  std::string m = "message shown: " + ui::Messages::texts().first().toStdString();
  ui::Messages::clearRecorded();
  st.SkipWithError(m.c_str());
}

const Keys& keysOf(Env& e) {
  if (!e.keys) e.keys = makeKeys(*e.raw, e.sizes);
  return *e.keys;
}

// ---- Keeper

Keeper::~Keeper() {
  try {
    Raw& r = *e_.raw;
    for (const auto& j : journals_)
      r.exec("DELETE FROM " + quote(j.table) + " WHERE " + quote(j.id) + " > " + std::to_string(j.top));
    for (const auto& f : figures_) {
      auto now = read(f);
      std::string sets;
      for (size_t i = 0; i < f.cols.size(); ++i)
        sets += (i ? ", " : "") + quote(f.cols[i]) + " = ?" + std::to_string(i + 2);
      Stmt& upd = r.prepare("UPDATE " + quote(f.table) + " SET " + sets + " WHERE \"_rid\" = ?1");
      r.beginWrite();
      for (size_t k = 0; k < f.rows.size() && k < now.size(); ++k) {
        if (f.rows[k] == now[k]) continue;
        for (size_t i = 0; i < f.rows[k].size(); ++i) upd.value(int(i) + 1, f.rows[k][i]);
        upd.run();
      }
      r.commit();
    }
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "The store could not be put back: %s\n", ex.what());
  }
  // The layer's cursors must not trust what they read before.
  e_.d->touchAll();
}

void Keeper::journal(const std::string& table, const std::string& idCol) {
  journals_.push_back({table, idCol,
                       e_.raw->scalar("SELECT COALESCE(MAX(" + quote(idCol) + "), 0) FROM " + quote(table))});
}

std::vector<std::vector<Val>> Keeper::read(const Figures& f) {
  std::string cols = "\"_rid\"";
  for (const auto& c : f.cols) cols += ", " + quote(c);
  Stmt& q = e_.raw->prepare("SELECT " + cols + " FROM " + quote(f.table) + " ORDER BY \"_rid\"", true);
  const long n = q.run();
  std::vector<std::vector<Val>> rows;
  for (long r = 0; r < n; ++r) {
    std::vector<Val> row;
    for (size_t c = 0; c <= f.cols.size(); ++c) row.push_back(q.get(int(r), int(c)));
    rows.push_back(std::move(row));
  }
  q.clear();
  return rows;
}

void Keeper::figures(const std::string& table, const std::vector<std::string>& cols) {
  Figures f{table, cols, {}};
  f.rows = read(f);
  figures_.push_back(std::move(f));
}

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

void defineCase(Env& e, std::vector<CaseInfo>& cases, CaseInfo c, const std::vector<Variant>& variants,
                benchmark::TimeUnit unit, bool scan) {
  for (const auto& [name, fn] : variants) {
    auto* b = benchmark::RegisterBenchmark((e.prefix + c.id + "/" + name).c_str(), fn)->Unit(unit);
    if (c.manualTime && std::string(name) == "ours") b->UseManualTime();
    if (c.alternate && std::string(name) == "alternating") b->Iterations(e.rounds)->Repetitions(e.repetitions);
    else if (scan) b->Iterations(1)->Repetitions(e.scanRepetitions);
    else b->MinTime(e.minTime)->Repetitions(e.repetitions);
  }
  c.id = e.prefix + c.id;
  c.engine = e.engine;
  cases.push_back(std::move(c));
}

void registerCases(Env& e, std::vector<CaseInfo>& cases) {
  Env* env = &e;
  Raw& r = *e.raw;
  using T = CaseInfo::Target;
  auto define = [&](CaseInfo c, std::vector<Variant> variants, benchmark::TimeUnit unit,
                    bool scan = false) { defineCase(e, cases, std::move(c), variants, unit, scan); };
  // A key search on the embedded store is held to 1.3x, everything else to 2x.
  auto point = [&](const char* id, const char* label, Lookup l, std::string sql) {
    const double limit = !l.nearest && e.prefix.empty() ? 1.3 : 2;
    define({id, label, "", 1, T::Ratio, limit}, {{"ours", [=](benchmark::State& s) { lookupOurs(s, *env, l); }},
                         {"raw", [=](benchmark::State& s) { keyedRaw(s, *env, l.keys, sql, !l.nearest); }}},
           benchmark::kMicrosecond);
  };
  point("findKey_SOR_KAV", "findKey SOR KAV", {"SOR", "KAV", &Keys::cards, false, "SOR_NAC", false},
        selectAll(r, "Sor0001") + " WHERE \"SOR_KAV\" = ?1" + r.orderBy({asc("SOR_KAV"), ident("_rid")}) +
            " LIMIT 1");
  point("findKey_DEN_KAV", "findKey DEN KAV (card, first row)",
        {"DEN", "KAV", &Keys::cards, false, "DEN_KUS", true},
        selectAll(r, "Den0001") + " WHERE \"DEN_KAV\" = ?1" + r.orderBy(denKav()) + " LIMIT 1");
  point("findNearest_SOR_NAC", "findNearest SOR NAC (Czech)",
        {"SOR", "NAC", &Keys::prefixes, true, "SOR_KAV", false},
        selectAll(r, "Sor0001") + " WHERE \"SOR_NAC\" COLLATE CZ >= ?1" +
            r.orderBy({cz("SOR_NAC"), ident("_rid")}) + " LIMIT 1");

  auto scan = [&](const char* id, const char* label, const char* index, std::vector<Ord> order) {
    define({id, label, "row", double(e.sizes.denRows), T::Ratio, 2},
           {{"ours", [=](benchmark::State& s) { scanOurs(s, *env, index, false); }},
            {"raw", [=](benchmark::State& s) { scanRaw(s, *env, order); }},
            {"ours-by-index", [=](benchmark::State& s) { scanOurs(s, *env, index, true); }}},
           benchmark::kMillisecond, true);
  };
  scan("scan_DEN", "scan DEN next()", "", {ident("DEN_RAD")});
  scan("scan_DEN_DAT", "scan DEN next() by DAT", "DAT", {asc("DEN_DAT"), asc("DEN_RAD")});

  {
    CaseInfo c{"range_DEN_KAV", "range DEN KAV one card", "", 1, T::Ratio, 2};
    c.labelSuffix = [env] { return " (" + std::to_string(int(std::lround(env->rangeRows))) + " rows)"; };
    std::string sql = selectAll(r, "Den0001") + " WHERE \"DEN_KAV\" = ?1" + r.orderBy(denKav());
    define(c, {{"ours", [=](benchmark::State& s) { rangeOurs(s, *env); }},
               {"raw", [=](benchmark::State& s) { keyedRaw(s, *env, &Keys::cards, sql, false); }}},
           benchmark::kMicrosecond);
  }

  auto posting = [&](const char* id, const char* label, int perTx) {
    // Within 1.5x of the raw statements on both engines.
    CaseInfo c{id, label, "", double(perTx), T::Ratio, 1.5};
    c.waitsForDisk = true;
    c.alternate = true;
    define(c, {{"alternating", [=](benchmark::State& s) { postingAlternating(s, *env, perTx); }},
               {"layer-sql", [=](benchmark::State& s) { layerSqlPosting(s, *env, perTx); }}},
           benchmark::kMicrosecond);
  };
  posting("posting", "loan posting (3 statements, commit)", 1);
  posting("posting_batch", "loan posting, 100 in one transaction", 100);

  define({"grid_first", "grid DEN: open + recordCount + first 40 rows", "", 1, T::Note, 0,
          "the count, which a list window no longer waits for"},
         {{"ours", [=](benchmark::State& s) { gridFirstOurs(s, *env); }},
          {"raw", [=](benchmark::State& s) { gridRaw(s, *env, true); }}},
         benchmark::kMillisecond);
  CaseInfo firstScreen{"grid_window_first", "grid window DEN by DAT: first screen painted", "", 1,
                       T::Milliseconds, 50};
  firstScreen.manualTime = true;
  define(firstScreen,
         {{"ours", [=](benchmark::State& s) { gridWindowOurs(s, *env, false); }},
          {"raw", [=](benchmark::State& s) { gridScreenRaw(s, *env, false); }}},
         benchmark::kMillisecond);
  define({"grid_window_last", "grid window DEN by DAT: Ctrl+End, last screen painted", "", 1, T::Milliseconds, 50},
         {{"ours", [=](benchmark::State& s) { gridWindowOurs(s, *env, true); }},
          {"raw", [=](benchmark::State& s) { gridScreenRaw(s, *env, true); }}},
         benchmark::kMillisecond);
  define({"grid_end", "grid DEN: readRows of the last 40 rows", "", 1, T::Note, 0, "no full load"},
         {{"ours", [=](benchmark::State& s) { gridEndOurs(s, *env); }},
          {"raw", [=](benchmark::State& s) { gridRaw(s, *env, false); }},
          {"keyset", [=](benchmark::State& s) { gridEndKeyset(s, *env); }}},
         benchmark::kMillisecond);

  {
    const qint64 n = qint64(e.sizes.denRows);
    define({"page_up", "Page Up far from the end: prior() 40 times from a day's first row at a tenth", "", 1,
            T::Milliseconds, 20},
           {{"ours", [=](benchmark::State& s) { pageUpOurs(s, *env); }},
            {"raw", [=](benchmark::State& s) { pageUpRaw(s, *env); }}},
           benchmark::kMillisecond);
    CaseInfo reload{"grid_reload", "recNo() after a list window's reload, the cursor on row 20", "", 1,
                    T::Milliseconds, 20};
    reload.diagnostics = {{"middle", "on the middle row"}};
    define(reload,
           {{"ours", [=](benchmark::State& s) { reloadOurs(s, *env, 20); }},
            {"raw", [=](benchmark::State& s) { reloadRaw(s, *env, 20); }},
            {"middle", [=](benchmark::State& s) { reloadOurs(s, *env, n / 2); }}},
           benchmark::kMillisecond);
    // The 20 ms hold on the embedded store; a server walks half of the
    // index for the middle row as its own OFFSET does.
    CaseInfo move{"move_to", "moveTo(offset) without the count, to the middle row", "", 1,
                  T::Milliseconds, 20};
    if (e.raw->server()) {
      move.target = T::Note;
      move.note = "no set target on the server: raw is its OFFSET";
    }
    move.diagnostics = {{"near", "to row 10,000"}};
    define(move,
           {{"ours", [=](benchmark::State& s) { moveToOurs(s, *env, n / 2); }},
            {"raw", [=](benchmark::State& s) { moveToRaw(s, *env, n / 2); }},
            {"near", [=](benchmark::State& s) { moveToOurs(s, *env, 10000); }}},
           benchmark::kMillisecond);
  }

  registerDataCases(e, cases);
  registerRentCases(e, cases);
}

double walPagesPerPosting(Env& e, int variant) {
  if (e.raw->server()) return -1;
  const Keys& keys = keysOf(e);
  Raw& r = *e.raw;
  Keeper keep(e);
  keepLoans(keep);
  auto frames = [&](const char* mode) {
    Stmt& st = r.prepare(std::string("PRAGMA wal_checkpoint(") + mode + ")", true);
    if (st.run() != 1) return -1LL;
    return st.number(0, 0) == 0 ? (long long)st.number(0, 1) : -1LL;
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
      r.beginWrite();
      ok = (variant == 1 ? plain.post(keys.accounts[size_t(i)], i)
                         : layer.post(keys.accounts[size_t(i)], i)) && ok;
      ok = r.commit() && ok;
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
      sink += double(t.readRows(0, kScreen, n).size());
      sink += double(t.readRows(n / 2, kScreen, n).size());
      sink += double(t.readRows(n - kScreen, kScreen, n).size());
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
    RawDb db;
    db.open(storeFile(folder));
    auto raw = sqliteBaseline(db);
    Raw& r = *raw;
    long before = rssKb();
    Stmt& count = r.prepare("SELECT COUNT(*) FROM \"Den0001\"", true);
    count.run();
    const long long n = (long long)count.number(0, 0);
    Stmt& page = r.prepare(denByDate(r) + " LIMIT ?1 OFFSET ?2");
    for (long long off : {0LL, n / 2, n - kScreen}) {
      page.integer(1, kScreen);
      page.integer(2, off);
      page.run(sink);
    }
    grid = rssKb() - before;
    r.prepare(selectAll(r, "Den0001") + r.orderBy({ident("DEN_RAD")})).stream(sink);
    Stmt& q = r.prepare(selectAll(r, "Sor0001") + " WHERE \"SOR_KAV\" = ?1 LIMIT 1");
    for (int i = 1; i <= 20000; ++i) {
      q.text(1, cardNumber(i));
      q.run(sink);
    }
  }
  benchmark::DoNotOptimize(sink);
  std::printf("start %ld\npeak %ld\ngrid %ld\n", start, peakKb(), grid);
  return 0;
}

}  // namespace bench
