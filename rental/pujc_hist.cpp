// The loan history of a customer site or of an item card: one row per card
// and document of the loan journal with its date and signed quantity, from
// which the rental charge and the history reports are computed; saved as a
// text file in the documents folder.

#include <QDir>
#include <QHash>
#include <algorithm>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/hlaseni.h"
#include "core/pohyby.h"
#include "platform/db/readtx.h"
#include "platform/mem/keyhash.h"
#include "platform/os/system.h"
#include "rental/pujc_hist.h"
#include "rental/tdatapujc.h"

namespace {

// Characters that could lead out of the folder or are not allowed in a
// file name on one of the systems the program runs on.
QString safePart(const QString& code) {
  QString s = code.trimmed();
  for (QChar& ch : s) {
    const char16_t c = ch.unicode();
    if (c < 0x20 || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' ||
        c == u'"' || c == u'<' || c == u'>' || c == u'|' || c == 0x7f)
      ch = QLatin1Char('_');
  }
  return s;
}

// The tables of a history, each on its index: the first one that cannot be
// opened says why and stops the build.
bool otevri(std::initializer_list<std::pair<db::Table*, const char*>> tabulky, Zpravy* zpravy) {
  for (const auto& [t, index] : tabulky) {
    QString duvod;
    if (!hlaseni::Otevri(*t, QString::fromLatin1(index), &duvod)) {
      Ohlas(zpravy, Zpravy::Druh::Chyba, duvod);
      return false;
    }
  }
  return true;
}

// What the history takes of an item card.
struct Karta {
  bool found = false;
  QString sku;
  double hmo = 0, cmn = 0;
};

// The handling price of the card's group; groups maps a group already
// searched for to its price, when given.
double groupPrice(db::Table& ssk, const QString& sku, QHash<QString, double>* groups) {
  if (groups) {
    const auto it = groups->constFind(sku);
    if (it != groups->constEnd()) return *it;
  }
  const double cmn = ssk.findKey({sku}) ? ssk["SSK_CMN"].asFloat() : 0.0;
  if (groups) groups->insert(sku, cmn);
  return cmn;
}

Karta readCard(db::Table& sor, db::Table& ssk, const QString& kav,
               QHash<QString, double>* groups = nullptr) {
  Karta k;
  if (!sor.findKey({kav})) return k;
  k.found = true;
  k.sku = sor["SOR_SKU"].asString();
  k.hmo = sor["SOR_HMO"].asFloat();
  k.cmn = groupPrice(ssk, k.sku, groups);
  return k;
}

// One movement of a document into the history.
struct Pohyb {
  QString kav, dok, ope, odb, pob, cen;
  QDate dat;
  double kus = 0;
  bool man = false;
  bool withCen = false;
  int karta = -1;  // a site's history: the card's place among the site's cards
};

// The fields of a history row, found once.
struct PoleHistorie {
  int dat, kav, dok, ope, kus, odb, pob, cen, ssk, hmo, cmn, man, pocet;
  explicit PoleHistorie(const mem::MemTable& his)
      : dat(his.fieldIndex(QStringLiteral("HIS_DAT"))),
        kav(his.fieldIndex(QStringLiteral("HIS_KAV"))),
        dok(his.fieldIndex(QStringLiteral("HIS_DOK"))),
        ope(his.fieldIndex(QStringLiteral("HIS_OPE"))),
        kus(his.fieldIndex(QStringLiteral("HIS_KUS"))),
        odb(his.fieldIndex(QStringLiteral("HIS_ODB"))),
        pob(his.fieldIndex(QStringLiteral("HIS_POB"))),
        cen(his.fieldIndex(QStringLiteral("HIS_CEN"))),
        ssk(his.fieldIndex(QStringLiteral("HIS_SSK"))),
        hmo(his.fieldIndex(QStringLiteral("HIS_HMO"))),
        cmn(his.fieldIndex(QStringLiteral("HIS_CMN"))),
        man(his.fieldIndex(QStringLiteral("HIS_MAN"))),
        pocet(int(his.fieldDefs().size())) {}
};

// Appends one row of the history; values holds a value for every field,
// taken over by the row (the list comes back empty for the next row).
void appendMovement(mem::MemTable& his, const PoleHistorie& f, const Pohyb& p, const Karta& k,
                    QVariantList& values) {
  QVariant* v = values.data();  // the list is the caller's alone
  v[f.kav] = p.kav;
  v[f.dok] = p.dok;
  v[f.dat] = p.dat;
  v[f.kus] = p.kus;
  v[f.ope] = p.ope;
  v[f.odb] = p.odb;
  v[f.pob] = p.pob;
  v[f.cen] = p.withCen ? QVariant(p.cen) : QVariant();
  v[f.man] = p.man;
  v[f.ssk] = k.found ? QVariant(k.sku) : QVariant();
  v[f.hmo] = k.found ? QVariant(k.hmo) : QVariant();
  v[f.cmn] = k.found ? QVariant(k.cmn) : QVariant();
  if (!his.appendRowTaking(values)) throw db::Error(his.lastError());
}

// Appends the merged movements in their order, each with its card.
template <class KartaOf>
void appendMovements(mem::MemTable& his, const std::vector<Pohyb>& radky, KartaOf&& karta) {
  const PoleHistorie f(his);
  QVariantList v(f.pocet);
  for (const Pohyb& p : radky) appendMovement(his, f, p, karta(p), v);
}

// The movements of a history, each merged with the one of the same card,
// document and kind (a loan and a return that happen to carry the same
// number stay two rows); the rows keep the order in which their first
// movement came.
class Slouceni {
 public:
  void reserve(size_t n) {
    radky_.reserve(n);
    poradi_.reserve(n);
  }
  void add(const Pohyb& p) {
    const auto [it, nove] = poradi_.try_emplace(Klic{p.kav, p.dok, p.ope}, radky_.size());
    if (!nove) {
      radky_[it->second].kus += p.kus;
      return;
    }
    radky_.push_back(p);
  }
  template <class KartaOf>
  void writeTo(mem::MemTable& his, KartaOf&& karta) const {
    appendMovements(his, radky_, std::forward<KartaOf>(karta));
  }

