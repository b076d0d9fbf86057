#pragma once
// The central data module: the store, every shared table, the settings read
// from the configuration file, the logged-in user and the shared routines.
// One instance lives for the whole run and is reached through Data.

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "core/config.h"
#include "core/pohyby.h"
#include "core/prubeh.h"
#include "core/tdata_tables.h"
#include "core/zpravy.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/mem/memtable.h"

class TFFEngineManager;
namespace soucty {
enum class Druh;
enum class Odpocet;
struct Soucty;
}  // namespace soucty

class TData : public QObject, public Config {
  Q_OBJECT
 public:
  explicit TData(QObject* parent = nullptr);
  ~TData() override;

  // Start-up up to the login: defaults, configuration, connection, table
  // names, logo. False when the program must end (KonecProgramu), with
  // what the start-up shows then in zpravy. The login follows
  // (core/windows/spusteni.h).
  bool DataCreate(TFFEngineManager* engine, Zpravy* zpravy);
  void DataModuleDestroy();
  void Index() {}

  db::Database& database() { return db_; }
  bool connected() const { return db_.isOpen(); }
  // Opens the store of the current settings (embedded folder or server).
  bool ConnectStore(TFFEngineManager* engine, QString* error);
  db::ConnectionSpec connectionSpec(TFFEngineManager* engine) const;

  // Settings set before the configuration is read.
  QString VerzeDatabaze = QStringLiteral("4.24");
  QString UzivatelJmeno = QStringLiteral("Uživatel");
  QString UzivatelInicialy, UzivatelKod, UzivatelSkupina, UzivatelLogin;
  int DelkaVarianty = 2;
  QString LokalniAdresa;
  // The bytes of the logo file (LogoFile), which the prints decode.
  QByteArray Logo;
  bool LogoNacteno = false;
  bool KonecProgramu = false;  // start-up asked to end the program
  bool PrihlaseniZruseno = false;  // ... because the user cancelled the login dialog
  // Set while the supplier-delivery lines are being imported: the delivery
  // document then neither prints nor closes.
  bool UlohaImportuBezi = false;

 private:
  db::Database db_;
  bool declared_;

 public:
#define TDATA_MEMBER(name, key) db::Table name{db_, QStringLiteral(key)};
  TDATA_TABLES(TDATA_MEMBER)
#undef TDATA_MEMBER

#define TDATA_OPEN_DECL(open, close, table) \
  bool open(int = 0, const QString& index = QString()) { return OpenTable(table, index); } \
  void close() { CloseTable(table); }
  TDATA_OPENCLOSE(TDATA_OPEN_DECL)
#undef TDATA_OPEN_DECL

  // The supplier table also remembers its current row as the last chosen
  // supplier when it had to be opened.
  bool OpenffDodav(int = 0, const QString& index = QString());
  void CloseffDodav() { CloseTable(ffDodavatele); }
  bool SetLastDod();
  QString LastDod;  // code of the last chosen supplier

