// Postings of the three journals and the stock figures they explain, the
// stock checks before a posting, stock at a date and the card rebuild.
//
// The routines work on cursors of their own, so a shared table that a
// window or a caller stands on keeps its index, range, filter, row and edit
// state; a shared table standing on a row that a posting changed is re-read
// afterwards. Every posting reads the figure it starts from inside its
// transaction, so two stations posting at once cannot leave a wrong running
// balance.

#include <memory>
#include <vector>

#include "core/hlaseni.h"
#include "core/kontrola_pohybu.h"
#include "core/tdata.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/text/clock.h"
#include "platform/text/format.h"
#include "platform/text/rounding.h"

namespace {
// The fields of the card and of the site's account that a loan's posting
// reads and writes (and the card's free pieces are calculated from): one
// list for the posting of one line and of a loan's lines together.
const QStringList& poleKarty() {
  static const QStringList p = {
      QStringLiteral("SOR_NAC"), QStringLiteral("SOR_STA"), QStringLiteral("SOR_BLO"), QStringLiteral("SOR_MAJ"),
      QStringLiteral("SOR_PUJ"), QStringLiteral("SOR_PBL"), QStringLiteral("SOR_MJK"), QStringLiteral("SOR_DIS"),
      QStringLiteral("SOR_VOL"), QStringLiteral("SOR_ST2"), QStringLiteral("SOR_SKL"), QStringLiteral("SOR_PPO")};
  return p;
}
const QStringList& poleUctu() {
  static const QStringList p = {QStringLiteral("SKL_STA")};
  return p;
}
}  // namespace

struct TData::PostCursors {
  explicit PostCursors(db::Database& d)
      : sor(d, QStringLiteral("SOR")),
        skl(d, QStringLiteral("SKL")),
        sklVar(d, QStringLiteral("SKL")),
        denSta(d, QStringLiteral("DEN")),
        denKav(d, QStringLiteral("DEN")),
        depSta(d, QStringLiteral("DEP")),
        depKav(d, QStringLiteral("DEP")),
        denZas(d, QStringLiteral("DEN")),
        depZas(d, QStringLiteral("DEP")),
        zap(d, QStringLiteral("ZAP")),
        skp(d, QStringLiteral("SKP")),
        zapSor(d, QStringLiteral("SOR")),
        sklPohyb(d, QStringLiteral("SKL")) {
    // The variants are only read, a few fields of each.
    sklVar.setReadOnlyFields({QStringLiteral("SKL_IND"), QStringLiteral("SKL_POC"), QStringLiteral("SKL_POP"),
                              QStringLiteral("SKL_STA"), QStringLiteral("SKL_STP"), QStringLiteral("SKL_SNC")});
    // The loan posting reads and writes these of the account and the card
    // (and the card's free pieces, calculated from the figures named); the
    // stock postings these of the card (whether it is kept in stock, its
    // figures, its last movement) and of the variant.
    skp.setUsedFields(poleUctu());
    zapSor.setUsedFields(poleKarty());
    sklPohyb.setUsedFields({QStringLiteral("SKL_STA"), QStringLiteral("SKL_STP"), QStringLiteral("SKL_SNC")});
    // A stock posting's check of the journal reads the stock its newest row left.
    denZas.setReadOnlyFields({QStringLiteral("DEN_ZAS")});
    depZas.setReadOnlyFields({QStringLiteral("DEN_ZAS")});
  }
  db::Table sor;     // KAV, point lookups
  db::Table skl;     // KAV, point lookups (never a range)
  db::Table sklVar;  // KAV, the variants of one card as a range
  db::Table denSta, denKav;  // newest row of a variant / a variant's rows as a range
  db::Table depSta, depKav;
  db::Table denZas, depZas;  // the stock after the newest row of a variant, read alone
  db::Table zap;
  db::Table skp;     // KAV, point lookups
  db::Table zapSor;  // KAV, the card of a loan or stock posting
  db::Table sklPohyb;  // KAV, the variant of a stock posting
  // The cards and the site's accounts of a loan's lines read at once
  // (ZapisPohybyZap), a cursor each, as zapSor and skp read them.
  std::vector<std::unique_ptr<db::Table>> davkaSor, davkaSkp;
};

namespace {

const QString kKav = QStringLiteral("KAV");
const QString kSta = QStringLiteral("STA");

// Makes a private cursor ready: open on its index, in browse state (an
// earlier failed routine may have left an edit buffer that must never be
// posted by accident).
db::Table& ready(db::Table& t, const QString& index) {
  if (t.active() && t.database().table(t.key()) != &t.def()) t.close();  // re-declared
  if (!t.active()) {
    if (!t.open()) throw db::Error(t.lastError());
    t.setIndex(index);
  } else if (t.state() != db::Dataset::State::Browse) {
    t.cancel();
  }
  return t;
}

struct Variant {
  QString ind;
  double poc = 0;  // opening figure
  double fig = 0;  // current figure
  double snc = 0;
};

// The card's variant rows, in index order.
std::vector<Variant> variantsOf(db::Table& sklVar, const QString& kav, bool rental) {
  std::vector<Variant> out;
  sklVar.setRange({kav}, {kav});  // stands on the first row
  for (; !sklVar.eof(); sklVar.next()) {
    Variant v;
    v.ind = sklVar[QStringLiteral("SKL_IND")].asString();
    v.poc = sklVar[rental ? QStringLiteral("SKL_POP") : QStringLiteral("SKL_POC")].asFloat();
    v.fig = sklVar[rental ? QStringLiteral("SKL_STP") : QStringLiteral("SKL_STA")].asFloat();
    v.snc = sklVar[QStringLiteral("SKL_SNC")].asFloat();
    out.push_back(v);
  }
  sklVar.cancelRange();
  return out;
}

}  // namespace

TData::PostCursors& TData::postCursors() {
  if (!postCursors_) postCursors_ = std::make_shared<PostCursors>(db_);
  return *postCursors_;
}

void TData::refreshShared(db::Table& shared, qint64 rowId) {
  try {
    if (rowId >= 0 && shared.active() && shared.state() == db::Dataset::State::Browse &&
        shared.rowId() == rowId)
      shared.refresh();
  } catch (const std::exception&) {
    // The posting is committed; a shared cursor that cannot read its row
    // again shows what it read, and the stored row at its next move.
  }
}

// ---- rebuild

bool TData::RekonstrukceKarty(const QString& kav) { return rebuildCard(kav, false); }
bool TData::RekonstrukceKartyPuj(const QString& kav) { return rebuildCard(kav, true); }

