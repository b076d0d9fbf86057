#include "platform/ui/datasetmodel.h"

#include <QTimer>
#include <algorithm>

#include "platform/db/engine.h"  // compareValues
#include "platform/db/table.h"

namespace ui {
namespace {
DatasetModel::TitleLookup& titleLookup() {
  static DatasetModel::TitleLookup l;
  return l;
}
}  // namespace

void DatasetModel::setTitleLookup(TitleLookup lookup) { titleLookup() = std::move(lookup); }

namespace {
DatasetModel::LabelFilter& labelFilter() {
  static DatasetModel::LabelFilter f;
  return f;
}
}  // namespace

void DatasetModel::setLabelFilter(LabelFilter filter) { labelFilter() = std::move(filter); }

// A one-row dataset over given values, so that cells are formatted by the
// same FieldRef::displayText as every other display of a field.
DatasetModel::DatasetModel(db::Dataset& ds, QObject* parent)
    : QAbstractTableModel(parent), ds_(&ds) {
  mem_ = dynamic_cast<mem::MemTable*>(&ds);
  table_ = dynamic_cast<db::Table*>(&ds);
  ds.addObserver(this);
  setColumns({});
  locateCurrent();
}

DatasetModel::~DatasetModel() {
  if (ds_) ds_->removeObserver(this);
}

void DatasetModel::datasetDestroyed(db::Dataset& ds) {
  if (&ds != ds_) return;
  beginResetModel();
  ds_ = nullptr;
  mem_ = nullptr;
  table_ = nullptr;
  pages_.clear();
  pageUse_.clear();
  count_ = 0;
  countPending_ = false;
  current_ = -1;
  endResetModel();
}

void DatasetModel::setColumns(const std::vector<GridColumn>& columns) {
  beginResetModel();
  columns_.clear();
  fields_.clear();
  if (ds_) {
    const auto& defs = ds_->fieldDefs();
    if (columns.empty()) {
      for (const auto& f : defs)
        if (f.visible) columns_.emplace_back(f.name);
    } else {
      columns_ = columns;
    }
    for (const auto& c : columns_) fields_.push_back(ds_->fieldIndex(c.field));
  }
  endResetModel();
}

int DatasetModel::fieldOf(int column) const {
  return column >= 0 && column < int(fields_.size()) ? fields_[size_t(column)] : -1;
}

QString DatasetModel::titleOf(int column) const {
  if (column < 0 || column >= int(columns_.size())) return {};
  const GridColumn& c = columns_[size_t(column)];
  if (!c.title.isEmpty()) return c.title;
  int fi = fieldOf(column);
  if (fi < 0 || !ds_) return c.field;
  const db::FieldDef& f = ds_->fieldDefs()[size_t(fi)];
  if (!f.label.isEmpty()) return labelFilter() ? labelFilter()(f.name, f.label) : f.label;
  if (titleLookup()) {
    const QString t = titleLookup()(f.name);
    if (!t.isEmpty()) return t;
  }
  return f.name;
}

const db::FieldDef* DatasetModel::fieldDefOf(int column) const {
  const int fi = fieldOf(column);
  if (fi < 0 || !ds_) return nullptr;
  return &ds_->fieldDefs()[size_t(fi)];
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !ds_ || !ds_->active() || (!mem_ && !table_)) return 0;
  if (count_ < 0) {
    // A store that cannot be read (the server gone) shows no rows until the
    // dataset changes again: a failure never goes through the view's code,
    // and the step that met it says why.
    try {
      if (table_ && countLater_ >= 0 && table_->hasMoreRowsThan(countLater_)) {
        // Counting a large table takes longer than showing its first screen.
        count_ = countLater_ + 1;
        countPending_ = true;
        QMetaObject::invokeMethod(const_cast<DatasetModel*>(this), &DatasetModel::countSoon,
                                  Qt::QueuedConnection);
      } else {
        count_ = ds_->recordCount();
      }
    } catch (const std::exception& e) {
      qWarning("DatasetModel: %s", e.what());
      count_ = 0;
    }
  }
  return int(std::min<qint64>(count_, std::numeric_limits<int>::max()));
}

void DatasetModel::countSoon() {
  if (!countPending_) return;
  if (paintPending_ && paintPending_()) {
    // After the screen is painted; a screen that does not come soon (a
    // window hidden behind others) does not keep the count waiting.
    if (!countWaits_) QTimer::singleShot(250, this, &DatasetModel::countNow);
    countWaits_ = true;
    return;
  }
  countNow();
}

void DatasetModel::paintDone() {
  if (!countWaits_) return;
  countWaits_ = false;
  QMetaObject::invokeMethod(this, &DatasetModel::countNow, Qt::QueuedConnection);
}

void DatasetModel::countNow() {
  if (!countPending_ || !ds_ || !ds_->active()) return;
  countPending_ = false;
  countWaits_ = false;
  qint64 n = count_;
  try {
    n = ds_->recordCount();
  } catch (const std::exception& e) {
    qWarning("DatasetModel: %s", e.what());
    return;
  }
  if (n > count_) {
    beginInsertRows(QModelIndex(), int(count_), int(std::min<qint64>(n, std::numeric_limits<int>::max()) - 1));
    count_ = n;
    endInsertRows();
  } else if (n < count_) {  // rows went away meanwhile
    beginResetModel();
    pages_.clear();
    pageUse_.clear();
    count_ = n;
    endResetModel();
  }
  // The current row may lie past the rows shown so far.
  locateCurrent();
  emit currentRowChanged(current_);
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(columns_.size());
}

