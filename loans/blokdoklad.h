#pragma once
// The reservation document over the current row of the reservation headers
// (DataPujc->ffPujcBloHlav, in edit or insert state while the window is
// open) and its lines (DataPujc->ffPujcBlokPol restricted to its number).
// A line is stored the moment it is confirmed, together with the change of
// the card's reserved pieces; the number of a new reservation is drawn, and
// its header stored, when its first line is started. Lines can be added or
// corrected only while the reservation is active (HLA_PRN).

#include "loans/zapdoklad.h"

class TDokladPujcBlokace : public TDokladPujcZaklad {
  Q_OBJECT
 public:
  TDokladPujcBlokace(bool novy, QWidget* prehled = nullptr);
  ~TDokladPujcBlokace() override;

  TDBEditLumeta* DBEditLumeta5 = nullptr;          // HLA_KDO "Zablokoval"
  THolbekDBDateEdit* HolbekDBDateEdit1 = nullptr;  // HLA_EXP "Expirace"

  void Button1Click() override;  // F2: new line (the number on the first)
  void Button2Click() override;  // F4: correction of the current line

  // The lines shown: those of the reservation's number, from the first.
  void OmezRadky();

 protected:
  void zamkniPriOprave() override;
  void poTisku() override;

 private:
  bool aktivni() const;
  void novaPolozka();
  void opravaPolozky();
  // Stores the line being inserted or edited together with the card's
  // reserved pieces, in one transaction, then the header. A refusal by the
  // free pieces of that moment is given back (not shown); another failure
  // shows "Nepotvrzen zápis do karty" with the reason (*selhalo when the
  // store gave one). Either way the line and the card stay as stored, and
  // the typed line is back in its edit for the editor that stays open.
  bool zapisRadku(QString* odmitnuti, bool* selhalo = nullptr);
  // "Zapiš" of the item editor: the line, with the checks of the free
  // pieces made by its posting.
  TPolozkaPujcEdit::Zapis zapisZEditoru(int stare);
};
