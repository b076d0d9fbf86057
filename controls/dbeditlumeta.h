#pragma once
// TDBEditLumeta: the edit bound to a field of a dataset. When the focus
// leaves it decides by WhenValid whether to check, completes date or time
// text, hands the text to the window's OnValid handler (which may replace
// it or refuse it) and keeps the focus on refusal; otherwise it writes the
// text into the field of the current record.

#include <QColor>
#include <QDateTime>
#include <functional>
#include <memory>

#include "controls/boundcontrol.h"
#include "controls/flowlineedit.h"
#include "controls/typededit.h"
#include "platform/text/cislo.h"
#include "platform/ui/lengthlimit.h"

enum class TZqEditType { zetStandard, zetDate, zetTime, zetFloat };
enum class TZqDateTimeType { zdtNow, zdtUser };
enum class TWhenValid { zwvAlways, zwvWhenEdit, zwvWhenChange, zwvNone };

class TDBEditLumeta : public controls::WithEdgeButton<controls::FlowLineEdit>,
                      public controls::BoundControl {
  Q_OBJECT
 public:
  // The window's check: may replace text and set valid false.
  using ValidHandler = std::function<void(TDBEditLumeta* sender, QString& text, bool& valid)>;
  using ErrorHandler = std::function<void(TDBEditLumeta* sender)>;

  explicit TDBEditLumeta(QWidget* parent = nullptr);

  // Background while the control cannot take the focus (default: the
  // control's own background, so a disabled field looks like an enabled one).
  QColor colorDisable() const { return colorDisable_; }
  void setColorDisable(const QColor& c);

  TZqEditType editType() const { return editType_; }
  void setEditType(TZqEditType t) { editType_ = t; }
  TZqDateTimeType dateTimeType() const { return dateTimeType_; }
  void setDateTimeType(TZqDateTimeType t) { dateTimeType_ = t; }
  TWhenValid whenValid() const { return whenValid_; }
  void setWhenValid(TWhenValid w) { whenValid_ = w; }
  // Shown on refusal when no error handler is set.
  QString errorString() const { return errorString_; }
  void setErrorString(const QString& s) { errorString_ = s; }
  void setOnValid(ValidHandler h) { onValid_ = std::move(h); }
  void setOnError(ErrorHandler h) { onError_ = std::move(h); }

  // The bounds of a number typed into a field bound to a number field (any
  // number of either sign within the limit unless the window says
  // otherwise). A text that is no such number is refused with its reason.
  const text::NumberRule& numberRule() const { return numberRule_; }
  void setNumberRule(const text::NumberRule& rule) { numberRule_ = rule; }

  // What an empty text means in a number field when it is left (default:
  // an empty value). Refused and Zero make the value required: the text
  // must then be a number within the number rule; the window's own check
  // receives the number (an emptied Zero field as "0").
  controls::EmptyNumber emptyNumber() const { return emptyNumber_; }
  void setEmptyNumber(controls::EmptyNumber e) { emptyNumber_ = e; }

  // Typed since left, or showing a text that is not yet the field's.
  bool hasPendingInput() const override;

  // The base moment of completion under zdtUser: the moment of creation.
  QDateTime storedMoment() const { return stored_; }

  // The check run when the focus leaves.
  virtual bool checkValid();

 protected:
  bool exitCheck() override;
  void acceptedExit() override;
  void refusedExit() override;
  void characterStage(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;

 private:
  void loadFromField();
  void updateReadOnly();
  void autoEditChanged() override { updateReadOnly(); }
  bool shouldCheck() const;
  bool floatField() const;

  QColor colorDisable_;
  TZqEditType editType_ = TZqEditType::zetStandard;
  TZqDateTimeType dateTimeType_ = TZqDateTimeType::zdtNow;
  TWhenValid whenValid_ = TWhenValid::zwvAlways;
  QString errorString_;
  ValidHandler onValid_;
  ErrorHandler onError_;
  QDateTime stored_;
  bool shownFromField_ = false;  // the text is the field's, not edited since
  enum class Refusal { None, Check, Write } refusal_ = Refusal::None;
  text::NumberRule numberRule_;
  controls::EmptyNumber emptyNumber_ = controls::EmptyNumber::Empty;
  ui::LengthLimit limit_;
};
