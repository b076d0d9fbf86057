// Document content: the journal rows of one document gathered into
// DokladObsah, one row per card and variant, and the routines that restrict
// a line table to one document.

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/hlaseni.h"
#include "core/pohyby.h"
#include "core/soucty_dokladu.h"
#include "core/tables.h"
#include "core/tdata.h"
#include "core/tdata_davka.h"
#include "platform/db/readtx.h"
#include "platform/text/format.h"
#include "platform/text/rounding.h"

db::TableDef TData::CoreMemDef(const QString& key) {
  for (auto& d : CoreMemTables())
    if (d.key == key) return d;
  return db::TableDef();
}

QString TData::KodyDokladuPujc(int typ) {
  switch (typ) {
    case 1: return pohyby::OpePrijem;            // receipt from another branch
    case 2: return pohyby::OpeVydej;             // issue note to another branch
    case 3: return pohyby::OpeDodavka;           // supplier delivery
    case 4: return pohyby::OpeVratkaDodavateli;  // return to a supplier
    case 5: return pohyby::OpeProdej;            // sale-from-rental invoice
    default: return QString();
  }
}

namespace {

bool inList(const QString& code, const QString& list) { return pohyby::KodVSeznamu(code, list); }


bool headerEdited(db::Table& h, bool insertToo) {
  if (!h.active()) return false;
  const auto st = h.state();
  return st == db::Dataset::State::Edit || (insertToo && st == db::Dataset::State::Insert);
}

// The header being edited belongs to the document: its totals are written
// only into its own header, never into another document edited meanwhile.
bool headerOf(db::Table& h, const QString& doklad) {
  return h["HLA_DO1"].asString().trimmed() == doklad.trimmed();
}

}  // namespace

namespace {
// The totals a filler writes into the header being edited: an invoice or
// credit note the gross total less its financial discounts, a
// sale-from-rental invoice the gross total.
void zapisZObsahu(db::Table& h, const soucty::Soucty& s, bool financni) {
  h["HLA_CUH"] = s.cuh - (financni ? s.financni : 0.0);
  if (financni) h["HLA_SBD"] = s.financni;
  h["HLA_NCA"] = s.nca;
  soucty::ZapisSkupiny(h, s.z00, s.z05, s.z22, s.d05, s.d22);
}

// Job invoices collect the totals of several documents.
void prictiKZakazce(db::Table& h, const soucty::Soucty& s, bool sDph) {
  h["HLA_CUH"] = h["HLA_CUH"].asFloat() + (sDph ? s.cuh : s.z00 + s.z22 + s.z05);
  h["HLA_NCA"] = h["HLA_NCA"].asFloat() + s.nca;
  h["HLA_Z00"] = h["HLA_Z00"].asFloat() + s.z00;
  h["HLA_Z22"] = h["HLA_Z22"].asFloat() + s.z22;
  h["HLA_Z05"] = h["HLA_Z05"].asFloat() + s.z05;
  h["HLA_D22"] = h["HLA_D22"].asFloat() + s.d22;
  h["HLA_D05"] = h["HLA_D05"].asFloat() + s.d05;
}

// The warning about the lines of no group, once.
void ohlas(soucty::Soucty& s, const QString& doklad, Zpravy* zpravy) {
  Ohlas(zpravy, Zpravy::Druh::Varovani, s.varovani(doklad));
  s.nezarazene.clear();
}
}  // namespace

namespace {
// Per journal row: quantity, sale value, purchase value, VAT and line total.
struct RowValues {
  double q = 0, v = 0, n = 0, d = 0, t = 0;
};

// False for a type the filler does not know.
bool rowValues(int typ, bool pujc, double kus, double hpc, double hnc, double rate, int typCen,
               RowValues& r) {
  switch (typ) {
    case 1:
      r.q = kus, r.v = hpc, r.n = hnc;
      r.d = soucty::Dph(r.v, rate);
      r.t = typCen == 2 ? r.v + r.d : r.v;
      return true;
    case 3:
      r.q = kus, r.v = hpc, r.n = hnc;
      r.d = soucty::Dph(r.n, rate);  // VAT of a delivery is on the purchase value
      r.t = typCen == 2 ? r.v + soucty::Dph(r.v, rate) : r.v;
      return true;
    case 2:
    case 4:
    case 5:
    case 6:
      break;
    case 7:
    case 8:
    case 9:
      if (pujc) return false;
      break;
    default:
      return false;
  }
  // Issues and sales are posted with negative quantities: shown positive.
  r.q = -kus, r.v = -hpc, r.n = -hnc;
  r.d = soucty::Dph(r.v, rate);
  r.t = typCen == 2 ? r.v + r.d : r.v;
  return true;
}

// Sums of quantities and values: a correction back to nothing is zero even
// when the binary sum is a hair off.
bool nonZero(double x) { return x > 1e-9 || x < -1e-9; }

// The lines a filler has gathered, by card and variant. Rows of one card and
// variant are one line only when they are one line of the document window:
// the same VAT rate, the same kind (pieces, or a value alone) and, for
// pieces, the same unit price. A correction posts its difference at its
// line's price and rate, so it joins its line; the same card sold at two
// rates or two prices stays two lines, each in its own VAT group. A row of
// a discount list of the stock journal is a part of its card's line of the
// same rate, whatever the line's price. Only the lines of this filling are
// joined: rows the caller left in the table belong to another document.
class RadkyDokladu {
 public:
  struct Radek {
    db::Bookmark misto;
    double sazba;
    bool kusy;
    double cena;  // the sale value of a piece, of a line with pieces
  };

