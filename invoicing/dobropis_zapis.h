#pragma once
// The posting of one line of a credit note, without a window: what
// TDokladDobropis runs after its line editor, one user step stored whole in
// one transaction with the credit-note header h (edit state, with its
// number) and its totals (TDokladPenezni::ZapisKroku). Nothing is shown:
// ZapisRadku returns true when the line is stored, with what it posted in
// *zapsano; false with the line's refusal in *odmitnuti ("Daň může nabývat
// pouze hodnot ...", "Na skladě je pouze ...", or the posting the store
// refused with its reason: "Nepotvrzen zápis do karty" / "Nepotvrzen
// zápis slevy do karty"), or, when the header could not be stored, the
// store's reason in *duvod. The window shows Zprava of the two.
//
//   - a goods line: zmena pieces of the card and variant taken back (or,
//     from a correction, given back) at the unit price as entered, stock
//     journal "008"; fewer pieces must leave the stock whole as it is at
//     that moment (drzeno: what the line holds already);
//   - a reduction of price: the amount zmena as entered credited without
//     moving goods, a value-only row "208".
//
// The line is checked before anything is written: a rate of the
// configuration (a line of no VAT group would be missing from the total),
// whole pieces, a finite unit price not below zero, values within the
// limit. A refused line writes nothing: no journal row, no stock, no header.

#include <QString>

#include "core/soucty_dokladu.h"
#include "core/zpravy.h"

namespace db {
class Table;
}

namespace dobropis {

struct Radek {
  QString kav, ind;
  double zmena = 0;   // pieces (goods line) or the amount (reduction), as entered
  bool sleva = false;  // a reduction of price
  double cena = 0;    // the unit price as entered (goods line)
  double dan = 0;     // the VAT rate
  double drzeno = 0;  // the pieces the line holds already
};

// What a stored line posted.
struct Zapsano {
  soucty::Castka castka;  // the value of the change split by the price mode
  double nakupni = 0;     // the purchase price per piece the row is valued with
};

// What the window shows of a line that was not stored.
QString Zprava(bool sleva, const QString& odmitnuti, const QString& duvod);

// Why the line cannot be posted as given, or empty.
QString ChybaRadku(const Radek& r, const soucty::Sazby& sazby);

// zpravy gets the stock the posting rebuilt from the journal before it
// posted, for the window to show once the line is stored.
bool ZapisRadku(db::Table& h, const Radek& r, int typCen, const soucty::Sazby& sazby,
                Zapsano* zapsano, QString* duvod, QString* odmitnuti, Zpravy* zpravy = nullptr);

}  // namespace dobropis
