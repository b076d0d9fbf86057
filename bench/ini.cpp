// The configuration read at start-up, in time in proportion to its size:
// a configuration of many keys (10^6 by default) loaded and read as the
// start-up reads it (the lines of its section that cannot be read, the
// numeric keys, the settings by name), beside a raw pass over the same
// bytes (read whole, split into lines, each line's "=" found). Not part of
// the test suite: see README.md.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/settings/inifile.h"

namespace {

double ms(qint64 ns) { return double(ns) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  qint64 keys = 1000000;
  int rounds = 5;
  for (const QString& a : app.arguments().mid(1)) {
    if (a.startsWith(QLatin1String("--keys="))) keys = a.mid(7).toLongLong();
    else if (a == QLatin1String("--quick")) rounds = 1;
  }
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Ostrel.ini"));
  {
    QByteArray bytes = "[Ostrel]\r\nOstrel=0001\r\nDan22=21\r\n";
    for (qint64 i = 0; i < keys; ++i)
      bytes += "Klic" + QByteArray::number(i) + "=hodnota " + QByteArray::number(i) + "\r\n";
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
      std::fprintf(stderr, "%s nelze zapsat\n", qPrintable(path));
      return 1;
    }
  }
  const QString s = QStringLiteral("Ostrel");
  std::vector<qint64> ours, raw;
  qint64 visited = 0, found = 0;
  for (int r = 0; r < rounds; ++r) {
    QElapsedTimer t;
    t.start();
    settings::IniFile ini(path);
    ini.load();
    found = ini.unreadableLines(s).size();
    for (int i = 0; i < 30; ++i) found += ini.isIntegerOrEmpty(s, QStringLiteral("Cislo%1").arg(i));
    for (int i = 0; i < 40; ++i) found += ini.readString(s, QStringLiteral("Klic%1").arg(i * 997)).size();
    ours.push_back(t.nsecsElapsed());
    visited = ini.linesVisited();

    t.start();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return 1;
    const QString content = QString::fromUtf8(f.readAll());
    qint64 eq = 0;
    for (QStringView line : QStringView(content).split(u'\n'))
      eq += line.indexOf(u'=') > 0;
    raw.push_back(t.nsecsElapsed());
    if (eq < keys) return 1;
  }
  std::sort(ours.begin(), ours.end());
  std::sort(raw.begin(), raw.end());
  const double o = ms(ours[ours.size() / 2]), w = ms(raw[raw.size() / 2]);
  std::printf("configuration of %lld keys loaded and read as at start-up: %.1f ms vs raw pass %.1f ms = "
              "%.1fx (target < 1000 ms; lines visited %lld) %s\n",
              static_cast<long long>(keys), o, w, o / w, static_cast<long long>(visited),
              o < 1000 ? "ok" : "MISSED");
  return found < 0;
}
