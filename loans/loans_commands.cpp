/*
 * Pairs each command name with a function that opens its window, hands the pairs to the caller's
 * registrar and then installs the loan state hooks. Registering opens nothing; the two rental
 * invoice commands share one opener and differ in its flag.
 */
#include "loans/loans_commands.h"

#include "core/windows/oknoprikazu.h"
#include "loans/blokprehled.h"
#include "loans/fakn_prehled.h"
#include "loans/pohzap.h"
#include "loans/stav_hooks.h"
#include "loans/zapprehled.h"

void RegisterLoanCommands(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg) {
  reg(QStringLiteral("Zapujcky"), UkazOknoPrikazu<TZapujckyPrehled>);
  reg(QStringLiteral("ZapVratky"), UkazOknoPrikazu<TZapVratkyPrehled>);
  reg(QStringLiteral("Blokace"), UkazOknoPrikazu<TPujcBlokPrehled>);
  reg(QStringLiteral("PohybyZapujcek"), [](QWidget* hlavni) { OtevriPrehledPohZap(hlavni); });
  reg(QStringLiteral("FakturyNajem"),
      [](QWidget* hlavni) { OtevriPrehledFakturNajmu(hlavni, false); });
  reg(QStringLiteral("FakturyNajemInterni"),
      [](QWidget* hlavni) { OtevriPrehledFakturNajmu(hlavni, true); });
  InstallLoanStateHooks();
}