 private:
  struct Klic {
    QString kav, dok, ope;
    bool operator==(const Klic&) const = default;
  };
  struct HashKlice {
    size_t operator()(const Klic& k) const noexcept { return qHashMulti(0, k.kav, k.dok, k.ope); }
  };
  std::vector<Pohyb> radky_;
  std::unordered_map<Klic, size_t, HashKlice> poradi_;
};

// A row of a site's loan journal as its history takes it.
struct Radek {
  double rad = 0;  // the row's number (a whole number, read as a number is)
  int karta = 0;   // the card's place among the site's cards
  unsigned druhy = 0;  // bit i: its movement code is one of kind i's codes
  double kus = 0;
};

// The cards of a site's journal rows: each code decoded once, what the
// history takes of a card read when its first row is written.
struct KartyPobocky {
  QHash<mem::BytesKey, int> podleKodu;
  std::vector<QString> kody;
  std::vector<std::optional<Karta>> karty;
  int misto(QByteArrayView kod) {
    const auto it = podleKodu.constFind(mem::viewKey(kod));
    if (it != podleKodu.constEnd()) return *it;
    const int i = int(kody.size());
    podleKodu.insert({kod.toByteArray()}, i);
    kody.push_back(QString::fromUtf8(kod));
    karty.emplace_back();
    return i;
  }
};

// The journal rows of one document number, in row order, and the history
// rows made of them for the headers of the kind gone through last.
struct DokladZapu {
  std::vector<Radek> radky;
  unsigned druh = 0;             // the kind vyrobene belong to (0: none yet)
  std::vector<size_t> vyrobene;  // history rows of this document, one per card
  QHash<int, size_t> podleKarty;  // by card, once it has more than kPar
  static constexpr size_t kPar = 16;
};

// The movement codes of the history's kinds (each list trimmed) as the
// journal's bytes, so that a row's code is matched without decoding it.
class KodyDruhu {
 public:
  explicit KodyDruhu(const std::vector<QStringList>& druhy) : seznamy_(druhy) {
    for (const QStringList& kody : druhy) {
      std::vector<QByteArray> b;
      for (const QString& k : kody) b.push_back(k.toUtf8());
      bajty_.push_back(std::move(b));
    }
  }
  // The kinds whose lists hold the code trimmed (as QString::trimmed
  // trims it; an empty code is in none).
  unsigned druhy(QByteArrayView ope) const {
    for (char c : ope)
      if (uchar(c) >= 0x80) return druhy(QString::fromUtf8(ope).trimmed());
    ope = ope.trimmed();
    unsigned r = 0;
    if (ope.isEmpty()) return r;
    for (size_t i = 0; i < bajty_.size(); ++i)
      for (const QByteArray& k : bajty_[i])
        if (k.size() == ope.size() && std::memcmp(k.constData(), ope.data(), size_t(ope.size())) == 0)
          r |= 1u << i;
    return r;
  }

