// The server engine: one PostgreSQL database per store, through libpq.
// It keeps the embedded engine's rules: text is never stored as null, null
// sorts first, the auto-increment field (else a hidden "_rid") is the row
// identity, one writer transaction at a time, and a write refused inside a
// transaction (a key that is there already) leaves the transaction usable.
// Statements are prepared once per shape; values travel in binary form.
// Names are folded to lower case.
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
#include "platform/db/lockwait.h"
#include "platform/db/log.h"
#include "platform/db/sqlutil.h"

namespace db {
namespace {

// The waits for the server's answer on this process's connections.
std::atomic<quint64> gRoundTrips{0};

// Type numbers of the server's built-in types.
constexpr Oid kBool = 16, kBytea = 17, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23,
              kText = 25, kFloat4 = 700, kFloat8 = 701, kBpchar = 1042, kVarchar = 1043,
              kDate = 1082, kTime = 1083, kTimestamp = 1114, kTimestamptz = 1184;

constexpr int kConnectTimeoutMs = 10000;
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

QString pgName(const QString& n) { return quoteIdent(n.toLower()); }

// The owner's function that answers for a secret column of a table what a
// station may know of it ("settings" or "matches"), unquoted.
QString secretFunction(const QString& table, const QString& field, const char* what) {
  return (table + QLatin1Char('_') + field + QLatin1Char('_') + QLatin1String(what)).toLower();
}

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

class Res {
 public:
  explicit Res(PGresult* r = nullptr) : r_(r) {}
  ~Res() {
    if (r_) PQclear(r_);
  }
  Res(Res&& o) noexcept : r_(std::exchange(o.r_, nullptr)) {}
  Res& operator=(Res&& o) noexcept {
    if (this != &o) {
      if (r_) PQclear(r_);
      r_ = std::exchange(o.r_, nullptr);
    }
    return *this;
  }
  PGresult* get() const { return r_; }
  explicit operator bool() const { return r_ != nullptr; }
  ExecStatusType status() const { return r_ ? PQresultStatus(r_) : PGRES_FATAL_ERROR; }
  bool ok() const {
    ExecStatusType s = status();
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
  }

 private:
  PGresult* r_;
};

// A failure as the server (or libpq) tells it: its kind, the words a user
// may see on a second line, and the whole of it for the log.
struct PgError {
  Fault fault = Fault::Other;
  QString words;
  QString detail;
};

// The SQLSTATE a message of verbose error form carries ("FATAL:  28000:
// ..."), as libpq writes the errors of a connection attempt; empty: none.
QByteArray stateInMessage(const QByteArray& m) {
  const int colon = m.indexOf(":  ");
  if (colon < 0 || m.size() < colon + 9) return QByteArray();
  const QByteArray code = m.mid(colon + 3, 5);
  if (m.mid(colon + 8, 1) != ":") return QByteArray();
  for (char ch : code)
    if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z'))) return QByteArray();
  return code;
}

// The first line of a libpq message without its severity and code.
QString firstLine(const QByteArray& m) {
  QByteArray line = m.trimmed();
  const int nl = line.indexOf('\n');
  if (nl >= 0) line.truncate(nl);
  for (const char* sev : {"FATAL:  ", "ERROR:  ", "PANIC:  "})
    if (line.startsWith(sev)) line = line.mid(int(qstrlen(sev)));
  if (line.size() > 7 && line[5] == ':' && line[6] == ' ') line = line.mid(7).trimmed();
  return QString::fromUtf8(line);
}

PgError pgError(PGconn* c, const PGresult* r) {
  PgError e;
  const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
  const char* prim = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  if (!prim) {
    // No answer from the server: libpq's own words.
    const QByteArray m = r && *PQresultErrorMessage(r) ? QByteArray(PQresultErrorMessage(r))
                         : c                           ? QByteArray(PQerrorMessage(c))
                                                       : QByteArray();
    // libpq's own failures of a statement are those of the line (lost,
    // closed, out of step); its only other one is a lack of memory.
    const QByteArray code = state ? QByteArray(state) : stateInMessage(m);
    e.fault = !code.isEmpty()                   ? serverFault(code)
              : m.contains("out of memory") ? Fault::Other
                                                : Fault::Connection;
    e.words = firstLine(m);
    e.detail = QString::fromUtf8(m).trimmed();
    return e;
  }
  e.fault = state ? serverFault(state) : Fault::Other;
  e.words = QString::fromUtf8(prim);
  e.detail = QStringLiteral("%1 [%2]").arg(e.words, QString::fromLatin1(state ? state : "-----"));
  if (const char* det = PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL))
    e.detail += QStringLiteral("\n") + QString::fromUtf8(det);
  if (const char* hint = PQresultErrorField(r, PG_DIAG_MESSAGE_HINT))
    e.detail += QStringLiteral("\n") + QString::fromUtf8(hint);
  if (state && qstrcmp(state, "25P02") == 0)
    e.words = QStringLiteral("transakce byla po chybě předchozího příkazu zrušena");
  return e;
}

// Statement parameters in binary form with their types.
class Params {
 public:
  Params() {
    types_.reserve(8);
    lens_.reserve(8);
    offs_.reserve(8);
    bytes_.reserve(128);
  }
  void null(Oid t) { push(t, nullptr, -1); }
  void raw(Oid t, const char* p, int n) { push(t, p, n); }
  void raw(Oid t, const QByteArray& b) { push(t, b.constData(), int(b.size())); }
  template <class T>
  void be(Oid t, T v) {
    T x = qToBigEndian(v);
    raw(t, reinterpret_cast<const char*>(&x), int(sizeof x));
  }
  void int8(qint64 v) { be<qint64>(kInt8, v); }
  void text(const QString& s) { raw(kText, s.toUtf8()); }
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
      case FieldType::Memo: text(v.toString()); break;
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
    b.reserve(20 + e.bytes_.size() + 4 * n);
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
  const std::vector<Oid>& types() const { return types_; }
  const char* const* values() {
    ptrs_.clear();
    for (size_t i = 0; i < offs_.size(); ++i)
      ptrs_.push_back(offs_[i] < 0 ? nullptr : bytes_.data() + offs_[i]);
    return ptrs_.data();
  }
  const int* lengths() const { return lens_.data(); }
  const int* formats() {
    fmts_.assign(types_.size(), 1);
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
    bytes_.append(p, size_t(n));
  }
  std::string bytes_;          // every value, one after another
  std::vector<qint64> offs_;   // where each one starts; -1: null
  std::vector<Oid> types_;
  std::vector<int> lens_, fmts_;
  std::vector<const char*> ptrs_;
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
      for (qsizetype i = 0; i < written_.size() && i < qsizetype(types_->size()); ++i)
        written_[i] = storedForm(written_[i], (*types_)[size_t(i)]);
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

void quietNotices(void*, const char*) {}

// Connection keywords of a spec; never a password (libpq finds one in the
// standard password file when the server asks).
class ConnParams {
 public:
  ConnParams(const ConnectionSpec& spec, const QString& dbname) {
    if (!spec.host.isEmpty()) add("host", spec.host);
    if (spec.port > 0) add("port", QString::number(spec.port));
    add("dbname", dbname);
    if (!spec.user.isEmpty()) add("user", spec.user);
    if (!spec.applicationName.isEmpty()) add("application_name", spec.applicationName);
    add("fallback_application_name", QStringLiteral("Dravix"));
    add("client_encoding", QStringLiteral("UTF8"));
    // A network that went away fails a statement in half a minute instead
    // of the system's quarter of an hour (TCP only; a socket ignores them).
    add("keepalives", QStringLiteral("1"));
    add("keepalives_idle", QStringLiteral("30"));
    add("keepalives_interval", QStringLiteral("10"));
    add("keepalives_count", QStringLiteral("3"));
    add("tcp_user_timeout", QStringLiteral("30000"));
    for (size_t i = 0; i < keys_.size(); ++i) {
      k_.push_back(keys_[i].constData());
      v_.push_back(vals_[i].constData());
    }
    k_.push_back(nullptr);
    v_.push_back(nullptr);
  }
  const char* const* keys() const { return k_.data(); }
  const char* const* values() const { return v_.data(); }

