/*
 * Finds and creates the lines of the current stocktaking document in the shared tables. ZalozRadek
 * has PridejRadek do its work inside ZapisSHlavickou, so the line, its variant states and the
 * header are stored together or not at all.
 */
#include "stock/inventura_radek.h"

#include "core/hlaseni.h"
#include "core/tdata.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/ui/messages.h"
#include "stock/inventura_radky.h"

// novy stays a reference, so NajdiRadek sees the owner's later changes; the flag must outlive this
// object.
RadkyDokladuInventury::RadkyDokladuInventury(const bool& novy, std::function<void()> poZmene)
    : novy_(novy), poZmene_(std::move(poZmene)) {}

QString RadkyDokladuInventury::Cislo() const { return Data->ffInveHlav["HLA_DO1"].asString(); }

bool RadkyDokladuInventury::NajdiRadek(const QString& karta) {
  db::Table& pol = Data->ffInvePol;
  if (!pol.active() || novy_) return false;
  return pol.findKey({Cislo(), karta});
}

bool RadkyDokladuInventury::ZalozRadek() {
  db::Table& h = Data->ffInveHlav;
  db::Table& pol = Data->ffInvePol;
  db::Database& db = h.database();
  // Taken before the append: after a rollback the cursor could stand on a row that was never
  // stored.
  inventura::PoziceRadku pozice(pol);
  try {
    db::Table stavy(db, QStringLiteral("IPS"));
    db::Table sklad(db, QStringLiteral("SKL"));
    if (!stavy.open()) throw db::Error(stavy.lastError());
    if (!sklad.open()) throw db::Error(sklad.lastError());
    sklad.setIndex(QStringLiteral("KAV"));
    inventura::ZpusobRadku zpusob;
    // Variant stock of 2.5 is recorded as 3, while the card's own stock stays unrounded.
    zpusob.celeVarianty = true;
    inventura::ZapisSHlavickou(h, [&] {
      inventura::PridejRadek(h, pol, stavy, sklad, Data->ffSortiment, zpusob);
    });
  } catch (const db::Error& e) {
    pozice.obnov();
    poZmene_();
    ui::Messages::warning(
        ChybaZapisu(QString::fromUtf8("Řádek inventury nelze uložit"), e.message()));
    return false;
  }
  poZmene_();
  return true;
}
