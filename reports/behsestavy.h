#pragma once
// One run of a report routine that collects rows, saves them and prints
// them (the lists and period reports):
//
//   void TDataSestavy::SestavaS(...) {          // or a routine of a report file
//     BehSestavy beh(*this);
//     if (!beh.ok()) return;                    // another report is collecting
//     beh.pujc(Data->ffSklad);                  // given back as it was at the end
//     mem::MemTable& t = beh.pamet(QStringLiteral("KartaPohyb"), KartaPohybDef);
//     beh.prubeh(QStringLiteral("Zjištování pohybu na skladě."));
//     for (...) { ...append rows...; beh.krok(done, count); }
//     if (!beh.uloz(t, QStringLiteral("SestavaSkladu.txt"), QStringLiteral("Sestava skladu k ")))
//       return;                                 // the text file failed (message shown)
//     t.first();
//     beh.spust(16);                            // to the preview, one copy
//   }
//
// At its end, on every way out (also an exception), the run gives back
// every table it borrowed (active flag, index, range, row), closes the
// memory tables it opened, closes its progress window and lets the next
// report start. While it runs, another BehSestavy and every print of the
// module are refused with a message, so a second report never empties the
// first one's memory tables. Its reads run in one read transaction of the
// store until its pages are drawn.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/report/page.h"

class QWidget;
class TDataSestavy;
enum class VysledekTisku;
class TProSesWin;

namespace mem {
class MemTable;
}
namespace db {
struct TableDef;
class ReadTransaction;
}

class BehSestavy {
 public:
  explicit BehSestavy(TDataSestavy& ses, QWidget* owner = nullptr);
  ~BehSestavy();
  BehSestavy(const BehSestavy&) = delete;
  BehSestavy& operator=(const BehSestavy&) = delete;

  // False when another report was collecting (the message has been shown):
  // the routine must do nothing.
  bool ok() const { return ok_; }

  // Borrows a table: its state is given back at the end of the run.
  void pujc(db::Dataset& tabulka);
  // The report's memory table of the module, opened and emptied; closed at
  // the end of the run (its rows stay until the next run empties them).
  mem::MemTable& pamet(const QString& jmeno, const std::function<db::TableDef()>& def);

  // The progress window "Příprava dat pro sestavu" with the label; shown at
  // once, closed at the end of the run.
  TProSesWin& prubeh(const QString& popis = QString::fromUtf8("Příprava údajů pro sestavu"));
  // The gauge after done of count rows; lets window messages run.
  void krok(qint64 hotovo, qint64 celkem);
  // Closes the progress window now (before the preview opens).
  void zavriPrubeh();

  // The text file (when soubor is not empty) and, with the module's
  // ExportXls, the workbook nazevSesitu + date + ".xlsx". False when the
  // text file failed (the message has been shown): the report must stop.
  // A failed workbook shows its message and the report goes on.
  bool uloz(mem::MemTable& tabulka, const QString& soubor, const QString& nazevSesitu = QString());

  // True, after "Zadání nesplňuje žádný záznam", when the table has no rows
  // (for the reports that run nothing on empty data).
  bool prazdna(mem::MemTable& tabulka);
  // "Zadání nesplňuje žádný záznam". A workbook of this run left unwritten
  // for want of rows says nothing besides; a run that never says this ends
  // with the workbook's own message.
  void ohlasPrazdnou();

  // Runs report cislo without a print dialog: one copy, no setup dialog,
  // the preview, the orientation given; portrait again afterwards. True
  // when its pages reached the preview.
  bool spust(int cislo, report::Orientation orientace = report::Orientation::Portrait);
  // The same with the engine's setup options as they stand (its setup
  // dialog shows when they are on).
  bool spustSNastavenim(int cislo, report::Orientation orientace);
  // Runs report cislo through the document print dialog over opener.
  VysledekTisku tisk(int cislo, QWidget* opener);

 private:
  TDataSestavy& ses_;
  QWidget* owner_;
  bool ok_ = false;
  bool prazdnaOhlasena_ = false;  // "Zadání nesplňuje žádný záznam" was said
  std::vector<std::unique_ptr<db::TableState>> pujcene_;
  std::vector<mem::MemTable*> pamet_;
  std::unique_ptr<TProSesWin> prubeh_;
  std::unique_ptr<db::ReadTransaction> cteni_;
};
