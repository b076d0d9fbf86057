#include "platform/file/safefile.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace file {

namespace {

struct Fault {
  testing::Step step;
  int error;
  qint64 afterBytes;
};
std::optional<Fault>& fault() {
  static std::optional<Fault> f;
  return f;
}
// The error code of a fault set for the step, 0 when none.
int injected(testing::Step step) {
  const auto& f = fault();
  return f && f->step == step ? f->error : 0;
}

#ifdef Q_OS_WIN
int openNew(const QString& path, int mode) {
  Q_UNUSED(mode);
  return _wopen(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int openRead(const QString& path) {
  return _wopen(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                _O_RDWR | _O_BINARY);
}
qint64 writeSome(int fd, const char* p, qint64 n) {
  return _write(fd, p, unsigned(qMin<qint64>(n, 1 << 30)));
}
int syncFile(int fd) { return _commit(fd); }
int closeFile(int fd) { return _close(fd); }
void removeFile(const QString& path) {
  _wunlink(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()));
}
int errnoOf(DWORD e) {
  switch (e) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EBUSY;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND: return ENOENT;
    default: return EIO;
  }
}
int renameOver(const QString& from, const QString& to) {
  if (MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                  reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return 0;
  errno = errnoOf(GetLastError());
  return -1;
}
void syncFolder(const QString&) {}
qint64 ownPid() { return qint64(GetCurrentProcessId()); }
bool processLives(qint64 pid) {
  HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
  if (!h) return GetLastError() == ERROR_ACCESS_DENIED;
  const bool runs = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
  CloseHandle(h);
  return runs;
}
// A file another process has open cannot be removed here: the removal
// itself is the test.
int lockWriting(int) { return 0; }
bool removeIfNobodyWrites(const QString& path) {
  return _wunlink(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16())) == 0;
}
#else
int openNew(const QString& path, int mode) {
  return ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                mode_t(mode));
}
int openRead(const QString& path) {
  return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
}
qint64 writeSome(int fd, const char* p, qint64 n) { return ::write(fd, p, size_t(n)); }
int syncFile(int fd) {
  if (::fsync(fd) == 0) return 0;
  // A file system that cannot sync (a pipe, some network shares) loses
  // nothing by it.
  return errno == EINVAL || errno == ENOTSUP ? 0 : -1;
}
int closeFile(int fd) { return ::close(fd); }
void removeFile(const QString& path) { ::unlink(QFile::encodeName(path).constData()); }
int renameOver(const QString& from, const QString& to) {
  return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData());
}
// The new name is on the disk too (best effort: not every file system
// lets a folder be synced).
void syncFolder(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
qint64 ownPid() { return qint64(::getpid()); }
bool processLives(qint64 pid) {
  if (pid <= 0) return true;  // no such writer: never taken for a dead one
  return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}
// The writer holds a lock on its temporary file while it writes (one that
// ends with its process, however that ends), so that no other save takes
// the file for a leftover, a save of another computer on a shared folder
// included.
int lockWriting(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB); }
// Removes the file when no writer holds its lock, the lock taken on the
// file found under that name.
bool removeIfNobodyWrites(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  bool removed = false;
  struct stat held, now;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
      ::lstat(name.constData(), &now) == 0 && now.st_dev == held.st_dev &&
      now.st_ino == held.st_ino)
    removed = ::unlink(name.constData()) == 0;
  ::close(fd);
  return removed;
}
#endif

// The temporary file of a save: "." + the target's name + "." + the writing
// process's number + "-" + six hexadecimal digits + ".tmp", beside the
// target.
QString temporaryName(const QString& fileName) {
  return QStringLiteral(".%1.%2-%3.tmp")
      .arg(fileName)
      .arg(ownPid())
      .arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QLatin1Char('0'));
}

