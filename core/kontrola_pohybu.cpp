/*
 * Checks the figures and the code of a stock movement and answers with the Czech text of the first
 * rule broken, or an empty string when all hold. The movement check looks the code up in its
 * journal and hands the pieces on to the piece check; the unit price check adds its own rule to
 * the general price check.
 */
#include "core/kontrola_pohybu.h"

#include <cmath>

#include "platform/text/format.h"

namespace pohyby {

namespace {
QString cislo(double x) { return text::Format::formatFloat(x, QStringLiteral("#,##0.##")); }
}  // namespace

QString ChybaKusu(double kusy, bool cele, bool kladne) {
  // Must come first: a NaN compares false with the limit below and would pass it.
  if (!std::isfinite(kusy)) return QString::fromUtf8("Počet kusů není platné číslo");
  // The limit holds for both signs; negative pieces pass unless kladne is set.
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

QString ChybaJednotkoveCeny(double cena, const QString& nazev) {
  QString e = ChybaCeny(cena, nazev);
  // Negative amounts pass ChybaCeny within its limit, so they are refused here, and an earlier
  // failure keeps its own text.
  if (e.isEmpty() && cena < 0) e = nazev + QString::fromUtf8(" nesmí být záporná");
  return e;
}

QString ChybaPohybu(Denik denik, const QString& ope, double kusy, bool jenHodnota) {
  const Pohyb* p = NajdiPohyb(denik, ope);
  if (!p) {
    const char* denikText = denik == Denik::Sklad      ? "skladového deníku"
                            : denik == Denik::Pujcovna ? "deníku půjčovny"
                                                       : "deníku zápůjček";
    return QString::fromUtf8("Kód pohybu „%1“ nepatří do %2")
        .arg(ope, QString::fromUtf8(denikText));
  }
  // A value-only entry is accepted with any code of the journal, and its pieces are not looked at.
  // The reverse, pieces under a value-only code, is refused next.
  if (jenHodnota) return QString();
  if (p->jenHodnota)
    return QString::fromUtf8("Pohyb s kódem %1 nese jen hodnotu, ne kusy").arg(ope.trimmed());
  return ChybaKusu(kusy);
}

QString ChybaSazby(double dan) {
  if (!std::isfinite(dan)) return QString::fromUtf8("Sazba DPH není platné číslo");
  // Both ends are allowed: 0 and 100 pass, 100.5 does not.
  if (dan < 0 || dan > 100)
    return QString::fromUtf8("Sazba DPH ") + text::Format::floatToStr(dan) +
           QString::fromUtf8(" % není platná");
  return QString();
}

}  // namespace pohyby
