// The server engine: one PostgreSQL database per store, through libpq.
// It keeps the embedded engine's rules: text is never stored as null, null
// sorts first, the auto-increment field (else a hidden "_rid") is the row
// identity, one writer transaction at a time, and a write refused inside a
// transaction (a key that is there already) leaves the transaction usable.
// Statements are prepared once per shape; values travel in binary form.
// Names are folded to lower case.
#include "platform/db/postgres_engine.h"

#include <libpq-fe.h>

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QtEndian>
#include <functional>
#include <string>
#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/db/engine.h"
#include "platform/db/sqlutil.h"

namespace db {
namespace {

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

QString errorText(PGconn* c, const PGresult* r) {
  if (!r) return c ? QString::fromUtf8(PQerrorMessage(c)).trimmed() : QString();
  const char* prim = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
  if (!prim) {
    QString m = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    return m.isEmpty() && c ? QString::fromUtf8(PQerrorMessage(c)).trimmed() : m;
  }
  QString m = QString::fromUtf8(prim);
  const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
  // The table layer recognises a duplicate key by these words, whatever the
  // language of the server's messages.
  if (state && qstrcmp(state, "23505") == 0 && !m.contains(QLatin1String("duplicate key")))
    m = QStringLiteral("duplicate key: ") + m;
  // Waiting for another station's lock beyond the wait time, or two
  // writers waiting for each other: the server's words do not help a user.
  if (state && (qstrcmp(state, "55P03") == 0 || qstrcmp(state, "40P01") == 0))
    return storeBusyText();
  if (state && (qstrcmp(state, "XX001") == 0 || qstrcmp(state, "XX002") == 0))
    return storeDamagedText(m);
  if (state && qstrcmp(state, "25P02") == 0)
    return QStringLiteral("transakce byla po chybě předchozího příkazu zrušena");
  if (const char* det = PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL))
    m += QStringLiteral(" (") + QString::fromUtf8(det) + QLatin1Char(')');
  return m;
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
class PgBlock final : public RowBlock {
 public:
  PgBlock(Res r, const TableDef& def) : PgBlock(std::move(r), storedTypes(def)) {}
  PgBlock(Res r, std::shared_ptr<const std::vector<FieldType>> types)
      : r_(std::move(r)), types_(std::move(types)) {
    oids_.reserve(types_->size());
    for (size_t i = 0; i < types_->size(); ++i) oids_.push_back(PQftype(r_.get(), int(i) + 1));
  }
  int rows() const override { return std::min(PQntuples(r_.get()), cap_); }
  void cap(int rows) { cap_ = rows; }
  // When it was read: the writer transaction (0: outside one) and how many
  // writes its table had had by then.
  void stamp(quint64 tx, quint64 writes) {
    tx_ = tx;
    writes_ = writes;
  }
  bool readAt(quint64 tx, quint64 writes) const { return tx_ != 0 && tx_ == tx && writes_ == writes; }
  qint64 id(int row) const override { return decodeInt(r_.get(), row, 0); }
  QVariant value(int row, int col) const override {
    return decode(r_.get(), row, col + 1, oids_[size_t(col)], (*types_)[size_t(col)]);
  }

