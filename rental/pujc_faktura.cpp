// The number of a rental invoice: drawn from its counter, written back and
// stored with the header in one transaction, so two stations never issue
// one number twice and no header is stored without its number.

#include <exception>

#include "core/hlaseni.h"
#include "core/tdata.h"
#include "platform/db/database.h"
#include "rental/pujc_cislo.h"
#include "rental/tdatapujc.h"

bool TDataPujc::PridelCisloFakturyNajmu(db::Table& h, const QString& citac, QString* chyba) {
  db::Database& db = h.database();
  if (!Upravuje(h)) {
    if (chyba) *chyba = QStringLiteral("Hlavička faktury není v úpravách");
    return false;
  }
  pujc::ZalohaHlavicky zaloha(h);
  const QVariant cisloPred = h["HLA_DO1"].value();
  QString why;
  try {
    db::Transaction tx(db);
    if (!tx.ok()) throw db::Error(db.lastError());
    db::Table& cis = citace(db, citac);
    pujc::otevriCitac(cis);
    const QString text = cis[citac].asString().trimmed();
    qint64 cislo = 0;
    if (!text.isEmpty()) {
      bool ok = false;
      cislo = text.toLongLong(&ok);
      if (!ok || cislo < 0)
        throw db::Error(QString::fromUtf8("Počítadlo %1 v řadách dokladů neobsahuje číslo („%2“)")
                            .arg(citac, text));
    }
    cislo = pujc::volneCislo(hledaniCisla(h), cislo + 1, [](qint64 c) { return QString::number(c); });
    cis[citac] = QString::number(cislo);
    if (!cis.post()) throw db::Error(cis.lastError());
    h["HLA_DO1"] = QString::number(cislo);
    if (!h.post()) throw db::Error(h.lastError());
    if (!tx.commit()) throw db::Error(db.lastError());
    if (data_.ffCiselnik.active() && data_.ffCiselnik.state() == db::Dataset::State::Browse)
      data_.ffCiselnik.close();  // re-read at its next use
    return true;
  } catch (const std::exception& e) {
    why = db::reasonOf(e);
  }
  // The transaction is rolled back: the header goes back to the state it
  // was in, with what was typed and without a number.
  QString zpet = zaloha.obnov();
  if (zpet.isEmpty()) {
    try {
      h["HLA_DO1"] = cisloPred;
    } catch (const std::exception& e) {
      zpet = db::reasonOf(e);
    }
  }
  why = db::withReason(why, zpet);
  if (chyba) *chyba = why;
  return false;
}
