// The printed loan (29), loan return (30) and reservation (49): the paper
// that travels with the material. Built from the shared blocks; the item
// lines come from the document content (loan, return) or the reservation
// lines.

#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/report/canvas.h"
#include "platform/text/format.h"
#include "platform/text/printf.h"
#include "rental/tdatapujc.h"
#include "reports/bloky.h"
#include "reports/sestava.h"
#include "reports/tdatasestavy.h"

using bloky::Sloupce;
using report::Align;

namespace {

enum class Druh { Zapujcka, Vratka, Rezervace };

const QString kProdukt = QStringLiteral("\tKestrin v 1.05 Vytištěno dne ");

// Columns of the loan and the reservation.
const Sloupce kSloupceZapujcky = {
    {2.5, Align::Left}, {7.0, Align::Left}, {2.5, Align::Right}, {2.5, Align::Right}, {4.5, Align::Right}};
const Sloupce kSloupceVratky = {
    {2.5, Align::Left}, {8.5, Align::Left}, {3.5, Align::Right}, {4.5, Align::Right}};
const Sloupce kSloupceVratkyDalsi = {
    {2.5, Align::Left}, {6.5, Align::Left}, {3.5, Align::Right}, {3.5, Align::Right}};

const QString kHlavickaZapujcky =
    QString::fromUtf8("\tKarta\tNázev zboží\tHmot./kus\tKusy\tCena nájmu/kus/den");
const QString kHlavickaVratky = QString::fromUtf8("\tKarta\tNázev položky\tKusy\tCena nájmu/kus/den");

struct Texty {
  QString titulek0;       // UserRequestType 0 and 4: followed by VLA_KRA
  int radkyPred;          // new lines before it
  QString titulek3;       // UserRequestType 3: ending at 20.0 cm
  QString popisCisla;     // of the owner box
  QString pokracovani;    // continuation title of the items
  QString pokracovaniPoz; // continuation title of the notes
  QString hmotnost;       // total weight line ("" none)
  QString text;           // standard text number
  QString podpisVlevo, podpisVpravo;
};

Texty textyDokladu(Druh d) {
  switch (d) {
    case Druh::Zapujcka:
      return {QString::fromUtf8("Doklad o zápůjčce z půjčovny "),
              1,
              QString::fromUtf8("Zápůjčka z půjčovny "),
              QString::fromUtf8("Doklad číslo"),
              QString::fromUtf8("Doklad o zápůjčce - pokračování "),
              QString::fromUtf8("Pokračování zápůjčky "),
              QString::fromUtf8("\tCelková hmotnost zápůjčky\t\t"),
              QStringLiteral("003"),
              QString::fromUtf8("Zápůjčku vydal, razítko a podpis :"),
              QString::fromUtf8("Zápůjčku přijal, razítko a podpis :")};
    case Druh::Vratka:
      return {QString::fromUtf8("Doklad o vrácení zápůjčky z půjčovny "),
              0,
              QString::fromUtf8("Vratka zápůjčky "),
              QString::fromUtf8("Vratka číslo"),
              QString::fromUtf8("Doklad o vrácení zápůjčky - pokračování "),
              QString::fromUtf8("Pokračování vratky "),
              QString(),
              QStringLiteral("004"),
              QString::fromUtf8("Vratku přijal, razítko a podpis :"),
              QString::fromUtf8("Vratku vydal, razítko a podpis :")};
    case Druh::Rezervace:
      break;
  }
  return {QString::fromUtf8("Doklad o rezervaci v půjčovně "),
          1,
          QString(),
          QString::fromUtf8("Doklad číslo"),
          QString::fromUtf8("Pokračování rezervace zápůjčky "),
          QString::fromUtf8("Pokračování rezervace zápůjčky "),
          QString::fromUtf8("\tCelková hmotnost rezervace zápůjčky\t\t"),
          QString(),
          QString::fromUtf8("Rezervaci vydal, razítko a podpis :"),
          QString::fromUtf8("Rezervaci schválil, razítko a podpis :")};
}

// The item cards of the lines: a card that follows the one found before
// in the catalogue is the next row of the cursor (read already), any other
// is looked up by its key.
struct Karty {
  db::Table& sor;
  db::FieldRef kav, hmo;
  explicit Karty(db::Table& t)
      : sor(t),
        kav(&t, t.fieldIndex(QStringLiteral("SOR_KAV"))),
        hmo(&t, t.fieldIndex(QStringLiteral("SOR_HMO"))) {}
  bool najdi(const QString& karta) {
    if (stoji_) {
      sor.next();
      if (!sor.eof() && kav.asString() == karta) return true;
    }
    stoji_ = sor.findKey({karta});
    return stoji_;
  }

