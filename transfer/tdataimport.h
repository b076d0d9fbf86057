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
//
// The module shows nothing: what a run has to tell and ask goes to the
// Ohlasovna it is given, at its moment (the windows' one shows it in boxes,
// core/windows/ukaz.h); the dialogs that ask for the files and the number
// are in transfer/windows/.

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/dbf/dbftable.h"
#include "transfer/prenos_import.h"
#include "transfer/ucto.h"

class Ohlasovna;
class PrenosExport;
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

  // Adds the lines of the prepared delivery cislo (the number as the
  // dialog gives it, transfer/windows/podkladyimport.h) to the delivery on
  // which ffDodavkyPujc of TDataPujc stands (in insert or edit state), as
  // lines of DokladObsah posted with the code "001". necislovany: the
  // delivery has not drawn its number yet; the first line draws it from
  // CIS_PPD (in one transaction with that line) and clears the flag. Every
  // row of the number is posted in one transaction with the header totals;
  // a row that cannot be posted (its quantity no whole pieces, its card or
  // variant missing, the posting refused) is told with its reason and left
  // out, and the import goes on with the next row. A delivery of which no
  // row is posted draws no number and stores no header. While it runs
  // TData::UlohaImportuBezi is set.
  void PodkladyImport(const QString& cislo, bool& necislovany, Ohlasovna& o);
  // True while a transfer or an import runs: another one is refused.
  bool PodkladyBezi() const;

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
  // name, its progress drawn by o. The text goes to a temporary file that
  // replaces the target only when it is complete. False when nothing was
  // written, with the reason told to o.
  bool ExportSortimentu(const QString& soubor, Ohlasovna& o);  // "Sor": cards with variants
  bool ExportOdberatelu(const QString& soubor, Ohlasovna& o);  // "Odb": customers with sites
  bool ExportStavuSkladu(const QString& soubor, Ohlasovna& o);  // "Vyd": SKL_STP of every variant
  bool ExportStavuSkladuProdej(const QString& soubor, Ohlasovna& o);  // "Vyd": SKL_STA
  bool Export1000ks(const QString& soubor, Ohlasovna& o);  // "Vyd": 10000 of each first variant
  bool ExportVsechZapujcek(const QString& soubor, Ohlasovna& o);  // "Zap": open loans by site
  // The issue note of that number (VPU0001) as a "Vyd" file for the
  // receiving branch.
  bool ExportVydejky(const QString& cislo, const QString& soubor, Ohlasovna& o);

  // Imports a transfer file of any kind (prenos::ImportujSoubor), refused
  // while another transfer or import runs. False when the file was refused
  // or the import stopped; what it has to tell and ask goes to o.
  bool ImportSouboru(const QString& soubor, Ohlasovna& o);
  // The receipts the last ImportSouboru stored (header table key, number).
  const std::vector<prenos::PrijatyDoklad>& PrijateDoklady() const { return prijate_; }

  // ---- the accounting batch file (ucto.h)
  // Why the batch cannot be made under the batch number: the settings
  // UctKodInt, UctKodExt and UctOrgPrvek must fit their 8 columns and the
  // batch number its 4 (0 to 9999); empty when it can.
  QString KontrolaDavky(int davka) const;
  // Writes the records of the invoices issued from od to do_ under the
  // batch number into soubor (refused as KontrolaDavky says). Ends with
  // "Export dat ukončen." and what it passed over (an invoice whose
  // customer or site is missing) or could not carry (amounts at the reduced
  // or zero rate); a failure says why and leaves an older file as it was.
  // True when the file was written. The command that asks for the file:
  // transfer/windows/exportucto.h.
  bool ZapisDavky(int davka, const QDate& od, const QDate& do_, const QString& soubor,
                  Ohlasovna& o);
  // The folder of the accounting batch chosen last, else the import folder.
  QString SlozkaDavky() const;
  void ZapamatujSlozkuDavky(const QString& slozka) { slozkaUlozeni_ = slozka; }
  static QString ZpravaExportUkoncen();  // "Export dat ukončen."
  static QString ZpravaCisloDavky();
  static QString ZpravaDlouhyKod(const QString& klic, const QString& hodnota);

  // True while a transfer file is written or read: a second one is refused.
  bool PrenosBezi() const { return prenosBezi_; }
  static QString ZpravaExportBezi();  // "Úloha exportu spuštěna"
  static QString ZpravaExportSelhal(const QString& soubor, const QString& duvod);

 private:
  // One row of the delivery file posted as PodkladyImport tells; false
  // when the import stops there.
  bool PodkladRadek(int radekSouboru, const QString& kav, const QString& ind,
                    const QString& textKusu, bool& necislovany, Ohlasovna& o);
  bool exportuj(const QString& soubor, const QString& popisek, Ohlasovna& o,
                const std::function<void(PrenosExport&)>& obsah);
  bool exportStavu(const QString& soubor, bool pujcovna, Ohlasovna& o);
  ucto::Nastaveni NastaveniDavky(int davka) const;

  TData& data_;
  TDataPujc& pujc_;
  bool prenosBezi_ = false;
  std::vector<prenos::PrijatyDoklad> prijate_;
  QString slozkaUlozeni_;  // the folder of the accounting batch chosen last
};

extern TDataImport* DataImport;
