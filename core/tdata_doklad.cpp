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

// Totals of a document by VAT group while its rows are read, and the lines
// whose rate fits no group.
struct TData::DokladSoucty {
  double nakup = 0, hrube = 0;
  double z22 = 0, d22 = 0, z05 = 0, d05 = 0, z00 = 0;
  double financni = 0;
  double nezarazeno = 0;  // amounts in no group
  QStringList nezarazene;
  QList<double> sazbyMimo;  // their rates, each once

  enum class Skupina { Zakladni, Snizena, Nulova, Zadna };

  static Skupina skupina(const TData& d, double rate) {
    const int r = TData::CelaSazba(rate);
    if (d.JeZakladniSazba(r)) return Skupina::Zakladni;
    if (d.JeSnizenaSazba(r)) return Skupina::Snizena;
    if (d.JeNulovaSazba(r)) return Skupina::Nulova;
    return Skupina::Zadna;
  }

  void doSkupiny(Skupina g, double zaklad, double dan) {
    switch (g) {
      case Skupina::Zakladni: z22 += zaklad, d22 += dan; break;
      case Skupina::Snizena: z05 += zaklad, d05 += dan; break;
      case Skupina::Nulova: z00 += zaklad; break;
      case Skupina::Zadna: break;
    }
  }

  void nezarazena(const QString& co, double rate, double castka) {
    nezarazeno += castka;
    if (!sazbyMimo.contains(rate)) sazbyMimo << rate;
    nezarazene << QStringLiteral("%1: sazba %2 %, částka %3")
                      .arg(co, text::Format::floatToStr(rate), text::Format::money(castka));
  }

  // A line (or a discount, with negative amounts) by the VAT predicates.
  void pridej(const TData& d, double rate, double zaklad, double dan, const QString& co) {
    const Skupina g = skupina(d, rate);
    if (g == Skupina::Zadna) nezarazena(co, rate, zaklad + dan);
    else doSkupiny(g, zaklad, dan);
  }

  double skupiny() const { return z00 + z22 + z05 + d05 + d22; }

  void zapis(db::Table& h) {
    h["HLA_NCA"] = nakup;
    soucty::ZapisSkupiny(h, z00, z05, z22, d05, d22);
  }
  // Invoice and credit note: the gross total less the financial discounts.
  void zapisFakturu(db::Table& h) {
    h["HLA_CUH"] = hrube - financni;
    h["HLA_SBD"] = financni;
    zapis(h);
  }
  void zapisPujc(db::Table& h) {
    h["HLA_CUH"] = hrube;
    zapis(h);
  }
  // Job invoices collect the totals of several documents.
  void pricti(db::Table& h, bool sDph) {
    h["HLA_CUH"] = h["HLA_CUH"].asFloat() + (sDph ? hrube : z00 + z22 + z05);
    h["HLA_NCA"] = h["HLA_NCA"].asFloat() + nakup;
    h["HLA_Z00"] = h["HLA_Z00"].asFloat() + z00;
    h["HLA_Z22"] = h["HLA_Z22"].asFloat() + z22;
    h["HLA_Z05"] = h["HLA_Z05"].asFloat() + z05;
    h["HLA_D22"] = h["HLA_D22"].asFloat() + d22;
    h["HLA_D05"] = h["HLA_D05"].asFloat() + d05;
  }

