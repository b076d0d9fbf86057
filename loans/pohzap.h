#pragma once
// "Přehled pohybů na zápůjčkách": every row of the loan journal
// Data->ffZapujDen, in the order of its current index (the date of entry
// when opened), with its search dialog "Hledej položku databáze".

#include "platform/ui/form.h"

class QLabel;
class QPushButton;
class QRadioButton;
class TEditLumeta;
namespace ui {
class Grid;
class Navigator;
}  // namespace ui

class TPrehledPohZap : public ui::Form {
  Q_OBJECT
 public:
  explicit TPrehledPohZap(QWidget* parent = nullptr);
  ~TPrehledPohZap() override;

  ui::Grid* Grid = nullptr;
  ui::Navigator* Navigator = nullptr;
  QPushButton* ButtonHledej = nullptr;  // "F5 Hledej"

  // F5: the search dialog centred on this window.
  void Hledej();

  void done(int result) override;
};

// Moves the loan journal to the nearest row at or after the typed value on
// the index of the chosen option; the index stays on the journal.
class TPohZapHledej : public ui::Form {
  Q_OBJECT
 public:
  explicit TPohZapHledej(QWidget* parent = nullptr);

  enum Volba { PodleDokladu = 0, PodleData = 1, PodleKarty = 2 };

  QRadioButton* RadioDoklad = nullptr;  // index "DOK"
  QRadioButton* RadioDatum = nullptr;   // index "DAT" (date of entry)
  QRadioButton* RadioKarta = nullptr;   // index "KAH"
  QLabel* LabelText = nullptr;
  TEditLumeta* EditText = nullptr;
  QPushButton* ButtonHledej = nullptr;  // "&Hledej"
  QPushButton* ButtonStorno = nullptr;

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

// The main window's command: opens the journal on "DAT", shows the
// overview and gives the journal back as it was (closed when it was).
void OtevriPrehledPohZap(QWidget* mainWindow);
