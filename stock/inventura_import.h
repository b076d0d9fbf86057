#pragma once
// The import of lines into a stocktaking: the choice dialog
// (TInveVyberImport) and the import itself, which adds a line with its
// variant states for every chosen card that the document does not hold yet.

#include <QString>

#include "platform/ui/form.h"

class QPushButton;
class QRadioButton;
class TEditLumeta;

// "Výběr importu položek inventury": all items, the items of one
// manufacturer, or of one kind. The code field of the chosen option is
// enabled however it is chosen; "Proveď" refuses an empty code.
class TInveVyberImport : public ui::Form {
  Q_OBJECT
 public:
  enum { VsechnyPolozky = 0, Vyrobce = 1, Druh = 2 };

  explicit TInveVyberImport(QWidget* parent = nullptr);

  QRadioButton* RadioButton1 = nullptr;  // all items
  QRadioButton* RadioButton2 = nullptr;  // by manufacturer
  QRadioButton* RadioButton3 = nullptr;  // by kind
  TEditLumeta* EditVyrobce = nullptr;
  TEditLumeta* EditDruh = nullptr;
  QPushButton* ButtonProved = nullptr;  // "Proveď"
  QPushButton* ButtonStorno = nullptr;  // "Storno"

  int Volba() const;
  QString Kod() const;  // the trimmed code of the chosen option
  void Proved();

 private:
  void nastavPole();
  void enter();
  void kontrolaKodu(TEditLumeta* pole, bool poOpusteni);
};

namespace inventura {

// Imports the cards of the choice (TInveVyberImport::Volba, the code for
// the manufacturer and kind choices) into the document cislo, whose number
// is drawn, in one transaction with the header (its type and "Dif. PC"). A
// failure is shown and imports nothing; either way the keyboard goes back
// to the document's window. True when the import was stored.
bool ImportPolozek(QWidget& doklad, const QString& cislo, int volba, const QString& kod);

}  // namespace inventura
