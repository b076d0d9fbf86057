#pragma once
// Declarations of stored tables: fields, indexes, calculated and lookup fields.
// Every table of the system is declared once in code and registered on the
// Database that holds it.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace db {

class Dataset;

enum class FieldType {
  Text,      // fixed capacity, size = characters
  Float,     // double
  SmallInt,  // 16-bit
  Integer,   // 32-bit
  AutoInc,   // 32-bit, assigned by the database when a row is appended
  Date,
  Time,
  DateTime,
  Boolean,
  Memo,      // text without a capacity
  Blob,      // bytes
};

enum class Collation {
  Binary,  // codes: byte order
  Czech,   // names of people and things: Czech alphabetical order
};

struct FieldDef {
  QString name;
  FieldType type = FieldType::Text;
  int size = 0;            // capacity of a text field
  QString label;           // display label (grid and report titles)
  QString displayFormat;   // "#,##0.00" and the like
  bool calculated = false; // computed whenever a row is read, never stored
  bool visible = true;
  // A secret (a password hash): never read with its row, where it reads as
  // empty; written when an edit sets it, and never compared as a value the
  // row held. secretKey names the field whose value names the row in a
  // check of it (Database::secretSettings).
  bool secret = false;
  QString secretKey;
  // Lookup field: shows lookupResult of the row of lookupTable whose
  // lookupIndex matches the values of lookupKeys of this row.
  QString lookupTable, lookupIndex, lookupResult;
  QStringList lookupKeys;

  bool isLookup() const { return !lookupTable.isEmpty(); }
  bool isStored() const { return !calculated && !isLookup(); }
};

// The title a grid or a list shows for a field: its display label as the
// label filter turns it (a label that names a setting of the run), else the
// title lookup's answer for a field without a label (the application
// installs both for every table of the run), else empty.
using TitleLookup = std::function<QString(const QString& field)>;
using LabelFilter = std::function<QString(const QString& field, const QString& label)>;
void setTitleLookup(TitleLookup lookup);
void setLabelFilter(LabelFilter filter);
QString fieldTitle(const FieldDef& f);

struct IndexField {
  QString field;
  bool descending = false;
  Collation collation = Collation::Binary;
  IndexField(const char* f) : field(QString::fromLatin1(f)) {}
  IndexField(const QString& f) : field(f) {}
  IndexField(const QString& f, bool desc, Collation c) : field(f), descending(desc), collation(c) {}
};
// Index field helpers: desc("ZAP_RAD"), cz("SOR_NAC").
inline IndexField desc(const QString& f) { return IndexField(f, true, Collation::Binary); }
inline IndexField cz(const QString& f) { return IndexField(f, false, Collation::Czech); }

struct IndexDef {
  QString name;
  std::vector<IndexField> fields;
  bool unique = false;
};

enum class TableKind {
  PerFirm,  // prefix + branch code ("Skl" + "0001")
  Shared,   // fixed name ending in "0000"
  Fixed,    // fixed name whatever the branch code (DPR0001, SYS0001)
};

struct TableDef {
  QString key;     // catalogue key, unique: "SOR", "SKL", "USR" ...
  QString prefix;  // per-firm tables: written prefix ("Skl")
  QString fixedName;  // shared and fixed tables: the whole name ("Usr0000")
  TableKind kind = TableKind::PerFirm;
  // A table of the program's own bookkeeping (what a long step has done),
  // never a row a user entered: a store made before the table was declared
  // lacks it, and opening such a store makes it, also where the store is
  // only checked. A login that may not make tables (a station's role on
  // the server) opens the store without it; the store's owner makes it
  // (Database::unmade).
  bool madeWhenMissing = false;
  std::vector<FieldDef> fields;
  std::vector<IndexDef> indexes;
  // Computes the calculated fields of the current row (values through ds).
  // It sets the calculated fields only, the same ones for every row: a
  // cursor that has seen it set calculated fields only writes an edited
  // row without running it again (a stored field it set only for some
  // rows would then be written as it was typed).
  std::function<void(Dataset& ds)> calc;

  QString physicalName(const QString& branchCode) const;
  int fieldIndex(const QString& name) const;  // -1 when absent
  const IndexDef* index(const QString& name) const;
  int autoIncField() const;                   // -1 when none
  // A number that changes whenever the stored shape (fields, indexes) changes.
  quint32 shapeHash() const;

  mutable std::vector<int> storedCache;  // stored columns, filled on first use
  mutable std::shared_ptr<const std::vector<FieldType>> storedTypeCache;  // their types, likewise
};

// Fluent builder of a TableDef:
//   TableBuilder("SOR").perFirm("Sor")
//     .text("SOR_KAV", 6, "Karta").flt("SOR_PC1", "PC zákl", "#,##0.00")
//     .index("KAV", {"SOR_KAV"}, true).index("NAC", {cz("SOR_NAC")})
class TableBuilder {
 public:
  explicit TableBuilder(const QString& key);
  TableBuilder& perFirm(const QString& prefix);
  TableBuilder& shared(const QString& name);
  TableBuilder& fixed(const QString& name);
  TableBuilder& madeWhenMissing();  // TableDef::madeWhenMissing

  TableBuilder& text(const QString& name, int size, const QString& label = {});
  TableBuilder& memo(const QString& name, const QString& label = {});
  TableBuilder& blob(const QString& name, const QString& label = {});
  TableBuilder& flt(const QString& name, const QString& label = {}, const QString& format = {});
  TableBuilder& smallint(const QString& name, const QString& label = {});
  TableBuilder& integer(const QString& name, const QString& label = {});
  TableBuilder& autoinc(const QString& name, const QString& label = {});
  TableBuilder& date(const QString& name, const QString& label = {});
  TableBuilder& time(const QString& name, const QString& label = {});
  TableBuilder& datetime(const QString& name, const QString& label = {});
  TableBuilder& boolean(const QString& name, const QString& label = {});
  // A calculated field of the given type (computed by calc()).
  TableBuilder& calculated(const QString& name, FieldType type, const QString& label = {},
                           const QString& format = {});
  TableBuilder& lookup(const QString& name, FieldType type, int size, const QString& label,
                       const QStringList& keys, const QString& table, const QString& index,
                       const QString& result);
  TableBuilder& hidden();  // last field is not shown in grids and text files
  // The last field is a secret, checked for the row whose key field holds a value.
  TableBuilder& secret(const QString& keyField);
  TableBuilder& index(const QString& name, std::initializer_list<IndexField> fields,
                      bool unique = false);
  TableBuilder& calc(std::function<void(Dataset&)> fn);

  TableDef build() const { return def_; }
  operator TableDef() const { return def_; }

 private:
  TableBuilder& add(FieldDef f);
  TableDef def_;
};

}  // namespace db
