// Numbering and line postings of the stock documents: each user step is
// one transaction, so a header is never stored without its number, and the
// header totals never go out of step with the journal.

#include <exception>

#include "core/hlaseni.h"
#include "core/tdata.h"
#include "platform/db/database.h"
#include "platform/text/clock.h"
#include "platform/text/fill.h"
#include "rental/pujc_cislo.h"
#include "rental/tdatapujc.h"

db::Table& TDataPujc::kurzorCisel(std::unique_ptr<db::Table>& t, db::Database& db, const QString& key,
                                  const QString& index, const QStringList& pole) {
  // A store made anew or a table declared anew: a cursor of its own again.
  if (t && (&t->database() != &db || (t->active() && db.table(t->key()) != &t->def()))) t.reset();
  if (!t) {
    t = std::make_unique<db::Table>(db, key);
    t->setUsedFields(pole);
  }
  if (!t->active()) {
    if (!t->open()) throw db::Error(t->lastError());
    if (!index.isEmpty()) t->setIndex(index);
  } else if (t->state() != db::Dataset::State::Browse) {
    t->cancel();  // left so by a step rolled back
  }
  return *t;
}

db::Table& TDataPujc::hledaniCisla(const db::Table& h) {
  // Only whether a header holds the number is asked: the key alone is read.
  QStringList klic;
  if (const db::IndexDef* ix = h.def().index(QStringLiteral("DO1")))
    for (const db::IndexField& f : ix->fields) klic << f.field;
  return kurzorCisel(hledaniCisel_[h.tableName()], h.database(), h.key(), QStringLiteral("DO1"), klic);
}

db::Table& TDataPujc::citace(db::Database& db, const QString& citac) {
  // Each counter on a cursor of its own that reads and writes that field alone.
  return kurzorCisel(citace_[citac], db, QStringLiteral("CIS"), QString(), {citac});
}

bool TDataPujc::PridelCisloDokladu(db::Table& h, const QString& citac, QString* chyba) {
  PrideleneCislo pridelene;
  return PridelCisloDokladu(h, citac, pridelene, chyba);
}

bool TDataPujc::PridelCisloDokladu(db::Table& h, const QString& citac,
                                   PrideleneCislo& pridelene, QString* chyba,
                                   const std::function<void(db::Table&)>& doplnHlavicku) {
  db::Database& db = h.database();
  pujc::ZalohaHlavicky zaloha(h);
  QString why;
  // A new header whose number is a unique key of its table, stored in a
  // transaction of the numbering's own, takes the number after the
  // counter's without looking for it among the headers: the key refuses a
  // number a header holds already (one brought in from elsewhere), the
  // transaction is rolled back whole, and the numbering runs once more,
  // looking for the first free number. On the server the header then goes
  // with the commit right after the counter's read, one round trip less
  // under the writer lock.
  bool hledat = !pujc::cisloJeKlic(h);
  for (;;) {
    bool obsazeno = false;
    try {
      if (!Upravuje(h)) throw db::Error(QStringLiteral("Hlavička dokladu není v úpravách"));
      // Taken before the writer lock: nothing under it waits for the clock.
      const QDate dnes = text::Clock::today();
      // The writer lock is asked with the counter's read, in its round trip.
      db::Transaction tx(db, db::Database::Lock::WithFirstStatement);
      if (!tx.ok()) throw db::Error(db.lastError());
      db::Table& cis = citace(db, citac);
      pujc::otevriCitac(cis);
      const QString citacPred = cis[citac].asString();
      const bool novy = tx.owner() && h.state() == db::Dataset::State::Insert;
      const bool klicem = novy && !hledat;
      const qint64 po = citacPred.trimmed().toLongLong() + 1;
      const qint64 cislo =
          klicem ? po : pujc::volneCislo(hledaniCisla(h), po, [](qint64 c) { return text::fillLeft(c, 10); });
      cis[citac] = QString::number(cislo);
      if (!cis.post()) throw db::Error(cis.lastError());
      // The quotation header names its fields with its own prefix.
      const QString pole = h.fieldIndex(QStringLiteral("HLA_DO1")) >= 0
                               ? QStringLiteral("HLA_")
                               : h.key() + QLatin1Char('_');
      h[pole + QStringLiteral("DO1")] = text::fillLeft(cislo, 10);
      h[pole + QStringLiteral("DAT")] = dnes;
      if (doplnHlavicku) doplnHlavicku(h);
      // The header is the last write: on the server it goes with the commit.
      if (novy) db.commitWithNextInsert();
      if (!h.post()) {
        obsazeno = klicem && h.lastFault() == db::Fault::Duplicate;
        throw db::Error(h.lastError());
      }
      if (!tx.commit()) throw db::Error(db.lastError());
      h.edit();
      if (data_.ffCiselnik.active() && data_.ffCiselnik.state() == db::Dataset::State::Browse)
        data_.ffCiselnik.close();  // re-read at its next use
      pridelene.cislo = cislo;
      pridelene.citacPred = citacPred;
      return true;
    } catch (const std::exception& e) {
      why = db::reasonOf(e);
    }
    if (!obsazeno) break;
    // The number is taken: rolled back, the header as it was typed, and
    // drawn again by the search.
    const QString zpet = zaloha.obnov();
    if (!zpet.isEmpty()) {
      why = db::withReason(why, zpet);
      if (chyba) *chyba = why;
      return false;
    }
    hledat = true;
  }
  why = db::withReason(why, zaloha.obnov());
  if (chyba) *chyba = why;
  return false;
}