  // ---- postings, stock checks, stock at a date, card rebuild
  // Each posting writes its journal row and the stock figures it explains in
  // one transaction (joining the caller's when one runs) and returns true
  // when they are committed. A refused or failed posting leaves nothing
  // behind. The stock or balance a posting starts from, and the purchase
  // price it values the quantity with, are read once inside its transaction.
  // Quantities are signed: positive adds to the figure.
  // Movement codes: core/pohyby.h.
  //
  // What a posting makes sure of inside its transaction: core/pohyby.h.
  // What it tells its caller, each when asked for:
  //   *duvod      why it failed, in the store's words (a write refused, a
  //               transaction that cannot start or commit because the store
  //               is busy or damaged, a table that cannot be read), or why it
  //               refused its arguments before writing anything (a code the
  //               journal does not know, pieces with a value-only code, a
  //               quantity that is no finite number of pieces within the
  //               limit, a unit price below zero, a price or value that is no
  //               finite number within the limit, a VAT rate outside 0 to
  //               100: core/kontrola_pohybu.h); empty when the routine
  //               refused by itself (a card or variant that is not there).
  //               A window shows "Nepotvrzen zápis do karty" with it
  //               (hlaseni::OdmitnutyZapis).
  //   *odmitnuti  why a figure it guards (Hlidani) refused the posting, with
  //               the figure of that moment, as the window shows it; *duvod
  //               stays empty then. A guarded posting whose card or variant
  //               is not there (another station removed it since the line's
  //               checks) says so here too; unguarded, that is a refusal
  //               with nothing to say.
  //   *nakupni    the purchase price per piece (SKL_SNC) a stock posting
  //               valued its quantity with (DEN_HNC = it x quantity): a
  //               document that adds the posted purchase value to its header
  //               takes it from here, so that the header and its journal rows
  //               agree even while another station changes the price.
  //   zpravy      (ZapisPohybuVar) the stock it rebuilt from the journal
  //               before it posted (the card's figure and its journal
  //               disagreed), for the window to show once the posting has
  //               returned.
  using Hlidani = pohyby::Hlidani;
  //
  // Stock journal DEN0001: SKL_STA, SOR_STA, SOR_PPO.
  bool ZapisPohybuVar(const QString& kav, const QString& ind, const QString& dok,
                      const QString& ope, double cena, double dan, double kusy,
                      const Hlidani& hlidani = {}, QString* duvod = nullptr,
                      QString* odmitnuti = nullptr, double* nakupni = nullptr,
                      Zpravy* zpravy = nullptr);
  // Rental-store journal DEP0001: SKL_STP, SOR_MAJ.
  bool ZapisPohybuVarPuj(const QString& kav, const QString& ind, const QString& dok,
                         const QString& ope, double cena, double dan, double kusy,
                         const Hlidani& hlidani = {}, QString* duvod = nullptr,
                         QString* odmitnuti = nullptr, double* nakupni = nullptr);
  // A value-only row of DEN0001 (DEN_KUS 0, DEN_HPC = hodnota).
  bool ZapisSleva(const QString& kav, const QString& ind, const QString& dok,
                  const QString& ope, double hodnota, double dan, QString* duvod = nullptr);
  // A DEN0001 movement priced at cena and, when cena2 differs, a value-only
  // row with code opeRozdil carrying (cena2 - cena) * kusy.
  bool ZapisPohybuVarProvize(const QString& kav, const QString& ind, const QString& dok,
                             const QString& ope, const QString& opeRozdil, double cena2,
                             double dan, double kusy, double cena, QString* duvod = nullptr);
  // Loan journal ZAP0001: the site's rental account in SKP0001 (created with
  // balance 0 on the first movement, firma as its customer name) and SOR_PUJ.
  // cena and dan are not used. datum is the movement's actual date (ZAP_SKU).
  bool ZapisPohybuZap(const QString& ext, const QString& pos, const QString& firma,
                      const QString& kav, const QString& dok, const QString& ope, double cena,
                      double dan, double kusy, const QDate& datum, const Hlidani& hlidani = {},
                      QString* duvod = nullptr, QString* odmitnuti = nullptr);
  // The lines of one loan document to one site, each posted as
  // ZapisPohybuZap posts it (the same checks under the writer lock, the same
  // rows, the same answers in zapsano, duvod and odmitnuti of its line), in
  // the order given, in one transaction (the caller's, joined): the cards,
  // the site's accounts and the variants' property stock the lines need are
  // read for many lines at once (on the server one round trip), and a card
  // named by several lines is read once, each line seeing what the lines
  // before it wrote. False at the first line that fails (its duvod says
  // why; the lines after it are not posted): the transaction
  // then rolls back whole.
  struct RadekZap {
    QString kav;
    double kusy = 0;
    bool zapsano = false;
    QString duvod, odmitnuti;
  };
  bool ZapisPohybyZap(const QString& ext, const QString& pos, const QString& firma, const QString& dok,
                      const QString& ope, const QDate& datum, const Hlidani& hlidani,
                      std::vector<RadekZap>& radky);
  // The progress of a card rebuild, which the window layer draws (one
  // display per variant read); none installed: nothing is drawn.
  prubeh::Tovarna PrubehRekonstrukce;

