#include "platform/dbf/dbftable.h"

#include <shapefil.h>

#include <QFile>
#include <QFileInfo>

#include "platform/text/cp1250.h"

namespace dbf {

namespace {
DBFHandle h(void* p) { return static_cast<DBFHandle>(p); }
}  // namespace

DbfTable::~DbfTable() { close(); }

bool DbfTable::open(const QString& path) {
  close();
  error_.clear();
  if (!QFileInfo(path).isFile()) {
    error_ = QStringLiteral("Soubor %1 neexistuje").arg(path);
    return false;
  }
  handle_ = DBFOpen(QFile::encodeName(path).constData(), "rb");
  if (!handle_) {
    error_ = QStringLiteral("Soubor %1 není čitelný soubor DBF").arg(path);
    return false;
  }
  return true;
}

void DbfTable::close() {
  if (handle_) DBFClose(h(handle_));
  handle_ = nullptr;
}

int DbfTable::recordCount() const { return handle_ ? DBFGetRecordCount(h(handle_)) : 0; }

bool DbfTable::isDeleted(int record) const {
  return handle_ && DBFIsRecordDeleted(h(handle_), record);
}

QStringList DbfTable::fieldNames() const {
  QStringList names;
  if (!handle_) return names;
  for (int i = 0; i < DBFGetFieldCount(h(handle_)); ++i) {
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    DBFGetFieldInfo(h(handle_), i, name, nullptr, nullptr);
    names << QString::fromLatin1(name).trimmed();
  }
  return names;
}

int DbfTable::fieldIndex(const QString& name) const {
  const QStringList names = fieldNames();
  for (int i = 0; i < names.size(); ++i)
    if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString DbfTable::asString(int record, int field) const {
  if (!handle_ || field < 0 || record < 0 || record >= recordCount()) return QString();
  const char* s = DBFReadStringAttribute(h(handle_), record, field);
  if (!s) return QString();
  return text::fromCp1250(QByteArray(s)).trimmed();
}

double DbfTable::asFloat(int record, int field) const {
  if (!handle_ || field < 0 || record < 0 || record >= recordCount()) return 0;
  return DBFReadDoubleAttribute(h(handle_), record, field);
}

}  // namespace dbf
