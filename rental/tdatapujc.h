#pragma once
// The rental data module: the headers of the rental and stock documents and
// the reservation lines, with their open and close routines. One instance
// lives for the whole run and is reached through DataPujc.

#include <QObject>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

#include "core/pohyby.h"
#include "core/tdata.h"
#include "platform/db/table.h"
#include "rental/najem.h"

class QWidget;

#define TDATAPUJC_TABLES(X)       \
  X(ffPrijemkyPujc, "PPU")        \
  X(ffVydejkyPujc, "VPU")         \
  X(ffDodavkyPujc, "PPD")         \
  X(ffPujcky, "PUJ")              \
  X(ffZapVratky, "VRA")           \
  X(ffNabHlav, "NAH")             \
  X(ffFakNajem, "FAN")            \
  X(ffFakNajemInt, "FAI")         \
  X(ffVratkyPujc, "VRP")          \
  X(ffFakOdpro, "FAO")            \
  X(ffPujcBloHlav, "PBL")         \
  X(ffPujcBlokPol, "PBP")

#define TDATAPUJC_OPENCLOSE(X)                                \
  X(OpenffPujcBlokPol, CloseffPujcBlokPol, ffPujcBlokPol)     \
  X(OpenffPujBloHlav, CloseffPujBloHlav, ffPujcBloHlav)       \
  X(OpenffPuj, CloseffPuj, ffPujcky)                          \
  X(OpenffZapVra, CloseffZapVratky, ffZapVratky)              \
  X(OpenffFakOdpro, CloseffFakOdpro, ffFakOdpro)              \
  X(OpenffFakNajem, CloseffFakNajem, ffFakNajem)              \
  X(OpenffFakNajemInt, CloseffFakNajemInt, ffFakNajemInt)     \
  X(OpenffNah, CloseffNah, ffNabHlav)                         \
  X(OpenffDodPujc, CloseffDodPujc, ffDodavkyPujc)

class ZdrojHistorie;
class ZdrojNajmu;

// Declares the tables of the rental module on db. The program does so
// before the store opens, so that start-up checks every table it uses.
bool DeklarujTabulkyPujc(db::Database& db);

class TDataPujc : public QObject {
  Q_OBJECT
 public:
  explicit TDataPujc(TData& data, QObject* parent = nullptr);
  ~TDataPujc() override;

  // Creation: the tables take the branch code of the central module (their
  // names follow it); nothing is opened.
  void DataModuleCreate() {}
  TData& data() { return data_; }

 private:
  TData& data_;
  bool declared_;

 public:
#define TDATAPUJC_MEMBER(name, key) db::Table name{data_.database(), QStringLiteral(key)};
  TDATAPUJC_TABLES(TDATAPUJC_MEMBER)
#undef TDATAPUJC_MEMBER

#define TDATAPUJC_OPEN_DECL(open, close, table)                                             \
  bool open(int = 0, const QString& index = QString()) { return TData::OpenTable(table, index); } \
  void close() { TData::CloseTable(table); }
  TDATAPUJC_OPENCLOSE(TDATAPUJC_OPEN_DECL)
#undef TDATAPUJC_OPEN_DECL

