#pragma once
// The grid model over a dataset: the rows of its current range in index
// order, read a page at a time (a stored table is never loaded whole), the
// columns, widths and titles that the window gives, and the current row kept
// in step with the dataset's cursor both ways.

#include <QAbstractTableModel>
#include <QColor>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/mem/memtable.h"

namespace db {
class Table;
}

namespace ui {

// A column of a grid. Its width is never less than what its values and its
// title need in the grid's font: the field's size in characters (a code, a
// document number), a date, a number in the field's display format. A width
// the window gives in pixels or characters widens it further.
struct GridColumn {
  QString field;
  int width = 0;   // pixels; 0: from the field's size
  QString title;   // empty: the field's display label (else a title from
                   // DatasetModel::setTitleLookup, else its name)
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

  // Titles of fields that have no display label, by field name, for every
  // grid of the run (the application installs its own); an empty answer
  // leaves the field's name.
  using TitleLookup = std::function<QString(const QString& field)>;
  static void setTitleLookup(TitleLookup lookup);
  // Turns a field's display label into the title shown (a label that
  // names a setting of the run); none: the label as it is.
  using LabelFilter = std::function<QString(const QString& field, const QString& label)>;
  static void setLabelFilter(LabelFilter filter);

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
  qint64 rowsFetched() const { return fetched_; }  // rows read from the dataset so far

  // A stored table of more rows than this is shown before its rows are
  // counted: the grid starts with these and gets the rest from the count,
  // which runs once the first screen is there.
  void setCountLater(qint64 rows) { countLater_ = rows; }
  bool countKnown() const { return count_ >= 0 && !countPending_; }
  // Counts the rows now when the count is still to come (before a move that
  // needs the end of the range).
  void countNow();
  // A view that has a screen of these rows still to paint: the count waits
  // until the view has painted it (paintDone), so that the first screen
  // is not kept waiting for it. Without one the count comes with the next
  // turn of the event loop.
  void setPaintPending(std::function<bool()> pending) { paintPending_ = std::move(pending); }
  void paintDone();

  // Reads the dataset again (after changes that sent no notice).
  void reload();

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

 private:
  void countSoon();
  const std::vector<QVariantList>& page(int no) const;
  void locateCurrent();
  bool sameAsCurrent(const QVariantList& vals) const;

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
  mutable std::map<int, std::vector<QVariantList>> pages_;
  mutable std::vector<int> pageUse_;  // page numbers, oldest first
  mutable qint64 fetched_ = 0;
  int current_ = -1;
  int moving_ = -1;  // row being moved to by moveToRow
  RowColor rowColor_;
};

}  // namespace ui