 private:
  Res r_;
  std::shared_ptr<const std::vector<FieldType>> types_;
  std::vector<Oid> oids_;
  int cap_ = std::numeric_limits<int>::max();
  quint64 tx_ = 0, writes_ = 0;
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
class PendingRow final : public RowBlock {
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
    add("connect_timeout", QStringLiteral("10"));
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

// Connects with dbname; sets err and returns null on failure.
PGconn* connect(const ConnectionSpec& spec, const QString& dbname, QString* err) {
  ConnParams p(spec, dbname);
  PGconn* c = PQconnectdbParams(p.keys(), p.values(), 0);
  if (!c || PQstatus(c) != CONNECTION_OK) {
    if (err)
      *err = QStringLiteral("Nelze se připojit k databázi %1 (%2): %3")
                 .arg(dbname, where(spec),
                      c ? QString::fromUtf8(PQerrorMessage(c)).trimmed() : QStringLiteral("nedostatek paměti"));
    if (c) PQfinish(c);
    return nullptr;
  }
  PQsetNoticeProcessor(c, quietNotices, nullptr);
  return c;
}

// A session on the server's maintenance database (creating and dropping stores).
PGconn* connectMaintenance(const ConnectionSpec& spec, QString* err) {
  QString first;
  PGconn* c = connect(spec, QStringLiteral("postgres"), &first);
  if (!c) c = connect(spec, QStringLiteral("template1"), nullptr);
  if (!c && err) *err = first;
  return c;
}

bool execOn(PGconn* c, const QString& sql, QString* err) {
  Res r(PQexec(c, sql.toUtf8().constData()));
  if (!r.ok()) {
    if (err) *err = errorText(c, r.get());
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
    if (!validStoreName(spec.database, err)) return false;
    spec_ = spec;
    conn_ = connect(spec, spec.database, err);
    if (!conn_) {
      // The server is there but the store is not: said so, in our words.
      bool exists = true;
      if (err && serverReachable(spec) && serverStoreExists(spec, exists, nullptr) && !exists)
        *err = QStringLiteral("Databáze %1 na serveru (%2) neexistuje").arg(spec.database, where(spec));
      return false;
    }
    if (PQserverVersion(conn_) < 120000) {
      if (err)
        *err = QStringLiteral("Databázový server %1 má verzi %2; potřebná je verze 12 nebo novější")
                   .arg(where(spec))
                   .arg(PQserverVersion(conn_));
      close();
      return false;
    }
    // A reading session refuses every write on the server's side, the
    // making of a missing catalogue included.
    if (!setupSession(err) ||
        (spec.readOnly &&
         !execSimple("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY", err)) ||
        !ensureCatalogue(err)) {
      close();
      return false;
    }
    return true;
  }

  void close() override {
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
    stmts_.clear();
    pending_.clear();
    doomed_.clear();
    inTx_ = false;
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

  bool ensureTable(const TableDef& def, const QString& name, QString* err) override {
    if (!ensureConnected(err)) return false;
    // Under the writer lock, so that two stations opening a new store do not
    // both create its tables.
    if (!beginUnit(err)) return false;
    bool ok = createOrExtend(def, name, err);
    return endUnit(ok, err) && ok;
  }

  bool select(const Select& s, BlockPtr& out, QString* err) override {
    Params p;
    selectParams(s, p);
    Res r = run(shapeKey(s, false), [&] { return buildSelect(s, false, SqlDialect::Postgres); }, p,
                err, Stmt::Read, s.offset == 0);
    return r && rowsRead(s, std::move(r), out, err);
  }

  // Sent together after the updates waiting, with one sync: one round trip.
  bool selectEach(const std::vector<const Select*>& ss, std::vector<BlockPtr>& out,
                  QString* err) override {
    // A skip is planned for its values, a broken line is mended by run():
    // those go one by one.
    bool together = ss.size() > 1 && conn_ && PQstatus(conn_) == CONNECTION_OK &&
                    (!inTx_ || doomed_.isEmpty());
    for (const Select* s : ss) together = together && s->offset == 0;
    if (!together) return Engine::selectEach(ss, out, err);
    std::vector<Params> ps(ss.size());
    std::vector<QByteArray> names(ss.size());
    std::vector<Send> sends;
    for (size_t i = 0; i < ss.size(); ++i) {
      const Select& s = *ss[i];
      selectParams(s, ps[i]);
      auto sql = [&] { return buildSelect(s, false, SqlDialect::Postgres); };
      names[i] = statementName(shapeKey(s, false), sql, ps[i], err);
      if (names[i].isEmpty()) return false;
    }
    for (size_t i = 0; i < ss.size(); ++i) sends.push_back({nullptr, &names[i], &ps[i]});
    std::vector<Res> res;
    QString e;
    const bool answered = exchange(sends, res, &e);
    bool failed = !answered;
    for (size_t i = 0; answered && i < ss.size(); ++i) failed = failed || !res[i].ok();
    // Outside a transaction the reads are simply asked again, on a new line.
    if (failed && !inTx_ && PQstatus(conn_) == CONNECTION_BAD) return Engine::selectEach(ss, out, err);
    out.assign(ss.size(), BlockPtr());
    for (size_t i = 0; i < ss.size(); ++i) {
      if (!answered || !res[i].ok()) {
        if (err) *err = e;
        return false;
      }
      if (!rowsRead(*ss[i], std::move(res[i]), out[i], err)) return false;
    }
    return true;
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
      if (PQnfields(r.get()) != 1) {
        if (err) *err = QStringLiteral("Tabulka %1 má jiné sloupce, než se čekalo").arg(s.table);
        return false;
      }
      static const auto none = std::make_shared<const std::vector<FieldType>>();
      auto b = std::make_shared<PgBlock>(std::move(r), none);
      if (s.limit >= 0) b->cap(s.limit);
      out = std::move(b);
    } else if (!rowsOf(std::move(r), *s.def, s.table, out, err, s.limit)) {
      return false;
    }
    ++work_.selects;
    work_.rows += quint64(out->rows());
    return true;
  }

  bool count(const Select& s, qint64& n, QString* err) override {
    Params p;
    bindConds(p, s);
    Res r = run(shapeKey(s, true), [&] { return buildSelect(s, true, SqlDialect::Postgres); }, p,
                err, Stmt::Read, false);
    n = 0;
    if (!r) return false;
    if (PQntuples(r.get()) > 0) n = decodeInt(r.get(), 0, 0);
    return true;
  }

  bool insert(const TableDef& def, const QString& name, QVariantList& vals, qint64& id,
              QString* err) override {
    const std::vector<int>& cols = storedFields(def);
    int ai = def.autoIncField();
    Params p;
    for (size_t i = 0; i < cols.size(); ++i) {
      if (cols[i] == ai) continue;
      p.value(vals[qsizetype(i)], def.fields[size_t(cols[i])].type);
    }
    ++writes_[name];
    Res r = run("I" + name.toUtf8(),
                [&] {
                  QStringList names, marks;
                  int k = 0;
                  for (int fi : cols) {
                    if (fi == ai) continue;
                    names << pgName(def.fields[size_t(fi)].name);
                    marks << QStringLiteral("$%1").arg(++k);
                  }
                  // A key that is there already makes no row instead of an
                  // error: the transaction goes on without a savepoint.
                  QString ret = QStringLiteral(" ON CONFLICT DO NOTHING RETURNING ") +
                                pgName(idColumnName(def));
                  return names.isEmpty()
                             ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(pgName(name)) + ret
                             : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(pgName(name), names.join(QStringLiteral(", ")),
                                            marks.join(QStringLiteral(", "))) +
                                   ret;
                },
                p, err, Stmt::Write);
    if (!r) return false;
    if (PQntuples(r.get()) < 1) {
      if (err) *err = QStringLiteral("duplicate key: záznam s tímto klíčem již existuje");
      return false;
    }
    id = decodeInt(r.get(), 0, 0);
    for (size_t i = 0; i < cols.size(); ++i)
      if (cols[i] == ai) vals[qsizetype(i)] = int(id);
    return true;
  }

  // On entry `row` may hold the block the edited row was read from. A row
  // read in this writer transaction, with no write to its table since, is
  // the row as stored (no other station writes meanwhile): it is not read
  // back, and `row` then reads as vals.
  bool update(const TableDef& def, const QString& name, qint64 id, const QVariantList& vals,
              const std::vector<int>& columns, BlockPtr& row, QString* err) override {
    const auto* b = dynamic_cast<const PgBlock*>(row.get());
    const bool kept = inTx_ && b && b->readAt(txSerial_, writes_.value(name));
    row.reset();
    return write(def, name, id, vals, columns, kept, row, err);
  }

  bool remove(const TableDef& def, const QString& name, qint64 id, QString* err) override {
    Params p;
    p.id(id, idOid(def));
    ++writes_[name];
    Res r = run("D" + name.toUtf8(),
                [&] {
                  return QStringLiteral("DELETE FROM %1 WHERE %2 = $1")
                      .arg(pgName(name), pgName(idColumnName(def)));
                },
                p, err, Stmt::Write);
    return bool(r);
  }

  bool begin(QString* err) override {
    if (inTx_) {
      if (err) *err = QStringLiteral("Transakce již běží");
      return false;
    }
    if (!ensureConnected(err)) return false;
    doomed_.clear();
    if (!execSimple(kBegin, err)) {
      bool lost = PQstatus(conn_) == CONNECTION_BAD;
      if (!lost) execSimple("ROLLBACK", nullptr);
      if (!lost || !ensureConnected(err) || !execSimple(kBegin, err)) {
        if (PQstatus(conn_) == CONNECTION_OK) execSimple("ROLLBACK", nullptr);
        return false;
      }
    }
    inTx_ = true;
    ++txSerial_;
    return true;
  }

  // kept: the row is known as stored (see update()), so nothing is read back.
  bool write(const TableDef& def, const QString& name, qint64 id, const QVariantList& vals,
             const std::vector<int>& columns, bool kept, BlockPtr& row, QString* err) {
    const std::vector<int>& cols = storedFields(def);
    Params p;
    p.id(id, idOid(def));
    ++writes_[name];
    for (int c : columns) p.value(vals[qsizetype(c)], def.fields[size_t(cols[size_t(c)])].type);
    // One statement per set of written columns: an unchanged indexed column
    // is not written, so the server can update the row in place.
    QByteArray key = "U" + name.toUtf8() + '|';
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
    auto text = [&] {
                  QStringList sets;
                  int k = 1;
                  for (int c : columns)
                    sets << QStringLiteral("%1 = $%2")
                                .arg(pgName(def.fields[size_t(cols[size_t(c)])].name))
                                .arg(++k);
                  return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = $1 RETURNING %4")
                      .arg(pgName(name), sets.join(QStringLiteral(", ")),
                           pgName(idColumnName(def)),
                           rowColumns(def, SqlDialect::Postgres).join(QStringLiteral(", ")));
                };
    // Inside a transaction an update that cannot fail on the data goes
    // out with the next statement: its answer is read then (a row that
    // turned out gone, or any other failure, dooms the transaction).
    if (inTx_ && !unique && kept) {
      // The row is known: only whether it was there comes back (a row
      // that is gone fails the statement, as below).
      auto counted = [&] {
        QStringList sets;
        int k = 1;
        for (int c : columns)
          sets << QStringLiteral("%1 = $%2").arg(pgName(def.fields[size_t(cols[size_t(c)])].name)).arg(++k);
        return QStringLiteral("WITH \"u\" AS (UPDATE %1 SET %2 WHERE %3 = $1 RETURNING 1) "
                              "SELECT 1 / COUNT(*) FROM \"u\"")
            .arg(pgName(name), sets.join(QStringLiteral(", ")), pgName(idColumnName(def)));
      };
      auto pending = std::make_shared<PendingRow>(id, vals, name, def, true);
      if (!defer("K" + key, counted, p, pending, err)) return false;
      row = std::move(pending);
      return true;
    }
    // A cursor computes its calculated and looked-up fields from the row
    // when it posts: a row whose stored values come later would leave them
    // computed from what was written, not from what is stored.
    bool derived = bool(def.calc);
    for (const auto& f : def.fields) derived = derived || !f.isStored();
    if (inTx_ && !unique && !derived) {
      // A row that is gone fails the statement (a division by its count),
      // so that a COMMIT sent right after it is not carried out.
      auto failing = [&] {
        return QStringLiteral("WITH \"u\" AS (%1) SELECT \"u\".* FROM (SELECT 1 / COUNT(*) AS \"n\" FROM \"u\") "
                              "AS \"c\" LEFT JOIN \"u\" ON \"c\".\"n\" = 1")
            .arg(text());
      };
      auto pending = std::make_shared<PendingRow>(id, vals, name, def);
      if (!defer("P" + key, failing, p, pending, err)) return false;
      row = std::move(pending);
      return true;
    }
    Res r = run(key, text, p, err, unique ? Stmt::GuardedWrite : Stmt::Write);
    if (!r) return false;
    if (!rowsOf(std::move(r), def, name, row, err)) return false;
    // Another station may have deleted the row meanwhile: saying "saved"
    // would lose the edit without a word.
    if (row->rows() == 0) return rowGone(err);
    return true;
  }

  bool commit(QString* err) override {
    if (!conn_) {
      if (err) *err = QStringLiteral("Databáze není otevřena");
      return false;
    }
    // With the answers of the updates sent ahead, in one round trip: a
    // failed one makes the server skip the COMMIT.
    if (!pending_.empty() && doomed_.isEmpty()) {
      std::vector<Send> sends{{"COMMIT", nullptr, nullptr}};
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
        if (qstrcmp(PQcmdStatus(out[0].get()), "COMMIT") != 0) {
          if (err) *err = QStringLiteral("transakce byla po chybě jednoho z příkazů zrušena");
          return false;
        }
        return true;
      }
    }
    if (!pending_.empty()) flush(nullptr);
    if (!doomed_.isEmpty()) {
      if (err) *err = doomed_;
      execSimple("ROLLBACK", nullptr);
      inTx_ = false;
      doomed_.clear();
      return false;
    }
    Res r(PQexec(conn_, "COMMIT"));
    inTx_ = false;
    if (!r.ok()) {
      if (err) *err = errorText(conn_, r.get());
      return false;
    }
    // A transaction that met an error is rolled back by COMMIT.
    if (qstrcmp(PQcmdStatus(r.get()), "COMMIT") != 0) {
      if (err) *err = QStringLiteral("transakce byla po chybě jednoho z příkazů zrušena");
      return false;
    }
    return true;
  }