namespace {
// The figures of a card as the journal gives them: each variant's opening
// figure and the sum of its journal rows (a card that is not stock-tracked
// keeps no stock), and the card's total (property stock rounded to whole
// pieces per variant). The rebuild stores them; the store check compares.
struct CardFromJournal {
  std::vector<Variant> vars;
  std::vector<double> figures;
  double total = 0;
  // Per variant: the journal rows read and the sum of their row numbers.
  std::vector<std::pair<qint64, double>> read;
};

// The card's journal rows per variant as the store counts them in one
// statement over the card's index alone: rows and the sum of their row
// numbers. A journal row is only ever appended with its pieces (a
// posting) or removed whole, so equal before a walk of the rows and again
// under the writer lock, the rows did not change between.
std::vector<db::Table::Group> journalPrint(db::Table& jr, const QString& kav) {
  return jr.sumRange({kav}, {kav}, {QStringLiteral("DEN_IND")}, {QStringLiteral("DEN_RAD")});
}

bool samePrint(const std::vector<db::Table::Group>& a, const std::vector<db::Table::Group>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].keys != b[i].keys || a[i].rows != b[i].rows || a[i].sums != b[i].sums) return false;
  return true;
}

// Whether the walk read the rows the print counts.
bool walkedPrint(const CardFromJournal& c, const std::vector<db::Table::Group>& print) {
  for (size_t i = 0; i < c.vars.size(); ++i) {
    std::pair<qint64, double> p{0, 0.0};
    for (const db::Table::Group& g : print)
      if (g.keys.front().toString() == c.vars[i].ind) p = {g.rows, g.sums.at(0)};
    if (p != c.read[i]) return false;
  }
  return true;
}

// The rebuild's progress (a display per variant while its rows are read)
// when prubeh is given.
CardFromJournal fromJournal(db::Table& sklVar, db::Table& jr, const QString& kav, bool rental,
                            bool tracked, const QString& name, const prubeh::Tovarna* prubeh) {
  CardFromJournal c;
  c.vars = variantsOf(sklVar, kav, rental);
  const int kus = jr.fieldIndex(QStringLiteral("DEN_KUS"));
  const int rad = jr.fieldIndex(QStringLiteral("DEN_RAD"));
  for (const Variant& v : c.vars) {
    double u = 0;
    qint64 done = 0;
    double rads = 0;
    if (rental || tracked) {
      jr.setRange({kav, v.ind}, {kav, v.ind});  // stands on the first row
      std::unique_ptr<prubeh::Ukazatel> progress =
          prubeh ? prubeh::Zacni(*prubeh, QString::fromUtf8("Rekonstrukce skladové karty"),
                                 QString::fromUtf8("Název sortimentu "), name)
                 : nullptr;
      const qint64 rows = progress ? jr.recordCount() : 0;
      u = v.poc;
      for (; !jr.eof(); jr.next()) {
        u += jr.value(kus).toDouble();
        rads += jr.value(rad).toDouble();
        ++done;
        if (progress) progress->krok(done, rows);
      }
      jr.cancelRange();
    }
    c.read.push_back({done, rads});
    c.figures.push_back(u);
    c.total += rental ? text::roundHalfEven(u, 0) : u;
  }
  return c;
}
}  // namespace

bool TData::StavKartyZDeniku(const QString& kav, bool pujc, StavKarty& stav, QString* why) {
  stav = StavKarty();
  if (why) why->clear();
  try {
    PostCursors& c = postCursors();
    db::Table& sor = ready(c.sor, kKav);
    db::Table& sklVar = ready(c.sklVar, kKav);
    db::Table& jr = pujc ? ready(c.depKav, kKav) : ready(c.denKav, kKav);
    if (!sor.findKey({kav})) return false;
    // Read without the rebuild's window: nothing is rebuilt.
    const CardFromJournal z = fromJournal(sklVar, jr, kav, pujc,
                                          sor[QStringLiteral("SOR_SKL")].asBoolean(), {}, nullptr);
    for (size_t i = 0; i < z.vars.size(); ++i)
      stav.varianty.push_back({z.vars[i].ind, z.vars[i].fig, z.figures[i]});
    stav.ulozeno = sor[pujc ? QStringLiteral("SOR_MAJ") : QStringLiteral("SOR_STA")].asFloat();
    stav.spocteno = z.total;
    return true;
  } catch (const std::exception& e) {
    if (why) *why = db::reasonOf(e);
    return false;
  }
}

