// dravix-bench: the table layer and the central data module against plain
// statements on the same store (SQLite; with --server also a PostgreSQL
// store). Runs every case with Google Benchmark, then prints one line per
// case with both figures, their ratio and the target.
//
//   build/bench/dravix-bench                 the whole run (store made once)
//   scripts/pgtest build/bench/dravix-bench --server   the server cases too
//   build/bench/dravix-bench --small         a small store (for profiling)
//   build/bench/dravix-bench --store=DIR     where the stores are kept
//   build/bench/dravix-bench --no-memory     without the memory figure
//   build/bench/dravix-bench --quick         one short repetition per case
//   build/bench/dravix-bench --benchmark_filter=findKey   Google Benchmark flags

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "bench/baseline.h"
#include "bench/cases.h"
#include "bench/kit.h"
#include "bench/pgstore.h"
#include "bench/rawdb.h"
#include "core/tdata.h"
#include "platform/db/database.h"
#include "platform/ui/messages.h"

namespace {

// The figures of one variant of a case. An ordinary run fills the two vectors and leaves the four
// sums at 0; a case measured in turn fills both. The summary in main takes calls > 0 as the sign
// that the sums can be used and otherwise falls back on the median.
struct Result {
  std::vector<double> seconds;  // real time per iteration, one per repetition
  std::vector<double> cpu;      // CPU time of this thread per iteration
  std::string error;
  // A side of a case measured in turn with the other: its sums over every
  // repetition (seconds of the clock and of the CPU, calls, waits).
  double total = 0, cpuTotal = 0, calls = 0, trips = 0;
  // The median repetition: a single lucky or unlucky one does not decide.
  double median() const { return medianOf(seconds); }
  double cpuMedian() const { return medianOf(cpu); }
  // Takes its vector by value, so the sort leaves the repetitions in their measured order. An even
  // count gives the mean of the two middle values: 4, 1, 3, 2 sorts to 1, 2, 3, 4 and gives 2.5.
  // No values, as after a failed run, give 0.
  static double medianOf(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
  }
};

// Keeps every repetition's figures for the summary; the console shows the
// median of each case, as the summary does.
class Collector : public benchmark::ConsoleReporter {
 public:
  // Keyed by case id and variant, such as "posting/ours" and "posting/raw"; the summary finds the
  // sides of a case by building the same keys.
  std::map<std::string, Result> results;
  Collector() : ConsoleReporter(isatty(1) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const auto& r : runs) {
      // Aggregates are computed by the library from the repetitions. Stored here they would count
      // as further repetitions and shift the medians, so the median row goes to the console and
      // the rest are dropped.
      if (r.run_type == Run::RT_Aggregate) {
        if (r.aggregate_name == "median") shown.push_back(r);
        continue;
      }
      // The function name alone, without what the library appends for arguments or repetitions;
      // otherwise the keys would not match the ids that main looks up.
      const std::string& name = r.run_name.function_name;
      static const std::string turn = "/alternating";
      // The length is tested first so that the subtraction cannot wrap round.
      // "posting/alternating" has 19 characters, the suffix 12, which leaves the id "posting".
      if (name.size() > turn.size() && name.compare(name.size() - turn.size(), turn.size(), turn) == 0) {
        const std::string id = name.substr(0, name.size() - turn.size());
        // One run carries both sides, so it is split into two entries. References into a std::map
        // survive later insertions, so o stays valid while w is being added.
        Result& o = results[id + "/ours"];
        Result& w = results[id + "/raw"];
        // A counter that the case did not set reads as 0, so missing round trips add nothing to
        // the sums.
        auto counter = [&](const char* c) {
          auto it = r.counters.find(c);
          return it == r.counters.end() ? 0.0 : double(it->second.value);
        };
        // The error is kept on our side alone; that is enough, since the summary reports the case
        // as failed if either side has one.
        if (r.error_occurred) {
          o.error = r.error_message;
          continue;
        }
        // The counters are taken as figures per call, so each is multiplied by the calls to weigh
        // the repetitions by their size. 10 calls at 3 ms and 30 at 1 ms give 60 ms over 40 calls,
        // 1.5 ms a call, where the median of the two would say 2 ms.
        const double calls = counter("calls");
        for (auto [x, side] : {std::pair<Result*, std::string>{&o, "ours"}, {&w, "raw"}}) {
          const double s = counter((side + "_s").c_str()), c = counter((side + "_cpu_s").c_str());
          x->seconds.push_back(s);
          x->cpu.push_back(c);
          x->total += s * calls;
          x->cpuTotal += c * calls;
          x->trips += counter((side + "_trips").c_str()) * calls;
          x->calls += calls;
        }
        continue;
      }
      Result& x = results[name];
      if (r.error_occurred) x.error = r.error_message;
      else {
        // The library reports the time accumulated over all iterations; dividing makes repetitions
        // of different lengths comparable. The lower bound of 1 keeps a run without iterations
        // from dividing by zero.
        double n = double(std::max<benchmark::IterationCount>(1, r.iterations));
        x.seconds.push_back(r.real_accumulated_time / n);
        x.cpu.push_back(r.cpu_accumulated_time / n);
      }
    }
    // With a single repetition there is no median row, so the run itself is shown. Runs of several
    // repetitions are left out here because their median has been taken above.
    for (const auto& r : runs)
      if (r.run_type == Run::RT_Iteration && r.repetitions <= 1) shown.push_back(r);
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
  }
};

