/*
 * Pushes a wait cursor on Qt's override stack and pops it again, once per guard.
 */
#include "platform/ui/waitcursor.h"

#include <QGuiApplication>

namespace ui {

WaitCursor::WaitCursor() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    on_ = true;
  }
}

WaitCursor::~WaitCursor() {
  // on_ keeps pushes and pops paired.
  if (on_) QGuiApplication::restoreOverrideCursor();
}

}  // namespace ui
