/*
 * Switches the running program to another local store: a list yields a code and a name,
 * PrepniSklad moves the data over, and the window caption is rewritten last. The list is either a
 * function installed from outside or the built-in grid over ffProdejny. A cancelled list, a blank
 * code or a refused switch ends the command before the caption is touched.
 */
#include "core/windows/vyberskladu.h"

#include <QApplication>
#include <QVBoxLayout>

#include "core/sklady.h"
#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "platform/db/table.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/waitcursor.h"

namespace {

// Made on first use, so a module may install its list during static initialisation too.
SeznamSkladuFn& seznamHook() {
  static SeznamSkladuFn fn;
  return fn;
}

}  // namespace

// An empty function brings the built-in list back.
void SetSeznamSkladu(SeznamSkladuFn fn) { seznamHook() = std::move(fn); }

bool VyberLokalnihoSkladu(TData& data, QWidget* opener, QString* kod, QString* nazev) {
  bool vybran = false;
  db::Table& org = data.ffProdejny;
  ui::guarded(
      [&] {
        // Set before the table opens, so that first() lands on a local store.
        org.setFilter([](db::Dataset& d) { return d["ORG_LOK"].asBoolean(); });
        if (!hlaseni::Otevri(org, QStringLiteral("KOD"))) return;
        org.first();
        TSeznamLokalnichSkladu list(org, opener);
        list.placeAt(opener, 60, 40);
        // The table's current row is the choice, so code and name are read here, while the table
        // is still open.
        if (ui::Modal::run(list) == ui::mrOk && !org.isEmpty()) {
          *kod = org["ORG_KOD"].asString();
          *nazev = org["ORG_NAC"].asString();
          vybran = true;
        }
      },
      ui::ErrorText::List);
  // Outside the guarded block, so the early return after a failed open still passes here. The
  // table is shared through data; a filter left on it would hide rows from its next user.
  TData::CloseTable(org);
  org.clearFilter();
  return vybran;
}

bool ZmenaSkladu(TData& data, QWidget* okno) {
  QString kod, nazev;
  bool vybran = false;
  // A copy: the list may install another one.
  const SeznamSkladuFn seznam = seznamHook();
  if (seznam) ui::guarded([&] { vybran = seznam(okno, &kod, &nazev); }, ui::ErrorText::List);
  else vybran = VyberLokalnihoSkladu(data, okno, &kod, &nazev);
  // A code of blanks alone counts as no choice.
  kod = kod.trimmed();
  if (!vybran || kod.isEmpty()) return false;
  QCoreApplication::processEvents();  // the list is gone before the wait
  ui::WaitCursor cekani;
  QString chyba;
  if (!PrepniSklad(data, kod, &chyba)) {
    ui::Messages::error(chyba);
    return false;
  }
  if (okno) {
    QWidget* w = okno->window();
    // Keeping only the first 10 characters makes repeated switches replace the old code and name
    // instead of adding to them.
    w->setWindowTitle(w->windowTitle().left(10) + QStringLiteral(" - ") + kod +
                      QLatin1Char(' ') + nazev);
  }
  return true;
}

// ------------------------------------------------------------------ list

TSeznamLokalnichSkladu::TSeznamLokalnichSkladu(db::Table& prodejny, QWidget* parent)
    : ui::Form(parent), prodejny_(prodejny) {
  setObjectName(QStringLiteral("SeznamLokalnichSkladu"));
  setWindowTitle(QStringLiteral("Přehled  lokálních skladů"));
  Grid = new ui::Grid;
  if (prodejny_.active())
    Grid->setDataset(prodejny_, {{QStringLiteral("ORG_KOD"), 50}, {QStringLiteral("ORG_NAC"), 220}});
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(Grid);
  resize(320, 260);
  // On an empty list a choice does nothing and the window stays open, since there is no row to
  // take.
  connect(Grid, &ui::Grid::chosen, this, [this] {
    if (prodejny_.active() && !prodejny_.isEmpty()) setModalResult(ui::mrOk);
  });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  Grid->setFocus();
}

TSeznamLokalnichSkladu::~TSeznamLokalnichSkladu() {
  // The grid lets go of the table before the window goes.
  delete Grid;
  Grid = nullptr;
}