  // ---- loan content and history
  // The rows of a loan or return in the loan journal are those with its
  // number and a movement code of its kind (KodyDokladuZap): loans, returns
  // and sale invoices number their documents from separate counters, so one
  // number can stand for a document of each kind.
  //
  // Kinds of GetDokladZap: 1 loan, 2 loan return.
  static QString KodyDokladuZap(int typ);
  // Adds the document's journal rows to DokladObsah, one row per card
  // (quantities of a return shown positive). Prices by the header's price
  // list ("C" SOR_PC3, "D" SOR_PC4, else none); the header is the current
  // row of ffPujcky / ffZapVratky when it stands on the document, otherwise
  // it is looked up. Callers empty DokladObsah first. False with the
  // message in zpravy for another kind ("Není definován typ") or when a
  // table cannot be read.
  bool GetDokladZap(const QString& doklad, int typ, Zpravy* zpravy = nullptr);
  // Rewrites the totals of the current header row of the type (3 ffDodavkyPujc,
  // 5 ffFaktury, 6 ffUctenky, 7 ffDobropisy of TData) from the document's
  // journal rows, in one transaction. Types 1 (ffPujcky) and 2 (ffZapVratky),
  // the kinds of GetDokladZap, repair a loan or return header, which keeps
  // no totals: its customer, site and actual date HLA_DVS become those of
  // its own rows of the loan journal (the newest row's date); a document
  // without rows is left as it is. The header must stand on the document
  // in browse state. False for another type (silently) and on any failure,
  // with the reason in zpravy (there also what the totals have to say); a
  // failed write is rolled back and the header keeps its stored totals.
  // Callers show "Hlavička dokladu rekonstruována" on true.
  bool OpravaHlavicky(const QString& doklad, int typ, Zpravy* zpravy = nullptr);
  // The totals of a supplier delivery from its journal rows, as its header
  // keeps them: the purchase total and the sum of its lines at their prices
  // as entered, by the price mode TData::TypCenDph stands on (the stock
  // documents' own). Leaves the lines in TData::DokladObsah. False when
  // they cannot be read (the reason in zpravy).
  bool SouctyDodavky(const QString& doklad, double& nakup, double& celkem,
                     Zpravy* zpravy = nullptr);
  // The loan history of one customer site (GetHist) or of one card over all
  // sites (GetHistZap) built in TData::HistoriePujcky (index "DOK" stays
  // selected) and saved in the documents folder as HistorieSouboru /
  // RentabilitaSouboru. Shared tables are not moved. False, with the
  // store's reason in zpravy, when a table cannot be opened ("Tabulku X
  // nelze otevřít: ..."), read or the file cannot be written; the caller
  // then stops and builds nothing of its own.
  bool GetHist(const QString& odberatel, const QString& pobocka, Zpravy* zpravy = nullptr);
  bool GetHistZap(const QString& karta, Zpravy* zpravy = nullptr);
  // While one lives, the card histories (GetHistZap) of a report over many
  // cards read on cursors opened once, and the documents' headers come from
  // one pass of each header table read when it began instead of a search
  // per journal row (a header table written meanwhile is searched again).
  // The cards and their journal rows are read ahead in runs of many cards
  // in card order (a report walks them so), each group's price once.
  class DavkaHistorii {
   public:
    explicit DavkaHistorii(TDataPujc& pujc);
    ~DavkaHistorii();
    DavkaHistorii(const DavkaHistorii&) = delete;
    DavkaHistorii& operator=(const DavkaHistorii&) = delete;

   private:
    TDataPujc& pujc_;
    std::shared_ptr<ZdrojHistorie> zdroj_;
  };
  // File names of the histories: "Historie" + customer + "_" + site + ".txt"
  // and "Rentabilita_" + card + ".txt", with the codes trimmed and every
  // character that could lead out of the folder replaced by "_".
  static QString HistorieSouboru(const QString& odberatel, const QString& pobocka);
  static QString RentabilitaSouboru(const QString& karta);
  // A code as it goes into a file name: trimmed, every such character "_".
  static QString KodDoSouboru(const QString& kod);
  // (end of loan content and history)

