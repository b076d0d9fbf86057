// Content of a loan or loan return gathered from the loan journal, and the
// repair of a document header's totals from its journal rows.

#include <exception>

#include "core/ceniky.h"
#include "core/pohyby.h"
#include "core/soucty_dokladu.h"
#include "platform/db/database.h"
#include "rental/tdatapujc.h"

namespace {

bool editing(const db::Dataset& t) {
  return t.state() == db::Dataset::State::Edit || t.state() == db::Dataset::State::Insert;
}

// A cursor of the routine's own, so that the shared components stay where
// their users left them. False with the reason when it cannot be read.
bool openOwn(db::Table& t, const QString& index, QString& why) {
  try {
    if (!t.open()) {
      why = QStringLiteral("Tabulku %1 nelze otevřít: %2").arg(t.tableName(), t.lastError());
      return false;
    }
    if (!index.isEmpty()) t.setIndex(index);
    return true;
  } catch (const db::Error& e) {
    why = e.message();
    return false;
  }
}

bool standsOn(db::Table& h, const QString& doklad) {
  return h.active() && !(h.eof() && h.bof()) &&
         h["HLA_DO1"].asString().trimmed() == doklad.trimmed();
}

}  // namespace

QString TDataPujc::KodyDokladuZap(int typ) {
  switch (typ) {
    case 1: return pohyby::OpeZapujcka;
    case 2: return pohyby::OpeVratka + QLatin1Char(',') + pohyby::OpeOpravaVratky;
    default: return QString();
  }
}

bool TDataPujc::GetDokladZap(const QString& doklad, int typ, Zpravy* zpravy) {
  const QString kody = KodyDokladuZap(typ);
  if (kody.isEmpty()) {
    Ohlas(zpravy, Zpravy::Druh::Informace, QStringLiteral("Není definován typ"));
    return false;
  }
  mem::MemTable& obs = data_.DokladObsah;
  try {
    // The price list of the document: from the header the caller stands on
    // (also while it is being edited), else from the stored header.
    db::Table& shared = typ == 1 ? ffPujcky : ffZapVratky;
    QString cenik;
    if (standsOn(shared, doklad)) {
      cenik = shared["HLA_CEN"].asString().trimmed();
    } else {
      db::Table h(data_.database(), shared.key());
      QString why;
      if (!openOwn(h, QStringLiteral("DO1"), why)) {
        Ohlas(zpravy, Zpravy::Druh::Chyba, why);
        return false;
      }
      if (h.findKey({doklad})) cenik = h["HLA_CEN"].asString().trimmed();
    }
    // The rental price lists only.
    const QString cena = cenik == QLatin1String("C") || cenik == QLatin1String("D")
                             ? ceniky::PoleCeny(cenik)
                             : QString();

    db::Table zap(data_.database(), QStringLiteral("ZAP"));
    db::Table sor(data_.database(), QStringLiteral("SOR"));
    QString why;
    if (!openOwn(zap, QStringLiteral("DOK"), why) || !openOwn(sor, QStringLiteral("KAV"), why)) {
      Ohlas(zpravy, Zpravy::Druh::Chyba, why);
      return false;
    }
    obs.open();
    if (obs.indexName().compare(QLatin1String("SORT"), Qt::CaseInsensitive) != 0)
      obs.setIndex(QStringLiteral("SORT"));

    if (zap.findKey({doklad})) {
      for (; !zap.eof() && zap["ZAP_DOK"].asString() == doklad; zap.next()) {
        if (!pohyby::KodVSeznamu(zap["ZAP_OPE"].asString(), kody)) continue;
        const QString kav = zap["ZAP_KAV"].asString();
        const double kus = zap["ZAP_KUS"].asFloat();
        const double q = typ == 1 ? kus : -kus;
        // One row per card: the variants of a loan are not told apart.
        if (obs.findKey({kav})) {
          obs.edit();
          const double kusy = obs["DOK_KUS"].asFloat() + q;
          obs["DOK_KUS"] = kusy;
          if (!obs["DOK_PC1"].isNull()) obs["DOK_PCC"] = obs["DOK_PC1"].asFloat() * kusy;
        } else {
          obs.append();
          obs["DOK_KAV"] = kav;
          obs["DOK_KUS"] = q;
          obs["DOK_CIS"] = doklad;
          const bool card = sor.findKey({kav});
          obs["DOK_NAZ"] = card ? sor["SOR_NAC"].asString() : QStringLiteral("Sortiment ") + kav;
          // A card missing from the catalogue has no price.
          if (card && !cena.isEmpty()) {
            const double pc1 = sor[cena].asFloat();
            obs["DOK_PC1"] = pc1;
            obs["DOK_PCC"] = pc1 * q;
          }
        }
        if (!obs.post()) throw db::Error(obs.lastError());
      }
    }
    return true;
  } catch (const db::Error& e) {
    if (editing(obs)) obs.cancel();
    Ohlas(zpravy, Zpravy::Druh::Chyba, e.message());
  } catch (const std::exception& e) {
    if (editing(obs)) obs.cancel();
    Ohlas(zpravy, Zpravy::Druh::Chyba, QString::fromLocal8Bit(e.what()));
  }
  return false;
}

