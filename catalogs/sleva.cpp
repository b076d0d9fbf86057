#include "catalogs/sleva.h"

#include <exception>

#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "platform/db/table.h"

namespace sleva {

double CenaSPrirazkou(double nakupni, double procento) {
  return nakupni + nakupni / 100.0 * procento;
}

bool CenikovyModel(TData& d, const QString& ext) {
  try {
    db::Table odb(d.database(), QStringLiteral("EXT"));
    if (!hlaseni::Otevri(odb, QStringLiteral("KOD"))) return false;
    return odb.findKey({ext}) && odb["EXT_KAL"].asString() == QLatin1String("A");
  } catch (const std::exception&) {
    return false;
  }
}

bool PlatneProcento(double procento) { return procento >= 0.0 && procento <= 100.0; }

QString ChybaProcenta() {
  return QStringLiteral("Sleva musí být v rozmezí 0 až 100 % !");
}

}  // namespace sleva
