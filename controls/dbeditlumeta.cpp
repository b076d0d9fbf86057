#include "controls/dbeditlumeta.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPalette>

#include "controls/dopln.h"
#include "controls/fieldlink.h"
#include "controls/typededit.h"
#include "platform/db/dataset.h"
#include "platform/text/clock.h"
#include "platform/text/format.h"
#include "platform/ui/lengthlimit.h"
#include "platform/ui/form.h"
#include "platform/ui/messages.h"

TDBEditLumeta::TDBEditLumeta(QWidget* parent)
    : WithEdgeButton(parent), BoundControl([this] { loadFromField(); }) {
  link_->setOnEditState([this] { updateReadOnly(); });
  // Enter moves on, as in every field of the system; the few fields where
  // Enter stays switch it off.
  setTabExitFlag(false);
  setSpaceEvent(false, false);
  stored_ = text::Clock::now();
  setColorDisable(palette().color(QPalette::Active, QPalette::Base));
  connect(this, &QLineEdit::textEdited, this, [this] { shownFromField_ = false; });
  updateReadOnly();
}

void TDBEditLumeta::setColorDisable(const QColor& c) {
  colorDisable_ = c;
  QPalette p = palette();
  p.setColor(QPalette::Disabled, QPalette::Base, c);
  setPalette(p);
  update();
}

bool TDBEditLumeta::floatField() const {
  const db::FieldDef* d = link_->def();
  return d && d->type == db::FieldType::Float;
}

void TDBEditLumeta::updateReadOnly() {
  setReadOnly(!link_->active() || (!link_->editing() && !link_->autoEdit()));
}

void TDBEditLumeta::loadFromField() {
  updateReadOnly();
  QString t;
  limit_.apply(*this, link_->active() ? link_->def() : nullptr);
  if (link_->active()) {
    const db::FieldRef f = link_->field();
    // Focused: the value as typed; unfocused: as the field displays it.
    t = hasFocus() ? f.asString() : f.displayText();
  }
  QLineEdit::setText(t);
  shownFromField_ = true;
}

bool TDBEditLumeta::shouldCheck() const {
  switch (whenValid_) {
    case TWhenValid::zwvAlways: return true;
    case TWhenValid::zwvWhenEdit: return link_->editing();
    case TWhenValid::zwvWhenChange:
      return (link_->active() ? link_->field().asString() : QString()) != text();
    case TWhenValid::zwvNone: return false;
  }
  return true;
}

bool TDBEditLumeta::checkValid() {
  QString t = text();
  bool valid = true;
  const QDateTime base =
      dateTimeType_ == TZqDateTimeType::zdtUser ? stored_ : text::Clock::now();
  // A text that cannot be completed stays as typed and says why.
  const QString typed = t;
  if (editType_ == TZqEditType::zetDate && !(valid = DoplnDatum(t, base))) {
    t = typed;
    controls::refuseExit(controls::TypedLineEdit::errorText(controls::neniDatum(typed)),
                         ui::Messages::Kind::Error);
  } else if (editType_ == TZqEditType::zetTime && !(valid = DoplnCas(t, base))) {
    t = typed;
    controls::refuseExit(controls::TypedLineEdit::errorText(controls::neniCas(typed)),
                         ui::Messages::Kind::Error);
  }
  if (onValid_) onValid_(this, t, valid);
  QLineEdit::setText(t);
  shownFromField_ = false;
  return valid;
}

bool TDBEditLumeta::hasPendingInput() const {
  if (FlowLineEdit::hasPendingInput()) return true;
  return !shownFromField_ && link_->active() && text() != link_->field().asString();
}

bool TDBEditLumeta::exitCheck() {
  refusal_ = Refusal::None;
  // A window that closes takes the text as it stands, without its checks.
  if (shouldCheck() && !ui::Form::isClosing(this)) {
    // A number the window needs is one before the window's check sees it.
    QString t = text(), why;
    if (!controls::CisloPole(t, emptyNumber_, numberRule_, &why)) {
      controls::OdmitniCislo(t, why);
      refusal_ = Refusal::Check;
      return false;
    }
    if (t != text()) {
      QLineEdit::setText(t);
      shownFromField_ = false;
    }
    if (!checkValid()) {
      refusal_ = Refusal::Check;
      return false;
    }
  }
  if (!link_->active()) return true;
  // Only a text that differs from the field is written.
  const QString t = text();
  if (t == link_->field().asString()) return true;
  writeError_.clear();
  QVariant v = t.isEmpty() ? QVariant() : QVariant(t);
  if (!t.isEmpty() && link_->def()->type == db::FieldType::Time) {
    // A time field takes the time itself ("8:05:33" is no ISO text).
    bool ok = false;
    const QTime tm = controls::parseTime(t, &ok);
    if (!ok) {
      writeError_ = QString::fromUtf8(" Chybný formát dat ");
      refusal_ = Refusal::Write;
      return false;
    }
    v = tm;
  }
  if (!t.isEmpty() && floatField()) {
    // A typed number is read by the one rule for numbers, within the
    // field's bounds; the field never gets an exponent, "inf" or "NaN".
    double x = 0;
    QString why;
    if (!text::Cislo::cti(t, numberRule_, &x, &why)) {
      writeError_ = db::withReason(QString::fromUtf8(" Chybný formát dat "), why);
      refusal_ = Refusal::Write;
      return false;
    }
    v = x;
  }
  if (!link_->write(v, &writeError_)) {
    refusal_ = Refusal::Write;
    return false;
  }
  return true;
}

void TDBEditLumeta::acceptedExit() {
  if (link_->active()) loadFromField();
}

void TDBEditLumeta::refusedExit() {
  if (refusal_ == Refusal::Check) {
    if (onError_) onError_(this);
    else if (!errorString_.isEmpty()) ui::Messages::show(errorString_);
  } else if (refusal_ == Refusal::Write) {
    selectAll();
    refuse(writeError_.isEmpty() ? QString::fromUtf8(" Chybný formát dat ") : writeError_,
           ui::Messages::Kind::Error);
  }
  refusal_ = Refusal::None;
}

namespace {
bool modifiesText(const QKeyEvent* e) {
  if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete) return true;
  if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) ||
      e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo))
    return true;
  const QString t = e->text();
  return !t.isEmpty() && t.at(0).isPrint();
}
}  // namespace

void TDBEditLumeta::characterStage(QKeyEvent* e) {
  if (controls::isEnterKey(e->key()) || e->key() == Qt::Key_Escape) {
    QLineEdit::keyPressEvent(e);
    e->ignore();
    return;
  }
  if (!controls::editsBeforeKey(*link_, e, modifiesText(e))) return;
  QString t = e->text();
  if ((editType_ == TZqEditType::zetFloat || floatField()) &&
      (t == QLatin1String(",") || t == QLatin1String(".")))
    t = QString(text::Format::decimalSeparator());
  passWithText(e, t);
}

void TDBEditLumeta::focusInEvent(QFocusEvent* e) {
  // The value as typed replaces the display form (unless edited meanwhile).
  if (shownFromField_ && link_->active() && !controls::focusBouncing()) {
    const QString t = link_->field().asString();
    if (t != text()) QLineEdit::setText(t);
  }
  FlowLineEdit::focusInEvent(e);
}
