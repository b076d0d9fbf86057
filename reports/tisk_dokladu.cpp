// The report module's prints of documents through the print-selection
// dialogs (reports/vybertisku.h): the dialog first, then each document it
// names with its copies (TiskniDokument).

#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "reports/tdatasestavy.h"
#include "reports/vybertiskudokladu.h"

VysledekTisku TDataSestavy::TiskDokladu(TVyberTiskuZaklad& dialog, QString* duvod) {
  if (duvod) duvod->clear();
  if (Pripravuje() || Sestavy.running()) {
    ui::Messages::warning(ZpravaPripravuje());
    return VysledekTisku::Nic;
  }
  return tiskDokladu(dialog, duvod);
}

VysledekTisku TDataSestavy::tiskDokladu(TVyberTiskuZaklad& dialog, QString* duvod) {
  if (duvod) duvod->clear();
  Sestavy.SystemSetups = false;  // no setup dialog of the engine
  VysledekTisku v = VysledekTisku::Nic;
  if (ui::Modal::run(dialog) != ui::mrOk) return v;
  for (const auto& [cislo, kopie] : dialog.Dokumenty()) {
    if (kopie <= 0) continue;
    const VysledekTisku d = TiskniDokument(cislo, kopie, duvod);
    // A print that went wrong has said why; the next documents stay
    // unprinted, and the print counts as failed.
    if (d == VysledekTisku::Selhal) {
      v = d;
      break;
    }
    if (d == VysledekTisku::Vytisteno) v = d;
  }
  // The copies belong to this dialog's prints only.
  Sestavy.Copies = 1;
  return v;
}

VysledekTisku TDataSestavy::TiskDokladu(int cislo, QWidget* opener, QString* duvod) {
  TVyberTiskuDokladu dlg(opener, this, cislo);
  return TiskDokladu(dlg, duvod);
}

VysledekTisku TDataSestavy::TiskFakturyADodaku(QWidget* opener, QString* duvod) {
  TVyberTiskuForm dlg(opener, this);
  return TiskDokladu(dlg, duvod);
}

VysledekTisku TDataSestavy::TiskDobropisuAPotvrzeni(QWidget* opener, QString* duvod) {
  TVyberTiskuDobForm dlg(opener, this);
  return TiskDokladu(dlg, duvod);
}
