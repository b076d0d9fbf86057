#include "platform/ui/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>

#include "platform/db/dataset.h"
#include "platform/ui/messages.h"

namespace ui {
namespace {

// Sees every key press of the application before the focused control, and
// gives it to the window's preview keys.
class KeyRouter : public QObject {
 public:
  bool eventFilter(QObject* obj, QEvent* ev) override {
    QEvent::Type t = ev->type();
    if (t != QEvent::KeyPress && t != QEvent::ShortcutOverride) return false;
    auto* w = qobject_cast<QWidget*>(obj);
    if (!w) return false;
    auto* form = qobject_cast<Form*>(w->window());
    if (!form) return false;
    auto* ke = static_cast<QKeyEvent*>(ev);
    // A control in which Enter acts as Tab keeps its Enter.
    if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) &&
        w->property("enterIsTab").toBool())
      return false;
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
  auto fn = keys_.value(combination(e->key(), e->modifiers())).fn;  // may replace itself
  if (fn) fn();
  return true;
}

void Form::keyPressEvent(QKeyEvent* e) {
  if (handleKey(e, KeyMode::Fallback)) return;
  QDialog::keyPressEvent(e);
}

void Form::showEvent(QShowEvent* e) {
  if (!e->spontaneous()) modalResult_ = mrNone;
  QDialog::showEvent(e);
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

void Form::closeEvent(QCloseEvent* e) {
  if (!inCloseBox_ && isVisible()) {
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
    const QString reason = e.message().trimmed();
    Messages::show(reason.isEmpty() ? errorText(text) : errorText(text) + QLatin1Char('\n') + reason);
    return false;
  } catch (const std::exception& e) {
    qWarning("%s: %s", qPrintable(errorText(text)), e.what());
  } catch (...) {
    qWarning("%s", qPrintable(errorText(text)));
  }
  Messages::show(errorText(text));
  return false;
}

}  // namespace ui
