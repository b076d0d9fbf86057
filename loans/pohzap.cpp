/*
 * Shows the loan journal in a modal list with its own search dialog. Both classes only configure
 * shared journal bases and work on the same table, Data->ffZapujDen, so Data must exist before
 * either is built; the opener checks this and then lets UkazCelyDenik open the table and show the
 * window.
 */
#include "loans/pohzap.h"

#include <QPushButton>

#include "controls/editlumeta.h"
#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"

using ui::GridColumn;

// ------------------------------------------------------------------ overview

TPrehledPohZap::TPrehledPohZap(QWidget* parent)
    : TPrehledDeniku(parent, Data->ffZapujDen,
                     {GridColumn(QStringLiteral("ZAP_DAT")), GridColumn(QStringLiteral("ZAP_SKU")),
                      GridColumn(QStringLiteral("ZAP_EXT")),
                      GridColumn(QStringLiteral("ZAP_POS"), 64),
                      GridColumn(QStringLiteral("ZAP_DOK")),
                      GridColumn(QStringLiteral("ZAP_OPE"), 64),
                      GridColumn(QStringLiteral("ZAP_KAV"), 64),
                      GridColumn(QStringLiteral("ZAP_KUS")), GridColumn(QStringLiteral("ZAP_STA")),
                      GridColumn(QStringLiteral("ZAP_RAD"))},
                     true) {
  setObjectName(QStringLiteral("PrehledPohZap"));
  setWindowTitle(QStringLiteral("Přehled pohybů na zápůjčkách"));
}

void TPrehledPohZap::Hledej() {
  ui::guarded(
      [&] {
        TPohZapHledej dlg(this);
        dlg.adjustSize();
        // Centres the dialog over the overview, which needs the size settled by adjustSize: a 300
        // wide dialog over an 800 wide window starts 250 from its left edge.
        dlg.move(pos() + QPoint((width() - dlg.width()) / 2, (height() - dlg.height()) / 2));
        ui::Modal::run(dlg);
      },
      ui::ErrorText::List);
  Grid->setFocus();
}

// ------------------------------------------------------------------ search

TPohZapHledej::TPohZapHledej(QWidget* parent)
    : TDenikHledej(parent, Data->ffZapujDen, QStringLiteral("KAH"), true) {
  setObjectName(QStringLiteral("PohZapHledej"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // textEdited fires for the user's typing but not for text set by code, so only typing enables
  // the button here.
  connect(EditText, &QLineEdit::textEdited, this, [this] { ButtonHledej->setEnabled(true); });
}

// ------------------------------------------------------------------ opener

void OtevriPrehledPohZap(QWidget* mainWindow) {
  if (!Data) return;
  UkazCelyDenik(
      Data->ffZapujDen, [] { return Data->OpenffZapujDen(0, QStringLiteral("DAT")); },
      [&] {
        TPrehledPohZap okno(mainWindow);
        ui::Modal::run(okno);
      });
}
