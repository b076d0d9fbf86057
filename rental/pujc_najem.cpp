// The rental charge: the rent of a card at a customer site, of every rental
// account of a site (the rental invoices) and of one card over all sites
// (the rent reports), from the loan history by the walk of rental/najem.h.

#include <QDir>
#include <QHash>
#include <array>
#include <exception>
#include <memory>
#include <optional>

#include "core/soucty_dokladu.h"
#include "platform/db/readtx.h"
#include "platform/mem/keyhash.h"
#include "platform/os/system.h"
#include "platform/text/rounding.h"
#include "rental/tdatapujc.h"

namespace {

// Columns of the history table, looked up once per computation.
struct Sloupce {
  int dat, kav, dok, ope, kus, odb, pob, hmo, cmn, man;
  explicit Sloupce(mem::MemTable& h)
      : dat(h.fieldIndex(QStringLiteral("HIS_DAT"))),
        kav(h.fieldIndex(QStringLiteral("HIS_KAV"))),
        dok(h.fieldIndex(QStringLiteral("HIS_DOK"))),
        ope(h.fieldIndex(QStringLiteral("HIS_OPE"))),
        kus(h.fieldIndex(QStringLiteral("HIS_KUS"))),
        odb(h.fieldIndex(QStringLiteral("HIS_ODB"))),
        pob(h.fieldIndex(QStringLiteral("HIS_POB"))),
        hmo(h.fieldIndex(QStringLiteral("HIS_HMO"))),
        cmn(h.fieldIndex(QStringLiteral("HIS_CMN"))),
        man(h.fieldIndex(QStringLiteral("HIS_MAN"))) {}
};

// The values of the history's current row, read in place where the table
// offers them.
class RadekHistorie {
 public:
  explicit RadekHistorie(const mem::MemTable& h) : h_(h), v_(h.currentValues()) {}
  // Valid until the next value is read.
  const QVariant& operator[](int field) const {
    if (v_) return v_->at(field);
    read_ = h_.value(field);
    return read_;
  }
  // A text read without a copy when it is held as one.
  QStringView text(int field, QString& copy) const {
    if (v_) {
      const QVariant& v = v_->at(field);
      if (v.data_ptr().typeId() == QMetaType::QString)
        return *static_cast<const QString*>(v.constData());
    }
    copy = (*this)[field].toString();
    return copy;
  }

 private:
  const mem::MemTable& h_;
  const QVariantList* v_;
  mutable QVariant read_;  // a value the table gave
};

// A value as the type the field holds, read in place when it is held as
// one (as the conversion would give it), else converted.
double jakoCislo(const QVariant& v) {
  const QVariant::Private& d = v.data_ptr();
  if (d.typeId() == QMetaType::Double && !d.is_null) return *static_cast<const double*>(d.storage());
  return v.toDouble();
}
QString jakoText(const QVariant& v) {
  const QVariant::Private& d = v.data_ptr();
  if (d.typeId() == QMetaType::QString) return *static_cast<const QString*>(d.storage());
  return v.toString();
}
QDate jakoDatum(const QVariant& v) {
  const QVariant::Private& d = v.data_ptr();
  if (d.typeId() == QMetaType::QDate && !d.is_null) return *static_cast<const QDate*>(d.storage());
  return v.toDate();
}
bool jakoPravda(const QVariant& v) {
  const QVariant::Private& d = v.data_ptr();
  if (d.typeId() == QMetaType::Bool && !d.is_null) return *static_cast<const bool*>(d.storage());
  return v.toBool();
}

najem::TPohyb pohyb(const mem::MemTable& h, const Sloupce& s) {
  const RadekHistorie r(h);
  najem::TPohyb p;
  p.datum = jakoDatum(r[s.dat]);
  p.doklad = jakoText(r[s.dok]);
  p.ope = jakoText(r[s.ope]);
  p.kusy = jakoCislo(r[s.kus]);
  p.hmotnost = jakoCislo(r[s.hmo]);
  p.cenaManipulace = jakoCislo(r[s.cmn]);
  p.manipulace = jakoPravda(r[s.man]);
  return p;
}

// A row of the customer site asked for: a history built for one site holds
// only its rows, but the walk never takes another site's.
// The customer and site are compared trimmed; theirs are trimmed once.
class NaMiste {
 public:
  NaMiste(const Sloupce& s, const QString& odberatel, const QString& pobocka)
      : s_(s), odberatel_(odberatel.trimmed()), pobocka_(pobocka.trimmed()) {}
  bool operator()(const mem::MemTable& h) const {
    const RadekHistorie r(h);
    QString odb, pob;
    return stejne(r.text(s_.odb, odb), odberatel_) && stejne(r.text(s_.pob, pob), pobocka_);
  }