  // Stock checks before a posting: zmena is the signed change about to be
  // posted, drzeno what the document line already holds (added back in the
  // message). A refusal returns false with the message the window shows,
  // the pieces there are, in *duvod; a missing card or variant returns
  // false with no message. A stock table that cannot be read throws
  // db::Error (as do KartaZasoba and the stock at a date below).
  bool KontrolaStavu(const QString& kav, const QString& ind, double zmena, double drzeno,
                     QString* duvod);
  bool KontrolaStavuPujc(const QString& kav, const QString& ind, double zmena, double drzeno,
                         QString* duvod);
  bool KontrolaStavuFree(const QString& kav, const QString& ind, double zmena, double drzeno,
                         QString* duvod);
  bool KontrolaStavuKarta(const QString& kav, double zmena, double drzeno, QString* duvod);
  // Property stock of the whole card for a loan or reservation line. The
  // pieces free for the line are the property stock + drzeno - rezervNyni.
  // mnozstvi is the line's new quantity, or - when the caller passes
  // rezervPo different from rezervNyni (a reservation line changed by a
  // difference) - the difference to drzeno. A line that does not grow is
  // never refused.
  bool KontrolaStavuKartaPujc(const QString& kav, double mnozstvi, double drzeno,
                              double rezervPo, double rezervNyni, QString* duvod);
  // The checks of the card's free pieces that ZapisPohybuZap makes (co: the
  // Hlidani flags VolneKarty and SkladKarty) for a routine of its own that
  // changes what they guard inside its transaction (the reservation, which
  // takes kusy pieces): the refusal with the figures as they are now, or an
  // empty text. *volno, when given, gets the pieces free for the line.
  // A card that is not there passes (the routine finds it missing itself).
  QString KontrolaVolnychKusu(const QString& kav, double kusy, double drzeno, unsigned co,
                              double* volno = nullptr);
  // Sum of SKL_STA over the card's variants (0 when it has none).
  double KartaZasoba(const QString& kav);

  // Stock of a variant / a card at the end of a date, from the opening stock
  // and the stock journal (0 for a missing card or variant). For today
  // GetStavKartaKDatu also corrects SOR_STA of a stock-tracked card; a
  // correction that cannot be stored is left out.
  double GetStavKartaVarKDatu(const QString& kav, const QString& ind, const QDate& datum);
  double GetStavKartaKDatu(const QString& kav, const QDate& datum);
  // Rebuild the card's stock figures from the opening figures and the
  // journal (SKL_STA/SOR_STA from DEN0001, SKL_STP/SOR_MAJ from DEP0001), in
  // one transaction. False when the card is missing or a write failed
  // (then nothing is changed).
  bool RekonstrukceKarty(const QString& kav);
  bool RekonstrukceKartyPuj(const QString& kav);
  // What the rebuild would store, computed the same way and written
  // nowhere (the store check): each variant's figure as stored and as its
  // opening figure and journal give it, and the card's figure both ways.
  struct StavKarty {
    struct Varianta {
      QString ind;
      double ulozeno = 0, spocteno = 0;
    };
    std::vector<Varianta> varianty;
    double ulozeno = 0, spocteno = 0;  // SOR_STA or SOR_MAJ
  };
  // False when the card is missing (why stays empty) or cannot be read.
  bool StavKartyZDeniku(const QString& kav, bool pujc, StavKarty& stav, QString* why = nullptr);

