#pragma once
// The customer price model: the price models "A" (price list less
// discounts) and "B" (purchase price plus the percents as a markup), and the
// percents a discount row may hold. Which card price a letter selects and
// which discount row applies come from the rental price
// (rental/najem_cena.h), which the rental charge shares. The routines read
// on cursors of their own; a store that cannot be read throws db::Error.

#include <QString>

#include "rental/najem_cena.h"

class TData;

namespace sleva {

// purchase price plus percent: price + price / 100 * percent.
double CenaSPrirazkou(double nakupni, double procento);

// The customer's price model EXT_KAL: true for "A" (sale prices from the
// price list less discounts); any other value is the markup model.
bool CenikovyModel(TData& d, const QString& ext);

// A discount percent that may be stored: 0 to 100 (more would make a price
// negative).
bool PlatneProcento(double procento);
QString ChybaProcenta();  // the message of a refused percent

}  // namespace sleva