 private:
  // A history built for the site holds the very texts asked with (the
  // same memory): those are equal without comparing them.
  static bool stejne(QStringView text, const QString& trimmed) {
    if (text.data() == trimmed.constData() && text.size() == trimmed.size()) return true;
    return text.trimmed() == trimmed;
  }
  const Sloupce& s_;
  QString odberatel_, pobocka_;
};

// The history in the order of the index "HIS" as "HistoriePujcky.txt"
// (whole, without waiting for the disk, as every history file). A file that
// cannot be written is reported; the charge does not depend on it.
void ulozHistorii(mem::MemTable& his, Zpravy* zpravy) {
  try {
    his.saveToTextFile(QDir(os::documentsFolder()).filePath(TDataPujc::HistorieNajmuSouboru()),
                       false);
  } catch (const db::Error& e) {
    Ohlas(zpravy, Zpravy::Druh::Chyba, e.message());
  }
}

// On its index before it opens: the first row is read once, in that order.
db::Table& otevri(db::Table& t, const char* index) {
  t.setIndex(QString::fromLatin1(index));
  if (!t.open()) throw db::Error(t.lastError());
  return t;
}

// The statement of one card at one site from its history rows.
void vypisKarty(sleva::THledaniCen& ceny, const QString& karta, const QString& cenik,
                const QDate& od, const QDate& do_, const QString& odberatel, const QString& pobocka,
                bool manipulace, const std::vector<najem::TPohyb>& radky, najem::TVypis& v) {
  v.odberatel = odberatel;
  v.pobocka = pobocka;
  v.cenik = cenik;
  v.od = od;
  v.do_ = do_;
  v.karta = ceny.Karta(karta);
  if (!v.karta.nalezena || radky.empty()) return;  // nothing to charge or print
  v.cena = ceny.Cena(v.karta, odberatel, pobocka, cenik);
  najem::Projdi(radky, od, do_, manipulace, v);
}

// How the VAT and the total of a rental invoice come out of its base.
struct Soucty {
  double pca = 0, z22 = 0, d22 = 0, fhv = 0, cuh = 0;
};

}  // namespace

// The customers, sites and prices the rent of a card reads: for one card,
// or kept for a batch of many, where each customer and site is searched
// once (the answer of the same search, not found included) and each
// customer's discount rows are read once.
class ZdrojNajmu {
 public:
  struct Odberatel {
    QString cenik;  // EXT_CEP
    double sleva = 0;  // EXT_SLE
  };

  explicit ZdrojNajmu(TData& d)
      : d_(d), ext_(d.database(), QStringLiteral("EXT")), exp_(d.database(), QStringLiteral("EXP")) {}

  // Both tables on their index "KOD"; throws db::Error when one cannot be
  // opened.
  void otevri() {
    otevri(ext_, "KOD");
    otevri(exp_, "KOD");
    stav_ = generace();
  }
  // After a write of the customers, sites or discount rows nothing found
  // before is used.
  void obnov() {
    const std::array<quint64, 4> g = generace();
    if (g == stav_) return;
    odberatele_.clear();
    firmy_.clear();
    ceny_.reset();
    stav_ = g;
  }
  // The customer of that code; null when there is none.
  const Odberatel* odberatel(const QString& kod) {
    auto it = odberatele_.find(kod);
    if (it == odberatele_.end()) {
      std::optional<Odberatel> o;
      if (ext_.findKey({kod}))
        o = Odberatel{ext_[QStringLiteral("EXT_CEP")].asString(),
                      ext_[QStringLiteral("EXT_SLE")].asFloat()};
      it = odberatele_.insert(kod, o);
    }
    return it->has_value() ? &**it : nullptr;
  }
  // The firm POS_FIR of the customer's site; null when there is no site.
  const QString* firma(const QString& odberatel, const QString& pobocka) {
    const QString k = odberatel + QChar(0x1f) + pobocka;
    auto it = firmy_.find(k);
    if (it == firmy_.end()) {
      std::optional<QString> f;
      if (exp_.findKey({odberatel, pobocka})) f = exp_[QStringLiteral("POS_FIR")].asString();
      it = firmy_.insert(k, f);
    }
    return it->has_value() ? &**it : nullptr;
  }
  sleva::THledaniCen& ceny() {
    if (!ceny_) {
      ceny_ = std::make_unique<sleva::THledaniCen>(d_);
      if (davka_) ceny_->ctiPredem();
    }
    return *ceny_;
  }
  // A batch over many cards: the cards are read ahead along the walk.
  void davka() { davka_ = true; }

