/*
 * Describes tables as data: a chain of TableBuilder calls fills one TableDef, whose methods then
 * give its physical name, the positions of its fields and a hash of its stored shape. The
 * builder's methods return the builder itself, and hidden() and secret() change the field added
 * last, so their place in the chain matters. Field titles come from a field's label or from two
 * hooks shared by the whole process, which stay empty until set.
 */
#include "platform/db/schema.h"

#include <QCryptographicHash>

namespace db {

// With prefix "ab" and branch code "01" a PerFirm table is "ab01"; the other kinds ignore
// branchCode.
QString TableDef::physicalName(const QString& branchCode) const {
  return kind == TableKind::PerFirm ? prefix + branchCode : fixedName;
}

int TableDef::fieldIndex(const QString& name) const {
  // Names are mostly asked as declared: the exact comparison first (no two
  // fields of a table differ only by case: on the server they would be one
  // column), the one that ignores case only for the rest.
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name == name) return int(i);
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
  // Callers must test for -1 before they use the result as a position in fields.
  return -1;
}

// The pointer leads into indexes, so it holds only while this definition lives and its indexes are
// not changed.
const IndexDef* TableDef::index(const QString& name) const {
  for (const auto& ix : indexes)
    if (ix.name.compare(name, Qt::CaseInsensitive) == 0) return &ix;
  return nullptr;
}

int TableDef::autoIncField() const {
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].type == FieldType::AutoInc && fields[i].isStored()) return int(i);
  return -1;
}

// Field and index order count, while labels, display formats and fields that are not stored leave
// the hash as it is. Any change to the text fed in here changes the hash of unchanged tables too.
quint32 TableDef::shapeHash() const {
  QCryptographicHash h(QCryptographicHash::Sha1);
  for (const auto& f : fields) {
    if (!f.isStored()) continue;
    h.addData(f.name.toUtf8());
    // The type goes in as its enum number, so renumbering FieldType changes the hashes: type 2
    // with size 40 adds "2:40;".
    h.addData(QByteArray::number(int(f.type)) + ":" + QByteArray::number(f.size) + ";");
  }
  for (const auto& ix : indexes) {
    h.addData(ix.name.toUtf8() + (ix.unique ? "!" : "") + "(");
    for (const auto& f : ix.fields)
      h.addData(f.field.toUtf8() + (f.descending ? "-" : "+") +
                QByteArray::number(int(f.collation)) + ",");
    h.addData(")");
  }
  QByteArray r = h.result();
  // The first four digest bytes, highest first: 12 34 56 78 (hex) give 0x12345678. Without the
  // uchar casts a byte from 0x80 up could be sign-extended and set all the bits above it.
  return (quint32(uchar(r[0])) << 24) | (quint32(uchar(r[1])) << 16) |
         (quint32(uchar(r[2])) << 8) | quint32(uchar(r[3]));
}

TableBuilder::TableBuilder(const QString& key) { def_.key = key; }

TableBuilder& TableBuilder::perFirm(const QString& prefix) {
  def_.kind = TableKind::PerFirm;
  def_.prefix = prefix;
  return *this;
}
TableBuilder& TableBuilder::shared(const QString& name) {
  def_.kind = TableKind::Shared;
  def_.fixedName = name;
  return *this;
}
// Differs from shared() only in the kind: physicalName() returns fixedName for both.
TableBuilder& TableBuilder::fixed(const QString& name) {
  def_.kind = TableKind::Fixed;
  def_.fixedName = name;
  return *this;
}

TableBuilder& TableBuilder::madeWhenMissing() {
  def_.madeWhenMissing = true;
  return *this;
}

TableBuilder& TableBuilder::add(FieldDef f) {
  def_.fields.push_back(std::move(f));
  return *this;
}

static FieldDef mk(const QString& n, FieldType t, int size, const QString& label,
                   const QString& fmt = {}) {
  FieldDef f;
  f.name = n;
  f.type = t;
  f.size = size;
  f.label = label;
  f.displayFormat = fmt;
  return f;
}

