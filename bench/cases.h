#pragma once
// The benchmark cases: each one runs through the table layer ("ours") and
// as plain SQLite statements on the same file ("raw").

#include <QString>
#include <string>
#include <vector>

#include "bench/store.h"

namespace db {
class Database;
}

namespace bench {

class RawDb;

struct Env {
  QString folder;
  StoreSizes sizes;
  db::Database* d = nullptr;
  RawDb* raw = nullptr;
  double minTime = 0.2;  // seconds per repetition of a point case
  int repetitions = 5;   // the best one is reported
  int scanRepetitions = 3;
};

struct CaseInfo {
  enum class Target { Ratio, Milliseconds, Note };
  std::string id;      // benchmark names are id + "/ours", id + "/raw"
  std::string label;   // "findKey SOR KAV"
  std::string unit;    // what one op is, for the line: "" or "row"
  double opsPerIter = 1;
  Target target = Target::Ratio;
  double limit = 3;    // ratio, or milliseconds
  std::string note;    // Target::Note: the text in the parentheses
  bool waitsForDisk = false;  // commits: the CPU time is shown as well
};

// Registers every case with Google Benchmark and describes them in cases.
void registerCases(Env& env, std::vector<CaseInfo>& cases);

// Work of "the program on the store" for the memory figure, run in a child
// process so that its peak resident size is its own. Prints "peak <kB>" and
// "grid <kB>" (resident growth while a grid over the journal is open).
int memoryChild(const QString& folder, bool ours);

// Pages written to the WAL per loan posting (each its own transaction):
// variant 0 the table layer, 1 the three raw statements, 2 raw statements
// shaped as the layer's. -1 when it cannot be measured.
double walPagesPerPosting(Env& e, int variant);

// Peak resident size of this process in kB.
long peakKb();

// Average journal rows of one card seen by the range case (after it ran).
double rangeRowsSeen();

}  // namespace bench
