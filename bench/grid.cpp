// dravix-bench-grid: Ctrl+End in the stock journal's overview window
// ("Přehled účetních pohybů skladu", the journal by date) the way a user
// presses it: right after the window painted its first screen, while its
// rows are not counted yet; on stores of 1,000,000 and 10,000,000 journal
// rows, beside the raw statements that give the same screens, and the peak
// resident size of a process that opens the window and goes to its end
// beside one that reads the same rows raw.
//
//   build/bench/dravix-bench-grid                   both sizes (the large store
//                                                   takes a few minutes the first time)
//   build/bench/dravix-bench-grid --rows=1000000    one size
//   build/bench/dravix-bench-grid --quick           3 rounds instead of 11
//   build/bench/dravix-bench-grid --store=DIR       where the stores are kept
//                                                   (default build/bench-store-grid)
//
// A round: the journal opened anew (as the menu opens it), the window made
// and shown; its first screen painted (the time from its making); then the
// key, delivered right after that paint (before anything the paint left to
// the event loop, the count among it), handled and the last screen painted
// (the time of the key). Then, while the rows are counted (a part between
// events) and 300 ms after, keys one after another (up, down, a screen up,
// a screen down), each from its posting until its screen is painted: the
// longest of them is the window's longest answer. The count must have been
// made once and only once, and the cursor stand on the journal's last row.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/baseline.h"
#include "bench/rawdb.h"
#include "bench/run_home.h"
#include "bench/store.h"
#include "bench/timing.h"
#include "core/tdata.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "controls/editlumeta.h"
#include "stock/pohyby.h"

#include <QRadioButton>

