#include "platform/db/log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace db {

namespace {
QString& path() {
  static QString p;
  return p;
}
constexpr qint64 kLimit = 4 * 1024 * 1024;
}  // namespace

void setLogFile(const QString& p) { path() = p; }
QString logFile() { return path(); }

void logFailure(const QString& told, const QString& detail) {
  const QString p = path();
  if (p.isEmpty()) return;
  if (QFileInfo(p).size() > kLimit) {
    QFile::remove(p + QStringLiteral(".1"));
    QFile::rename(p, p + QStringLiteral(".1"));
  }
  QFile f(p);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return;
  // One record: a heading line, then the message and the detail indented,
  // so that a record of several lines reads as one.
  QString text = QDateTime::currentDateTime().toString(Qt::ISODateWithMs) +
                 QStringLiteral(" [%1]\n").arg(QCoreApplication::applicationPid());
  auto indent = [&](const QString& s) {
    for (const QString& line : s.split(QLatin1Char('\n')))
      if (!line.trimmed().isEmpty()) text += QStringLiteral("  ") + line.trimmed() + QLatin1Char('\n');
  };
  indent(told);
  indent(detail);
  f.write(text.toUtf8());
}

}  // namespace db
