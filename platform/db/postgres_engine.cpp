// The server engine: one PostgreSQL database per store, through libpq.
// It keeps the embedded engine's rules: text is never stored as null, null
// sorts first, the auto-increment field (else a hidden "_rid") is the row
// identity, one writer transaction at a time, and a write refused inside a
// transaction (a key that is there already) leaves the transaction usable.
// Statements are prepared once per shape; values travel in binary form.
// Names are folded to lower case. The writer transaction's states, what
// holds in each and which function makes each step: postgres_tx.h. The
// server's administration (stores made, marked, granted, checked):
// server_admin.cpp.
#include "platform/db/postgres_engine.h"

#include <libpq-fe.h>

#ifdef _WIN32
#include <winsock2.h>
#define poll WSAPoll
#else
#include <poll.h>
#endif
#include <cerrno>

#include <QRegularExpression>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QVarLengthArray>
#include <QtEndian>
#include <functional>
#include <string>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "platform/db/engine.h"
#include "platform/db/invariant.h"
#include "platform/db/lockwait.h"
#include "platform/db/log.h"
#include "platform/db/postgres_conn.h"
#include "platform/db/postgres_tx.h"
#include "platform/db/sqlutil.h"

namespace db {
namespace {

using namespace pg;

// Type numbers of the server's built-in types.
constexpr Oid kBool = 16, kBytea = 17, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23,
              kText = 25, kFloat4 = 700, kFloat8 = 701, kBpchar = 1042, kVarchar = 1043,
              kDate = 1082, kTime = 1083, kTimestamp = 1114, kTimestamptz = 1184;

constexpr qint64 kEpochJd = 2451545;  // the server counts days from 2000-01-01
constexpr qint64 kUsecPerDay = 86400000000LL;

// Every writer transaction holds this lock, so that writers take turns as on
// the embedded store (BEGIN IMMEDIATE): what a transaction reads it may
// safely count on until it commits.
#define DRAVIX_WRITER_LOCK "4932111703127621633"
// The same lock as the server lists it: its key's upper and lower halves.
#define DRAVIX_WRITER_LOCK_HI "1148346742"
#define DRAVIX_WRITER_LOCK_LO "1769472001"
// How long the question who holds the writer lock may take, connection
// included (a wait told to the clerk asks it on a connection of its own).
constexpr int kLockHolderAskMs = 1000;
const char* const kBegin =
    "BEGIN ISOLATION LEVEL READ COMMITTED; SELECT pg_advisory_xact_lock(" DRAVIX_WRITER_LOCK ")";

// Letter case does not count, accents do: the embedded store's order of names.
const char* const kCreateCollation =
    "CREATE COLLATION IF NOT EXISTS \"dravix_cs\" "
    "(provider = icu, locale = 'cs-u-ks-level2', deterministic = false)";
const char* const kCreateSchemaTable =
    "CREATE TABLE IF NOT EXISTS \"_dravix_schema\" "
    "(\"name\" text COLLATE \"C\" PRIMARY KEY, \"shape\" bigint NOT NULL)";

Oid typeOid(FieldType t) {
  switch (t) {
    case FieldType::Text:
    case FieldType::Memo: return kText;
    case FieldType::Float: return kFloat8;
    case FieldType::SmallInt: return kInt2;
    case FieldType::Integer:
    case FieldType::AutoInc: return kInt4;
    case FieldType::Date: return kDate;
    case FieldType::Time: return kTime;
    case FieldType::DateTime: return kTimestamp;
    case FieldType::Boolean: return kBool;
    case FieldType::Blob: return kBytea;
  }
  return kText;
}

// The array type of a field's values.
Oid arrayOid(FieldType t) {
  switch (t) {
    case FieldType::Text:
    case FieldType::Memo: return 1009;
    case FieldType::Float: return 1022;
    case FieldType::SmallInt: return 1005;
    case FieldType::Integer:
    case FieldType::AutoInc: return 1007;
    case FieldType::Date: return 1182;
    case FieldType::Time: return 1183;
    case FieldType::DateTime: return 1115;
    case FieldType::Boolean: return 1000;
    case FieldType::Blob: return 1001;
  }
  return 1009;
}

Oid idOid(const TableDef& def) { return def.autoIncField() >= 0 ? kInt4 : kInt8; }

// Statement parameters in binary form with their types.
class Params {
 public:
  // A statement's parameters are few and short: kept in the object itself,
  // with no allocation (more spill over to the heap).
  Params() = default;
  void null(Oid t) { push(t, nullptr, -1); }
  void raw(Oid t, const char* p, int n) { push(t, p, n); }
  void raw(Oid t, const QByteArray& b) { push(t, b.constData(), int(b.size())); }
  template <class T>
  void be(Oid t, T v) {
    T x = qToBigEndian(v);
    raw(t, reinterpret_cast<const char*>(&x), int(sizeof x));
  }
  void int8(qint64 v) { be<qint64>(kInt8, v); }
  void text(const QString& s) {
    // Mostly plain ASCII (codes, numbers, names without accents): its bytes
    // are the text's own, written without a conversion of their own.
    const qsizetype n = s.size();
    const char16_t* u = QStringView(s).utf16();
    qsizetype i = 0;
    while (i < n && u[i] < 0x80) ++i;
    if (i < n) {
      raw(kText, s.toUtf8());
      return;
    }
    types_.push_back(kText);
    lens_.push_back(int(n));
    offs_.push_back(qint64(bytes_.size()));
    const qsizetype at = bytes_.size();
    bytes_.resize(at + n);
    for (i = 0; i < n; ++i) bytes_[at + i] = char(u[i]);
  }
  void id(qint64 v, Oid t) {
    if (t == kInt4) be<qint32>(kInt4, qint32(v));
    else int8(v);
  }

  void value(const QVariant& v, FieldType t) {
    if (!v.isValid() || v.isNull()) {
      if (t == FieldType::Text) raw(kText, "", 0);
      else null(typeOid(t));
      return;
    }
    switch (t) {
      case FieldType::Text:
      case FieldType::Memo:
        if (v.typeId() == QMetaType::QString) text(*static_cast<const QString*>(v.constData()));
        else text(v.toString());
        break;
      case FieldType::Float: {
        double d = v.toDouble();
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        be<quint64>(kFloat8, bits);
        break;
      }
      case FieldType::Blob: raw(kBytea, v.toByteArray()); break;
      case FieldType::Boolean: {
        const char b = v.toBool() ? 1 : 0;
        raw(kBool, &b, 1);
        break;
      }
      case FieldType::Date: {
        QDate d = v.toDate();
        if (!d.isValid()) null(kDate);
        else be<qint32>(kDate, qint32(d.toJulianDay() - kEpochJd));
        break;
      }
      case FieldType::Time: {
        QTime tm = v.toTime();
        if (!tm.isValid()) null(kTime);
        else be<qint64>(kTime, qint64(tm.msecsSinceStartOfDay()) * 1000);
        break;
      }
      case FieldType::DateTime: {
        // The wall-clock time as written, like the embedded store's text.
        QDateTime dt = v.toDateTime();
        if (!dt.isValid()) null(kTimestamp);
        else
          be<qint64>(kTimestamp, (dt.date().toJulianDay() - kEpochJd) * kUsecPerDay +
                                     qint64(dt.time().msecsSinceStartOfDay()) * 1000);
        break;
      }
      case FieldType::SmallInt: be<qint16>(kInt2, qint16(v.toLongLong())); break;
      case FieldType::Integer:
      case FieldType::AutoInc: be<qint32>(kInt4, qint32(v.toLongLong())); break;
    }
  }

  // One parameter: the values at(0)..at(n-1) of a field of type t as one
  // array of that field's values (in the binary form of a one-dimensional
  // array, each element as value() sends it).
  void array(FieldType t, size_t n, const std::function<const QVariant&(size_t)>& at) {
    Params e;
    for (size_t i = 0; i < n; ++i) e.value(at(i), t);
    const bool nulls = std::any_of(e.offs_.begin(), e.offs_.end(), [](qint64 o) { return o < 0; });
    std::string b;
    b.reserve(20 + size_t(e.bytes_.size()) + 4 * n);
    auto int32 = [&](qint32 v) {
      const qint32 x = qToBigEndian(v);
      b.append(reinterpret_cast<const char*>(&x), sizeof x);
    };
    int32(1);  // dimensions
    int32(nulls ? 1 : 0);
    int32(qint32(typeOid(t)));
    int32(qint32(n));
    int32(1);  // lower bound
    for (size_t i = 0; i < n; ++i) {
      if (e.offs_[i] < 0) {
        int32(-1);
        continue;
      }
      int32(e.lens_[i]);
      b.append(e.bytes_.data() + e.offs_[i], size_t(e.lens_[i]));
    }
    push(arrayOid(t), b.data(), int(b.size()));
  }

  int size() const { return int(types_.size()); }
  const Oid* types() const { return types_.data(); }
  const char* const* values() {
    ptrs_.clear();
    for (qsizetype i = 0; i < offs_.size(); ++i)
      ptrs_.push_back(offs_[i] < 0 ? nullptr : bytes_.data() + offs_[i]);
    return ptrs_.data();
  }
  const int* lengths() const { return lens_.data(); }
  const int* formats() {
    fmts_.resize(types_.size());
    std::fill(fmts_.begin(), fmts_.end(), 1);
    return fmts_.data();
  }

