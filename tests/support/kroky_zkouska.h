#pragma once
// The long steps broken off and slowed down as the tests need them, through
// the part mechanism's hooks: the program itself has neither.

#include <QString>
#include <QThread>
#include <memory>

#include "core/dlouhe_kroky.h"
#include "platform/db/dataset.h"

namespace kroky {

inline constexpr const char* kPreruseno = "krok byl přerušen";

// After this many more parts begun and committed (counted over all steps)
// the next part fails before it starts, with the reason kPreruseno, once;
// 0: never.
inline void NastavPreruseni(int poCastech) {
  if (poCastech <= 0) {
    NastavPredCasti({});
    return;
  }
  auto zbyva = std::make_shared<int>(poCastech + 1);
  NastavPredCasti([zbyva] {
    if (*zbyva > 0 && --*zbyva == 0) throw db::Error(QString::fromUtf8(kPreruseno));
  });
}

// Each part holds its transaction this many milliseconds longer; 0: not.
inline void NastavZdrzeni(int ms) {
  if (ms <= 0) {
    NastavPredPotvrzenim({});
    return;
  }
  NastavPredPotvrzenim([ms] { QThread::msleep((unsigned long)ms); });
}

}  // namespace kroky
