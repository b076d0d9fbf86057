#pragma once
// The baseline side of the cases: plain statements on the same store as the
// table layer, on either engine (SQLite through its C library, the server
// through libpq). Statements are written once, in SQLite's form ("Name"
// quoted, ?N parameters, COLLATE CZ); on the server they are turned into its
// form (names in lower case, $N, the server's Czech collation). Errors
// throw: a benchmark cannot go on without its baseline.

#include <QDate>
#include <QTime>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/database.h"

struct pg_conn;

namespace bench {

class RawDb;

// One value read back for restoring it (the server gives its text form).
struct Val {
  enum Kind { Null, Int, Real, Text } kind = Null;
  long long i = 0;
  double d = 0;
  std::string s;
  bool operator==(const Val& o) const {
    return kind == o.kind && i == o.i && (d == o.d || (d != d && o.d != o.d)) && s == o.s;
  }
};

class Stmt {
 public:
  virtual ~Stmt() = default;
  // Parameters, numbered from 1.
  virtual void text(int i, const std::string& v) = 0;
  virtual void integer(int i, long long v) = 0;
  virtual void real(int i, double v) = 0;
  virtual void date(int i, const QDate& d) = 0;
  virtual void time(int i, const QTime& t) = 0;
  virtual void value(int i, const Val& v) = 0;
  // Runs the statement and reads every column of every row, as a client has
  // to; returns the rows read (0 for a write) or -1 when it failed. sink
  // receives a checksum of what was read.
  virtual long run(double& sink) = 0;
  long run() {
    double s = 0;
    return run(s);
  }
  // The same for a result too large to hold at once (a full scan).
  virtual long stream(double& sink) { return run(sink); }
  // After run(): rows changed by a write, and values of the rows read when
  // the statement was prepared to keep them.
  virtual long changes() const = 0;
  virtual double number(int row, int col) const = 0;
  virtual Val get(int row, int col) const = 0;
  // Lets go of the values kept (statements live as long as the connection).
  virtual void clear() = 0;
};

// Order of a baseline statement, written as the table layer orders: null
// first (on the server said explicitly, as its indexes are built so).
struct Ord {
  std::string col;
  bool desc = false;
  bool czech = false;
  bool identity = false;  // the row identity as such (never null: no null order)
};
inline Ord asc(const std::string& c) { return {c}; }
inline Ord dsc(const std::string& c) { return {c, true}; }
inline Ord cz(const std::string& c) { return {c, false, true}; }
inline Ord ident(const std::string& c) { return {c, false, false, true}; }

class Raw {
 public:
  virtual ~Raw() = default;
  virtual bool server() const = 0;
  virtual std::string name() const = 0;  // "SQLite 3.40.1", "PostgreSQL 15.1"
  // A statement owned by the connection; keep: hold the values of the rows read.
  virtual Stmt& prepare(const std::string& sql, bool keep = false) = 0;
  virtual void exec(const std::string& sql) = 0;
  virtual long long scalar(const std::string& sql) = 0;
  // Column names of a table in stored order.
  virtual std::vector<std::string> columns(const std::string& table) = 0;
  // The writer transaction of the engine (BEGIN IMMEDIATE on SQLite).
  virtual void beginWrite() = 0;
  virtual bool commit() = 0;

  // "c1", "c2", ... of every column, quoted, for a SELECT list.
  std::string selectList(const std::string& table);
  std::string orderBy(const std::vector<Ord>& cols) const;
  // Statement text in this engine's form.
  std::string dialect(const std::string& sqliteText) const;
};

// The baseline on the store file, on the connection of a RawDb.
std::unique_ptr<Raw> sqliteBaseline(RawDb& db);

// A libpq session on a server store, addressed as the table layer addresses it.
class PgRaw : public Raw {
 public:
  explicit PgRaw(const db::ConnectionSpec& spec);
  ~PgRaw() override;
  bool server() const override { return true; }
  std::string name() const override;
  Stmt& prepare(const std::string& sql, bool keep = false) override;
  void exec(const std::string& sql) override;
  long long scalar(const std::string& sql) override;
  std::vector<std::string> columns(const std::string& table) override;
  void beginWrite() override { exec("BEGIN"); }
  bool commit() override;
  // Rows of text (single column) of a query with text parameters.
  std::vector<std::vector<std::string>> rows(const std::string& sql,
                                             const std::vector<std::string>& params = {});
  // COPY ... FROM STDIN in text form: begin, data in parts, end.
  void copyBegin(const std::string& sql);
  void copyPut(const std::string& data);
  void copyEnd();
  pg_conn* handle() const { return c_; }

 private:
  pg_conn* c_ = nullptr;
  std::vector<std::unique_ptr<Stmt>> stmts_;
  int next_ = 0;
};

// How many times the raw libpq sessions have waited for the server's answer.
unsigned long long rawRoundTrips();

// The server named by DRAVIX_PG_HOST / DRAVIX_PG_PORT / DRAVIX_PG_USER;
// false when DRAVIX_PG_HOST is not set.
bool serverFromEnvironment(db::ConnectionSpec& spec);

}  // namespace bench
