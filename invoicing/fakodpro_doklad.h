#pragma once
// The sale-from-rental invoice ("Faktura vydaná odběrateli - odprodej z
// pronájmu"): pieces a customer's site keeps are sold to it out of the
// rental store. The window edits the current header row of
// DataPujc->ffFakOdpro (FAO0001) and its lines in Data->DokladObsah; it
// is opened by the invoice overview (invoicing/fakodpro_prehled.h) for a
// new invoice or for the correction of a stored one.
//
// The customer's calculation type decides what an item sells:
//   - "A", discount mode: pieces the site holds on loan. An item of q
//     pieces lowers the site's rental account by q (loan journal, code
//     "003") and the property stock of the card's variants in their order,
//     each down to what it holds (rental-store journal, code "004"); it
//     becomes one line per variant taken. Before anything is posted the
//     variants must hold the q pieces (else a message names the card and
//     the pieces there are) and the site must hold them;
//   - any other, markup mode: pieces of one chosen variant (code "004"
//     only, the site's account does not change), priced without VAT.
// An item, its journal rows and the header totals they change are one
// transaction: all or nothing (invoicing/fakodpro_zapis.h); a posting the
// store refuses says "Nepotvrzen zápis do karty" with its reason. A
// correction posts the difference of the quantity, at the line's own unit
// price and variant, the same way. The first item draws the invoice's
// number.
//
// An invoice without its number (no item yet) is not printed: F8 says so.
// Otherwise F8 finishes the header (whole crowns) and prints the invoice
// (report 31) and its delivery note (report 32) through the print dialog.

#include <memory>

#include "invoicing/doklad_penezni.h"

namespace fakodpro {
class Kurzory;
}

class TDokladFakOdpro : public TDokladPenezni {
  Q_OBJECT
 public:
  explicit TDokladFakOdpro(bool novy, QWidget* prehled = nullptr);
  ~TDokladFakOdpro() override;

  void Button1Click() override;  // F2: new item
  void Button2Click() override;  // F4: correction of the current item

 protected:
  void vychoziOdberatele(db::Table& odb) override;
  void poOdberateli(db::Table& odb, bool zPole) override;
  void vychoziPobocky(db::Table& pob) override;
  bool kontrolaSlevy(double sleva) override;
  void zamkniPriOprave() override;
  QWidget* prehled() const override;

 private:
  void novaPolozka();
  void opravaPolozky();
  void slevovaPolozka();
  void prirazkovaPolozka();
  fakodpro::Kurzory* kurzory();

  std::unique_ptr<fakodpro::Kurzory> kurzory_;  // the postings' cursors while the window is open
};
