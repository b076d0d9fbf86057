#pragma once
// The overview of reservations ("Přehled rezervací v půjčovně"): the loan
// overview's window over the reservation headers, with the reservation
// document, the cancellation of the current reservation (F11, right "045")
// and the rows of active reservations coloured by their expiry date.

#include <QColor>
#include <QDate>

#include "loans/zapprehled.h"

class TPujcBlokPrehled : public TZapPrehled {
  Q_OBJECT
 public:
  explicit TPujcBlokPrehled(QWidget* parent = nullptr);
  ~TPujcBlokPrehled() override;
  // The open overview of reservations (the document places its pickers by it).
  static TPujcBlokPrehled* Otevreny;

  QPushButton* Button5 = nullptr;  // "F11 Storno"
  void Button5Click();             // F11: cancel the current reservation

  // The text colour of a reservation's row on the day dnes: red from its
  // expiry date on (it expires with the next day's run), blue before it;
  // none for a cancelled reservation.
  static QColor BarvaRadku(bool aktivni, const QDate& expirace, const QDate& dnes);

 protected:
  TDokladPujcZaklad* novyDoklad(bool novy) override;
  void novaHlavicka(db::Table& h) override;
  // The lines are restricted by the document itself, or for a print.
  void otevriObsah() override {}
  bool nactiObsah(const QString& cislo) override;
  void zavriObsah() override;
};
