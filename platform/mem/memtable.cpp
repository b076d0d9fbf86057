#include "platform/mem/memtable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <QHash>
#include <deque>
#include <iterator>
#include <utility>

#include "platform/db/engine.h"  // compareValues: the same order as the stored tables
#include "platform/file/safefile.h"
#include "platform/mem/keyhash.h"
#include "platform/text/cp1250.h"
#include "platform/text/format.h"
#include "platform/text/printf.h"
#include "platform/text/rounding.h"

namespace mem {

using db::Collation;
using db::Error;
using db::FieldDef;
using db::FieldType;

MemTable::MemTable(const QString& name) : name_(name) {}

MemTable::MemTable(const db::TableDef& def)
    : name_(def.key.isEmpty() ? def.fixedName : def.key) {
  for (const auto& f : def.fields) addField(f);
  for (const auto& ix : def.indexes) addIndex(ix);
  calc_ = def.calc;
}

MemTable::~MemTable() {
  for (Row* r : plain_) delete r;
  for (Row* r : spare_) delete r;
}

// ---- structure

void MemTable::addField(const FieldDef& f) {
  if (!plain_.empty())
    throw Error(QStringLiteral("%1: pole nelze přidat do tabulky s řádky").arg(name_));
  if (fieldIndex(f.name) >= 0)
    throw Error(QStringLiteral("%1: pole '%2' už existuje").arg(name_, f.name));
  fields_.push_back(f);
  buffer_.clear();
  const int at = int(fields_.size()) - 1;
  if (f.type == FieldType::AutoInc) autoIncFields_.push_back(at);
  if (f.type == FieldType::Float && f.isStored()) realFields_.push_back(at);
}

void MemTable::addField(const QString& name, FieldType type, int size, const QString& label) {
  FieldDef f;
  f.name = name;
  f.type = type;
  f.size = size;
  f.label = label;
  addField(f);
}

void MemTable::addIndex(const db::IndexDef& def) {
  Index ix;
  ix.def = def;
  for (const auto& f : def.fields) {
    int fi = fieldIndex(f.field);
    if (fi < 0)
      throw Error(QStringLiteral("Index %1 tabulky %2: pole %3 neexistuje")
                      .arg(def.name, name_, f.field));
    ix.cols.push_back({fi, fields_[size_t(fi)].type, f.descending, f.collation});
  }
  for (const auto& other : indexes_)
    if (other.def.name.compare(def.name, Qt::CaseInsensitive) == 0)
      throw Error(QStringLiteral("%1: index '%2' už existuje").arg(name_, def.name));
  ix.dirty = true;
  indexes_.push_back(std::move(ix));
}

void MemTable::addIndex(const QString& name, std::initializer_list<db::IndexField> fields,
                        bool unique) {
  db::IndexDef d;
  d.name = name;
  d.fields = fields;
  d.unique = unique;
  addIndex(d);
}

QStringList MemTable::indexNames() const {
  QStringList r;
  for (const auto& ix : indexes_) r << ix.def.name;
  return r;
}

// ---- helpers

void MemTable::requireActive() const {
  if (state_ == State::Inactive)
    throw Error(QStringLiteral("Tabulka %1 není otevřena").arg(name_));
}

void MemTable::checkBrowse() {
  if (state_ == State::Edit || state_ == State::Insert) {
    if (!post()) throw Error(lastError_);
  }
}

bool MemTable::fail(const QString& msg) {
  lastError_ = msg;
  return false;
}

QVariantList MemTable::coerceKey(const QVariantList& values) const {
  QVariantList r;
  const Index* ix = current();
  if (!ix) return r;
  for (int i = 0; i < values.size() && i < int(ix->cols.size()); ++i)
    r << Dataset::searchValue(fields_[size_t(ix->cols[size_t(i)].field)], values[i]);
  return r;
}

QVariantList MemTable::blankRow() const {
  // Made once per structure: a copy shares it until it is written to.
  if (blank_.size() != qsizetype(fields_.size())) {
    blank_.clear();
    blank_.reserve(qsizetype(fields_.size()));
    for (const auto& f : fields_)
      blank_ << (f.type == FieldType::Text || f.type == FieldType::Memo ? QVariant(QString())
                                                                         : QVariant());
  }
  return blank_;
}

void MemTable::computeCalc(QVariantList& vals) {
  if (!calc_) return;
  QVariantList* prevTarget = calcTarget_;
  bool was = inCalc_;
  calcTarget_ = &vals;
  inCalc_ = true;
  try {
    calc_(*this);
  } catch (...) {
    // A failing calculation leaves the calculated fields as they were; the
    // row itself stays readable.
  }
  inCalc_ = was;
  calcTarget_ = prevTarget;
}

// ---- ordering

int MemTable::compareKey(const Index& ix, const QVariantList& vals, const QVariantList& key) const {
  int n = std::min(int(key.size()), int(ix.cols.size()));
  for (int i = 0; i < n; ++i) {
    const IxCol& c = ix.cols[size_t(i)];
    int r = db::compareValues(vals[c.field], key[i], c.type, c.coll);
    if (c.desc) r = -r;
    if (r) return r;
  }
  return 0;
}

bool MemTable::lessRows(const Index& ix, const Row* a, const Row* b) const {
  for (const IxCol& c : ix.cols) {
    int r = db::compareValues(a->vals[c.field], b->vals[c.field], c.type, c.coll);
    if (c.desc) r = -r;
    if (r) return r < 0;
  }
  return a->id < b->id;
}

bool MemTable::before(const Row* a, const Row* b) const {
  const Index* ix = current();
  return ix ? lessRows(*ix, a, b) : a->id < b->id;
}

// One key column of rows being sorted, as numbers (see sortRows).
struct MemTable::SortColumn {
  enum Kind { Whole, Real, Other } kind = Other;
  std::vector<qint64> whole;  // a rank, or the value; empty values below (null flag first)
  std::vector<double> real;
  std::vector<char> present;

