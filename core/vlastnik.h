#pragma once
// The owner firm: the single row of VLA0000 that describes the firm.

#include <QList>

#include "platform/ui/form.h"

class QPushButton;
class QTabWidget;
class TDBEditLumeta;
class TData;

// "Základní údaje o firmě" over the owner row, which the opener has put into
// edit state. "Zapiš" stores it; "Storno" and Esc leave it to the opener to
// cancel. The branch name VLA_NAC stands on the first page twice.
class TVlastnikForm : public ui::Form {
  Q_OBJECT
 public:
  explicit TVlastnikForm(TData& data, QWidget* parent = nullptr);

  // Posts the row; false with the message shown.
  bool Zapis();

  // The edits of a field (VLA_NAC has two).
  QList<TDBEditLumeta*> edity(const QString& pole) const;
  TDBEditLumeta* edit(const QString& pole) const;

  QTabWidget* Stranky = nullptr;
  QList<TDBEditLumeta*> Edity;  // page by page, in tab order
  QPushButton* ButtonZapis = nullptr;
  QPushButton* ButtonStorno = nullptr;

 private:
  TData& data_;
};

// The command "Údaje o firmě" from the opener (placed 100, 30 from it). The
// caption of the main window keeps the old name until the next start.
void UdajeOFirme(TData& data, QWidget* opener);