// The unit is chosen before rounding: 0.00025 s prints as "250.00 us", while 999.6 ns is still
// below the first limit and prints as "1000 ns".
std::string duration(double s) {
  char b[32];
  if (s < 1e-6) std::snprintf(b, sizeof b, "%.0f ns", s * 1e9);
  else if (s < 1e-3) std::snprintf(b, sizeof b, "%.2f us", s * 1e6);
  else std::snprintf(b, sizeof b, "%.2f ms", s * 1e3);
  return b;
}

std::string thousands(long long n) {
  std::string s = std::to_string(n), r;
  for (size_t i = 0; i < s.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three: in 1234567 before
    // the 2 (six left) and before the 5 (three left). The test of i keeps 123456 from starting
    // with one. Expects n not to be negative, as a sign would be counted as a digit.
    if (i && (s.size() - i) % 3 == 0) r += ',';
    r += s[i];
  }
  return r;
}

std::string loadAverage() {
  QFile f(QStringLiteral("/proc/loadavg"));
  if (!f.open(QIODevice::ReadOnly)) return "?";
  return f.readLine().split(' ').mid(0, 3).join(' ').toStdString();
}

double mb(long kb) { return double(kb) / 1024.0; }

// Figures in kB as a memory child prints them. A peak of -1 means that there is no measurement,
// and the summary then leaves the memory lines out.
struct Memory {
  long peak = -1, grid = 0, start = 0;
};

// Starts this same program with --memory-child, which main handles before it prepares a store or a
// benchmark. A peak is the highest value in a process's whole life, so each side needs a process
// of its own. A failure or a wait beyond 300 seconds is reported and returns the peak of -1; the
// benchmark run goes on.
Memory runChild(const QString& folder, const char* which) {
  Memory m;
  QProcess p;
  p.start(QCoreApplication::applicationFilePath(),
          {QStringLiteral("--memory-child=") + QLatin1String(which), QStringLiteral("--store-folder=") + folder});
  if (!p.waitForFinished(300000) || p.exitCode() != 0) {
    std::fprintf(stderr, "memory child %s failed: %s\n", which, p.readAllStandardError().constData());
    return m;
  }
  for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
    QList<QByteArray> w = line.split(' ');
    // Lines that are not a name and a number separated by one space are skipped, so other output
    // of the child does no harm.
    if (w.size() != 2) continue;
    if (w[0] == "peak") m.peak = w[1].toLong();
    else if (w[0] == "grid") m.grid = w[1].toLong();
    else if (w[0] == "start") m.start = w[1].toLong();
  }
  return m;
}

}  // namespace

