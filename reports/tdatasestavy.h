#pragma once
// The report module: the report number and parameters that a caller sets
// before a run, the report system (report::ReportSystem) that runs it, the
// print handler that draws the layout of that number, the memory tables of
// the reports and the save of their data as text files and workbooks. One
// instance lives for the whole run (created after TDataPujc) and is reached
// through DataSestavy.
//
// Printing a document (a window's F8):
//     DataSestavy->TiskDokladu(29, this);     // print dialog, then the run
// A report without a print dialog (a list, a period report) collects its
// rows inside one BehSestavy (reports/behsestavy.h), which also saves them
// and runs the report to the preview with one copy.
//
// Layouts: reports/sestava.h says how a layout is written and joined to the
// dispatch of report numbers (reports/seznam.cpp).

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

#include "platform/os/rawprinter.h"
#include "platform/db/table.h"
#include "platform/mem/memtable.h"
#include "platform/report/reportsystem.h"
#include "rental/najem.h"
#include "reports/volbytiskudokladu.h"

class QWidget;
class TData;
class TDataPujc;
class TVyberTiskuZaklad;

// The report engine of the system (destination, setup options, copies,
// orientation, printer; see platform/report/reportsystem.h).
using TReportSystem = report::ReportSystem;

// What the print of a document came to. Vytisteno: a document went out (to
// the printer or the preview). Nic: the dialog was cancelled, no copies
// were asked, or the number has no layout. Selhal: the printer refused the
// pages, or the layout could not draw them (its data could not be read, a
// record it needs is missing); the run has shown the reason, which *duvod
// of the print gets as well. A window claims its document printed only
// when it was.
enum class VysledekTisku { Nic, Vytisteno, Selhal };

// The public parameter fields: each caller writes the ones its report
// reads; nothing resets them between runs.
struct ParametrySestavy {
  int CisloSestavy = 0;  // report number of the next run
  bool ExportXls = false;
  bool DetailniRozpis = false;
  QDate DatumOd, DatumDo;
  bool Nahled = false;   // preview chosen in the last confirmed print dialog
  int Trideni = 0;
  int TypSestavy = 0;
  bool FiltrZapnut = false;
  bool ManipNaklady = false;
  QString FiltrKod;
  double MarzeOd = 0, MarzeDo = 0;  // margin limits in per cent
  QString VybranyKod;
  int TypInventury = 1;
  QString KodOdb, KodPob, Cenik;
  double Sleva = 0;
};

class TDataSestavy : public QObject, public ParametrySestavy, public VolbyTiskuDokladu {
  Q_OBJECT
 public:
  TDataSestavy(TData& data, TDataPujc& pujc, QObject* parent = nullptr);
  ~TDataSestavy() override;

  void DataModuleCreate() {}
  TData& data() override { return data_; }
  // Nahled, and the engine's next destination: the preview, or else the printer.
  void nastavNahled(bool nahled) override;
  TDataPujc& pujc() { return pujc_; }

  TReportSystem Sestavy;
  // Second cursors on the item cards, the stock journal and the cash book.
  db::Table ffSortiment, ffDenik, ffSesPok;
  // Header tables read by the document lists; a list points its reader at
  // the header table of TDataPujc it covers before it runs.
  db::Table* ffSesDod = nullptr;
  db::Table* ffSesPri = nullptr;
  db::Table* ffSesVyd = nullptr;
  db::Table* ffSesFak = nullptr;
  // The receipt printer "Star SP342" (document "Účtenka"); no report of the
  // module prints on it.
  TRAWPrinter RAWPrinter;

  // Before each run: the printer at the main printer index of TData
  // (-1 the default printer; below -1 or outside the list: unchanged).
  void SestavyBeforePrint();
  // The print handler: draws the layout of the report in CisloSestavy on
  // the canvas of the running report (a number without a layout draws
  // nothing, and no empty page goes out). An exception of a layout stops the run with "Ošetření
  // vyjímky" and its reason; nothing goes out.
  void SestavyPrint();

