#include "platform/db/writerwait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cerrno>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace db {

namespace {
QByteArray markFile(const QString& folder) {
  return QFile::encodeName(QDir(folder).filePath(QStringLiteral("dravix.db-wait")));
}
}  // namespace

// Locks of the open file itself (not of the process): a second connection
// of the same process that closes the file drops no mark of another, and
// the marks of two connections of one process see each other.
#if defined(F_OFD_SETLK)

WriterWaitMark::WriterWaitMark(const QString& storeFolder) {
  if (storeFolder.isEmpty()) return;
  const QByteArray path = markFile(storeFolder);
  // Owner only, as the store's own files; no link followed.
  int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return;
  struct flock l = {};
  l.l_type = F_RDLCK;
  l.l_whence = SEEK_SET;
  l.l_start = 0;
  l.l_len = 1;
  if (::fcntl(fd, F_OFD_SETLK, &l) != 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
}

WriterWaitMark::~WriterWaitMark() {
  if (fd_ >= 0) ::close(fd_);  // the mark goes with its file
}

WaitingWriters waitingWriters(const QString& storeFolder) {
  if (storeFolder.isEmpty()) return WaitingWriters::Unknown;
  const int fd = ::open(markFile(storeFolder).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno == ENOENT ? WaitingWriters::None : WaitingWriters::Unknown;
  struct stat st;
  struct flock l = {};
  l.l_type = F_WRLCK;  // what would stand in its way: any mark
  l.l_whence = SEEK_SET;
  l.l_start = 0;
  l.l_len = 1;
  WaitingWriters w = WaitingWriters::Unknown;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fcntl(fd, F_OFD_GETLK, &l) == 0)
    w = l.l_type == F_UNLCK ? WaitingWriters::None : WaitingWriters::Some;
  ::close(fd);
  return w;
}

#else

// No locks of an open file here: no marks, and every write may wait.
WriterWaitMark::WriterWaitMark(const QString&) {}
WriterWaitMark::~WriterWaitMark() {}
WaitingWriters waitingWriters(const QString&) { return WaitingWriters::Unknown; }

#endif

bool waitersGone(const QString& storeFolder, qint64 maxMs) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < maxMs) {
    QThread::usleep(1000);
    if (waitingWriters(storeFolder) != WaitingWriters::Some) return true;
  }
  return false;
}

}  // namespace db
