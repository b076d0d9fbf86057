#include "stock/inventura_commands.h"

#include "platform/ui/modal.h"
#include "stock/inventura_prehled.h"

void InventuryShow(QWidget* hlavni) {
  TPrehledInventur okno(hlavni);
  if (hlavni) okno.placeAt(hlavni, 50, 20);
  ui::Modal::run(okno);
}

void RegisterInventuraCommands(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg) {
  reg(QStringLiteral("Inventury"), [](QWidget* hlavni) { InventuryShow(hlavni); });
}
