#pragma once
// The firm's internal units (ORG0000, Data->ffProdejny): the list of the
// main menu with its editor, and the list of local stores that the main
// window's store switch chooses from. A unit's code is also the name under
// which the store switch opens that unit's data, so it has exactly four
// letters or digits.

#include <QString>
#include <functional>

#include "catalogs/odb_seznam.h"
#include "platform/ui/form.h"
#include "platform/ui/fwd.h"

class QCheckBox;
class QPushButton;
class TEditLumeta;

// "Editace položky ": plain edits that the list fills from the row and
// reads back.
class TPobockaFormEdit : public ui::Form {
  Q_OBJECT
 public:
  explicit TPobockaFormEdit(QWidget* parent = nullptr);

  // The list's store of the edits; false keeps the editor open (the routine
  // has shown why).
  std::function<bool()> Ulozit;
  // The code check run when the code field is left with Tab or Enter; true
  // when the code may be used.
  bool KontrolaKodu();

  TEditLumeta *EditKod = nullptr, *EditNazev = nullptr, *EditUlice = nullptr,
              *EditMesto = nullptr, *EditPsc = nullptr, *EditCenik = nullptr,
              *EditSleva = nullptr, *EditIp = nullptr, *EditEmail = nullptr,
              *EditAlias = nullptr;
  QCheckBox* CheckLokalni = nullptr;
  QPushButton* ButtonStorno = nullptr;
  QPushButton* ButtonZapis = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
};

// "Přehled vnitřních jednotek" over Data->ffProdejny (opened by the opener
// on the index "KOD").
class TPrehledJednotek : public TSeznamPartneru {
  Q_OBJECT
 public:
  explicit TPrehledJednotek(QWidget* parent = nullptr);

  void NovaJednotka();     // F2
  void OpravaJednotky();   // F4

  QPushButton* ButtonNovy = nullptr;
  QPushButton* ButtonOprava = nullptr;

 private:
  bool uloz(TPobockaFormEdit& ed, bool nova);
  static void nacti(TPobockaFormEdit& ed, db::Table& org);  // the unit's fields into ed
};

// "Přehled  lokálních skladů": Enter or a double click chooses the store on
// which Data->ffProdejny then stands.
class TPrehledVyberSkladu : public ui::Form {
  Q_OBJECT
 public:
  explicit TPrehledVyberSkladu(QWidget* parent = nullptr);
  ~TPrehledVyberSkladu() override;

  ui::Grid* Grid = nullptr;
};

// The store choice of the main window: the local stores only, the list at
// +60, +40 from the main window; true on OK with the store's code and name.
// ORG0000 is closed and unfiltered again afterwards.
bool VyberSkladu(QWidget* hlavniOkno, QString* kod, QString* nazev);

// A code of an internal unit that may be stored: 4 letters or digits.
bool PlatnyKodJednotky(const QString& kod);
