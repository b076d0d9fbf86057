// The declared tables of the central data module: sound definitions, names by
// branch code, a store with all of them, and the computed fields and key
// indexes working on real rows.

#include <gtest/gtest.h>

#include <QDate>
#include <QSet>
#include <QTemporaryDir>
#include <utility>

#include "core/tables.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/text/format.h"
#include "rental/pujctables.h"
#include "tests/support/embedded.h"

namespace {

using Values = std::vector<std::pair<const char*, QVariant>>;

// Stored tables come first and memory tables after them, in one vector returned by value. A
// pointer that find takes from it is good only as long as the caller keeps that vector unchanged.
std::vector<db::TableDef> allDefs() {
  std::vector<db::TableDef> v = CoreTables();
  for (auto& m : CoreMemTables()) v.push_back(m);
  return v;
}

// Linear search by the exact, case-sensitive key; the first match wins and an unknown key gives
// nullptr. The result points into defs, so defs must outlive it and must not grow meanwhile.
const db::TableDef* find(const std::vector<db::TableDef>& defs, const QString& key) {
  for (const auto& d : defs)
    if (d.key == key) return &d;
  return nullptr;
}

// What is wrong with a definition (empty when it is sound).
QStringList problems(const db::TableDef& d, const std::vector<db::TableDef>& catalogue) {
  // Every finding is collected instead of stopping at the first, so one run shows all that is
  // wrong with a table.
  QStringList p;
  QSet<QString> names;
  bool anyCalc = false;
  int autoincs = 0;
  for (const auto& f : d.fields) {
    // Names are compared in upper case, so two fields that differ only in letter case count as
    // duplicates.
    if (names.contains(f.name.toUpper())) p << "duplicate field " + f.name;
    names.insert(f.name.toUpper());
    if (f.type == db::FieldType::Text && f.size <= 0) p << "text without capacity " + f.name;
    if (f.calculated) anyCalc = true;
    if (f.type == db::FieldType::AutoInc) ++autoincs;
    if (f.isLookup()) {
      for (const auto& k : f.lookupKeys)
        if (d.fieldIndex(k) < 0) p << "lookup key " + k + " of " + f.name;
      // The target is searched in the whole catalogue, not in d, because a lookup points to
      // another table. The catalogue therefore has to hold every table that may be referred to.
      const db::TableDef* t = find(catalogue, f.lookupTable);
      if (!t) {
        p << "lookup table " + f.lookupTable + " of " + f.name;
      } else {
        // Index and result field can be checked only once the target is found; with a null t there
        // is nothing to ask.
        if (!t->index(f.lookupIndex)) p << "lookup index " + f.lookupIndex + " of " + f.name;
        if (t->fieldIndex(f.lookupResult) < 0) p << "lookup result " + f.lookupResult;
      }
    }
  }
  // A calculated field gets its value from the calc of its table, so one without the other is
  // reported. DOKLADOBSAH is the one key let through without calc.
  if (anyCalc && d.key != "DOKLADOBSAH" && !d.calc) p << "calculated fields without calc";
  if (autoincs > 1) p << "more than one auto-increment field";
  QSet<QString> ixNames;
  for (const auto& ix : d.indexes) {
    if (ixNames.contains(ix.name.toUpper())) p << "duplicate index " + ix.name;
    ixNames.insert(ix.name.toUpper());
    if (ix.fields.empty()) p << "empty index " + ix.name;
    for (const auto& f : ix.fields) {
      // A negative position means an unknown field. It has to be ruled out before the conversion
      // to size_t below, which would turn -1 into a huge subscript. A known field must also be
      // stored, as an index over a derived one is reported.
      const int i = d.fieldIndex(f.field);
      if (i < 0)
        p << "index " + ix.name + " names unknown field " + f.field;
      else if (!d.fields[size_t(i)].isStored())
        p << "index " + ix.name + " on derived field " + f.field;
    }
  }
  return p;
}

TEST(CoreTables, DefinitionsAreSound) {
  const auto defs = allDefs();
  for (const auto& d : defs) {
    // The same full list serves as the catalogue, so a memory table may look up a stored one and
    // the other way round.
    const QStringList p = problems(d, defs);
    EXPECT_TRUE(p.isEmpty()) << d.key.toStdString() << ": " << p.join("; ").toStdString();
  }
}

// Pieces show as whole numbers unless they hold a fraction, in every grid,
// editor and list that shows the field by its display form: every field of
// pieces of the stored, rental and memory tables.
TEST(CoreTables, PiecesShowAsWholeNumbers) {
  // The separator is fixed to a comma so that the expected "2,5" does not depend on the locale of
  // the machine. The setting is static and outlives this test, hence the reset at the end.
  text::Format::setDecimalSeparator(QLatin1Char(','));
  std::vector<db::TableDef> defs = allDefs();
  for (auto& d : PujcTables()) defs.push_back(d);
  // Figures of pieces whose names do not end in "_KUS".
  const QSet<QString> kusy = {"SOR_MAJ", "SOR_PUJ", "SOR_PBL", "SOR_VOL", "SOR_STA",
                              "SKL_STP", "SKL_STA", "SKL_POC", "SKL_POP", "ZAP_STA",
                              "DEN_ZAS", "IPO_SKL", "IPO_STA", "IPS_SKL"};
  QSet<QString> videno;
  int poli = 0;
  for (const auto& d : defs)
    for (const auto& f : d.fields) {
      // A field takes part when it is a Float and either ends in _KUS or is listed above. A listed
      // field of another type is passed over here and shows up only in the check after the loop.
      if (f.type != db::FieldType::Float || !(f.name.endsWith("_KUS") || kusy.contains(f.name)))
        continue;
      SCOPED_TRACE((d.key + "." + f.name).toStdString());
      videno.insert(f.name);
      ++poli;
      EXPECT_EQ(db::FieldRef::format(f, 30.0), QStringLiteral("30"));
      EXPECT_EQ(db::FieldRef::format(f, -4.0), QStringLiteral("-4"));
      EXPECT_EQ(db::FieldRef::format(f, 2.5), QStringLiteral("2,5"));
    }
  // Each listed name must have been met at least once, so renaming a field or changing its type
  // fails here instead of quietly dropping it from the test.
  for (const QString& n : kusy) EXPECT_TRUE(videno.contains(n)) << n.toStdString();
  // Guards against a loop that matched next to nothing. It counts fields per table, so the same
  // name in two tables counts twice.
  EXPECT_GT(poli, 20);
  text::Format::resetToLocale();
}

TEST(CoreTables, KeysAndPhysicalNamesAreUnique) {
  QSet<QString> keys, names;
  // Keys must be unique across stored and memory tables together, while physical names are
  // compared for the stored tables only, all under branch 0001.
  for (const auto& d : allDefs()) {
    EXPECT_FALSE(keys.contains(d.key)) << d.key.toStdString();
    keys.insert(d.key);
  }
  for (const auto& d : CoreTables()) {
    // Table names in the store do not distinguish letter case.
    const QString n = d.physicalName("0001").toUpper();
    EXPECT_FALSE(names.contains(n)) << n.toStdString();
    names.insert(n);
  }
}

TEST(CoreTables, PhysicalNamesFollowBranchCode) {
  struct Case {
    const char* key;
    const char* name0001;
    const char* name0002;
  };
  // Three patterns: Sor0001 becomes Sor0002 with the branch, DPR0001 stays the same under branch
  // 0002, and Usr0000 carries zeros under both. The comparison respects letter case, and the case
  // is not taken from the key: IPL gives IPl0001.
  const Case cases[] = {
      {"SOR", "Sor0001", "Sor0002"}, {"SKL", "Skl0001", "Skl0002"},
      {"CIS", "Cis0001", "Cis0002"}, {"ZAP", "ZAP0001", "ZAP0002"},
      {"IPL", "IPl0001", "IPl0002"}, {"FMI", "Fmi0001", "Fmi0002"},
      {"DPR", "DPR0001", "DPR0001"}, {"SYS", "SYS0001", "SYS0001"},
      {"USR", "Usr0000", "Usr0000"}, {"ORG", "Org0000", "Org0000"},
      {"SLS", "SLS0000", "SLS0000"}, {"MSG", "Msg0000", "Msg0000"},
  };
  for (const char* branch : {"0001", "0002"}) {
    // This database is never opened; the names follow from the branch code and the declarations
    // alone.
    db::Database d;
    ASSERT_TRUE(d.setBranchCode(branch));
    for (const auto& def : CoreTables()) ASSERT_TRUE(d.declare(def));
    for (const Case& c : cases)
      EXPECT_EQ(d.physicalName(c.key), QString(branch == QString("0001") ? c.name0001 : c.name0002))
          << c.key << " " << branch;
    // The sample above covers some tables, this loop every declared one by its kind. Under branch
    // 0001 a fixed name looks like a branch name; only the pass with 0002 tells them apart. A new
    // fixed table has to be added to the condition below.
    for (const auto* def : d.tables()) {
      const QString n = d.physicalName(def->key);
      switch (def->kind) {
        case db::TableKind::PerFirm: EXPECT_TRUE(n.endsWith(branch)) << n.toStdString(); break;
        case db::TableKind::Shared: EXPECT_TRUE(n.endsWith("0000")) << n.toStdString(); break;
        case db::TableKind::Fixed:
          EXPECT_TRUE(n == "DPR0001" || n == "SYS0001") << n.toStdString();
          break;
      }
    }
  }
}

TEST(CoreTables, StoreWithAllTablesOpensAgain) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (int pass = 0; pass < 2; ++pass) {  // creates the store, then opens the existing one
    // The database lives for one pass only, while the directory outlives both. The second pass
    // thus declares and ensures the tables over what the first one left on disk.
    db::Database d;
    ASSERT_TRUE(d.open(embeddedStore(dir.path()))) << d.lastError().toStdString();
    for (const auto& def : CoreTables())
      ASSERT_TRUE(d.declare(def)) << def.key.toStdString() << ": " << d.lastError().toStdString();
    EXPECT_TRUE(d.ensureAll()) << d.lastError().toStdString();
  }
}

