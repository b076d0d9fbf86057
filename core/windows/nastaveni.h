#pragma once
// Device settings: the main printer and the receipt printer, kept as
// indexes into the installed printers in the owner row (VLA_PR1, VLA_PR2)
// and in the configuration file (HlavniTiskarna, ParagonovaTiskarna).

#include <QStringList>
#include <functional>

#include "platform/ui/form.h"

class QPushButton;
class QTabWidget;
class TComboBoxLumeta;
class TData;

// "Nastavení systémových parametrů". The opener has put the owner row into
// edit state (when there is one); "Ulož" stores the choice, "Storno" and
// Esc leave it to the opener to cancel.
class TSystemNastaveni : public ui::Form {
  Q_OBJECT
 public:
  explicit TSystemNastaveni(TData& data, QWidget* parent = nullptr);

  // Where the names of the installed printers come from (the system's list
  // unless replaced; tests give their own).
  using ZdrojTiskaren = std::function<QStringList()>;
  static void setZdrojTiskaren(ZdrojTiskaren zdroj);
  static QStringList tiskarny();

  // Preselects the entries numbered by the settings (none when outside).
  void Nastav(int hlavni, int paragonova);
  // Writes the two entry numbers (-1 for none) into the owner row and the
  // settings and the configuration file. False with the message shown.
  bool Uloz();

  QTabWidget* Stranky = nullptr;
  TComboBoxLumeta* ComboHlavni = nullptr;
  TComboBoxLumeta* ComboParagon = nullptr;
  QPushButton* ButtonUloz = nullptr;
  QPushButton* ButtonStorno = nullptr;

 private:
  TData& data_;
};

// The command "Nastavení zařízení" from the opener (placed 100, 30 from it).
void NastaveniZarizeni(TData& data, QWidget* opener);
