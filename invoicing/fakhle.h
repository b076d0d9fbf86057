#pragma once
// The invoice search ("Hledej položku databáze"): moves a document header
// table to the document looked for by number, customer name, the
// customer's order number or proforma number. The table is used as it
// stands: the search neither opens nor closes it and leaves it on the index
// of the last search. It is the table of the document overview that opens
// the window (loans, returns, reservations, invoices, credit notes), so the
// overview's list shows the document found; a search on a closed table
// does nothing and says nothing.
//
// A typed number shorter than the number of the current document takes the
// missing leading characters of it (on 0000000123, "45" searches
// 0000000145); a longer or equally long one is searched as typed.

#include <QString>

#include "invoicing/hledani_dokladu.h"

class TFakHle : public THledaniDokladu {
  Q_OBJECT
 public:
  enum Volba { CisloFaktury = 0, NazevOdberatele, ObjednavkaOdberatele, CisloProformy };

  // tabulka: the header table to search; by default the table of the
  // document overview among parent and its windows above, else the invoice
  // headers (ffFaktury of TData). A choice whose index the table does not
  // have is disabled, so the same window searches other headers by number.
  explicit TFakHle(QWidget* parent = nullptr, db::Table* tabulka = nullptr);

  // The header table of the document overview w is or stands in; nullptr
  // when there is none.
  static db::Table* TabulkaPrehledu(QWidget* w);

  QRadioButton* RadioButton1 = nullptr;  // "Hledej dle čísla faktury"
  QRadioButton* RadioButton2 = nullptr;  // "Hledej název odběratele"
  QRadioButton* RadioButton3 = nullptr;  // "Hledej dle čísla objednávky odběratele "
  QRadioButton* RadioButton4 = nullptr;  // "Hledej dle čísla proformy"

  int volba() const;

  // The index of a choice: "DO1", "NAC", "DO2", "DO3".
  static QString IndexVolby(int volba);
  // A number shorter than the current one takes the missing leading
  // characters of it: on 0000000123, "45" becomes "0000000145".
  static QString DoplnCislo(const QString& text, const QString& aktualni);
  // The search itself: switches the table to the choice's index and moves
  // it to the nearest key. text comes back as searched. False (nothing
  // done) when the table is closed or lacks the index.
  static bool Hledej(db::Table& t, int volba, QString& text);

 protected:
  bool hledejVolbu(db::Table& t, int volba, QString& text) override;
};
