#pragma once
// The rental-store journal (Data->ffDenikPujc): "Přehled účetních pohybů
// skladu" lists all its rows in the order of its current index (the date
// when opened) with the search "Hledej položku databáze"; "Skladová karta
// varianty" lists the rows of one card variant. Both only show rows.

#include "platform/ui/form.h"

class QLabel;
class QPushButton;
class QRadioButton;
class TEditLumeta;
namespace ui {
class Grid;
class Navigator;
}  // namespace ui

class TPrehledPohybu : public ui::Form {
  Q_OBJECT
 public:
  explicit TPrehledPohybu(QWidget* parent = nullptr);
  ~TPrehledPohybu() override;

  ui::Grid* Grid = nullptr;
  ui::Navigator* Navigator = nullptr;
  QPushButton* ButtonHledej = nullptr;  // "F5 Hledej"

  // F5: the search, then the grid on the row found.
  void Hledej();

  void done(int result) override;
};

// Sets the chosen index on the journal (document "DOK", date "DAT", card
// "KAV") and moves it to the nearest key of the text exactly as typed.
class TPohybyHledej : public ui::Form {
  Q_OBJECT
 public:
  explicit TPohybyHledej(QWidget* parent = nullptr);

  enum Volba { PodleDokladu = 0, PodleData = 1, PodleKarty = 2 };

  QRadioButton* RadioButton1 = nullptr;  // "Hledej dle čísla dokladu"
  QRadioButton* RadioButton2 = nullptr;  // "Hledej datum skladového pohybu"
  QRadioButton* RadioButton3 = nullptr;  // "Hledej číslo karty"
  QLabel* Label1 = nullptr;              // "Hledej tento text"
  TEditLumeta* EditLumeta1 = nullptr;
  QPushButton* Button1 = nullptr;  // "&Hledej"
  QPushButton* Button2 = nullptr;  // "Storno"

  int volba() const;
  // "&Hledej": searches and closes with OK; a date that cannot be read
  // keeps the dialog open with the focus in the text.
  void Hledej();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void typPodleVolby();
  void enter();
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