TDataPujc::ZapisRadku TDataPujc::ZapisRadkuDokladu(db::Table& h, const RadekSkladu& r,
                                                    QString* chyba, QString* odmitnuti,
                                                    double* nakupni) {
  db::Database& db = h.database();
  pujc::ZalohaHlavicky zaloha(h);
  ZapisRadku vysledek = ZapisRadku::Chyba;
  QString why, proc;
  if (odmitnuti) odmitnuti->clear();
  try {
    if (h.state() != db::Dataset::State::Edit)
      throw db::Error(QStringLiteral("Hlavička dokladu není v úpravách"));
    db::Transaction tx(db);
    if (!tx.ok()) throw db::Error(db.lastError());
    double n = 0;
    QString duvod;
    if (!data_.ZapisPohybuVarPuj(r.kav, r.ind, h["HLA_DO1"].asString(), r.ope, r.cena, r.dan,
                                 r.kusy, r.hlidani, &duvod, &proc, &n)) {
      // The posting's own reason (the journal row, the stock row or the card
      // the store refused), in the store's words on either engine; empty
      // when the routine itself refused a card or variant that is not there
      // or a figure it guards.
      vysledek = ZapisRadku::Odmitnuto;
      throw db::Error(duvod);
    }
    h["HLA_PCA"] = h["HLA_PCA"].asFloat() + r.pca;
    h["HLA_NCA"] = h["HLA_NCA"].asFloat() + r.kusyNakup * n;
    if (!h.post()) throw db::Error(h.lastError());
    if (!tx.commit()) throw db::Error(db.lastError());
    h.edit();
    if (nakupni) *nakupni = n;
    return ZapisRadku::Ok;
  } catch (const std::exception& e) {
    why = db::reasonOf(e);
  }
  why = db::withReason(why, zaloha.obnov());
  if (chyba) *chyba = why;
  if (odmitnuti && why.isEmpty()) *odmitnuti = proc;
  return vysledek;
}

TDataPujc::ZapisRadku TDataPujc::ZapisRadkuNovehoDokladu(db::Table& h, const QString& citac,
                                                          const RadekSkladu& r, QString* chyba,
                                                          QString* odmitnuti, double* nakupni) {
  db::Database& db = h.database();
  pujc::ZalohaHlavicky zaloha(h);
  ZapisRadku vysledek = ZapisRadku::Chyba;
  QString why, proc;
  try {
    db::Transaction tx(db);
    if (!tx.ok()) {
      why = db.lastError();
    } else if (!PridelCisloDokladu(h, citac, &why)) {
      vysledek = ZapisRadku::BezCisla;
    } else {
      vysledek = ZapisRadkuDokladu(h, r, &why, &proc, nakupni);
      if (vysledek == ZapisRadku::Ok && !tx.commit()) {
        vysledek = ZapisRadku::Chyba;
        why = db.lastError();
      }
    }
  } catch (const std::exception& e) {
    vysledek = ZapisRadku::Chyba;
    why = db::reasonOf(e);
  }
  if (vysledek == ZapisRadku::Ok) return vysledek;
  // Rolled back: the header that was stored with the number is not there.
  try {
    if (Upravuje(h)) h.cancel();
  } catch (const std::exception&) {
    // The header is read again as stored just below, which says why when
    // it cannot.
  }
  why = db::withReason(why, zaloha.obnov());
  if (chyba) *chyba = why;
  if (odmitnuti) *odmitnuti = why.isEmpty() ? proc : QString();
  return vysledek;
}
