#pragma once
// The sales reports over the stock journal: the margin check of the
// invoiced rows of a period per customer (22) and the item sales of one
// customer site with its credit notes deducted (24), with their memory
// tables, their data collection and the commands that ask for their
// parameters.
//
// The journal's rows carry the sign of the stock movement: a sale row has
// a negative quantity and negative values, a credit note's goods row a
// positive one; both reports turn the signs over, so sales count positive
// and credit notes reduce them. Every collection reads through cursors of
// its own; a table that cannot be opened stops the report after its
// message.

#include <QDate>
#include <QString>
#include <functional>

class QWidget;
class TDataSestavy;
namespace db {
class Table;
struct TableDef;
}  // namespace db
namespace mem {
class MemTable;
}

// Opens a table of a report on a cursor of its own on the index; false
// after the message text + ": " + the store's reason when it cannot be
// opened.
bool OtevriProSestavu(db::Table& t, const QString& index, const QString& text);
// The same with the text "Tabulku X nelze otevřít" of the table's name.
bool OtevriProSestavu(db::Table& t, const QString& index);

// ---- memory tables
// Report 22: one row per customer with the purchase and sale totals of its
// rows; SES_MAR = margin in per cent (999999 with no purchase value).
// Index "ODB".
db::TableDef SesMarObrDef();
// Report 22: one row per journal row taken. Index "ODB" (customer,
// document).
db::TableDef SesMarPolDef();
// Report 24: one row per card; SES_MAR as above but 0 when sale and
// purchase value are equal, SES_PC1 the average sale price (empty without
// pieces). Index "KAV".
db::TableDef SesProOdbDef();

// The margin of a sale value over a purchase value in per cent.
double MarzeProcent(double prodej, double nakup);

// ---- collection
// Report 22 into obr and pol (emptied first): the invoice rows of the
// stock journal dated od .. do_ whose own margin, rounded as the report
// shows it (two decimals), lies within marzeOd .. marzeDo, both included
// (a range narrower than 0.0001 is widened to it at the first sale
// row, and the limits keep the widening), grouped by the invoice's
// customer. krok: done of count. False after the message when a table
// cannot be opened.
bool SberMarzi(TDataSestavy& ses, mem::MemTable& obr, mem::MemTable& pol, const QDate& od,
               const QDate& do_, double& marzeOd, double& marzeDo,
               const std::function<void(qint64, qint64)>& krok = {});
// Report 24 into t: the invoice rows ("004", "104", "204") of the customer
// site's invoices dated od .. do_ per card, with dobropisy also the rows of
// its credit notes ("008" goods taken back, "208" price reductions), which
// reduce the totals.
bool SberProdejeOdberatele(TDataSestavy& ses, mem::MemTable& t, const QString& odberatel,
                           const QString& pobocka, const QDate& od, const QDate& do_,
                           bool dobropisy,
                           const std::function<void(qint64, qint64)>& krok = {});

// ---- the report routines: collect, save, print to the preview
// Report 22 over the period with the module's MarzeOd, MarzeDo and
// ExportXls: with rows the workbook "Sestava Marží k " + date (customers and
// rows on two sheets), "SestMarziOdb.txt" and "SestMarziPol.txt", then the
// report in landscape (with DetailniRozpis each customer's rows under it);
// no rows: "Zadání nesplňuje žádný záznam".
void SestavaMarzi(TDataSestavy& ses, const QDate& od, const QDate& do_, QWidget* opener = nullptr);
// Report 24 of the customer site with the module's DetailniRozpis and
// ExportXls: the workbook "Prodej za odbaratele k " + date, "SesProdOdb.txt",
// then the report (or the message when nothing was taken).
void SesProdOdb(TDataSestavy& ses, const QString& odberatel, const QString& pobocka,
                const QDate& od, const QDate& do_, QWidget* opener = nullptr);

// ---- the commands: dialog, then the report
// "Sestava kontroly marží" (TSestMarzi dx, dy from the opener).
void SestavaKontrolyMarzi(QWidget* opener, int dx, int dy);
// "Položková sestava prodeje odběratele" (TSesZaOdber).
void SestavaProdejeOdberatele(QWidget* opener, int dx, int dy);

// The main-window commands "SesMarzi" and "SesProdejeOdberatele".
void RegisterSalesReportCommands(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg);