  // The line a row joins, nullptr when it starts a line of its own.
  const Radek* najdi(const QString& kav, const QString& ind, double sazba, bool kusy,
                     double cena, bool castRadku) const {
    const auto it = radky_.find(klic(kav, ind));
    if (it == radky_.end()) return nullptr;
    for (const Radek& r : it->second) {
      if (r.sazba != sazba) continue;
      if (castRadku) return &r;
      if (r.kusy != kusy) continue;
      if (!kusy || stejnaCena(r.cena, cena)) return &r;
    }
    return nullptr;
  }
  void pridej(const QString& kav, const QString& ind, Radek r) {
    radky_[klic(kav, ind)].push_back(std::move(r));
  }

 private:
  static QString klic(const QString& kav, const QString& ind) {
    return kav + QLatin1Char('\x1f') + ind;
  }
  // A price posted again from the line's own price differs from it in the
  // last binary digits at most (value / pieces of a value = price x pieces).
  static bool stejnaCena(double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
  }
  std::map<QString, std::vector<Radek>> radky_;
};
}  // namespace

namespace {
// One journal row as a document's content takes it: its values, and the
// parts of its total by the code lists.
struct RadekObsahu {
  QString kav, ind;
  double rate;
  RowValues r;
  double pcs, rab, slp, pom;
};

// Adds the row to the content line it joins (RadkyDokladu), or appends a
// line of its own; castRadku: a row of a discount list, a part of its
// card's line of the same rate.
void pripisRadek(mem::MemTable& obs, RadkyDokladu& linky, db::Table* sor, const QString& doklad,
                 const RadekObsahu& x, bool castRadku, bool pujc, bool dobropis) {
  const bool sKusy = nonZero(x.r.q);
  const double cena = sKusy ? x.r.v / x.r.q : 0.0;
  if (const RadkyDokladu::Radek* radek = linky.najdi(x.kav, x.ind, x.rate, sKusy, cena, castRadku);
      radek && obs.gotoBookmark(radek->misto)) {
    obs.edit();
    obs["DOK_KUS"] = obs["DOK_KUS"].asFloat() + x.r.q;
    obs["DOK_PCC"] = obs["DOK_PCC"].asFloat() + x.r.t;
    obs["DOK_PCS"] = obs["DOK_PCS"].asFloat() + x.pcs;
    if (!pujc) {
      obs["DOK_RAB"] = obs["DOK_RAB"].asFloat() + x.rab;
      obs["DOK_SLP"] = obs["DOK_SLP"].asFloat() + x.slp;
      obs["DOK_POM"] = obs["DOK_POM"].asFloat() + x.pom;
    }
    obs["DOK_NCC"] = obs["DOK_NCC"].asFloat() + x.r.n;
    obs["DOK_DPH"] = obs["DOK_DPH"].asFloat() + x.r.d;
  } else {
    obs.append();
    obs["DOK_KAV"] = x.kav;
    obs["DOK_IND"] = x.ind;
    obs["DOK_PCC"] = x.r.t;
    obs["DOK_PCS"] = x.pcs;
    if (!pujc) {
      obs["DOK_RAB"] = x.rab;
      obs["DOK_SLP"] = x.slp;
      obs["DOK_POM"] = x.pom;
    }
    obs["DOK_NCC"] = x.r.n;
    obs["DOK_KUS"] = x.r.q;
    obs["DOK_DAN"] = x.rate;
    obs["DOK_DPH"] = x.r.d;
    obs["DOK_CIS"] = doklad;
    if (sor) {
      const bool card = sor->findKey({x.kav});
      obs["DOK_NAZ"] =
          card ? (*sor)["SOR_NAC"].asString() : QStringLiteral("Sortiment ") + x.kav;
      if (!pujc && !dobropis)
        obs["DOK_SKU"] = card ? (*sor)["SOR_SKU"].asString() : QStringLiteral("000");
    }
  }
  const double kusy = obs["DOK_KUS"].asFloat();
  const double pcc = obs["DOK_PCC"].asFloat();
  if (nonZero(kusy)) {
    obs["DOK_PC1"] = pcc / kusy;
    obs["DOK_NC1"] = obs["DOK_NCC"].asFloat() / kusy;
  } else if (dobropis && nonZero(pcc)) {
    obs["DOK_PC1"] = pcc;  // a value-only line shows its value as unit price
  }
  if (!pujc && !dobropis) {
    const double cs = obs["DOK_PCS"].asFloat();
    if (nonZero(cs)) obs["DOK_RAP"] = -obs["DOK_RAB"].asFloat() / (cs / 100.0);
  }
  const bool novy = obs.state() == db::Dataset::State::Insert;
  if (!obs.post()) throw db::Error(obs.lastError());
  if (novy) linky.pridej(x.kav, x.ind, {obs.bookmark(), x.rate, sKusy, cena});
}

// A filler's failure as the window that asked for it shows it.
bool ohlaseno(bool ok, const QString& duvod, Zpravy* zpravy) {
  if (!ok) Ohlas(zpravy, Zpravy::Druh::Chyba, duvod);
  return ok;
}
}  // namespace