 private:
  // Cursors of the postings and checks, so that the shared tables a caller
  // stands on are never moved.
  struct PostCursors;
  std::shared_ptr<PostCursors> postCursors_;
  PostCursors& postCursors();
  bool rebuildCard(const QString& kav, bool rental, QString* why = nullptr);
  // The cursors of a DavkaSouctu while one lives.
  struct DavkaKurzory;
  std::shared_ptr<DavkaKurzory> davka_;
  // The batch's cursor on the table key, open on the index from its first
  // use; nullptr without a batch. A db::Error when it cannot be opened.
  db::Table* kurzorDavky(const QString& klic, const QString& index);
  enum class StockPosting { Var, VarPuj, Sleva, Provize };
  // Why the arguments of a stock posting cannot be written, or empty.
  QString chybaArgumentu(StockPosting kind, const QString& ope, const QString& opeRozdil,
                         double cena, double cena2, double dan, double kusy) const;
  // What a stock posting tells its caller (the arguments of the postings).
  struct Odezva {
    QString* duvod = nullptr;
    QString* odmitnuti = nullptr;
    double* nakupni = nullptr;
    Zpravy* zpravy = nullptr;
  };
  bool postStock(StockPosting kind, const QString& kav, const QString& ind, const QString& dok,
                 const QString& ope, const QString& opeRozdil, double cena, double cena2,
                 double dan, double kusy, const Hlidani& hlidani, const Odezva& odezva);
  // The checks of the card's free pieces on sor standing on the card.
  // *bezVariant, when given, tells a card without any variant row under
  // SkladKarty: refused with no message, as the field check refuses it.
  // sklad, when given, is the property stock of the card's variants read
  // already (the sum of SKL_STP over the card's range of the variants, as
  // Table::sumRange gives it: no group when the card has no variant);
  // otherwise the check reads it.
  QString volneKarty(db::Table& sor, const QString& kav, double kusy, double drzeno, unsigned co,
                     double* volno, bool* bezVariant = nullptr,
                     const std::vector<db::Table::Group>* sklad = nullptr);
  void refreshShared(db::Table& shared, qint64 rowId);

 public:
  // (end of postings)

  // ---- document content, header totals, validation, shared services
  // Memory tables of the module: the gathered lines of one document (one row
  // per line of card and variant, index "SORT"), payment sums by form, loan
  // history.
  static db::TableDef CoreMemDef(const QString& key);
  mem::MemTable DokladObsah{CoreMemDef(QStringLiteral("DOKLADOBSAH"))};
  mem::MemTable SumUhrada{CoreMemDef(QStringLiteral("SUMUHRADA"))};
  mem::MemTable HistoriePujcky{CoreMemDef(QStringLiteral("HISTORIEPUJCKY"))};

  // Fillers of DokladObsah: add the journal rows of one document (callers
  // empty the table first). A document's rows are those with its number and
  // a movement code of its own kind, since the kinds number their documents
  // from separate counters: for GetDoklad and GetDobropis the codes of the
  // four lists, for GetDokladPujc the code of the type (KodyDokladuPujc).
  // Code lists are comma-separated codes; an empty list matches nothing.
  // Rows of one card and variant are summed into one line when they are one
  // line of the document's window: the same VAT rate, pieces or a value
  // alone, and for pieces the same unit price (a card sold at two rates is
  // two lines). False when a table cannot be read, with the reason in
  // zpravy; also there: "Není definován typ" for each row of a type the
  // filler does not know, and the warning about lines of no VAT group when
  // the filler writes the totals of the header being edited.
  bool GetDoklad(const QString& doklad, const QString& cenik, const QString& specialni,
                 const QString& mnozstevni, const QString& obchodni, int typ, Zpravy* zpravy);
  bool GetDokladPujc(const QString& doklad, const QString& kody1, const QString& kody2,
                     const QString& kody3, int typ, Zpravy* zpravy);
  bool GetDobropis(const QString& doklad, const QString& cenik, const QString& specialni,
                   const QString& mnozstevni, const QString& obchodni, Zpravy* zpravy);
  // Movement codes of DEP0001 that a document of a GetDokladPujc type has;
  // empty for a type without a kind of its own (then every row of the number).
  static QString KodyDokladuPujc(int typ);
  // Restrict the shared line tables to one document and go to its first row.
  // False with the reason when the table cannot be read.
  bool GetDokladObjed(const QString& doklad, QString* duvod);
  bool GetDokladBlokace(const QString& doklad, QString* duvod);
  bool GetDokladInventura(const QString& doklad, QString* duvod);