  // The warning about the lines of no group; empty when there are none.
  QString mimo(const QString& doklad) const {
    if (nezarazene.isEmpty()) return QString();
    return QStringLiteral("Doklad %1: sazba DPH těchto položek neodpovídá žádné sazbě DPH dokladu. "
                          "Jejich částka je v celkové částce dokladu, ale v žádném základu ani "
                          "DPH:\n")
               .arg(doklad.trimmed()) +
           nezarazene.join(QLatin1Char('\n'));
  }
  void ohlas(const QString& doklad, Zpravy* zpravy) {
    Ohlas(zpravy, Zpravy::Druh::Varovani, mimo(doklad));
    nezarazene.clear();
  }
};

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
      r.d = r.v * rate / 100.0;
      r.t = typCen == 2 ? r.v + r.d : r.v;
      return true;
    case 3:
      r.q = kus, r.v = hpc, r.n = hnc;
      r.d = r.n * rate / 100.0;  // VAT of a delivery is on the purchase value
      r.t = typCen == 2 ? r.v + r.v * rate / 100.0 : r.v;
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
  r.d = r.v * rate / 100.0;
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
  // A few rows forward at most: a document farther on is searched by key.
  constexpr int kKroku = 64;
  for (int i = 0; i < kKroku && !t.eof(); ++i) {
    const int c = t.value(pole).toString().compare(doklad);
    // Its first row: the walks of the batch stop only on a row of another
    // document (an interrupted one closes the cursor).
    if (c == 0) return;
    if (c > 0) break;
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
  DokladSoucty s;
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
    {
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
          r.d = r.v * rate / 100.0;
          r.t = TypCenDph == 2 ? r.v + r.d : r.v;
        } else if (!rowValues(typ, pujc, kus, hpc, hnc, rate, TypCenDph, r)) {
          Ohlas(zpravy, Zpravy::Druh::Informace, QStringLiteral("Není definován typ"));
          r = RowValues();
        }
        if (souhrn) {
          s.nakup += r.n;
          s.hrube += r.v + r.v * rate / 100.0;
          s.pridej(*this, rate, r.v, r.d, QStringLiteral("Karta %1/%2").arg(kav, ind));
        }

        // The parts of the line total by the code lists.
        const double pcs = pujc || inList(ope, cenik) ? r.t : 0.0;
        const double rab = !pujc && inList(ope, obchodni) ? r.t : 0.0;
        const double slp = !pujc && inList(ope, mnozstevni) ? r.t : 0.0;
        const double pom = !pujc && inList(ope, specialni) ? r.t : 0.0;

        const bool sKusy = nonZero(r.q);
        const double cena = sKusy ? r.v / r.q : 0.0;
        const bool castRadku = !pujc && !dobropis && !inList(ope, cenik);
        if (const RadkyDokladu::Radek* radek = linky.najdi(kav, ind, rate, sKusy, cena, castRadku);
            radek && obs.gotoBookmark(radek->misto)) {
          obs.edit();
          obs["DOK_KUS"] = obs["DOK_KUS"].asFloat() + r.q;
          obs["DOK_PCC"] = obs["DOK_PCC"].asFloat() + r.t;
          obs["DOK_PCS"] = obs["DOK_PCS"].asFloat() + pcs;
          if (!pujc) {
            obs["DOK_RAB"] = obs["DOK_RAB"].asFloat() + rab;
            obs["DOK_SLP"] = obs["DOK_SLP"].asFloat() + slp;
            obs["DOK_POM"] = obs["DOK_POM"].asFloat() + pom;
          }
          obs["DOK_NCC"] = obs["DOK_NCC"].asFloat() + r.n;
          obs["DOK_DPH"] = obs["DOK_DPH"].asFloat() + r.d;
        } else {
          obs.append();
          obs["DOK_KAV"] = kav;
          obs["DOK_IND"] = ind;
          obs["DOK_PCC"] = r.t;
          obs["DOK_PCS"] = pcs;
          if (!pujc) {
            obs["DOK_RAB"] = rab;
            obs["DOK_SLP"] = slp;
            obs["DOK_POM"] = pom;
          }
          obs["DOK_NCC"] = r.n;
          obs["DOK_KUS"] = r.q;
          obs["DOK_DAN"] = rate;
          obs["DOK_DPH"] = r.d;
          obs["DOK_CIS"] = doklad;
          if (sor) {
            const bool card = sor->findKey({kav});
            obs["DOK_NAZ"] =
                card ? (*sor)["SOR_NAC"].asString() : QStringLiteral("Sortiment ") + kav;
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
        if (novy) linky.pridej(kav, ind, {obs.bookmark(), rate, sKusy, cena});
      }
    }

    // Totals written straight into the header that is being edited, only
    // when it is this document's header.
    if (dobropis) {
      if (headerEdited(ffDobropisy, false) && headerOf(ffDobropisy, doklad)) {
        applyInvoiceDiscounts(doklad, s);
        s.zapisFakturu(ffDobropisy);
        s.ohlas(doklad, zpravy);
      }
    } else if (typ == 5) {
      if (headerEdited(ffFaktury, false) && headerOf(ffFaktury, doklad)) {
        if (pujc) {
          s.zapisPujc(ffFaktury);
        } else {
          applyInvoiceDiscounts(doklad, s);
          s.zapisFakturu(ffFaktury);
        }
        s.ohlas(doklad, zpravy);
      }
    } else if (!pujc && typ == 8) {
      // A job invoice adds up the documents it is made of.
      if (headerEdited(ffFakZakazky, true)) {
        s.pricti(ffFakZakazky, true);
        s.ohlas(doklad, zpravy);
      }
    } else if (!pujc && typ == 9) {
      if (headerEdited(ffFakZakInt, true)) {
        s.pricti(ffFakZakInt, false);
        s.ohlas(doklad, zpravy);
      }
    }
    return true;
  } catch (const db::Error& e) {
    if (obs.state() == db::Dataset::State::Edit || obs.state() == db::Dataset::State::Insert)
      obs.cancel();
    *duvod = e.message();
  } catch (const std::exception& e) {
    if (obs.state() == db::Dataset::State::Edit || obs.state() == db::Dataset::State::Insert)
      obs.cancel();
    *duvod = QString::fromLocal8Bit(e.what());
  }
  if (davka) davka->close();  // stopped inside a document: opened again at the next one
  return false;
}

