/*
 * Hands one small registering function to each module's Register call, so that every command lands
 * in the table kept by TZakladniForm under its id. A command is a function that takes a QWidget
 * pointer.
 */
#include "app/app_commands.h"

#include <functional>

#include "catalogs/catalogs_commands.h"
#include "catalogs/odb_commands.h"
#include "core/windows/zakladniform.h"
#include "invoicing/dobropis_commands.h"
#include "invoicing/invoicing_commands.h"
#include "invoicing/nabidky_commands.h"
#include "loans/loans_commands.h"
#include "reports/ses_prehledy.h"
#include "reports/ses_prodej.h"
#include "reports/ses_rentabilita.h"
#include "reports/ses_sklad_prikazy.h"
#include "reports/ses_zapujcky_prikazy.h"
#include "stock/doklady_commands.h"
#include "stock/inventura_commands.h"
#include "stock/prehled_commands.h"
#include "transfer/windows/prenos_commands.h"

void RegisterAllCommands() {
  // Captures nothing, so a module may copy it and use it after this function has returned. The
  // modules need to know only an id and a function, not the window class that stores them.
  auto reg = [](const QString& id, std::function<void(QWidget*)> fn) {
    TZakladniForm::setCommand(id, std::move(fn));
  };
  RegisterCatalogCommandsI(reg);
  RegisterCatalogCommandsII(reg);
  RegisterLoanCommands(reg);
  RegisterInvoicingCommands(reg);
  RegisterStockDocumentCommands(reg);
  RegisterInventuraCommands(reg);
  RegisterStockViewCommands(reg);
  RegisterStockReportCommands(reg);
  RegisterDocumentListCommands(reg);
  RegisterRentalReportCommands(reg);
  RegisterSalesReportCommands(reg);
  RegisterProfitabilityReportCommands(reg);
  RegisterTransferCommands(reg);
  RegisterNabidkyCommands(reg);
  RegisterDobropisCommands(reg);
}
