#pragma once
// The benchmark cases: each one runs through the table layer or the central
// data module ("ours") and as plain statements on the same store ("raw"), on
// the embedded store and, when one is given, on a server store.

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/env.h"

namespace bench {

// Registers every case of env with Google Benchmark and describes them in cases.
void registerCases(Env& env, std::vector<CaseInfo>& cases);
// The cases of the central data module's postings and stock at a date.
void registerDataCases(Env& env, std::vector<CaseInfo>& cases);
// The rental charge of a site and the rent of one card, on a store of their own.
void registerRentCases(Env& env, std::vector<CaseInfo>& cases);

// Work of "the program on the store" for the memory figure, run in a child
// process so that its peak resident size is its own. Prints "peak <kB>" and
// "grid <kB>" (resident growth while a grid over the journal is open).
int memoryChild(const QString& folder, bool ours);

// Pages written to the WAL per loan posting on the embedded store (each its
// own transaction): variant 0 the table layer, 1 the three raw statements,
// 2 raw statements shaped as the layer's. -1 when it cannot be measured.
double walPagesPerPosting(Env& e, int variant);

// Peak resident size of this process in kB.
long peakKb();

}  // namespace bench
