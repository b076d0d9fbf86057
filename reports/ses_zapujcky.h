#pragma once
// The rental reports: what one customer site holds and has held (the loan
// history 34, the loan state 36, the loan analysis 44), the open rental
// accounts with their value and daily rent (39), and the loans, returns and
// sales of one card in a period (48), with their memory tables, their data
// collection and the routines that save and print them (their commands are
// in ses_zapujcky_prikazy.h). Reports 38 and 40 (the loan state of a site and
// the breakdown of a card) are printed by the loan-state windows from the
// rental accounts they show.
//
// Every collection reads the tables through cursors of its own, so that no
// shared table of the modules moves. A customer or site that does not exist
// runs nothing and names no file.

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

#include "platform/db/dataset.h"
#include "reports/ses_sklad.h"  // VysledekKarty

class QWidget;
class TData;
class TDataPujc;
class TDataSestavy;
namespace db {
struct TableDef;
}
namespace mem {
class MemTable;
}

// ---- memory tables of the reports
// Report 44: one row per card the site holds; SES_CEL = SES_STA x SES_PLO is
// computed. Indexes "KAV" and "SKU".
db::TableDef SesPLOKodDef();
// Report 39: one row per site holding something, in the order of the sites;
// no index.
db::TableDef SesOpenUcetDef();

// ---- collection
// True when the customer, and the customer and its site, are in the
// catalog (the codes compared trimmed, as whole texts). A catalog that
// cannot be read throws db::Error: nothing is "not found" then.
bool OdberatelExistuje(TData& data, const QString& odberatel);
bool PobockaExistuje(TData& data, const QString& odberatel, const QString& pobocka);
// Report 44 into t (emptied first): the site's rental accounts summed per
// card with the card's group, subgroup, unit and PLO figure; accounts of
// cards missing from the catalog are left out; *uctu counts the site's
// accounts. False when a table cannot be opened (after the message, none
// for the rental accounts).
bool SberAnalyzyZapujcky(TData& data, mem::MemTable& t, const QString& odberatel,
                         const QString& pobocka, qint64* uctu = nullptr);
// Report 39 into t: every site whose accounts hold a value at the stock's
// average purchase price or a daily rent at its customer's rental price
// list (less the site's discount). Sites of missing customers are left out.
bool SberOtevrenychUctu(TData& data, mem::MemTable& t,
                        const std::function<void(qint64 hotovo, qint64 celkem)>& krok = {});
// Report 48 into t (KartaSklad): the loan-journal rows of the card entered
// in the period, in the order they were entered, with the kind and the
// partner of their document.
VysledekKarty SberKartyZapujcky(TData& data, mem::MemTable& t, const QString& karta,
                                const QDate& od, const QDate& do_);

// Report 34's order of the site's history (HistoriePujcky as GetHist built
// it for the customer and site): by card and date, the rows of one card and
// day in the order their loan-journal rows were written. The print and the
// workbook both list the rows in it; each keeps its bookmark in his, which
// is left on the index "HIS". False, with the reason in *duvod, when the
// loan journal cannot be opened.
struct RadekHistoriePujcky {
  QString kav, dok, ope;
  QDate dat;
  double kus = 0;
  db::Bookmark misto;
};
bool PoradiHistoriePujcky(TData& data, mem::MemTable& his, const QString& odberatel,
                          const QString& pobocka, std::vector<RadekHistoriePujcky>& radky,
                          QString* duvod);

// ---- the report routines of the report module: collect, save, print
// Report 34: the site's loan history (its history file "Historie<customer>_
// <site>.txt" and, with the workbook switch, "HistoriePujcky<customer>_
// <site>.xlsx"), straight to the preview.
void SesHisZap(TDataSestavy& ses, const QString& odberatel, const QString& pobocka,
               QWidget* opener = nullptr);
// Report 36: the site's rental accounts (with the switch the workbook
// "StavZapujcky<customer>_<site>.xlsx"), straight to the preview.
void SesStaZap(TDataSestavy& ses, const QString& odberatel, const QString& pobocka,
               QWidget* opener = nullptr);
// Report 44: "AnalyzaZapujcky<customer>_<site>.txt" (with the switch the
// workbook of the same name), straight to the preview.
void SesAnaZak(TDataSestavy& ses, const QString& odberatel, const QString& pobocka,
               QWidget* opener = nullptr);
// Report 39: "VypisOtevrUcet.txt", straight to the preview (an empty list
// prints its heading and zero totals).
void VypisOtevrenychUctu(TDataSestavy& ses, QWidget* opener = nullptr);
// Report 48 of the card (VybranyKod) over DatumOd .. DatumDo, through the
// document print dialog over opener.
void SestavaK2(TDataSestavy& ses, const QString& karta, const QDate& od, const QDate& do_,
               QWidget* opener = nullptr);
