/*
 * Decides when a part of a long step is full and how long to pause after it. The limits are
 * process-wide atomics, so nastav also changes parts already running.
 */
#include "core/po_castech.h"

#include <QThread>
#include <algorithm>
#include <atomic>

#include "platform/db/database.h"

namespace core {

namespace {
std::atomic<int> nejvicPolozek{0};
std::atomic<qint64> nejdeleMs{-1};
}

CastKroku::CastKroku() { hodiny_.start(); }

bool CastKroku::plna(qint64 hotovo) const {
  if (hotovo <= 0) return false;
  if (hotovo >= nejvic()) return true;
  const qint64 ms = nejdele();
  return ms > 0 && hodiny_.elapsed() >= ms;
}

void CastKroku::nastav(int polozek, qint64 ms) {
  nejvicPolozek = polozek > 0 ? polozek : 0;
  nejdeleMs = ms;
}

void CastKroku::mezera(const db::Database& db, qint64 ms) {
  if (db.spec().kind != db::ConnectionSpec::Kind::Embedded) return;
  // A quarter of the part's time, held between 2 and 25 ms: 60 ms gives 15, 10 ms gives 2, 200 ms
  // gives 25.
  QThread::msleep(unsigned(std::clamp<qint64>(ms / 4, 2, 25)));
}

qint64 CastKroku::nejdele() {
  const qint64 ms = nejdeleMs;
  return ms < 0 ? kMs : ms;
}

int CastKroku::nejvic() {
  const int n = nejvicPolozek;
  return n > 0 ? n : kNejvic;
}

}  // namespace core
