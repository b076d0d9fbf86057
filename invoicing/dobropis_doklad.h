#pragma once
// The credit note to a customer's site ("Dobropis vydaný  odběrateli"). The
// window edits the current header row of Data->ffDobropisy (DOB0001) and
// its lines in Data->DokladObsah; it is opened by the credit-note overview
// (invoicing/dobropis_prehled.h) for a new credit note or for the
// correction of a stored one.
//
// A line credits the customer in one of two ways:
//   - goods taken back: pieces of a card and variant come back into the
//     stock (stock journal, code "008", SKL_STA and SOR_STA up);
//   - a reduction of price: a line of 0 pieces credits an amount for a card
//     and variant without moving goods (a value-only row, code "208").
// The customer's calculation type decides the editor: "A" prices lines by
// a discount of the list price, any other by a markup on the purchase
// price, always without VAT.
//
// A line, its journal row and the header totals it changes are one
// transaction: all or nothing. A posting the store refuses says so with
// the store's reason ("Nepotvrzen zápis do karty", "Nepotvrzen zápis slevy
// do karty"); a line that would leave the stock below zero is refused with
// the pieces in stock. A correction posts the difference of the pieces (or
// of the amount of a reduction of price) at the line's own unit price.
// The first line draws the number (CIS_DOB); from then on the price list
// stays as it was, so that every line of the note is in one price mode.
//
// Every line goes into the VAT group of its rate (standard, reduced, zero;
// the current or the previous rate). Closing (Esc, "Ukončení", the close
// box) and printing finish the header: HLA_CUH the VAT buckets in whole
// crowns, a value exactly halfway going to the even crown, and HLA_FHV the
// difference; the finished header is stored before the window closes (a
// store that fails keeps the window open). The same total comes out of a
// rebuild from the journal (Ctrl+F12 in the overview).

#include <memory>

#include "invoicing/doklad_penezni.h"

class TDobropisPolozkaZaklad;

class TDokladDobropis : public TDokladPenezni {
  Q_OBJECT
 public:
  explicit TDokladDobropis(bool novy, QWidget* prehled = nullptr);

  void Button1Click() override;  // F2: new line
  void Button2Click() override;  // F4: correction of the current line

  // The published operations of the customer's types that do nothing here.
  void PobockyValid() {}
  void PobockyShow() {}
  void TypVydejeValid() {}
  void TypVydejeShow() {}
  // Finishing: the total in whole crowns and its rounding difference.
  void ukonceni() { Ukonceni(); }

 protected:
  void vychoziOdberatele(db::Table& odb) override;
  void poOdberateli(db::Table& odb, bool zPole) override;
  QWidget* prehled() const override;

 private:
  void novaPolozka();
  void opravaPolozky();
  bool markup() const;
  // The editor of the customer's calculation type (nullptr for a type that
  // has none for a correction).
  std::unique_ptr<TDobropisPolozkaZaklad> editor(bool oprava);
  // Posts the line on which DokladObsah stands, in edit or insert state:
  // zmena more pieces at its unit price, or (sleva) an amount zmena more of
  // a reduction of price, with the header totals in one step. The row is
  // posted with its new values; false after the message of why not (the
  // row is left as it was for the caller to cancel).
  // drzeno: the pieces the line held before (named back in the message of
  // a stock that is short at the moment of the posting). The purchase value
  // is the quantity at the purchase price the journal row is valued with.
  bool zapisRadku(double zmena, bool sleva, double drzeno);
};