  // A text column: each row's rank among the column's distinct texts.
  void rankTexts(const IxCol& c, const std::vector<Row*>& rows);
  // A number, date or time column: each row's value.
  void takeNumbers(const IxCol& c, const std::vector<Row*>& rows);
};

// When every key column is whole numbers whose spans together fit one
// 64-bit number, the rows are sorted on that number (the columns' digits
// in a mixed radix, the first column highest, an empty value below every
// other, a descending column reversed) and their identity: the order the
// columns compared one by one give, at the cost of a sort of numbers.
bool MemTable::sortPacked(const Index& ix, const std::vector<SortColumn>& cols,
                          std::vector<Row*>& rows) const {
  const size_t n = rows.size();
  std::vector<quint64> low(cols.size()), span(cols.size());
  quint64 total = 1;
  for (size_t k = 0; k < cols.size(); ++k) {
    const SortColumn& col = cols[k];
    if (col.kind != SortColumn::Whole) return false;
    qint64 lo = 0, hi = -1;
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
      if (!col.present.empty() && !col.present[i]) continue;
      const qint64 x = col.whole[i];
      if (!any || x < lo) lo = x;
      if (!any || x > hi) hi = x;
      any = true;
    }
    // Digits 1 .. hi - lo + 1 for values, 0 for an empty one.
    qint64 width = 0;
    if (any && (__builtin_sub_overflow(hi, lo, &width) || quint64(width) > (quint64(1) << 40)))
      return false;
    low[k] = quint64(lo);
    span[k] = any ? quint64(width) + 2 : 1;
    if (__builtin_mul_overflow(total, span[k], &total)) return false;
  }
  struct Keyed {
    quint64 key;
    qint64 id;
    Row* row;
  };
  std::vector<Keyed> keyed(n);
  for (size_t i = 0; i < n; ++i) {
    quint64 key = 0;
    for (size_t k = 0; k < cols.size(); ++k) {
      const SortColumn& col = cols[k];
      quint64 digit = !col.present.empty() && !col.present[i] ? 0 : quint64(col.whole[i]) - low[k] + 1;
      if (ix.cols[k].desc) digit = span[k] - 1 - digit;
      key = key * span[k] + digit;
    }
    keyed[i] = {key, rows[i]->id, rows[i]};
  }
  // Few distinct keys for the rows, the rows in the order they came (their
  // identities ascending, as a table hands them over): counted into place,
  // which keeps rows of one key in that order.
  bool ascending = true;
  for (size_t i = 1; i < n && ascending; ++i) ascending = keyed[i - 1].id < keyed[i].id;
  if (ascending && total <= 16 * quint64(n) + 4096 && total <= (quint64(1) << 18)) {
    std::vector<quint32> start(size_t(total) + 1, 0);
    for (const Keyed& k : keyed) ++start[size_t(k.key) + 1];
    for (size_t j = 1; j < start.size(); ++j) start[j] += start[j - 1];
    for (const Keyed& k : keyed) rows[start[size_t(k.key)]++] = k.row;
    return true;
  }
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    return a.key != b.key ? a.key < b.key : a.id < b.id;
  });
  for (size_t i = 0; i < n; ++i) rows[i] = keyed[i].row;
  return true;
}

void MemTable::SortColumn::rankTexts(const IxCol& c, const std::vector<Row*>& rows) {
  const size_t n = rows.size();
  auto valueOf = [&](size_t i) -> const QVariant& { return std::as_const(rows[i]->vals)[c.field]; };
  kind = SortColumn::Whole;
  std::deque<QString> copies;  // the texts of values that hold no text
  std::vector<QStringView> texts(n);
  for (size_t i = 0; i < n; ++i) {
    const QVariant& v = valueOf(i);
    if (v.data_ptr().typeId() == QMetaType::QString) {
      texts[i] = *static_cast<const QString*>(v.constData());
    } else if (v.isValid() && !v.isNull()) {
      copies.push_back(v.toString());
      texts[i] = copies.back();
    }
  }
  QHash<TextViewKey, qint64> distinct;
  distinct.reserve(qsizetype(std::min<size_t>(n, 1024)));
  std::vector<QStringView> order;
  whole.resize(n);
  // Rows filled from one text share its memory: a text met at the
  // same place before is that text (every text viewed lives until
  // the sort ends), found without hashing it.
  struct Seen {
    const QChar* at = nullptr;
    qsizetype size = 0;
    qint64 place = 0;
  };
  Seen seen[64];
  for (size_t i = 0; i < n; ++i) {
    const QStringView t = texts[i];
    Seen& s = seen[(quintptr(t.data()) >> 4) % std::size(seen)];
    if (t.data() && s.at == t.data() && s.size == t.size()) {
      whole[i] = s.place;
      continue;
    }
    const auto it = distinct.constFind(TextViewKey{t});
    if (it != distinct.constEnd()) {
      whole[i] = *it;
    } else {
      whole[i] = qint64(order.size());
      distinct.insert(TextViewKey{t}, qint64(order.size()));
      order.push_back(t);
    }
    s = {t.data(), t.size(), whole[i]};
  }
  std::vector<qint64> byText(order.size());
  for (size_t j = 0; j < order.size(); ++j) byText[j] = qint64(j);
  std::sort(byText.begin(), byText.end(), [&](qint64 a, qint64 b) {
    return db::compareTexts(order[size_t(a)], order[size_t(b)], c.coll) < 0;
  });
  std::vector<qint64> rank(order.size());
  qint64 r = 0;
  for (size_t j = 0; j < byText.size(); ++j) {
    if (j && db::compareTexts(order[size_t(byText[j - 1])], order[size_t(byText[j])], c.coll) != 0)
      ++r;
    rank[size_t(byText[j])] = r;
  }
  for (size_t i = 0; i < n; ++i) whole[i] = rank[size_t(whole[i])];
}

void MemTable::SortColumn::takeNumbers(const IxCol& c, const std::vector<Row*>& rows) {
  const size_t n = rows.size();
  auto valueOf = [&](size_t i) -> const QVariant& { return std::as_const(rows[i]->vals)[c.field]; };
  const bool isReal = c.type == FieldType::Float;
  kind = isReal ? SortColumn::Real : SortColumn::Whole;
  present.resize(n);
  if (isReal) real.resize(n);
  else whole.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const QVariant& v = valueOf(i);
    present[i] = v.isValid() && !v.isNull();
    if (!present[i]) continue;
    if (isReal) real[i] = v.toDouble();
    else if (c.type == FieldType::Date) whole[i] = v.toDate().toJulianDay();
    else if (c.type == FieldType::Time) whole[i] = v.toTime().msecsSinceStartOfDay();
    else whole[i] = v.toLongLong();
  }
}

