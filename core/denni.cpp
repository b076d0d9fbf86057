#include "core/denni.h"

#include "core/dlouhe_kroky.h"
#include "core/tdata.h"
#include "platform/db/database.h"
#include "platform/db/log.h"
#include "platform/db/table.h"
#include "platform/text/clock.h"

#include <QUuid>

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
// The day's record in the long steps' table (KRK): KRK_KLI the day,
// KRK_POP the run that works on it, KRK_HOT 1 once the day's run has
// finished (of KRK_CEL 1), KRK_DAT when its last part committed.
const QString kDruh = QStringLiteral("Exp");

// This program's runs, told from another station's by the record.
const QString& vlastnik() {
  static const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  return id;
}
// Whether a run of this program is on its way (one started from within
// another's part waits).
int& bezi() {
  static int n = 0;
  return n;
}
// A run of another station whose record has not moved for this long has
// stopped (its station died or its run failed): the next activation takes
// it over. Two runs that overlap still cancel each reservation once (each
// part reads its header again under the writer lock); the time only keeps
// them from working side by side.
constexpr qint64 kOpustenoS = 120;

// The day's record, read on the run's cursor (index KLI).
bool zaznam(db::Table& krk, const QDate& den) {
  return krk.findKey({kDruh, den.toString(Qt::ISODate)});
}
void zapis(db::Table& krk, const QDate& den, bool hotovo) {
  if (zaznam(krk, den)) {
    krk.edit();
  } else {
    krk.append();
    krk["KRK_DRU"] = kDruh;
    krk["KRK_KLI"] = den.toString(Qt::ISODate);
  }
  krk["KRK_POP"] = vlastnik();
  krk["KRK_HOT"] = hotovo ? 1 : 0;
  krk["KRK_CEL"] = 1;
  krk["KRK_DAT"] = text::Clock::now();
  if (!krk.post()) throw db::Error(krk.lastError());
}

// The day's run in parts: the day is claimed first, in a transaction of
// its own (so no other station starts the run), with the day's record
// saying that its run has not finished; then each expired reservation is
// cancelled in a transaction of its own, which reads its header again
// under the writer lock: one cancelled meanwhile (by a clerk, or by a run
// broken off before) is left alone; the last part marks the day finished.
// A run that fails on its way gives the day back (CIS_EXP as it was), so
// the next activation finishes what is left. When it cannot (the failure
// that stopped it stops that write too, as a full disk does), or its
// station dies, the day stays claimed with its record unfinished: the next
// activation takes the run over once nothing runs it (at once on the same
// station, after kOpustenoS on another) and cancels the rest.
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
  // The record of the day's run; a store whose login may not make the
  // table has none, and a run broken off there is finished the next day.
  db::Table krk(db, QStringLiteral("KRK"));
  bool sZaznamem = false;
  try {
    sZaznamem = db.engine().tableExists(db.physicalName(QStringLiteral("KRK"))) && krk.open();
  } catch (const std::exception&) {
    sZaznamem = false;  // as a store without the table
  }
  if (sZaznamem) krk.setIndex(QStringLiteral("KLI"));
  // Whether the day's run stands unfinished and nothing runs it: the
  // record's owner, this program with no run on its way, or a run that has
  // not moved for kOpustenoS.
  auto opusteny = [&] {
    if (!sZaznamem || !zaznam(krk, dnes) || krk["KRK_HOT"].asInteger() >= krk["KRK_CEL"].asInteger())
      return false;
    if (krk["KRK_POP"].asString() == vlastnik()) return bezi() <= 1;  // this run alone
    const QDateTime kdy = krk["KRK_DAT"].asDateTime();
    return !kdy.isValid() || kdy.secsTo(text::Clock::now()) >= kOpustenoS;
  };
  const QDate posledni = cis["CIS_EXP"].asDate();
  bool prevzit = false;  // the day's run is taken over, not claimed
  if (posledni.isValid() && dnes <= posledni) {
    if (posledni != dnes || !opusteny()) return Vysledek::Dnes;
    prevzit = true;
  }

  // The claim of the day, or the takeover of its run: both decided again
  // under the writer lock.
  QDate predtim;
  bool dnesUz = false;
  try {
    kroky::Cast(db, [&] {
      // Another station may have done the day's run since the date was read.
      cis.refresh();
      if (cis.eof() && cis.bof()) throw db::Error(QString::fromUtf8("číselník dokladů je prázdný"));
      predtim = cis["CIS_EXP"].asDate();
      prevzit = false;
      if (predtim.isValid() && dnes <= predtim) {
        if (predtim != dnes) {
          dnesUz = true;
          return;
        }
        if (!opusteny()) {
          dnesUz = true;  // nothing written
          return;
        }
        prevzit = true;
      } else {
        cis.edit();
        cis["CIS_EXP"] = dnes;
        if (!cis.post()) throw db::Error(cis.lastError());
      }
      if (sZaznamem) zapis(krk, dnes, false);
    });
  } catch (const std::exception& e) {
    if (cis.active() && cis.state() != db::Dataset::State::Browse) cis.cancel();
    if (krk.active() && krk.state() != db::Dataset::State::Browse) krk.cancel();
    return selhalo(db::reasonOf(e));
  }
  if (dnesUz) return Vysledek::Dnes;

  // Gives the day back after a failure, unless another station has run
  // meanwhile (it never has: the day was claimed). A run taken over gives
  // nothing back: the day was claimed before it, and its record stays
  // unfinished for the next activation.
  auto vratDen = [&](const QString& duvod) {
    if (prevzit) return selhalo(duvod);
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
        // The run moves on: no other station takes it over meanwhile.
        if (sZaznamem) zapis(krk, dnes, false);
      });
    } catch (const std::exception& e) {
      if (hlavicky.active() && hlavicky.state() != db::Dataset::State::Browse) hlavicky.cancel();
      if (krk.active() && krk.state() != db::Dataset::State::Browse) krk.cancel();
      return vratDen(db::reasonOf(e));
    }
    if (zrusena) zrusene << cislo;
    hlaseni << jejiHlaseni;
  }
  if (sZaznamem) {
    try {
      kroky::Cast(db, [&] { zapis(krk, dnes, true); });
    } catch (const std::exception& e) {
      // Every reservation is cancelled: a takeover would find nothing to do.
      if (krk.active() && krk.state() != db::Dataset::State::Browse) krk.cancel();
      db::logFailure(QString::fromUtf8("Denní rušení rezervací: konec dne nelze zapsat"), db::reasonOf(e));
    }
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
    ++bezi();
    struct Konec {
      ~Konec() { --bezi(); }
    } konec;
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