bool TData::rebuildCard(const QString& kav, bool rental, QString* why) {
  auto failed = [why](const QString& reason) {
    if (why) *why = reason;
    return false;
  };
  try {
    PostCursors& c = postCursors();
    db::Table& sor = ready(c.sor, kKav);
    db::Table& skl = ready(c.skl, kKav);
    db::Table& sklVar = ready(c.sklVar, kKav);
    db::Table& jr = rental ? ready(c.depKav, kKav) : ready(c.denKav, kKav);
    const QString figName = rental ? QStringLiteral("SKL_STP") : QStringLiteral("SKL_STA");
    const QString cardFig = rental ? QStringLiteral("SOR_MAJ") : QStringLiteral("SOR_STA");
    qint64 sorId = -1;
    std::vector<qint64> sklIds;
    // Inside the transaction: each variant's figure and the card's as z
    // gives them, where they differ; false (the guard rolls back) when a
    // row is gone or a write fails.
    enum class Zapis { Ok, Chybi, Selhal };
    db::Table* selhal = nullptr;  // the table whose write failed
    auto zapis = [&](const CardFromJournal& z, const std::vector<Variant>& ted) {
      for (size_t i = 0; i < z.vars.size(); ++i) {
        if (z.figures[i] == ted[i].fig) continue;
        if (!skl.findKey({kav, z.vars[i].ind})) return Zapis::Chybi;
        skl.edit();
        skl[figName] = z.figures[i];
        if (!skl.post()) return selhal = &skl, Zapis::Selhal;
        sklIds.push_back(skl.rowId());
      }
      if (!sor.findKey({kav})) return Zapis::Chybi;
      if (sor[cardFig].asFloat() != z.total) {
        sor.edit();
        sor[cardFig] = z.total;
        if (!sor.post()) return selhal = &sor, Zapis::Selhal;
      }
      return Zapis::Ok;
    };
    auto zapsano = [&](Zapis w, db::Transaction& tx) {
      if (w == Zapis::Chybi) return false;
      if (w == Zapis::Selhal) return failed(selhal->lastError());
      if (!tx.commit()) return failed(db_.lastError());
      refreshShared(ffSortiment, sorId);
      for (qint64 id : sklIds) refreshShared(ffSklad, id);
      return true;
    };
    // The card's row read again in the write's transaction; false when the
    // card is gone (the transaction then ends with nothing written).
    auto kartaPodZamkem = [&](db::Transaction& tx) {
      if (!sor.findKey({kav})) {
        tx.commit();  // nothing was written
        return false;
      }
      sorId = sor.rowId();
      return true;
    };
    // Read and computed without the writer lock (a walk of every journal
    // row of the card), then written in a short transaction once the
    // store shows the same rows and variants under the lock; rows that
    // changed between are read again. Inside a caller's transaction, and
    // after a few changed reads, all of it under the lock.
    for (int pokus = 0; !db_.inTransaction() && pokus < 3; ++pokus) {
      if (!sor.findKey({kav})) return false;
      const bool tracked = sor[QStringLiteral("SOR_SKL")].asBoolean();
      const bool walked = rental || tracked;
      const std::vector<db::Table::Group> print =
          walked ? journalPrint(jr, kav) : std::vector<db::Table::Group>{};
      const CardFromJournal z = fromJournal(sklVar, jr, kav, rental, tracked,
                                            sor[QStringLiteral("SOR_NAC")].asString(),
                                            &PrubehRekonstrukce);
      if (walked && !walkedPrint(z, print)) continue;
      db::Transaction tx(db_);
      if (!tx.ok()) return failed(db_.lastError());
      if (!kartaPodZamkem(tx)) return false;
      if (sor[QStringLiteral("SOR_SKL")].asBoolean() != tracked) continue;
      const std::vector<Variant> ted = variantsOf(sklVar, kav, rental);
      bool stejne = ted.size() == z.vars.size();
      for (size_t i = 0; stejne && i < ted.size(); ++i)
        stejne = ted[i].ind == z.vars[i].ind && ted[i].poc == z.vars[i].poc;
      if (!stejne || (walked && !samePrint(journalPrint(jr, kav), print))) continue;
      return zapsano(zapis(z, ted), tx);
    }
    db::Transaction tx(db_);
    if (!tx.ok()) return failed(db_.lastError());
    if (!kartaPodZamkem(tx)) return false;
    const bool tracked = sor[QStringLiteral("SOR_SKL")].asBoolean();
    const QString name = sor[QStringLiteral("SOR_NAC")].asString();
    const CardFromJournal z = fromJournal(sklVar, jr, kav, rental, tracked, name, &PrubehRekonstrukce);
    return zapsano(zapis(z, z.vars), tx);
  } catch (const std::exception& e) {
    return failed(db::reasonOf(e));
  }
}

// ---- the checks of the figures a posting takes pieces from, one per kind
// of figure: the field checks before a posting and the postings themselves
// (inside their transaction) compute them the same way and say the same.

namespace {

QString pieces(double v) {
  return text::Format::floatToStr(v).trimmed() + QString::fromUtf8(" kusů !");
}

// A variant's stock (SKL_STA) or property stock (SKL_STP).
QString naSklade(bool rental, double kusy) {
  return QString::fromUtf8(rental ? "Na skladě půjčovny je pouze " : "Na skladě je pouze ") +
         pieces(kusy);
}

// The property stock of the whole card less its reserved pieces.
QString naSkladeVolnych(double kusy) {
  return QString::fromUtf8("Na skladě půjčovny je pouze volných") + pieces(kusy);
}

// Sum of the property stock over the card's variants; false without any.
bool skladKarty(db::Table& sklVar, const QString& kav, double& s) {
  s = 0;
  const std::vector<Variant> vars = variantsOf(sklVar, kav, true);
  for (const Variant& v : vars) s += v.fig;
  return !vars.empty();
}

QString rebuiltText(const QString& kav, const QString& ind, double stock) {
  // The stock the journal gives, with the card and variant it belongs to
  // (a closing posts many variants one after another).
  return QStringLiteral("Karta %1, varianta %2: zásoba přepočtena podle deníku na %3")
      .arg(kav, ind, text::Format::floatToStr(stock));
}

}  // namespace

QString TData::volneKarty(db::Table& sor, const QString& kav, double kusy, double drzeno,
                          unsigned co, double* volno, bool* bezVariant,
                          const std::vector<db::Table::Group>* sklad) {
  if (bezVariant) *bezVariant = false;
  if (!(kusy > 0)) return QString();  // a line that does not grow takes nothing
  if (co & Hlidani::VolneKarty) {
    const double vol = sor[QStringLiteral("SOR_VOL")].asFloat();
    if (vol - kusy < 0) {
      if (volno) *volno = vol + drzeno;
      return hlaseni::VolnychPouze(kav, vol + drzeno);
    }
  }
  if (co & Hlidani::SkladKarty) {
    double s = 0;
    const bool varianty = sklad ? !sklad->empty() : skladKarty(ready(postCursors().sklVar, kKav), kav, s);
    if (sklad && varianty) s = sklad->front().sums.front();
    if (!varianty && bezVariant) {
      *bezVariant = true;
      return QString();
    }
    const double pbl = sor[QStringLiteral("SOR_PBL")].asFloat();
    if (kusy > s - pbl) {
      if (volno) *volno = s + drzeno - pbl;
      return naSkladeVolnych(s + drzeno - pbl);
    }
  }
  return QString();
}

QString TData::KontrolaVolnychKusu(const QString& kav, double kusy, double drzeno, unsigned co,
                                   double* volno) {
  if (!(kusy > 0)) return QString();
  db::Table& sor = ready(postCursors().sor, kKav);
  if (!sor.findKey({kav})) return QString();
  return volneKarty(sor, kav, kusy, drzeno, co, volno);
}

// ---- stock postings

bool TData::ZapisPohybuVar(const QString& kav, const QString& ind, const QString& dok,
                           const QString& ope, double cena, double dan, double kusy,
                           const Hlidani& hlidani, QString* duvod, QString* odmitnuti,
                           double* nakupni, Zpravy* zpravy) {
  return postStock(StockPosting::Var, kav, ind, dok, ope, QString(), cena, 0, dan, kusy, hlidani,
                   {duvod, odmitnuti, nakupni, zpravy});
}

bool TData::ZapisPohybuVarPuj(const QString& kav, const QString& ind, const QString& dok,
                              const QString& ope, double cena, double dan, double kusy,
                              const Hlidani& hlidani, QString* duvod, QString* odmitnuti,
                              double* nakupni) {
  return postStock(StockPosting::VarPuj, kav, ind, dok, ope, QString(), cena, 0, dan, kusy,
                   hlidani, {duvod, odmitnuti, nakupni, nullptr});
}

bool TData::ZapisSleva(const QString& kav, const QString& ind, const QString& dok,
                       const QString& ope, double hodnota, double dan, QString* duvod) {
  return postStock(StockPosting::Sleva, kav, ind, dok, ope, QString(), hodnota, 0, dan, 0, {},
                   {duvod});
}

