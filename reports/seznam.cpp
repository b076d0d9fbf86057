// The dispatch of report numbers to their layouts. A layout joins with the
// one line of its number below (written already, commented out until the
// layout exists); the lines stand apart, so layouts written at the same
// time touch different lines. SESTAVA declares the layout function and
// enters it for its number.

#include "reports/sestava.h"

namespace {

SeznamSestav& tabulka() {
  static SeznamSestav s;
  return s;
}

struct Registrace {
  Registrace(int cislo, RozvrzeniSestavy fn) { tabulka().pridej(cislo, fn); }
};

}  // namespace

#define SESTAVA(cislo, fn)   \
  void fn(TiskSestavy&);     \
  static const Registrace registrace##cislo(cislo, fn);

// 1 issue note to another branch
SESTAVA(1, TiskVydejky)

// 2 receipt of a supplier delivery
SESTAVA(2, TiskDodavky)

// 6 list of invoices
SESTAVA(6, TiskPrehleduFaktur)

// 7 list of invoice payments
SESTAVA(7, TiskPrehleduPlateb)

// 8 list of issue notes
SESTAVA(8, TiskPrehleduVydejek)

// 9 confirmation of receipt of a credit note
SESTAVA(9, TiskPotvrzeniDobropisu)

// 10 credit note
SESTAVA(10, TiskDobropisu)

// 11 list of supplier deliveries
SESTAVA(11, TiskPrehleduDodavek)

// 12 list of credit notes
SESTAVA(12, TiskPrehleduDobropisu)

// 13 return to a supplier
SESTAVA(13, TiskVratkyDodavateli)

// 14 receipt from another branch
SESTAVA(14, TiskPrijemky)

// 15 list of receipts from other branches
SESTAVA(15, TiskPrehleduPrijemek)

// 16 stock at a date
SESTAVA(16, TiskStavuSkladu)

// 17 stock turnover by document
SESTAVA(17, TiskObratuSkladu)

// 18 stock card of one item
SESTAVA(18, TiskKartySkladu)

// 22 margin check
SESTAVA(22, TiskKontrolyMarze)

// 24 item sales of one customer
SESTAVA(24, TiskProdejeOdberatele)

// 26 stocktaking
SESTAVA(26, TiskInventury)

// 29 loan
SESTAVA(29, TiskZapujcky)

// 30 loan return
SESTAVA(30, TiskVratky)

// 31 sale-from-rental invoice
SESTAVA(31, TiskFakturyOdprodeje)

// 32 delivery note of that sale
SESTAVA(32, TiskDodacihoListu)

// 34 loan history of a customer site
SESTAVA(34, TiskHistoriePujcky)

// 35 rental invoice
SESTAVA(35, TiskFakturyNajem)

// 36 loan state of a customer site
SESTAVA(36, TiskStavuPujckyOdberatele)

// 37 internal rental invoice
SESTAVA(37, TiskFakturyNajemInt)

// 38 loan state of one site
SESTAVA(38, TiskStavuZapujcky)

// 39 open rental accounts
SESTAVA(39, TiskOtevrenychUctu)

// 40 loan breakdown of one card over the sites
SESTAVA(40, TiskRozpisuKarty)

// 41 stock change in a period
SESTAVA(41, TiskZmenySkladu)

// 42 quotation
SESTAVA(42, TiskNabidky)

// 44 loan analysis of a customer site
SESTAVA(44, TiskAnalyzyPujcky)

// 45 rent earned by one card
SESTAVA(45, TiskNajmuKarty)

// 46 price list
SESTAVA(46, TiskCeniku)

// 47 profitability of the store
SESTAVA(47, TiskRentability)

// 48 loans, returns and sales of one card
SESTAVA(48, TiskPohybuKarty)

// 49 reservation
SESTAVA(49, TiskRezervace)

// 50 current stock of the store
SESTAVA(50, TiskAktualnihoStavu)

#undef SESTAVA

void SeznamSestav::pridej(int cislo, RozvrzeniSestavy fn) {
  if (cislo > 0 && cislo < kMax) fn_[cislo] = fn;
}

RozvrzeniSestavy SeznamSestav::najdi(int cislo) const {
  return cislo > 0 && cislo < kMax ? fn_[cislo] : nullptr;
}

RozvrzeniSestavy NajdiRozvrzeni(int cislo) { return tabulka().najdi(cislo); }
