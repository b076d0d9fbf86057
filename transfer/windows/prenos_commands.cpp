/*
 * Binds command ids to the operations of TDataImport through a callback that the caller supplies.
 * The plain exports share one table and one handler, while the transfer import and the accounting
 * batch have handlers of their own. Registration runs nothing: the global DataImport and Data are
 * looked at when a command is invoked, so they may still be null while registering. The handlers
 * test for a missing DataImport and for a running transfer before the work starts, and the user's
 * choice of file comes before the operation.
 */
#include "transfer/windows/prenos_commands.h"

#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "transfer/prenos_format.h"
#include "transfer/tdataimport.h"
#include "transfer/windows/exportucto.h"

QString VyberSouborExportu(QWidget* opener, const QString& navrh) {
  ui::FileDialogSpec spec;
  // Works without Data as well; the dialog then gets an empty folder.
  spec.folder = Data ? Data->CestaImport.trimmed() : QString();
  spec.filter = prenos::FiltrPrenosu;
  spec.fileName = navrh;
  spec.defaultSuffix = QStringLiteral("xml");
  spec.objectName = QStringLiteral("SaveDialog1");
  const QString soubor = ui::FileDialog::save(opener, spec);
  // Cancel and a refused replacement both come back as an empty string, so the caller has one case
  // to test.
  if (soubor.isEmpty() || !ui::FileDialog::confirmReplace(soubor)) return {};
  return soubor;
}

void RegisterTransferCommands(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg) {
  using Export = bool (TDataImport::*)(const QString&, Ohlasovna&);
  // One row per export: the command id, the proposed file name without its extension, and the
  // method to run. The shared signature of those methods is what lets a single handler serve them
  // all, so an export with other parameters needs its own registration.
  struct Prikaz {
    const char* id;
    const char* navrh;
    Export operace;
  };
  static const Prikaz prikazy[] = {
      {"ExportSkladuProdej", "ExportStavuSkladuProdejPriPrevoduRoku",
       &TDataImport::ExportStavuSkladuProdej},
      {"ExportZapujcek", "ExportZapujcekPriPrevoduRoku", &TDataImport::ExportVsechZapujcek},
      {"ExportSkladuPujcovna", "ExportStavuSkladuPronajemPriPrevoduRoku",
       &TDataImport::ExportStavuSkladu},
      {"ExportOdberatelu", "ExportOdberateluPriPrevoduRoku", &TDataImport::ExportOdberatelu},
      {"ExportSortimentu", "ExportSortimentuPriPrevoduRoku", &TDataImport::ExportSortimentu},
      {"Export1000ks", "Export1000ks", &TDataImport::Export1000ks},
  };
  for (const Prikaz& p : prikazy) {
    // The row is captured by copy, and its text pointers refer to string literals, so the handler
    // stays valid after the loop has ended.
    reg(QString::fromLatin1(p.id), [p](QWidget* hlavni) {
      if (!DataImport) return;
      // Tested at each invocation and before the file is asked for, so a busy program refuses at
      // once.
      if (DataImport->PrenosBezi() || (Data && Data->UlohaImportuBezi)) {
        ui::Messages::show(TDataImport::ZpravaExportBezi());
        return;
      }
      const QString soubor = VyberSouborExportu(hlavni, QString::fromLatin1(p.navrh));
      if (soubor.isEmpty()) return;
      OknaOhlasovna okna;
      (DataImport->*p.operace)(soubor, okna);
    });
  }
  reg(QStringLiteral("ImportZapujcek"), [](QWidget* hlavni) { ImportPrenosovehoSouboru(hlavni); });
  // The accounting batch file: the dialog 50 right of and 20 below the main
  // window's corner, then the export of what it asked for.
  reg(QStringLiteral("ExportUcto"), [](QWidget* hlavni) {
    if (!DataImport) return;
    // The values are copied out of the dialog because it is destroyed at the end of the inner
    // block, before ExportUcto opens the save dialog. A running import is not tested here;
    // ExportUcto does that once the dialog has been confirmed.
    int davka = 0;
    QDate od, do_;
    {
      TExportUctoForm dlg(hlavni);
      if (hlavni) dlg.placeAt(hlavni, 50, 20);
      if (ui::Modal::run(dlg) != ui::mrOk) return;
      davka = dlg.CisloDavky();
      od = dlg.Od();
      do_ = dlg.Do();
    }
    ExportUcto(*DataImport, davka, od, do_, hlavni);
  });
}

bool ImportPrenosovehoSouboru(QWidget* opener) {
  // Data is required here, unlike in the export handlers, because the folder and the running flag
  // are read from it without a further test.
  if (!DataImport || !Data) return false;
  if (DataImport->PrenosBezi() || Data->UlohaImportuBezi) {
    ui::Messages::show(TDataImport::ZpravaBezi());
    return false;
  }
  ui::FileDialogSpec spec;
  spec.folder = Data->CestaImport.trimmed();
  spec.filter = prenos::FiltrPrenosu;
  spec.objectName = QStringLiteral("OpenDialog1");
  const QString soubor = ui::FileDialog::open(opener, spec);
  if (soubor.isEmpty()) return false;
  OknaOhlasovna okna;
  DataImport->ImportSouboru(soubor, okna);
  return true;
}