// Rows in the order of the index, as lessRows orders them. Each key column
// is turned into one number per row first: a text into its rank among the
// column's distinct texts (each distinct text ranked once, texts the
// collation holds equal sharing one rank), a number, date or time into its
// value, an empty value below every other. The sort then compares numbers.
void MemTable::sortRows(const Index& ix, std::vector<Row*>& rows) const {
  const size_t n = rows.size();
  if (n < 2) return;
  std::vector<SortColumn> cols(ix.cols.size());
  for (size_t k = 0; k < ix.cols.size(); ++k) {
    const IxCol& c = ix.cols[k];
    SortColumn& col = cols[k];
    switch (c.type) {
      case FieldType::Text:
      case FieldType::Memo: col.rankTexts(c, rows); break;
      case FieldType::Float:
      case FieldType::SmallInt:
      case FieldType::Integer:
      case FieldType::AutoInc:
      case FieldType::Boolean:
      case FieldType::Date:
      case FieldType::Time: col.takeNumbers(c, rows); break;
      default: break;  // compared as values
    }
  }
  if (sortPacked(ix, cols, rows)) return;
  std::vector<quint32> perm(n);
  for (size_t i = 0; i < n; ++i) perm[i] = quint32(i);
  std::sort(perm.begin(), perm.end(), [&](quint32 a, quint32 b) {
    for (size_t k = 0; k < ix.cols.size(); ++k) {
      const IxCol& c = ix.cols[k];
      const SortColumn& col = cols[k];
      int r;
      if (col.kind != SortColumn::Other && !col.present.empty() && (!col.present[a] || !col.present[b])) {
        r = col.present[a] == col.present[b] ? 0 : !col.present[a] ? -1 : 1;
      } else if (col.kind == SortColumn::Whole) {
        const qint64 x = col.whole[a], y = col.whole[b];
        r = x < y ? -1 : x > y ? 1 : 0;
      } else if (col.kind == SortColumn::Real) {
        const double x = col.real[a], y = col.real[b];
        r = x < y ? -1 : x > y ? 1 : 0;
      } else {
        r = db::compareValues(std::as_const(rows[a]->vals)[c.field],
                              std::as_const(rows[b]->vals)[c.field], c.type, c.coll);
      }
      if (c.desc) r = -r;
      if (r) return r < 0;
    }
    return rows[a]->id < rows[b]->id;
  });
  std::vector<Row*> sorted(n);
  for (size_t i = 0; i < n; ++i) sorted[i] = rows[perm[i]];
  rows.swap(sorted);
}

void MemTable::rebuild(Index& ix) {
  ix.added.clear();
  ix.order = plain_;
  sortRows(ix, ix.order);
  ix.dirty = false;
}

const std::vector<MemTable::Row*>& MemTable::order() {
  Index* ix = current();
  if (!ix) return plain_;
  if (ix->dirty) rebuild(*ix);
  else place(*ix);
  return ix->order;
}

qint64 MemTable::orderPos(const Row* r) {
  const auto& o = order();
  auto it = std::lower_bound(o.begin(), o.end(), r,
                             [&](const Row* a, const Row* b) { return before(a, b); });
  if (it != o.end() && *it == r) return qint64(it - o.begin());
  it = std::find(o.begin(), o.end(), r);
  return it == o.end() ? -1 : qint64(it - o.begin());
}

// Indexes kept in order on every change: the current one and the unique
// ones (their check needs them). The others are sorted again when chosen,
// so that filling a table with several indexes stays linear.
bool MemTable::maintained(const Index& ix) const {
  return !ix.dirty && (ix.def.unique || (cur_ >= 0 && &ix == &indexes_[size_t(cur_)]));
}

void MemTable::place(Index& ix) {
  if (ix.added.empty()) return;
  auto less = [&](const Row* a, const Row* b) { return lessRows(ix, a, b); };
  sortRows(ix, ix.added);
  const size_t had = ix.order.size();
  ix.order.insert(ix.order.end(), ix.added.begin(), ix.added.end());
  ix.added.clear();
  if (had > 0 && less(ix.order[had], ix.order[had - 1]))
    std::inplace_merge(ix.order.begin(), ix.order.begin() + qsizetype(had), ix.order.end(), less);
}

void MemTable::indexInsert(Index& ix, Row* r) {
  place(ix);
  auto it = std::lower_bound(ix.order.begin(), ix.order.end(), r,
                             [&](const Row* a, const Row* b) { return lessRows(ix, a, b); });
  ix.order.insert(it, r);
}

void MemTable::indexRemove(Index& ix, Row* r) {
  place(ix);
  auto it = std::lower_bound(ix.order.begin(), ix.order.end(), r,
                             [&](const Row* a, const Row* b) { return lessRows(ix, a, b); });
  if (it == ix.order.end() || *it != r) it = std::find(ix.order.begin(), ix.order.end(), r);
  if (it != ix.order.end()) ix.order.erase(it);
}

// ---- view

void MemTable::invalidate() {
  boundsValid_ = false;
  filteredValid_ = false;
  filtered_.clear();
  posValid_ = false;
}

qint64 MemTable::lowerIn(const std::vector<Row*>& v, qint64 a, qint64 b, const QVariantList& key,
                         bool upper) const {
  const Index* ix = current();
  while (a < b) {
    qint64 m = a + (b - a) / 2;
    int c = compareKey(*ix, v[size_t(m)]->vals, key);
    if (c < 0 || (upper && c == 0)) a = m + 1;
    else b = m;
  }
  return a;
}

void MemTable::bounds() {
  if (boundsValid_) return;
  const auto& o = order();
  lo_ = 0;
  hi_ = qint64(o.size());
  if (rangeOn_ && current()) {
    if (!rangeFrom_.isEmpty()) lo_ = lowerIn(o, 0, hi_, rangeFrom_, false);
    if (!rangeTo_.isEmpty()) hi_ = lowerIn(o, lo_, hi_, rangeTo_, true);
    if (hi_ < lo_) hi_ = lo_;
  }
  boundsValid_ = true;
}

qint64 MemTable::vsize() {
  bounds();
  if (!filter_) return hi_ - lo_;
  if (!filteredValid_) {
    filtered_.clear();
    const auto& o = order();
    for (qint64 i = lo_; i < hi_; ++i)
      if (passes(o[size_t(i)])) filtered_.push_back(o[size_t(i)]);
    filteredValid_ = true;
  }
  return qint64(filtered_.size());
}

MemTable::Row* MemTable::vat(qint64 i) {
  if (filter_) {
    vsize();
    return filtered_[size_t(i)];
  }
  bounds();
  return order()[size_t(lo_ + i)];
}

qint64 MemTable::posOf(const Row* r) {
  if (!r) return -1;
  if (filter_) {
    vsize();
    auto it = std::lower_bound(filtered_.begin(), filtered_.end(), r,
                               [&](const Row* a, const Row* b) { return before(a, b); });
    if (it != filtered_.end() && *it == r) return qint64(it - filtered_.begin());
    it = std::find(filtered_.begin(), filtered_.end(), r);
    return it == filtered_.end() ? -1 : qint64(it - filtered_.begin());
  }
  bounds();
  qint64 p = orderPos(r);
  return p < lo_ || p >= hi_ ? -1 : p - lo_;
}

