#pragma once
// The search window of the document overviews ("Hledej položku databáze"):
// a text, a choice of what the text is, "Hledej" and "Storno". Enter in the
// text searches; Enter on a choice moves to the text. A search moves the
// header table it was given to the nearest key and closes the window; the
// kind of overview says how each choice searches.

#include <QString>
#include <QStringList>
#include <vector>

#include "platform/ui/form.h"

class QLabel;
class QPushButton;
class QRadioButton;
class TEditLumeta;
namespace db {
class Table;
}

class THledaniDokladu : public ui::Form {
  Q_OBJECT
 public:
  QLabel* Label1 = nullptr;
  TEditLumeta* Edit1 = nullptr;
  QPushButton* HledejButton = nullptr;  // "&Hledej"
  QPushButton* StornoButton = nullptr;  // "Storno"

  db::Table* tabulka() const { return tabulka_; }

 protected:
  // volby: the texts of the choices, in their order; storno: the result of
  // "Storno"; chyba: the text before the reason of a search that fails.
  THledaniDokladu(QWidget* parent, db::Table* tabulka, const QStringList& volby, int storno,
                  ui::ErrorText chyba);

  // The choice checked (0 for the first).
  int zvolena() const;
  QRadioButton* tlacitkoVolby(int i) const { return volby_[size_t(i)]; }
  // The search of the choice; false when nothing was searched.
  virtual bool hledejVolbu(db::Table& t, int volba, QString& text) = 0;

  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  void hledej();
  void enter();

  db::Table* tabulka_;
  std::vector<QRadioButton*> volby_;
  ui::ErrorText chyba_;
};