  bool rollback(QString* err) override {
    if (!conn_) {
      inTx_ = false;
      return true;
    }
    if (!pending_.empty()) flush(nullptr);
    inTx_ = false;
    doomed_.clear();
    return execSimple("ROLLBACK", err);
  }

 private:
  // Rows of a result whose columns are the identity and the stored columns.
  // limit: the rows asked for (a statement may read a few more), -1: all.
  bool rowsOf(Res r, const TableDef& def, const QString& table, BlockPtr& out, QString* err,
              int limit = -1) {
    if (PQnfields(r.get()) != int(storedFields(def).size()) + 1) {
      if (err) *err = QStringLiteral("Tabulka %1 má jiné sloupce, než se čekalo").arg(table);
      return false;
    }
    auto b = std::make_shared<PgBlock>(std::move(r), def);
    if (limit >= 0) b->cap(limit);
    if (inTx_) b->stamp(txSerial_, writes_.value(table));
    out = std::move(b);
    return true;
  }

  bool setupSession(QString* err) {
    // Waits for another station's write as long as the embedded store does.
    return execSimple(QStringLiteral("SET lock_timeout = %1").arg(std::max(1, spec_.busyTimeoutMs)), err);
  }

  // The collation of names and the table of stored shapes.
  bool ensureCatalogue(QString* err) {
    Res r(PQexec(conn_,
                 "SELECT to_regcollation('\"dravix_cs\"') IS NOT NULL "
                 "AND to_regclass('\"_dravix_schema\"') IS NOT NULL"));
    if (!r.ok()) {
      if (err) *err = errorText(conn_, r.get());
      return false;
    }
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

  bool ensureConnected(QString* err) {
    if (!conn_) {
      if (err) *err = QStringLiteral("Databáze není otevřena");
      return false;
    }
    if (PQstatus(conn_) == CONNECTION_OK) return true;
    if (inTx_) {
      if (err) *err = QStringLiteral("Spojení s databázovým serverem bylo přerušeno");
      return false;
    }
    // Outside a transaction nothing is lost by connecting again.
    PQreset(conn_);
    stmts_.clear();
    if (PQstatus(conn_) != CONNECTION_OK) {
      if (err)
        *err = QStringLiteral("Spojení s databázovým serverem %1 bylo přerušeno: %2")
                   .arg(where(spec_), QString::fromUtf8(PQerrorMessage(conn_)).trimmed());
      return false;
    }
    return setupSession(err);
  }

  bool execSimple(const char* sql, QString* err) {
    if (!pending_.empty() && !flush(err)) return false;
    Res r(PQexec(conn_, sql));
    if (!r.ok()) {
      if (err) *err = errorText(conn_, r.get());
      return false;
    }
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
    Res r(PQexec(conn_, "COMMIT"));
    if (!r.ok() || qstrcmp(PQcmdStatus(r.get()), "COMMIT") != 0) {
      if (err) *err = r.ok() ? QStringLiteral("transakce byla zrušena") : errorText(conn_, r.get());
      return false;
    }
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

  bool createOrExtend(const TableDef& def, const QString& name, QString* err) {
    const std::vector<int>& cols = storedFields(def);
    int ai = def.autoIncField();
    QString q = pgName(name);
    QString idName = idColumnName(def);
    if (!tableExists(name)) {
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
      if (!execSimple(QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                          .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(),
                               pgName(name + QStringLiteral("_") + ix.name), q,
                               parts.join(QStringLiteral(", "))),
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
  }

  // The prepared statement of a shape (prepared on first use).
  const QByteArray* prepared(const QByteArray& key, const QString& sql, const Params& p,
                             QString* err) {
    auto it = stmts_.constFind(key);
    if (it != stmts_.constEnd()) return &it.value();
    QByteArray name = "dravix_" + QByteArray::number(++nextStmt_);
    Res r(PQprepare(conn_, name.constData(), sql.toUtf8().constData(), p.size(), p.types().data()));
    if (r.status() != PGRES_COMMAND_OK) {
      if (err) *err = errorText(conn_, r.get()) + QStringLiteral(" [") + sql + QLatin1Char(']');
      return nullptr;
    }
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
      Res r = planOnce ? runOnce(key, sql, p, &e, kind == Stmt::GuardedWrite) : runPlanned(key, sql, p, &e);
      if (r) return r;
      // A read outside a transaction is simply repeated on a new connection
      // (a write is not: it may have been done before the line broke).
      if (attempt == 0 && kind == Stmt::Read && !inTx_ && PQstatus(conn_) == CONNECTION_BAD) continue;
      if (err) *err = e;
      return Res();
    }
  }

  // A read planned for its values (never behind a savepoint: it writes nothing).
  template <class F>
  Res runPlanned(const QByteArray& key, F& sql, Params& p, QString* err) {
    if (inTx_ && !doomed_.isEmpty()) {
      if (err) *err = doomed_;
      return Res();
    }
    auto it = texts_.constFind(key);
    if (it == texts_.constEnd()) it = texts_.insert(key, sql().toUtf8());
    const QByteArray text = *it;
    if (!pending_.empty()) return exchangeOne({text.constData(), nullptr, &p}, err);
    Res r(PQexecParams(conn_, text.constData(), p.size(), p.types().data(), p.values(), p.lengths(),
                       p.formats(), 1));
    if (!r.ok()) {
      if (err) *err = errorText(conn_, r.get());
      return Res();
    }
    return r;
  }

  template <class F>
  Res runOnce(const QByteArray& key, F& sql, Params& p, QString* err, bool protect) {
    if (inTx_ && !doomed_.isEmpty()) {
      if (err) *err = doomed_;
      return Res();
    }
    QByteArray name = statementName(key, sql, p, err);
    if (name.isEmpty()) return Res();
    if (protect && inTx_) return runProtected(name, p, err);
    // With the answers of the updates sent ahead, in one round trip.
    if (!pending_.empty()) return exchangeOne({nullptr, &name, &p}, err);
    Res r(PQexecPrepared(conn_, name.constData(), p.size(), p.values(), p.lengths(), p.formats(), 1));
    if (!r.ok()) {
      if (err) *err = errorText(conn_, r.get());
      return Res();
    }
    return r;
  }

  // The prepared statement of key (prepared now when it is not yet: the
  // answers of updates sent ahead are read first, as preparing waits).
  template <class F>
  QByteArray statementName(const QByteArray& key, F& sql, const Params& p, QString* err) {
    QByteArray name = stmts_.value(key);
    if (!name.isEmpty()) return name;
    if (!pending_.empty() && !flush(err)) return QByteArray();
    const QByteArray* made = prepared(key, sql(), p, err);
    return made ? *made : QByteArray();
  }

  // Sends the update of key now and reads its answer with the next statement.
  template <class F>
  bool defer(const QByteArray& key, F& sql, Params& p, const std::shared_ptr<PendingRow>& row,
             QString* err) {
    if (!doomed_.isEmpty()) {
      if (err) *err = doomed_;
      return false;
    }
    if (!ensureConnected(err)) return false;
    QByteArray name = statementName(key, sql, p, err);
    if (name.isEmpty()) return false;
    if (pending_.empty() && !PQenterPipelineMode(conn_)) {
      if (err) *err = errorText(conn_, nullptr);
      return false;
    }
    if (!PQsendQueryPrepared(conn_, name.constData(), p.size(), p.values(), p.lengths(), p.formats(), 1)) {
      if (err) *err = errorText(conn_, nullptr);
      if (pending_.empty()) PQexitPipelineMode(conn_);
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

  bool exchange(const std::vector<Send>& sends, std::vector<Res>& out, QString* err) {
    out.clear();
    if (err) err->clear();
    if (pending_.empty() && !PQenterPipelineMode(conn_)) {
      if (err) *err = errorText(conn_, nullptr);
      return false;
    }
    bool sent = true;
    for (const Send& x : sends) {
      if (!sent) break;
      sent = x.text && !x.p ? PQsendQueryParams(conn_, x.text, 0, nullptr, nullptr, nullptr, nullptr, 1)
             : x.text ? PQsendQueryParams(conn_, x.text, x.p->size(), x.p->types().data(), x.p->values(),
                                          x.p->lengths(), x.p->formats(), 1)
                      : PQsendQueryPrepared(conn_, x.name->constData(), x.p->size(), x.p->values(),
                                            x.p->lengths(), x.p->formats(), 1);
    }
    QString sendError = sent ? QString() : errorText(conn_, nullptr);
    std::vector<Res> results;
    if (PQpipelineSync(conn_)) {
      for (;;) {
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
      }
    } else if (sendError.isEmpty()) {
      sendError = errorText(conn_, nullptr);
    }
    PQexitPipelineMode(conn_);
    auto pending = std::move(pending_);
    pending_.clear();
    size_t k = 0;
    for (const auto& row : pending) {
      Res r = k < results.size() ? std::move(results[k]) : Res();
      ++k;
      if (!doomed_.isEmpty()) continue;  // the first failure is the reason
      QString why;
      const char* state = r ? PQresultErrorField(r.get(), PG_DIAG_SQLSTATE) : nullptr;
      if (!r) why = sendError.isEmpty() ? errorText(conn_, nullptr) : sendError;
      else if (state && qstrcmp(state, "22012") == 0) rowGone(&why);  // the row was gone
      else if (!r.ok()) why = errorText(conn_, r.get());
      else why = row->answer(std::move(r));
      if (!why.isEmpty()) doomed_ = QStringLiteral("Záznam tabulky %1 nelze uložit: %2").arg(row->table(), why);
    }
    for (size_t i = 0; i < sends.size(); ++i, ++k) {
      out.push_back(k < results.size() ? std::move(results[k]) : Res());
      if (out.back().ok() || !err || !err->isEmpty()) continue;
      // The reason of the first statement that failed (skipped after an
      // update sent ahead failed: that one's).
      const Res& r = out.back();
      *err = !doomed_.isEmpty() ? doomed_
             : !r              ? (sendError.isEmpty() ? errorText(conn_, nullptr) : sendError)
                               : errorText(conn_, r.get());
    }
    return true;
  }

  // Reads the answers of the updates sent ahead.
  bool flush(QString* err) {
    std::vector<Res> out;
    if (!exchange({}, out, err)) return false;
    if (!doomed_.isEmpty()) {
      if (err) *err = doomed_;
      return false;
    }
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

  PGconn* conn_ = nullptr;
  ConnectionSpec spec_;
  QHash<QByteArray, QByteArray> stmts_;  // shape key -> prepared statement name
  QHash<QByteArray, QByteArray> texts_;  // shape key -> text of a statement planned per run
  int nextStmt_ = 0;
  bool inTx_ = false;
  quint64 txSerial_ = 0;               // writer transactions begun on this line
  QHash<QString, quint64> writes_;     // table -> writes sent to it
  std::vector<std::shared_ptr<PendingRow>> pending_;  // updates sent ahead, answers not read
  QString doomed_;  // why an update sent ahead failed: the transaction cannot commit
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

bool grantStationRights(const ConnectionSpec& spec, const QString& role, QString* err) {
  if (role.isEmpty() || role.toUtf8().size() > 63 ||
      std::any_of(role.begin(), role.end(), [](QChar ch) { return ch.unicode() < 0x20 || ch.unicode() == 0x7f; })) {
    if (err) *err = QStringLiteral("Neplatné jméno role \"%1\" (1 až 63 bajtů, bez řídicích znaků)").arg(role);
    return false;
  }
  const QString r = quoteIdent(role);
  const QString rows = QStringLiteral("SELECT, INSERT, UPDATE, DELETE");
  const QString numbering = QStringLiteral("USAGE, SELECT, UPDATE");
  return execOnStore(
      spec,
      {QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(quoteIdent(spec.database), r),
       QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(r),
       QStringLiteral("GRANT %1 ON ALL TABLES IN SCHEMA public TO %2").arg(rows, r),
       QStringLiteral("REVOKE INSERT, UPDATE, DELETE ON TABLE public.%1 FROM %2")
           .arg(quoteIdent(QStringLiteral("_dravix_schema")), r),
       QStringLiteral("GRANT %1 ON ALL SEQUENCES IN SCHEMA public TO %2").arg(numbering, r),
       QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT %1 ON TABLES TO %2").arg(rows, r),
       QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT %1 ON SEQUENCES TO %2")
           .arg(numbering, r)},
      err, [&](const char* state, const QString& text) {
        if (qstrcmp(state, "42704") == 0)
          return QStringLiteral("Role \"%1\" na serveru neexistuje\n%2").arg(role, text);
        if (qstrcmp(state, "42501") == 0)
          return QStringLiteral("Práva stanic může přidělit jen vlastník databáze %1\n%2").arg(spec.database, text);
        return QString();
      });
}

bool serverStoreIntegrity(const ConnectionSpec& spec, QStringList* problems, QString* err) {
  problems->clear();
  if (!validStoreName(spec.database, err)) return false;
  PGconn* c = connect(spec, spec.database, err);
  if (!c) return false;
  bool ok = execOn(c, QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"), err);
  auto rows = [&](const char* sql, const std::function<void(PGresult*, int)>& each) {
    if (!ok) return;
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

}  // namespace db
