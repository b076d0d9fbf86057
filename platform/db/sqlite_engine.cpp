// The embedded engine: one SQLite file per store, WAL mode.
#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>

#include "platform/db/collation.h"
#include "platform/db/engine.h"
#include "platform/db/lockwait.h"
#include "platform/db/writerwait.h"
#include "platform/db/sqlutil.h"

namespace db {
namespace {


// A value of a row block: a number, or a span of the block's bytes.
struct Cell {
  enum Kind : quint8 { Null, Int, Real, Bytes };
  union {
    qint64 i;
    double d;
    struct {
      quint32 off, len;
    } s;
  };
  Kind kind = Null;
  Cell() : i(0) {}
};

// The memory of row blocks that are gone, for the next ones (all database
// work runs on one thread): a walk reads block after block of the same size,
// and growing each one anew cost more than filling it.
struct BlockMemory {
  std::vector<qint64> ids;
  std::vector<Cell> cells;
  std::string bytes;
};
thread_local std::vector<BlockMemory> spareMemory;

// The memory of blocks that are gone, for the next ones of the same size:
// nearly every statement makes a block, and each was an allocation and a
// release of its own. Kept per thread, a few of each size; what is given
// back after the thread's spares are gone (at its end) is released.
template <size_t Size>
struct SpareChunks {
  void* chunks[16];
  int n = 0;
  ~SpareChunks() {
    gone() = true;
    while (n > 0) ::operator delete(chunks[--n]);
  }
  static bool& gone() {
    thread_local bool g = false;
    return g;
  }
  static SpareChunks& here() {
    thread_local SpareChunks s;
    return s;
  }
  static void* take() {
    if (gone()) return nullptr;
    SpareChunks& s = here();
    return s.n > 0 ? s.chunks[--s.n] : nullptr;
  }
  static bool give(void* p) {
    if (gone()) return false;
    SpareChunks& s = here();
    if (s.n >= 16) return false;
    s.chunks[s.n++] = p;
    return true;
  }
};

// An allocator of one object at a time from those spares
// (std::allocate_shared puts a block and its count in one).
template <class T>
struct Recycled {
  using value_type = T;
  Recycled() = default;
  template <class U>
  Recycled(const Recycled<U>&) {}
  T* allocate(size_t n) {
    if (n == 1)
      if (void* p = SpareChunks<sizeof(T)>::take()) return static_cast<T*>(p);
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) {
    if (n == 1 && SpareChunks<sizeof(T)>::give(p)) return;
    ::operator delete(p);
  }
  template <class U>
  bool operator==(const Recycled<U>&) const { return true; }
};
template <class T, class... A>
std::shared_ptr<T> makeBlock(A&&... a) {
  return std::allocate_shared<T>(Recycled<T>(), std::forward<A>(a)...);
}

// Rows read inside a write transaction carry their stamp (TxStamp), kept
// here too so that the engine can tell which writes came after them.
class StampedBlock : public RowBlock, public TxStamp {
 public:
  void stamp(quint64 tx, quint64 writes) {
    TxStamp::stamp(tx, writes);
    tx_ = tx;
    writes_ = writes;
  }
  quint64 stampTx() const { return tx_; }
  quint64 stampWrites() const { return writes_; }

 private:
  quint64 tx_ = 0, writes_ = 0;
};

// Rows copied out of a statement as SQLite gives them for each field's type:
// numbers as they are, texts as UTF-8 bytes, all in one block of memory.
class SqliteBlock final : public StampedBlock {
 public:
  explicit SqliteBlock(const TableDef& def, bool idOnly = false,
                       std::shared_ptr<const ColumnSet> columns = nullptr)
      : typesOf_(idOnly ? noColumns() : columns ? columns->types : storedTypes(def)),
        types_(*typesOf_),
        columns_(idOnly ? nullptr : std::move(columns)) {
    if (!spareMemory.empty()) {
      m_ = std::move(spareMemory.back());
      spareMemory.pop_back();
    }
  }
  ~SqliteBlock() override {
    // Blocks of a usual read-ahead are kept; a huge one is let go.
    if (spareMemory.size() >= 4 || m_.cells.capacity() > 64 * 1024) return;
    m_.ids.clear();
    m_.cells.clear();
    m_.bytes.clear();
    spareMemory.push_back(std::move(m_));
  }
  static std::shared_ptr<const std::vector<FieldType>> noColumns() {
    static const auto none = std::make_shared<const std::vector<FieldType>>();
    return none;
  }
  // A block of other columns than a table's: those of these types.
  explicit SqliteBlock(std::shared_ptr<const std::vector<FieldType>> types)
      : typesOf_(std::move(types)), types_(*typesOf_) {}
  int rows() const override { return int(m_.ids.size()); }
  qint64 id(int row) const override { return m_.ids[size_t(row)]; }

