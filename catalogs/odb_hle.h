#pragma once
// "Hledej položku databáze": moves a partner table to the nearest row by
// one of its indexes. The chosen index stays on the table, so the list
// behind stays sorted by it. TOdbHle searches customers, TDodHle suppliers.

#include <QString>
#include <vector>

#include "platform/ui/form.h"

class QButtonGroup;
class QPushButton;
class QRadioButton;
class TEditLumeta;
namespace db {
class Table;
}

class THledejDatabaze : public ui::Form {
  Q_OBJECT
 public:
  struct Volba {
    QString text;
    QString index;
    bool velkaPismena;  // the text is searched upper-cased
  };

  // The search runs on the table and closes the window with OK.
  void Hledej();
  int volba() const;  // the selected option, 0-based

  std::vector<QRadioButton*> Volby;
  TEditLumeta* EditText = nullptr;
  QPushButton* ButtonHledej = nullptr;
  QPushButton* ButtonStorno = nullptr;

 protected:
  // enterHleda: Enter in the text field searches; otherwise it moves on to
  // "&Hledej" like Tab.
  THledejDatabaze(db::Table& t, std::vector<Volba> volby, bool enterHleda, QWidget* parent);
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void enter();
  db::Table& t_;
  std::vector<Volba> volby_;
  QButtonGroup* skupina_ = nullptr;
  bool enterHleda_;
};

// Customers: name, alias, registration number, code.
class TOdbHle : public THledejDatabaze {
  Q_OBJECT
 public:
  explicit TOdbHle(QWidget* parent = nullptr);
};

// Suppliers: name, registration number, code. The code is searched as it
// is typed.
class TDodHle : public THledejDatabaze {
  Q_OBJECT
 public:
  explicit TDodHle(QWidget* parent = nullptr);
};