bool TData::GetDoklad(const QString& doklad, const QString& cenik, const QString& specialni,
                      const QString& mnozstevni, const QString& obchodni, int typ,
                      Zpravy* zpravy) {
  QString duvod;
  return ohlaseno(fillStockDoc(false, false, doklad, cenik, specialni, mnozstevni, obchodni, typ,
                               &duvod, zpravy),
                  duvod, zpravy);
}

bool TData::GetDokladPujc(const QString& doklad, const QString&, const QString&,
                          const QString&, int typ, Zpravy* zpravy) {
  QString duvod;
  return ohlaseno(fillStockDoc(true, false, doklad, QString(), QString(), QString(), QString(),
                               typ, &duvod, zpravy),
                  duvod, zpravy);
}

bool TData::GetDobropis(const QString& doklad, const QString& cenik, const QString& specialni,
                        const QString& mnozstevni, const QString& obchodni, Zpravy* zpravy) {
  QString duvod;
  return ohlaseno(fillStockDoc(false, true, doklad, cenik, specialni, mnozstevni, obchodni, 0,
                               &duvod, zpravy),
                  duvod, zpravy);
}

// ---- batches of totals

namespace davka {

void NaDoklad(db::Table& t, int pole, const QString& doklad) {
  if (t.rangeActive()) t.cancelRange();
  // A few rows forward at most, over rows read already: a document farther
  // on is searched by key (one read, where the walk would read the rows
  // between).
  constexpr int kKroku = 64;
  for (int i = 0; i < kKroku && !t.eof(); ++i) {
    const int c = t.value(pole).toString().compare(doklad);
    // Its first row: the walks of the batch stop only on a row of another
    // document (an interrupted one closes the cursor).
    if (c == 0) return;
    if (c > 0 || !t.nextRowRead()) break;
    t.next();
  }
  t.findNearest({doklad});
}

bool DokladuRadek(db::Table& t, int pole, const QString& doklad) {
  return !t.eof() && t.value(pole).toString() == doklad;
}

}  // namespace davka

struct TData::DavkaKurzory {
  // The documents of a batch are read in one read transaction.
  explicit DavkaKurzory(db::Database& db) : cteni(db) {}
  db::ReadTransaction cteni;
  std::map<QString, std::unique_ptr<db::Table>> kurzory;
};

TData::DavkaSouctu::DavkaSouctu(TData& data) : data_(data) {
  if (data_.davka_) return;
  data_.davka_ = std::make_shared<DavkaKurzory>(data_.db_);
  vlastni_ = true;
}

TData::DavkaSouctu::~DavkaSouctu() {
  if (vlastni_) data_.davka_.reset();
}

