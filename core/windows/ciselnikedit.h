#pragma once
// The number-series editor: the counters of the document numbers in the
// single row of CIS0001. A counter holds digits only, so that the numbers
// drawn from it stay numbers.

#include <QList>
#include <QString>

#include "core/windows/radekform.h"

class TData;

// "Editace číselných řad" over the row of CIS0001, which the opener has put
// into edit state. "Zapiš" stores it; "Strono" and Esc leave it to the
// opener to cancel.
class TCisRadyEdit : public TRadekForm {
  Q_OBJECT
 public:
  explicit TCisRadyEdit(TData& data, QWidget* parent = nullptr);

  struct Rada {
    const char* pole;   // field of CIS0001
    const char* popis;  // label
  };
  // The counters in the order of the window.
  static const QList<Rada>& Rady();

 protected:
  // Every counter holds digits (the focus goes to the one that does not).
  // Edity stand in the order of Rady().
  bool zkontroluj() override;

 private:
  TData& data_;
};

// The command "Číselné řady dokladů" from the opener (placed 120, 30 from it).
void EditaceCiselnychRad(TData& data, QWidget* opener);