// The discount rows of an invoice or credit note (FAS0001) taken off the
// totals: discounts with VAT by their rate group, the others as financial
// discounts; rows split into the lines are already in them.
void TData::applyInvoiceDiscounts(const QString& doklad, DokladSoucty& s) {
  db::Table fas(db_, QStringLiteral("FAS"));
  if (!fas.open()) throw db::Error(QStringLiteral("Tabulku %1 nelze otevřít: %2")
                                       .arg(fas.tableName(), fas.lastError()));
  fas.setIndex(QStringLiteral("DO1"));
  fas.setRange({doklad}, {doklad});
  for (fas.first(); !fas.eof(); fas.next()) {
    const bool sDph = fas["FAS_DPH"].asBoolean(), rozpis = fas["FAS_ROZ"].asBoolean();
    const double sleva = fas["FAS_SLE"].asFloat(), rate = fas["FAS_DAN"].asFloat();
    if (rozpis) continue;
    if (!sDph) {
      s.financni += sleva;
      continue;
    }
    double zaklad, dan;
    if (TypCenDph == 2) {
      zaklad = sleva / (rate / 100.0 + 1.0);
      dan = sleva - zaklad;
    } else {
      zaklad = sleva;
      dan = rate * sleva / 100.0;
    }
    s.hrube -= zaklad + dan;
    s.pridej(*this, rate, -zaklad, -dan,
             QStringLiteral("Sleva %1").arg(fas["FAS_NAZ"].asString().trimmed()));
  }
}

// ---- header totals

namespace {
enum class Skupiny { A, B, C };           // rate groups of the kinds
// R5: as R2, but the total in whole crowns half to even, as the credit-note
// window finishes it, so that a rebuilt total is the window's.
enum class Zaokrouhleni { Zadne, R1, R2, R3, R4, R5 };
}  // namespace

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
}  // namespace

bool TData::HlaHod(const QString& doklad, int druh, double& nakupCelkem, double& celkem,
                   double& zaklad22, double& zaklad05, double& zaklad00, double& dan22,
                   double& dan05, double& zaokrouhleni, double& financniSlevy,
                   Zpravy* zpravy) {
  SouctyHlavicky s;
  QString duvod;
  const bool ok = headerTotals(false, doklad, druh, s, &duvod);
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
  const bool ok = headerTotals(true, doklad, druh, s, &duvod);
  return vydej(ok, s, duvod, nakupCelkem, celkem, zaklad22, zaklad05, zaklad00, dan22, dan05,
               zaokrouhleni, nullptr, zpravy);
}

