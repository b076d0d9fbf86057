#include "core/denni.h"

#include "core/dlouhe_kroky.h"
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
// The day's run in parts: the day is claimed first, in a transaction of
// its own (so no other station starts the run), then each expired
// reservation is cancelled in a transaction of its own, which reads its
// header again under the writer lock: one cancelled meanwhile (by a
// clerk, or by a run broken off before) is left alone. A run that fails on
// its way gives the day back (CIS_EXP as it was), so the next activation
// finishes what is left; a run whose station dies leaves the day claimed,
// and the next day's run takes what is left with its own.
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

  // The claim of the day.
  QDate predtim;
  bool dnesUz = false;
  try {
    kroky::Cast(db, [&] {
      // Another station may have done the day's run since the date was read.
      cis.refresh();
      if (cis.eof() && cis.bof()) throw db::Error(QString::fromUtf8("číselník dokladů je prázdný"));
      predtim = cis["CIS_EXP"].asDate();
      if (predtim.isValid() && dnes <= predtim) {
        dnesUz = true;  // nothing written
        return;
      }
      cis.edit();
      cis["CIS_EXP"] = dnes;
      if (!cis.post()) throw db::Error(cis.lastError());
    });
  } catch (const std::exception& e) {
    if (cis.active() && cis.state() != db::Dataset::State::Browse) cis.cancel();
    return selhalo(db::reasonOf(e));
  }
  if (dnesUz) return Vysledek::Dnes;

  // Gives the day back after a failure, unless another station has run
  // meanwhile (it never has: the day was claimed).
  auto vratDen = [&](const QString& duvod) {
    try {
      kroky::Cast(db, [&] {
        cis.refresh();
        if ((cis.eof() && cis.bof()) || cis["CIS_EXP"].asDate() != dnes) return;
        cis.edit();
        cis["CIS_EXP"] = predtim.isValid() ? QVariant(predtim) : QVariant();
        if (!cis.post()) throw db::Error(cis.lastError());
      });
    } catch (const std::exception& e) {
      // The next day's run takes what is left.
      if (cis.active() && cis.state() != db::Dataset::State::Browse) cis.cancel();
      db::logFailure(QString::fromUtf8("Denní rušení rezervací: den nelze vrátit"), db::reasonOf(e));
    }
    return selhalo(duvod);
  };

  db::Table hlavicky(db, QStringLiteral("PBL"));
  if (!hlavicky.open()) return vratDen(hlavicky.lastError());
  hlavicky.setIndex(QStringLiteral("DO1"));
  auto prosla = [&] {
    if (!hlavicky["HLA_PRN"].asBoolean()) return false;
    const QDate exp = hlavicky["HLA_EXP"].asDate();
    return !exp.isValid() || dnes > exp;  // an empty expiry date counts as long past
  };
  QStringList prosle;
  try {
    for (hlavicky.first(); !hlavicky.eof(); hlavicky.next())
      if (prosla()) prosle << hlavicky["HLA_DO1"].asString();
  } catch (const std::exception& e) {
    return vratDen(db::reasonOf(e));
  }
  if (!prosle.isEmpty() && !stornoHook())
    return vratDen(QString::fromUtf8("rušení rezervací není k dispozici"));
  // A copy: the hook may be replaced by what it runs.
  const StornoFn storno = stornoHook();
  for (const QString& cislo : prosle) {
    const QString nelze = QString::fromUtf8("rezervaci %1 nelze zrušit").arg(cislo.trimmed());
    QStringList jejiHlaseni;
    bool zrusena = false;
    try {
      kroky::Cast(db, [&] {
        jejiHlaseni.clear();
        zrusena = false;
        if (!hlavicky.findKey({cislo})) throw db::Error(nelze);
        if (!prosla()) return;  // cancelled meanwhile
        QString proc;
        if (!storno(hlavicky, cislo, jejiHlaseni, &proc)) throw db::Error(db::withReason(nelze, proc));
        if (!hlavicky.findKey({cislo})) throw db::Error(nelze);
        zrusena = !hlavicky["HLA_PRN"].asBoolean();
      });
    } catch (const std::exception& e) {
      if (hlavicky.active() && hlavicky.state() != db::Dataset::State::Browse) hlavicky.cancel();
      return vratDen(db::reasonOf(e));
    }
    if (zrusena) zrusene << cislo;
    hlaseni << jejiHlaseni;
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
    // The part's guard has rolled back; the next activation tries again.
    why = db::reasonOf(e);
    v = Vysledek::Selhalo;
  }
  if (v == Vysledek::Selhalo) {
    // The daily run tells nothing of its own: its failure goes to the log.
    db::logFailure(QString::fromUtf8("Denní rušení rezervací selhalo"), why);
    if (duvod) *duvod = why;
  }
  // What was cancelled before a failure stays cancelled and is told.
  return v;
}

}  // namespace denni
