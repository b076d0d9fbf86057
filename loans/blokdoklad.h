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
  // Whether the line may change from stare to nove pieces of the card
  // (the rental-store check; a refusal has told the user).
  bool kontrola(const QString& kav, int nove, int stare);
  // Stores the line being inserted or edited together with the card's
  // reserved pieces, in one transaction, then the header. A refusal or
  // failure shows "Nepotvrzen zápis do karty" (with the reason) and leaves
  // the line and the card as stored.
  bool zapisRadku();
};
