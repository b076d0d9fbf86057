/*
 * Runs a benchmark's plain statements on SQLite or on a PostgreSQL server behind the same Raw and
 * Stmt interface. The connection prepares a statement and owns it; the caller binds parameters,
 * calls run and then reads the change count or the kept values. On the server the caller's SQL
 * goes through dialect first, parameters travel as text, and the results of prepared statements
 * come back in binary form and are decoded by column type.
 */
#include "bench/baseline.h"

#include <libpq-fe.h>

#include <QtEndian>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "bench/rawdb.h"

namespace bench {

// The waits of the raw libpq sessions for the server's answer.
static unsigned long long gRawRoundTrips = 0;
// The total is never reset, so the cost of one case is the difference of two readings.
unsigned long long rawRoundTrips() { return gRawRoundTrips; }

std::string Raw::selectList(const std::string& table) {
  std::string s;
  for (const auto& c : columns(table)) {
    if (!s.empty()) s += ", ";
    s += quote(c);
  }
  return s;
}

// Needs at least one column, as ORDER BY is written in any case. PostgreSQL by default puts nulls
// last for ASC and first for DESC, the reverse of SQLite, so the server's text says it: dsc("A")
// gives "A" DESC NULLS LAST. The result still has to pass through dialect, which turns COLLATE CZ
// into the server's form.
std::string Raw::orderBy(const std::vector<Ord>& cols) const {
  std::string s = " ORDER BY ";
  for (size_t i = 0; i < cols.size(); ++i) {
    const Ord& o = cols[i];
    if (i) s += ", ";
    s += quote(o.col);
    if (o.czech) s += " COLLATE CZ";
    s += o.desc ? " DESC" : " ASC";
    if (server() && !o.identity) s += o.desc ? " NULLS LAST" : " NULLS FIRST";
  }
  return s;
}

// One pass that knows whether it is inside a literal, which is copied as it is, or inside a quoted
// name, which is put in lower case. "Kod" = ?1 becomes "kod" = $1, while 'Kod?1' stays. A doubled
// quote closes and reopens the state at once, so the text after it is still read correctly.
std::string Raw::dialect(const std::string& in) const {
  if (!server()) return in;
  std::string out;
  out.reserve(in.size() + 16);
  bool literal = false, name = false;
  for (size_t i = 0; i < in.size(); ++i) {
    char ch = in[i];
    if (literal) {
      literal = ch != '\'';
    } else if (name) {
      name = ch != '"';
      ch = char(std::tolower(static_cast<unsigned char>(ch)));
    } else if (ch == '\'') {
      literal = true;
    } else if (ch == '"') {
      name = true;
    } else if (ch == '?' && i + 1 < in.size() && std::isdigit(static_cast<unsigned char>(in[i + 1]))) {
      // Only the mark is replaced; the digits follow as ordinary characters, so ?12 becomes $12.
      ch = '$';
    } else if (in.compare(i, 10, "COLLATE CZ") == 0 &&
               (i + 10 == in.size() || !std::isalnum(static_cast<unsigned char>(in[i + 10])))) {
      out += "COLLATE \"dravix_cs\"";
      // COLLATE CZ has ten characters: nine are skipped here and the loop's own step takes the
      // last. The check of the next character leaves a longer name such as COLLATE CZX alone.
      i += 9;
      continue;
    }
    out += ch;
  }
  return out;
}

// ---- SQLite

namespace {

// With keep set, holds copies of the rows of the last run. They must be copies, because SQLite's
// column values are valid only until the next step or reset.
class SqliteStmt final : public Stmt {
 public:
  SqliteStmt(sqlite3* db, sqlite3_stmt* st, bool keep) : db_(db), st_(st), keep_(keep) {}
  void text(int i, const std::string& v) override {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, as v may be gone when run steps the statement.
    sqlite3_bind_text(st_, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
  }
  void integer(int i, long long v) override { sqlite3_bind_int64(st_, i, v); }
  void real(int i, double v) override { sqlite3_bind_double(st_, i, v); }
  // As the embedded engine stores them: Julian day, milliseconds of the day.
  void date(int i, const QDate& d) override { sqlite3_bind_int64(st_, i, d.toJulianDay()); }
  void time(int i, const QTime& t) override { sqlite3_bind_int(st_, i, t.msecsSinceStartOfDay()); }
  void value(int i, const Val& v) override {
    switch (v.kind) {
      case Val::Null: sqlite3_bind_null(st_, i); break;
      case Val::Int: integer(i, v.i); break;
      case Val::Real: real(i, v.d); break;
      case Val::Text: text(i, v.s); break;
    }
  }
  long run(double& sink) override {
    rows_.clear();
    long n = 0;
    int rc;
    while ((rc = sqlite3_step(st_)) == SQLITE_ROW) {
      sink += readAllColumns(st_);
      if (keep_) keepRow();
      ++n;
    }
    // The count belongs to the connection, so it is taken before another statement can change it.
    // It has a meaning only after a write, since a SELECT leaves the earlier count standing.
    changes_ = sqlite3_changes(db_);
    // A reset makes the statement ready to run again and keeps its bindings, so a caller may bind
    // only what changes.
    sqlite3_reset(st_);
    return rc == SQLITE_DONE ? n : -1;
  }
  long changes() const override { return changes_; }
  // Null and text give 0, the default of v.d. A row or column outside the kept values throws from
  // at, as does any call when nothing was kept.
  double number(int row, int col) const override {
    const Val& v = rows_.at(size_t(row)).at(size_t(col));
    return v.kind == Val::Int ? double(v.i) : v.d;
  }
  Val get(int row, int col) const override { return rows_.at(size_t(row)).at(size_t(col)); }
  // The swap gives the memory back too; rows_.clear() would keep the vector's capacity.
  void clear() override { std::vector<std::vector<Val>>().swap(rows_); }

 private:
  void keepRow() {
    std::vector<Val> r;
    const int n = sqlite3_column_count(st_);
    for (int i = 0; i < n; ++i) {
      Val v;
      switch (sqlite3_column_type(st_, i)) {
        case SQLITE_INTEGER: v.kind = Val::Int; v.i = sqlite3_column_int64(st_, i); break;
        case SQLITE_FLOAT: v.kind = Val::Real; v.d = sqlite3_column_double(st_, i); break;
        case SQLITE_NULL: break;
        default:
          // The length comes from SQLite and not from a search for the end, so a value with a zero
          // byte inside is kept whole.
          v.kind = Val::Text;
          v.s.assign(reinterpret_cast<const char*>(sqlite3_column_text(st_, i)),
                     size_t(sqlite3_column_bytes(st_, i)));
      }
      r.push_back(std::move(v));
    }
    rows_.push_back(std::move(r));
  }
  sqlite3* db_;
  sqlite3_stmt* st_;
  bool keep_;
  long changes_ = 0;
  std::vector<std::vector<Val>> rows_;
};

class SqliteRaw final : public Raw {
 public:
  explicit SqliteRaw(RawDb& db) : db_(db) {}
  bool server() const override { return false; }
  std::string name() const override { return std::string("SQLite ") + sqlite3_libversion(); }
  Stmt& prepare(const std::string& sql, bool keep) override {
    stmts_.push_back(std::make_unique<SqliteStmt>(db_.handle(), db_.prepare(sql), keep));
    return *stmts_.back();
  }
  void exec(const std::string& sql) override { db_.exec(sql); }
  long long scalar(const std::string& sql) override { return db_.scalar(sql); }
  std::vector<std::string> columns(const std::string& table) override {
    std::vector<std::string> r;
    for (const auto& c : db_.columns(table)) r.push_back(c.name);
    return r;
  }
  // Takes the write lock at once; a plain BEGIN would take it at the first write and could fail
  // there.
  void beginWrite() override { db_.exec("BEGIN IMMEDIATE"); }
  // Turns a refused commit into false, so that the caller can react; the transaction may then
  // still be open.
  bool commit() override {
    try {
      db_.exec("COMMIT");
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }

 private:
  // Borrowed: the RawDb has to outlive this object and its statements.
  RawDb& db_;
  // Held by pointer, so a Stmt& given out by prepare stays valid when the vector grows.
  std::vector<std::unique_ptr<Stmt>> stmts_;
};

}  // namespace

std::unique_ptr<Raw> sqliteBaseline(RawDb& db) { return std::make_unique<SqliteRaw>(db); }

// ---- server

namespace {

constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat8 = 701, kDate = 1082,
              kTime = 1083;
constexpr long long kEpochJd = 2451545;  // the server counts days from 2000-01-01

// Copies the bytes out first, because a value inside a result need not be aligned for T.
template <class T>
T be(const char* p) {
  T x;
  std::memcpy(&x, p, sizeof x);
  return qFromBigEndian(x);
}

// The bytes are swapped while they are still an integer; only then are the bits taken as a double.
double float8(const char* p) {
  quint64 bits = be<quint64>(p);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// Prefers the result's own message and falls back to the connection's. Call it before PQclear,
// which frees the text it reads.
std::string fail(PGconn* c, const PGresult* r, const std::string& what) {
  std::string m = r ? PQresultErrorMessage(r) : "";
  if (m.empty() && c) m = PQerrorMessage(c);
  return what + ": " + m;
}

// Reads every column of row r as a client would (numbers decoded, texts
// touched); the results are in binary form.
double readRow(const PGresult* res, int r) {
  double sum = 0;
  const int n = PQnfields(res);
  for (int i = 0; i < n; ++i) {
    if (PQgetisnull(res, r, i)) continue;
    const char* p = PQgetvalue(res, r, i);
    switch (PQftype(res, i)) {
      case kFloat8: sum += float8(p); break;
      case kInt8: sum += double(be<qint64>(p)); break;
      case kInt4:
      case kDate: sum += be<qint32>(p); break;
      case kInt2: sum += be<qint16>(p); break;
      case kTime: sum += double(be<qint64>(p)); break;
      // Other types, texts among them, add their length in bytes: "abc" adds 3.
      default: sum += PQgetlength(res, r, i);
    }
  }
  return sum;
}

// Keeps parameters as text between runs and owns at most one result, the last one when keep is
// set. The connection is borrowed from PgRaw.
class PgStmt final : public Stmt {
 public:
  // All parameters start as null, so one that is never bound is sent as null.
  PgStmt(PGconn* c, std::string name, std::string sql, int params, bool keep)
      : c_(c), name_(std::move(name)), sql_(std::move(sql)), vals_(size_t(params)),
        nulls_(size_t(params), true), keep_(keep) {}
  ~PgStmt() override { clear(); }
  void text(int i, const std::string& v) override { set(i, v); }
  void integer(int i, long long v) override { set(i, std::to_string(v)); }
  void real(int i, double v) override {
    char b[40];
    // 17 significant digits bring the same double back: 0.1 is sent as 0.10000000000000001.
    std::snprintf(b, sizeof b, "%.17g", v);
    set(i, b);
  }
  void date(int i, const QDate& d) override { set(i, d.toString(Qt::ISODate).toStdString()); }
  void time(int i, const QTime& t) override {
    set(i, t.toString(QStringLiteral("HH:mm:ss.zzz")).toStdString());
  }
  void value(int i, const Val& v) override {
    switch (v.kind) {
      case Val::Null: nulls_.at(size_t(i - 1)) = true; break;
      case Val::Int: integer(i, v.i); break;
      case Val::Real: real(i, v.d); break;
      case Val::Text: set(i, v.s); break;
    }
  }
  long run(double& sink) override {
    clear();
    std::vector<const char*> p = ptrs();
    ++gRawRoundTrips;
    // The final 1 asks for binary results, which readRow, number and get depend on. With no types,
    // lengths or formats given, the parameters are read as zero-terminated text.
    res_ = PQexecPrepared(c_, name_.c_str(), int(p.size()), p.data(), nullptr, nullptr, 1);
    ExecStatusType s = PQresultStatus(res_);
    if (s != PGRES_TUPLES_OK && s != PGRES_COMMAND_OK) return -1;
    const int rows = PQntuples(res_);
    for (int r = 0; r < rows; ++r) sink += readRow(res_, r);
    if (!keep_) {
      // Saved before the result is freed; with keep set, changes() reads the count from the result
      // itself.
      changes_ = std::atol(PQcmdTuples(res_));
      clear();
    }
    return rows;
  }
  // Through a cursor in batches, so that the client never holds the whole result.
  long stream(double& sink) override {
    std::vector<const char*> p = ptrs();
    std::string declare = "DECLARE dravix_bench_scan NO SCROLL CURSOR FOR " + sql_;
    // A cursor of this kind lives only inside a transaction. The caller must not have one open, as
    // the COMMIT or ROLLBACK below would end it.
    exec("BEGIN");
    ++gRawRoundTrips;
    PGresult* d = PQexecParams(c_, declare.c_str(), int(p.size()), nullptr, p.data(), nullptr,
                               nullptr, 1);
    bool ok = PQresultStatus(d) == PGRES_COMMAND_OK;
    PQclear(d);
    long n = 0;
    while (ok) {
      ++gRawRoundTrips;
      PGresult* r = PQexecParams(c_, "FETCH 1000 FROM dravix_bench_scan", 0, nullptr, nullptr,
                                 nullptr, nullptr, 1);
      ok = PQresultStatus(r) == PGRES_TUPLES_OK;
      const int rows = ok ? PQntuples(r) : 0;
      for (int i = 0; i < rows; ++i) sink += readRow(r, i);
      PQclear(r);
      n += rows;
      // An empty batch marks the end. 2500 rows take fetches of 1000, 1000, 500 and 0; with BEGIN,
      // DECLARE and COMMIT that counts as seven waits.
      if (rows == 0) break;
    }
    exec(ok ? "COMMIT" : "ROLLBACK");
    return ok ? n : -1;
  }
  long changes() const override { return res_ ? std::atol(PQcmdTuples(res_)) : changes_; }
  double number(int row, int col) const override {
    if (!res_ || PQgetisnull(res_, row, col)) return 0;
    const char* p = PQgetvalue(res_, row, col);
    switch (PQftype(res_, col)) {
      case kFloat8: return float8(p);
      case kInt8: return double(be<qint64>(p));
      case kInt4: return be<qint32>(p);
      case kInt2: return be<qint16>(p);
      case kBool: return p[0] ? 1 : 0;
      // libpq puts a zero byte after each value, so atof finds an end in a text column.
      default: return std::atof(p);
    }
  }
  // Dates and times become text in the form that date() and time() send, so a value read here can
  // be bound again through value(). Null, or no result held, gives a Null value.
  Val get(int row, int col) const override {
    Val v;
    if (!res_ || PQgetisnull(res_, row, col)) return v;
    const char* p = PQgetvalue(res_, row, col);
    switch (PQftype(res_, col)) {
      case kFloat8: v.kind = Val::Real; v.d = float8(p); break;
      case kInt8: v.kind = Val::Int; v.i = be<qint64>(p); break;
      case kInt4: v.kind = Val::Int; v.i = be<qint32>(p); break;
      case kInt2: v.kind = Val::Int; v.i = be<qint16>(p); break;
      case kBool: v.kind = Val::Text; v.s = p[0] ? "t" : "f"; break;
      case kDate:
        v.kind = Val::Text;
        // Day 31 of the server becomes 2451576, which is 2000-02-01; days before 2000 are
        // negative.
        v.s = QDate::fromJulianDay(be<qint32>(p) + kEpochJd).toString(Qt::ISODate).toStdString();
        break;
      case kTime:
        v.kind = Val::Text;
        // The server sends microseconds and Qt takes milliseconds: 3723004000 becomes 3723004,
        // which is 01:02:03.004. Anything finer than a millisecond is cut off.
        v.s = QTime::fromMSecsSinceStartOfDay(int(be<qint64>(p) / 1000))
                  .toString(QStringLiteral("HH:mm:ss.zzz"))
                  .toStdString();
        break;
      default: v.kind = Val::Text; v.s.assign(p, size_t(PQgetlength(res_, row, col)));
    }
    return v;
  }

 private:
  void set(int i, std::string v) {
    // Parameters count from 1 and the vector from 0; at throws for a number the statement does not
    // have.
    vals_.at(size_t(i - 1)) = std::move(v);
    nulls_[size_t(i - 1)] = false;
  }
  // The pointers lead into vals_ and hold only until the next set. A null pointer is how libpq is
  // told that a parameter is null.
  std::vector<const char*> ptrs() const {
    std::vector<const char*> p;
    for (size_t i = 0; i < vals_.size(); ++i) p.push_back(nulls_[i] ? nullptr : vals_[i].c_str());
    return p;
  }
  void exec(const char* sql) {
    ++gRawRoundTrips;
    PQclear(PQexec(c_, sql));
  }

 public:
  // Afterwards number gives 0 and get a Null value until the next run.
  void clear() override {
    if (res_) PQclear(res_);
    res_ = nullptr;
  }

 private:
  PGconn* c_;
  std::string name_, sql_;
  std::vector<std::string> vals_;
  std::vector<bool> nulls_;
  bool keep_;
  long changes_ = 0;
  PGresult* res_ = nullptr;
};

// Takes the place of libpq's default, which prints server notices to the error output.
void quiet(void*, const char*) {}

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

PgRaw::PgRaw(const db::ConnectionSpec& spec) {
  std::vector<std::string> keys, vals;
  auto add = [&](const char* k, const QString& v) {
    // An option left out lets libpq use its own default or its environment variables.
    if (v.isEmpty()) return;
    keys.emplace_back(k);
    vals.push_back(v.toStdString());
  };
  add("host", spec.host);
  add("port", spec.port > 0 ? QString::number(spec.port) : QString());
  add("user", spec.user);
  add("dbname", spec.database);
  add("application_name", QStringLiteral("dravix-bench"));
  add("client_encoding", QStringLiteral("UTF8"));
  // Pointers are taken only now that both vectors are complete; growing them could move the
  // strings and leave the pointers dangling.
  std::vector<const char*> k, v;
  for (size_t i = 0; i < keys.size(); ++i) {
    k.push_back(keys[i].c_str());
    v.push_back(vals[i].c_str());
  }
  // libpq has no count and reads the options up to a null keyword.
  k.push_back(nullptr);
  v.push_back(nullptr);
  c_ = PQconnectdbParams(k.data(), v.data(), 0);
  if (!c_ || PQstatus(c_) != CONNECTION_OK) {
    // The message is copied before PQfinish frees it. No destructor runs for a constructor that
    // throws, so the connection is closed here.
    std::string m = fail(c_, nullptr, "cannot connect to " + spec.database.toStdString());
    if (c_) PQfinish(c_);
    c_ = nullptr;
    throw std::runtime_error(m);
  }
  PQsetNoticeProcessor(c_, quiet, nullptr);
}

PgRaw::~PgRaw() {
  // The statements use the connection, so they go before it is closed.
  stmts_.clear();
  if (c_) PQfinish(c_);
}

std::string PgRaw::name() const {
  int v = PQserverVersion(c_);
  // Since PostgreSQL 10 the number is the major version times 10000 plus the minor: 150001 gives
  // 15.1.
  return "PostgreSQL " + std::to_string(v / 10000) + "." + std::to_string(v % 10000);
}

Stmt& PgRaw::prepare(const std::string& sqliteText, bool keep) {
  std::string sql = dialect(sqliteText);
  // A prepared name has to be unique in its session, hence the counter.
  std::string name = "dravix_bench_" + std::to_string(++next_);
  ++gRawRoundTrips;
  // No parameter types are given: the server infers them from where each one is used, which lets
  // every value be sent as text.
  PGresult* r = PQprepare(c_, name.c_str(), sql.c_str(), 0, nullptr);
  if (PQresultStatus(r) != PGRES_COMMAND_OK) {
    std::string m = fail(c_, r, sql);
    PQclear(r);
    throw std::runtime_error(m);
  }
  PQclear(r);
  r = PQdescribePrepared(c_, name.c_str());
  // The server's own count sizes the parameter list, so the SQL text need not be searched for it.
  int params = PQresultStatus(r) == PGRES_COMMAND_OK ? PQnparams(r) : 0;
  PQclear(r);
  stmts_.push_back(std::make_unique<PgStmt>(c_, name, sql, params, keep));
  return *stmts_.back();
}

void PgRaw::exec(const std::string& sqliteText) {
  std::string sql = dialect(sqliteText);
  ++gRawRoundTrips;
  PGresult* r = PQexec(c_, sql.c_str());
  ExecStatusType s = PQresultStatus(r);
  if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) {
    std::string m = fail(c_, r, sql);
    PQclear(r);
    throw std::runtime_error(m);
  }
  PQclear(r);
}

bool PgRaw::commit() {
  ++gRawRoundTrips;
  PGresult* r = PQexec(c_, "COMMIT");
  // COMMIT in a failed transaction succeeds as a command but rolls back, and its tag is then
  // ROLLBACK. Only the tag shows that the data was really stored.
  bool ok = PQresultStatus(r) == PGRES_COMMAND_OK && std::strcmp(PQcmdStatus(r), "COMMIT") == 0;
  PQclear(r);
  return ok;
}

std::vector<std::vector<std::string>> PgRaw::rows(const std::string& sqliteText,
                                                  const std::vector<std::string>& params) {
  std::string sql = dialect(sqliteText);
  std::vector<const char*> p;
  for (const auto& s : params) p.push_back(s.c_str());
  ++gRawRoundTrips;
  // The final 0 asks for text results, unlike the prepared statements.
  PGresult* r = PQexecParams(c_, sql.c_str(), int(p.size()), nullptr, p.data(), nullptr, nullptr, 0);
  if (PQresultStatus(r) != PGRES_TUPLES_OK) {
    std::string m = fail(c_, r, sql);
    PQclear(r);
    throw std::runtime_error(m);
  }
  std::vector<std::vector<std::string>> out;
  for (int i = 0; i < PQntuples(r); ++i) {
    std::vector<std::string> row;
    // PQgetvalue gives an empty string for null, so the two cannot be told apart here.
    for (int j = 0; j < PQnfields(r); ++j) row.emplace_back(PQgetvalue(r, i, j));
    out.push_back(std::move(row));
  }
  PQclear(r);
  return out;
}

long long PgRaw::scalar(const std::string& sql) {
  auto r = rows(sql);
  // No row gives 0, and so does a null, which arrives as an empty string.
  return r.empty() || r[0].empty() ? 0 : std::atoll(r[0][0].c_str());
}

// Dropped columns stay in the catalog and system columns have numbers below 1, so both are
// filtered out. to_regclass gives null for an unknown table, which leaves no rows and leads to the
// exception.
std::vector<std::string> PgRaw::columns(const std::string& table) {
  std::vector<std::string> out;
  for (auto& r : rows("SELECT attname FROM pg_catalog.pg_attribute WHERE attrelid = to_regclass(?1) "
                      "AND attnum > 0 AND NOT attisdropped ORDER BY attnum",
                      {lower(table)}))
    out.push_back(r[0]);
  if (out.empty()) throw std::runtime_error("table " + table + " does not exist");
  return out;
}

// After success the session accepts only copy data until copyEnd has finished.
void PgRaw::copyBegin(const std::string& sql) {
  ++gRawRoundTrips;
  PGresult* r = PQexec(c_, dialect(sql).c_str());
  bool ok = PQresultStatus(r) == PGRES_COPY_IN;
  std::string m = ok ? "" : fail(c_, r, sql);
  PQclear(r);
  if (!ok) throw std::runtime_error(m);
}

// A part need not end at a row's end. Success means only that the data was queued; a bad row is
// reported by copyEnd.
void PgRaw::copyPut(const std::string& data) {
  if (PQputCopyData(c_, data.data(), int(data.size())) != 1)
    throw std::runtime_error(fail(c_, nullptr, "copy"));
}

void PgRaw::copyEnd() {
  if (PQputCopyEnd(c_, nullptr) != 1) throw std::runtime_error(fail(c_, nullptr, "copy end"));
  bool ok = true;
  std::string m;
  // Results are read until null, as the session takes no new command before that. If several
  // failed, the last message is the one thrown.
  while (PGresult* r = PQgetResult(c_)) {
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
      ok = false;
      m = fail(c_, r, "copy");
    }
    PQclear(r);
  }
  if (!ok) throw std::runtime_error(m);
}

// Without a host spec is left untouched. Port and user keep the caller's values when their
// variables are not set, and the database name is left to the caller.
bool serverFromEnvironment(db::ConnectionSpec& spec) {
  const char* host = std::getenv("DRAVIX_PG_HOST");
  if (!host || !*host) return false;
  spec.kind = db::ConnectionSpec::Kind::Server;
  spec.host = QString::fromLocal8Bit(host);
  if (const char* p = std::getenv("DRAVIX_PG_PORT")) spec.port = std::atoi(p);
  if (const char* u = std::getenv("DRAVIX_PG_USER")) spec.user = QString::fromLocal8Bit(u);
  spec.schema = db::ConnectionSpec::Schema::Create;  // the benchmark makes its stores
  return true;
}

}  // namespace bench