bool TData::ZapisPohybuVarProvize(const QString& kav, const QString& ind, const QString& dok,
                                  const QString& ope, const QString& opeRozdil, double cena2,
                                  double dan, double kusy, double cena, QString* duvod) {
  return postStock(StockPosting::Provize, kav, ind, dok, ope, opeRozdil, cena, cena2, dan, kusy,
                   {}, {duvod});
}

QString TData::chybaArgumentu(StockPosting kind, const QString& ope, const QString& opeRozdil,
                              double cena, double cena2, double dan, double kusy) const {
  // Arguments that no journal row may carry are refused before anything is
  // written (a NaN would read back as 0 on one engine and defeat every
  // comparison on the other).
  const pohyby::Denik denik =
      kind == StockPosting::VarPuj ? pohyby::Denik::Pujcovna : pohyby::Denik::Sklad;
  const bool hodnota = kind == StockPosting::Sleva;
  const bool provize = kind == StockPosting::Provize;
  const QString hodnotaPohybu = QStringLiteral("Hodnota pohybu");
  QString e = pohyby::ChybaSazby(dan);
  if (e.isEmpty()) e = pohyby::ChybaPohybu(denik, ope, kusy, hodnota);
  if (e.isEmpty() && provize) e = pohyby::ChybaPohybu(denik, opeRozdil, 0, true);
  if (e.isEmpty())
    e = hodnota ? pohyby::ChybaCeny(cena, QStringLiteral("Hodnota"))
                : pohyby::ChybaJednotkoveCeny(cena);
  if (e.isEmpty() && provize) e = pohyby::ChybaJednotkoveCeny(cena2);
  // The values the rows get stay within their fields.
  if (e.isEmpty() && !hodnota) e = pohyby::ChybaCeny(cena * kusy, hodnotaPohybu);
  if (e.isEmpty() && provize) e = pohyby::ChybaCeny((cena2 - cena) * kusy, hodnotaPohybu);
  return e;
}

// Kept whole: the checks, the rows and the figures of one posting run in
// one transaction in the order written here, and every way out of it
// comes back to the one clean-up below (a failed write rebuilt).
bool TData::postStock(StockPosting kind, const QString& kav, const QString& ind,
                      const QString& dok, const QString& ope, const QString& opeRozdil,
                      double cena, double cena2, double dan, double kusy,
                      const Hlidani& hlidani, const Odezva& odezva) {
  if (odezva.duvod) odezva.duvod->clear();
  if (odezva.odmitnuti) odezva.odmitnuti->clear();
  if (odezva.nakupni) *odezva.nakupni = 0;
  if (const QString chyba = chybaArgumentu(kind, ope, opeRozdil, cena, cena2, dan, kusy);
      !chyba.isEmpty()) {
    if (odezva.duvod) *odezva.duvod = chyba;
    return false;
  }
  const bool rental = kind == StockPosting::VarPuj;
  const bool valueOnly = kind == StockPosting::Sleva;
  const QString figName = rental ? QStringLiteral("SKL_STP") : QStringLiteral("SKL_STA");
  const QString cardFig = rental ? QStringLiteral("SOR_MAJ") : QStringLiteral("SOR_STA");
  bool owner = false, tracked = false, wrote = false, committed = false, refused = false;
  bool showRebuilt = false;
  double rebuiltStock = 0;
  qint64 sorId = -1, sklId = -1;
  QString why;  // the store's reason of a failure; empty for a refusal
  auto failed = [&why](const QString& reason) {
    why = reason;
    return false;
  };
  // Every way out of the attempt comes back here, so that a failed write is
  // always followed by the rebuild below.
  auto attempt = [&]() -> bool {
    PostCursors& c = postCursors();
    // The card on the cursor of the loan posting: a line that moves the
    // site's pieces and then the store's finds the card as that posting
    // left it, without reading it again.
    db::Table& sor = ready(c.zapSor, kKav);
    db::Table& skl = ready(c.sklPohyb, kKav);
    db::Table& jr = rental ? ready(c.depSta, kSta) : ready(c.denSta, kSta);
    db::Table& newest = rental ? ready(c.depZas, kSta) : ready(c.denZas, kSta);
    db::Transaction tx(db_);
    owner = tx.owner();
    if (!tx.ok()) return failed(db_.lastError());  // the store is busy or gone
    // The card, the variant and the variant's newest journal row asked at
    // once (on the server one round trip): a document's lines posted in one
    // part of a long step pay one read a line.
    const std::vector<bool> found =
        db::Table::findKeys({{sor, {kav}}, {skl, {kav, ind}}, {newest, {kav, ind}}});
    // Refusals before anything is written leave a caller's transaction intact.
    // A guarded posting (a document's line) tells which record another
    // station removed since its field checks found it.
    if (!found[0]) {
      tx.commit();
      // A card being renumbered is under neither number until it ends.
      if (const QString p = PrecislovaniKarty(kav); !p.isEmpty()) return failed(p);
      refused = hlidani.co && odezva.odmitnuti;
      if (refused) *odezva.odmitnuti = hlaseni::NeniKarta(kav);
      return false;
    }
    tracked = sor[QStringLiteral("SOR_SKL")].asBoolean();
    const bool haveVariant = found[1];
    if (tracked && !haveVariant) {
      tx.commit();
      refused = hlidani.co && odezva.odmitnuti;
      if (refused) *odezva.odmitnuti = hlaseni::NeniVarianta(kav, ind);
      return false;
    }
    double s = haveVariant ? skl[figName].asFloat() : 0.0;
    double n = haveVariant ? skl[QStringLiteral("SKL_SNC")].asFloat() : 0.0;
    bool reread = false;
    if (tracked) {
      const double b = found[2] ? newest[QStringLiteral("DEN_ZAS")].asFloat() : 0.0;
      if (b != s) {
        wrote = true;
        QString rebuildWhy;
        if (!rebuildCard(kav, rental, &rebuildWhy)) return failed(rebuildWhy);
        if (!skl.findKey({kav, ind})) return false;
        s = skl[figName].asFloat();
        n = skl[QStringLiteral("SKL_SNC")].asFloat();
        reread = true;
        if (kind == StockPosting::Var) {
          showRebuilt = true;
          rebuiltStock = s;
        }
      }
    }
    // Pieces taken out of the stock the posting moves must be there now.
    if ((hlidani.co & Hlidani::Zasoba) && tracked && !valueOnly && kusy < 0 && s + kusy < 0) {
      refused = true;
      if (!tx.commit()) return failed(db_.lastError());  // only a rebuild was written
      if (odezva.odmitnuti) *odezva.odmitnuti = naSklade(rental, s + hlidani.drzeno);
      return false;
    }
    // The day and the time of one moment.
    const QDateTime moment = text::Clock::now();
    const QDate today = moment.date();
    const QTime now = moment.time();
    auto row = [&](const QString& code, double qty, double hpc, double hnc, double zas) {
      jr.append();
      jr[QStringLiteral("DEN_DAT")] = today;
      jr[QStringLiteral("DEN_KDY")] = now;
      jr[QStringLiteral("DEN_KAV")] = kav;
      jr[QStringLiteral("DEN_IND")] = ind;
      jr[QStringLiteral("DEN_OPE")] = code;
      jr[QStringLiteral("DEN_KUS")] = qty;
      jr[QStringLiteral("DEN_HPC")] = hpc;
      jr[QStringLiteral("DEN_HNC")] = hnc;
      jr[QStringLiteral("DEN_DOK")] = dok;
      jr[QStringLiteral("DEN_DAN")] = dan;
      jr[QStringLiteral("DEN_ZAS")] = zas;
      jr[QStringLiteral("DEN_REF")] = UzivatelInicialy;
      if (kind == StockPosting::Provize) jr[QStringLiteral("DEN_POZ")] = 0.0;
      // Nothing reads the row back.
      return jr.postAndStay() || failed(jr.lastError());
    };
    wrote = true;
    if (kind == StockPosting::Var) {
      // The number series is re-read from the store at its next use.
      if (ffCiselnik.active() && ffCiselnik.state() == db::Dataset::State::Browse)
        ffCiselnik.close();
    }
    if (valueOnly) {
      if (!row(ope, 0.0, cena, 0.0, tracked ? s : 0.0)) return false;
    } else {
      if (!row(ope, kusy, cena * kusy, n * kusy, tracked ? s + kusy : 0.0)) return false;
      if (kind == StockPosting::Provize) {
        const double diff = (cena2 - cena) * kusy;
        if (diff != 0 && !row(opeRozdil, 0.0, diff, 0.0, tracked ? s + kusy : 0.0)) return false;
      }
    }
    if (tracked && !valueOnly) {
      skl.edit();
      skl[figName] = skl[figName].asFloat() + kusy;
      if (!skl.post()) return failed(skl.lastError());
      sklId = skl.rowId();
    }
    const bool touchCard = !valueOnly && (tracked || !rental);
    if (touchCard) {
      if (reread && !sor.findKey({kav})) return false;
      sor.edit();
      if (tracked) sor[cardFig] = sor[cardFig].asFloat() + kusy;
      if (!rental) sor[QStringLiteral("SOR_PPO")] = today;
      if (!sor.post()) return failed(sor.lastError());
      sorId = sor.rowId();
    }
    if (!tx.commit()) return failed(db_.lastError());
    if (odezva.nakupni) *odezva.nakupni = n;
    return true;
  };
  try {
    committed = attempt();
  } catch (const std::exception& e) {
    committed = false;  // the guard has rolled back
    refused = false;
    why = db::reasonOf(e);
  }
  const bool refusedByFigure = refused && why.isEmpty();
  // The stock the journal gave is told when the rebuild stays: the posting
  // went on, or a figure refused it.
  if (showRebuilt && (committed || refusedByFigure) && odezva.zpravy)
    odezva.zpravy->informace(rebuiltText(kav, ind, rebuiltStock));
  if (refusedByFigure) return false;
  if (!committed) {
    if (odezva.duvod) *odezva.duvod = why;
    if (odezva.odmitnuti) odezva.odmitnuti->clear();
    // Put the figures in step with the journal again, unless a caller's
    // transaction is still running (its rollback restores them).
    if (owner && wrote && !db_.inTransaction()) {
      if (rental) {
        if (ffCiselnik.active() && ffCiselnik.state() == db::Dataset::State::Browse)
          ffCiselnik.close();
        if (tracked) rebuildCard(kav, true);
      } else if (tracked || kind == StockPosting::Sleva) {
        rebuildCard(kav, false);
      }
    }
    return false;
  }
  refreshShared(ffSortiment, sorId);
  refreshShared(ffSklad, sklId);
  return true;
}

