// The number of a rental invoice: drawn from its counter, written back and
// stored with the header in one transaction, so two stations never issue
// one number twice and no header is stored without its number.

#include <QVariantList>
#include <exception>

#include "core/tdata.h"
#include "platform/db/database.h"
#include "rental/tdatapujc.h"

namespace {

bool upravuje(const db::Dataset& t) {
  return t.state() == db::Dataset::State::Edit || t.state() == db::Dataset::State::Insert;
}

QString duvod(const std::exception& e) {
  if (auto* d = dynamic_cast<const db::Error*>(&e)) return d->message();
  return QString::fromLocal8Bit(e.what());
}

}  // namespace

bool TDataPujc::PridelCisloFakturyNajmu(db::Table& h, const QString& citac, QString* chyba) {
  db::Database& db = h.database();
  if (!upravuje(h)) {
    if (chyba) *chyba = QStringLiteral("Hlavička faktury není v úpravách");
    return false;
  }
  const bool novy = h.state() == db::Dataset::State::Insert;
  QVariantList napsano;
  for (int i = 0; i < int(h.fieldDefs().size()); ++i) napsano << h.value(i);
  const QVariant cisloPred = h["HLA_DO1"].value();
  QString why;
  try {
    db::Transaction tx(db);
    if (!tx.ok()) throw db::Error(db.lastError());
    db::Table cis(db, QStringLiteral("CIS"));
    if (!cis.open()) throw db::Error(cis.lastError());
    cis.first();
    if (cis.eof()) cis.append();
    else cis.edit();
    const QString text = cis[citac].asString().trimmed();
    qint64 cislo = 0;
    if (!text.isEmpty()) {
      bool ok = false;
      cislo = text.toLongLong(&ok);
      if (!ok || cislo < 0)
        throw db::Error(QString::fromUtf8("Počítadlo %1 v řadách dokladů neobsahuje číslo („%2“)")
                            .arg(citac, text));
    }
    ++cislo;
    // A number some invoice already holds (brought in from elsewhere) is passed over.
    db::Table jine(db, h.key());
    if (!jine.open()) throw db::Error(jine.lastError());
    jine.setIndex(QStringLiteral("DO1"));
    while (jine.findKey({QString::number(cislo)})) ++cislo;
    cis[citac] = QString::number(cislo);
    if (!cis.post()) throw db::Error(cis.lastError());
    h["HLA_DO1"] = QString::number(cislo);
    if (!h.post()) throw db::Error(h.lastError());
    if (!tx.commit()) throw db::Error(db.lastError());
    if (data_.ffCiselnik.active() && data_.ffCiselnik.state() == db::Dataset::State::Browse)
      data_.ffCiselnik.close();  // re-read at its next use
    return true;
  } catch (const std::exception& e) {
    why = duvod(e);
  }
  // The transaction is rolled back: the header goes back to the state it
  // was in, with what was typed and without a number.
  try {
    if (!upravuje(h)) {
      if (novy) {
        h.append();
      } else {
        h.refresh();
        h.edit();
      }
    }
    const auto& defs = h.fieldDefs();
    for (int i = 0; i < int(defs.size()) && i < napsano.size(); ++i)
      if (defs[size_t(i)].isStored()) h.setValue(i, napsano[i]);
    h["HLA_DO1"] = cisloPred;
  } catch (const std::exception&) {
  }
  if (chyba) *chyba = why;
  return false;
}