// The writer's process number of a temporary file of fileName, -1 when the
// name is not of one.
qint64 writerOf(const QString& name, const QString& fileName) {
  const QString prefix = QLatin1Char('.') + fileName + QLatin1Char('.');
  if (!name.startsWith(prefix) || !name.endsWith(QLatin1String(".tmp"))) return -1;
  static const QRegularExpression tail(QStringLiteral("^([1-9][0-9]{0,9})-[0-9a-f]{6}$"));
  const auto m = tail.match(
      QStringView(name).mid(prefix.size(), name.size() - prefix.size() - 4));
  return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

// The folders scanned for leftovers. Reading a whole folder before every
// save made a report that writes thousands of files into one folder spend
// most of its time listing it, so a folder is read again only when it may
// hold a new leftover: it changed since this process last saved in it, a
// temporary file of another writer was there (its writer may be killed
// later), or the last reading is more than a second old.
struct Scanned {
  qint64 sec = -1, nsec = 0;  // the folder's change time after our last save
  bool others = false;
  QElapsedTimer read;
};
QMutex scannedLock;
QHash<QString, Scanned>& scannedFolders() {
  static QHash<QString, Scanned> folders;
  return folders;
}
bool folderTime(const QString& folder, qint64& sec, qint64& nsec) {
#ifdef Q_OS_WIN
  Q_UNUSED(folder);
  sec = nsec = 0;
  return false;  // times too coarse to tell: every save reads the folder
#else
  struct stat st;
  if (::stat(QFile::encodeName(folder).constData(), &st) != 0) return false;
  sec = qint64(st.st_mtim.tv_sec);
  nsec = qint64(st.st_mtim.tv_nsec);
  return true;
#endif
}
bool unchangedSinceScan(const QString& folder) {
  qint64 sec, nsec;
  if (!folderTime(folder, sec, nsec)) return false;
  QMutexLocker lock(&scannedLock);
  const auto it = scannedFolders().constFind(folder);
  return it != scannedFolders().constEnd() && !it->others && it->sec == sec && it->nsec == nsec &&
         it->read.isValid() && it->read.elapsed() < 1000;
}
// After a save in a scanned folder: the folder as this process left it.
void noteSaved(const QString& folder) {
  qint64 sec, nsec;
  const bool known = folderTime(folder, sec, nsec);
  QMutexLocker lock(&scannedLock);
  const auto it = scannedFolders().find(folder);
  if (it == scannedFolders().end()) return;
  it->sec = known ? sec : -1;
  it->nsec = known ? nsec : 0;
}

// Removes what saves of the target killed while writing left behind: its
// temporary files whose process is gone and whose lock nobody holds. A
// file of another name, another program's, or one being written stays.
void removeLeftovers(const QString& folder, const QString& fileName) {
  if (unchangedSinceScan(folder)) return;
  const qint64 self = ownPid();
  bool others = false;
  // Every hidden file, the names compared as they are: a wildcard of the
  // name would read its brackets and stars.
  QDirIterator it(folder, {QStringLiteral(".*")},
                  QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks |
                      QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    it.next();
    const qint64 pid = writerOf(it.fileName(), fileName);
    if (pid < 0 || pid == self || processLives(pid)) {
      // Any other temporary file may become a leftover later.
      if (pid != self && it.fileName().endsWith(QLatin1String(".tmp"))) others = true;
      continue;
    }
    removeIfNobodyWrites(it.filePath());
    if (QFileInfo::exists(it.filePath())) others = true;
  }
  QMutexLocker lock(&scannedLock);
  Scanned& s = scannedFolders()[folder];
  s.sec = -1;  // known after the save
  s.others = others;
  s.read.start();
}

// Permissions of a new file: those of the file it replaces, else what the
// user's mask allows of read and write for everybody.
int newFileMode(const QString& target) {
#ifdef Q_OS_WIN
  Q_UNUSED(target);
  return 0;
#else
  struct stat st;
  if (::stat(QFile::encodeName(target).constData(), &st) == 0) return int(st.st_mode & 07777);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return int(0666 & ~mask);
#endif
}

}  // namespace

