#pragma once
// The owner firm: the single row of VLA0000 that describes the firm.

#include <QList>

#include "core/windows/radekform.h"

class QTabWidget;
class TData;

// "Základní údaje o firmě" over the owner row, which the opener has put into
// edit state. "Zapiš" stores it; "Storno" and Esc leave it to the opener to
// cancel. The branch name VLA_NAC stands on the first page twice.
class TVlastnikForm : public TRadekForm {
  Q_OBJECT
 public:
  explicit TVlastnikForm(TData& data, QWidget* parent = nullptr);

  QTabWidget* Stranky = nullptr;  // Edity stand page by page
};

// The command "Údaje o firmě" from the opener (placed 100, 30 from it). The
// caption of the main window keeps the old name until the next start.
void UdajeOFirme(TData& data, QWidget* opener);
