// Reservations: the reserved quantity of a card and the cancellation of a
// reservation, by the user or by the daily expiry.

#include <exception>

#include <cmath>

#include "core/denni.h"
#include "core/kontrola_pohybu.h"
#include "platform/db/database.h"
#include "platform/text/rounding.h"
#include "rental/tdatapujc.h"

TDataPujc::OknoKarty TDataPujc::RozpisBlokace;
TDataPujc::OknoKarty TDataPujc::RozpisZapujceni;

namespace {

const QString kKav = QStringLiteral("KAV");

enum class Blokace { Zapsano, ChybiKarta };

// The change of SOR_PBL on the caller's cursor over the cards (index "KAV"),
// inside the caller's transaction, after the free pieces were checked. A
// failed write raises db::Error.
Blokace zmenBlokaci(db::Table& sor, const QString& kav, double kusy, qint64& radek) {
  radek = -1;
  if (!sor.findKey({kav})) return Blokace::ChybiKarta;
  const double pbl = sor[QStringLiteral("SOR_PBL")].asFloat();
  if (kusy != 0) {
    sor.edit();
    sor[QStringLiteral("SOR_PBL")] = pbl + kusy;
    if (!sor.post()) throw db::Error(sor.lastError());
  }
  radek = sor.rowId();
  return Blokace::Zapsano;
}

db::Table& otevrena(db::Table& t, const QString& index) {
  if (!t.open()) throw db::Error(t.lastError());
  t.setIndex(index);
  return t;
}

// A shared table standing on a row a routine changed shows it as stored.
void znovuNacti(db::Table& t) {
  try {
    if (t.active() && t.state() == db::Dataset::State::Browse && !(t.eof() && t.bof())) t.refresh();
  } catch (const std::exception&) {
    // Only what a window shows: a row that cannot be read again shows what
    // it read, and the stored row at the next move.
  }
}

QString karta(const QString& kav) {
  return QString::fromUtf8("Karta ") + kav.trimmed() + QString::fromUtf8(" nenalezena");
}

}  // namespace

bool TDataPujc::ZapisPohybuBlokPujc(const QString& kav, double kusy, QString* chyba,
                                    double drzeno, QString* odmitnuti) {
  // A NaN would pass the free-quantity test (no comparison holds for it).
  if (!std::isfinite(kusy) || std::fabs(kusy) > pohyby::kMaxKusu) {
    if (chyba) *chyba = pohyby::ChybaKusu(kusy);
    return false;
  }
  const double q = text::roundHalfAway(kusy, 0);
  db::Database& db = data_.database();
  QString duvod;
  bool zapsano = false;
  try {
    db::Table sor(db, QStringLiteral("SOR"));
    otevrena(sor, kKav);
    db::Transaction tx(db);
    if (!tx.ok()) throw db::Error(db.lastError());
    qint64 radek = -1;
    // Read inside the transaction: writers take turns, so the free pieces
    // are those every other station has committed. Only taking pieces needs
    // them free: a card that is already over-reserved (after a stocktaking
    // lowered what it owns) still lets its pieces go.
    const QString proc = data_.KontrolaVolnychKusu(
        kav, q, drzeno, TData::Hlidani::VolneKarty | TData::Hlidani::SkladKarty);
    if (!proc.isEmpty()) {
      if (odmitnuti) *odmitnuti = proc;
    } else {
      const Blokace b = zmenBlokaci(sor, kav, q, radek);
      if (b == Blokace::ChybiKarta) duvod = karta(kav);
      zapsano = b == Blokace::Zapsano;
    }
    // A refusal has written nothing: a caller's transaction goes on intact.
    if (!tx.commit()) throw db::Error(db.lastError());
  } catch (const db::Error& e) {
    duvod = e.message();
    zapsano = false;
  } catch (const std::exception& e) {
    duvod = db::reasonOf(e);
    zapsano = false;
  }
  if (chyba) *chyba = duvod;
  if (!duvod.isEmpty() && odmitnuti) odmitnuti->clear();
  if (zapsano) znovuNacti(data_.ffSortiment);
  return zapsano;
}

