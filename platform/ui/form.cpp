#include "platform/ui/form.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <algorithm>

#include "platform/db/dataset.h"
#include "platform/ui/messages.h"

namespace ui {
namespace {

bool isEnter(const QKeyEvent* e) {
  return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

}  // namespace

namespace {

bool isEsc(const QKeyEvent* e) {
  return e->key() == Qt::Key_Escape &&
         !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

// What a field of a window shows: its text, its choice or its tick; an
// invalid value for a widget that is no field.
QVariant fieldValue(const QWidget* w) {
  if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
  if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
  if (auto* p = qobject_cast<const QPlainTextEdit*>(w)) return p->toPlainText();
  if (auto* t = qobject_cast<const QTextEdit*>(w)) return t->toPlainText();
  if (auto* b = qobject_cast<const QAbstractButton*>(w); b && b->isCheckable())
    return b->isChecked();
  return QVariant();
}

}  // namespace

void markCancelButton(QAbstractButton* b) {
  if (b) b->setProperty("dropsInput", true);
}

bool isPushButton(const QWidget* w) {
  // Check boxes and radio buttons are fields: Enter moves on from them.
  auto* b = qobject_cast<const QAbstractButton*>(w);
  return b && !qobject_cast<const QCheckBox*>(b) && !b->inherits("QRadioButton");
}

namespace {

// Sees every key press of the application before the focused control, and
// gives it to the window's preview keys.
class KeyRouter : public QObject {
 public:
  bool eventFilter(QObject* obj, QEvent* ev) override {
    QEvent::Type t = ev->type();
    if (t == QEvent::MouseButtonPress || t == QEvent::Shortcut) return pressesButton(obj, ev);
    if (t != QEvent::KeyPress && t != QEvent::ShortcutOverride) return false;
    auto* w = qobject_cast<QWidget*>(obj);
    if (!w) return false;
    auto* form = qobject_cast<Form*>(w->window());
    if (!form) return false;
    auto* ke = static_cast<QKeyEvent*>(ev);
    // A control in which Enter acts as Tab keeps its Enter, and so does a
    // focused button: Enter presses it.
    if (isEnter(ke) && (w->property("enterIsTab").toBool() || isPushButton(w))) return false;
    if (t == QEvent::ShortcutOverride) {
      // Claim the key, so that no shortcut takes it and the press follows.
      if (form->wantsKey(ke, Form::KeyMode::Preview)) {
        ke->accept();
        return true;
      }
      return false;
    }
    return form->handleKey(ke, Form::KeyMode::Preview);
  }

