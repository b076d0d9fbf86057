#pragma once
// Suppliers over Data->ffDodavatele: TPrehledDodav (the browser of the main
// menu), TPrehledZakazniku (the supplier picker of the delivery and return
// documents) and the supplier editor TZakazniciEdit.

#include <QString>
#include <functional>

#include "catalogs/odb_seznam.h"
#include "platform/ui/form.h"
#include "platform/ui/fwd.h"

class QPushButton;
class QTabWidget;
class TDBEditLumeta;
class TData;

// The code of a new supplier: in one transaction CIS_ODB (shared with the
// customer codes) goes up by 1 and the row being inserted gets it, filled
// with "0" to 6 characters, in DOD_KOD, with the own branch in DOD_JED.
// On failure nothing changes and the row stays without a code.
bool DodavatelNovyKod(TData& d, QString* chyba = nullptr);

// "ZakazniciEdit": edits the current row of Data->ffDodavatele, which the
// list has put into insert or edit state. "Zapiš" stores it; a supplier
// without a code is never stored.
class TZakazniciEdit : public ui::Form {
  Q_OBJECT
 public:
  explicit TZakazniciEdit(QWidget* parent = nullptr);

  bool Zapis();

  QTabWidget* Stranky = nullptr;  // "&Základní údaje", "&Kontaktní údaje"
  QWidget* StrankaZakladni = nullptr;
  QWidget* StrankaKontakt = nullptr;
  TDBEditLumeta *EditIco = nullptr, *EditDic = nullptr, *EditNazev1 = nullptr,
                *EditNazev2 = nullptr, *EditUlice = nullptr, *EditMesto = nullptr,
                *EditPsc = nullptr, *EditStat = nullptr;
  TDBEditLumeta *EditTyp = nullptr, *EditTelefon = nullptr, *EditFax = nullptr,
                *EditEmail = nullptr, *EditKontakt = nullptr, *EditMobil = nullptr;
  QPushButton* ButtonStorno = nullptr;
  QPushButton* ButtonZapis = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
};

class TDodSeznam : public TSeznamPartneru {
  Q_OBJECT
 public:
  void NovyDodavatel();     // F2
  void OpravaDodavatele();  // F4
  void HledejDodavatele();  // F5

  QPushButton* ButtonHledej = nullptr;
  QPushButton* ButtonNovy = nullptr;
  QPushButton* ButtonOprava = nullptr;

 protected:
  explicit TDodSeznam(QWidget* parent);
  virtual bool umisteniEditoru(int* dx, int* dy) const { return false; }
  void sestav(const QList<QPushButton*>& dalsi, QWidget* spodek);

 private:
  // Puts the row into insert or edit state by priprav and runs the editor;
  // a row locked by another station is dropped with the message.
  void editor(const std::function<void(db::Table&)>& priprav);
};

// "Přehled dodavatelů" of the main menu; Ctrl+Del removes a supplier that
// no delivery or return refers to.
class TPrehledDodav : public TDodSeznam {
  Q_OBJECT
 public:
  explicit TPrehledDodav(QWidget* parent = nullptr);

  void SmazDodavatele();

  ui::StatusBar* StatusBar = nullptr;

 protected:
  bool umisteniEditoru(int* dx, int* dy) const override;
};

// "Přehled dodavatelů" as the supplier picker: after OK the opener reads
// the supplier on which Data->ffDodavatele stands.
class TPrehledZakazniku : public TDodSeznam {
  Q_OBJECT
 public:
  explicit TPrehledZakazniku(QWidget* parent = nullptr);
  ~TPrehledZakazniku() override;

  bool Vyber = false;
  void done(int result) override;

  QPushButton* ButtonTisk = nullptr;
  QPushButton* ButtonExport = nullptr;
};