namespace {

// What a loan or return header takes from its own journal rows: the site
// the rows were posted for and the actual date of the newest row.
struct ZRadku {
  bool radky = false;
  QString ext, pos;
  QDate datum;
  qint64 rad = -1;
};

// Reads the rows of the document of the kind; false with the reason when
// they cannot be read or belong to more than one site.
bool nactiZRadku(db::Database& db, const QString& doklad, const QString& kody, ZRadku& z,
                 QString& why) {
  db::Table zap(db, QStringLiteral("ZAP"));
  if (!openOwn(zap, QStringLiteral("DOK"), why)) return false;
  if (!zap.findKey({doklad})) return true;
  for (; !zap.eof() && zap["ZAP_DOK"].asString() == doklad; zap.next()) {
    if (!pohyby::KodVSeznamu(zap["ZAP_OPE"].asString(), kody)) continue;
    const QString ext = zap["ZAP_EXT"].asString();
    const QString pos = zap["ZAP_POS"].asString();
    if (z.radky && (ext != z.ext || pos != z.pos)) {
      why = QStringLiteral("řádky dokladu patří více odběratelům nebo pobočkám");
      return false;
    }
    z.radky = true;
    z.ext = ext;
    z.pos = pos;
    const qint64 rad = zap["ZAP_RAD"].asLargeInt();
    if (rad > z.rad) {
      z.rad = rad;
      z.datum = zap["ZAP_SKU"].asDate();
    }
  }
  return true;
}

}  // namespace

bool TDataPujc::SouctyDodavky(const QString& doklad, double& nakup, double& celkem,
                              Zpravy* zpravy) {
  double z22 = 0, z05 = 0, z00 = 0, d22 = 0, d05 = 0, zaokr = 0;
  if (!data_.HlaHodPujc(doklad, 3, nakup, celkem, z22, z05, z00, d22, d05, zaokr, zpravy))
    return false;
  // A delivery's window adds up its lines at their prices as entered (with
  // or without VAT by the price mode), so its totals do too.
  mem::MemTable& obs = data_.DokladObsah;
  celkem = 0;
  for (obs.first(); !obs.eof(); obs.next()) celkem += obs["DOK_PCC"].asFloat();
  return true;
}

bool TDataPujc::OpravaHlavicky(const QString& doklad, int typ, Zpravy* zpravy) {
  db::Table* header = nullptr;
  switch (typ) {
    case 1: header = &ffPujcky; break;
    case 2: header = &ffZapVratky; break;
    case 3: header = &ffDodavkyPujc; break;
    case 5: header = &data_.ffFaktury; break;
    case 6: header = &data_.ffUctenky; break;
    case 7: header = &data_.ffDobropisy; break;
    default: return false;
  }
  db::Table& h = *header;
  auto refused = [&](const QString& why) {
    Ohlas(zpravy, Zpravy::Druh::Chyba,
          QStringLiteral("Hlavičku dokladu %1 nelze rekonstruovat: %2").arg(doklad.trimmed(), why));
    return false;
  };
  // Totals go into this document's header only, and never over changes
  // that someone is typing into it.
  if (!standsOn(h, doklad)) return refused(QStringLiteral("doklad není vybrán"));
  if (editing(h)) return refused(QStringLiteral("hlavička dokladu se právě upravuje"));

  mem::MemTable& obs = data_.DokladObsah;
  bool ok = false;
  try {
    double nakup = 0, celkem = 0, z22 = 0, z05 = 0, z00 = 0, d22 = 0, d05 = 0, zaokr = 0,
           financni = 0;
    ZRadku z;
    QString why;
    bool spocteno = false;
    if (typ == 1 || typ == 2) {
      // A loan or return header keeps no totals: its site and actual date
      // are what its journal rows say.
      spocteno = nactiZRadku(data_.database(), doklad, KodyDokladuZap(typ), z, why);
    } else {
      spocteno = typ == 3 ? SouctyDodavky(doklad, nakup, celkem, zpravy)
                          : data_.HlaHod(doklad, typ, nakup, celkem, z22, z05, z00, d22, d05,
                                         zaokr, financni, zpravy);
      if (!spocteno) why = QStringLiteral("řádky dokladu nelze načíst");
    }
    if (!spocteno) {
      refused(why);
    } else if ((typ == 1 || typ == 2) && !z.radky) {
      ok = true;  // a document without rows has nothing to put right
    } else {
      db::Database& db = data_.database();
      db::Transaction tx(db);
      if (!tx.ok()) {
        refused(db.lastError());
      } else {
        h.edit();
        if (typ == 1 || typ == 2) {
          h["HLA_ODB"] = z.ext;
          h["HLA_ODP"] = z.pos;
          h["HLA_DVS"] = z.datum;
        } else if (typ == 3) {
          h["HLA_NCA"] = nakup;
          h["HLA_PCA"] = celkem;
        } else {
          h["HLA_CUH"] = celkem;
          h["HLA_FHV"] = zaokr;
          soucty::ZapisSkupiny(h, z00, z05, z22, d05, d22);
        }
        if (!h.post()) {
          const QString why = h.lastError();
          h.cancel();
          tx.rollback();
          refused(why);
        } else if (!tx.commit()) {
          const QString why = db.lastError();
          h.refresh();  // back to what is stored
          refused(why);
        } else {
          ok = true;
        }
      }
    }
  } catch (const std::exception& e) {
    // The guard has rolled the transaction back.
    QString zpet;
    try {
      if (editing(h)) h.cancel();
      if (h.active()) h.refresh();
    } catch (const std::exception& x) {
      zpet = QLatin1Char('\n') + db::reasonOf(x);  // the header shows what it read
    }
    refused(db::reasonOf(e) + zpet);
  }
  if (obs.active()) obs.close();
  return ok;
}
