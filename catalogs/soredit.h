#pragma once
// The item card editor "Editace položky sortimentu" and its two runs: a
// new card (with its first variant "01") and a change of the current card
// of ffSortiment.

#include "platform/ui/form.h"

class QCheckBox;
class QPushButton;
class QTabWidget;
class TEditLumeta;
namespace db {
class Table;
}

class TSorEdit : public ui::Form {
  Q_OBJECT
 public:
  explicit TSorEdit(QWidget* parent = nullptr);

  // Set by the opener: a new card, or a change of the current card.
  bool NovaKarta = true;
  // Prepares the controls for the run: the new-card defaults, or the
  // current SOR0001 row with the number, VAT rate and prices disabled.
  void PripravNovou();
  void NactiKartu();

  // Checks the texts and stores the card (a new one with its first variant,
  // in one transaction). A refused or failed store shows why, keeps what
  // was typed and returns false.
  bool Zapis();

  // "Základní údaje"
  TEditLumeta* EditLumeta1 = nullptr;   // card number
  TEditLumeta* EditLumeta3 = nullptr;   // name
  TEditLumeta* EditLumeta2 = nullptr;   // manufacturer
  TEditLumeta* EditLumeta5 = nullptr;   // VAT rate
  TEditLumeta* EditLumeta6 = nullptr;   // unit
  TEditLumeta* EditLumeta7 = nullptr;   // volume
  TEditLumeta* EditLumeta20 = nullptr;  // area
  TEditLumeta* EditLumeta8 = nullptr;   // weight
  TEditLumeta* EditLumeta4 = nullptr;   // pieces in a package
  // "Ostatní údaje"
  TEditLumeta* EditLumeta9 = nullptr;   // kind
  TEditLumeta* EditLumeta10 = nullptr;  // group
  TEditLumeta* EditLumeta11 = nullptr;  // subgroup
  TEditLumeta* EditLumeta19 = nullptr;  // EAN
  QCheckBox* RzCheckBox1 = nullptr;     // stock item (always disabled)
  QCheckBox* RzCheckBox2 = nullptr;     // withdrawn from sale
  QCheckBox* RzCheckBox3 = nullptr;     // goods on commission
  TEditLumeta* EditLumeta21 = nullptr;  // statistical codes
  TEditLumeta* EditLumeta12 = nullptr;  // note
  // "Ceny"
  TEditLumeta* EditLumeta13 = nullptr;  // purchase price of the first variant
  TEditLumeta* EditLumeta14 = nullptr;  // prices 1 to 5
  TEditLumeta* EditLumeta15 = nullptr;
  TEditLumeta* EditLumeta16 = nullptr;
  TEditLumeta* EditLumeta17 = nullptr;
  TEditLumeta* EditLumeta18 = nullptr;
  QPushButton* Button1 = nullptr;       // "Varianty NC "

  QTabWidget* PageControl1 = nullptr;
  QPushButton* ButtonZapis = nullptr;
  QPushButton* ButtonStorno = nullptr;

  // "Varianty NC ": the variants of the card being changed.
  void VariantyKarty();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  bool kontrolaCisla();
  void vyberKodu(int kod, bool poOpusteni);
  bool ulozNovou();
  bool ulozZmenu();
  // The fields of the card that the new and the changed card share.
  void zapisKartu(db::Table& sor, double obj, double hmo, double bal, double plo,
                  double otv) const;
};

// The new-card run (stock overview F2): the editor dx, dy from the opener
// (the overview places it at 90, 30). True when a card was stored; the
// item table then stands on it.
bool NovaKartaSortimentu(QWidget* opener, int dx = 90, int dy = 30);
// The change run on the current card of ffSortiment (right "002").
bool ZmenaKartySortimentu(QWidget* opener, int dx = 90, int dy = 30);