 private:
  unsigned druhy(const QString& ope) const {
    unsigned r = 0;
    if (ope.isEmpty()) return r;
    for (size_t i = 0; i < seznamy_.size(); ++i)
      if (seznamy_[i].contains(ope)) r |= 1u << i;
    return r;
  }
  std::vector<QStringList> seznamy_;
  std::vector<std::vector<QByteArray>> bajty_;
};

using DokladyZapu = QHash<mem::BytesKey, DokladZapu>;

// The journal rows of a site (zap on its index "KAV": customer, site, card,
// row) by document number, each document's rows in row order. The texts
// are read as their bytes: a document number is a key, a card's code is
// decoded once per card, a movement code only matched.
DokladyZapu radkyPobocky(db::Table& zap, const QString& odberatel, const QString& pobocka,
                         const KodyDruhu& kody, KartyPobocky& karty, size_t& pocet) {
  DokladyZapu radky;
  zap.setRange({odberatel, pobocka}, {odberatel, pobocka});
  auto dok = zap["ZAP_DOK"], rad = zap["ZAP_RAD"], kav = zap["ZAP_KAV"], ope = zap["ZAP_OPE"],
       kus = zap["ZAP_KUS"];
  QByteArray s1, s2, s3;
  for (; !zap.eof(); zap.next()) {  // setRange stands on the first row
    const QByteArrayView d = dok.asUtf8(s1);
    // A lookup by the row's own bytes; a key is copied once per document
    // or card.
    const int karta = karty.misto(kav.asUtf8(s2));
    auto dt = radky.find(mem::viewKey(d));
    if (dt == radky.end()) dt = radky.insert({d.toByteArray()}, {});
    dt->radky.push_back({rad.asFloat(), karta, kody.druhy(ope.asUtf8(s3)), kus.asFloat()});
    ++pocet;
  }
  for (DokladZapu& v : radky)
    std::sort(v.radky.begin(), v.radky.end(),
              [](const Radek& a, const Radek& b) { return a.rad < b.rad; });
  return radky;
}

// The movements of a site's history, each merged with the one of the same
// card in the same document of the same kind (headers of one kind that
// happen to carry the same number count as one document); the rows keep
// the order in which their first movement came.
class SlouceniDokladu {
 public:
  explicit SlouceniDokladu(const KartyPobocky& karty) : karty_(karty) {}
  void reserve(size_t n) { radky_.reserve(n); }
  // The movements of one document for a header of kind druh: p with its
  // card and quantity from each row. The headers of one kind that carry
  // the same number add to the same rows; another kind's start anew.
  void add(Pohyb& p, DokladZapu& d, unsigned druh) {
    if (d.druh != druh) {
      d.druh = druh;
      d.vyrobene.clear();
      d.podleKarty.clear();
    }
    for (const Radek& r : d.radky) {
      if (!(r.druhy & druh)) continue;
      const size_t i = najdi(d, r.karta);
      if (i != kNic) {
        radky_[i].kus += r.kus;
        continue;
      }
      p.kav = karty_.kody[size_t(r.karta)];
      p.karta = r.karta;
      p.kus = r.kus;
      pridej(d, r.karta, radky_.size());
      radky_.push_back(p);
    }
  }
  template <class KartaOf>
  void writeTo(mem::MemTable& his, KartaOf&& karta) const {
    appendMovements(his, radky_, std::forward<KartaOf>(karta));
  }

