#include "platform/os/system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QStandardPaths>
#include <QSysInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#include <lmcons.h>
#else
#include <pwd.h>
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

QString documentsFolder() {
  QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (path.isEmpty()) path = QDir::homePath();
  QDir().mkpath(path);
  return QDir::cleanPath(path);
}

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
