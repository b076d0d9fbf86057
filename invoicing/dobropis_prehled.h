#pragma once
// The overview of the credit notes of the branch ("Přehled vydaných
// dobropisů", DOB0001) and its search. The overview is the way into the
// credit-note document (invoicing/dobropis_doklad.h):
//
//   - F2 starts a credit note (right "016"): a header dated today, kept
//     when the document closes with OK, dropped when it closes without a
//     number;
//   - F4 opens the current one for correction: one of today with right
//     "016", of an earlier day with right "017"; its lines and header
//     totals are read back from the stock journal;
//   - F5 searches (TDobHle), F8 / Shift+F8 print the current credit note
//     and its confirmation of receipt through the print dialog. The print
//     changes nothing stored: the price mode comes from the credit note's
//     own price list, the lines and totals are read back from the journal
//     and finished for the print only, and the header is left as it was;
//   - Ctrl+F12 rebuilds the current header's totals from its journal rows,
//     finished by the same rule as the document's (whole crowns, half to
//     even).
// A command leaves no header in insert or edit state when it ends.

#include "catalogs/prehled_dokladu.h"
#include "invoicing/fakhle.h"

class QMenu;

class TDobropisyPrehled : public TPrehledDokladu {
  Q_OBJECT
 public:
  explicit TDobropisyPrehled(QWidget* parent = nullptr);
  ~TDobropisyPrehled() override;

  void Button1Click();  // F2: new credit note
  void Button2Click();  // F4: correction of the current one
  void Button3Click();  // F5: search
  void Button4Click();  // F8, Shift+F8: print
  void OpravaHlavicky();     // Ctrl+F12
  void PrehledDobropisu();   // "Sestavy" / "Přehled dobropisů"
  void Konec();              // Esc, "Konec"

  QMenu* MenuSestavy = nullptr;  // "Sestavy"

  // The open overview (its document places the pickers by it).
  static TDobropisyPrehled* Otevreny;

 protected:
  // F4 as the credit note's date allows: of today with right "016", of an
  // earlier day with right "017".
  bool smiOpravit() const override;

 private:
  // The price mode of the credit note's price list; false after a message
  // when it has none that the price lists know.
  bool cenik(db::Table& h);
  // The window's result on the header: OK stores it, anything else drops
  // what was not stored yet.
  void zavriDoklad(db::Table& h, int vysledek);

  bool pravoNovy_ = false;
  bool pravoOprava_ = false;
};

// The search of the credit notes ("Hledej položku databáze"): by number (a
// shorter number completed from the current one), customer name, the
// credited invoice's number or the proforma's, on the overview's table,
// which keeps the index of the search.
class TDobHle : public TFakHle {
  Q_OBJECT
 public:
  explicit TDobHle(QWidget* parent = nullptr);
};

// The command of the main window: the overview placed 50, 20 from it.
void OtevriPrehledDobropisu(QWidget* hlavni);
