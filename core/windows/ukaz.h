#pragma once
// What the windows show of what the engine routines say: their messages
// with their kinds, a table that cannot be opened, the progress of a card
// rebuild.

#include <QString>

#include "core/hlaseni.h"
#include "core/prubeh.h"
#include "core/zpravy.h"

namespace db {
class Table;
}

// Shows each message in its order, in a box of its kind.
void Ukaz(const Zpravy& zpravy);
// The same, giving ok back: the end of a step that ran an engine routine,
//   Zpravy z;
//   return Ukazano(Data->GetDokladPujc(cislo, {}, {}, {}, typ, &z), z);
inline bool Ukazano(bool ok, const Zpravy& zpravy) {
  Ukaz(zpravy);
  return ok;
}

namespace hlaseni {
// Opens the table as Otevri(t, index, &duvod) does and shows the reason
// (NelzeOtevrit) when it cannot; false then.
bool Otevri(db::Table& t, const QString& index);
// The logged-in user's right (TData::MaPravo) for a step about to start. A
// store that cannot be read is told with its reason under "Ošetření
// vyjímky", and the step does not start (false).
bool Pravo(const QString& kod);
}  // namespace hlaseni

// What a long run of the engine tells and asks, in message boxes at its
// moment: a question with Yes and No (No the default); the progress of the
// run in the progress window of report data (TProSesWin with the run's
// text, the gauge in whole per cent, moving at most every 40 ms and always
// to its end); the hourglass while a part of it works.
class OknaOhlasovna : public Ohlasovna {
 public:
  void zprava(Zpravy::Druh druh, const QString& text) override;
  bool otazka(const QString& text) override;
  std::unique_ptr<prubeh::Ukazatel> prubeh(const QString& text) override;
  std::shared_ptr<void> cekani() override;
};

// The progress window of a card rebuild (TProgresWin with its caption and
// texts, the gauge in whole per cent) and the hourglass while it stands.
// The rebuild reads inside its transaction, so no window messages are let
// through (work started from the event loop would join the transaction);
// only the gauge is repainted.
prubeh::Tovarna OknoRekonstrukce();
