/*
 * Builds a strip of record buttons and keeps them in step with a dataset. The constructor makes a
 * tool button for each kSpecs row chosen by the mask, with an icon that SignEngine paints. A press
 * goes through act(), which calls the dataset, refreshes the buttons and emits clicked. The
 * dataset's observer calls lead to updateButtons() as well, so changes made elsewhere show too.
 * The navigator holds a plain pointer to the dataset and has to stay registered as its observer
 * for as long as it does, so that datasetDestroyed() can clear it.
 */
#include "platform/ui/navigator.h"

#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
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
// The order of the rows is the order of the buttons in the layout. The name is appended to "nav"
// for the object name, as in navFirst.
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

// A button's sign painted as lines and triangles in the button text's
// colour, at any size: the arrows and marks are drawn whatever fonts the
// machine has (a face without them would show empty boxes).
class SignEngine : public QIconEngine {
 public:
  explicit SignEngine(Navigator::Button b) : button_(b) {}
  QIconEngine* clone() const override { return new SignEngine(button_); }
  QString key() const override { return QStringLiteral("dravix-navigator"); }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pm(size);
    // A new pixmap holds undefined pixels, so it is cleared before the sign is drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paint(&p, QRect(QPoint(0, 0), size), mode, state);
    return pm;
  }
  void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    const QPalette pal = QApplication::palette();
    // The palette is read at each call, so no colour is kept from an earlier scheme.
    const QColor c = pal.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active,
                               QPalette::ButtonText);
    const int side = std::min(rect.width(), rect.height());
    if (side <= 0) return;
    // The painter belongs to the caller, so the shift, scale and pen set below are undone by
    // restore().
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // A square of 16 units in the middle of the rectangle.
    p->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
    // For a rectangle of 40 by 32 side is 32: the origin moves 4 to the right and one unit becomes
    // 2. The coordinates below and the width of the pen are in these units.
    p->scale(side / 16.0, side / 16.0);
    auto triangle = [&](QPointF a, QPointF b, QPointF t) {
      QPainterPath path;
      path.moveTo(a);
      path.lineTo(b);
      path.lineTo(t);
      path.closeSubpath();
      p->fillPath(path, c);
    };
    auto bar = [&](qreal x, qreal y, qreal w, qreal h) { p->fillRect(QRectF(x, y, w, h), c); };
    QPen pen(c, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (button_) {
      case Navigator::First: bar(3, 3, 2, 10); triangle({13, 3}, {13, 13}, {6, 8}); break;
      case Navigator::Prior: triangle({11.5, 3}, {11.5, 13}, {4.5, 8}); break;
      case Navigator::Next: triangle({4.5, 3}, {4.5, 13}, {11.5, 8}); break;
      case Navigator::Last: triangle({3, 3}, {3, 13}, {10, 8}); bar(11, 3, 2, 10); break;
      case Navigator::Insert: bar(7, 3, 2, 10); bar(3, 7, 10, 2); break;
      case Navigator::Delete: bar(3, 7, 10, 2); break;
      case Navigator::Edit: triangle({3, 11.5}, {13, 11.5}, {8, 4.5}); break;
      case Navigator::Post:
        p->setPen(pen);
        p->drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4.5)}));
        break;
      case Navigator::Cancel:
        p->setPen(pen);
        p->drawLine(QPointF(4, 4), QPointF(12, 12));
        p->drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
      default: break;
    }
    p->restore();
  }

 private:
  Navigator::Button button_;
};
}  // namespace

// The icon takes ownership of the engine.
QIcon Navigator::signIcon(Button b) { return QIcon(new SignEngine(b)); }

Navigator::Navigator(QWidget* parent, int buttons) : QWidget(parent) {
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  for (const Spec& s : kSpecs) {
    if (!(buttons & s.button)) continue;
    auto* b = new QToolButton(this);
    b->setObjectName(QStringLiteral("nav") + QString::fromLatin1(s.name));
    // The sign is painted; the text (shown only by a style that shows
    // text beside icons) and the tip say what it does.
    b->setIcon(signIcon(s.button));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setText(QString::fromUtf8(s.text));
    b->setToolTip(QString::fromUtf8(s.tip));
    b->setAccessibleName(QString::fromUtf8(s.tip));
    b->setFocusPolicy(Qt::NoFocus);  // the focus stays in the list
    b->setAutoRaise(false);
    Button which = s.button;
    // The button is captured by value since the lambda outlives the loop; this as the context ends
    // the connection with the navigator.
    connect(b, &QToolButton::clicked, this, [this, which] { act(which); });
    lay->addWidget(b);
    // A button left out by the mask has no entry, so button() gives null for it.
    buttons_[s.button] = b;
  }
  // No dataset is set yet, so the buttons start disabled.
  updateButtons();
}

Navigator::~Navigator() {
  // The dataset would otherwise go on calling a destroyed observer.
  if (ds_) ds_->removeObserver(this);
}

// The old dataset is left before the new one is joined, so only one reports here at a time. Null
// leaves the navigator without a dataset and its buttons off.
void Navigator::setDataset(db::Dataset* ds) {
  if (ds_) ds_->removeObserver(this);
  ds_ = ds;
  if (ds_) ds_->addObserver(this);
  updateButtons();
}

void Navigator::datasetDestroyed(db::Dataset& ds) {
  // No removeObserver() here: the dataset is already going. ds_ is cleared before updateButtons(),
  // which would otherwise read it.
  if (&ds == ds_) ds_ = nullptr;
  updateButtons();
}

QToolButton* Navigator::button(Button b) const {
  auto it = buttons_.find(b);
  return it == buttons_.end() ? nullptr : it->second;
}

void Navigator::click(Button b) {
  QToolButton* btn = button(b);
  // Goes through the real button, so act() runs by way of its clicked signal just as for a mouse
  // press.
  if (btn && btn->isEnabled()) btn->click();
}

void Navigator::updateButtons() {
  bool active = ds_ && ds_->active();
  // Any state other than Browse counts as editing, which turns Post and Cancel on and Edit off.
  bool editing = active && ds_->state() != db::Dataset::State::Browse;
  // Starts true so that, if isEmpty() throws, the moves, Delete and Edit go off; Insert depends on
  // active alone, Post and Cancel on editing.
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
        // When post() returns false, answerChangedElsewhere() is asked first, and the warning
        // comes only if that returns false too.
        if (!ds_->post() && !answerChangedElsewhere(*ds_)) Messages::warning(ds_->lastError());
        break;
      case Delete:
        // Declining leaves only the switch: the buttons are still refreshed and clicked is still
        // emitted, so a receiver can't take the signal as proof that a record was deleted.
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

// Either pointer may be null. Call it while the dataset still exists, since the navigator's
// destructor unregisters from it. Clearing the caller's pointers makes a second call do nothing.
void deleteViews(Grid*& grid, Navigator*& navigator) {
  delete grid;
  grid = nullptr;
  delete navigator;
  navigator = nullptr;
}

}  // namespace ui
