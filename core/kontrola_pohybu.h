#pragma once
// The arguments of a posting, checked before anything is written: a
// movement code of the journal, a quantity that is a finite number of
// pieces within the limit (whole where the movement needs it), a price or
// value a finite number within the limit (a unit price never below zero),
// a VAT rate a percentage from 0 to 100 (a money document's rate one of the
// configuration: soucty::Sazby::chyba). Each check gives the Czech reason
// of a refusal, or an empty text.

#include <QString>

#include "core/pohyby.h"

namespace pohyby {

// The most pieces one movement may carry, and the greatest price or value.
inline constexpr double kMaxKusu = 999999999.0;
inline constexpr double kMaxCastky = 999999999999.0;

// kusy signed, within the limit; cele: the movement takes whole pieces
// only; kladne: it needs more than zero pieces.
QString ChybaKusu(double kusy, bool cele = false, bool kladne = false);
QString ChybaCeny(double cena, const QString& nazev = QStringLiteral("Cena"));
QString ChybaSazby(double dan);
// A unit price of pieces: as ChybaCeny, and never below zero.
QString ChybaJednotkoveCeny(double cena, const QString& nazev = QStringLiteral("Cena"));
// A movement of the journal: its code is one of the journal's, and a
// movement of pieces (jenHodnota false) is not of a value-only code and
// carries pieces within the limit (ChybaKusu). The journals keep pieces of
// either sign (a correction posts the difference with its line's code) and
// fractions (the rebuilds sum them); whole pieces are the documents' rule.
QString ChybaPohybu(Denik denik, const QString& ope, double kusy, bool jenHodnota = false);

}  // namespace pohyby
