#pragma once
// "Přehled pohybů na zápůjčkách": every row of the loan journal
// Data->ffZapujDen, in the order of its current index (the date of entry
// when opened), with its search dialog "Hledej položku databáze".

#include "catalogs/denik_prehled.h"

class TPrehledPohZap : public TPrehledDeniku {
  Q_OBJECT
 public:
  explicit TPrehledPohZap(QWidget* parent = nullptr);

  // F5: the search dialog centred on this window.
  void Hledej() override;
};

// The search on the loan journal: the card on "KAH", the text trimmed (an
// empty one goes to the first row). No caption buttons: the dialog is left
// by its own buttons or Esc.
class TPohZapHledej : public TDenikHledej {
  Q_OBJECT
 public:
  explicit TPohZapHledej(QWidget* parent = nullptr);
};

// The main window's command: opens the journal on "DAT", shows the
// overview and gives the journal back as it was (closed when it was).
void OtevriPrehledPohZap(QWidget* mainWindow);