  // ---- stock documents
  // Draws the next number of the counter citac (a field of CIS0001) for the
  // header row h being inserted or edited: in one transaction the counter
  // goes up by 1 (past numbers that a header of h's table already holds,
  // such as headers brought in from elsewhere), h gets the number filled
  // with "0" to 10 characters in HLA_DO1 and today in HLA_DAT (a header
  // with its own field prefix, the quotation's NAH0001, in NAH_DO1 and
  // NAH_DAT), and h is
  // stored; h is in edit state again afterwards. On failure nothing is
  // stored, h keeps what was typed (without a number) and *chyba the reason.
  bool PridelCisloDokladu(db::Table& h, const QString& citac, QString* chyba = nullptr);
  // The same, for a document that may give its number back: pridelene gets
  // the number drawn and the counter as it stood before it (both untouched
  // on failure). doplnHlavicku, when given, fills further header fields just
  // before the header is stored; on failure they are put back as well.
  struct PrideleneCislo {
    qint64 cislo = 0;
    QString citacPred;
  };
  bool PridelCisloDokladu(db::Table& h, const QString& citac, PrideleneCislo& pridelene,
                          QString* chyba = nullptr,
                          const std::function<void(db::Table&)>& doplnHlavicku = {});
  // One line of a stock document: the movement of the rental-store journal
  // (TData::ZapisPohybuVarPuj, which joins the transaction, making sure of
  // what hlidani names inside it) and the header totals HLA_PCA += pca,
  // HLA_NCA += kusyNakup x the purchase price the posting valued its row
  // with (read once, inside the transaction, so that the header agrees with
  // its journal rows), with the header h stored, in one transaction.
  struct RadekSkladu {
    QString kav, ind, ope;
    double cena = 0, dan = 0;  // unit price without VAT for the journal, VAT rate
    double kusy = 0;           // the signed quantity posted
    double pca = 0;            // what HLA_PCA takes
    double kusyNakup = 0;      // the pieces HLA_NCA counts (the line's change)
    pohyby::Hlidani hlidani;
  };
  // h (in edit state) is in edit state afterwards whatever happens; after a
  // failure it holds its totals from before and what was typed into it.
  // Odmitnuto: the posting was refused (*chyba the posting's reason, empty
  // when the card or variant is not there or a figure that hlidani guards is
  // short: then *odmitnuti says so with the figure); Chyba: the store failed
  // (*chyba the reason); BezCisla: the number could not be drawn
  // (ZapisRadkuNovehoDokladu, *chyba the reason). *nakupni, when given, gets
  // the purchase price per piece the posting used.
  enum class ZapisRadku { Ok, Odmitnuto, Chyba, BezCisla };
  ZapisRadku ZapisRadkuDokladu(db::Table& h, const RadekSkladu& r, QString* chyba = nullptr,
                               QString* odmitnuti = nullptr, double* nakupni = nullptr);
  // The first line of a document that has no number yet (h in insert
  // state): the number drawn from citac as PridelCisloDokladu draws it and
  // the line posted as ZapisRadkuDokladu posts it, in one transaction. A
  // line that cannot be posted leaves no number and no header behind: h is
  // in insert state again with what was typed into it.
  ZapisRadku ZapisRadkuNovehoDokladu(db::Table& h, const QString& citac, const RadekSkladu& r,
                                     QString* chyba = nullptr, QString* odmitnuti = nullptr,
                                     double* nakupni = nullptr);

  // ---- quotations
  // Stores the quotation line being inserted or edited on radky (a cursor
  // over NAP0001) and the quotation's header h (NAH0001, in edit state)
  // with NAH_CUH the sum of the quotation's lines, in one transaction: both
  // or neither. h is in edit state afterwards whatever happens; after a
  // failure it holds its stored total and what was typed into it, the
  // line's edit is abandoned and *chyba holds the reason.
  bool ZapisRadkuNabidky(db::Table& h, db::Table& radky, QString* chyba = nullptr);

