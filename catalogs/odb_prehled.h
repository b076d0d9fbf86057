#pragma once
// The customer lists over Data->ffOdberatele: TPrehledOdb (the browser of
// the main menu, with the sites of a customer) and TPrehledOdberatelu (the
// customer picker of the documents and report dialogs). Both create and
// edit customers with the rights "006" and "007".

#include <QString>

#include "catalogs/odb_seznam.h"
#include "platform/ui/fwd.h"

class QPushButton;
class TOdberateleForm;

class TOdbSeznam : public TSeznamPartneru {
  Q_OBJECT
 public:
  void NovyOdberatel();     // F2
  void OpravaOdberatele();  // F4
  void HledejOdberatele();  // F5

  QPushButton* ButtonHledej = nullptr;
  QPushButton* ButtonNovy = nullptr;
  QPushButton* ButtonOprava = nullptr;

 protected:
  explicit TOdbSeznam(QWidget* parent);
  // Where the customer editor opens; the designed place when false.
  virtual bool umisteniEditoru(int* dx, int* dy) const { return false; }
  // Builds the window: the extra buttons go after the common ones.
  void sestav(const QList<QPushButton*>& dalsi, QWidget* spodek);

 private:
  void editor(TOdberateleForm& ed);
  // Draws the number, stores the customer and its first site in one
  // transaction; false with the reason shown (nothing is then stored).
  bool ulozNoveho();
  bool pravoNovy_ = false;
  bool pravoOprava_ = false;
};

// "Přehled odběratelů" of the main menu.
class TPrehledOdb : public TOdbSeznam {
  Q_OBJECT
 public:
  explicit TPrehledOdb(QWidget* parent = nullptr);
  ~TPrehledOdb() override;

  void Pobocky();  // F10: the sites of the current customer

  QPushButton* ButtonPobocky = nullptr;
  ui::StatusBar* StatusBar = nullptr;

 protected:
  bool umisteniEditoru(int* dx, int* dy) const override;
};

// "Přehled odběratelů" as the customer picker: after OK the opener reads the
// customer on which Data->ffOdberatele stands.
class TPrehledOdberatelu : public TOdbSeznam {
  Q_OBJECT
 public:
  explicit TPrehledOdberatelu(QWidget* parent = nullptr);
  ~TPrehledOdberatelu() override;

  bool Vyber = false;

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  bool umisten_ = false;
};
