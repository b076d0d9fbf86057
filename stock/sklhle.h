#pragma once
// The search window of the stock-document overviews ("Hledej položku
// databáze"): three options of the kind, each an index of the header table
// and how the typed text is looked up on it. The table stays on the chosen
// index, so the overview stays sorted by it.

#include "platform/ui/form.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
struct TDruhSklDokladu;
namespace db {
class Table;
}

class TSklHle : public ui::Form {
  Q_OBJECT
 public:
  ~TSklHle() override;

  QRadioButton* Moznost[3] = {};
  QLineEdit* Edit1 = nullptr;            // "Hledej tento text"
  QPushButton* HledejButton = nullptr;   // "&Hledej"
  QPushButton* StornoButton = nullptr;   // "Storno"

  int vybrana() const;
  // Switches the table to the option's index and positions it by the
  // trimmed text (passed to the store as a value); false when the table is
  // closed or the text is empty.
  static bool Hledej(const TDruhSklDokladu& druh, db::Table& hlavicka, int moznost,
                     const QString& text);

 protected:
  TSklHle(const TDruhSklDokladu& druh, db::Table& hlavicka, QWidget* parent);
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  void hledej(bool zavrit);

  const TDruhSklDokladu& druh_;
  db::Table& hlavicka_;
};

class TDodavHle : public TSklHle {
  Q_OBJECT
 public:
  explicit TDodavHle(db::Table& hlavicka, QWidget* parent = nullptr);
};

class TVrdHle : public TSklHle {
  Q_OBJECT
 public:
  explicit TVrdHle(db::Table& hlavicka, QWidget* parent = nullptr);
};

class TVydejHle : public TSklHle {
  Q_OBJECT
 public:
  explicit TVydejHle(db::Table& hlavicka, QWidget* parent = nullptr);
};

class TPrijemHle : public TSklHle {
  Q_OBJECT
 public:
  explicit TPrijemHle(db::Table& hlavicka, QWidget* parent = nullptr);
};

// The kind's search window over its header table.
TSklHle* NoveHledani(const TDruhSklDokladu& druh, db::Table& hlavicka, QWidget* parent);
