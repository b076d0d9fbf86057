// The printed stock reports: the stock at a date (16), the turnover by
// document (17), the stock card of one item (18), the pieces lent and
// returned per site (41) and the current stock (50). Reports 16, 17, 18 and
// 41 print the memory table their routine collected (reports/ses_sklad.h),
// in the order the routine left it; report 50 reads the item cards itself.

#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/mem/memtable.h"
#include "platform/report/canvas.h"
#include "platform/text/format.h"
#include "platform/text/printf.h"
#include "platform/ui/waitcursor.h"
#include "rental/tdatapujc.h"
#include "reports/bloky.h"
#include "reports/ses_sklad.h"
#include "reports/sestava.h"
#include "reports/tdatasestavy.h"

using report::Align;
using report::Canvas;
using namespace bloky::tvar;
using report::kNext;

namespace {


// Page setup of the stock reports: margins 1.0 / 2.0 / 1.0 / 2.0 cm, the
// title block in "ArialCE" 13 pt of the Central European character set,
// the current line the top of the page section.
void strankaSestavy(Canvas& c) {
  // Ends with no tab stops set: the callers place the title with printLeft at 1.0 and then lay out
  // their own columns before the first line that contains tabs.
  c.setMargins(1.0, 2.0, 1.0, 2.0);
  c.setFont(QStringLiteral("ArialCE"), 13);
  c.setCharset(238);
  c.setTopOfPage();
  c.home();
  c.clearTabs();
}

// Columns from 1.0 cm, each starting where the previous one ends.
// The columns from 1.0 cm; the one of index orez (a name) cuts what is
// longer than it.
void sloupce(Canvas& c, std::initializer_list<std::pair<double, Align>> s, double margin = 0,
             int shade = 0, int orez = -1) {
  c.clearTabs();
  // The counter serves two purposes: the first column is anchored at 1.0 while the rest follow on
  // with kNext, and it picks out the column to cut. Widths 2.0, 6.0, 1.2 therefore start at 1.0,
  // 3.0 and 9.0.
  int i = 0;
  for (const auto& [sirka, zarovnani] : s) {
    c.setTab(i == 0 ? 1.0 : kNext, zarovnani, sirka, margin, report::BorderNone, shade);
    // cutLastTab works on the stop just set, so it has to come before the next setTab. The default
    // orez of -1 matches no index and leaves every column uncut.
    if (i++ == orez) c.cutLastTab();
  }
}

// The columns of the stock lists (reports 16 and 50) in "ArialCE" 9 pt.
void sloupceZasoby(Canvas& c) {
  // One layout serves both lists although their rows differ: report 16 fills all eight columns,
  // report 50 only the first seven, so there the last stop stays empty. A change of width or order
  // here moves both reports.
  c.setFont(QStringLiteral("ArialCE"), 9);
  c.setCharset(238);
  sloupce(c, {{2.0, Align::Left},
              {6.0, Align::Left},
              {1.2, Align::Left},
              {1.2, Align::Left},
              {1.2, Align::Left},
              {2.0, Align::Right},
              {3.0, Align::Right},
              {3.0, Align::Right}});
}

// The owner firm's name, without surrounding blanks.
bool nazevVlastnika(TiskSestavy& t, QString* nazev) {
  bloky::Vlastnik v;
  // On failure the caller's string is left as it was and the caller must return at once; both
  // callers do so before they draw anything.
  if (!bloky::NactiVlastnika(t, v)) return false;
  *nazev = v.NAC.trimmed();
  return true;
}

// The memory table of a report routine, as the routine left it.
mem::MemTable& pamet(TiskSestavy& t, const char* jmeno, db::TableDef (*def)()) {
  // The name and the definition function belong together as a pair. The callers test active() on
  // the result before walking it, so a table that is not active gives a report without rows.
  return t.ses.Pamet(QString::fromLatin1(jmeno), def);
}

}  // namespace

// ------------------------------------------------------------ report 16

