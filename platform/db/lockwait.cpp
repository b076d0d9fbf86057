#include "platform/db/lockwait.h"

namespace db {

namespace {
LockWaitWatcher* gWatcher = nullptr;
QString gStep;
}  // namespace

LockWaitWatcher* setLockWaitWatcher(LockWaitWatcher* w) {
  LockWaitWatcher* before = gWatcher;
  gWatcher = w;
  return before;
}

LockWaitWatcher* lockWaitWatcher() { return gWatcher; }

LockWaitStep::LockWaitStep(const QString& name) : before_(gStep) { gStep = name; }
LockWaitStep::~LockWaitStep() { gStep = before_; }
QString LockWaitStep::current() { return gStep; }

void LockWait::stillWaiting() {
  if (!gWatcher) return;
  const qint64 ms = t_.elapsed();
  if (ms < kLockWaitShownAfterMs) return;
  told_ = true;
  gWatcher->waiting(ms, gStep);
}

void LockWait::over() {
  if (!told_) return;
  told_ = false;
  if (gWatcher) gWatcher->waitOver();
}

}  // namespace db
