#pragma once
// TEditLumeta: the system's single-line edit. Typed content, completion of
// partly typed dates and times, fixed-point numbers, Enter as Tab, the
// tab-exit and Space events, an optional button at the right edge, and
// the window's own check of the field when it is left.

#include <functional>

#include "controls/typededit.h"

class TEditLumeta : public controls::WithEdgeButton<controls::TypedLineEdit> {
  Q_OBJECT
 public:
  explicit TEditLumeta(QWidget* parent = nullptr);

  // Text that is not a number shows the error text and gives 0.
  int asInteger() const;
  void setAsInteger(int value);
  double asFloat() const;
  void setAsFloat(double value);

  // The window's check of the field, run when the focus leaves it after the
  // field's own check passed (a card looked up, a picker opened); false
  // keeps the focus in the field. Not run while the window closes.
  void setOnExitCheck(std::function<bool()> check) { onExitCheck_ = std::move(check); }

 protected:
  bool exitCheck() override;
  void characterStage(QKeyEvent* e) override;

 private:
  std::function<bool()> onExitCheck_;
};
