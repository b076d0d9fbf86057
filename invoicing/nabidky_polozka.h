#pragma once
// The line editor of a quotation ("Položka editace") over the line being
// inserted or edited in Data->ffNabPol: the card (with the item picker on
// a miss), its name, rental price and stock figures, the area per unit,
// the days, the price per unit and day and the number of units. A card
// taken fills the name, weight, area and the price of the quotation's
// price list. "Zapiš" closes with OK, "Storno" and Esc with Cancel; the
// quotation window stores the line.

#include <QString>

#include "platform/ui/form.h"

class QLabel;
class QPushButton;
class TDBEditLumeta;
namespace db {
class Table;
}

class TNabPolEdit : public ui::Form {
  Q_OBJECT
 public:
  // nova: a new line (the card is typed); cenik: the quotation's price
  // list. For a correction Data->ffSortiment stands on the line's card.
  TNabPolEdit(bool nova, const QString& cenik, QWidget* parent = nullptr);
  ~TNabPolEdit() override;

  TDBEditLumeta* DBEditLumeta1 = nullptr;  // NAP_KAV "Karta skladu"
  QLabel* LabelNazev = nullptr;            // NAP_NAC
  QLabel* LabelCena = nullptr;             // "Cena pronájmu za den "
  QLabel* LabelMaj = nullptr;              // "Účetně na skladě"
  QLabel* LabelPuj = nullptr;              // "Půjčeno"
  QLabel* LabelVol = nullptr;              // "Volně na skladě"
  TDBEditLumeta* DBEditLumeta2 = nullptr;  // NAP_PLO "Plocha v m2 za mj"
  TDBEditLumeta* DBEditLumeta3 = nullptr;  // NAP_DNI "Počet dní"
  TDBEditLumeta* DBEditLumeta4 = nullptr;  // NAP_PC1 "Cena pron. za  den/mj."
  TDBEditLumeta* DBEditLumeta5 = nullptr;  // NAP_KUS "Počet půjčených mj."
  QPushButton* Button1 = nullptr;          // "Storno"
  QPushButton* Button2 = nullptr;          // "Zapiš"

  void Button1Click();  // "Storno"
  void Button2Click();  // "Zapiš"

  // The rental price of the card on which sor stands for the price-list
  // letter: SOR_PC1 to SOR_PC5 for "A" to "E", SOR_PC3 for any other.
  static double CenaKarty(db::Table& sor, const QString& cenik);

 private:
  void kartaValid(QString& text, bool& valid);
  void kartaTlacitko();
  // The line takes the card on which Data->ffSortiment stands.
  void prevezmiKartu();
  void ukazKartu();

  bool nova_;
  QString cenik_;
};
