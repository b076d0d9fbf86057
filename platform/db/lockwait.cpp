/*
 * Carries news of a wait for the writer lock from the waiting statement to the process's one
 * watcher. LockWait measures the wait and reports it with the step named by LockWaitStep and the
 * holder's name, which the text functions here build and recognise.
 */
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

// before_ takes the outer name before it is overwritten, so nested steps must end in reverse
// order.
LockWaitStep::LockWaitStep(const QString& name) : before_(gStep) { gStep = name; }
LockWaitStep::~LockWaitStep() { gStep = before_; }
QString LockWaitStep::current() { return gStep; }

// "SERVER@STATION" gives "STATION" and "psql" stays "psql"; "SERVER@" leaves no station, so the
// login is used.
QString lockHolderName(const QString& clientName, const QString& login) {
  auto plain = [](const QString& s) {
    QString out;
    for (QChar c : s)
      if (!c.isNonCharacter() && c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
        out += c;
    return out.simplified().left(63);
  };
  const QString client = plain(clientName);
  const qsizetype at = client.lastIndexOf(QLatin1Char('@'));
  const QString station = at >= 0 ? client.mid(at + 1).trimmed() : client;
  return !station.isEmpty() ? station : plain(login);
}

namespace {
// Both the start of the text and the mark isOtherSession looks for.
const char* const kOtherSession = "relace role „";
QString plainText(const QString& s) {
  QString out;
  for (QChar c : s)
    if (!c.isNonCharacter() && c.category() != QChar::Other_Control && c.category() != QChar::Other_Format) out += c;
  return out.simplified().left(63);
}
}  // namespace

QString otherSessionText(const QString& role, const QString& clientName, qint64 pid) {
  const QString client = plainText(clientName);
  return QString::fromUtf8(kOtherSession) + plainText(role) + QString::fromUtf8("“ (") +
         (client.isEmpty() ? QString() : QString::fromUtf8("program „%1“, ").arg(client)) +
         QStringLiteral("pid %1)").arg(pid);
}

bool isOtherSession(const QString& holder) { return holder.startsWith(QString::fromUtf8(kOtherSession)); }

QString otherSessionAdvice(const QString& holder) {
  if (!isOtherSession(holder)) return QString();
  return QString::fromUtf8("\nZámek drží %1, která není stanicí programu; správce serveru ji může ukončit "
                           "(pg_terminate_backend).")
      .arg(holder);
}

void LockWait::stillWaiting() {
  if (!gWatcher) return;
  const qint64 ms = t_.elapsed();
  if (ms < kLockWaitShownAfterMs) return;
  told_ = true;
  // The time is read again after asking, so a slow answer does not shorten the pause: asked until
  // 520 ms, next from 1520 ms.
  if (who_ && (askedAt_ < 0 || ms - askedAt_ >= kLockHolderAskedEveryMs)) {
    holder_ = who_();
    askedAt_ = t_.elapsed();
  }
  gWatcher->waiting(ms, gStep, holder_);
}

void LockWait::over() {
  if (!told_) return;
  // Cleared first, so the destructor's call after an explicit over() reports nothing twice.
  told_ = false;
  if (gWatcher) gWatcher->waitOver();
}

}  // namespace db
