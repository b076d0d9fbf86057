#pragma once
// Czech alphabetical order (ICU "cs"): "Cihla" < "Čáp" < "Dub", "Hora" < "Chata".
// Letter case does not count ("ČÁP" equals "Čáp"); accents do.

#include <QString>

namespace db {

int czechCompare(QStringView a, QStringView b);
inline int czechCompare(const QString& a, const QString& b) {
  return czechCompare(QStringView(a), QStringView(b));
}
int czechCompareUtf8(const char* a, int alen, const char* b, int blen);

}  // namespace db
