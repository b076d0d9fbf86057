#pragma once
// The import of lines into a stocktaking: the choice dialog
// (TInveVyberImport) and the import itself, which adds a line with its
// variant states for every chosen card that the document does not hold yet.

#include <QString>
#include <functional>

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

namespace db {
class Table;
}

namespace inventura {

// What an import tells while it works (each may be left empty).
struct PrubehImportu {
  // Cards passed of all the cards, after each stored part.
  std::function<void(qint64 hotovo, qint64 vsech)> postup;
  // Inside a part, before each card taken (its place among all cards).
  std::function<void(qint64 hotovo, qint64 vsech)> postupVCasti;
};

struct VysledekImportu {
  bool ok = false;
  QString text;    // a failure, the whole message
  int casti = 0;   // parts stored by this run
  qint64 radku = 0;  // lines added by this run
};

// Imports the cards of the choice (TInveVyberImport::Volba, the code for
// the manufacturer and kind choices) into the document cislo, whose number
// is drawn and whose header stands on hlavicka in edit state. The lines go
// in short parts, each one transaction with the header (its type and
// "Dif. PC"), so that other stations post between them; a card that has
// its line already is left as it is, so an import broken off anywhere is
// finished by running it again. Shows nothing.
VysledekImportu Importuj(db::Table& hlavicka, const QString& cislo, int volba, const QString& kod,
                         const PrubehImportu& prubeh);

// Importuj with the progress window and the failure shown (the parts
// stored before it stay); either way the keyboard goes back to the
// document's window. True when the import was stored whole.
bool ImportPolozek(QWidget& doklad, const QString& cislo, int volba, const QString& kod);

}  // namespace inventura