// A store with the given tables of the central data module.
struct Store {
  // Declared before the database on purpose: members are destroyed in reverse order, so the
  // database goes first and its directory is removed after it.
  QTemporaryDir dir;
  db::Database d;
  // A constructor cannot use the ASSERT macros, which return from the function. A failure here is
  // recorded and the test runs on, so callers still check the result of add.
  explicit Store(std::initializer_list<const char*> keys) {
    EXPECT_TRUE(d.open(embeddedStore(dir.path())));
    const auto defs = CoreTables();
    for (const char* k : keys) {
      // An unknown key gives a null def; the && keeps it from being dereferenced and the failure
      // names the key.
      const db::TableDef* def = find(defs, k);
      EXPECT_TRUE(def && d.declare(*def)) << k;
    }
  }
  // Appends a row; false when the store refuses it.
  bool add(const char* key, const Values& values) {
    db::Table t(d, key);
    // False also means that the table could not be opened. A test that expects a refusal should
    // therefore first see an add to the same table succeed.
    if (!t.open()) return false;
    t.append();
    for (const auto& [f, v] : values) t[f] = v;
    return t.post();
  }
};

TEST(CoreTables, CalculatedFieldsFollowStoredValues) {
  struct Case {
    const char* key;
    Values stored;
    const char* field;
    QVariant expected;
  };
  // Each row gives the stored inputs and one derived result. SOR_VOL is 10 - 4 - 3 = 3, IPO_DIP is
  // (5 - 8) * 12.5 = -37.5 and NAP_PCC is 4 * 12.5 * 10 = 500. PLA_HOD is split by sign: -250
  // shows as 250 in PLA_VYD and as 0 in PLA_PRI.
  const Case cases[] = {
      {"SOR", {{"SOR_MAJ", 10.0}, {"SOR_PUJ", 4.0}, {"SOR_PBL", 3.0}}, "SOR_VOL", 3.0},
      // Over-reserved: the free quantity goes negative.
      {"SOR", {{"SOR_MAJ", 10.0}, {"SOR_PUJ", 4.0}, {"SOR_PBL", 7.0}}, "SOR_VOL", -1.0},
      {"SOR", {{"SOR_STA", 12.0}, {"SOR_BLO", 5.0}}, "SOR_DIS", 7.0},
      {"SOR", {{"SOR_STA", 4.0}, {"SOR_MJK", 2.5}}, "SOR_ST2", 10.0},
      {"IPL", {{"IPO_SKL", 5.0}, {"IPO_STA", 8.0}, {"IPO_PC1", 12.5}}, "IPO_DIK", -3.0},
      {"IPL", {{"IPO_SKL", 5.0}, {"IPO_STA", 8.0}, {"IPO_PC1", 12.5}}, "IPO_DIP", -37.5},
      {"PLA", {{"PLA_HOD", -250.0}}, "PLA_PRI", 0.0},
      {"PLA", {{"PLA_HOD", -250.0}}, "PLA_VYD", 250.0},
      {"PLA", {{"PLA_HOD", 0.0}}, "PLA_VYD", 0.0},
      {"PLA", {{"PLA_HOD", 80.0}}, "PLA_PRI", 80.0},
      {"NAP", {{"NAP_KUS", 4.0}, {"NAP_PC1", 12.5}, {"NAP_DNI", 10.0}}, "NAP_PCC", 500.0},
      {"NAP", {{"NAP_KUS", 4.0}, {"NAP_HMO", 1.5}}, "NAP_HMC", 6.0},
      {"BLO", {{"BLO_KUS", 3.0}, {"BLO_PC1", 2.5}}, "BLO_PCC", 7.5},
      {"POP", {{"POP_CKU", 2.0}, {"POP_CNC", 3.0}}, "POP_CCC", 6.0},
      {"CEN", {{"CEN_DPH", true}}, "typCeniku", QString("Ceny s DPH")},
      {"CEN", {{"CEN_DPH", false}}, "typCeniku", QString("Ceny bez DPH")},
      {"IHL", {{"HLA_DO1", "0000000001"}, {"HLA_EDT", true}}, "HLA_UZA", QString("Uzavřeno")},
      {"IHL", {{"HLA_DO1", "0000000002"}, {"HLA_EDT", false}}, "HLA_UZA", QString("Neuzavřeno")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.field);
    // A new store for each case leaves exactly one row in the table, so first() below can only
    // land on the row just added.
    Store s({c.key});
    ASSERT_TRUE(s.add(c.key, c.stored));
    // The row is read back through a second Table, so the result is computed from stored values
    // and not left over from the editing.
    db::Table t(s.d, c.key);
    ASSERT_TRUE(t.open());
    t.first();
    // The type of the expected value picks the comparison: texts as strings, anything else as a
    // number.
    if (c.expected.typeId() == QMetaType::QString)
      EXPECT_EQ(t[c.field].asString(), c.expected.toString());
    else
      EXPECT_DOUBLE_EQ(t[c.field].asFloat(), c.expected.toDouble());
  }
}

