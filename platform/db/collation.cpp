/*
 * Compares two strings in Czech order and returns -1, 0 or 1, for UTF-16 and UTF-8 input. Both
 * variants share one ICU collator, and the SQLite callback forwards to the UTF-8 one. Without the
 * collator they compare raw units, where letter case does count.
 */
#include "platform/db/collation.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>

namespace db {
namespace {
// Opened on first use and kept for the life of the process; a failed opening is remembered as null
// and not tried again.
UCollator* collator() {
  static UCollator* c = [] {
    UErrorCode st = U_ZERO_ERROR;
    UCollator* col = ucol_open("cs", &st);
    if (U_FAILURE(st)) return static_cast<UCollator*>(nullptr);
    // Letter case does not count: searches type names in capitals.
    ucol_setStrength(col, UCOL_SECONDARY);
    return col;
  }();
  return c;
}

int sign(UCollationResult r) { return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0; }
}  // namespace

int czechCompareUtf16(const char16_t* a, std::ptrdiff_t alen, const char16_t* b,
                      std::ptrdiff_t blen) {
  UCollator* c = collator();
  if (!c) {
    // Without the ICU data: the order of the code units.
    const std::ptrdiff_t n = std::min(alen, blen);
    for (std::ptrdiff_t i = 0; i < n; ++i)
      if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    // With an equal beginning the shorter string comes first: "ab" against "abc" gives -1.
    return alen < blen ? -1 : alen > blen ? 1 : 0;
  }
  return sign(ucol_strcoll(c, reinterpret_cast<const UChar*>(a), int32_t(alen),
                           reinterpret_cast<const UChar*>(b), int32_t(blen)));
}

int czechCompareUtf8(const char* a, int alen, const char* b, int blen) {
  UCollator* c = collator();
  if (!c) {
    const int n = std::min(alen, blen);
    // Lengths are in bytes; an empty side skips memcmp and the lengths decide.
    const int r = n > 0 ? std::memcmp(a, b, size_t(n)) : 0;
    return r != 0 ? (r < 0 ? -1 : 1) : (alen < blen ? -1 : alen > blen ? 1 : 0);
  }
  UErrorCode st = U_ZERO_ERROR;
  return sign(ucol_strcollUTF8(c, a, alen, b, blen, &st));
}

int czechCollateSqlite(void*, int alen, const void* a, int blen, const void* b) {
  return czechCompareUtf8(static_cast<const char*>(a), alen, static_cast<const char*>(b), blen);
}

}  // namespace db
