/*
 * A single-line edit that filters keys by its content type, reads and writes its text as numbers
 * and lets the window add a check on leaving. The text is the only store: the number methods
 * convert it anew on each call. characterStage() either refuses a key with a beep or hands it on,
 * possibly with changed text. exitCheck() runs the inherited check first, so the window's callback
 * sees only text that passed it.
 */
#include "controls/editlumeta.h"

#include <QKeyEvent>

#include "controls/dopln.h"
#include "platform/text/format.h"
#include "platform/ui/form.h"
#include "platform/ui/messages.h"

TEditLumeta::TEditLumeta(QWidget* parent) : WithEdgeButton(true, parent) {}

bool TEditLumeta::exitCheck() {
  if (!TypedLineEdit::exitCheck()) return false;
  // Left because the window closes: nothing is looked up or picked.
  if (ui::Form::isClosing(this)) return true;
  return !onExitCheck_ || onExitCheck_();
}

int TEditLumeta::asInteger() const {
  qint64 v = 0;
  QString why;
  // The field's own limits are narrowed to the range of a 32-bit int, because the result is cast
  // to int at the end.
  const text::NumberRule rule =
      numberRule().withMin(qMax(numberRule().min, -2147483648.0)).withMax(qMin(numberRule().max, 2147483647.0));
  if (text().contains(u',') || text().contains(u'.') || !text::Cislo::ctiCele(text(), rule, &v, &why)) {
    ui::Messages::error(errorText(why));
    return 0;
  }
  return int(v);
}

void TEditLumeta::setAsInteger(int value) { setText(QString::number(value)); }

double TEditLumeta::asFloat() const {
  double v = 0;
  QString why;
  if (!text::Cislo::cti(text(), numberRule(), &v, &why)) {
    ui::Messages::error(errorText(why));
    return 0;
  }
  return v;
}

void TEditLumeta::setAsFloat(double value) { setText(text::Format::floatToStr(value)); }

namespace {
// A key that would enter characters (Ctrl+letter enters a control character,
// so the clipboard keys count too).
bool entersCharacter(const QKeyEvent* e) {
  switch (e->key()) {
    // These keys can carry a text of their own, such as "\b", so they are ruled out before the
    // text test below.
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return false;
    default: break;
  }
  const Qt::KeyboardModifiers m = e->modifiers();
  // Ctrl with Alt is left to the text test, since AltGr can arrive as that pair and does type
  // characters.
  if ((m & Qt::ControlModifier) && !(m & Qt::AltModifier) && e->key() >= Qt::Key_A &&
      e->key() <= Qt::Key_Z)
    return true;
  return !e->text().isEmpty();
}
}  // namespace

void TEditLumeta::characterStage(QKeyEvent* e) {
  QString t = convertedComma(e);
  // Enter and Esc go to the window (default and cancel buttons); the edit
  // itself only reports Enter.
  if (controls::isEnterKey(e->key()) || e->key() == Qt::Key_Escape) {
    QLineEdit::keyPressEvent(e);
    e->ignore();
    return;
  }
  if (editType() != TEditType::ttString && entersCharacter(e)) {
    const QChar dec = text::Format::decimalSeparator();
    const QChar ds = controls::dateSeparator(), ts = controls::timeSeparator();
    QString out;
    bool allowed = !t.isEmpty();
    for (QChar c : t) {
      // Comma and point both become the decimal separator, even in a date: where that is a comma,
      // "." enters ",", which DoplnDatum also takes as a separator.
      if (c == u',' || c == u'.') {
        out += dec;
      } else if ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == ds || c == ts ||
                 c == u'\b') {
        out += c;
      } else {
        allowed = false;
        break;
      }
    }
    if (!allowed) {
      e->accept();
      controls::beep();
      return;
    }
    t = out;
  }
  passWithText(e, t);
}