 private:
  static constexpr size_t kNic = size_t(-1);
  // A document's rows: a few are looked through, many found by card.
  size_t najdi(const DokladZapu& d, int karta) const {
    if (!d.podleKarty.isEmpty()) return d.podleKarty.value(karta, kNic);
    for (size_t i : d.vyrobene)
      if (radky_[i].karta == karta) return i;
    return kNic;
  }
  void pridej(DokladZapu& d, int karta, size_t i) {
    d.vyrobene.push_back(i);
    if (!d.podleKarty.isEmpty()) d.podleKarty.insert(karta, i);
    else if (d.vyrobene.size() > DokladZapu::kPar)
      for (size_t j : d.vyrobene) d.podleKarty.insert(j == i ? karta : radky_[j].karta, j);
  }
  const KartyPobocky& karty_;
  std::vector<Pohyb> radky_;
};

void startHistory(mem::MemTable& his) {
  his.open();
  his.emptyTable();
  his.setIndex(QStringLiteral("DOK"));
}

// Written anew by every computation that needs it: whole, but without
// waiting for the disk (a report over every card writes one per card).
bool saveHistory(mem::MemTable& his, const QString& name, Zpravy* zpravy) {
  try {
    his.saveToTextFile(QDir(os::documentsFolder()).filePath(name), false);
    return true;
  } catch (const db::Error& e) {
    Ohlas(zpravy, Zpravy::Druh::Chyba, e.message());
  }
  return false;
}

// A history that could not be built leaves none behind: no row of it, nor
// of the one built before, is taken for it.
void noHistory(mem::MemTable& his) {
  if (!his.active()) return;
  if (his.state() == db::Dataset::State::Edit || his.state() == db::Dataset::State::Insert)
    his.cancel();
  his.emptyTable();
}

// A read that fails once the tables are open says why; nothing of the
// incomplete history stays.
void failedBuild(mem::MemTable& his, const std::exception& e, Zpravy* zpravy) {
  noHistory(his);
  Ohlas(zpravy, Zpravy::Druh::Chyba, db::reasonOf(e));
}

}  // namespace

QString TDataPujc::HistorieSouboru(const QString& odberatel, const QString& pobocka) {
  return QStringLiteral("Historie") + safePart(odberatel) + QLatin1Char('_') + safePart(pobocka) +
         QStringLiteral(".txt");
}

QString TDataPujc::RentabilitaSouboru(const QString& karta) {
  return QStringLiteral("Rentabilita_") + safePart(karta) + QStringLiteral(".txt");
}

QString TDataPujc::KodDoSouboru(const QString& kod) { return safePart(kod); }

