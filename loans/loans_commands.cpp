#include "loans/loans_commands.h"

#include "loans/blokprehled.h"
#include "loans/fakn_prehled.h"
#include "loans/pohzap.h"
#include "loans/stav_hooks.h"
#include "loans/zapprehled.h"
#include "platform/ui/modal.h"

namespace {
template <class Okno>
void ukaz(QWidget* hlavni) {
  Okno okno(hlavni);
  if (hlavni) okno.placeAt(hlavni, 50, 20);
  ui::Modal::run(okno);
}
}  // namespace

void RegisterLoanCommands(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg) {
  reg(QStringLiteral("Zapujcky"), [](QWidget* hlavni) { ukaz<TZapujckyPrehled>(hlavni); });
  reg(QStringLiteral("ZapVratky"), [](QWidget* hlavni) { ukaz<TZapVratkyPrehled>(hlavni); });
  reg(QStringLiteral("Blokace"), [](QWidget* hlavni) { ukaz<TPujcBlokPrehled>(hlavni); });
  reg(QStringLiteral("PohybyZapujcek"), [](QWidget* hlavni) { OtevriPrehledPohZap(hlavni); });
  reg(QStringLiteral("FakturyNajem"),
      [](QWidget* hlavni) { OtevriPrehledFakturNajmu(hlavni, false); });
  reg(QStringLiteral("FakturyNajemInterni"),
      [](QWidget* hlavni) { OtevriPrehledFakturNajmu(hlavni, true); });
  InstallLoanStateHooks();
}
