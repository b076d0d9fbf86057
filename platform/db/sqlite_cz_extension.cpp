// The store's Czech collation "CZ" as a loadable extension of SQLite, for
// the standard sqlite3 shell and any other program on the SQLite library:
//
//   sqlite3 0001/dravix.db
//   sqlite> .load build/app/libdravix_cz
//   sqlite> PRAGMA integrity_check;
//
// Built from the program's own comparison (collation.cpp), so an index
// written by either orders its keys the same.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "platform/db/collation.h"

#if defined(_WIN32)
#define DRAVIX_EXPORT __declspec(dllexport)
#else
#define DRAVIX_EXPORT __attribute__((visibility("default")))
#endif

extern "C" DRAVIX_EXPORT int sqlite3_extension_init(sqlite3* db, char** error,
                                                    const sqlite3_api_routines* api) {
  (void)error;
  SQLITE_EXTENSION_INIT2(api);
  return sqlite3_create_collation_v2(db, db::kCzechCollationName, SQLITE_UTF8, nullptr,
                                     db::czechCollateSqlite, nullptr);
}

// The entry point SQLite looks for first under the file name "libdravix_cz".
extern "C" DRAVIX_EXPORT int sqlite3_dravixcz_init(sqlite3* db, char** error,
                                                   const sqlite3_api_routines* api) {
  return sqlite3_extension_init(db, error, api);
}
