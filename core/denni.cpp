#include "core/denni.h"

#include "core/tdata.h"
#include "platform/db/database.h"
#include "platform/db/log.h"
#include "platform/db/table.h"
#include "platform/text/clock.h"

namespace denni {

namespace {
StornoFn& stornoHook() {
  static StornoFn fn;
  return fn;
}

bool editing(const db::Dataset& t) {
  return t.state() == db::Dataset::State::Edit || t.state() == db::Dataset::State::Insert;
}
}  // namespace

void setStornoBlokace(StornoFn fn) { stornoHook() = std::move(fn); }
bool maStornoBlokace() { return bool(stornoHook()); }

namespace {
Vysledek beh(TData& data, QStringList& zrusene, QStringList& hlaseni, QString& why) {
  auto selhalo = [&why](const QString& duvod) {
    why = duvod;
    return Vysledek::Selhalo;
  };
  db::Database& db = data.database();
  if (!db.isOpen()) return Vysledek::Odlozeno;
  // Work of the user that is in progress comes first.
  if (db.inTransaction() || editing(data.ffCiselnik)) return Vysledek::Odlozeno;

  const QDate dnes = text::Clock::today();
  db::Table cis(db, QStringLiteral("CIS"));
  if (!cis.open()) return selhalo(cis.lastError());
  if (cis.isEmpty()) return selhalo(QString::fromUtf8("číselník dokladů je prázdný"));
  cis.first();
  const QDate posledni = cis["CIS_EXP"].asDate();
  if (posledni.isValid() && dnes <= posledni) return Vysledek::Dnes;

  db::Transaction tx(db);
  if (!tx.ok()) return selhalo(db.lastError());
  // Another station may have done the day's run since the date was read.
  cis.refresh();
  if (cis.eof() && cis.bof()) return selhalo(QString::fromUtf8("číselník dokladů je prázdný"));
  const QDate znovu = cis["CIS_EXP"].asDate();
  if (znovu.isValid() && dnes <= znovu) {
    tx.commit();  // nothing was written
    return Vysledek::Dnes;
  }
  cis.edit();
  cis["CIS_EXP"] = dnes;
  if (!cis.post()) return selhalo(cis.lastError());

  db::Table hlavicky(db, QStringLiteral("PBL"));
  if (!hlavicky.open()) return selhalo(hlavicky.lastError());
  hlavicky.setIndex(QStringLiteral("DO1"));
  // An empty expiry date counts as long past.
  QStringList prosle;
  for (hlavicky.first(); !hlavicky.eof(); hlavicky.next()) {
    if (!hlavicky["HLA_PRN"].asBoolean()) continue;
    const QDate exp = hlavicky["HLA_EXP"].asDate();
    if (!exp.isValid() || dnes > exp) prosle << hlavicky["HLA_DO1"].asString();
  }
  if (!prosle.isEmpty() && !stornoHook())
    return selhalo(QString::fromUtf8("rušení rezervací není k dispozici"));
  // A copy: the hook may be replaced by what it runs.
  const StornoFn storno = stornoHook();
  for (const QString& cislo : prosle) {
    const QString nelze = QString::fromUtf8("rezervaci %1 nelze zrušit").arg(cislo.trimmed());
    if (!hlavicky.findKey({cislo})) return selhalo(nelze);
    QString proc;
    if (!storno(hlavicky, cislo, hlaseni, &proc)) return selhalo(db::withReason(nelze, proc));
    if (!hlavicky.findKey({cislo})) return selhalo(nelze);
    if (!hlavicky["HLA_PRN"].asBoolean()) zrusene << cislo;
  }
  if (!tx.commit()) {
    zrusene.clear();
    return selhalo(db.lastError());
  }
  return Vysledek::Provedeno;
}
}  // namespace

Vysledek Beh(TData& data, QStringList& zrusene, QStringList& hlaseni, QString* duvod) {
  zrusene.clear();
  hlaseni.clear();
  if (duvod) duvod->clear();
  Vysledek v = Vysledek::Selhalo;
  QString why;
  try {
    v = beh(data, zrusene, hlaseni, why);
  } catch (const std::exception& e) {
    // The transaction guard has rolled back; the next activation tries again.
    why = db::reasonOf(e);
    v = Vysledek::Selhalo;
  }
  if (v == Vysledek::Selhalo) {
    // The daily run tells nothing of its own: its failure goes to the log.
    db::logFailure(QString::fromUtf8("Denní rušení rezervací selhalo"), why);
    if (duvod) *duvod = why;
  }
  if (v != Vysledek::Provedeno) {  // rolled back: nothing is cancelled
    zrusene.clear();
    hlaseni.clear();
  }
  return v;
}

}  // namespace denni
