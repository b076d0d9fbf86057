#pragma once
// The run of the daily reservation expiry: at most once per calendar day
// it cancels every reservation that is still active (HLA_PRN) and whose
// expiry date HLA_EXP lies before today (an empty one counts as long past).
// The day of the last run is CIS_EXP of the number-series row. The run
// claims the day first, in a short transaction of its own that reads the
// date again under the writer lock (so of two stations starting at once
// only one does the day's work), and records in the long steps' table that
// the day's run has not finished; then it cancels each reservation in a
// short transaction of its own (core/dlouhe_kroky.h), so other stations
// post between them, and its last part marks the day finished. A run that
// fails on its way keeps what it cancelled and gives the day back; when it
// cannot (a full disk refuses that write too) or its station dies, the
// day's record stays unfinished and the next activation that finds nothing
// running it takes the run over, under the writer lock, and cancels the
// rest. No reservation is cancelled twice: each part reads its header
// again. The main window schedules it (core/windows/dennizpracovani.h).

#include <QStringList>
#include <functional>

class TData;
namespace db {
class Table;
}

namespace denni {

enum class Vysledek {
  Provedeno,  // the day's run is done (CIS_EXP is today)
  Dnes,       // already done today (or running elsewhere): nothing written
  Odlozeno,   // not now (busy, or no store): the next activation tries again
  Selhalo,    // failed and rolled back: the next activation tries again
};

// Cancels one reservation: the run's own cursor over the reservation
// headers stands on its row (cislo is HLA_DO1). It works inside the
// transaction of the reservation's part; false, with its reason in *duvod,
// (or an exception) rolls the part back and fails the run. A reservation it leaves active (HLA_PRN) counts as not
// cancelled; hlaseni takes the messages to show once the run has
// committed. The rental module installs it; without it a run that finds an
// expired reservation fails.
using StornoFn = std::function<bool(db::Table& hlavicky, const QString& cislo,
                                    QStringList& hlaseni, QString* duvod)>;
void setStornoBlokace(StornoFn fn);
bool maStornoBlokace();

// The run: zrusene gets the numbers of the reservations it cancelled,
// hlaseni what the window shows (also after a failure on its way: what
// was cancelled before it stays cancelled). It does not start while a transaction runs or the
// number-series row is being edited (Odlozeno).
// Selhalo gives its reason in *duvod (and to the administrator's log).
Vysledek Beh(TData& data, QStringList& zrusene, QStringList& hlaseni, QString* duvod = nullptr);

}  // namespace denni
