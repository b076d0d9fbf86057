#pragma once
// The print of a stocktaking (report 26 of the report module) through its
// choice dialog TInveVyberTisku: one of five listings, the printer, the
// copies and the preview.

#include "platform/ui/form.h"

class QCheckBox;
class QRadioButton;
class QPushButton;
class TComboBoxLumeta;
class TEditLumeta;
enum class VysledekTisku;

class TInveVyberTisku : public ui::Form {
  Q_OBJECT
 public:
  explicit TInveVyberTisku(QWidget* parent = nullptr);

  QRadioButton* RadioButton[5] = {};           // listings 1 to 5
  TComboBoxLumeta* ComboBoxLumeta1 = nullptr;  // "Vybraná tiskárna"
  TEditLumeta* EditLumeta1 = nullptr;          // "Počet kopií tisku inventury"
  QCheckBox* CheckBox1 = nullptr;              // "Náhled před tiskem"
  QPushButton* ButtonTisk = nullptr;           // "Tisk"
  QPushButton* ButtonStorno = nullptr;         // "Storno"

  // The checked listing, 0 when none is.
  int Vypis() const;
  // The copies as a whole number; 0 when blank.
  int PocetKopii() const;
  bool Nahled() const;
  // "Tisk": the chosen printer becomes the main printer of the run.
  void Tisk();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void enter();
};

namespace inventura {

// The dialog over okno and, once it is confirmed with copies above 0, the
// run of report 26 on the stocktaking whose header and lines the tables of
// the central data module stand on.
VysledekTisku TiskInventury(QWidget* okno);

}  // namespace inventura