TableBuilder& TableBuilder::text(const QString& n, int size, const QString& l) {
  return add(mk(n, FieldType::Text, size, l));
}
TableBuilder& TableBuilder::memo(const QString& n, const QString& l) {
  return add(mk(n, FieldType::Memo, 0, l));
}
TableBuilder& TableBuilder::blob(const QString& n, const QString& l) {
  return add(mk(n, FieldType::Blob, 0, l));
}
TableBuilder& TableBuilder::flt(const QString& n, const QString& l, const QString& fmt) {
  return add(mk(n, FieldType::Float, 0, l, fmt));
}
TableBuilder& TableBuilder::smallint(const QString& n, const QString& l) {
  return add(mk(n, FieldType::SmallInt, 0, l));
}
TableBuilder& TableBuilder::integer(const QString& n, const QString& l) {
  return add(mk(n, FieldType::Integer, 0, l));
}
TableBuilder& TableBuilder::autoinc(const QString& n, const QString& l) {
  return add(mk(n, FieldType::AutoInc, 0, l));
}
TableBuilder& TableBuilder::date(const QString& n, const QString& l) {
  return add(mk(n, FieldType::Date, 0, l));
}
TableBuilder& TableBuilder::time(const QString& n, const QString& l) {
  return add(mk(n, FieldType::Time, 0, l));
}
TableBuilder& TableBuilder::datetime(const QString& n, const QString& l) {
  return add(mk(n, FieldType::DateTime, 0, l));
}
TableBuilder& TableBuilder::boolean(const QString& n, const QString& l) {
  return add(mk(n, FieldType::Boolean, 0, l));
}
TableBuilder& TableBuilder::calculated(const QString& n, FieldType t, const QString& l,
                                       const QString& fmt) {
  // The caller gives no size here, so calculated text gets 255 and other types 0.
  FieldDef f = mk(n, t, t == FieldType::Text ? 255 : 0, l, fmt);
  f.calculated = true;
  return add(f);
}
TableBuilder& TableBuilder::lookup(const QString& n, FieldType t, int size, const QString& l,
                                   const QStringList& keys, const QString& table,
                                   const QString& index, const QString& result) {
  FieldDef f = mk(n, t, size, l);
  f.lookupKeys = keys;
  f.lookupTable = table;
  f.lookupIndex = index;
  f.lookupResult = result;
  return add(f);
}
TableBuilder& TableBuilder::hidden() {
  // back() on an empty vector is undefined, so before the first field this call does nothing.
  if (!def_.fields.empty()) def_.fields.back().visible = false;
  return *this;
}
TableBuilder& TableBuilder::secret(const QString& keyField) {
  if (!def_.fields.empty()) {
    def_.fields.back().secret = true;
    def_.fields.back().secretKey = keyField;
  }
  return *this;
}
TableBuilder& TableBuilder::index(const QString& name, std::initializer_list<IndexField> fields,
                                  bool unique) {
  IndexDef ix;
  ix.name = name;
  ix.fields = fields;
  ix.unique = unique;
  def_.indexes.push_back(ix);
  return *this;
}
TableBuilder& TableBuilder::calc(std::function<void(Dataset&)> fn) {
  def_.calc = std::move(fn);
  return *this;
}

namespace {
// Function-local statics are built on first use, so a hook can be set even during another file's
// static initialization.
TitleLookup& titleLookup() {
  static TitleLookup l;
  return l;
}
LabelFilter& labelFilter() {
  static LabelFilter f;
  return f;
}
}  // namespace

void setTitleLookup(TitleLookup lookup) { titleLookup() = std::move(lookup); }
void setLabelFilter(LabelFilter filter) { labelFilter() = std::move(filter); }

QString fieldTitle(const FieldDef& f) {
  // The filter sees only fields with a label, the lookup only those without; with neither label
  // nor lookup the title is empty.
  if (!f.label.isEmpty()) return labelFilter() ? labelFilter()(f.name, f.label) : f.label;
  return titleLookup() ? titleLookup()(f.name) : QString();
}

}  // namespace db
