// The printed stocktaking (26) in its five listings: per card at sale
// prices (1 the differences to look for, 2 the cards with a difference or
// stock, 3 every card) and per card and variant at stock prices (4 the
// cards with a difference or stock, 5 every card), in which the card's
// difference is spread over its variants by the routine the closing posts
// with, on the recorded states and by the listing's rules.

#include <QStringList>

#include "core/inventura_rozpocet.h"
#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/report/canvas.h"
#include "platform/text/format.h"
#include "platform/text/printf.h"
#include "reports/bloky.h"
#include "reports/sestava.h"
#include "reports/tdatasestavy.h"

using report::Align;
using report::Canvas;

namespace {

const QString kArial = QStringLiteral("ArialCE");

const char* const kTitulky[5] = {
    "Inventura skladových zásob (výpis k dohledání) ",
    "Inventura skladových zásob ( nenulové položky )  ",
    "Inventura skladových zásob ( Soupis všech položek )  ",
    "Inventura skladových zásob v NC( nenulové položky )  ",
    "Inventura skladových zásob v NC ( všechny položky )  ",
};

QString cislo(double v) { return text::general(v + 0.0); }  // no "-0"
QString cena(double v) { return text::printfNumber("%10.2f", v + 0.0); }
QString soucet(double v) { return text::printfNumber("%12.2f", v + 0.0); }

}  // namespace

