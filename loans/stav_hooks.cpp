#include "loans/stav_hooks.h"

#include "catalogs/pos_prehled.h"
#include "loans/stavzap.h"
#include "rental/tdatapujc.h"
#include "stock/prehled_skladu.h"

void InstallLoanStateHooks() {
  TPrehledOdbPob::ZobrazStavZapujcky = [](QWidget* opener, int dx, int dy) {
    ::ZobrazStavZapujcky(opener, dx, dy);
  };
  // The history file is written silently; a file that cannot be written
  // reports itself.
  TPrehledOdbPob::HistorieZapujcek = [](const QString& ext, const QString& pos) {
    if (DataPujc) DataPujc->GetHist(ext, pos);
  };
  // The stock overview's F12 and F9.
  TPrehledSkladu::RozpisZapujceni = [](QWidget* opener, const QString& kav) {
    RozpisStavuZap(opener, kav);
  };
  TPrehledSkladu::RozpisBlokaci = [](QWidget* opener, const QString& kav) {
    RozpisStavuBlo(opener, kav);
  };
}
