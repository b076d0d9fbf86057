/*
 * Pairs four fixed command ids with the window template instantiated for their overview classes;
 * no window opens until a command is run.
 */
#include "stock/doklady_commands.h"

#include "core/windows/oknoprikazu.h"
#include "stock/sklprehled.h"

void RegisterStockDocumentCommands(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg) {
  reg(QStringLiteral("Dodavky"), UkazOknoPrikazu<TDodavkyPrehled>);
  reg(QStringLiteral("Vratky"), UkazOknoPrikazu<TVratkyPrehled>);
  reg(QStringLiteral("Vydejky"), UkazOknoPrikazu<TVydejkyPrehled>);
  reg(QStringLiteral("Prijemky"), UkazOknoPrikazu<TPrijemkyPrehled>);
}
