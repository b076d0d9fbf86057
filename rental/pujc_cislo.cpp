#include "rental/pujc_cislo.h"

#include "core/hlaseni.h"
#include "platform/db/database.h"

namespace pujc {

ZalohaHlavicky::ZalohaHlavicky(db::Table& h)
    : h_(h), novy_(h.state() == db::Dataset::State::Insert) {
  for (int i = 0; i < int(h.fieldDefs().size()); ++i) hodnoty_ << h.value(i);
}

QString ZalohaHlavicky::obnov() {
  try {
    if (!Upravuje(h_)) {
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
    return db::reasonOf(e);
  }
}

void otevriCitac(db::Table& cis) {
  const bool otevreny = cis.active();
  if (!cis.open()) throw db::Error(cis.lastError());
  // Opened now, the cursor has read its first row, the counter as it is:
  // not read twice while the writer lock is held.
  if (otevreny) cis.first();
  if (cis.eof()) cis.append();
  else cis.edit();
}

qint64 volneCislo(db::Table& do1, qint64 cislo, const std::function<QString(qint64)>& tvar) {
  while (do1.findKey({tvar(cislo)})) ++cislo;
  return cislo;
}

bool cisloJeKlic(const db::Table& h) {
  const db::IndexDef* ix = h.def().index(QStringLiteral("DO1"));
  return ix && ix->unique && ix->fields.size() == 1;
}

}  // namespace pujc