 private:
  // n < 0: null.
  void push(Oid t, const char* p, int n) {
    types_.push_back(t);
    lens_.push_back(std::max(n, 0));
    if (n < 0) {
      offs_.push_back(-1);
      return;
    }
    offs_.push_back(qint64(bytes_.size()));
    bytes_.append(p, n);
  }
  static constexpr qsizetype kFew = 24;
  QVarLengthArray<char, 512> bytes_;         // every value, one after another
  QVarLengthArray<qint64, kFew> offs_;       // where each one starts; -1: null
  QVarLengthArray<Oid, kFew> types_;
  QVarLengthArray<int, kFew> lens_, fmts_;
  QVarLengthArray<const char*, kFew> ptrs_;
};

template <class T>
T readBe(const char* p) {
  T x;
  std::memcpy(&x, p, sizeof x);
  return qFromBigEndian(x);
}

QDateTime fromUsec(qint64 us) {
  if (us == std::numeric_limits<qint64>::max() || us == std::numeric_limits<qint64>::min())
    return QDateTime();  // infinity
  qint64 days = us / kUsecPerDay, rem = us % kUsecPerDay;
  if (rem < 0) {
    rem += kUsecPerDay;
    --days;
  }
  return QDateTime(QDate::fromJulianDay(days + kEpochJd),
                   QTime::fromMSecsSinceStartOfDay(int(rem / 1000)));
}

// A value of a column whose stored type is not the one the field's type
// makes (a column made before its field changed type): read by what it is,
// then converted.
QVariant decodeAny(const PGresult* r, int row, int col, Oid oid, FieldType t) {
  if (PQgetisnull(r, row, col)) {
    if (t == FieldType::Text || t == FieldType::Memo) return QString();
    return QVariant();
  }
  const char* p = PQgetvalue(r, row, col);
  int n = PQgetlength(r, row, col);
  QVariant v;
  switch (oid) {
    case kText:
    case kVarchar:
    case kBpchar:
    case kName: v = QString::fromUtf8(p, n); break;
    case kBytea: v = QByteArray(p, n); break;
    case kBool: v = n > 0 && p[0] != 0; break;
    case kInt2: v = qint64(readBe<qint16>(p)); break;
    case kInt4: v = qint64(readBe<qint32>(p)); break;
    case kInt8: v = readBe<qint64>(p); break;
    case kFloat4: {
      quint32 bits = readBe<quint32>(p);
      float f;
      std::memcpy(&f, &bits, sizeof f);
      v = double(f);
      break;
    }
    case kFloat8: {
      quint64 bits = readBe<quint64>(p);
      double d;
      std::memcpy(&d, &bits, sizeof d);
      v = d;
      break;
    }
    case kDate: {
      qint32 d = readBe<qint32>(p);
      if (d == std::numeric_limits<qint32>::max() || d == std::numeric_limits<qint32>::min())
        v = QDate();
      else v = QDate::fromJulianDay(d + kEpochJd);
      break;
    }
    case kTime: v = QTime::fromMSecsSinceStartOfDay(int(readBe<qint64>(p) / 1000)); break;
    case kTimestamp: v = fromUsec(readBe<qint64>(p)); break;
    case kTimestamptz: {
      QDateTime u = fromUsec(readBe<qint64>(p));
      v = u.isValid() ? QDateTime(u.date(), u.time(), Qt::UTC).toLocalTime() : u;
      break;
    }
    default: return QVariant();  // a type this system never stores
  }
  switch (t) {
    case FieldType::Text:
    case FieldType::Memo: return v.toString();
    case FieldType::Float: return v.toDouble();
    case FieldType::Blob: return v.toByteArray();
    case FieldType::Boolean: return v.toBool();
    case FieldType::Date: return v.toDate();
    case FieldType::Time: return v.toTime();
    case FieldType::DateTime: return v.toDateTime();
    default: return int(v.toLongLong());
  }
}

// A value of a result column as the embedded engine returns it for a field
// of type t (null text reads as "").
QVariant decode(const PGresult* r, int row, int col, Oid oid, FieldType t) {
  if (PQgetisnull(r, row, col)) {
    if (t == FieldType::Text || t == FieldType::Memo) return QString();
    return QVariant();
  }
  const char* p = PQgetvalue(r, row, col);
  switch (t) {
    case FieldType::Text:
    case FieldType::Memo:
      if (oid != kText) break;
      return QString::fromUtf8(p, PQgetlength(r, row, col));
    case FieldType::Float: {
      if (oid != kFloat8) break;
      quint64 bits = readBe<quint64>(p);
      double d;
      std::memcpy(&d, &bits, sizeof d);
      return d;
    }
    case FieldType::Date: {
      if (oid != kDate) break;
      qint32 d = readBe<qint32>(p);
      if (d == std::numeric_limits<qint32>::max() || d == std::numeric_limits<qint32>::min())
        return QDate();
      return QDate::fromJulianDay(d + kEpochJd);
    }
    case FieldType::SmallInt:
      if (oid != kInt2) break;
      return int(readBe<qint16>(p));
    case FieldType::Integer:
    case FieldType::AutoInc:
      if (oid != kInt4) break;
      return int(readBe<qint32>(p));
    case FieldType::Boolean:
      if (oid != kBool) break;
      return PQgetlength(r, row, col) > 0 && p[0] != 0;
    default: break;
  }
  return decodeAny(r, row, col, oid, t);
}

qint64 decodeInt(const PGresult* r, int row, int col) {
  if (PQgetisnull(r, row, col)) return -1;
  const char* p = PQgetvalue(r, row, col);
  switch (PQftype(r, col)) {
    case kInt2: return readBe<qint16>(p);
    case kInt4: return readBe<qint32>(p);
    default: return readBe<qint64>(p);
  }
}

// The rows of a result, kept as the server sent them (binary); a value is
// decoded when it is read. Column 0 is the identity.
class PgBlock final : public RowBlock, public TxStamp {
 public:
  PgBlock(Res r, const TableDef& def) : PgBlock(std::move(r), storedTypes(def)) {}
  PgBlock(Res r, std::shared_ptr<const std::vector<FieldType>> types,
          std::shared_ptr<const ColumnSet> columns = nullptr)
      : r_(std::move(r)), types_(std::move(types)), columns_(std::move(columns)) {
    oids_.reserve(types_->size());
    for (size_t i = 0; i < types_->size(); ++i) oids_.push_back(PQftype(r_.get(), int(i) + 1));
  }
  int rows() const override { return std::min(PQntuples(r_.get()), cap_); }
  void cap(int rows) { cap_ = rows; }
  qint64 id(int row) const override { return decodeInt(r_.get(), row, 0); }
  QVariant value(int row, int col) const override {
    if (columns_) {
      col = columns_->pos[size_t(col)];
      if (col < 0) return QVariant();  // not read
    }
    return decode(r_.get(), row, col + 1, oids_[size_t(col)], (*types_)[size_t(col)]);
  }
  // As decode() reads them, for the types the server sends for them.
  bool number(int row, int col, double& out) const override {
    if (!at(row, col)) return false;
    const char* p = PQgetvalue(r_.get(), row, col + 1);
    switch ((*types_)[size_t(col)]) {
      case FieldType::Float:
        if (oids_[size_t(col)] != kFloat8) return false;
        {
          const quint64 bits = readBe<quint64>(p);
          std::memcpy(&out, &bits, sizeof out);
        }
        return true;
      case FieldType::SmallInt:
        if (oids_[size_t(col)] != kInt2) return false;
        out = double(readBe<qint16>(p));
        return true;
      case FieldType::Integer:
      case FieldType::AutoInc:
        if (oids_[size_t(col)] != kInt4) return false;
        out = double(readBe<qint32>(p));
        return true;
      default: return false;
    }
  }
  bool date(int row, int col, QDate& out) const override {
    if (!at(row, col) || (*types_)[size_t(col)] != FieldType::Date || oids_[size_t(col)] != kDate)
      return false;
    const qint32 d = readBe<qint32>(PQgetvalue(r_.get(), row, col + 1));
    if (d == std::numeric_limits<qint32>::max() || d == std::numeric_limits<qint32>::min()) out = QDate();
    else out = QDate::fromJulianDay(d + kEpochJd);
    return true;
  }
  bool text(int row, int col, QString& into) const override {
    QByteArrayView v;
    if (!utf8(row, col, v)) return false;
    if (v.isNull()) into = QString();
    else utf8Into(into, v.data(), v.size());
    return true;
  }
  bool utf8(int row, int col, QByteArrayView& out) const override {
    if (columns_) {
      col = columns_->pos[size_t(col)];
      if (col < 0) return false;
    }
    const FieldType t = (*types_)[size_t(col)];
    if (t != FieldType::Text && t != FieldType::Memo) return false;
    if (PQgetisnull(r_.get(), row, col + 1)) {
      out = QByteArrayView();
      return true;
    }
    if (oids_[size_t(col)] != kText) return false;
    out = QByteArrayView(PQgetvalue(r_.get(), row, col + 1), PQgetlength(r_.get(), row, col + 1));
    return true;
  }

 private:
  // Puts col on the column of the result (without the identity) and tells
  // whether it was read and holds a value.
  bool at(int row, int& col) const {
    if (columns_) {
      col = columns_->pos[size_t(col)];
      if (col < 0) return false;
    }
    return !PQgetisnull(r_.get(), row, col + 1);
  }