  QVariant value(int row, int col) const override {
    if (columns_) {
      col = columns_->pos[size_t(col)];
      if (col < 0) return QVariant();  // not read
    }
    const Cell& c = m_.cells[size_t(row) * types_.size() + size_t(col)];
    const FieldType t = types_[size_t(col)];
    if (c.kind == Cell::Null) {
      if (t == FieldType::Text || t == FieldType::Memo) return QString();
      return QVariant();
    }
    const char* b = m_.bytes.data();
    switch (t) {
      case FieldType::Text:
      case FieldType::Memo: return QString::fromUtf8(b + c.s.off, qsizetype(c.s.len));
      case FieldType::Blob: return QByteArray(b + c.s.off, qsizetype(c.s.len));
      case FieldType::DateTime:
        return QDateTime::fromString(QString::fromUtf8(b + c.s.off, qsizetype(c.s.len)),
                                     QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
      case FieldType::Float: return c.d;
      case FieldType::Boolean: return c.i != 0;
      case FieldType::Date: return QDate::fromJulianDay(c.i);
      case FieldType::Time: return QTime::fromMSecsSinceStartOfDay(int(c.i));
      default: return int(c.i);
    }
  }

  // As value() reads them.
  bool number(int row, int col, double& out) const override {
    const Cell* c = cell(row, col);
    if (!c || c->kind == Cell::Null) return false;
    switch (types_[size_t(col)]) {
      case FieldType::Float: out = c->d; return true;
      case FieldType::SmallInt:
      case FieldType::Integer:
      case FieldType::AutoInc: out = double(int(c->i)); return true;
      default: return false;
    }
  }
  bool date(int row, int col, QDate& out) const override {
    const Cell* c = cell(row, col);
    if (!c || c->kind == Cell::Null || types_[size_t(col)] != FieldType::Date) return false;
    out = QDate::fromJulianDay(c->i);
    return true;
  }
  bool text(int row, int col, QString& into) const override {
    const Cell* c = cell(row, col);
    if (!c) return false;
    const FieldType t = types_[size_t(col)];
    if (t != FieldType::Text && t != FieldType::Memo) return false;
    if (c->kind == Cell::Null) into = QString();
    else utf8Into(into, m_.bytes.data() + c->s.off, qsizetype(c->s.len));
    return true;
  }
  bool utf8(int row, int col, QByteArrayView& out) const override {
    const Cell* c = cell(row, col);
    if (!c) return false;
    const FieldType t = types_[size_t(col)];
    if (t != FieldType::Text && t != FieldType::Memo) return false;
    if (c->kind == Cell::Null) out = QByteArrayView();
    else out = QByteArrayView(m_.bytes.data() + c->s.off, qsizetype(c->s.len));
    return true;
  }

  // Copies the row the statement stands on (identity in column 0). Each
  // column's value is taken once and read by its type (the statement is
  // used by this thread only).
  void add(sqlite3_stmt* st) {
    m_.ids.push_back(sqlite3_column_int64(st, 0));
    const size_t n = types_.size();
    const size_t at = m_.cells.size();
    m_.cells.resize(at + n);
    for (size_t i = 0; i < n; ++i) {
      Cell& c = m_.cells[at + i];
      sqlite3_value* v = sqlite3_column_value(st, int(i) + 1);
      const int type = sqlite3_value_type(v);
      if (type == SQLITE_NULL) continue;
      switch (types_[i]) {
        case FieldType::Text:
        case FieldType::Memo:
        case FieldType::DateTime: {
          const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
          bytes(c, p, sqlite3_value_bytes(v));
          break;
        }
        case FieldType::Blob:
          bytes(c, static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
          break;
        case FieldType::Float:
          c.kind = Cell::Real;
          c.d = sqlite3_value_double(v);
          break;
        default:
          c.kind = Cell::Int;
          c.i = sqlite3_value_int64(v);
      }
    }
  }
  void reserve(int rows) {
    m_.ids.reserve(size_t(rows));
    m_.cells.reserve(size_t(rows) * types_.size());
  }

 private:
  void bytes(Cell& c, const char* p, int n) {
    c.kind = Cell::Bytes;
    c.s.off = quint32(m_.bytes.size());
    c.s.len = quint32(n);
    if (n > 0) m_.bytes.append(p, size_t(n));
  }
  // The cell of stored column col of row (col put on the columns read),
  // none when the column was not read.
  const Cell* cell(int row, int& col) const {
    if (columns_) {
      col = columns_->pos[size_t(col)];
      if (col < 0) return nullptr;
    }
    return &m_.cells[size_t(row) * types_.size() + size_t(col)];
  }

  std::shared_ptr<const std::vector<FieldType>> typesOf_;
  const std::vector<FieldType>& types_;
  std::shared_ptr<const ColumnSet> columns_;  // the columns read, when not every one
  BlockMemory m_;
};

// A value as a row read back from the store gives it: what bindValue writes
// read as SqliteBlock reads it.
QVariant storedForm(const QVariant& v, FieldType t) {
  // A value already of the form the column gives back is that form.
  const int id = v.typeId();
  switch (t) {
    case FieldType::Text:
    case FieldType::Memo:
      if (id == QMetaType::QString) return v;
      break;
    case FieldType::Float:
      if (id == QMetaType::Double) return v;
      break;
    case FieldType::Boolean:
      if (id == QMetaType::Bool) return v;
      break;
    case FieldType::Date:
      if (id == QMetaType::QDate && !v.isNull()) return v;
      break;
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
      if (id == QMetaType::Int) return v;
      break;
    default: break;
  }
  if (!v.isValid() || v.isNull())
    return t == FieldType::Text || t == FieldType::Memo ? QVariant(QString()) : QVariant();
  switch (t) {
    case FieldType::Text:
    case FieldType::Memo: return v.toString();
    case FieldType::Float: return v.toDouble();
    case FieldType::Boolean: return v.toBool();
    case FieldType::Blob: return v.toByteArray();
    case FieldType::Date: return QDate::fromJulianDay(v.toDate().toJulianDay());
    case FieldType::Time: return QTime::fromMSecsSinceStartOfDay(v.toTime().msecsSinceStartOfDay());
    case FieldType::DateTime: {
      const QString f = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");
      return QDateTime::fromString(v.toDateTime().toString(f), f);
    }
    default: return int(v.toLongLong());
  }
}

// Whether v is already the value a row read back gives for a column of
// type t (storedForm gives it back as it is).
bool inStoredForm(const QVariant& v, FieldType t) {
  const QVariant::Private& d = v.data_ptr();
  const int id = d.typeId();
  // An empty value is empty as read back, but for a text, which reads "".
  if (id == QMetaType::UnknownType) return t != FieldType::Text && t != FieldType::Memo;
  switch (t) {
    case FieldType::Text:
    case FieldType::Memo: return id == QMetaType::QString;
    case FieldType::Float: return id == QMetaType::Double;
    case FieldType::Boolean: return id == QMetaType::Bool;
    case FieldType::Date: return id == QMetaType::QDate && !d.is_null;
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc: return id == QMetaType::Int;
    default: return false;
  }
}

// The values written (one per stored column of def, at the front of vals)
// as a row read back gives them: vals itself, sharing its memory, when each
// is in that form already; else a list of the values each turned into it.
QVariantList asStored(const TableDef& def, const QVariantList& vals) {
  const std::vector<int>& cols = storedFields(def);
  size_t c = 0;
  while (c < cols.size() && inStoredForm(vals.at(qsizetype(c)), def.fields[size_t(cols[c])].type)) ++c;
  if (c == cols.size()) return vals;
  QVariantList written;
  written.reserve(qsizetype(cols.size()));
  for (c = 0; c < cols.size(); ++c)
    written << storedForm(vals.at(qsizetype(c)), def.fields[size_t(cols[c])].type);
  return written;
}

// The row this connection has just written, as the values it wrote: the
// row as stored when the write was made in a write transaction from a row
// read in it (see StampedBlock).
class WrittenRow final : public StampedBlock {
 public:
  WrittenRow(qint64 id, QVariantList vals) : id_(id), vals_(std::move(vals)) {}
  int rows() const override { return 1; }
  qint64 id(int) const override { return id_; }
  QVariant value(int, int col) const override { return vals_.value(col); }
  const QVariantList* valueList(int) const override { return &vals_; }

 private:
  qint64 id_;
  QVariantList vals_;
};

class SqliteEngine final : public Engine {
 public:
  ~SqliteEngine() override { close(); }
  QString kind() const override { return QStringLiteral("sqlite"); }

  bool open(const ConnectionSpec& spec, QString* err) override {
    close();
    const QString path = QDir(spec.folder).filePath(QStringLiteral("dravix.db"));
    // A file that is there but cannot be a store is refused with its reason:
    // turning it into a new empty store would hide the loss of the data.
    const bool mustExist = spec.mustExist || spec.readOnly;
    if (!checkFile(path, mustExist, err)) {
      failure_ = {QFileInfo::exists(path) ? Fault::Io : Fault::Missing, QString(), path};
      return false;
    }
    if (!mustExist) QDir().mkpath(spec.folder);
    // The library's count of the memory it holds takes a lock of the whole
    // process at each of its allocations; nothing here reads the count.
    // Set before the library's first use in the process (later it cannot be
    // set, and stays on).
    static const int noMemoryCount = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)noMemoryCount;
    int flags = (spec.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    if (!mustExist) flags |= SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
      QString why;
      failed(&why);
      if (err) *err = QStringLiteral("Nelze otevřít databázi %1: %2").arg(path, why);
      close();
      return false;
    }
    // A file the system lets us read but not write would open for reading only.
    if (!spec.readOnly && sqlite3_db_readonly(db_, "main") == 1) {
      if (err) *err = QStringLiteral("Do databáze %1 nelze zapisovat: soubor je jen pro čtení").arg(path);
      failure_ = {Fault::ReadOnly, QString(), path};
      close();
      return false;
    }
    // Another window or station writing: waited for as long as the connection
    // settings say, the watcher of waits told meanwhile (lockwait.h).
    busyMs_ = std::max(0, spec.busyTimeoutMs);
    folder_ = spec.readOnly ? QString() : spec.folder;  // a reader leaves no file behind
    sqlite3_busy_handler(db_, &SqliteEngine::onBusy, this);
    // A name in double quotes is always a column: one that a table lacks
    // fails the statement instead of reading as the text of its name.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    // The comparison of the extension dravix_cz too (collation.h).
    sqlite3_create_collation_v2(db_, kCzechCollationName, SQLITE_UTF8, nullptr,
                                czechCollateSqlite, nullptr);
    // The first statements read the file's header and schema: a damaged or
    // cut file fails here, before anything is written to it.
    QString e;
    if (spec.readOnly) {
      if (!exec("PRAGMA query_only=ON", &e) || !exec("SELECT count(*) FROM sqlite_master", &e)) {
        if (err) *err = QStringLiteral("Nelze otevřít databázi %1: %2").arg(path, e);
        close();
        return false;
      }
      return true;
    }
    // The catalogue of stored shapes is made with the store's tables only.
    if (!exec("PRAGMA journal_mode=WAL", &e) || !exec("PRAGMA synchronous=FULL", &e) ||
        !exec("PRAGMA foreign_keys=OFF", &e) ||
        (spec.schema == ConnectionSpec::Schema::Create &&
         !exec("CREATE TABLE IF NOT EXISTS _dravix_schema (name TEXT PRIMARY KEY, shape INTEGER)",
               &e))) {
      if (err) *err = QStringLiteral("Nelze otevřít databázi %1: %2").arg(path, e);
      close();
      return false;
    }
    return true;
  }

  void close() override {
    closeRead();
    reading_ = 0;
    writing_ = false;
    tables_.clear();  // its statements are those of the cache
    stateMemo_.fill(StateMemo());
    memo_.fill(ShapeMemo());
    aggregateMemo_.fill(AggregateMemo());
    for (auto* st : cache_) sqlite3_finalize(st);
    cache_.clear();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
  }
  bool isOpen() const override { return db_ != nullptr; }

  bool tableExists(const QString& name) override {
    sqlite3_stmt* st = prepare(
        "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE", nullptr);
    if (!st) return false;
    bindText(st, 1, name);
    bool r = stepOne(st) == SQLITE_ROW;
    sqlite3_reset(st);
    return r;
  }

  bool indexNames(QSet<QString>& out, QString* err) override {
    out.clear();
    sqlite3_stmt* st = prepare("SELECT name FROM sqlite_master WHERE type='index'", err);
    if (!st) return false;
    int rc;
    while ((rc = stepOne(st)) == SQLITE_ROW)
      out.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toLower());
    if (rc != SQLITE_DONE) failed(err, QString(), st);
    sqlite3_reset(st);
    return rc == SQLITE_DONE;
  }

