#pragma once
// The report module: the report number and parameters that a caller sets
// before a run, the report engine that runs it, and the print of a document
// through the print-selection dialog. One instance lives for the whole run
// (created after TDataPujc) and is reached through DataSestavy.
//
// The pages of the documents and reports are not drawn yet: a run selects
// the printer, records which report was asked with which parameters
// (Behy) and returns.

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/db/table.h"

class QWidget;
class TData;
class TDataPujc;

// The report engine: destination, setup options, copies, orientation; a run
// copies the default destination into the current one, lets the module
// select the printer and then draw.
class TReportSystem {
 public:
  enum Destination { rdPreview = 0, rdPrinter = 1 };
  enum class Orientation { Portrait, Landscape };

  int DefaultDest = rdPreview;
  int ReportDest = rdPreview;  // of the last run
  bool SystemSetups = true;    // the engine's own setup dialog allowed
  int Copies = 1;
  Orientation orientation = Orientation::Portrait;
  QString Printer;             // chosen before the last run

  std::function<void()> OnBeforePrint;
  std::function<void()> OnPrint;

  void Execute();
};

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
  float MarzeOd = 0, MarzeDo = 0;
  QString VybranyKod;
  int TypInventury = 1;
  QString KodOdb, KodPob, Cenik;
  double Sleva = 0;
};

class TDataSestavy : public QObject, public ParametrySestavy {
  Q_OBJECT
 public:
  TDataSestavy(TData& data, TDataPujc& pujc, QObject* parent = nullptr);
  ~TDataSestavy() override;

  void DataModuleCreate() {}
  TData& data() { return data_; }
  TDataPujc& pujc() { return pujc_; }

  TReportSystem Sestavy;
  // Second cursors on the item cards, the stock journal and the cash book.
  db::Table ffSortiment, ffDenik, ffSesPok;

  // Before each run: the printer at the main printer index of TData
  // (-1 the default printer; below -1 or outside the list: unchanged).
  void SestavyBeforePrint();
  // The engine's print step for the report in CisloSestavy.
  void SestavyPrint();
  QString GetPersonalFolderSestavy() const;

  // What one run was asked to draw.
  struct Beh {
    ParametrySestavy parametry;  // CisloSestavy among them
    int cil = TReportSystem::rdPreview;
    int kopie = 1;
    QString tiskarna;
    TReportSystem::Orientation orientace = TReportSystem::Orientation::Portrait;
    // Documents 29 and 30: the number of the current loan / return header
    // and the content lines "card;pieces;unit price" of DokladObsah.
    QString doklad;
    QStringList obsah;
  };
  QList<Beh> Behy;

  // The print of one document: the print-selection dialog over opener,
  // then, when it is confirmed with copies above 0, the run of report
  // cislo with those copies. True when the report ran.
  bool TiskDokladu(int cislo, QWidget* opener);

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

 private:
  TData& data_;
  TDataPujc& pujc_;
};

extern TDataSestavy* DataSestavy;
