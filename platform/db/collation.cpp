#include "platform/db/collation.h"

#include <unicode/ucol.h>

namespace db {
namespace {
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
}  // namespace

int czechCompare(QStringView a, QStringView b) {
  UCollator* c = collator();
  if (!c) return a.compare(b);
  UCollationResult r = ucol_strcoll(c, reinterpret_cast<const UChar*>(a.utf16()), a.size(),
                                    reinterpret_cast<const UChar*>(b.utf16()), b.size());
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

int czechCompareUtf8(const char* a, int alen, const char* b, int blen) {
  UCollator* c = collator();
  if (!c) {
    int n = std::min(alen, blen);
    int r = memcmp(a, b, n);
    return r != 0 ? (r < 0 ? -1 : 1) : (alen < blen ? -1 : alen > blen ? 1 : 0);
  }
  UErrorCode st = U_ZERO_ERROR;
  UCollationResult r = ucol_strcollUTF8(c, a, alen, b, blen, &st);
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

}  // namespace db
