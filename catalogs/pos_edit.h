#pragma once
// "Editace pobočky odběratele": the editor of the current row of
// Data->ffOdbPob, which the site list has put into insert or edit state,
// with the site's own card and group discounts.

#include <QString>
#include <functional>
#include <memory>

#include "platform/ui/form.h"

class QCheckBox;
class QPushButton;
class QTabWidget;
class TDBEditLumeta;
class TSlevyOdberatele;

class TOdbPobForm : public ui::Form {
  Q_OBJECT
 public:
  explicit TOdbPobForm(QWidget* parent = nullptr);
  ~TOdbPobForm() override;

  // The opener's store of the checked row; false keeps the editor open.
  // Unset: the row is posted.
  std::function<bool()> Ulozit;

  void SkryjSlevy();
  // The site's own discounts; cenik is the customer's rental price list.
  void ZobrazSlevy(const QString& ext, const QString& pos, const QString& cenik);
  void NactiVolby();  // the check box from POS_OLD

  bool Zapis();

  QTabWidget* Stranky = nullptr;     // "Základní údaje", "Obchodní údaje", "Cena"
  QTabWidget* PodStranky = nullptr;  // "Základní ceny", "Slevy na kartu", "Slevy na skupinu"
  QWidget* StrankaZakladni = nullptr;
  QWidget* StrankaObchodni = nullptr;
  QWidget* StrankaCena = nullptr;
  QWidget* StrankaZakladniCeny = nullptr;
  QWidget* StrankaSlevyKarta = nullptr;
  QWidget* StrankaSlevySkupina = nullptr;

  TDBEditLumeta *EditNazev = nullptr, *EditUlice = nullptr, *EditPsc = nullptr,
                *EditMesto = nullptr, *EditKontakt = nullptr, *EditTelefon = nullptr,
                *EditEmail = nullptr, *EditFax = nullptr;
  TDBEditLumeta *EditSplatnost = nullptr, *EditFormaUhrady = nullptr,
                *EditFormaDopravy = nullptr, *EditTyp1 = nullptr, *EditTyp2 = nullptr,
                *EditStredisko = nullptr, *EditStavba = nullptr, *EditUcetNajmu = nullptr,
                *EditSmlouva = nullptr;
  QCheckBox* CheckStara = nullptr;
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
