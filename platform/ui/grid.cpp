#include "platform/ui/grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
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
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &Grid::viewScrolled);
}

Grid::~Grid() = default;

void Grid::setDataset(db::Dataset& ds, const std::vector<GridColumn>& columns) {
  auto* oldModel = model_;
  auto* oldWindow = window_;
  model_ = new DatasetModel(ds, this);
  model_->setColumns(columns);
  // The rows are counted once the screen is painted (a large table's count
  // takes longer than its first screen).
  unpainted_ = true;
  model_->setPaintPending([this] { return unpainted_ && isVisible(); });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { unpainted_ = true; });
  window_ = new DatasetWindow(*model_, this);
  connect(window_, &DatasetWindow::moved, this, &Grid::windowMoved);
  setModel(window_);
  delete oldWindow;
  delete oldModel;
  fitColumns();
  connect(model_, &DatasetModel::currentRowChanged, this, &Grid::followCursor);
  // The rows shown from a provisional end get their places: the screen
  // stays on the same rows.
  connect(model_, &DatasetModel::renumbering, this, [this](int shift) { keepTop_ = topRow() + shift; });
  // A table that cannot be read says why, under the lists' handler text.
  connect(model_, &DatasetModel::readFailed, this, [](const QString& reason) {
    Messages::error(db::withReason(errorText(ErrorText::List), reason));
  });
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &Grid::selectionMoved);
  windowMoved();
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
  syncRowBar();
}

// ---- a window over a large table

int Grid::pageRows() const {
  const int h = rowHeight(0) > 0 ? rowHeight(0) : verticalHeader()->defaultSectionSize();
  return std::max(1, viewport()->height() / std::max(1, h));
}

int Grid::topRow() const {
  if (!window_) return 0;
  // By rows, the view's bar tells the first row it shows whole.
  if (verticalScrollMode() == ScrollPerItem) return window_->toModel(verticalScrollBar()->value());
  const int r = rowAt(0);
  return window_->toModel(r < 0 ? 0 : r);
}

// How near the window's edge the screen may come before the window moves
// on: farther than any one move of the view goes.
int Grid::windowEdge() const {
  return window_ ? std::max(window_->limit() / 4, 2 * pageRows()) : 0;
}

