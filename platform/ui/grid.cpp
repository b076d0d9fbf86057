#include "platform/ui/grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QStyle>
#include <algorithm>

#include "platform/text/format.h"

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
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
    if (!fitting_) userWidths_ = true;
  });
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    if (i.isValid()) emit chosen();
  });
}

Grid::~Grid() = default;

void Grid::setDataset(db::Dataset& ds, const std::vector<GridColumn>& columns) {
  auto* old = model_;
  model_ = new DatasetModel(ds, this);
  model_->setColumns(columns);
  // The rows are counted once the screen is painted (a large table's count
  // takes longer than its first screen).
  unpainted_ = true;
  model_->setPaintPending([this] { return unpainted_ && isVisible(); });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { unpainted_ = true; });
  setModel(model_);
  delete old;
  fitColumns();
  connect(model_, &DatasetModel::currentRowChanged, this, &Grid::followCursor);
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &Grid::selectionMoved);
  followCursor(model_->currentRow());
}

void Grid::fitColumns() {
  if (!model_) return;
  widths_.clear();
  for (int c = 0; c < model_->columnCount(); ++c) widths_.push_back(columnWidthFor(c));
  userWidths_ = false;
  fillFirstScreen();
}

void Grid::fillFirstScreen() {
  if (!model_ || userWidths_ || int(widths_.size()) != model_->columnCount()) return;
  std::vector<int> w = widths_;
  const int room = viewport()->width();
  int whole = 0, used = 0, total = 0, shown = 0;
  bool cut = false;
  for (int c = 0; c < int(w.size()); ++c) {
    if (isColumnHidden(c)) continue;
    ++shown;
    total += w[size_t(c)];
    if (cut) continue;
    if (used + w[size_t(c)] > room) {
      cut = true;
      continue;
    }
    used += w[size_t(c)];
    ++whole;
  }
  if (total > room && whole > 0 && whole < shown) {
    const int extra = room - used;
    int n = 0;
    for (int c = 0; c < int(w.size()) && n < whole; ++c) {
      if (isColumnHidden(c)) continue;
      w[size_t(c)] += extra / whole + (n < extra % whole ? 1 : 0);
      ++n;
    }
  }
  fitting_ = true;
  for (int c = 0; c < int(w.size()); ++c)
    if (columnWidth(c) != w[size_t(c)]) setColumnWidth(c, w[size_t(c)]);
  fitting_ = false;
}

void Grid::resizeEvent(QResizeEvent* e) {
  QTableView::resizeEvent(e);
  fillFirstScreen();
}

void Grid::updateGeometries() {
  QTableView::updateGeometries();
  // A scroll bar that came or went changes the room of the first screen.
  if (!fitting_) fillFirstScreen();
}

int Grid::cellPadding() const {
  // The view's text margins on both sides, and a little air.
  return 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 6;
}

int Grid::valueWidth(const db::FieldDef& f) const {
  const QFontMetrics fm = fontMetrics();
  auto w = [&fm](const QString& t) { return fm.horizontalAdvance(t); };
  switch (f.type) {
    case db::FieldType::Text: {
      const int n = std::clamp(f.size, 1, 40);
      // Codes and document numbers are digits and capitals: each as wide as
      // a digit at least. Longer texts are names, of average letters.
      if (n <= 12) return std::max(w(QString(n, QLatin1Char('0'))), fm.averageCharWidth() * n);
      return fm.averageCharWidth() * n;
    }
    case db::FieldType::Memo: return fm.averageCharWidth() * 30;
    case db::FieldType::Boolean: return std::max(w(QStringLiteral("Ano")), w(QStringLiteral("Ne")));
    case db::FieldType::SmallInt: return w(QStringLiteral("-00000"));
    case db::FieldType::Integer:
    case db::FieldType::AutoInc: return w(QStringLiteral("00000000"));
    case db::FieldType::Date: return w(text::Format::formatDate(QDate(2000, 12, 28)));
    case db::FieldType::Time: return w(QStringLiteral("00:00:00"));
    case db::FieldType::DateTime:
      return w(text::Format::formatDateTime(QDateTime(QDate(2000, 12, 28), QTime(20, 0, 0))));
    case db::FieldType::Float: {
      // Amounts up to millions, pieces up to hundreds of thousands, signed.
      const QString fmt = f.displayFormat.isEmpty() ? QStringLiteral("0.##") : f.displayFormat;
      const bool amount = fmt.contains(QLatin1String(".00"));
      return w(text::Format::formatFloat(amount ? -9999999.99 : -999999.5, fmt));
    }
    case db::FieldType::Blob: return fm.averageCharWidth() * 10;
  }
  return fm.averageCharWidth() * 10;
}

int Grid::columnWidthFor(int column) const {
  if (!model_ || column < 0 || column >= model_->columnCount()) return 0;
  const GridColumn& c = model_->columns()[size_t(column)];
  int width = c.width;
  if (c.chars > 0) width = std::max(width, fontMetrics().averageCharWidth() * c.chars + cellPadding());
  if (const db::FieldDef* f = model_->fieldDefOf(column))
    width = std::max(width, valueWidth(*f) + cellPadding());
  const QString title = model_->titleOf(column);
  const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
  width = std::max(width, horizontalHeader()->fontMetrics().horizontalAdvance(title) + 2 * margin + 6);
  return width;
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
  // The focus coming back is no move of the user's: a row being inserted or
  // edited elsewhere stays as it is.
  if (focusing_ && dataset() && dataset()->state() != db::Dataset::State::Browse) {
    followCursor(model_->currentRow());
    return;
  }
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

void Grid::paintEvent(QPaintEvent* e) {
  QTableView::paintEvent(e);
  unpainted_ = false;
  if (model_) model_->paintDone();
}

void Grid::focusInEvent(QFocusEvent* e) {
  focusing_ = true;
  QTableView::focusInEvent(e);
  focusing_ = false;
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