// ---- loan journal

// Kept whole, as postStock: one transaction's checks and writes in the
// order they run, each failure given back through one handler.
bool TData::ZapisPohybuZap(const QString& ext, const QString& pos, const QString& firma,
                           const QString& kav, const QString& dok, const QString& ope, double,
                           double, double kusy, const QDate& datum, const Hlidani& hlidani,
                           QString* duvod, QString* odmitnuti) {
  if (duvod) duvod->clear();
  if (odmitnuti) odmitnuti->clear();
  auto failed = [duvod](const QString& reason) {
    if (duvod) *duvod = reason;
    return false;
  };
  // The price and rate are not written: only the movement is checked.
  if (const QString chyba = pohyby::ChybaPohybu(pohyby::Denik::Zapujcky, ope, kusy);
      !chyba.isEmpty())
    return failed(chyba);
  qint64 sorId = -1, skpId = -1;
  try {
    PostCursors& c = postCursors();
    db::Table& sor = ready(c.zapSor, kKav);
    db::Table& skp = ready(c.skp, kKav);
    db::Table& zap = ready(c.zap, kKav);
    db::Table& sklVar = ready(c.sklVar, kKav);
    // Taken before the writer lock: nothing under it waits for the clock.
    const QDate dnes = text::Clock::today();
    // The number series is left open for the caller: in a transaction of
    // the posting's own it is read with the commit, once the writer lock is
    // given back, else with the reads below. The posting is whole without
    // it: one that cannot be read is read at its next use.
    bool ciselnikPotom = false;
    struct Ciselnik {
      db::Table& t;
      const bool& potom;
      ~Ciselnik() {
        if (!potom) return;
        try {
          t.openedWithCommit();
        } catch (...) {
          // Left closed: opened at its next use.
        }
      }
    } poPotvrzeni{ffCiselnik, ciselnikPotom};
    // The writer lock is asked with the reads below, in their round trip.
    db::Transaction tx(db_, db::Database::Lock::WithFirstStatement);
    if (!tx.ok()) return failed(db_.lastError());
    // Both rows, and the property stock of the card's variants when the
    // checks need it, asked at once (on the server one round trip).
    const bool sklad = (hlidani.co & Hlidani::SkladKarty) && kusy > 0;
    std::vector<db::Table::RangeRead> varianty;
    // The sum over one card's variants: planned once.
    if (sklad) varianty.push_back({sklVar, {kav}, {kav}, {}, {QStringLiteral("SKL_STP")}, {}, false, true});
    std::vector<db::Table::RangeAnswer> stav;
    std::vector<db::Table*> otevrit;
    const bool ciselnik = !ffCiselnik.active();
    if (ciselnik && !tx.owner()) otevrit.push_back(&ffCiselnik);
    // Its read made before the writer lock is asked (sent after the commit).
    ciselnikPotom = ciselnik && tx.owner();
    if (ciselnikPotom) ffCiselnik.openWithCommit();
    const std::vector<bool> found =
        db::Table::findKeys({{sor, {kav}}, {skp, {ext, pos, kav}}}, varianty, stav, otevrit);
    if (!found[0]) {
      tx.commit();  // nothing was written
      // A card being renumbered is under neither number until it ends.
      if (const QString p = PrecislovaniKarty(kav); !p.isEmpty()) return failed(p);
      // A guarded line tells that another station removed the card since
      // its field check found it.
      if (hlidani.co && odmitnuti) *odmitnuti = hlaseni::NeniKarta(kav);
      return false;
    }
    // The figures the caller checked, as they are now that this station
    // holds the writer lock. A refusal writes nothing: a caller's
    // transaction goes on intact.
    if (hlidani.co) {
      bool bezVariant = false;
      QString proc = volneKarty(sor, kav, kusy, hlidani.drzeno, hlidani.co, nullptr, &bezVariant,
                                sklad ? &stav.front().groups : nullptr);
      if (bezVariant) {
        // Nothing of the card to lend: refused by itself, as its field
        // check refuses such a card, with nothing to say.
        if (!tx.commit()) return failed(db_.lastError());
        return false;
      }
      if (proc.isEmpty() && (hlidani.co & Hlidani::Stavba) && kusy < 0) {
        const double a = found[1] ? skp[QStringLiteral("SKL_STA")].asFloat() : 0.0;
        if (a + kusy < 0) proc = hlaseni::NaStavbePouze(kav, a + hlidani.drzeno);
      }
      if (!proc.isEmpty()) {
        if (!tx.commit()) return failed(db_.lastError());
        if (odmitnuti) *odmitnuti = proc;
        return false;
      }
    }
    const double a = found[1] ? skp[QStringLiteral("SKL_STA")].asFloat() : 0.0;
    if (!found[1]) {
      // The site's first movement of the card opens its rental account,
      // in the same transaction (a failed posting leaves no account
      // behind), with its balance after the movement.
      const QString name = sor[QStringLiteral("SOR_NAC")].asString();
      skp.append();
      skp[QStringLiteral("SKL_EXT")] = ext;
      skp[QStringLiteral("SKL_POS")] = pos;
      skp[QStringLiteral("SKL_FIR")] = firma;
      skp[QStringLiteral("SKL_KAV")] = kav;
      skp[QStringLiteral("SKL_NAC")] = name;
      skp[QStringLiteral("SKL_POC")] = 0.0;
      skp[QStringLiteral("SKL_STA")] = a + kusy;
      // Found missing under the writer lock: on the server it goes with
      // the writes below (a key that refuses it after all fails them all).
      if (!skp.postAheadKeyFree()) return failed(skp.lastError());
    }
    zap.append();
    zap[QStringLiteral("ZAP_DAT")] = dnes;
    zap[QStringLiteral("ZAP_SKU")] = datum;
    zap[QStringLiteral("ZAP_EXT")] = ext;
    zap[QStringLiteral("ZAP_POS")] = pos;
    zap[QStringLiteral("ZAP_KAV")] = kav;
    zap[QStringLiteral("ZAP_OPE")] = ope;
    zap[QStringLiteral("ZAP_KUS")] = kusy;
    zap[QStringLiteral("ZAP_DOK")] = dok;
    zap[QStringLiteral("ZAP_STA")] = a + kusy;
    // Nothing here reads the journal row back: it goes with the next statement.
    if (!zap.postAhead()) return failed(zap.lastError());
    if (found[1]) {
      skp.edit();
      skp[QStringLiteral("SKL_STA")] = a + kusy;
      if (!skp.post()) return failed(skp.lastError());
      skpId = skp.rowId();  // a new account is on no shared cursor yet
    }
    sor.edit();
    sor[QStringLiteral("SOR_PUJ")] = sor[QStringLiteral("SOR_PUJ")].asFloat() + kusy;
    if (!sor.post()) return failed(sor.lastError());
    sorId = sor.rowId();
    if (!tx.commit()) return failed(db_.lastError());
  } catch (const std::exception& e) {
    return failed(db::reasonOf(e));
  }
  refreshShared(ffSortiment, sorId);
  refreshShared(ffSkladPujc, skpId);
  return true;
}