qint64 MemTable::curPos() {
  if (!row_) return -1;
  if (!posValid_) {
    pos_ = posOf(row_);
    posValid_ = true;
  }
  return pos_;
}

bool MemTable::inRange(const Row* r) const {
  const Index* ix = current();
  if (!rangeOn_ || !ix) return true;
  return compareKey(*ix, r->vals, rangeFrom_) >= 0 && compareKey(*ix, r->vals, rangeTo_) <= 0;
}

bool MemTable::passes(Row* r) {
  if (!filter_) return true;
  computeCalc(r->vals);
  const Row* prev = probe_;
  probe_ = r;
  bool ok = false;
  try {
    ok = filter_(*this);
  } catch (...) {
    // (as Table::valid) a filter that cannot test the row lets it out
    ok = false;
  }
  probe_ = prev;
  return ok;
}

void MemTable::moveToPos(qint64 pos) {
  row_ = vat(pos);
  pos_ = pos;
  posValid_ = true;
  computeCalc(row_->vals);
  eof_ = bof_ = false;
}

void MemTable::noRow() {
  row_ = nullptr;
  pos_ = -1;
  posValid_ = true;
  eof_ = bof_ = true;
}

// Puts the cursor on r, or, when r is outside the range or filter, on the
// row that follows it in the view (the last one when none follows).
void MemTable::resync(Row* r) {
  if (r && inRange(r) && passes(r)) {
    row_ = r;
    posValid_ = false;
    computeCalc(r->vals);
    eof_ = bof_ = false;
    return;
  }
  qint64 n = vsize();
  if (n == 0) {
    noRow();
    return;
  }
  qint64 a = 0, b = n;
  if (r) {
    while (a < b) {
      qint64 m = a + (b - a) / 2;
      if (before(vat(m), r)) a = m + 1;
      else b = m;
    }
  }
  moveToPos(std::min(a, n - 1));
}

// ---- open, close

bool MemTable::open() {
  if (active()) return true;
  setState(State::Browse);
  invalidate();
  if (vsize() > 0) moveToPos(0);
  else noRow();
  bof_ = true;
  notifyChanged();
  return true;
}

void MemTable::close() {
  if (!active()) return;
  buffer_.clear();
  saved_ = nullptr;
  setState(State::Inactive);
  noRow();
  notifyChanged();
}

void MemTable::emptyTable() {
  buffer_.clear();
  saved_ = nullptr;
  if (state_ == State::Edit || state_ == State::Insert) setState(State::Browse);
  noRow();
  for (auto& ix : indexes_) {
    ix.order.clear();
    ix.added.clear();
    ix.dirty = false;
  }
  for (Row* r : plain_) giveBack(r);
  plain_.clear();
  nextAuto_ = 1;
  invalidate();
  if (active()) notifyChanged();
}

// ---- index, search, range

bool MemTable::setIndex(const QString& name) {
  int found = -1;
  if (!name.isEmpty()) {
    for (size_t i = 0; i < indexes_.size(); ++i)
      if (indexes_[i].def.name.compare(name, Qt::CaseInsensitive) == 0) found = int(i);
    if (found < 0) throw Error(QStringLiteral("Tabulka %1 nemá index '%2'").arg(name_, name));
  }
  if (active()) checkBrowse();
  cur_ = found;
  rangeOn_ = false;
  rangeFrom_.clear();
  rangeTo_.clear();
  invalidate();
  if (active()) {
    if (!row_) {
      if (vsize() > 0) moveToPos(0);
      else noRow();
    }
    notifyChanged();
  }
  return true;
}

QString MemTable::indexName() const {
  const Index* ix = current();
  return ix ? ix->def.name : QString();
}

QStringList MemTable::indexFields() const {
  QStringList r;
  if (const Index* ix = current())
    for (const auto& c : ix->cols) r << fields_[size_t(c.field)].name;
  return r;
}

namespace {

// The first of the positions 0..n-1 whose row is not below a key (n when
// every row is); below(m) tells whether the row at m sorts before it.
template <class Below>
qint64 firstNotBelow(qint64 n, Below below) {
  qint64 a = 0, b = n;
  while (a < b) {
    qint64 m = a + (b - a) / 2;
    if (below(m)) a = m + 1;
    else b = m;
  }
  return a;
}

}  // namespace

bool MemTable::findKey(const QVariantList& values) {
  requireActive();
  checkBrowse();
  QVariantList key = coerceKey(values);
  if (key.isEmpty()) return false;
  qint64 n = vsize();
  const qint64 a =
      firstNotBelow(n, [&](qint64 m) { return compareKey(*current(), vat(m)->vals, key) < 0; });
  if (a >= n || compareKey(*current(), vat(a)->vals, key) != 0) return false;
  moveToPos(a);
  notifyMoved();
  return true;
}

bool MemTable::findNearest(const QVariantList& values) {
  requireActive();
  checkBrowse();
  QVariantList key = coerceKey(values);
  if (key.isEmpty()) {
    first();
    return row_ != nullptr;
  }
  qint64 n = vsize();
  const qint64 a =
      firstNotBelow(n, [&](qint64 m) { return compareKey(*current(), vat(m)->vals, key) < 0; });
  if (n == 0) noRow();
  else moveToPos(std::min(a, n - 1));  // no key that high: the last row
  notifyMoved();
  return row_ != nullptr;
}

void MemTable::setRange(const QVariantList& from, const QVariantList& to) {
  requireActive();
  checkBrowse();
  rangeOn_ = true;
  rangeFrom_ = coerceKey(from);
  rangeTo_ = coerceKey(to);
  invalidate();
  if (vsize() > 0) moveToPos(0);
  else noRow();
  bof_ = true;
  notifyChanged();
}

void MemTable::cancelRange() {
  if (!rangeOn_) return;
  rangeOn_ = false;
  rangeFrom_.clear();
  rangeTo_.clear();
  invalidate();
  if (!active()) return;
  if (!row_) {
    if (vsize() > 0) moveToPos(0);
    else noRow();
  }
  notifyChanged();
}

void MemTable::filterChanged() {
  invalidate();
  if (!active()) return;
  if (state_ == State::Browse && (!row_ || posOf(row_) < 0)) {
    if (vsize() > 0) moveToPos(0);
    else noRow();
    bof_ = true;
  }
  notifyChanged();
}