  Res r_;
  std::shared_ptr<const std::vector<FieldType>> types_;
  std::shared_ptr<const ColumnSet> columns_;  // the columns read, when not every one
  std::vector<Oid> oids_;
  int cap_ = std::numeric_limits<int>::max();
};

// A written value as the server gives it back (what Params sends, decoded).
QVariant storedForm(const QVariant& v, FieldType t) {
  const bool none = !v.isValid() || v.isNull();
  switch (t) {
    case FieldType::Text:
    case FieldType::Memo: return none ? QString() : v.toString();
    case FieldType::Float: return none ? QVariant() : QVariant(v.toDouble());
    case FieldType::SmallInt: return none ? QVariant() : QVariant(int(qint16(v.toLongLong())));
    case FieldType::Integer:
    case FieldType::AutoInc: return none ? QVariant() : QVariant(int(qint32(v.toLongLong())));
    case FieldType::Boolean: return none ? QVariant() : QVariant(v.toBool());
    case FieldType::Blob: return none ? QVariant() : QVariant(v.toByteArray());
    case FieldType::Date: {
      const QDate d = none ? QDate() : v.toDate();
      return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldType::Time: {
      const QTime tm = none ? QTime() : v.toTime();
      return tm.isValid() ? QVariant(QTime::fromMSecsSinceStartOfDay(tm.msecsSinceStartOfDay())) : QVariant();
    }
    case FieldType::DateTime: {
      const QDateTime dt = none ? QDateTime() : v.toDateTime();
      return dt.isValid() ? QVariant(QDateTime(dt.date(), dt.time())) : QVariant();
    }
  }
  return v;
}

// Whether storedForm(v, t) would give v itself.
bool inStoredForm(const QVariant& v, FieldType t) {
  // No value of a field other than a text is stored as no value.
  if (!v.isValid()) return t != FieldType::Text && t != FieldType::Memo;
  switch (t) {
    case FieldType::Text:
    case FieldType::Memo: return v.typeId() == QMetaType::QString;
    case FieldType::Float: return v.typeId() == QMetaType::Double;
    case FieldType::Boolean: return v.typeId() == QMetaType::Bool;
    case FieldType::Integer:
    case FieldType::AutoInc: return v.typeId() == QMetaType::Int;
    case FieldType::Date: return v.typeId() == QMetaType::QDate && v.toDate().isValid();
    default: return false;
  }
}

// The row of an update sent ahead without waiting for its answer: until the
// answer is read it reads as written (the edited row), then as the server
// returned it.
// An update of a row known as stored (kept) asks for no row back: it reads
// as written for good, and the answer only says that the row was there.
// A row whose stored values are known (kept: written over a row known as
// stored, or inserted) reads as the values written, in the form a read
// gives them, and carries the stamp of its write.
class PendingRow final : public RowBlock, public TxStamp {
 public:
  PendingRow(qint64 id, QVariantList written, QString table, const TableDef& def, bool kept = false)
      : id_(id), written_(std::move(written)), table_(std::move(table)),
        types_(storedTypes(def)), kept_(kept) {
    if (kept_)
      for (qsizetype i = 0; i < written_.size() && i < qsizetype(types_->size()); ++i) {
        const QVariant& v = std::as_const(written_)[i];
        // A value already in its stored form stays, and the row shared with
        // the cursor is not copied for it.
        if (!inStoredForm(v, (*types_)[size_t(i)])) written_[i] = storedForm(v, (*types_)[size_t(i)]);
      }
  }
  int rows() const override { return 1; }
  qint64 id(int) const override { return id_; }
  QVariant value(int, int col) const override {
    return answer_ ? answer_->value(0, col) : written_.value(col);
  }
  // The server's answer: the row as it stands after the update, or a reason.
  QString answer(Res r) {
    if (kept_) {
      if (PQntuples(r.get()) == 1) return QString();
      QString why;
      Engine::rowGone(&why);
      return why;
    }
    if (PQnfields(r.get()) != int(types_->size()) + 1)
      return QStringLiteral("Tabulka %1 má jiné sloupce, než se čekalo").arg(table_);
    if (PQntuples(r.get()) == 0) {
      QString why;
      Engine::rowGone(&why);
      return why;
    }
    answer_ = std::make_shared<PgBlock>(std::move(r), types_);
    return QString();
  }
  const QString& table() const { return table_; }

 private:
  qint64 id_;
  QVariantList written_;
  QString table_;
  std::shared_ptr<const std::vector<FieldType>> types_;
  BlockPtr answer_;
  bool kept_;
};

class PostgresEngine final : public Engine {
 public:
  ~PostgresEngine() override { close(); }
  QString kind() const override { return QStringLiteral("postgres"); }

  bool open(const ConnectionSpec& spec, QString* err) override {
    close();
    if (!validStoreName(spec.database, err)) return fail(nullptr, Fault::Other, QString());
    spec_ = spec;
    PgError why;
    conn_ = connect(spec, spec.database, err, &why);
    if (!conn_) {
      failure_ = {why.fault, QString(), why.detail};
      return false;
    }
    listen();
    if (PQserverVersion(conn_) < 120000) {
      if (err)
        *err = QStringLiteral("Databázový server %1 má verzi %2; potřebná je verze 12 nebo novější")
                   .arg(where(spec))
                   .arg(PQserverVersion(conn_));
      close();
      failure_ = {Fault::Other, QString(), QString()};
      return false;
    }
    // A reading session refuses every write on the server's side, the
    // making of a missing catalogue included.
    if (!setupSession(err) || !ensureCatalogue(err)) {
      close();
      return false;
    }
    return true;
  }

  void close() override {
    endHolderAsking();
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
    forgetLine();
  }
  bool isOpen() const override { return conn_ != nullptr; }

  bool tableExists(const QString& name) override {
    Params p;
    p.text(name.toLower());
    Res r = run("Mexists",
                [] {
                  return QStringLiteral(
                      "SELECT 1 FROM pg_catalog.pg_tables WHERE schemaname = current_schema() "
                      "AND tablename = $1");
                },
                p, nullptr);
    return r && PQntuples(r.get()) > 0;
  }

  bool indexNames(QSet<QString>& out, QString* err) override {
    out.clear();
    Params p;
    Res r = run("Mallindexes",
                [] {
                  return QStringLiteral(
                      "SELECT indexname FROM pg_catalog.pg_indexes WHERE schemaname = current_schema()");
                },
                p, err);
    if (!r) return false;
    for (int i = 0; i < PQntuples(r.get()); ++i)
      out.insert(QString::fromUtf8(PQgetvalue(r.get(), i, 0), PQgetlength(r.get(), i, 0)).toLower());
    return true;
  }

  quint32 storedShape(const QString& name) override {
    Params p;
    p.text(name.toUpper());
    Res r = run("Mshape",
                [] { return QStringLiteral("SELECT \"shape\" FROM \"_dravix_schema\" WHERE \"name\" = $1"); },
                p, nullptr);
    if (!r || PQntuples(r.get()) == 0) return 0;
    return quint32(decodeInt(r.get(), 0, 0));
  }
  bool setStoredShape(const QString& name, quint32 shape, QString* err) override {
    Params p;
    p.text(name.toUpper());
    p.int8(qint64(shape));
    Res r = run("Msetshape",
                [] {
                  return QStringLiteral(
                      "INSERT INTO \"_dravix_schema\" (\"name\", \"shape\") VALUES ($1, $2) "
                      "ON CONFLICT (\"name\") DO UPDATE SET \"shape\" = EXCLUDED.\"shape\"");
                },
                p, err, Stmt::GuardedWrite);
    return bool(r);
  }
  int schemaVersion() override { return int(storedShape(QStringLiteral(" VERSION"))); }
  bool setSchemaVersion(int v, QString* err) override {
    return setStoredShape(QStringLiteral(" VERSION"), quint32(v), err);
  }

  bool ensureTable(const TableDef& def, const QString& name, bool create, QString* err) override {
    if (!ensureConnected(err)) return false;
    if (!create && !tableExists(name)) return fail(err, Fault::Missing, QString(), QString(), name);
    // Under the writer lock, so that two stations opening a new store do not
    // both create its tables.
    if (!beginUnit(err)) return false;
    bool ok = createOrExtend(def, name, create, err);
    return endUnit(ok, err) && ok;
  }

  bool select(const Select& s, BlockPtr& out, QString* err) override {
    table_ = s.table;
    Params p;
    selectParams(s, p);
    Res r = run(shapeKey(s, false), [&] { return buildSelect(s, false, SqlDialect::Postgres); }, p,
                err, Stmt::Read, s.offset == 0);
    return r && rowsRead(s, std::move(r), out, err);
  }

  bool selectsParts() const override { return true; }
  bool selectParts(const std::vector<const Select*>& parts, int limit, BlockPtr& out,
                   QString* err) override {
    const Select& first = *parts.front();
    table_ = first.table;
    Params p;
    QByteArray key("P");
    for (const Select* s : parts) {
      selectParams(*s, p);
      key += shapeKey(*s, false);
      key += '/';
    }
    Select whole = first;  // the columns of the answer and the rows kept
    whole.limit = limit;
    if (literalLimit(whole) < 0) p.int8(limit);
    key += QByteArray::number(literalLimit(whole));
    Res r = run(key, [&] { return buildSelectParts(parts, limit, SqlDialect::Postgres); }, p, err,
                Stmt::Read, true);
    return r && rowsRead(whole, std::move(r), out, err);
  }
  bool selectEach(const std::vector<const Select*>& ss, std::vector<BlockPtr>& out,
                  QString* err) override {
    std::vector<BlockPtr> none;
    return readEach(ss, {}, out, none, err);
  }

  // Sent together after the updates waiting, with one sync: one round trip.
  bool readEach(const std::vector<const Select*>& ss, const std::vector<const Aggregate*>& as,
                std::vector<BlockPtr>& rows, std::vector<BlockPtr>& groups, QString* err) override {
    // A skip is planned for its values, a broken line is mended by run():
    // those go one by one.
    if (!tx_.active()) noticeClosed();
    bool together = canReadTogether(ss.size() + as.size());
    for (const Select* s : ss) together = together && s->offset == 0;
    auto alone = [&] { return Engine::selectEach(ss, rows, err) && Engine::aggregateEach(as, groups, err); };
    if (!together) return alone();
    const size_t n = ss.size();
    std::vector<Params> ps(n + as.size());
    std::vector<QByteArray> names(n), texts(as.size());
    for (size_t i = 0; i < n; ++i) {
      const Select& s = *ss[i];
      table_ = s.table;
      selectParams(s, ps[i]);
      auto sql = [&] { return buildSelect(s, false, SqlDialect::Postgres); };
      names[i] = statementName(shapeKey(s, false), sql, ps[i], err);
      if (names[i].isEmpty()) return false;
    }
    // Each aggregate planned for its values, as aggregate() plans it (one
    // planned once prepared, as a select is).
    std::vector<QByteArray> onceNames(as.size());
    for (size_t j = 0; j < as.size(); ++j) {
      const Aggregate& a = *as[j];
      table_ = a.rows.table;
      bindConds(ps[n + j], a.rows);
      const QByteArray key = aggregateKey(a);
      auto sql = [&] { return buildAggregate(a, SqlDialect::Postgres); };
      if (a.planOnce) {
        onceNames[j] = statementName(key, sql, ps[n + j], err);
        if (onceNames[j].isEmpty()) return false;
        continue;
      }
      auto it = texts_.constFind(key);
      if (it == texts_.constEnd()) it = texts_.insert(key, sql().toUtf8());
      texts[j] = *it;
    }
    std::vector<Send> sends;
    for (size_t i = 0; i < n; ++i) sends.push_back({nullptr, &names[i], &ps[i]});
    for (size_t j = 0; j < as.size(); ++j)
      sends.push_back(as[j]->planOnce ? Send{nullptr, &onceNames[j], &ps[n + j]}
                                      : Send{texts[j].constData(), nullptr, &ps[n + j]});
    std::vector<BlockPtr> out;
    bool oneByOne = false;
    auto take = [&](size_t i, Res r, BlockPtr& b) {
      return i < n ? rowsRead(*ss[i], std::move(r), b, err) : aggregateRows(*as[i - n], std::move(r), b, err);
    };
    if (!readsTogether(sends, out, err, take, [&] {
          oneByOne = true;
          return alone();
        }))
      return false;
    if (!oneByOne) {
      rows.assign(out.begin(), out.begin() + qsizetype(n));
      groups.assign(out.begin() + qsizetype(n), out.end());
    }
    return true;
  }

  // Several reads may go in one round trip: a line that works, and in a
  // transaction one that has not failed.
  bool canReadTogether(size_t reads) const {
    return reads > 1 && conn_ && PQstatus(conn_) == CONNECTION_OK &&
           !tx_.doomed();
  }

  // The parameters of a select: its conditions' values, then the limit and
  // offset that are not written into the statement.
  void selectParams(const Select& s, Params& p) {
    bindConds(p, s);
    if (s.limit >= 0 && literalLimit(s) < 0) p.int8(s.limit);
    if (s.offset != 0) p.int8(s.offset);
  }

  // The rows of a select's answer.
  bool rowsRead(const Select& s, Res r, BlockPtr& out, QString* err) {
    if (s.idOnly) {
      if (PQnfields(r.get()) != 1)
        return fail(err, Fault::Other, QStringLiteral("tabulka %1 má jiné sloupce, než se čekalo").arg(s.table));
      static const auto none = std::make_shared<const std::vector<FieldType>>();
      auto b = std::make_shared<PgBlock>(std::move(r), none);
      if (s.limit >= 0) b->cap(s.limit);
      out = std::move(b);
    } else if (s.columns) {
      if (PQnfields(r.get()) != int(s.columns->columns.size()) + 1)
        return fail(err, Fault::Other, QStringLiteral("tabulka %1 má jiné sloupce, než se čekalo").arg(s.table));
      auto b = std::make_shared<PgBlock>(std::move(r), s.columns->types, s.columns);
      if (s.limit >= 0) b->cap(s.limit);
      // The columns read are as stored: an update of only those (a cursor
      // writes no other) need not read the row back.
      if (tx_.active()) b->stamp(tx_.serial, tx_.writes.value(s.table));
      out = std::move(b);
    } else if (!rowsOf(std::move(r), *s.def, s.table, out, err, s.limit)) {
      return false;
    }
    ++work_.selects;
    work_.rows += quint64(out->rows());
    return true;
  }

  bool count(const Select& s, qint64& n, QString* err) override {
    table_ = s.table;
    Params p;
    bindConds(p, s);
    Res r = run(shapeKey(s, true), [&] { return buildSelect(s, true, SqlDialect::Postgres); }, p,
                err, Stmt::Read, false);
    n = 0;
    if (!r) return false;
    if (PQntuples(r.get()) > 0) n = decodeInt(r.get(), 0, 0);
    return true;
  }

  bool aggregate(const Aggregate& a, BlockPtr& out, QString* err) override {
    const Select& s = a.rows;
    table_ = s.table;
    Params p;
    bindConds(p, s);
    // Planned for its values, as a count is: how much of the index a range
    // covers decides the plan (unless the caller asks it planned once).
    Res r = run(aggregateKey(a), [&] { return buildAggregate(a, SqlDialect::Postgres); }, p, err,
                Stmt::Read, a.planOnce);
    return r && aggregateRows(a, std::move(r), out, err);
  }

  bool aggregateEach(const std::vector<const Aggregate*>& as, std::vector<BlockPtr>& out,
                     QString* err) override {
    std::vector<BlockPtr> none;
    return readEach({}, as, none, out, err);
  }

  // The groups of an aggregate's answer.
  bool aggregateRows(const Aggregate& a, Res r, BlockPtr& out, QString* err) {
    const Select& s = a.rows;
    auto types = std::make_shared<std::vector<FieldType>>();
    const std::vector<int>& cols = storedFields(*s.def);
    for (const OrderCol& g : a.by)
      types->push_back(g.column < 0 ? FieldType::Integer : s.def->fields[size_t(cols[size_t(g.column)])].type);
    types->insert(types->end(), a.sums.size(), FieldType::Float);
    if (PQnfields(r.get()) != int(types->size()) + 1)
      return fail(err, Fault::Other, QStringLiteral("tabulka %1 má jiné sloupce, než se čekalo").arg(s.table));
    auto b = std::make_shared<PgBlock>(std::move(r), std::move(types));
    ++work_.selects;
    work_.rows += quint64(b->rows());
    out = std::move(b);
    return true;
  }

  // The values of a new row as the insert's parameters (the identity left
  // to the store), counted as a write to its table.
  Params insertParams(const TableDef& def, const QString& name, const QVariantList& vals) {
    const std::vector<int>& cols = storedFields(def);
    const int ai = def.autoIncField();
    Params p;
    for (size_t i = 0; i < cols.size(); ++i) {
      if (cols[i] == ai) continue;
      p.value(vals[qsizetype(i)], def.fields[size_t(cols[i])].type);
    }
    ++tx_.writes[name];
    table_ = name;
    return p;
  }

  // The insert of a row with its parameters in storedFields' order (the
  // identity left out), returning the identity; tail stands before
  // RETURNING.
  QString insertSql(const TableDef& def, const QString& name, const QString& tail) const {
    const int ai = def.autoIncField();
    QStringList names, marks;
    int k = 0;
    for (int fi : storedFields(def)) {
      if (fi == ai) continue;
      names << pgName(def.fields[size_t(fi)].name);
      marks << QStringLiteral("$%1").arg(++k);
    }
    const QString ret = tail + QStringLiteral(" RETURNING ") + pgName(idColumnName(def));
    return names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(pgName(name)) + ret
                           : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(pgName(name), names.join(QStringLiteral(", ")),
                                          marks.join(QStringLiteral(", "))) +
                                 ret;
  }

  bool insert(const TableDef& def, const QString& name, QVariantList& vals, qint64& id,
              QString* err) override {
    if (std::exchange(tx_.commitWithInsert, false) &&
        (tx_.phase == pgtx::Phase::BeginSent || tx_.phase == pgtx::Phase::Open))
      return insertAndCommit(def, name, vals, id, err);
    const std::vector<int>& cols = storedFields(def);
    const int ai = def.autoIncField();
    Params p = insertParams(def, name, vals);
    // A key that is there already makes no row instead of an error: the
    // transaction goes on without a savepoint.
    Res r = run("I" + name.toUtf8(),
                [&] { return insertSql(def, name, QStringLiteral(" ON CONFLICT DO NOTHING")); }, p,
                err, Stmt::Write);
    if (!r) return false;
    if (PQntuples(r.get()) < 1) return fail(err, Fault::Duplicate, QString());
    id = decodeInt(r.get(), 0, 0);
    for (size_t i = 0; i < cols.size(); ++i)
      if (cols[i] == ai) vals[qsizetype(i)] = int(id);
    return true;
  }

  void commitWithNextInsert() override { tx_.commitWithInsert = tx_.active() && !tx_.doomed(); }

  // The transaction's last row and its COMMIT in one round trip, after the
  // updates sent ahead. Without ON CONFLICT: a key that refuses the row
  // fails it, the server skips the COMMIT, and the transaction stays open
  // to be rolled back. Committed, the transaction is over here; commit()
  // then only says so.
  bool insertAndCommit(const TableDef& def, const QString& name, QVariantList& vals, qint64& id,
                       QString* err) {
    const TxChecked checked(this, "insertAndCommit");
    Params p = insertParams(def, name, vals);
    auto sql = [&] { return insertSql(def, name, QString()); };
    const QByteArray stmt = statementName("IC" + name.toUtf8(), sql, p, err);
    if (stmt.isEmpty()) return false;
    Params none;
    const QByteArray commit = stmts_.value("Mcommit");
    std::vector<Send> sends{{nullptr, &stmt, &p},
                            commit.isEmpty() ? Send{"COMMIT", nullptr, nullptr} : Send{nullptr, &commit, &none}};
    std::vector<Res> out;
    QString e;
    if (!exchange(sends, out, &e)) {
      if (err) *err = e;
      return false;
    }
    if (tx_.doomed()) return failDoomed(err);  // the beginning or an update sent ahead failed
    if (!out[0].ok() || PQntuples(out[0].get()) < 1) {
      if (err) *err = e;
      return false;
    }
    tx_.end();
    if (!out[1].ok()) {
      if (err) *err = e;
      if (PQstatus(conn_) == CONNECTION_OK) execSimple("ROLLBACK", nullptr);
      return false;
    }
    if (qstrcmp(PQcmdStatus(out[1].get()), "COMMIT") != 0)
      return fail(err, Fault::Other, QStringLiteral("transakce byla po chybě jednoho z příkazů zrušena"));
    id = decodeInt(out[0].get(), 0, 0);
    const std::vector<int>& cols = storedFields(def);
    const int ai = def.autoIncField();
    for (size_t i = 0; ai >= 0 && i < cols.size(); ++i)
      if (cols[i] == ai) vals[qsizetype(i)] = int(id);
    tx_.phase = pgtx::Phase::Committed;
    return true;
  }

  // Inside a transaction a row of a table whose keys cannot refuse it (no
  // unique index, or each holds the identity, which is new) goes out with
  // the next statement; its answer is only whether it was written.
  bool insertAhead(const TableDef& def, const QString& name, QVariantList& vals, QString* err) override {
    const int ai = def.autoIncField();
    bool refusable = false;
    for (const auto& ix : def.indexes) {
      if (!ix.unique) continue;
      bool holdsIdentity = false;
      for (const auto& f : ix.fields) holdsIdentity = holdsIdentity || (ai >= 0 && def.fieldIndex(f.field) == ai);
      refusable = refusable || !holdsIdentity;
    }
    if (refusable) {
      qint64 id = -1;
      return insert(def, name, vals, id, err);
    }
    return insertAheadKeyFree(def, name, vals, err);
  }

  // Its keys found free under the writer lock: sent ahead whatever keys the
  // table has, without ON CONFLICT, so that a key that refuses it after all
  // fails it and dooms the transaction.
  bool insertAheadKeyFree(const TableDef& def, const QString& name, QVariantList& vals, QString* err) override {
    if (!tx_.active()) {
      qint64 id = -1;
      return insert(def, name, vals, id, err);
    }
    Params p = insertParams(def, name, vals);
    auto sql = [&] { return insertSql(def, name, QString()); };
    // Answered by one row: read as "written".
    auto pending = std::make_shared<PendingRow>(-1, QVariantList(), name, def, true);
    return defer("A" + name.toUtf8(), sql, p, pending, err);
  }

  // A row inserted in a writer transaction is stored as written (its
  // identity came back with the insert), so a later edit of it in the same
  // transaction, with no other write to its table between, need not read it
  // back.
  BlockPtr insertedRow(const TableDef& def, const QString& name, qint64 id,
                       const QVariantList& vals) override {
    if (!tx_.active()) return nullptr;
    auto row = std::make_shared<PendingRow>(id, vals, name, def, true);
    row->stamp(tx_.serial, tx_.writes.value(name));
    return row;
  }

  bool storedAsIs(const QString& name, const BlockPtr& b) const override {
    const auto* s = dynamic_cast<const TxStamp*>(b.get());
    return tx_.active() && s && s->readAt(tx_.serial, tx_.writes.value(name));
  }

  // On entry `row` may hold the block the edited row was read from. A row
  // read in this writer transaction, with no write to its table since, is
  // the row as stored (no other station writes meanwhile): it is not read
  // back, and `row` then reads as vals.
  bool update(const TableDef& def, const QString& name, qint64 id, const QVariantList& vals,
              const std::vector<int>& columns, const QVariantList* expect, BlockPtr& row,
              QString* err) override {
    const bool kept = storedAsIs(name, row);
    row.reset();
    table_ = name;
    return write(def, name, id, vals, columns, expect, kept, row, err);
  }

  bool remove(const TableDef& def, const QString& name, qint64 id, const QVariantList* expect,
              BlockPtr& row, QString* err) override {
    const std::vector<int>& cols = storedFields(def);
    const int ai = def.autoIncField();
    Params p;
    p.id(id, idOid(def));
    if (expect)
      for (size_t c = 0; c < cols.size(); ++c)
        if (cols[c] != ai) held(p, expect->value(qsizetype(c)), def.fields[size_t(cols[c])].type);
    ++tx_.writes[name];
    table_ = name;
    Res r = run(expect ? "De" + name.toUtf8() : "D" + name.toUtf8(),
                [&] {
                  QStringList checks;
                  int k = 1;
                  if (expect)
                    for (size_t c = 0; c < cols.size(); ++c)
                      if (cols[c] != ai) checks << heldCheck(def, int(c), ++k, SqlDialect::Postgres);
                  return QStringLiteral("DELETE FROM %1 WHERE %2 = $1%3")
                      .arg(pgName(name), pgName(idColumnName(def)),
                           checks.isEmpty() ? QString() : QStringLiteral(" AND ") + checks.join(QStringLiteral(" AND ")));
                },
                p, err, Stmt::Write);
    if (!r) return false;
    if (qstrcmp(PQcmdTuples(r.get()), "0") == 0) return notWritten(def, name, id, row, err);
    return true;
  }

  bool storedColumns(QHash<QString, QHash<QString, QString>>& out, QString* err) override {
    out.clear();
    Params p;
    Res r = run("Mallcolumns",
                [] {
                  return QStringLiteral(
                      "SELECT c.relname, a.attname, pg_catalog.format_type(a.atttypid, a.atttypmod) "
                      "FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
                      "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                      "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') AND a.attnum > 0 "
                      "AND NOT a.attisdropped");
                },
                p, err);
    if (!r) return false;
    auto text = [&](int i, int c) { return QString::fromUtf8(PQgetvalue(r.get(), i, c), PQgetlength(r.get(), i, c)); };
    for (int i = 0; i < PQntuples(r.get()); ++i) out[text(i, 0).toLower()].insert(text(i, 1).toUpper(), text(i, 2));
    return true;
  }
  QString storedType(const FieldDef& f) const override {
    switch (f.type) {
      case FieldType::Text:
      case FieldType::Memo: return QStringLiteral("text");
      case FieldType::Float: return QStringLiteral("double precision");
      case FieldType::SmallInt: return QStringLiteral("smallint");
      case FieldType::Integer:
      case FieldType::AutoInc: return QStringLiteral("integer");
      case FieldType::Date: return QStringLiteral("date");
      case FieldType::Time: return QStringLiteral("time without time zone");
      case FieldType::DateTime: return QStringLiteral("timestamp without time zone");
      case FieldType::Boolean: return QStringLiteral("boolean");
      case FieldType::Blob: return QStringLiteral("bytea");
    }
    return QStringLiteral("text");
  }

  // Whether the owner's function of a secret is in the store (a store no
  // stations' role was granted yet has none: its owner reads the column).
  bool hasSecretFunction(const QString& fn, QString* err, bool& has) {
    auto it = secretFns_.constFind(fn);
    if (it != secretFns_.constEnd()) {
      has = *it;
      return true;
    }
    Params q;
    q.text(fn);
    Res r = run("Mhasfn",
                [] {
                  return QStringLiteral(
                      "SELECT 1 FROM pg_catalog.pg_proc f JOIN pg_catalog.pg_namespace n ON n.oid = "
                      "f.pronamespace WHERE n.nspname = 'public' AND f.proname = $1");
                },
                q, err);
    if (!r) return false;
    has = PQntuples(r.get()) > 0;
    secretFns_.insert(fn, has);
    return true;
  }
  bool storedSecret(const TableDef& def, const QString& name, int field, const QString& key, bool& found,
                    QString& value, QString* err) {
    const FieldDef& f = def.fields[size_t(field)];
    Params p;
    p.text(key);
    table_ = name;
    Res r = run("X" + name.toUtf8() + '|' + f.name.toUtf8(),
                [&] {
                  return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = $1 LIMIT 1")
                      .arg(pgName(f.name), pgName(name), pgName(f.secretKey));
                },
                p, err);
    if (!r) return false;
    found = PQntuples(r.get()) > 0;
    value = found ? QString::fromUtf8(PQgetvalue(r.get(), 0, 0)) : QString();
    return true;
  }
  bool secretSettings(const TableDef& def, const QString& name, int field, const QString& key, bool& found,
                      QString& settings, QString* err) override {
    const QString fn = secretFunction(name, def.fields[size_t(field)].name, "settings");
    bool has = false;
    if (!hasSecretFunction(fn, err, has)) return false;
    if (!has) {
      QString value;
      if (!storedSecret(def, name, field, key, found, value, err)) return false;
      settings = secretSettingsOf(value);
      return true;
    }
    Params p;
    p.text(key);
    table_ = name;
    Res r = run("Y" + fn.toUtf8(), [&] { return QStringLiteral("SELECT public.%1($1)").arg(quoteIdent(fn)); }, p,
                err);
    if (!r) return false;
    found = PQntuples(r.get()) > 0 && !PQgetisnull(r.get(), 0, 0);
    settings = found ? QString::fromUtf8(PQgetvalue(r.get(), 0, 0)) : QString();
    return true;
  }
  bool secretMatches(const TableDef& def, const QString& name, int field, const QString& key,
                     const QString& candidate, bool& match, QString* err, SecretLock* lock) override {
    const QString fn = secretFunction(name, def.fields[size_t(field)].name, "matches");
    const QString answer = secretFunction(name, def.fields[size_t(field)].name, "answer");
    bool has = false, counted = false;
    if (!hasSecretFunction(fn, err, has) || (has && !hasSecretFunction(answer, err, counted))) return false;
    if (!has) {
      bool found = false;
      QString value;
      if (!storedSecret(def, name, field, key, found, value, err)) return false;
      match = found && secretMatchesValue(value, candidate);
      return true;
    }
    Params p;
    p.text(key);
    p.text(candidate);
    table_ = name;
    if (!counted) {
      // A store granted by an older version: its check answers at once.
      Res r = run("Y" + fn.toUtf8(),
                  [&] { return QStringLiteral("SELECT CASE WHEN public.%1($1, $2) THEN 'j' ELSE 'n' END").arg(quoteIdent(fn)); },
                  p, err);
      if (!r) return false;
      match = PQntuples(r.get()) > 0 && PQgetlength(r.get(), 0, 0) == 1 && *PQgetvalue(r.get(), 0, 0) == 'j';
      return true;
    }
    // The check is recorded (and counted, when it fails) in a transaction
    // of its own, and its answer is given only once that is committed: a
    // check rolled back leaves no guess unrecorded.
    if (tx_.active()) {
      if (err) *err = QStringLiteral("Heslo nelze ověřit uprostřed zápisu do databáze");
      return false;
    }
    Res r = run("Y" + fn.toUtf8(), [&] { return QStringLiteral("SELECT public.%1($1, $2)::text").arg(quoteIdent(fn)); },
                p, err);
    if (!r) return false;
    if (PQntuples(r.get()) != 1 || PQgetisnull(r.get(), 0, 0)) {
      if (err) *err = QStringLiteral("Databáze na ověření hesla neodpověděla");
      return false;
    }
    Params q;
    q.text(QString::fromUtf8(PQgetvalue(r.get(), 0, 0)));
    Res a = run("Y" + answer.toUtf8(),
                [&] { return QStringLiteral("SELECT public.%1($1::bigint)").arg(quoteIdent(answer)); }, q, err);
    if (!a) return false;
    const QString said = PQntuples(a.get()) == 1 ? QString::fromUtf8(PQgetvalue(a.get(), 0, 0)) : QString();
    match = said == QLatin1String("j");
    // "z <failures> <period> <remaining>": locked for now.
    const QStringList z = said.split(QLatin1Char(' '));
    if (lock && z.size() == 4 && z[0] == QLatin1String("z")) {
      lock->locked = true;
      lock->failures = z[1].toInt();
      lock->periodS = z[2].toInt();
      lock->remainingS = z[3].toInt();
    }
    return true;
  }
  bool hashClearSecrets(const TableDef& def, const QString& name, int field,
                        const std::function<QString(const QString&)>& hash, int& n, QString* err) override {
    n = 0;
    const FieldDef& f = def.fields[size_t(field)];
    // Asked of the server's catalogue first: a station's role is never
    // refused a statement for it.
    Params p;
    p.text(pgName(name));
    p.text(f.name.toLower());
    Res may = run("Mhashmay",
                  [] {
                    return QStringLiteral(
                        "SELECT CASE WHEN has_column_privilege($1, $2, 'SELECT') AND "
                        "has_column_privilege($1, $2, 'UPDATE') THEN 'j' ELSE 'n' END");
                  },
                  p, err);
    if (!may) return false;
    if (PQntuples(may.get()) != 1 || *PQgetvalue(may.get(), 0, 0) != 'j') return true;
    if (tx_.active()) return true;  // done at the next start
    if (!begin(err)) return false;
    bool ok = true;
    {
      Params none;
      Res r = run("Mhashclear" + name.toUtf8() + '|' + f.name.toUtf8(),
                  [&] {
                    return QStringLiteral("SELECT %1::text, COALESCE(%2, '') FROM %3 WHERE %2 IS NULL OR %2 !~ %4 "
                                          "ORDER BY 1 FOR UPDATE")
                        .arg(pgName(idColumnName(def)), pgName(f.name), pgName(name),
                             QString::fromLatin1(kPhcPatternLiteral));
                  },
                  none, err);
      ok = bool(r);
      for (int i = 0; ok && i < PQntuples(r.get()); ++i) {
        const QString h = hash(QString::fromUtf8(PQgetvalue(r.get(), i, 1)));
        if (h.isEmpty()) {
          if (err) *err = QStringLiteral("Heslo nelze zašifrovat");
          ok = false;
          break;
        }
        Params u;
        u.text(h);
        u.text(QString::fromUtf8(PQgetvalue(r.get(), i, 0)));
        Res w = run("Mhashset" + name.toUtf8() + '|' + f.name.toUtf8(),
                    [&] {
                      return QStringLiteral("UPDATE %1 SET %2 = $1 WHERE %3 = $2::bigint")
                          .arg(pgName(name), pgName(f.name), pgName(idColumnName(def)));
                    },
                    u, err, Stmt::Write);
        ok = bool(w);
        if (ok) ++n;
      }
    }
    if (ok && commit(err)) return true;
    n = 0;
    QString ignored;
    rollback(&ignored);
    return false;
  }
  bool mayChange(const QString& name, bool& may, QString* err) override {
    Params p;
    p.text(pgName(name));
    Res r = run("Mmaychange",
                [] {
                  return QStringLiteral(
                      "SELECT CASE WHEN has_table_privilege($1, 'INSERT') AND has_table_privilege($1, 'UPDATE') "
                      "THEN 'j' ELSE 'n' END");
                },
                p, err);
    if (!r) return false;
    may = PQntuples(r.get()) > 0 && PQgetlength(r.get(), 0, 0) == 1 && *PQgetvalue(r.get(), 0, 0) == 'j';
    return true;
  }

  bool updateRows(const Select& s, int column, const QVariant& value, qint64& n,
                  QString* err) override {
    const TableDef& def = *s.def;
    const int fi = storedFields(def)[size_t(column)];
    Params p;
    bindConds(p, s);
    p.value(value, def.fields[size_t(fi)].type);
    // The rows this transaction read from the table are no longer known as stored.
    ++tx_.writes[s.table];
    table_ = s.table;
    // A written column of a unique index can make the statement fail on
    // the data: that one runs behind a savepoint, as an edit's does.
    bool unique = false;
    for (const auto& ix : def.indexes)
      if (ix.unique)
        for (const auto& f : ix.fields) unique = unique || def.fieldIndex(f.field) == fi;
    Res r = run(updateRowsKey(s, column), [&] { return buildUpdateRows(s, column, SqlDialect::Postgres); },
                p, err, unique ? Stmt::GuardedWrite : Stmt::Write);
    if (!r) return false;
    n = QByteArray(PQcmdTuples(r.get())).toLongLong();
    return true;
  }

  bool begin(QString* err) override {
    const TxChecked checked(this, "begin");
    withCommit_.clear();
    if (tx_.active()) return fail(err, Fault::Other, QStringLiteral("transakce již běží"));
    if (!ensureConnected(err)) return false;
    tx_.lockWaitNs = 0;
    if (!openTx(err)) {
      // Nothing is lost by beginning again on a new connection.
      bool lost = !lineUp();
      if (!lost) execSimple("ROLLBACK", nullptr);
      if (!lost || !ensureConnected(err) || !openTx(err)) {
        if (PQstatus(conn_) == CONNECTION_OK) execSimple("ROLLBACK", nullptr);
        return false;
      }
    }
    tx_.begin(pgtx::Phase::Open);
    return true;
  }

  // Nothing goes to the server now: BEGIN and the writer lock are sent in
  // front of the first statement, in its round trip (sendAhead()). A line
  // found broken is taken anew first, as begin() does; one that breaks
  // later fails the first statement, as any statement of a step.
  bool beginWithFirstStatement(QString* err) override {
    const TxChecked checked(this, "beginWithFirstStatement");
    withCommit_.clear();
    if (tx_.active()) return fail(err, Fault::Other, QStringLiteral("transakce již běží"));
    if (!ensureConnected(err)) return false;
    QByteArray begin, lock;
    if (!txStatements(begin, lock, err)) return false;
    tx_.begin(pgtx::Phase::Deferred);
    return true;
  }

  qint64 lockWaitNs() const override { return tx_.lockWaitNs; }

  // The prepared BEGIN and writer lock (and the COMMIT sent with the writes
  // ahead): prepared once per connection, so that the server neither parses
  // nor plans them for every transaction.
  bool txStatements(QByteArray& begin, QByteArray& lock, QString* err) {
    Params none;
    auto lockSql = [] { return QStringLiteral("SELECT pg_advisory_xact_lock(" DRAVIX_WRITER_LOCK ")"); };
    auto beginSql = [] { return QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED"); };
    auto commitSql = [] { return QStringLiteral("COMMIT"); };
    begin = statementName("Mbegin", beginSql, none, err);
    if (begin.isEmpty() || statementName("Mcommit", commitSql, none, err).isEmpty()) return false;
    lock = statementName("Mlock", lockSql, none, err);
    return !lock.isEmpty();
  }

  // BEGIN and the writer lock of a transaction begun by
  // beginWithFirstStatement(), sent now in front of the statement about to
  // go; their answers are read first by the exchange that carries it.
  bool sendAhead(QString* err) {
    if (!tx_.deferred()) return true;
    const TxChecked checked(this, "sendAhead");
    const QByteArray begin = stmts_.value("Mbegin"), lock = stmts_.value("Mlock");
    const bool entered = PQenterPipelineMode(conn_);
    // The server sends the lock's answer as soon as it has the lock (not
    // with the statements' at the end), which tells when the wait ended.
    if (!entered || !PQsendQueryPrepared(conn_, begin.constData(), 0, nullptr, nullptr, nullptr, 1) ||
        !PQsendQueryPrepared(conn_, lock.constData(), 0, nullptr, nullptr, nullptr, 1) ||
        !PQsendFlushRequest(conn_)) {
      // Nothing ran: the first statement fails with the line's reason, and
      // every statement after it with the same (the transaction did not
      // begin, and none may run outside it).
      QString why;
      failed(&why, nullptr, QString());
      if (err) *err = why;
      tx_.dooms({why, failure_.fault, QString(), true});
      if (entered) {
        PQpipelineSync(conn_);
        while (PGresult* x = PQgetResult(conn_)) {
          const bool end = PQresultStatus(x) == PGRES_PIPELINE_SYNC;
          PQclear(x);
          if (end) break;
        }
        PQexitPipelineMode(conn_);
      }
      return false;
    }
    tx_.phase = pgtx::Phase::BeginSent;
    return true;
  }

  // BEGIN and the writer lock in one round trip. False, with the reason,
  // when either failed (the lock not taken within the session's lock wait
  // included).
  bool openTx(QString* err) {
    Params none;
    QByteArray begin, lock;
    if (!txStatements(begin, lock, err)) return false;
    std::vector<Send> sends{{nullptr, &begin, &none}, {nullptr, &lock, &none}};
    std::vector<Res> out;
    QString e;
    LockWait wait;
    const bool ok = exchange(sends, out, &e, &wait) && out[0].ok() && out[1].ok();
    wait.over();
    if (!ok) {
      // Refused while a session that is no station holds the lock: named.
      if (failure_.fault == Fault::Busy || e.startsWith(storeBusyText())) {
        QString holder = wait.holder();
        if (!isOtherSession(holder)) holder = lockHolder(false);
        endHolderAsking();
        e += otherSessionAdvice(holder);
      }
      if (err) *err = e;
      return false;
    }
    return true;
  }

  // The statement keys of an update of `columns` of a table, made once
  // (a posting writes the same columns of the same tables again and again).
  struct WriteKeys {
    QString table;
    std::vector<int> columns;
    bool expect;
    QByteArray plain, counted, gone, failing;
  };
  const WriteKeys& writeKeys(const QString& name, const std::vector<int>& columns, bool expect) {
    for (const WriteKeys& k : writeKeys_)
      if (k.expect == expect && k.columns == columns && k.table == name) return k;
    if (writeKeys_.size() >= 64) writeKeys_.clear();
    QByteArray key = "U" + name.toUtf8() + (expect ? "|e|" : "|");
    for (int c : columns) key += QByteArray::number(c) + ',';
    writeKeys_.push_back({name, columns, expect, key, "K" + key, "G" + key, "P" + key});
    return writeKeys_.back();
  }

  // kept: the row is known as stored (see update()), so nothing is read back.
  // expect: what the written columns held when the row was read (the row
  // is written only while they hold it).
  bool write(const TableDef& def, const QString& name, qint64 id, const QVariantList& vals,
             const std::vector<int>& columns, const QVariantList* expect, bool kept, BlockPtr& row,
             QString* err) {
    const std::vector<int>& cols = storedFields(def);
    Params p;
    p.id(id, idOid(def));
    ++tx_.writes[name];
    for (int c : columns) p.value(vals[qsizetype(c)], def.fields[size_t(cols[size_t(c)])].type);
    if (expect)
      for (int c : columns) held(p, expect->value(c), def.fields[size_t(cols[size_t(c)])].type);
    // One statement per set of written columns: an unchanged indexed column
    // is not written, so the server can update the row in place.
    const WriteKeys& keys = writeKeys(name, columns, expect != nullptr);
    const QByteArray& key = keys.plain;
    // Only a written column of a unique index can make the statement fail
    // on the data (and doom the transaction): that one runs behind a savepoint.
    const bool unique = writesUnique(def, columns);
    // UPDATE t SET a = $2, ... WHERE id = $1 [AND a still holds $k ...]
    auto update = [&] {
      QStringList sets, checks;
      int k = 1;
      for (int c : columns)
        sets << QStringLiteral("%1 = $%2").arg(pgName(def.fields[size_t(cols[size_t(c)])].name)).arg(++k);
      if (expect)
        for (size_t i = 0; i < columns.size(); ++i)
          checks << heldCheck(def, columns[i], ++k, SqlDialect::Postgres, int(i) + 2);
      return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = $1%4")
          .arg(pgName(name), sets.join(QStringLiteral(", ")), pgName(idColumnName(def)),
               checks.isEmpty() ? QString() : QStringLiteral(" AND ") + checks.join(QStringLiteral(" AND ")));
    };
    // The count of rows the update wrote as the statement's answer, or its
    // failure: a row that holds other values now fails it with one error
    // (ln(0), 2201E), a row that is gone with another (1/0, 22012), so
    // that an update whose answer comes later tells which.
    auto verdict = [&](const QString& counted) {
      return QStringLiteral("CASE WHEN %1 = 1 THEN 1 WHEN EXISTS (SELECT 1 FROM %2 WHERE %3 = $1) "
                            "THEN ln(%1::float8)::int ELSE 1 / (%1)::int END")
          .arg(counted, pgName(name), pgName(idColumnName(def)));
    };
    auto text = [&] {
      return update() + QStringLiteral(" RETURNING ") +
             rowColumns(def, SqlDialect::Postgres).join(QStringLiteral(", "));
    };
    // Inside a transaction an update that cannot fail on the data goes
    // out with the next statement: its answer is read then (a row that
    // turned out changed or gone, or any other failure, dooms the
    // transaction).
    if (tx_.active() && !unique && kept) {
      // The row is known: only whether it was there comes back.
      auto counted = [&] {
        return QStringLiteral("WITH \"u\" AS (%1 RETURNING 1) SELECT %2 FROM \"u\"")
            .arg(update(), verdict(QStringLiteral("COUNT(*)")));
      };
      // Without a check of what the row held only a row that is gone can
      // fail it: the bare count divides (22012), so that a transaction
      // whose commit goes out with it commits nothing.
      auto gone = [&] {
        return QStringLiteral("WITH \"u\" AS (%1 RETURNING 1) SELECT 1 / COUNT(*)::int FROM \"u\"").arg(update());
      };
      auto pending = std::make_shared<PendingRow>(id, vals, name, def, true);
      if (!(expect ? defer(keys.counted, counted, p, pending, err) : defer(keys.gone, gone, p, pending, err)))
        return false;
      // Its next edit in this transaction is not read back either: an
      // answer that turns out refused dooms the transaction all the same.
      pending->stamp(tx_.serial, tx_.writes.value(name));
      row = std::move(pending);
      return true;
    }
    // A cursor computes its calculated and looked-up fields from the row
    // when it posts: a row whose stored values come later would leave them
    // computed from what was written, not from what is stored.
    bool derived = bool(def.calc);
    for (const auto& f : def.fields) derived = derived || !f.isStored();
    if (tx_.active() && !unique && !derived) {
      auto failing = [&] {
        return QStringLiteral("WITH \"u\" AS (%1) SELECT \"u\".* FROM (SELECT %2 AS \"n\" FROM \"u\") "
                              "AS \"c\" LEFT JOIN \"u\" ON \"c\".\"n\" = 1")
            .arg(text(), verdict(QStringLiteral("COUNT(*)")));
      };
      auto pending = std::make_shared<PendingRow>(id, vals, name, def);
      if (!defer(keys.failing, failing, p, pending, err)) return false;
      row = std::move(pending);
      return true;
    }
    Res r = run(key, text, p, err, unique ? Stmt::GuardedWrite : Stmt::Write);
    if (!r) return false;
    if (!rowsOf(std::move(r), def, name, row, err)) return false;
    // Another station changed or removed the row meanwhile: saying "saved"
    // would lose the edit without a word.
    if (row->rows() == 0) return notWritten(def, name, id, row, err);
    return true;
  }

  // Whether one of the stored columns `columns` (of storedFields' order)
  // is a field of a unique index.
  static bool writesUnique(const TableDef& def, const std::vector<int>& columns) {
    const std::vector<int>& cols = storedFields(def);
    for (const auto& ix : def.indexes) {
      if (!ix.unique) continue;
      for (const auto& f : ix.fields) {
        const int fi = def.fieldIndex(f.field);
        for (int c : columns)
          if (cols[size_t(c)] == fi) return true;
      }
    }
    return false;
  }

  static void held(Params& p, const QVariant& v, FieldType t) {
    if (t == FieldType::Text || t == FieldType::Memo)
      p.text(v.isValid() && !v.isNull() ? v.toString() : QString());
    else
      p.value(v, t);
  }

  // Taken inside a transaction of this engine's that can still commit:
  // prepared now (a statement not prepared yet waits for the updates sent
  // ahead, once per connection), sent after the COMMIT. A transaction
  // that has sent nothing yet takes it too, so that it is made before the
  // writer lock is asked; should nothing of it go, the read is not
  // answered and the caller reads as it would without it.
  bool readWithCommit(const std::shared_ptr<ReadWithCommit>& r) override {
    if (!r || !conn_ || !tx_.active() || tx_.doomed() || tx_.phase == pgtx::Phase::Committed ||
        r->select.offset != 0)
      return false;
    auto w = std::make_unique<WithCommit>();
    w->r = r;
    table_ = r->select.table;
    selectParams(r->select, w->p);
    auto sql = [&] { return buildSelect(r->select, false, SqlDialect::Postgres); };
    QString e;
    w->name = statementName(shapeKey(r->select, false), sql, w->p, &e);
    if (w->name.isEmpty() || tx_.doomed()) return false;
    r->done = false;
    r->rows.reset();
    r->error.clear();
    withCommit_.push_back(std::move(w));
    return true;
  }

  bool commit(QString* err) override {
    const TxChecked checked(this, "commit");
    // The reads to go with this commit: answered only when it goes whole.
    std::vector<std::unique_ptr<WithCommit>> reads = std::move(withCommit_);
    withCommit_.clear();
    if (tx_.phase == pgtx::Phase::Committed) {  // with its last row
      tx_.end();
      return true;
    }
    if (!conn_) return fail(err, Fault::Unreachable, QStringLiteral("databáze není otevřena"));
    if (tx_.deferred()) {
      // No statement went: there is nothing to commit, and no lock was taken.
      tx_.end();
      return true;
    }
    // With the answers of the updates sent ahead, in one round trip: a
    // failed one makes the server skip the COMMIT. The reads after it run
    // once the writer lock is given back.
    if ((tx_.piped() || !reads.empty()) && !tx_.doomed()) {
      Params none;
      const QByteArray name = stmts_.value("Mcommit");
      std::vector<Send> sends{name.isEmpty() ? Send{"COMMIT", nullptr, nullptr} : Send{nullptr, &name, &none}};
      for (const auto& w : reads) sends.push_back({nullptr, &w->name, &w->p});
      std::vector<Res> out;
      QString e;
      exchange(sends, out, &e);
      if (!tx_.doomed()) {
        tx_.end();
        if (!out[0].ok()) {
          if (err) *err = e;
          if (PQstatus(conn_) == CONNECTION_OK) execSimple("ROLLBACK", nullptr);
          return false;
        }
        if (qstrcmp(PQcmdStatus(out[0].get()), "COMMIT") != 0)
          return fail(err, Fault::Other, QStringLiteral("transakce byla po chybě jednoho z příkazů zrušena"));
        for (size_t i = 0; i < reads.size(); ++i) {
          ReadWithCommit& r = *reads[i]->r;
          QString why;
          if (i + 1 < out.size() && out[i + 1].ok() && rowsRead(r.select, std::move(out[i + 1]), r.rows, &why)) {
            r.done = true;
          } else {
            r.rows.reset();
            r.error = why.isEmpty() ? QStringLiteral("čtení po potvrzení transakce selhalo") : why;
          }
        }
        return true;
      }
    }
    if (tx_.piped()) flush(nullptr);
    if (tx_.doomed()) {
      failDoomed(err);
      if (PQstatus(conn_) == CONNECTION_OK) execSimple("ROLLBACK", nullptr);
      tx_.end();
      return false;
    }
    ++gRoundTrips;
    Res r(PQexec(conn_, "COMMIT"));
    tx_.end();
    if (!r.ok()) return failed(err, r.get(), QStringLiteral("COMMIT"));
    // A transaction that met an error is rolled back by COMMIT.
    if (qstrcmp(PQcmdStatus(r.get()), "COMMIT") != 0)
      return fail(err, Fault::Other, QStringLiteral("transakce byla po chybě jednoho z příkazů zrušena"));
    return true;
  }

  bool rollback(QString* err) override {
    const TxChecked checked(this, "rollback");
    withCommit_.clear();
    if (tx_.deferred() || tx_.phase == pgtx::Phase::Committed) {  // nothing went, or nothing is left to undo
      tx_.end();
      return true;
    }
    if (!lineUp()) {
      // A connection that is gone took its transaction with it (and the
      // answers owed on it): the next step begins on a new one.
      tx_.end();
      return true;
    }
    if (tx_.piped()) flush(nullptr);
    tx_.end();
    return execSimple("ROLLBACK", err);
  }

 private:
  // Rows of a result whose columns are the identity and the stored columns.
  // limit: the rows asked for (a statement may read a few more), -1: all.
  bool rowsOf(Res r, const TableDef& def, const QString& table, BlockPtr& out, QString* err,
              int limit = -1) {
    if (PQnfields(r.get()) != int(storedFields(def).size()) + 1)
      return fail(err, Fault::Other, QStringLiteral("tabulka %1 má jiné sloupce, než se čekalo").arg(table));
    auto b = std::make_shared<PgBlock>(std::move(r), def);
    if (limit >= 0) b->cap(limit);
    if (tx_.active()) b->stamp(tx_.serial, tx_.writes.value(table));
    out = std::move(b);
    return true;
  }

  // The settings of a session, made again on every new connection.
  bool setupSession(QString* err) {
    // Waits for another station's write as long as the embedded store does.
    if (!execSimple(QStringLiteral("SET lock_timeout = %1").arg(std::max(1, spec_.busyTimeoutMs)), err))
      return false;
    // A reading session refuses every write on the server's side, the
    // making of a missing catalogue included.
    return !spec_.readOnly || execSimple("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY", err);
  }

  // The collation of names and the table of stored shapes, made with the
  // store's tables (a store opened to be checked is taken as it is).
  bool ensureCatalogue(QString* err) {
    if (spec_.schema != ConnectionSpec::Schema::Create) return true;
    const char* const ask =
        "SELECT to_regcollation('\"dravix_cs\"') IS NOT NULL "
        "AND to_regclass('\"_dravix_schema\"') IS NOT NULL";
    ++gRoundTrips;
    Res r(PQexec(conn_, ask));
    if (!r.ok()) return failed(err, r.get(), QString::fromLatin1(ask));
    if (PQntuples(r.get()) == 1 && qstrcmp(PQgetvalue(r.get(), 0, 0), "t") == 0) return true;
    QString e;
    if (!beginUnit(&e)) {
      if (err) *err = e;
      return false;
    }
    bool ok = execSimple(kCreateCollation, &e) && execSimple(kCreateSchemaTable, &e);
    if (!endUnit(ok, &e) || !ok) {
      if (err) *err = QStringLiteral("Databázi %1 nelze připravit: %2").arg(spec_.database, e);
      return false;
    }
    return true;
  }

  // Reads what the server sent while the line was idle: a connection the
  // server closed between steps (restarted, stopped, terminated by an
  // administrator) is found so before a statement is sent on it. Costs no
  // round trip.
  void noticeClosed() {
    if (!conn_ || !tx_.pending.empty() || PQstatus(conn_) != CONNECTION_OK) return;
    // Nothing came (the usual case): no read is tried.
    pollfd pfd{};
    pfd.fd = PQsocket(conn_);
    pfd.events = POLLIN;
    if (pfd.fd >= 0 && ::poll(&pfd, 1, 0) == 0) return;
    // The server's last words (read as a notice), then the end of the line.
    for (int i = 0; i < 2 && PQstatus(conn_) == CONNECTION_OK && !closing_; ++i) {
      if (!PQconsumeInput(conn_)) break;
      PQisBusy(conn_);
    }
  }

  // A message the server sends to an idle line comes as a notice: one that
  // says the server ends the session (an administrator's command, a
  // shutdown, a crash) marks the line as closing.
  static void onNotice(void* self, const PGresult* r) {
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    const char* sev = PQresultErrorField(r, PG_DIAG_SEVERITY_NONLOCALIZED);
    if ((state && qstrncmp(state, "57P", 3) == 0) || (sev && (qstrcmp(sev, "FATAL") == 0 || qstrcmp(sev, "PANIC") == 0)))
      static_cast<PostgresEngine*>(self)->closing_ = true;
  }
  void listen() {
    closing_ = false;
    PQsetNoticeReceiver(conn_, &PostgresEngine::onNotice, this);
  }
  bool lineUp() const { return conn_ && PQstatus(conn_) == CONNECTION_OK && !closing_; }

  // What the line knew: statements prepared on it, updates sent ahead, the
  // transaction. Its session settings are made again with the next one.
  void forgetLine() {
    stmts_.clear();
    secretFns_.clear();
    tx_.end();
    checkTx("forgetLine");
  }

  bool ensureConnected(QString* err) {
    if (!conn_) return fail(err, Fault::Unreachable, QStringLiteral("databáze není otevřena"));
    if (!tx_.active()) noticeClosed();
    if (lineUp()) return true;
    // Inside a transaction the step fails whole: what it wrote is gone with
    // the connection.
    if (tx_.active()) {
      const PgError e = pgError(conn_, nullptr);
      return fail(err, Fault::Connection, e.words, e.detail);
    }
    // Outside a transaction nothing is lost by connecting again; the line
    // that was is kept until a new one is there, so that the next step
    // tries again.
    PgError why;
    QString e;
    PGconn* fresh = connect(spec_, spec_.database, &e, &why);
    if (!fresh) {
      failure_ = {why.fault == Fault::Missing ? Fault::Missing : why.fault, QString(), why.detail};
      if (err) *err = faultReason(failure_.fault, why.words);
      return false;
    }
    PQfinish(conn_);
    conn_ = fresh;
    forgetLine();
    listen();
    logFailure(QStringLiteral("Spojení s databázovým serverem %1 bylo obnoveno").arg(where(spec_)), QString());
    return setupSession(err);
  }

  // Records the failure of a statement on the line (r: its result, or
  // none), with the statement for the log.
  bool failed(QString* err, const PGresult* r, const QString& statement) {
    const PgError e = pgError(conn_, r);
    if (e.fault == Fault::Connection) closing_ = true;  // the next step takes a new line
    return fail(err, e.fault, e.words, statement.isEmpty() ? e.detail : e.detail + QLatin1Char('\n') + statement,
                e.fault == Fault::Missing ? table_ : QString());
  }
  // The failure of an update sent ahead, as the statement that reads it tells it.
  bool failDoomed(QString* err) {
    if (err) *err = tx_.doom.reason;
    failure_ = {tx_.doom.fault, tx_.doom.table, QString(), tx_.doom.beginning};
    return false;
  }

  bool execSimple(const char* sql, QString* err) {
    if (tx_.deferred() && !sendAhead(err)) return false;
    if (tx_.piped() && !flush(err)) return false;
    ++gRoundTrips;
    Res r(PQexec(conn_, sql));
    if (!r.ok()) return failed(err, r.get(), QString::fromUtf8(sql));
    return true;
  }
  bool execSimple(const QString& sql, QString* err) {
    return execSimple(sql.toUtf8().constData(), err);
  }

  // Schema work runs as one unit under the writer lock: a transaction of its
  // own, or inside the running one behind a savepoint.
  bool beginUnit(QString* err) {
    if (tx_.active()) return execSimple("SAVEPOINT dravix_ddl", err);
    if (execSimple(kBegin, err)) return true;
    execSimple("ROLLBACK", nullptr);
    return false;
  }
  bool endUnit(bool ok, QString* err) {
    if (tx_.active()) {
      if (ok) return execSimple("RELEASE SAVEPOINT dravix_ddl", err);
      execSimple("ROLLBACK TO SAVEPOINT dravix_ddl; RELEASE SAVEPOINT dravix_ddl", nullptr);
      return false;
    }
    if (!ok) {
      execSimple("ROLLBACK", nullptr);
      return false;
    }
    ++gRoundTrips;
    Res r(PQexec(conn_, "COMMIT"));
    if (!r.ok()) return failed(err, r.get(), QStringLiteral("COMMIT"));
    if (qstrcmp(PQcmdStatus(r.get()), "COMMIT") != 0)
      return fail(err, Fault::Other, QStringLiteral("transakce byla zrušena"));
    return true;
  }

  static QString columnType(const FieldDef& f, bool isAi, bool create) {
    switch (f.type) {
      // Byte order, as codes compare on the embedded store; never null.
      case FieldType::Text: return QStringLiteral("text COLLATE \"C\" NOT NULL DEFAULT ''");
      case FieldType::Memo: return QStringLiteral("text COLLATE \"C\"");
      case FieldType::Float: return QStringLiteral("double precision");
      case FieldType::SmallInt: return QStringLiteral("smallint");
      case FieldType::Integer: return QStringLiteral("integer");
      case FieldType::AutoInc:
        if (!isAi) return QStringLiteral("integer");
        return create ? QStringLiteral("integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                      : QStringLiteral("integer GENERATED BY DEFAULT AS IDENTITY");
      case FieldType::Date: return QStringLiteral("date");
      case FieldType::Time: return QStringLiteral("time");
      case FieldType::DateTime: return QStringLiteral("timestamp");
      case FieldType::Boolean: return QStringLiteral("boolean");
      case FieldType::Blob: return QStringLiteral("bytea");
    }
    return QStringLiteral("text");
  }

  bool createOrExtend(const TableDef& def, const QString& name, bool create, QString* err) {
    const std::vector<int>& cols = storedFields(def);
    int ai = def.autoIncField();
    QString q = pgName(name);
    QString idName = idColumnName(def);
    const bool exists = tableExists(name);
    if (!exists && !create) return fail(err, Fault::Missing, QString(), QString(), name);
    QSet<QString> indexes;  // the store's: only a missing one is made
    if (exists && !indexNames(indexes, err)) return false;
    if (!exists) {
      QStringList parts;
      if (ai < 0) parts << QStringLiteral("\"_rid\" bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
      for (int fi : cols) {
        const FieldDef& f = def.fields[size_t(fi)];
        parts << pgName(f.name) + QLatin1Char(' ') + columnType(f, fi == ai, true);
      }
      if (!execSimple(QStringLiteral("CREATE TABLE %1 (%2)").arg(q, parts.join(QStringLiteral(", "))), err))
        return false;
    } else {
      // Columns added to a declaration since the table was made.
      Params p;
      p.text(q);
      Res r = run("Mcolumns",
                  [] {
                    return QStringLiteral(
                        "SELECT attname FROM pg_catalog.pg_attribute WHERE attrelid = to_regclass($1) "
                        "AND attnum > 0 AND NOT attisdropped");
                  },
                  p, err);
      if (!r) return false;
      QSet<QString> have;
      for (int i = 0; i < PQntuples(r.get()); ++i)
        have.insert(QString::fromUtf8(PQgetvalue(r.get(), i, 0), PQgetlength(r.get(), i, 0)).toUpper());
      for (int fi : cols) {
        const FieldDef& f = def.fields[size_t(fi)];
        if (have.contains(f.name.toUpper())) continue;
        if (!execSimple(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                            .arg(q, pgName(f.name), columnType(f, fi == ai, false)),
                        err))
          return false;
      }
    }
    for (const auto& ix : def.indexes) {
      // Null first in both directions of a move, as the statements order;
      // the row identity last, as every order ends with it.
      QStringList parts;
      bool hasId = false;
      for (const auto& f : ix.fields) {
        QString c = pgName(f.field);
        int fi = def.fieldIndex(f.field);
        FieldType t = fi >= 0 ? def.fields[size_t(fi)].type : FieldType::Integer;
        if (f.collation == Collation::Czech && (t == FieldType::Text || t == FieldType::Memo))
          c += QStringLiteral(" COLLATE \"dravix_cs\"");
        c += f.descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" ASC NULLS FIRST");
        if (f.field.compare(idName, Qt::CaseInsensitive) == 0) hasId = true;
        parts << c;
      }
      if (!ix.unique && !hasId) parts << pgName(idName);
      const QString ixName = (name + QStringLiteral("_") + ix.name).toLower();
      if (indexes.contains(ixName)) continue;
      const QString sql = QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                              .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), pgName(ixName), q,
                                   parts.join(QStringLiteral(", ")));
      if (create) {
        if (!execSimple(sql, err)) return false;
        continue;
      }
      // A station works without an index it cannot make (its login may
      // not, or the rows break a unique one: the store check names them);
      // the log says why.
      if (!execSimple("SAVEPOINT dravix_ix", err)) return false;
      const bool made = execSimple(sql, nullptr);
      if (!execSimple(made ? "RELEASE SAVEPOINT dravix_ix"
                           : "ROLLBACK TO SAVEPOINT dravix_ix; RELEASE SAVEPOINT dravix_ix",
                      err))
        return false;
    }
    return true;
  }

  void bindConds(Params& p, const Select& s) {
    const std::vector<int>& cols = storedFields(*s.def);
    for (const auto& c : s.conds) {
      if (!c.value.isValid() || c.value.isNull()) continue;  // written into the statement
      if (c.column < 0) p.id(c.value.toLongLong(), idOid(*s.def));
      else p.value(c.value, s.def->fields[size_t(cols[size_t(c.column)])].type);
    }
    if (!s.keys) return;
    // The keys: one array a column.
    const KeyList& k = *s.keys;
    for (size_t i = 0; i < k.columns.size(); ++i)
      p.array(s.def->fields[size_t(cols[size_t(k.columns[i])])].type, k.keys.size(),
              [&](size_t r) -> const QVariant& { return k.keys[r][qsizetype(i)]; });
  }

  // The prepared statement of a shape (prepared on first use).
  const QByteArray* prepared(const QByteArray& key, const QString& sql, const Params& p,
                             QString* err) {
    auto it = stmts_.constFind(key);
    if (it != stmts_.constEnd()) return &it.value();
    QByteArray name = "dravix_" + QByteArray::number(++nextStmt_);
    ++gRoundTrips;
    Res r(PQprepare(conn_, name.constData(), sql.toUtf8().constData(), p.size(), p.types()));
    if (r.status() != PGRES_COMMAND_OK) {
      failed(err, r.get(), sql);
      return nullptr;
    }
    sqlOf_.insert(name, sql);
    return &stmts_.insert(key, name).value();
  }

  // What a statement does: a read, a write that cannot fail on the data
  // (a single statement: it is done whole or not at all), or a write that
  // can (a unique key): inside a transaction that one runs behind a
  // savepoint, so that its failure does not doom the transaction.
  enum class Stmt { Read, Write, GuardedWrite };

  // Runs the statement of key (its text from sql() when first prepared).
  // Null result on failure.
  // planOnce: a prepared statement, planned once for every value; else the
  // statement is planned for the values of each run (a count or a skip over
  // a stretch of the index, whose best plan depends on how much it covers).
  template <class F>
  Res run(const QByteArray& key, F&& sql, Params& p, QString* err, Stmt kind = Stmt::Read,
          bool planOnce = true) {
    for (int attempt = 0;; ++attempt) {
      if (!ensureConnected(err)) return Res();
      QString e;
      Res r = !planOnce                              ? runPlanned(key, sql, p, &e)
              : kind != Stmt::Read && !tx_.active() ? runLocked(key, sql, p, &e)
                                                     : runOnce(key, sql, p, &e, kind == Stmt::GuardedWrite);
      if (r) return r;
      // A read outside a transaction is simply repeated on a new connection
      // (a write is not: it may have been done before the line broke).
      if (attempt == 0 && kind == Stmt::Read && !tx_.active() && !lineUp()) continue;
      if (err) *err = e;
      return Res();
    }
  }

  // A read planned for its values (never behind a savepoint: it writes nothing).
  template <class F>
  Res runPlanned(const QByteArray& key, F& sql, Params& p, QString* err) {
    if (tx_.doomed()) {
      failDoomed(err);
      return Res();
    }
    auto it = texts_.constFind(key);
    if (it == texts_.constEnd()) it = texts_.insert(key, sql().toUtf8());
    const QByteArray text = *it;
    if (tx_.deferred() && !sendAhead(err)) return Res();
    if (tx_.piped()) return exchangeOne({text.constData(), nullptr, &p}, err);
    ++gRoundTrips;
    Res r(PQexecParams(conn_, text.constData(), p.size(), p.types(), p.values(), p.lengths(),
                       p.formats(), 1));
    if (!r.ok()) {
      failed(err, r.get(), QString::fromUtf8(text));
      return Res();
    }
    return r;
  }

  template <class F>
  Res runOnce(const QByteArray& key, F& sql, Params& p, QString* err, bool protect) {
    if (tx_.doomed()) {
      failDoomed(err);
      return Res();
    }
    QByteArray name = statementName(key, sql, p, err);
    if (name.isEmpty()) return Res();
    if (tx_.deferred() && !sendAhead(err)) return Res();
    if (protect && tx_.active()) return runProtected(name, p, err);
    // With the answers of the updates sent ahead, in one round trip.
    if (tx_.piped()) return exchangeOne({nullptr, &name, &p}, err);
    ++gRoundTrips;
    Res r(PQexecPrepared(conn_, name.constData(), p.size(), p.values(), p.lengths(), p.formats(), 1));
    if (!r.ok()) {
      failed(err, r.get(), sqlOf_.value(name));
      return Res();
    }
    return r;
  }

  // A write outside a transaction holds the writer lock as every write
  // does: the lock and the statement go in one round trip and run as one
  // transaction of their own, which the server ends with the answer.
  template <class F>
  Res runLocked(const QByteArray& key, F& sql, Params& p, QString* err) {
    QByteArray name = statementName(key, sql, p, err);
    if (name.isEmpty()) return Res();
    Params none;
    auto noSql = [] { return QStringLiteral("SELECT pg_advisory_xact_lock(" DRAVIX_WRITER_LOCK ")"); };
    QByteArray lock = statementName("Mlock", noSql, none, err);
    if (lock.isEmpty()) return Res();
    std::vector<Send> sends{{nullptr, &lock, &none}, {nullptr, &name, &p}};
    std::vector<Res> out;
    QString e;
    LockWait wait;
    const bool ok = exchange(sends, out, &e, &wait) && out[0].ok() && out[1].ok();
    wait.over();
    if (!ok) {
      if (err) *err = e;
      return Res();
    }
    return std::move(out[1]);
  }

  // The prepared statement of key (prepared now when it is not yet: the
  // answers of updates sent ahead are read first, as preparing waits).
  template <class F>
  QByteArray statementName(const QByteArray& key, F& sql, const Params& p, QString* err) {
    QByteArray name = stmts_.value(key);
    if (!name.isEmpty()) return name;
    if (tx_.piped() && !flush(err)) return QByteArray();
    const QByteArray* made = prepared(key, sql(), p, err);
    return made ? *made : QByteArray();
  }

  // Sends the update of key now and reads its answer with the next statement.
  template <class F>
  bool defer(const QByteArray& key, F& sql, Params& p, const std::shared_ptr<PendingRow>& row,
             QString* err) {
    const TxChecked checked(this, "defer");
    if (tx_.doomed()) return failDoomed(err);
    if (!ensureConnected(err)) return false;
    QByteArray name = statementName(key, sql, p, err);
    if (name.isEmpty()) return false;
    if (tx_.deferred() && !sendAhead(err)) return false;
    if (!tx_.piped() && !PQenterPipelineMode(conn_)) return failed(err, nullptr, QString());
    if (!PQsendQueryPrepared(conn_, name.constData(), p.size(), p.values(), p.lengths(), p.formats(), 1)) {
      failed(err, nullptr, sqlOf_.value(name));
      if (!tx_.piped()) PQexitPipelineMode(conn_);
      else flush(nullptr);
      return false;
    }
    tx_.pending.push_back(row);
    // A few at a time, so that neither side's buffers fill up.
    if (tx_.pending.size() >= pgtx::kMaxPending && !flush(err)) return false;
    return true;
  }

  // One statement of a round trip: simple text without parameters, or a
  // prepared statement with its parameters.
  struct Send {
    const char* text;  // a statement of its own (with p when given)
    const QByteArray* name;
    Params* p;
  };

  // One statement sent after those waiting, its answer with theirs.
  Res exchangeOne(Send send, QString* err) {
    std::vector<Send> sends{send};
    std::vector<Res> out;
    QString e;
    if (!exchange(sends, out, &e) || !out[0].ok()) {
      if (err) *err = e;
      return Res();
    }
    return std::move(out[0]);
  }

  // The reads' statements sent in one round trip, each answer turned into
  // its block by take(i, answer, block). Outside a transaction, reads that
  // failed because the line broke are asked again one by one (alone(),
  // which mends the line); otherwise the first failure is the step's.
  template <class Take, class Alone>
  bool readsTogether(const std::vector<Send>& sends, std::vector<BlockPtr>& out, QString* err,
                     Take take, Alone alone) {
    const size_t n = sends.size();
    std::vector<Res> res;
    QString e;
    const bool answered = exchange(sends, res, &e) && res.size() == n;
    bool failed = !answered;
    for (size_t i = 0; answered && i < n; ++i) failed = failed || !res[i].ok();
    // Outside a transaction the reads are simply asked again, on a new line.
    if (failed && !tx_.active() && !lineUp()) return alone();
    out.assign(n, BlockPtr());
    for (size_t i = 0; i < n; ++i) {
      if (!answered || !res[i].ok()) {
        if (err) *err = e;
        if (failure_.fault == Fault::None) failure_.fault = Fault::Other;
        return false;
      }
      if (!take(i, std::move(res[i]), out[i])) return false;
    }
    return true;
  }

  // Until the next answer has come whole, told to wait as it lasts (a wait
  // for the writer lock).
  void awaitAnswer(LockWait& wait) {
    while (PQisBusy(conn_)) {
      pollfd pfd{};
      pfd.fd = PQsocket(conn_);
      pfd.events = POLLIN;
      const int n = ::poll(&pfd, 1, 40);
      if (n < 0 && errno != EINTR) return;  // PQgetResult tells what failed
      if (n > 0 && !PQconsumeInput(conn_)) return;
      wait.stillWaiting();
    }
  }

  // The answers of one round trip, in the order their statements went:
  // the beginning's (when it went in front), the updates' sent ahead, then
  // the statements'.
  struct Answers {
    std::vector<Res> results;
    size_t next = 0;          // the first not read yet
    bool sendFailed = false;  // not everything went, or the sync did not
    PgError sendError;        // why (libpq's words)
    QElapsedTimer sentAt;     // the beginning went in front: since when
    // The next answer; none where the line broke before it came.
    Res take() {
      Res r = next < results.size() ? std::move(results[next]) : Res();
      ++next;
      return r;
    }
  };

  // Sends `sends` after the updates already sent ahead (and the beginning
  // sent in front), then a sync, and reads every answer: the beginning's
  // and the updates' go to the transaction (a failed one dooms it), the
  // others come back in out (null where the statement failed or was
  // skipped). False when the answers could not be read at all.
  // wait: the statements wait for the writer lock, which is told as it lasts.
  bool exchange(const std::vector<Send>& sends, std::vector<Res>& out, QString* err,
                LockWait* wait = nullptr) {
    const TxChecked checked(this, "exchange");
    out.clear();
    if (err) err->clear();
    if (tx_.deferred() && !sendAhead(err)) return false;
    if (!tx_.piped() && !PQenterPipelineMode(conn_)) return failed(err, nullptr, QString());
    // BEGIN and the writer lock sent in front: their answers come first,
    // and the statements wait for the lock as it lasts.
    const bool ahead = tx_.phase == pgtx::Phase::BeginSent;
    std::optional<LockWait> aheadWait;
    if (ahead && !wait) wait = &aheadWait.emplace();
    Answers a;
    if (ahead) a.sentAt.start();
    struct HolderAsked {
      PostgresEngine* e;
      ~HolderAsked() { e->endHolderAsking(); }
    } holderAsked{this};
    if (wait) wait->askHolder([this] { return lockHolder(); });
    if (!sendStatements(sends)) {
      a.sendFailed = true;
      a.sendError = pgError(conn_, nullptr);
    }
    collectAnswers(a, wait, ahead);
    PQexitPipelineMode(conn_);
    if (aheadWait) aheadWait->over();
    auto pending = std::move(tx_.pending);
    tx_.pending.clear();
    if (ahead) readBeginning(a, wait);
    readDeferred(a, pending);
    readStatements(a, sends, out, err);
    return true;
  }

  // False when one of them could not be sent.
  bool sendStatements(const std::vector<Send>& sends) {
    for (const Send& x : sends) {
      const bool sent =
          x.text && !x.p ? PQsendQueryParams(conn_, x.text, 0, nullptr, nullptr, nullptr, nullptr, 1)
          : x.text       ? PQsendQueryParams(conn_, x.text, x.p->size(), x.p->types(), x.p->values(),
                                             x.p->lengths(), x.p->formats(), 1)
                         : PQsendQueryPrepared(conn_, x.name->constData(), x.p->size(), x.p->values(),
                                               x.p->lengths(), x.p->formats(), 1);
      if (!sent) return false;
    }
    return true;
  }

  // The sync, then every answer up to its end (told to wait as the writer
  // lock lasts). With the beginning in front, the lock's answer tells when
  // the wait for it ended.
  void collectAnswers(Answers& a, LockWait* wait, bool ahead) {
    ++gRoundTrips;
    if (!PQpipelineSync(conn_)) {
      if (!a.sendFailed) {
        a.sendFailed = true;
        a.sendError = pgError(conn_, nullptr);
      }
      return;
    }
    for (;;) {
      if (wait) awaitAnswer(*wait);
      PGresult* x = PQgetResult(conn_);
      if (!x) {
        if (PQstatus(conn_) != CONNECTION_OK) break;
        continue;  // end of one statement's answers
      }
      if (PQresultStatus(x) == PGRES_PIPELINE_SYNC) {
        PQclear(x);
        break;
      }
      a.results.emplace_back(x);
      if (ahead && a.results.size() == 2) tx_.lockWaitNs = a.sentAt.nsecsElapsed();
    }
  }

  // No answer at all: the line broke (its words are libpq's).
  PgError lineError(const Answers& a) {
    PgError e = a.sendFailed ? a.sendError : pgError(conn_, nullptr);
    if (e.fault == Fault::Connection) closing_ = true;
    return e;
  }

  // The beginning's answers: when either failed, the transaction did not
  // begin, and every statement after them fails with that reason.
  void readBeginning(Answers& a, const LockWait* wait) {
    tx_.phase = pgtx::Phase::Open;
    for (const char* key : {"Mbegin", "Mlock"}) {
      Res r = a.take();
      if (tx_.doomed() || r.ok()) continue;
      QString why;
      if (!r) {
        const PgError e = lineError(a);
        fail(&why, e.fault, e.words, e.detail);
      } else {
        failed(&why, r.get(), sqlOf_.value(stmts_.value(key)));
        // Refused while a session that is no station holds the lock: named, as openTx() does.
        if (failure_.fault == Fault::Busy || why.startsWith(storeBusyText())) {
          QString holder = wait ? wait->holder() : QString();
          if (!isOtherSession(holder)) holder = lockHolder(false);
          why += otherSessionAdvice(holder);
        }
      }
      tx_.dooms({why, failure_.fault, QString(), true});
    }
  }

  // The answers of the updates sent ahead, each to its row. The first that
  // failed dooms the transaction: the statement that reads it says why,
  // naming the table whose write failed.
  void readDeferred(Answers& a, const std::vector<std::shared_ptr<PendingRow>>& pending) {
    for (const auto& row : pending) {
      Res r = a.take();
      if (tx_.doomed()) continue;  // the first failure is the reason
      PgError why;
      const char* state = r ? PQresultErrorField(r.get(), PG_DIAG_SQLSTATE) : nullptr;
      if (!r) {
        why = lineError(a);
      } else if (state && qstrcmp(state, "22012") == 0) {
        why.fault = Fault::Gone;  // the row was gone
      } else if (state && qstrcmp(state, "2201E") == 0) {
        why.fault = Fault::Changed;  // the row held other values
      } else if (!r.ok()) {
        why = pgError(conn_, r.get());
      } else {
        const QString answer = row->answer(std::move(r));
        if (answer.isEmpty()) continue;
        why.fault = answer == faultText(Fault::Gone) ? Fault::Gone : Fault::Other;
        why.words = answer;
      }
      tx_.dooms({faultReason(why.fault, why.words), why.fault, row->table(), false});
      if (why.fault != Fault::Changed && why.fault != Fault::Gone)
        logFailure(writeFailedText(tx_.doom.table, tx_.doom.reason), why.detail);
    }
  }

  // The statements' answers into out. err: the reason of the first that
  // failed (skipped after the beginning or an update sent ahead failed:
  // that one's).
  void readStatements(Answers& a, const std::vector<Send>& sends, std::vector<Res>& out, QString* err) {
    for (const Send& x : sends) {
      out.push_back(a.take());
      const Res& r = out.back();
      if (r.ok() || !err || !err->isEmpty()) continue;
      if (tx_.doomed()) {
        failDoomed(err);
      } else if (!r) {
        const PgError e = lineError(a);
        fail(err, e.fault, e.words, e.detail);
      } else {
        failed(err, r.get(), x.name ? sqlOf_.value(*x.name) : QString::fromUtf8(x.text));
      }
    }
  }

  // Reads the answers of the updates sent ahead.
  bool flush(QString* err) {
    std::vector<Res> out;
    if (!exchange({}, out, err)) return false;
    if (tx_.doomed()) return failDoomed(err);
    return true;
  }

  // SAVEPOINT, the statement and RELEASE in one round trip.
  Res runProtected(const QByteArray& name, Params& p, QString* err) {
    std::vector<Send> sends{{"SAVEPOINT dravix_w", nullptr, nullptr},
                            {nullptr, &name, &p},
                            {"RELEASE SAVEPOINT dravix_w", nullptr, nullptr}};
    std::vector<Res> out;
    QString e;
    if (!exchange(sends, out, &e)) {
      if (err) *err = e;
      return Res();
    }
    const bool savepoint = out[0].ok();
    if (savepoint && out[1].ok() && out[2].ok()) return std::move(out[1]);
    if (err) *err = e;
    // Back to where the transaction stood before the statement.
    if (savepoint && PQstatus(conn_) == CONNECTION_OK)
      execSimple("ROLLBACK TO SAVEPOINT dravix_w; RELEASE SAVEPOINT dravix_w", nullptr);
    return Res();
  }

  // Which station holds the lock this connection waits for (the writer
  // lock first, else a table's), asked on a connection of its own (this
  // one is in the middle of its statement): its name (lockHolderName()),
  // or a session that is no station (otherSessionText()); empty when the
  // store cannot tell: nobody found, a connection of this very station
  // (another of its windows), the question failed. Fails quietly and
  // briefly. waiting: false when the wait is over (a refusal): the writer
  // lock's holder of now is asked.
  QString lockHolder(bool waiting = true) {
    if (!conn_) return QString();
    if (!side_ && !sideTried_) {
      sideTried_ = true;
      side_ = connect(spec_, spec_.database, nullptr, nullptr, kLockHolderAskMs);
      if (side_) {
        Res r(PQexec(side_, "SET statement_timeout = " + QByteArray::number(kLockHolderAskMs)));
        if (!r.ok()) endHolderAsking();
      }
    }
    if (!side_) return QString();
    const QByteArray pid = QByteArray::number(PQbackendPID(conn_));
    const char* values[] = {pid.constData(), waiting ? "j" : "n"};
    Res r(PQexecParams(side_,
                       "SELECT a.application_name, a.usename, a.pid::text FROM pg_catalog.pg_stat_activity a "
                       "LEFT JOIN pg_catalog.pg_locks l ON l.pid = a.pid AND l.locktype = 'advisory' AND l.granted "
                       "AND l.classid = " DRAVIX_WRITER_LOCK_HI " AND l.objid = " DRAVIX_WRITER_LOCK_LO
                       " AND l.objsubid = 1 AND l.database = (SELECT oid FROM pg_catalog.pg_database WHERE "
                       "datname = current_database()) "
                       "WHERE a.pid <> $1::int AND (a.pid = ANY (pg_catalog.pg_blocking_pids($1::int)) OR "
                       "(l.pid IS NOT NULL AND $2 = 'n')) ORDER BY (l.pid IS NULL), a.pid LIMIT 1",
                       2, nullptr, values, nullptr, nullptr, 0));
    if (!r.ok() || PQntuples(r.get()) != 1) return QString();
    const QString client = QString::fromUtf8(PQgetvalue(r.get(), 0, 0));
    if (!spec_.applicationName.isEmpty() && client == spec_.applicationName) return QString();
    if (!client.contains(QLatin1Char('@')))
      return otherSessionText(QString::fromUtf8(PQgetvalue(r.get(), 0, 1)), client,
                              QString::fromLatin1(PQgetvalue(r.get(), 0, 2)).toLongLong());
    return lockHolderName(client, QString::fromUtf8(PQgetvalue(r.get(), 0, 1)));
  }
  void endHolderAsking() {
    if (side_) PQfinish(side_);
    side_ = nullptr;
    sideTried_ = false;
  }

  PGconn* conn_ = nullptr;
  PGconn* side_ = nullptr;  // asks who holds the writer lock, while a wait is told
  bool sideTried_ = false;
  ConnectionSpec spec_;
  QHash<QByteArray, QByteArray> stmts_;  // shape key -> prepared statement name
  QHash<QByteArray, QByteArray> texts_;  // shape key -> text of a statement planned per run
  std::vector<WriteKeys> writeKeys_;     // see writeKeys()
  QHash<QByteArray, QString> sqlOf_;     // prepared statement name -> its text (for the log)
  QString table_;                        // the table of the statement running (named when missing)
  QHash<QString, bool> secretFns_;       // the owner's functions of secrets found in the store
  int nextStmt_ = 0;
  bool closing_ = false;  // the line's: the server said it ends the session
  // The writer transaction: its state and what holds in each
  // (platform/db/postgres_tx.h).
  pgtx::Tx<PendingRow> tx_;
  // Reads sent with the running transaction's commit (readWithCommit()).
  struct WithCommit {
    std::shared_ptr<ReadWithCommit> r;
    Params p;
    QByteArray name;
  };
  std::vector<std::unique_ptr<WithCommit>> withCommit_;

  // Checks the transaction's invariants (when the checks are on) where a
  // step starts and on every way out of it.
  struct TxChecked {
    TxChecked(const PostgresEngine* e, const char* step) : e(e), step(step) { e->checkTx(step); }
    ~TxChecked() { e->checkTx(step); }
    const PostgresEngine* e;
    const char* step;
  };
  void checkTx(const char* step) const {
    DRAVIX_DB_INVARIANTS(tx_.brokenInvariant(conn_ && PQstatus(conn_) == CONNECTION_OK &&
                                             PQpipelineStatus(conn_) == PQ_PIPELINE_OFF),
                         "PostgresEngine transaction", step, pgtx::phaseName(tx_.phase));
  }
};

}  // namespace

std::unique_ptr<Engine> makePostgresEngine() { return std::make_unique<PostgresEngine>(); }

}  // namespace db
