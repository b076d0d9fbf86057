#pragma once
// TEditLumeta: the system's single-line edit. Typed content, completion of
// partly typed dates and times, fixed-point numbers, Enter as Tab, the
// tab-exit and Space events, an optional button at the right edge.

#include "controls/typededit.h"

class TEditLumeta : public controls::TypedLineEdit {
  Q_OBJECT
 public:
  explicit TEditLumeta(QWidget* parent = nullptr);

  using FlowLineEdit::button;
  using FlowLineEdit::buttonVisible;
  using FlowLineEdit::buttonWidth;
  using FlowLineEdit::glyph;
  using FlowLineEdit::numGlyphs;
  using FlowLineEdit::setButtonVisible;
  using FlowLineEdit::setButtonWidth;
  using FlowLineEdit::setGlyph;
  using FlowLineEdit::setNumGlyphs;

  // Text that is not a number shows the error text and gives 0.
  int asInteger() const;
  void setAsInteger(int value);
  double asFloat() const;
  void setAsFloat(double value);

 protected:
  void characterStage(QKeyEvent* e) override;
};
