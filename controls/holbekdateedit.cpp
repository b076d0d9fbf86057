/*
 * Keeps a typed date, a drop-down calendar and, in the bound variant, a dataset field in step,
 * with the edit's text as the one place the date is held. Leaving the field runs exitCheck, which
 * completes and parses the text and rewrites it in the run's form, while a calendar pick writes
 * the text at once. The bound edit adds a step on each side: the field is loaded into the text
 * when the link reports a change, and the checked date is written back on exit. A failed write
 * leaves its reason in writeError_, which refusedExit later shows and clears.
 */
#include "controls/holbekdateedit.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/dopln.h"
#include "controls/fieldlink.h"
#include "controls/typededit.h"
#include "platform/db/dataset.h"
#include "platform/text/clock.h"
#include "platform/text/format.h"
#include "platform/ui/form.h"
#include "platform/ui/messages.h"

namespace {
QDate dateOf(const QString& t) {
  // Blank text is answered before the parser sees it, so an empty field gives a null date.
  if (t.trimmed().isEmpty()) return {};
  return text::Format::parseDate(t);
}
}  // namespace

THolbekDateEdit::THolbekDateEdit(QWidget* parent) : FlowLineEdit(parent) {
  setSpaceEvent(true, false);
  setButtonWidth(21);
  setButtonVisible(true);
  button()->setToolTip(QStringLiteral("Kalendář"));

  popup_ = new QFrame(this, Qt::Popup);
  popup_->setFrameShape(QFrame::Box);
  auto* lay = new QVBoxLayout(popup_);
  lay->setContentsMargins(1, 1, 1, 1);
  calendar_ = new QCalendarWidget(popup_);
  calendar_->setGridVisible(true);
  calendar_->setFirstDayOfWeek(Qt::Monday);
  lay->addWidget(calendar_);

  auto pick = [this](const QDate& d) {
    setDate(d);
    hideCalendar();
    // QLineEdit::setText clears the modified flag, so it is raised after setDate. The hook and the
    // signal come last and find the new text in place and the popup hidden.
    setModified(true);
    pickedFromCalendar();
    emit datePicked(d);
  };
  connect(calendar_, &QCalendarWidget::activated, this, pick);
  connect(calendar_, &QCalendarWidget::clicked, this, pick);
  connect(this, &FlowLineEdit::clickButton, this, [this] {
    if (calendarVisible()) hideCalendar();
    else showCalendar();
  });
}

THolbekDateEdit::~THolbekDateEdit() = default;

QDate THolbekDateEdit::date() const { return dateOf(text()); }

void THolbekDateEdit::setDate(const QDate& d) {
  QLineEdit::setText(d.isValid() ? text::Format::formatDate(d) : QString());
}

void THolbekDateEdit::showCalendar() {
  const QDate d = date();
  // Text that is empty or no date opens the calendar on today.
  calendar_->setSelectedDate(d.isValid() ? d : text::Clock::today());
  popup_->adjustSize();
  popup_->move(mapToGlobal(QPoint(0, height())));
  popup_->show();
  calendar_->setFocus(Qt::PopupFocusReason);
}

void THolbekDateEdit::hideCalendar() { popup_->hide(); }

bool THolbekDateEdit::calendarVisible() const { return popup_->isVisible(); }

bool THolbekDateEdit::exitCheck() {
  const QString typed = text();
  if (typed.trimmed().isEmpty()) {
    QLineEdit::setText(QString());
    return true;
  }
  QString t = typed;
  // The completion rewrites t and takes the missing parts from today, so "5" becomes the 5th of
  // the current month. It may succeed on a date that does not exist, hence the parse that follows.
  bool ok = DoplnDatum(t, QDateTime(text::Clock::today(), QTime(0, 0)));
  QDate d;
  if (ok) d = text::Format::parseDate(t, &ok);
  if (!ok) {
    // The typed text stays for correcting (a closing window just drops it),
    // and the message names the date as completed ("31.11" is 31.11.2026).
    if (!ui::Form::isClosing(this))
      controls::refuseExit(
          controls::TypedLineEdit::errorText(controls::neniDatum(t.isEmpty() ? typed : t)),
          ui::Messages::Kind::Error);
    return false;
  }
  setDate(d);
  return true;
}

void THolbekDateEdit::characterStage(QKeyEvent* e) {
  if (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier)) {
    showCalendar();
    e->accept();
    return;
  }
  if (controls::isEnterKey(e->key()) || e->key() == Qt::Key_Escape) {
    // The line edit handles the key first; ignoring the event afterwards leaves it free to travel
    // on to the parent.
    QLineEdit::keyPressEvent(e);
    e->ignore();
    return;
  }
  // Digits, blanks and the separators that the completion understands.
  const QString t = e->text();
  // Keys without printable text, such as the arrows or Backspace, skip the filter. One foreign
  // character refuses the whole text of the event.
  if (!t.isEmpty() && t.at(0).isPrint()) {
    for (QChar c : t) {
      if (!(c.isDigit() || c == u' ' || QStringLiteral("*+,-./:?").contains(c))) {
        e->accept();
        controls::beep();
        return;
      }
    }
  }
  QLineEdit::keyPressEvent(e);
}

// ---- THolbekDBDateEdit

THolbekDBDateEdit::THolbekDBDateEdit(QWidget* parent)
    : THolbekDateEdit(parent), BoundControl([this] { loadFromField(); }) {
  link_->setOnEditState([this] { setReadOnly(!link_->active()); });
  loadFromField();
}

void THolbekDBDateEdit::loadFromField() {
  const bool active = link_->active();
  // An active link still leaves the edit read-only unless the dataset is being edited or may enter
  // editing by itself.
  setReadOnly(!active || (!link_->editing() && !link_->autoEdit()));
  setDate(active ? link_->field().asDate() : QDate());
}

bool THolbekDBDateEdit::exitCheck() {
  writeError_.clear();
  if (!THolbekDateEdit::exitCheck()) return false;
  if (!link_->active()) return true;
  const QDate d = date();
  // Nothing is written when the date and its absence both match the field, so merely passing
  // through does not touch the record.
  if (d == link_->field().asDate() && d.isValid() == !link_->field().isNull()) return true;
  if (!link_->write(d.isValid() ? QVariant(d) : QVariant(), &writeError_)) {
    if (writeError_.isEmpty()) writeError_ = controls::TypedLineEdit::errorText();
    return false;
  }
  return true;
}

void THolbekDBDateEdit::refusedExit() {
  // Only a failed write fills writeError_; a badly formed date was already reported by the base
  // check and is not reported twice here.
  if (!writeError_.isEmpty()) {
    selectAll();
    ui::Messages::error(writeError_);
    writeError_.clear();
  }
}

void THolbekDBDateEdit::characterStage(QKeyEvent* e) {
  const QString t = e->text();
  const bool modifies = e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete ||
                        (!t.isEmpty() && t.at(0).isPrint());
  // The link decides first whether a modifying key may go on; a refused key never reaches the
  // text.
  if (!controls::editsBeforeKey(*link_, e, modifies)) return;
  THolbekDateEdit::characterStage(e);
}
