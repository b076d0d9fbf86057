/*
 * Pairs one command id with the function template that shows the given window class.
 */
#include "invoicing/invoicing_commands.h"

#include "core/windows/oknoprikazu.h"
#include "invoicing/fakodpro_prehled.h"

void RegisterInvoicingCommands(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg) {
  reg(QStringLiteral("FakturyOdprodej"), UkazOknoPrikazu<TFakOdproPrehled>);
}
