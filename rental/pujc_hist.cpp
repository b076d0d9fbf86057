// The loan history of a customer site or of an item card: one row per card
// and document of the loan journal with its date and signed quantity, from
// which the rental charge and the history reports are computed; saved as a
// text file in the documents folder.

#include <QDir>
#include <QHash>
#include <algorithm>
#include <exception>
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/hlaseni.h"
#include "core/pohyby.h"
#include "platform/os/system.h"
#include "platform/ui/messages.h"
#include "rental/tdatapujc.h"
#include "platform/db/readtx.h"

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
bool otevri(std::initializer_list<std::pair<db::Table*, const char*>> tabulky) {
  for (const auto& [t, index] : tabulky)
    if (!hlaseni::Otevri(*t, QString::fromLatin1(index))) return false;
  return true;
}

// What the history takes of an item card.
struct Karta {
  bool found = false;
  QString sku;
  double hmo = 0, cmn = 0;
};

Karta readCard(db::Table& sor, db::Table& ssk, const QString& kav) {
  Karta k;
  if (!sor.findKey({kav})) return k;
  k.found = true;
  k.sku = sor["SOR_SKU"].asString();
  k.hmo = sor["SOR_HMO"].asFloat();
  k.cmn = ssk.findKey({k.sku}) ? ssk["SSK_CMN"].asFloat() : 0.0;
  return k;
}

// One movement of a document into the history.
struct Pohyb {
  QString kav, dok, ope, odb, pob, cen;
  QDate dat;
  double kus = 0;
  bool man = false;
  bool withCen = false;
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

// Appends one row of the history.
void appendMovement(mem::MemTable& his, const PoleHistorie& f, const Pohyb& p, const Karta& k) {
  QVariantList v(f.pocet);
  v[f.kav] = p.kav;
  v[f.dok] = p.dok;
  v[f.dat] = p.dat;
  v[f.kus] = p.kus;
  v[f.ope] = p.ope;
  v[f.odb] = p.odb;
  v[f.pob] = p.pob;
  if (p.withCen) v[f.cen] = p.cen;
  v[f.man] = p.man;
  if (k.found) {
    v[f.ssk] = k.sku;
    v[f.hmo] = k.hmo;
    v[f.cmn] = k.cmn;
  }
  if (!his.appendRow(v)) throw db::Error(his.lastError());
}

// The movements of a history, each merged with the one of the same card,
// document and kind (a loan and a return that happen to carry the same
// number stay two rows); the rows keep the order in which their first
// movement came.
class Slouceni {
 public:
  void add(const Pohyb& p) {
    const QString k = p.kav + QChar(0x1f) + p.dok + QChar(0x1f) + p.ope;
    const auto it = poradi_.constFind(k);
    if (it != poradi_.constEnd()) {
      radky_[*it].kus += p.kus;
      return;
    }
    poradi_.insert(k, radky_.size());
    radky_.push_back(p);
  }
  template <class KartaOf>
  void writeTo(mem::MemTable& his, KartaOf&& karta) const {
    const PoleHistorie f(his);
    for (const Pohyb& p : radky_) appendMovement(his, f, p, karta(p.kav));
  }

