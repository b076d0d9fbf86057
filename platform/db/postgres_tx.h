#pragma once
// The server engine's writer transaction (platform/db/postgres_engine.cpp):
// the states it can be in, what holds in each, and the engine's function
// that makes each step. Only the engine includes this.
//
// A transaction holds the store's writer lock (an advisory lock of the
// server) from its first statement to its end. begin() sends BEGIN and the
// lock in one round trip and waits for the lock; beginWithFirstStatement()
// sends nothing, and BEGIN and the lock go in front of the first statement,
// in its round trip. Inside a transaction an update that cannot fail on
// the data, and an insert no key can refuse, is sent ahead without waiting
// (defer()): its answer is read with the next statement's, and a failed one
// dooms the transaction. Every answer is read by exchange(): first the
// beginning's, when it went in front, then the updates' sent ahead, then
// the statements' (readBeginning, readDeferred, readStatements).
//
//   Idle ──begin()──▶ Open
//   Idle ──beginWithFirstStatement()──▶ Deferred ──sendAhead()──▶ BeginSent
//   BeginSent ──exchange(): BEGIN and the lock answered──▶ Open
//   BeginSent ──exchange(): either failed──▶ Doomed ◀──sendAhead(): not sent── Deferred
//   Open ──exchange(): an update sent ahead failed──▶ Doomed
//   BeginSent, Open ──insertAndCommit(): the last row and COMMIT──▶ Committed
//   any ──commit(), rollback(), forgetLine()──▶ Idle
//
// States:
//   Idle       No writer transaction. A write outside one takes the lock
//              for itself, in its own round trip (runLocked()).
//   Deferred   Begun on this side only: nothing of it went to the server,
//              no lock is held or asked.
//   BeginSent  BEGIN and the lock went in front of a statement or of an
//              update sent ahead; their answers are not read yet (the lock
//              may be held, asked, or refused).
//   Open       The server's transaction runs and holds the writer lock;
//              updates may be sent ahead, their answers owed.
//   Committed  The transaction's last row went with its COMMIT
//              (Database::commitWithNextInsert) and the server committed:
//              nothing of it is left there; commit() and rollback() only
//              end it here.
//   Doomed     The beginning, or an update sent ahead, failed: the
//              transaction cannot commit. Every statement fails with that
//              reason (doom), and commit() rolls back and gives it.
//
// Invariants (checked where each step below starts and on every way out
// of it, while the checks are on: platform/db/invariant.h):
//   1. A transaction that is not Idle has a serial of its own (serial > 0,
//      counted up at each beginning): a block stamped in an earlier one
//      never reads as stored in this one.
//   2. Answers are owed (piped()) only in BeginSent and Open: Idle,
//      Deferred, Committed and Doomed owe none (pending is empty). Nothing is sent
//      ahead outside a transaction, nor after its failure is known.
//   3. A line that works is in pipeline mode while answers are owed on it
//      (the answers owed are read only by exchange(), which leaves it).
//   4. The reason of a failure is kept in Doomed and only there: doom is
//      empty in every other state, and in Doomed it holds a reason and its
//      kind (fault is not None).
//   5. A beginning that failed names no table (the failure is the
//      transaction's, not a write's).
//   6. At most kMaxPending updates' answers are owed: defer() reads them
//      when that many went, so that neither side's buffers fill.
//
// Steps (the engine's function, from, to):
//   | function                  | from              | to                                       |
//   |---------------------------|-------------------|------------------------------------------|
//   | begin()                   | Idle              | Open; Idle when BEGIN or the lock failed |
//   | beginWithFirstStatement() | Idle              | Deferred                                 |
//   | sendAhead()               | Deferred          | BeginSent; Doomed when it was not sent   |
//   | defer()                   | Deferred (through | BeginSent or Open, one answer more owed  |
//   |                           | sendAhead()),     | (read when kMaxPending are: as by        |
//   |                           | BeginSent, Open   | exchange())                              |
//   | exchange(), flush()       | Deferred          | first sendAhead()                        |
//   |                           | BeginSent         | Open; Doomed (BEGIN or the lock failed)  |
//   |                           | Open              | Open; Doomed (an update sent ahead       |
//   |                           |                   | failed)                                  |
//   |                           | Idle              | Idle (begin()'s own BEGIN, a write       |
//   |                           |                   | outside a transaction)                   |
//   | insertAndCommit()         | BeginSent, Open   | Committed; Open when the row was refused |
//   |                           |                   | (the server's transaction failed: rolled |
//   |                           |                   | back by the caller); Idle when COMMIT    |
//   |                           |                   | failed; Doomed as by exchange()          |
//   | commit()                  | Deferred          | Idle (nothing went, nothing to commit)   |
//   |                           | Committed         | Idle (committed with its last row)       |
//   |                           | BeginSent, Open   | Idle (committed, or failed with reason)  |
//   |                           | Doomed            | Idle (rolled back, the doom's reason)    |
//   | rollback()                | any               | Idle                                     |
//   | forgetLine()              | any               | Idle (the line closed or replaced)       |
// A step refused (begin() inside a transaction) or failed on the line
// (ensureConnected() inside a transaction) changes no state: the step
// fails whole and the caller rolls back. Schema work (beginUnit()) and a
// write outside a transaction (runLocked()) begin and end within one call
// and are no state of this machine.

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

