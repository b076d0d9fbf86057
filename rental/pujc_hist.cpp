// The loan history of a customer site or of an item card: one row per card
// and document of the loan journal with its date and signed quantity, from
// which the rental charge and the history reports are computed; saved as a
// text file in the documents folder.

#include <QDir>
#include <QHash>
#include <exception>

#include "core/pohyby.h"
#include "platform/os/system.h"
#include "platform/ui/messages.h"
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

bool openOwn(db::Table& t, const QString& index) {
  try {
    if (!t.open()) return false;
    t.setIndex(index);
    return true;
  } catch (const db::Error&) {
    return false;
  }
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

// Merged with the row of the same card, document and kind; a loan and a
// return that happen to carry the same number stay two rows.
void addMovement(mem::MemTable& his, const Pohyb& p, const Karta& k) {
  if (his.findKey({p.kav, p.dok})) {
    for (; !his.eof() && his["HIS_KAV"].asString() == p.kav && his["HIS_DOK"].asString() == p.dok;
         his.next()) {
      if (his["HIS_OPE"].asString() != p.ope) continue;
      his.edit();
      his["HIS_KUS"] = his["HIS_KUS"].asFloat() + p.kus;
      if (!his.post()) throw db::Error(his.lastError());
      return;
    }
  }
  his.append();
  his["HIS_KAV"] = p.kav;
  his["HIS_DOK"] = p.dok;
  his["HIS_DAT"] = p.dat;
  his["HIS_KUS"] = p.kus;
  his["HIS_OPE"] = p.ope;
  his["HIS_ODB"] = p.odb;
  his["HIS_POB"] = p.pob;
  if (p.withCen) his["HIS_CEN"] = p.cen;
  his["HIS_MAN"] = p.man;
  if (k.found) {
    his["HIS_SSK"] = k.sku;
    his["HIS_HMO"] = k.hmo;
    his["HIS_CMN"] = k.cmn;
  }
  if (!his.post()) throw db::Error(his.lastError());
}

void startHistory(mem::MemTable& his) {
  his.open();
  his.emptyTable();
  his.setIndex(QStringLiteral("DOK"));
}

bool saveHistory(mem::MemTable& his, const QString& name) {
  try {
    his.saveToTextFile(QDir(os::documentsFolder()).filePath(name));
    return true;
  } catch (const db::Error& e) {
    ui::Messages::error(e.message());
  }
  return false;
}

// A read that fails once the tables are open is shown: the history is
// incomplete.
void failedBuild(mem::MemTable& his, const std::exception& e) {
  if (his.state() == db::Dataset::State::Edit || his.state() == db::Dataset::State::Insert)
    his.cancel();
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
  db::Table sor(db, QStringLiteral("SOR")), ssk(db, QStringLiteral("SSK")),
      zap(db, QStringLiteral("ZAP")), puj(db, QStringLiteral("PUJ")),
      vra(db, QStringLiteral("VRA")), fao(db, QStringLiteral("FAO"));
  if (!openOwn(sor, QStringLiteral("KAV")) || !openOwn(zap, QStringLiteral("DOK")) ||
      !openOwn(puj, QStringLiteral("ODB")) || !openOwn(vra, QStringLiteral("ODB")) ||
      !openOwn(fao, QStringLiteral("ODB")) || !openOwn(ssk, QStringLiteral("KOD")))
    return false;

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
    for (const Druh& d : druhy) {
      db::Table& h = *d.hlavicky;
      h.setRange({odberatel, pobocka}, {odberatel, pobocka});
      for (h.first(); !h.eof(); h.next()) {
        Pohyb p;
        p.dok = h["HLA_DO1"].asString();
        p.dat = h[d.datum].asDate();
        p.man = d.prodej ? false : h["HLA_MAN"].asBoolean();
        p.ope = d.ope;
        p.odb = odberatel;
        p.pob = pobocka;
        if (!zap.findKey({p.dok})) continue;
        for (; !zap.eof() && zap["ZAP_DOK"].asString() == p.dok; zap.next()) {
          if (!pohyby::KodVSeznamu(zap["ZAP_OPE"].asString(), d.kody)) continue;
          // A row of another site that carries the same number (data of
          // another branch or year) is not this site's movement.
          if (zap["ZAP_EXT"].asString() != odberatel || zap["ZAP_POS"].asString() != pobocka)
            continue;
          p.kav = zap["ZAP_KAV"].asString();
          p.kus = zap["ZAP_KUS"].asFloat();
          addMovement(his, p, karta(p.kav));
        }
      }
    }
  } catch (const std::exception& e) {
    failedBuild(his, e);
    return false;
  }
  return saveHistory(his, HistorieSouboru(odberatel, pobocka));
}

bool TDataPujc::GetHistZap(const QString& karta) {
  db::Database& db = data_.database();
  db::Table sor(db, QStringLiteral("SOR")), ssk(db, QStringLiteral("SSK")),
      zap(db, QStringLiteral("ZAP")), puj(db, QStringLiteral("PUJ")),
      vra(db, QStringLiteral("VRA")), fao(db, QStringLiteral("FAO"));
  if (!openOwn(sor, QStringLiteral("KAV")) || !openOwn(zap, QStringLiteral("KAO")) ||
      !openOwn(puj, QStringLiteral("DO1")) || !openOwn(vra, QStringLiteral("DO1")) ||
      !openOwn(fao, QStringLiteral("DO1")) || !openOwn(ssk, QStringLiteral("KOD")))
    return false;

  mem::MemTable& his = data_.HistoriePujcky;
  try {
    startHistory(his);
    // A card missing from the catalogue has an empty history.
    const Karta k = readCard(sor, ssk, karta);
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
        addMovement(his, p, k);
      }
    }
  } catch (const std::exception& e) {
    failedBuild(his, e);
    return false;
  }
  return saveHistory(his, RentabilitaSouboru(karta));
}