  // ---- reservations
  // A reservation holds pieces of cards for a customer site: its lines
  // (ffPujcBlokPol, BLO_KUS whole pieces) and the cards' reserved quantity
  // SOR_PBL, which always equals the sum of the lines of the card. No
  // journal row is written.
  //
  // Adds kusy (signed, rounded to whole pieces) to SOR_PBL of the card in
  // one transaction, joining the caller's, so that the reservation line the
  // caller stores with it commits or rolls back together with the card. A
  // reservation (kusy > 0) is refused when the free quantity SOR_MAJ -
  // SOR_PUJ - SOR_PBL would fall below zero or kusy exceed the property
  // stock of the card's variants less its reserved pieces, both read inside
  // the transaction (TData::KontrolaVolnychKusu): two stations can never
  // take the same free pieces. A release (kusy <= 0) is never refused.
  // False when refused (*odmitnuti the reason with the figures of that
  // moment, drzeno the pieces the line held already added back; chyba
  // empty), when the card is missing or the store failed (the reason in
  // chyba); no message. The shared item card table is not moved; standing
  // on the card it is re-read.
  bool ZapisPohybuBlokPujc(const QString& kav, double kusy, QString* chyba = nullptr,
                           double drzeno = 0, QString* odmitnuti = nullptr);
  // Stores the reservation line being inserted or edited on radky (a cursor
  // over the lines) together with its change of the card's reserved pieces,
  // in one transaction: both or neither. The change is the line's new pieces
  // (BLO_KUS, whole) less those stored for it at that moment, so a line
  // another station corrected meanwhile keeps SOR_PBL equal to the lines.
  // A line of a reservation that is no longer active is refused with a
  // reason. False when refused for want of free pieces (*odmitnuti the
  // refusal with the figures of that moment, chyba empty) or otherwise (the
  // reason in chyba); the line's edit is then abandoned, and radky and the
  // shared card table show what is stored.
  bool ZapisRadkuBlokace(db::Table& radky, QString* chyba = nullptr,
                         QString* odmitnuti = nullptr);
  // Cancels the reservation cislo: every line's pieces are released (the
  // line stays with 0 pieces) and the header becomes inactive (HLA_PRN
  // false), in one transaction. A line whose card is missing keeps its
  // pieces; the reservation then stays active and a warning in zpravy names
  // the cards. A store failure changes nothing and is reported with its
  // reason as a warning.
  // Cancelling again changes nothing. True when the reservation is inactive
  // afterwards. The shared header, line and card tables are not moved; the
  // rows they stand on are re-read.
  bool DoStornoBlokace(const QString& cislo, Zpravy* zpravy = nullptr);
  // The cancellation itself on a cursor over the headers standing on the
  // reservation, without messages (the daily expiry runs it inside its own
  // transaction): false on a store failure with the reason in chyba; the
  // cards of lines that could not be released in neuvolnene.
  bool StornoBlokace(db::Table& hlavicky, const QString& cislo, QStringList& neuvolnene,
                     QString& chyba);
  // The message about lines of the reservation that kept their pieces.
  static QString HlaseniNeuvolneno(const QString& cislo, const QStringList& karty);
  // Gives the daily reservation expiry of the main window its cancellation
  // (StornoBlokace of the run's instance); done when the instance is created
  // and the expiry has none yet.
  static void InstallStornoBlokace();

  // Windows of the loan module that the stock overview opens for its
  // current card: the reservation lines holding pieces of the card (F9) and
  // the sites holding pieces of it (F12). The loan module installs them;
  // until then they are empty.
  using OknoKarty = std::function<void(QWidget* opener, const QString& kav)>;
  static OknoKarty RozpisBlokace;
  static OknoKarty RozpisZapujceni;
  // (end of reservations)

  // ---- rental stock at a date
  // A journal that cannot be read throws db::Error: no figure comes of it.
  // The property stock of a variant at the end of a date: its opening stock
  // SKL_POP and the rental-store journal rows up to that date; 0 for a
  // missing variant.
  double GetStavKartaPujcVarKDatu(const QString& karta, const QString& varianta,
                                  const QDate& datum);
  // The same summed over the card's variants (0 for a missing card). For
  // today's date a card whose SOR_MAJ differs from the sum gets the sum, in
  // a transaction of its own; a failed write is reported in zpravy and
  // changes nothing.
  double GetStavKartaPujcKDatu(const QString& karta, const QDate& datum, Zpravy* zpravy = nullptr);
  // The card's quantity on loan at the end of a date over all customers: its
  // loan-journal rows entered (ZAP_DAT) up to that date.
  double GetPujcenoKartaKDatu(const QString& karta, const QDate& datum);
  // (end of rental stock at a date)

