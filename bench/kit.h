#pragma once
// What the case files share: the random keys of a run, the end of a case,
// and the keeper that puts the store back as a case found it.

#include <benchmark/benchmark.h>

#include <time.h>

#include <QString>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bench/baseline.h"
#include "bench/env.h"
#include "platform/db/postgres_engine.h"

namespace bench {

constexpr size_t kKeys = 4096;  // random keys cycled through by the point cases
constexpr size_t kMask = kKeys - 1;
constexpr int kBlockPostings = 50;  // postings of one side in a row, for the cases measured in turn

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

// The keys of env's run (made on first use from its store, with a fixed seed).
const Keys& keysOf(Env& e);

inline void finish(benchmark::State& st, long misses, double sink, const char* what = "keys not found") {
  benchmark::DoNotOptimize(sink);
  if (misses) st.SkipWithError((std::string(what) + ": " + std::to_string(misses)).c_str());
}

// One variant of a case ("ours", "raw", a diagnostic) and its function.
using Variant = std::pair<const char*, std::function<void(benchmark::State&)>>;
// Registers the variants of a case as prefix + id + "/" + name and adds its line.
void defineCase(Env& e, std::vector<CaseInfo>& cases, CaseInfo c, const std::vector<Variant>& variants,
                benchmark::TimeUnit unit, bool scan = false);

// Puts the store back when a posting case ends: rows appended to a journal
// since it began are deleted and the figures it watches get their values
// back, so that every run sees the same store.
class Keeper {
 public:
  explicit Keeper(Env& e) : e_(e) {}
  ~Keeper();
  Keeper(const Keeper&) = delete;
  Keeper& operator=(const Keeper&) = delete;
  // Rows of table with idCol above its present maximum go afterwards.
  void journal(const std::string& table, const std::string& idCol);
  // Columns cols of every row of table (by "_rid") are restored afterwards.
  void figures(const std::string& table, const std::vector<std::string>& cols);

 private:
  struct Journal {
    std::string table, id;
    long long top;
  };
  struct Figures {
    std::string table;
    std::vector<std::string> cols;
    std::vector<std::vector<Val>> rows;  // _rid, cols...
  };
  std::vector<std::vector<Val>> read(const Figures& f);
  Env& e_;
  std::vector<Journal> journals_;
  std::vector<Figures> figures_;
};

// The loan journal, the rental accounts' and the cards' loan figures.
void keepLoans(Keeper& k);

// A posting case failed when a posting showed a message: it went another
// way than the one measured. Clears the recorded messages.
void checkMessages(benchmark::State& st);

// Runs post(n) once per iteration (n = 1, 2, ...) with the store kept by
// keepWhat; a posting that returns false fails the case.
template <class Post>
void postings(benchmark::State& st, Env& e, void (*keepWhat)(Keeper&), Post post) {
  Keeper keep(e);
  keepWhat(keep);
  checkMessages(st);
  long failed = 0;
  int n = 0;
  // The waits for the server per posting (raw and ours: each side counts
  // its own), a figure the server's speed does not change.
  const unsigned long long trips = db::serverRoundTrips() + rawRoundTrips();
  for (auto _ : st)
    if (!post(++n)) ++failed;
  const unsigned long long made = db::serverRoundTrips() + rawRoundTrips() - trips;
  if (made && n) st.counters["round_trips"] = double(made) / n;
  finish(st, failed, 0, "postings failed");
  checkMessages(st);
}

// The two sides of a posting case measured in turn: each iteration is a
// block of `block` calls of one side, then a block of the other (which goes
// first changes from one iteration to the next), so that a change of the
// machine's load falls on both alike. Each side's time, CPU time of this
// thread and waits for the server are summed over its blocks alone and set
// as counters per call ("ours_s", "raw_s", "ours_cpu_s", "raw_cpu_s",
// "ours_trips", "raw_trips", and "calls" of each side); ours(n) and
// raw(n) are called with n = 1, 2, ... each. A call that returns false
// fails the case.
struct SideTotals {
  double wall = 0, cpu = 0;
  unsigned long long trips = 0;
  long calls = 0, failed = 0;
};

inline double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

template <class Ours, class RawSide>
void alternating(benchmark::State& st, Env& e, void (*keepWhat)(Keeper&), int block, Ours ours,
                 RawSide raw) {
  Keeper keep(e);
  keepWhat(keep);
  checkMessages(st);
  SideTotals o, r;
  int turn = 0;
  auto run = [&](SideTotals& side, auto& post, unsigned long long (*trips)()) {
    const unsigned long long t0 = trips();
    const double c0 = threadCpuSeconds();
    const auto w0 = std::chrono::steady_clock::now();
    for (int i = 0; i < block; ++i)
      if (!post(int(++side.calls))) ++side.failed;
    side.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    side.cpu += threadCpuSeconds() - c0;
    side.trips += trips() - t0;
  };
  for (auto _ : st) {
    if (turn++ % 2 == 0) {
      run(o, ours, db::serverRoundTrips);
      run(r, raw, rawRoundTrips);
    } else {
      run(r, raw, rawRoundTrips);
      run(o, ours, db::serverRoundTrips);
    }
  }
  if (o.calls && r.calls) {
    st.counters["calls"] = double(o.calls);
    st.counters["ours_s"] = o.wall / double(o.calls);
    st.counters["raw_s"] = r.wall / double(r.calls);
    st.counters["ours_cpu_s"] = o.cpu / double(o.calls);
    st.counters["raw_cpu_s"] = r.cpu / double(r.calls);
    if (o.trips) st.counters["ours_trips"] = double(o.trips) / double(o.calls);
    if (r.trips) st.counters["raw_trips"] = double(r.trips) / double(r.calls);
  }
  finish(st, o.failed + r.failed, 0, "postings failed");
  checkMessages(st);
}

}  // namespace bench
