#include "platform/text/ridici.h"

namespace text {

QString escapeControls(const QString& value) {
  QString r;
  r.reserve(value.size());
  for (const QChar c : value)
    if (c.category() == QChar::Other_Control)
      r += QStringLiteral("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0'));
    else
      r += c;
  return r;
}

}  // namespace text