 private:
  static void otevri(db::Table& t, const char* index) {
    t.setIndex(QString::fromLatin1(index));
    if (!t.open()) throw db::Error(t.lastError());
  }
  std::array<quint64, 4> generace() const {
    db::Database& db = d_.database();
    std::array<quint64, 4> g{};
    int i = 0;
    for (const char* klic : {"EXT", "EXP", "SLK", "SLS"})
      g[i++] = db.generation(db.physicalName(QString::fromLatin1(klic)));
    return g;
  }

  TData& d_;
  db::Table ext_, exp_;
  std::unique_ptr<sleva::THledaniCen> ceny_;
  QHash<QString, std::optional<Odberatel>> odberatele_;
  QHash<QString, std::optional<QString>> firmy_;
  std::array<quint64, 4> stav_{};
  bool davka_ = false;
};

bool TDataPujc::vypisZHistorie(const QString& karta, const QString& cenik, const QDate& od,
                               const QDate& do_, const QString& odberatel,
                               const QString& pobocka, bool manipNaklady, bool ulozit,
                               najem::TVypis& v, Zpravy* zpravy) {
  v = najem::TVypis{};
  mem::MemTable& his = data_.HistoriePujcky;
  if (!his.active() || !od.isValid() || !do_.isValid()) return false;
  his.setIndex(QStringLiteral("HIS"));
  his.first();
  if (ulozit) ulozHistorii(his, zpravy);
  const Sloupce s(his);
  std::vector<najem::TPohyb> radky;
  const NaMiste naMiste(s, odberatel, pobocka);
  if (his.findKey({karta}))
    for (; !his.eof() && his.value(s.kav).toString() == karta; his.next())
      if (naMiste(his)) radky.push_back(pohyb(his, s));
  sleva::THledaniCen ceny(data_);
  vypisKarty(ceny, karta, cenik, od, do_, odberatel, pobocka, manipNaklady, radky, v);
  return true;
}

double TDataPujc::FakturaKarta(const QString& karta, const QString& cenik, const QDate& od,
                               const QDate& do_, const QString& odberatel, const QString& pobocka,
                               double& najemCast, double& manipulaceCast, bool manipNaklady,
                               std::vector<najem::TNesoulad>* nesoulady, Zpravy* zpravy) {
  najemCast = manipulaceCast = 0;
  try {
    najem::TVypis v;
    if (!vypisZHistorie(karta, cenik, od, do_, odberatel, pobocka, manipNaklady, true, v, zpravy))
      return 0;
    najemCast = v.najem;
    manipulaceCast = v.manipulace;
    if (nesoulady) {
      najem::Zaznamenej(v, *nesoulady);
    } else {
      std::vector<najem::TNesoulad> n;
      najem::Zaznamenej(v, n);
      najem::OhlasNesoulady(n, zpravy);
    }
    return v.poplatek();
  } catch (const std::exception& e) {
    najemCast = manipulaceCast = 0;
    Ohlas(zpravy, Zpravy::Druh::Chyba, db::reasonOf(e));
    return 0;
  }
}