  // ---- rental charge
  // The rent of a customer site is computed from its loan history (GetHist)
  // by one walk (rental/najem.h). Every routine reads on cursors of its own
  // and never moves the shared tables. A site or card whose balance goes
  // below 0 in the period is computed as it stands and listed in one
  // warning in zpravy after the run; a caller that passes nesoulady
  // collects them instead and tells them itself (najem::OhlasNesoulady).
  // What cannot be read, and the history file that cannot be written, say
  // why in zpravy too.
  //
  // The charge of one card at the customer site whose history HistoriePujcky
  // holds: rent per piece and day at the letter's price less the first
  // discount row found, plus handling costs when manipNaklady is set. Saves
  // the history as "HistoriePujcky.txt" in the documents folder first and
  // leaves it on the index "HIS". najemCast and manipulaceCast receive the
  // rent and handling parts (0 at entry, not clamped); the charge is never
  // below 0. A missing card or a card without history gives 0. Only the
  // history's rows of this customer site are taken.
  double FakturaKarta(const QString& karta, const QString& cenik, const QDate& od,
                      const QDate& do_, const QString& odberatel, const QString& pobocka,
                      double& najemCast, double& manipulaceCast, bool manipNaklady,
                      std::vector<najem::TNesoulad>* nesoulady = nullptr,
                      Zpravy* zpravy = nullptr);
  // The statement of one card (every line a printed statement shows) from
  // the history HistoriePujcky holds, by the walk FakturaKarta charges
  // with; the history file is not written. Its lines are empty when the
  // card is missing or has no rows of this site. False when the history is
  // not open or a table cannot be read (the store's reason in zpravy).
  bool VypisKarty(const QString& karta, const QString& cenik, const QDate& od, const QDate& do_,
                  const QString& odberatel, const QString& pobocka, bool manipNaklady,
                  najem::TVypis& vypis, Zpravy* zpravy = nullptr);
  // The rent of every rental account of a site: rebuilds its history,
  // saves "HistoriePujcky.txt" once and walks each account (whatever its
  // card number). A missing customer or site gives no cards. The history
  // table is closed at the end. False when the history cannot be built or a
  // table cannot be read (the store's reason in zpravy), or the period has
  // no valid dates.
  bool NajemPobocky(const QString& odberatel, const QString& pobocka, const QDate& od,
                    const QDate& do_, const QString& cenik, bool manipNaklady,
                    najem::TNajemPobocky& vysledek,
                    std::vector<najem::TNesoulad>* nesoulady = nullptr,
                    Zpravy* zpravy = nullptr);
  // The same from the history HistoriePujcky already holds (GetHist of the
  // site), without rebuilding or saving it; the history stays open on the
  // index "HIS". False when the history is not open or a table cannot be read.
  bool NajemUctu(const QString& odberatel, const QString& pobocka, const QDate& od,
                 const QDate& do_, const QString& cenik, bool manipNaklady,
                 najem::TNajemPobocky& vysledek,
                 std::vector<najem::TNesoulad>* nesoulady = nullptr, Zpravy* zpravy = nullptr);
  // The rental invoice in the current row of ffFakNajem / ffFakNajemInt,
  // which must be in insert or edit state: reads HLA_MAN (handling costs),
  // HLA_DAT (the VAT rate: the previous standard rate up to 30.04.2004, the
  // current one after) and HLA_FUH (payment form "1" rounds the total to
  // whole units); writes HLA_PCA (sum of the card charges), HLA_Z22 (less
  // the discount percent), HLA_D22 (VAT, to tenths), HLA_FHV (rounding
  // difference) and HLA_CUH (total). The internal invoice's total is the
  // base rounded to whole units, and its rounding difference is that of its
  // own total. Nothing is posted. True when the base is above 0; false also
  // when the computation failed, and then the header keeps its values. The
  // cards' statements (every line a printed statement shows) stay in
  // PosledniNajem until the next invoice computation.
  bool FakturaNajem(const QString& odberatel, const QString& pobocka, const QDate& od,
                    const QDate& do_, double sleva, const QString& cenik,
                    Zpravy* zpravy = nullptr);
  bool FakturaNajemInt(const QString& odberatel, const QString& pobocka, const QDate& od,
                       const QDate& do_, double sleva, const QString& cenik,
                       Zpravy* zpravy = nullptr);
  najem::TNajemPobocky PosledniNajem;
  // Whether the last FakturaNajem / FakturaNajemInt got as far as the
  // totals: its false result then means a base not above 0 (nothing to
  // invoice), not a computation that could not be done.
  bool PosledniNajemSpocten = false;
  // Numbers the rental invoice in the header row h (insert or edit state)
  // from the counter citac of CIS0001 (CIS_FAN, CIS_FAI): in one
  // transaction the counter goes up by 1 (past numbers a header of h's
  // table already holds), h gets it in HLA_DO1 as plain decimal text ("12"
  // is followed by "13") and h is stored. An empty counter counts as 0; one
  // that does not read as a whole number refuses. On failure nothing is
  // stored, h is in its former state with what was typed (without a
  // number) and *chyba holds the reason.
  bool PridelCisloFakturyNajmu(db::Table& h, const QString& citac, QString* chyba = nullptr);
  // The rent one card earned over every customer site: its history over all
  // sites (GetHistZap), each site at its customer's rental letter EXT_CEP,
  // the customer's discount EXT_SLE replaced by the first discount row
  // found; no handling costs, nothing clamped. The history table is closed
  // at the end. False when the history cannot be built or a table cannot be
  // read; NajemZaKartu then gives 0.
  bool NajemKarty(const QString& karta, const QDate& od, const QDate& do_,
                  najem::TNajemKarty& vysledek,
                  std::vector<najem::TNesoulad>* nesoulady = nullptr, Zpravy* zpravy = nullptr);
  double NajemZaKartu(const QString& karta, const QDate& od, const QDate& do_,
                      std::vector<najem::TNesoulad>* nesoulady = nullptr,
                      Zpravy* zpravy = nullptr);
  // While one lives, the rents of many cards (NajemKarty) search each
  // customer, site and customer's discount rows once, on cursors opened
  // once, instead of once per card; what was found is forgotten as soon as
  // one of those tables is written; the cards are read ahead in runs in
  // card order. Used with a DavkaHistorii by a report over every card.
  class DavkaNajmu {
   public:
    explicit DavkaNajmu(TDataPujc& pujc);
    ~DavkaNajmu();
    DavkaNajmu(const DavkaNajmu&) = delete;
    DavkaNajmu& operator=(const DavkaNajmu&) = delete;

