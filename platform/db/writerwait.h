#pragma once
// Writers of an embedded store that wait for its writer lock, as a long
// step sees them between its parts. The store's waiters do not queue: each
// tries again now and then, so a step that begins its next part at once
// would keep the lock from them; one that paused after every part would
// run far slower than it must when nobody waits. So a waiting write leaves
// a mark (a shared lock on a byte of the file "dravix.db-wait" beside the
// store, held by its own open file) for as long as it waits, and the step
// pauses only while it sees one; so does a write begun right after its
// connection's own commit. The system drops a lock of a process that died:
// a killed waiter leaves no mark behind.

#include <QString>
#include <QtGlobal>

namespace db {

// Held while a write waits; a mark that cannot be made is left out (the
// step's rhythm for unseen waiters lets the write in then), and an empty
// folder makes none.
class WriterWaitMark {
 public:
  explicit WriterWaitMark(const QString& storeFolder);
  ~WriterWaitMark();
  WriterWaitMark(const WriterWaitMark&) = delete;
  WriterWaitMark& operator=(const WriterWaitMark&) = delete;
  bool made() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

enum class WaitingWriters {
  None,     // no mark of a waiting write
  Some,     // another write waits
  Unknown,  // the marks cannot be read here: any write may wait
};
// Whether another connection (of this process or another) waits to write
// the store in the folder.
WaitingWriters waitingWriters(const QString& storeFolder);
// Waits, looking every millisecond, until no mark of a waiting write
// stands, at most maxMs; whether the marks went.
bool waitersGone(const QString& storeFolder, qint64 maxMs);

}  // namespace db