bool TData::headerTotals(bool pujc, const QString& doklad, int druh, SouctyHlavicky& vysledek,
                         QString* duvodOut) {
  vysledek = SouctyHlavicky();
  QString zadny;
  QString& duvod = duvodOut ? *duvodOut : zadny;
  duvod.clear();

  const QString specialniFaktura = pohyby::OpeSlevaSpecialni;
  const QString& prodej = pohyby::OpeProdej;
  const QString special = QStringLiteral("104");  // the cash receipt's special discount
  std::function<bool()> fill;
  Skupiny skupiny = Skupiny::B;
  Zaokrouhleni zaok = Zaokrouhleni::R1;
  auto stock = [&](const QString& cenik, const QString& specialni, const QString& mnozstevni,
                   const QString& obchodni, int typ) {
    // What a filler says of a header it writes is said by the totals.
    return fillStockDoc(false, false, doklad, cenik, specialni, mnozstevni, obchodni, typ, &duvod,
                        nullptr);
  };
  auto uctenka = [&] {
    return stock(prodej, special, pohyby::OpeSlevaMnozstevni, pohyby::OpeSlevaObchodni, 5);
  };
  auto dobropis = [&] {
    return fillStockDoc(false, true, doklad, pohyby::OpeDobropis,
                        pohyby::OpeDobropisSlevaSpecialni, pohyby::OpeDobropisSleva,
                        pohyby::OpeSlevaObchodni, 0, &duvod, nullptr);
  };
  auto rental = [&](int typ) {
    return fillStockDoc(true, false, doklad, {}, {}, {}, {}, typ, &duvod, nullptr);
  };
  if (!pujc) {
    switch (druh) {
      case 1:
        fill = [&] { return stock(pohyby::OpePrijem, {}, {}, {}, 1); };
        skupiny = Skupiny::A;
        break;
      case 2:
        fill = [&] { return stock(pohyby::OpeVydej, {}, {}, {}, 2); };
        skupiny = Skupiny::A;
        break;
      case 3:
        fill = [&] { return stock(pohyby::OpeDodavka, {}, {}, {}, 3); };
        skupiny = Skupiny::C;
        zaok = Zaokrouhleni::Zadne;
        break;
      case 5:
        fill = [&] {
          return stock(prodej, specialniFaktura, pohyby::OpeSlevaMnozstevni,
                       pohyby::OpeSlevaObchodni, 5);
        };
        zaok = Zaokrouhleni::R2;
        break;
      case 6:
        fill = uctenka;
        zaok = Zaokrouhleni::R3;
        break;
      case 7:
        fill = dobropis;
        zaok = Zaokrouhleni::R5;
        break;
      default:
        return false;
    }
  } else {
    switch (druh) {
      case 1:
      case 2:
      case 5:
        fill = [&, druh] { return rental(druh); };
        zaok = druh == 5 ? Zaokrouhleni::R4 : Zaokrouhleni::R1;
        break;
      case 3:
        fill = [&] { return rental(3); };
        skupiny = Skupiny::C;
        zaok = Zaokrouhleni::Zadne;
        break;
      case 6:
        fill = uctenka;
        break;
      case 7:
        fill = dobropis;
        zaok = Zaokrouhleni::R4;
        break;
      default:
        return false;
    }
  }

  DokladSoucty s;
  double total = 0, zaokrouhleni = 0, financniSlevy = 0;
  try {
    DokladObsah.open();
    DokladObsah.emptyTable();
  } catch (const std::exception& e) {
    duvod = QString::fromLocal8Bit(e.what());
    return false;
  }
  if (!fill()) return false;

  try {
    for (DokladObsah.first(); !DokladObsah.eof(); DokladObsah.next()) {
      const double p = DokladObsah["DOK_PCC"].asFloat();
      const double r = DokladObsah["DOK_DAN"].asFloat();
      const double ncc = DokladObsah["DOK_NCC"].asFloat();
      const QString co = QStringLiteral("Karta %1/%2").arg(DokladObsah["DOK_KAV"].asString(),
                                                          DokladObsah["DOK_IND"].asString());
      double net, gross;
      if (TypCenDph == 2) {
        gross = p;
        net = p / (r / 100.0 + 1.0);
      } else {
        net = p;
        gross = p + r * p / 100.0;
      }
      s.nakup += ncc;
      total += gross;
      if (skupiny == Skupiny::C) {
        const auto g = DokladSoucty::skupina(*this, r);
        if (g == DokladSoucty::Skupina::Zadna) s.nezarazena(co, r, gross);
        else s.doSkupiny(g, ncc, ncc / 100.0 * r);
        continue;
      }
      DokladSoucty::Skupina g;
      if (skupiny == Skupiny::A) {
        // The plain receipt and issue know only the current reduced and
        // zero rates.
        if (JeZakladniSazba(CelaSazba(r))) g = DokladSoucty::Skupina::Zakladni;
        else if (r == SazbaDphSnizena) g = DokladSoucty::Skupina::Snizena;
        else if (r == SazbaDphNulova) g = DokladSoucty::Skupina::Nulova;
        else g = DokladSoucty::Skupina::Zadna;
      } else {
        g = DokladSoucty::skupina(*this, r);
      }
      if (g == DokladSoucty::Skupina::Zadna) s.nezarazena(co, r, gross);
      else s.doSkupiny(g, net, gross - net);
    }

    switch (zaok) {
      case Zaokrouhleni::Zadne:
        zaokrouhleni = 0;
        break;
      case Zaokrouhleni::R1:
      case Zaokrouhleni::R4:
        zaokrouhleni = text::roundHalfEven(total, 0) - (s.skupiny() + s.nezarazeno);
        if (zaok == Zaokrouhleni::R4) total += zaokrouhleni;
        break;
      case Zaokrouhleni::R3: {
        const double r = ZaokrNaPolovinu(total);
        zaokrouhleni = r - (s.skupiny() + s.nezarazeno);
        total = r;
        break;
      }
      case Zaokrouhleni::R2:
      case Zaokrouhleni::R5: {
        db::Table* davka = kurzorDavky(QStringLiteral("FAS"), QStringLiteral("DO1"));
        std::optional<db::Table> vlastni;
        if (!davka) {
          vlastni.emplace(db_, QStringLiteral("FAS"));
          hlaseni::Otevrena(*vlastni, QStringLiteral("DO1"));
        }
        db::Table& fas = davka ? *davka : *vlastni;
        fas.setRange({doklad}, {doklad});  // on its first row
        for (; !fas.eof(); fas.next()) {
          const bool sDph = fas["FAS_DPH"].asBoolean(), rozpis = fas["FAS_ROZ"].asBoolean();
          const double sleva = fas["FAS_SLE"].asFloat(), rate = fas["FAS_DAN"].asFloat();
          if (!sDph) {
            s.financni += sleva;
            continue;
          }
          if (rozpis) continue;  // already in the lines
          double h, v;
          if (TypCenDph == 2) {
            v = ZaokrNahoruDesetiny(sleva - sleva / (rate / 100.0 + 1.0));
            h = sleva - v;
          } else {
            h = sleva;
            v = ZaokrNahoruDesetiny(rate * sleva / 100.0);
          }
          s.pridej(*this, rate, -h, -v,
                   QStringLiteral("Sleva %1").arg(fas["FAS_NAZ"].asString().trimmed()));
        }
        const double t = s.skupiny() + s.nezarazeno - s.financni;
        total = zaok == Zaokrouhleni::R5 ? text::roundHalfEven(t, 0) : ZaokrNahoruCele(t);
        zaokrouhleni = total - t;
        // 0.1 + 0.2 style remainders are no rounding difference.
        if (zaokrouhleni < 1e-9 && zaokrouhleni > -1e-9) zaokrouhleni = 0;
        financniSlevy = s.financni;
        break;
      }
    }
  } catch (const db::Error& e) {
    duvod = e.message();
    return false;
  } catch (const std::exception& e) {
    duvod = QString::fromLocal8Bit(e.what());
    return false;
  }

  vysledek.nakup = s.nakup;
  vysledek.celkem = total;
  vysledek.z22 = s.z22;
  vysledek.z05 = s.z05;
  vysledek.z00 = s.z00;
  vysledek.d22 = s.d22;
  vysledek.d05 = s.d05;
  vysledek.zaokrouhleni = zaokrouhleni;
  vysledek.financni = financniSlevy;
  vysledek.sazbyMimo = s.sazbyMimo;
  vysledek.mimo = s.mimo(doklad);
  return true;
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
