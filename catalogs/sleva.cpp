/*
 * Computes a markup price, reads a customer's price model from EXT and checks discount percents.
 */
#include "catalogs/sleva.h"

#include "core/hlaseni.h"
#include "core/tdata.h"
#include "platform/db/table.h"

namespace sleva {

double CenaSPrirazkou(double nakupni, double procento) {
  // A purchase price of 200 with 15 percent gives 200 + 2 * 15 = 230.
  return nakupni + nakupni / 100.0 * procento;
}

bool CenikovyModel(TData& d, const QString& ext) {
  db::Table odb(d.database(), QStringLiteral("EXT"));
  hlaseni::Otevrena(odb, QStringLiteral("KOD"));
  return odb.findKey({ext}) && odb["EXT_KAL"].asString() == QLatin1String("A");
}

bool PlatneProcento(double procento) { return procento >= 0.0 && procento <= 100.0; }

QString ChybaProcenta() {
  return QStringLiteral("Sleva musí být v rozmezí 0 až 100 % !");
}

}  // namespace sleva
