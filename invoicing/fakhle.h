#pragma once
// The invoice search ("Hledej položku databáze"): moves a document header
// table to the document looked for by number, customer name, the
// customer's order number or proforma number. The table is used as it
// stands: the search neither opens nor closes it and leaves it on the index
// of the last search.

#include <QString>

#include "platform/ui/form.h"

class QLabel;
class QPushButton;
class QRadioButton;
class TEditLumeta;

namespace db {
class Table;
}

class TFakHle : public ui::Form {
  Q_OBJECT
 public:
  enum Volba { CisloFaktury = 0, NazevOdberatele, ObjednavkaOdberatele, CisloProformy };

  // tabulka: the header table to search, by default the invoice headers
  // (ffFaktury of TData). A choice whose index the table does not have is
  // disabled, so the same window searches other headers by number.
  explicit TFakHle(QWidget* parent = nullptr, db::Table* tabulka = nullptr);

  QLabel* Label1 = nullptr;
  TEditLumeta* Edit1 = nullptr;
  QRadioButton* RadioButton1 = nullptr;  // "Hledej dle čísla faktury"
  QRadioButton* RadioButton2 = nullptr;  // "Hledej název odběratele"
  QRadioButton* RadioButton3 = nullptr;  // "Hledej dle čísla objednávky odběratele "
  QRadioButton* RadioButton4 = nullptr;  // "Hledej dle čísla proformy"
  QPushButton* HledejButton = nullptr;   // "&Hledej"
  QPushButton* StornoButton = nullptr;   // "Storno"

  int volba() const;
  db::Table* tabulka() const { return tabulka_; }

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
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  void hledej();
  void enter();

  db::Table* tabulka_;
};
