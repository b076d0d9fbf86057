// The printed profitability and price-list reports: the rent of one card
// site by site with every interval between two movements (45), the price
// list of the store (46) and the profitability of the store (47). Report 45
// prints the rent its routine computed (TDataSestavy::NajemKartySestavy),
// 47 the memory table SesRenSkl, 46 reads the item cards itself.

#include "core/ceniky.h"
#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/mem/memtable.h"
#include "platform/report/canvas.h"
#include "platform/text/clock.h"
#include "platform/text/format.h"
#include "platform/text/printf.h"
#include "rental/najem.h"
#include "reports/bloky.h"
#include "reports/ses_rentabilita.h"
#include "reports/sestava.h"
#include "reports/tdatasestavy.h"

using report::Align;
using report::Canvas;
using namespace bloky::tvar;
using namespace bloky::styl;

namespace {

QString obecne(double v) { return text::general(v); }
const QChar kTab = QLatin1Char('\t');

void sloupce(TiskSestavy& t, const bloky::Sloupce& s, int stin = 0) {
  t.c.clearTabs();
  bloky::NastavSloupce(t, s, stin);
}

// ------------------------------------------------------------ report 45

// The eleven columns of a site's intervals; the last one is wider in the
// shaded heading than under it.
void sloupceNajmu(TiskSestavy& t, int stin, double posledni) {
  // "Typ dokladu" has the room of its column, the amounts what they need.
  sloupce(t,
          {{1.5, Align::Left},
           {1.6, Align::Left},
           {1.8, Align::Left},
           {1.1, Align::Right},
           {1.0, Align::Right},
           {3.15, Align::Right},
           {0.8, Align::Right},
           {1.85, Align::Right},
           {1.85, Align::Right},
           {1.85, Align::Right},
           {posledni, Align::Right}},
          stin);
}

// The interval after an event: columns 6 to 10.
QString interval(const najem::TInterval& iv) {
  // Starts with a tab and ends without a line break, because it is appended to an event's line
  // that is still open after its fifth column. The start date is printed without its year.
  return QStringLiteral("\ttj od") + iv.od.toString(QStringLiteral("dd.MM")) +
         QStringLiteral(" do ") + datum(iv.do_) + kTab + obecne(iv.dni) + kTab + f82(iv.cena) +
         kTab + obecne(iv.kusy) + kTab + f82(iv.castka);
}

void pokracovaniNajmu(TiskSestavy& t) {
  Canvas& c = t.c;
  c.println(kSedm);
  // The page number has to be read before newPage, while the canvas is still on the page being
  // closed.
  c.println(QStringLiteral("\tStrana ") + QString::number(c.pageNumber()) +
            QString::fromUtf8(", Pokračování na další staně"));
  c.newPage();
  c.home();
  // The continuation title is printed with no columns set; the plain interval columns are put back
  // at the end, so the caller can go on with its rows at once. The column heading is not repeated.
  c.clearTabs();
  c.printLeft(QString::fromUtf8("Pokračování sestavy "), 1.0);
  c.newLines(2);
  sloupceNajmu(t, 0, 2.0);
}

// One site: its price, then a line per event (the balance before the
// period, each movement) with the interval that follows it, the closing
// balance and the site's rent.
void najemPobocky(TiskSestavy& t, const najem::TVypis& v) {
  Canvas& c = t.c;
  // Ten titles for eleven columns: the closing tab moves on to the last one, which has no text
  // here or in the rows.
  const QString hlavicka = QString::fromUtf8(
      "\tDne\tDoklad\tTyp dokladu\tPohyb\tStav\tOd data do data\tDní\tCena/kus/den\tPůjčeno"
      "\tCelkem\t");
  c.clearTabs();
  bloky::PismoSestavy(t, 8, QStringLiteral("Ariel CE"));
  // The first ten widths add up to 16.5, so the shaded part is 19.0 wide with a last column of
  // 2.5, and the rows below it are 18.5 wide with one of 2.0.
  sloupceNajmu(t, 10, 2.5);
  c.newLines(2);
  if (c.linesLeft() < 5) pokracovaniNajmu(t);
  // The name ends at the fourth column, cut to the three before it.
  c.println(QString::fromUtf8("\tOdběratel\t\t\t") + c.fitted(v.firma, 1.6 + 1.8 + 1.1 - 0.1));
  c.println(QString::fromUtf8("\tCeník \t\t\t") + v.cenik);
  c.println(QString::fromUtf8("\tSleva v %\t\t\t") + obecne(v.cena.procento));
  c.println(QString::fromUtf8("\tDenní nájem \t\t\t") + f82(v.cena.cena));
  c.newLine();
  c.println(hlavicka);
  sloupceNajmu(t, 0, 2.0);

  // Needs at least one row, since front() and back() are used; TiskNajmuKarty skips sites without
  // any. Row 0 is the balance before the period: only its stock is printed, under the first day of
  // the period, and the doubled tabs leave the document and movement cells empty. The line stays
  // open for its interval.
  c.print(kTab + datum(t.ses.DatumOd) + QString::fromUtf8("\t\tStav účtu\t\t") +
          obecne(v.radky.front().stav));
  // Each pass first completes the line of the row before and then opens its own. With rows 0, 1
  // and 2 the output is balance + interval 0, row 1 + interval 1, row 2, and the print after the
  // loop adds interval 2. Changing this order would put intervals beside the wrong events.
  for (size_t i = 1; i < v.radky.size(); ++i) {
    c.print(interval(v.radky[i - 1].interval));
    if (c.linesLeft() < 10) pokracovaniNajmu(t);
    c.newLine();
    const najem::TRadek& r = v.radky[i];
    c.print(kTab + datum(r.datum) + kTab + r.doklad + kTab + najem::TextDruhu(r.ope) + kTab +
            obecne(r.pohyb) + kTab + obecne(r.stav));
  }
  c.print(interval(v.radky.back().interval));
  c.newLine();
  // Keeps the closing balance and the site's rent on one page: they take two lines, and five are
  // asked for.
  if (c.linesLeft() < 5) pokracovaniNajmu(t);
  c.println(kTab + datum(t.ses.DatumDo) + QString::fromUtf8("\t\tStav účtu\t\t") +
            obecne(v.konecnyStav));
  // The tabs carry the rent to the column of the interval amounts. It is the computed v.najem, not
  // a sum made while printing.
  c.println(QString::fromUtf8("\tNájem celkem za odběratele \t\t\t\t\t\t\t\t\t") + f122(v.najem));
}

}  // namespace