db::Table* TData::kurzorDavky(const QString& klic, const QString& index) {
  if (!davka_) return nullptr;
  std::unique_ptr<db::Table>& t = davka_->kurzory[klic];
  if (!t) t = std::make_unique<db::Table>(db_, klic);
  if (!t->active()) hlaseni::Otevrena(*t, index);
  return t.get();
}

bool TData::fillStockDoc(bool pujc, bool dobropis, const QString& doklad, const QString& cenik,
                         const QString& specialni, const QString& mnozstevni,
                         const QString& obchodni, int typ, QString* duvod,
                         Zpravy* zpravy) {
  // Cursors of its own (or of the batch): the shared journal and card
  // components stay where their users left them. A batch reads no names.
  const QString klic = pujc ? QStringLiteral("DEP") : QStringLiteral("DEN");
  db::Table* davka = nullptr;
  std::optional<db::Table> vlastni, karty;
  try {
    davka = kurzorDavky(klic, QStringLiteral("DOK"));
    if (!davka) {
      vlastni.emplace(db_, klic);
      karty.emplace(db_, QStringLiteral("SOR"));
      hlaseni::Otevrena(*vlastni, QStringLiteral("DOK"));
      hlaseni::Otevrena(*karty, QStringLiteral("KAV"));
    }
  } catch (const db::Error& e) {
    *duvod = e.message();
    return false;
  }
  db::Table& den = davka ? *davka : *vlastni;
  db::Table* sor = karty ? &*karty : nullptr;

  // Rows of the number that belong to this kind of document.
  const QString kodyDruhu = pujc ? KodyDokladuPujc(typ) : QString();
  auto ofKind = [&](const QString& ope) {
    if (pujc) return kodyDruhu.isEmpty() || inList(ope, kodyDruhu);
    return inList(ope, cenik) || inList(ope, specialni) || inList(ope, mnozstevni) ||
           inList(ope, obchodni);
  };
  const bool souhrn = dobropis || typ == 5 || (!pujc && (typ == 7 || typ == 8 || typ == 9));
  // Summed as the journal holds the rows: values without VAT.
  soucty::Soucty s;
  const soucty::Sazby sazby = soucty::Sazby::Z(*this);
  RadkyDokladu linky;

  mem::MemTable& obs = DokladObsah;
  try {
    obs.open();
    if (obs.indexName().compare(QLatin1String("SORT"), Qt::CaseInsensitive) != 0)
      obs.setIndex(QStringLiteral("SORT"));

    // The document's rows by its number, read once (the range stands on
    // its first row); in a batch from where the previous document ended.
    const int fDok = davka ? den.fieldIndex(QStringLiteral("DEN_DOK")) : -1;
    if (davka) davka::NaDoklad(den, fDok, doklad);
    else den.setRange({doklad}, {doklad});
    for (; davka ? davka::DokladuRadek(den, fDok, doklad) : !den.eof(); den.next()) {
      const QString ope = den["DEN_OPE"].asString();
      if (!ofKind(ope)) continue;
      const QString kav = den["DEN_KAV"].asString();
      const QString ind = den["DEN_IND"].asString();
      const double rate = den["DEN_DAN"].asFloat();
      const double kus = den["DEN_KUS"].asFloat(), hpc = den["DEN_HPC"].asFloat(),
                   hnc = den["DEN_HNC"].asFloat();
      RowValues r;
      if (dobropis) {
        r.q = kus, r.v = hpc, r.n = hnc;
        r.d = soucty::Dph(r.v, rate);
        r.t = TypCenDph == 2 ? r.v + r.d : r.v;
      } else if (!rowValues(typ, pujc, kus, hpc, hnc, rate, TypCenDph, r)) {
        Ohlas(zpravy, Zpravy::Druh::Informace, QStringLiteral("Není definován typ"));
        r = RowValues();
      }
      if (souhrn) s.pridej(sazby, 1, r.v, r.n, rate, QStringLiteral("Karta %1/%2").arg(kav, ind));

      // The parts of the line total by the code lists.
      const double pcs = pujc || inList(ope, cenik) ? r.t : 0.0;
      const double rab = !pujc && inList(ope, obchodni) ? r.t : 0.0;
      const double slp = !pujc && inList(ope, mnozstevni) ? r.t : 0.0;
      const double pom = !pujc && inList(ope, specialni) ? r.t : 0.0;

      pripisRadek(obs, linky, sor, doklad, {kav, ind, rate, r, pcs, rab, slp, pom},
                  !pujc && !dobropis && !inList(ope, cenik), pujc, dobropis);
    }

    zapisSouctyDoHlavicky(pujc, dobropis, typ, doklad, s, zpravy);
    return true;
  } catch (const db::Error& e) {
    if (obs.state() == db::Dataset::State::Edit || obs.state() == db::Dataset::State::Insert)
      obs.cancel();
    *duvod = e.message();
  } catch (const std::exception& e) {
    if (obs.state() == db::Dataset::State::Edit || obs.state() == db::Dataset::State::Insert)
      obs.cancel();
    *duvod = db::reasonOf(e);
  }
  if (davka) davka->close();  // stopped inside a document: opened again at the next one
  return false;
}