QString reasonText(int e) {
  switch (e) {
    case ENOSPC: return QString::fromUtf8("disk je plný");
#ifdef EDQUOT
    case EDQUOT: return QString::fromUtf8("překročena kvóta místa na disku");
#endif
    case EROFS: return QString::fromUtf8("složka je jen pro čtení");
    case EACCES:
    case EPERM: return QString::fromUtf8("přístup odepřen");
    case ENOENT: return QString::fromUtf8("složka neexistuje");
    case ENOTDIR: return QString::fromUtf8("cesta nevede do složky");
    case EISDIR: return QString::fromUtf8("není to soubor");
    case ENAMETOOLONG: return QString::fromUtf8("název souboru je příliš dlouhý");
    case EFBIG: return QString::fromUtf8("soubor je příliš velký");
    case EIO: return QString::fromUtf8("chyba čtení nebo zápisu disku");
    case EMFILE:
    case ENFILE: return QString::fromUtf8("je otevřeno příliš mnoho souborů");
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
      return QString::fromUtf8("soubor používá jiný program");
    case ENOMEM: return QString::fromUtf8("nedostatek paměti");
    case EEXIST: return QString::fromUtf8("soubor již existuje");
    case EXDEV: return QString::fromUtf8("soubor nelze přesunout na jiný disk");
#ifdef ELOOP
    case ELOOP: return QString::fromUtf8("příliš mnoho odkazů v cestě");
#endif
    default: break;
  }
  return QString::fromUtf8("zápis se nezdařil (chyba systému č. %1)").arg(e);
}

QString writeFailureText(const QString& path, const QString& reason) {
  return QStringLiteral("Soubor %1 nelze zapsat: %2").arg(QDir::toNativeSeparators(path), reason);
}

SafeFile::SafeFile(const QString& path) : path_(path) {}

SafeFile::~SafeFile() {
  if (!committed_) cancel();
}

bool SafeFile::fail(int errorCode, bool atOpen) {
  if (errorCode == 0) errorCode = EIO;
  reason_ = reasonText(errorCode);
  atOpen_ = atOpen;
  removeTemporary();
  return false;
}

void SafeFile::setFailure(const QString& reason) {
  reason_ = reason.isEmpty() ? reasonText(EIO) : reason;
  atOpen_ = false;
  removeTemporary();
}

void SafeFile::removeTemporary() {
  if (fd_ >= 0) closeFile(fd_);
  fd_ = -1;
  if (!temp_.isEmpty()) removeFile(temp_);
  temp_.clear();
}

void SafeFile::cancel() {
  removeTemporary();
  committed_ = false;
}

QString SafeFile::errorString() const {
  if (reason_.isEmpty()) return {};
  if (atOpen_)
    return QStringLiteral("Soubor %1 nelze vytvořit: %2")
        .arg(QDir::toNativeSeparators(path_), reason_);
  return writeFailureText(path_, reason_);
}

bool SafeFile::open() {
  removeTemporary();
  reason_.clear();
  committed_ = external_ = false;
  written_ = 0;
  if (path_.isEmpty()) return fail(ENOENT, true);
  QFileInfo info(path_);
  target_ = info.absoluteFilePath();
  if (info.isSymLink()) {
    const QString to = info.symLinkTarget();
    if (!to.isEmpty()) {
      target_ = to;
      info = QFileInfo(to);
    }
  }
  if (info.isDir()) return fail(EISDIR, true);
  if (int e = injected(testing::Step::Open)) return fail(e, true);
  const QString folder = info.absolutePath();
  const int mode = ownerOnly_ ? 0600 : newFileMode(target_);
  removeLeftovers(folder, info.fileName());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString candidate = QDir(folder).filePath(temporaryName(info.fileName()));
    const int fd = openNew(candidate, mode);
    if (fd >= 0) {
      fd_ = fd;
      temp_ = candidate;
      lockWriting(fd_);  // where the file system has no locks, the process number tells
#ifndef Q_OS_WIN
      ::fchmod(fd_, mode_t(mode));  // the mask may have taken more away
#endif
      return true;
    }
    if (errno != EEXIST) return fail(errno, true);
  }
  return fail(EEXIST, true);
}

QString SafeFile::openForWriter() {
  if (!open()) return {};
#ifdef Q_OS_WIN
  closeFile(fd_);  // the library opens the file itself
  fd_ = -1;
#endif
  // Elsewhere the file stays open, holding the writer's lock while the
  // library writes it under its name, and commit() syncs it through it.
  external_ = true;
  return temp_;
}