bool TDataPujc::GetHist(const QString& odberatel, const QString& pobocka, Zpravy* zpravy) {
  db::Database& db = data_.database();
  db::ReadTransaction cteni(db);
  db::Table sor(db, QStringLiteral("SOR")), ssk(db, QStringLiteral("SSK")),
      zap(db, QStringLiteral("ZAP")), puj(db, QStringLiteral("PUJ")),
      vra(db, QStringLiteral("VRA")), fao(db, QStringLiteral("FAO"));
  // The history reads a few fields of many rows: only those are read.
  zap.setReadOnlyFields({QStringLiteral("ZAP_DOK"), QStringLiteral("ZAP_RAD"), QStringLiteral("ZAP_KAV"),
                         QStringLiteral("ZAP_OPE"), QStringLiteral("ZAP_KUS")});
  puj.setReadOnlyFields({QStringLiteral("HLA_DO1"), QStringLiteral("HLA_DVS"), QStringLiteral("HLA_MAN")});
  vra.setReadOnlyFields({QStringLiteral("HLA_DO1"), QStringLiteral("HLA_DVS"), QStringLiteral("HLA_MAN")});
  fao.setReadOnlyFields({QStringLiteral("HLA_DO1"), QStringLiteral("HLA_DZP")});
  sor.setReadOnlyFields({QStringLiteral("SOR_SKU"), QStringLiteral("SOR_HMO")});
  ssk.setReadOnlyFields({QStringLiteral("SSK_CMN")});
  if (!otevri({{&sor, "KAV"}, {&zap, "KAV"}, {&puj, "ODB"}, {&vra, "ODB"}, {&fao, "ODB"},
               {&ssk, "KOD"}},
              zpravy)) {
    noHistory(data_.HistoriePujcky);
    return false;
  }
  // The site's rows of each table are walked to the end of their range:
  // each range in one statement.
  for (db::Table* t : {&zap, &puj, &vra, &fao}) t->setReadsWholeRange(true);

  mem::MemTable& his = data_.HistoriePujcky;
  // What the history takes of a card is read once per card, the price of
  // its group once per group.
  KartyPobocky karty;
  QHash<QString, double> skupiny;
  auto karta = [&](const Pohyb& p) -> const Karta& {
    std::optional<Karta>& k = karty.karty[size_t(p.karta)];
    if (!k) k = readCard(sor, ssk, p.kav, &skupiny);
    return *k;
  };
  try {
    startHistory(his);
    // The site's journal rows in one range of its index, by document in
    // the order of the journal's document index (number, row).
    struct Druh {
      db::Table* hlavicky;
      const QString& ope;  // kind in the history
      const char* datum;
      bool prodej;
    };
    const Druh druhy[] = {
        {&puj, pohyby::OpeZapujcka, "HLA_DVS", false},
        {&vra, pohyby::OpeVratka, "HLA_DVS", false},
        {&fao, pohyby::OpeOdprodej, "HLA_DZP", true},
    };
    // A code of the list matches a row's code trimmed, as pohyby::KodVSeznamu
    // compares them; the list is split once, not for every row.
    auto seznam = [](const QString& kody) {
      QStringList r;
      for (const QString& k : kody.split(QLatin1Char(',')))
        if (!k.trimmed().isEmpty()) r << k.trimmed();
      return r;
    };
    const KodyDruhu kody({seznam(KodyDokladuZap(1)), seznam(KodyDokladuZap(2)), seznam(pohyby::OpeOdprodej)});
    // The site's journal rows in one range of its index, by document in
    // the order of the journal's document index (number, row).
    size_t pocet = 0;
    DokladyZapu radky = radkyPobocky(zap, odberatel, pobocka, kody, karty, pocet);
    SlouceniDokladu sloucene(karty);
    sloucene.reserve(pocet);
    unsigned druh = 1;
    QByteArray s1;
    for (const Druh& d : druhy) {
      db::Table& h = *d.hlavicky;
      auto dok = h["HLA_DO1"], datum = h[d.datum];  // each field found once
      std::optional<db::FieldRef> man;
      if (!d.prodej) man = h["HLA_MAN"];
      h.setRange({odberatel, pobocka}, {odberatel, pobocka});  // stands on its first row
      for (; !h.eof(); h.next()) {
        const QByteArrayView cislo = dok.asUtf8(s1);
        const auto dokladu = radky.find(mem::viewKey(cislo));
        if (dokladu == radky.end()) continue;
        Pohyb p;
        p.dok = QString::fromUtf8(cislo);
        p.dat = datum.asDate();
        p.man = man && man->asBoolean();
        p.ope = d.ope;
        p.odb = odberatel;
        p.pob = pobocka;
        sloucene.add(p, *dokladu, druh);
      }
      druh <<= 1;
    }
    sloucene.writeTo(his, karta);
  } catch (const std::exception& e) {
    failedBuild(his, e, zpravy);
    return false;
  }
  return saveHistory(his, HistorieSouboru(odberatel, pobocka), zpravy);
}

