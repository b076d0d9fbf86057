/*
 * Spreads one signed difference over the variant rows of a card, and reads such rows from the
 * stocktaking table. The rows read carry only code, state and price; the limit by current stock
 * keeps its defaults until a caller sets it. A surplus goes whole to one row found from the end,
 * while a shortage or zero runs forward with the remainder carried from row to row. The parts and
 * zbytek together make up the difference.
 */
#include "core/inventura_rozpocet.h"

#include <algorithm>

#include "platform/db/dataset.h"
#include "platform/text/rounding.h"

namespace {

// Pieces a row can give to a shortage.
double kDispozici(const InveVarianta& v) {
  // Recorded state 5 with current stock 2.5 gives 3 when limited, since 2.5 rounds to 3, and 5
  // when not.
  double k = std::max(0.0, v.stav);
  if (v.omezitZasobou) k = std::min(k, std::max(0.0, text::roundHalfAway(v.zasoba, 0)));
  return k;
}

// A row that can take a surplus.
bool prijme(const InveVarianta& v) {
  return !v.ind.trimmed().isEmpty() && (!v.omezitZasobou || v.veSkladu);
}

}  // namespace

InveRozpocet RozpocitejDiferenci(const std::vector<InveVarianta>& radky, double diference,
                                 PravidlaRozpoctu pravidla) {
  const bool vypis = pravidla == PravidlaRozpoctu::Vypis;
  InveRozpocet r;
  const size_t n = radky.size();
  r.dily.assign(n, 0.0);
  r.vypsat.assign(n, false);
  if (diference > 0) {
    r.odKonce = true;
    size_t cil = n;
    // Testing before the decrement lets the unsigned index stop at 0. With no rows cil stays n.
    for (size_t i = n; i-- > 0;)
      if (vypis ? radky[i].stav + diference > 0 : prijme(radky[i])) {
        cil = i;
        break;
      }
    // No row can take the surplus: it stays whole in zbytek and no row is listed.
    if (cil == n) {
      r.zbytek = diference;
      return r;
    }
    r.dily[cil] = diference;
    r.vypsat[cil] = true;
    for (size_t i = 0; i < cil; ++i) r.vypsat[i] = radky[i].stav > 0;
    return r;
  }
  double zbyva = diference;
  for (size_t i = 0; i < n; ++i) {
    const InveVarianta& v = radky[i];
    // Only neighbours are compared, so rows of one variant must stand together.
    if (i > 0 && v.ind == radky[i - 1].ind) continue;  // the same variant twice
    // States 3, -2, 10 with difference -4: the first gives -3 and leaves -1, the second gets +2
    // and leaves -3, the third gives -3 and leaves 0.
    if (vypis) {
      // The variant goes to s + d, never below 0: what it cannot give, and
      // what a negative state needs to reach 0, stays for the next ones.
      if (v.stav + zbyva >= 0) {
        r.dily[i] = zbyva;
        r.vypsat[i] = true;
        zbyva = 0;
      } else if (v.stav != 0) {
        r.dily[i] = -v.stav;
        r.vypsat[i] = true;
        zbyva += v.stav;
      }
    } else if (zbyva < 0) {
      // Both values are 0 or less, so max picks the smaller take: -5 left and 3 to give makes -3,
      // and -2 goes on.
      const double g = std::max(zbyva, -kDispozici(v));
      if (g != 0) {
        r.dily[i] = g;
        r.vypsat[i] = true;
        zbyva -= g;
      }
    } else {
      r.vypsat[i] = v.stav >= 0;
    }
  }
  r.zbytek = zbyva;
  return r;
}

std::vector<InveVarianta> VariantyInventury(db::Dataset& ips, const QString& doklad,
                                            const QString& karta) {
  std::vector<InveVarianta> out;
  // Taken before the index and range change, so that leaving by return or by exception puts them
  // back.
  db::TableState puvodni(ips);
  if (!ips.active() && !ips.open()) throw db::Error(ips.lastError());  // no lines read is no lines
  ips.setIndex(QStringLiteral("KAV"));
  ips.setRange({doklad, karta, QStringLiteral("   ")}, {doklad, karta, QStringLiteral("999")});
  const int ind = ips.fieldIndex(QStringLiteral("IPS_IND"));
  const int skl = ips.fieldIndex(QStringLiteral("IPS_SKL"));
  const int nc1 = ips.fieldIndex(QStringLiteral("IPS_NC1"));
  for (ips.first(); !ips.eof(); ips.next()) {
    InveVarianta v;
    v.ind = ips.value(ind).toString();
    v.stav = ips.value(skl).toDouble();
    v.cena = ips.value(nc1).toDouble();
    out.push_back(v);
  }
  return out;
}
