#pragma once
// The data-transfer module: exports and imports of the XML transfer files
// and imports into the documents of the system. One instance lives for the
// whole run (created after TDataSestavy) and is reached through DataImport.
//
// Transfer files (format: prenos_format.h): the item catalog, the
// customers with their sites, the stock as an issue note and the open loans
// go to the next year's store or another branch; an issue note of another
// branch becomes a receipt here, a supplier's delivery file a receipt from
// the supplier, an outside price list updates the cards. An import reads
// the whole file into plain records and checks them before anything is
// stored; each document of a file is then stored in one transaction.
//
// The supplier-delivery lines: a price-calculation program leaves the lines
// of prepared deliveries in the dBase file "Pod0000.dbf" in the import
// folder (CestaImport), one row per card and variant with the number of its
// delivery (POD_PCD). The delivery document takes the rows of one number as
// its lines.

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/dbf/dbftable.h"
#include "transfer/prenos_import.h"

class PrenosExport;
class QWidget;
class TData;
class TDataPujc;

class TDataImport : public QObject, public ZpravyImportuPrenosu {
  Q_OBJECT
 public:
  TDataImport(TData& data, TDataPujc& pujc, QObject* parent = nullptr);
  ~TDataImport() override;

  // Creation: the delivery file is closed and looked for in the import
  // folder of the configuration.
  void DataModuleCreate();

  // The DBF file of the delivery lines, read while an import runs.
  dbf::DbfTable Podklady;
  // The import folder (blanks removed) and the file in it.
  QString SlozkaPodkladu() const;
  QString SouborPodkladu() const;

  // Adds the lines of one prepared delivery to the delivery on which
  // ffDodavkyPujc of TDataPujc stands (in insert or edit state), as lines
  // of DokladObsah posted with the code "001". Asks for the delivery's
  // number in TFormPodkladyImport (centred on opener). necislovany: the
  // delivery has not drawn its number yet; the first line draws it from
  // CIS_PPD (in one transaction with that line) and clears the flag. Every
  // row of the number is posted in one transaction with the header totals;
  // a row that cannot be posted (its quantity no whole pieces, its card or
  // variant missing, the posting refused) is reported with its reason and
  // left out, and the import goes on with the next row. A delivery of which
  // no row is posted draws no number and stores no header.
  // While it runs TData::UlohaImportuBezi is set.
  void PodkladyImport(bool& necislovany, QWidget* opener = nullptr);

  // Messages of the import.
  static QString ZpravaBezi();                      // "Úloha importu spuštěna"
  static QString ZpravaNenalezeno(const QString& slozka);
  static QString ZpravaBezRadku(const QString& cislo);
  // A row whose quantity is not a plain whole number of pieces from 0 to
  // what a quantity holds.
  static QString ZpravaSpatneMnozstvi(int radek, const QString& karta, const QString& varianta,
                                      const QString& hodnota, const QString& proc);

  // ---- transfer files
  // The exports of the main window: each writes one transfer file under the
  // name, showing the progress window. The text goes to a temporary file
  // that replaces the target only when it is complete. False when nothing
  // was written; the reason has been shown.
  bool ExportSortimentu(const QString& soubor);         // "Sor": cards with variants
  bool ExportOdberatelu(const QString& soubor);         // "Odb": customers with sites
  bool ExportStavuSkladu(const QString& soubor);        // "Vyd": SKL_STP of every variant
  bool ExportStavuSkladuProdej(const QString& soubor);  // "Vyd": SKL_STA of every variant
  bool Export1000ks(const QString& soubor);             // "Vyd": 10000 of each card's first variant
  bool ExportVsechZapujcek(const QString& soubor);      // "Zap": open loans, one per site
  // The issue note of that number (VPU0001) as a "Vyd" file for the
  // receiving branch.
  bool ExportVydejky(const QString& cislo, const QString& soubor);

  // Imports a transfer file of any kind (prenos::ImportujSoubor), refused
  // while another transfer or import runs. False when the file was refused
  // or the import stopped; every message has been shown.
  bool ImportSouboru(const QString& soubor);

  // ---- the accounting batch file (exportucto.h)
  // Asks for the file ("UNIX.DAV" in the folder chosen last) and writes the
  // records of the invoices issued from od to do_ under the batch number.
  // The settings UctKodInt, UctKodExt and UctOrgPrvek must fit their 8
  // columns and the batch number its 4 (0 to 9999), or nothing is asked or
  // written. Ends with "Export dat ukončen." and what it passed over (an
  // invoice whose customer or site is missing) or could not carry (amounts
  // at the reduced or zero rate); a failure says why and leaves an older
  // file as it was. True when the file was written.
  bool exportucto(int davka, const QDate& od, const QDate& do_, QWidget* opener = nullptr);
  static QString ZpravaExportUkoncen();  // "Export dat ukončen."
  static QString ZpravaCisloDavky();
  static QString ZpravaDlouhyKod(const QString& klic, const QString& hodnota);

  // True while a transfer file is written or read: a second one is refused.
  bool PrenosBezi() const { return prenosBezi_; }
  static QString ZpravaExportBezi();  // "Úloha exportu spuštěna"
  static QString ZpravaExportSelhal(const QString& soubor, const QString& duvod);


 private:
  bool exportuj(const QString& soubor, const QString& popisek,
                const std::function<void(PrenosExport&)>& obsah);
  bool exportStavu(const QString& soubor, bool pujcovna);

  TData& data_;
  TDataPujc& pujc_;
  bool prenosBezi_ = false;
  QString slozkaUlozeni_;  // the folder of the accounting batch chosen last
};

extern TDataImport* DataImport;

// The import of a transfer file as the main-window command "Import zápůjček
// ( převod roku )" and the "F9 Import" keys of the receipt overviews start
// it: the open dialog in the import folder, then TDataImport::ImportSouboru.
// Cancel does nothing; an import or export that runs already refuses it.
void ImportPrenosovehoSouboru(QWidget* opener);