void TiskStavuSkladu(TiskSestavy& t) {
  Canvas& c = t.c;
  QString vlastnik;
  if (!nazevVlastnika(t, &vlastnik)) return;
  strankaSestavy(c);
  c.printLeft(
      QStringLiteral("Sestava skladu ") + vlastnik + QStringLiteral(" k ") + datum(t.ses.DatumDo),
      1.0);
  c.newLines(2);
  sloupceZasoby(c);
  const QString hlavicka = QString::fromUtf8(
      "\tKarta\tNázev skladové položky\tDruh\tSkup.\tPSkp.\tSkl.cena\tZásoba\tZatížení");
  c.println(hlavicka);
  c.newLine();
  mem::MemTable& k = pamet(t, "KartaPohyb", &KartaPohybDef);
  double celkem = 0;
  if (k.active())
    for (k.first(); !k.eof(); k.next()) {
      // The room is tested before the row is written, and the heading is repeated on the new page.
      // Font and column stops are not set again, so the loop must not change them.
      if (c.linesLeft() < 3) {
        c.newPage();
        c.newLine();
        c.println(hlavicka);
        c.newLine();
      }
      // The quantity is the sum of two fields, and the value is that sum times the row's price:
      // POH_POC 10, POH_KUS -3 and POH_SNC 20 give q = 7 and v = 140. A negative quantity is
      // printed too and lowers the total.
      const double q = k["POH_POC"].asFloat() + k["POH_KUS"].asFloat();
      const double snc = k["POH_SNC"].asFloat();
      const double v = snc * q;
      celkem += v;
      // Only the line is left out, not its share of the total: with a quantity of zero the value
      // just added was zero as well.
      if (q == 0) continue;
      c.println(QStringLiteral("\t") + k["POH_KAV"].asString() + QLatin1Char('/') +
                k["POH_IND"].asString() + QLatin1Char('\t') + k["SOR_NAC"].asString() +
                QLatin1Char('\t') + k["SOR_DRU"].asString() + QLatin1Char('\t') +
                k["SOR_SKU"].asString() + QLatin1Char('\t') + k["SOR_PSK"].asString() +
                QLatin1Char('\t') + bloky::Cislo(k, QStringLiteral("POH_SNC")) + QLatin1Char('\t') +
                bloky::Cislo(k, QStringLiteral("SKL_STA")) + QLatin1Char('\t') + f82(v));
    }
  c.newLine();
  // A total of exactly zero prints no closing sentence. That covers an empty or inactive table,
  // and also rows whose positive and negative values cancel out.
  if (celkem != 0)
    c.printLeft(QString::fromUtf8("Celková skladová zásoba na skladě je ") +
                    text::printfNumber("%12.2f", celkem),
                1.0);
}

// ------------------------------------------------------------ report 50