 private:
  // A button pressed (by the mouse or its Alt letter) while a field holds
  // typed text: a button that takes the focus leaves the field, whose check
  // may refuse, and then the press is no click; a button that takes no
  // focus has the field take its text first, and a refusal stops the press.
  static bool pressesButton(QObject* obj, QEvent* ev) {
    auto* b = qobject_cast<QAbstractButton*>(obj);
    if (!b || !b->isEnabled()) return false;
    auto* form = qobject_cast<Form*>(b->window());
    if (!form || !form->isVisible()) return false;
    const bool mouse = ev->type() == QEvent::MouseButtonPress;
    if (mouse && static_cast<QMouseEvent*>(ev)->button() != Qt::LeftButton) return false;
    QWidget* f = QApplication::focusWidget();
    // The button of the field itself (its picker) works with the text as typed.
    if (!f || f == b || f->window() != form || f->isAncestorOf(b)) return false;
    const bool field = dynamic_cast<PendingInput*>(f) != nullptr;
    if (mouse && (b->focusPolicy() & Qt::ClickFocus) && ev->spontaneous()) {
      // The focus went to the button before the press: still in the field,
      // the field refused to be left.
      return field && !b->property("dropsInput").toBool();
    }
    if (!mouse && (b->focusPolicy() & Qt::TabFocus)) {
      b->setFocus(Qt::ShortcutFocusReason);
      return QApplication::focusWidget() != b && field;
    }
    return !form->commitFocusedInput();
  }
};

void installRouter() {
  static QPointer<KeyRouter> router;
  if (router || !qApp) return;
  router = new KeyRouter;
  router->setParent(qApp);
  qApp->installEventFilter(router);
}

}  // namespace

Form::Form(QWidget* parent) : QDialog(parent) { installRouter(); }

Form::~Form() = default;

int Form::combination(int key, Qt::KeyboardModifiers mods) {
  if (key == Qt::Key_Enter) key = Qt::Key_Return;
  mods &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  return key | int(mods);
}

void Form::addKey(const QKeySequence& key, std::function<void()> handler, KeyMode mode) {
  if (key.isEmpty()) return;
  QKeyCombination c = key[0];
  keys_.insert(combination(c.key(), c.keyboardModifiers()), Handler{std::move(handler), mode});
}

void Form::addFieldKey(const QKeySequence& key, std::function<void()> handler) {
  if (key.isEmpty()) return;
  QKeyCombination c = key[0];
  keys_.insert(combination(c.key(), c.keyboardModifiers()),
               Handler{std::move(handler), KeyMode::Preview, false});
}

void Form::removeKey(const QKeySequence& key) {
  if (key.isEmpty()) return;
  QKeyCombination c = key[0];
  keys_.remove(combination(c.key(), c.keyboardModifiers()));
}

bool Form::hasKey(const QKeySequence& key) const {
  if (key.isEmpty()) return false;
  QKeyCombination c = key[0];
  return keys_.contains(combination(c.key(), c.keyboardModifiers()));
}

bool Form::wantsKey(QKeyEvent* e, KeyMode mode) const {
  auto it = keys_.constFind(combination(e->key(), e->modifiers()));
  return it != keys_.constEnd() && it->mode == mode && isEnabled();
}

bool Form::handleKey(QKeyEvent* e, KeyMode mode) {
  if (!wantsKey(e, mode)) return false;
  e->accept();
  const Handler h = keys_.value(combination(e->key(), e->modifiers()));  // may replace itself
  if (isEsc(e)) {
    // Esc closes: the fields are left without their checks when it does.
    if (!mayDrop()) return true;
  } else if (h.takesInput && !commitFocusedInput()) {
    return true;
  }
  if (h.fn) h.fn();
  return true;
}

void Form::keyPressEvent(QKeyEvent* e) {
  const bool enter = isEnter(e) && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  QWidget* f = focusWidget();
  if (enter && f && isPushButton(f)) {
    // Enter on a focused button presses it, whatever the window does with
    // Enter; Shift+Enter moves back a field from it, as from every field.
    e->accept();
    if (e->modifiers() & Qt::ShiftModifier) {
      if (f->window() == this) focusNextPrevChild(false);
    } else if (f->isEnabled()) {
      static_cast<QAbstractButton*>(f)->click();
    }
    return;
  }
  if (handleKey(e, KeyMode::Fallback)) return;
  if (isEsc(e) && !hasKey(Qt::Key_Escape) && !mayDrop()) {
    e->accept();
    return;
  }
  if (enter) {
    // Enter that no control and no key of the window took moves to the
    // next field (Shift+Enter back) and never presses a default button. A
    // control that switched Enter as Tab off keeps the focus; a list has
    // its own Enter.
    e->accept();
    const QVariant tab = f ? f->property("enterIsTab") : QVariant();
    if (f && f->window() == this && !qobject_cast<QAbstractItemView*>(f) &&
        (!tab.isValid() || tab.toBool()))
      focusNextPrevChild(!(e->modifiers() & Qt::ShiftModifier));
    return;
  }
  QDialog::keyPressEvent(e);
}

void Form::showEvent(QShowEvent* e) {
  if (!e->spontaneous()) {
    modalResult_ = mrNone;
    // No button of the system's windows is a default button (Enter never
    // presses one), so none is drawn as one.
    for (QPushButton* b : findChildren<QPushButton*>()) {
      b->setDefault(false);
      b->setAutoDefault(false);
    }
    keepAsOpened();
  }
  QDialog::showEvent(e);
  // Wherever the window was put, it stands whole on the screen; once the
  // window manager has given it its frame, again with that frame.
  if (!e->spontaneous()) {
    placedWithFrame_ = false;
    keepOnScreen(this);
  }
}

bool Form::event(QEvent* e) {
  const bool r = QDialog::event(e);
  if (!placedWithFrame_ && isVisible() &&
      (e->type() == QEvent::Move || e->type() == QEvent::WindowActivate) &&
      frameGeometry() != geometry()) {
    placedWithFrame_ = true;
    keepOnScreen(this);
  }
  return r;
}

void keepOnScreen(QWidget* w) {
  if (!w || !w->isWindow()) return;
  QScreen* s = w->screen();
  if (!s) return;
  const QRect room = s->availableGeometry();
  // The frame is known once the window is shown; before that it is taken
  // from another window of the program that has one.
  QMargins frame;
  const QRect fg = w->frameGeometry(), g = w->geometry();
  if (fg != g) {
    frame = QMargins(g.left() - fg.left(), g.top() - fg.top(), fg.right() - g.right(),
                     fg.bottom() - g.bottom());
  } else {
    for (QWidget* o : QApplication::topLevelWidgets())
      if (o != w && o->isVisible() && o->frameGeometry() != o->geometry()) {
        const QRect of = o->frameGeometry(), og = o->geometry();
        frame = QMargins(og.left() - of.left(), og.top() - of.top(), of.right() - og.right(),
                         of.bottom() - og.bottom());
        break;
      }
  }
  const int fw = frame.left() + frame.right(), fh = frame.top() + frame.bottom();
  QSize size = w->size();
  // Taller than the screen: a window that may be resized gets the screen's
  // height.
  if (size.height() + fh > room.height() && w->minimumHeight() != w->maximumHeight()) {
    size.setHeight(std::max(w->minimumHeight(), room.height() - fh));
    w->resize(size);
  }
  // pos() is where the frame's corner stands. A window that fits stands
  // inside; one that does not keeps its left and top edge (its caption)
  // on the screen.
  auto axis = [](int at, int len, int lo, int hi) {
    if (len <= hi - lo) return std::clamp(at, lo, hi - len);
    return std::max(at, lo);
  };
  const int x = axis(w->pos().x(), size.width() + fw, room.left(), room.right() + 1);
  const int y = axis(w->pos().y(), size.height() + fh, room.top(), room.bottom() + 1);
  if (QPoint(x, y) != w->pos()) w->move(x, y);
}

void Form::askBeforeDropping(const QString& question, std::function<bool()> applies) {
  dropQuestion_ = question;
  dropApplies_ = std::move(applies);
}

void Form::keepAsOpened() {
  opened_.clear();
  for (QWidget* w : findChildren<QWidget*>()) {
    QVariant v = fieldValue(w);
    if (v.isValid()) opened_.push_back({w, std::move(v)});
  }
}

bool Form::typedSinceOpened() const {
  for (const Opened& o : opened_)
    if (o.field && fieldValue(o.field) != o.value) return true;
  return false;
}

namespace {
int dropAnswer = 0;
}  // namespace

void Form::answerDropping(int answer) { dropAnswer = answer; }

bool Form::mayDrop() {
  if (dropQuestion_.isEmpty() || !isVisible() || closing_) return true;
  if (dropApplies_ && !dropApplies_()) return true;
  if (!typedSinceOpened()) return true;
  if (dropAnswer) return dropAnswer == Messages::Yes;
  return Messages::askDefault(dropQuestion_, Messages::Yes | Messages::No, Messages::No) ==
         Messages::Yes;
}

void Form::setModalResult(int result) {
  if (result == mrNone) {
    modalResult_ = mrNone;
    return;
  }
  done(result);
}

void Form::done(int result) {
  modalResult_ = result;
  if (!closing_) takeFocusedInput();
  QDialog::done(result);
}

bool Form::isClosing(const QWidget* w) {
  const auto* f = w ? qobject_cast<const Form*>(w->window()) : nullptr;
  return f && f->closing_;
}

void Form::takeFocusedInput() {
  QWidget* f = QApplication::focusWidget();
  if (!f || f->window() != this || !isVisible()) return;
  const bool was = closing_;
  closing_ = true;
  // Leaving the control writes its text (line edits finish their editing).
  f->clearFocus();
  closing_ = was;
}

bool Form::commitFocusedInput() {
  QWidget* f = QApplication::focusWidget();
  if (!f || f->window() != this || !isVisible() || closing_) return true;
  auto* p = dynamic_cast<PendingInput*>(f);
  return !p || p->takeInput();
}

void Form::closeEvent(QCloseEvent* e) {
  if (!inCloseBox_ && isVisible()) {
    if (!mayDrop()) {
      e->ignore();
      return;
    }
    const int esc = combination(Qt::Key_Escape, Qt::NoModifier);
    auto it = keys_.constFind(esc);
    if (it != keys_.constEnd() && it->fn) {
      inCloseBox_ = true;
      auto fn = it->fn;
      fn();
      inCloseBox_ = false;
      // The window's own closing ran, or the window chose to stay open.
      if (isVisible()) e->ignore();
      else e->accept();
      return;
    }
  }
  QDialog::closeEvent(e);
}

void Form::setVisible(bool visible) {
  // Placed before the window is mapped, in the size it is shown in: the
  // window system then puts it there at once (a window placed only while it
  // shows may be put elsewhere by the window manager first).
  if (visible && !isVisible() && isWindow() && !property("placedByOpener").isValid())
    // Whether the opener put the window itself, as it can be seen from outside.
    setProperty("placedByOpener", testAttribute(Qt::WA_Moved));
  if (visible && !isVisible() && isWindow() && !testAttribute(Qt::WA_Moved)) {
    QWidget* opener = parentWidget() ? parentWidget()->window() : nullptr;
    if (opener && opener->isVisible()) {
      if (!testAttribute(Qt::WA_Resized)) adjustSize();
      Modal::placeCentred(*this, opener);
    }
  }
  QDialog::setVisible(visible);
}

void Form::placeAt(QWidget* opener, int dx, int dy) {
  QWidget* w = opener ? opener->window() : nullptr;
  if (!w) return;
  move(w->pos() + QPoint(dx, dy));
}

QString errorText(ErrorText text) {
  return text == ErrorText::Document ? QStringLiteral("Osetreni vyjimky")
                                     : QStringLiteral("Ošetření vyjímky");
}

bool guarded(const std::function<void()>& fn, ErrorText text) {
  try {
    fn();
    return true;
  } catch (const db::Error& e) {
    // The store's and the system's own refusals are in Czech: the user sees
    // why under the handler's text.
    qWarning("%s: %s", qPrintable(errorText(text)), qPrintable(e.message()));
    Messages::show(db::withReason(errorText(text), e.message()));
    return false;
  } catch (const std::exception& e) {
    qWarning("%s: %s", qPrintable(errorText(text)), e.what());
  } catch (...) {
    qWarning("%s", qPrintable(errorText(text)));
  }
  Messages::show(errorText(text));
  return false;
}

void showKeyboardFocus(QApplication& app) {
  app.setStyleSheet(app.styleSheet() + QStringLiteral(
      // The frame takes no more room than the button's own edge: its text
      // stays whole in the width the window gave the button.
      "QPushButton:focus { border: 2px solid palette(highlight); border-radius: 3px;"
      " padding: 0px 2px; background-color: palette(button); }"
      " QCheckBox:focus, QRadioButton:focus { background-color: palette(highlight);"
      " color: palette(highlighted-text); }"));
}

}  // namespace ui