  // Header totals of a document from its journal rows (DokladObsah stays
  // filled). Outputs: purchase total, document total, standard / reduced /
  // zero base, standard / reduced VAT, rounding difference, financial
  // discounts. A line whose VAT rate fits no rate group of the document is
  // counted in the document total only and named by a warning in zpravy;
  // the rounding difference holds rounding alone. False with zeros when the
  // rows could not be read (the reason in zpravy) or the kind is unknown.
  bool HlaHod(const QString& doklad, int druh, double& nakupCelkem, double& celkem,
              double& zaklad22, double& zaklad05, double& zaklad00, double& dan22,
              double& dan05, double& zaokrouhleni, double& financniSlevy, Zpravy* zpravy);
  bool HlaHodPujc(const QString& doklad, int druh, double& nakupCelkem, double& celkem,
                  double& zaklad22, double& zaklad05, double& zaklad00, double& dan22,
                  double& dan05, double& zaokrouhleni, Zpravy* zpravy);
  // The same computation (HlaHod when pujc is false, HlaHodPujc when true):
  // false with the reason when the rows could not be read or the kind is
  // unknown. Lines whose rate fits no rate group are counted in the
  // document total only; their rates and the warning the two routines give
  // for them come back in the totals.
  struct SouctyHlavicky {
    double nakup = 0, celkem = 0, z22 = 0, z05 = 0, z00 = 0, d22 = 0, d05 = 0;
    double zaokrouhleni = 0, financni = 0;
    // The running total of the postings, before the finishing: what the
    // header's total holds while the document is not finished.
    double prubezne = 0;
    QList<double> sazbyMimo;  // the rates of no group, each once
    QString mimo;             // the warning naming those lines; empty when none
  };
  bool headerTotals(bool pujc, const QString& doklad, soucty::Druh druh, SouctyHlavicky& s,
                    QString* duvod);
  // The header totals of the documents of a kind of the rental-store
  // journal (as HlaHodPujc gives them) whose numbers lie from od to do_:
  // their rows of the kind are read in one statement (only the fields the
  // totals take), each document's lines added in the order its rebuild
  // adds them, and each document finished as headerTotals finishes it.
  // A number with no rows of the kind is absent (its totals are zero); a
  // document with a line of no rate group, or where a card and variant
  // has several rows, is only named in jednotlive, to be computed by
  // HlaHodPujc (whose warning names the lines of no group). False with
  // the reason when the journal cannot be read or the kind has no journal
  // rows of its own there.
  struct SouctyRozsahu {
    QHash<QString, SouctyHlavicky> doklady;
    QSet<QString> jednotlive;
  };
  // placeno: also the payments of the invoices of the span (what
  // PlacenoFaktur gives), read with the rows in one round trip.
  bool HlaHodPujcRozsahu(soucty::Druh druh, const QString& od, const QString& do_,
                         SouctyRozsahu& out, QString* duvod, QHash<QString, double>* placeno = nullptr);
  // The payments of the invoices whose numbers lie from od to do_, summed
  // by the store per invoice (what GetPlacenoFaktura gives each; an invoice
  // without payments is absent). Throws db::Error when they cannot be read.
  QHash<QString, double> PlacenoFaktur(const QString& od, const QString& do_);
  // Totals of many documents in a row (the document lists): while a batch
  // lives, HlaHod, HlaHodPujc and GetPlacenoFaktura read each document's
  // rows by its number through cursors opened once for the batch, and the
  // document content they fill carries no card names.
  class DavkaSouctu {
   public:
    explicit DavkaSouctu(TData& data);
    ~DavkaSouctu();
    DavkaSouctu(const DavkaSouctu&) = delete;
    DavkaSouctu& operator=(const DavkaSouctu&) = delete;

   private:
    TData& data_;
    bool vlastni_ = false;  // an outer batch keeps its cursors
  };