bool TDataPujc::GetHistZap(const QString& karta, Zpravy* zpravy) {
  db::Database& db = data_.database();
  db::ReadTransaction cteni(db);
  // A batch of histories has its tables open; otherwise they are opened here.
  std::unique_ptr<ZdrojHistorie> vlastni;
  ZdrojHistorie* z = davkaHistorii_.get();
  if (!z) {
    vlastni = std::make_unique<ZdrojHistorie>(db);
    if (!vlastni->otevri(true, zpravy)) {
      noHistory(data_.HistoriePujcky);
      return false;
    }
    z = vlastni.get();
  }

  mem::MemTable& his = data_.HistoriePujcky;
  try {
    startHistory(his);
    // A card missing from the catalogue has an empty history.
    Karta k;
    if (z->predem()) {
      k.found = z->karta(karta, k.sku, k.hmo);
      if (k.found) k.cmn = z->cenaSkupiny(k.sku);
    } else {
      k = readCard(z->sor, z->ssk, karta);
    }
    Slouceni sloucene;
    ZdrojHistorie::Hlavicka h;
    // One journal row of the card (its movement code, document, quantity).
    auto radek = [&](const QString& ope, const QString& dok, double kus) {
      ZdrojHistorie::Druh druh;
      Pohyb p;
      if (ope == pohyby::OpeZapujcka) {
        druh = ZdrojHistorie::Zapujcka;
        p.ope = pohyby::OpeZapujcka;
      } else if (pohyby::VratkaZapujcky(ope)) {
        druh = ZdrojHistorie::Vratka;
        p.ope = pohyby::OpeVratka;
      } else if (ope == pohyby::OpeOdprodej) {
        druh = ZdrojHistorie::Odprodej;
        p.ope = pohyby::OpeOdprodej;
      } else {
        return;
      }
      p.dok = dok;
      if (!z->hlavicka(druh, p.dok, h)) return;
      p.kav = karta;
      p.kus = kus;
      p.dat = h.datum;
      p.odb = h.odberatel;
      p.pob = h.pobocka;
      p.cen = h.cenik;
      p.withCen = true;
      sloucene.add(p);
    };
    if (k.found && z->predem()) {
      for (const QVariantList& r : z->denik(karta)) radek(r[0].toString(), r[1].toString(), r[2].toDouble());
    } else if (k.found) {
      db::Table& zap = z->zap;
      zap.setRange({karta}, {karta});  // stands on the card's first row
      const int fOpe = zap.fieldIndex(QStringLiteral("ZAP_OPE")),
                fDok = zap.fieldIndex(QStringLiteral("ZAP_DOK")),
                fKus = zap.fieldIndex(QStringLiteral("ZAP_KUS"));
      for (; !zap.eof(); zap.next())
        radek(zap.value(fOpe).toString(), zap.value(fDok).toString(), zap.value(fKus).toDouble());
    }
    sloucene.writeTo(his, [&](const Pohyb&) -> const Karta& { return k; });
  } catch (const std::exception& e) {
    failedBuild(his, e, zpravy);
    return false;
  }
  return saveHistory(his, RentabilitaSouboru(karta), zpravy);
}

TDataPujc::DavkaHistorii::DavkaHistorii(TDataPujc& pujc) : pujc_(pujc) {
  if (pujc_.davkaHistorii_) return;  // an outer batch serves
  auto z = std::make_shared<ZdrojHistorie>(pujc_.data_.database());
  try {
    // A table that cannot be opened or read leaves no batch: each history
    // then opens its tables itself and says why it cannot.
    if (!z->otevri(false)) return;
    z->nactiHlavicky();
    z->ctiPredem();
  } catch (const std::exception&) {
    return;  // (see above)
  }
  zdroj_ = std::move(z);
  pujc_.davkaHistorii_ = zdroj_;
}

TDataPujc::DavkaHistorii::~DavkaHistorii() {
  if (zdroj_ && pujc_.davkaHistorii_ == zdroj_) pujc_.davkaHistorii_.reset();
}

// ---- the tables of a card's history

ZdrojHistorie::ZdrojHistorie(db::Database& db)
    : sor(db, QStringLiteral("SOR")), ssk(db, QStringLiteral("SSK")), zap(db, QStringLiteral("ZAP")),
      puj_(db, QStringLiteral("PUJ")), vra_(db, QStringLiteral("VRA")), fao_(db, QStringLiteral("FAO")) {}

bool ZdrojHistorie::otevri(bool hlasit, Zpravy* zpravy) {
  const std::pair<db::Table*, const char*> tabulky[] = {{&sor, "KAV"},  {&zap, "KAO"}, {&puj_, "DO1"},
                                                        {&vra_, "DO1"}, {&fao_, "DO1"}, {&ssk, "KOD"}};
  for (const auto& [t, index] : tabulky) {
    QString duvod;
    if (hlasit ? !hlaseni::Otevri(*t, QString::fromLatin1(index), &duvod)
               : !(t->setIndex(QString::fromLatin1(index)) && t->open())) {
      Ohlas(zpravy, Zpravy::Druh::Chyba, duvod);
      return false;
    }
  }
  return true;
}