  quint32 storedShape(const QString& name) override {
    sqlite3_stmt* st = prepare("SELECT shape FROM _dravix_schema WHERE name=?1", nullptr);
    if (!st) return 0;
    bindText(st, 1, name.toUpper());
    quint32 r = stepOne(st) == SQLITE_ROW ? quint32(sqlite3_column_int64(st, 0)) : 0;
    sqlite3_reset(st);
    return r;
  }
  bool setStoredShape(const QString& name, quint32 shape, QString* err) override {
    OwnWrite w(*this);
    sqlite3_stmt* st =
        prepare("INSERT OR REPLACE INTO _dravix_schema(name, shape) VALUES(?1, ?2)", err);
    if (!st) return false;
    bindText(st, 1, name.toUpper());
    sqlite3_bind_int64(st, 2, qint64(shape));
    return stepDone(st, err);
  }
  int schemaVersion() override { return int(storedShape(QStringLiteral(" VERSION"))); }
  bool setSchemaVersion(int v, QString* err) override {
    return setStoredShape(QStringLiteral(" VERSION"), quint32(v), err);
  }

  bool ensureTable(const TableDef& def, const QString& name, bool create, QString* err) override {
    OwnWrite w(*this);
    const std::vector<int>& cols = storedFields(def);
    int ai = def.autoIncField();
    QString q = quoteIdent(name);
    const bool exists = tableExists(name);
    if (!exists && !create) return fail(err, Fault::Missing, QString(), QString(), name);
    QSet<QString> indexes;  // the store's: only a missing one is made
    if (exists && !indexNames(indexes, err)) return false;
    if (!exists) {
      QStringList parts;
      if (ai < 0) parts << QStringLiteral("\"_rid\" INTEGER PRIMARY KEY");
      for (int fi : cols) {
        const FieldDef& f = def.fields[size_t(fi)];
        QString c = quoteIdent(f.name) + QLatin1Char(' ') + columnType(f.type);
        if (fi == ai) c += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
        parts << c;
      }
      if (!exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(q, parts.join(QStringLiteral(", "))),
                err))
        return false;
    } else {
      // Columns added to a declaration since the table was made.
      QSet<QString> have;
      sqlite3_stmt* st = nullptr;
      QByteArray sql = QStringLiteral("PRAGMA table_info(%1)").arg(q).toUtf8();
      if (sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        return failed(err, name, nullptr, QString::fromUtf8(sql));
      while (stepOne(st) == SQLITE_ROW)
        have.insert(QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(st, 1)))
                        .toUpper());
      sqlite3_finalize(st);
      for (int fi : cols) {
        const FieldDef& f = def.fields[size_t(fi)];
        if (have.contains(f.name.toUpper())) continue;
        // Texts are never null: rows that exist get an empty text.
        QString dflt = f.type == FieldType::Text || f.type == FieldType::Memo
                           ? QStringLiteral(" NOT NULL DEFAULT ''")
                           : QString();
        if (!exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3%4")
                      .arg(q, quoteIdent(f.name), columnType(f.type), dflt),
                  err))
          return false;
      }
    }
    for (const auto& ix : def.indexes) {
      QStringList parts;
      for (const auto& f : ix.fields) {
        QString c = quoteIdent(f.field);
        if (f.collation == Collation::Czech) c += QStringLiteral(" COLLATE CZ");
        if (f.descending) c += QStringLiteral(" DESC");
        parts << c;
      }
      if (indexes.contains((name + QStringLiteral("_") + ix.name).toLower())) continue;
      // A store being checked works without an index it cannot make (its
      // rows break a unique one: the store check names them); the log says why.
      if (!exec(QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                    .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(),
                         quoteIdent(name + QStringLiteral("_") + ix.name), q,
                         parts.join(QStringLiteral(", "))),
                create ? err : nullptr) &&
          create)
        return false;
    }
    return true;
  }

  bool select(const Select& s, BlockPtr& out, QString* err) override {
    sqlite3_stmt* st = statement(s, false, err);
    if (!st) return false;
    int k = bindConds(st, s);
    sqlite3_bind_int64(st, k + 1, s.limit);
    sqlite3_bind_int64(st, k + 2, s.offset);
    auto block = makeBlock<SqliteBlock>(*s.def, s.idOnly, s.columns);
    if (s.limit > 0) block->reserve(std::min(s.limit, 1024));
    if (!readBlock(st, s.table, block, out, err)) return false;
    if (writing_) block->stamp(txSerial_, writesOf(s.table));
    return true;
  }

  bool count(const Select& s, qint64& n, QString* err) override {
    sqlite3_stmt* st = statement(s, true, err);
    if (!st) return false;
    bindConds(st, s);
    int rc = stepOne(st);
    n = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    if (rc != SQLITE_ROW) failed(err, s.table, st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_ROW;
  }

  bool aggregate(const Aggregate& a, BlockPtr& out, QString* err) override {
    const Select& s = a.rows;
    AggregateMemo& m = aggregateMemo(a);
    if (!m.st) {
      const QByteArray key = aggregateKey(a);
      sqlite3_stmt* st = cache_.value(key);
      if (!st) st = prepareCached(key, buildAggregate(a, SqlDialect::Sqlite), err, s.table);
      if (!st) {
        m = AggregateMemo();
        return false;
      }
      auto types = std::make_shared<std::vector<FieldType>>();
      const std::vector<int>& cols = storedFields(*s.def);
      for (const OrderCol& g : a.by)
        types->push_back(g.column < 0 ? FieldType::Integer : s.def->fields[size_t(cols[size_t(g.column)])].type);
      types->insert(types->end(), a.sums.size(), FieldType::Float);
      m.st = st;
      m.types = std::move(types);
    }
    bindConds(m.st, s);
    return readBlock(m.st, s.table, makeBlock<SqliteBlock>(m.types), out, err);
  }

  // The statement of an aggregate and its columns' types, found again by
  // the aggregate's shape (what aggregateKey spells) without its key made:
  // a read asked again and again (the variants of one card) pays for its
  // key once.
  struct AggregateMemo {
    sqlite3_stmt* st = nullptr;
    QString table;
    std::vector<quint32> parts;
    std::shared_ptr<const std::vector<FieldType>> types;
  };
  AggregateMemo& aggregateMemo(const Aggregate& a) {
    const Select& s = a.rows;
    std::vector<quint32>& parts = shapeParts_;
    parts.clear();
    parts.push_back(quint32(a.each) | quint32(s.limit < 0) << 1 | quint32(s.offset == 0) << 2);
    parts.push_back(quint32(literalLimit(s)));
    for (const Cond& c : s.conds) {
      const bool null = !c.value.isValid() || c.value.isNull();
      parts.push_back(quint32(c.op) | quint32(null) << 3 | quint32(c.coll) << 4 | quint32(c.column + 1) << 8);
    }
    parts.push_back(~quint32(0));
    if (s.keys)
      for (size_t i = 0; i < s.keys->columns.size(); ++i)
        parts.push_back(quint32(s.keys->colls[i]) | quint32(s.keys->columns[i] + 1) << 8);
    parts.push_back(~quint32(1));
    for (const OrderCol& o : s.order)
      parts.push_back(quint32(o.desc) | quint32(o.coll) << 1 | quint32(o.column + 1) << 8);
    parts.push_back(~quint32(2));
    for (const OrderCol& g : a.by) parts.push_back(quint32(g.coll) | quint32(g.column + 1) << 8);
    parts.push_back(~quint32(3));
    for (int c : a.sums) parts.push_back(quint32(c + 1));
    size_t h = size_t(reinterpret_cast<quintptr>(s.table.constData()) >> 4);
    for (quint32 v : parts) h = h * 31 + v;
    AggregateMemo& m = aggregateMemo_[h % aggregateMemo_.size()];
    if (m.st && m.table == s.table && m.parts == parts) return m;
    m = AggregateMemo();
    m.table = s.table;
    m.parts = parts;
    return m;
  }

  // Steps the bound statement to its end into block, then resets it.
  bool readBlock(sqlite3_stmt* st, const QString& table, std::shared_ptr<SqliteBlock> block,
                 BlockPtr& out, QString* err) {
    int rc;
    while ((rc = stepOne(st)) == SQLITE_ROW) block->add(st);
    if (rc != SQLITE_DONE) failed(err, table, st);
    ++work_.selects;
    work_.rows += quint64(block->rows());
    work_.steps += quint64(sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 1));
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);  // it pointed into the texts of the search
    if (rc != SQLITE_DONE) return false;
    out = std::move(block);
    return true;
  }

  bool insert(const TableDef& def, const QString& name, QVariantList& vals, qint64& id,
              QString* err) override {
    OwnWrite w(*this);
    TableState& ts = state(name);
    if (writing_) ts.wrote(txSerial_, TableState::kNoRowRead);  // a new row changes none read
    const std::vector<int>& cols = storedFields(def);
    int ai = def.autoIncField();
    sqlite3_stmt* st = ts.insert;
    if (!st) {
      QStringList names, marks;
      int k = 0;
      for (int fi : cols) {
        if (fi == ai) continue;
        names << quoteIdent(def.fields[size_t(fi)].name);
        marks << QStringLiteral("?%1").arg(++k);
      }
      QString sql = names.isEmpty()
                        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdent(name))
                        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(quoteIdent(name), names.join(QStringLiteral(", ")),
                                   marks.join(QStringLiteral(", ")));
      st = prepareCached("I" + name.toUtf8(), sql, err, name);
      if (!st) return false;
      ts.insert = st;
    }
    int k = 0;
    for (size_t i = 0; i < cols.size(); ++i) {
      if (cols[i] == ai) continue;
      bindValue(st, ++k, std::as_const(vals)[qsizetype(i)], def.fields[size_t(cols[i])].type);
    }
    // Every parameter is bound anew for each row: no need to clear them.
    if (!stepDone(st, err, name, false)) return false;
    id = sqlite3_last_insert_rowid(db_);
    for (size_t i = 0; i < cols.size(); ++i)
      if (cols[i] == ai) vals[qsizetype(i)] = int(id);
    return true;
  }

  BlockPtr insertedRow(const TableDef& def, const QString& name, qint64 id,
                       const QVariantList& vals) override {
    if (!writing_) return nullptr;
    auto row = makeBlock<WrittenRow>(id, asStored(def, vals));
    row->stamp(txSerial_, writesOf(name));
    return row;
  }

  bool update(const TableDef& def, const QString& name, qint64 id, const QVariantList& vals,
              const std::vector<int>& columns, const QVariantList* expect, BlockPtr& row,
              QString* err) override {
    OwnWrite w(*this);
    const std::vector<int>& cols = storedFields(def);
    TableState& ts = state(name);
    // A row known as stored is not read back: the update tells only whether
    // it wrote the row, and the row then reads as the values written.
    QVariantList written;
    bool kept = false;
    if (writing_) {
      kept = ts.asStored(txSerial_, dynamic_cast<const StampedBlock*>(row.get()));
      ts.wrote(txSerial_, id);
      if (kept) written = asStored(def, vals);
    }
    row.reset();
    // Inside a write transaction a row not known as stored is read after the
    // update by its identity (no other station writes while the lock is
    // held); a RETURNING clause would make SQLite keep every column of the
    // row in a temporary table first. Outside one it comes back with the
    // update itself.
    const bool plain = kept || writing_;
    // One statement per set of written columns, found again by the set
    // (columns in ascending order, each below 64) without its text made.
    const quint8 form = quint8((plain ? 1 : 0) | (expect ? 2 : 0));
    quint64 set = 0;
    bool byMask = true;
    for (size_t i = 0; i < columns.size() && byMask; ++i) {
      const int c = columns[i];
      byMask = c >= 0 && c < 64 && (i == 0 || c > columns[i - 1]);
      if (byMask) set |= quint64(1) << c;
    }
    sqlite3_stmt* st = nullptr;
    if (byMask)
      for (const TableState::Update& u : ts.updates)
        if (u.columns == set && u.form == form) {
          st = u.st;
          break;
        }
    QByteArray key;
    if (!st) {
      key = QByteArray(plain ? "K" : "U") + name.toUtf8() + (expect ? "|e|" : "|");
      for (int c : columns) key += QByteArray::number(c) + ',';
      st = cache_.value(key);
    }
    if (!st) {
      QStringList sets, checks;
      int k = 1;
      for (int c : columns)
        sets << QStringLiteral("%1 = ?%2")
                    .arg(quoteIdent(def.fields[size_t(cols[size_t(c)])].name))
                    .arg(++k);
      if (expect)
        for (size_t i = 0; i < columns.size(); ++i)
          checks << heldCheck(def, columns[i], ++k, SqlDialect::Sqlite, int(i) + 2);
      QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?1%4")
                        .arg(quoteIdent(name), sets.join(QStringLiteral(", ")), idColumn(def),
                             checks.isEmpty() ? QString() : QStringLiteral(" AND ") + checks.join(QStringLiteral(" AND ")));
      if (!plain)
        sql += QStringLiteral(" RETURNING ") + rowColumns(def, SqlDialect::Sqlite).join(QStringLiteral(", "));
      st = prepareCached(key, sql, err, name);
      if (!st) return false;
    }
    if (byMask && !key.isEmpty()) ts.updates.push_back({set, form, st});
    sqlite3_bind_int64(st, 1, id);
    int k = 1;
    for (int c : columns)
      bindValue(st, ++k, vals[qsizetype(c)], def.fields[size_t(cols[size_t(c)])].type);
    static const QVariant none;
    if (expect)
      for (int c : columns)
        bindHeld(st, ++k, c < expect->size() ? expect->at(c) : none,
                 def.fields[size_t(cols[size_t(c)])].type);
    int rc = stepOne(st);
    // Every parameter is bound anew for each update: no need to clear them.
    if (plain) {
      const bool ok = rc == SQLITE_DONE;
      if (!ok) failed(err, name, st);
      sqlite3_reset(st);
      if (!ok) return false;
      if (sqlite3_changes(db_) != 1) return notWritten(def, name, id, row, err);
      if (!kept) return fetchRow(def, name, id, row, err);
      auto done = makeBlock<WrittenRow>(id, std::move(written));
      done->stamp(txSerial_, ts.writes);
      row = std::move(done);
      return true;
    }
    bool found = rc == SQLITE_ROW;
    if (found) {
      auto block = makeBlock<SqliteBlock>(def);
      block->add(st);
      row = std::move(block);
      rc = stepOne(st);
    }
    bool ok = rc == SQLITE_DONE;
    if (!ok) failed(err, name, st);
    sqlite3_reset(st);
    if (!ok) return false;
    // Another cursor or station changed or removed the row meanwhile:
    // nothing was saved.
    if (!found) return notWritten(def, name, id, row, err);
    return true;
  }

  bool remove(const TableDef& def, const QString& name, qint64 id, const QVariantList* expect,
              BlockPtr& row, QString* err) override {
    OwnWrite w(*this);
    if (writing_) state(name).wrote(txSerial_, id);
    const std::vector<int>& cols = storedFields(def);
    const int ai = def.autoIncField();
    QByteArray key = "D" + name.toUtf8() + (expect ? "|e" : "");
    sqlite3_stmt* st = cache_.value(key);
    if (!st) {
      QStringList checks;
      int k = 1;
      if (expect)
        for (size_t c = 0; c < cols.size(); ++c)
          if (cols[c] != ai) checks << heldCheck(def, int(c), ++k, SqlDialect::Sqlite);
      st = prepareCached(
          key,
          QStringLiteral("DELETE FROM %1 WHERE %2 = ?1%3")
              .arg(quoteIdent(name), idColumn(def),
                   checks.isEmpty() ? QString() : QStringLiteral(" AND ") + checks.join(QStringLiteral(" AND "))),
          err, name);
      if (!st) return false;
    }
    sqlite3_bind_int64(st, 1, id);
    int k = 1;
    if (expect)
      for (size_t c = 0; c < cols.size(); ++c)
        if (cols[c] != ai) bindHeld(st, ++k, expect->value(qsizetype(c)), def.fields[size_t(cols[c])].type);
    if (!stepDone(st, err, name)) return false;
    if (sqlite3_changes(db_) == 0) return notWritten(def, name, id, row, err);
    return true;
  }

  bool updateRows(const Select& s, int column, const QVariant& value, qint64& n,
                  QString* err) override {
    OwnWrite w(*this);
    // The rows this transaction read from the table are no longer known as stored.
    if (writing_) state(s.table).wrote(txSerial_, TableState::kAnyRow);
    const QByteArray key = updateRowsKey(s, column);
    sqlite3_stmt* st = cache_.value(key);
    if (!st) st = prepareCached(key, buildUpdateRows(s, column, SqlDialect::Sqlite), err, s.table);
    if (!st) return false;
    const int k = bindConds(st, s);
    bindValue(st, k + 1, value, s.def->fields[size_t(storedFields(*s.def)[size_t(column)])].type);
    if (!stepDone(st, err, s.table)) return false;
    n = sqlite3_changes64(db_);
    return true;
  }

  bool storedAsIs(const QString& name, const BlockPtr& b) const override {
    if (!writing_ || !b) return false;
    const TableState* ts = findState(name);
    const auto* s = dynamic_cast<const StampedBlock*>(b.get());
    if (!ts || ts->tx != txSerial_) return s && s->readAt(txSerial_, 0);
    return ts->asStored(txSerial_, s);
  }

  bool storedColumns(QHash<QString, QHash<QString, QString>>& out, QString* err) override {
    out.clear();
    sqlite3_stmt* st = prepare(
        "SELECT m.name, p.name, p.type FROM sqlite_master AS m JOIN pragma_table_info(m.name) AS p "
        "WHERE m.type = 'table'",
        err);
    if (!st) return false;
    int rc;
    auto text = [&](int c) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))); };
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) out[text(0).toLower()].insert(text(1).toUpper(), text(2).toUpper());
    const bool ok = rc == SQLITE_DONE;
    if (!ok) failed(err, QString(), st);
    sqlite3_reset(st);
    return ok;
  }
  QString storedType(const FieldDef& f) const override { return columnType(f.type); }

  // The stored secret of the row whose key column holds key (the embedded
  // store's account reads every column).
  bool storedSecret(const TableDef& def, const QString& name, int field, const QString& key, bool& found,
                    QString& value, QString* err) {
    found = false;
    value.clear();
    const FieldDef& f = def.fields[size_t(field)];
    const QByteArray k = "X" + name.toUtf8() + '|' + f.name.toUtf8();
    sqlite3_stmt* st = cache_.value(k);
    if (!st) {
      st = prepareCached(k,
                         QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1 LIMIT 1")
                             .arg(quoteIdent(f.name), quoteIdent(name), quoteIdent(f.secretKey)),
                         err, name);
      if (!st) return false;
    }
    bindText(st, 1, key);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      found = true;
      if (const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) value = QString::fromUtf8(t);
    }
    const bool ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
    if (!ok) failed(err, name, st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return ok;
  }
  bool secretSettings(const TableDef& def, const QString& name, int field, const QString& key, bool& found,
                      QString& settings, QString* err) override {
    QString value;
    if (!storedSecret(def, name, field, key, found, value, err)) return false;
    settings = secretSettingsOf(value);
    return true;
  }
  bool secretMatches(const TableDef& def, const QString& name, int field, const QString& key,
                     const QString& candidate, bool& match, QString* err,
                     SecretLock* = nullptr) override {
    bool found = false;
    QString value;
    if (!storedSecret(def, name, field, key, found, value, err)) return false;
    match = found && secretMatchesValue(value, candidate);
    return true;
  }

  bool begin(QString* err) override {
    closeRead();  // a write begins from the store as it stands
    letWaiterIn();
    writing_ = exec("BEGIN IMMEDIATE", err);
    if (!writing_) openRead();
    ++txSerial_;  // the writes counted per table begin again
    return writing_;
  }
  bool commit(QString* err) override {
    if (!exec("COMMIT", err)) return false;
    writing_ = false;
    committed_.start();
    openRead();
    return true;
  }
  bool rollback(QString* err) override {
    const bool ok = exec("ROLLBACK", err);
    writing_ = false;
    openRead();
    return ok;
  }

  // A deferred transaction: the read lock is taken at the first read and
  // held, with its state of the store, until the last guard ends it.
  void reading(bool on) {
    if (on) {
      if (reading_++ == 0) openRead();
    } else if (reading_ > 0 && --reading_ == 0) {
      closeRead();
    }
  }

 private:
  // Whether the file at path can be opened as a store: missing (when it
  // must exist), a folder, empty or unreadable files are refused.
  static bool checkFile(const QString& path, bool mustExist, QString* err) {
    QFileInfo fi(path);
    auto refuse = [&](const QString& text) {
      if (err) *err = text.arg(path);
      return false;
    };
    if (!fi.exists()) {
      if (fi.isSymLink()) return refuse(QStringLiteral("Databáze %1 je odkaz na soubor, který neexistuje"));
      return mustExist ? refuse(QStringLiteral("Databáze %1 neexistuje")) : true;
    }
    if (fi.isDir()) return refuse(QStringLiteral("Databáze %1 není soubor, ale složka"));
    if (!fi.isFile()) return refuse(QStringLiteral("Databáze %1 není obyčejný soubor"));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
      if (!fi.isReadable())
        return refuse(QStringLiteral("Soubor databáze %1 nelze číst: chybí oprávnění ke čtení"));
      return refuse(QStringLiteral("Soubor databáze %1 nelze číst: ") + f.errorString());
    }
    if (f.size() == 0 && mustExist)
      return refuse(QStringLiteral("Soubor databáze %1 je prázdný (0 bajtů)"));
    // The write-ahead log lies beside the file.
    if (!QFileInfo(fi.absolutePath()).isWritable())
      return refuse(QStringLiteral("Do složky databáze %1 nelze zapisovat"));
    return true;
  }

  // Records the failure of the last call on the store: its kind by the
  // result code (a table that is not there by the catalogue, as the engine
  // gives it no code of its own), the engine's words, and for the log the
  // statement. False.
  bool failed(QString* err, const QString& table = QString(), sqlite3_stmt* st = nullptr,
              const QString& sql = QString()) {
    if (!db_) return fail(err, Fault::Other, QStringLiteral("databáze není otevřena"));
    const int rc = sqlite3_extended_errcode(db_);
    const QString own = QString::fromUtf8(sqlite3_errmsg(db_));
    Fault f = sqliteFault(rc);
    if (f == Fault::Other && !table.isEmpty() && !tableExists(table)) f = Fault::Missing;
    const QString text = st && sqlite3_sql(st) ? QString::fromUtf8(sqlite3_sql(st)) : sql;
    QString detail = QStringLiteral("%1 (kód %2)").arg(own).arg(rc);
    if (!text.isEmpty()) detail += QLatin1Char('\n') + text;
    return fail(err, f, f == Fault::NoRight || f == Fault::Other || f == Fault::Refused ||
                                f == Fault::Damaged || f == Fault::DiskFull || f == Fault::Io ||
                                f == Fault::ReadOnly
                            ? own
                            : QString(),
                detail, f == Fault::Missing ? table : QString());
  }

  static void bindHeld(sqlite3_stmt* st, int k, const QVariant& v, FieldType t) {
    if (t == FieldType::Text || t == FieldType::Memo) {
      const QVariant::Private& d = v.data_ptr();
      if (!d.is_null && d.typeId() == QMetaType::QString)
        bindText(st, k, *static_cast<const QString*>(d.storage()));
      else
        bindText(st, k, v.isValid() && !v.isNull() ? v.toString() : QString());
    } else {
      bindValue(st, k, v, t);
    }
  }



  static QString columnType(FieldType t) {
    switch (t) {
      case FieldType::Text:
      case FieldType::Memo:
      case FieldType::DateTime: return QStringLiteral("TEXT");
      case FieldType::Float: return QStringLiteral("REAL");
      case FieldType::Blob: return QStringLiteral("BLOB");
      default: return QStringLiteral("INTEGER");
    }
  }

  static QString idColumn(const TableDef& def) { return quoteIdent(idColumnName(def)); }

  void openRead() {
    if (reading_ && !readOpen_ && !writing_ && db_ && sqlite3_get_autocommit(db_))
      readOpen_ = exec("BEGIN", nullptr);
  }
  void closeRead() {
    if (!readOpen_) return;
    readOpen_ = false;
    if (db_ && !sqlite3_get_autocommit(db_) && !exec("COMMIT", nullptr)) exec("ROLLBACK", nullptr);
  }
  // A write outside a transaction during a read transaction is not made
  // part of it: the read ends before the write and starts again after it,
  // so the write is committed at once and later reads see it.
  struct OwnWrite {
    SqliteEngine& e;
    explicit OwnWrite(SqliteEngine& eng) : e(eng) { e.closeRead(); }
    ~OwnWrite() { e.openRead(); }
  };

  // The store is busy (another connection writes): sleeps a little and
  // asks again until the wait time is over, as the store's own timeout
  // would, in short sleeps so that a long wait is told as it lasts. While
  // it waits, its mark tells a long step of the writer to let it in
  // (writerwait.h); the sleeps stay under 25 ms, which the step's pauses
  // are measured against.
  static int onBusy(void* self, int count) {
    auto* e = static_cast<SqliteEngine*>(self);
    if (count == 0 || !e->wait_) {
      e->wait_.reset();  // a wait's mark is dropped before the next is made
      e->wait_ = std::make_unique<Wait>(e->folder_);
    }
    const qint64 waited = e->wait_->told.waitedMs();
    if (waited >= e->busyMs_) return 0;  // refused: the statement says so
    static const int kSleeps[] = {1, 2, 5, 10, 15, 20};
    const int d = count < int(std::size(kSleeps)) ? kSleeps[count] : 25;
    sqlite3_sleep(int(std::min<qint64>(d, e->busyMs_ - waited)));
    e->wait_->told.stillWaiting();
    return 1;
  }
  // A write begun right after this connection's own commit lets a write
  // that waits for the store go first (writerwait.h): waiters do not
  // queue, so a station writing one short transaction after another would
  // keep them out until it ends. It waits while the mark stands, at most
  // kLetInMs; a mark that outlasts three such waits in a row (a waiter
  // stopped, not dead) is not waited for again until it goes.
  void letWaiterIn() {
    static constexpr qint64 kRightAfterMs = 25, kLetInMs = 30;
    if (folder_.isEmpty() || !committed_.isValid() || committed_.elapsed() > kRightAfterMs) return;
    if (waitingWriters(folder_) != WaitingWriters::Some) {
      stayingMark_ = 0;
      return;
    }
    if (stayingMark_ >= 3) return;
    stayingMark_ = waitersGone(folder_, kLetInMs) ? 0 : stayingMark_ + 1;
  }
  // A statement's step; a wait it made for the store is over with it.
  int stepOne(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    wait_.reset();
    return rc;
  }

  bool exec(const char* sql, QString* err) {
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    wait_.reset();
    if (rc != SQLITE_OK) return failed(err, QString(), nullptr, QString::fromUtf8(sql));
    return true;
  }
  bool exec(const QString& sql, QString* err) { return exec(sql.toUtf8().constData(), err); }

  sqlite3_stmt* prepare(const char* sql, QString* err) {
    return prepareCached(QByteArray("S") + sql, QString::fromUtf8(sql), err);
  }
  // table: the table the statement works on (a missing one is named).
  sqlite3_stmt* prepareCached(const QByteArray& key, const QString& sql, QString* err,
                              const QString& table = QString()) {
    if (sqlite3_stmt* st = cache_.value(key)) return st;
    if (!db_) {
      failed(err);
      return nullptr;
    }
    sqlite3_stmt* st = nullptr;
    QByteArray s = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(db_, s.constData(), int(s.size()), SQLITE_PREPARE_PERSISTENT, &st,
                                      nullptr);
    wait_.reset();  // a wait for the schema's read is over too
    if (rc != SQLITE_OK) {
      failed(err, table, nullptr, sql);
      return nullptr;
    }
    cache_.insert(key, st);
    return st;
  }

  // clear: the parameters are cleared after the step (a statement whose
  // parameters are not all bound anew each time).
  bool stepDone(sqlite3_stmt* st, QString* err, const QString& table = QString(),
                bool clear = true) {
    int rc = stepOne(st);
    bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok) failed(err, table, st);
    sqlite3_reset(st);
    if (clear) sqlite3_clear_bindings(st);
    return ok;
  }

  static void bindText(sqlite3_stmt* st, int i, const QString& s) {
    // An empty text (most of a new row's unset texts) is bound without a
    // copy: the literal lives as long as the statement.
    if (s.isEmpty()) {
      sqlite3_bind_text(st, i, "", 0, SQLITE_STATIC);
      return;
    }
    // A short ASCII text (codes, numbers, initials) is laid out without an
    // allocation of its own; SQLite copies it either way.
    char ascii[64];
    if (s.size() <= qsizetype(sizeof ascii)) {
      const QChar* u = s.constData();
      qsizetype k = 0;
      for (; k < s.size() && u[k].unicode() < 0x80; ++k) ascii[k] = char(u[k].unicode());
      if (k == s.size()) {
        sqlite3_bind_text(st, i, ascii, int(k), SQLITE_TRANSIENT);
        return;
      }
    }
    QByteArray b = s.toUtf8();
    sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
  }

  static void bindValue(sqlite3_stmt* st, int i, const QVariant& v, FieldType t) {
    // A value of the column's own type (as an edit buffer holds it) is
    // bound from the value's storage, without a conversion or a copy.
    const QVariant::Private& d = v.data_ptr();
    switch (d.is_null ? int(QMetaType::UnknownType) : d.typeId()) {
      case QMetaType::QString:
        if (t == FieldType::Text || t == FieldType::Memo) {
          bindText(st, i, *static_cast<const QString*>(d.storage()));
          return;
        }
        break;
      case QMetaType::Double:
        if (t == FieldType::Float) {
          sqlite3_bind_double(st, i, *static_cast<const double*>(d.storage()));
          return;
        }
        break;
      case QMetaType::Int:
        if (t == FieldType::SmallInt || t == FieldType::Integer || t == FieldType::AutoInc) {
          sqlite3_bind_int64(st, i, *static_cast<const int*>(d.storage()));
          return;
        }
        break;
      case QMetaType::Bool:
        if (t == FieldType::Boolean) {
          sqlite3_bind_int(st, i, *static_cast<const bool*>(d.storage()) ? 1 : 0);
          return;
        }
        break;
      case QMetaType::QDate:
        if (t == FieldType::Date) {
          sqlite3_bind_int64(st, i, static_cast<const QDate*>(d.storage())->toJulianDay());
          return;
        }
        break;
      default: break;
    }
    if (!v.isValid() || v.isNull()) {
      if (t == FieldType::Text) bindText(st, i, QString());
      else sqlite3_bind_null(st, i);
      return;
    }
    switch (t) {
      case FieldType::Text:
      case FieldType::Memo: bindText(st, i, v.toString()); break;
      case FieldType::Float: sqlite3_bind_double(st, i, v.toDouble()); break;
      case FieldType::Blob: {
        QByteArray b = v.toByteArray();
        sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
      }
      case FieldType::Boolean: sqlite3_bind_int(st, i, v.toBool() ? 1 : 0); break;
      case FieldType::Date: sqlite3_bind_int64(st, i, v.toDate().toJulianDay()); break;
      case FieldType::Time: sqlite3_bind_int(st, i, v.toTime().msecsSinceStartOfDay()); break;
      case FieldType::DateTime:
        bindText(st, i, v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
        break;
      default: sqlite3_bind_int64(st, i, v.toLongLong()); break;
    }
  }

  // Statement for a select (or its count), cached by the shape of the query.
  // A statement asked again in the same shape is found by that shape as
  // numbers (what its key spells), without the key made and hashed.
  sqlite3_stmt* statement(const Select& s, bool countOnly, QString* err) {
    std::vector<quint32>& parts = shapeParts_;
    parts.clear();
    const bool named = s.columns && !countOnly && !s.idOnly;
    parts.push_back(quint32(countOnly) | quint32(s.idOnly) << 1 | quint32(named) << 2 |
                    quint32(s.limit < 0) << 3 | quint32(s.offset == 0) << 4);
    parts.push_back(quint32(literalLimit(s)));
    for (const Cond& c : s.conds) {
      const bool null = !c.value.isValid() || c.value.isNull();
      parts.push_back(quint32(c.op) | quint32(null) << 3 | quint32(c.coll) << 4 | quint32(c.column + 1) << 8);
    }
    parts.push_back(~quint32(0));  // the order follows
    for (const OrderCol& o : s.order)
      parts.push_back(quint32(o.desc) | quint32(o.coll) << 1 | quint32(o.column + 1) << 8);
    size_t h = size_t(reinterpret_cast<quintptr>(s.table.constData()) >> 4);
    for (quint32 v : parts) h = h * 31 + v;
    ShapeMemo& m = memo_[h % memo_.size()];
    const ColumnSet* set = named ? s.columns.get() : nullptr;
    if (m.st && m.columns.get() == set && m.table == s.table && m.parts == parts) return m.st;
    shapeKey(s, countOnly, shape_);
    sqlite3_stmt* st = cache_.value(shape_);
    if (!st) st = prepareCached(shape_, buildSelect(s, countOnly, SqlDialect::Sqlite), err, s.table);
    if (!st) return nullptr;
    m.st = st;
    m.table = s.table;
    m.columns = named ? s.columns : nullptr;  // held: its address stays its own
    m.parts = parts;
    return st;
  }

  // The conditions' values; a text is laid into a buffer of its own that
  // lives until the statement is reset (a search makes no copy of its key).
  int bindConds(sqlite3_stmt* st, const Select& s) {
    int k = 0;
    const std::vector<int>& cols = storedFields(*s.def);
    // Sized before the first is bound: a buffer moved by a growing vector
    // would leave a short text bound before pointing at nothing.
    if (texts_.size() < s.conds.size()) texts_.resize(s.conds.size());
    for (const auto& c : s.conds) {
      if (!c.value.isValid() || c.value.isNull()) continue;  // written into the statement
      FieldType t = c.column < 0 ? FieldType::Integer : s.def->fields[size_t(cols[size_t(c.column)])].type;
      ++k;
      if ((t == FieldType::Text || t == FieldType::Memo) &&
          c.value.metaType().id() == QMetaType::QString) {
        std::string& b = texts_[size_t(k - 1)];
        utf8(*static_cast<const QString*>(c.value.constData()), b);
        sqlite3_bind_text(st, k, b.data(), int(b.size()), SQLITE_STATIC);
      } else {
        bindValue(st, k, c.value, t);
      }
    }
    if (!s.keys) return k;
    // The keys as one bound text: a list of lists of values, as json_each
    // reads them.
    const KeyList& keys = *s.keys;
    QJsonArray list;
    for (const QVariantList& key : keys.keys) {
      QJsonArray values;
      for (size_t i = 0; i < keys.columns.size(); ++i)
        values.append(jsonOf(key[qsizetype(i)], s.def->fields[size_t(cols[size_t(keys.columns[i])])].type));
      list.append(values);
    }
    const QByteArray b = QJsonDocument(list).toJson(QJsonDocument::Compact);
    sqlite3_bind_text(st, ++k, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    return k;
  }

  // A value of a key as bindValue stores it, as a JSON value.
  static QJsonValue jsonOf(const QVariant& v, FieldType t) {
    switch (t) {
      case FieldType::Text:
      case FieldType::Memo: return v.toString();
      case FieldType::Float: return v.toDouble();
      case FieldType::Boolean: return v.toBool() ? 1 : 0;
      case FieldType::Date: return qint64(v.toDate().toJulianDay());
      case FieldType::Time: return v.toTime().msecsSinceStartOfDay();
      case FieldType::DateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
      case FieldType::Blob: break;
      default: return qint64(v.toLongLong());
    }
    return QJsonValue();  // a blob is never a key of a list
  }

  static void utf8(QStringView s, std::string& out) {
    out.resize(size_t(s.size()));
    const char16_t* p = s.utf16();
    for (qsizetype i = 0; i < s.size(); ++i) {
      if (p[i] >= 0x80) {
        const QByteArray b = s.toUtf8();
        out.assign(b.constData(), size_t(b.size()));
        return;
      }
      out[size_t(i)] = char(p[i]);
    }
  }

  sqlite3* db_ = nullptr;
  int busyMs_ = 10000;
  // A statement's wait for another writer: told to the watcher, marked.
  struct Wait {
    LockWait told;
    WriterWaitMark mark;
    explicit Wait(const QString& folder) : mark(folder) {}
  };
  std::unique_ptr<Wait> wait_;
  QString folder_;  // the store's, where the waits leave their marks (none: no marks)
  QHash<QByteArray, sqlite3_stmt*> cache_;
  QByteArray shape_;                // key of the last select's statement
  // Statements of selects by their shape as numbers (see statement()).
  struct ShapeMemo {
    sqlite3_stmt* st = nullptr;
    QString table;
    std::shared_ptr<const ColumnSet> columns;
    std::vector<quint32> parts;
  };
  std::array<ShapeMemo, 64> memo_;
  std::array<AggregateMemo, 16> aggregateMemo_;
  std::vector<quint32> shapeParts_;
  std::vector<std::string> texts_;  // texts bound to the statement running
  bool writing_ = false;   // in a write transaction (begin)
  QElapsedTimer committed_;  // since this connection's last commit
  int stayingMark_ = 0;      // waits in a row a waiter's mark outlasted
  quint64 txSerial_ = 0;   // write transactions begun
  // What the engine keeps of each table: its writes in the running write
  // transaction and the statements that write it (owned by cache_).
  struct TableState {
    quint64 tx = 0, writes = 0;  // writes in write transaction tx
    sqlite3_stmt* insert = nullptr;
    struct Update {
      quint64 columns;  // the set of written columns
      quint8 form;      // read back by the update itself (0) or not (1), checked (2)
      sqlite3_stmt* st;
    };
    std::vector<Update> updates;
    // The row each of the last kLast writes of transaction tx wrote (by
    // the write's number modulo kLast; kAnyRow: rows not known one by one;
    // kNoRowRead: a new row).
    static constexpr qint64 kAnyRow = -1, kNoRowRead = -2;
    static constexpr quint64 kLast = 16;
    std::array<qint64, kLast> last{};
    quint64& writesIn(quint64 serial) {
      if (tx != serial) {
        tx = serial;
        writes = 0;
      }
      return writes;
    }
    void wrote(quint64 serial, qint64 row) {
      quint64& n = writesIn(serial);
      last[n % kLast] = row;
      ++n;
    }
    // Whether rows read at b's stamp are as stored now: no write of the
    // table since, or only a few writes of other rows, each known (no other
    // station writes while the transaction holds the writer lock).
    bool asStored(quint64 serial, const StampedBlock* b) const {
      if (!b || b->stampTx() == 0 || b->stampTx() != serial) return false;
      const quint64 n = tx == serial ? writes : 0;
      const quint64 at = b->stampWrites();
      if (at == n) return true;
      if (at > n || n - at > kLast || b->rows() > 16) return false;
      for (quint64 j = at; j < n; ++j) {
        const qint64 w = last[j % kLast];
        if (w == kNoRowRead) continue;
        if (w == kAnyRow) return false;
        for (int r = 0; r < b->rows(); ++r)
          if (b->id(r) == w) return false;
      }
      return true;
    }
  };
  QHash<QString, std::shared_ptr<TableState>> tables_;
  // The states found last, by the characters of the name they were asked
  // by: a kept copy of a name in memory of its own holds those characters
  // unchanged (a write to a shared text copies it), so the same address is
  // the same name. A name without such memory is looked up each time.
  struct StateMemo {
    QString name;
    TableState* state = nullptr;
  };
  mutable std::array<StateMemo, 8> stateMemo_;
  TableState* findState(const QString& name) const {
    StateMemo& m = stateMemo_[(quintptr(name.constData()) >> 4) & 7];
    if (m.state && m.name.constData() == name.constData() && m.name.size() == name.size())
      return m.state;
    const auto it = tables_.constFind(name);
    if (it == tables_.constEnd()) return nullptr;
    if (name.data_ptr().isMutable()) m = {name, it->get()};
    return it->get();
  }
  TableState& state(const QString& name) {
    if (TableState* s = findState(name)) return *s;
    tables_.insert(name, std::make_shared<TableState>());
    return *findState(name);
  }
  // The writes to table name in the running write transaction.
  quint64 writesOf(const QString& name) const {
    const TableState* s = findState(name);
    return s && s->tx == txSerial_ ? s->writes : 0;
  }
  int reading_ = 0;        // read transaction guards alive
  bool readOpen_ = false;  // the read transaction is open
};

}  // namespace

std::unique_ptr<Engine> makeSqliteEngine() { return std::make_unique<SqliteEngine>(); }

void readTransaction(Engine& e, bool on) {
  if (auto* s = dynamic_cast<SqliteEngine*>(&e)) s->reading(on);
}

}  // namespace db
