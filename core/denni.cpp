#include "core/denni.h"

#include "core/dlouhe_kroky.h"
#include "core/tdata.h"
#include "platform/db/database.h"
#include "platform/db/log.h"
#include "platform/db/table.h"
#include "platform/text/clock.h"

#include <QUuid>

#include <optional>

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

// A cursor left in edit by a part that failed goes back to browsing.
void zrusUpravu(db::Table& t) {
  if (t.active() && t.state() != db::Dataset::State::Browse) t.cancel();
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
// Its steps share the store's cursors and what the claim decided.
class DenniBeh {
 public:
  DenniBeh(db::Database& db, QString& why)
      : db_(db), why_(why), dnes_(text::Clock::today()), cis_(db, QStringLiteral("CIS")),
        krk_(db, QStringLiteral("KRK")) {}

  Vysledek proved(QStringList& zrusene, QStringList& hlaseni) {
    if (!otevri()) return Vysledek::Selhalo;
    const Vysledek zabrano = zaber();
    if (zabrano != Vysledek::Provedeno) return zabrano;
    QStringList prosle;
    if (!najdiProsle(prosle)) return Vysledek::Selhalo;
    if (!zrus(prosle, zrusene, hlaseni)) return Vysledek::Selhalo;
    dokonci();
    return Vysledek::Provedeno;
  }

 private:
  // What the day's date says of the run: the day is still to claim, its
  // run stands unfinished with nothing running it, or the day is done.
  enum class Stav { Zabrat, Prevzit, Hotovo };

  // The step's reason; false for the step that failed.
  bool selhalo(const QString& duvod) {
    why_ = duvod;
    return false;
  }
  db::Table& hla() { return *hlavicky_; }

  bool otevri() {
    if (!cis_.open()) return selhalo(cis_.lastError());
    if (cis_.isEmpty()) return selhalo(QString::fromUtf8("číselník dokladů je prázdný"));
    cis_.first();
    // The record of the day's run; a store whose login may not make the
    // table has none, and a run broken off there is finished the next day.
    try {
      sZaznamem_ = db_.engine().tableExists(db_.physicalName(QStringLiteral("KRK"))) && krk_.open();
    } catch (const std::exception&) {
      sZaznamem_ = false;  // as a store without the table
    }
    if (sZaznamem_) krk_.setIndex(QStringLiteral("KLI"));
    return true;
  }

  // Whether the day's run stands unfinished and nothing runs it: the
  // record's owner, this program with no run on its way, or a run that has
  // not moved for kOpustenoS.
  bool opusteny() {
    if (!sZaznamem_ || !zaznam(krk_, dnes_) || krk_["KRK_HOT"].asInteger() >= krk_["KRK_CEL"].asInteger())
      return false;
    if (krk_["KRK_POP"].asString() == vlastnik()) return bezi() <= 1;  // this run alone
    const QDateTime kdy = krk_["KRK_DAT"].asDateTime();
    return !kdy.isValid() || kdy.secsTo(text::Clock::now()) >= kOpustenoS;
  }

  Stav stav(const QDate& posledni) {
    if (!posledni.isValid() || dnes_ > posledni) return Stav::Zabrat;
    if (posledni != dnes_ || !opusteny()) return Stav::Hotovo;
    return Stav::Prevzit;
  }

  // The claim of the day, or the takeover of its run: both decided again
  // under the writer lock.
  Vysledek zaber() {
    Stav s = stav(cis_["CIS_EXP"].asDate());
    if (s == Stav::Hotovo) return Vysledek::Dnes;
    try {
      kroky::Cast(db_, [&] {
        // Another station may have done the day's run since the date was read.
        cis_.refresh();
        if (cis_.eof() && cis_.bof()) throw db::Error(QString::fromUtf8("číselník dokladů je prázdný"));
        predtim_ = cis_["CIS_EXP"].asDate();
        s = stav(predtim_);
        if (s == Stav::Hotovo) return;  // nothing written
        if (s == Stav::Zabrat) {
          cis_.edit();
          cis_["CIS_EXP"] = dnes_;
          if (!cis_.post()) throw db::Error(cis_.lastError());
        }
        if (sZaznamem_) zapis(krk_, dnes_, false);
      });
    } catch (const std::exception& e) {
      zrusUpravu(cis_);
      zrusUpravu(krk_);
      selhalo(db::reasonOf(e));
      return Vysledek::Selhalo;
    }
    if (s == Stav::Hotovo) return Vysledek::Dnes;
    prevzit_ = s == Stav::Prevzit;
    return Vysledek::Provedeno;
  }

  // Gives the day back after a failure, unless another station has run
  // meanwhile (it never has: the day was claimed). A run taken over gives
  // nothing back: the day was claimed before it, and its record stays
  // unfinished for the next activation. Returns false.
  bool vratDen(const QString& duvod) {
    if (prevzit_) return selhalo(duvod);
    try {
      kroky::Cast(db_, [&] {
        cis_.refresh();
        if ((cis_.eof() && cis_.bof()) || cis_["CIS_EXP"].asDate() != dnes_) return;
        cis_.edit();
        cis_["CIS_EXP"] = predtim_.isValid() ? QVariant(predtim_) : QVariant();
        if (!cis_.post()) throw db::Error(cis_.lastError());
      });
    } catch (const std::exception& e) {
      // The next day's run takes what is left.
      zrusUpravu(cis_);
      db::logFailure(QString::fromUtf8("Denní rušení rezervací: den nelze vrátit"), db::reasonOf(e));
    }
    return selhalo(duvod);
  }

  bool prosla() {
    if (!hla()["HLA_PRN"].asBoolean()) return false;
    const QDate exp = hla()["HLA_EXP"].asDate();
    return !exp.isValid() || dnes_ > exp;  // an empty expiry date counts as long past
  }

  bool najdiProsle(QStringList& prosle) {
    hlavicky_.emplace(db_, QStringLiteral("PBL"));
    if (!hla().open()) return vratDen(hla().lastError());
    hla().setIndex(QStringLiteral("DO1"));
    try {
      for (hla().first(); !hla().eof(); hla().next())
        if (prosla()) prosle << hla()["HLA_DO1"].asString();
    } catch (const std::exception& e) {
      return vratDen(db::reasonOf(e));
    }
    if (!prosle.isEmpty() && !stornoHook())
      return vratDen(QString::fromUtf8("rušení rezervací není k dispozici"));
    return true;
  }

  // Each reservation in a part of its own, read again under the writer lock.
  bool zrus(const QStringList& prosle, QStringList& zrusene, QStringList& hlaseni) {
    // A copy: the hook may be replaced by what it runs.
    const StornoFn storno = stornoHook();
    for (const QString& cislo : prosle) {
      const QString nelze = QString::fromUtf8("rezervaci %1 nelze zrušit").arg(cislo.trimmed());
      QStringList jejiHlaseni;
      bool zrusena = false;
      try {
        kroky::Cast(db_, [&] {
          jejiHlaseni.clear();
          zrusena = false;
          if (!hla().findKey({cislo})) throw db::Error(nelze);
          if (!prosla()) return;  // cancelled meanwhile
          QString proc;
          if (!storno(hla(), cislo, jejiHlaseni, &proc)) throw db::Error(db::withReason(nelze, proc));
          if (!hla().findKey({cislo})) throw db::Error(nelze);
          zrusena = !hla()["HLA_PRN"].asBoolean();
          // The run moves on: no other station takes it over meanwhile.
          if (sZaznamem_) zapis(krk_, dnes_, false);
        });
      } catch (const std::exception& e) {
        zrusUpravu(hla());
        zrusUpravu(krk_);
        return vratDen(db::reasonOf(e));
      }
      if (zrusena) zrusene << cislo;
      hlaseni << jejiHlaseni;
    }
    return true;
  }

  void dokonci() {
    if (!sZaznamem_) return;
    try {
      kroky::Cast(db_, [&] { zapis(krk_, dnes_, true); });
    } catch (const std::exception& e) {
      // Every reservation is cancelled: a takeover would find nothing to do.
      zrusUpravu(krk_);
      db::logFailure(QString::fromUtf8("Denní rušení rezervací: konec dne nelze zapsat"), db::reasonOf(e));
    }
  }

  db::Database& db_;
  QString& why_;
  const QDate dnes_;
  db::Table cis_;
  db::Table krk_;
  std::optional<db::Table> hlavicky_;  // made once the day is claimed
  bool sZaznamem_ = false;  // the store keeps the day's record
  bool prevzit_ = false;    // the day's run is taken over, not claimed
  QDate predtim_;           // the day's date before the claim
};

Vysledek beh(TData& data, QStringList& zrusene, QStringList& hlaseni, QString& why) {
  db::Database& db = data.database();
  if (!db.isOpen()) return Vysledek::Odlozeno;
  // Work of the user that is in progress comes first.
  if (db.inTransaction() || editing(data.ffCiselnik)) return Vysledek::Odlozeno;
  DenniBeh den(db, why);
  return den.proved(zrusene, hlaseni);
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
