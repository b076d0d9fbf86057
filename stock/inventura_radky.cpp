#include "stock/inventura_radky.h"

#include <exception>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/text/rounding.h"

namespace inventura {

namespace {

bool upravuje(const db::Dataset& ds) {
  return ds.state() == db::Dataset::State::Edit || ds.state() == db::Dataset::State::Insert;
}

double cele(double x) { return text::roundHalfAway(x, 0); }

}  // namespace

void ZapisSHlavickou(db::Table& hlavicka, const std::function<void()>& zapis) {
  db::Database& db = hlavicka.database();
  // The header as it stands before the step, typed values included.
  std::vector<QVariant> pred;
  const int pocet = int(hlavicka.fieldDefs().size());
  for (int i = 0; i < pocet; ++i) pred.push_back(hlavicka.value(i));
  try {
    db::Transaction tx(db);
    if (!tx.ok()) throw db::Error(db.lastError());
    zapis();
    if (!hlavicka.post()) throw db::Error(hlavicka.lastError());
    if (!tx.commit()) throw db::Error(db.lastError());
  } catch (...) {
    // The guard has rolled back: the stored header is the one before.
    QString navic;
    try {
      if (!upravuje(hlavicka)) {
        hlavicka.refresh();
        hlavicka.edit();
      }
      const auto& defs = hlavicka.fieldDefs();
      for (int i = 0; i < pocet; ++i)
        if (defs[size_t(i)].isStored()) hlavicka.setValue(i, pred[size_t(i)]);
    } catch (const std::exception& x) {
      navic = db::reasonOf(x);  // the header could not take back what was typed
    }
    if (!navic.isEmpty()) {
      try {
        throw;
      } catch (const db::Error& e) {
        throw db::Error(e.message() + QLatin1Char('\n') + navic, e.fault());
      }
    }
    throw;
  }
  hlavicka.edit();
}

void PridejRadek(db::Table& hlavicka, db::Table& radky, db::Table& stavy, db::Table& sklad,
                 db::Dataset& sor, const ZpusobRadku& zpusob) {
  const QString doklad = hlavicka["HLA_DO1"].asString();
  const QString karta = sor["SOR_KAV"].asString();
  const double sta = sor["SOR_STA"].asFloat();
  radky.append();
  radky["IPO_KAV"] = karta;
  radky["IPO_DO1"] = doklad;
  radky["IPO_PC1"] = sor["SOR_PC1"].asFloat();
  radky["IPO_DAN"] = sor["SOR_DAN"].asFloat();
  radky["IPO_STA"] = zpusob.celyStav ? cele(sta) : sta;
  if (zpusob.nulovyPocet) radky["IPO_SKL"] = 0.0;
  if (!radky.post()) throw db::Error(radky.lastError());
  const double dif = radky["IPO_DIP"].asFloat();

  sklad.setRange({karta, QStringLiteral("   ")}, {karta, QStringLiteral("999")});
  for (sklad.first(); !sklad.eof(); sklad.next()) {
    const double s = sklad["SKL_STA"].asFloat();
    stavy.append();
    stavy["IPS_DO1"] = doklad;
    stavy["IPS_KAV"] = karta;
    stavy["IPS_IND"] = sklad["SKL_IND"].asString();
    stavy["IPS_SKL"] = zpusob.celeVarianty ? cele(s) : s;
    stavy["IPS_NC1"] = sklad["SKL_SNC"].asFloat();
    if (!stavy.post()) throw db::Error(stavy.lastError());
  }
  sklad.cancelRange();
  hlavicka["HLA_PCA"] = hlavicka["HLA_PCA"].asFloat() + dif;
}

void ZmenPocet(db::Table& hlavicka, db::Table& radky, double novyPocet, double puvodniDif) {
  ZapisSHlavickou(hlavicka, [&] {
    // A line whose difference a closing broken off has posted keeps its
    // count: it is not posted again.
    db::Table ulozeny(radky.database(), QStringLiteral("IPL"));
    if (!ulozeny.open()) throw db::Error(ulozeny.lastError());
    ulozeny.setIndex(QStringLiteral("KAV"));
    if (ulozeny.findKey({radky["IPO_DO1"].asString(), radky["IPO_KAV"].asString()}) &&
        ulozeny["IPO_EDT"].asBoolean())
      throw db::Error(QString::fromUtf8("rozdíl řádku je již zaúčtován uzavřením inventury"));
    radky.edit();
    radky["IPO_SKL"] = novyPocet;
    if (!radky.post()) throw db::Error(radky.lastError());
    hlavicka["HLA_PCA"] =
        hlavicka["HLA_PCA"].asFloat() - puvodniDif + radky["IPO_DIP"].asFloat();
  });
}

PoziceRadku::PoziceRadku(db::Dataset& ds) : ds_(ds) {
  if (ds.active() && !(ds.eof() && ds.bof())) {
    const db::Bookmark b = ds.bookmark();
    id_ = b.id;
    klic_ = b.key;
  }
}

void PoziceRadku::obnov() {
  try {
    if (!ds_.active()) return;
    if (upravuje(ds_)) ds_.cancel();
    db::Bookmark b;
    b.id = id_;
    b.key = klic_;
    if (!b.valid() || !ds_.gotoBookmark(b)) ds_.first();
  } catch (const std::exception&) {
    // Only where the grid stands, after a step that has told its failure:
    // a table that cannot be read says so at its next use.
  }
}

}  // namespace inventura