 private:
  bool stoji_ = false;  // the cursor stands on a card found for a line
};

// One item line of the loan or reservation; the weight grows by the
// card's weight of the pieces.
QString radekSVahou(Karty& karty, const QString& kav, const QString& nazev, double kusy,
                    double cena, double& hmotnost) {
  const QString start = QLatin1Char('\t') + kav + QLatin1Char('\t') + nazev + QLatin1Char('\t');
  if (karty.najdi(kav)) {
    const double hmo = karty.hmo.asFloat();
    hmotnost += kusy * hmo;
    return start + text::printfNumber("%8.3f", hmo) + QLatin1Char('\t') + text::general(kusy) +
           QLatin1Char('\t');
  }
  // A card deleted since: no weight, the document's price instead.
  return start + QStringLiteral("?\t") + text::general(kusy) + QLatin1Char('\t') +
         text::printfNumber("%8.2f", cena);
}

// Read whole: the printed layout, drawn top to bottom in its numbered blocks.
void tiskni(TiskSestavy& t, Druh druh) {
  report::Canvas& c = t.c;
  db::Table& h = druh == Druh::Zapujcka ? t.pujc.ffPujcky
                 : druh == Druh::Vratka ? t.pujc.ffZapVratky
                                        : t.pujc.ffPujcBloHlav;
  if (!h.active() || (h.eof() && h.bof()))
    return t.zrus(QString::fromUtf8("Doklad k tisku není vybrán"));
  const Texty tx = textyDokladu(druh);
  const QString cislo = h["HLA_DO1"].asString();

  bloky::Vlastnik vla;
  bloky::Partner partner;
  if (!bloky::NactiVlastnika(t, vla)) return;
  if (!bloky::NajdiPartnera(t, h["HLA_ODB"].asString(), h["HLA_ODP"].asString(), partner)) return;
  // The weights come from the item cards: without them no document goes out.
  db::Table sor(t.data.database(), QStringLiteral("SOR"));
  if (druh != Druh::Vratka && !bloky::Otevri(t, sor, QStringLiteral("KAV"))) return;
  Karty karty(sor);

  // 1. title
  const int urt = t.data.UserRequestType;
  if (druh == Druh::Rezervace || urt == 0 || urt == 4)
    bloky::Titulek(t, bloky::DruhTitulku::Text, tx.titulek0 + vla.KRA, tx.radkyPred);
  else if (urt == 3)
    bloky::Titulek(t, bloky::DruhTitulku::Logo, tx.titulek3);
  else
    bloky::Titulek(t, bloky::DruhTitulku::Zadny, QString());

  // 2, 3. owner and partner
  bloky::VlastnikBox(t, vla, QString::fromUtf8("Vlastník:"), tx.popisCisla, cislo);
  bloky::PartnerBox(t, partner, QString::fromUtf8("Vypůjčitel"));
  const QString radek2 = QLatin1Char('\t') + partner.PSC + QLatin1Char('\t') + partner.MES +
                         QStringLiteral("\t\t\t");
  if (druh == Druh::Rezervace)
    bloky::DatoveRadky(
        t, {QStringLiteral("\t\t") + partner.ULI + QString::fromUtf8("\tDatum vystavení:\t") +
                text::Format::formatDate(h["HLA_DAT"].asDate()) + QLatin1Char('\t'),
            radek2,
            QString::fromUtf8("\t\t\tRezervoval:\t") + h["HLA_KDO"].asString() + QLatin1Char('\t'),
            QString::fromUtf8("\tObjednávka\t") + h["HLA_DO2"].asString() +
                QString::fromUtf8("\tRezervace do:\t") +
                text::Format::formatDate(h["HLA_EXP"].asDate()) + QLatin1Char('\t')});
  else
    bloky::DatoveRadky(
        t, {QStringLiteral("\t\t") + partner.ULI + QString::fromUtf8("\tDatum vystavení:\t") +
                text::Format::formatDate(h["HLA_DVS"].asDate()) + QLatin1Char('\t'),
            radek2,
            QString::fromUtf8("\t\t\tJméno řidiče:\t") + h["HLA_DRV"].asString() + QLatin1Char('\t'),
            QString::fromUtf8("\tObjednávka\t") + h["HLA_DO2"].asString() +
                QString::fromUtf8("\tSPZ dopravce:\t") + h["HLA_SPZ"].asString() +
                QLatin1Char('\t')});

  // 4. column heading
  const bool vratka = druh == Druh::Vratka;
  const Sloupce& sloupce = vratka ? kSloupceVratky : kSloupceZapujcky;
  const Sloupce& dalsi = vratka ? kSloupceVratkyDalsi : kSloupceZapujcky;
  const QString& hlavicka = vratka ? kHlavickaVratky : kHlavickaZapujcky;
  c.setFont(QStringLiteral("Arial CE"), 10);
  c.clearTabs();
  bloky::HlavickaSloupcu(t, sloupce, hlavicka, 12);
  const auto zlom = [&] {
    bloky::ZlomPolozek(t, tx.pokracovani + cislo,
                       [&] { bloky::HlavickaSloupcu(t, dalsi, hlavicka, 11); });
  };

  // 5. item lines
  double hmotnost = 0;
  if (druh == Druh::Rezervace) {
    // The lines as the caller limited them; a closed line table is read
    // for this reservation.
    bloky::RadkyDokladu pol(t, t.pujc.ffPujcBlokPol, QStringLiteral("PBP"), cislo);
    if (!pol.ok()) return;
    const db::FieldRef kav = (*pol)["BLO_KAV"], nac = (*pol)["BLO_NAC"], kus = (*pol)["BLO_KUS"],
                       pc1 = (*pol)["BLO_PC1"];
    for (pol->first(); !pol->eof(); pol->next()) {
      c.println(radekSVahou(karty, kav.asString(), nac.asString(), kus.asFloat(), pc1.asFloat(),
                            hmotnost));
      zlom();
    }
  } else {
    mem::MemTable& obs = t.data.DokladObsah;
    if (obs.active()) {
      db::TableState keep(obs);
      const db::FieldRef dokKav = obs["DOK_KAV"], dokNaz = obs["DOK_NAZ"], dokKus = obs["DOK_KUS"],
                         dokPc1 = obs["DOK_PC1"];
      for (obs.first(); !obs.eof(); obs.next()) {
        const QString kav = dokKav.asString();
        const QString nazev = dokNaz.asString();
        const double kusy = dokKus.asFloat();
        if (vratka)
          c.println(QLatin1Char('\t') + kav + QLatin1Char('\t') + nazev + QLatin1Char('\t') +
                    text::general(kusy) + QLatin1Char('\t'));
        else
          c.println(radekSVahou(karty, kav, nazev, kusy, dokPc1.asFloat(), hmotnost));
        zlom();
      }
    }
  }

  // 6. total weight
  c.newLine();
  if (!tx.hmotnost.isEmpty()) {
    c.println(tx.hmotnost + text::printfNumber("%12.3f", hmotnost));
    c.newLine();
  }

  // 7 - 10. notes, standard text, signatures, footer
  bloky::Poznamky(t, cislo, tx.pokracovaniPoz + cislo);
  if (c.aborted()) return;
  bloky::StandardniText(t, tx.text, tx.pokracovani + cislo);
  if (c.aborted()) return;
  bloky::Podpisy(t, tx.podpisVlevo, tx.podpisVpravo, tx.pokracovani + cislo);
  bloky::Paticka(t, kProdukt, 19.0);
}

}  // namespace

void TiskZapujcky(TiskSestavy& t) { tiskni(t, Druh::Zapujcka); }
void TiskVratky(TiskSestavy& t) { tiskni(t, Druh::Vratka); }
void TiskRezervace(TiskSestavy& t) { tiskni(t, Druh::Rezervace); }
