#pragma once
// The engine's own setup dialog "Nastavení tisku sestavy": destination
// (preview, printer, file), printer, copies and the output file. Shown
// before a run while the report system's setup options are allowed.

#include "platform/report/runsetup.h"
#include "platform/ui/form.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace report {

class SetupDialog : public ui::Form {
  Q_OBJECT
 public:
  // The printer of the run is selected; while it is none of the list (the
  // default printer, or one no longer installed), the default printer.
  SetupDialog(RunSetup& rs, const QStringList& printers, const QString& defaultPrinter = {},
              QWidget* parent = nullptr);

  QRadioButton* RadioNahled = nullptr;
  QRadioButton* RadioTiskarna = nullptr;
  QRadioButton* RadioSoubor = nullptr;
  QComboBox* ComboTiskarna = nullptr;
  QSpinBox* SpinKopie = nullptr;
  QLineEdit* EditSoubor = nullptr;
  QComboBox* ComboFormat = nullptr;  // "Adobe Acrobat (PDF)", "Stánky WWW (HTML)"
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonStorno = nullptr;

  // OK: the choice becomes the run's destination, printer, copies and file.
  void potvrd();

 private:
  void enable();
  RunSetup& rs_;
};

}  // namespace report
