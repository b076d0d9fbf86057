#pragma once
// The price lists "A" to "E" and the card prices they select: SOR_PC1 to
// SOR_PC5 of the item card. A letter is taken exactly (upper case, one
// character); what a caller does with any other letter is its own.

#include <QString>

namespace ceniky {

inline constexpr int kPocet = 5;

// 0 to 4 for "A" to "E"; -1 for any other text.
inline int Index(const QString& pismeno) {
  if (pismeno.size() != 1) return -1;
  const int i = pismeno.at(0).unicode() - u'A';
  return i >= 0 && i < kPocet ? i : -1;
}

// The card's price field of the i-th price list (0 to 4). The names are
// made once: a cursor finds a field it was asked for by the same text
// without looking its name up again.
inline QString PoleCeny(int i) {
  static const QString pole[kPocet] = {QStringLiteral("SOR_PC1"), QStringLiteral("SOR_PC2"),
                                       QStringLiteral("SOR_PC3"), QStringLiteral("SOR_PC4"),
                                       QStringLiteral("SOR_PC5")};
  return i >= 0 && i < kPocet ? pole[i] : QStringLiteral("SOR_PC%1").arg(i + 1);
}

// The card's price field of a letter; jinak for any other text.
inline QString PoleCeny(const QString& pismeno, const QString& jinak = QString()) {
  const int i = Index(pismeno);
  return i < 0 ? jinak : PoleCeny(i);
}

}  // namespace ceniky
