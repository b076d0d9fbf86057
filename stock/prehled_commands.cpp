/*
 * Binds two command ids to the functions that open their windows, installing the card window's
 * hook before either can run.
 */
#include "stock/prehled_commands.h"

#include "core/tdata.h"
#include "stock/pohyby.h"
#include "stock/prehled_skladu.h"

void RegisterStockViewCommands(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg) {
  InstallStockJournalHooks();
  reg(QStringLiteral("Sklad"), [](QWidget* hlavni) { SkladShow(hlavni); });
  reg(QStringLiteral("PohybyMajetku"), [](QWidget* hlavni) { OtevriPrehledPohybu(hlavni); });
}