void TiskNajmuKarty(TiskSestavy& t) {
  Canvas& c = t.c;
  const najem::TNajemKarty& v = t.ses.NajemKartySestavy;
  db::Table sor(t.data.database(), QStringLiteral("SOR"));
  if (!bloky::Otevri(t, sor, QStringLiteral("KAV"))) return;
  // A card not found in the table only drops the block of card details; the sites and the total
  // are still printed.
  const bool karta = sor.findKey({v.karta});

  bloky::StrankaSestavy(t);
  c.printLeft(QString::fromUtf8("Nájem karty ") + v.karta + QStringLiteral(" od ") +
                  datum(t.ses.DatumOd) + QStringLiteral(" do ") + datum(t.ses.DatumDo),
              1.0);
  c.newLines(2);
  bloky::PismoSestavy(t, 10);
  if (karta) {
    sloupce(t, {{4.0, Align::Left}, {7.0, Align::Left}});
    c.println(QString::fromUtf8("\tČíslo karty\t") + v.karta);
    c.println(QString::fromUtf8("\tNázev \t") + sor["SOR_NAC"].asString());
    c.println(QString::fromUtf8("\tSkupina \t") + sor["SOR_SKU"].asString());
    c.println(QString::fromUtf8("\tPodskupina\t") + sor["SOR_PSK"].asString());
  }
  double celkem = 0;
  for (const najem::TVypis& p : v.pobocky) {
    // najemPobocky relies on this test, as it reads the first and last row without checking. A
    // skipped site adds nothing to the total either.
    if (p.radky.empty()) continue;
    najemPobocky(t, p);
    celkem += p.najem;
  }
  c.println(QString::fromUtf8("\tNájem celkem za sestavu\t\t\t\t\t\t\t\t\t") + f122(celkem));
  c.clearTabs();
}

// ------------------------------------------------------------ report 46