 private:
  void add(const char* k, const QString& v) {
    keys_.emplace_back(k);
    vals_.push_back(v.toUtf8());
  }
  std::vector<QByteArray> keys_, vals_;
  std::vector<const char*> k_, v_;
};

QString where(const ConnectionSpec& spec) {
  QString h = spec.host.isEmpty() || spec.host.startsWith(QLatin1Char('/'))
                  ? QStringLiteral("místní server") + (spec.host.isEmpty() ? QString() : QStringLiteral(" (") + spec.host + QLatin1Char(')'))
                  : spec.host;
  return spec.port > 0 ? h + QStringLiteral(", port %1").arg(spec.port) : h;
}

bool validStoreName(const QString& name, QString* err) {
  QByteArray b = name.toUtf8();
  bool ok = !name.isEmpty() && b.size() <= 63;
  for (QChar c : name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) ok = false;
  if (!ok && err)
    *err = QStringLiteral("Neplatný název databáze \"%1\" (1 až 63 bajtů, bez řídicích znaků)").arg(name);
  return ok;
}

// The kind of a failed connection attempt. libpq gives no result for it:
// the SQLSTATE is read from its message (written in the verbose form), and
// a role that does not exist, which the server reports under the code of
// every refused login, by the server's words.
PgError connectError(PGconn* c) {
  PgError e;
  const QByteArray m = c ? QByteArray(PQerrorMessage(c)) : QByteArray("out of memory");
  QByteArray code;
  for (const char* sev : {"FATAL:  ", "ERROR:  "}) {
    const int at = m.indexOf(sev);
    if (at >= 0 && code.isEmpty()) code = stateInMessage(m.mid(at));
  }
  if (!code.isEmpty()) {
    e.fault = serverFault(code);
    const int at = m.indexOf(code + ":");
    QByteArray prim = at >= 0 ? m.mid(at + 6).trimmed() : m.trimmed();
    if (prim.indexOf('\n') >= 0) prim.truncate(prim.indexOf('\n'));
    e.words = QString::fromUtf8(prim);
    // One code (28000) stands for every refused login: a role that does
    // not exist and one that may not log in are told by the server's whole
    // sentence (a server answering in another language: a refused login).
    if (code == "28000") {
      static const QRegularExpression noRole(QStringLiteral("^role \"[^\"]*\" does not exist$"));
      static const QRegularExpression noLogin(QStringLiteral("^role \"[^\"]*\" is not permitted to log in$"));
      const QString sentence = QString::fromUtf8(prim).trimmed();
      if (noRole.match(sentence).hasMatch()) e.fault = Fault::NoRole;
      else if (noLogin.match(sentence).hasMatch()) e.fault = Fault::NoLogin;
    }
  } else if (c && PQconnectionNeedsPassword(c)) {
    e.fault = Fault::Login;
    e.words = QStringLiteral("server žádá heslo, které v souboru hesel (~/.pgpass) pro tento server není");
  } else {
    // Refused, no socket, no such host, no answer in time.
    e.fault = Fault::Unreachable;
    e.words = firstLine(m);
  }
  e.detail = QString::fromUtf8(m).trimmed();
  return e;
}

// Connects with dbname; sets err (and why) and returns null on failure.
PGconn* connect(const ConnectionSpec& spec, const QString& dbname, QString* err,
                PgError* why = nullptr, int timeoutMs = kConnectTimeoutMs) {
  ConnParams p(spec, dbname);
  PGconn* c = PQconnectStartParams(p.keys(), p.values(), 0);
  bool ok = false;
  bool late = false;
  if (c && PQstatus(c) != CONNECTION_BAD) {
    // The errors of the attempt carry their SQLSTATE.
    PQsetErrorVerbosity(c, PQERRORS_VERBOSE);
    QDeadlineTimer deadline(timeoutMs);
    PostgresPollingStatusType st = PGRES_POLLING_WRITING;
    for (;;) {
      if (st == PGRES_POLLING_OK || st == PGRES_POLLING_FAILED) break;
      pollfd pfd{};
      pfd.fd = PQsocket(c);
      pfd.events = st == PGRES_POLLING_READING ? POLLIN : POLLOUT;
      const qint64 left = deadline.remainingTime();
      const int n = left > 0 ? ::poll(&pfd, 1, int(left)) : 0;
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        late = true;
        break;
      }
      st = PQconnectPoll(c);
    }
    ok = st == PGRES_POLLING_OK && PQstatus(c) == CONNECTION_OK;
  }
  if (!ok) {
    PgError e = connectError(c);
    if (late) {
      e.fault = Fault::Unreachable;
      e.words = QStringLiteral("server neodpověděl do %1 s").arg(std::max(1, timeoutMs / 1000));
    }
    // A store that is not there, in our words.
    const QString reason = e.fault == Fault::Missing
                               ? QStringLiteral("Databáze %1 na serveru (%2) neexistuje").arg(dbname, where(spec))
                               : QStringLiteral("Nelze se připojit k databázi %1 (%2): %3")
                                     .arg(dbname, where(spec), faultReason(e.fault, e.words));
    if (err) *err = reason;
    logFailure(reason, e.detail);
    if (why) *why = e;
    if (c) PQfinish(c);
    return nullptr;
  }
  PQsetErrorVerbosity(c, PQERRORS_DEFAULT);
  PQsetNoticeProcessor(c, quietNotices, nullptr);
  return c;
}

// A session on the server's maintenance database (creating and dropping stores).
PGconn* connectMaintenance(const ConnectionSpec& spec, QString* err) {
  QString first;
  PgError why;
  PGconn* c = connect(spec, QStringLiteral("postgres"), &first, &why);
  // Only a missing maintenance database is worth a second try.
  if (!c && why.fault == Fault::Missing) c = connect(spec, QStringLiteral("template1"), nullptr);
  if (!c && err) *err = first;
  return c;
}

QString errorText(PGconn* c, const PGresult* r) {
  const PgError e = pgError(c, r);
  return faultReason(e.fault, e.words);
}

bool execOn(PGconn* c, const QString& sql, QString* err) {
  ++gRoundTrips;
  Res r(PQexec(c, sql.toUtf8().constData()));
  if (!r.ok()) {
    const PgError e = pgError(c, r.get());
    const QString reason = faultReason(e.fault, e.words);
    if (err) *err = reason;
    logFailure(reason, e.detail + QLatin1Char('\n') + sql);
    return false;
  }
  return true;
}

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
    if (!inTx_) noticeClosed();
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
           (!inTx_ || doomed_.isEmpty());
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
      if (inTx_) b->stamp(txSerial_, writes_.value(s.table));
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
    ++writes_[name];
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
    if (std::exchange(withCommit_, false) && inTx_ && !ahead_ && doomed_.isEmpty())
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

