#pragma once
// Czech alphabetical order (ICU "cs"): "Cihla" < "Čáp" < "Dub", "Hora" < "Chata".
// Letter case does not count ("ČÁP" equals "Čáp"); accents do.
//
// The name indexes of the embedded store keep this order under the collation
// name "CZ". The same code is built into the program and into the loadable
// SQLite extension dravix_cz, so that the standard sqlite3 shell reads and
// checks a store in exactly the program's order. This file uses nothing of
// Qt but the inline wrappers below.

#include <QString>
#include <cstddef>

namespace db {

// The name the store's indexes give the collation.
inline constexpr char kCzechCollationName[] = "CZ";

int czechCompareUtf16(const char16_t* a, std::ptrdiff_t alen, const char16_t* b,
                      std::ptrdiff_t blen);
int czechCompareUtf8(const char* a, int alen, const char* b, int blen);
// The comparison as SQLite calls a collation registered for SQLITE_UTF8.
int czechCollateSqlite(void* unused, int alen, const void* a, int blen, const void* b);

inline int czechCompare(QStringView a, QStringView b) {
  return czechCompareUtf16(a.utf16(), a.size(), b.utf16(), b.size());
}
inline int czechCompare(const QString& a, const QString& b) {
  return czechCompare(QStringView(a), QStringView(b));
}

}  // namespace db