namespace {
// Cards a read of ZapisPohybyZap asks at most: a loan of more lines reads
// again after them (seeing what its lines wrote).
constexpr std::size_t kKaretDavky = 64;

db::Table& kurzorZDavky(std::vector<std::unique_ptr<db::Table>>& pool, std::size_t k, db::Database& d,
                       const QString& klic, const QStringList& pole) {
  while (pool.size() <= k) {
    pool.push_back(std::make_unique<db::Table>(d, klic));
    pool.back()->setUsedFields(pole);
  }
  return ready(*pool[k], kKav);
}
}  // namespace

// Kept whole, as ZapisPohybuZap: each line's checks and writes are the
// ones it makes, in its order; only the reads are made for many lines at
// once.
bool TData::ZapisPohybyZap(const QString& ext, const QString& pos, const QString& firma, const QString& dok,
                           const QString& ope, const QDate& datum, const Hlidani& hlidani,
                           std::vector<RadekZap>& radky) {
  for (RadekZap& r : radky) {
    r.zapsano = false;
    r.duvod.clear();
    r.odmitnuti.clear();
  }
  if (radky.empty()) return true;
  std::vector<qint64> karty, ucty;  // rows written, for the shared cursors afterwards
  std::size_t i = 0;                // the line being posted
  auto selhal = [&](const QString& reason) {
    radky[std::min(i, radky.size() - 1)].duvod = reason;
    return false;
  };
  try {
    PostCursors& c = postCursors();
    db::Table& zap = ready(c.zap, kKav);
    db::Table& sklVar = ready(c.sklVar, kKav);
    db::Transaction tx(db_, db::Database::Lock::WithFirstStatement);
    if (!tx.ok()) return selhal(db_.lastError());
    const bool sklad = hlidani.co & Hlidani::SkladKarty;
    const QDate dnes = text::Clock::today();
    // The fields written, found once by name.
    struct {
      int nac, puj, sta, ext, pos, fir, kav, sklNac, poc;
      int zDat, zSku, zExt, zPos, zKav, zOpe, zKus, zDok, zSta;
    } f{};
    {
      const db::Table& sor0 = kurzorZDavky(c.davkaSor, 0, db_, QStringLiteral("SOR"), poleKarty());
      const db::Table& skp0 = kurzorZDavky(c.davkaSkp, 0, db_, QStringLiteral("SKP"), poleUctu());
      auto pole = [](const db::Table& t, const char* n) {
        const int i = t.fieldIndex(QString::fromLatin1(n));
        if (i < 0) throw db::Error(QStringLiteral("%1: pole '%2' nenalezeno").arg(t.name(), QString::fromLatin1(n)));
        return i;
      };
      f = {pole(sor0, "SOR_NAC"), pole(sor0, "SOR_PUJ"), pole(skp0, "SKL_STA"), pole(skp0, "SKL_EXT"),
           pole(skp0, "SKL_POS"), pole(skp0, "SKL_FIR"), pole(skp0, "SKL_KAV"), pole(skp0, "SKL_NAC"),
           pole(skp0, "SKL_POC"), pole(zap, "ZAP_DAT"), pole(zap, "ZAP_SKU"), pole(zap, "ZAP_EXT"),
           pole(zap, "ZAP_POS"), pole(zap, "ZAP_KAV"), pole(zap, "ZAP_OPE"), pole(zap, "ZAP_KUS"),
           pole(zap, "ZAP_DOK"), pole(zap, "ZAP_STA")};
    }
    while (i < radky.size()) {
      // The lines from i on that name at most kKaretDavky cards, each card
      // on a cursor of its own (k), read in one step with its account and,
      // when a line lends it, the property stock of its variants.
      QHash<QString, std::size_t> poradi;
      std::vector<std::size_t> kurzor(radky.size(), 0);
      std::vector<bool> cteSklad;
      std::size_t po = i;
      for (; po < radky.size(); ++po) {
        const QString& kav = radky[po].kav;
        auto it = poradi.constFind(kav);
        if (it == poradi.cend()) {
          if (std::size_t(poradi.size()) == kKaretDavky) break;
          it = poradi.insert(kav, std::size_t(poradi.size()));
          cteSklad.push_back(false);
        }
        kurzor[po] = *it;
        if (sklad && radky[po].kusy > 0) cteSklad[*it] = true;
      }
      const std::size_t n = std::size_t(poradi.size());
      std::vector<db::Table*> sor(n), skp(n);
      std::vector<db::Table::KeySearch> hledat;
      hledat.reserve(2 * n);
      for (auto it = poradi.cbegin(); it != poradi.cend(); ++it) {
        const std::size_t k = *it;
        sor[k] = &kurzorZDavky(c.davkaSor, k, db_, QStringLiteral("SOR"), poleKarty());
        skp[k] = &kurzorZDavky(c.davkaSkp, k, db_, QStringLiteral("SKP"), poleUctu());
      }
      std::vector<QString> kav(n);
      for (auto it = poradi.cbegin(); it != poradi.cend(); ++it) kav[*it] = it.key();
      for (std::size_t k = 0; k < n; ++k) {
        hledat.push_back({*sor[k], {kav[k]}});
        hledat.push_back({*skp[k], {ext, pos, kav[k]}});
      }
      // The sum over one card's variants: planned once.
      static const QStringList stp = {QStringLiteral("SKL_STP")};
      std::vector<db::Table::RangeRead> varianty;
      varianty.reserve(n);
      std::vector<int> odpoved(n, -1);
      for (std::size_t k = 0; k < n; ++k) {
        if (!cteSklad[k]) continue;
        odpoved[k] = int(varianty.size());
        varianty.push_back({sklVar, {kav[k]}, {kav[k]}, {}, stp, {}, false, true});
      }
      std::vector<db::Table::RangeAnswer> stav;
      std::vector<db::Table*> otevrit;
      if (!ffCiselnik.active()) otevrit.push_back(&ffCiselnik);
      const std::vector<bool> found = db::Table::findKeys(hledat, varianty, stav, otevrit);
      std::vector<bool> maKartu(n), maUcet(n);
      for (std::size_t k = 0; k < n; ++k) {
        maKartu[k] = found[2 * k];
        maUcet[k] = found[2 * k + 1];
      }
      for (; i < po; ++i) {
        RadekZap& r = radky[i];
        if (const QString chyba = pohyby::ChybaPohybu(pohyby::Denik::Zapujcky, ope, r.kusy); !chyba.isEmpty())
          return selhal(chyba);
        const std::size_t k = kurzor[i];
        db::Table& karta = *sor[k];
        db::Table& ucet = *skp[k];
        if (!maKartu[k]) {
          if (const QString p = PrecislovaniKarty(r.kav); !p.isEmpty()) return selhal(p);
          if (hlidani.co) r.odmitnuti = hlaseni::NeniKarta(r.kav);
          continue;
        }
        if (hlidani.co) {
          bool bezVariant = false;
          const bool ctenySklad = sklad && r.kusy > 0;
          QString proc = volneKarty(karta, r.kav, r.kusy, hlidani.drzeno, hlidani.co, nullptr, &bezVariant,
                                    ctenySklad ? &stav[size_t(odpoved[k])].groups : nullptr);
          if (bezVariant) continue;
          if (proc.isEmpty() && (hlidani.co & Hlidani::Stavba) && r.kusy < 0) {
            const double a = maUcet[k] ? ucet.floatValue(f.sta) : 0.0;
            if (a + r.kusy < 0) proc = hlaseni::NaStavbePouze(r.kav, a + hlidani.drzeno);
          }
          if (!proc.isEmpty()) {
            r.odmitnuti = proc;
            continue;
          }
        }
        const double a = maUcet[k] ? ucet.floatValue(f.sta) : 0.0;
        if (!maUcet[k]) {
          const QString name = karta.stringValue(f.nac);
          ucet.append();
          ucet.setValue(f.ext, ext);
          ucet.setValue(f.pos, pos);
          ucet.setValue(f.fir, firma);
          ucet.setValue(f.kav, r.kav);
          ucet.setValue(f.sklNac, name);
          ucet.setValue(f.poc, 0.0);
          ucet.setValue(f.sta, a + r.kusy);
          if (!ucet.post()) return selhal(ucet.lastError());
        }
        zap.append();
        zap.setValue(f.zDat, dnes);
        zap.setValue(f.zSku, datum);
        zap.setValue(f.zExt, ext);
        zap.setValue(f.zPos, pos);
        zap.setValue(f.zKav, r.kav);
        zap.setValue(f.zOpe, ope);
        zap.setValue(f.zKus, r.kusy);
        zap.setValue(f.zDok, dok);
        zap.setValue(f.zSta, a + r.kusy);
        if (!zap.postAhead()) return selhal(zap.lastError());
        if (maUcet[k]) {
          ucet.edit();
          ucet.setValue(f.sta, a + r.kusy);
          if (!ucet.post()) return selhal(ucet.lastError());
        }
        maUcet[k] = true;  // a later line of the card finds the account as this one left it
        ucty.push_back(ucet.rowId());
        karta.edit();
        karta.setValue(f.puj, karta.floatValue(f.puj) + r.kusy);
        if (!karta.post()) return selhal(karta.lastError());
        karty.push_back(karta.rowId());
        r.zapsano = true;
      }
    }
    i = radky.size() - 1;
    if (!tx.commit()) return selhal(db_.lastError());
  } catch (const std::exception& e) {
    return selhal(db::reasonOf(e));
  }
  for (qint64 id : karty) refreshShared(ffSortiment, id);
  for (qint64 id : ucty) refreshShared(ffSkladPujc, id);
  return true;
}

