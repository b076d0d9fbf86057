#include "controls/flowlineedit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QIcon>
#include <QMetaMethod>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QToolButton>

#include "platform/ui/form.h"

namespace controls {
namespace {
std::function<void()>& beepHook() {
  static std::function<void()> h;
  return h;
}
bool bouncing = false;
FlowLineEdit* checking = nullptr;  // the field whose exit check runs

QPixmap standardGlyph() {
  // Three dots: the button opens a list or a picker.
  QPixmap p(11, 5);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setPen(Qt::NoPen);
  g.setBrush(Qt::black);
  for (int i = 0; i < 3; ++i) g.drawRect(i * 4, 2, 2, 2);
  return p;
}
}  // namespace

void beep() {
  if (beepHook()) beepHook()();
  else QApplication::beep();
}
void setBeepHook(std::function<void()> hook) { beepHook() = std::move(hook); }

void refuseExit(const QString& why, ui::Messages::Kind kind) {
  if (why.isEmpty()) return;
  if (checking) checking->refuse(why, kind);
  else ui::Messages::show(why, kind);
}

bool focusBouncing() { return bouncing; }
void setFocusBouncing(bool on) { bouncing = on; }

bool canTakeFocus(const QWidget* w) {
  return w && w->isEnabled() && w->isVisible() && w->window()->isVisible() &&
         w->focusPolicy() != Qt::NoFocus;
}

bool isEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

QKeyEvent tabFromEnter(const QKeyEvent& enter) {
  const Qt::KeyboardModifiers mods = enter.modifiers() & ~Qt::KeypadModifier;
  const bool back = mods & Qt::ShiftModifier;
  return QKeyEvent(enter.type(), back ? Qt::Key_Backtab : Qt::Key_Tab, mods,
                   QStringLiteral("\t"), enter.isAutoRepeat(), 1);
}

bool takeEnterBesidePress(QEvent* e, const std::function<bool(QEvent*)>& base) {
  if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyRelease) return false;
  auto* k = static_cast<QKeyEvent*>(e);
  if (!isEnterKey(k->key())) return false;
  if (e->type() == QEvent::KeyRelease) {
    QKeyEvent tab = tabFromEnter(*k);
    base(&tab);
  }
  e->accept();
  return true;
}

FlowLineEdit::FlowLineEdit(QWidget* parent) : QLineEdit(parent) {
  button_ = new QToolButton(this);
  button_->setCursor(Qt::ArrowCursor);
  button_->setFocusPolicy(Qt::NoFocus);
  button_->hide();
  connect(button_, &QToolButton::clicked, this, &FlowLineEdit::clickButton);
  setGlyph(QPixmap());
  // A changed text is told again why it is refused.
  connect(this, &QLineEdit::textEdited, this, [this] {
    told_ = false;
    pending_ = true;
    taken_ = false;
    passOn_ = false;
  });
}

FlowLineEdit::~FlowLineEdit() = default;

void FlowLineEdit::refuse(const QString& why, ui::Messages::Kind kind) {
  if (why.isEmpty()) return;
  refusal_ = why;
  refusalKind_ = kind;
}

void FlowLineEdit::tellRefusal(const QString& why, ui::Messages::Kind kind) {
  if (why.isEmpty()) return;
  if (told_ && toldText_ == text() && toldReason_ == why) return;
  told_ = true;
  toldText_ = text();
  toldReason_ = why;
  ui::Messages::show(why, kind);
}

bool FlowLineEdit::spaceConnected() const {
  static const QMetaMethod sig = QMetaMethod::fromSignal(&FlowLineEdit::clickSpace);
  return isSignalConnected(sig);
}

void FlowLineEdit::setDisplayAlignment(Qt::Alignment a) {
  displayAlignment_ = a;
  applyAlignment();
}

void FlowLineEdit::applyAlignment() {
  setAlignment(hasFocus() ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)
                          : (displayAlignment_ | Qt::AlignVCenter));
}

void FlowLineEdit::setButtonVisible(bool on) {
  buttonVisible_ = on;
  layoutButton();
}

void FlowLineEdit::setButtonWidth(int w) {
  if (w < 15) w = 15;
  if (w > width()) w = width();
  buttonWidth_ = w;
  layoutButton();
}

void FlowLineEdit::setGlyph(const QPixmap& p) {
  if (p.isNull()) {
    glyph_ = standardGlyph();
    numGlyphs_ = 1;
  } else {
    glyph_ = p;
  }
  setNumGlyphs(numGlyphs_);
}

void FlowLineEdit::setNumGlyphs(int n) {
  numGlyphs_ = qMax(1, n);
  // A strip of several images: the first is the normal look.
  const int w = glyph_.width() / numGlyphs_;
  button_->setIcon(QIcon(numGlyphs_ > 1 ? glyph_.copy(0, 0, w, glyph_.height()) : glyph_));
  button_->setIconSize(QSize(w, glyph_.height()));
}

