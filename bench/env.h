#pragma once
// What a benchmark case runs on (the store, its engine and the baseline
// connection) and how its line is described.

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/store.h"

class TData;

namespace db {
class Database;
}

namespace bench {

class Raw;
struct Keys;

struct Env {
  std::string engine;   // heading of its lines in the summary: "SQLite", "server"
  std::string prefix;   // of its benchmark names: "" or "server/"
  QString folder;       // the embedded store (memory children)
  StoreSizes sizes;
  TData* data = nullptr;      // the central data module on the store
  db::Database* d = nullptr;  // its store
  Raw* raw = nullptr;         // the baseline connection
  double minTime = 0.2;  // seconds per repetition of a point case
  int repetitions = 5;   // their median is reported
  int scanRepetitions = 3;
  int rounds = 8;        // blocks of each side per repetition of a case measured in turn
  std::shared_ptr<const Keys> keys;  // random keys of the run, the same on both engines
  bool cardsRebuilt = false;         // the stock-posting cards are in step with the journal
  double rangeRows = 0;              // average rows of one range seen
  double stockRows = 0;              // journal rows summed by the stock-at-a-date case
  double stockOurs = 0, stockRaw = 0;  // its figures, compared on the line
};

struct CaseInfo {
  enum class Target { Ratio, Milliseconds, Note };
  CaseInfo(std::string id_, std::string label_, std::string unit_ = {}, double ops = 1,
           Target target_ = Target::Ratio, double limit_ = 3, std::string note_ = {})
      : id(std::move(id_)), label(std::move(label_)), unit(std::move(unit_)), opsPerIter(ops),
        target(target_), limit(limit_), note(std::move(note_)) {}
  std::string id;      // benchmark names are id + "/ours", id + "/raw"
  std::string label;   // "findKey SOR KAV"
  std::string unit;    // what one op is, for the line: "" or "row"
  double opsPerIter = 1;
  Target target = Target::Ratio;
  double limit = 3;    // ratio, or milliseconds
  std::string note;    // Target::Note: the text in the parentheses
  bool waitsForDisk = false;  // commits: the CPU time is shown as well
  // Ours and raw measured in turn by one benchmark, id + "/alternating"
  // (bench/kit.h, alternating()): the line gives the ratio of their sums.
  bool alternate = false;
  // "ours" times its iterations itself (State::SetIterationTime): the
  // part of an iteration that a user waits for ends inside the event loop.
  bool manualTime = false;
  std::string engine;         // Env::engine
  std::function<std::string()> labelSuffix;  // figures known after the run
  double underMs = 0;  // Target::Ratio: also under this many milliseconds (0: no such target)
  // Further variants shown in the parentheses of the line: name, text before the figure.
  std::vector<std::pair<std::string, std::string>> diagnostics;
};

}  // namespace bench