bool TDataPujc::VypisKarty(const QString& karta, const QString& cenik, const QDate& od,
                           const QDate& do_, const QString& odberatel, const QString& pobocka,
                           bool manipNaklady, najem::TVypis& vypis, Zpravy* zpravy) {
  try {
    return vypisZHistorie(karta, cenik, od, do_, odberatel, pobocka, manipNaklady, false, vypis,
                          zpravy);
  } catch (const std::exception& e) {
    vypis = najem::TVypis{};
    Ohlas(zpravy, Zpravy::Druh::Chyba, db::reasonOf(e));
    return false;
  }
}

namespace {
najem::TNajemPobocky zadani(const QString& odberatel, const QString& pobocka, const QDate& od,
                            const QDate& do_, const QString& cenik, bool manipNaklady) {
  najem::TNajemPobocky v;
  v.odberatel = odberatel;
  v.pobocka = pobocka;
  v.cenik = cenik;
  v.od = od;
  v.do_ = do_;
  v.manipulace = manipNaklady;
  return v;
}
}  // namespace

bool TDataPujc::NajemPobocky(const QString& odberatel, const QString& pobocka, const QDate& od,
                             const QDate& do_, const QString& cenik, bool manipNaklady,
                             najem::TNajemPobocky& vysledek,
                             std::vector<najem::TNesoulad>* nesoulady, Zpravy* zpravy) {
  vysledek = zadani(odberatel, pobocka, od, do_, cenik, manipNaklady);
  if (!od.isValid() || !do_.isValid()) return false;
  if (!GetHist(odberatel, pobocka, zpravy)) return false;
  mem::MemTable& his = data_.HistoriePujcky;
  try {
    his.setIndex(QStringLiteral("HIS"));
    his.first();
  } catch (const std::exception& e) {
    his.close();
    Ohlas(zpravy, Zpravy::Druh::Chyba, db::reasonOf(e));
    return false;
  }
  ulozHistorii(his, zpravy);  // once for the whole computation
  const bool ok =
      NajemUctu(odberatel, pobocka, od, do_, cenik, manipNaklady, vysledek, nesoulady, zpravy);
  his.close();
  return ok;
}

bool TDataPujc::NajemUctu(const QString& odberatel, const QString& pobocka, const QDate& od,
                          const QDate& do_, const QString& cenik, bool manipNaklady,
                          najem::TNajemPobocky& vysledek,
                          std::vector<najem::TNesoulad>* nesoulady, Zpravy* zpravy) {
  vysledek = zadani(odberatel, pobocka, od, do_, cenik, manipNaklady);
  mem::MemTable& his = data_.HistoriePujcky;
  if (!od.isValid() || !do_.isValid() || !his.active()) return false;
  std::vector<najem::TNesoulad> vlastni;
  std::vector<najem::TNesoulad>& nes = nesoulady ? *nesoulady : vlastni;
  try {
    // The rows of each card, in the order of the index.
    his.setIndex(QStringLiteral("HIS"));
    const Sloupce s(his);
    QHash<mem::TextKey, std::vector<najem::TPohyb>> poKartach;
    const NaMiste naMiste(s, odberatel, pobocka);
    // A card's rows follow one another: its list is found once for them.
    QString karta;
    std::vector<najem::TPohyb>* radkyKarty = nullptr;
    for (his.first(); !his.eof(); his.next()) {
      if (!naMiste(his)) continue;
      QString kav = jakoText(RadekHistorie(his)[s.kav]);
      if (!radkyKarty || kav != karta) {
        karta = std::move(kav);
        radkyKarty = &poKartach[{karta}];
      }
      radkyKarty->push_back(pohyb(his, s));
    }

    db::Database& db = data_.database();
    db::ReadTransaction cteni(db);  // prices and discounts of every account
    db::Table ext(db, QStringLiteral("EXT")), exp(db, QStringLiteral("EXP")),
        skp(db, QStringLiteral("SKP"));
    otevri(ext, "KOD");
    otevri(exp, "KOD");
    skp.setReadOnlyFields({QStringLiteral("SKL_KAV")});  // the accounts' cards only
    otevri(skp, "KAV");
    if (ext.findKey({odberatel}) && exp.findKey({odberatel, pobocka})) {
      const QString firma = exp["POS_FIR"].asString();
      sleva::THledaniCen ceny(data_);
      const std::vector<najem::TPohyb> zadne;
      // Every account of the site, whatever its card number.
      skp.setRange({odberatel, pobocka}, {odberatel, pobocka});
      const int kav = skp.fieldIndex(QStringLiteral("SKL_KAV"));
      for (skp.first(); !skp.eof(); skp.next()) {
        const QString karta = skp.value(kav).toString();
        const auto it = poKartach.constFind({karta});
        najem::TVypis v;
        v.firma = firma;
        vypisKarty(ceny, karta, cenik, od, do_, odberatel, pobocka, manipNaklady,
                   it == poKartach.constEnd() ? zadne : *it, v);
        vysledek.celkem += v.poplatek();
        najem::Zaznamenej(v, nes);
        vysledek.karty.push_back(std::move(v));
      }
    }
  } catch (const std::exception& e) {
    vysledek.karty.clear();
    vysledek.celkem = 0;
    Ohlas(zpravy, Zpravy::Druh::Chyba, db::reasonOf(e));
    return false;
  }
  if (!nesoulady) najem::OhlasNesoulady(vlastni, zpravy);
  return true;
}