const std::vector<QVariantList>& DatasetModel::page(int no) const {
  auto it = pages_.find(no);
  if (it != pages_.end()) {
    auto u = std::find(pageUse_.begin(), pageUse_.end(), no);
    if (u != pageUse_.end()) pageUse_.erase(u);
    pageUse_.push_back(no);
    return it->second;
  }
  std::vector<QVariantList> rows;
  qint64 from = qint64(no) * pageSize_;
  if (table_) {
    rows = table_->readRows(from, pageSize_, countPending_ ? -1 : count_);
  } else if (mem_) {
    qint64 n = mem_->recordCount();
    for (qint64 i = from; i < n && i < from + pageSize_; ++i) rows.push_back(mem_->rowValues(i));
  }
  fetched_ += qint64(rows.size());
  // A few pages stay: what is on screen and just around it.
  while (pageUse_.size() >= 8) {
    pages_.erase(pageUse_.front());
    pageUse_.erase(pageUse_.begin());
  }
  pageUse_.push_back(no);
  return pages_[no] = std::move(rows);
}

void DatasetModel::setRowForeground(RowColor fn) {
  rowColor_ = std::move(fn);
  if (rowCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::ForegroundRole});
}

QVariantList DatasetModel::rowValues(int row) const {
  if (row < 0 || row >= rowCount()) return {};
  const auto& p = page(row / pageSize_);
  size_t i = size_t(row % pageSize_);
  return i < p.size() ? p[i] : QVariantList();
}

QString DatasetModel::text(int row, int column) const {
  int fi = fieldOf(column);
  if (fi < 0) return {};
  QVariantList vals = rowValues(row);
  if (vals.isEmpty()) return {};
  return db::FieldRef::format(ds_->fieldDefs()[size_t(fi)], vals.value(fi));
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !ds_) return {};
  if (role == Qt::DisplayRole) {
    try {
      return text(index.row(), index.column());
    } catch (const std::exception& e) {
      qWarning("DatasetModel: %s", e.what());
      return {};
    }
  }
  if (role == Qt::ForegroundRole) {
    if (!rowColor_) return {};
    try {
      const QVariantList vals = rowValues(index.row());
      if (vals.isEmpty()) return {};
      const QColor c = rowColor_(vals);
      return c.isValid() ? QVariant(c) : QVariant();
    } catch (const std::exception& e) {
      qWarning("DatasetModel: %s", e.what());
      return {};
    }
  }
  if (role == Qt::TextAlignmentRole) {
    int fi = fieldOf(index.column());
    if (fi < 0) return {};
    switch (ds_->fieldDefs()[size_t(fi)].type) {
      case db::FieldType::Float:
      case db::FieldType::SmallInt:
      case db::FieldType::Integer:
      case db::FieldType::AutoInc:
        return int(Qt::AlignRight | Qt::AlignVCenter);
      default:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
  }
  return {};
}

QVariant DatasetModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return titleOf(section);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool DatasetModel::sameAsCurrent(const QVariantList& vals) const {
  const auto& defs = ds_->fieldDefs();
  for (size_t i = 0; i < defs.size(); ++i) {
    if (!defs[i].isStored() || defs[i].type == db::FieldType::Blob) continue;
    if (db::compareValues(vals.value(qsizetype(i)), ds_->value(int(i)), defs[i].type,
                          db::Collation::Binary) != 0)
      return false;
  }
  return true;
}

void DatasetModel::locateCurrent() {
  int last = current_;
  current_ = -1;
  if (!ds_ || !ds_->active() || ds_->state() == db::Dataset::State::Insert) return;
  if (mem_) {
    current_ = int(mem_->recNo());
    return;
  }
  if (!table_) return;
  if (moving_ >= 0) {
    current_ = moving_;
    return;
  }
  if (ds_->isEmpty()) return;
  // On the first row of the range (as a table stands once opened or
  // positioned at its start): no need to count what lies before it.
  if (table_->standsOnFirstRow()) {
    current_ = 0;
    return;
  }
  // A stored table tells no row position: find the row among those read,
  // nearest to the last known place first.
  std::vector<int> cands;
  for (const auto& [no, rows] : pages_)
    for (size_t i = 0; i < rows.size(); ++i) cands.push_back(no * pageSize_ + int(i));
  std::sort(cands.begin(), cands.end(),
            [&](int a, int b) { return std::abs(a - last) < std::abs(b - last); });
  for (int r : cands) {
    const auto& p = pages_.at(r / pageSize_);
    if (sameAsCurrent(p[size_t(r % pageSize_)])) {
      current_ = r;
      return;
    }
  }
  // Not among them (a search jumped far): ask the table for the position.
  current_ = int(ds_->recNo());
}

bool DatasetModel::moveToRow(int row) {
  if (!ds_ || !ds_->active() || row < 0 || row >= rowCount()) return false;
  if (row == current_) return true;
  moving_ = row;
  bool ok = false;
  try {
    ok = mem_     ? mem_->moveTo(row)
         : table_ ? table_->moveTo(row, countPending_ ? -1 : count_)
                  : false;
  } catch (...) {
    moving_ = -1;
    throw;
  }
  moving_ = -1;
  return ok;
}

void DatasetModel::reload() {
  beginResetModel();
  pages_.clear();
  pageUse_.clear();
  count_ = -1;
  countPending_ = false;
  countWaits_ = false;
  endResetModel();
  int before = current_;
  locateCurrent();
  if (current_ != before || current_ >= 0) emit currentRowChanged(current_);
}

void DatasetModel::datasetChanged(db::Dataset& ds) {
  if (&ds == ds_) reload();
}

void DatasetModel::cursorMoved(db::Dataset& ds) {
  if (&ds != ds_) return;
  int before = current_;
  locateCurrent();
  if (current_ != before || current_ < 0) emit currentRowChanged(current_);
}

}  // namespace ui
