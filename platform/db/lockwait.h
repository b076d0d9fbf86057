#pragma once
// A write that waits for the writer lock another window or station holds
// says so here, so that the window the clerk works in can show it: the
// engines themselves show nothing. One watcher for the process (the layer
// of windows installs it); it is called on the thread that waits, while the
// statement waits, never inside a statement of its own connection.

#include <QElapsedTimer>
#include <QString>
#include <functional>

namespace db {

// How long a write waits before the watcher is told.
inline constexpr int kLockWaitShownAfterMs = 500;

class LockWaitWatcher {
 public:
  virtual ~LockWaitWatcher() = default;
  // The write has waited waitedMs for the writer lock, for the step named
  // step (empty when none was named), while the station named holder holds
  // it (empty when the store cannot tell): told once the wait passes
  // kLockWaitShownAfterMs, then every few tens of milliseconds while it
  // lasts. The watcher must not use the store.
  virtual void waiting(qint64 waitedMs, const QString& step, const QString& holder) = 0;
  // The wait it was told of is over: the lock taken, or the write refused.
  virtual void waitOver() = 0;
};

// The watcher (nullptr: none); returns the one before.
LockWaitWatcher* setLockWaitWatcher(LockWaitWatcher* w);
LockWaitWatcher* lockWaitWatcher();

// Names the step whose writes may wait while it lives ("zápis položky");
// steps nest, the innermost is named.
class LockWaitStep {
 public:
  explicit LockWaitStep(const QString& name);
  ~LockWaitStep();
  LockWaitStep(const LockWaitStep&) = delete;
  LockWaitStep& operator=(const LockWaitStep&) = delete;
  static QString current();

 private:
  QString before_;
};

// How long the wait goes before the station holding the lock is asked
// again (it may have changed).
inline constexpr int kLockHolderAskedEveryMs = 1000;

// The station a connection to the store stands for, as the store knows the
// connection: the part after the last "@" of its client's name (the program
// names its connections "SERVER@STATION"), else the client's name, else
// its login. Plain text, without control characters; empty when none.
QString lockHolderName(const QString& clientName, const QString& login);

// A session that is no station of the program (its client's name holds
// no "@": psql, another tool), as the wait line and the refusal name it:
// its server role, its client's name and its process on the server, which
// the administrator ends with pg_terminate_backend(pid).
QString otherSessionText(const QString& role, const QString& clientName, qint64 pid);
// Whether holder (as LockWaitWatcher::waiting gives it) is such a session.
bool isOtherSession(const QString& holder);
// What a refused write adds to its reason when such a session holds the
// lock it waited for (empty for none).
QString otherSessionAdvice(const QString& holder);

// For the engines: one wait of a statement for the writer lock, from its
// making to its end.
class LockWait {
 public:
  LockWait() { t_.start(); }
  ~LockWait() { over(); }
  LockWait(const LockWait&) = delete;
  LockWait& operator=(const LockWait&) = delete;
  // Who holds the lock (lockHolderName(); empty: unknown): asked once the
  // watcher is told of the wait, then every kLockHolderAskedEveryMs. It
  // must fail quietly, never longer than a moment.
  void askHolder(std::function<QString()> who) { who_ = std::move(who); }
  // Still waiting: tells the watcher once the wait is long enough.
  void stillWaiting();
  // The wait is over (the watcher told so, when it was told of the wait).
  void over();
  qint64 waitedMs() const { return t_.elapsed(); }
  // Who held the lock when last asked (empty: not asked, or unknown).
  const QString& holder() const { return holder_; }

 private:
  QElapsedTimer t_;
  bool told_ = false;
  std::function<QString()> who_;
  qint64 askedAt_ = -1;  // when the holder was last asked (ms into the wait)
  QString holder_;
};

}  // namespace db