  void commitWithNextInsert() override { withCommit_ = inTx_; }

  // The transaction's last row and its COMMIT in one round trip, after the
  // updates sent ahead. Without ON CONFLICT: a key that refuses the row
  // fails it, the server skips the COMMIT, and the transaction stays open
  // to be rolled back. Committed, the transaction is over here; commit()
  // then only says so.
  bool insertAndCommit(const TableDef& def, const QString& name, QVariantList& vals, qint64& id,
                       QString* err) {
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
    if (!doomed_.isEmpty()) return failDoomed(err);  // an update sent ahead failed
    if (!out[0].ok() || PQntuples(out[0].get()) < 1) {
      if (err) *err = e;
      return false;
    }
    inTx_ = false;
    if (!out[1].ok()) {
      if (err) *err = e;
      if (PQstatus(conn_) == CONNECTION_OK) execSimple("ROLLBACK", nullptr);
      return false;
    }
    if (qstrcmp(PQcmdStatus(out[1].get()), "COMMIT") != 0)
      return fail(err, Fault::Other, QStringLiteral("transakce byla po chybě jednoho z příkazů zrušena"));
    id = decodeInt(out[0].get(), 0, 0);
    const std::vector<int>& cols = storedFields(def);
    for (size_t i = 0; i < cols.size(); ++i)
      if (cols[i] == def.autoIncField()) vals[qsizetype(i)] = int(id);
    committedEarly_ = true;
    return true;
  }
  bool withCommit_ = false;      // the next insert carries the commit
  bool committedEarly_ = false;  // it did: the transaction is over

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
    if (!inTx_ || refusable) {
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
    if (!inTx_) return nullptr;
    auto row = std::make_shared<PendingRow>(id, vals, name, def, true);
    row->stamp(txSerial_, writes_.value(name));
    return row;
  }

  bool storedAsIs(const QString& name, const BlockPtr& b) const override {
    const auto* s = dynamic_cast<const TxStamp*>(b.get());
    return inTx_ && s && s->readAt(txSerial_, writes_.value(name));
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
    ++writes_[name];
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
                     const QString& candidate, bool& match, QString* err) override {
    const QString fn = secretFunction(name, def.fields[size_t(field)].name, "matches");
    bool has = false;
    if (!hasSecretFunction(fn, err, has)) return false;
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
    // The answer as a text: the engine may read its answers in binary form.
    Res r = run("Y" + fn.toUtf8(),
                [&] { return QStringLiteral("SELECT CASE WHEN public.%1($1, $2) THEN 'j' ELSE 'n' END").arg(quoteIdent(fn)); },
                p, err);
    if (!r) return false;
    match = PQntuples(r.get()) > 0 && PQgetlength(r.get(), 0, 0) == 1 && *PQgetvalue(r.get(), 0, 0) == 'j';
    return true;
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
    ++writes_[s.table];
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
    if (inTx_) return fail(err, Fault::Other, QStringLiteral("transakce již běží"));
    if (!ensureConnected(err)) return false;
    doomed_.clear();
    lockWaitNs_ = 0;
    if (!openTx(err)) {
      // Nothing is lost by beginning again on a new connection.
      bool lost = !lineUp();
      if (!lost) execSimple("ROLLBACK", nullptr);
      if (!lost || !ensureConnected(err) || !openTx(err)) {
        if (PQstatus(conn_) == CONNECTION_OK) execSimple("ROLLBACK", nullptr);
        return false;
      }
    }
    inTx_ = true;
    ++txSerial_;
    return true;
  }

  // Nothing goes to the server now: BEGIN and the writer lock are sent in
  // front of the first statement, in its round trip (sendAhead()). A line
  // found broken is taken anew first, as begin() does; one that breaks
  // later fails the first statement, as any statement of a step.
  bool beginWithFirstStatement(QString* err) override {
    if (inTx_) return fail(err, Fault::Other, QStringLiteral("transakce již běží"));
    if (!ensureConnected(err)) return false;
    doomed_.clear();
    QByteArray begin, lock;
    if (!txStatements(begin, lock, err)) return false;
    ahead_ = true;
    aheadSent_ = false;
    lockWaitNs_ = 0;
    inTx_ = true;
    ++txSerial_;
    return true;
  }

