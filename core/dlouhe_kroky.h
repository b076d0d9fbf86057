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
// Two kinds of step share the rule and its one mechanism here: one that
// cuts its items into parts of VelikostCasti() (Cast, PoCastech), and one
// whose parts fill until full (DoKonce: a number of items, about 10 ms of
// work, or a measure of the step's own, whichever comes first). Every part
// of either runs through Cast, which holds the pause after it (Mezera),
// the measurement and the hooks of the tests.
//
// The size of a part and the hooks of the tests are settable here: a step
// that stops after a given number of parts (as if its station died or its
// server went away at that point), a part that holds its lock longer (so
// that two stations at one moment meet inside it), and calls after each
// part and after each item inside one. Only the tests set them; unset,
// they cost the shipped program a test of an empty function.

#include <QElapsedTimer>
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

// A part full by its items or its time. Its clock starts with it (once its
// transaction holds the lock).
class MiraCasti {
 public:
  // With the embedded store's folder (a part of DoKonce on such a store),
  // a part alone on its store goes on past its time while no other write
  // waits, up to kSamaMs: nobody is kept out, and each commit saved spares
  // the disk a sync.
  explicit MiraCasti(const QString& slozkaVestavene = QString());
  // True once the part has done enough with hotovo items done in it (the
  // first item is always done, however long it takes).
  bool plna(qint64 hotovo) const;

  static constexpr int kNejvic = 400;    // items a part, at most
  static constexpr qint64 kMs = 10;      // ms of work a part, about
  static constexpr qint64 kSamaMs = 200; // alone on the embedded store, at most
  static int nejvic();
  static qint64 nejdele();  // 0: no time

 private:
  QElapsedTimer hodiny_;
  QString slozka_;
  mutable qint64 dotaz_ = -1;   // when the marks were last looked at (ms into the part)
  mutable bool ceka_ = false;   // a waiting write was seen
};
// At most polozek items a part (0: the program's own size) and ms of work
// (below 0: the program's own time; 0: no time, only the items). Tests
// make parts small, and of a size that no clock changes, so that a step of
// a few cards runs in a known number of them.
void NastavMiruCasti(int polozek, qint64 ms = -1);

// Gives way after a part that held the writer lock ms. The embedded
// store's waiting writers do not queue but try again now and then, so the
// step pauses while one of them has left its mark (db::waitingWriters),
// until it has gone in, at most 100 ms; nobody waiting, no pause, but for
// one of 30 ms after each second of lock held, which lets in a waiter that
// could leave no mark. Where marks cannot be read, it pauses as long as
// the part held the lock. The server queues its waiters and hands the lock
// to the first of them at the commit: no pause.
// After a step's last part (posledni) only a waiter with its mark is let
// in: the pauses for waiters unseen are left out.
void Mezera(const db::Database& db, double ms, bool posledni = false);

// Runs prace in a transaction of its own and commits it, then gives way
// (Mezera). A failure
// (the transaction cannot start, prace throws, the commit fails) rolls
// the part back and throws db::Error with the reason; the parts committed
// before stay.
// posledni, when given, is read after the commit: true, the step ends
// with this part (Mezera's posledni).
void Cast(db::Database& db, const std::function<void()>& prace, const bool* posledni = nullptr);

// Runs items [0, n) in parts of VelikostCasti(): prace(od, po) does the
// items od to po - 1 inside the part's transaction.
void PoCastech(db::Database& db, std::size_t n,
               const std::function<void(std::size_t od, std::size_t po)>& prace);

// A step whose parts fill until full, as it tells DoKonce. zbyva and
// polozka are needed, the others may be left empty.
struct Plneni {
  // Inside each part's transaction, before its first item: what the step
  // checks again under the writer lock.
  std::function<void()> zacatek;
  // Whether an item is left; asked before each item, inside the part.
  std::function<bool()> zbyva;
  // Does the next item, inside the part.
  std::function<void()> polozka;
  // The step's own measure besides MiraCasti's: the part is full with
  // hotovo items done in it.
  std::function<bool(qint64 hotovo)> plna;
  // Inside the part once no item is left: true when the step ends with it
  // (empty: it does); false runs a further part (zbyva is asked again).
  std::function<bool()> hotovo;
  // Inside the part, last, before its commit; posledni: the step ends with
  // it. What the part stores for the step as a whole (a header).
  std::function<void(bool posledni)> konec;
  // After each committed part, outside its transaction.
  std::function<void(bool posledni)> poCasti;
  // When a part fails, inside the handler of its failure (after the
  // rollback), before the failure goes on: what the part's work left in
  // memory is put back. It may throw a failure of its own instead.
  std::function<void()> poChybe;
};

// Runs the step in parts of Cast until a part ends it (at least one part,
// also with no items). Each part does items while one is left and the part
// is not full. Returns the parts committed; a failure throws as Cast does
// (after poChybe), and the parts committed before it stay.
long DoKonce(db::Database& db, const Plneni& krok);

// ---- tests and measurement

// Called before each part begins (it may throw: the part and the step
// fail with that failure); empty: nothing. What the tests break a step
// off with stands with them, not in the program.
void NastavPredCasti(std::function<void()> fn);
// Called after each committed part with the number of parts committed
// so far (a station killed at that point); empty: nothing.
void NastavPoCasti(std::function<void(long)> fn);
// Called inside a part of DoKonce after each of its items, with the
// part's number as NastavPoCasti counts it and the items done in the part
// (a station killed inside a part); empty: nothing.
void NastavVCasti(std::function<void(long cast, qint64 hotovo)> fn);
// Called inside each part, after its work, before its commit; empty:
// nothing.
void NastavPredPotvrzenim(std::function<void()> fn);
// The longest part (from its start to the end of its commit) since the
// last reset, in milliseconds, the last part, and the number of parts run.
double NejdelsiCastMs();
double PosledniCastMs();
long PocetCasti();
// The pauses Mezera made after the parts since the last reset.
long PocetMezer();
void VynulujMereni();

}  // namespace kroky
