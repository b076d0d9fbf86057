// The commands of the rental reports: each asks for the customer site or
// the card in its dialog and runs its report routine.

#include "reports/ses_zapujcky_prikazy.h"

#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "reports/ses_sklad_prikazy.h"
#include "reports/ses_zapujcky.h"
#include "reports/ses_zapujcky_dialogy.h"
#include "reports/tdatasestavy.h"

namespace {

// A site report through its dialog: the customer and site confirmed there
// go to the report's routine.
template <class Dialog>
void sestavaPobocky(QWidget* opener, int dx, int dy, const char* titulek,
                    void (*rutina)(TDataSestavy&, const QString&, const QString&, QWidget*)) {
  // Without a report module the command ends here, before a dialog is built. The pointer is read
  // once, so the dialog and the routine work on the same instance.
  TDataSestavy* ses = DataSestavy;
  if (!ses) return;
  ui::guarded(
      [&] {
        Dialog dlg(opener, ses);
        // A null titulek keeps the dialog's own caption. Only the loan state passes one, because
        // it shares TSesHisZapForm with the loan history.
        if (titulek) dlg.setWindowTitle(QString::fromUtf8(titulek));
        if (opener) dlg.placeAt(opener, dx, dy);
        // The dialog gives OK only for a customer and site that exist, so the routine gets both
        // codes without another check. The routine runs while dlg is still in scope, since the
        // codes are read from its edits.
        if (ui::Modal::run(dlg) != ui::mrOk) return;
        rutina(*ses, dlg.Odberatel(), dlg.Pobocka(), opener);
      },
      ui::ErrorText::List);
}

}  // namespace

void SestavaHistorieZapujcky(QWidget* opener, int dx, int dy) {
  sestavaPobocky<TSesHisZapForm>(opener, dx, dy, nullptr, &SesHisZap);
}

void SestavaStavuZapujcky(QWidget* opener, int dx, int dy) {
  sestavaPobocky<TSesHisZapForm>(opener, dx, dy, "Sestava stavu zápůjčky", &SesStaZap);
}

void SestavaAnalyzyZapujcky(QWidget* opener, int dx, int dy) {
  sestavaPobocky<TSesAnaZakForm>(opener, dx, dy, nullptr, &SesAnaZak);
}

void SestavaKartyZapujcky(QWidget* opener, int dx, int dy) {
  SestavaSkladoveKarty(opener, dx, dy, QString(), &SestavaK2);
}

// The registered commands capture nothing: each gets the main window as its argument and looks at
// DataSestavy when it runs, so registering does not depend on the module existing yet.
void RegisterRentalReportCommands(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg) {
  reg(QStringLiteral("SesHistorieZapujcky"),
      [](QWidget* hlavni) { SestavaHistorieZapujcky(hlavni, 70, 30); });
  reg(QStringLiteral("SesStavuZapujcky"),
      [](QWidget* hlavni) { SestavaStavuZapujcky(hlavni, 70, 30); });
  reg(QStringLiteral("SesAnalyzyZapujcky"),
      [](QWidget* hlavni) { SestavaAnalyzyZapujcky(hlavni, 70, 30); });
  reg(QStringLiteral("VypisOtevrenychUctu"), [](QWidget* hlavni) {
    // This list has no dialog, so the null test and the guard that sestavaPobocky gives the site
    // reports are made here.
    if (DataSestavy)
      ui::guarded([&] { VypisOtevrenychUctu(*DataSestavy, hlavni); }, ui::ErrorText::List);
  });
  reg(QStringLiteral("SesKartaZapujcky"),
      [](QWidget* hlavni) { SestavaKartyZapujcky(hlavni, 130, 30); });
}