// Totals written straight into the header that is being edited, only
// when it is this document's header.
void TData::zapisSouctyDoHlavicky(bool pujc, bool dobropis, int typ, const QString& doklad,
                                  soucty::Soucty& s, Zpravy* zpravy) {
  if (dobropis) {
    if (headerEdited(ffDobropisy, false) && headerOf(ffDobropisy, doklad)) {
      odectiSlevy(doklad, s, soucty::Odpocet::PriNacteni);
      zapisZObsahu(ffDobropisy, s, true);
      ohlas(s, doklad, zpravy);
    }
  } else if (typ == 5) {
    if (headerEdited(ffFaktury, false) && headerOf(ffFaktury, doklad)) {
      if (!pujc) odectiSlevy(doklad, s, soucty::Odpocet::PriNacteni);
      zapisZObsahu(ffFaktury, s, !pujc);
      ohlas(s, doklad, zpravy);
    }
  } else if (!pujc && typ == 8) {
    // A job invoice adds up the documents it is made of.
    if (headerEdited(ffFakZakazky, true)) {
      prictiKZakazce(ffFakZakazky, s, true);
      ohlas(s, doklad, zpravy);
    }
  } else if (!pujc && typ == 9) {
    if (headerEdited(ffFakZakInt, true)) {
      prictiKZakazce(ffFakZakInt, s, false);
      ohlas(s, doklad, zpravy);
    }
  }
}

// The discount rows of an invoice or credit note (FAS0001) taken off the
// totals, on the batch's cursor or one of the routine's own.
void TData::odectiSlevy(const QString& doklad, soucty::Soucty& s, soucty::Odpocet o) {
  db::Table* davka = kurzorDavky(QStringLiteral("FAS"), QStringLiteral("DO1"));
  std::optional<db::Table> vlastni;
  if (!davka) {
    vlastni.emplace(db_, QStringLiteral("FAS"));
    hlaseni::Otevrena(*vlastni, QStringLiteral("DO1"));
  }
  db::Table& fas = davka ? *davka : *vlastni;
  const soucty::Sazby sazby = soucty::Sazby::Z(*this);
  fas.setRange({doklad}, {doklad});  // on its first row
  for (; !fas.eof(); fas.next())
    s.odecti(sazby, TypCenDph,
             {fas["FAS_SLE"].asFloat(), fas["FAS_DAN"].asFloat(), fas["FAS_DPH"].asBoolean(),
              fas["FAS_ROZ"].asBoolean(), fas["FAS_NAZ"].asString()},
             o);
}

// ---- header totals

namespace {
// The totals handed back through the output arguments of HlaHod and
// HlaHodPujc, and what the computation has to say.
bool vydej(bool ok, const TData::SouctyHlavicky& s, const QString& duvod, double& nakupCelkem,
           double& celkem, double& zaklad22, double& zaklad05, double& zaklad00, double& dan22,
           double& dan05, double& zaokrouhleni, double* financniSlevy, Zpravy* zpravy) {
  nakupCelkem = s.nakup;
  celkem = s.celkem;
  zaklad22 = s.z22;
  zaklad05 = s.z05;
  zaklad00 = s.z00;
  dan22 = s.d22;
  dan05 = s.d05;
  zaokrouhleni = s.zaokrouhleni;
  if (financniSlevy) *financniSlevy = s.financni;
  if (!ok) {
    Ohlas(zpravy, Zpravy::Druh::Chyba, duvod);
    return false;
  }
  Ohlas(zpravy, Zpravy::Druh::Varovani, s.mimo);
  return true;
}

// The kind of a number asked for: a number of no kind computes nothing.
bool totalsOf(TData& d, bool pujc, const QString& doklad, int druh, TData::SouctyHlavicky& s,
              QString& duvod) {
  const std::optional<soucty::Druh> k = soucty::DruhDokladu(druh);
  return k && d.headerTotals(pujc, doklad, *k, s, &duvod);
}
}  // namespace