// The exit code tells whether the run could be carried out, not how it came out: a missed target
// or a failed case is printed in the summary and the program still returns 0.
int main(int argc, char** argv) {
  // The list-window cases paint off screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Has to follow the setting of the platform variable, which Qt reads while the application
  // object is constructed, and to precede the calls for the application's directory and file path
  // below.
  QApplication app(argc, argv);

  QString root = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bench-store"));
  bench::StoreSizes sizes;
  bool small = false;
  bool quick = false;   // one short repetition per case
  bool memory = true;  // the memory figure (two child processes)
  bool server = false;  // the server cases too
  // The arguments passed on to Google Benchmark, with the program name first as it expects.
  // Whatever the loop does not recognise lands here.
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strncmp(a, "--memory-child=", 15) == 0) {
      QString folder;
      // The folder is looked for among all arguments, so it may stand before or after
      // --memory-child. The return leaves main before anything of the normal run is set up.
      for (int j = 1; j < argc; ++j)
        if (std::strncmp(argv[j], "--store-folder=", 15) == 0) folder = QString::fromLocal8Bit(argv[j] + 15);
      return bench::memoryChild(folder, std::strcmp(a + 15, "ours") == 0);
    }
    if (std::strncmp(a, "--store=", 8) == 0) root = QString::fromLocal8Bit(a + 8);
    else if (std::strcmp(a, "--small") == 0) small = true;
    else if (std::strcmp(a, "--no-memory") == 0) memory = false;
    else if (std::strcmp(a, "--quick") == 0) quick = true;
    else if (std::strcmp(a, "--server") == 0) server = true;
    else rest.push_back(argv[i]);
  }
  // Applied after the loop, so --small and --store work in either order. The subfolder keeps the
  // small store apart from the full one under the same root.
  if (small) {
    sizes.cards = 2000;
    sizes.customers = 200;
    sizes.accounts = 2000;
    sizes.denRows = 50000;
    sizes.zapRows = 10000;
    sizes.bigCardRows = 1000;
    root = QDir(root).filePath(QStringLiteral("small"));
  }
  // Repetitions of all cases in random order, so that a change of load on
  // the machine falls on ours and raw alike.
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  // The comparison covers the flag's name without its value, so a user's own setting, "=false"
  // included, keeps the default from being added.
  bool userInterleave = false;
  for (char* a : rest) userInterleave |= std::strncmp(a, "--benchmark_enable_random_interleaving", 38) == 0;
  if (!userInterleave) rest.push_back(interleave);
  int bargc = int(rest.size());
  // Initialize takes out the flags it knows and lowers bargc; what remains after the program name
  // is an unknown argument. Checking here ends a run with a mistyped flag before the long work of
  // making the store.
  benchmark::Initialize(&bargc, rest.data());
  if (benchmark::ReportUnrecognizedArguments(bargc, rest.data())) return 1;

  QString folder;
  // Kept for the last line of the summary: making the store in this process raises its peak
  // memory, and the figure is then marked as including that.
  bool generated = false;
  auto log = [](const QString& s) {
    std::printf("%s\n", qPrintable(s));
    std::fflush(stdout);
  };
  try {
    folder = bench::prepareStore(root, sizes, log, &generated);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "The store cannot be made: %s\n", e.what());
    return 1;
  }
  db::ConnectionSpec serverSpec;
  std::string serverNote;
  if (server) {
    // A server that is not configured does not end the run: the SQLite cases go on, and the note
    // is printed here and again after the results, where it is easier to see. A configured server
    // whose store cannot be prepared does end it.
    if (!bench::serverFromEnvironment(serverSpec)) {
      server = false;
      serverNote = "server cases skipped: DRAVIX_PG_HOST is not set (run under scripts/pgtest)";
    } else {
      try {
        serverSpec = bench::prepareServerStore(serverSpec, folder, log);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "The server store cannot be made: %s\n", e.what());
        return 1;
      }
    }
    if (!serverNote.empty()) std::printf("%s\n", serverNote.c_str());
  }

  // Peak resident size of the same work through the layer and raw, each in a
  // fresh process.
  const std::string loadBefore = loadAverage();
  // Without --no-memory both are filled by the children; with it their peaks stay at -1 and the
  // memory lines are left out.
  Memory memOurs, memRaw;
  if (memory) {
    std::printf("Memory: scan + grid + lookups in child processes ...\n");
    std::fflush(stdout);
    memOurs = runChild(folder, "ours");
    memRaw = runChild(folder, "raw");
  }

  // No message box ever shows: a posting that has something to say is
  // reported as an error of its case.
  ui::Messages::startRecording();
  auto openData = [](TData& data, const db::ConnectionSpec& spec) {
    data.UzivatelInicialy = QStringLiteral("BE");
    data.UzivatelKod = QStringLiteral("BE");
    // The schema mode is changed on a copy, so the caller's specification stays as it was for its
    // later use by the raw server connection.
    db::ConnectionSpec made = spec;
    made.schema = db::ConnectionSpec::Schema::Create;  // the benchmark makes its stores
    if (data.database().open(made)) return true;
    std::fprintf(stderr, "The store cannot be opened: %s\n", qPrintable(data.database().lastError()));
    return false;
  };
  db::ConnectionSpec embedded;
  embedded.kind = db::ConnectionSpec::Kind::Embedded;
  embedded.folder = folder;
  TData data;
  if (!openData(data, embedded)) return 1;
  std::unique_ptr<TData> serverData;
  if (server) {
    serverData = std::make_unique<TData>();
    if (!openData(*serverData, serverSpec)) return 1;
  }

  // Declared before sqliteRaw, which is made from it, so that it is destroyed after it.
  bench::RawDb raw;
  std::unique_ptr<bench::Raw> sqliteRaw;
  std::unique_ptr<bench::PgRaw> pgRaw;
  std::vector<bench::CaseInfo> cases;
  // Each Env holds plain pointers to a data module, its database and a raw side. Those objects
  // must therefore outlive the benchmark run and, for env, the count of written pages in the
  // summary.
  bench::Env env, serverEnv;
  Collector rep;
  try {
    raw.open(bench::storeFile(folder));
    sqliteRaw = bench::sqliteBaseline(raw);
    // Fills the environment before registering, because the cases are registered from its values.
    // --quick comes after --small and also cuts the repetitions and rounds; both calls append to
    // the same list of cases.
    auto setUp = [&](bench::Env& e, const char* engine, const char* prefix, TData& td, bench::Raw& r) {
      e.engine = engine;
      e.prefix = prefix;
      e.folder = folder;
      e.sizes = sizes;
      e.data = &td;
      e.d = &td.database();
      e.raw = &r;
      if (small) e.minTime = 0.1;
      if (quick) {
        e.minTime = 0.1;
        e.repetitions = 1;
        e.scanRepetitions = 1;
        e.rounds = 2;
      }
      bench::registerCases(e, cases);
    };
    setUp(env, "SQLite", "", data, *sqliteRaw);
    if (server) {
      pgRaw = std::make_unique<bench::PgRaw>(serverSpec);
      setUp(serverEnv, "server", "server/", *serverData, *pgRaw);
    }
    benchmark::RunSpecifiedBenchmarks(&rep);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Benchmark failed: %s\n", e.what());
    return 1;
  }
  benchmark::Shutdown();

  std::printf("\nDravix vs raw statements, %s; store: %s cards, %s sites, %s journal rows\n"
              "load average before %s, after %s (median of the repetitions)\n",
              qPrintable(QDate::currentDate().toString(Qt::ISODate)), thousands(sizes.cards).c_str(),
              thousands(sizes.sites()).c_str(), thousands(sizes.denRows).c_str(), loadBefore.c_str(),
              loadAverage().c_str());
  auto& res = rep.results;
  std::string engine;
  for (const auto& c : cases) {
    // Looked up with find, since operator[] would add empty entries for cases that a filter left
    // out. Both sides are needed for a comparison, so a case with one of them is skipped.
    auto o = res.find(c.id + "/ours"), r = res.find(c.id + "/raw");
    if (o == res.end() || r == res.end()) continue;  // filtered out
    // The engine starts out empty, so the first case printed gets a heading too, and a new one
    // follows when the engine changes.
    if (c.engine != engine) {
      engine = c.engine;
      std::printf("-- %s\n", engine == "server" ? (pgRaw ? pgRaw->name() + " server store" : engine).c_str()
                                                 : sqliteRaw->name().c_str());
    }
    std::string label = c.label + (c.labelSuffix ? c.labelSuffix() : std::string());
    // One failed repetition is enough to reject the case, even if others left figures.
    if (!o->second.error.empty() || !r->second.error.empty()) {
      std::printf("%s: FAILED %s%s\n", label.c_str(), o->second.error.c_str(), r->second.error.c_str());
      continue;
    }
    // A case measured in turn: the ratio of the sums of the two sides.
    const bool summed = c.alternate && o->second.calls > 0 && r->second.calls > 0;
    // Both sides are reduced to one operation: an iteration of 2 ms with 100 operations counts as
    // 20 us. The sums are used only when both sides have calls, so the two figures are always
    // formed in the same way.
    double ours = (summed ? o->second.total / o->second.calls : o->second.median()) / c.opsPerIter;
    double base = (summed ? r->second.total / r->second.calls : r->second.median()) / c.opsPerIter;
    double ratio = base > 0 ? ours / base : 0;
    std::string per = c.unit.empty() ? "" : "/" + c.unit;
    std::string target;
    bool ok = true;
    char b[200];
    switch (c.target) {
      case bench::CaseInfo::Target::Ratio:
        std::snprintf(b, sizeof b, "target <= %gx", c.limit);
        if (auto l = res.find(c.id + "/ours-by-index"); l != res.end() && l->second.error.empty())
          std::snprintf(b, sizeof b, "target <= %gx; fields by number instead of name %s%s", c.limit,
                        duration(l->second.median() / c.opsPerIter).c_str(), per.c_str());
        // Writes the whole text anew, so where both extra variants have run this one replaces the
        // note about fields by number.
        if (auto l = res.find(c.id + "/layer-sql"); l != res.end() && l->second.error.empty())
          std::snprintf(b, sizeof b, "target <= %gx; raw with the layer's statements %s", c.limit,
                        duration(l->second.median() / c.opsPerIter).c_str());
        ok = ratio <= c.limit;
        if (c.underMs > 0) {
          // The copy is needed because snprintf must not read from the buffer it writes. The time
          // limit is put in before the first semicolon: "target <= 2x; raw ..." becomes "target <=
          // 2x and < 5 ms; raw ...". Both limits must then hold.
          std::string t = b;
          std::snprintf(b, sizeof b, "%s and < %g ms%s", t.substr(0, t.find(';')).c_str(), c.underMs,
                        t.find(';') == std::string::npos ? "" : t.substr(t.find(';')).c_str());
          ok = ok && ours * 1e3 < c.underMs;
        }
        break;
      case bench::CaseInfo::Target::Milliseconds:
        std::snprintf(b, sizeof b, "target < %g ms", c.limit);
        // Our time alone decides here; the raw figure and the ratio are still printed for
        // comparison.
        ok = ours * 1e3 < c.limit;
        break;
      case bench::CaseInfo::Target::Note: {
        auto k = res.find(c.id + "/keyset");
        if (k == res.end()) std::snprintf(b, sizeof b, "%s", c.note.c_str());
        else
          std::snprintf(b, sizeof b, "%s; raw by key from the end %s", c.note.c_str(),
                        duration(k->second.median()).c_str());
        break;
      }
    }
    target = b;
    // Extra variants are added to the text without affecting the verdict; one that was filtered
    // out or failed is left out silently.
    for (const auto& [variant, text] : c.diagnostics)
      if (auto v = res.find(c.id + "/" + variant); v != res.end() && v->second.error.empty())
        target += "; " + text + " " + duration(v->second.median() / c.opsPerIter);
    std::printf("%s: %s%s vs raw %s%s = %.1fx (%s)%s\n", label.c_str(), duration(ours).c_str(),
                per.c_str(), duration(base).c_str(), per.c_str(), ratio, target.c_str(),
                c.target == bench::CaseInfo::Target::Note ? "" : ok ? " ok" : " MISSED");
    // The CPU time too where the machine's load or the disk makes the clock scatter.
    if (c.waitsForDisk || (c.target == bench::CaseInfo::Target::Milliseconds && !c.manualTime)) {
      // Uses sums or medians as the clock figures above do, so that the two ratios describe the
      // same measurement.
      double oc = (summed ? o->second.cpuTotal / o->second.calls : o->second.cpuMedian()) / c.opsPerIter;
      double rc = (summed ? r->second.cpuTotal / r->second.calls : r->second.cpuMedian()) / c.opsPerIter;
      std::printf("  same, CPU time only (%s): %s vs raw %s = %.1fx\n",
                  engine == "server" ? "of this process; the server's work is not in it"
                  : c.waitsForDisk   ? "without waiting for the disk"
                                     : "of this process",
                  duration(oc).c_str(), duration(rc).c_str(), rc > 0 ? oc / rc : 0);
    }
    if (summed) {
      const Result &x = o->second, &y = r->second;
      std::printf("  measured in turn: %.0f calls of each side in blocks of %d, the sums compared",
                  x.calls, std::max(1, bench::kBlockPostings / int(c.opsPerIter)));
      if (x.trips > 0 || y.trips > 0)
        std::printf("; waits for the server per call %.1f vs raw %.1f", x.trips / x.calls, y.trips / y.calls);
      std::printf("\n");
    }
  }
  if (!serverNote.empty()) std::printf("%s\n", serverNote.c_str());
  // The heading is printed if either part below may have something to show.
  if (res.count("posting/ours") || memOurs.peak >= 0) std::printf("-- %s, writes and memory\n", sqliteRaw->name().c_str());
  if (res.count("posting/ours")) {
    double w[3];
    // Variant 0 is ours, 1 the raw statements and 2 the raw side with the layer's statements. A
    // negative result means no figure, and a single one suppresses the line.
    for (int v = 0; v < 3; ++v) w[v] = bench::walPagesPerPosting(env, v);
    if (w[0] >= 0 && w[1] >= 0 && w[2] >= 0)
      std::printf("pages written per loan posting: %.1f vs raw %.1f = %.1fx (raw with the layer's "
                  "statements %.1f)\n", w[0], w[1], w[1] > 0 ? w[0] / w[1] : 0, w[2]);
  }
  if (memOurs.peak >= 0 && memRaw.peak >= 0) {
    std::printf("peak resident (journal scan, grid, 20,000 lookups): %.1f MB vs raw %.1f MB (target < 200 MB)%s\n",
                mb(memOurs.peak), mb(memRaw.peak), mb(memOurs.peak) < 200 ? " ok" : " MISSED");
    std::printf("grid over %s rows (first, middle, last screen): +%.1f MB resident vs raw +%.1f MB "
                "(target: nothing in proportion to the rows, < 10 MB)%s\n",
                thousands(sizes.denRows).c_str(), mb(memOurs.grid), mb(memRaw.grid),
                mb(memOurs.grid) < 10 ? " ok" : " MISSED");
  }
  // The peak of this whole process with all its cases, so it is not comparable with the children's
  // figures above and has no target.
  std::printf("this benchmark process: peak resident %.1f MB%s\n", mb(bench::peakKb()),
              generated ? " (includes generating the store)" : "");
  return 0;
}
