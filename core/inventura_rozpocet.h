#pragma once
// The spreading of a card's stocktaking difference over the card's variant
// rows of the stocktaking, in variant order: a shortage is taken from the
// first variant on, each giving at most what it holds (never below 0), a
// surplus goes to the last variant. The closing posts the parts; the
// listings valued at stock prices print them from the recorded states, by
// the same walk with the listing's rules at its two corners (negative
// states and a surplus that a variant cannot hold).

#include <QString>
#include <vector>

namespace db {
class Dataset;
}

// One state row of a card in a stocktaking (IPS0001).
struct InveVarianta {
  QString ind;        // variant code
  double stav = 0;    // recorded state of the variant
  double cena = 0;    // stock price per piece
  // The closing also limits a variant by its current stock (rounded to
  // whole pieces); a listing passes false and only the recorded state counts.
  bool omezitZasobou = false;
  double zasoba = 0;     // current stock; 0 for a variant missing from the stock table
  bool veSkladu = true;  // the variant is in the stock table (only such a one takes a surplus)
};

struct InveRozpocet {
  // Per row: the signed part of the difference the row takes (0: none);
  // the row's new state is its state plus its part.
  std::vector<double> dily;
  // Per row: whether a listing prints the row. A shortage (or no
  // difference) lists, from the first row on, every row that gives a part
  // and, once the difference is resolved, every further row with a stock
  // of 0 or more (by the listing's rules a negative one too, brought to 0);
  // a surplus lists the row that takes it and every row before it with
  // stock.
  std::vector<bool> vypsat;
  // A surplus: a listing runs from the last row to the first.
  bool odKonce = false;
  // What no variant can take: 0 when the whole difference is spread.
  double zbytek = 0;
};

// Whose rules the spreading follows.
enum class PravidlaRozpoctu {
  // The closing: recorded and current states below 0 count as 0 pieces to
  // give; a surplus goes to the last variant (with a code; limited by the
  // current stock, one that is in the stock table), whatever it holds.
  Uzaverka,
  // The listings: a variant with a negative state is listed with the new
  // stock 0 and gives -state (a positive part) while the shortage grows by
  // as much, also when the card has no difference; a surplus goes to the
  // last variant whose state with it is above 0, the variants after it are
  // passed over.
  Vypis,
};

// Spreads diference (counted minus recorded pieces) over the rows. A
// shortage (or no difference) walks from the first row on and passes over
// a row with the same variant code as the row before it; a surplus walks
// from the last row.
InveRozpocet RozpocitejDiferenci(const std::vector<InveVarianta>& radky, double diference,
                                 PravidlaRozpoctu pravidla = PravidlaRozpoctu::Uzaverka);

// The state rows of one card of one stocktaking in variant order, read from
// the per-variant table through its index "KAV". The table keeps its index,
// range and current row as they were found.
std::vector<InveVarianta> VariantyInventury(db::Dataset& ips, const QString& doklad,
                                            const QString& karta);