bool MemTable::locate(const QString& field, const QVariant& value) {
  requireActive();
  checkBrowse();
  int fi = fieldIndex(field);
  if (fi < 0) throw Error(QStringLiteral("%1: pole '%2' nenalezeno").arg(name_, field));
  const FieldDef& f = fields_[size_t(fi)];
  QVariant want = Dataset::searchValue(f, value);
  qint64 n = vsize();
  for (qint64 i = 0; i < n; ++i) {
    Row* r = vat(i);
    if (!f.isStored()) computeCalc(r->vals);
    if (db::compareValues(r->vals[fi], want, f.type, Collation::Binary) == 0) {
      moveToPos(i);
      notifyMoved();
      return true;
    }
  }
  return false;
}

// ---- navigation

void MemTable::first() { toEnd(false); }

void MemTable::last() { toEnd(true); }

void MemTable::next() { step(true); }

void MemTable::prior() { step(false); }

// The row at one end of the view (none when it is empty), that end reached.
void MemTable::toEnd(bool atLast) {
  requireActive();
  checkBrowse();
  qint64 n = vsize();
  if (n > 0) moveToPos(atLast ? n - 1 : 0);
  else noRow();
  (atLast ? eof_ : bof_) = true;
  notifyMoved();
}

// The row beside the current one, or, where there is none, that end reached.
void MemTable::step(bool forward) {
  requireActive();
  checkBrowse();
  bool& end = forward ? eof_ : bof_;
  if (!row_) {
    end = true;
    return;
  }
  qint64 p = curPos();
  if (forward ? p + 1 < vsize() : p > 0) {
    moveToPos(forward ? p + 1 : p - 1);
    notifyMoved();
  } else {
    end = true;
  }
}

bool MemTable::isEmpty() {
  requireActive();
  if (row_ || state_ == State::Insert) return false;
  return vsize() == 0;
}

qint64 MemTable::recordCount() {
  requireActive();
  return vsize();
}

db::Bookmark MemTable::bookmark() const {
  db::Bookmark b;
  if (!row_) return b;
  b.id = row_->id;
  if (const Index* ix = current())
    for (const auto& c : ix->cols) b.key << row_->vals[c.field];
  return b;
}

bool MemTable::gotoBookmark(const db::Bookmark& b) {
  requireActive();
  checkBrowse();
  if (!b.valid()) return false;
  auto it = std::lower_bound(plain_.begin(), plain_.end(), b.id,
                             [](const Row* r, qint64 id) { return r->id < id; });
  if (it == plain_.end() || (*it)->id != b.id) return false;
  qint64 p = posOf(*it);
  if (p < 0) return false;
  moveToPos(p);
  notifyMoved();
  return true;
}

void MemTable::refresh() {
  requireActive();
  invalidate();
  if (state_ == State::Browse) resync(row_);
  notifyChanged();
}

qint64 MemTable::recNo() {
  if (!active()) return -1;
  return curPos();
}

bool MemTable::moveTo(qint64 pos) {
  requireActive();
  checkBrowse();
  if (pos < 0 || pos >= vsize()) return false;
  moveToPos(pos);
  notifyMoved();
  return true;
}

QVariantList MemTable::rowValues(qint64 pos) {
  if (!active() || pos < 0 || pos >= vsize()) return {};
  Row* r = vat(pos);
  computeCalc(r->vals);
  return r->vals;
}

// ---- editing

void MemTable::edit() {
  requireActive();
  if (state_ == State::Edit || state_ == State::Insert) return;
  if (!row_) {
    append();
    return;
  }
  buffer_ = row_->vals;
  setState(State::Edit);
}

void MemTable::beginInsert() {
  requireActive();
  checkBrowse();
  saved_ = row_;
  buffer_ = blankRow();
  computeCalc(buffer_);
  setState(State::Insert);
  if (afterInsert_) afterInsert_(*this);
}

void MemTable::append() {
  beginInsert();
  notifyChanged();
}

bool MemTable::addRow(Row* r) {
  if (!admit(r->vals, nullptr)) {
    giveBack(r);
    return false;
  }
  insertRow(r);
  notifyChanged();
  return true;
}

bool MemTable::appendRow(const QVariantList& values) {
  // Without hooks or calculated fields a row goes in as it is: nothing can
  // see the insert buffer, so it is not filled.
  if (afterInsert_ || beforePost_ || calc_ || state_ != State::Browse) return appendStepwise(values);
  requireActive();
  lastError_.clear();
  Row* r = takeRow();
  try {
    QVariant* row = r->vals.data();  // the row's own values, detached once
    const QVariant* given = values.constData();
    const size_t n = std::min(fields_.size(), size_t(values.size()));
    for (size_t i = 0; i < fields_.size(); ++i) {
      const FieldDef& f = fields_[i];
      const QVariant* v = i < n ? given + i : nullptr;
      QVariant& to = row[i];
      if (v && v->isValid()) to = Dataset::coerce(f, *v);
      else if (f.type == FieldType::Text || f.type == FieldType::Memo) to = QString();
      else to = QVariant();
    }
  } catch (const Error& e) {
    giveBack(r);
    return fail(e.message());
  }
  return addRow(r);
}

bool MemTable::appendRowTaking(QVariantList& values) {
  if (afterInsert_ || beforePost_ || calc_ || state_ != State::Browse ||
      values.size() != qsizetype(fields_.size())) {
    const bool ok = appendRow(values);
    values = QVariantList(qsizetype(fields_.size()));
    return ok;
  }
  requireActive();
  lastError_.clear();
  try {
    QVariant* given = values.data();
    for (size_t i = 0; i < fields_.size(); ++i) {
      const FieldDef& f = fields_[i];
      QVariant& v = given[i];
      if (v.data_ptr().typeId() == QMetaType::UnknownType) {  // not valid
        if (f.type == FieldType::Text || f.type == FieldType::Memo) v = QString();
      } else if (!Dataset::inOwnForm(f, v)) {
        v = Dataset::coerce(f, v);
      }
    }
  } catch (const Error& e) {
    values.fill(QVariant());
    return fail(e.message());
  }
  Row* r = takeRow();
  r->vals.swap(values);  // values now holds the row's former (empty) ones
  return addRow(r);
}

bool MemTable::appendStepwise(const QVariantList& values) {
  beginInsert();
  const qsizetype n = std::min(values.size(), qsizetype(fields_.size()));
  try {
    for (qsizetype i = 0; i < n; ++i)
      if (values[i].isValid()) buffer_[i] = Dataset::coerce(fields_[size_t(i)], values[i]);
  } catch (const Error& e) {
    cancel();
    return fail(e.message());
  }
  computeCalc(buffer_);
  if (post()) return true;
  const QString why = lastError_;
  cancel();
  lastError_ = why;
  return false;
}

