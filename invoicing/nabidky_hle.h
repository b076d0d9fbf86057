#pragma once
// The search of the quotation overview ("Hledej položku databáze"): moves
// the quotation headers (DataPujc->ffNabHlav) to the quotation looked for
// by its number (a shorter number completed from the current one) or by
// its description. The table keeps the index of the search.

#include <QString>

#include "invoicing/hledani_dokladu.h"

class TNabHlaHle : public THledaniDokladu {
  Q_OBJECT
 public:
  enum Volba { CisloNabidky = 0, Popis };

  // tabulka: the quotation headers to search (by default those of DataPujc).
  explicit TNabHlaHle(QWidget* parent = nullptr, db::Table* tabulka = nullptr);

  QRadioButton* RadioButton1 = nullptr;  // "Hledej dle čísla nabídky"
  QRadioButton* RadioButton2 = nullptr;  // "Hledej název odběratele"

  int volba() const;
  // The search: the number on the index "DO1" (completed from the number
  // of the quotation the table stands on), the description on "POP" as
  // typed (trimmed); the table moves to the nearest key. text comes back
  // as searched. False (nothing done) when the table is closed.
  static bool Hledej(db::Table& t, int volba, QString& text);

 protected:
  bool hledejVolbu(db::Table& t, int volba, QString& text) override;
};