TEST(CoreTables, LookupFieldsShowNamesOfOtherTables) {
  // The tables looked into, SOR and OBC, are declared along with those that refer to them.
  Store s({"SOR", "PRP", "IPL", "OBC", "DPR"});
  ASSERT_TRUE(s.add("SOR", {{"SOR_KAV", "000042"}, {"SOR_NAC", "Stojka 3 m"}}));
  ASSERT_TRUE(s.add("OBC", {{"OBC_KOD", "007"}, {"OBC_NAC", "Novák"}}));
  ASSERT_TRUE(s.add("PRP", {{"PRP_DO1", "0000000001"}, {"PRP_KAV", "000042"}}));
  ASSERT_TRUE(s.add("IPL", {{"IPO_DO1", "0000000001"}, {"IPO_KAV", "000042"}}));
  ASSERT_TRUE(s.add("DPR", {{"DPR_FAK", "0000000001"}, {"DPR_OBC", "007"}}));
  // PRP and IPL hold the card 000042 and must show its name, Stojka 3 m; DPR holds the code 007
  // and must show Novák.
  const std::pair<const char*, const char*> shown[] = {
      {"PRP", "PRP_NAC"}, {"IPL", "IPO_NAC"}, {"DPR", "DPR_OBN"}};
  for (const auto& [key, field] : shown) {
    db::Table t(s.d, key);
    ASSERT_TRUE(t.open());
    t.first();
    // Wrapping one side in QString compares the text; two plain char pointers would compare
    // addresses.
    EXPECT_EQ(t[field].asString(), key == QString("DPR") ? "Novák" : "Stojka 3 m") << key;
  }
}