bool TData::HlaHod(const QString& doklad, int druh, double& nakupCelkem, double& celkem,
                   double& zaklad22, double& zaklad05, double& zaklad00, double& dan22,
                   double& dan05, double& zaokrouhleni, double& financniSlevy,
                   Zpravy* zpravy) {
  SouctyHlavicky s;
  QString duvod;
  const bool ok = totalsOf(*this, false, doklad, druh, s, duvod);
  return vydej(ok, s, duvod, nakupCelkem, celkem, zaklad22, zaklad05, zaklad00, dan22, dan05,
               zaokrouhleni, &financniSlevy, zpravy);
}

bool TData::HlaHodPujc(const QString& doklad, int druh, double& nakupCelkem, double& celkem,
                       double& zaklad22, double& zaklad05, double& zaklad00, double& dan22,
                       double& dan05, double& zaokrouhleni, Zpravy* zpravy) {
  // Cleared as by HlaHod, so that a kind without totals or rows that cannot
  // be read never hands back the caller's old rounding difference.
  SouctyHlavicky s;
  QString duvod;
  const bool ok = totalsOf(*this, true, doklad, druh, s, duvod);
  return vydej(ok, s, duvod, nakupCelkem, celkem, zaklad22, zaklad05, zaklad00, dan22, dan05,
               zaokrouhleni, nullptr, zpravy);
}

bool TData::fillKind(bool pujc, const QString& doklad, soucty::Druh druh, QString* duvod) {
  using soucty::Druh;
  // What a filler says of a header it writes is said by the totals.
  auto stock = [&](const pohyby::KodyDokladu& k, int typ) {
    return fillStockDoc(false, false, doklad, k.cenik, k.specialni, k.mnozstevni, k.obchodni, typ,
                        duvod, nullptr);
  };
  switch (druh) {
    case Druh::Uctenka: return stock(pohyby::KodyUctenky, 5);
    case Druh::Dobropis: {
      const pohyby::KodyDokladu& k = pohyby::KodyDobropisu;
      return fillStockDoc(false, true, doklad, k.cenik, k.specialni, k.mnozstevni, k.obchodni, 0,
                          duvod, nullptr);
    }
    default: break;
  }
  const int typ = int(druh);  // the filler's types of these kinds are their numbers
  if (pujc) return fillStockDoc(true, false, doklad, {}, {}, {}, {}, typ, duvod, nullptr);
  switch (druh) {
    case Druh::Prijemka: return stock({pohyby::OpePrijem, {}, {}, {}}, typ);
    case Druh::Vydejka: return stock({pohyby::OpeVydej, {}, {}, {}}, typ);
    case Druh::Dodavka: return stock({pohyby::OpeDodavka, {}, {}, {}}, typ);
    default: return stock(pohyby::KodyFaktury, typ);
  }
}

namespace {
// The totals of a document finished by the rules of its kind.
TData::SouctyHlavicky hotoveSoucty(const soucty::Soucty& s, const soucty::Pravidla& pravidla,
                                   const QString& doklad) {
  TData::SouctyHlavicky v;
  const soucty::Zaokrouhleni z = soucty::Dokonci(pravidla.dokonceni, s);
  v.nakup = s.nca;
  v.celkem = z.celkem;
  v.z22 = s.z22;
  v.z05 = s.z05;
  v.z00 = s.z00;
  v.d22 = s.d22;
  v.d05 = s.d05;
  v.zaokrouhleni = z.rozdil;
  v.financni = s.financni;
  v.prubezne = s.cuh;
  v.sazbyMimo = s.sazbyMimo;
  v.mimo = s.varovani(doklad);
  return v;
}
}  // namespace

bool TData::headerTotals(bool pujc, const QString& doklad, soucty::Druh druh,
                         SouctyHlavicky& vysledek, QString* duvodOut) {
  vysledek = SouctyHlavicky();
  QString zadny;
  QString& duvod = duvodOut ? *duvodOut : zadny;
  duvod.clear();
  const soucty::Pravidla pravidla = soucty::PravidlaDruhu(pujc, druh);
  try {
    DokladObsah.open();
    DokladObsah.emptyTable();
  } catch (const std::exception& e) {
    duvod = db::reasonOf(e);
    return false;
  }
  if (!fillKind(pujc, doklad, druh, &duvod)) return false;

  try {
    soucty::Soucty s =
        soucty::ZObsahu(DokladObsah, soucty::Sazby::Z(*this), TypCenDph, pravidla.trideni);
    if (soucty::SeSlevami(pravidla.dokonceni))
      odectiSlevy(doklad, s, soucty::Odpocet::PriRekonstrukci);
    vysledek = hotoveSoucty(s, pravidla, doklad);
    return true;
  } catch (const db::Error& e) {
    duvod = e.message();
  } catch (const std::exception& e) {
    duvod = db::reasonOf(e);
  }
  vysledek = SouctyHlavicky();
  return false;
}