void TiskAktualnihoStavu(TiskSestavy& t) {
  Canvas& c = t.c;
  QString vlastnik;
  if (!nazevVlastnika(t, &vlastnik)) return;
  db::Table sor(t.data.database(), QStringLiteral("SOR"));
  // The index opened here sets the order of the printed lines, since the loop below walks the
  // table from first to last without sorting. Opening it before the page setup means a failure
  // leaves nothing drawn.
  if (!bloky::Otevri(t, sor, QStringLiteral("NAC"))) return;
  strankaSestavy(c);
  c.printLeft(QStringLiteral("Sestava skladu ") + vlastnik, 1.0);
  c.newLines(2);
  sloupceZasoby(c);
  const QString hlavicka =
      QString::fromUtf8("\tKarta\tNázev skladové položky\tDruh\tSkup.\tPSkp.\tZásoba\tPůjčeno");
  c.println(hlavicka);
  c.newLine();
  const int typ = t.ses.TypSestavy;
  const QString& kod = t.ses.FiltrKod;
  for (sor.first(); !sor.eof(); sor.next()) {
    if (c.linesLeft() < 3) {
      c.newPage();
      c.newLine();
      c.println(hlavicka);
      c.newLine();
    }
    const double maj = sor["SOR_MAJ"].asFloat(), puj = sor["SOR_PUJ"].asFloat();
    // Type 1 takes every card, type 2 those with something left after the lent pieces, types 3 and
    // 4 those whose SOR_DRU or SOR_SKU equals the filter code exactly. With SOR_MAJ 5, type 2
    // prints a card with SOR_PUJ 3 (2 left) and skips one with SOR_PUJ 5. Any other type prints
    // the heading alone.
    const bool tisknout = typ == 1 || (typ == 2 && maj - puj > 0) ||
                          (typ == 3 && sor["SOR_DRU"].asString() == kod) ||
                          (typ == 4 && sor["SOR_SKU"].asString() == kod);
    if (!tisknout) continue;
    c.println(QStringLiteral("\t") + sor["SOR_KAV"].asString() + QLatin1Char('\t') +
              sor["SOR_NAC"].asString() + QLatin1Char('\t') + sor["SOR_DRU"].asString() +
              QLatin1Char('\t') + sor["SOR_SKU"].asString() + QLatin1Char('\t') +
              sor["SOR_PSK"].asString() + QLatin1Char('\t') + f83(maj) + QLatin1Char('\t') +
              f82(puj));
  }
  c.newLine();
}

// ------------------------------------------------------------ report 17

void TiskObratuSkladu(TiskSestavy& t) {
  Canvas& c = t.c;
  strankaSestavy(c);
  c.printLeft(QStringLiteral("Sestava obratu od ") + datum(t.ses.DatumOd) + QStringLiteral(" do ") +
                  datum(t.ses.DatumDo),
              1.0);
  c.newLines(2);
  c.setFont(QStringLiteral("ArialCE"), 9);
  c.setCharset(238);
  sloupce(c, {{3.0, Align::Left},
              {2.0, Align::Right},
              {2.0, Align::Right},
              {2.0, Align::Right},
              {2.0, Align::Right},
              {2.0, Align::Right},
              {2.0, Align::Right},
              {2.0, Align::Right}});
  // The VAT columns are those of the current rates (the row values are).
  using S = TData::SkupinaDph;
  // The captions are built at print time from the rate group, while the fields read below have
  // fixed names. The order of the groups in the heading must therefore match the order of kPole.
  auto sazba = [&t](const char* text, S s) { return t.data.PopisSazby(QString::fromUtf8(text), s); };
  c.println(QString::fromUtf8("\tDoklad\tCel. Nc\tCel. PC\t") + sazba("Zák ", S::Zakladni) +
            QLatin1Char('\t') + sazba("Zák ", S::Snizena) + QLatin1Char('\t') +
            sazba("Zák ", S::Nulova) + QLatin1Char('\t') + sazba("Daň ", S::Zakladni) +
            QLatin1Char('\t') + sazba("Daň ", S::Snizena));

  // The seven values of a row, in the order printed.
  static const char* const kPole[] = {"SES_HNC", "SES_CEL", "SES_Z22", "SES_Z05",
                                      "SES_Z00", "SES_D22", "SES_D05"};
  // Both sets are indexed like kPole. typSum is cleared at each change of document type;
  // sestavaSum runs through the whole report.
  double typSum[7] = {}, sestavaSum[7] = {};
  // Each value brings its own leading tab, so the result can be appended directly to a label
  // standing in the first column.
  auto soucty = [](const double(&s)[7]) {
    QString r;
    for (double v : s) r += QLatin1Char('\t') + f82(v);
    return r;
  };
  mem::MemTable& o = pamet(t, "SesObrDokl", &SesObrDoklDef);
  bool prvni = true;
  QString typ;
  if (o.active())
    for (o.first(); !o.eof(); o.next()) {
      // The first row only sets the type to compare with; otherwise a subtotal of zeros would be
      // printed ahead of the first group.
      if (prvni) typ = o["SES_TYP"].asString();
      prvni = false;
      bloky::ZlomSestavy(t);
      // A group ends when the type differs from the previous row's, so the table must hold equal
      // types together. For types A, A, B the subtotal of A is printed before the B row is added;
      // a type that came back later would get a second subtotal.
      if (o["SES_TYP"].asString() != typ) {
        c.println(QStringLiteral("\tCelkem typ dok.") + soucty(typSum));
        for (double& v : typSum) v = 0;
        typ = o["SES_TYP"].asString();
        c.newLine();
      }
      QString radek = QStringLiteral("\t") + o["SES_DOK"].asString();
      for (int i = 0; i < 7; ++i) {
        const double v = o[kPole[i]].asFloat();
        radek += QLatin1Char('\t') + bloky::Cislo(o, QString::fromLatin1(kPole[i]));
        typSum[i] += v;
        sestavaSum[i] += v;
      }
      c.println(radek);
    }
  // The last group has no following row to close it, so its subtotal is printed here. With no rows
  // at all, both closing lines show zeros.
  c.println(QStringLiteral("\tCelkem typ dok.") + soucty(typSum));
  c.println(QStringLiteral("\tCelkem sestava ") + soucty(sestavaSum));
}

