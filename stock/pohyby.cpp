/*
 * Two windows and a search over the one shared journal table, Data->ffDenikPujc. The overview gets
 * the whole journal from its opener, while the card window sets neither index nor range and shows
 * the rows its opener left in the table. The card window is reached through a static hook of the
 * variant list, so InstallStockJournalHooks has to run before that list can open it.
 */
#include "stock/pohyby.h"

#include <QVBoxLayout>

#include "catalogs/varianty.h"
#include "controls/editlumeta.h"
#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"

// ------------------------------------------------------------------ overview

TPrehledPohybu::TPrehledPohybu(QWidget* parent)
    : TPrehledDeniku(parent, Data->ffDenikPujc,
                     {"DEN_DAT", "DEN_KDY", "DEN_KAV", "DEN_IND", "DEN_DOK", "DEN_OPE", "DEN_KUS",
                      "DEN_HNC", "DEN_HPC", "DEN_DAN", "DEN_REF", "DEN_ZAS"},
                     false) {
  setObjectName(QStringLiteral("PrehledPohybu"));
  setWindowTitle(QString::fromUtf8("Přehled účetních pohybů skladu"));
}

void TPrehledPohybu::Hledej() {
  if (Data->ffDenikPujc.active())
    ui::guarded(
        [&] {
          TPohybyHledej dlg(this);
          ui::Modal::run(dlg);
        },
        ui::ErrorText::List);
  Grid->setFocus();
}

// ------------------------------------------------------------------ search

TPohybyHledej::TPohybyHledej(QWidget* parent)
    : TDenikHledej(parent, Data->ffDenikPujc, QStringLiteral("KAV"), false) {
  setObjectName(QStringLiteral("PohybyHledej"));
  EditText->setObjectName(QStringLiteral("EditLumeta1"));
}

// ------------------------------------------------------------ variant card

TKartaPohyb::TKartaPohyb(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("KartaPohyb"));
  setWindowTitle(QString::fromUtf8("Skladová karta varianty"));
  db::Table& dep = Data->ffDenikPujc;
  Grid = new ui::Grid;
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->setDeleteAllowed(false);
  // With the journal closed the window still opens, with a grid that has no data.
  if (dep.active())
    Grid->setDataset(dep, {"DEN_DAT", "DEN_DOK", "DEN_OPE", "DEN_KUS", "DEN_HPC", "DEN_ZAS",
                           "DEN_HNC", "DEN_DAN", "DEN_REF", "DEN_POZ", "DEN_PRN"});
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(Grid);
  resize(720, 300);
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  Grid->setFocus();
}

TKartaPohyb::~TKartaPohyb() {
  // The grid goes here, ahead of the child cleanup in the base classes, while the window is still
  // whole.
  delete Grid;
  Grid = nullptr;
}

// ------------------------------------------------------------------ openers

void OtevriPrehledPohybu(QWidget* mainWindow) {
  if (!Data) return;
  UkazCelyDenik(
      Data->ffDenikPujc, [] { return Data->OpenffDep(0, QStringLiteral("DAT")); },
      [&] {
        // The window lives inside this callback, so it and its grid are gone before UkazCelyDenik
        // gives the journal back.
        TPrehledPohybu okno(mainWindow);
        if (mainWindow) okno.placeAt(mainWindow, 30, 40);
        ui::Modal::run(okno);
      });
}

void InstallStockJournalHooks() {
  // The hook captures nothing, so it stays valid after this function returns.
  TPrehledVariant::OknoKartyPohybu = [](QWidget* opener, int dx, int dy) {
    TKartaPohyb okno(opener);
    if (opener) okno.placeAt(opener, dx, dy);
    ui::Modal::run(okno);
  };
}
