// The tables of the rental data module: names by branch code, header layouts,
// indexes, and a store that holds them beside the central tables.

#include <gtest/gtest.h>

#include <QDate>
#include <QSet>
#include <QTemporaryDir>

#include "core/tables.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "tests/support/embedded.h"
#include "rental/pujctables.h"

namespace {

// Linear search by key. An unknown key records a failure without ending the test and yields an
// empty definition, so the caller still gets something to read. The result points into defs, so
// the vector has to outlive it; callers keep it in a local.
const db::TableDef& def(const std::vector<db::TableDef>& defs, const QString& key) {
  for (const auto& d : defs)
    if (d.key == key) return d;
  // Static, because the reference handed back must stay valid after the return.
  static const db::TableDef none;
  ADD_FAILURE() << "no table " << key.toStdString();
  return none;
}

// Keeps the declared order, so comparing two of these lists checks the order of the fields as well
// as their names.
QStringList fieldNames(const db::TableDef& d) {
  QStringList n;
  for (const auto& f : d.fields) n << f.name;
  return n;
}

TEST(PujcTables, KeysInModuleOrderAndDistinctFromCentralTables) {
  const auto defs = PujcTables();
  // Has to stop the test on a mismatch: the loop below uses one index for both sequences.
  ASSERT_EQ(defs.size(), PujcTableKeys.size());
  QSet<QString> central, names;
  for (const auto& d : CoreTables()) {
    central.insert(d.key);
    // Upper case makes names that differ only in case collide, as "Ppu0001" and "PPU0001" would.
    names.insert(d.physicalName("0001").toUpper());
  }
  for (size_t i = 0; i < defs.size(); ++i) {
    EXPECT_EQ(defs[i].key, QString(PujcTableKeys[i]));
    EXPECT_FALSE(central.contains(defs[i].key)) << defs[i].key.toStdString();
    const QString n = defs[i].physicalName("0001").toUpper();
    EXPECT_FALSE(names.contains(n)) << n.toStdString();
    // Added after the check, so each rental table is compared with the rental tables before it as
    // well as the central ones.
    names.insert(n);
  }
}

TEST(PujcTables, IndexesNameStoredFields) {
  for (const auto& d : PujcTables()) {
    QSet<QString> seen;
    for (const auto& f : d.fields) {
      EXPECT_FALSE(seen.contains(f.name)) << d.key.toStdString() << " " << f.name.toStdString();
      seen.insert(f.name);
    }
    for (const auto& ix : d.indexes)
      for (const auto& f : ix.fields) {
        // A negative index means the field is unknown. It is tested before the cast to size_t,
        // which would turn -1 into a huge subscript.
        const int i = d.fieldIndex(f.field);
        EXPECT_TRUE(i >= 0 && d.fields[size_t(i)].isStored())
            << d.key.toStdString() << "." << ix.name.toStdString() << " " << f.field.toStdString();
      }
  }
}

TEST(PujcTables, NamesTakeTheBranchCode) {
  const std::pair<const char*, const char*> cases[] = {
      {"PPU", "Ppu0002"}, {"VPU", "Vpu0002"}, {"PPD", "Ppd0002"}, {"PUJ", "PUJ0002"},
      {"VRA", "VRA0002"}, {"NAH", "Nah0002"}, {"FAN", "FAN0002"}, {"FAI", "FAI0002"},
      {"VRP", "Vrp0002"}, {"FAO", "FAO0002"}, {"PBL", "PBL0002"}, {"PBP", "PBP0002"}};
  // Never opened: the names come from the branch code and the declarations alone.
  db::Database d;
  ASSERT_TRUE(d.setBranchCode("0002"));
  for (const auto& t : PujcTables()) ASSERT_TRUE(d.declare(t));
  // Compared with case, so "Ppu0002" and "PUJ0002" must each keep their own spelling.
  for (const auto& [key, name] : cases) EXPECT_EQ(d.physicalName(key), QString(name)) << key;
}

TEST(PujcTables, HeaderRecordsInStoredOrder) {
  const auto defs = PujcTables();
  const QStringList loan = {"HLA_DAT", "HLA_DO1", "HLA_DO2", "HLA_ODB", "HLA_ODP", "HLA_NAC",
                            "HLA_SPZ", "HLA_DRV", "HLA_DVS", "HLA_EDT", "HLA_PRN", "HLA_REF",
                            "HLA_TSK", "HLA_CEN", "HLA_SLE", "HLA_DO3", "HLA_MAN"};
  EXPECT_EQ(fieldNames(def(defs, "PUJ")), loan);
  EXPECT_EQ(fieldNames(def(defs, "VRA")), loan);
  // Only checks that the two layouts agree; a field changed alike in both still passes.
  EXPECT_EQ(fieldNames(def(defs, "FAN")), fieldNames(def(defs, "FAI")));
  EXPECT_EQ(fieldNames(def(defs, "PBP")),
            QStringList({"BLO_RAD", "BLO_DOK", "BLO_KAV", "BLO_NAC", "BLO_ODB", "BLO_KUS",
                         "BLO_PC1"}));

  struct Case {
    const char* key;
    const char* field;
    db::FieldType type;
    int size;
    const char* label;
  };
  // The same field name can differ between tables: HLA_ODB holds 6 characters in PPD but 7 in PUJ,
  // and HLA_TSK is a small integer in PBL but a boolean in PUJ.
  const Case cases[] = {
      {"PPD", "HLA_ODB", db::FieldType::Text, 6, "Odběr."},
      {"VRP", "HLA_ODB", db::FieldType::Text, 6, "Odběr."},
      {"PUJ", "HLA_ODB", db::FieldType::Text, 7, "Odběr."},
      {"PBL", "HLA_TSK", db::FieldType::SmallInt, 0, "Tsk."},
      {"PUJ", "HLA_TSK", db::FieldType::Boolean, 0, "Tisk."},
      {"PUJ", "HLA_DVS", db::FieldType::Date, 0, "Sk.dat.výd."},
      {"PPD", "HLA_DDO", db::FieldType::Date, 0, "Dodáno dne"},
      {"VRP", "HLA_DDO", db::FieldType::Date, 0, "Vráceno dne"},
      {"VPU", "HLA_DVY", db::FieldType::Date, 0, "Vydej dne"},
      {"FAO", "HLA_DO2", db::FieldType::Text, 10, "Objednávka"},
      {"FAO", "HLA_Z22", db::FieldType::Float, 0, "Základ 22"},
      {"NAH", "NAH_AD4", db::FieldType::Text, 25, "Město"},
  };
  for (const Case& c : cases) {
    const db::TableDef& d = def(defs, c.key);
    const int i = d.fieldIndex(c.field);
    // Ends the test before a negative index is used; the empty definition for an unknown key has
    // no fields to find.
    ASSERT_GE(i, 0) << c.key << "." << c.field;
    const db::FieldDef& f = d.fields[size_t(i)];
    EXPECT_EQ(f.type, c.type) << c.key << "." << c.field;
    EXPECT_EQ(f.size, c.size) << c.key << "." << c.field;
    EXPECT_EQ(f.label, QString(c.label)) << c.key << "." << c.field;
  }
}

TEST(PujcTables, StoreWithAllTablesOpensAndNumbersAreUnique) {
  // Declared before the database, so it is destroyed after it and the folder outlives the open
  // store.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  db::Database d;
  ASSERT_TRUE(d.open(embeddedStore(dir.path())));
  for (const auto& t : CoreTables()) ASSERT_TRUE(d.declare(t)) << t.key.toStdString();
  for (const auto& t : PujcTables())
    ASSERT_TRUE(d.declare(t)) << t.key.toStdString() << ": " << d.lastError().toStdString();
  ASSERT_TRUE(d.ensureAll()) << d.lastError().toStdString();

  // All three tables take the same number, so a number has to be unique only within its own table.
  for (const char* key : {"PUJ", "FAO", "PBL"}) {
    db::Table t(d, key);
    ASSERT_TRUE(t.open());
    for (int i = 0; i < 2; ++i) {
      t.append();
      t["HLA_DO1"] = "0000000007";
      t["HLA_DAT"] = QDate(2024, 5, 2);
      EXPECT_EQ(t.post(), i == 0) << key;  // the second row with the same number is refused
      // Drops the refused row, which would otherwise stay pending.
      if (i) t.cancel();
    }
  }
  // Reservation lines of one reservation, in the order they were made.
  db::Table pbp(d, "PBP");
  ASSERT_TRUE(pbp.open());
  // The higher card goes in first, so an index that sorted by card would put 000001 ahead and fail
  // the last check.
  for (const char* kav : {"000009", "000001"}) {
    pbp.append();
    pbp["BLO_DOK"] = "0000000003";
    pbp["BLO_KAV"] = kav;
    ASSERT_TRUE(pbp.post());
  }
  ASSERT_TRUE(pbp.setIndex("DO1"));
  // The key gives only the reservation number, which both lines share; the search must land on the
  // first of them.
  ASSERT_TRUE(pbp.findKey({"0000000003"}));
  EXPECT_EQ(pbp["BLO_KAV"].asString(), "000009");
}

}  // namespace
