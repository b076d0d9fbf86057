#include "core/kontrola_pohybu.h"

#include <cmath>

#include "platform/text/format.h"

namespace pohyby {

namespace {
QString cislo(double x) { return text::Format::formatFloat(x, QStringLiteral("#,##0.##")); }
}  // namespace

QString ChybaKusu(double kusy, bool cele, bool kladne) {
  if (!std::isfinite(kusy)) return QString::fromUtf8("Počet kusů není platné číslo");
  if (std::fabs(kusy) > kMaxKusu)
    return QString::fromUtf8("Počet kusů smí být nejvýše ") + cislo(kMaxKusu);
  if (cele && kusy != std::trunc(kusy)) return QString::fromUtf8("Počet kusů musí být celé číslo");
  if (kladne && !(kusy > 0)) return QString::fromUtf8("Počet kusů musí být větší než 0");
  return QString();
}

QString ChybaCeny(double cena, const QString& nazev) {
  if (!std::isfinite(cena)) return nazev + QString::fromUtf8(" není platné číslo");
  if (std::fabs(cena) > kMaxCastky)
    return nazev + QString::fromUtf8(" smí být nejvýše ") + cislo(kMaxCastky);
  return QString();
}

QString ChybaSazby(double dan) {
  if (!std::isfinite(dan)) return QString::fromUtf8("Sazba DPH není platné číslo");
  if (dan < 0 || dan > 100)
    return QString::fromUtf8("Sazba DPH ") + text::Format::floatToStr(dan) +
           QString::fromUtf8(" % není platná");
  return QString();
}

}  // namespace pohyby
