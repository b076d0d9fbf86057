/*
 * Turns a font spec into a QFont: the name is normalised and looked up in a fixed table, then size
 * and style are applied. Colour and character set are not carried over.
 */
#include "platform/report/fonts.h"

#include <QHash>
#include <cmath>

namespace report {

QString substituteFont(const QString& name) {
  // Compared without blanks and case, with the charset suffix "CE" removed:
  // "Arial CE", "ArialCE", "Ariel CE", "ArielCe" are one font.
  QString key = name.toLower();
  key.remove(QLatin1Char(' '));
  // "Times New Roman CE" ends up as "timesnewroman"; a name that is just "ce" is kept, or the key
  // would be empty.
  if (key.endsWith(QLatin1String("ce")) && key.size() > 2) key.chop(2);
  static const QHash<QString, QString> map = {
      {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("ariel"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("mssansserif"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("timesnewroman"), QStringLiteral("Liberation Serif")},
      {QStringLiteral("times"), QStringLiteral("Liberation Serif")},
      {QStringLiteral("couriernew"), QStringLiteral("Liberation Mono")},
      {QStringLiteral("courier"), QStringLiteral("Liberation Mono")},
  };
  const auto it = map.constFind(key);
  return it == map.constEnd() ? name : it.value();
}

QFont qtFont(const FontSpec& spec, double pixelSize) {
  QFont f(substituteFont(spec.name));
  // QFont does not accept a pixel size of zero, so 0.3 pixels become 1.
  f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
  f.setBold(spec.bold);
  f.setItalic(spec.italic);
  f.setUnderline(spec.underline);
  f.setKerning(false);
  f.setStyleStrategy(QFont::PreferOutline);
  return f;
}

}  // namespace report
