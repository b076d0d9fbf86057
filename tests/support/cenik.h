#pragma once
// Price lists of the tests' stores.

#include <gtest/gtest.h>

#include <QString>

#include "platform/db/table.h"

// The prices of the price list kod include VAT.
inline void CenikSDph(db::Database& db, const char* kod) {
  db::Table t(db, QStringLiteral("CEN"));
  ASSERT_TRUE(t.open());
  t.setIndex(QStringLiteral("KOD"));
  ASSERT_TRUE(t.findKey({QString::fromLatin1(kod)}));
  t.edit();
  t["CEN_DPH"] = true;
  ASSERT_TRUE(t.post());
}