bool SafeFile::write(const char* data, qint64 size) {
  if (failed()) return false;
  if (fd_ < 0) return fail(EBADF);
  while (size > 0) {
    qint64 chunk = size;
    int faultError = 0;
    if (const auto& f = fault(); f && f->step == testing::Step::Write) {
      const qint64 room = qMax<qint64>(0, f->afterBytes - written_);
      if (room < chunk) {
        chunk = room;
        faultError = f->error;
      }
    }
    if (chunk > 0) {
      const qint64 n = writeSome(fd_, data, chunk);
      if (n < 0) {
        if (errno == EINTR) continue;
        return fail(errno);
      }
      if (n == 0) return fail(ENOSPC);
      data += n;
      size -= n;
      written_ += n;
      if (n < chunk) continue;  // the rest again: a full disk then says so
    }
    if (faultError) return fail(faultError);
  }
  return true;
}

bool SafeFile::commit() {
  if (failed()) return false;
  if (temp_.isEmpty()) return fail(EBADF);
  if (external_) {
    // A write fault set for the test stands for the library's own write
    // failing once the file grew past it.
    if (const auto& f = fault();
        f && f->step == testing::Step::Write && QFileInfo(temp_).size() > f->afterBytes)
      return fail(f->error);
    // The library has closed its file: open it again only to sync it.
    if (fd_ < 0) fd_ = openRead(temp_);
    if (fd_ < 0) return fail(errno);
  }
  if (int e = injected(testing::Step::Sync)) return fail(e);
  if (sync_ && syncFile(fd_) != 0) return fail(errno);
  if (int e = injected(testing::Step::Close)) return fail(e);
  const int fd = fd_;
  fd_ = -1;
  if (closeFile(fd) != 0) return fail(errno);
  if (int e = injected(testing::Step::Rename)) return fail(e);
  if (renameOver(temp_, target_) != 0) return fail(errno);
  temp_.clear();
  committed_ = true;
  if (sync_) syncFolder(QFileInfo(target_).absolutePath());
  noteSaved(QFileInfo(target_).absolutePath());
  return true;
}

bool writeWhole(const QString& path, const QByteArray& bytes, QString* error, bool sync) {
  SafeFile f(path);
  if (!sync) f.setNoSync();
  if (f.open() && f.write(bytes) && f.commit()) return true;
  if (error) *error = f.errorString();
  return false;
}

bool readWhole(const QString& path, QByteArray* bytes, QString* reason) {
  bool tooLarge = false;
  qint64 seen = 0;
  return readWhole(path, -1, bytes, &tooLarge, &seen, reason);
}

bool readWhole(const QString& path, qint64 limit, QByteArray* bytes, bool* tooLarge, qint64* seen,
               QString* reason) {
  bytes->clear();
  *tooLarge = false;
  *seen = 0;
  auto fail = [&](int e) {
    if (reason) *reason = e == EISDIR ? QString::fromUtf8("není to soubor")
                          : e == ENOENT ? QString::fromUtf8("soubor neexistuje")
                                        : reasonText(e);
    bytes->clear();
    return false;
  };
  if (QFileInfo(path).isDir()) return fail(EISDIR);
  const int fd = openRead(path);
  if (fd < 0) return fail(errno);
  char buf[64 * 1024];
  for (;;) {
#ifdef Q_OS_WIN
    const qint64 n = _read(fd, buf, sizeof buf);
#else
    const qint64 n = ::read(fd, buf, sizeof buf);
#endif
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      closeFile(fd);
      return fail(e);
    }
    if (n == 0) break;
    *seen += n;
    if (limit >= 0 && *seen > limit) {
      closeFile(fd);
      bytes->clear();
      bytes->squeeze();
      *tooLarge = true;
      return false;
    }
    bytes->append(buf, n);
  }
  closeFile(fd);
  return true;
}

namespace testing {
void injectFault(Step step, int errorCode, qint64 afterBytes) {
  fault() = Fault{step, errorCode, afterBytes};
}
void clearFault() { fault().reset(); }
}  // namespace testing

}  // namespace file
