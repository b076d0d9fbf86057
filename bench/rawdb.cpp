/*
 * Wraps one SQLite connection: open sets up the collation and durability settings, and the other
 * methods run SQL on its handle, so it must come first. Statements from prepare are kept in a list
 * until close or the destructor finalises them, and a caller must not use one after that. The
 * column and scalar queries finalise their own.
 */
#include "bench/rawdb.h"

#include <cstdlib>

#include "platform/db/collation.h"

namespace bench {
namespace {
int czCollate(void*, int alen, const void* a, int blen, const void* b) {
  return db::czechCompareUtf8(static_cast<const char*>(a), alen, static_cast<const char*>(b), blen);
}
}  // namespace

std::string quote(const std::string& ident) {
  std::string r = "\"";
  for (char c : ident) {
    // An inner quote is doubled: a"b becomes "a""b".
    if (c == '"') r += '"';
    r += c;
  }
  return r + "\"";
}

RawDb::~RawDb() { close(); }

void RawDb::open(const std::string& file) {
  close();
  // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database. NOMUTEX means
  // threads must not use the connection at the same time.
  int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // The handle can exist even after a failed open and owns the message, so the text is copied
    // before close().
    std::string m = db_ ? sqlite3_errmsg(db_) : "out of memory";
    close();
    throw std::runtime_error("cannot open " + file + ": " + m);
  }
  sqlite3_busy_timeout(db_, 10000);
  sqlite3_create_collation_v2(db_, "CZ", SQLITE_UTF8, nullptr, czCollate, nullptr);
  exec("PRAGMA journal_mode=WAL");
  exec("PRAGMA synchronous=FULL");
  // For trying settings on the baseline only: "PRAGMA mmap_size=268435456; ..."
  if (const char* extra = std::getenv("DRAVIX_BENCH_RAW_PRAGMAS")) exec(extra);
}

void RawDb::close() {
  // Statements go first: sqlite3_close_v2 would keep the connection alive until the last one is
  // finalised.
  for (auto* st : stmts_) sqlite3_finalize(st);
  stmts_.clear();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void RawDb::exec(const std::string& sql) {
  char* e = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &e) != SQLITE_OK) {
    std::string m = e ? e : "error";
    sqlite3_free(e);
    throw std::runtime_error(m + " [" + sql + "]");
  }
}

sqlite3_stmt* RawDb::prepare(const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v3(db_, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st,
                         nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " [" + sql + "]");
  stmts_.push_back(st);
  return st;
}

std::vector<Column> RawDb::columns(const std::string& table) {
  std::vector<Column> r;
  sqlite3_stmt* st = nullptr;
  std::string sql = "PRAGMA table_info(" + quote(table) + ")";
  check(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr), SQLITE_OK, db_, "table_info");
  while (sqlite3_step(st) == SQLITE_ROW)
    r.push_back({reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                 reinterpret_cast<const char*>(sqlite3_column_text(st, 2))});
  sqlite3_finalize(st);
  if (r.empty()) throw std::runtime_error("table " + table + " does not exist");
  return r;
}

std::string RawDb::selectList(const std::string& table) {
  std::string s;
  for (const auto& c : columns(table)) {
    if (!s.empty()) s += ", ";
    s += quote(c.name);
  }
  return s;
}

long long RawDb::scalar(const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  check(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr), SQLITE_OK, db_, sql.c_str());
  // No row and a NULL value both give 0.
  long long v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
  sqlite3_finalize(st);
  return v;
}

}  // namespace bench