void Grid::windowMoved() {
  const bool windowed = window_ && window_->windowed();
  if (windowed && !rowBar_) {
    // The view's own bar covers the window only: it stays, hidden, and
    // this one, in its place, covers every row.
    rowBar_ = new QScrollBar(Qt::Vertical, this);
    rowBar_->setObjectName(QStringLiteral("rowBar"));
    addScrollBarWidget(rowBar_, Qt::AlignTop);
    connect(rowBar_, &QScrollBar::valueChanged, this, &Grid::rowBarMoved);
  }
  if (rowBar_) {
    setVerticalScrollBarPolicy(windowed ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setVisible(!windowed);
    rowBar_->setVisible(windowed);
  }
  syncRowBar();
}

void Grid::syncRowBar() {
  if (!rowBar_ || !window_ || !window_->windowed()) return;
  const int page = pageRows();
  // The rows of the last screen: as many as the view's own bar leaves at
  // its end.
  const int last = verticalScrollMode() == ScrollPerItem
                       ? window_->rowCount() - verticalScrollBar()->maximum()
                       : page;
  barSyncing_ = true;
  rowBar_->setRange(0, std::max(0, window_->total() - last));
  rowBar_->setPageStep(page);
  rowBar_->setSingleStep(1);
  rowBar_->setValue(topRow());
  barSyncing_ = false;
}

void Grid::rowBarMoved(int top) {
  if (barSyncing_ || !window_ || !window_->windowed()) return;
  const int at = top - window_->base();
  const int edge = windowEdge();
  if ((at >= edge || window_->base() == 0) &&
      (at + pageRows() <= window_->rowCount() - edge ||
       window_->base() + window_->rowCount() >= window_->total())) {
    scrollTo(window_->index(std::clamp(at, 0, window_->rowCount() - 1), 0), PositionAtTop);
    return;
  }
  placeWindow(top);
}

void Grid::viewScrolled() {
  syncRowBar();
  if (placing_ || !window_ || !window_->windowed()) return;
  const int at = topRow() - window_->base(), edge = windowEdge();
  const bool nearStart = at < edge && window_->base() > 0;
  const bool nearEnd = at + pageRows() > window_->rowCount() - edge &&
                       window_->base() + window_->rowCount() < window_->total();
  if (!nearStart && !nearEnd) return;
  // Not in the middle of the view's own scrolling: right after it.
  placing_ = true;
  QTimer::singleShot(0, this, [this] {
    placing_ = false;
    if (window_ && window_->windowed()) placeWindow(topRow());
  });
}

void Grid::placeWindow(int top) {
  if (!window_) return;
  const int column = std::max(0, currentIndex().column());
  const bool wasSyncing = syncing_;
  syncing_ = true;
  placing_ = true;
  window_->setBase(top - window_->limit() / 2);
  executeDelayedItemsLayout();
  // The current row stays selected when it is in the window.
  const int current = window_->toWindow(model_->currentRow());
  if (current >= 0)
    selectionModel()->setCurrentIndex(window_->index(current, column),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  const int at = std::clamp(top - window_->base(), 0, std::max(0, window_->rowCount() - 1));
  scrollTo(window_->index(at, column), PositionAtTop);
  placing_ = false;
  syncing_ = wasSyncing;
  syncRowBar();
}

QModelIndex Grid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  if (window_ && window_->windowed()) {
    const int column = std::max(0, currentIndex().column());
    auto keepCurrent = [&](int windowRow) {
      // The row the view moves from, set without a move of the cursor.
      const bool wasSyncing = syncing_;
      syncing_ = true;
      selectionModel()->setCurrentIndex(window_->index(windowRow, column),
                                        QItemSelectionModel::NoUpdate);
      syncing_ = wasSyncing;
    };
    const bool ctrl = modifiers & Qt::ControlModifier;
    if (ctrl && (action == MoveHome || action == MoveEnd)) {
      // To the first or last row of the table: the window goes there first.
      const int before = window_->base();
      const bool wasSyncing = syncing_;
      syncing_ = true;
      window_->setBase(action == MoveHome ? 0 : window_->total());
      executeDelayedItemsLayout();
      syncing_ = wasSyncing;
      // The view moves from a row of the new window, not the one it goes to
      // (a move within one row would not move the cursor).
      if (window_->base() != before || !currentIndex().isValid())
        keepCurrent(action == MoveHome ? window_->rowCount() - 1 : 0);
    } else {
      // A move from a row near the window's edge, or from one the window
      // left behind: the window goes around it first.
      const int row = model_->currentRow();
      const int at = window_->toWindow(row), edge = windowEdge();
      const bool far = row >= 0 && (at < 0 || (at < edge && window_->base() > 0) ||
                                    (at >= window_->rowCount() - edge &&
                                     window_->base() + window_->rowCount() < window_->total()));
      if (far) {
        placeWindow(at >= 0 ? topRow() : row);
        const int now = window_->toWindow(row);
        if (now >= 0) keepCurrent(now);
      }
    }
  }
  return QTableView::moveCursor(action, modifiers);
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
    const int column = std::max(0, currentIndex().column());
    if (window_->toWindow(row) < 0) {
      // A row the window does not hold: the window goes around it.
      window_->setBase(row - window_->limit() / 2);
      executeDelayedItemsLayout();
    }
    QModelIndex i = window_->index(window_->toWindow(row), column);
    selectionModel()->setCurrentIndex(
        i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const int top = window_->toWindow(keepTop_);
    keepTop_ = -1;
    if (top >= 0) {
      executeDelayedItemsLayout();
      scrollTo(window_->index(top, column), PositionAtTop);
    }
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
  const int row = window_->toModel(current.row());
  syncing_ = true;
  guarded([&] { model_->moveToRow(row); }, ErrorText::List);
  syncing_ = false;
  // A refused move (pending edit that cannot be stored) keeps the old row.
  if (model_->currentRow() != row) followCursor(model_->currentRow());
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
  bool endByKey = false;
  // A modifier alone moves nothing (Ctrl comes before Ctrl+End).
  const bool modifier = key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt ||
                        key == Qt::Key_Meta || key == Qt::Key_AltGr;
  if (model_ && !model_->countKnown() && !modifier) {
    // To the first row while the rows are numbered from a row found far
    // away: numbered from the first again.
    if (key == Qt::Key_Home && (e->modifiers() & Qt::ControlModifier) && model_->anchored())
      guarded([&] {
        model_->leaveAnchor();
        dataset()->first();
      }, ErrorText::List);
    if (key == Qt::Key_End && (e->modifiers() & Qt::ControlModifier)) {
      // The end, read by key from the end of the table, is shown before the
      // rows are counted (the count follows and gives the rows their places).
      guarded([&] { endByKey = model_->showEnd(); }, ErrorText::List);
      // The view's own Ctrl+End (to the last column) selects the row anew:
      // selected already, Ctrl would take it out of the selection.
      if (endByKey && selectionModel()) {
        syncing_ = true;
        selectionModel()->clearSelection();
        syncing_ = false;
      }
    }
    // The count goes on a part between events. A move that may need what
    // it has not found yet waits for the rest of it: one that may go past
    // the rows known to be there, or one to the start of rows numbered
    // from a provisional end.
    if (!endByKey && mayNeedCount(e)) model_->countNow();
  }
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
  if (endByKey) {
    if (selectionModel() && !selectionModel()->hasSelection()) followCursor(model_->currentRow());
    // The last screen is there before the count starts.
    viewport()->repaint();
  }
}

bool Grid::mayNeedCount(const QKeyEvent* e) const {
  const int key = e->key();
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const bool vertical = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
                        key == Qt::Key_PageDown;
  const bool sideways = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Tab ||
                        key == Qt::Key_Backtab || ((key == Qt::Key_Home || key == Qt::Key_End) && !ctrl);
  if (!vertical && !sideways) return true;
  if (sideways) return false;
  // A screen or two from the rows known, counted or numbered from the end.
  const int row = currentIndex().isValid() ? model_->currentRow() : 0;
  const int page = std::max(1, viewport()->height() / std::max(1, rowHeight(0) > 0 ? rowHeight(0) : 20));
  if (model_->showsEnd()) return row - 3 * page < model_->firstKnownRow();
  return row + 3 * page >= model_->rowCount();
}

}  // namespace ui
