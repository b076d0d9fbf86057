#pragma once
// The print-selection dialog of one document ("Nastavení tisku dokladu"):
// copies, printer and preview (see reports/vybertisku.h). Besides what all
// print dialogs do, every key pressed in it sets the preview flag and the
// engine's destination from the preview box first, so that a dialog left
// with Esc still leaves them matching its box; its close box is "Storno".

#include "reports/vybertisku.h"

class TVyberTiskuDokladu : public TVyberTiskuZaklad {
  Q_OBJECT
 public:
  // sestavy: the report module (TDataSestavy); cislo: the report the
  // copies are for.
  TVyberTiskuDokladu(QWidget* parent, VolbyTiskuDokladu* sestavy, int cislo = 0);

  QLabel* Label1 = nullptr;            // "Počet kopii tisku dokladu"
  TEditLumeta* EditLumeta1 = nullptr;  // copies, whole numbers, "1"

  // The copies field as a whole number; 0 when blank.
  int PocetKopii() const;
  void setSestava(int cislo) { TVyberTiskuZaklad::setSestava(EditLumeta1, cislo); }

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override;
};