namespace {
// A sale line of a document as the list's sums read it: its card and
// variant as UTF-8 bytes (whose order is the order of their code points).
struct RadekRozsahu {
  std::string kav, ind;
  int r = 0;  // its row among the lines read
};

std::string_view pohled(QByteArrayView v) { return {v.data(), size_t(v.size())}; }

// The rows of the documents in the order of their first rows: per row its
// document (by its place in `doklady`), looked up once per change of number.
void dokladyRadku(const db::Table::Lines& radky, std::vector<QString>& doklady,
                  std::vector<int>& od, std::vector<int>& poradi) {
  const int n = radky.size();
  std::vector<int> dokladu(size_t(n), 0);
  std::unordered_map<std::string, int> mista;
  mista.reserve(size_t(n) / 2 + 1);
  QByteArray scratch;
  std::string posledni;
  int d = -1;
  for (int r = 0; r < n; ++r) {
    const QByteArrayView cislo = radky.utf8At(r, 0, scratch);
    if (d < 0 || pohled(cislo) != posledni) {
      posledni.assign(cislo.data(), size_t(cislo.size()));
      const auto [it, novy] = mista.try_emplace(posledni, int(doklady.size()));
      if (novy) doklady.push_back(QString::fromUtf8(cislo));
      d = it->second;
    }
    dokladu[size_t(r)] = d;
  }
  // Each document's rows together (as the store found them within it).
  od.assign(doklady.size() + 1, 0);
  for (int x : dokladu) ++od[size_t(x) + 1];
  for (size_t i = 1; i < od.size(); ++i) od[i] += od[i - 1];
  poradi.assign(size_t(n), 0);
  std::vector<int> dalsi(od.begin(), od.end() - 1);
  for (int r = 0; r < n; ++r) poradi[size_t(dalsi[size_t(dokladu[size_t(r)])]++)] = r;
}

// Card, then variant, as the content table's index orders them (texts by
// their code points, as their UTF-8 bytes compare).
int porovnejKarty(const RadekRozsahu& a, const RadekRozsahu& b) {
  const int k = a.kav.compare(b.kav);
  return k != 0 ? k : a.ind.compare(b.ind);
}
}  // namespace