// ---- stock checks
// A stock table that cannot be read throws db::Error to the step that asked:
// a figure not read is neither enough stock nor a shortage.

namespace {
// A check's refusal with the message the window shows.
bool odmitnuto(QString* duvod, const QString& text) {
  if (duvod) *duvod = text;
  return false;
}
}  // namespace

bool TData::KontrolaStavu(const QString& kav, const QString& ind, double zmena, double drzeno,
                          QString* duvod) {
  if (duvod) duvod->clear();
  db::Table& skl = ready(postCursors().skl, kKav);
  if (!skl.findKey({kav, ind})) return false;
  const double sta = skl[QStringLiteral("SKL_STA")].asFloat();
  if (sta + zmena >= 0) return true;
  return odmitnuto(duvod, naSklade(false, sta + drzeno));
  return false;
}

bool TData::KontrolaStavuPujc(const QString& kav, const QString& ind, double zmena,
                              double drzeno, QString* duvod) {
  if (duvod) duvod->clear();
  db::Table& skl = ready(postCursors().skl, kKav);
  if (!skl.findKey({kav, ind})) return false;
  const double stp = skl[QStringLiteral("SKL_STP")].asFloat();
  if (stp + zmena >= 0) return true;
  return odmitnuto(duvod, naSklade(true, stp + drzeno));
  return false;
}

