#include "platform/ui/navigator.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

#include "platform/ui/fieldlink.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"

namespace ui {
namespace {
struct Spec {
  Navigator::Button button;
  const char* name;
  const char* text;
  const char* tip;
};
const Spec kSpecs[] = {
    {Navigator::First, "First", "|◀", "První záznam"},
    {Navigator::Prior, "Prior", "◀", "Předchozí záznam"},
    {Navigator::Next, "Next", "▶", "Další záznam"},
    {Navigator::Last, "Last", "▶|", "Poslední záznam"},
    {Navigator::Insert, "Insert", "+", "Vložit záznam"},
    {Navigator::Delete, "Delete", "−", "Smazat záznam"},
    {Navigator::Edit, "Edit", "▲", "Upravit záznam"},
    {Navigator::Post, "Post", "✓", "Uložit změny"},
    {Navigator::Cancel, "Cancel", "✕", "Zrušit změny"},
};
}  // namespace

Navigator::Navigator(QWidget* parent, int buttons) : QWidget(parent) {
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  for (const Spec& s : kSpecs) {
    if (!(buttons & s.button)) continue;
    auto* b = new QToolButton(this);
    b->setObjectName(QStringLiteral("nav") + QString::fromLatin1(s.name));
    b->setText(QString::fromUtf8(s.text));
    b->setToolTip(QString::fromUtf8(s.tip));
    b->setFocusPolicy(Qt::NoFocus);  // the focus stays in the list
    b->setAutoRaise(false);
    Button which = s.button;
    connect(b, &QToolButton::clicked, this, [this, which] { act(which); });
    lay->addWidget(b);
    buttons_[s.button] = b;
  }
  updateButtons();
}

Navigator::~Navigator() {
  if (ds_) ds_->removeObserver(this);
}

void Navigator::setDataset(db::Dataset* ds) {
  if (ds_) ds_->removeObserver(this);
  ds_ = ds;
  if (ds_) ds_->addObserver(this);
  updateButtons();
}

void Navigator::datasetDestroyed(db::Dataset& ds) {
  if (&ds == ds_) ds_ = nullptr;
  updateButtons();
}

QToolButton* Navigator::button(Button b) const {
  auto it = buttons_.find(b);
  return it == buttons_.end() ? nullptr : it->second;
}

void Navigator::click(Button b) {
  QToolButton* btn = button(b);
  if (btn && btn->isEnabled()) btn->click();
}

void Navigator::updateButtons() {
  bool active = ds_ && ds_->active();
  bool editing = active && ds_->state() != db::Dataset::State::Browse;
  bool empty = true;
  if (active) {
    try {
      empty = ds_->isEmpty();
    } catch (...) {
      // Only the buttons' look: a table that cannot be read keeps them
      // off, and a move asked for says why.
    }
  }
  auto set = [&](Button b, bool on) {
    if (QToolButton* btn = button(b)) btn->setEnabled(on);
  };
  set(First, active && !empty && !ds_->bof());
  set(Prior, active && !empty && !ds_->bof());
  set(Next, active && !empty && !ds_->eof());
  set(Last, active && !empty && !ds_->eof());
  set(Insert, active);
  set(Delete, active && !empty);
  set(Edit, active && !editing && !empty);
  set(Post, editing);
  set(Cancel, editing);
}

void Navigator::act(Button b) {
  if (!ds_ || !ds_->active()) return;
  guarded([&] {
    switch (b) {
      case First: ds_->first(); break;
      case Prior: ds_->prior(); break;
      case Next: ds_->next(); break;
      case Last: ds_->last(); break;
      case Insert: ds_->insert(); break;
      case Edit: ds_->edit(); break;
      case Cancel: ds_->cancel(); break;
      case Post:
        if (!ds_->post() && !answerChangedElsewhere(*ds_)) Messages::warning(ds_->lastError());
        break;
      case Delete:
        if (confirmDelete_ &&
            Messages::ask(QStringLiteral("Delete record?"), Messages::Ok | Messages::Cancel) !=
                Messages::Ok)
          break;
        if (!ds_->remove()) Messages::warning(ds_->lastError());
        break;
      default: break;
    }
  }, ErrorText::List);
  updateButtons();
  emit clicked(b);
}

void deleteViews(Grid*& grid, Navigator*& navigator) {
  delete grid;
  grid = nullptr;
  delete navigator;
  navigator = nullptr;
}

}  // namespace ui
