/*
 * Appends one row field by field, opening the table on demand and passing back the table's error.
 */
#include "tools/rows.h"

#include "platform/db/table.h"

bool AddRow(db::Table& t, RowValues values, QString* error) {
  if (!t.active() && !t.open()) {
    *error = t.lastError();
    return false;
  }
  t.append();
  for (const auto& [field, value] : values) t[field] = value;
  if (!t.post()) {
    *error = t.lastError();
    return false;
  }
  return true;
}
