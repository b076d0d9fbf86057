#pragma once
// What the clerk sees while a write of a window waits for another window or
// station: a watcher of waits put before the program's own notice, which
// records the hourglass, the line over the window and what was typed, each
// time it is told.

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <functional>

#include "platform/db/lockwait.h"
#include "platform/ui/lockwaitnotice.h"

struct VidenoPriCekani : db::LockWaitWatcher {
  db::LockWaitWatcher* notice = db::lockWaitWatcher();
  QWidget* okno = nullptr;     // the window the line stands over
  QLineEdit* pole = nullptr;   // the field whose typed text is read
  std::function<void()> poPrvnim;  // done once, after the first word
  bool told = false, hourglass = false, lineShown = false, plain = false;
  QString line, typed;

  void waiting(qint64 ms, const QString& step, const QString& holder) override {
    notice->waiting(ms, step, holder);
    hourglass = QGuiApplication::overrideCursor() &&
                QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    if (auto* l = okno ? okno->findChild<QLabel*>(QString::fromLatin1(ui::LockWaitNotice::kObjectName))
                       : nullptr) {
      lineShown = l->isVisible();
      line = l->text();
      plain = l->textFormat() == Qt::PlainText;
    }
    if (pole) typed = pole->text();
    const bool first = !told;
    told = true;
    if (first && poPrvnim) poPrvnim();
  }
  void waitOver() override { notice->waitOver(); }

  // Watches while it lives, before the watcher there was.
  struct Hlidani {
    db::LockWaitWatcher* before;
    explicit Hlidani(db::LockWaitWatcher* w) : before(db::setLockWaitWatcher(w)) {}
    ~Hlidani() { db::setLockWaitWatcher(before); }
  };
};
