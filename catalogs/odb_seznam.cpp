/*
 * Provides the partner lists with their frame: a derived constructor creates its buttons with
 * tlacitko, then passes them to sestav. Grid and Navigator come from sestavSeznam, called in the
 * constructor, and must exist before sestav places them.
 */
#include "catalogs/odb_seznam.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogs/odb_kod.h"
#include "platform/db/table.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/navigator.h"

TSeznamPartneru::TSeznamPartneru(db::Table& t, QWidget* parent) : TOknoSeznamu(parent), t_(t) {
  sestavSeznam(t);
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
}

bool TSeznamPartneru::naRadku() const { return t_.active() && !t_.isEmpty() && !t_.eof(); }

QPushButton* TSeznamPartneru::tlacitko(const QString& text, const QKeySequence& key,
                                       std::function<void()> fn) {
  QPushButton* b = KlavesoveTlacitko(text);
  // The click gets a copy of fn and the key takes the original, so the move has to come second.
  connect(b, &QPushButton::clicked, this, fn);
  addKey(key, std::move(fn));
  return b;
}

void TSeznamPartneru::sestav(const QList<QPushButton*>& tlacitka, QWidget* spodek, int w, int h) {
  auto* lay = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(Navigator);
  top->addStretch();
  for (QPushButton* b : tlacitka) top->addWidget(b);
  lay->addLayout(top);
  lay->addWidget(Grid);
  if (spodek) lay->addWidget(spodek);
  resize(w, h);
  Grid->setFocus();
}

void TSeznamPartneru::vybiraPri(const bool* vyber) {
  connect(Grid, &ui::Grid::chosen, this, [this, vyber] {
    if (*vyber && t_.active() && !t_.isEmpty()) setModalResult(ui::mrOk);
  });
}

void TSeznamPartneru::spustEditor(ui::Form& ed) {
  ui::Modal::run(ed);
  // Only a row still in insert or edit state is cancelled; after a successful post there is
  // nothing to drop.
  if (Upravuje(t_)) t_.cancel();
}
