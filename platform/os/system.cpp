#include "platform/os/system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QNetworkInterface>
#include <QStandardPaths>
#include <QSysInfo>
#include <atomic>
#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#include <lmcons.h>
#else
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>
#endif

#include "platform/file/safefile.h"

namespace os {

QString logonName() {
#ifdef Q_OS_WIN
  wchar_t buf[UNLEN + 1];
  DWORD len = UNLEN + 1;
  if (!GetUserNameW(buf, &len)) return {};
  return QString::fromWCharArray(buf, int(len) - 1);
#else
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  if (size <= 0) size = 16384;
  std::vector<char> buf(static_cast<size_t>(size));
  passwd pw{};
  passwd* result = nullptr;
  if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &result) != 0 || !result) return {};
  return QString::fromLocal8Bit(result->pw_name);
#endif
}

QString hostName() { return QSysInfo::machineHostName(); }

QString localIPv4() {
  for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
    const auto flags = iface.flags();
    if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack)) continue;
    for (const QNetworkAddressEntry& e : iface.addressEntries()) {
      const QHostAddress a = e.ip();
      if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) return a.toString();
    }
  }
  return QStringLiteral("127.0.0.1");
}

namespace {

// What the documents folder follows: the home, the folder of the user's
// settings and the file of the user's folders there (its identity, size and
// change time). Reading and parsing that file for every saved file cost more
// than writing a small file, so the folder is worked out again only when one
// of these changed.
struct DocumentsKey {
  QByteArray home, config;
  bool file = false;
  qint64 dev = 0, ino = 0, size = 0, sec = 0, nsec = 0;
  bool operator==(const DocumentsKey&) const = default;
};

DocumentsKey documentsKey() {
  DocumentsKey k;
#ifdef Q_OS_WIN
  k.home = qgetenv("USERPROFILE");
#else
  k.home = qgetenv("HOME");
  k.config = qgetenv("XDG_CONFIG_HOME");
  const QByteArray folder = k.config.startsWith('/') ? k.config : k.home + "/.config";
  struct stat st;
  if (::stat((folder + "/user-dirs.dirs").constData(), &st) == 0) {
    k.file = true;
    k.dev = qint64(st.st_dev);
    k.ino = qint64(st.st_ino);
    k.size = qint64(st.st_size);
    k.sec = qint64(st.st_mtim.tv_sec);
    k.nsec = qint64(st.st_mtim.tv_nsec);
  }
#endif
  return k;
}

QMutex documentsLock;
std::optional<DocumentsKey> documentsFor;  // what documentsPath was worked out for
QString documentsPath;
std::atomic<int> documentsLookups{0};

}  // namespace

QString documentsFolder() {
  const DocumentsKey key = documentsKey();
  QString path;
  {
    QMutexLocker lock(&documentsLock);
    if (documentsFor && *documentsFor == key) path = documentsPath;
  }
  if (path.isEmpty()) {
    ++documentsLookups;
    path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (path.isEmpty()) path = QDir::homePath();
    path = QDir::cleanPath(path);
    QMutexLocker lock(&documentsLock);
    documentsFor = key;
    documentsPath = path;
  }
  QDir().mkpath(path);  // a folder removed since is made again
  return path;
}

namespace testing {
int documentsFolderLookups() { return documentsLookups.load(); }
}  // namespace testing

bool copyFile(const QString& from, const QString& to, bool overwrite) {
  const QFileInfo src(from);
  const QFileInfo dst(to);
  if (!src.isFile()) return false;
  if (dst.exists()) {
    if (!overwrite || !dst.isFile()) return false;
    if (src.canonicalFilePath() == dst.canonicalFilePath()) return true;  // the same file
  }
  QFile in(from);
  if (!in.open(QIODevice::ReadOnly)) return false;
  file::SafeFile out(to);
  if (!out.open()) return false;
  char buf[64 * 1024];
  for (;;) {
    const qint64 n = in.read(buf, sizeof buf);
    if (n < 0) return false;  // the target stays as it was
    if (n == 0) break;
    if (!out.write(buf, n)) return false;
  }
  return out.commit();
}

}  // namespace os
