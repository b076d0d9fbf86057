#pragma once
// A long step in short parts. A step that writes much (the day's expiry of
// reservations, an import of many cards or of a receipt of many lines)
// commits in parts of its own, each a short transaction under the writer
// lock, so that the postings of other stations pass between them. Each
// part records what it has done in its own transaction (the rows it wrote
// are what a rerun finds), so a step broken off anywhere leaves the data
// consistent and its rerun finishes what is left without doing anything
// twice: how each step recognises its done parts is said where it runs.
//
// The size of a part and two hooks of the tests are settable here: a step
// that stops after a given number of parts (as if its station died or its
// server went away at that point) and a part that holds its lock longer
// (so that two stations at one moment meet inside it).

#include <QString>
#include <cstddef>
#include <functional>

namespace db {
class Database;
}

namespace kroky {

// Items (cards, lines, reservations) a part takes at most.
int VelikostCasti();
// 0 puts the default back.
void NastavVelikostCasti(int n);

// Runs prace in a transaction of its own and commits it, then gives way
// about as long as the part held the writer lock. A failure
// (the transaction cannot start, prace throws, the commit fails) rolls
// the part back and throws db::Error with the reason; the parts committed
// before stay.
void Cast(db::Database& db, const std::function<void()>& prace);

// Runs items [0, n) in parts of VelikostCasti(): prace(od, po) does the
// items od to po - 1 inside the part's transaction.
void PoCastech(db::Database& db, std::size_t n,
               const std::function<void(std::size_t od, std::size_t po)>& prace);

// ---- tests and measurement

// After this many more committed parts (counted over all steps) the next
// part fails before it starts, with the reason kPreruseno; 0 never.
void NastavPreruseni(int poCastech);
extern const char* const kPreruseno;
// Called after each committed part with the number of parts committed
// so far (a station killed at that point); empty: nothing.
void NastavPoCasti(std::function<void(long)> fn);
// Each part holds its transaction this many milliseconds longer.
void NastavZdrzeni(int ms);
// The longest part (from its start to the end of its commit) since the
// last reset, in milliseconds, and the number of parts run.
double NejdelsiCastMs();
long PocetCasti();
void VynulujMereni();

}  // namespace kroky
