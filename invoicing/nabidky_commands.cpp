/*
 * Ties the command id "Nabidky" to a handler that opens the TPrehledNabidek window.
 */
#include "invoicing/nabidky_commands.h"

#include "core/windows/oknoprikazu.h"
#include "invoicing/nabidky.h"

void RegisterNabidkyCommands(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg) {
  reg(QStringLiteral("Nabidky"), UkazOknoPrikazu<TPrehledNabidek>);
}
