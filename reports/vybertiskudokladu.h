#pragma once
// The print-selection dialog of one document ("Nastavení tisku dokladu"):
// copies, printer and preview. "Tisk" (F8) makes the chosen printer the main
// printer of the run and sets the preview flag and the engine's destination
// of the report module; every key pressed in the dialog sets the flag and
// the destination from the preview box first, so that a dialog left with
// Esc still leaves them matching its box. The caller reads the copies after
// OK and prints nothing when they are not above 0.

#include "platform/ui/form.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TComboBoxLumeta;
class TDataSestavy;
class TEditLumeta;

class TVyberTiskuDokladu : public ui::Form {
  Q_OBJECT
 public:
  // sestavy: the report module (by default DataSestavy).
  explicit TVyberTiskuDokladu(QWidget* parent = nullptr, TDataSestavy* sestavy = nullptr);

  QLabel* Label1 = nullptr;                     // "Počet kopii tisku dokladu"
  TEditLumeta* EditLumeta1 = nullptr;           // copies, whole numbers
  QCheckBox* CheckBox2 = nullptr;               // "Náhled před tiskem"
  QLabel* Label2 = nullptr;                     // "Vybraná tiskárna"
  TComboBoxLumeta* ComboBoxLumeta1 = nullptr;   // the system's printers
  QPushButton* Button1 = nullptr;               // "Storno"
  QPushButton* Button2 = nullptr;               // "Tisk"

  // The copies field as a whole number; 0 when blank.
  int PocetKopii() const;
  bool NahledPredTiskem() const;

  // "Tisk": refuses copies that are not a whole number (the focus goes
  // back to the field), else applies the choice and closes with OK.
  void Tisk();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  void nastavCil();
  void enter();

  TDataSestavy* ses_;
};