namespace {

constexpr int kScreen = 40;

long statusKb(const char* key) {
  std::ifstream f("/proc/self/status");
  std::string w;
  while (f >> w)
    if (w == key) {
      long kb = 0;
      f >> kb;
      return kb;
    }
  return -1;
}
long rssKb() { return statusKb("VmRSS:"); }
long peakKb() { return statusKb("VmHWM:"); }  // VmHWM: ru_maxrss survives exec

void pump(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The window's grid: notes its first paint with rows, and takes the key
// posted before that paint, right after it: handles it at once and paints
// the screen it leads to before anything else runs.
class Watch : public QObject {
 public:
  Watch(ui::Grid& g, QElapsedTimer& clock) : g_(g), clock_(clock) {
    g.viewport()->installEventFilter(this);
    g.installEventFilter(this);
  }
  qint64 firstPaint = -1;  // ns on the clock
  qint64 keyNs = -1;       // the key handled and the last screen painted
  bool countedBeforeKey = false;
  // The keys after it while the rows are counted.
  qint64 probePosted = -1;  // ns on the clock, -1: none waiting
  qint64 probeLongest = 0;  // ns
  int probes = 0;
  void probe(int key) {
    probePosted = clock_.nsecsElapsed();
    QCoreApplication::postEvent(&g_, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == g_.viewport() && e->type() == QEvent::Paint && inKey_) paintedInKey_ = true;
    if (o == g_.viewport() && e->type() == QEvent::Paint && firstPaint < 0 && g_.model() &&
        g_.model()->rowCount() > 0) {
      firstPaint = clock_.nsecsElapsed();
      // The user's key, right after this paint.
      QCoreApplication::postEvent(&g_, new QKeyEvent(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier));
      return false;
    }
    if (o == &g_ && e->type() == QEvent::KeyPress && !inKey_ && keyNs >= 0 && probePosted >= 0) {
      // A key while the count goes on: from its posting to its screen painted.
      auto* k = static_cast<QKeyEvent*>(e);
      inKey_ = true;
      paintedInKey_ = false;
      QKeyEvent again(QEvent::KeyPress, k->key(), k->modifiers());
      QCoreApplication::sendEvent(&g_, &again);
      if (!paintedInKey_) g_.viewport()->repaint();
      inKey_ = false;
      probeLongest = std::max(probeLongest, clock_.nsecsElapsed() - probePosted);
      probePosted = -1;
      ++probes;
      return true;
    }
    if (o == &g_ && e->type() == QEvent::KeyPress && !inKey_ && keyNs < 0) {
      countedBeforeKey = g_.datasetModel()->countKnown();
      QElapsedTimer t;
      t.start();
      inKey_ = true;
      paintedInKey_ = false;
      QKeyEvent again(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
      QCoreApplication::sendEvent(&g_, &again);
      // The screen the key leads to, unless the key painted it itself.
      if (!paintedInKey_) g_.viewport()->repaint();
      inKey_ = false;
      keyNs = t.nsecsElapsed();
      return true;
    }
    return false;
  }

 private:
  ui::Grid& g_;
  QElapsedTimer& clock_;
  bool inKey_ = false;
  bool paintedInKey_ = false;
};

struct Round {
  double first = 0, key = 0;  // ms
  double probeMax = 0;        // ms: the longest answer to a key while the rows were counted
  double partMax = 0;         // ms: the longest event of the model meanwhile (a search)
  int probes = 0;
  bool ok = false;
  std::string error;
};

Round windowRound(TData& data) {
  Round r;
  // As the menu opens the overview: the journal opened on its date index.
  data.CloseffDenikPuj();
  if (!data.OpenffDep(0, QStringLiteral("DAT"))) {
    r.error = "the journal does not open";
    return r;
  }
  data.ffDenikPujc.first();
  QElapsedTimer clock;
  clock.start();
  {
    TPrehledPohybu okno;
    ui::Grid& g = *okno.Grid;
    Watch w(g, clock);
    okno.show();
    while (w.keyNs < 0 && clock.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ui::DatasetModel* m = g.datasetModel();
    // Keys as a user presses them while the rows are counted (and 300 ms
    // after), each answered before the next is pressed: up, down, a screen
    // up, a screen down, which leaves the cursor on the last row.
    {
      const int keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown};
      QElapsedTimer since;
      since.start();
      qint64 countEnd = -1;
      for (int i = 0; w.keyNs >= 0 && clock.elapsed() < 60000; ++i) {
        if (i % 4 == 0) {
          if (countEnd < 0 && !m->counting()) countEnd = since.elapsed();
          if (countEnd >= 0 && since.elapsed() > countEnd + 300) break;
        }
        w.probe(keys[i % 4]);
        while (w.probePosted >= 0 && clock.elapsed() < 60000)
          QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        pump(3);
      }
      r.probeMax = double(w.probeLongest) / 1e6;
      r.probes = w.probes;
    }
    const qint64 rows = data.ffDenikPujc.recordCount();
    r.first = double(w.firstPaint) / 1e6;
    r.key = double(w.keyNs) / 1e6;
    if (w.keyNs < 0) r.error = "the window did not paint its rows";
    else if (w.countedBeforeKey) r.error = "the rows were counted before the key";
    else if (m->counted() != 1) r.error = "the rows were counted " + std::to_string(m->counted()) + " times";
    else if (m->currentRow() != rows - 1) r.error = "the cursor is not on the last row";
    else if (g.verticalHeader()->count() > ui::DatasetWindow::kRows) r.error = "the view holds every row";
    else r.ok = true;
    okno.hide();
  }
  QCoreApplication::processEvents();
  return r;
}

// The longest event the grid's model handles (a part of a count, run between
// the user's keys): a key that comes as one starts waits for all of it.
class PartWatch : public QObject {
 public:
  explicit PartWatch(QObject& model) : m_(model) { model.installEventFilter(this); }
  qint64 longest = 0;  // ns

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o != &m_ || inside_) return false;
    inside_ = true;
    QElapsedTimer t;
    t.start();
    o->event(e);
    longest = std::max(longest, t.nsecsElapsed());
    inside_ = false;
    return true;
  }

 private:
  QObject& m_;
  bool inside_ = false;
};

// The search by card in that window ("Hledej číslo karty", the card typed,
// "&Hledej") right after its first screen: from the search until the screen
// of the row found is painted; then keys (up, down) while the row gets its
// place in the card order and 300 ms after, the longest answer among them
// with the longest part of the count run between them (which a key coming
// as it starts waits for).
Round searchRound(TData& data, const QString& card) {
  Round r;
  data.CloseffDenikPuj();
  if (!data.OpenffDep(0, QStringLiteral("DAT"))) {
    r.error = "the journal does not open";
    return r;
  }
  db::Table& dep = data.ffDenikPujc;
  dep.first();
  {
    TPrehledPohybu okno;
    ui::Grid& g = *okno.Grid;
    okno.show();
    pump(300);
    ui::DatasetModel* m = g.datasetModel();
    PartWatch parts(*m);
    QElapsedTimer t;
    t.start();
    {
      TPohybyHledej dlg(&okno);
      dlg.RadioKarta->setChecked(true);
      dlg.EditText->setText(card);
      dlg.Hledej();
    }
    g.viewport()->repaint();
    r.key = double(t.nsecsElapsed()) / 1e6;
    const QModelIndex at = g.currentIndex();
    const int kav = dep.fieldIndex(QStringLiteral("DEN_KAV"));
    auto shown = [&] {
      const QModelIndex i = g.currentIndex();
      return i.isValid() ? m->rowValues(g.datasetWindow()->toModel(i.row())).value(kav).toString() : QString();
    };
    if (dep["DEN_KAV"].asString() != card) r.error = "the cursor is not on the card";
    else if (!at.isValid() || shown() != card) r.error = "the grid does not stand on the card";
    const int keys[] = {Qt::Key_Up, Qt::Key_Down};
    qint64 settled = -1;
    QElapsedTimer since;
    since.start();
    for (int i = 0; r.error.empty() && since.elapsed() < 60000; ++i) {
      if (settled < 0 && !m->anchored() && !m->counting()) settled = since.elapsed();
      if (settled >= 0 && since.elapsed() > settled + 300 && i % 2 == 0) break;  // back on the row found
      t.restart();
      QKeyEvent e(QEvent::KeyPress, keys[i % 2], Qt::NoModifier);
      QCoreApplication::sendEvent(&g, &e);
      g.viewport()->repaint();
      r.probeMax = std::max(r.probeMax, double(t.nsecsElapsed()) / 1e6);
      ++r.probes;
      pump(3);
    }
    r.partMax = double(parts.longest) / 1e6;
    if (r.error.empty()) {
      if (m->anchored()) r.error = "the row found got no place";
      else if (dep["DEN_KAV"].asString() != card || shown() != card) r.error = "the grid left the card";
      else r.ok = true;
    }
    okno.hide();
  }
  QCoreApplication::processEvents();
  return r;
}

std::string depSelect(bench::Raw& r) { return "SELECT " + r.selectList("Dep0001") + " FROM \"Dep0001\""; }

struct RawRound {
  double count = 0, last = 0, first = 0;  // ms
};

// The same screens raw: the count, the first screen by date, the last one
// by key from the end.
RawRound rawRound(bench::Raw& r) {
  RawRound out;
  double sink = 0;
  bench::Stmt& count = r.prepare("SELECT COUNT(*) FROM \"Dep0001\"");
  bench::Stmt& first =
      r.prepare(depSelect(r) + r.orderBy({bench::asc("DEN_DAT"), bench::asc("DEN_RAD")}) + " LIMIT 40");
  bench::Stmt& last =
      r.prepare(depSelect(r) + r.orderBy({bench::dsc("DEN_DAT"), bench::dsc("DEN_RAD")}) + " LIMIT 40");
  QElapsedTimer t;
  t.start();
  count.run(sink);
  out.count = double(t.nsecsElapsed()) / 1e6;
  t.restart();
  first.run(sink);
  out.first = double(t.nsecsElapsed()) / 1e6;
  t.restart();
  last.run(sink);
  out.last = double(t.nsecsElapsed()) / 1e6;
  return out;
}

bool openData(TData& data, const QString& folder) {
  data.UzivatelInicialy = QStringLiteral("BE");
  data.UzivatelKod = QStringLiteral("BE");
  db::ConnectionSpec spec;
  spec.kind = db::ConnectionSpec::Kind::Embedded;
  spec.folder = folder;
  if (data.database().open(spec)) return true;
  std::fprintf(stderr, "The store cannot be opened: %s\n", qPrintable(data.database().lastError()));
  return false;
}

// A child of the run: the window to its end and a few screens up (ours), or
// the same screens raw; prints its resident size before, its peak and growth.
int memoryChild(const QString& folder, bool ours) {
  const long start = rssKb();
  long before = 0, after = 0;
  if (ours) {
    TData data;
    if (!openData(data, folder)) return 1;
    Data = &data;
    if (!data.OpenffDep(0, QStringLiteral("DAT"))) return 1;
    before = rssKb();
    {
      TPrehledPohybu okno;
      okno.show();
      pump(200);
      ui::Grid& g = *okno.Grid;
      g.setFocus();
      auto key = [&g](int k, Qt::KeyboardModifiers mods) {
        QKeyEvent e(QEvent::KeyPress, k, mods);
        QCoreApplication::sendEvent(&g, &e);
        g.viewport()->repaint();
      };
      key(Qt::Key_End, Qt::ControlModifier);
      for (int i = 0; i < 10; ++i) key(Qt::Key_PageUp, Qt::NoModifier);
      key(Qt::Key_Home, Qt::ControlModifier);
      pump(100);
      after = rssKb();
    }
    Data = nullptr;
  } else {
    bench::RawDb db;
    db.open(bench::storeFile(folder));
    auto raw = bench::sqliteBaseline(db);
    before = rssKb();
    rawRound(*raw);
    after = rssKb();
  }
  std::printf("start %ld\npeak %ld\ngrowth %ld\n", start, peakKb(), after - before);
  return 0;
}

struct Memory {
  long peak = -1, growth = 0;
};

Memory runChild(const QString& self, const QString& folder, const char* which) {
  QProcess p;
  p.start(self, {QStringLiteral("--memory-child=") + QLatin1String(which), QStringLiteral("--store-folder=") + folder});
  Memory m;
  if (!p.waitForFinished(600000) || p.exitCode() != 0) {
    std::fprintf(stderr, "memory child %s failed: %s\n", which, p.readAllStandardError().constData());
    return m;
  }
  for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> w = line.split(' ');
    if (w.size() != 2) continue;
    if (w[0] == "peak") m.peak = w[1].toLong();
    if (w[0] == "growth") m.growth = w[1].toLong();
  }
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  bench::RunHome home;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ui::Messages::startRecording();
  QString root = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bench-store-grid"));
  std::vector<int> sizes = {1000000, 10000000};
  int rounds = 11;
  QString child, childFolder;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strncmp(a, "--memory-child=", 15) == 0) child = QString::fromLatin1(a + 15);
    else if (std::strncmp(a, "--store-folder=", 15) == 0) childFolder = QString::fromLocal8Bit(a + 15);
    else if (std::strncmp(a, "--store=", 8) == 0) root = QString::fromLocal8Bit(a + 8);
    else if (std::strncmp(a, "--rows=", 7) == 0) sizes = {std::atoi(a + 7)};
    else if (std::strcmp(a, "--quick") == 0) rounds = 3;
    else {
      std::fprintf(stderr, "unknown argument %s\n", a);
      return 2;
    }
  }
  if (!child.isEmpty()) return memoryChild(childFolder, child == QLatin1String("ours"));

  for (int rows : sizes) {
    bench::StoreSizes z;
    z.denRows = 0;
    z.depRows = rows;
    // Each size in a folder of its own: a store of other sizes is removed
    // from the folder it lies in.
    const QString folder = bench::prepareStore(
        QDir(root).filePath(QStringLiteral("rows-%1").arg(rows)), z,
        [](const QString& m) { std::fprintf(stderr, "%s\n", qPrintable(m)); });
    if (folder.isEmpty()) return 1;
    const std::string loadBefore = bench::loadAverage();
    const Memory ours = runChild(QCoreApplication::applicationFilePath(), folder, "ours");
    const Memory raw = runChild(QCoreApplication::applicationFilePath(), folder, "raw");

    TData data;
    if (!openData(data, folder)) return 1;
    Data = &data;
    bench::RawDb db;
    db.open(bench::storeFile(folder));
    auto rawConn = bench::sqliteBaseline(db);
    std::vector<double> first, key, count, last, firstRaw;
    double probeMax = 0;
    int probes = 0;
    std::string error;
    windowRound(data);  // the store's pages read once
    rawRound(*rawConn);
    for (int i = 0; i < rounds; ++i) {
      const Round r = windowRound(data);
      if (!r.ok) {
        error = r.error;
        break;
      }
      first.push_back(r.first);
      key.push_back(r.key);
      probeMax = std::max(probeMax, r.probeMax);
      probes += r.probes;
      const RawRound q = rawRound(*rawConn);
      count.push_back(q.count);
      last.push_back(q.last);
      firstRaw.push_back(q.first);
    }
    Data = nullptr;
    std::printf("-- %d journal rows (SQLite), load average %s before, %s after; medians of %d rounds\n",
                rows, loadBefore.c_str(), bench::loadAverage().c_str(), rounds);
    if (!error.empty()) {
      std::printf("journal window: FAILED %s\n", error.c_str());
      continue;
    }
    const double k = bench::median(key);
    std::printf("journal window: Ctrl+End right after the first screen, the rows not counted yet, until "
                "the last screen is painted: %.2f ms (target < 20 ms) %s; raw: COUNT(*) %.2f ms, the last "
                "%d rows by key %.3f ms\n",
                k, k < 20 ? "ok" : "MISSED", bench::median(count), kScreen, bench::median(last));
    std::printf("journal window: the longest answer to a key (up, down, a screen up or down) while "
                "the rows were counted and 300 ms after: %.2f ms over %d keys of %d rounds (target < 50 ms) "
                "%s\n",
                probeMax, probes, rounds, probeMax < 50 ? "ok" : "MISSED");
    std::printf("journal window: first screen painted %.2f ms from the window's making (raw first %d "
                "rows %.3f ms)\n",
                bench::median(first), kScreen, bench::median(firstRaw));
    Data = &data;
    for (const char* card : {"012345", "019000"}) {
      std::vector<double> found;
      double longest = 0, part = 0;
      std::string why;
      searchRound(data, QString::fromLatin1(card));
      for (int i = 0; i < rounds; ++i) {
        const Round r = searchRound(data, QString::fromLatin1(card));
        if (!r.ok) {
          why = r.error;
          break;
        }
        found.push_back(r.key);
        longest = std::max(longest, r.probeMax);
        part = std::max(part, r.partMax);
      }
      if (!why.empty()) {
        std::printf("journal window: search by card %s FAILED %s\n", card, why.c_str());
        continue;
      }
      const double f = bench::median(found);
      // A key may come as the longest part starts: it waits for all of it.
      const double answer = longest + part;
      std::printf("journal window: search by card %s until the screen of the row found is painted: %.2f ms "
                  "(target < 50 ms) %s; the longest answer to a key while it got its place: %.2f ms "
                  "(the key %.2f ms after the longest part of the count %.2f ms; target < 50 ms) %s\n",
                  card, f, f < 50 ? "ok" : "MISSED", answer, longest, part, answer < 50 ? "ok" : "MISSED");
    }
    Data = nullptr;
    if (ours.peak >= 0 && raw.peak >= 0)
      std::printf("memory: peak resident %.1f MB vs raw %.1f MB; growth while the window opened and "
                  "went to its end %.1f MB vs raw %.1f MB\n",
                  ours.peak / 1024.0, raw.peak / 1024.0, ours.growth / 1024.0, raw.growth / 1024.0);
  }
  return 0;
}