// ------------------------------------------------------------ report 18

void TiskKartySkladu(TiskSestavy& t) {
  const QString karta = t.ses.VybranyKod;
  // The opening stock excludes the first day of the period, because that day's movements are
  // listed as rows: a period from 10 May starts from the stock of 9 May.
  const QDate predOd = t.ses.DatumOd.addDays(-1);
  // The card's stock at the end of the day before the period, summed over
  // its variants (a read only: a print changes nothing).
  db::Table skl(t.data.database(), QStringLiteral("SKL"));
  if (!bloky::Otevri(t, skl, QStringLiteral("KAV"))) return;
  double s = 0;
  {
    ui::WaitCursor cekani;  // while the journal is read
    // Equal bounds keep the walk to the rows of this one card, one call per row. Two variants with
    // stocks 4 and 6 give s = 10; a card with no rows here starts from 0.
    skl.setRange({karta}, {karta});
    for (skl.first(); !skl.eof(); skl.next())
      s += t.pujc.GetStavKartaPujcVarKDatu(karta, skl["SKL_IND"].asString(), predOd);
  }
  TiskKartySestavy(t, QString::fromUtf8("Sestava skladové karty od "),
                   QString::fromUtf8("\tZásoba na skladě k "), s);
}

// Prints a card's head, its opening stock and its movements with a running balance. The caller
// supplies the title, the stock label and the opening stock s, which must hold for the day before
// DatumOd, because that date is worked out again here and printed beside it. The rows come from
// the KartaSklad memory table, which has to be filled beforehand for the same card and period.
void TiskKartySestavy(TiskSestavy& t, const QString& titulek, const QString& popisStavu,
                      double s) {
  Canvas& c = t.c;
  const QString karta = t.ses.VybranyKod;
  const QDate predOd = t.ses.DatumOd.addDays(-1);
  db::Table sor(t.data.database(), QStringLiteral("SOR"));
  if (!bloky::Otevri(t, sor, QStringLiteral("KAV"))) return;
  // A card that is not found does not stop the print: the head then shows the selected code and an
  // empty name, and the movements follow as usual.
  const bool naKarte = sor.findKey({karta});

  strankaSestavy(c);
  c.printLeft(titulek + datum(t.ses.DatumOd) + QStringLiteral(" do ") + datum(t.ses.DatumDo), 1.0);
  c.newLines(2);
  c.clearTabs();
  c.setTab(1.0, Align::Left, 2.0);
  c.setTab(kNext, Align::Left, 6.0);
  c.println(QStringLiteral("\tKarta\t") + (naKarte ? sor["SOR_KAV"].asString() : karta));
  c.println(QString::fromUtf8("\tNázev\t") + (naKarte ? sor["SOR_NAC"].asString() : QString()));
  c.newLines(2);
  // This must come before the loop, which goes on to use s as the running balance.
  c.println(popisStavu + datum(predOd) + QStringLiteral(" je ") + text::general(s));

  c.setFont(QStringLiteral("ArialCE"), 10);
  c.setCharset(238);
  sloupce(c, {{2.0, Align::Left},
              {1.0, Align::Left},
              {1.0, Align::Left},
              {2.0, Align::Left},
              {2.0, Align::Left},
              {4.0, Align::Left},
              {2.0, Align::Right},
              {2.0, Align::Right}},
          0, 0, 5);
  c.println(QString::fromUtf8("\tDatum\tVar\tOpe\tDoklad\tTyp\tObchodní partner\tKusy\tStav"));
  mem::MemTable& k = pamet(t, "KartaSklad", &KartaSkladDef);
  if (k.active())
    for (k.first(); !k.eof(); k.next()) {
      bloky::ZlomSestavy(t);
      const double kusy = k["kusy"].asFloat();
      // Added before the line is printed, so the last column shows the stock after the movement.
      // From an opening 10, rows of -3 and 5 print 7 and 12. The balances make sense only in the
      // order the rows are stored.
      s += kusy;
      c.println(QStringLiteral("\t") + datum(k["Datum"].asDate()) + QLatin1Char('\t') +
                k["Var"].asString() + QLatin1Char('\t') + k["Oper"].asString() + QLatin1Char('\t') +
                k["Doklad"].asString() + QLatin1Char('\t') + k["typ"].asString() +
                QLatin1Char('\t') + k[QString::fromUtf8("Název")].asString() + QLatin1Char('\t') +
                text::general(kusy) + QLatin1Char('\t') + text::general(s));
    }
}

