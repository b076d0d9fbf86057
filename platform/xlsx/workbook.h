#pragma once
// Spreadsheet workbooks (.xlsx) written by libxlsxwriter: sheets of cells
// filled from A1, or whole datasets (a heading row of the field labels,
// then one row per row of the dataset in its current order). Nothing is
// written until save(); a failed save leaves an existing file as it was.
//
//   xlsx::Workbook wb(path);
//   xlsx::addDataset(wb, "Sestava", table);
//   if (!wb.save(&error)) ...

#include <QDate>
#include <QString>
#include <QVariant>
#include <memory>

namespace db {
class Dataset;
}

namespace xlsx {

class Workbook {
 public:
  explicit Workbook(const QString& path);
  ~Workbook();
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  QString path() const { return path_; }
  // A new sheet; the name is made valid for a sheet (31 characters, no
  // []:*?/\) and unique. Returns its number (0, 1, ...).
  int addSheet(const QString& name);
  int sheetCount() const;
  QString sheetName(int sheet) const;
  // A cell of a sheet (row and column from 0): text, number, date or
  // Boolean by the value's type; a null value leaves the cell empty. A
  // number is kept to the 15 significant digits the system shows.
  void write(int sheet, int row, int column, const QVariant& value);
  // A number with fixed decimals: rounded to them (half away from zero, as
  // a print rounds it) and shown with them ("0.00" for 2).
  void writeNumber(int sheet, int row, int column, double value, int decimals);
  void setColumnWidth(int sheet, int column, double characters);

  // Writes the file. False with the reason in *error.
  bool save(QString* error = nullptr);

 private:
  struct Impl;
  QString path_;
  std::unique_ptr<Impl> d_;
};

// Writes the dataset into a new sheet: the field labels (the field name
// where a field has none) in row 1, then every row of the dataset in its
// current order within its range; calculated fields with their values,
// lookup and hidden fields left out. A number field whose display format
// has fixed decimals ("#,##0.00") is written rounded to them with a number
// format of them, as the reports print it; dates are date cells. The
// dataset's position is kept. Returns the number of rows written.
int addDataset(Workbook& wb, const QString& sheetName, db::Dataset& ds);

}  // namespace xlsx
