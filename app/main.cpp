// Program entry: creates the modules in their order and runs the event loop.
#include <QApplication>
#include <QCryptographicHash>

#include "catalogs/catalogs_commands.h"
#include "catalogs/odb_commands.h"
#include "core/zakladniform.h"
#include "invoicing/nabidky_commands.h"
#include "invoicing/dobropis_commands.h"
#include "invoicing/invoicing_commands.h"
#include "loans/loans_commands.h"
#include "core/config.h"
#include "core/ffenginemanager.h"
#include "core/tdata.h"
#include "platform/os/singleinstance.h"
#include "platform/ui/translations.h"
#include "rental/tdatapujc.h"
#include "reports/tdatasestavy.h"
#include "stock/doklady_commands.h"
#include "stock/prehled_commands.h"
#include "reports/ses_sklad.h"
#include "reports/ses_prehledy.h"
#include "reports/ses_zapujcky.h"
#include "reports/ses_prodej.h"
#include "reports/ses_rentabilita.h"
#include "platform/ui/form.h"
#include "transfer/prenos_commands.h"
#include "transfer/tdataimport.h"
#include "stock/inventura_commands.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Dravix 1.0"));
  ui::installCzechQtTranslations(app);
  ui::showKeyboardFocus(app);

  // One running program per installation: a second start brings the first
  // one to the front and ends before it asks for a login.
  const QString folder = programFolder();
  const QByteArray id =
      QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
  os::SingleInstance instance(QStringLiteral("Dravix_") + QString::fromLatin1(id));
  if (!instance.start()) return 0;

  TFFEngineManager engine(folder);
  engine.ffBaseEngineManagerCreate();
  TData data;
  data.DataCreate(&engine);
  TDataPujc pujc(data);
  TDataSestavy sestavy(data, pujc);
  TDataImport import(data, pujc);
  // Start-up asked to end: no window is shown; the event loop never starts.
  if (data.KonecProgramu) return 0;

  TZakladniForm hlavni(data);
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
  instance.setWindow(&hlavni);
  hlavni.show();
  return app.exec();
}