// ------------------------------------------------------------ report 41

void TiskZmenySkladu(TiskSestavy& t) {
  Canvas& c = t.c;
  // The report module's standing margins.
  c.setFont(QStringLiteral("Arial CE"), 16);
  c.setCharset(238);
  c.clearTabs();
  c.home();
  c.newLines(2);
  c.setBold(true);
  c.printLeft(QString::fromUtf8("Výpis pohybů na skladě za období ") + datum(t.ses.DatumOd) +
                  QStringLiteral(" do data ") + datum(t.ses.DatumDo),
              1.0);
  c.newLines(2);
  c.setFont(QStringLiteral("Arial CE"), 11);
  c.setCharset(238);
  c.clearTabs();
  c.newLines(2);
  // Shading is part of the column stops, so changing it means setting all four again. The heading
  // is printed with shade 10, then the same columns are laid with shade 0 for the rows. Index 1,
  // the customer's name, is the column that is cut.
  auto bunky = [&c](int shade) {
    sloupce(c, {{4.0, Align::Left}, {6.0, Align::Left}, {3.0, Align::Right}, {3.0, Align::Right}},
            5, shade, 1);
  };
  bunky(10);
  c.println(QString::fromUtf8("\tKód.\tNázev odběratele\tVráceno mj.\tPůjčeno mj."));
  bunky(0);
  mem::MemTable& p = pamet(t, "SesPohSkl", &SesPohSklDef);
  // Leaves the title and the column heading as the whole report when the table is not active.
  if (!p.active()) return;
  for (p.first(); !p.eof(); p.next()) {
    c.println(QStringLiteral("\t") + p["SES_ODB"].asString() + QLatin1Char('/') +
              p["SES_POS"].asString() + QLatin1Char('\t') + p["SES_NAC"].asString() +
              QLatin1Char('\t') + text::general(p["SES_PRI"].asFloat()) + QLatin1Char('\t') +
              text::general(p["SES_VYD"].asFloat()));
    // Unlike in the loops of reports 17 and 18, the page break is handled after the line, so the
    // first row always follows directly under the heading.
    bloky::ZlomTabulky(t);
  }
}