   private:
    TDataPujc& pujc_;
    std::shared_ptr<ZdrojNajmu> zdroj_;
  };
  // Name of the history file of the rental charge.
  static QString HistorieNajmuSouboru() { return QStringLiteral("HistoriePujcky.txt"); }

 private:
  // The cursors of the numbering, kept open from one number to the next:
  // opening one reads a row and sets it up, which other stations waiting
  // for the writer lock need not wait for. Each read the numbering makes
  // with them goes to the store, inside its transaction.
  // pole: the only fields the cursor reads and writes (all when empty).
  db::Table& kurzorCisel(std::unique_ptr<db::Table>& t, db::Database& db, const QString& key,
                         const QString& index, const QStringList& pole);
  // On h's table's index "DO1": a number some header holds.
  db::Table& hledaniCisla(const db::Table& h);
  // On the counters' row of CIS0001, for the counter citac.
  db::Table& citace(db::Database& db, const QString& citac);
  std::map<QString, std::unique_ptr<db::Table>> hledaniCisel_;
  std::map<QString, std::unique_ptr<db::Table>> citace_;
  std::shared_ptr<ZdrojHistorie> davkaHistorii_;  // the batch of histories running, if any
  std::shared_ptr<ZdrojNajmu> davkaNajmu_;  // the batch of card rents running, if any
  bool vypisZHistorie(const QString& karta, const QString& cenik, const QDate& od,
                      const QDate& do_, const QString& odberatel, const QString& pobocka,
                      bool manipNaklady, bool ulozit, najem::TVypis& v, Zpravy* zpravy);
  bool fakturaNajmu(db::Table& hlavicka, bool interni, const QString& odberatel,
                    const QString& pobocka, const QDate& od, const QDate& do_, double sleva,
                    const QString& cenik, Zpravy* zpravy);

 public:
  // (end of rental charge)
};

extern TDataPujc* DataPujc;
