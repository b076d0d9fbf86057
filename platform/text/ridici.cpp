/*
 * Copies a text, replacing control characters with their upper-case hexadecimal codes, padded to
 * two digits.
 */
#include "platform/text/ridici.h"

namespace text {

namespace {
// keepLines spares only line feed and tab; a carriage return still becomes \x0D.
QString escaped(const QString& value, bool keepLines) {
  QString r;
  r.reserve(value.size());
  for (const QChar c : value)
    if (c.category() == QChar::Other_Control && !(keepLines && (c == QLatin1Char('\n') || c == QLatin1Char('\t'))))
      r += QStringLiteral("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0'));
    else
      r += c;
  return r;
}
}  // namespace

QString escapeControls(const QString& value) { return escaped(value, false); }
QString escapeControlsInMessage(const QString& text) { return escaped(text, true); }

}  // namespace text
