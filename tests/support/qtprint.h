#pragma once
// Qt strings in GoogleTest messages as readable text.

#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << "{";
  for (qsizetype i = 0; i < l.size(); ++i) *os << (i ? ",\n " : "\n ") << '"' << l[i].toStdString() << '"';
  *os << " }";
}
