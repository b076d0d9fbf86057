#pragma once
// The family of small list windows that pick a row of a code list: a
// fixed dialog with a grid of the list's code and name over the table of
// TData. The opener opens and positions the table, shows the window, and
// after OK reads the row on which the table stands.

#include <QString>
#include <functional>
#include <vector>

#include "platform/ui/datasetmodel.h"
#include "platform/ui/form.h"
#include "platform/ui/fwd.h"

class QHBoxLayout;
class QPushButton;

// Base of the list windows. Esc closes with Cancel; Enter and a double
// click close with OK when the window picks (always, or while Vyber is
// set). A picker never deletes; a list opened for browsing removes its
// current row with Ctrl+Del only when the window gives a removal check.
class TPicker : public ui::Form {
  Q_OBJECT
 public:
  TPicker(db::Dataset& tabulka, const std::vector<ui::GridColumn>& sloupce,
          QWidget* parent = nullptr);
  ~TPicker() override;

  // Select mode, set by the opener (members that always pick ignore it).
  bool Vyber = false;
  ui::Grid* Grid = nullptr;

  db::Dataset& tabulka() const { return *tabulka_; }
  // True when Enter and a double click close the window with OK.
  bool vybira() const { return vzdyVybira_ || Vyber; }

 protected:
  // For the members that have no select mode.
  void setVzdyVybira(bool on) { vzdyVybira_ = on; }
  // Ctrl+Del in browse mode: asks, then runs kontrola (which shows why a
  // row must stay and returns false), then removes the row.
  void setMazani(std::function<bool()> kontrola) { kontrolaMazani_ = std::move(kontrola); }
  // A key button in the bar above the grid, with its key.
  QPushButton* pridejTlacitko(const QString& text, const QKeySequence& key,
                              std::function<void()> fn);
  QHBoxLayout* lista() const { return lista_; }
  // Fixes the window's size (the family's windows are not resizable).
  void setVelikost(int w, int h);

  void showEvent(QShowEvent* e) override;

 private:
  void vybrano();
  void smaz();

  db::Dataset* tabulka_;
  QHBoxLayout* lista_ = nullptr;
  bool vzdyVybira_ = false;
  std::function<bool()> kontrolaMazani_;
};
