#pragma once
// What the clerk sees while a write of theirs waits for another window or
// station to finish writing: the hourglass, and a line over the window they
// work in (and in the main window's bar) naming what it waits for: the
// station that writes when the store can tell, else another window or
// station. What was typed stays; the write goes on once the other has
// finished, or is refused with its reason when the wait time is over.

#include <QPointer>
#include <QString>

#include "platform/db/lockwait.h"

class QLabel;
class QWidget;

namespace ui {

class LockWaitNotice : public db::LockWaitWatcher {
 public:
  void waiting(qint64 waitedMs, const QString& step, const QString& holder) override;
  void waitOver() override;

  // The line shown for a step (empty: none named) while the station holder
  // writes (empty: the store cannot tell who).
  static QString text(const QString& step, const QString& holder = QString());
  // The name of the line's label, a child of the window it stands over.
  static const char* const kObjectName;

  // The notice of the program, made the watcher of waits.
  static void install();

 private:
  // The line at the foot of the window it stands over, sized to its text.
  void place();
  void tellBar(const QString& t);
  bool shown_ = false;
  QPointer<QLabel> label_;
  QString shownText_;
  QString barText_;
};

}  // namespace ui
