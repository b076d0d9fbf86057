#pragma once
// The customer price model: which card price a price-list letter selects,
// which discount row applies to a card of a customer site, and the price
// models "A" (price list less discounts) and "B" (purchase price plus the
// percents as a markup). The routines read on cursors of their own, so the
// shared tables stay where their windows left them; they never throw.

#include <QString>

class TData;

namespace sleva {

// Where the applying discount row was found, in the order of the search.
enum class TUroven {
  Zadna,              // no row: the base price applies
  KartaPobocky,       // SLK0000 (customer, site, card, letter)
  SkupinaPobocky,     // SLS0000 (customer, site, group, letter)
  KartaOdberatele,    // SLK0000 (customer, "000", card, letter)
  SkupinaOdberatele,  // SLS0000 (customer, "000", group, letter)
};

struct TNalez {
  TUroven uroven = TUroven::Zadna;
  double procento = 0;  // the row's SLK_SLE / SLS_SLE
  bool nalezena() const { return uroven != TUroven::Zadna; }
};

// The site code of the rows that hold a customer-wide discount.
inline QString CeleOdberatel() { return QStringLiteral("000"); }

// The first row of: card of the site, group of the site, card of the
// customer, group of the customer, for the price-list letter. The group is
// the card's SOR_SKU. Validity dates are not compared.
TNalez NajdiSlevu(TData& d, const QString& ext, const QString& pos, const QString& kav,
                  const QString& cenik);
// The same with the item group given (no card lookup).
TNalez NajdiSlevuSkupiny(TData& d, const QString& ext, const QString& pos, const QString& kav,
                         const QString& skupina, const QString& cenik);

// The card's price for a price-list letter: SOR_PC1..SOR_PC5 for "A".."E"
// (exact, upper case); any other letter or a missing card gives 0.
double ZakladniCena(TData& d, const QString& kav, const QString& cenik,
                    bool* kartaNalezena = nullptr);
// base less percent: base - base / 100 * percent.
double CenaSeSlevou(double zaklad, double procento);
// purchase price plus percent: price + price / 100 * percent.
double CenaSPrirazkou(double nakupni, double procento);

// The daily rent of a card for a customer site: the base price of the
// letter less the first discount found. nalez receives the row applied.
double DenniNajem(TData& d, const QString& ext, const QString& pos, const QString& kav,
                  const QString& cenik, TNalez* nalez = nullptr);

// The customer's price model EXT_KAL: true for "A" (sale prices from the
// price list less discounts); any other value is the markup model.
bool CenikovyModel(TData& d, const QString& ext);

// A discount percent that may be stored: 0 to 100 (more would make a price
// negative).
bool PlatneProcento(double procento);
QString ChybaProcenta();  // the message of a refused percent

}  // namespace sleva