bool TDataPujc::FakturaNajem(const QString& odberatel, const QString& pobocka, const QDate& od,
                             const QDate& do_, double sleva, const QString& cenik,
                             Zpravy* zpravy) {
  return fakturaNajmu(ffFakNajem, false, odberatel, pobocka, od, do_, sleva, cenik, zpravy);
}

bool TDataPujc::FakturaNajemInt(const QString& odberatel, const QString& pobocka, const QDate& od,
                                const QDate& do_, double sleva, const QString& cenik,
                                Zpravy* zpravy) {
  return fakturaNajmu(ffFakNajemInt, true, odberatel, pobocka, od, do_, sleva, cenik, zpravy);
}

bool TDataPujc::fakturaNajmu(db::Table& hlavicka, bool interni, const QString& odberatel,
                             const QString& pobocka, const QDate& od, const QDate& do_,
                             double sleva, const QString& cenik, Zpravy* zpravy) {
  using State = db::Dataset::State;
  PosledniNajemSpocten = false;
  if (hlavicka.state() != State::Edit && hlavicka.state() != State::Insert) return false;
  try {
    const bool manipulace = hlavicka["HLA_MAN"].asBoolean();
    const QDate vystaveno = hlavicka["HLA_DAT"].asDate();
    const bool hotove = hlavicka["HLA_FUH"].asString().trimmed() == QLatin1String("1");

    std::vector<najem::TNesoulad> nes;
    najem::TNajemPobocky v;
    if (!NajemPobocky(odberatel, pobocka, od, do_, cenik, manipulace, v, &nes, zpravy)) {
      PosledniNajem = std::move(v);  // no statements of an earlier invoice stay behind
      return false;
    }

    Soucty s;
    s.pca = v.celkem;
    s.z22 = s.pca - s.pca / 100.0 * sleva;
    const int sazba =
        data_.SazbaDph(TData::SkupinaDph::Zakladni, TData::PredchoziSazby(vystaveno));
    s.d22 = text::roundHalfEven(soucty::Dph(s.z22, sazba), 1);
    if (interni) {
      // The internal total is the base in whole units; its rounding
      // difference describes that total.
      s.cuh = text::roundHalfEven(s.z22, 0);
      s.fhv = s.cuh - s.z22;
    } else if (hotove) {
      s.cuh = text::roundHalfEven(s.z22 + s.d22, 0);
      s.fhv = s.cuh - s.d22 - s.z22;
    } else {
      s.fhv = 0;
      s.cuh = s.z22 + s.d22;
    }
    hlavicka["HLA_PCA"] = s.pca;
    hlavicka["HLA_Z22"] = s.z22;
    hlavicka["HLA_D22"] = s.d22;
    hlavicka["HLA_FHV"] = s.fhv;
    hlavicka["HLA_CUH"] = s.cuh;
    PosledniNajem = std::move(v);
    PosledniNajemSpocten = true;
    najem::OhlasNesoulady(nes, zpravy);
    return s.z22 > 0;
  } catch (const std::exception& e) {
    Ohlas(zpravy, Zpravy::Druh::Chyba, db::reasonOf(e));
    return false;
  }
}

