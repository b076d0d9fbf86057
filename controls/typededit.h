#pragma once
// A line edit with typed content: the text is checked and normalised by its
// kind whenever it is assigned and when the focus leaves; badly formed text
// shows " Chybný formát dat " and keeps the focus.

#include <QString>

#include "controls/flowlineedit.h"
#include "platform/text/cislo.h"

enum class TEditType { ttString, ttInteger, ttFloat, ttDate, ttTime };

namespace controls {

// What an empty text means in a number field, when the field is left.
enum class EmptyNumber {
  Empty,    // no value: the field stays empty (and any text is the edit's own check)
  Refused,  // the value is required: "Číslo není zadáno", the focus stays
  Zero,     // 0: the field shows 0
};

// The check of a number field whose value the window needs, on leaving:
// an empty text by empty (a Zero field's text becomes "0"), any other text
// must be a number within rule. False with the reason ("Číslo není
// zadáno", "„x“ není platné číslo", the bound it breaks). An Empty field
// is not checked here.
bool CisloPole(QString& text, EmptyNumber empty, const text::NumberRule& rule, QString* reason);
// Refuses the exit of the number field that CisloPole refused: a missing
// number with the reason alone, a badly formed one as every badly formed
// text (" Chybný formát dat " and the reason).
void OdmitniCislo(const QString& text, const QString& reason);

class TypedLineEdit : public FlowLineEdit {
  Q_OBJECT
 public:
  // Every assignment goes through the check (the text is stored whether
  // valid or not). Assigning through a QLineEdit pointer bypasses it.
  void setText(const QString& text);

  TEditType editType() const { return editType_; }
  void setEditType(TEditType t) { editType_ = t; }
  // Significant digits of the fixed-point form of a ttFloat text; 0 switches
  // formatting and checking of ttFloat text off.
  int floatPrecision() const { return floatPrecision_; }
  void setFloatPrecision(int p) { floatPrecision_ = qBound(0, p, 255); }
  int floatDigits() const { return floatDigits_; }
  void setFloatDigits(int d) { floatDigits_ = qBound(0, d, 255); }
  // The text standing for an absent date (time), accepted without a check.
  QString blankDate() const { return blankDate_; }
  void setBlankDate(const QString& blank);
  QString blankTime() const { return blankTime_; }
  void setBlankTime(const QString& blank);
  // A typed "," becomes "." in ttFloat, ttDate and ttTime fields.
  bool convertDecimalSymbol() const { return convertDecimalSymbol_; }
  void setConvertDecimalSymbol(bool on) { convertDecimalSymbol_ = on; }

  // The bounds of a ttFloat or ttInteger text (any number of either sign
  // within the limit unless the window says otherwise).
  const text::NumberRule& numberRule() const { return numberRule_; }
  void setNumberRule(const text::NumberRule& rule) { numberRule_ = rule; }

  // What an empty ttInteger or ttFloat text means when the field is left
  // (default: it stays empty). Refused and Zero make the value required:
  // the text must then be a number within the rule, whatever the
  // formatting settings.
  EmptyNumber emptyNumber() const { return emptyNumber_; }
  void setEmptyNumber(EmptyNumber e) { emptyNumber_ = e; }

  // Result of the last check of the text.
  bool isValid() const { return valid_; }

  static QString errorText();  // " Chybný formát dat "
  // The error text and, on the next line, why the text was refused.
  static QString errorText(const QString& reason);

 protected:
  // complete: dates and times typed in part are completed (the plain edit);
  // otherwise they are converted and written back in the run's form.
  TypedLineEdit(bool complete, QWidget* parent);

  bool exitCheck() override;
  // The "," of step two of the character stage.
  QString convertedComma(const QKeyEvent* e) const;

 private:
  bool normalise(QString& text, QString* reason) const;

  bool complete_;
  TEditType editType_ = TEditType::ttString;
  int floatPrecision_ = 0;
  int floatDigits_ = 0;
  QString blankDate_, blankTime_;
  bool convertDecimalSymbol_ = false;
  bool valid_ = true;
  text::NumberRule numberRule_;
  EmptyNumber emptyNumber_ = EmptyNumber::Empty;
};

// FloatToStr-like fixed form: precision significant digits, digits decimals.
QString fixedPointText(double value, int precision, int digits);

}  // namespace controls
