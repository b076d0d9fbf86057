#pragma once
// The rental-store journal (Data->ffDenikPujc): "Přehled účetních pohybů
// skladu" lists all its rows in the order of its current index (the date
// when opened) with the search "Hledej položku databáze"; "Skladová karta
// varianty" lists the rows of one card variant. Both only show rows.

#include "catalogs/denik_prehled.h"
#include "platform/ui/form.h"
#include "platform/ui/fwd.h"

class TPrehledPohybu : public TPrehledDeniku {
  Q_OBJECT
 public:
  explicit TPrehledPohybu(QWidget* parent = nullptr);

  void Hledej() override;
};

// The search on the journal: the card on "KAV", the text exactly as typed.
class TPohybyHledej : public TDenikHledej {
  Q_OBJECT
 public:
  explicit TPohybyHledej(QWidget* parent = nullptr);
};

// "Skladová karta varianty": the journal as its opener restricted it (one
// card and variant on index "KAV"); Esc closes.
class TKartaPohyb : public ui::Form {
  Q_OBJECT
 public:
  explicit TKartaPohyb(QWidget* parent = nullptr);
  ~TKartaPohyb() override;

  ui::Grid* Grid = nullptr;
};

// The main window's "Skladové pohyby - změna majetku": the journal opened
// on "DAT" (the whole of it), the overview at 30, 40 from the main window,
// the journal given back as it was.
void OtevriPrehledPohybu(QWidget* mainWindow);

// Installs TKartaPohyb as the window of the variant list's "F10 Karta".
void InstallStockJournalHooks();