#include "platform/db/fault.h"

namespace db::pgtx {

enum class Phase { Idle, Deferred, BeginSent, Open, Committed, Doomed };

inline const char* phaseName(Phase p) {
  switch (p) {
    case Phase::Idle: return "Idle";
    case Phase::Deferred: return "Deferred";
    case Phase::BeginSent: return "BeginSent";
    case Phase::Open: return "Open";
    case Phase::Committed: return "Committed";
    case Phase::Doomed: return "Doomed";
  }
  return "?";
}

// Why a doomed transaction cannot commit, as the statement that reads it
// tells it.
struct Doom {
  QString reason;  // the text for the user
  Fault fault = Fault::None;
  QString table;           // the table the failed update wrote
  bool beginning = false;  // BEGIN or the writer lock failed
};

constexpr size_t kMaxPending = 32;

// The whole state of the engine's transaction. Pending: the engine's row
// of an update sent ahead.
template <class Pending>
struct Tx {
  Phase phase = Phase::Idle;
  std::vector<std::shared_ptr<Pending>> pending;  // updates sent ahead, answers not read, in order
  Doom doom;                                      // Doomed: why
  quint64 serial = 0;                             // transactions begun on this engine
  QHash<QString, quint64> writes;  // table -> writes sent to it (a block's stamp, with serial)
  qint64 lockWaitNs = 0;           // how long the first statement waited for the lock
  bool commitWithInsert = false;   // the next insert is the last write: COMMIT goes with it

  bool active() const { return phase != Phase::Idle; }
  bool deferred() const { return phase == Phase::Deferred; }
  bool doomed() const { return phase == Phase::Doomed; }
  // Statements went whose answers are not read yet.
  bool piped() const { return phase == Phase::BeginSent || !pending.empty(); }

  void begin(Phase p) {
    phase = p;
    commitWithInsert = false;
    doom = Doom();
    lockWaitNs = 0;
    ++serial;
  }
  void dooms(Doom why) {
    phase = Phase::Doomed;
    doom = std::move(why);
  }
  void end() {
    phase = Phase::Idle;
    commitWithInsert = false;
    pending.clear();
    doom = Doom();
  }

  // The number of the first invariant above that does not hold, 0 when
  // all do. pipelineOff: the line works and is not in pipeline mode.
  int brokenInvariant(bool pipelineOff) const {
    if (active() && serial == 0) return 1;
    if (!pending.empty() && phase != Phase::BeginSent && phase != Phase::Open) return 2;
    if (piped() && pipelineOff) return 3;
    if (doomed() != !doom.reason.isEmpty() || (doomed() && doom.fault == Fault::None)) return 4;
    if (!doomed() && (doom.fault != Fault::None || !doom.table.isEmpty() || doom.beginning)) return 4;
    if (doom.beginning && !doom.table.isEmpty()) return 5;
    if (pending.size() > kMaxPending) return 6;
    return 0;
  }
};

}  // namespace db::pgtx
