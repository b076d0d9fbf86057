#pragma once
// The file dialogs of the system: a QFileDialog shown through Modal::run, so
// that tests answer it by a script (the script receives the QFileDialog,
// selects a file with selectFile() and returns mrOk).
//
// Filters are written as the system writes them, "Description|pattern"
// ("CRM Data exchange (*.xml)|*.XML"); patterns match without regard to
// letter case. The save dialog never asks about an existing file itself:
// the caller decides (confirmReplace below).

#include <QString>

class QWidget;

namespace ui {

struct FileDialogSpec {
  QString title;          // empty: "Otevřít soubor" / "Uložit soubor"
  QString folder;         // initial folder (a missing one: the current folder)
  QString filter;         // "Description|pattern"
  QString fileName;       // proposed name (save)
  QString defaultSuffix;  // added to a name typed without one ("xml")
  QString objectName;     // the dialog's name, for scripts that tell dialogs apart
};

class FileDialog {
 public:
  // The chosen existing file, empty on cancel.
  static QString open(QWidget* parent, const FileDialogSpec& spec);
  // The chosen file name, empty on cancel.
  static QString save(QWidget* parent, const FileDialogSpec& spec);
  // The filter in Qt's form: "Description (patterns)".
  static QString qtFilter(const QString& filter);
  // When the file exists, asks whether to replace it; true when it does not
  // exist or the user says yes.
  static bool confirmReplace(const QString& fileName);
  // The question of confirmReplace.
  static QString replaceQuestion(const QString& fileName);
};

}  // namespace ui