bool TDataPujc::ZapisRadkuBlokace(db::Table& radky, QString* chyba, QString* odmitnuti) {
  db::Database& db = radky.database();
  QString duvod, proc;
  if (odmitnuti) odmitnuti->clear();
  try {
    if (radky.state() == db::Dataset::State::Browse)
      throw db::Error(QString::fromUtf8("Položka rezervace není rozepsána"));
    const bool nova = radky.state() == db::Dataset::State::Insert;
    const QString dok = radky[QStringLiteral("BLO_DOK")].asString();
    const QString kav = radky[QStringLiteral("BLO_KAV")].asString();
    const double kusy = text::roundHalfAway(radky[QStringLiteral("BLO_KUS")].asFloat(), 0);
    radky[QStringLiteral("BLO_KUS")] = kusy;
    db::Table hla(db, QStringLiteral("PBL"));
    db::Table ulozene(db, QStringLiteral("PBP"));
    otevrena(hla, QStringLiteral("DO1"));
    otevrena(ulozene, QStringLiteral("DO1"));
    db::Transaction tx(db);
    if (!tx.ok()) throw db::Error(db.lastError());
    if (hla.findKey({dok}) && !hla[QStringLiteral("HLA_PRN")].asBoolean())
      throw db::Error(QString::fromUtf8("Rezervace ") + dok + QString::fromUtf8(" je stornována"));
    double drive = 0;
    if (!nova) {
      if (!ulozene.findKey({dok, radky[QStringLiteral("BLO_RAD")].value()}))
        throw db::Error(QString::fromUtf8("Položka rezervace ") + dok +
                        QString::fromUtf8(" nenalezena"));
      drive = ulozene[QStringLiteral("BLO_KUS")].asFloat();
    }
    // The free pieces are counted at this moment: another station may have
    // taken them since a window showed them.
    if (!ZapisPohybuBlokPujc(kav, kusy - drive, &duvod, drive, &proc)) throw db::Error(duvod);
    if (!radky.post()) throw db::Error(radky.lastError());
    if (!tx.commit()) throw db::Error(db.lastError());
    if (chyba) chyba->clear();
    return true;
  } catch (const db::Error& e) {
    duvod = e.message();
  } catch (const std::exception& e) {
    duvod = db::reasonOf(e);
  }
  // Rolled back: the line and the card as they are stored.
  try {
    if (radky.state() != db::Dataset::State::Browse) radky.cancel();
    else znovuNacti(radky);
  } catch (const std::exception&) {
    // Dropping the line's edit: the reason of the step is told, and the
    // line is read again at the next move.
  }
  znovuNacti(data_.ffSortiment);
  if (chyba) *chyba = duvod;
  if (odmitnuti && duvod.isEmpty()) *odmitnuti = proc;
  return false;
}

