#include "stock/doklady_commands.h"

#include "platform/ui/modal.h"
#include "stock/sklprehled.h"

namespace {
template <class Okno>
void ukaz(QWidget* hlavni) {
  Okno okno(hlavni);
  if (hlavni) okno.placeAt(hlavni, 50, 20);
  ui::Modal::run(okno);
}
}  // namespace

void RegisterStockDocumentCommands(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg) {
  reg(QStringLiteral("Dodavky"), [](QWidget* hlavni) { ukaz<TDodavkyPrehled>(hlavni); });
  reg(QStringLiteral("Vratky"), [](QWidget* hlavni) { ukaz<TVratkyPrehled>(hlavni); });
  reg(QStringLiteral("Vydejky"), [](QWidget* hlavni) { ukaz<TVydejkyPrehled>(hlavni); });
  reg(QStringLiteral("Prijemky"), [](QWidget* hlavni) { ukaz<TPrijemkyPrehled>(hlavni); });
}
