/*
 * Opens the stocktaking overview through InventuryShow, which the registered command also calls,
 * so both ways share one path.
 */
#include "stock/inventura_commands.h"

#include "core/windows/oknoprikazu.h"
#include "stock/inventura_prehled.h"

void InventuryShow(QWidget* hlavni) { UkazOknoPrikazu<TPrehledInventur>(hlavni); }

void RegisterInventuraCommands(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg) {
  reg(QStringLiteral("Inventury"), [](QWidget* hlavni) { InventuryShow(hlavni); });
}
