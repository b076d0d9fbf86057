// Numbering and line postings of the stock documents: each user step is
// one transaction, so a header is never stored without its number, and the
// header totals never go out of step with the journal.

#include <QVariantList>
#include <exception>

#include "core/tdata.h"
#include "platform/db/database.h"
#include "platform/text/clock.h"
#include "platform/text/fill.h"
#include "rental/tdatapujc.h"

namespace {

bool editing(const db::Dataset& t) {
  return t.state() == db::Dataset::State::Edit || t.state() == db::Dataset::State::Insert;
}

// The edit buffer of a header, put back after a rolled-back store.
class Buffer {
 public:
  explicit Buffer(db::Table& h) : h_(h), insert_(h.state() == db::Dataset::State::Insert) {
    for (int i = 0; i < int(h.fieldDefs().size()); ++i) vals_ << h.value(i);
  }
  void restore() {
    try {
      if (!editing(h_)) {
        // The store went through but was rolled back: the row is as before
        // (or, for a new header, not there at all).
        if (insert_) {
          h_.append();
        } else {
          h_.refresh();
          h_.edit();
        }
      }
      const auto& defs = h_.fieldDefs();
      for (int i = 0; i < int(defs.size()) && i < vals_.size(); ++i)
        if (defs[size_t(i)].isStored()) h_.setValue(i, vals_[i]);
    } catch (const std::exception&) {
    }
  }

 private:
  db::Table& h_;
  bool insert_;
  QVariantList vals_;
};

QString reason(const std::exception& e) {
  if (auto* d = dynamic_cast<const db::Error*>(&e)) return d->message();
  return QString::fromLocal8Bit(e.what());
}

}  // namespace

bool TDataPujc::PridelCisloDokladu(db::Table& h, const QString& citac, QString* chyba) {
  PrideleneCislo pridelene;
  return PridelCisloDokladu(h, citac, pridelene, chyba);
}

bool TDataPujc::PridelCisloDokladu(db::Table& h, const QString& citac,
                                   PrideleneCislo& pridelene, QString* chyba,
                                   const std::function<void(db::Table&)>& doplnHlavicku) {
  db::Database& db = h.database();
  Buffer buffer(h);
  QString why;
  try {
    if (!editing(h)) throw db::Error(QStringLiteral("Hlavička dokladu není v úpravách"));
    db::Transaction tx(db);
    if (!tx.ok()) throw db::Error(db.lastError());
    db::Table cis(db, QStringLiteral("CIS"));
    if (!cis.open()) throw db::Error(cis.lastError());
    cis.first();
    if (cis.eof()) cis.append();
    else cis.edit();
    const QString citacPred = cis[citac].asString();
    qint64 cislo = citacPred.trimmed().toLongLong() + 1;
    // A number some document already holds (data brought in) is passed over.
    db::Table jiny(db, h.key());
    if (!jiny.open()) throw db::Error(jiny.lastError());
    jiny.setIndex(QStringLiteral("DO1"));
    while (jiny.findKey({text::fillLeft(cislo, 10)})) ++cislo;
    cis[citac] = QString::number(cislo);
    if (!cis.post()) throw db::Error(cis.lastError());
    h["HLA_DO1"] = text::fillLeft(cislo, 10);
    h["HLA_DAT"] = text::Clock::today();
    if (doplnHlavicku) doplnHlavicku(h);
    if (!h.post()) throw db::Error(h.lastError());
    if (!tx.commit()) throw db::Error(db.lastError());
    h.edit();
    if (data_.ffCiselnik.active() && data_.ffCiselnik.state() == db::Dataset::State::Browse)
      data_.ffCiselnik.close();  // re-read at its next use
    pridelene.cislo = cislo;
    pridelene.citacPred = citacPred;
    return true;
  } catch (const std::exception& e) {
    why = reason(e);
  }
  buffer.restore();
  if (chyba) *chyba = why;
  return false;
}

TDataPujc::ZapisRadku TDataPujc::ZapisRadkuDokladu(db::Table& h, const QString& kav,
                                                    const QString& ind, const QString& ope,
                                                    double cena, double dan, double kusy,
                                                    double pca, double nca, QString* chyba) {
  db::Database& db = h.database();
  Buffer buffer(h);
  ZapisRadku vysledek = ZapisRadku::Chyba;
  QString why;
  try {
    if (h.state() != db::Dataset::State::Edit)
      throw db::Error(QStringLiteral("Hlavička dokladu není v úpravách"));
    db::Transaction tx(db);
    if (!tx.ok()) throw db::Error(db.lastError());
    if (!data_.ZapisPohybuVarPuj(kav, ind, h["HLA_DO1"].asString(), ope, cena, dan, kusy)) {
      vysledek = ZapisRadku::Odmitnuto;
      throw db::Error(db.lastError());
    }
    h["HLA_PCA"] = h["HLA_PCA"].asFloat() + pca;
    h["HLA_NCA"] = h["HLA_NCA"].asFloat() + nca;
    if (!h.post()) throw db::Error(h.lastError());
    if (!tx.commit()) throw db::Error(db.lastError());
    h.edit();
    return ZapisRadku::Ok;
  } catch (const std::exception& e) {
    why = reason(e);
  }
  buffer.restore();
  if (chyba) *chyba = vysledek == ZapisRadku::Odmitnuto ? QString() : why;
  return vysledek;
}
