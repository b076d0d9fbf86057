/*
 * Checks and normalises the text of an edit according to its type, both on assignment and when the
 * focus leaves. Everything meets in normalise, which changes the text in place and gives a reason
 * on failure; setText records the result in valid_, shows the error and stores the text either
 * way. On exit, number fields first pass CisloPole, which applies the meaning of an empty field,
 * and then take the same route through setText.
 */
#include "controls/typededit.h"

#include <QKeyEvent>
#include <cmath>

#include "controls/dopln.h"
#include "platform/db/dataset.h"
#include "platform/text/clock.h"
#include "platform/text/format.h"
#include "platform/ui/form.h"
#include "platform/ui/messages.h"

namespace controls {

QString fixedPointText(double value, int precision, int digits) {
  precision = qBound(1, precision, 15);
  if (value == 0.0 || !std::isfinite(value)) return text::Format::fixed(value, digits);
  // Whole digits before the separator: 1234.5 gives floor(3.09) + 1 = 4, and 0.05 gives
  // floor(-1.3) + 1 = -1, which counts as none below.
  const int intDigits = int(std::floor(std::log10(std::fabs(value)))) + 1;
  // More whole digits than the precision: the general form.
  if (intDigits > precision) return text::Format::floatToStr(value);
  // Decimals beyond the significant digits are written as zeros.
  const int kept = qMin(digits, precision - qMax(intDigits, 0));
  // With precision 6 and digits 4, 1234.5678 keeps 6 - 4 = 2 decimals, giving 1234.57, and is then
  // padded to 1234.5700.
  QString s = text::Format::fixed(value, qMax(kept, 0));
  if (kept < digits) {
    // A number written without decimals has no separator yet, so one is added before the zeros.
    if (kept <= 0) s += text::Format::decimalSeparator();
    s += QString(digits - qMax(kept, 0), QLatin1Char('0'));
  }
  return s;
}

bool CisloPole(QString& t, EmptyNumber empty, const text::NumberRule& rule, QString* reason) {
  // Success here says nothing about the text: an Empty field is left to the check in normalise.
  if (empty == EmptyNumber::Empty) return true;
  if (t.trimmed().isEmpty()) {
    if (empty == EmptyNumber::Zero) {
      t = QStringLiteral("0");
      return true;
    }
  }
  double v = 0;
  // The value is dropped; only whether the text reads as a number within the rule matters.
  return text::Cislo::cti(t, rule, &v, reason);
}

void OdmitniCislo(const QString& text, const QString& reason) {
  if (text.trimmed().isEmpty()) refuseExit(reason);
  else refuseExit(TypedLineEdit::errorText(reason), ui::Messages::Kind::Error);
}

TypedLineEdit::TypedLineEdit(bool complete, QWidget* parent)
    : FlowLineEdit(parent), complete_(complete) {}

QString TypedLineEdit::errorText() { return QString::fromUtf8(" Chybný formát dat "); }

QString TypedLineEdit::errorText(const QString& reason) {
  return db::withReason(errorText(), reason);
}

bool TypedLineEdit::normalise(QString& t, QString* reason) const {
  bool ok = true;
  switch (editType_) {
    case TEditType::ttString: return true;
    case TEditType::ttInteger: {
      if (t.trimmed().isEmpty()) return true;
      // A whole-number field takes no decimal separator at all ("5," too).
      if (t.contains(u',') || t.contains(u'.')) {
        if (reason) *reason = QString::fromUtf8("Číslo musí být celé");
        return false;
      }
      qint64 n = 0;
      // The rule's bounds are narrowed to the 32-bit integer range, so a wider rule cannot let a
      // larger number through.
      return text::Cislo::ctiCele(t, numberRule_.withMin(qMax(numberRule_.min, -2147483648.0))
                                         .withMax(qMin(numberRule_.max, 2147483647.0)),
                                  &n, reason);
    }
    case TEditType::ttFloat: {
      if (t.isEmpty() || floatPrecision_ == 0) return true;
      double v = 0;
      ok = text::Cislo::cti(t, numberRule_, &v, reason);
      if (ok) t = fixedPointText(v, floatPrecision_, floatDigits_);
      return ok;
    }
    case TEditType::ttDate: {
      if (t.isEmpty() || t == blankDate_) {
        t = blankDate_;
        return true;
      }
      const QString typed = t;
      if (complete_) {
        // The completed text stays as DoplnDatum left it and the parse only confirms that the date
        // exists. Without completion, the parsed date is formatted back into the text instead.
        if (DoplnDatum(t, QDateTime(text::Clock::today(), QTime(0, 0))))
          text::Format::parseDate(t, &ok);
        else ok = false;
        if (!ok && reason) *reason = neniDatum(t.isEmpty() ? typed : t);
        return ok;
      }
      const QDate d = text::Format::parseDate(t, &ok);
      if (ok) t = text::Format::formatDate(d);
      else if (reason) *reason = neniDatum(t);
      return ok;
    }
    case TEditType::ttTime: {
      if (t.isEmpty() || t == blankTime_) {
        t = blankTime_;
        return true;
      }
      const QString typed = t;
      if (complete_) {
        // The base is midnight: missing minutes and seconds become zeros.
        if (DoplnCas(t, QDateTime(text::Clock::today(), QTime(0, 0)))) parseTime(t, &ok);
        else ok = false;
        if (!ok && reason) *reason = neniCas(t.isEmpty() ? typed : t);
        return ok;
      }
      const QTime tm = parseTime(t, &ok);
      if (ok) t = text::Format::formatTime(tm);
      else if (reason) *reason = neniCas(t);
      return ok;
    }
  }
  return true;
}

void TypedLineEdit::setText(const QString& value) {
  QString t = value;
  QString reason;
  // Even a refused text is stored, so the user can correct it and isValid tells the caller.
  valid_ = normalise(t, &reason);
  if (!valid_) ui::Messages::error(errorText(reason));
  QLineEdit::setText(t);
}

void TypedLineEdit::setBlankDate(const QString& blank) {
  // Decided before blankDate_ changes, because the text has to be compared with the old blank.
  const bool replace = editType_ == TEditType::ttDate && (text().isEmpty() || text() == blankDate_);
  blankDate_ = blank;
  if (replace) setText(blank);
}

void TypedLineEdit::setBlankTime(const QString& blank) {
  const bool replace = editType_ == TEditType::ttTime && (text().isEmpty() || text() == blankTime_);
  blankTime_ = blank;
  if (replace) setText(blank);
}

bool TypedLineEdit::exitCheck() {
  // A plain edit keeps its text for the window's owner; a closing window
  // neither checks nor reports it.
  if (ui::Form::isClosing(this)) return true;
  if (editType_ == TEditType::ttInteger || editType_ == TEditType::ttFloat) {
    QString t = text(), why;
    const text::NumberRule rule =
        editType_ == TEditType::ttInteger ? numberRule_.withDecimals(0) : numberRule_;
    // A refusal returns before setText, so the user sees one message and not a second from
    // normalise.
    if (!CisloPole(t, emptyNumber_, rule, &why)) {
      valid_ = false;
      OdmitniCislo(t, why);
      return false;
    }
    // Only an empty Zero field, now "0", differs here; the base setText stores it without a check.
    if (t != text()) QLineEdit::setText(t);
  }
  // Assigning the text to itself runs the check, shows any error and leaves the verdict in valid_.
  setText(text());
  return valid_;
}

QString TypedLineEdit::convertedComma(const QKeyEvent* e) const {
  QString t = e->text();
  if (convertDecimalSymbol_ && t == QLatin1String(",") &&
      (editType_ == TEditType::ttFloat || editType_ == TEditType::ttDate ||
       editType_ == TEditType::ttTime))
    t = QStringLiteral(".");
  return t;
}

}  // namespace controls