db::Table& ZdrojHistorie::tabulka(Druh druh) {
  return druh == Zapujcka ? puj_ : druh == Vratka ? vra_ : fao_;
}

namespace {
const char* datumDokladu(ZdrojHistorie::Druh druh) {
  return druh == ZdrojHistorie::Odprodej ? "HLA_DZP" : "HLA_DVS";
}
}  // namespace

void ZdrojHistorie::nactiHlavicky() {
  for (Druh druh : {Zapujcka, Vratka, Odprodej}) {
    db::Table& t = tabulka(druh);
    QHash<QString, Hlavicka>& hlavicky = hlavicky_[druh];
    hlavicky.clear();
    const int fDok = t.fieldIndex(QStringLiteral("HLA_DO1")),
              fDat = t.fieldIndex(QString::fromLatin1(datumDokladu(druh))),
              fOdb = t.fieldIndex(QStringLiteral("HLA_ODB")),
              fOdp = t.fieldIndex(QStringLiteral("HLA_ODP")),
              fCen = t.fieldIndex(QStringLiteral("HLA_CEN"));
    // In the order of the number index: the first header of a number is
    // the one a search by it finds.
    for (t.first(); !t.eof(); t.next()) {
      const QString dok = t.value(fDok).toString();
      if (hlavicky.contains(dok)) continue;
      hlavicky.insert(dok, {t.value(fDat).toDate(), t.value(fOdb).toString(), t.value(fOdp).toString(),
                            t.value(fCen).toString()});
    }
    stav_[druh] = t.database().generation(t.tableName());
  }
  nacteno_ = true;
}

bool ZdrojHistorie::nacteno(Druh druh) const {
  const db::Table& t = druh == Zapujcka ? puj_ : druh == Vratka ? vra_ : fao_;
  return nacteno_ && t.database().generation(t.tableName()) == stav_[druh];
}

bool ZdrojHistorie::hlavicka(Druh druh, const QString& dok, Hlavicka& h) {
  if (nacteno(druh)) {
    const auto it = hlavicky_[druh].constFind(dok);
    if (it == hlavicky_[druh].constEnd()) return false;
    h = *it;
    return true;
  }
  db::Table& t = tabulka(druh);
  if (!t.findKey({dok})) return false;
  h.datum = t[datumDokladu(druh)].asDate();
  h.odberatel = t["HLA_ODB"].asString();
  h.pobocka = t["HLA_ODP"].asString();
  h.cenik = t["HLA_CEN"].asString();
  return true;
}

void ZdrojHistorie::ctiPredem() {
  // Runs of a few hundred cards: a walk over every card reads the catalogue
  // and the journal in long runs; one over a few cards reads little more.
  karty_ = std::make_unique<RadkyKlicu>(sor, QStringList{QStringLiteral("SOR_SKU"), QStringLiteral("SOR_HMO")}, 256);
  denik_ = std::make_unique<RadkyKlicu>(
      zap, QStringList{QStringLiteral("ZAP_OPE"), QStringLiteral("ZAP_DOK"), QStringLiteral("ZAP_KUS")}, 4096);
}

bool ZdrojHistorie::karta(const QString& kav, QString& sku, double& hmo) {
  const std::vector<QVariantList>& r = karty_->radky(kav);
  if (r.empty()) return false;
  sku = r.front()[0].toString();
  hmo = r.front()[1].toDouble();
  return true;
}

double ZdrojHistorie::cenaSkupiny(const QString& sku) {
  const quint64 stav = ssk.database().generation(ssk.tableName());
  if (stav != stavSkupin_) {
    skupiny_.clear();
    stavSkupin_ = stav;
  }
  return groupPrice(ssk, sku, &skupiny_);
}

const std::vector<QVariantList>& ZdrojHistorie::denik(const QString& kav) { return denik_->radky(kav); }
