#include "platform/db/table.h"

#include <algorithm>
#include <cstring>

#include <QScopeGuard>

#include "platform/db/collation.h"
#include "platform/db/database.h"

namespace db {

namespace {

// The text a value holds (empty for an empty value), without a copy when
// it holds a text.
struct TextOf {
  QString copy;
  QStringView view;
  explicit TextOf(const QVariant& v) {
    if (v.data_ptr().typeId() == QMetaType::QString) {
      view = *static_cast<const QString*>(v.constData());
    } else if (v.isValid() && !v.isNull()) {
      copy = v.toString();
      view = copy;
    }
  }
};

// UTF-16 texts in the order of their code points, which is the order of
// their UTF-8 bytes (the stored order of codes): a surrogate pair stands
// for a code point above every unit of the basic plane.
int compareCodePoints(QStringView a, QStringView b) {
  const qsizetype n = std::min(a.size(), b.size());
  const char16_t* p = a.utf16();
  const char16_t* q = b.utf16();
  for (qsizetype i = 0; i < n; ++i) {
    char16_t x = p[i], y = q[i];
    if (x == y) continue;
    if (x >= 0xD800 && y >= 0xD800) {
      // Surrogates (D800-DFFF) go above E000-FFFF.
      x = char16_t(x >= 0xE000 ? x - 0x800 : x + 0x2000);
      y = char16_t(y >= 0xE000 ? y - 0x800 : y + 0x2000);
    }
    return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// A field that a cursor reading only some fields was not asked for: no
// filter takes it for a row that fails.
class FieldNotRead : public Error {
 public:
  using Error::Error;
};

}  // namespace

int compareTexts(QStringView a, QStringView b, Collation c) {
  return c == Collation::Czech ? czechCompare(a, b) : compareCodePoints(a, b);
}

int compareValues(const QVariant& a, const QVariant& b, FieldType t, Collation c) {
  if (t == FieldType::Text || t == FieldType::Memo) {
    const TextOf as(a), bs(b);
    return compareTexts(as.view, bs.view, c);
  }
  bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
  if (an || bn) return an && bn ? 0 : an ? -1 : 1;
  switch (t) {
    case FieldType::Float: {
      double x = a.toDouble(), y = b.toDouble();
      return x < y ? -1 : x > y ? 1 : 0;
    }
    case FieldType::Date: {
      qint64 x = a.toDate().toJulianDay(), y = b.toDate().toJulianDay();
      return x < y ? -1 : x > y ? 1 : 0;
    }
    case FieldType::Time: {
      int x = a.toTime().msecsSinceStartOfDay(), y = b.toTime().msecsSinceStartOfDay();
      return x < y ? -1 : x > y ? 1 : 0;
    }
    case FieldType::DateTime: {
      QDateTime x = a.toDateTime(), y = b.toDateTime();
      return x < y ? -1 : x > y ? 1 : 0;
    }
    default: {
      qint64 x = a.toLongLong(), y = b.toLongLong();
      return x < y ? -1 : x > y ? 1 : 0;
    }
  }
}

// Whether an edited value is the one read from the store, as the store keeps
// it (an empty text is ""; a number compares by its bits; a date and time
// by its wall-clock value, which is what is stored). When in doubt: changed.
static bool sameValue(const QVariant& a, const QVariant& b, FieldType t) {
  // Two values of the column's own type (as read and as edited) compare as
  // they are, without a conversion: a number by its bits, a text by its
  // characters (the same memory is the same text).
  const QVariant::Private& pa = a.data_ptr();
  const QVariant::Private& pb = b.data_ptr();
  if (!pa.is_null && !pb.is_null) {
    const int type = pa.typeId();
    if (type == pb.typeId()) {
      const void* x = pa.storage();
      const void* y = pb.storage();
      switch (type) {
        case QMetaType::Double:
          if (t == FieldType::Float) return memcmp(x, y, sizeof(double)) == 0;
          break;
        case QMetaType::QString:
          if (t == FieldType::Text || t == FieldType::Memo) {
            const QString& u = *static_cast<const QString*>(x);
            const QString& v = *static_cast<const QString*>(y);
            return u.size() == v.size() && (u.constData() == v.constData() || u == v);
          }
          break;
        case QMetaType::Int:
          if (t == FieldType::SmallInt || t == FieldType::Integer || t == FieldType::AutoInc)
            return *static_cast<const int*>(x) == *static_cast<const int*>(y);
          break;
        case QMetaType::Bool:
          if (t == FieldType::Boolean) return *static_cast<const bool*>(x) == *static_cast<const bool*>(y);
          break;
        case QMetaType::QDate:
          if (t == FieldType::Date) return *static_cast<const QDate*>(x) == *static_cast<const QDate*>(y);
          break;
        default: break;
      }
    }
  }
  // Two numbers as such compare by their bits at once.
  if (t == FieldType::Float && a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double)
    return memcmp(a.constData(), b.constData(), sizeof(double)) == 0;
  bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
  if (t == FieldType::Text || t == FieldType::Memo) {
    // Two texts compare as they are, without copies.
    if (!an && !bn && a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
      return *static_cast<const QString*>(a.constData()) ==
             *static_cast<const QString*>(b.constData());
    return (an ? QString() : a.toString()) == (bn ? QString() : b.toString());
  }
  if (an || bn) return an && bn;
  switch (t) {
    case FieldType::Float: {
      double x = a.toDouble(), y = b.toDouble();
      return memcmp(&x, &y, sizeof x) == 0;
    }
    case FieldType::Blob: return a.toByteArray() == b.toByteArray();
    case FieldType::Boolean: return a.toBool() == b.toBool();
    case FieldType::Date: return a.toDate() == b.toDate();
    case FieldType::Time: return a.toTime() == b.toTime();
    case FieldType::DateTime: {
      QDateTime x = a.toDateTime(), y = b.toDateTime();
      return x.isValid() == y.isValid() && x.date() == y.date() && x.time() == y.time();
    }
    default: return a.toLongLong() == b.toLongLong();
  }
}

Table::Table(Database& db, const QString& key) : db_(db), key_(key) {
  def_ = db.table(key);
  if (!def_) throw Error(QStringLiteral("Tabulka '%1' není deklarována").arg(key));
  buildColumns();
  buildIndex();
}

void Table::buildColumns() {
  blankDef_ = nullptr;  // the declaration may be another now
  derived_ = false;
  derivedFields_.clear();
  spareVals_.clear();
  colOf_.assign(def_->fields.size(), -1);
  const auto& cols = storedFields(*def_);
  for (size_t c = 0; c < cols.size(); ++c) colOf_[size_t(cols[c])] = int(c);
  for (size_t i = 0; i < def_->fields.size(); ++i)
    if (!def_->fields[i].isStored()) derivedFields_.push_back(int(i));
  derived_ = !derivedFields_.empty();
  storedFirst_ = true;
  for (size_t c = 0; c < cols.size(); ++c) storedFirst_ = storedFirst_ && cols[c] == int(c);
  lookups_ = false;
  for (const FieldDef& f : def_->fields) lookups_ = lookups_ || f.isLookup();
  curValues_.assign(def_->fields.size(), QVariant());
  curStamp_.assign(def_->fields.size(), 0);
  buildReadSet();
}

// The columns a cursor reading only some fields reads: those named and the
// current index's, which its moves compare.
void Table::buildReadSet() {
  fieldRead_.clear();
  readSet_.reset();
  derivedRead_ = false;
  if (namedFields_.empty()) return;
  std::vector<int> cols;
  fieldRead_.assign(def_->fields.size(), 0);
  auto readField = [&](int field) {
    if (field < 0 || field >= int(colOf_.size())) return;
    if (colOf_[size_t(field)] < 0) {
      // Calculated from the row (setUsedFields only).
      if (writesNamed_) {
        fieldRead_[size_t(field)] = 1;
        derivedRead_ = true;
      }
      return;
    }
    fieldRead_[size_t(field)] = 1;
    cols.push_back(colOf_[size_t(field)]);
  };
  for (int f : namedFields_) readField(f);
  for (const auto& c : ix_) readField(c.field);
  readSet_ = makeColumnSet(*def_, std::move(cols));
}

void Table::setReadOnlyFields(const QStringList& fields) { nameFields(fields, false); }

void Table::setUsedFields(const QStringList& fields) { nameFields(fields, true); }

void Table::nameFields(const QStringList& fields, bool writable) {
  std::vector<int> named;
  for (const QString& name : fields) {
    const int fi = def_->fieldIndex(name);
    if (fi < 0) throw Error(QStringLiteral("%1: pole '%2' nenalezeno").arg(tableName(), name));
    if (!writable && !def_->fields[size_t(fi)].isStored())
      throw Error(QStringLiteral("%1: pole '%2' se neukládá, samo je číst nelze").arg(tableName(), name));
    named.push_back(fi);
  }
  if (active()) checkBrowse();
  namedFields_ = std::move(named);
  namedNames_ = namedFields_.empty() ? QStringList() : fields;
  writesNamed_ = writable && !namedFields_.empty();
  buildReadSet();
  if (!active()) return;
  // The rows read so far hold other columns.
  clearAhead();
  marks_.clear();
  forgetCurrentValues();
  if (cur_.id < 0 || !gotoBookmark(bookmark())) edge(true);
  notifyChanged();
}

void Table::refuseWrite(bool removing) const {
  if (readSet_ && (removing || !writesNamed_))
    throw Error(QStringLiteral("Tabulka %1 je otevřena jen ke čtení vybraných polí, zapisovat do ní nelze")
                    .arg(tableName()),
                Fault::Refused);
}

Table::~Table() = default;

const TableDef& Table::def() const { return *def_; }
QString Table::tableName() const {
  // The name follows the branch code, which changes only with a store choice.
  if (nameBranch_ != db_.branchCode() || name_.isEmpty()) {
    nameBranch_ = db_.branchCode();
    name_ = def_->physicalName(nameBranch_);
  }
  return name_;
}
const std::vector<FieldDef>& Table::fieldDefs() const { return def_->fields; }

bool Table::fail(const QString& msg, Fault f) {
  lastError_ = msg;
  lastFault_ = f;
  return false;
}

// A write the engine refused: the message names the table once (the one
// whose write failed, when a later statement reports an update sent ahead).
bool Table::writeFailed(const QString& err) {
  const Failure& f = db_.engine().lastFailure();
  const Fault kind = f.fault == Fault::None ? Fault::Other : f.fault;
  // The transaction did not begin: its reason, as the start would give it.
  if (f.beginning) return fail(err, kind);
  if (kind == Fault::Duplicate)
    return fail(QStringLiteral("Záznam s tímto klíčem v tabulce %1 již existuje").arg(tableName()), kind);
  return fail(writeFailedText(f.table.isEmpty() ? tableName() : f.table, err), kind);
}

// A read the engine refused: a write sent ahead that failed names its table.
QString Table::readFailed(const QString& err) const {
  const Failure& f = db_.engine().lastFailure();
  return f.table.isEmpty() || f.fault == Fault::Missing || f.beginning ? err : writeFailedText(f.table, err);
}

// The row as stored now replaces the one this cursor read, in browse state:
// an edit or removal was refused as the row had been changed meanwhile.
void Table::showStored(const BlockPtr& stored) {
  buffer_ = QVariantList();
  editFrom_ = QVariantList();
  derivedStale_ = false;
  gen_ = generation();
  clearAhead();
  marks_.clear();
  if (stored && stored->rows() > 0) setCurrent(toRow(stored, 0));
  setState(State::Browse);
  notifyChanged();
}

void Table::requireActive() const {
  if (state_ == State::Inactive)
    throw Error(QStringLiteral("Tabulka %1 není otevřena").arg(tableName()));
}

void Table::checkBrowse() {
  if (state_ == State::Edit || state_ == State::Insert) {
    if (!post()) throw Error(lastError_);
  }
}

// ---- open, close, index

bool Table::prepareOpen() {
  def_ = db_.table(key_);
  if (!def_) return fail(QStringLiteral("Tabulka '%1' není deklarována").arg(key_));
  if (!db_.isOpen()) return fail(QStringLiteral("Databáze není otevřena"));
  if (!db_.ensureAll()) return fail(db_.lastError(), db_.lastFault());
  if (def_->madeWhenMissing) {
    const QString why = db_.unmade(key_);
    if (!why.isEmpty())
      return fail(QStringLiteral("Tabulka %1 v databázi chybí: %2").arg(tableName(), why), Fault::Missing);
  }
  // The fields named are found again in the declaration (it may have been made anew).
  if (!namedNames_.isEmpty()) {
    std::vector<int> named;
    for (const QString& name : namedNames_) {
      const int fi = def_->fieldIndex(name);
      if (fi < 0) return fail(QStringLiteral("%1: pole '%2' nenalezeno").arg(tableName(), name));
      named.push_back(fi);
    }
    namedFields_ = std::move(named);
  }
  buildColumns();
  buildIndex();
  buildRange();
  lookupCache_.clear();
  setState(State::Browse);
  gen_ = generation();
  clearAhead();
  return true;
}

bool Table::open() {
  if (active()) return true;
  if (!prepareOpen()) return false;
  // A cursor is mostly set on a range or a key next: it reads only its
  // first row now, and its read-ahead begins with the first step.
  fetchSize_ = 1;
  try {
    edge(true);
  } catch (...) {
    // Not read, not open: the next open() reads it again.
    fetchSize_ = 16;
    close();
    throw;
  }
  fetchSize_ = 16;
  notifyChanged();
  return true;
}

bool Table::openWithCommit() {
  commitRead_.reset();
  if (active() || !prepareOpen()) return false;
  Select s = leadSelect({}, true, 1);
  const bool plain = !filter_ && !rangeResidual_ && nullAlternative(s) < 0;
  close();  // until the commit has brought its row
  if (!plain) return false;
  auto r = std::make_shared<Engine::ReadWithCommit>();
  r->select = std::move(s);
  if (!db_.engine().readWithCommit(r)) return false;
  commitRead_ = std::move(r);
  return true;
}

bool Table::openedWithCommit() {
  const std::shared_ptr<Engine::ReadWithCommit> r = std::move(commitRead_);
  commitRead_.reset();
  if (active()) return true;
  if (!r || !r->done || !r->rows || !prepareOpen()) return open();
  standOnFirst(r->rows);
  return true;
}

void Table::close() {
  if (!active()) return;
  wholeRange_ = false;
  marks_.clear();
  setState(State::Inactive);
  cur_ = Row();
  forgetCurrentValues();
  buffer_.clear();
  derivedStale_ = false;
  clearAhead();
  eof_ = bof_ = true;
  notifyChanged();
}

void Table::buildIndex() {
  bofGen_ = ~quint64(0);  // the first row of another order is another row
  ix_.clear();
  ixUnique_ = false;
  ixHasId_ = false;
  if (indexName_.isEmpty()) return;
  const IndexDef* ix = def_->index(indexName_);
  if (!ix) return;
  const auto& cols = storedFields(*def_);
  for (const auto& f : ix->fields) {
    int fi = def_->fieldIndex(f.field);
    if (fi < 0) throw Error(QStringLiteral("Index %1 tabulky %2: pole %3 neexistuje")
                                .arg(ix->name, tableName(), f.field));
    int col = int(std::find(cols.begin(), cols.end(), fi) - cols.begin());
    ix_.push_back({fi, col, f.descending, f.collation});
  }
  ixUnique_ = ix->unique;
  ixHasId_ = false;
  for (const auto& c : ix_) ixHasId_ = ixHasId_ || c.field == def_->autoIncField();
  buildReadSet();
}

bool Table::setIndex(const QString& name) {
  if (!name.isEmpty() && !def_->index(name))
    throw Error(QStringLiteral("Tabulka %1 nemá index '%2'").arg(tableName(), name));
  if (active()) checkBrowse();
  indexName_ = name.isEmpty() ? QString() : def_->index(name)->name;
  buildIndex();
  rangeOn_ = false;
  rangeFrom_.clear();
  rangeTo_.clear();
  buildRange();
  if (active()) {
    clearAhead();
    if (cur_.id < 0) edge(true);
    notifyChanged();
  }
  return true;
}

QString Table::indexName() const { return indexName_; }

QStringList Table::indexFields() const {
  QStringList r;
  for (const auto& c : ix_) r << def_->fields[size_t(c.field)].name;
  return r;
}

std::vector<OrderCol> Table::order(bool forward) const {
  std::vector<OrderCol> o;
  order(forward, o);
  return o;
}

void Table::order(bool forward, std::vector<OrderCol>& o) const {
  o.clear();
  for (const auto& c : ix_) o.push_back({c.column, forward ? c.desc : !c.desc, c.coll});
  o.push_back({-1, !forward, Collation::Binary});
}

Op Table::after(bool desc, bool forward, bool inclusive) const {
  bool up = forward != desc;  // values grow in the direction of the move
  return up ? (inclusive ? Op::Ge : Op::Gt) : (inclusive ? Op::Le : Op::Lt);
}

QVariantList Table::coerceKey(const QVariantList& values) const {
  QVariantList r;
  r.reserve(std::min(values.size(), qsizetype(ix_.size())));
  for (int i = 0; i < values.size() && i < int(ix_.size()); ++i)
    r << Dataset::searchValue(def_->fields[size_t(ix_[size_t(i)].field)], values[i]);
  return r;
}

QVariantList Table::keyOf(const Row& r) const {
  QVariantList k;
  for (const auto& c : ix_) k << get(r, c.field);
  return k;
}

// ---- range

void Table::buildRange() {
  bofGen_ = ~quint64(0);
  marks_.clear();
  rangeConds_.clear();
  rangeFixed_ = 0;
  rangeResidual_ = false;
  if (!rangeOn_) return;
  rangeConditions(rangeFrom_, rangeTo_, rangeConds_, rangeFixed_, rangeResidual_);
}

void Table::rangeConditions(const QVariantList& from, const QVariantList& to,
                            std::vector<Cond>& conds, int& fixed, bool& residual) const {
  conds.clear();
  residual = false;
  int j = 0;
  while (j < from.size() && j < to.size() && j < int(ix_.size())) {
    const IxCol& c = ix_[size_t(j)];
    FieldType t = def_->fields[size_t(c.field)].type;
    if (compareValues(from[j], to[j], t, c.coll) != 0) break;
    conds.push_back({c.column, Op::Eq, from[j], c.coll});
    ++j;
  }
  fixed = j;
  if (j < int(ix_.size())) {
    const IxCol& c = ix_[size_t(j)];
    if (j < from.size()) conds.push_back({c.column, c.desc ? Op::Le : Op::Ge, from[j], c.coll});
    if (j < to.size()) conds.push_back({c.column, c.desc ? Op::Ge : Op::Le, to[j], c.coll});
    residual = from.size() > j + 1 || to.size() > j + 1;
  }
}

bool Table::inRange(const Row& r) {
  if (!rangeResidual_) return true;
  auto cmp = [&](const QVariantList& bound) {
    for (int i = 0; i < bound.size() && i < int(ix_.size()); ++i) {
      const IxCol& c = ix_[size_t(i)];
      int x = compareValues(get(r, c.field), bound[i], def_->fields[size_t(c.field)].type, c.coll);
      if (c.desc) x = -x;
      if (x) return x;
    }
    return 0;
  };
  return cmp(rangeFrom_) >= 0 && cmp(rangeTo_) <= 0;
}

void Table::setRange(const QVariantList& from, const QVariantList& to) {
  requireActive();
  checkBrowse();
  rangeOn_ = true;
  rangeFrom_ = coerceKey(from);
  rangeTo_ = coerceKey(to);
  buildRange();
  clearAhead();
  edge(true);
  notifyChanged();
}

void Table::cancelRange() {
  if (!rangeOn_) return;
  rangeOn_ = false;
  rangeFrom_.clear();
  rangeTo_.clear();
  buildRange();
  if (!active()) return;
  clearAhead();
  if (cur_.id < 0) edge(true);
  notifyChanged();
}

void Table::filterChanged() {
  marks_.clear();
  if (!active()) return;
  clearAhead();
  if (cur_.id < 0 || !valid(cur_)) edge(true);
  notifyChanged();
}

// ---- rows

Table::Row Table::toRow(const BlockPtr& b, int at) {
  Row r;
  r.id = b->id(at);
  r.block = b;
  r.at = at;
  if (derived_ && (!readSet_ || derivedRead_)) {
    // The values of the row the cursor left hold this one's: a row read
    // from the store has no other values there than its derived ones.
    if (spareVals_.size() == qsizetype(def_->fields.size()) && spareVals_.isDetached()) {
      r.vals = std::move(spareVals_);
      for (int f : derivedFields_) r.vals[f] = QVariant();
    } else {
      r.vals.resize(qsizetype(def_->fields.size()));
    }
    // A calculation from the row's own fields is made when one of its
    // fields is first read (a row only passed over or searched through is
    // never computed); a field looked up in another table is read with the
    // row, as that table stands then.
    // A new row just written is computed as it was written.
    if (lookups_ || state_ == State::Insert) computeDerived(r);
    else r.derivedDue = true;
  }
  return r;
}

void Table::computeDue(const Row& r) const {
  if (!r.derivedDue) return;
  Row& row = const_cast<Row&>(r);
  row.derivedDue = false;
  try {
    const_cast<Table*>(this)->computeDerived(row);
  } catch (...) {
    row.derivedDue = true;  // a calculation that cannot be made fails each read
    throw;
  }
}

QVariant Table::get(const Row& r, int field) const {
  const int col = colOf_[size_t(field)];
  if (r.block && col >= 0) return r.block->value(r.at, col);
  if (col < 0) computeDue(r);
  return r.vals.value(field);
}

QVariantList Table::valuesOf(const Row& r) const {
  computeDue(r);
  if (!r.block) {
    QVariantList v = r.vals;
    if (v.size() < qsizetype(def_->fields.size())) v.resize(qsizetype(def_->fields.size()));
    return v;
  }
  QVariantList v;
  v.reserve(qsizetype(def_->fields.size()));
  for (int i = 0; i < int(def_->fields.size()); ++i) v << get(r, i);
  return v;
}

void Table::setIn(Row& r, int field, const QVariant& v) {
  if (r.block && colOf_[size_t(field)] >= 0) {
    // A stored value changed by a calculation: the row keeps its own values.
    r.vals = valuesOf(r);
    r.block.reset();
  }
  if (r.vals.size() <= field) r.vals.resize(qsizetype(def_->fields.size()));
  r.vals[field] = v;
}

QVariant Table::lookupValue(const FieldDef& f, const Row& r) {
  QString cacheKey = f.name;
  QVariantList keys;
  for (const auto& k : f.lookupKeys) {
    const int fi = def_->fieldIndex(k);
    QVariant v = fi >= 0 ? get(r, fi) : QVariant();
    keys << v;
    cacheKey += QChar(1) + v.toString();
  }
  auto it = lookupCache_.constFind(cacheKey);
  if (it != lookupCache_.constEnd()) return it.value();
  QVariant result;
  const TableDef* ld = db_.table(f.lookupTable);
  const IndexDef* ix = ld ? ld->index(f.lookupIndex) : nullptr;
  if (ix && db_.isOpen()) {
    const auto& cols = storedFields(*ld);
    Select s;
    s.def = ld;
    s.table = ld->physicalName(db_.branchCode());
    for (int i = 0; i < keys.size() && i < int(ix->fields.size()); ++i) {
      int fi = ld->fieldIndex(ix->fields[size_t(i)].field);
      int col = int(std::find(cols.begin(), cols.end(), fi) - cols.begin());
      s.conds.push_back({col, Op::Eq, Dataset::searchValue(ld->fields[size_t(fi)], keys[i]),
                         ix->fields[size_t(i)].collation});
    }
    s.limit = 1;
    BlockPtr out;
    QString err;
    int rf = ld->fieldIndex(f.lookupResult);
    if (rf >= 0 && db_.engine().select(s, out, &err) && out->rows() > 0) {
      int col = int(std::find(cols.begin(), cols.end(), rf) - cols.begin());
      if (col < int(cols.size())) result = out->value(0, col);
    }
  }
  if (lookupCache_.size() > 2000) lookupCache_.clear();
  lookupCache_.insert(cacheKey, result);
  return result;
}

void Table::computeDerived(Row& r) {
  r.derivedDue = false;
  if (!derived_) return;
  if (r.vals.size() < qsizetype(def_->fields.size())) r.vals.resize(qsizetype(def_->fields.size()));
  for (size_t i = 0; i < def_->fields.size(); ++i) {
    const FieldDef& f = def_->fields[i];
    if (f.isLookup()) r.vals[qsizetype(i)] = lookupValue(f, r);
  }
  if (def_->calc) {
    calcRan_ = true;
    const Row* pv = view_;
    Row* pm = viewMut_;
    bool was = inCalc_;
    view_ = &r;
    viewMut_ = &r;
    inCalc_ = true;
    try {
      def_->calc(*this);
    } catch (const FieldNotRead&) {
      // A calculation reading a field the cursor does not read is the
      // caller's error: its figure is never taken as empty.
      inCalc_ = was;
      view_ = pv;
      viewMut_ = pm;
      throw;
    } catch (...) {
      // A calculation that fails leaves its fields empty; the stored
      // fields of the row stay readable.
    }
    inCalc_ = was;
    view_ = pv;
    viewMut_ = pm;
  }
}

void Table::computeDerived(QVariantList& vals) {
  if (!derived_) return;
  // An edit buffer of a cursor naming no calculated field holds only some
  // of their inputs: nothing there is calculated.
  if (readSet_ && !derivedRead_ && state_ == State::Edit) return;
  Row r;
  r.vals = std::move(vals);
  computeDerived(r);
  vals = std::move(r.vals);
}

// The edit buffer's calculated fields as its fields stand now, when a field
// was set since they were computed.
void Table::settleDerived() const {
  if (!derivedStale_ || inCalc_) return;
  derivedStale_ = false;
  auto* self = const_cast<Table*>(this);
  self->computeDerived(self->buffer_);
}

bool Table::valid(const Row& r) {
  if (!inRange(r)) return false;
  if (!filter_) return true;
  const Row* pv = view_;
  view_ = &r;
  bool ok = false;
  try {
    ok = filter_(*this);
  } catch (const FieldNotRead&) {
    view_ = pv;
    throw;
  } catch (...) {
    // The filters test the row's own values; one that cannot (a field the
    // row lacks) lets the row out, as the filter would.
    ok = false;
  }
  view_ = pv;
  return ok;
}

QVariant Table::value(int field) const {
  if (field < 0 || field >= int(def_->fields.size()))
    throw Error(QStringLiteral("%1: neplatné číslo pole %2").arg(tableName()).arg(field));
  // A new row holds every field it is given.
  if (!fieldRead_.empty() && !fieldRead_[size_t(field)] && state_ != State::Insert)
    throw FieldNotRead(QStringLiteral("%1: pole %2 se tímto kurzorem nečte")
                           .arg(tableName(), def_->fields[size_t(field)].name));
  if (view_) return get(*view_, field);
  if (state_ == State::Edit || state_ == State::Insert) {
    // A stored field of the buffer is as it was set: the calculated ones
    // wait until one of them is read, unless the calculation has been seen
    // setting a stored field.
    if (colOf_[size_t(field)] < 0 || !calcKnownPure()) settleDerived();
    return buffer_.value(field);
  }
  if (cur_.id < 0) {
    FieldType t = def_->fields[size_t(field)].type;
    return t == FieldType::Text || t == FieldType::Memo ? QVariant(QString()) : QVariant();
  }
  return currentValue(field);
}

// A field is converted once per row, however often it is read.
const QVariant& Table::currentValue(int field) const {
  QVariant& v = curValues_[size_t(field)];
  if (curStamp_[size_t(field)] == rowStamp_) return v;
  const int col = colOf_[size_t(field)];
  bool done = false;
  if (cur_.block && col >= 0) {
    const FieldType t = def_->fields[size_t(field)].type;
    if (t == FieldType::Text || t == FieldType::Memo) {
      if (v.typeId() != QMetaType::QString) v = QVariant(QString());
      done = cur_.block->text(cur_.at, col, *static_cast<QString*>(v.data()));
    }
  }
  if (!done) v = get(cur_, field);
  curStamp_[size_t(field)] = rowStamp_;
  return v;
}

void Table::forgetCurrentValues() const {
  if (++rowStamp_ == 0) {  // the stamps went round: none may match a new row by chance
    std::fill(curStamp_.begin(), curStamp_.end(), 0);
    rowStamp_ = 1;
  }
}

// The stored column of a field read from the current row's block, or -1
// when the read goes through value() (a row being computed or filtered,
// the edit buffer, no row, a derived field, a field not read).
int Table::storedColumnOfCurrent(int field) const {
  if (field < 0 || field >= int(colOf_.size()) || view_ || !cur_.block || cur_.id < 0 ||
      state_ == State::Edit || state_ == State::Insert)
    return -1;
  if (!fieldRead_.empty() && !fieldRead_[size_t(field)]) return -1;
  return colOf_[size_t(field)];
}

QString Table::stringValue(int field) const {
  if (storedColumnOfCurrent(field) >= 0) {
    const FieldType t = def_->fields[size_t(field)].type;
    if (t == FieldType::Text || t == FieldType::Memo) {
      const QVariant& v = currentValue(field);
      if (v.typeId() == QMetaType::QString) return *static_cast<const QString*>(v.constData());
      return stringOf(def_->fields[size_t(field)], v);
    }
  }
  return Dataset::stringValue(field);
}

// A text's bytes as the engine delivered them: the cursor's value() decodes
// the same bytes.
QByteArrayView Table::utf8Value(int field, QByteArray& scratch) const {
  const int col = storedColumnOfCurrent(field);
  if (col >= 0) {
    const FieldType t = def_->fields[size_t(field)].type;
    QByteArrayView v;
    if ((t == FieldType::Text || t == FieldType::Memo) && cur_.block->utf8(cur_.at, col, v)) return v;
  }
  return Dataset::utf8Value(field, scratch);
}

// A number or a date goes from the row as read to the caller: converting
// it costs less than looking for it in the slots.
template <class T>
bool Table::asRead(int field, bool (RowBlock::*read)(int, int, T&) const, T& out) const {
  const int col = storedColumnOfCurrent(field);
  return col >= 0 && curStamp_[size_t(field)] != rowStamp_ && (*cur_.block.*read)(cur_.at, col, out);
}

double Table::floatValue(int field) const {
  double d;
  return asRead(field, &RowBlock::number, d) ? d : Dataset::floatValue(field);
}

QDate Table::dateValue(int field) const {
  QDate d;
  return asRead(field, &RowBlock::date, d) ? d : Dataset::dateValue(field);
}

void Table::setValue(int field, const QVariant& v) {
  if (field < 0 || field >= int(def_->fields.size()))
    throw Error(QStringLiteral("%1: neplatné číslo pole %2").arg(tableName()).arg(field));
  const FieldDef& f = def_->fields[size_t(field)];
  if (inCalc_ && viewMut_) {
    if (colOf_[size_t(field)] >= 0) calcSetsStored_ = true;
    setIn(*viewMut_, field, v);
    return;
  }
  if (state_ != State::Edit && state_ != State::Insert)
    throw Error(QStringLiteral("Tabulka %1 není v režimu úprav (pole %2)").arg(tableName(), f.name));
  // An edit writes only fields it read: their stored values are its check.
  if (state_ == State::Edit && !fieldRead_.empty() && !fieldRead_[size_t(field)] && f.isStored())
    throw FieldNotRead(QStringLiteral("%1: pole %2 se tímto kurzorem nečte, zapsat je nelze")
                           .arg(tableName(), f.name));
  buffer_[field] = Dataset::coerce(f, v);
  // The calculated fields follow when next read (or written): a row set
  // field by field is computed once, not after every field.
  derivedStale_ = derived_;
  notifyField(field);
}

// ---- fetching

// Runs s, handing its rows to keepRows. A term that the statement would have to
// write as "x < v OR x IS NULL" bounds no index scan (the embedded engine
// reads the whole side of the index and sorts it): its two halves are read
// one after the other in the order of the walk, the nulls first where the
// column ascends.
void Table::selectRows(const Select& s, const std::function<void(const BlockPtr&)>& keepRows) {
  QString err;
  const int k = s.offset == 0 ? nullAlternative(s) : -1;
  if (k < 0) {
    BlockPtr b;
    if (!db_.engine().select(s, b, &err)) throw Error(readFailed(err), faultOf(db_.engine()));
    keepRows(b);
    return;
  }
  const Cond c = s.conds[size_t(k)];
  bool nullsFirst = false;
  for (const auto& o : s.order)
    if (o.column == c.column) {
      nullsFirst = !o.desc;
      break;
    }
  Select values = s, nulls = s;
  values.conds.push_back({c.column, Op::Gt, QVariant(), c.coll});  // IS NOT NULL
  nulls.conds[size_t(k)] = {c.column, Op::Eq, QVariant(), c.coll};  // IS NULL
  int left = s.limit;
  for (Select* part : {nullsFirst ? &nulls : &values, nullsFirst ? &values : &nulls}) {
    if (s.limit >= 0) {
      if (left <= 0) break;
      part->limit = left;
    }
    BlockPtr b;
    if (!db_.engine().select(*part, b, &err)) throw Error(readFailed(err), faultOf(db_.engine()));
    keepRows(b);
    left -= b->rows();
  }
}

// The rows s counts, its two halves apart as selectRows reads them.
qint64 Table::countRows(const Select& s) {
  QString err;
  qint64 n = 0;
  const int k = nullAlternative(s);
  if (k < 0) {
    if (!db_.engine().count(s, n, &err)) throw Error(readFailed(err), faultOf(db_.engine()));
    return n;
  }
  const Cond c = s.conds[size_t(k)];
  Select values = s, nulls = s;
  values.conds.push_back({c.column, Op::Gt, QVariant(), c.coll});
  nulls.conds[size_t(k)] = {c.column, Op::Eq, QVariant(), c.coll};
  qint64 m = 0;
  if (!db_.engine().count(values, n, &err) || !db_.engine().count(nulls, m, &err)) throw Error(readFailed(err), faultOf(db_.engine()));
  return n + m;
}

// limit rows of the range from offset on, in index order (forward) or
// against it.
Select Table::rangeSelect(bool forward, int limit, qint64 offset) const {
  Select s;
  s.def = def_;
  s.columns = readSet_;
  s.table = tableName();
  s.conds = rangeConds_;
  s.order = order(forward);
  s.limit = limit;
  s.offset = offset;
  return s;
}

// The first rows of the range where extra holds, in the order of the walk.
Select Table::leadSelect(const std::vector<Cond>& extra, bool forward, int limit) const {
  Select s;
  s.def = def_;
  s.columns = readSet_;
  s.table = tableName();
  s.conds = rangeConds_;
  s.conds.insert(s.conds.end(), extra.begin(), extra.end());
  s.limit = limit;
  leadOrder(s, forward);
  return s;
}

// The order of a walk from the start of s. The whole key of a unique index
// names one row: no order to keep, and the server then goes straight
// through that index.
void Table::leadOrder(Select& s, bool forward) const {
  s.order.clear();
  if (ixUnique_ && !ix_.empty()) {
    bool whole = true;
    for (const auto& c : ix_) {
      bool fixed = false;
      for (const auto& k : s.conds)
        if (k.column == c.column && k.op == Op::Eq && !k.value.isNull()) fixed = true;
      whole = whole && fixed;
    }
    if (whole) return;
  }
  order(forward, s.order);
}

// The rows after the anchor, one statement per level of its key: those
// of the anchor's whole key with a higher identity, then those sharing
// all but the last field and beyond it in that field, and so on.
std::vector<Select> Table::levelsAfter(const std::vector<Cond>& extra, int fixedLen, bool forward,
                                       const Row& anchor) const {
  std::vector<Select> levels;
  Select s;
  s.def = def_;
  s.columns = readSet_;
  s.table = tableName();
  s.order = order(forward);
  int n = int(ix_.size());
  int lowest = std::max(rangeFixed_, fixedLen);
  bool nullKey = false;
  QVariantList key = keyOf(anchor);
  for (size_t i = 0; i < ix_.size(); ++i)
    if (key[qsizetype(i)].isNull() && def_->fields[size_t(ix_[i].field)].type != FieldType::Text)
      nullKey = true;
  for (int level = n; level >= lowest; --level) {
    // No other row has the whole key of a unique index (nor of one that
    // holds the row identity): nothing to read beside the anchor's key.
    if (level == n && n > 0 && (ixHasId_ || (ixUnique_ && !nullKey))) continue;
    s.conds = rangeConds_;
    s.conds.insert(s.conds.end(), extra.begin(), extra.end());
    for (int i = std::max(rangeFixed_, fixedLen); i < level; ++i) {
      const IxCol& c = ix_[size_t(i)];
      s.conds.push_back({c.column, Op::Eq, key[i], c.coll});
    }
    if (level == n) {
      s.conds.push_back({-1, forward ? Op::Gt : Op::Lt, anchor.id, Collation::Binary});
    } else {
      const IxCol& c = ix_[size_t(level)];
      const Op op = after(c.desc, forward, false);
      // A bound of the range on this column on the side the walk comes
      // from is implied by the anchor's key and goes: left beside it, the
      // embedded engine may start from the range's bound and walk again
      // over every row up to the anchor. The range's other bound stays.
      const FieldType t = def_->fields[size_t(c.field)].type;
      std::erase_if(s.conds, [&](const Cond& k) {
        if (k.column != c.column || k.coll != c.coll) return false;
        if (op == Op::Gt)
          return (k.op == Op::Ge || k.op == Op::Gt) &&
                 compareValues(key[level], k.value, t, c.coll) >= 0;
        return (k.op == Op::Le || k.op == Op::Lt) &&
               compareValues(key[level], k.value, t, c.coll) <= 0;
      });
      s.conds.push_back({c.column, op, key[level], c.coll});
    }
    levels.push_back(s);
  }
  return levels;
}

bool Table::countStep(CountState& c, qint64 rows) {
  requireActive();
  if (c.done) return true;
  if (filter_ || rangeResidual_) {
    // Rows the statements cannot tell apart are checked one by one: counted whole.
    c.counted = recordCount();
    c.done = true;
    return true;
  }
  std::vector<Select> levels;
  if (const auto* at = static_cast<const Row*>(c.at.get())) {
    levels = levelsAfter({}, 0, true, *at);
  } else {
    levels.push_back(leadSelect({}, true, -1));
  }
  qint64 want = rows;
  for (Select& l : levels) {
    if (rows > 0) {
      // The row that ends this part, if this level reaches it.
      Select edge = l;
      edge.order = order(true);
      edge.limit = 1;
      edge.offset = want - 1;
      BlockPtr b;
      QString err;
      if (!db_.engine().select(edge, b, &err)) throw Error(readFailed(err), faultOf(db_.engine()));
      if (b->rows() > 0) {
        c.counted += want;
        c.at = std::make_shared<const Row>(toRow(b, 0));
        return false;
      }
    }
    l.order.clear();
    l.limit = -1;
    const qint64 m = countRows(l);
    c.counted += m;
    want -= m;
  }
  c.done = true;
  c.at.reset();
  return true;
}

bool Table::fetchRaw(const std::vector<Cond>& extra, int fixedLen, bool forward,
                     const Row* anchor, int limit, std::vector<Row>& out) {
  auto keepRows = [&](const BlockPtr& b) {
    out.reserve(out.size() + size_t(b->rows()));
    for (int i = 0; i < b->rows(); ++i) out.push_back(toRow(b, i));
  };
  if (!anchor) {
    selectRows(leadSelect(extra, forward, limit), keepRows);
    return true;
  }
  std::vector<Select> levels = levelsAfter(extra, fixedLen, forward, *anchor);
  // Where a statement is a round trip, the levels are asked in one: their
  // rows come one level after another in the index's order, so the first
  // `limit` of them all are the rows after the anchor.
  // (A read of every row left goes level by level: the parts need a limit.)
  bool together = limit >= 0 && levels.size() > 1 && db_.engine().selectsParts();
  for (const Select& l : levels) together = together && nullAlternative(l) < 0;
  if (together) {
    std::vector<const Select*> parts;
    for (Select& l : levels) {
      l.limit = limit;
      parts.push_back(&l);
    }
    BlockPtr b;
    QString err;
    if (!db_.engine().selectParts(parts, limit, b, &err)) throw Error(readFailed(err), faultOf(db_.engine()));
    keepRows(b);
    return true;
  }
  // Every row left: the levels asked at once (one round trip on the
  // server), their rows taken in the order of the levels.
  bool each = limit < 0 && levels.size() > 1;
  for (const Select& l : levels) each = each && nullAlternative(l) < 0;
  if (each) {
    std::vector<const Select*> asked;
    for (Select& l : levels) {
      l.limit = -1;
      asked.push_back(&l);
    }
    std::vector<BlockPtr> blocks;
    QString err;
    if (!db_.engine().selectEach(asked, blocks, &err)) throw Error(readFailed(err), faultOf(db_.engine()));
    for (const BlockPtr& b : blocks) keepRows(b);
    return true;
  }
  const size_t before = out.size();
  for (Select& l : levels) {
    if (limit >= 0 && int(out.size() - before) >= limit) break;
    l.limit = limit < 0 ? -1 : limit - int(out.size() - before);
    selectRows(l, keepRows);
  }
  return true;
}

bool Table::collect(const std::vector<Cond>& extra, int fixedLen, bool forward, const Row* anchor,
                    int want, std::vector<Row>& out, bool& exhausted) {
  exhausted = false;
  Row last;
  bool haveLast = false;
  if (anchor) {
    last = *anchor;
    haveLast = true;
  }
  // want < 0: every row there is, in one read.
  int batch = want < 0 ? -1 : std::max(want, 1);
  while (want < 0 || int(out.size()) < want) {
    std::vector<Row> raw;
    fetchRaw(extra, fixedLen, forward, haveLast ? &last : nullptr, batch, raw);
    if (batch < 0 || int(raw.size()) < batch) exhausted = true;
    if (!raw.empty()) {
      last = raw.back();
      haveLast = true;
      lastRaw_ = last;
    }
    std::erase_if(raw, [&](const Row& r) { return !valid(r); });
    if (out.empty()) out = std::move(raw);  // the rows read, without a copy
    else for (auto& r : raw) out.push_back(std::move(r));
    if (exhausted) break;
    batch = std::min(batch * 4, 1024);
  }
  return !out.empty();
}

void Table::clearAhead() {
  ahead_.clear();
  aheadExhausted_ = false;
  lastRaw_ = Row();
}

// The store's count of writes to this table (asked on every move: no name
// is looked up but when the branch code changed).
quint64 Table::generation() {
  if (!genSlot_ || nameBranch_ != db_.branchCode() || !genName_.isSharedWith(name_)) {
    genName_ = tableName();
    genSlot_ = db_.generationCounter(genName_);
  }
  return db_.globalGeneration() + *genSlot_;
}

// A write of this cursor: the store's count of writes to the table goes
// up (through the counter kept for its name) and the cursor's rows are
// those of the count now.
void Table::touchStored() {
  generation();  // the counter of the name as it is now
  db_.touch(genSlot_);
  gen_ = generation();
}

bool Table::standsOnFirstRow() {
  return active() && bof_ && cur_.id >= 0 && bofGen_ == generation();
}

void Table::reloadIfStale() {
  quint64 g = generation();
  if (g != gen_) {
    gen_ = g;
    marks_.clear();
    clearAhead();
    lookupCache_.clear();
  }
}

void Table::setCurrent(Row r) {
  if (derived_ && cur_.block && cur_.vals.size() == qsizetype(def_->fields.size()))
    spareVals_ = std::move(cur_.vals);
  cur_ = std::move(r);
  forgetCurrentValues();
  eof_ = bof_ = false;
}

void Table::noRow() {
  cur_ = Row();
  forgetCurrentValues();
  eof_ = bof_ = true;
  clearAhead();
}

bool Table::edge(bool forward) {
  clearAhead();
  std::vector<Row> rows;
  bool exhausted = false;
  collect({}, 0, forward, nullptr, forwardBatch(forward), rows, exhausted);
  if (rows.empty()) {
    noRow();
    return false;
  }
  auto it = rows.begin();
  setCurrent(std::move(*it));
  for (++it; it != rows.end(); ++it) ahead_.push_back(std::move(*it));
  aheadForward_ = forward;
  aheadExhausted_ = exhausted;
  if (!exhausted && rows.size() > 1) lastRaw_ = ahead_.empty() ? cur_ : ahead_.back();
  bof_ = forward;
  eof_ = !forward;
  bofGen_ = gen_;
  return true;
}

void Table::standOnFirst(const BlockPtr& b) {
  clearAhead();
  if (b->rows() == 0) {
    noRow();
  } else {
    Row r = toRow(b, 0);
    lastRaw_ = r;
    setCurrent(std::move(r));
    aheadForward_ = true;
    bof_ = true;
    bofGen_ = gen_;
  }
  fetchSize_ = 16;
  notifyChanged();
}

bool Table::step(bool forward) {
  requireActive();
  checkBrowse();
  reloadIfStale();
  if (cur_.id < 0) {
    if (forward) eof_ = true;
    else bof_ = true;
    return false;
  }
  if (aheadForward_ != forward) {
    clearAhead();
    aheadForward_ = forward;
  }
  if (ahead_.empty() && !aheadExhausted_) {
    std::vector<Row> rows;
    bool exhausted = false;
    const Row* anchor = lastRaw_.id >= 0 ? &lastRaw_ : &cur_;
    Row a = *anchor;
    collect({}, 0, forward, &a, forwardBatch(forward), rows, exhausted);
    fetchSize_ = std::min(fetchSize_ * 2, 1024);
    for (auto& r : rows) ahead_.push_back(std::move(r));
    aheadExhausted_ = exhausted;
  }
  if (ahead_.empty()) {
    if (forward) eof_ = true;
    else {
      bof_ = true;
      bofGen_ = gen_;
    }
    return false;
  }
  cur_ = std::move(ahead_.front());
  forgetCurrentValues();
  ahead_.pop_front();
  if (ahead_.empty() && aheadExhausted_) lastRaw_ = Row();
  eof_ = bof_ = false;
  return true;
}

// ---- navigation

void Table::first() { goToEdge(true); }

void Table::last() { goToEdge(false); }

void Table::goToEdge(bool first) {
  requireActive();
  checkBrowse();
  reloadIfStale();
  fetchSize_ = 16;
  edge(first);
  notifyMoved();
}

void Table::next() {
  if (step(true)) notifyMoved();
}

void Table::prior() {
  if (step(false)) notifyMoved();
}

bool Table::isEmpty() {
  requireActive();
  if (cur_.id >= 0 || state_ == State::Insert) return false;
  std::vector<Row> rows;
  bool exhausted;
  return !collect({}, 0, true, nullptr, 1, rows, exhausted);
}

qint64 Table::recordCount() {
  requireActive();
  if (!filter_ && !rangeResidual_) {
    Select s;
    s.def = def_;
    s.table = tableName();
    s.conds = rangeConds_;
    return countRows(s);
  }
  qint64 n = 0;
  Row last;
  bool have = false;
  for (;;) {
    std::vector<Row> raw;
    fetchRaw({}, 0, true, have ? &last : nullptr, 512, raw);
    for (auto& r : raw)
      if (valid(r)) ++n;
    if (raw.size() < 512) break;
    last = raw.back();
    have = true;
  }
  return n;
}

Aggregate Table::rangeAggregate(const QVariantList& from, const QVariantList& to,
                                const QStringList& by, const QStringList& summed,
                                const Equal& equal, bool texts) const {
  requireActive();
  if (filter_)
    throw Error(QStringLiteral("Tabulka %1: součty nelze spočítat přes filtr").arg(tableName()));
  Aggregate a;
  a.rows.def = def_;
  a.rows.table = tableName();
  int fixed = 0;
  bool residual = false;
  rangeConditions(coerceKey(from), coerceKey(to), a.rows.conds, fixed, residual);
  if (residual)
    throw Error(QStringLiteral("Tabulka %1: součty nelze spočítat přes rozsah, který index neomezuje")
                    .arg(tableName()));
  auto column = [&](const QString& name) {
    const int fi = def_->fieldIndex(name);
    const int col = fi < 0 ? -1 : colOf_[size_t(fi)];
    if (col < 0)
      throw Error(QStringLiteral("Tabulka %1 nemá uložené pole %2").arg(tableName(), name));
    return std::pair{fi, col};
  };
  for (const QString& f : by) {
    const auto [fi, col] = column(f);
    if (texts && def_->fields[size_t(fi)].type != FieldType::Text &&
        def_->fields[size_t(fi)].type != FieldType::Memo)
      throw Error(QStringLiteral("Pole %1 tabulky %2 není text").arg(f, tableName()));
    Collation coll = Collation::Binary;
    for (const IxCol& c : ix_)
      if (c.field == fi) coll = c.coll;
    a.by.push_back({col, false, coll});
  }
  for (const auto& [f, v] : equal) {
    const auto [fi, col] = column(f);
    a.rows.conds.push_back({col, Op::Eq, Dataset::searchValue(def_->fields[size_t(fi)], v)});
  }
  for (const QString& f : summed) {
    const auto [fi, col] = column(f);
    switch (def_->fields[size_t(fi)].type) {
      case FieldType::Float:
      case FieldType::SmallInt:
      case FieldType::Integer:
      case FieldType::AutoInc: break;
      default: throw Error(QStringLiteral("Pole %1 tabulky %2 nelze sčítat").arg(f, tableName()));
    }
    a.sums.push_back(col);
  }
  return a;
}

namespace {
// The groups of an aggregate's rows, as sumRange gives them.
std::vector<Table::Group> groupsOf(const Aggregate& a, const BlockPtr& b) {
  std::vector<Table::Group> out;
  out.reserve(size_t(b->rows()));
  const int keys = int(a.by.size());
  for (int r = 0; r < b->rows(); ++r) {
    Table::Group g;
    g.rows = b->id(r);
    if (g.rows <= 0) continue;  // no rows, no group
    for (int k = 0; k < keys; ++k) g.keys << b->value(r, k);
    g.sums.reserve(a.sums.size());
    for (int k = 0; k < int(a.sums.size()); ++k) g.sums.push_back(b->value(r, keys + k).toDouble());
    out.push_back(std::move(g));
  }
  return out;
}
}  // namespace

std::vector<Table::Group> Table::sumRange(const QVariantList& from, const QVariantList& to,
                                          const QStringList& by, const QStringList& summed,
                                          const Equal& equal) {
  const Aggregate a = rangeAggregate(from, to, by, summed, equal, false);
  BlockPtr b;
  QString err;
  if (!db_.engine().aggregate(a, b, &err)) throw Error(readFailed(err), faultOf(db_.engine()));
  return groupsOf(a, b);
}

qint64 Table::replaceInRange(const QVariantList& from, const QVariantList& to, const QString& field,
                             const QVariant& value) {
  requireActive();
  refuseWrite();
  checkBrowse();
  if (filter_)
    throw Error(QStringLiteral("Tabulka %1: pole nelze přepsat přes filtr").arg(tableName()));
  if (from.isEmpty() || to.isEmpty())
    throw Error(QStringLiteral("Tabulka %1: pole nelze přepsat bez rozsahu klíče").arg(tableName()));
  const int fi = def_->fieldIndex(field);
  const int col = fi < 0 ? -1 : colOf_[size_t(fi)];
  if (col < 0 || fi == def_->autoIncField())
    throw Error(QStringLiteral("Tabulka %1 nemá uložené pole %2").arg(tableName(), field));
  const FieldDef& f = def_->fields[size_t(fi)];
  Select s;
  s.def = def_;
  s.table = tableName();
  int fixed = 0;
  bool residual = false;
  rangeConditions(coerceKey(from), coerceKey(to), s.conds, fixed, residual);
  if (residual)
    throw Error(QStringLiteral("Tabulka %1: pole nelze přepsat přes rozsah, který index neomezuje")
                    .arg(tableName()));
  const QVariant v = Dataset::coerce(f, value);
  if (Dataset::nonFiniteField({f}, {v}) >= 0)
    throw Error(Dataset::nonFiniteReason(tableName(), f), Fault::Refused);
  if (!db_.isOpen()) throw Error(QStringLiteral("Databáze není otevřena"), Fault::Unreachable);
  Engine& engine = db_.engine();
  engine.clearFailure();
  qint64 n = 0;
  QString err;
  if (!engine.updateRows(s, col, v, n, &err)) {
    writeFailed(err);
    throw Error(lastError_, lastFault_);
  }
  // A write of the table: every cursor of it reads again at its next move,
  // this one included (its current row may be one of those written).
  generation();
  db_.touch(genSlot_);
  return n;
}

// The aggregates of reads of ranges, all of the store of `first`.
std::vector<Aggregate> Table::rangeAggregates(const std::vector<RangeRead>& reads, const Table& first) {
  std::vector<Aggregate> as;
  as.reserve(reads.size());
  for (const RangeRead& r : reads) {
    if (&r.table.db_ != &first.db_)
      throw Error(QStringLiteral("Tabulky %1 a %2 nejsou v jedné databázi")
                      .arg(first.tableName(), r.table.tableName()));
    as.push_back(r.table.rangeAggregate(r.from, r.to, r.by, r.summed, r.equal, r.lines));
    as.back().each = r.lines;
    as.back().planOnce = r.planOnce;
  }
  return as;
}

// The answers of reads of ranges from the blocks the store gave.
void Table::rangeAnswers(const std::vector<RangeRead>& reads, const std::vector<Aggregate>& as,
                         const std::vector<BlockPtr>& blocks, std::vector<RangeAnswer>& out) {
  out.assign(reads.size(), RangeAnswer());
  for (size_t i = 0; i < reads.size(); ++i) {
    if (reads[i].lines) {
      out[i].lines.b_ = blocks[i];
      out[i].lines.texts_ = int(as[i].by.size());
    } else {
      out[i].groups = groupsOf(as[i], blocks[i]);
    }
  }
}

std::vector<Table::RangeAnswer> Table::readRanges(const std::vector<RangeRead>& reads) {
  std::vector<RangeAnswer> out;
  findKeys({}, reads, out);
  return out;
}

Table::Lines Table::linesOfRange(const QVariantList& from, const QVariantList& to,
                                 const QStringList& texts, const QStringList& numbers,
                                 const Equal& equal) {
  Aggregate a = rangeAggregate(from, to, texts, numbers, equal, true);
  a.each = true;
  Lines out;
  QString err;
  if (!db_.engine().aggregate(a, out.b_, &err)) throw Error(readFailed(err), faultOf(db_.engine()));
  out.texts_ = int(a.by.size());
  return out;
}

Table::Lines Table::linesOfKeys(const std::vector<QVariantList>& keys, const QStringList& texts,
                                const QStringList& numbers) {
  Aggregate a = rangeAggregate({}, {}, texts, numbers, {}, true);
  a.each = true;
  Lines out;
  out.texts_ = int(a.by.size());
  if (keys.empty()) return out;  // no rows
  const qsizetype len = keys.front().size();
  if (len < 1 || len > qsizetype(ix_.size()))
    throw Error(QStringLiteral("Tabulka %1: klíč o %2 polích index %3 nemá")
                    .arg(tableName()).arg(len).arg(indexName_));
  auto list = std::make_shared<KeyList>();
  for (qsizetype i = 0; i < len; ++i) {
    list->columns.push_back(ix_[size_t(i)].column);
    list->colls.push_back(ix_[size_t(i)].coll);
  }
  // Each key once: a row is read once anyway, and the statement is smaller.
  QSet<QString> seen;
  QString spelt;
  list->keys.reserve(keys.size());
  for (const QVariantList& k : keys) {
    if (k.size() != len)
      throw Error(QStringLiteral("Tabulka %1: hledané klíče mají různý počet polí").arg(tableName()));
    QVariantList key = coerceKey(k);
    for (qsizetype i = 0; i < len; ++i)
      if (!key[i].isValid() || key[i].isNull())
        throw Error(QStringLiteral("Tabulka %1: hledaný klíč nemá hodnotu pole %2")
                        .arg(tableName(), def_->fields[size_t(ix_[size_t(i)].field)].name));
    spelt.clear();
    for (const QVariant& v : std::as_const(key))
      spelt += QString::number(v.typeId()) + u':' + v.toString() + QChar(0);
    if (seen.contains(spelt)) continue;
    seen.insert(spelt);
    list->keys.push_back(std::move(key));
  }
  a.rows.keys = std::move(list);
  QString err;
  if (!db_.engine().aggregate(a, out.b_, &err)) throw Error(readFailed(err), faultOf(db_.engine()));
  return out;
}

void Table::Lines::textAt(int r, int k, QString& into) const {
  if (!b_->text(r, k, into)) into = b_->value(r, k).toString();
}

QByteArrayView Table::Lines::utf8At(int r, int k, QByteArray& scratch) const {
  QByteArrayView v;
  if (b_->utf8(r, k, v)) return v;
  scratch = b_->value(r, k).toString().toUtf8();
  return scratch;
}

double Table::Lines::numberAt(int r, int k) const {
  double v = 0;
  if (b_->number(r, texts_ + k, v)) return v;
  return b_->value(r, texts_ + k).toDouble();
}

bool Table::findKey(const QVariantList& values) {
  requireActive();
  checkBrowse();
  reloadIfStale();
  if (!filter_ && !rangeResidual_) return findFirstOfKey(values);
  QVariantList key = coerceKey(values);
  if (key.isEmpty()) return false;
  std::vector<Cond> extra;
  for (int i = 0; i < key.size(); ++i) {
    const IxCol& c = ix_[size_t(i)];
    extra.push_back({c.column, Op::Eq, key[i], c.coll});
  }
  std::vector<Row> rows;
  bool exhausted = false;
  if (!collect(extra, int(key.size()), true, nullptr, 1, rows, exhausted)) return false;
  clearAhead();
  setCurrent(std::move(rows.front()));
  aheadForward_ = true;
  fetchSize_ = 16;
  notifyMoved();
  return true;
}

// findKey where every row the statement finds is valid (no filter, nothing
// of the range left to check): one statement for the first row, its
// conditions kept by the cursor for the next search.
bool Table::findFirstOfKey(const QVariantList& values) {
  const qsizetype n = std::min(values.size(), qsizetype(ix_.size()));
  if (n == 0) return false;
  if (holdsStoredKey(values)) {
    // The row is the one the statement would find: taken again as read,
    // its derived fields computed anew as a read computes them.
    const BlockPtr b = cur_.block;
    const int at = cur_.at;
    clearAhead();
    setCurrent(toRow(b, at));
    aheadForward_ = true;
    fetchSize_ = 16;
    notifyMoved();
    return true;
  }
  Select& s = keySelect_;
  s.def = def_;
  s.columns = readSet_;
  s.table = tableName();
  s.limit = 1;
  s.conds.assign(rangeConds_.begin(), rangeConds_.end());
  for (qsizetype i = 0; i < n; ++i) {
    const IxCol& c = ix_[size_t(i)];
    s.conds.push_back({c.column, Op::Eq, Dataset::searchValue(def_->fields[size_t(c.field)], values[i]), c.coll});
  }
  leadOrder(s, true);
  BlockPtr found;
  selectRows(s, [&](const BlockPtr& b) {
    if (!found && b->rows() > 0) found = b;
  });
  if (!found) return false;
  clearAhead();
  setCurrent(toRow(found, 0));
  aheadForward_ = true;
  fetchSize_ = 16;
  notifyMoved();
  return true;
}

// Whether the current row holds the whole key of a unique index (the same
// values, not merely equal under the index's collation) and is the row as
// stored now: then it is the only row a search of that key finds.
bool Table::holdsStoredKey(const QVariantList& values) const {
  if (!ixUnique_ || values.size() != qsizetype(ix_.size()) || !rangeConds_.empty() ||
      state_ != State::Browse || cur_.id < 0 || !cur_.block)
    return false;
  for (size_t i = 0; i < ix_.size(); ++i) {
    const IxCol& c = ix_[i];
    const QVariant want = Dataset::searchValue(def_->fields[size_t(c.field)], values[qsizetype(i)]);
    const QVariant have = get(cur_, c.field);
    // An empty value is left to the store: a text stored as null reads as "".
    if (want.isNull() || have.isNull() || want.metaType() != have.metaType() || want != have)
      return false;
    if (want.typeId() == QMetaType::QString && want.toString().isEmpty()) return false;
  }
  return db_.engine().storedAsIs(tableName(), cur_.block);
}

std::vector<bool> Table::findKeys(const std::vector<KeySearch>& searches) {
  std::vector<RangeAnswer> none;
  return findKeys(searches, {}, none);
}

std::vector<bool> Table::findKeys(const std::vector<KeySearch>& searches, const std::vector<RangeRead>& ranges,
                                  std::vector<RangeAnswer>& answers, const std::vector<Table*>& opening) {
  std::vector<bool> found(searches.size(), false);
  answers.clear();
  if (searches.empty() && ranges.empty()) {
    for (Table* t : opening) t->open();
    return found;
  }
  std::vector<Select> asked;
  std::vector<size_t> of;
  asked.reserve(searches.size());
  for (size_t i = 0; i < searches.size(); ++i) {
    Table& t = searches[i].table;
    t.requireActive();
    t.checkBrowse();
    t.reloadIfStale();
    const QVariantList key = t.coerceKey(searches[i].key);
    if (key.isEmpty()) continue;
    std::vector<Cond> extra;
    extra.reserve(size_t(key.size()));
    for (int k = 0; k < key.size(); ++k) {
      const IxCol& c = t.ix_[size_t(k)];
      extra.push_back({c.column, Op::Eq, key[k], c.coll});
    }
    Select s = t.leadSelect(extra, true, 1);
    // A row the statement finds may still fail a filter or the range's
    // further fields, another store has its own line, a bound toward the
    // nulls is read in two parts: such a search goes on its own.
    if (t.filter_ || t.rangeResidual_ || &t.db_ != &searches[0].table.db_ || nullAlternative(s) >= 0) {
      found[i] = t.findKey(searches[i].key);
      continue;
    }
    asked.push_back(std::move(s));
    of.push_back(i);
  }
  const Table& first = searches.empty() ? ranges.front().table : searches.front().table;
  // The cursors to open: their first row read with the searches where its
  // statement is plain; any other opens on its own after them.
  std::vector<Table*> opened, alone;
  for (Table* t : opening) {
    if (t->active()) continue;
    if (&t->db_ != &first.db_) {
      alone.push_back(t);
      continue;
    }
    if (!t->prepareOpen()) continue;  // closed, as a failed open() leaves it
    Select s = t->leadSelect({}, true, 1);
    if (t->filter_ || t->rangeResidual_ || nullAlternative(s) >= 0) {
      t->close();
      alone.push_back(t);
      continue;
    }
    asked.push_back(std::move(s));
    opened.push_back(t);
  }
  // A failed read leaves them closed, as a failed open() does.
  auto unopened = qScopeGuard([&] {
    for (Table* t : opened) t->close();
  });
  const std::vector<Aggregate> as = rangeAggregates(ranges, first);
  if (asked.empty() && as.empty()) {
    unopened.dismiss();
    for (Table* t : alone) t->open();
    return found;
  }
  std::vector<const Select*> each;
  for (const Select& s : asked) each.push_back(&s);
  std::vector<const Aggregate*> sums;
  for (const Aggregate& a : as) sums.push_back(&a);
  std::vector<BlockPtr> rows, blocks;
  QString err;
  Engine& engine = first.db_.engine();
  if (!engine.readEach(each, sums, rows, blocks, &err)) throw Error(first.readFailed(err), faultOf(engine));
  unopened.dismiss();
  for (size_t j = 0; j < opened.size(); ++j) opened[j]->standOnFirst(rows[of.size() + j]);
  for (Table* t : alone) t->open();
  rangeAnswers(ranges, as, blocks, answers);
  for (size_t j = 0; j < of.size(); ++j) {
    if (rows[j]->rows() == 0) continue;  // the cursor stays where it was
    Table& t = searches[of[j]].table;
    Row r = t.toRow(rows[j], 0);
    t.clearAhead();
    t.setCurrent(std::move(r));
    t.aheadForward_ = true;
    t.fetchSize_ = 16;
    t.notifyMoved();
    found[of[j]] = true;
  }
  return found;
}

bool Table::findNearest(const QVariantList& values) {
  requireActive();
  checkBrowse();
  reloadIfStale();
  QVariantList key = coerceKey(values);
  fetchSize_ = 16;
  if (key.isEmpty()) {
    first();
    return !isEmpty();
  }
  int m = int(key.size());
  for (int level = m - 1; level >= 0; --level) {
    std::vector<Cond> extra;
    for (int i = 0; i < level; ++i) {
      const IxCol& c = ix_[size_t(i)];
      extra.push_back({c.column, Op::Eq, key[i], c.coll});
    }
    const IxCol& c = ix_[size_t(level)];
    extra.push_back({c.column, after(c.desc, true, level == m - 1), key[level], c.coll});
    std::vector<Row> rows;
    bool exhausted = false;
    if (collect(extra, level, true, nullptr, 1, rows, exhausted)) {
      clearAhead();
      setCurrent(std::move(rows.front()));
      aheadForward_ = true;
      notifyMoved();
      return true;
    }
  }
  edge(false);  // no key that high: the last row
  notifyMoved();
  return cur_.id >= 0;
}

bool Table::locate(const QString& field, const QVariant& value) {
  requireActive();
  checkBrowse();
  reloadIfStale();
  int fi = def_->fieldIndex(field);
  if (fi < 0) throw Error(QStringLiteral("%1: pole '%2' nenalezeno").arg(tableName(), field));
  const FieldDef& f = def_->fields[size_t(fi)];
  std::vector<Cond> extra;
  if (f.isStored()) {
    const auto& cols = storedFields(*def_);
    int col = int(std::find(cols.begin(), cols.end(), fi) - cols.begin());
    extra.push_back({col, Op::Eq, Dataset::searchValue(f, value), Collation::Binary});
    std::vector<Row> rows;
    bool exhausted = false;
    if (!collect(extra, 0, true, nullptr, 1, rows, exhausted)) return false;
    clearAhead();
    setCurrent(std::move(rows.front()));
    notifyMoved();
    return true;
  }
  // A derived field: walk the rows.
  Row last;
  bool have = false;
  QVariant want = Dataset::searchValue(f, value);
  for (;;) {
    std::vector<Row> rows;
    bool exhausted = false;
    collect({}, 0, true, have ? &last : nullptr, 256, rows, exhausted);
    for (auto& r : rows) {
      if (compareValues(get(r, fi), want, f.type, Collation::Binary) == 0) {
        clearAhead();
        setCurrent(std::move(r));
        notifyMoved();
        return true;
      }
    }
    if (exhausted || rows.empty()) return false;
    last = rows.back();
    have = true;
  }
}

qint64 Table::recNo() {
  requireActive();
  if (cur_.id < 0) return -1;
  if (filter_ || rangeResidual_) {
    // Count the valid rows before the current one.
    qint64 n = 0;
    Row last = cur_;
    for (;;) {
      std::vector<Row> rows;
      bool exhausted = false;
      collect({}, 0, false, &last, 512, rows, exhausted);
      n += qint64(rows.size());
      if (exhausted || rows.empty()) break;
      last = lastRaw_;
    }
    clearAhead();
    return n;
  }
  // Rows before the current one in index order, level by level.
  qint64 total = 0;
  int n = int(ix_.size());
  for (int level = n; level >= rangeFixed_; --level) {
    Select s;
    s.def = def_;
    s.table = tableName();
    s.conds = rangeConds_;
    for (int i = rangeFixed_; i < level; ++i) {
      const IxCol& c = ix_[size_t(i)];
      s.conds.push_back({c.column, Op::Eq, get(cur_, c.field), c.coll});
    }
    if (level == n) {
      s.conds.push_back({-1, Op::Lt, cur_.id, Collation::Binary});
    } else {
      const IxCol& c = ix_[size_t(level)];
      s.conds.push_back({c.column, after(c.desc, false, false), get(cur_, c.field), c.coll});
    }
    total += countRows(s);
  }
  return total;
}

Bookmark Table::bookmark() const {
  Bookmark b;
  b.id = cur_.id;
  b.key = keyOf(cur_);
  return b;
}

bool Table::gotoBookmark(const Bookmark& b) {
  requireActive();
  checkBrowse();
  reloadIfStale();
  if (!b.valid()) return false;
  Select s;
  s.def = def_;
  s.columns = readSet_;
  s.table = tableName();
  s.conds.push_back({-1, Op::Eq, b.id, Collation::Binary});
  s.limit = 1;
  BlockPtr raw;
  QString err;
  if (!db_.engine().select(s, raw, &err)) throw Error(readFailed(err), faultOf(db_.engine()));
  if (raw->rows() == 0) return false;
  Row r = toRow(raw, 0);
  if (!valid(r)) return false;
  clearAhead();
  setCurrent(std::move(r));
  notifyMoved();
  return true;
}

void Table::refresh() {
  requireActive();
  if (cur_.id < 0) {
    edge(true);
    notifyChanged();
    return;
  }
  Row keep = cur_;
  gen_ = generation();
  clearAhead();
  lookupCache_.clear();
  if (!gotoBookmark(bookmark())) {
    // The row is gone: the next one in index order, else the one before.
    std::vector<Row> rows;
    bool exhausted = false;
    if (collect({}, 0, true, &keep, 1, rows, exhausted) ||
        collect({}, 0, false, &keep, 1, rows, exhausted)) {
      setCurrent(std::move(rows.front()));
    } else {
      noRow();
    }
  }
  notifyChanged();
}

std::vector<QVariantList> Table::readRows(qint64 offset, int count) {
  return readRows(offset, count, -1);
}

std::vector<QVariantList> Table::readRows(qint64 offset, int count, qint64 total) {
  requireActive();
  if (readSet_)
    throw Error(QStringLiteral("%1: kurzor čte jen vybraná pole, celé řádky nedává").arg(tableName()));
  reloadIfStale();
  std::vector<QVariantList> out;
  if (total >= 0 && offset + count > total) count = int(std::max<qint64>(0, total - offset));
  if (count <= 0 || offset < 0) return out;
  std::vector<Row> rows = rowsAt(offset, count, total);
  out.reserve(rows.size());
  for (const auto& r : rows) out.push_back(valuesOf(r));
  return out;
}

// The rows offset.. offset+count-1 of the range, read by key from a row of
// a screen read before when one stands next to them, else from the nearer
// end of the range (the end, when total is known and nearer).
std::vector<Table::Row> Table::rowsAt(qint64 offset, int count, qint64 total) {
  std::vector<Row> rows;
  auto keep = [&](qint64 from) {
    if (marks_.size() > 4096) marks_.clear();
    for (size_t i = 0; i < rows.size(); ++i) marks_[from + qint64(i)] = rows[i];
  };
  // Next to a row already read: by key from it, in either direction.
  auto before = marks_.find(offset - 1);
  auto after = marks_.find(offset + count);
  if (before != marks_.end() || after != marks_.end()) {
    const bool forward = before != marks_.end();
    Row anchor = forward ? before->second : after->second;
    bool exhausted = false;
    collect({}, 0, forward, &anchor, count, rows, exhausted);
    clearAhead();
    if (int(rows.size()) > count) rows.resize(size_t(count));
    if (!forward) {
      std::reverse(rows.begin(), rows.end());
      if (int(rows.size()) < count) {  // fewer rows before the anchor than asked for: positions moved
        marks_.clear();
        rows.clear();
      } else {
        keep(offset);
        return rows;
      }
    } else {
      keep(offset);
      return rows;
    }
  }
  const qint64 fromEnd = total >= 0 ? total - offset - count : -1;
  const bool backward = total >= 0 && fromEnd < offset;
  const qint64 skip = backward ? std::max<qint64>(0, fromEnd) : offset;
  if (!filter_ && !rangeResidual_) {
    Select s = rangeSelect(!backward, count, skip);
    QString err;
    if (skip >= 4096 && nullAlternative(s) < 0) {
      // Far from the end: the row there by its identity alone (the index
      // is skipped without reading the table's rows), then the screen by
      // key from it.
      s.idOnly = true;
      s.limit = 1;
      BlockPtr ids, row;
      if (!db_.engine().select(s, ids, &err)) throw Error(readFailed(err), faultOf(db_.engine()));
      if (ids->rows() > 0) {
        Select one;
        one.def = def_;
        one.columns = readSet_;
        one.table = tableName();
        one.conds.push_back({-1, Op::Eq, ids->id(0), Collation::Binary});
        one.limit = 1;
        if (!db_.engine().select(one, row, &err)) throw Error(readFailed(err), faultOf(db_.engine()));
        if (row->rows() > 0) {  // else removed meanwhile: no such row now
          Row at = toRow(row, 0);
          rows.push_back(at);
          bool exhausted = false;
          if (count > 1) collect({}, 0, !backward, &at, count - 1, rows, exhausted);
          clearAhead();
          if (int(rows.size()) > count) rows.resize(size_t(count));
        }
      }
    } else {
      BlockPtr raw;
      if (!db_.engine().select(s, raw, &err)) throw Error(readFailed(err), faultOf(db_.engine()));
      for (int i = 0; i < raw->rows(); ++i) rows.push_back(toRow(raw, i));
    }
  } else {
    // Only the valid rows count: walk from that end, skipping.
    qint64 skipped = 0;
    Row last;
    bool have = false;
    while (int(rows.size()) < count) {
      std::vector<Row> batch;
      bool exhausted = false;
      collect({}, 0, !backward, have ? &last : nullptr, 256, batch, exhausted);
      for (auto& r : batch) {
        if (skipped < skip) {
          ++skipped;
          continue;
        }
        if (int(rows.size()) < count) rows.push_back(r);
      }
      if (exhausted || batch.empty()) break;
      last = batch.back();
      have = true;
    }
    clearAhead();
  }
  if (backward) std::reverse(rows.begin(), rows.end());
  if (!backward || int(rows.size()) == count) keep(offset);
  return rows;
}

bool Table::hasMoreRowsThan(qint64 n) {
  requireActive();
  reloadIfStale();
  if (n < 0) return !isEmpty();
  if (!filter_ && !rangeResidual_) {
    const Select s = rangeSelect(true, 1, n);
    BlockPtr raw;
    QString err;
    if (!db_.engine().select(s, raw, &err)) throw Error(readFailed(err), faultOf(db_.engine()));
    return raw->rows() > 0;
  }
  qint64 seen = 0;
  Row last;
  bool have = false;
  for (;;) {
    std::vector<Row> batch;
    bool exhausted = false;
    collect({}, 0, true, have ? &last : nullptr, 256, batch, exhausted);
    seen += qint64(batch.size());
    if (seen > n) break;
    if (exhausted || batch.empty()) break;
    last = batch.back();
    have = true;
  }
  clearAhead();
  return seen > n;
}

bool Table::moveTo(qint64 offset) { return moveTo(offset, -1); }

bool Table::moveTo(qint64 offset, qint64 total) {
  requireActive();
  checkBrowse();
  reloadIfStale();
  if (offset < 0 || (total >= 0 && offset >= total)) return false;
  // A row of a screen read before: no need to read it again.
  auto mark = marks_.find(offset);
  if (mark != marks_.end()) {
    Row r = mark->second;
    clearAhead();
    setCurrent(std::move(r));
    notifyMoved();
    return true;
  }
  std::vector<Row> rows = rowsAt(offset, 1, total);
  if (rows.empty()) return false;
  clearAhead();
  setCurrent(std::move(rows.front()));
  notifyMoved();
  return true;
}

// ---- editing

void Table::edit() {
  requireActive();
  refuseWrite();
  if (state_ == State::Edit || state_ == State::Insert) return;
  if (cur_.id < 0) {
    append();
    return;
  }
  const qsizetype n = qsizetype(def_->fields.size());
  const QVariantList* held = cur_.block ? cur_.block->valueList(cur_.at) : nullptr;
  // Calculated fields the row has not computed yet are computed from the
  // buffer when first read (or when the row is written), once: the buffer
  // holds the same fields, and an edit usually sets one of them first.
  const bool later = cur_.derivedDue && !lookups_ && cur_.block && calcKnownPure();
  if (fieldRead_.empty() && held && !derived_ && storedFirst_ && held->size() == n) {
    // A row kept as the values just written: the buffer shares them.
    buffer_ = *held;
  } else if (fieldRead_.empty() && !later) {
    buffer_ = valuesOf(cur_);
    if (buffer_.size() < n) buffer_.resize(n);
  } else {
    // A cursor reading some fields holds only those: the edit can neither
    // read nor set the others, and leaves their columns as they are.
    // A stored text not read is the empty text a stored text reads as when
    // empty (never written: it is not changed), so that the row as written
    // holds each column in the form a read gives.
    if (blankDef_ != def_ || blankRead_ != fieldRead_ || blankEdit_.size() != n) {
      blankEdit_ = QVariantList(n);
      for (qsizetype i = 0; i < n; ++i)
        if (!fieldRead_.empty() && !fieldRead_[size_t(i)] && colOf_[size_t(i)] >= 0 &&
            (def_->fields[size_t(i)].type == FieldType::Text || def_->fields[size_t(i)].type == FieldType::Memo))
          blankEdit_[i] = QString();
      blankDef_ = def_;
      blankRead_ = fieldRead_;
    }
    buffer_ = blankEdit_;
    for (qsizetype i = 0; i < n; ++i) {
      const bool stored = colOf_[size_t(i)] >= 0;
      if (later && !stored) continue;
      if (fieldRead_.empty() || fieldRead_[size_t(i)]) buffer_[i] = get(cur_, int(i));
      else if (!stored && (def_->fields[size_t(i)].type == FieldType::Text ||
                           def_->fields[size_t(i)].type == FieldType::Memo))
        buffer_[i] = QString();
    }
  }
  editFrom_ = buffer_;
  derivedStale_ = later;
  setState(State::Edit);
}

void Table::append() {
  requireActive();
  refuseWrite();
  checkBrowse();
  buffer_.clear();
  buffer_.resize(qsizetype(def_->fields.size()));
  for (size_t i = 0; i < def_->fields.size(); ++i) {
    FieldType t = def_->fields[i].type;
    if (t == FieldType::Text || t == FieldType::Memo) buffer_[qsizetype(i)] = QString();
  }
  derivedStale_ = derived_;
  setState(State::Insert);
  if (afterInsert_) afterInsert_(*this);
  notifyChanged();
}

// What every write of the edit buffer checks first.
bool Table::bufferWritable() {
  lastError_.clear();
  lastFault_ = Fault::None;
  // The calculated fields of the buffer are not written, and the row as
  // written computes its own when one is read: they are computed here only
  // for a check that may read them, or for a calculation that may set a
  // stored field.
  if (beforePost_ || !calcKnownPure()) settleDerived();
  if (beforePost_) {
    try {
      beforePost_(*this);
    } catch (const Error& e) {
      return fail(e.message(), Fault::Refused);
    }
  }
  if (!db_.isOpen()) return fail(QStringLiteral("Databáze není otevřena"), Fault::Unreachable);
  // Neither engine keeps NaN or an infinity (one reads it back as 0, the
  // other as itself): such a row is refused, naming the field.
  if (const int bad = Dataset::nonFiniteField(def_->fields, buffer_); bad >= 0)
    return fail(Dataset::nonFiniteReason(tableName(), def_->fields[size_t(bad)]), Fault::Refused);
  return true;
}

bool Table::postAhead() { return postAndStay(Stay::Ahead); }
bool Table::postAheadKeyFree() { return postAndStay(Stay::AheadKeyFree); }
bool Table::postAndStay() { return postAndStay(Stay::Now); }

bool Table::postAndStay(Stay how) {
  if (state_ != State::Insert) return post();
  if (!bufferWritable()) return false;
  const auto& cols = storedFields(*def_);
  // Where the stored columns are the first fields the engine is given the
  // edit buffer itself (nothing needs it after the write), else a list of
  // the stored columns' values.
  QVariantList vals;
  if (storedFirst_) {
    vals = std::move(buffer_);
  } else {
    vals.reserve(qsizetype(cols.size()));
    for (int fi : cols) vals << buffer_.value(fi);
  }
  QString err;
  Engine& engine = db_.engine();
  engine.clearFailure();
  qint64 id = -1;
  const bool ok = how == Stay::Ahead          ? engine.insertAhead(*def_, tableName(), vals, &err)
                 : how == Stay::AheadKeyFree ? engine.insertAheadKeyFree(*def_, tableName(), vals, &err)
                                             : engine.insert(*def_, tableName(), vals, id, &err);
  if (!ok) {
    if (storedFirst_) buffer_ = std::move(vals);  // the new row stays as it was typed
    return writeFailed(err);
  }
  touchStored();
  buffer_ = QVariantList();
  derivedStale_ = false;
  clearAhead();
  marks_.clear();
  setState(State::Browse);
  notifyChanged();
  return true;
}

bool Table::post() {
  if (state_ != State::Edit && state_ != State::Insert) return true;
  if (!bufferWritable()) return false;
  const auto& cols = storedFields(*def_);
  // The stored columns' values: where they are the first fields, the edit
  // buffer itself (sharing its memory; the engines look at no value after
  // the stored columns), so that the row as written is kept without a copy.
  QVariantList vals;
  if (storedFirst_) {
    vals = buffer_;
    // A new row's buffer is handed over (the engine writes the identity it
    // assigns into the list): taken back when the write fails.
    if (state_ == State::Insert) buffer_ = QVariantList();
  } else {
    vals.reserve(qsizetype(cols.size()));
    for (int fi : cols) vals << buffer_.at(fi);
  }
  QString err;
  qint64 id = cur_.id;
  const bool inserting = state_ == State::Insert;
  BlockPtr stored;
  bool wrote = true;
  Engine& engine = db_.engine();
  engine.clearFailure();
  const bool ok = inserting ? engine.insert(*def_, tableName(), vals, id, &err)
                            : updateChanged(vals, stored, wrote, &err);
  if (!ok) {
    if (inserting && storedFirst_) buffer_ = std::move(vals);  // the new row stays as it was typed
    if (engine.lastFailure().fault == Fault::Changed) {
      showStored(stored);
      return fail(writeFailedText(tableName(), faultText(Fault::Changed)), Fault::Changed);
    }
    return writeFailed(err);
  }
  if (wrote) {
    touchStored();
  }
  // A new row as written; an edited one as stored now, with what others
  // wrote to the other columns.
  Row r = inserting ? rowAsInserted(id, vals) : toRow(stored, 0);
  // Let go (a list shared with the row written is not copied to be cleared).
  buffer_ = QVariantList();
  editFrom_ = QVariantList();
  derivedStale_ = false;
  if (wrote) {
    clearAhead();
    marks_.clear();
  }
  setCurrent(std::move(r));
  setState(State::Browse);
  notifyChanged();
  return true;
}

bool Table::updateChanged(const QVariantList& vals, BlockPtr& stored, bool& wrote, QString* err) {
  const auto& cols = storedFields(*def_);
  Engine& engine = db_.engine();
  // Only the columns changed since edit(): a column another cursor or
  // station changed meanwhile keeps its value, and indexes of unchanged
  // columns are left alone.
  std::vector<int>& changed = changed_;  // kept between writes with its memory
  changed.clear();
  const int ai = def_->autoIncField();
  for (size_t i = 0; i < cols.size(); ++i) {
    const int fi = cols[i];
    if (fi != ai && !sameValue(editFrom_.at(fi), vals[qsizetype(i)], def_->fields[size_t(fi)].type))
      changed.push_back(int(i));
  }
  wrote = !changed.empty();
  // What those columns held when this cursor read the row: the row is
  // written only while they hold it still, so that a change another
  // station (or cursor) made to the same fields is never overwritten.
  // The engines look at the written columns only; the others stay empty
  // (where the stored columns are the first fields, the row as edit()
  // found it is that list already).
  QVariantList held;
  if (wrote && storedFirst_) {
    held = editFrom_;
  } else if (wrote) {
    held.resize(qsizetype(cols.size()));
    for (int c : changed) held[c] = editFrom_.at(cols[size_t(c)]);
  }
  // The engine is given the block the edited row came from: the server
  // engine need not read back a row it knows is stored as it was read.
  if (wrote) stored = cur_.block;
  // A row read in the running write transaction, with no write to its
  // table since, is the row as stored (no other station writes while
  // the transaction holds the writer lock, and no cursor of this one
  // wrote the table): nothing can have changed it, so the write checks
  // nothing of what it held.
  const QVariantList* expect = wrote && engine.storedAsIs(tableName(), stored) ? nullptr : &held;
  // Nothing to write: the row is still read, so that one deleted meanwhile
  // fails as a write would.
  return wrote ? engine.update(*def_, tableName(), cur_.id, vals, changed, expect, stored, err)
               : engine.fetchRow(*def_, tableName(), cur_.id, stored, err);
}

Table::Row Table::rowAsInserted(qint64 id, const QVariantList& vals) {
  const auto& cols = storedFields(*def_);
  if (BlockPtr b = db_.engine().insertedRow(*def_, tableName(), id, vals)) return toRow(b, 0);
  if (storedFirst_) buffer_ = vals;  // the buffer handed over, with the identity assigned
  else for (size_t i = 0; i < cols.size(); ++i) buffer_[cols[i]] = vals[qsizetype(i)];
  Row r;
  r.id = id;
  r.vals = buffer_;
  computeDerived(r);
  return r;
}

void Table::cancel() {
  if (state_ != State::Edit && state_ != State::Insert) return;
  buffer_ = QVariantList();
  editFrom_ = QVariantList();
  derivedStale_ = false;
  setState(State::Browse);
  notifyChanged();
}

bool Table::remove() {
  requireActive();
  refuseWrite(true);
  lastError_.clear();
  lastFault_ = Fault::None;
  if (state_ == State::Insert) {
    cancel();
    return true;
  }
  if (state_ == State::Edit) cancel();
  if (cur_.id < 0) return fail(QStringLiteral("Tabulka %1 je prázdná").arg(tableName()), Fault::Other);
  QString err;
  Engine& engine = db_.engine();
  engine.clearFailure();
  // The row goes only as this cursor read it: one another station changed
  // meanwhile is kept and shown as stored.
  const auto& cols = storedFields(*def_);
  QVariantList held;
  held.reserve(qsizetype(cols.size()));
  for (int fi : cols) held << get(cur_, fi);
  BlockPtr stored;
  const bool ok = engine.remove(*def_, tableName(), cur_.id, &held, stored, &err);
  const Fault kind = ok ? Fault::None : engine.lastFailure().fault;
  if (kind == Fault::Changed) {
    showStored(stored);
    return fail(QStringLiteral("Záznam tabulky %1 nelze smazat: %2").arg(tableName(), faultText(Fault::Changed)),
                Fault::Changed);
  }
  if (!ok && kind != Fault::Gone) {
    const Failure& f = engine.lastFailure();
    return fail(QStringLiteral("Záznam tabulky %1 nelze smazat: %2")
                    .arg(f.table.isEmpty() ? tableName() : f.table, err),
                kind == Fault::None ? Fault::Other : kind);
  }
  // Removed, or gone already (what the removal was for): the cursor moves
  // off the row either way.
  touchStored();
  marks_.clear();
  Row gone = cur_;
  clearAhead();
  std::vector<Row> rows;
  bool exhausted = false;
  if (collect({}, 0, true, &gone, 1, rows, exhausted)) {
    setCurrent(std::move(rows.front()));
  } else if (collect({}, 0, false, &gone, 1, rows, exhausted)) {
    setCurrent(std::move(rows.front()));
    eof_ = true;
  } else {
    noRow();
  }
  clearAhead();
  notifyChanged();
  return true;
}

}  // namespace db
