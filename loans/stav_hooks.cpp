#include "loans/stav_hooks.h"

#include "catalogs/pos_prehled.h"
#include "core/windows/ukaz.h"
#include "loans/stavzap.h"
#include "rental/tdatapujc.h"

void InstallLoanStateHooks() {
  TPrehledOdbPob::ZobrazStavZapujcky = [](QWidget* opener, int dx, int dy) {
    ::ZobrazStavZapujcky(opener, dx, dy);
  };
  // The history file is written silently; a table that cannot be opened
  // and a file that cannot be written report themselves.
  TPrehledOdbPob::HistorieZapujcek = [](const QString& ext, const QString& pos) {
    Zpravy z;
    if (DataPujc) DataPujc->GetHist(ext, pos, &z);
    Ukaz(z);
  };
  // The stock overview's breakdowns of its current card.
  TDataPujc::RozpisBlokace = [](QWidget* opener, const QString& kav) {
    ::RozpisStavuBlo(opener, kav);
  };
  TDataPujc::RozpisZapujceni = [](QWidget* opener, const QString& kav) {
    ::RozpisStavuZap(opener, kav);
  };
}
