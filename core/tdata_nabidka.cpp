// The total of a quotation from its lines.

#include "core/tdata.h"

// Sums NAP_PCC over the rows of cislo on a cursor of its own; no rows give 0.
double TData::SoucetNabidky(const QString& cislo) {
  db::Table nap(db_, QStringLiteral("NAP"));
  if (!nap.open()) throw db::Error(nap.lastError());
  // Set before the range, whose bounds are keys of this index.
  nap.setIndex(QStringLiteral("DO1"));
  nap.setRange({cislo}, {cislo});
  const db::FieldRef pcc = nap[QStringLiteral("NAP_PCC")];
  double soucet = 0;
  for (nap.first(); !nap.eof(); nap.next()) soucet += pcc.asFloat();
  return soucet;
}
