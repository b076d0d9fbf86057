#pragma once
// The dialog that asks for the number of a prepared delivery whose lines
// the delivery document takes from the delivery file.

#include "platform/ui/form.h"

class QPushButton;
class TEditLumeta;

class TFormPodkladyImport : public ui::Form {
  Q_OBJECT
 public:
  explicit TFormPodkladyImport(QWidget* parent = nullptr);

  TEditLumeta* Edit1 = nullptr;       // the number, at most 10 characters
  QPushButton* Button1 = nullptr;     // "Import"
  QPushButton* Button2 = nullptr;     // "Storno"

  // The number as the import looks for it: trimmed, upper case.
  QString Cislo() const;
};

class TDataImport;

// The supplier-delivery lines taken into the delivery document: refused
// while a transfer or an import runs, else the number asked for in the
// dialog (centred on opener), then TDataImport::PodkladyImport telling in
// message boxes. Cancel does nothing.
void PodkladyImport(TDataImport& import, bool& necislovany, QWidget* opener = nullptr);
