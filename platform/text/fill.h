#pragma once
// Left fills of numbers and codes ("12" -> "000012").

#include <QString>

namespace text {

// Fills text on the left with fill up to width characters; a text of width
// or more characters is returned unchanged.
QString fillLeft(const QString& text, int width, QChar fill = QLatin1Char('0'));
QString fillLeft(qint64 number, int width, QChar fill = QLatin1Char('0'));
// The fill of codes (customer, supplier, document, site, variant codes):
// the text is trimmed first, then filled on the left with "0".
QString fillCode(const QString& code, int width);

// Spelling used by the business code.
inline QString FillLeft(const QString& text, int width) { return fillLeft(text, width); }

}  // namespace text
