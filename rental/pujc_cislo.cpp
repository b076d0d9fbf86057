#include "rental/pujc_cislo.h"

#include "platform/db/database.h"

namespace pujc {

bool upravuje(const db::Dataset& t) {
  return t.state() == db::Dataset::State::Edit || t.state() == db::Dataset::State::Insert;
}

QString duvod(const std::exception& e) {
  if (auto* d = dynamic_cast<const db::Error*>(&e)) return d->message();
  return QString::fromLocal8Bit(e.what());
}

ZalohaHlavicky::ZalohaHlavicky(db::Table& h)
    : h_(h), novy_(h.state() == db::Dataset::State::Insert) {
  for (int i = 0; i < int(h.fieldDefs().size()); ++i) hodnoty_ << h.value(i);
}

void pridejDuvod(QString& duvod, const QString& dalsi) {
  if (dalsi.isEmpty()) return;
  duvod = duvod.isEmpty() ? dalsi : duvod + QLatin1Char('\n') + dalsi;
}

QString ZalohaHlavicky::obnov() {
  try {
    if (!upravuje(h_)) {
      // The store went through but was rolled back: the row is as before
      // (or, for a new header, not there at all).
      if (novy_) {
        h_.append();
      } else {
        h_.refresh();
        h_.edit();
      }
    }
    const auto& defs = h_.fieldDefs();
    for (int i = 0; i < int(defs.size()) && i < hodnoty_.size(); ++i)
      if (defs[size_t(i)].isStored()) h_.setValue(i, hodnoty_[i]);
    return QString();
  } catch (const std::exception& e) {
    return duvod(e);
  }
}

void otevriCitac(db::Table& cis) {
  if (!cis.open()) throw db::Error(cis.lastError());
  cis.first();
  if (cis.eof()) cis.append();
  else cis.edit();
}

qint64 volneCislo(db::Table& h, qint64 cislo, const std::function<QString(qint64)>& tvar) {
  db::Table jiny(h.database(), h.key());
  if (!jiny.open()) throw db::Error(jiny.lastError());
  jiny.setIndex(QStringLiteral("DO1"));
  while (jiny.findKey({tvar(cislo)})) ++cislo;
  return cislo;
}

}  // namespace pujc