  // Pickers of the catalogue windows for the card and variant checks
  // (core/windows/sluzby.h), installed by the module that owns them: show
  // the picker over the positioned table at top, left in select mode; true
  // on OK with the table on the chosen row. None installed: the check fails
  // as if the picker were cancelled. Windows place pickers from AktualniTop /
  // AktualniLeft.
  using VyberFn = std::function<bool(db::Table& tabulka, int top, int left)>;
  VyberFn VyberSortimentu;  // item cards, ffSortiment on index "NAC"
  VyberFn VyberVarianty;    // variants, ffSklad restricted to the card
  int AktualniTop = 0;
  int AktualniLeft = 0;
  // The total of a quotation: the sum of NAP_PCC over its lines as stored
  // (on a cursor of its own; a line being stored in the caller's
  // transaction counts). Throws db::Error when the lines cannot be read.
  double SoucetNabidky(const QString& cislo);

  // The last chosen item card, customer and supplier with the index of
  // their list (SetLastDod is declared above).
  bool SetLastSor();
  bool GetLastSor();
  bool SetLastOdb();
  bool GetLastOdb();
  bool GetLastDod();
  QString PosledniKarta, PosledniIndex;
  bool JePosledniKarta = false;
  QString PosledniOdberatel, PosledniIndexOdb;
  bool JePosledniOdberatel = false;
  QString PosledniDodavatel, PosledniIndexDod;
  bool JePosledniDodavatel = false;

  // VAT groups of a whole-number rate: the current or the previous rate.
  bool JeZakladniSazba(int sazba) const;
  bool JeSnizenaSazba(int sazba) const;
  bool JeNulovaSazba(int sazba) const;
  // A rate as the predicates take it (rounded to a whole number).
  static int CelaSazba(double sazba);
  // The three VAT groups and the configured rate of each: the current one,
  // or the previous one (documents dated up to 30.04.2004, PredchoziSazby).
  enum class SkupinaDph { Zakladni, Snizena, Nulova };
  int SazbaDph(SkupinaDph skupina, bool predchozi = false) const;
  static bool PredchoziSazby(const QDate& datum);
  // The printed label of the rate a column or line stands for: the text,
  // then the configured rate and "%" ("Daň " gives "Daň 21%", "sazba "
  // "sazba 21%"). Every print that names a rate takes it from here.
  QString PopisSazby(const QString& text, SkupinaDph skupina, bool predchozi = false) const;

  QString GetLocalIP() const;
  QString GetPersonalFolder() const;
  static QString GetWinUserName();

  // Card maintenance. A deletion runs in one transaction: on any failure
  // nothing is changed and zpravy says why (a refusal as a warning); it
  // says so when it is done ("Karta ... odstraněna "). A renumbering
  // of a card of few rows is one transaction as well; a card of many is
  // renumbered in short parts: the first marks the card as being
  // renumbered (postings to either number are refused meanwhile, with
  // PrecislovaniKarty's text), each part moves rows still under the old
  // number, the last clears the mark. One broken off leaves the mark, and
  // running it again with the same numbers finishes it.
  bool ZmenaCisla(const QString& nove, const QString& stare, Zpravy* zpravy);
  // Why card kav takes no posting now: a renumbering from or to it that
  // has not ended (its text names the step and both numbers); empty when
  // none. A db::Error when the marks cannot be read.
  QString PrecislovaniKarty(const QString& kav);
  bool KartaDelete(const QString& karta, Zpravy* zpravy);
  // Repricing of a card's variants on the repricing document on which
  // ffPrecHlav stands, in one transaction.
  bool PrecenKartu(const QString& doklad, const QString& karta, double pc1, double pc2,
                   double pc3, double pc4, double pc5, Zpravy* zpravy);
  // Value of the document's rows with a code of kody whose card's group is
  // not in skupiny, negated (sales are posted with negative values).
  // These three throw db::Error when the rows cannot be read.
  double GetHodOper(const QString& doklad, const QString& kody, const QString& skupiny);
  // Sum of DEN_HPC of the document's rows of the card with a code of kody.
  double GetSlevaKarta(const QString& doklad, const QString& karta, const QString& nepouzito,
                       const QString& kody);
  double GetPlacenoFaktura(const QString& faktura);

