#pragma once
// The frame shared by the partner lists (customers, sites, suppliers): the
// grid and the navigator over the list's table, key buttons over the grid,
// Esc, the picking by Enter and double click, and the run of the row editor.

#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>

#include "catalogs/okna.h"
#include "platform/ui/form.h"
#include "platform/ui/fwd.h"

class QPushButton;

class TSeznamPartneru : public TOknoSeznamu {
  Q_OBJECT
 public:

 protected:
  TSeznamPartneru(db::Table& t, QWidget* parent);

  db::Table& tabulka() const { return t_; }
  // True when the table stands on a row.
  bool naRadku() const;
  // A key button over the grid: the button and its key run fn.
  QPushButton* tlacitko(const QString& text, const QKeySequence& key, std::function<void()> fn);
  // The navigator and the buttons over the grid, spodek (if any) under it.
  void sestav(const QList<QPushButton*>& tlacitka, QWidget* spodek, int w, int h);
  // Enter and a double click close the window with OK while *vyber is set
  // and the table has rows.
  void vybiraPri(const bool* vyber);
  // Runs the editor of the row put into insert or edit state; a row the
  // editor did not store is dropped.
  void spustEditor(ui::Form& ed);

 private:
  db::Table& t_;
};
