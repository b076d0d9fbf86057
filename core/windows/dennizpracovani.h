#pragma once
// The daily reservation expiry as the main window runs it (the run itself:
// core/denni.h). The main window starts it on every activation.
//
// All database work stays on the main thread: a start only schedules the
// run on the event loop, and a run never starts while another one runs, a
// modal window is open, a transaction is running or the number-series row
// is being edited (then the next activation tries again), so it never meets
// a document drawing its number. Each cancelled reservation gives one beep
// once the run has committed; what a cancellation could not release is
// shown then, on the main thread.

#include <QObject>
#include <QStringList>

#include "core/denni.h"

class TData;

class TDenniZpracovani : public QObject {
  Q_OBJECT
 public:
  using Vysledek = denni::Vysledek;
  // The cancellation of one reservation (denni::setStornoBlokace).
  using StornoFn = denni::StornoFn;
  static void setStornoBlokace(StornoFn fn);
  static bool maStornoBlokace();

  explicit TDenniZpracovani(TData& data, QObject* parent = nullptr);
  ~TDenniZpracovani() override;

  // Schedules a run on the event loop (one at most is pending).
  void Spustit();
  // The run itself.
  Vysledek Provest();

  // The last run: its result and the reservations it cancelled.
  Vysledek posledniVysledek() const { return posledni_; }
  QStringList zrusene() const { return zrusene_; }
  bool bezi() const { return bezi_; }

 signals:
  void dokonceno(TDenniZpracovani::Vysledek vysledek);

 private:
  TData& data_;
  bool naplanovano_ = false;
  bool bezi_ = false;
  Vysledek posledni_ = Vysledek::Odlozeno;
  QStringList zrusene_;
};
