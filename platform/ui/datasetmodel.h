#pragma once
// The grid model over a dataset: the rows of its current range in index
// order, read a page at a time (a stored table is never loaded whole), the
// columns, widths and titles that the window gives, and the current row kept
// in step with the dataset's cursor both ways.

#include <QAbstractTableModel>
#include <QColor>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/db/table.h"
#include "platform/mem/memtable.h"

namespace ui {

// A column of a grid. Its width is never less than what its values and its
// title need in the grid's font: the field's size in characters (a code, a
// document number), a date, a number in the field's display format. A width
// the window gives in pixels or characters widens it further.
struct GridColumn {
  QString field;
  int width = 0;   // pixels; 0: from the field's size
  QString title;   // empty: the field's display label (else a title from
                   // db::fieldTitle, else its name)
  int chars = 0;   // width in characters of the grid's font; 0: none
  GridColumn(const char* f) : field(QString::fromLatin1(f)) {}
  GridColumn(const QString& f, int w = 0, const QString& t = QString())
      : field(f), width(w), title(t) {}
  static GridColumn characters(const QString& f, int n, const QString& t = QString()) {
    GridColumn c(f, 0, t);
    c.chars = n;
    return c;
  }
};

class DatasetModel : public QAbstractTableModel,
                     public db::DatasetObserver {
  Q_OBJECT

 public:
  explicit DatasetModel(db::Dataset& ds, QObject* parent = nullptr);
  ~DatasetModel() override;

  db::Dataset* dataset() const { return ds_; }
  // Empty: every visible field in table order.
  void setColumns(const std::vector<GridColumn>& columns);
  const std::vector<GridColumn>& columns() const { return columns_; }
  int fieldOf(int column) const;  // field index of a column, -1 when unknown
  QString titleOf(int column) const;
  // The field definition of a column; nullptr when unknown.
  const db::FieldDef* fieldDefOf(int column) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Stored values of a row (every field of the dataset); empty when past the end.
  QVariantList rowValues(int row) const;
  // The display text of a cell, by the field's display format.
  QString text(int row, int column) const;

  // Position of the dataset's current row, -1 when it is not known.
  int currentRow() const { return current_; }
  // Moves the dataset's cursor to that row (the grid's selection does so).
  bool moveToRow(int row);

  void setPageSize(int rows) { pageSize_ = rows > 0 ? rows : 200; }
  int pageSize() const { return pageSize_; }
  qint64 rowsFetched() const { return fetched_; }  // rows read from the dataset so far

  // A stored table of more rows than this is shown before its rows are
  // counted: the grid starts with these and gets the rest from the count,
  // which runs once the first screen is there.
  void setCountLater(qint64 rows) { countLater_ = rows; }
  bool countKnown() const { return count_ >= 0 && !countPending_ && !anchored_; }
  // Counts the rows now when the count is still to come (before a move that
  // needs the end of the range).
  void countNow();
  // Whether the rows are still being counted, a part between events (the
  // window answers keys meanwhile).
  bool counting() const { return countPending_; }
  // Parts of so many rows each (else sized to take some milliseconds).
  void setCountPart(qint64 rows) {
    sliceRows_ = std::max<qint64>(1, rows);
    partFixed_ = true;
  }
  // A view that has a screen of these rows still to paint: the count waits
  // until the view has painted it (paintDone), so that the first screen
  // is not kept waiting for it. Without one the count comes with the next
  // turn of the event loop.
  void setPaintPending(std::function<bool()> pending) { paintPending_ = std::move(pending); }
  void paintDone();
  // How many times the rows were counted (once for each reading anew).
  int counted() const { return counted_; }
  // The end of a large table before its rows are counted (Ctrl+End on its
  // first screen): its last rows read by key from the end and the cursor
  // moved to the last row, the rows numbered from a provisional end until
  // the count, which follows, gives their places (renumbering). False when
  // the rows are counted or not to be counted later (the end is reached
  // as usual then).
  bool showEnd();
  bool showsEnd() const { return fromEnd_; }
  // The first row that stands for a row of the dataset: 0, or while the end
  // is shown before the count, the first of the rows known to be there.
  int firstKnownRow() const { return fromEnd_ ? int(count_ - known_) : 0; }

  // A cursor moved far from the rows read on a large table (a search): the
  // rows are numbered from the row found, read by key from it in either
  // direction, until their places are known (the rows before it counted a
  // part between events, as the rows are), so that the grid shows the row
  // found at once, whatever its place in the table.
  bool anchored() const { return anchored_; }
  // Back to rows numbered from the first one (Ctrl+Home, Ctrl+End while
  // the places are not known yet).
  void leaveAnchor();

  // Reads the dataset again (after changes that sent no notice).
  void reload();

  // Why the rows could not be read since the dataset was last read anew;
  // empty while they could. A view's callbacks may not throw (the view
  // calls them while it paints): the model keeps the reason, shows no
  // further rows or cells until the dataset is read anew, and tells it once
  // by readFailed after the event in which it met the fault, so that a
  // table that cannot be read never looks like an empty list.
  const QString& readFault() const { return readFault_; }

  // The text colour of a row from its values (every field of the dataset);
  // an invalid colour keeps the grid's own. A selected row is drawn in the
  // selection's colours whatever this says.
  using RowColor = std::function<QColor(const QVariantList& values)>;
  void setRowForeground(RowColor fn);

  void datasetChanged(db::Dataset& ds) override;
  void cursorMoved(db::Dataset& ds) override;
  void stateChanged(db::Dataset& ds) override {}
  void datasetDestroyed(db::Dataset& ds) override;

 signals:
  void currentRowChanged(int row);
  // Before the rows shown from a provisional end get their places: the row
  // that was r is r + shift after it (a reset of the model follows).
  void renumbering(int shift);
  // The rows could not be read (readFault), once for each reading anew.
  void readFailed(const QString& reason);

 private:
  void countSoon();
  // One part of the count (a part of about sliceRows_ rows, sized to take
  // some milliseconds), the next one after the events that came meanwhile.
  void countPart();
  void schedulePart();
  // The next part's slice from what this one took (full: it counted its
  // whole slice).
  void sizePart(qint64 ms, bool full);
  static constexpr qint64 kPartMs = 10;
  void countFound(qint64 n);
  // Keeps the reason of a read that failed in a callback of the view.
  void readFailedIn(const std::exception& e) const;
  const std::vector<QVariantList>& page(int no) const;
  // Pages are pageSize_ rows from origin_ on (the first one may be shorter).
  int pageOf(int row) const;
  qint64 pageStart(int no) const { return std::max<qint64>(0, origin_ + qint64(no) * pageSize_); }
  void dropPages();
  void locateCurrent();
  void findCurrent();
  bool sameAsCurrent(const QVariantList& vals) const;
  // Numbers the rows from the cursor's row (anchored); false when its place
  // is told better by counting the rows before it at once (a filter, a
  // range the index cannot bound, a key without a value).
  bool anchorAtCursor();
  db::Table& keyCursor() const;
  // Rows of page no read by key from a page next to it read so before;
  // false when there is none.
  bool readByKey(int no, std::vector<QVariantList>& rows, std::vector<db::Bookmark>& marks) const;
  void schedulePlacing();
  void placePart();
  // The rows get their places: the row that was r is r + shift.
  void place(qint64 shift);
  void endFound(qint64 end);

  db::Dataset* ds_;
  mem::MemTable* mem_ = nullptr;
  db::Table* table_ = nullptr;
  std::vector<GridColumn> columns_;
  std::vector<int> fields_;
  int pageSize_ = 200;
  mutable qint64 count_ = -1;
  mutable bool countPending_ = false;
  bool countWaits_ = false;  // the count waits for the view to paint
  std::function<bool()> paintPending_;
  qint64 countLater_ = 10000;
  mutable int counted_ = 0;
  db::Table::CountState counting_;  // the count so far (a stored table)
  qint64 sliceRows_ = 20000;
  bool partDue_ = false;
  bool partFixed_ = false;
  bool fromEnd_ = false;  // rows numbered from a provisional end (showEnd)
  qint64 known_ = 0;       // the rows known to be there then
  qint64 origin_ = 0;      // where page 0 starts, 0 to pageSize_ - 1
  mutable std::map<int, std::vector<QVariantList>> pages_;
  mutable std::vector<int> pageUse_;  // page numbers, oldest first
  mutable qint64 fetched_ = 0;
  int current_ = -1;
  int moving_ = -1;  // row being moved to by moveToRow
  // Rows read by key (since a far move): the row identities of the pages
  // held, and of the first and last row of every page read so.
  mutable std::map<int, std::vector<db::Bookmark>> marks_;
  mutable std::map<int, std::pair<db::Bookmark, db::Bookmark>> edges_;
  mutable std::unique_ptr<db::Table> keys_;  // the cursor that reads them
  bool anchored_ = false;    // rows numbered from a provisional place of the cursor's row
  quint64 anchorNo_ = 0;     // anchorings so far: a queued step of an earlier one is dropped
  mutable bool endKnown_ = false;  // while anchored: count_ is the provisional end
  qint64 knownTotal_ = -1;   // the rows counted before the far move, -1: still to count
  struct Placing;
  std::unique_ptr<Placing> placing_;  // the count of the rows before the row found
  bool placingDue_ = false;
  RowColor rowColor_;
  mutable QString readFault_;
};

// The rows of a DatasetModel that a view holds: all of them up to a bound,
// else that many consecutive rows, a window that the view moves over the
// rows as it goes (a view keeps a little memory and work per row it holds,
// which over a journal of millions of rows would be megabytes and
// milliseconds). Its rows are the model's rows from base() on.
class DatasetWindow : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kRows = 65536;

  explicit DatasetWindow(DatasetModel& rows, QObject* parent = nullptr);

  DatasetModel& rows() const { return *rows_; }
  int limit() const { return limit_; }
  void setLimit(int rows);  // a smaller window (tests); the window starts anew
  int total() const { return rows_->rowCount(); }  // the model's rows
  // Whether the model has more rows than the window holds.
  bool windowed() const { return total() > limit_; }
  int base() const { return base_; }
  // Moves the window to start at that row of the model (kept within the
  // rows); the view's rows are reset when it moves.
  void setBase(int row);
  // The window's row of a row of the model, -1 outside the window.
  int toWindow(int row) const {
    return row >= base_ && row < base_ + rowCount() ? row - base_ : -1;
  }
  int toModel(int windowRow) const { return base_ + windowRow; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 signals:
  // The window moved or its size changed (the rows were counted).
  void moved();

 private:
  int clamped(int row) const;

  DatasetModel* rows_;
  int limit_ = kRows;
  int base_ = 0;
  int growing_ = -1;  // the window's rows before the model's rows grew
};

}  // namespace ui