  qint64 lockWaitNs() const override { return lockWaitNs_; }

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
    if (!ahead_) return true;
    ahead_ = false;
    const QByteArray begin = stmts_.value("Mbegin"), lock = stmts_.value("Mlock");
    const bool entered = PQenterPipelineMode(conn_);
    // The server sends the lock's answer as soon as it has the lock (not
    // with the statements' at the end), which tells when the wait ended.
    if (!entered || !PQsendQueryPrepared(conn_, begin.constData(), 0, nullptr, nullptr, nullptr, 1) ||
        !PQsendQueryPrepared(conn_, lock.constData(), 0, nullptr, nullptr, nullptr, 1) ||
        !PQsendFlushRequest(conn_)) {
      // Nothing ran: the first statement fails with the line's reason.
      failed(err, nullptr, QString());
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
    aheadSent_ = true;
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
      if (err) *err = e;
      return false;
    }
    return true;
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
    ++writes_[name];
    for (int c : columns) p.value(vals[qsizetype(c)], def.fields[size_t(cols[size_t(c)])].type);
    if (expect)
      for (int c : columns) held(p, expect->value(c), def.fields[size_t(cols[size_t(c)])].type);
    // One statement per set of written columns: an unchanged indexed column
    // is not written, so the server can update the row in place.
    QByteArray key = "U" + name.toUtf8() + (expect ? "|e|" : "|");
    for (int c : columns) key += QByteArray::number(c) + ',';
    // Only a written column of a unique index can make the statement fail
    // on the data (and doom the transaction): that one runs behind a savepoint.
    bool unique = false;
    for (const auto& ix : def.indexes) {
      if (!ix.unique) continue;
      for (const auto& f : ix.fields) {
        const int fi = def.fieldIndex(f.field);
        for (int c : columns)
          if (cols[size_t(c)] == fi) unique = true;
      }
    }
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
    if (inTx_ && !unique && kept) {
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
      if (!(expect ? defer("K" + key, counted, p, pending, err) : defer("G" + key, gone, p, pending, err)))
        return false;
      // Its next edit in this transaction is not read back either: an
      // answer that turns out refused dooms the transaction all the same.
      pending->stamp(txSerial_, writes_.value(name));
      row = std::move(pending);
      return true;
    }
    // A cursor computes its calculated and looked-up fields from the row
    // when it posts: a row whose stored values come later would leave them
    // computed from what was written, not from what is stored.
    bool derived = bool(def.calc);
    for (const auto& f : def.fields) derived = derived || !f.isStored();
    if (inTx_ && !unique && !derived) {
      auto failing = [&] {
        return QStringLiteral("WITH \"u\" AS (%1) SELECT \"u\".* FROM (SELECT %2 AS \"n\" FROM \"u\") "
                              "AS \"c\" LEFT JOIN \"u\" ON \"c\".\"n\" = 1")
            .arg(text(), verdict(QStringLiteral("COUNT(*)")));
      };
      auto pending = std::make_shared<PendingRow>(id, vals, name, def);
      if (!defer("P" + key, failing, p, pending, err)) return false;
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

  static void held(Params& p, const QVariant& v, FieldType t) {
    if (t == FieldType::Text || t == FieldType::Memo)
      p.text(v.isValid() && !v.isNull() ? v.toString() : QString());
    else
      p.value(v, t);
  }

  bool commit(QString* err) override {
    withCommit_ = false;
    if (std::exchange(committedEarly_, false)) return true;  // with its last row
    if (!conn_) return fail(err, Fault::Unreachable, QStringLiteral("databáze není otevřena"));
    if (ahead_) {
      // No statement went: there is nothing to commit, and no lock was taken.
      ahead_ = false;
      inTx_ = false;
      return true;
    }
    // With the answers of the updates sent ahead, in one round trip: a
    // failed one makes the server skip the COMMIT.
    if (piped() && doomed_.isEmpty()) {
      Params none;
      const QByteArray name = stmts_.value("Mcommit");
      std::vector<Send> sends{name.isEmpty() ? Send{"COMMIT", nullptr, nullptr} : Send{nullptr, &name, &none}};
      std::vector<Res> out;
      QString e;
      exchange(sends, out, &e);
      if (doomed_.isEmpty()) {
        inTx_ = false;
        if (!out[0].ok()) {
          if (err) *err = e;
          if (PQstatus(conn_) == CONNECTION_OK) execSimple("ROLLBACK", nullptr);
          return false;
        }
        if (qstrcmp(PQcmdStatus(out[0].get()), "COMMIT") != 0)
          return fail(err, Fault::Other, QStringLiteral("transakce byla po chybě jednoho z příkazů zrušena"));
        return true;
      }
    }
    if (piped()) flush(nullptr);
    if (!doomed_.isEmpty()) {
      failDoomed(err);
      if (PQstatus(conn_) == CONNECTION_OK) execSimple("ROLLBACK", nullptr);
      inTx_ = false;
      doomed_.clear();
      return false;
    }
    ++gRoundTrips;
    Res r(PQexec(conn_, "COMMIT"));
    inTx_ = false;
    if (!r.ok()) return failed(err, r.get(), QStringLiteral("COMMIT"));
    // A transaction that met an error is rolled back by COMMIT.
    if (qstrcmp(PQcmdStatus(r.get()), "COMMIT") != 0)
      return fail(err, Fault::Other, QStringLiteral("transakce byla po chybě jednoho z příkazů zrušena"));
    return true;
  }

  bool rollback(QString* err) override {
    withCommit_ = false;
    if (std::exchange(committedEarly_, false)) return true;  // nothing left to undo
    if (ahead_) {
      ahead_ = false;
      inTx_ = false;
      doomed_.clear();
      return true;
    }
    if (!lineUp()) {
      // A connection that is gone took its transaction with it: the next
      // step begins on a new one.
      inTx_ = false;
      pending_.clear();
      doomed_.clear();
      return true;
    }
    if (piped()) flush(nullptr);
    inTx_ = false;
    doomed_.clear();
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
    if (inTx_) b->stamp(txSerial_, writes_.value(table));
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
    if (!conn_ || !pending_.empty() || PQstatus(conn_) != CONNECTION_OK) return;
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
    pending_.clear();
    doomed_.clear();
    inTx_ = false;
    ahead_ = false;
    aheadSent_ = false;
  }

  bool ensureConnected(QString* err) {
    if (!conn_) return fail(err, Fault::Unreachable, QStringLiteral("databáze není otevřena"));
    if (!inTx_) noticeClosed();
    if (lineUp()) return true;
    // Inside a transaction the step fails whole: what it wrote is gone with
    // the connection.
    if (inTx_) {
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
    if (err) *err = doomed_;
    failure_ = {doomedFault_, doomedTable_, QString(), doomedBeginning_};
    return false;
  }

  bool execSimple(const char* sql, QString* err) {
    if (ahead_ && !sendAhead(err)) return false;
    if (piped() && !flush(err)) return false;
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
    if (inTx_) return execSimple("SAVEPOINT dravix_ddl", err);
    if (execSimple(kBegin, err)) return true;
    execSimple("ROLLBACK", nullptr);
    return false;
  }
  bool endUnit(bool ok, QString* err) {
    if (inTx_) {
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
    Res r(PQprepare(conn_, name.constData(), sql.toUtf8().constData(), p.size(), p.types().data()));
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
      Res r = !planOnce                       ? runPlanned(key, sql, p, &e)
              : kind != Stmt::Read && !inTx_ ? runLocked(key, sql, p, &e)
                                              : runOnce(key, sql, p, &e, kind == Stmt::GuardedWrite);
      if (r) return r;
      // A read outside a transaction is simply repeated on a new connection
      // (a write is not: it may have been done before the line broke).
      if (attempt == 0 && kind == Stmt::Read && !inTx_ && !lineUp()) continue;
      if (err) *err = e;
      return Res();
    }
  }

  // A read planned for its values (never behind a savepoint: it writes nothing).
  template <class F>
  Res runPlanned(const QByteArray& key, F& sql, Params& p, QString* err) {
    if (inTx_ && !doomed_.isEmpty()) {
      failDoomed(err);
      return Res();
    }
    auto it = texts_.constFind(key);
    if (it == texts_.constEnd()) it = texts_.insert(key, sql().toUtf8());
    const QByteArray text = *it;
    if (ahead_ && !sendAhead(err)) return Res();
    if (piped()) return exchangeOne({text.constData(), nullptr, &p}, err);
    ++gRoundTrips;
    Res r(PQexecParams(conn_, text.constData(), p.size(), p.types().data(), p.values(), p.lengths(),
                       p.formats(), 1));
    if (!r.ok()) {
      failed(err, r.get(), QString::fromUtf8(text));
      return Res();
    }
    return r;
  }

  template <class F>
  Res runOnce(const QByteArray& key, F& sql, Params& p, QString* err, bool protect) {
    if (inTx_ && !doomed_.isEmpty()) {
      failDoomed(err);
      return Res();
    }
    QByteArray name = statementName(key, sql, p, err);
    if (name.isEmpty()) return Res();
    if (ahead_ && !sendAhead(err)) return Res();
    if (protect && inTx_) return runProtected(name, p, err);
    // With the answers of the updates sent ahead, in one round trip.
    if (piped()) return exchangeOne({nullptr, &name, &p}, err);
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
    if (piped() && !flush(err)) return QByteArray();
    const QByteArray* made = prepared(key, sql(), p, err);
    return made ? *made : QByteArray();
  }

  // Sends the update of key now and reads its answer with the next statement.
  template <class F>
  bool defer(const QByteArray& key, F& sql, Params& p, const std::shared_ptr<PendingRow>& row,
             QString* err) {
    if (!doomed_.isEmpty()) return failDoomed(err);
    if (!ensureConnected(err)) return false;
    QByteArray name = statementName(key, sql, p, err);
    if (name.isEmpty()) return false;
    if (ahead_ && !sendAhead(err)) return false;
    if (!piped() && !PQenterPipelineMode(conn_)) return failed(err, nullptr, QString());
    if (!PQsendQueryPrepared(conn_, name.constData(), p.size(), p.values(), p.lengths(), p.formats(), 1)) {
      failed(err, nullptr, sqlOf_.value(name));
      if (!piped()) PQexitPipelineMode(conn_);
      else flush(nullptr);
      return false;
    }
    pending_.push_back(row);
    // A few at a time, so that neither side's buffers fill up.
    if (pending_.size() >= 32 && !flush(err)) return false;
    return true;
  }

  // One statement of a round trip: simple text without parameters, or a
  // prepared statement with its parameters.
  struct Send {
    const char* text;  // a statement of its own (with p when given)
    const QByteArray* name;
    Params* p;
  };

  // Sends `sends` after the updates already sent ahead, then a sync, and
  // reads every answer: the updates' go to their rows (a failed one dooms
  // the transaction), the others come back in out (null where the
  // statement failed or was skipped). False when the answers could not be
  // read at all.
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
    if (failed && !inTx_ && !lineUp()) return alone();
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

  // wait: the statements wait for the writer lock, which is told as it lasts.
  bool exchange(const std::vector<Send>& sends, std::vector<Res>& out, QString* err,
                LockWait* wait = nullptr) {
    out.clear();
    if (err) err->clear();
    if (ahead_ && !sendAhead(err)) return false;
    if (!piped() && !PQenterPipelineMode(conn_)) return failed(err, nullptr, QString());
    // BEGIN and the writer lock sent in front: their answers come first,
    // and the statements wait for the lock as it lasts.
    const bool ahead = aheadSent_;
    aheadSent_ = false;
    std::optional<LockWait> aheadWait;
    if (ahead && !wait) wait = &aheadWait.emplace();
    QElapsedTimer sentAt;
    if (ahead) sentAt.start();
    struct HolderAsked {
      PostgresEngine* e;
      ~HolderAsked() { e->endHolderAsking(); }
    } holderAsked{this};
    if (wait) wait->askHolder([this] { return lockHolder(); });
    bool sent = true;
    for (const Send& x : sends) {
      if (!sent) break;
      sent = x.text && !x.p ? PQsendQueryParams(conn_, x.text, 0, nullptr, nullptr, nullptr, nullptr, 1)
             : x.text ? PQsendQueryParams(conn_, x.text, x.p->size(), x.p->types().data(), x.p->values(),
                                          x.p->lengths(), x.p->formats(), 1)
                      : PQsendQueryPrepared(conn_, x.name->constData(), x.p->size(), x.p->values(),
                                            x.p->lengths(), x.p->formats(), 1);
    }
    // Why the statements could not be sent or answered (libpq's words).
    PgError sendError;
    bool sendFailed = !sent;
    if (sendFailed) sendError = pgError(conn_, nullptr);
    std::vector<Res> results;
    ++gRoundTrips;
    if (PQpipelineSync(conn_)) {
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
        results.emplace_back(x);
        if (ahead && results.size() == 2) lockWaitNs_ = sentAt.nsecsElapsed();
      }
    } else if (!sendFailed) {
      sendFailed = true;
      sendError = pgError(conn_, nullptr);
    }
    // No answer at all: the line broke (its words are libpq's).
    auto lineError = [&] {
      PgError e = sendFailed ? sendError : pgError(conn_, nullptr);
      if (e.fault == Fault::Connection) closing_ = true;
      return e;
    };
    PQexitPipelineMode(conn_);
    if (aheadWait) aheadWait->over();
    auto pending = std::move(pending_);
    pending_.clear();
    size_t k = 0;
    // The beginning's answers: when either failed, the transaction did not
    // begin, and every statement after them fails with that reason.
    for (const char* key : {"Mbegin", "Mlock"}) {
      if (!ahead) break;
      Res r = k < results.size() ? std::move(results[k]) : Res();
      ++k;
      if (!doomed_.isEmpty() || r.ok()) continue;
      QString why;
      if (!r) {
        const PgError e = lineError();
        fail(&why, e.fault, e.words, e.detail);
      } else {
        failed(&why, r.get(), sqlOf_.value(stmts_.value(key)));
      }
      doomed_ = why;
      doomedFault_ = failure_.fault;
      doomedTable_.clear();
      doomedBeginning_ = true;
    }
    for (const auto& row : pending) {
      Res r = k < results.size() ? std::move(results[k]) : Res();
      ++k;
      if (!doomed_.isEmpty()) continue;  // the first failure is the reason
      PgError why;
      const char* state = r ? PQresultErrorField(r.get(), PG_DIAG_SQLSTATE) : nullptr;
      if (!r) {
        why = lineError();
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
      // The transaction cannot commit; the statement that reads this says
      // why, naming the table whose write failed.
      doomed_ = faultReason(why.fault, why.words);
      doomedFault_ = why.fault;
      doomedBeginning_ = false;
      doomedTable_ = row->table();
      if (why.fault != Fault::Changed && why.fault != Fault::Gone)
        logFailure(writeFailedText(doomedTable_, doomed_), why.detail);
    }
    for (size_t i = 0; i < sends.size(); ++i, ++k) {
      out.push_back(k < results.size() ? std::move(results[k]) : Res());
      if (out.back().ok() || !err || !err->isEmpty()) continue;
      // The reason of the first statement that failed (skipped after an
      // update sent ahead failed: that one's).
      const Res& r = out.back();
      const Send& x = sends[i];
      if (!doomed_.isEmpty()) {
        failDoomed(err);
      } else if (!r) {
        const PgError e = lineError();
        fail(err, e.fault, e.words, e.detail);
      } else {
        failed(err, r.get(), x.name ? sqlOf_.value(*x.name) : QString::fromUtf8(x.text));
      }
    }
    return true;
  }

  // Reads the answers of the updates sent ahead.
  bool flush(QString* err) {
    std::vector<Res> out;
    if (!exchange({}, out, err)) return false;
    if (!doomed_.isEmpty()) return failDoomed(err);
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

  // Which station holds the writer lock this connection waits for, asked
  // on a connection of its own (this one is in the middle of its
  // statement): its name (lockHolderName()), empty when the store cannot
  // tell: nobody found, a connection of this very station (another of its
  // windows), the question failed. Fails quietly and briefly.
  QString lockHolder() {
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
    const char* values[] = {pid.constData()};
    Res r(PQexecParams(side_,
                       "SELECT a.application_name, a.usename FROM pg_catalog.pg_locks l "
                       "JOIN pg_catalog.pg_stat_activity a ON a.pid = l.pid "
                       "WHERE l.locktype = 'advisory' AND l.granted AND l.classid = " DRAVIX_WRITER_LOCK_HI
                       " AND l.objid = " DRAVIX_WRITER_LOCK_LO " AND l.objsubid = 1 "
                       "AND l.pid = ANY (pg_catalog.pg_blocking_pids($1::int)) LIMIT 1",
                       1, nullptr, values, nullptr, nullptr, 0));
    if (!r.ok() || PQntuples(r.get()) != 1) return QString();
    const QString client = QString::fromUtf8(PQgetvalue(r.get(), 0, 0));
    if (!spec_.applicationName.isEmpty() && client == spec_.applicationName) return QString();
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
  QHash<QByteArray, QString> sqlOf_;     // prepared statement name -> its text (for the log)
  QString table_;                        // the table of the statement running (named when missing)
  QHash<QString, bool> secretFns_;       // the owner's functions of secrets found in the store
  Fault doomedFault_ = Fault::None;      // with doomed_: the kind of that failure
  QString doomedTable_;                  // and the table the update wrote
  int nextStmt_ = 0;
  bool inTx_ = false;
  bool closing_ = false;               // the server said it ends the session
  quint64 txSerial_ = 0;               // writer transactions begun on this line
  QHash<QString, quint64> writes_;     // table -> writes sent to it
  std::vector<std::shared_ptr<PendingRow>> pending_;  // updates sent ahead, answers not read
  QString doomed_;  // why an update sent ahead failed: the transaction cannot commit
  // Statements are sent and their answers not yet read.
  bool piped() const { return aheadSent_ || !pending_.empty(); }
  bool doomedBeginning_ = false;  // doomed_ is the beginning's: the lock was not taken
  // Begun by beginWithFirstStatement(): BEGIN and the writer lock wait to
  // go with the first statement (ahead_), or went with it and their
  // answers come first in its exchange (aheadSent_).
  bool ahead_ = false;
  bool aheadSent_ = false;
  qint64 lockWaitNs_ = 0;  // how long the first statement waited for the lock
};

}  // namespace

std::unique_ptr<Engine> makePostgresEngine() { return std::make_unique<PostgresEngine>(); }

bool serverReachable(const ConnectionSpec& spec) {
  ConnParams p(spec, spec.database.isEmpty() ? QStringLiteral("postgres") : spec.database);
  return PQpingParams(p.keys(), p.values(), 0) == PQPING_OK;
}

bool createServerStore(const ConnectionSpec& spec, QString* err) {
  if (!validStoreName(spec.database, err)) return false;
  PGconn* c = connectMaintenance(spec, err);
  if (!c) return false;
  bool ok = execOn(c,
                   QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C' "
                                  "TEMPLATE template0")
                       .arg(quoteIdent(spec.database)),
                   err);
  PQfinish(c);
  return ok;
}

bool dropServerStore(const ConnectionSpec& spec, QString* err) {
  if (!validStoreName(spec.database, err)) return false;
  PGconn* c = connectMaintenance(spec, err);
  if (!c) return false;
  QString sql = QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoteIdent(spec.database));
  if (PQserverVersion(c) >= 130000) sql += QStringLiteral(" WITH (FORCE)");
  bool ok = execOn(c, sql, err);
  PQfinish(c);
  return ok;
}

bool serverStoreExists(const ConnectionSpec& spec, bool& exists, QString* err) {
  exists = false;
  if (!validStoreName(spec.database, err)) return false;
  PGconn* c = connectMaintenance(spec, err);
  if (!c) return false;
  QByteArray name = spec.database.toUtf8();
  const char* vals[] = {name.constData()};
  ++gRoundTrips;
  Res r(PQexecParams(c, "SELECT 1 FROM pg_catalog.pg_database WHERE datname = $1", 1, nullptr, vals,
                     nullptr, nullptr, 0));
  bool ok = r.ok();
  if (ok) exists = PQntuples(r.get()) > 0;
  else if (err) *err = errorText(c, r.get());
  PQfinish(c);
  return ok;
}

// Statements run in one transaction on the store itself.
static bool execOnStore(const ConnectionSpec& spec, const QStringList& statements, QString* err,
                 const std::function<QString(const char* state, const QString& text)>& explain = {}) {
  if (!validStoreName(spec.database, err)) return false;
  PGconn* c = connect(spec, spec.database, err);
  if (!c) return false;
  bool ok = execOn(c, QStringLiteral("BEGIN"), err);
  for (const QString& sql : statements) {
    if (!ok) break;
    ++gRoundTrips;
    Res r(PQexec(c, sql.toUtf8().constData()));
    if (!r.ok()) {
      ok = false;
      if (err) {
        const char* state = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE);
        const QString text = errorText(c, r.get());
        const QString own = explain ? explain(state ? state : "", text) : QString();
        *err = own.isEmpty() ? text : own;
      }
    }
  }
  ok = ok && execOn(c, QStringLiteral("COMMIT"), err);
  PQfinish(c);
  return ok;
}

