#pragma once
// The document lists: the documents issued in a period, one line per
// document with its amounts by VAT rate and the totals, printed landscape
// (the payments portrait) to the preview, with a text file and, when asked,
// a workbook in the documents folder.
//
//   6  invoices (any invoice header table: sale invoices FAO, rental
//      invoices FAN, internal rental invoices FAI)       SesFakMem
//   7  invoice payments (VYP)                            SesVypMem
//   8  issue notes to other branches (VPU)               SesVydMem
//   11 supplier deliveries (PPD), by number or supplier  SesDodMem
//   12 credit notes (DOB), by number or customer         SesDobMem
//   15 receipts from other branches (PPU)                SesPriMem
//
// A document's amounts come from its journal rows: the rental-store
// journal through TData::HlaHodPujc (sale invoice 5, issue 2, delivery 3,
// receipt 1), the stock journal through TData::HlaHod for credit notes
// (7); the rental invoices have no journal rows and give the amounts of
// their header. Every list reads its tables through cursors of its own, so
// the overview that opened it keeps its row, index and range; a list that
// fails gives back everything it touched (the document content table of
// TData too) before it shows why.

#include <QDate>
#include <QString>
#include <functional>

class QWidget;
class TData;
class TDataSestavy;
namespace db {
class Table;
struct TableDef;
}
namespace mem {
class MemTable;
}

// ---- memory tables of the lists (no field has a label: the text file's
// first line holds the field names)
db::TableDef SesFakMemDef();  // no index: the rows in collection order
db::TableDef SesVydMemDef();  // "Odberatel" (KodOdb)
db::TableDef SesDodMemDef();  // "Doklad" (Doklad), "KodDod" (KodDod, Doklad)
db::TableDef SesDobMemDef();  // "Doklad" (Dobropis), "Odberatel" (KodOdb, Dobropis)
db::TableDef SesPriMemDef();  // no index
db::TableDef SesVypMemDef();  // the payments' own fields, in date order

// ---- collection: the documents of hlavicky's table issued from od to do_
// (both included, compared as dates; a reversed period gives no rows), in
// order of their issue date, appended to t (emptied first). The header
// table is read on a cursor of the collection's own. False with the reason
// in *chyba (a table that cannot be read).
bool SberPrehleduFaktur(TData& data, const db::Table& hlavicky, mem::MemTable& t,
                        const QDate& od, const QDate& do_, QString* chyba,
                        const std::function<void(qint64, qint64)>& krok = {});
bool SberPrehleduVydejek(TData& data, const db::Table& hlavicky, mem::MemTable& t,
                         const QDate& od, const QDate& do_, QString* chyba);
bool SberPrehleduDodavek(TData& data, const db::Table& hlavicky, mem::MemTable& t,
                         const QDate& od, const QDate& do_, QString* chyba);
bool SberPrehleduDobropisu(TData& data, const db::Table& hlavicky, mem::MemTable& t,
                           const QDate& od, const QDate& do_, QString* chyba);
bool SberPrehleduPrijemek(TData& data, const db::Table& hlavicky, mem::MemTable& t,
                          const QDate& od, const QDate& do_, QString* chyba);
bool SberPrehleduPlateb(TData& data, mem::MemTable& t, const QDate& od, const QDate& do_,
                        QString* chyba);

// The invoice-list filter of the print (report 6): an invoice counts as
// paid when its payments reach its total, both rounded to cents half away
// from zero. typ 0 all, 1 paid only, 2 unpaid only.
bool FakturaVPrehledu(int typ, double celkem, double placeno);

// The column heading of a VAT rate: text followed by the configured rate
// and "%" ("Zák " -> "Zák 21%"); the previous rates for a list whose
// period ends by 30.04.2004, as the rental invoices take them.
struct NazvySazeb {
  QString zakladni, snizena, nulova;  // "19%", "5%", "0%"
};
NazvySazeb SazbyPrehledu(const TData& data, const QDate& doDne);

// ---- the list routines of the report module: collect, save, print. Each
// sets DatumOd and DatumDo to its period (list 6 also reads TypSestavy,
// FiltrZapnut and FiltrKod for its print; 11 and 12 set Trideni).
void SesPrehFak(TDataSestavy& ses, const db::Table& hlavicky, const QDate& od, const QDate& do_,
                QWidget* opener = nullptr);
void SesVyp(TDataSestavy& ses, const QDate& od, const QDate& do_, QWidget* opener = nullptr);
void SesPrehVyd(TDataSestavy& ses, const db::Table& hlavicky, const QDate& od, const QDate& do_,
                QWidget* opener = nullptr);
void SesPrehPRD(TDataSestavy& ses, const db::Table& hlavicky, const QDate& od, const QDate& do_,
                int trideni, QWidget* opener = nullptr);
void SesPrehDob(TDataSestavy& ses, const db::Table& hlavicky, const QDate& od, const QDate& do_,
                int trideni, QWidget* opener = nullptr);
void SesPrehPri(TDataSestavy& ses, const db::Table& hlavicky, const QDate& od, const QDate& do_,
                QWidget* opener = nullptr);

// ---- the commands of the overviews' "Sestavy" menus: the dialog over
// opener (both dates today), then the list over the documents of the
// header table the overview shows.
// "Přehled faktur" of an invoice overview (FAO, FAN or FAI).
void SestavaPrehleduFaktur(QWidget* opener, const db::Table& hlavicky);
// "Přehled plateb " of an invoice overview.
void SestavaPrehleduPlateb(QWidget* opener);
// "Přehled výdejek", "Sestava dodávek", "Přehled příjemek ",
// "Přehled dobropisů".
void SestavaPrehleduVydejek(QWidget* opener, const db::Table& hlavicky);
void SestavaPrehleduDodavek(QWidget* opener, const db::Table& hlavicky);
void SestavaPrehleduPrijemek(QWidget* opener, const db::Table& hlavicky);
void SestavaPrehleduDobropisu(QWidget* opener, const db::Table& hlavicky);

// The main-window commands: "PrehledFaktur" (the sale invoices),
// "SesPrijemek" and "SesVydejek", their dialogs 140, 50 from the main
// window's corner.
void RegisterDocumentListCommands(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg);