bool MemTable::post() {
  if (state_ != State::Edit && state_ != State::Insert) return true;
  lastError_.clear();
  if (beforePost_) {
    try {
      beforePost_(*this);
    } catch (const Error& e) {
      return fail(e.message());
    }
  }
  const bool inserting = state_ == State::Insert;
  QVariantList vals = buffer_;
  if (!admit(vals, inserting ? nullptr : row_)) return false;
  if (inserting) {
    Row* r = takeRow();
    const qsizetype n = std::min(vals.size(), r->vals.size());
    for (qsizetype i = 0; i < n; ++i) r->vals[i] = std::as_const(vals)[i];
    insertRow(r);
  } else {
    updateRow(row_, std::move(vals));
  }
  buffer_.clear();
  saved_ = nullptr;
  setState(State::Browse);
  notifyChanged();
  return true;
}

// Whether vals may be stored as a new row (target null) or as the values
// of target: the automatic numbers given, the calculated fields computed,
// no number that is not finite, no second row of a unique key. A refusal
// says why.
bool MemTable::admit(QVariantList& vals, const Row* target) {
  const bool inserting = target == nullptr;
  for (const int i : autoIncFields_) {
    if (inserting && vals[i].isNull()) vals[i] = int(nextAuto_++);
    else nextAuto_ = std::max(nextAuto_, vals[i].toLongLong() + 1);
  }
  computeCalc(vals);
  // A number that is not finite, as Dataset::nonFiniteField finds it, among
  // the fields that can hold one.
  for (const int i : realFields_) {
    if (i >= vals.size()) break;
    if (Dataset::nonFinite(std::as_const(vals)[i]))
      return fail(Dataset::nonFiniteReason(name_, fields_[size_t(i)]));
  }

  // Unique keys: refuse before anything changes.
  for (auto& ix : indexes_) {
    if (!ix.def.unique) continue;
    const Row probe{-1, vals};
    if (ix.dirty) rebuild(ix);
    else place(ix);
    auto it = std::lower_bound(ix.order.begin(), ix.order.end(), &probe,
                               [&](const Row* a, const Row* b) {
                                 for (const IxCol& c : ix.cols) {
                                   int r = db::compareValues(a->vals[c.field], b->vals[c.field],
                                                             c.type, c.coll);
                                   if (c.desc) r = -r;
                                   if (r) return r < 0;
                                 }
                                 return false;
                               });
    for (; it != ix.order.end(); ++it) {
      bool same = true;
      for (const IxCol& c : ix.cols)
        if (db::compareValues((*it)->vals[c.field], vals[c.field], c.type, c.coll) != 0) {
          same = false;
          break;
        }
      if (!same) break;
      if (*it != target)
        return fail(QStringLiteral("Záznam s tímto klíčem v tabulce %1 již existuje").arg(name_));
    }
  }

  return true;
}

// A row for new values: one kept from rows emptied or removed when there
// is one (its values' storage reused), else a new one; its values as many
// as the fields, each to be set.
MemTable::Row* MemTable::takeRow() {
  Row* r;
  if (!spare_.empty()) {
    r = spare_.back();
    spare_.pop_back();
    spareValues_ -= r->vals.capacity();
  } else {
    r = new Row;
  }
  r->vals.resize(qsizetype(fields_.size()));
  return r;
}

// Keeps a row no longer in the table for the next ones, up to a bound on
// the values kept, so that a table filled again and again (a history per
// card) does not allocate each row anew.
void MemTable::giveBack(Row* r) {
  constexpr qsizetype kSpareValues = 1 << 16;
  r->vals.clear();  // the values go, their storage stays
  if (spareValues_ + r->vals.capacity() > kSpareValues) {
    delete r;
    return;
  }
  try {
    spare_.push_back(r);
  } catch (...) {
    delete r;  // no room to keep it for later: it is freed now
    return;
  }
  spareValues_ += r->vals.capacity();
}

void MemTable::insertRow(Row* r) {
  r->id = nextId_++;
  try {
    plain_.push_back(r);
  } catch (...) {
    delete r;
    throw;
  }
  for (auto& ix : indexes_) {
    if (!maintained(ix)) ix.dirty = true;
    else if (ix.def.unique) indexInsert(ix, r);
    else ix.added.push_back(r);
  }
  invalidate();
  resync(r);
}

void MemTable::updateRow(Row* r, QVariantList&& vals) {
  std::vector<Index*> reinsert;
  for (auto& ix : indexes_) {
    bool keyChanged = false;
    for (const IxCol& c : ix.cols)
      if (db::compareValues(r->vals[c.field], vals[c.field], c.type, c.coll) != 0)
        keyChanged = true;
    if (!keyChanged || ix.dirty) continue;
    if (maintained(ix)) {
      indexRemove(ix, r);  // found by the old key
      reinsert.push_back(&ix);
    } else {
      ix.dirty = true;
    }
  }
  r->vals = std::move(vals);
  for (Index* ix : reinsert) indexInsert(*ix, r);
  invalidate();
  resync(r);
}

void MemTable::cancel() {
  if (state_ != State::Edit && state_ != State::Insert) return;
  buffer_.clear();
  if (state_ == State::Insert) {
    row_ = saved_;
    posValid_ = false;
    eof_ = bof_ = row_ == nullptr;
  }
  saved_ = nullptr;
  setState(State::Browse);
  notifyChanged();
}

bool MemTable::remove() {
  requireActive();
  if (state_ == State::Insert) {
    cancel();
    return true;
  }
  if (state_ == State::Edit) cancel();
  if (!row_) return fail(QStringLiteral("Tabulka %1 je prázdná").arg(name_));
  lastError_.clear();
  qint64 p = curPos();
  qint64 n = vsize();
  Row* gone = row_;
  Row* nextRow = p >= 0 && p + 1 < n ? vat(p + 1) : nullptr;
  Row* priorRow = !nextRow && p > 0 ? vat(p - 1) : nullptr;
  for (auto& ix : indexes_)
    if (!ix.dirty) indexRemove(ix, gone);
  auto pit = std::lower_bound(plain_.begin(), plain_.end(), gone,
                              [](const Row* a, const Row* b) { return a->id < b->id; });
  if (pit != plain_.end() && *pit == gone) plain_.erase(pit);
  invalidate();
  row_ = nullptr;
  if (nextRow) {
    resync(nextRow);
  } else if (priorRow) {
    resync(priorRow);
    eof_ = true;
  } else {
    noRow();
  }
  giveBack(gone);
  notifyChanged();
  return true;
}

// ---- values