bool TDataPujc::StornoBlokace(db::Table& hlavicky, const QString& cislo,
                              QStringList& neuvolnene, QString& chyba) {
  neuvolnene.clear();
  chyba.clear();
  db::Database& db = data_.database();
  bool vlastni = false;
  try {
    if (hlavicky.state() != db::Dataset::State::Browse ||
        hlavicky[QStringLiteral("HLA_DO1")].asString() != cislo)
      throw db::Error(QString::fromUtf8("Rezervace ") + cislo + QString::fromUtf8(" nenalezena"));
    db::Table sor(db, QStringLiteral("SOR"));
    db::Table blo(db, QStringLiteral("PBP"));
    otevrena(sor, kKav);
    otevrena(blo, QStringLiteral("DO1"));
    db::Transaction tx(db);
    vlastni = tx.owner();
    if (!tx.ok()) throw db::Error(db.lastError());
    blo.setRange({cislo}, {cislo});
    for (blo.first(); !blo.eof(); blo.next()) {
      const double q = text::roundHalfAway(blo[QStringLiteral("BLO_KUS")].asFloat(), 0);
      if (q == 0) continue;  // released already
      const QString kav = blo[QStringLiteral("BLO_KAV")].asString();
      qint64 radek = -1;
      // A release is never refused; only a missing card keeps the pieces.
      if (zmenBlokaci(sor, kav, -q, radek) != Blokace::Zapsano) {
        neuvolnene << kav.trimmed();
        continue;
      }
      blo.edit();
      blo[QStringLiteral("BLO_KUS")] = 0.0;
      if (!blo.post()) throw db::Error(blo.lastError());
    }
    if (neuvolnene.isEmpty() && hlavicky[QStringLiteral("HLA_PRN")].asBoolean()) {
      hlavicky.edit();
      hlavicky[QStringLiteral("HLA_PRN")] = false;
      if (!hlavicky.post()) throw db::Error(hlavicky.lastError());
    }
    if (!tx.commit()) throw db::Error(db.lastError());
  } catch (const db::Error& e) {
    chyba = e.message();
  } catch (const std::exception& e) {
    chyba = db::reasonOf(e);
  }
  if (!chyba.isEmpty()) {
    neuvolnene.clear();
    // Rolled back: the cursor shows the header as it is stored. (Inside a
    // caller's transaction the caller rolls back and re-reads.)
    if (vlastni) {
      if (hlavicky.state() != db::Dataset::State::Browse) hlavicky.cancel();
      znovuNacti(hlavicky);
    }
    return false;
  }
  if (!db.inTransaction()) {
    znovuNacti(data_.ffSortiment);
    znovuNacti(ffPujcBlokPol);
    if (&hlavicky != &ffPujcBloHlav) znovuNacti(ffPujcBloHlav);
  }
  return true;
}

QString TDataPujc::HlaseniNeuvolneno(const QString& cislo, const QStringList& karty) {
  return QString::fromUtf8("Rezervaci ") + cislo +
         QString::fromUtf8(" nelze zcela stornovat, nenalezena karta: ") +
         karty.join(QStringLiteral(", "));
}

bool TDataPujc::DoStornoBlokace(const QString& cislo, Zpravy* zpravy) {
  QStringList neuvolnene;
  QString chyba;
  bool aktivni = true;
  try {
    // A cursor of its own: the header table of a window keeps its row.
    db::Table h(data_.database(), QStringLiteral("PBL"));
    otevrena(h, QStringLiteral("DO1"));
    if (!h.findKey({cislo})) {
      chyba = QString::fromUtf8("Rezervace ") + cislo + QString::fromUtf8(" nenalezena");
    } else if (StornoBlokace(h, cislo, neuvolnene, chyba)) {
      aktivni = h[QStringLiteral("HLA_PRN")].asBoolean();
    }
  } catch (const db::Error& e) {
    chyba = e.message();
  } catch (const std::exception& e) {
    chyba = db::reasonOf(e);
  }
  znovuNacti(ffPujcBloHlav);
  if (!chyba.isEmpty()) {
    Ohlas(zpravy, Zpravy::Druh::Varovani, QString::fromUtf8("Rezervaci nelze stornovat: ") + chyba);
    return false;
  }
  if (!neuvolnene.isEmpty())
    Ohlas(zpravy, Zpravy::Druh::Varovani, HlaseniNeuvolneno(cislo, neuvolnene));
  return !aktivni;
}

void TDataPujc::InstallStornoBlokace() {
  // The daily expiry cancels inside its own transaction; what could not be
  // released is reported once its run has committed.
  denni::setStornoBlokace(
      [](db::Table& hlavicky, const QString& cislo, QStringList& hlaseni, QString* duvod) {
        if (!DataPujc) return false;
        QStringList neuvolnene;
        QString chyba;
        if (!DataPujc->StornoBlokace(hlavicky, cislo, neuvolnene, chyba)) {
          if (duvod) *duvod = chyba;
          return false;
        }
        if (!neuvolnene.isEmpty()) hlaseni << HlaseniNeuvolneno(cislo, neuvolnene);
        return true;
      });
}
