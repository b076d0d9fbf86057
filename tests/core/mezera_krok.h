#pragma once
// The step the pause tests run: n parts of one row each of KRK, each row
// naming the step ("krok") and its number.

#include <QString>

#include "core/dlouhe_kroky.h"
#include "platform/db/dataset.h"
#include "platform/db/table.h"

inline kroky::Plneni RadkyKroku(db::Table& t, int& i, int n) {
  kroky::Plneni p;
  p.zbyva = [&i, n] { return i < n; };
  p.polozka = [&t, &i] {
    t.append();
    t[QStringLiteral("KRK_KDO")] = QStringLiteral("krok");
    t[QStringLiteral("KRK_CIS")] = ++i;
    if (!t.post()) throw db::Error(t.lastError());
  };
  return p;
}
