#pragma once
// Read-only access to a dBase / Clipper DBF file (the dBase reader of the
// shapelib library): its fields by name and its records by number. Text
// fields are code page 1250 and come back without the blanks that pad them.

#include <QString>
#include <QStringList>

namespace dbf {

class DbfTable {
 public:
  DbfTable() = default;
  ~DbfTable();
  DbfTable(const DbfTable&) = delete;
  DbfTable& operator=(const DbfTable&) = delete;

  // Opens the file for reading (other programs may keep it open). False
  // with the reason in error() when it is missing or no DBF file.
  bool open(const QString& path);
  void close();
  bool isOpen() const { return handle_ != nullptr; }
  QString error() const { return error_; }

  // Every record, deleted ones included.
  int recordCount() const;
  bool isDeleted(int record) const;

  QStringList fieldNames() const;
  int fieldIndex(const QString& name) const;  // -1 when absent; letter case ignored
  QString asString(int record, int field) const;
  double asFloat(int record, int field) const;

 private:
  void* handle_ = nullptr;
  QString error_;
};

}  // namespace dbf