QVariant MemTable::value(int field) const {
  if (field < 0 || field >= int(fields_.size()))
    throw Error(QStringLiteral("%1: neplatné číslo pole %2").arg(name_).arg(field));
  if (calcTarget_) return calcTarget_->value(field);
  if (probe_) return probe_->vals.value(field);
  if (state_ == State::Edit || state_ == State::Insert) return buffer_.value(field);
  if (!row_) {
    FieldType t = fields_[size_t(field)].type;
    return t == FieldType::Text || t == FieldType::Memo ? QVariant(QString()) : QVariant();
  }
  return row_->vals.value(field);
}

const QVariantList* MemTable::currentValues() const {
  if (calcTarget_ || probe_ || state_ != State::Browse || !row_) return nullptr;
  return &row_->vals;
}

void MemTable::setValue(int field, const QVariant& v) {
  if (field < 0 || field >= int(fields_.size()))
    throw Error(QStringLiteral("%1: neplatné číslo pole %2").arg(name_).arg(field));
  const FieldDef& f = fields_[size_t(field)];
  if (inCalc_ && calcTarget_) {
    (*calcTarget_)[field] = v;
    return;
  }
  if (state_ != State::Edit && state_ != State::Insert)
    throw Error(QStringLiteral("Tabulka %1 není v režimu úprav (pole %2)").arg(name_, f.name));
  buffer_[field] = Dataset::coerce(f, v);
  computeCalc(buffer_);
  notifyField(field);
}

// ---- text file

namespace {

// Characters that would break a line or clash with the escape itself.
QString escapeText(QStringView s) {
  QString r;
  r.reserve(s.size());
  for (QChar ch : s) {
    switch (ch.unicode()) {
      case '%': r += QLatin1String("%%"); break;
      case 0: r += QLatin1String("%0"); break;
      case '\n': r += QLatin1String("%n"); break;
      case '\r': r += QLatin1String("%c"); break;
      default: r += ch;
    }
  }
  return r;
}

bool saved(const FieldDef& f) {
  return f.visible && !f.isLookup() && f.type != FieldType::Blob;
}

// The text of a number, time or stamp, or a null string when the file
// leaves it empty. decimals: the fixed decimals of the field's display
// format, -1 for none.
QString fileText(const FieldDef& f, int decimals, const QVariant& v) {
  switch (f.type) {
    case FieldType::Float: {
      // As the number is printed: rounded to the decimals of the field's
      // display format, else the run's general form; "." for the decimal
      // separator (the general form groups no thousands, so the separator
      // is the only one to swap).
      if (decimals >= 0) return text::fixedPoint(v.toDouble(), decimals);
      QString s = text::Format::floatToStr(v.toDouble());
      QChar sep = text::Format::decimalSeparator();
      if (sep != QLatin1Char('.')) s.replace(sep, QLatin1Char('.'));
      return s;
    }
    case FieldType::Time: {
      QTime t = v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
      return t.isValid() ? t.toString(QStringLiteral("h:mm:ss")) : QString();
    }
    case FieldType::DateTime: {
      QDateTime dt = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0))
                                                     : v.toDateTime();
      if (!dt.isValid()) return QString();
      QString s = dt.date().toString(QStringLiteral("dd/MM/yyyy"));
      if (dt.time() != QTime(0, 0)) s += QLatin1Char(' ') + dt.time().toString(QStringLiteral("h:mm:ss"));
      return s;
    }
    default: return QString();
  }
}

// The file's bytes, laid one after another into one buffer: a value of
// ASCII characters is copied as it is, any other goes through the code page
// conversion (which maps each character on its own, so a value converted
// alone gives the bytes the whole text would).
class Bytes {
 public:
  void reserve(qsizetype n) {
    if (n > out_.size()) out_.resize(n);
  }
  qsizetype size() const { return n_; }
  void put(char c) { *grow(1) = c; }
  void put(const char* s, qsizetype n) { std::memcpy(grow(n), s, size_t(n)); }
  // Room for n more bytes at the end, to be written.
  char* grow(qsizetype n) {
    if (n_ + n > out_.size()) out_.resize(std::max(n_ + n, 2 * out_.size() + 256));
    char* at = out_.data() + n_;
    n_ += n;
    return at;
  }
  // The n bytes written at off again, at the end.
  void repeat(qsizetype off, qsizetype n) {
    char* to = grow(n);
    std::memcpy(to, out_.constData() + off, size_t(n));
  }
  // A value quoted, a quote inside doubled; with escape, the escapes of a
  // text applied first.
  void quoted(QStringView s, bool escape) {
    const qsizetype at = n_;
    char* o = grow(s.size() + 2);
    *o++ = '"';
    for (const QChar ch : s) {
      const char16_t c = ch.unicode();
      if (c >= 0x80 || c == '"' || (escape && (c == '%' || c == 0 || c == '\n' || c == '\r'))) {
        n_ = at;
        converted(s, escape);
        return;
      }
      *o++ = char(c);
    }
    *o = '"';
  }
  QByteArray take() {
    out_.truncate(n_);
    n_ = 0;
    return std::move(out_);
  }

 private:
  void converted(QStringView s, bool escape) {
    const QString e = escape ? escapeText(s) : s.toString();
    QString q;
    q.reserve(e.size() + 8);
    q += QLatin1Char('"');
    qsizetype from = 0;
    for (qsizetype i = 0; i < e.size(); ++i) {
      if (e[i] != QLatin1Char('"')) continue;
      q += QStringView(e).mid(from, i + 1 - from);
      q += QLatin1Char('"');
      from = i + 1;
    }
    q += QStringView(e).mid(from);
    q += QLatin1Char('"');
    const QByteArray b = text::toCp1250(q);
    put(b.constData(), b.size());
  }

  QByteArray out_;  // its first n_ bytes written
  qsizetype n_ = 0;
};

// A number of the field's fixed decimals, or a whole number of the general
// form as its digits, straight into the bytes; false when it needs the
// general form's text.
bool writeFloat(Bytes& out, int decimals, double d) {
  char b[text::kWriteRoom];
  int n = -1;
  if (decimals >= 0 && decimals <= 15 && std::isfinite(d)) n = text::writeHalfAway(d, decimals, b);
  else if (decimals < 0 && std::fabs(d) < 1e15 && std::trunc(d) == d)
    n = int(std::to_chars(b, b + sizeof b, qint64(d)).ptr - b);
  if (n < 0) return false;
  char* o = out.grow(n + 2);
  *o++ = '"';
  std::memcpy(o, b, size_t(n));
  o[n] = '"';
  return true;
}

