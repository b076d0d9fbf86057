#pragma once
// The dataset and list classes that window headers name by pointer or
// reference only.

namespace db {
class Database;
class Dataset;
class Table;
class TableState;
}  // namespace db
namespace mem {
class MemTable;
}
namespace ui {
class Form;
class Grid;
class Navigator;
class StatusBar;
}  // namespace ui
