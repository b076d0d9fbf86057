#pragma once
// TVEdit: the search-text field of the search windows. The typed content of
// TEditLumeta without the button and without the character filter; dates and
// times are not completed but converted and written in the run's form
// (5.3.2026 becomes 05.03.2026). Search windows switch EnterIsTab off so that
// Enter reaches their search key.

#include "controls/typededit.h"

class TVEdit : public controls::TypedLineEdit {
  Q_OBJECT
 public:
  explicit TVEdit(QWidget* parent = nullptr);

 protected:
  void characterStage(QKeyEvent* e) override;
};