// The Gregorian year, month and day of a Julian day from 1 January 4713
// BC on (the day numbers QDate counts by).
void civilDate(qint64 jd, int& y, int& m, int& d) {
  const qint64 a = jd + 32044;
  const qint64 b = (4 * a + 3) / 146097;
  const qint64 c = a - 146097 * b / 4;
  const qint64 e4 = (4 * c + 3) / 1461;
  const qint64 e = c - 1461 * e4 / 4;
  const qint64 mm = (5 * e + 2) / 153;
  d = int(e - (153 * mm + 2) / 5 + 1);
  m = int(mm + 3 - 12 * (mm / 10));
  y = int(100 * b + e4 - 4800 + mm / 10);
}

// "dd/mm/yyyy", nothing for a date that is not valid.
void writeDate(Bytes& out, const QDate& d) {
  if (!d.isValid()) return;
  int y = 0, m = 0, day = 0;
  const qint64 jd = d.toJulianDay();
  if (jd >= 0) civilDate(jd, y, m, day);
  if (y < 1 || y > 9999) {
    out.quoted(d.toString(QStringLiteral("dd/MM/yyyy")), false);
    return;
  }
  const char t[] = {'"', char('0' + day / 10), char('0' + day % 10), '/',
                    char('0' + m / 10), char('0' + m % 10), '/',
                    char('0' + y / 1000), char('0' + y / 100 % 10),
                    char('0' + y / 10 % 10), char('0' + y % 10), '"'};
  out.put(t, qsizetype(std::size(t)));
}

// The cell of one value of a saved field (quoted), nothing when the file
// leaves it empty.
void appendCell(Bytes& out, const FieldDef& f, int decimals, const QVariant& v) {
  // The forms a row holds its values in, written without the general
  // tests below: a text or date held as such is written when it is not
  // empty or not valid (what those tests let through), a number or truth
  // value when the value is not one made of its type alone (null).
  const int held = v.data_ptr().typeId();  // without a call into the library
  if (held == QMetaType::QString && (f.type == FieldType::Text || f.type == FieldType::Memo)) {
    const QString& s = *static_cast<const QString*>(v.constData());
    if (!s.isEmpty()) out.quoted(s, true);
    return;
  }
  if (held == QMetaType::QDate && f.type == FieldType::Date) {
    writeDate(out, *static_cast<const QDate*>(v.constData()));
    return;
  }
  const bool isNull = v.data_ptr().is_null;
  if (held == QMetaType::Double && f.type == FieldType::Float && !isNull &&
      writeFloat(out, decimals, *static_cast<const double*>(v.constData())))
    return;
  if (held == QMetaType::Bool && f.type == FieldType::Boolean && !isNull) {
    if (*static_cast<const bool*>(v.constData())) out.put("\"True\"", 6);
    else out.put("\"False\"", 7);
    return;
  }
  if (!v.isValid() || v.isNull()) return;
  switch (f.type) {
    case FieldType::Text:
    case FieldType::Memo: {
      const QString s = v.toString();
      if (!s.isEmpty()) out.quoted(s, true);
      return;
    }
    case FieldType::Date:
      writeDate(out, v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate());
      return;
    case FieldType::Boolean:
      if (v.toBool()) out.put("\"True\"", 6);
      else out.put("\"False\"", 7);
      return;
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc: {
      char b[24];
      const auto r = std::to_chars(b, b + sizeof b, v.toLongLong());
      out.put('"');
      out.put(b, r.ptr - b);
      out.put('"');
      return;
    }
    case FieldType::Blob: return;
    case FieldType::Float:
      break;  // a double was written above; another value by its text
    default: break;
  }
  const QString t = fileText(f, decimals, v);
  if (!t.isNull()) out.quoted(t, false);
}

}  // namespace

QByteArray MemTable::textFileBytes() {
  const auto& rows = order();  // every row, in the current order
  Bytes out;
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (i) out.put(',');
    out.quoted(fields_[i].label.isEmpty() ? fields_[i].name : fields_[i].label, false);
  }
  out.put(",\r\n", 3);
  out.reserve(out.size() * qsizetype(rows.size() + 1));
  std::vector<int> decimals;  // of each field's display format, read once
  decimals.reserve(fields_.size());
  for (const FieldDef& f : fields_) decimals.push_back(text::Format::fixedDecimals(f.displayFormat));
  std::vector<char> inFile;  // whether a field's values are written, read once
  inFile.reserve(fields_.size());
  for (const FieldDef& f : fields_) inFile.push_back(saved(f));
  // The cell written last in each field, by what it was written from: a
  // value the same as it (a text of the same memory, a date or a number of
  // the same bits) is the same cell, its bytes copied. Without calculated
  // fields no value changes while the rows are written, so a text's memory
  // stays its own.
  struct Last {
    enum Kind : char { None, Text, Date, Real } kind = None;
    const void* at = nullptr;
    qint64 bits = 0;
    qsizetype off = 0, len = 0;
  };
  std::vector<Last> last(calc_ ? 0 : fields_.size());
  for (Row* r : rows) {
    computeCalc(r->vals);
    const QVariant* vals = std::as_const(r->vals).constData();  // read, never detached
    for (size_t i = 0; i < fields_.size(); ++i) {
      if (i) out.put(',');
      if (!inFile[i]) continue;
      if (last.empty()) {
        appendCell(out, fields_[i], decimals[i], vals[i]);
        continue;
      }
      const QVariant::Private& d = vals[i].data_ptr();
      Last seen;
      switch (d.typeId()) {
        case QMetaType::QString: {
          const QString& t = *static_cast<const QString*>(d.storage());
          seen = {Last::Text, t.constData(), t.size()};
          break;
        }
        case QMetaType::QDate:
          if (!d.is_null) seen = {Last::Date, nullptr, static_cast<const QDate*>(d.storage())->toJulianDay()};
          break;
        case QMetaType::Double:
          if (!d.is_null) {
            seen = {Last::Real, nullptr, 0};
            std::memcpy(&seen.bits, d.storage(), sizeof(double));
          }
          break;
        default: break;
      }
      Last& l = last[i];
      if (seen.kind != Last::None && seen.kind == l.kind && seen.at == l.at && seen.bits == l.bits) {
        out.repeat(l.off, l.len);
        continue;
      }
      seen.off = out.size();
      appendCell(out, fields_[i], decimals[i], vals[i]);
      seen.len = out.size() - seen.off;
      l = seen;
    }
    out.put(",\r\n", 3);
  }
  return out.take();
}

void MemTable::saveToTextFile(const QString& path, bool sync) {
  QString error;
  if (!file::writeWhole(path, textFileBytes(), &error, sync)) throw Error(error);
}

}  // namespace mem
