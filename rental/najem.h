#pragma once
// The rent of one item card at one customer site for a period, computed day
// by day from the site's loan history: a piece is charged from the day after
// it went out up to and including the day it came back or the last day of
// the period; pieces on the site before the period are charged for its first
// day too. Handling costs are added for the pieces moved in the period.
//
// One walk (Projdi) serves the rental invoice, the per-card statement and
// the rent reports. What they do differently is given to it: the daily
// price (worked out before, sleva::THledaniCen::Cena) and whether handling
// costs are charged. Its result holds every line a statement prints, so a
// printed statement only formats it.

#include <QDate>
#include <QString>
#include <vector>

#include "core/zpravy.h"
#include "rental/najem_cena.h"

namespace najem {

// One row of the loan history (TData::HistoriePujcky) of the card.
struct TPohyb {
  QDate datum;                // HIS_DAT
  QString doklad;             // HIS_DOK
  QString ope;                // HIS_OPE: "001" loan, "002" return, "003" sale
  double kusy = 0;            // HIS_KUS, signed
  double hmotnost = 0;        // HIS_HMO, weight per unit
  double cenaManipulace = 0;  // HIS_CMN, handling price of the card's group
  bool manipulace = false;    // HIS_MAN, the document charges handling costs
};

// An interval of days at one balance: from the day after od up to and
// including do_.
struct TInterval {
  QDate od, do_;
  double dni = 0;     // do_ - od
  double cena = 0;    // price per piece and day
  double kusy = 0;    // pieces on the site
  double castka = 0;  // dni * kusy * cena
};

// A line of the statement: an event (the balance before the period on the
// first line, a movement on the others) and the interval that follows it,
// up to the next movement or the end of the period.
struct TRadek {
  bool pocatek = false;   // the opening line
  QDate datum;            // the period start on the opening line
  QString doklad, ope;    // the movement's document and kind (empty on the opening line)
  double pohyb = 0;       // the movement's pieces
  double stav = 0;        // the balance after the event
  double manipulace = 0;  // handling cost of the movement (0 when none is charged)
  TInterval interval;
};

// The text of a movement kind on the statement; empty for another kind.
QString TextDruhu(const QString& ope);

// The rent of one card at one site.
struct TVypis {
  QString odberatel, pobocka;
  QString firma;        // the site's POS_FIR, when read
  QString cenik;        // the price-list letter
  sleva::TKarta karta;  // number, name, weight, group
  sleva::TCena cena;
  QDate od, do_;              // the period
  double pocatecniStav = 0;   // balance before the period
  double konecnyStav = 0;     // balance at its end
  std::vector<TRadek> radky;  // empty when the card has no history or is missing
  double najem = 0;           // sum of the interval amounts
  double manipulace = 0;      // sum of the handling costs
  // The balance went below 0 within the period (more pieces returned than
  // the site held): the first such day and the lowest balance.
  bool zapornyStav = false;
  QDate zapornyOd;
  double nejnizsiStav = 0;

  double celkem() const { return najem + manipulace; }
  // What the invoice charges: never below 0.
  double poplatek() const { return celkem() < 0 ? 0.0 : celkem(); }
};

// Whether a balance counts as pieces on the site or as a shortfall. A
// balance that is a sum of fractional quantities can miss 0 by a rounding
// residue of the binary numbers; that residue is no piece.
bool Kladny(double stav);
bool Zaporny(double stav);

// The walk over the card's history rows in date order (rows of one day in
// the order of kind and document). The rows dated before od form the
// opening balance, the rows after do_ are ignored. With manipulace the
// handling cost |kusy| * weight * handling price is charged for each row of
// the period whose document charges it, unless the balance after it is
// below 0. Nothing is rounded. A period whose end lies before its start has
// no days. v carries the site, card and price in; the rest is filled.
void Projdi(const std::vector<TPohyb>& pohyby, const QDate& od, const QDate& do_, bool manipulace,
            TVypis& v);

// A site and card whose balance went below 0, for the message after a run.
struct TNesoulad {
  QString odberatel, pobocka, karta;
  QDate od;
  double stav = 0;
};
void Zaznamenej(const TVypis& v, std::vector<TNesoulad>& nesoulady);
// Shows one message listing them; nothing when the list is empty.
// The warning that lists them (TextNesouladu), when there are any.
void OhlasNesoulady(const std::vector<TNesoulad>& nesoulady, Zpravy* zpravy);
QString TextNesouladu(const std::vector<TNesoulad>& nesoulady);

}  // namespace najem

namespace najem {

// The rent of every rental account of one customer site for a period, as a
// rental invoice charges it.
struct TNajemPobocky {
  QString odberatel, pobocka, cenik;
  QDate od, do_;
  bool manipulace = false;    // handling costs charged
  std::vector<TVypis> karty;  // one per rental account of the site, in card order
  double celkem = 0;          // sum of the card charges, each never below 0
};

// The rent one card earned in a period over every customer site, each site
// at its customer's own rental price list and discounts.
struct TNajemKarty {
  QString karta;
  QDate od, do_;
  std::vector<TVypis> pobocky;  // by customer and site; sites whose card,
                                // customer or site record is missing are left out
  double celkem = 0;            // sum of the sites' rent, not clamped
};

}  // namespace najem