bool TData::KontrolaStavuFree(const QString& kav, const QString& ind, double zmena,
                              double drzeno, QString* duvod) {
  if (duvod) duvod->clear();
  PostCursors& c = postCursors();
  db::Table& sor = ready(c.sor, kKav);
  db::Table& skl = ready(c.skl, kKav);
  if (!sor.findKey({kav})) return false;
  if (!skl.findKey({kav, ind})) return false;
  const double sta = skl[QStringLiteral("SKL_STA")].asFloat();
  const double dis = sor[QStringLiteral("SOR_DIS")].asFloat();
  if (sta + zmena >= 0 && dis + zmena >= 0) return true;
  if (sta + zmena >= 0)
    return odmitnuto(duvod,
                     QString::fromUtf8("Na skladě je volných pouze ") + pieces(dis + drzeno));
  return odmitnuto(duvod, QString::fromUtf8("Na skladě je pouze ") + pieces(sta + drzeno));
}

bool TData::KontrolaStavuKarta(const QString& kav, double zmena, double drzeno,
                               QString* duvod) {
  if (duvod) duvod->clear();
  const std::vector<Variant> vars = variantsOf(ready(postCursors().sklVar, kKav), kav, false);
  if (vars.empty()) return false;
  double s = 0;
  for (const Variant& v : vars) s += v.fig;
  if (s + zmena >= 0) return true;
  return odmitnuto(duvod, QString::fromUtf8("Na skladě je pouze ") + pieces(s + drzeno));
  return false;
}

bool TData::KontrolaStavuKartaPujc(const QString& kav, double mnozstvi, double drzeno,
                                   double rezervPo, double rezervNyni, QString* duvod) {
  if (duvod) duvod->clear();
  double s = 0;
  if (!skladKarty(ready(postCursors().sklVar, kKav), kav, s)) return false;
  // A reservation line changed by a difference says so by a reserved
  // quantity that moves; every other caller passes the line's new quantity.
  const double novy = rezervPo != rezervNyni ? drzeno + mnozstvi : mnozstvi;
  const double volne = s + drzeno - rezervNyni;  // pieces free for this line
  if (novy <= drzeno || novy <= volne) return true;
  return odmitnuto(duvod, naSkladeVolnych(volne));
  return false;
}

double TData::KartaZasoba(const QString& kav) {
  double s = 0;
  for (const Variant& v : variantsOf(ready(postCursors().sklVar, kKav), kav, false)) s += v.fig;
  return s;
}

// ---- stock at a date

double TData::GetStavKartaVarKDatu(const QString& kav, const QString& ind, const QDate& datum) {
  PostCursors& c = postCursors();
  db::Table& skl = ready(c.skl, kKav);
  db::Table& den = ready(c.denKav, kKav);
  if (!skl.findKey({kav, ind})) return 0;
  double s = skl[QStringLiteral("SKL_POC")].asFloat();
  // Index KAV orders a variant's rows by date: the range ends at the date.
  den.setRange({kav, ind}, {kav, ind, datum});  // stands on the first row
  const int kus = den.fieldIndex(QStringLiteral("DEN_KUS"));
  for (; !den.eof(); den.next()) s += den.value(kus).toDouble();
  den.cancelRange();
  return s;
}

double TData::GetStavKartaKDatu(const QString& kav, const QDate& datum) {
  PostCursors& c = postCursors();
  db::Table& sor = ready(c.sor, kKav);
  if (!sor.findKey({kav})) return 0;
  const double stored = sor[QStringLiteral("SOR_STA")].asFloat();
  const bool tracked = sor[QStringLiteral("SOR_SKL")].asBoolean();
  const qint64 sorId = sor.rowId();
  double sum = 0;
  for (const Variant& v : variantsOf(ready(c.sklVar, kKav), kav, false))
    sum += GetStavKartaVarKDatu(kav, v.ind, datum);
  // Today's figure corrects the card; a card that is not stock-tracked
  // keeps no stock, whatever its journal says.
  if (tracked && datum == text::Clock::today() && sum != stored) {
    try {
      db::Transaction tx(db_);
      if (tx.ok() && sor.findKey({kav})) {
        sor.edit();
        sor[QStringLiteral("SOR_STA")] = sum;
        if (sor.post() && tx.commit()) refreshShared(ffSortiment, sorId);
      }
    } catch (const db::Error&) {
      // A correction that cannot be stored is left out: the figure given
      // is the journal's all the same, and the next look corrects the card.
    }
  }
  return sum;
}
