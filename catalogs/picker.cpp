/*
 * Implements a dialog that either picks a row or browses a table, depending on vybira(). Enter and
 * double click end in vybrano, deletion in the grid ends in smaz, and the two exclude each other
 * through that same test. The table belongs to the caller and must outlive the window.
 */
#include "catalogs/picker.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/db/dataset.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

TPicker::TPicker(db::Dataset& tabulka, const std::vector<ui::GridColumn>& sloupce,
                 QWidget* parent)
    : ui::Form(parent), tabulka_(&tabulka) {
  // A fixed dialog with the system menu only.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  Grid = new ui::Grid;
  Grid->setObjectName(QStringLiteral("Grid"));
  if (tabulka.active()) Grid->setDataset(tabulka, sloupce);
  Grid->setDeleteHandler([this] { smaz(); });

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(4, 4, 4, 4);
  lista_ = new QHBoxLayout;
  lay->addLayout(lista_);
  lay->addWidget(Grid);

  connect(Grid, &ui::Grid::chosen, this, [this] { vybrano(); });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  // Enter outside the grid (the grid reports its own Enter as chosen).
  addKey(Qt::Key_Return, [this] { vybrano(); }, KeyMode::Fallback);
  setVelikost(360, 300);
  Grid->setFocus();
}

TPicker::~TPicker() {
  // The grid's model goes first, while the table still exists.
  delete Grid;
  // Cleared because the button handler and showEvent test this pointer.
  Grid = nullptr;
}

QPushButton* TPicker::pridejTlacitko(const QString& text, const QKeySequence& key,
                                     std::function<void()> fn) {
  auto* b = new QPushButton(text);
  b->setFocusPolicy(Qt::NoFocus);  // the focus stays in the list
  b->setAutoDefault(false);
  connect(b, &QPushButton::clicked, this, [this, fn] {
    fn();
    if (Grid) Grid->setFocus();
  });
  // The key goes through click(), so a hidden or disabled button also disables its key, and the
  // focus returns to the grid as after a mouse click.
  if (!key.isEmpty()) addKey(key, [b] {
      if (b->isVisible() && b->isEnabled()) b->click();
    });
  lista_->addWidget(b);
  return b;
}

void TPicker::setVelikost(int w, int h) { setFixedSize(w, h); }

void TPicker::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  if (!e->spontaneous() && Grid) Grid->setFocus();
}

void TPicker::vybrano() {
  // On an empty or closed table the window stays open, since after OK the opener reads the current
  // row.
  if (!vybira() || !tabulka_->active() || tabulka_->isEmpty()) return;
  setModalResult(ui::mrOk);
}

void TPicker::smaz() {
  // A picker opened to choose a row never deletes.
  if (vybira() || !kontrolaMazani_) return;
  db::Dataset& t = *tabulka_;
  // A row in insert or edit state is left alone; only a browsed one may go.
  if (!t.active() || t.isEmpty() || t.state() != db::Dataset::State::Browse) return;
  if (ui::Messages::ask(QStringLiteral("Delete record?"), ui::Messages::Ok | ui::Messages::Cancel,
                        ui::Messages::Kind::Question) != ui::Messages::Ok)
    return;
  ui::guarded(
      [&] {
        // The check runs after the user's consent and just before the removal, and returning false
        // keeps the row.
        if (!kontrolaMazani_()) return;
        if (!t.remove()) ui::Messages::warning(t.lastError());
      },
      ui::ErrorText::List);
}
