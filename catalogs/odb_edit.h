#pragma once
// "Editace odběratele": the editor of the current row of
// Data->ffOdberatele, which the list window has put into insert or edit
// state, with the customer's card and group discounts.

#include <QString>
#include <functional>
#include <memory>

#include "platform/ui/form.h"

class QCheckBox;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TDBEditLumeta;
class TSlevyOdberatele;

class TOdberateleForm : public ui::Form {
  Q_OBJECT
 public:
  explicit TOdberateleForm(QWidget* parent = nullptr);
  ~TOdberateleForm() override;

  // The opener's store of the checked row; false keeps the editor open (the
  // routine has shown why). Unset: the row is posted.
  std::function<bool()> Ulozit;

  // A new customer: only the basic prices, no discount pages.
  void SkryjSlevy();
  // An existing customer: its customer-wide discounts on the price pages.
  void ZobrazSlevy(const QString& ext);
  // Sets the radio buttons and the check box from the row.
  void NactiVolby();

  // "Zapiš": checks the row, sets the price model and the old-customer
  // flag, stores; true when stored.
  bool Zapis();

  QTabWidget* Stranky = nullptr;     // "Základní údaje", "Obchodní údaje", "Ceny"
  QTabWidget* PodStranky = nullptr;  // "Základní ceny", "Slevy na kartu", "Slevy na skupinu"
  QWidget* StrankaZakladni = nullptr;
  QWidget* StrankaObchodni = nullptr;
  QWidget* StrankaCeny = nullptr;
  QWidget* StrankaZakladniCeny = nullptr;
  QWidget* StrankaSlevyKarta = nullptr;
  QWidget* StrankaSlevySkupina = nullptr;

  TDBEditLumeta *EditIco = nullptr, *EditDic = nullptr, *EditNazev = nullptr,
                *EditUlice = nullptr, *EditPsc = nullptr, *EditMesto = nullptr,
                *EditAlias = nullptr, *EditKontakt = nullptr, *EditTelefon = nullptr,
                *EditEmail = nullptr, *EditFax = nullptr;
  TDBEditLumeta *EditUcet = nullptr, *EditBanka = nullptr, *EditWww = nullptr,
                *EditSplatnost = nullptr, *EditFormaUhrady = nullptr,
                *EditFormaDopravy = nullptr, *EditTyp1 = nullptr, *EditTyp2 = nullptr,
                *EditStredisko = nullptr;
  QCheckBox* CheckStary = nullptr;
  QRadioButton* RadioNakupni = nullptr;  // EXT_KAL "B"
  QRadioButton* RadioCenik = nullptr;    // EXT_KAL "A"
  TDBEditLumeta *EditCenik = nullptr, *EditCenikNajem = nullptr, *EditSleva = nullptr;
  QPushButton* ButtonStorno = nullptr;
  QPushButton* ButtonZapis = nullptr;

  TSlevyOdberatele* Slevy() const { return slevy_.get(); }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void klavesa(bool nova);
  std::unique_ptr<TSlevyOdberatele> slevy_;
};
