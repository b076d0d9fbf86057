#pragma once
// What the clerk sees while a write of theirs waits for another window or
// station to finish writing: the hourglass, and a line over the window they
// work in (and in the main window's bar) naming what it waits for. What was
// typed stays; the write goes on once the other has finished, or is refused
// with its reason when the wait time is over.

#include <QPointer>
#include <QString>

#include "platform/db/lockwait.h"

class QLabel;
class QWidget;

namespace ui {

class LockWaitNotice : public db::LockWaitWatcher {
 public:
  void waiting(qint64 waitedMs, const QString& step) override;
  void waitOver() override;

  // The line shown for a step (empty: none named).
  static QString text(const QString& step);
  // The name of the line's label, a child of the window it stands over.
  static const char* const kObjectName;

  // The notice of the program, made the watcher of waits.
  static void install();

 private:
  bool shown_ = false;
  QPointer<QLabel> label_;
  QString barText_;
};

}  // namespace ui
