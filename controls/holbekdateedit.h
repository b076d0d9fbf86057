#pragma once
// Date fields with a drop-down calendar and the keyboard flow of the
// system's edits: Enter as Tab (except while the calendar is open, when
// Enter picks the date), the tab-exit and Space events. Typed dates are
// completed like in the plain edit ("5" is the 5th of this month) and
// written back in the run's form; a text that is no date shows
// " Chybný formát dat " and keeps the focus. Alt+Down or the button opens
// the calendar.

#include <QDate>

#include "controls/boundcontrol.h"
#include "controls/flowlineedit.h"

class QCalendarWidget;
class QFrame;

class THolbekDateEdit : public controls::FlowLineEdit {
  Q_OBJECT
 public:
  explicit THolbekDateEdit(QWidget* parent = nullptr);
  ~THolbekDateEdit() override;

  // The date of the text; null when the text is empty or no date.
  QDate date() const;
  void setDate(const QDate& d);  // a null date empties the text

  void showCalendar();
  void hideCalendar();
  bool calendarVisible() const;
  QCalendarWidget* calendar() const { return calendar_; }

 signals:
  void datePicked(const QDate& d);  // chosen in the calendar

 protected:
  bool exitCheck() override;
  void characterStage(QKeyEvent* e) override;
  // A date was chosen in the calendar (already in the text).
  virtual void pickedFromCalendar() {}

 private:
  QFrame* popup_ = nullptr;
  QCalendarWidget* calendar_ = nullptr;
};

// The same bound to a date field of a dataset: the date is written into the
// field of the current record when the focus leaves.
class THolbekDBDateEdit : public THolbekDateEdit, public controls::BoundControl {
  Q_OBJECT
 public:
  explicit THolbekDBDateEdit(QWidget* parent = nullptr);

 protected:
  bool exitCheck() override;
  void refusedExit() override;
  void characterStage(QKeyEvent* e) override;

 private:
  void loadFromField();
  void autoEditChanged() override { loadFromField(); }
};
