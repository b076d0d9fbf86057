#pragma once
// The daily reservation expiry. The main window starts it on every
// activation; at most once per calendar day it cancels every reservation
// that is still active (HLA_PRN) and whose expiry date HLA_EXP lies before
// today. The day of the last run is CIS_EXP of the number-series row.
//
// All database work stays on the main thread: a start only schedules the
// run on the event loop, and a run never starts while another one runs, a
// modal window is open, a transaction is running or the number-series row
// is being edited (then the next activation tries again), so it never meets
// a document drawing its number. The day's date and the cancellations are
// written in one transaction, so a run that fails leaves nothing behind and
// is tried again at the next activation; the date is read again inside it,
// so of two stations starting at once only one does the day's work. Each
// cancelled reservation gives one beep once the run has committed; what a
// cancellation could not release is shown then, on the main thread.

#include <QDate>
#include <QObject>
#include <QStringList>
#include <functional>

class TData;
namespace db {
class Table;
}

class TDenniZpracovani : public QObject {
  Q_OBJECT
 public:
  enum class Vysledek {
    Provedeno,  // the day's run is done (CIS_EXP is today)
    Dnes,       // already done today: nothing read but CIS_EXP
    Odlozeno,   // not now (busy, or no store): the next activation tries again
    Selhalo,    // failed and rolled back: the next activation tries again
  };

  // Cancels one reservation: the run's own cursor over the reservation
  // headers stands on its row (cislo is HLA_DO1). It works inside the run's
  // transaction; false (or an exception) fails the whole run. A reservation
  // it leaves active (HLA_PRN) counts as not cancelled; hlaseni takes the
  // messages to show once the run has committed. The rental module installs
  // it; without it a run that finds an expired reservation fails.
  using StornoFn =
      std::function<bool(db::Table& hlavicky, const QString& cislo, QStringList& hlaseni)>;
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
  Vysledek run(QStringList& zrusene, QStringList& hlaseni);
  TData& data_;
  bool naplanovano_ = false;
  bool bezi_ = false;
  Vysledek posledni_ = Vysledek::Odlozeno;
  QStringList zrusene_;
};
