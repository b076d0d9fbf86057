#pragma once
// The supplementary data of a loan (TPujDoplForm) and of a loan return
// (TVraDoplForm): the job number and whether handling costs are charged,
// edited in the current header row, which the opener has put in edit state
// and stores on OK.

#include "platform/ui/form.h"

class QCheckBox;
class QPushButton;
class TDBEditLumeta;
struct TDruhDokladuZap;

class TZapDoplForm : public ui::Form {
  Q_OBJECT
 public:
  TDBEditLumeta* DBEditLumeta1 = nullptr;  // HLA_DO3 "Číslo zakázky"
  QCheckBox* CheckBox1 = nullptr;          // HLA_MAN
  QPushButton* Button1 = nullptr;          // "Zapiš"
  QPushButton* Button2 = nullptr;          // "Storno"

  // "Zapiš": the field being typed in writes its text first.
  void Zapis();

 protected:
  TZapDoplForm(const TDruhDokladuZap& druh, QWidget* parent);
};

class TPujDoplForm : public TZapDoplForm {
  Q_OBJECT
 public:
  explicit TPujDoplForm(QWidget* parent = nullptr);
};

class TVraDoplForm : public TZapDoplForm {
  Q_OBJECT
 public:
  explicit TVraDoplForm(QWidget* parent = nullptr);
};
