#pragma once
// "Editace odběratele": the editor of the current row of
// Data->ffOdberatele, which the list window has put into insert or edit
// state, with the customer's card and group discounts.

#include <QString>

#include "catalogs/odb_editor.h"

class QCheckBox;
class QRadioButton;

class TOdberateleForm : public TEditorOdberatele {
  Q_OBJECT
 public:
  explicit TOdberateleForm(QWidget* parent = nullptr);

  // An existing customer: its customer-wide discounts on the price pages.
  void ZobrazSlevy(const QString& ext);
  // Sets the radio buttons and the check box from the row.
  void NactiVolby() override;

  // Pages: "Základní údaje", "Obchodní údaje", "Ceny".
  QWidget* StrankaCeny = nullptr;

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

 protected:
  // The price model and the old-customer flag.
  void zapisVolby() override;
};
