#pragma once
// A long step cut into short parts: each part is one transaction that holds
// the store's writer lock only briefly, so that the other windows and
// stations post between the parts. The step records in each part what it
// has done, so that a step broken off anywhere goes on from there when it
// is run again. CastKroku tells a part when it is full: after a number of
// items or once its work has taken a few hundredths of a second, whichever
// comes first.

#include <QElapsedTimer>

namespace db {
class Database;
}

namespace core {

class CastKroku {
 public:
  // The clock of the part starts (once its transaction holds the lock).
  CastKroku();
  // True once the part has done enough with hotovo items done in it (the
  // first item is always done, however long it takes).
  bool plna(qint64 hotovo) const;

  // At most polozek items a part (0: the program's own size) and ms of
  // work (below 0: the program's own time; 0: no time, only the items).
  // Tests make parts small, and of a size that no clock changes, so that a
  // step of a few cards runs in a known number of them.
  static void nastav(int polozek, qint64 ms = -1);
  static int nejvic();
  static qint64 nejdele();  // 0: no time

  // Between two parts, once a part of ms has been stored: the embedded
  // store's waiting writers (other processes) look for the lock only now
  // and then, up to a tenth of a second apart, so the step pauses for a
  // share of the part's time and they find the lock free. The server queues
  // its waiters and needs no pause.
  static void mezera(const db::Database& db, qint64 ms);

  static constexpr int kNejvic = 400;   // items a part, at most
  static constexpr qint64 kMs = 10;     // ms of work a part, about

 private:
  QElapsedTimer hodiny_;
};

}  // namespace core
