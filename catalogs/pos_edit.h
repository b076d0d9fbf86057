#pragma once
// "Editace pobočky odběratele": the editor of the current row of
// Data->ffOdbPob, which the site list has put into insert or edit state,
// with the site's own card and group discounts.

#include <QString>

#include "catalogs/odb_editor.h"

class QCheckBox;

class TOdbPobForm : public TEditorOdberatele {
  Q_OBJECT
 public:
  explicit TOdbPobForm(QWidget* parent = nullptr);

  // The site's own discounts; cenik is the customer's rental price list.
  void ZobrazSlevy(const QString& ext, const QString& pos, const QString& cenik);
  void NactiVolby() override;  // the check box from POS_OLD

  // Pages: "Základní údaje", "Obchodní údaje", "Cena".
  QWidget* StrankaCena = nullptr;

  TDBEditLumeta *EditNazev = nullptr, *EditUlice = nullptr, *EditPsc = nullptr,
                *EditMesto = nullptr, *EditKontakt = nullptr, *EditTelefon = nullptr,
                *EditEmail = nullptr, *EditFax = nullptr;
  TDBEditLumeta *EditSplatnost = nullptr, *EditFormaUhrady = nullptr,
                *EditFormaDopravy = nullptr, *EditTyp1 = nullptr, *EditTyp2 = nullptr,
                *EditStredisko = nullptr, *EditStavba = nullptr, *EditUcetNajmu = nullptr,
                *EditSmlouva = nullptr;
  QCheckBox* CheckStara = nullptr;
  TDBEditLumeta *EditCenik = nullptr, *EditCenikNajem = nullptr, *EditSleva = nullptr;

 protected:
  void zapisVolby() override;  // the old-site flag
};
