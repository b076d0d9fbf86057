#pragma once
// The overview of the sale-from-rental invoices ("Přehled vydaných faktur -
// odprodej z pronájmu") over DataPujc->ffFakOdpro (FAO0001), opened on the
// last invoice by number. F2 starts an invoice (right "024"), F4 corrects
// the current one (an invoice of today with right "024", an older one with
// "025"), F5 searches (TFakOdproHle), F8 and Shift+F8 print the invoice and
// its delivery note with their stored totals, F9 shows and records the
// invoice's payments (which set its paid flag), Ctrl+F12 rebuilds the
// header's totals from the invoice's rows of the rental-store journal by
// the arithmetic of the document window and finishes it to whole crowns.
// A command leaves no header in insert or edit state.

#include <QString>
#include <functional>

#include "catalogs/prehled_dokladu.h"
#include "invoicing/fakhle.h"
#include "invoicing/prehleduhrad.h"

class QMenu;

// The search of the invoices: by number (a shorter number completed from
// the current one), customer name, order number or proforma number.
class TFakOdproHle : public TFakHle {
  Q_OBJECT
 public:
  explicit TFakOdproHle(QWidget* parent = nullptr);
};

class TFakOdproPrehled : public TPrehledDokladu {
  Q_OBJECT
 public:
  explicit TFakOdproPrehled(QWidget* parent = nullptr);
  ~TFakOdproPrehled() override;

  // The open overview (its documents place their pickers by it).
  static TFakOdproPrehled* Otevreny;

  void Button1Click();                     // F2: new invoice
  void Button2Click();                     // F4: correction
  void Button3Click();                     // F5: search
  void Button4Click();                     // F8, Shift+F8: print
  void Platby();                           // F9: payments of the invoice
  void RekonstrukceHlavicky();             // Ctrl+F12
  void PrehledFaktur();                    // "Sestavy" / "Přehled faktur"
  void PrehledPlateb();                    // "Sestavy" / "Přehled plateb "
  void Konec();                            // Esc

  QMenu* MenuSestavy = nullptr;
  // The remembered values of the last payment entered here.
  TPametUhrad Uhrady;

  // An invoice dated datum may be corrected: of today with the create
  // right, of another day with the edit right.
  static bool SmiOpravit(const QDate& datum, bool pravoNovy, bool pravoOprava);

 protected:
  bool smiOpravit() const override;

 private:
  // TypCenDph from the invoice's price list; false after a message when
  // the letter is not a listed price list.
  bool cenik(db::Table& h);
  // DokladObsah filled from the invoice's rows of the rental-store journal.
  bool obsah(db::Table& h);
  // Runs fn on the current invoice with its price mode set and the
  // document content open (and, with sObsahem, filled); the content is
  // closed and a header left in edit state dropped when it ends, however
  // it ends.
  void sFakturou(bool sObsahem, const std::function<void(db::Table&)>& fn);

  bool pravoNovy_ = false;
  bool pravoOprava_ = false;
};
