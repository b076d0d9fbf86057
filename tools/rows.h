#pragma once
// Rows written straight into a table by the installation tools (the first
// rows of a new store and the sample firm).

#include <QString>
#include <QVariant>
#include <initializer_list>
#include <utility>

namespace db {
class Table;
}

// The values of one new row: field names and their values.
using RowValues = std::initializer_list<std::pair<const char*, QVariant>>;
// Appends a row to t (opened first when closed); false with the store's
// reason in *error.
bool AddRow(db::Table& t, RowValues values, QString* error);
