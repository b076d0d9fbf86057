#pragma once
// The list of the system: a read-only table view over a dataset with whole
// rows selected, the selection following the dataset's cursor and moving it.

#include <QTableView>
#include <functional>
#include <vector>

#include "platform/ui/datasetmodel.h"

class QScrollBar;

namespace ui {

class Grid : public QTableView {
  Q_OBJECT

 public:
  explicit Grid(QWidget* parent = nullptr);
  ~Grid() override;

  // Shows the dataset with the given columns (empty: every visible field).
  void setDataset(db::Dataset& ds, const std::vector<GridColumn>& columns = {});
  DatasetModel* datasetModel() const { return model_; }
  // The rows the view holds (all of them, or a window of a large table's).
  DatasetWindow* datasetWindow() const { return window_; }
  db::Dataset* dataset() const { return model_ ? model_->dataset() : nullptr; }

  // Ctrl+Del: a handler of the window, else (when deleting is allowed) the
  // grid's own removal of the current row after "Delete record?".
  void setDeleteHandler(std::function<void()> handler) { deleteHandler_ = std::move(handler); }
  void setDeleteAllowed(bool on) { deleteAllowed_ = on; }
  bool deleteAllowed() const { return deleteAllowed_; }
  bool deleteCurrent();  // the grid's own removal; true when a row was removed

  // The width a column gets: its values and its title whole in the grid's
  // font, and at least the width the window gave.
  int columnWidthFor(int column) const;
  // The width in pixels of the widest text of the field's display form.
  int valueWidth(const db::FieldDef& f) const;
  // Space of a cell beside its text.
  int cellPadding() const;
  // The columns the first screen shows whole share the room left at its
  // right edge, so that no column stands cut there when the list opens
  // (while the user has not resized a column).
  void fillFirstScreen();

 signals:
  // Enter or a double click on a row (pickers close with OK on it).
  void chosen();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void updateGeometries() override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

 private:
  // Whether a key must wait for the rows' count still under way.
  bool mayNeedCount(const QKeyEvent* e) const;
  // A window over a large table: the grid's own scroll bar stands for all
  // the rows, and the window moves on before the view reaches its edge.
  void windowMoved();
  void syncRowBar();
  void rowBarMoved(int top);
  void viewScrolled();
  // Moves the window so that the row `top` of the model stands near its
  // middle and at the top of the screen; the current row stays selected.
  void placeWindow(int top);
  int topRow() const;   // the model's row at the top of the screen
  int pageRows() const; // rows of one screen
  int windowEdge() const;
  void followCursor(int row);
  void selectionMoved(const QModelIndex& current, const QModelIndex& previous);
  void fitColumns();

  DatasetModel* model_ = nullptr;
  DatasetWindow* window_ = nullptr;
  QScrollBar* rowBar_ = nullptr;  // over all the rows of a window's model
  bool barSyncing_ = false;
  bool placing_ = false;          // a move of the window is queued or running
  int keepTop_ = -1;              // the row to stay at the top when the cursor is next followed
  std::function<void()> deleteHandler_;
  bool deleteAllowed_ = false;
  bool syncing_ = false;
  bool focusing_ = false;  // the view picks a current row as the focus comes in
  bool unpainted_ = true;  // rows shown anew and not painted yet
  std::vector<int> widths_;  // the fitted widths of the columns
  bool fitting_ = false;     // the grid sets the widths itself
  bool userWidths_ = false;  // the user has resized a column
};

}  // namespace ui