bool closeServerStore(const ConnectionSpec& spec, QString* err) {
  const QString store = quoteIdent(spec.database);
  return execOnStore(spec,
                     {QStringLiteral("REVOKE ALL ON DATABASE %1 FROM PUBLIC").arg(store),
                      QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC")},
                     err);
}

namespace {
QString quoteLiteral(const QString& text) {
  QString t = text;
  t.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + t + QLatin1Char('\'');
}
// A stored secret of the form "$alg$...$digest", in the server's regular expressions.
const char* const kPhcPattern = R"('^\$[A-Za-z0-9-]+\$.*\$[^$]+$')";
}  // namespace

bool grantStationRights(const ConnectionSpec& spec, const QString& role, const std::vector<StationGrant>& plan,
                        QString* err, bool admin) {
  if (role.isEmpty() || role.toUtf8().size() > 63 ||
      std::any_of(role.begin(), role.end(), [](QChar ch) { return ch.unicode() < 0x20 || ch.unicode() == 0x7f; })) {
    if (err) *err = QStringLiteral("Neplatné jméno role \"%1\" (1 až 63 bajtů, bez řídicích znaků)").arg(role);
    return false;
  }
  const QString r = quoteIdent(role);
  QStringList sql{
      QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(quoteIdent(spec.database), r),
      QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(r),
      // What the role held before (an earlier, wider grant included) goes.
      QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA public FROM %1").arg(r),
      QStringLiteral("REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM %1").arg(r),
      QStringLiteral("REVOKE ALL ON ALL FUNCTIONS IN SCHEMA public FROM %1").arg(r),
      QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public REVOKE ALL ON TABLES FROM %1").arg(r),
      QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public REVOKE ALL ON SEQUENCES FROM %1").arg(r),
      QStringLiteral("GRANT SELECT ON TABLE public.%1 TO %2").arg(quoteIdent(QStringLiteral("_dravix_schema")), r)};
  for (const StationGrant& g : plan) {
    const QString t = pgName(g.table);
    QStringList rights;
    if ((g.rights & StationGrant::Read) && g.secrets.isEmpty()) rights << QStringLiteral("SELECT");
    if (g.rights & StationGrant::Add) rights << QStringLiteral("INSERT");
    if (g.rights & StationGrant::Change) rights << QStringLiteral("UPDATE");
    if (g.rights & StationGrant::Remove) rights << QStringLiteral("DELETE");
    if (!rights.isEmpty())
      sql << QStringLiteral("GRANT %1 ON TABLE public.%2 TO %3").arg(rights.join(QStringLiteral(", ")), t, r);
    if (g.secrets.isEmpty()) continue;
    // Every column but the secrets read; the secrets only checked, by the
    // owner's functions.
    QStringList hidden;
    for (const QString& c : g.secrets) hidden << quoteLiteral(c.toLower());
    if (g.rights & StationGrant::Read)
      sql << QStringLiteral(
                 "DO $g$ DECLARE c text; BEGIN SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum) "
                 "INTO c FROM pg_catalog.pg_attribute WHERE attrelid = %1::regclass AND attnum > 0 AND NOT "
                 "attisdropped AND attname NOT IN (%2); EXECUTE format('GRANT SELECT (%s) ON TABLE %s TO %I', "
                 "c, %1, %3); END $g$")
                 .arg(quoteLiteral(QStringLiteral("public.") + t), hidden.join(QStringLiteral(", ")),
                      quoteLiteral(role));
    const QString key = pgName(g.secretKey);
    for (const QString& c : g.secrets) {
      const QString col = pgName(c);
      const QString row = QStringLiteral("(SELECT COALESCE(%1, '') AS s FROM public.%2 WHERE %3 = k LIMIT 1) AS r")
                              .arg(col, t, key);
      const QString settings = quoteIdent(secretFunction(g.table, c, "settings"));
      const QString matches = quoteIdent(secretFunction(g.table, c, "matches"));
      const QString fixed = QStringLiteral("LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp");
      sql << QStringLiteral("CREATE OR REPLACE FUNCTION public.%1(k text) RETURNS text %2 AS $f$ SELECT CASE WHEN "
                            "s ~ %3 THEN regexp_replace(s, '\\$[^$]*$', '') ELSE '' END FROM %4 $f$")
                 .arg(settings, fixed, QString::fromLatin1(kPhcPattern), row)
          << QStringLiteral("CREATE OR REPLACE FUNCTION public.%1(k text, candidate text) RETURNS boolean %2 AS $f$ "
                            "SELECT COALESCE((SELECT CASE WHEN s ~ %3 THEN s = candidate ELSE "
                            "upper(btrim(s, E' \\t\\n\\r\\f\\v')) = candidate END FROM %4), false) $f$")
                 .arg(matches, fixed, QString::fromLatin1(kPhcPattern), row)
          << QStringLiteral("REVOKE ALL ON FUNCTION public.%1(text) FROM PUBLIC").arg(settings)
          << QStringLiteral("REVOKE ALL ON FUNCTION public.%1(text, text) FROM PUBLIC").arg(matches)
          << QStringLiteral("GRANT EXECUTE ON FUNCTION public.%1(text) TO %2").arg(settings, r)
          << QStringLiteral("GRANT EXECUTE ON FUNCTION public.%1(text, text) TO %2").arg(matches, r);
    }
  }
  // The store check tells this role's rights from those given behind the program's back.
  sql << QStringLiteral("DELETE FROM public.\"_dravix_schema\" WHERE \"name\" IN (%1, %2)")
             .arg(quoteLiteral(QStringLiteral(" ROLE STATION ") + role), quoteLiteral(QStringLiteral(" ROLE ADMIN ") + role))
      << QStringLiteral("INSERT INTO public.\"_dravix_schema\" (\"name\", \"shape\") VALUES (%1, 0)")
             .arg(quoteLiteral((admin ? QStringLiteral(" ROLE ADMIN ") : QStringLiteral(" ROLE STATION ")) + role));
  return execOnStore(spec, sql, err, [&](const char* state, const QString& text) {
    if (qstrcmp(state, "42704") == 0)
      return QStringLiteral("Role \"%1\" na serveru neexistuje\n%2").arg(role, text);
    if (qstrcmp(state, "42501") == 0)
      return QStringLiteral("Práva stanic může přidělit jen vlastník databáze %1\n%2").arg(spec.database, text);
    return QString();
  });
}

bool reopenServerStore(const ConnectionSpec& spec, QString* err) {
  return execOnStore(
      spec,
      {QStringLiteral("DO $r$ DECLARE n text; BEGIN FOR n IN SELECT substr(\"name\", 7 + position(' ' IN "
                      "substr(\"name\", 7))) FROM public.\"_dravix_schema\" WHERE \"name\" LIKE ' ROLE %' LOOP "
                      "IF EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = n) THEN "
                      "EXECUTE format('GRANT CONNECT ON DATABASE %I TO %I', current_database(), n); END IF; "
                      "END LOOP; END $r$")},
      err);
}

bool serverStoreAccess(const ConnectionSpec& spec, StoreAccess& out, QString* err) {
  out = StoreAccess();
  if (!validStoreName(spec.database, err)) return false;
  PGconn* c = connect(spec, spec.database, err);
  if (!c) return false;
  bool ok = true;
  auto rows = [&](const char* q, const std::function<void(PGresult*, int)>& each) {
    if (!ok) return;
    ++gRoundTrips;
    Res r(PQexec(c, q));
    if (!r.ok()) {
      ok = false;
      if (err) *err = errorText(c, r.get());
      return;
    }
    for (int i = 0; i < PQntuples(r.get()); ++i) each(r.get(), i);
  };
  auto text = [](PGresult* r, int i, int col) { return QString::fromUtf8(PQgetvalue(r, i, col)); };
  rows("SELECT pg_catalog.pg_get_userbyid(datdba) FROM pg_catalog.pg_database WHERE datname = current_database()",
       [&](PGresult* r, int i) { out.owner = text(r, i, 0); });
  rows("SELECT pg_catalog.pg_get_userbyid(m.member) FROM pg_catalog.pg_auth_members m JOIN pg_catalog.pg_database d "
       "ON d.datname = current_database() AND m.roleid = d.datdba JOIN pg_catalog.pg_roles u ON u.oid = m.member "
       "WHERE NOT u.rolsuper ORDER BY 1",
       [&](PGresult* r, int i) { out.ownerMembers << text(r, i, 0); });
  rows("SELECT \"name\" FROM public.\"_dravix_schema\" WHERE \"name\" LIKE ' ROLE %' ORDER BY 1",
       [&](PGresult* r, int i) {
         const QString n = text(r, i, 0);
         if (n.startsWith(QLatin1String(" ROLE STATION "))) out.stationRoles << n.mid(14);
         else if (n.startsWith(QLatin1String(" ROLE ADMIN "))) out.adminRoles << n.mid(12);
       });
  // Every grant to a role that is neither the object's owner nor a superuser.
  rows("WITH g AS ("
       " SELECT '' AS obj, a.grantee, a.privilege_type AS priv, d.datdba AS owner FROM pg_catalog.pg_database d,"
       "  aclexplode(COALESCE(d.datacl, acldefault('d'::\"char\", d.datdba))) a WHERE d.datname = current_database()"
       " UNION ALL SELECT 'schema public', a.grantee, a.privilege_type, n.nspowner FROM pg_catalog.pg_namespace n,"
       "  aclexplode(COALESCE(n.nspacl, acldefault('n'::\"char\", n.nspowner))) a WHERE n.nspname = 'public'"
       " UNION ALL SELECT c.relname, a.grantee, a.privilege_type, c.relowner FROM pg_catalog.pg_class c"
       "  JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace,"
       "  aclexplode(COALESCE(c.relacl, acldefault((CASE WHEN c.relkind = 'S' THEN 's' ELSE 'r' END)::\"char\", c.relowner))) a"
       "  WHERE n.nspname = 'public' AND c.relkind IN ('r', 'p', 'v', 'm', 'S', 'f')"
       " UNION ALL SELECT c.relname, a.grantee, a.privilege_type || ' (' || t.attname || ')', c.relowner"
       "  FROM pg_catalog.pg_attribute t JOIN pg_catalog.pg_class c ON c.oid = t.attrelid"
       "  JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace, aclexplode(t.attacl) a"
       "  WHERE n.nspname = 'public' AND t.attnum > 0 AND NOT t.attisdropped AND t.attacl IS NOT NULL"
       " UNION ALL SELECT p.proname, a.grantee, a.privilege_type, p.proowner FROM pg_catalog.pg_proc p"
       "  JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace,"
       "  aclexplode(COALESCE(p.proacl, acldefault('f'::\"char\", p.proowner))) a WHERE n.nspname = 'public'"
       "  AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_depend e WHERE e.objid = p.oid AND e.deptype = 'e'))"
       " SELECT CASE WHEN g.grantee = 0 THEN 'PUBLIC' ELSE pg_catalog.pg_get_userbyid(g.grantee) END, g.obj, g.priv"
       " FROM g LEFT JOIN pg_catalog.pg_roles u ON u.oid = g.grantee"
       " WHERE g.grantee <> g.owner AND NOT COALESCE(u.rolsuper, false) ORDER BY 1, 2, 3",
       [&](PGresult* r, int i) { out.grants.push_back({text(r, i, 0), text(r, i, 1), text(r, i, 2)}); });
  PQfinish(c);
  return ok;
}

bool serverStoreIntegrity(const ConnectionSpec& spec, QStringList* problems, QString* err) {
  problems->clear();
  if (!validStoreName(spec.database, err)) return false;
  PGconn* c = connect(spec, spec.database, err);
  if (!c) return false;
  bool ok = execOn(c, QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"), err);
  auto rows = [&](const char* sql, const std::function<void(PGresult*, int)>& each) {
    if (!ok) return;
    ++gRoundTrips;
    Res r(PQexec(c, sql));
    if (!r.ok()) {
      ok = false;
      if (err) *err = errorText(c, r.get());
      return;
    }
    for (int i = 0; i < PQntuples(r.get()); ++i) each(r.get(), i);
  };
  // An index a failed build left behind is used by no query and kept by no write.
  rows("SELECT c.relname FROM pg_catalog.pg_index i "
       "JOIN pg_catalog.pg_class c ON c.oid = i.indexrelid "
       "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
       "WHERE n.nspname = current_schema() AND NOT (i.indisvalid AND i.indisready) ORDER BY 1",
       [&](PGresult* r, int i) {
         problems->append(QStringLiteral("index %1 je neplatný").arg(QString::fromUtf8(PQgetvalue(r, i, 0))));
       });
  // Name indexes are ordered by the ICU collation: another version of its
  // rules may order them otherwise than they were built.
  rows("SELECT collversion, pg_catalog.pg_collation_actual_version(oid) FROM "
       "pg_catalog.pg_collation WHERE collname = 'dravix_cs' AND collversion IS NOT NULL",
       [&](PGresult* r, int i) {
         const QString stored = QString::fromUtf8(PQgetvalue(r, i, 0));
         const QString now = QString::fromUtf8(PQgetvalue(r, i, 1));
         if (!PQgetisnull(r, i, 1) && stored != now)
           problems->append(QStringLiteral("řazení dravix_cs má verzi %1, indexy jmen byly "
                                           "vytvořeny ve verzi %2 (REINDEX)")
                                .arg(now, stored));
       });
  // The indexes themselves, where the server offers their check.
  bool amcheck = false;
  rows("SELECT 1 FROM pg_catalog.pg_extension WHERE extname = 'amcheck'",
       [&](PGresult*, int) { amcheck = true; });
  if (amcheck) {
    QStringList indexes;
    rows("SELECT c.oid::text, c.relname FROM pg_catalog.pg_index i "
         "JOIN pg_catalog.pg_class c ON c.oid = i.indexrelid "
         "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
         "JOIN pg_catalog.pg_am a ON a.oid = c.relam "
         "WHERE n.nspname = current_schema() AND a.amname = 'btree' AND i.indisvalid ORDER BY 2",
         [&](PGresult* r, int i) {
           indexes << QString::fromUtf8(PQgetvalue(r, i, 0)) + QLatin1Char(' ') +
                          QString::fromUtf8(PQgetvalue(r, i, 1));
         });
    for (const QString& ix : indexes) {
      if (!ok) break;
      const QByteArray oid = ix.section(QLatin1Char(' '), 0, 0).toLatin1();
      const char* vals[] = {oid.constData()};
      ++gRoundTrips;
      Res r(PQexecParams(c, "SELECT bt_index_check($1::oid::regclass)", 1, nullptr, vals, nullptr,
                         nullptr, 0));
      if (!r.ok())
        problems->append(QStringLiteral("index %1: %2")
                             .arg(ix.section(QLatin1Char(' '), 1), errorText(c, r.get())));
    }
  }
  PQfinish(c);
  return ok;
}

quint64 serverRoundTrips() { return gRoundTrips.load(std::memory_order_relaxed); }

}  // namespace db
