#pragma once
// A window over the single row of a settings table (the owner firm, the
// number series), which the command has put into edit state: edits bound to
// the row's fields, "Zapiš" that posts the row, a second button and Esc
// that leave the row to the command to cancel.

#include <QList>
#include <QString>
#include <functional>

#include "platform/ui/form.h"

class QGridLayout;
class QHBoxLayout;
class QPushButton;
class TDBEditLumeta;
namespace db {
class Table;
}

class TRadekForm : public ui::Form {
  Q_OBJECT
 public:
  // Checks the row and posts it; false with the message shown.
  bool Zapis();

  // The edits of a field (a field may stand twice), and the first of them.
  QList<TDBEditLumeta*> edity(const QString& pole) const;
  TDBEditLumeta* edit(const QString& pole) const;

  QList<TDBEditLumeta*> Edity;  // in tab order
  QPushButton* ButtonZapis = nullptr;
  QPushButton* ButtonStorno = nullptr;

 protected:
  TRadekForm(db::Table& radek, QWidget* parent);
  // An edit of pole with its label (whose buddy it is) at row r of grid.
  TDBEditLumeta* pridejEdit(QGridLayout* grid, int r, const QString& pole, const QString& popis);
  // "Zapiš" and the second button (its caption storno) in a row, right-aligned.
  QHBoxLayout* tlacitka(const QString& storno);
  // Once the window stands: the tab order through the edits and the
  // buttons, Esc, the focus in the first edit.
  void dokonci();
  // The window's checks before the post; false keeps the row (the message
  // shown, the focus where it failed).
  virtual bool zkontroluj() { return true; }

 private:
  db::Table& radek_;
};

// Runs the window that okno makes over the row of t, placed x, y from the
// opener: t is opened, zacni puts its row into edit state (false: there is
// nothing to edit, the reason shown), and a row the window has not posted
// is cancelled. t is left as it was found.
void EditujRadek(db::Table& t, QWidget* opener, int x, int y, const std::function<bool()>& zacni,
                 const std::function<TRadekForm*()>& okno);