  // Rounding of the module: up to tenths, to halves, up to whole numbers.
  static double ZaokrNahoruDesetiny(double x);
  static double ZaokrNaPolovinu(double x);
  static double ZaokrNahoruCele(double x);
  static QString Mezery(int n);

 private:
  // False with the reason in *duvod; what it has to say besides goes to
  // zpravy (none: dropped).
  bool fillStockDoc(bool pujc, bool dobropis, const QString& doklad, const QString& cenik,
                    const QString& specialni, const QString& mnozstevni,
                    const QString& obchodni, int typ, QString* duvod, Zpravy* zpravy);
  // Its totals into the document's header, where that header is being edited.
  void zapisSouctyDoHlavicky(bool pujc, bool dobropis, int typ, const QString& doklad,
                             soucty::Soucty& s, Zpravy* zpravy);
  // DokladObsah filled with the rows of a kind of document, by its filler.
  bool fillKind(bool pujc, const QString& doklad, soucty::Druh druh, QString* duvod);
  // The discount rows of a document taken off its totals; a table that
  // cannot be read raises db::Error.
  void odectiSlevy(const QString& doklad, soucty::Soucty& s, soucty::Odpocet o);
  // The payments of the invoices from od to do_ summed per invoice: the
  // read on vyp (open on its index "Do1"), and its groups by invoice.
  static db::Table::RangeRead platbyRozsahu(db::Table& vyp, const QString& od, const QString& do_);
  static QHash<QString, double> platbyFaktur(const std::vector<db::Table::Group>& skupiny);

 public:
  // (end of document content)

  // ---- start-up login and rights
  // True when the logged-in user holds the right: the user's own row of
  // URS0000 decides, else the group's row; with neither the right is
  // refused. URS0000 is left open or closed as it was. A store that cannot
  // be read throws db::Error.
  bool MaPravo(const QString& code);
  // The login of start-up (core/windows/spusteni.h asks for the name and
  // the password). Dialog mode first checks the database version: the
  // warning when VLA_VER is below VerzeDatabaze (start-up goes on), empty
  // otherwise; "," is the decimal separator of the run from then on.
  QString KontrolaVerzeDatabaze();
  // The user of the name and password typed into the login dialog (both
  // upper-cased, letters a-z only, before they are compared).
  enum class Prihlaseni {
    Prihlasen,    // the user is logged in
    Neznamy,      // no such login name: the program ends without a message
    SpatneHeslo,  // "Neplatné heslo !!!", and the program ends
    Zablokovano,  // the store refuses the login's checks for a while: *chyba says why and how long
    Chyba,        // the store failed: *chyba says why, and the program ends
  };
  Prihlaseni PrihlasHeslem(const QString& jmeno, const QString& heslo, QString* chyba);
  // Logon-name mode: a user whose USR_LNA is the OS logon name (its first
  // 10 characters, upper-cased) is logged in without a password: true.
  // False when there is none (the login dialog asks then), or with *chyba
  // when the store failed.
  bool PrihlasJmenemOS(QString* chyba);
  // Where the OS logon name comes from; nullptr: the account database.
  QString (*LogonNameSource)() = nullptr;
  // (end of login)

  // Closes every table of the module, the posting routines' own cursors
  // included (the store choice, before it leaves the current store).
  void ZavriTabulky();

  // Opens a closed table and selects the index when the name is not blank.
  // False without a message when the table cannot be opened.
  static bool OpenTable(db::Table& t, const QString& index);
  static void CloseTable(db::Table& t);
};

// The single instance of the run.
extern TData* Data;

// The price mode TypCenDph of Data for a stock document, from the first row
// of the price-list table (2 when its prices include VAT, else 1); without
// any price list the configured mode.
void NastavTypCenSkladu();
