#include "core/dlouhe_kroky.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <exception>

#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/writerwait.h"

namespace kroky {

namespace {
// About 20 ms of work on either engine at the sizes of a large store (a
// posting of a line or a reservation's release takes well under a
// millisecond on each).
constexpr int kVychoziVelikost = 50;
int velikost = 0;
std::atomic<int> nejvicPolozek{0};
std::atomic<qint64> nejdeleMs{-1};
double nejdelsi = 0;
double posledniMs = 0;
long pocet = 0;
long mezer = 0;
// The pause's state on the embedded store: the lock held by parts since
// the last pause (or the last gap a writer could pass), when the last
// part ended, and the pauses in a row that a mark outlasted.
double drzenoMs = 0;
QElapsedTimer odKonceCasti;
int marnych = 0;
// A pause for a marked waiter lasts until it has gone in, at most this.
constexpr qint64 kMezeraNejvicMs = 100;
// Without a mark seen, a pause of kSlepaMs after this much lock held: a
// waiter whose mark could not be made (its sleeps stay under 25 ms) still
// gets in between the parts.
constexpr double kBezMezeryMs = 1000;
constexpr int kSlepaMs = 30;
// Marks that outlast this many pauses in a row are not waited for until
// the next of those pauses (a waiter stopped, not dead, keeps its mark).
constexpr int kMarnychNejvic = 3;
std::function<void(long)>& poCasti() {
  static std::function<void(long)> fn;
  return fn;
}
std::function<void(long, qint64)>& vCasti() {
  static std::function<void(long, qint64)> fn;
  return fn;
}
std::function<void()>& predCasti() {
  static std::function<void()> fn;
  return fn;
}
std::function<void()>& predPotvrzenim() {
  static std::function<void()> fn;
  return fn;
}
}  // namespace

int VelikostCasti() { return velikost > 0 ? velikost : kVychoziVelikost; }
void NastavVelikostCasti(int n) { velikost = std::max(0, n); }
void NastavPoCasti(std::function<void(long)> fn) { poCasti() = std::move(fn); }
void NastavVCasti(std::function<void(long, qint64)> fn) { vCasti() = std::move(fn); }
void NastavPredCasti(std::function<void()> fn) { predCasti() = std::move(fn); }
void NastavPredPotvrzenim(std::function<void()> fn) { predPotvrzenim() = std::move(fn); }
double NejdelsiCastMs() { return nejdelsi; }
double PosledniCastMs() { return posledniMs; }
long PocetCasti() { return pocet; }
long PocetMezer() { return mezer; }
void VynulujMereni() {
  nejdelsi = 0;
  posledniMs = 0;
  pocet = 0;
  mezer = 0;
}

MiraCasti::MiraCasti(const QString& slozkaVestavene) : slozka_(slozkaVestavene) { hodiny_.start(); }

bool MiraCasti::plna(qint64 hotovo) const {
  if (hotovo <= 0) return false;
  if (hotovo >= nejvic()) return true;
  const qint64 ms = nejdele();
  if (ms <= 0) return false;
  const qint64 uplynulo = hodiny_.elapsed();
  if (uplynulo < ms) return false;
  // Past its time: full unless it is alone on an embedded store (the time
  // the program's own, not one a test set), looked at once a millisecond.
  if (slozka_.isEmpty() || nejdeleMs >= 0 || ceka_ || uplynulo >= kSamaMs) return true;
  if (uplynulo != dotaz_) {
    dotaz_ = uplynulo;
    ceka_ = db::waitingWriters(slozka_) != db::WaitingWriters::None;
  }
  return ceka_;
}

int MiraCasti::nejvic() {
  const int n = nejvicPolozek;
  return n > 0 ? n : kNejvic;
}

qint64 MiraCasti::nejdele() {
  const qint64 ms = nejdeleMs;
  return ms < 0 ? kMs : ms;
}

void NastavMiruCasti(int polozek, qint64 ms) {
  nejvicPolozek = polozek > 0 ? polozek : 0;
  nejdeleMs = ms;
}

void Mezera(const db::Database& db, double ms, bool posledni) {
  if (db.spec().kind != db::ConnectionSpec::Kind::Embedded) return;
  // A gap before this part longer than a pause let any waiter in.
  if (!odKonceCasti.isValid() || odKonceCasti.elapsed() - qint64(ms) > kMezeraNejvicMs) drzenoMs = 0;
  drzenoMs += ms;
  const QString& slozka = db.spec().folder;
  const db::WaitingWriters w = db::waitingWriters(slozka);
  // No part of this step follows: only a waiter seen is let in (another
  // step may follow at once); the pauses for waiters unseen are left out.
  if (posledni && w != db::WaitingWriters::Some) {
    odKonceCasti.start();
    return;
  }
  if (w == db::WaitingWriters::Unknown) {
    // Waiters unseen here: as long as the part held the lock (a waiter
    // tries again at most 25 ms apart).
    QThread::usleep((unsigned long)(std::clamp(ms, 1.0, double(kMezeraNejvicMs)) * 1000));
    ++mezer;
    drzenoMs = 0;
  } else if (w == db::WaitingWriters::Some && marnych < kMarnychNejvic) {
    marnych = db::waitersGone(slozka, kMezeraNejvicMs) ? 0 : marnych + 1;
    ++mezer;
    drzenoMs = 0;
  } else if (w == db::WaitingWriters::None) {
    marnych = 0;  // the marks are trusted again
  }
  if (!posledni && w != db::WaitingWriters::Unknown && drzenoMs >= kBezMezeryMs) {
    QThread::msleep(kSlepaMs);
    ++mezer;
    drzenoMs = 0;
    marnych = 0;
  }
  odKonceCasti.start();
}

void Cast(db::Database& db, const std::function<void()>& prace, const bool* posledni) {
  if (predCasti()) predCasti()();
  QElapsedTimer hodiny;
  hodiny.start();
  {
    db::Transaction tx(db);
    if (!tx.ok()) throw db::Error(db.lastError(), db.lastFault());
    prace();  // an exception rolls the part back (the guard)
    if (predPotvrzenim()) predPotvrzenim()();
    if (!tx.commit()) throw db::Error(db.lastError(), db.lastFault());
  }
  const double ms = double(hodiny.nsecsElapsed()) / 1e6;
  posledniMs = ms;
  nejdelsi = std::max(nejdelsi, ms);
  ++pocet;
  if (poCasti()) poCasti()(pocet);
  Mezera(db, ms, posledni && *posledni);
}

void PoCastech(db::Database& db, std::size_t n,
               const std::function<void(std::size_t od, std::size_t po)>& prace) {
  const std::size_t k = std::size_t(VelikostCasti());
  for (std::size_t od = 0; od < n; od += k) {
    const std::size_t po = std::min(n, od + k);
    const bool posledni = po == n;
    Cast(db, [&] { prace(od, po); }, &posledni);
  }
}

long DoKonce(db::Database& db, const Plneni& k) {
  long casti = 0;
  bool posledni = false;
  while (!posledni) {
    try {
      Cast(db, [&] {
        posledni = false;
        if (k.zacatek) k.zacatek();
        // Its clock starts with the part's lock.
        const MiraCasti mira(db.spec().kind == db::ConnectionSpec::Kind::Embedded ? db.spec().folder : QString());
        const long cast = pocet + 1;
        qint64 n = 0;
        while (k.zbyva() && !mira.plna(n) && !(n > 0 && k.plna && k.plna(n))) {
          k.polozka();
          ++n;
          if (vCasti()) vCasti()(cast, n);
        }
        posledni = !k.zbyva() && (!k.hotovo || k.hotovo());
        if (k.konec) k.konec(posledni);
      }, &posledni);
    } catch (...) {
      if (k.poChybe) k.poChybe();
      throw;
    }
    ++casti;
    if (k.poCasti) k.poCasti(posledni);
  }
  return casti;
}

}  // namespace kroky
