#include "catalogs/odb_vazby.h"

#include <QStringList>
#include <utility>
#include <vector>

#include "core/hlaseni.h"
#include "core/tdata.h"
#include "platform/db/database.h"
#include "platform/db/table.h"

namespace {

using Podminky = std::vector<std::pair<QString, QString>>;  // field, value

// True when the table of the key has a row with all the values. An index
// whose leading fields are the searched ones gives a key range; otherwise the
// first field is located and the others are tested on its rows. A table that
// is not declared or has not the fields has no such row.
bool maRadek(db::Database& db, const QString& key, const Podminky& p) {
  const db::TableDef* def = db.table(key);
  if (!def || p.empty()) return false;
  for (const auto& [f, v] : p)
    if (def->fieldIndex(f) < 0) return false;
  db::Table t(db, key);
  // Unread, the table may hold such rows: the store's reason stops the caller.
  if (!t.open()) throw db::Error(hlaseni::NelzeOtevrit(t.tableName(), t.lastError()));
  for (const db::IndexDef& ix : def->indexes) {
    if (ix.fields.size() < p.size()) continue;
    bool vede = true;
    for (size_t i = 0; i < p.size() && vede; ++i)
      vede = ix.fields[i].field.compare(p[i].first, Qt::CaseInsensitive) == 0;
    if (!vede) continue;
    t.setIndex(ix.name);
    QVariantList k;
    for (const auto& c : p) k << c.second;
    t.setRange(k, k);
    return !t.isEmpty();
  }
  if (p.size() > 1) {
    Podminky dalsi(p.begin() + 1, p.end());
    t.setFilter([dalsi](db::Dataset& ds) {
      for (const auto& [f, v] : dalsi)
        if (ds[f].asString() != v) return false;
      return true;
    });
  }
  return t.locate(p.front().first, p.front().second);
}

// Headers of the customer documents: partner HLA_ODB, site HLA_ODP.
const char* const kDokladyOdberatele[] = {"PUJ", "VRA", "PBL", "FAN", "FAI", "FAO", "FAK",
                                          "DOB", "OBJ", "PRF", "VMA", "FMA", "FMI"};
// Headers whose HLA_ODB is a supplier.
const char* const kDokladyDodavatele[] = {"PPD", "VRP", "VRD"};

QString seznam(const QStringList& co) { return co.join(QStringLiteral(", ")); }

}  // namespace

QString OdkazyNaPobocku(TData& d, const QString& ext, const QString& pos) {
  db::Database& db = d.database();
  QStringList co;
  if (maRadek(db, QStringLiteral("ZAP"), {{"ZAP_EXT", ext}, {"ZAP_POS", pos}}))
    co << QStringLiteral("zápůjčky");
  if (maRadek(db, QStringLiteral("SKP"), {{"SKL_EXT", ext}, {"SKL_POS", pos}}))
    co << QStringLiteral("účty pronájmu");
  bool doklady = maRadek(db, QStringLiteral("DEP"), {{"DEN_EXT", ext}, {"DEN_POS", pos}});
  for (const char* key : kDokladyOdberatele) {
    if (doklady) break;
    doklady = maRadek(db, QString::fromLatin1(key), {{"HLA_ODB", ext}, {"HLA_ODP", pos}});
  }
  if (doklady) co << QStringLiteral("doklady");
  return seznam(co);
}

QString OdkazyNaOdberatele(TData& d, const QString& ext) {
  db::Database& db = d.database();
  QStringList co;
  if (maRadek(db, QStringLiteral("EXP"), {{"POS_HLA", ext}})) co << QStringLiteral("pobočky");
  if (maRadek(db, QStringLiteral("ZAP"), {{"ZAP_EXT", ext}})) co << QStringLiteral("zápůjčky");
  if (maRadek(db, QStringLiteral("SKP"), {{"SKL_EXT", ext}}))
    co << QStringLiteral("účty pronájmu");
  bool doklady = maRadek(db, QStringLiteral("DEP"), {{"DEN_EXT", ext}}) ||
                 maRadek(db, QStringLiteral("NAH"), {{"NAH_ODB", ext}});
  for (const char* key : kDokladyOdberatele) {
    if (doklady) break;
    doklady = maRadek(db, QString::fromLatin1(key), {{"HLA_ODB", ext}});
  }
  if (doklady) co << QStringLiteral("doklady");
  return seznam(co);
}

QString OdkazyNaDodavatele(TData& d, const QString& dod) {
  db::Database& db = d.database();
  for (const char* key : kDokladyDodavatele)
    if (maRadek(db, QString::fromLatin1(key), {{"HLA_ODB", dod}}))
      return QStringLiteral("dodávky");
  return {};
}