 private:
  std::vector<Pohyb> radky_;
  QHash<QString, size_t> poradi_;
};

// A row of a site's loan journal as its history takes it.
struct Radek {
  qint64 rad = 0;
  QString kav, ope;
  double kus = 0;
};

// The journal rows of a site (zap on its index "KAV": customer, site, card,
// row) by document number, each document's rows in row order.
QHash<QString, std::vector<Radek>> radkyPobocky(db::Table& zap, const QString& odberatel,
                                               const QString& pobocka) {
  QHash<QString, std::vector<Radek>> radky;
  zap.setRange({odberatel, pobocka}, {odberatel, pobocka});
  auto dok = zap["ZAP_DOK"], rad = zap["ZAP_RAD"], kav = zap["ZAP_KAV"], ope = zap["ZAP_OPE"],
       kus = zap["ZAP_KUS"];
  for (zap.first(); !zap.eof(); zap.next())
    radky[dok.asString()].push_back({rad.asLargeInt(), kav.asString(), ope.asString(), kus.asFloat()});
  for (auto& v : radky)
    std::sort(v.begin(), v.end(), [](const Radek& a, const Radek& b) { return a.rad < b.rad; });
  return radky;
}

void startHistory(mem::MemTable& his) {
  his.open();
  his.emptyTable();
  his.setIndex(QStringLiteral("DOK"));
}

// Written anew by every computation that needs it: whole, but without
// waiting for the disk (a report over every card writes one per card).
bool saveHistory(mem::MemTable& his, const QString& name) {
  try {
    his.saveToTextFile(QDir(os::documentsFolder()).filePath(name), false);
    return true;
  } catch (const db::Error& e) {
    ui::Messages::error(e.message());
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

// A read that fails once the tables are open is shown; nothing of the
// incomplete history stays.
void failedBuild(mem::MemTable& his, const std::exception& e) {
  noHistory(his);
  const auto* dbe = dynamic_cast<const db::Error*>(&e);
  ui::Messages::error(dbe ? dbe->message() : QString::fromLocal8Bit(e.what()));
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

bool TDataPujc::GetHist(const QString& odberatel, const QString& pobocka) {
  db::Database& db = data_.database();
  db::ReadTransaction cteni(db);
  db::Table sor(db, QStringLiteral("SOR")), ssk(db, QStringLiteral("SSK")),
      zap(db, QStringLiteral("ZAP")), puj(db, QStringLiteral("PUJ")),
      vra(db, QStringLiteral("VRA")), fao(db, QStringLiteral("FAO"));
  if (!otevri({{&sor, "KAV"}, {&zap, "KAV"}, {&puj, "ODB"}, {&vra, "ODB"}, {&fao, "ODB"},
               {&ssk, "KOD"}})) {
    noHistory(data_.HistoriePujcky);
    return false;
  }

  mem::MemTable& his = data_.HistoriePujcky;
  // What the history takes of a card is read once per card.
  QHash<QString, Karta> karty;
  auto karta = [&](const QString& kav) -> const Karta& {
    auto it = karty.find(kav);
    if (it == karty.end()) it = karty.insert(kav, readCard(sor, ssk, kav));
    return *it;
  };
  try {
    startHistory(his);
    // The site's journal rows in one range of its index, by document in
    // the order of the journal's document index (number, row).
    QHash<QString, std::vector<Radek>> radky = radkyPobocky(zap, odberatel, pobocka);
    struct Druh {
      db::Table* hlavicky;
      const QString& ope;   // kind in the history
      QString kody;         // journal codes of the kind
      const char* datum;
      bool prodej;
    };
    const Druh druhy[] = {
        {&puj, pohyby::OpeZapujcka, KodyDokladuZap(1), "HLA_DVS", false},
        {&vra, pohyby::OpeVratka, KodyDokladuZap(2), "HLA_DVS", false},
        {&fao, pohyby::OpeOdprodej, pohyby::OpeOdprodej, "HLA_DZP", true},
    };
    Slouceni sloucene;
    for (const Druh& d : druhy) {
      db::Table& h = *d.hlavicky;
      h.setRange({odberatel, pobocka}, {odberatel, pobocka});
      for (h.first(); !h.eof(); h.next()) {
        Pohyb p;
        p.dok = h["HLA_DO1"].asString();
        const auto dokladu = radky.constFind(p.dok);
        if (dokladu == radky.constEnd()) continue;
        p.dat = h[d.datum].asDate();
        p.man = d.prodej ? false : h["HLA_MAN"].asBoolean();
        p.ope = d.ope;
        p.odb = odberatel;
        p.pob = pobocka;
        for (const Radek& r : *dokladu) {
          if (!pohyby::KodVSeznamu(r.ope, d.kody)) continue;
          p.kav = r.kav;
          p.kus = r.kus;
          sloucene.add(p);
        }
      }
    }
    sloucene.writeTo(his, karta);
  } catch (const std::exception& e) {
    failedBuild(his, e);
    return false;
  }
  return saveHistory(his, HistorieSouboru(odberatel, pobocka));
}

bool TDataPujc::GetHistZap(const QString& karta) {
  db::Database& db = data_.database();
  db::ReadTransaction cteni(db);
  db::Table sor(db, QStringLiteral("SOR")), ssk(db, QStringLiteral("SSK")),
      zap(db, QStringLiteral("ZAP")), puj(db, QStringLiteral("PUJ")),
      vra(db, QStringLiteral("VRA")), fao(db, QStringLiteral("FAO"));
  if (!otevri({{&sor, "KAV"}, {&zap, "KAO"}, {&puj, "DO1"}, {&vra, "DO1"}, {&fao, "DO1"},
               {&ssk, "KOD"}})) {
    noHistory(data_.HistoriePujcky);
    return false;
  }

  mem::MemTable& his = data_.HistoriePujcky;
  try {
    startHistory(his);
    // A card missing from the catalogue has an empty history.
    const Karta k = readCard(sor, ssk, karta);
    Slouceni sloucene;
    if (k.found) {
      zap.setRange({karta}, {karta});
      for (zap.first(); !zap.eof(); zap.next()) {
        const QString ope = zap["ZAP_OPE"].asString();
        db::Table* h = nullptr;
        Pohyb p;
        if (ope == pohyby::OpeZapujcka) {
          h = &puj;
          p.ope = pohyby::OpeZapujcka;
        } else if (ope == pohyby::OpeVratka || ope == pohyby::OpeOpravaVratky) {
          h = &vra;
          p.ope = pohyby::OpeVratka;
        } else if (ope == pohyby::OpeOdprodej) {
          h = &fao;
          p.ope = pohyby::OpeOdprodej;
        } else {
          continue;
        }
        p.dok = zap["ZAP_DOK"].asString();
        if (!h->findKey({p.dok})) continue;
        p.kav = zap["ZAP_KAV"].asString();
        p.kus = zap["ZAP_KUS"].asFloat();
        p.dat = (*h)[h == &fao ? "HLA_DZP" : "HLA_DVS"].asDate();
        p.odb = (*h)["HLA_ODB"].asString();
        p.pob = (*h)["HLA_ODP"].asString();
        p.cen = (*h)["HLA_CEN"].asString();
        p.withCen = true;
        sloucene.add(p);
      }
    }
    sloucene.writeTo(his, [&](const QString&) -> const Karta& { return k; });
  } catch (const std::exception& e) {
    failedBuild(his, e);
    return false;
  }
  return saveHistory(his, RentabilitaSouboru(karta));
}
