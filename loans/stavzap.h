#pragma once
// What is on loan: the rental accounts of one site (TPrehledStavuZap), the
// accounts of one card over all sites (TRozpisStavuZap), the reservation
// lines of one card (TRozpisStavuBlo) and the journal rows of one account
// (TKartaZapujcky). Read-only lists over shared tables that their opener
// has positioned; the window only lists, opens the movement card and prints.

#include <QString>
#include <vector>

#include "platform/ui/datasetmodel.h"
#include "catalogs/okna.h"
#include "platform/ui/form.h"
#include "platform/ui/fwd.h"

class QHBoxLayout;
class QPushButton;

// The common list: grid and navigator over one dataset, Esc closes, and
// optionally "F10 Karta" (movement card of the current rental account) and
// "F8 Tisk" (the report over the prepared accounts).
class TStavZapSeznam : public TOknoSeznamu {
  Q_OBJECT
 public:
  QPushButton* ButtonKarta = nullptr;  // "F10 Karta"
  QPushButton* ButtonTisk = nullptr;   // "F8 Tisk"

  // F10: the journal rows of the current account in TKartaZapujcky.
  void KartaZapujcky();
  // F8: report cisloSestavy_ to the preview, one copy, no setup dialog,
  // over the rows the list shows; the list does not move.
  void Tisk();

 protected:
  // cisloSestavy 0: no print command; karta: the movement card command.
  TStavZapSeznam(db::Dataset& ds, const std::vector<ui::GridColumn>& sloupce, bool karta,
                 int cisloSestavy, QSize velikost, QWidget* parent);

 private:
  db::Dataset& ds_;
  int cisloSestavy_;
};

// "Přehled zápůjčky - aktuální stav": Data->ffSkladPujc on "KAV" restricted
// to one site; Data->ffOdberatele and Data->ffOdbPob on its customer and site.
class TPrehledStavuZap : public TStavZapSeznam {
  Q_OBJECT
 public:
  explicit TPrehledStavuZap(QWidget* parent = nullptr);
};

// "Rozpis zápůjčení položky": Data->ffSkladPujc on "PUJ" restricted to one
// card, only accounts holding pieces.
class TRozpisStavuZap : public TStavZapSeznam {
  Q_OBJECT
 public:
  explicit TRozpisStavuZap(QWidget* parent = nullptr);
};

// "Rozpis blokace položky": DataPujc->ffPujcBlokPol on "KAV" restricted to
// one card, only lines still reserving pieces.
class TRozpisStavuBlo : public TStavZapSeznam {
  Q_OBJECT
 public:
  explicit TRozpisStavuBlo(QWidget* parent = nullptr);
};

// "Karta zápůjčky": Data->ffZapujDen restricted to one rental account, in
// the order the rows were written, so ZAP_STA reads as a running balance.
class TKartaZapujcky : public TStavZapSeznam {
  Q_OBJECT
 public:
  explicit TKartaZapujcky(QWidget* parent = nullptr);
};

// The openers. Each borrows the shared table it shows (and the customer
// table for the site), shows the window modally dx, dy from the opener and
// gives back what it borrowed: open state, index, range and row; the
// filter it sets is switched off again.
//
// The loan state of the site on which Data->ffOdbPob stands.
void ZobrazStavZapujcky(QWidget* opener, int dx = 40, int dy = 30);
// The sites that hold pieces of the card.
void RozpisStavuZap(QWidget* opener, const QString& kav);
// The reservation lines that hold pieces of the card.
void RozpisStavuBlo(QWidget* opener, const QString& kav);