TEST(CoreTables, CodeIndexesRefuseDuplicatesJournalsDoNot) {
  struct Case {
    const char* key;
    Values row;
    bool unique;
  };
  const Case cases[] = {
      {"SOR", {{"SOR_KAV", "000001"}}, true},
      {"SKL", {{"SKL_KAV", "000001"}, {"SKL_IND", "01"}}, true},
      {"EXT", {{"EXT_KOD", "0000001"}}, true},
      {"EXP", {{"POS_HLA", "0000001"}, {"POS_KOD", "001"}}, true},
      {"DOD", {{"DOD_KOD", "000001"}}, true},
      {"SKP", {{"SKL_EXT", "0000001"}, {"SKL_POS", "001"}, {"SKL_KAV", "000001"}}, true},
      {"ORG", {{"ORG_KOD", "0002"}}, true},
      {"FAK", {{"HLA_DO1", "0000000001"}}, true},
      {"DOB", {{"HLA_DO1", "0000000001"}}, true},
      {"DEN", {{"DEN_DOK", "0000000001"}, {"DEN_KAV", "000001"}}, false},
      {"ZAP", {{"ZAP_DOK", "0000000001"}, {"ZAP_KAV", "000001"}}, false},
      {"POZ", {{"POZ_DOK", "0000000001"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Store s({c.key});
    // The first add must succeed. It proves that the table opens and takes this row, so a false
    // from the second add can only come from the repetition.
    ASSERT_TRUE(s.add(c.key, c.row));
    EXPECT_EQ(s.add(c.key, c.row), !c.unique);
  }
}

// A key search on card and variant (loan journal: account) lands on the row
// posted last; the journal's card index keeps a variant's rows in date order.
TEST(CoreTables, JournalIndexesOrderRowsForPosting) {
  Store s({"DEN", "ZAP"});
  const QDate d1(2024, 3, 1), d2(2024, 3, 5);
  // The rows are posted as 1, 2, 3 with the dates d2, d1, d2, so the order of posting and the
  // order of dates differ and each index can be told by the row it finds.
  for (double zas : {1.0, 2.0, 3.0}) {
    ASSERT_TRUE(s.add("DEN", {{"DEN_KAV", "000001"}, {"DEN_IND", "01"}, {"DEN_ZAS", zas},
                              {"DEN_DAT", zas == 2.0 ? d1 : d2}}));
    ASSERT_TRUE(s.add("ZAP", {{"ZAP_EXT", "0000001"}, {"ZAP_POS", "001"}, {"ZAP_KAV", "000001"},
                              {"ZAP_STA", zas}}));
  }
  // Posted last of all but under position 002. The search for position 001 below must still give 3
  // and not 9, so the whole key has to count.
  ASSERT_TRUE(s.add("ZAP", {{"ZAP_EXT", "0000001"}, {"ZAP_POS", "002"}, {"ZAP_KAV", "000001"},
                            {"ZAP_STA", 9.0}}));
  db::Table den(s.d, "DEN"), zap(s.d, "ZAP");
  ASSERT_TRUE(den.open() && zap.open());
  // The index is chosen before the search because the key values are matched to the fields of the
  // current index.
  ASSERT_TRUE(den.setIndex("STA"));
  ASSERT_TRUE(den.findKey({"000001", "01"}));
  EXPECT_DOUBLE_EQ(den["DEN_ZAS"].asFloat(), 3.0);
  ASSERT_TRUE(zap.setIndex("STA"));
  ASSERT_TRUE(zap.findKey({"0000001", "001", "000001"}));
  EXPECT_DOUBLE_EQ(zap["ZAP_STA"].asFloat(), 3.0);
  // The same key through the other index now finds another row: the one with DEN_ZAS 2, dated 1
  // March, instead of the one with 3.
  ASSERT_TRUE(den.setIndex("KAV"));
  ASSERT_TRUE(den.findKey({"000001", "01"}));
  EXPECT_EQ(den["DEN_DAT"].asDate(), d1);  // the earliest row, posted second
}

TEST(CoreTables, UserPasswordHoldsAHashAndIsNotShown) {
  const auto defs = CoreTables();
  const db::TableDef* usr = find(defs, "USR");
  // Has to be an ASSERT, since the next line dereferences the pointer.
  ASSERT_NE(usr, nullptr);
  const db::FieldDef& psw = usr->fields[size_t(usr->fieldIndex("USR_PSW"))];
  // A lower bound: the field may grow but must keep room for 128 characters. Only the declaration
  // is checked here, no password is hashed or stored.
  EXPECT_GE(psw.size, 128);
  EXPECT_FALSE(psw.visible);
}

}  // namespace