  // The user's documents folder of the system, as it is.
  QString GetPersonalFolderSestavy() const;
  // The folder report files are written to: the documents folder; when it
  // is empty, missing or the root of a file system, the home folder; ""
  // (after a message) when neither will do. Never the root.
  QString SlozkaSestav();

  // ---- memory tables of the reports
  // The memory table of that name, made from def at its first use and kept
  // for the run (the report tables SesFakMem, KartaPohyb, SesObrDokl ...).
  mem::MemTable& Pamet(const QString& jmeno, const std::function<db::TableDef()>& def);
  bool MaPamet(const QString& jmeno) const;

  // ---- saving report data (the documents folder)
  // The whole table as the text file (the system's comma-separated form,
  // code page 1250, replaced when it exists). False after a message naming
  // the file when it cannot be written. Every file saved (text or
  // workbook) is told in the main window's status bar for a few seconds.
  bool UlozText(mem::MemTable& tabulka, const QString& soubor);
  // A workbook: nazev + today's date "dd.mm.yyyy" + ".xlsx", one sheet per
  // table (sheet name, table); tables without rows are left out. With no rows
  // at all nothing is written and the user is told so (ZpravaSesitPrazdny).
  // A failure shows "Nejze komunikovat s MS Excel" and the file's reason;
  // true when nothing failed.
  bool UlozSesit(const QString& nazev, const QList<std::pair<QString, mem::MemTable*>>& listy);
  // The same under a fixed name: nazev + ".xlsx", without the date, so that
  // every run replaces the workbook of the last one.
  bool UlozSesitPevny(const QString& nazev,
                      const QList<std::pair<QString, mem::MemTable*>>& listy);
  // The workbook of one stored table (its rows in the current order) as
  // nazev + today's date + ".xlsx", with the same failure.
  bool UlozSesit(const QString& nazev, const QString& list, db::Dataset& tabulka);
  // The last workbook written ("" when none).
  QString PosledniSesit;


  // ---- runs
  // A report collecting its rows (BehSestavy): a second one is refused.
  bool Pripravuje() const { return pripravuje_ > 0; }
  // The message of the refusal.
  static QString ZpravaPripravuje();
  // "Zadání nesplňuje žádný záznam": the reports that check for empty data
  // show it instead of running.
  static QString ZpravaPrazdna();
  // "Sestava neobsahuje žádný záznam, sešit nebyl vytvořen.": a workbook was
  // asked for and the report found no row. It stands for ZpravaPrazdna in
  // the same run, so the user is told once.
  static QString ZpravaSesitPrazdny();

  // What one run drew: the parameters, the engine's settings of the run
  // and its pages (the last 16 runs).
  struct Beh {
    ParametrySestavy parametry;  // CisloSestavy among them
    int cil = TReportSystem::rdPreview;
    int kopie = 1;
    QString tiskarna;
    TReportSystem::Orientation orientace = TReportSystem::Orientation::Portrait;
    bool zrusen = false;  // the layout stopped the run: nothing went out
    std::shared_ptr<const report::Document> stranky;
    int pocetStran() const { return stranky ? stranky->pageCount() : 0; }
    QString text() const;        // the text dump of every page
    QString strana(int i) const;  // the dump of page i (0-based)
  };
  QList<Beh> Behy;

