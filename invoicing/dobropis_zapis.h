#pragma once
// The posting of one line of a credit note, without a window: what
// TDokladDobropis runs after its line editor, one user step stored whole in
// one transaction with the credit-note header h (edit state, with its
// number) and its totals (TDokladPenezni::ZapisKroku). Nothing is shown:
// the caller tells the user what Vysledek says.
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

struct Vysledek {
  bool ok = false;
  // A refusal of the line ("Daň může nabývat pouze hodnot ...", "Na skladě
  // je pouze ..."), or empty when the store refused: then chyba holds the
  // store's reason.
  QString odmitnuti, chyba;
  soucty::Castka castka;  // the value of the change split by the price mode
  double nakupni = 0;     // the purchase price per piece the row is valued with
  // The stock the posting rebuilt from the journal before it posted
  // (TData::PrepocetPohybu), for the window to show once the line is
  // stored; empty when nothing was rebuilt.
  QString prepocet;
  // What the window shows: the refusal, or "Nepotvrzen zápis do karty"
  // ("Nepotvrzen zápis slevy do karty") and the store's reason.
  QString zprava(bool sleva) const;
};

// Why the line cannot be posted as given, or empty.
QString ChybaRadku(const Radek& r, const soucty::Sazby& sazby);

Vysledek ZapisRadku(db::Table& h, const Radek& r, int typCen, const soucty::Sazby& sazby);

}  // namespace dobropis