void TiskCeniku(TiskSestavy& t) {
  Canvas& c = t.c;
  bloky::Vlastnik vlastnik;
  // The owner and the item table are both read before the page starts, so a failure of either
  // returns with nothing printed by this method.
  if (!bloky::NactiVlastnika(t, vlastnik)) return;
  db::Table sor(t.data.database(), QStringLiteral("SOR"));
  if (!bloky::Otevri(t, sor, QStringLiteral("KAV"))) return;

  bloky::StrankaSestavy(t);
  // Dated today and not by the report's period, because the prices are read from the item cards at
  // the time of printing.
  c.printLeft(QString::fromUtf8("Ceník ") + t.ses.Cenik + QStringLiteral(" sortimentu skladu ") +
                  vlastnik.NAC.trimmed() + QStringLiteral(" k ") +
                  datum(text::Clock::today()),
              1.0);
  c.newLines(2);
  const bloky::Sloupce s = {{2.0, Align::Left},  {6.0, Align::Left},  {1.5, Align::Right},
                            {1.5, Align::Right}, {5.0, Align::Right}, {2.0, Align::Right}};
  // Prints the shaded heading and then sets the same widths again unshaded for the item lines. It
  // runs at the start and after every page break, so font and columns are restored together with
  // the heading.
  auto hlavicka = [&] {
    bloky::PismoSestavy(t, 9);
    sloupce(t, s, 10);
    c.println(QString::fromUtf8("\tKarta\tNázev skladové položky\tDruh\tSkupina\tVýrobce\tCena"));
    sloupce(t, s);
    c.newLine();
  };
  hlavicka();
  // The price of the letter; another letter prints no card.
  const QString pole = ceniky::PoleCeny(t.ses.Cenik);
  // The test also keeps an empty field name from being looked up in sor[pole] below.
  const bool tiskne = !pole.isEmpty();
  for (sor.first(); !sor.eof(); sor.next()) {
    // The foot of the page takes three lines itself (a blank one, the kSedm line and the page
    // number), so the break has to come while there is still room for them.
    if (c.linesLeft() < 5) {
      c.newLine();
      c.println(kSedm);
      c.println(QStringLiteral("\tStrana ") + QString::number(c.pageNumber()) +
                QString::fromUtf8(", pokračování na další staně"));
      c.newPage();
      c.newLines(2);
      hlavicka();
    }
    if (!tiskne) continue;
    c.println(kTab + sor["SOR_KAV"].asString() + kTab + sor["SOR_NAC"].asString() + kTab +
              sor["SOR_DRU"].asString() + kTab + sor["SOR_SKU"].asString() + kTab +
              sor["SOR_VYR"].asString() + kTab + f102(sor[pole].asFloat()));
  }
  c.newLine();
}

// ------------------------------------------------------------ report 47

void TiskRentability(TiskSestavy& t) {
  Canvas& c = t.c;
  bloky::Vlastnik vlastnik;
  if (!bloky::NactiVlastnika(t, vlastnik)) return;
  bloky::StrankaSestavy(t);
  c.printLeft(QString::fromUtf8("Sestava  rentability skladu ") + vlastnik.NAC.trimmed() +
                  QStringLiteral(" k ") + datum(t.ses.DatumDo),
              1.0);
  c.newLines(2);
  c.printLeft(QString::fromUtf8("Nájem vypočten za období ") + datum(t.ses.DatumOd) +
                  QStringLiteral(" do ") + datum(t.ses.DatumDo),
              1.0);
  c.newLines(2);
  // Only the note is printed here; the loop below applies no filter and lists every row of the
  // memory table.
  if (t.ses.FiltrZapnut) {
    c.printLeft(QStringLiteral("Sestava pouze za  skupinu ") + t.ses.FiltrKod, 1.0);
    c.newLine();
  }
  bloky::PismoSestavy(t, 9);
  sloupce(t, {{2.0, Align::Left},
              {6.0, Align::Left},
              {2.0, Align::Right},
              {3.0, Align::Right},
              {3.0, Align::Right},
              {2.0, Align::Right}});
  // Kept in a variable because each new page prints it again.
  const QString hlavicka =
      QString::fromUtf8("\tKarta\tNázev skladové položky\tZásoba\tCena majetku\tNájem\tNávratnost");
  c.println(hlavicka);
  c.newLine();
  // The rent per unit of asset value; 999 where the pieces have no value.
  auto navratnost = [](double najem, double cena) { return cena > 0 ? najem / cena : 999.0; };
  mem::MemTable& r = t.ses.Pamet(QStringLiteral("SesRenSkl"), &SesRenSklDef);
  double cena = 0, najem = 0;
  if (r.active())
    for (r.first(); !r.eof(); r.next()) {
      // The new page repeats the heading but sets no columns, so the layout set above has to stay
      // in force through the whole loop.
      if (c.linesLeft() < 3) {
        c.newPage();
        c.newLine();
        c.println(hlavicka);
        c.newLine();
      }
      const double cp = r["CenaPorizeni"].asFloat(), n = r["NajemObdobi"].asFloat();
      cena += cp;
      najem += n;
      // navratnost takes the rent first and the asset value second: a rent of 250 on a value of
      // 1000 gives 0.25, while a value of 0 gives 999.
      c.println(kTab + r["Karta"].asString() + kTab + r["Nazev"].asString() + kTab +
                bloky::Cislo(r, QStringLiteral("Zasoba")) + kTab +
                bloky::Cislo(r, QStringLiteral("CenaPorizeni")) + kTab +
                bloky::Cislo(r, QStringLiteral("NajemObdobi")) + kTab + f82(navratnost(n, cp)));
    }
  c.newLine();
  // The return of the store is worked out from the two sums, not averaged over the rows. Rents of
  // 100 and 300 on values of 1000 and 500 give 0.10 and 0.60 in the rows, but 400 / 1500, about
  // 0.27, here. With no rows the sums are zero and the return is 999.
  c.println(QStringLiteral("\tCelkem za sklad\t\t\t") + f83(cena) + kTab + f82(najem) + kTab +
            f82(navratnost(najem, cena)));
}
