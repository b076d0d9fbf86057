#pragma once
// A plain SQLite connection on the store file, for the baselines and for
// filling the store. Errors throw: a benchmark cannot go on without them.

#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

struct Column {
  std::string name;
  std::string type;  // declared type: TEXT, REAL, INTEGER, BLOB
};

class RawDb {
 public:
  RawDb() = default;
  ~RawDb();
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  // Opens the file with the settings the embedded engine uses (WAL,
  // synchronous FULL, the "CZ" collation).
  void open(const std::string& file);
  void close();
  sqlite3* handle() const { return db_; }

  void exec(const std::string& sql);
  // A statement owned by the connection (finalised on close).
  sqlite3_stmt* prepare(const std::string& sql);

  // Columns of a table in stored order (PRAGMA table_info).
  std::vector<Column> columns(const std::string& table);
  // "c1", "c2", ... of every column, quoted, for a SELECT list.
  std::string selectList(const std::string& table);
  long long scalar(const std::string& sql);

 private:
  sqlite3* db_ = nullptr;
  std::vector<sqlite3_stmt*> stmts_;
};

std::string quote(const std::string& ident);

// Reads every column of the current row as the cursor has to (texts as
// bytes, numbers as numbers); returns a checksum so nothing is optimised out.
inline double readAllColumns(sqlite3_stmt* st) {
  double sum = 0;
  const int n = sqlite3_column_count(st);
  for (int i = 0; i < n; ++i) {
    switch (sqlite3_column_type(st, i)) {
      case SQLITE_INTEGER: sum += double(sqlite3_column_int64(st, i)); break;
      case SQLITE_FLOAT: sum += sqlite3_column_double(st, i); break;
      case SQLITE_TEXT:
        sqlite3_column_text(st, i);
        sum += sqlite3_column_bytes(st, i);
        break;
      case SQLITE_BLOB:
        sqlite3_column_blob(st, i);
        sum += sqlite3_column_bytes(st, i);
        break;
      default: break;
    }
  }
  return sum;
}

inline void bindText(sqlite3_stmt* st, int i, const std::string& s) {
  sqlite3_bind_text(st, i, s.data(), int(s.size()), SQLITE_STATIC);
}

inline void check(int rc, int want, sqlite3* db, const char* what) {
  if (rc != want)
    throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "?"));
}

}  // namespace bench