// Read whole: the printed layout, drawn top to bottom.
void TiskInventury(TiskSestavy& t) {
  Canvas& c = t.c;
  db::Table& h = t.data.ffInveHlav;
  if (!h.active() || (h.eof() && h.bof()))
    return t.zrus(QString::fromUtf8("Doklad k tisku není vybrán"));
  // The module starts at listing 1; a number outside the five prints it.
  const int vypis = t.ses.TypInventury >= 1 && t.ses.TypInventury <= 5 ? t.ses.TypInventury : 1;
  const bool vNC = vypis >= 4;
  const QString doklad = h["HLA_DO1"].asString();

  // The lines as the document window selected them; a closed line table is
  // read for this stocktaking. The variant rows come through a cursor of
  // the print's own, so the window's per-variant table stays as it is.
  bloky::RadkyDokladu pol(t, t.data.ffInvePol, QStringLiteral("IPL"), doklad);
  if (!pol.ok()) return;
  db::Table ips(t.data.database(), QStringLiteral("IPS"));
  if (vNC && !bloky::Otevri(t, ips, QStringLiteral("KAV"))) return;

  // Page setup
  c.setFont(kArial, 13);
  c.setCharset(238);
  c.setMargins(1.0, 2.0, 1.0, 2.0);
  c.setTopOfPage();
  c.home();
  c.setFont(kArial, 11);

  // Title block
  c.printLeft(QString::fromUtf8(kTitulky[vypis - 1]) + doklad, 1.0);
  c.newLines(2);
  c.printLeft(QStringLiteral("ze dne ") + text::Format::formatDate(h["HLA_DAT"].asDate()), 1.0);
  c.newLine();
  c.printLeft(QStringLiteral("Typ inventury ") + h["HLA_TYP"].asString(), 1.0);
  c.newLine();
  c.printLeft(QStringLiteral("popis ") + h["HLA_POP"].asString(), 1.0);
  c.newLines(3);

  c.clearTabs();
  // Prices of seven digits have room; a long name is cut to its column.
  const double sirky[2][7] = {{1.5, 6.0, 2.5, 2.0, 2.0, 2.0, 3.5}, {2.0, 5.5, 2.5, 2.0, 2.0, 2.0, 3.5}};
  for (int i = 0; i < 7; ++i) {
    c.setTab(i == 0 ? 1.0 : report::kNext, i < 2 ? Align::Left : Align::Right, sirky[vNC][i]);
    if (i == 1) c.cutLastTab();
  }
  const QString hlavicka =
      vNC ? QString::fromUtf8("\tKarta\tNázev položky\tNC v Kč\tZás. PC\tZás. SKL\tDif.kusy\tDif.NC v Kč")
          : QString::fromUtf8("\tKarta\tNázev položky\tPC v Kč\tZás. PC\tZás. SKL\tDif.kusy\tDif.PC v Kč");
  c.println(hlavicka);
  const auto zlom = [&] {
    c.newPage();
    c.newLines(2);
    c.println(hlavicka);
  };

  double diference = 0, zasoby = 0;
  const db::FieldRef kav = (*pol)["IPO_KAV"], nac = (*pol)["IPO_NAC"], pc1 = (*pol)["IPO_PC1"],
                     sta = (*pol)["IPO_STA"], skl = (*pol)["IPO_SKL"], dik = (*pol)["IPO_DIK"],
                     dip = (*pol)["IPO_DIP"];
  for (pol->first(); !pol->eof(); pol->next()) {
    if (c.linesLeft() < 3) zlom();
    const double stav = sta.asFloat(), fyzicky = skl.asFloat();
    if (!vNC) {
      const bool vypsat = vypis == 1 ? fyzicky != stav : vypis == 2 ? !(stav == 0 && fyzicky == 0) : true;
      if (!vypsat) continue;
      c.println(QLatin1Char('\t') + kav.asString() + QLatin1Char('\t') + nac.asString() +
                QLatin1Char('\t') + cena(pc1.asFloat()) + QLatin1Char('\t') + cislo(stav) +
                QLatin1Char('\t') + cislo(fyzicky) + QLatin1Char('\t') + cislo(dik.asFloat()) +
                QLatin1Char('\t') + cena(dip.asFloat()));
      diference += dip.asFloat();
      zasoby += pc1.asFloat() * fyzicky;
      continue;
    }
    if (vypis == 4 && stav == 0 && fyzicky == 0) continue;
    const QString karta = kav.asString();
    const QString nazev = nac.asString();
    const std::vector<InveVarianta> radky = VariantyInventury(ips, doklad, karta);
    const InveRozpocet roz =
        RozpocitejDiferenci(radky, fyzicky - stav, PravidlaRozpoctu::Vypis);
    QStringList vystup;
    const size_t n = radky.size();
    for (size_t k = 0; k < n; ++k) {
      const size_t i = roz.odKonce ? n - 1 - k : k;
      if (!roz.vypsat[i]) continue;
      const InveVarianta& v = radky[i];
      const double dil = roz.dily[i];
      vystup << QLatin1Char('\t') + karta + QLatin1Char('/') + v.ind + QLatin1Char('\t') + nazev +
                    QLatin1Char('\t') + cena(v.cena) + QLatin1Char('\t') + cislo(v.stav) +
                    QLatin1Char('\t') + cislo(v.stav + dil) + QLatin1Char('\t') + cislo(dil) +
                    QLatin1Char('\t') + cena(dil * v.cena);
      diference += v.cena * dil;
      zasoby += v.cena * (v.stav + dil);
    }
    if (roz.zbytek != 0)
      vystup << QString::fromUtf8("\tU karty ") + karta +
                    QString::fromUtf8(" nelze vyřešit diferenci ve výši ") + cislo(roz.zbytek);
    // A card's lines stay together: when they do not fit below, they start
    // the next page (a card longer than a page breaks where the page ends).
    if (vystup.size() > c.linesLeft() && c.line() > 3) zlom();
    for (const QString& r : vystup) {
      if (c.linesLeft() < 1) zlom();
      c.println(r);
    }
  }

  // Totals
  const int radkuSouctu = vypis == 1 ? 1 : 2;
  if (c.linesLeft() < radkuSouctu) {
    c.newPage();
    c.newLines(2);
  }
  if (vypis == 1) {
    c.println(QString::fromUtf8("\tCelková diference v PC") + soucet(diference));
  } else if (!vNC) {
    c.println(QString::fromUtf8("\tCelková diference v PC\t\t") + soucet(diference));
    c.println(QString::fromUtf8("\tCelková cena zásob v PC\t\t") + soucet(zasoby));
  } else {
    c.println(QString::fromUtf8("\tCelková diference v NC\t\t") + soucet(diference));
    c.println(QString::fromUtf8("\tCelková cena zásob v NC\t\t") + soucet(zasoby));
  }
}
