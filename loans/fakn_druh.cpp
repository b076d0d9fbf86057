/*
 * Describes the two kinds of rental invoices as constants and directs the header table calls to
 * the external or internal table by the flag interni, so callers handle both through one
 * reference.
 */
#include "loans/fakn_druh.h"

#include "rental/tdatapujc.h"

namespace {

// The initialiser omits otevreny, which starts as nullptr and, being mutable, can be set on the
// constant object.
const TDruhFakturyNajem kExterni{
    false, "Přehled vydaných faktur - vyúčtování nájmu za období externí firmy",
    "Tvorba nájemní faktury - externí", "026", "027", "CIS_FAN", 35};
const TDruhFakturyNajem kInterni{
    true, "Přehled vydaných faktur - vyúčtování pronájmu za období interní pobočky firmy",
    "Tvorba nájemní faktury - interní", "028", "029", "CIS_FAI", 37};

}  // namespace

const TDruhFakturyNajem& DruhFakturyNajem() { return kExterni; }
const TDruhFakturyNajem& DruhFakturyNajemInt() { return kInterni; }

db::Table& TDruhFakturyNajem::hlavicka() const {
  return interni ? DataPujc->ffFakNajemInt : DataPujc->ffFakNajem;
}

bool TDruhFakturyNajem::otevri() const {
  return interni ? DataPujc->OpenffFakNajemInt(0, QStringLiteral("DO1"))
                 : DataPujc->OpenffFakNajem(0, QStringLiteral("DO1"));
}

void TDruhFakturyNajem::zavri() const {
  if (interni) DataPujc->CloseffFakNajemInt();
  else DataPujc->CloseffFakNajem();
}
