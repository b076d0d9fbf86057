#include "stock/inventura_radky.h"

#include <exception>
#include <vector>

#include "core/dlouhe_kroky.h"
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

namespace {

// The header as it stands before a step, typed values included.
std::vector<QVariant> stavHlavicky(db::Table& h) {
  std::vector<QVariant> pred;
  const int pocet = int(h.fieldDefs().size());
  for (int i = 0; i < pocet; ++i) pred.push_back(h.value(i));
  return pred;
}

// Inside the handler of a step's failure, after the rollback (the stored
// header is the one before): the header in edit state again with what it
// held before the step. When that fails too, the failure goes on with both
// reasons.
void vratHlavicku(db::Table& h, const std::vector<QVariant>& pred) {
  QString navic;
  try {
    if (!upravuje(h)) {
      h.refresh();
      h.edit();
    }
    const auto& defs = h.fieldDefs();
    for (size_t i = 0; i < pred.size(); ++i)
      if (defs[i].isStored()) h.setValue(int(i), pred[i]);
  } catch (const std::exception& x) {
    navic = db::reasonOf(x);  // the header could not take back what was typed
  }
  if (navic.isEmpty()) return;
  try {
    throw;
  } catch (const db::Error& e) {
    throw db::Error(e.message() + QLatin1Char('\n') + navic, e.fault());
  }
}

}  // namespace

void ZapisSHlavickou(db::Table& hlavicka, const std::function<void()>& zapis) {
  db::Database& db = hlavicka.database();
  const std::vector<QVariant> pred = stavHlavicky(hlavicka);
  try {
    db::Transaction tx(db);
    if (!tx.ok()) throw db::Error(db.lastError());
    zapis();
    if (!hlavicka.post()) throw db::Error(hlavicka.lastError());
    if (!tx.commit()) throw db::Error(db.lastError());
  } catch (...) {
    vratHlavicku(hlavicka, pred);
    throw;
  }
  hlavicka.edit();
}

long PoCastechSHlavickou(db::Table& hlavicka, kroky::Plneni krok) {
  std::vector<QVariant> pred = stavHlavicky(hlavicka);
  const auto konec = std::move(krok.konec);
  krok.konec = [&, konec](bool posledni) {
    if (konec) konec(posledni);
    if (!hlavicka.post()) throw db::Error(hlavicka.lastError());
  };
  const auto poCasti = std::move(krok.poCasti);
  krok.poCasti = [&, poCasti](bool posledni) {
    hlavicka.edit();
    pred = stavHlavicky(hlavicka);
    if (poCasti) poCasti(posledni);
  };
  const auto poChybe = std::move(krok.poChybe);
  krok.poChybe = [&, poChybe] {
    vratHlavicku(hlavicka, pred);
    if (poChybe) poChybe();
  };
  return kroky::DoKonce(hlavicka.database(), krok);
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