  // The print of one document through the print-selection dialog over
  // opener: when it is confirmed, report cislo runs with the copies typed
  // (nothing when they are not above 0).
  VysledekTisku TiskDokladu(int cislo, QWidget* opener, QString* duvod = nullptr);
  // The sale invoice (31) and its delivery note (32), and the credit note
  // (10) and its confirmation of receipt (9), through their dialogs.
  VysledekTisku TiskFakturyADodaku(QWidget* opener, QString* duvod = nullptr);
  VysledekTisku TiskDobropisuAPotvrzeni(QWidget* opener, QString* duvod = nullptr);
  // The calling sequence of a document print over a dialog made by the
  // caller: after OK each document of the dialog with copies above 0 runs
  // in the dialog's order; a failed one stops the print. Printed when one
  // ran. Afterwards the engine's copies are 1 again, so a later run without
  // a dialog prints one copy.
  VysledekTisku TiskDokladu(TVyberTiskuZaklad& dialog, QString* duvod = nullptr);
  // One document of a print: report cislo runs with the copies given, on
  // the destination and printer set.
  VysledekTisku TiskniDokument(int cislo, int kopie, QString* duvod = nullptr);

  // The choices each print dialog keeps from one print to the next:
  // PosledniVolbyTisku (reports/volbytiskudokladu.h).

  // The rental charge, computed by the rental module (TDataPujc): the
  // charge of one card of the site whose loan history is built, with
  // handling costs when ManipNaklady is set; the external and internal
  // rental invoice in the current header row (ManipNaklady takes the
  // header's HLA_MAN first); the rent of one card over all sites.
  double FakturaKarta(const QString& karta, const QString& cenik, const QDate& od,
                      const QDate& do_, const QString& odberatel, const QString& pobocka,
                      double& najem, double& manipulace);
  bool FakturaNajem(const QString& odberatel, const QString& pobocka, const QDate& od,
                    const QDate& do_, double sleva, const QString& cenik);
  bool FakturaNajemInt(const QString& odberatel, const QString& pobocka, const QDate& od,
                       const QDate& do_, double sleva, const QString& cenik);
  double NajemZaKartu(const QString& karta, const QDate& od, const QDate& do_);
  // The rent of the card that report 45 prints, site by site (SestRentPol).
  najem::TNajemKarty NajemKartySestavy;
  // The statement block of one card in the printed rental invoice (35) and
  // internal rental invoice (37), drawn on c: the item line, the column
  // heading, the balance before the period (dated DatumOd), each movement
  // with the interval after it (days, price per piece and day, pieces,
  // amount, the handling cost the charge takes), and the closing balance,
  // whose line is left open. Continuation pages carry "Pokračování faktury "
  // and the number of the current header of ffFakNajem / ffFakNajemInt.
  // Needs the site's history in HistoriePujcky (as FakturaKarta); handling
  // costs by ManipNaklady. Returns the sum of the amounts printed (nothing
  // printed and 0 for a card without history).
  double FakturaKartaTisk(report::Canvas& c, const QString& karta, const QDate& od,
                          const QDate& do_, const QString& cenik, const QString& odberatel,
                          const QString& pobocka);
  double FakturaKartaIntTisk(report::Canvas& c, const QString& karta, const QDate& od,
                             const QDate& do_, const QString& cenik, const QString& odberatel,
                             const QString& pobocka);

 private:
  friend class BehSestavy;
  friend struct TiskSestavy;
  VysledekTisku tiskDokladu(TVyberTiskuZaklad& dialog, QString* duvod = nullptr);
  // Why the layout of the run stopped (TiskSestavy::zrus with a text, or
  // data it could not read); empty when it did not, or stopped without one.
  QString zruseniBehu_;
  quint64 behu_ = 0;  // runs made
  void ohlasUlozeni(const QString& soubor);
  QString zpravaUlozeni_;  // the file saved, told again after the run that follows the save
  bool sesitPrazdny_ = false;  // this run's workbook was left unwritten: no row
  bool ulozSesit(const QString& soubor, const QList<std::pair<QString, db::Dataset*>>& listy);
  QString slozka(bool zprava);
  TData& data_;
  TDataPujc& pujc_;
  int pripravuje_ = 0;
  std::map<QString, std::unique_ptr<mem::MemTable>> pamet_;
};

extern TDataSestavy* DataSestavy;
