/*
 * Passes the registrar one id with a handler that forwards the main window.
 */
#include "invoicing/dobropis_commands.h"

#include "invoicing/dobropis_prehled.h"

void RegisterDobropisCommands(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg) {
  reg(QStringLiteral("Dobropisy"), [](QWidget* hlavni) { OtevriPrehledDobropisu(hlavni); });
}
