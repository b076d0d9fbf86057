#pragma once
// What the case files share: the random keys of a run, the end of a case,
// and the keeper that puts the store back as a case found it.

#include <benchmark/benchmark.h>

#include <QString>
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

}  // namespace bench
