#pragma once
// Progress windows of long runs. The caller creates the window, sets its
// texts, shows it without waiting, calls step() with the share done after
// each unit of work and deletes the window at the end.
//
//   TProgresWin: the card rebuild and the stocktaking import and closing;
//     centred on its owner.
//   TProSesWin: report data preparation and transfer-file exports; centred
//     on the screen.

#include <QElapsedTimer>

#include "platform/ui/form.h"

class QLabel;
class QProgressBar;

namespace core {

// Base of both: a tool window without border icons and a gauge 0..100.
class ProgressForm : public ui::Form {
  Q_OBJECT
 public:
  QProgressBar* Gauge1 = nullptr;

  // Sets the gauge to percent (rounded, kept within 0..100), repaints it and
  // lets pending window messages run (the last two at most every few
  // hundredths of a second, and at 100). User input waits until the run
  // ends, so that no command starts in the middle of it.
  void step(double percent);
  // The share done of count units after done of them, in per cent.
  void step(qint64 done, qint64 count);

 protected:
  ProgressForm(QWidget* owner, bool centreOnOwner);
  void showEvent(QShowEvent* e) override;

 private:
  static constexpr qint64 kPaintEvery = 40;  // ms
  bool centreOnOwner_;
  QElapsedTimer painted_;  // since the gauge was last painted
};

}  // namespace core

class TProgresWin : public core::ProgressForm {
  Q_OBJECT
 public:
  explicit TProgresWin(QWidget* owner = nullptr);
  QLabel* RxLabel1 = nullptr;  // "Indexace souboru :"
  QLabel* Label1 = nullptr;    // text beside it, fixed width
};

class TProSesWin : public core::ProgressForm {
  Q_OBJECT
 public:
  explicit TProSesWin(QWidget* owner = nullptr);
  QLabel* Label1 = nullptr;  // centred, "Příprava dat"
};
