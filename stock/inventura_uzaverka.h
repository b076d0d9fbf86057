#pragma once
// "F10 Uzavření" of a stocktaking: the choice (TInveVyberUkon) and its
// work. The refresh brings the recorded quantities of the lines and their
// variant states up to the current stock; the closing posts every line's
// difference between counted and recorded pieces into the stock journal
// with the code "010", spread over the card's variants, adds the parts to
// the header's totals and marks the document closed. Whatever a mode does
// is stored in one transaction: all of it or, after a failure or a refused
// posting, none of it; a closed document is never closed again.

#include <QString>

#include "platform/ui/form.h"

class QPushButton;
class QRadioButton;

class TInveVyberUkon : public ui::Form {
  Q_OBJECT
 public:
  explicit TInveVyberUkon(QWidget* parent = nullptr);

  QRadioButton* RadioButton1 = nullptr;  // refresh only
  QRadioButton* RadioButton2 = nullptr;  // refresh, then close
  QRadioButton* RadioButton3 = nullptr;  // close as counted against the recorded states
  QPushButton* ButtonProved = nullptr;   // "Prověď"
  QPushButton* ButtonStorno = nullptr;   // "Storno"

  int Rezim() const;  // 1, 2 or 3
};

namespace inventura {

// Runs mode 1 (refresh), 2 (refresh and close) or 3 (close) on the
// document cislo (one with its number) shown in the window doklad. Before anything is posted, the differences that the variants
// cannot take are listed per card and the user decides whether to go on.
// A failure is shown and leaves the document and the stock as they were.
// True when the mode's work was stored.
bool UkonceniInventury(QWidget& doklad, const QString& cislo, int rezim);

}  // namespace inventura
