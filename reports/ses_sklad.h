#pragma once
// The stock reports of the rental store: the stock at a date (16), the
// current stock (50), the turnover by document (17), the stock card of one
// item (18) and the pieces lent and returned per site (41), with their
// memory tables and their data collection (their commands are in
// ses_sklad_prikazy.h).
//
// Every collection reads the tables through cursors of its own, so that no
// shared table of the modules moves and no shared component is left
// pointing at another table. A table that cannot be opened stops the
// report after its message.

#include <QDate>
#include <QString>
#include <functional>

class QWidget;
class TData;
class TDataPujc;
class TDataSestavy;
struct TiskSestavy;
namespace db {
class Table;
struct TableDef;
}
namespace mem {
class MemTable;
}

// ---- memory tables of the reports
// Report 16: one row per card variant (per card for the available
// quantity) with the movements of the period and the opening stock;
// SKL_STA = POH_POC + POH_KUS is computed. Indexes "KAR", "NAC".
db::TableDef KartaPohybDef();
// Report 17: one row per document with its values; SES_CEL is computed.
// Indexes "SES_DOK", "SES_TYP".
db::TableDef SesObrDoklDef();
// Report 18: the journal rows of the card with their document's kind and
// partner. Indexes "DAT", "KAV".
db::TableDef KartaSkladDef();
// Report 41: one row per site; no index (rows in the order added).
db::TableDef SesPohSklDef();

// ---- collection
// How far a collection has got: the label of a new stage, then done of
// count rows. The collection calls it often enough for the window to stay
// responsive, not after every row.
struct PrubehSberu {
  std::function<void(const QString& popis)> etapa;
  std::function<void(qint64 hotovo, qint64 celkem)> krok;
};

// Report 16 into t (emptied first): typ 0 the property stock of every card
// variant at the end of the period (opening stock plus every journal row of
// the period), typ 1 the available quantity of every card now. False
// (after the message) when a table cannot be opened.
bool SberZasobSkladu(TData& data, mem::MemTable& t, int typ, const QDate& od, const QDate& do_,
                     const PrubehSberu& prubeh = {});
// Report 17 into t: the stock journal's rows of the period summed per
// document, sale values by VAT group and the VAT of each row by the row's
// own rate.
bool SberObratuSkladu(TData& data, mem::MemTable& t, const QDate& od, const QDate& do_,
                      const PrubehSberu& prubeh = {});
// What the collection of one card's report (18 here, 48 in ses_zapujcky.h)
// came to: collected, no such card, no movement of the card (told), or a
// table that could not be opened (told with its reason).
enum class VysledekKarty { Ok, NeniKarta, BezPohybu, Chyba };
// Report 18 into t: the rental-store journal's rows of the card in the
// period with the kind and partner of their document.
VysledekKarty SberSkladoveKarty(TData& data, mem::MemTable& t, const QString& karta,
                                const QDate& od, const QDate& do_);
// Report 41 into t: the pieces of the loans (SES_VYD) and loan returns
// (SES_PRI) issued in the period, per customer site.
bool SberZmenyStavu(TData& data, TDataPujc& pujc, mem::MemTable& t, const QDate& od,
                    const QDate& do_, const PrubehSberu& prubeh = {});

// Opens a report's own cursor on the index and reads its first row; a
// failure shows the text with the store's reason (nothing when the text is
// empty) and leaves the table closed.
bool OtevriTabulkuSestavy(db::Table& t, const QString& index, const QString& text);

// The report module's item table (open) on the card: found on "KAV", or
// chosen in the item picker sorted by name; false when the table holds no
// card or the picker is cancelled.
bool SorValid(TDataSestavy& ses, const QString& karta);

// ---- the report routines of the report module: collect, save, print
// Each sets the module's DatumOd and DatumDo to its period.
// Report 16 (typ 0 property stock, 1 available quantity; trideni 0 by card,
// 1 by name) over the period: the text file "SestavaSkladu.txt", with the
// workbook switch the workbook, then the document print dialog.
// The print dialogs and progress windows stand by opener.
void SestavaS(TDataSestavy& ses, int typ, int trideni, const QDate& od, const QDate& do_,
              QWidget* opener = nullptr);
// Report 50 straight to the preview: the item cards in name order, filtered
// by TypSestavy and FiltrKod of the module.
void SestavaAktualnihoStavu(TDataSestavy& ses, QWidget* opener = nullptr);
// Report 17: "SestavaObratu.txt", then the document print dialog.
void SestavaH(TDataSestavy& ses, const QDate& od, const QDate& do_, QWidget* opener = nullptr);
// Report 18 of the card (VybranyKod), then the document print dialog.
void SestavaK(TDataSestavy& ses, const QString& karta, const QDate& od, const QDate& do_,
              QWidget* opener = nullptr);
// A report of one card: the card and the period into the module, the
// card's rows collected into the memory table "KartaSklad" by sber (false:
// nothing printed), then report cislo printed. True when it printed.
bool SestavaKarty(TDataSestavy& ses, const QString& karta, const QDate& od, const QDate& do_,
                  QWidget* opener, int cislo,
                  const std::function<bool(TData&, mem::MemTable&)>& sber);
// Report 41: "VypisPohybuSkladu.txt", with the switch the workbook
// "VypisPohybuSkladu.xlsx", then straight to the preview.
void SesPohybuSkl(TDataSestavy& ses, const QDate& od, const QDate& do_, QWidget* opener = nullptr);

// The print of the rows of KartaSklad (reports 18 and 48): the title
// (titulek, DatumOd " do " DatumDo), the card VybranyKod, the line
// popisStavu + the day before DatumOd + " je " + stav, the column heading
// and the rows with the running state from stav.
void TiskKartySestavy(TiskSestavy& t, const QString& titulek, const QString& popisStavu,
                      double stav);
