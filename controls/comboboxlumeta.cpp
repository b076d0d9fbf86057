/*
 * Makes Enter act as Tab in a combo box and reports Space and the leaving of the field. event()
 * sees a key first and notes Tab and the modifiers; focusOutEvent then turns that note into exited
 * and, after Tab or Enter, tabExit.
 */
#include "controls/comboboxlumeta.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPointer>

#include "controls/flowlineedit.h"

TComboBoxLumeta::TComboBoxLumeta(QWidget* parent) : QComboBox(parent) {}

bool TComboBoxLumeta::spaceConnected() const {
  static const QMetaMethod sig = QMetaMethod::fromSignal(&TComboBoxLumeta::clickSpace);
  return isSignalConnected(sig);
}

bool TComboBoxLumeta::event(QEvent* e) {
  if (enterIsTab_ &&
      controls::takeEnterBesidePress(e, [this](QEvent* x) { return QComboBox::event(x); }))
    return true;
  switch (e->type()) {
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(e);
      shift_ = k->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
      if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
        leftByTab_ = true;
      } else if (enterIsTab_ && controls::isEnterKey(k->key())) {
        leftByTab_ = true;
        QKeyEvent tab = controls::tabFromEnter(*k);
        QComboBox::event(&tab);
        e->accept();
        return true;
      } else if (k->key() == Qt::Key_Space && spaceConnected()) {
        // A handler may delete the combo box, so no member is touched afterwards unless it still
        // exists.
        QPointer<TComboBoxLumeta> self(this);
        emit clickSpace();
        if (!self) return true;
      }
      break;
    }
    default: break;
  }
  return QComboBox::event(e);
}

void TComboBoxLumeta::keyPressEvent(QKeyEvent* e) {
  // event() has already emitted clickSpace; swallowing the key here keeps the base class from
  // opening its list.
  if (e->key() == Qt::Key_Space && spaceConnected()) {
    e->accept();
    return;
  }
  QComboBox::keyPressEvent(e);
}

void TComboBoxLumeta::focusOutEvent(QFocusEvent* e) {
  QComboBox::focusOutEvent(e);
  const Qt::FocusReason r = e->reason();
  // Switching windows or opening the combo's own list is not leaving the field, so leftByTab_ is
  // kept for the real exit.
  if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason) return;
  if (controls::focusBouncing()) return;
  if (!isVisible() || !window()->isVisible()) return;
  QPointer<TComboBoxLumeta> self(this);
  const bool byTab = leftByTab_;
  leftByTab_ = false;
  emit exited();
  if (self && byTab) emit tabExit(shift_);
}
