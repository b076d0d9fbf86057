/*
 * Pads text on the left; the number and code forms reduce to the first one, so -5 at width 4 gives
 * 00-5.
 */
#include "platform/text/fill.h"

namespace text {

QString fillLeft(const QString& text, int width, QChar fill) {
  if (text.size() >= width) return text;
  return QString(width - text.size(), fill) + text;
}
QString fillLeft(qint64 number, int width, QChar fill) {
  return fillLeft(QString::number(number), width, fill);
}
QString fillCode(const QString& code, int width) { return fillLeft(code.trimmed(), width); }

}  // namespace text
