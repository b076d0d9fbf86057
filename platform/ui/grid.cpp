#include "platform/ui/grid.h"

#include <QHeaderView>
#include <QKeyEvent>

#include "platform/ui/form.h"
#include "platform/ui/messages.h"

namespace ui {

Grid::Grid(QWidget* parent) : QTableView(parent) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  setWordWrap(false);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsMovable(false);
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    if (i.isValid()) emit chosen();
  });
}

Grid::~Grid() = default;

void Grid::setDataset(db::Dataset& ds, const std::vector<GridColumn>& columns) {
  auto* old = model_;
  model_ = new DatasetModel(ds, this);
  model_->setColumns(columns);
  setModel(model_);
  delete old;
  for (int c = 0; c < model_->columnCount(); ++c) {
    int w = model_->columns()[size_t(c)].width;
    setColumnWidth(c, w > 0 ? w : defaultWidth(c));
  }
  connect(model_, &DatasetModel::currentRowChanged, this, &Grid::followCursor);
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &Grid::selectionMoved);
  followCursor(model_->currentRow());
}

// Width from the field's size, as a list sizes its columns by default.
int Grid::defaultWidth(int column) const {
  int chars = 10;
  int fi = model_->fieldOf(column);
  if (fi >= 0 && model_->dataset()) {
    const db::FieldDef& f = model_->dataset()->fieldDefs()[size_t(fi)];
    switch (f.type) {
      case db::FieldType::Text: chars = std::clamp(f.size, 1, 40); break;
      case db::FieldType::Memo: chars = 30; break;
      case db::FieldType::Boolean: chars = 5; break;
      case db::FieldType::SmallInt: chars = 6; break;
      case db::FieldType::Integer:
      case db::FieldType::AutoInc: chars = 8; break;
      case db::FieldType::DateTime: chars = 18; break;
      default: chars = 10;
    }
  }
  chars = std::max<int>(chars, int(model_->titleOf(column).size()));
  return fontMetrics().averageCharWidth() * chars + 12;
}

void Grid::followCursor(int row) {
  if (syncing_ || !selectionModel()) return;
  syncing_ = true;
  if (row < 0 || row >= model_->rowCount()) {
    selectionModel()->clear();
  } else {
    QModelIndex i = model_->index(row, std::max(0, currentIndex().column()));
    selectionModel()->setCurrentIndex(
        i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(i);
  }
  syncing_ = false;
}

void Grid::selectionMoved(const QModelIndex& current, const QModelIndex&) {
  if (syncing_ || !current.isValid() || !model_) return;
  syncing_ = true;
  guarded([&] { model_->moveToRow(current.row()); }, ErrorText::List);
  syncing_ = false;
  // A refused move (pending edit that cannot be stored) keeps the old row.
  if (model_->currentRow() != current.row()) followCursor(model_->currentRow());
}

bool Grid::deleteCurrent() {
  db::Dataset* ds = dataset();
  if (!ds || !ds->active() || ds->isEmpty()) return false;
  if (Messages::ask(QStringLiteral("Delete record?"), Messages::Ok | Messages::Cancel,
                    Messages::Kind::Question) != Messages::Ok)
    return false;
  bool ok = false;
  guarded([&] {
    ok = ds->remove();
    if (!ok) Messages::warning(ds->lastError());
  }, ErrorText::List);
  return ok;
}

void Grid::keyPressEvent(QKeyEvent* e) {
  int key = e->key();
  // A move by key may go to the end: the rows are counted first.
  if (model_ && !model_->countKnown()) model_->countNow();
  if (key == Qt::Key_Delete && e->modifiers() == Qt::ControlModifier) {
    if (deleteHandler_) deleteHandler_();
    else if (deleteAllowed_) deleteCurrent();
    e->accept();
    return;
  }
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
      !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
    if (currentIndex().isValid()) {
      emit chosen();
      e->accept();
      return;
    }
  }
  QTableView::keyPressEvent(e);
}

}  // namespace ui