bool TDataPujc::NajemKarty(const QString& karta, const QDate& od, const QDate& do_,
                           najem::TNajemKarty& vysledek, std::vector<najem::TNesoulad>* nesoulady,
                           Zpravy* zpravy) {
  vysledek = najem::TNajemKarty{};
  vysledek.karta = karta;
  vysledek.od = od;
  vysledek.do_ = do_;
  if (!od.isValid() || !do_.isValid()) return false;
  db::ReadTransaction cteni(data_.database());  // the history and each site's prices
  if (!GetHistZap(karta, zpravy)) return false;

  mem::MemTable& his = data_.HistoriePujcky;
  std::vector<najem::TNesoulad> vlastni;
  std::vector<najem::TNesoulad>& nes = nesoulady ? *nesoulady : vlastni;
  try {
    // The rows of one customer site are consecutive and in date order.
    struct Skupina {
      QString odberatel, pobocka;
      std::vector<najem::TPohyb> radky;
    };
    std::vector<Skupina> skupiny;
    his.setIndex(QStringLiteral("ODB"));
    const Sloupce s(his);
    for (his.first(); !his.eof(); his.next()) {
      if (his.value(s.kav).toString() != karta) continue;
      const QString odb = his.value(s.odb).toString(), pob = his.value(s.pob).toString();
      if (skupiny.empty() || skupiny.back().odberatel != odb || skupiny.back().pobocka != pob)
        skupiny.push_back({odb, pob, {}});
      skupiny.back().radky.push_back(pohyb(his, s));
    }

    // A batch keeps what it found; otherwise this card's own.
    std::optional<ZdrojNajmu> jedneKarty;
    ZdrojNajmu* z = davkaNajmu_.get();
    if (z) {
      z->obnov();
    } else {
      jedneKarty.emplace(data_);
      jedneKarty->otevri();
      z = &*jedneKarty;
    }
    sleva::THledaniCen& ceny = z->ceny();
    const sleva::TKarta k = ceny.Karta(karta);
    for (Skupina& g : skupiny) {
      if (!k.nalezena) break;
      const ZdrojNajmu::Odberatel* o = z->odberatel(g.odberatel);
      const QString* firma = o ? z->firma(g.odberatel, g.pobocka) : nullptr;
      if (!firma) continue;  // the site contributes nothing
      najem::TVypis v;
      v.odberatel = g.odberatel;
      v.pobocka = g.pobocka;
      v.firma = *firma;
      v.cenik = o->cenik;
      v.karta = k;
      // The customer's discount applies only when no discount row is found.
      v.cena = ceny.Cena(k, g.odberatel, g.pobocka, v.cenik, o->sleva);
      najem::Projdi(g.radky, od, do_, false, v);
      vysledek.celkem += v.najem;
      najem::Zaznamenej(v, nes);
      vysledek.pobocky.push_back(std::move(v));
    }
  } catch (const std::exception& e) {
    his.close();
    vysledek.pobocky.clear();
    vysledek.celkem = 0;
    Ohlas(zpravy, Zpravy::Druh::Chyba, db::reasonOf(e));
    return false;
  }
  his.close();
  if (!nesoulady) najem::OhlasNesoulady(vlastni, zpravy);
  return true;
}

TDataPujc::DavkaNajmu::DavkaNajmu(TDataPujc& pujc) : pujc_(pujc) {
  if (pujc_.davkaNajmu_) return;  // an outer batch serves
  auto z = std::make_shared<ZdrojNajmu>(pujc_.data_);
  try {
    // Tables that cannot be opened leave no batch: each rent then opens
    // them itself and says why it cannot.
    z->otevri();
  } catch (const std::exception&) {
    return;
  }
  z->davka();
  zdroj_ = std::move(z);
  pujc_.davkaNajmu_ = zdroj_;
}

TDataPujc::DavkaNajmu::~DavkaNajmu() {
  if (zdroj_ && pujc_.davkaNajmu_ == zdroj_) pujc_.davkaNajmu_.reset();
}

double TDataPujc::NajemZaKartu(const QString& karta, const QDate& od, const QDate& do_,
                               std::vector<najem::TNesoulad>* nesoulady, Zpravy* zpravy) {
  najem::TNajemKarty v;
  return NajemKarty(karta, od, do_, v, nesoulady, zpravy) ? v.celkem : 0.0;
}
