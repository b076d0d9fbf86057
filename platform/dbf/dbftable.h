#pragma once
// Read-only access to a dBase / Clipper DBF file: its fields by name and
// its records by number. Text fields are code page 1250 and come back
// without the blanks that pad them.
//
// No count of the file's header is taken on trust: the header's length,
// the record length and the number of records are held against the fields
// and the file's size when it is opened, and a file that claims more than
// it holds is refused with the reason. A record that cannot be read later
// (the file changed meanwhile) is a failure with its reason, never empty
// values.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <vector>

namespace dbf {

class DbfTable {
 public:
  DbfTable() = default;
  ~DbfTable();
  DbfTable(const DbfTable&) = delete;
  DbfTable& operator=(const DbfTable&) = delete;

  // Opens the file for reading (other programs may keep it open). False
  // with the reason in error() when it is missing, no DBF file, or its
  // header does not fit what the file holds.
  bool open(const QString& path);
  void close();
  bool isOpen() const { return file_.isOpen(); }
  QString error() const { return error_; }

  // Every record, deleted ones included.
  int recordCount() const { return isOpen() ? records_ : 0; }
  // Reads record (0-based) for the accessors below; false with the reason
  // in error() when it is outside the file or cannot be read.
  bool read(int record);

  // Of the record read last; nothing before a record was read.
  bool isDeleted() const;
  QStringList fieldNames() const;
  int fieldIndex(const QString& name) const;  // -1 when absent; letter case ignored
  QString asString(int field) const;          // "" for a field that is not there
  double asFloat(int field) const;            // 0 for no number

 private:
  struct Field {
    QString name;
    char type;
    int offset, width;
  };
  bool refuse(const QString& why);

  QFile file_;
  QString error_;
  std::vector<Field> fields_;
  int records_ = 0;
  int headerLength_ = 0, recordLength_ = 0;
  QByteArray record_;  // the record read last
};

}  // namespace dbf
