#pragma once
// The record navigator: buttons for first, prior, next, last, insert,
// delete, edit, post and cancel over a dataset, enabled as its state allows.

#include <QIcon>
#include <QWidget>
#include <map>

#include "platform/db/dataset.h"
#include "platform/mem/memtable.h"

class QToolButton;

namespace ui {

class Grid;

class Navigator : public QWidget, public db::DatasetObserver {
  Q_OBJECT

 public:
  enum Button {
    First = 1,
    Prior = 2,
    Next = 4,
    Last = 8,
    Insert = 16,
    Delete = 32,
    Edit = 64,
    Post = 128,
    Cancel = 256,
    Moves = First | Prior | Next | Last,
    All = Moves | Insert | Delete | Edit | Post | Cancel,
  };

  explicit Navigator(QWidget* parent = nullptr, int buttons = Moves);
  ~Navigator() override;

  void setDataset(db::Dataset* ds);
  db::Dataset* dataset() const { return ds_; }
  QToolButton* button(Button b) const;
  // The sign a button shows, painted at any size in the button text's
  // colour (greyed when disabled).
  static QIcon signIcon(Button b);
  // Delete asks "Delete record?" first (on by default).
  void setConfirmDelete(bool on) { confirmDelete_ = on; }
  // Does what the button does (when it is enabled).
  void click(Button b);

  void datasetChanged(db::Dataset&) override { updateButtons(); }
  void cursorMoved(db::Dataset&) override { updateButtons(); }
  void stateChanged(db::Dataset&) override { updateButtons(); }
  void datasetDestroyed(db::Dataset& ds) override;

 signals:
  void clicked(int button);  // after the button's action

 private:
  void updateButtons();
  void act(Button b);

  db::Dataset* ds_ = nullptr;
  std::map<int, QToolButton*> buttons_;
  bool confirmDelete_ = true;
};

// A window's grid and navigator let go of their dataset before the
// window's own members (which the dataset may be) go; both are cleared.
void deleteViews(Grid*& grid, Navigator*& navigator);

}  // namespace ui
