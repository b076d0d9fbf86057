/*
 * Turns a DBF file into field descriptions and single raw records. open() checks the header
 * against the file's size and builds the field list, and each failure there closes the file again.
 * read() then seeks straight to one record and keeps its bytes, and the accessors cut and decode
 * their field from those bytes on each call. So open() must succeed before read(), and read()
 * before any value is asked for; a failed read() leaves the accessors with empty text, 0 and "not
 * deleted".
 */
#include "platform/dbf/dbftable.h"

#include <QFileInfo>
#include <QLocale>
#include <limits>

#include "platform/text/cp1250.h"

namespace dbf {

namespace {

constexpr int kHeader = 32;      // the file's header before the field descriptors
constexpr int kDescriptor = 32;  // one field descriptor
constexpr char kTerminator = 0x0d;

// Least significant byte first: the bytes 34 12 (hex) give 0x1234. The cast to quint8 keeps a byte
// above 0x7f from being sign-extended into the higher ones.
quint32 le(const QByteArray& b, int at, int bytes) {
  quint32 v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | quint8(b[at + i]);
  return v;
}

}  // namespace

DbfTable::~DbfTable() { close(); }

// Drops the fields gathered so far along with the file, so a refused file leaves no half-built
// table. The reason survives because close() does not touch error_.
bool DbfTable::refuse(const QString& why) {
  error_ = why;
  close();
  return false;
}

bool DbfTable::open(const QString& path) {
  close();
  error_.clear();
  if (!QFileInfo(path).isFile()) {
    error_ = QStringLiteral("Soubor %1 neexistuje").arg(path);
    return false;
  }
  file_.setFileName(path);
  // Unbuffered: a record is read as the file holds it at that moment.
  if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
    return refuse(QStringLiteral("Soubor %1 nelze otevřít: %2").arg(path, file_.errorString()));
  const qint64 size = file_.size();
  auto damaged = [&](const QString& what) {
    return refuse(QStringLiteral("Soubor %1 není čitelný soubor DBF: %2").arg(path, what));
  };
  // 33 bytes at least: the fixed header and the terminator that ends the descriptors.
  if (size < kHeader + 1)
    return damaged(QStringLiteral("má jen %1 bajtů, hlavička souboru DBF jich má nejméně %2")
                       .arg(size)
                       .arg(kHeader + 1));
  const QByteArray head = file_.read(kHeader);
  if (head.size() != kHeader)
    return refuse(QStringLiteral("Soubor %1 nelze přečíst: %2").arg(path, file_.errorString()));
  const quint32 records = le(head, 4, 4);
  const int headerLength = int(le(head, 8, 2));
  const int recordLength = int(le(head, 10, 2));
  if (headerLength < kHeader + 1 || headerLength > size)
    return damaged(QStringLiteral("hlavička udává svou délku %1 bajtů, soubor má %2 bajtů")
                       .arg(headerLength)
                       .arg(size));
  const QByteArray descriptors = file_.read(headerLength - kHeader);
  if (descriptors.size() != headerLength - kHeader)
    return refuse(QStringLiteral("Soubor %1 nelze přečíst: %2").arg(path, file_.errorString()));

  // The fields up to the terminator, each in its place of the record after
  // the deletion mark; a text field of Clipper keeps a second byte of width.
  int offset = 1;
  int at = 0;
  // With a header of 97 bytes, 65 remain here: descriptors at 0 and 32, the terminator at 64. The
  // size test comes first, so a header without a terminator ends the loop instead of being read
  // past its end.
  for (; at + kDescriptor <= descriptors.size() && descriptors[at] != kTerminator; at += kDescriptor) {
    const QByteArray d = descriptors.mid(at, kDescriptor);
    Field f;
    const QByteArray name = d.left(11);
    // The name takes 11 bytes and ends at the first NUL, or fills them all when there is none.
    f.name = QString::fromLatin1(name.left(name.indexOf('\0') < 0 ? 11 : name.indexOf('\0'))).trimmed();
    f.type = d[11];
    // For a text field bytes 16 and 17 form one number, so 2C 01 (hex) means 300 characters; for
    // other types byte 16 alone is the width.
    f.width = f.type == 'C' ? int(le(d, 16, 2)) : quint8(d[16]);
    f.offset = offset;
    if (f.width <= 0) return damaged(QStringLiteral("pole %1 má délku 0").arg(f.name));
    offset += f.width;
    fields_.push_back(f);
  }
  if (fields_.empty()) return damaged(QStringLiteral("hlavička nepopisuje žádné pole"));
  if (at >= descriptors.size() || descriptors[at] != kTerminator)
    return damaged(QStringLiteral("popis polí v hlavičce nekončí"));
  // Also guards the division below: with at least one field of width 1 or more, offset is at least
  // 2 here, so recordLength cannot be 0.
  if (offset > recordLength)
    return damaged(QStringLiteral("pole záznamu mají %1 bajtů, hlavička udává délku záznamu %2 bajtů")
                       .arg(offset)
                       .arg(recordLength));
  // Every record the header counts must be there whole.
  const qint64 holds = (size - headerLength) / recordLength;
  // For 1000 bytes, a header of 97 and records of 50, 903 / 50 gives 18 whole records, so a count
  // of 19 is refused. Bytes left over after the last record are accepted.
  if (qint64(records) > holds)
    return damaged(QStringLiteral("hlavička udává %1 záznamů po %2 bajtech, soubor jich obsahuje "
                                  "celých jen %3")
                       .arg(records)
                       .arg(recordLength)
                       .arg(holds));
  // A file of more than 4 GB could hold more records than a record number
  // counts.
  if (qint64(records) > std::numeric_limits<int>::max())
    return damaged(QStringLiteral("hlavička udává %1 záznamů, číst lze nejvýše %2")
                       .arg(records)
                       .arg(std::numeric_limits<int>::max()));
  records_ = int(records);
  headerLength_ = headerLength;
  recordLength_ = recordLength;
  return true;
}

void DbfTable::close() {
  if (file_.isOpen()) file_.close();
  fields_.clear();
  records_ = headerLength_ = recordLength_ = 0;
  record_.clear();
}

// The previous record is dropped first, so a failure never leaves its values to be taken for the
// new one's.
bool DbfTable::read(int record) {
  record_.clear();
  if (!isOpen() || record < 0 || record >= records_) {
    // Messages count records from 1, the parameter from 0.
    error_ = QStringLiteral("Soubor %1 nemá záznam %2").arg(file_.fileName()).arg(record + 1);
    return false;
  }
  // Widened before multiplying, since the position in a large file can exceed an int. Record 2
  // after a header of 97 with records of 50 starts at 197.
  const qint64 at = headerLength_ + qint64(record) * recordLength_;
  QByteArray r;
  if (file_.seek(at)) r = file_.read(recordLength_);
  if (r.size() != recordLength_) {
    error_ = QStringLiteral("Soubor %1 nelze přečíst: záznam %2 %3")
                 .arg(file_.fileName())
                 .arg(record + 1)
                 .arg(file_.error() == QFileDevice::NoError
                          ? QStringLiteral("není celý (soubor se mezitím změnil)")
                          : QStringLiteral("nelze načíst: ") + file_.errorString());
    return false;
  }
  record_ = r;
  return true;
}

// Byte 0 of a record is the deletion mark, which is why field offsets start at 1.
bool DbfTable::isDeleted() const { return !record_.isEmpty() && record_[0] == '*'; }

QStringList DbfTable::fieldNames() const {
  QStringList names;
  for (const Field& f : fields_) names << f.name;
  return names;
}

// When two fields share a name, the first one is found.
int DbfTable::fieldIndex(const QString& name) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

QString DbfTable::asString(int field) const {
  if (record_.isEmpty() || field < 0 || field >= int(fields_.size())) return QString();
  const Field& f = fields_[size_t(field)];
  // Cut at a NUL before decoding, so whatever follows it within the field is ignored.
  QByteArray v = record_.mid(f.offset, f.width);
  const int nul = v.indexOf('\0');
  if (nul >= 0) v.truncate(nul);
  return text::fromCp1250(v).trimmed();
}

double DbfTable::asFloat(int field) const {
  bool ok = false;
  // The C locale makes the decimal point independent of the user's settings: "12.50" gives 12.5
  // everywhere.
  const double v = QLocale::c().toDouble(asString(field), &ok);
  return ok ? v : 0;
}

}  // namespace dbf