bool TData::HlaHodPujcRozsahu(soucty::Druh druh, const QString& od, const QString& do_,
                              SouctyRozsahu& out, QString* duvod, QHash<QString, double>* placeno) {
  out = SouctyRozsahu();
  if (placeno) placeno->clear();
  const int typ = int(druh);
  const QString kod = KodyDokladuPujc(typ);
  // The kinds whose rows are the rental-store journal's rows of one code
  // (a code fills its field, so the stored code is the code itself).
  if (druh == soucty::Druh::Uctenka || druh == soucty::Druh::Dobropis || kod.isEmpty()) {
    if (duvod) *duvod = QStringLiteral("Není definován typ");
    return false;
  }
  const soucty::Pravidla pravidla = soucty::PravidlaDruhu(true, druh);
  const soucty::Sazby sazby = soucty::Sazby::Z(*this);
  try {
    db::Table den(db_, QStringLiteral("DEP"));
    hlaseni::Otevrena(den, QStringLiteral("DOK"));
    std::optional<db::Table> vyp;
    if (placeno) {
      vyp.emplace(db_, QStringLiteral("VYP"));
      hlaseni::Otevrena(*vyp, QStringLiteral("Do1"));
    }
    // The kind's rows of the span as they are stored, none summed by the
    // store: the totals add each line's own figures. A line of one row
    // adds its values whatever its pieces, so they are not read.
    std::vector<db::Table::RangeRead> cteni{
        {den, {od}, {do_},
         {QStringLiteral("DEN_DOK"), QStringLiteral("DEN_KAV"), QStringLiteral("DEN_IND")},
         {QStringLiteral("DEN_DAN"), QStringLiteral("DEN_HPC"), QStringLiteral("DEN_HNC")},
         {{QStringLiteral("DEN_OPE"), kod}}, true}};
    if (placeno) cteni.push_back(platbyRozsahu(*vyp, od, do_));
    std::vector<db::Table::RangeAnswer> odpovedi = db::Table::readRanges(cteni);
    const db::Table::Lines& radky = odpovedi[0].lines;
    if (placeno) *placeno = platbyFaktur(odpovedi[1].groups);
    std::vector<QString> doklady;
    std::vector<int> zacatky, poradi;
    dokladyRadku(radky, doklady, zacatky, poradi);
    // The groups of the rates met (a list has a few).
    std::vector<std::pair<double, soucty::Skupina>> skupiny;
    auto skupina = [&](double rate) {
      for (const auto& [r, g] : skupiny)
        if (r == rate) return g;
      skupiny.emplace_back(rate, sazby.skupina(rate, pravidla.trideni));
      return skupiny.back().second;
    };
    QByteArray scratch;
    std::vector<RadekRozsahu> cast;  // the lines of one document (their texts' memory kept)
    std::vector<const RadekRozsahu*> serazene;
    out.doklady.reserve(qsizetype(doklady.size()));
    for (size_t d = 0; d < doklady.size(); ++d) {
      const int prvni = zacatky[d], pocet = zacatky[d + 1] - prvni;
      if (cast.size() < size_t(pocet)) cast.resize(size_t(pocet));
      serazene.clear();
      for (int i = 0; i < pocet; ++i) {
        RadekRozsahu& l = cast[size_t(i)];
        l.r = poradi[size_t(prvni + i)];
        const QByteArrayView kav = radky.utf8At(l.r, 1, scratch);
        l.kav.assign(kav.data(), size_t(kav.size()));
        const QByteArrayView ind = radky.utf8At(l.r, 2, scratch);
        l.ind.assign(ind.data(), size_t(ind.size()));
        // Sorted as they come: a document has a few lines.
        auto at = serazene.end();
        while (at != serazene.begin() && porovnejKarty(**(at - 1), l) > 0) --at;
        serazene.insert(at, &l);
      }
      // The rebuild adds one line per card and variant in their order; a
      // card and variant of several rows (joined into lines by their rates
      // and prices), or a line of no rate group (named by the warning):
      // the document is rebuilt from its lines.
      bool mimo = false;
      for (size_t i = 0; i < serazene.size() && !mimo; ++i)
        mimo = (i > 0 && porovnejKarty(*serazene[i - 1], *serazene[i]) == 0) ||
               skupina(radky.numberAt(serazene[i]->r, 0)) == soucty::Skupina::Zadna;
      const QString& doklad = doklady[d];
      if (mimo) {
        out.jednotlive.insert(doklad);
        continue;
      }
      soucty::Soucty s;
      for (const RadekRozsahu* l : serazene) {
        const double rate = radky.numberAt(l->r, 0);
        RowValues r;
        rowValues(typ, true, 0.0, radky.numberAt(l->r, 1), radky.numberAt(l->r, 2), rate, TypCenDph, r);
        s.pridej(sazby, TypCenDph, r.t, r.n, rate, QString(), pravidla.trideni);
      }
      out.doklady.insert(doklad, hotoveSoucty(s, pravidla, doklad));
    }
    return true;
  } catch (const db::Error& e) {
    if (duvod) *duvod = e.message();
  } catch (const std::exception& e) {
    if (duvod) *duvod = db::reasonOf(e);
  }
  out = SouctyRozsahu();
  if (placeno) placeno->clear();
  return false;
}

// ---- restricting a line table to one document

namespace {
bool restrictLines(db::Table& t, const QVariantList& from, const QVariantList& to,
                   QString* duvod) {
  try {
    if (!t.active() && !t.open()) {
      if (duvod) *duvod = hlaseni::NelzeOtevrit(t.tableName(), t.lastError());
      return false;
    }
    if (t.indexName().isEmpty()) t.setIndex(QStringLiteral("DO1"));
    t.setRange(from, to);
    t.first();
    return true;
  } catch (const db::Error& e) {
    if (duvod) *duvod = e.message();
    return false;
  }
}
}  // namespace

bool TData::GetDokladObjed(const QString& doklad, QString* duvod) {
  return restrictLines(ffObjPol, {doklad}, {doklad}, duvod);
}

bool TData::GetDokladBlokace(const QString& doklad, QString* duvod) {
  return restrictLines(ffBlokacePolozky, {doklad}, {doklad}, duvod);
}

bool TData::GetDokladInventura(const QString& doklad, QString* duvod) {
  return restrictLines(ffInvePol, {doklad, QStringLiteral("000000")},
                       {doklad, QStringLiteral("Z99999")}, duvod);
}