void FlowLineEdit::layoutButton() {
  const int bw = buttonVisible_ ? buttonWidth_ : 0;
  if (!buttonVisible_) {
    button_->hide();
    setTextMargins(0, 0, 0, 0);
    return;
  }
  const int f = hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) : 0;
  button_->setGeometry(width() - bw - f, f, bw, qMax(0, height() - 2 * f));
  button_->show();
  // The text ends 4 pixels before the button.
  setTextMargins(0, 0, bw + 4, 0);
}

void FlowLineEdit::resizeEvent(QResizeEvent* e) {
  QLineEdit::resizeEvent(e);
  layoutButton();
}

bool FlowLineEdit::event(QEvent* e) {
  // Enter belongs to the control: no shortcut of the window may take it.
  if (enterIsTab_ && takeEnterBesidePress(e, [this](QEvent* x) { return QLineEdit::event(x); }))
    return true;
  switch (e->type()) {
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(e);
      shift_ = k->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
      // The user tries to leave again: a refusal is told again.
      if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab || isEnterKey(k->key()))
        told_ = false;
      if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
        if (tabExitFlag_) leftByTab_ = true;
      } else if (enterIsTab_ && isEnterKey(k->key())) {
        // From here on exactly a Tab: the focus moves, no handler sees Enter.
        if (tabExitFlag_) leftByTab_ = true;
        QKeyEvent tab = tabFromEnter(*k);
        QLineEdit::event(&tab);
        e->accept();
        return true;
      } else if (spaceEvent_ && k->key() == Qt::Key_Space && spaceConnected()) {
        QPointer<FlowLineEdit> self(this);
        emit clickSpace();
        if (!self) return true;
      }
      break;
    }
    default: break;
  }
  return QLineEdit::event(e);
}

void FlowLineEdit::keyPressEvent(QKeyEvent* e) {
  if (spaceEvent_ && dropSpace_ && e->key() == Qt::Key_Space && spaceConnected()) {
    e->accept();
    return;
  }
  characterStage(e);
}

void FlowLineEdit::characterStage(QKeyEvent* e) { QLineEdit::keyPressEvent(e); }

void FlowLineEdit::passWithText(QKeyEvent* e, const QString& text) {
  if (text == e->text()) {
    QLineEdit::keyPressEvent(e);
    return;
  }
  QKeyEvent copy(e->type(), e->key(), e->modifiers(), text, e->isAutoRepeat(), e->count());
  QLineEdit::keyPressEvent(&copy);
  e->setAccepted(copy.isAccepted());
}

void FlowLineEdit::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  applyAlignment();
  selectAll();
  if (!passOn_ || focusBouncing()) return;
  passOn_ = false;
  // Filled in by the window: on to the next field, as the user's Enter would.
  // Also when the field had been reached already as a list opened over the
  // window (the field before it opened it as it was left): the field gets
  // the keyboard back as the window becomes active again.
  const Qt::FocusReason r = e->reason();
  if (r != Qt::TabFocusReason && r != Qt::ActiveWindowFocusReason) return;
  if (tabExitFlag_) leftByTab_ = true;
  focusNextChild();
}

void FlowLineEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  applyAlignment();
  // Another window or a popup took the focus: the control was not left.
  const Qt::FocusReason r = e->reason();
  if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason) return;
  if (inExit_ || focusBouncing()) return;
  // The window is closing.
  if (!isVisible() || !window()->isVisible()) return;

  runExit(true);
}

bool FlowLineEdit::takeInput() {
  if (inExit_ || focusBouncing() || !hasPendingInput()) return true;
  if (!isVisible() || !window()->isVisible() || !isEnabled() || isReadOnly()) return true;
  return runExit(false);
}

bool FlowLineEdit::runExit(bool left) {
  QPointer<FlowLineEdit> self(this);
  // Left because its window closes: what passes is written, a refusal
  // neither keeps the focus nor says anything.
  const bool closing = ui::Form::isClosing(this);
  inExit_ = true;
  refusal_.clear();
  // A check may open a picker whose own fields are checked meanwhile.
  FlowLineEdit* const outer = checking;
  checking = this;
  // Left right after it took its text: the check has run on this text.
  const bool ok = (left && taken_ && !closing) || exitCheck();
  checking = outer;
  if (!self) return ok;
  taken_ = ok && !left;
  if (ok) {
    pending_ = false;
    refusal_.clear();
    told_ = false;
    update();
    acceptedExit();
    const bool byTab = left && leftByTab_;
    if (left) leftByTab_ = false;
    if (self) emit exited();
    if (self && byTab && tabExitFlag_) emit tabExit(shift_);
  } else if (!closing) {
    if (!hasFocus() && canTakeFocus(this)) {
      setFocusBouncing(true);
      setFocus(Qt::OtherFocusReason);
      setFocusBouncing(false);
    }
    if (self) refusedExit();
    if (self) {
      const QString why = refusal_;
      refusal_.clear();
      tellRefusal(why, refusalKind_);
    }
  } else {
    refusal_.clear();
  }
  if (self) inExit_ = false;
  return ok;
}

}  // namespace controls
