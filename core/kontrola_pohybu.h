#pragma once
// The arguments of a posting, checked before anything is written: a
// quantity is a finite number of pieces within the limit (whole where the
// movement needs it), a price or value a finite
// number within the limit, a VAT rate a percentage from 0 to 100. Each
// check gives the Czech reason of a refusal, or an empty text.

#include <QString>

namespace pohyby {

// The most pieces one movement may carry, and the greatest price or value.
inline constexpr double kMaxKusu = 999999999.0;
inline constexpr double kMaxCastky = 999999999999.0;

// kusy signed, within the limit; cele: the movement takes whole pieces
// only; kladne: it needs more than zero pieces.
QString ChybaKusu(double kusy, bool cele = false, bool kladne = false);
QString ChybaCeny(double cena, const QString& nazev = QString::fromUtf8("Cena"));
QString ChybaSazby(double dan);

}  // namespace pohyby
