#pragma once
// The reports that value the rental store: the rent one item card earned
// in a period site by site (45), the price list of the store (46) and the
// profitability of the store, the rent each owned card earned against the
// purchase value of its pieces (47), with the memory table of 47, its
// collection and the commands that ask for the parameters.
//
// The rent of reports 45 and 47 is the rental charge of the rental module
// (TDataPujc::NajemKarty): the card's loan history read once and walked
// site by site at each customer's rental price list and discounts, the one
// walk the rental invoices charge by.

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

class QWidget;
class TData;
class TDataSestavy;
namespace db {
struct TableDef;
}
namespace mem {
class MemTable;
}
namespace najem {
struct TNesoulad;
}

// Report 47: one row per card in card order (no index): Karta, Nazev,
// CenaPorizeni (purchase value of the pieces), NajemObdobi (rent of the
// period), Skup, Vyrobce, Zasoba (owned pieces).
db::TableDef SesRenSklDef();

// The tables the rent of a card is read from, each opened once on a cursor
// of its own: false after the message of the first that cannot be opened.
bool TabulkyNajmu(TData& data);

// Report 47 into t (emptied first): every card with owned pieces (SOR_MAJ
// above 0), with skupina only those of that item group, its rent od .. do_
// and the purchase value of its pieces (SKL_STP x SKL_SNC over its
// variants). krok: cards done of count. Sites whose balance went below 0
// go to nesoulady. False after a message when a table cannot be opened or
// the rent of a card cannot be computed (nothing half collected is used).
bool SberRentability(TDataSestavy& ses, mem::MemTable& t, const QDate& od, const QDate& do_,
                     bool filtr, const QString& skupina,
                     const std::function<void(qint64, qint64)>& krok,
                     std::vector<najem::TNesoulad>* nesoulady);

// ---- the report routines
// Report 45 of the card over the module's DatumOd .. DatumDo to the
// preview; a card without loan history says "Zadání nesplňuje žádný
// záznam". Cenik keeps the letter of the last site.
void SestRentPol(TDataSestavy& ses, const QString& karta, QWidget* opener = nullptr);
// Report 46 of the price-list letter to the preview; with ExportXls first
// the workbook of the item cards "Sortiment k " + date.
void SesCenik(TDataSestavy& ses, const QString& cenik, QWidget* opener = nullptr);
// Report 47 over DatumOd .. DatumDo with FiltrZapnut / FiltrKod: with
// ExportXls the workbook "Sestava rentability skladu k " + date, the text
// file "RentabilitaSkladu.txt", then the document print dialog; the
// destination is the printer again afterwards.
void SesRentSkladu(TDataSestavy& ses, QWidget* opener = nullptr);

// ---- the commands: dialog, then the report
void SestavaRentabilityPolozky(QWidget* opener, int dx, int dy);  // TSesRentPolForm
void SestavaCeniku(QWidget* opener, int dx, int dy);              // TSestavaCenikForm
void SestavaRentabilitySkladu(QWidget* opener, int dx, int dy);   // TSesRentab

// The main-window commands "SesRentabilityPolozky", "SesCeniku" and
// "SesRentability".
void RegisterProfitabilityReportCommands(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg);
