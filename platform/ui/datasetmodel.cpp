#include "platform/ui/datasetmodel.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

#include "platform/db/engine.h"  // compareValues
#include "platform/db/table.h"

namespace ui {

// The count of the rows before a row found far away, a part at a time: the
// rows before it in the index's order are, level by level of the index, those
// that share its leading values and come before it in the next field (each
// a range the index bounds, counted as the rows of a range are counted), and
// those of its whole key that come before it.
struct DatasetModel::Placing {
  struct Task {
    QVariantList from, to;
    int sign;
  };
  std::unique_ptr<db::Table> t;
  db::Bookmark anchor;
  qint64 anchorRow = 0;  // its provisional place
  std::vector<Task> tasks;
  size_t task = 0;
  bool started = false;  // the range of tasks[task] is set
  db::Table::CountState c;
  qint64 sum = 0;
  bool walking = false;  // the rows of its whole key before it
  qint64 before = -1;    // once known
};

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

db::Table& DatasetModel::keyCursor() const {
  if (!keys_) {
    auto k = std::make_unique<db::Table>(table_->database(), table_->key());
    if (!k->open()) throw db::Error(k->lastError());
    k->setIndex(table_->indexName());
    if (table_->rangeActive()) k->setRange(table_->rangeFrom(), table_->rangeTo());
    keys_ = std::move(k);
  }
  return *keys_;
}

namespace {

// The values of every field of the cursor's row, as readRows gives them.
QVariantList valuesOf(db::Table& t) {
  QVariantList v;
  const int n = int(t.fieldDefs().size());
  v.reserve(n);
  for (int i = 0; i < n; ++i) v << t.value(i);
  return v;
}

}  // namespace

bool DatasetModel::anchorAtCursor() {
  if (!table_ || ds_->filtered()) return false;
  const QString ixName = table_->indexName();
  const db::IndexDef* ix = nullptr;
  for (const auto& i : table_->def().indexes)
    if (i.name.compare(ixName, Qt::CaseInsensitive) == 0) ix = &i;
  if (!ix || ix->fields.empty()) return false;
  const db::Bookmark at = table_->bookmark();
  const QVariantList& k = at.key;
  const int n = int(ix->fields.size());
  if (!at.valid() || k.size() != n) return false;
  for (const QVariant& v : k)
    if (v.isNull()) return false;
  // The first field the range leaves open, and its lower bound.
  int open = 0;
  QVariant low;
  if (table_->rangeActive()) {
    const QVariantList from = table_->rangeFrom(), to = table_->rangeTo();
    const auto& defs = table_->fieldDefs();
    while (open < from.size() && open < to.size() && open < n) {
      const db::IndexField& f = ix->fields[size_t(open)];
      const int fi = table_->fieldIndex(f.field);
      if (fi < 0) return false;
      if (db::compareValues(from[open], to[open], defs[size_t(fi)].type, f.collation) != 0) break;
      ++open;
    }
    if (open < n && (from.size() > open + 1 || to.size() > open + 1)) return false;
    if (open < from.size() && open < n) low = from[open];
  }
  auto p = std::make_unique<Placing>();
  p->anchor = at;
  for (int level = open; level < n; ++level) {
    QVariantList prefix = k.mid(0, level), to = k.mid(0, level + 1);
    QVariantList from = prefix;
    if (level == open && low.isValid()) from << low;
    p->tasks.push_back({from, to, 1});
    p->tasks.push_back({to, to, -1});
  }

  // The rows from the one found on, read by key.
  std::vector<QVariantList> rows;
  std::vector<db::Bookmark> marks;
  db::Table& keys = keyCursor();
  if (!keys.gotoBookmark(at)) return false;
  while (int(rows.size()) < pageSize_ && !keys.eof()) {
    rows.push_back(valuesOf(keys));
    marks.push_back(keys.bookmark());
    keys.next();
  }
  fetched_ += qint64(rows.size());
  p->t = std::make_unique<db::Table>(table_->database(), table_->key());
  if (!p->t->open()) throw db::Error(p->t->lastError());
  p->t->setIndex(ixName);

  beginResetModel();
  if (!anchored_) knownTotal_ = countPending_ || fromEnd_ ? -1 : count_;
  if (knownTotal_ < 0) countPending_ = true;
  fromEnd_ = false;
  dropPages();
  anchored_ = true;
  ++anchorNo_;
  // Places far from either end of any table, on a page's edge; an end
  // found under an earlier anchoring has no place among them.
  endKnown_ = false;
  count_ = (qint64(1) << 29) / pageSize_ * pageSize_;
  const qint64 a = (qint64(1) << 28) / pageSize_ * pageSize_;
  p->anchorRow = a;
  const int no = pageOf(int(a));
  edges_[no] = {marks.front(), marks.back()};
  if (int(rows.size()) < pageSize_) {
    endKnown_ = true;
    count_ = a + qint64(rows.size());
  }
  pages_[no] = std::move(rows);
  marks_[no] = std::move(marks);
  pageUse_.push_back(no);
  placing_ = std::move(p);
  current_ = int(a);
  endResetModel();
  // The view follows, though the row's provisional place may be the last one's.
  emit currentRowChanged(current_);
  schedulePlacing();
  return true;
}

bool DatasetModel::readByKey(int no, std::vector<QVariantList>& rows,
                             std::vector<db::Bookmark>& marks) const {
  if (edges_.empty()) return false;
  const qint64 from = pageStart(no);
  qint64 want = pageStart(no + 1) - from;
  if (!anchored_ || endKnown_) want = std::min(want, count_ - from);
  if (want <= 0) return true;
  auto prev = edges_.find(no - 1), nextPage = edges_.find(no + 1);
  const bool forward = prev != edges_.end();
  if (!forward && nextPage == edges_.end()) return false;
  db::Table& keys = keyCursor();
  if (!keys.gotoBookmark(forward ? prev->second.second : nextPage->second.first)) return false;
  for (;;) {
    if (forward) keys.next();
    else keys.prior();
    if (forward ? keys.eof() : keys.bof()) break;
    rows.push_back(valuesOf(keys));
    marks.push_back(keys.bookmark());
    if (qint64(rows.size()) >= want) break;
  }
  const qint64 got = qint64(rows.size());
  if (!forward) {
    std::reverse(rows.begin(), rows.end());
    std::reverse(marks.begin(), marks.end());
  }
  if (got > 0) edges_[no] = {marks.front(), marks.back()};
  if (got < want) {
    auto* self = const_cast<DatasetModel*>(this);
    if (forward) {
      // The last row: the end is known (after the event: the view is painting).
      if (anchored_)
        QMetaObject::invokeMethod(
            self,
            [self, e = from + got, n = anchorNo_] {
              if (self->anchorNo_ == n) self->endFound(e);
            },
            Qt::QueuedConnection);
    } else {
      // The first row: the rows have their places.
      rows.insert(rows.begin(), size_t(want - got), QVariantList());
      marks.insert(marks.begin(), size_t(want - got), db::Bookmark());
      if (anchored_ && placing_)
        QMetaObject::invokeMethod(
            self,
            [self, first = from + want - got, n = anchorNo_] {
              if (self->anchorNo_ == n) self->place(-first);
            },
            Qt::QueuedConnection);
    }
  }
  return true;
}

void DatasetModel::endFound(qint64 end) {
  if (!anchored_ || endKnown_) return;
  emit renumbering(0);  // the screen stays
  beginResetModel();
  endKnown_ = true;
  count_ = end;
  endResetModel();
  emit currentRowChanged(current_);
  schedulePlacing();
}

void DatasetModel::schedulePlacing() {
  if (placingDue_ || !placing_) return;
  placingDue_ = true;
  QTimer::singleShot(0, this, [this] {
    placingDue_ = false;
    try {
      placePart();
    } catch (const std::exception& e) {
      // The places stay provisional; the rows read by key are shown.
      placing_.reset();
      readFailedIn(e);
    }
  });
}

void DatasetModel::placePart() {
  if (!anchored_ || !placing_ || !ds_ || !ds_->active()) return;
  Placing& p = *placing_;
  QElapsedTimer t;
  t.start();
  // Whether the part counted its whole slice (a range that ends sooner
  // tells nothing of what a whole slice costs).
  bool full = false;
  if (p.before < 0) {
    if (p.task < p.tasks.size()) {
      const Placing::Task& task = p.tasks[p.task];
      if (!p.started) {
        p.t->setRange(task.from, task.to);
        p.c = {};
        p.started = true;
      }
      if (p.t->countStep(p.c, sliceRows_)) {
        p.sum += task.sign * p.c.counted;
        ++p.task;
        p.started = false;
      } else {
        full = true;
      }
    } else {
      // The rows of its whole key before it, in the order of their identity:
      // a step of the cursor costs more than a row counted, so the walk
      // stops after some milliseconds too.
      if (!p.walking) {
        p.t->setRange(p.anchor.key, p.anchor.key);
        p.t->first();
        p.walking = true;
      }
      for (qint64 i = 0; i < sliceRows_ && !p.t->eof(); ++i) {
        if (p.t->bookmark().id == p.anchor.id) break;
        ++p.sum;
        p.t->next();
        if (i % 64 == 63 && t.elapsed() >= kPartMs) break;
      }
      if (p.t->eof() || p.t->bookmark().id == p.anchor.id) p.before = p.sum;
    }
  } else if (!endKnown_ && countPending_) {
    if (table_->countStep(counting_, sliceRows_)) {
      knownTotal_ = counting_.counted;
      countPending_ = false;
      counting_ = {};
    } else {
      full = true;
    }
  }
  sizePart(t.elapsed(), full);
  if (p.before >= 0 && (endKnown_ || !countPending_)) place(p.before - p.anchorRow);
  else schedulePlacing();
}

void DatasetModel::place(qint64 shift) {
  if (!anchored_) return;
  qint64 n = -1;
  if (endKnown_) n = count_ + shift;
  else if (knownTotal_ >= 0) n = knownTotal_;
  if (n < 0) {
    // The rows before it are known, not yet all of them: count on (unless
    // the count failed: the places stay provisional then).
    if (!placing_) return;
    placing_->before = placing_->anchorRow + shift;
    schedulePlacing();
    return;
  }
  emit renumbering(int(shift));
  beginResetModel();
  const qint64 moved = origin_ + shift;
  const qint64 pagesMoved = moved >= 0 ? moved / pageSize_ : (moved - pageSize_ + 1) / pageSize_;
  const qint64 oldOrigin = origin_;
  origin_ = moved - pagesMoved * pageSize_;
  auto shiftMap = [&](auto& m, bool trim) {
    std::remove_reference_t<decltype(m)> out;
    for (auto& [no, v] : m) {
      const qint64 start = oldOrigin + qint64(no) * pageSize_ + shift;
      if (start + pageSize_ <= 0) continue;  // before the first row
      auto& w = out[int(no + pagesMoved)] = std::move(v);
      if constexpr (requires { w.erase(w.begin(), w.end()); }) {
        if (trim && start < 0) w.erase(w.begin(), w.begin() + std::min<qint64>(-start, qint64(w.size())));
      }
    }
    m = std::move(out);
  };
  shiftMap(pages_, true);
  shiftMap(marks_, true);
  shiftMap(edges_, false);
  pageUse_.clear();
  for (const auto& [no, rows] : pages_) pageUse_.push_back(no);
  if (current_ >= 0) current_ = int(current_ + shift);
  count_ = n;
  countPending_ = false;
  counting_ = {};
  anchored_ = false;
  endKnown_ = false;
  placing_.reset();
  ++counted_;
  endResetModel();
  locateCurrent();
  emit currentRowChanged(current_);
}

void DatasetModel::leaveAnchor() {
  if (!anchored_) return;
  beginResetModel();
  dropPages();
  anchored_ = false;
  endKnown_ = false;
  placing_.reset();
  if (knownTotal_ >= 0) {
    count_ = knownTotal_;
    countPending_ = false;
  } else {
    count_ = countLater_ + 1;
    countPending_ = true;
  }
  current_ = -1;
  endResetModel();
  if (countPending_) schedulePart();
}

void DatasetModel::datasetDestroyed(db::Dataset& ds) {
  if (&ds != ds_) return;
  beginResetModel();
  ds_ = nullptr;
  mem_ = nullptr;
  table_ = nullptr;
  dropPages();
  keys_.reset();
  placing_.reset();
  anchored_ = false;
  endKnown_ = false;
  count_ = 0;
  countPending_ = false;
  counting_ = {};
  fromEnd_ = false;
  current_ = -1;
  endResetModel();
}

void DatasetModel::dropPages() {
  pages_.clear();
  pageUse_.clear();
  marks_.clear();
  edges_.clear();
  origin_ = 0;
}

int DatasetModel::pageOf(int row) const {
  const qint64 d = qint64(row) - origin_;
  return int(d >= 0 ? d / pageSize_ : (d - pageSize_ + 1) / pageSize_);
}

bool DatasetModel::showEnd() {
  leaveAnchor();
  if (!table_ || !ds_ || !ds_->active() || !countPending_) return false;
  if (!fromEnd_) {
    beginResetModel();
    dropPages();
    known_ = count_;  // the rows the table was found to have at least
    // A provisional end far beyond any table, on a page's edge, so that the
    // pages keep their rows when the count places them.
    count_ = (qint64(1) << 29) / pageSize_ * pageSize_;
    fromEnd_ = true;
    endResetModel();
  }
  moving_ = int(count_ - 1);
  try {
    ds_->last();
  } catch (...) {
    moving_ = -1;
    throw;
  }
  moving_ = -1;
  if (ds_->isEmpty()) {  // the rows went away meanwhile
    countNow();
    return true;
  }
  current_ = int(count_ - 1);
  emit currentRowChanged(current_);
  return true;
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
  const QString t = db::fieldTitle(f);
  return t.isEmpty() ? f.name : t;
}

const db::FieldDef* DatasetModel::fieldDefOf(int column) const {
  const int fi = fieldOf(column);
  if (fi < 0 || !ds_) return nullptr;
  return &ds_->fieldDefs()[size_t(fi)];
}

void DatasetModel::readFailedIn(const std::exception& e) const {
  qWarning("DatasetModel: %s", e.what());
  if (!readFault_.isEmpty()) return;
  readFault_ = db::reasonOf(e).trimmed();
  if (readFault_.isEmpty()) readFault_ = QString::fromUtf8("tabulku nelze přečíst");
  // After the event: a message box must not open inside the view's paint.
  auto* self = const_cast<DatasetModel*>(this);
  QMetaObject::invokeMethod(
      self, [self] { if (!self->readFault_.isEmpty()) emit self->readFailed(self->readFault_); },
      Qt::QueuedConnection);
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !ds_ || !ds_->active() || (!mem_ && !table_)) return 0;
  if (count_ < 0 && !readFault_.isEmpty()) count_ = 0;  // read nothing more until read anew
  if (count_ < 0) {
    // A store that cannot be read (the server gone) shows no rows until the
    // dataset changes again, and says why (readFault).
    try {
      if (table_ && countLater_ >= 0 && table_->hasMoreRowsThan(countLater_)) {
        // Counting a large table takes longer than showing its first screen.
        count_ = countLater_ + 1;
        countPending_ = true;
        QMetaObject::invokeMethod(const_cast<DatasetModel*>(this), &DatasetModel::countSoon,
                                  Qt::QueuedConnection);
      } else {
        count_ = ds_->recordCount();
        ++counted_;
      }
    } catch (const std::exception& e) {
      readFailedIn(e);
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
    if (!countWaits_) QTimer::singleShot(250, this, &DatasetModel::schedulePart);
    countWaits_ = true;
    return;
  }
  schedulePart();
}

void DatasetModel::paintDone() {
  if (!countWaits_) return;
  countWaits_ = false;
  schedulePart();
}

void DatasetModel::sizePart(qint64 ms, bool full) {
  // A part of some 5 to 15 ms: the window answers a key in less. Only a
  // part that counted its whole slice tells that a larger one would do: a
  // few small ranges in a row (the levels of a key) would else grow the
  // slice to millions of rows, which the next large range then counts in
  // one event.
  if (partFixed_) return;
  if (ms > 3 * kPartMs) sliceRows_ = std::max<qint64>(sliceRows_ * kPartMs / std::max<qint64>(ms, 1), 1000);
  else if (ms > 3 * kPartMs / 2) sliceRows_ = std::max<qint64>(sliceRows_ / 2, 1000);
  else if (full && ms < kPartMs / 2) sliceRows_ = std::min<qint64>(sliceRows_ * 2, 2000000);
}

void DatasetModel::schedulePart() {
  if (partDue_ || !countPending_) return;
  partDue_ = true;
  // A timer of no wait runs after the events that are there (a key first).
  QTimer::singleShot(0, this, [this] {
    partDue_ = false;
    countPart();
  });
}

void DatasetModel::countPart() {
  if (anchored_ || !countPending_ || !ds_ || !ds_->active() || !table_) return;
  countWaits_ = false;
  QElapsedTimer t;
  t.start();
  bool done = false;
  try {
    done = table_->countStep(counting_, sliceRows_);
  } catch (const std::exception& e) {
    countPending_ = false;
    readFailedIn(e);
    return;
  }
  sizePart(t.elapsed(), !done);
  if (done) countFound(counting_.counted);
  else schedulePart();
}

void DatasetModel::countNow() {
  if (anchored_ || !countPending_ || !ds_ || !ds_->active()) return;
  qint64 n = count_;
  try {
    if (table_) {
      // What the parts counted so far stays counted.
      table_->countStep(counting_, 0);
      n = counting_.counted;
    } else {
      n = ds_->recordCount();
    }
  } catch (const std::exception& e) {
    countPending_ = false;
    readFailedIn(e);
    return;
  }
  countFound(n);
}

void DatasetModel::countFound(qint64 n) {
  countPending_ = false;
  countWaits_ = false;
  counting_ = {};
  ++counted_;
  if (fromEnd_) {
    // The rows shown from the provisional end get their places; the pages
    // read keep their rows.
    const qint64 shift = n - count_;
    emit renumbering(int(shift));
    beginResetModel();
    const qint64 moved = origin_ + shift;
    const qint64 pagesMoved = moved >= 0 ? moved / pageSize_ : (moved - pageSize_ + 1) / pageSize_;
    origin_ = moved - pagesMoved * pageSize_;
    std::map<int, std::vector<QVariantList>> pages;
    for (auto& [no, rows] : pages_) pages[int(no + pagesMoved)] = std::move(rows);
    pages_ = std::move(pages);
    for (int& no : pageUse_) no = int(no + pagesMoved);
    if (current_ >= 0) current_ = int(current_ + shift);
    count_ = n;
    fromEnd_ = false;
    endResetModel();
  } else if (n > count_) {
    beginInsertRows(QModelIndex(), int(count_), int(std::min<qint64>(n, std::numeric_limits<int>::max()) - 1));
    count_ = n;
    endInsertRows();
  } else if (n < count_) {  // rows went away meanwhile
    beginResetModel();
    dropPages();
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
  static const std::vector<QVariantList> none;
  if (!readFault_.isEmpty()) return none;
  std::vector<QVariantList> rows;
  std::vector<db::Bookmark> marks;
  const qint64 from = pageStart(no), to = pageStart(no + 1);
  if (table_ && readByKey(no, rows, marks)) {
  } else if (anchored_) {
    return none;  // far from every row read: shown once the rows have their places
  } else if (table_) {
    // From the end while the rows are numbered from it.
    rows = table_->readRows(from, int(to - from), countPending_ && !fromEnd_ ? -1 : count_);
  } else if (mem_) {
    qint64 n = mem_->recordCount();
    for (qint64 i = from; i < n && i < to; ++i) rows.push_back(mem_->rowValues(i));
  }
  fetched_ += qint64(rows.size());
  // A few pages stay: what is on screen and just around it.
  while (pageUse_.size() >= 8) {
    pages_.erase(pageUse_.front());
    marks_.erase(pageUse_.front());
    pageUse_.erase(pageUse_.begin());
  }
  pageUse_.push_back(no);
  if (!marks.empty()) marks_[no] = std::move(marks);
  return pages_[no] = std::move(rows);
}

void DatasetModel::setRowForeground(RowColor fn) {
  rowColor_ = std::move(fn);
  if (rowCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::ForegroundRole});
}

QVariantList DatasetModel::rowValues(int row) const {
  if (row < 0 || row >= rowCount()) return {};
  const int no = pageOf(row);
  const auto& p = page(no);
  size_t i = size_t(row - pageStart(no));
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
      readFailedIn(e);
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
      readFailedIn(e);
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
  // Called back by the dataset's own steps (a cancel, a move): a store that
  // cannot be read now (the server gone) leaves the view without a current
  // row instead of failing the step, which says why when it reads itself.
  try {
    findCurrent();
  } catch (const std::exception& e) {
    qWarning("DatasetModel: %s", e.what());
    current_ = -1;
  }
}

void DatasetModel::findCurrent() {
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
    for (size_t i = 0; i < rows.size(); ++i) cands.push_back(int(pageStart(no) + qint64(i)));
  std::sort(cands.begin(), cands.end(),
            [&](int a, int b) { return std::abs(a - last) < std::abs(b - last); });
  for (int r : cands) {
    const int no = pageOf(r);
    const auto& p = pages_.at(no);
    if (sameAsCurrent(p[size_t(r - pageStart(no))])) {
      current_ = r;
      return;
    }
  }
  // Not among them (a search jumped far): on a large table the rows are
  // numbered from it (counting those before it takes long); else ask the
  // table for the position, which is a place among the counted rows.
  rowCount();  // whether the table is a large one
  if ((countPending_ || anchored_ || count_ > countLater_) && anchorAtCursor()) return;
  if (fromEnd_) {
    current_ = last;
    countNow();
    return;
  }
  current_ = int(ds_->recNo());
}

bool DatasetModel::moveToRow(int row) {
  if (!ds_ || !ds_->active() || row < 0 || row >= rowCount()) return false;
  if (row == current_) return true;
  db::Bookmark mark;
  if (table_) {
    auto m = marks_.find(pageOf(row));
    if (m != marks_.end()) {
      const size_t i = size_t(row - pageStart(m->first));
      if (i < m->second.size()) mark = m->second[i];
    }
    if (!mark.valid() && anchored_) return false;
  }
  moving_ = row;
  bool ok = false;
  try {
    ok = mark.valid() ? table_->gotoBookmark(mark)
         : mem_       ? mem_->moveTo(row)
         : table_ ? table_->moveTo(row, countPending_ && !fromEnd_ ? -1 : count_)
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
  dropPages();
  keys_.reset();
  placing_.reset();
  anchored_ = false;
  endKnown_ = false;
  knownTotal_ = -1;
  readFault_.clear();
  count_ = -1;
  countPending_ = false;
  countWaits_ = false;
  counting_ = {};
  fromEnd_ = false;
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

// ---- the window of a view

DatasetWindow::DatasetWindow(DatasetModel& rows, QObject* parent)
    : QAbstractTableModel(parent), rows_(&rows) {
  connect(rows_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
  connect(rows_, &QAbstractItemModel::modelReset, this, [this] {
    base_ = clamped(base_);
    endResetModel();
    emit moved();
  });
  // The model's rows grow only at their end (when they are counted): the
  // window grows with them up to its bound.
  connect(rows_, &QAbstractItemModel::rowsAboutToBeInserted, this,
          [this](const QModelIndex&, int, int last) {
            const int before = rowCount();  // the model still has its rows before
            const int after = std::clamp(last + 1 - base_, 0, limit_);
            growing_ = -1;
            if (after > before) {
              growing_ = before;
              beginInsertRows(QModelIndex(), before, after - 1);
            }
          });
  connect(rows_, &QAbstractItemModel::rowsInserted, this, [this] {
    if (growing_ >= 0) endInsertRows();
    growing_ = -1;
    emit moved();
  });
  connect(rows_, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
            const int n = rowCount();
            const int a = std::max(from.row() - base_, 0), b = std::min(to.row() - base_, n - 1);
            if (a <= b) emit dataChanged(index(a, from.column()), index(b, to.column()), roles);
          });
  connect(rows_, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
  // The rows it holds keep their window rows when they get their places.
  connect(rows_, &DatasetModel::renumbering, this, [this](int shift) { base_ += shift; });
}

int DatasetWindow::clamped(int row) const {
  const int first = rows_->firstKnownRow();
  return std::clamp(row, first, std::max(first, total() - limit_));
}

void DatasetWindow::setLimit(int rows) {
  beginResetModel();
  limit_ = std::max(rows, 1);
  base_ = 0;
  endResetModel();
  emit moved();
}

void DatasetWindow::setBase(int row) {
  row = clamped(row);
  if (row == base_) return;
  beginResetModel();
  base_ = row;
  endResetModel();
  emit moved();
}

int DatasetWindow::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return std::clamp(total() - base_, 0, std::min(limit_, total() - rows_->firstKnownRow()));
}

int DatasetWindow::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_->columnCount();
}

QVariant DatasetWindow::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  return rows_->data(rows_->index(base_ + index.row(), index.column()), role);
}

QVariant DatasetWindow::headerData(int section, Qt::Orientation o, int role) const {
  return rows_->headerData(section, o, role);
}

Qt::ItemFlags DatasetWindow::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return rows_->flags(rows_->index(base_ + index.row(), index.column()));
}

}  // namespace ui
