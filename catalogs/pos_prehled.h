#pragma once
// "Přehled zápůjčních míst": the sites of one customer over Data->ffOdbPob,
// which the opener has restricted to (KodOdberatele, "000") ..
// (KodOdberatele, "999") on the index "KOD". A browser from the customer
// list and the site picker of the documents: after OK the opener reads the
// site on which the table stands. New and changed sites need the customer
// rights "006" and "007".

#include <QString>
#include <functional>

#include "catalogs/odb_seznam.h"

class QPushButton;
class TOdbPobForm;

class TPrehledOdbPob : public TSeznamPartneru {
  Q_OBJECT
 public:
  explicit TPrehledOdbPob(QWidget* parent = nullptr);

  bool Vyber = false;
  QString KodOdberatele;

  void NovaPobocka();       // F2
  void OpravaPobocky();     // F4
  void StavZapujcky();      // F10: the loan state of the site
  void HistoriePobocky();   // Ctrl+F12: the loan history file of the site
  void SmazPobocku();       // Ctrl+Del in the list

  QPushButton* ButtonNovy = nullptr;
  QPushButton* ButtonOprava = nullptr;
  QPushButton* ButtonZapujcka = nullptr;

  // The windows and routines of the rental module that these commands open:
  // the loan-state list over Data->ffSkladPujc (restricted to the site's
  // accounts), placed dx, dy from the opener; and the building of the
  // site's loan history file. Unset: the command does nothing.
  static std::function<void(QWidget* opener, int dx, int dy)> ZobrazStavZapujcky;
  static std::function<void(const QString& ext, const QString& pos)> HistorieZapujcek;

 private:
  void editor(TOdbPobForm& ed);
  bool ulozNovou();
  bool pravoNovy_ = false;    // "006"
  bool pravoOprava_ = false;  // "007"
};
