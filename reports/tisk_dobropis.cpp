// The printed credit note (10), a tax document with its lines and VAT
// summary, and the confirmation of its receipt (9), a one-page form the
// customer signs and sends back. Both read the credit-note header on which
// ffDobropisy stands; the credit note also its lines in DokladObsah, in
// the price mode of the run (TypCenDph).

#include "core/soucty_dokladu.h"
#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/report/canvas.h"
#include "platform/text/format.h"
#include "platform/text/printf.h"
#include "platform/text/rounding.h"
#include "reports/bloky.h"
#include "reports/sestava.h"

using report::Align;
using report::Canvas;
using namespace bloky::styl;

namespace {

// Lays out two printouts block by block on the canvas of the running report. Each reads its
// header, owner and partner data before the first drawing call, and returns early once a step has
// stopped the run, so a failed lookup leaves no half-drawn page. Rows are strings whose tabs step
// through the cells last set on the canvas, so the cell layout has to be set before the rows that
// use it. Both share the VAT summary, which replaces the font and cells of its caller; the callers
// therefore clear the tabs after it.
const QString kHlavicka =
    QString::fromUtf8("\tČís.karty\tNázev zboží\tKusy\tCena/kus\tCelkem\tDaň Kč\tv %");

// The seven item columns with one of their sets of border lines.
enum class Bunky { Hlavicka, Radek, Zaver, Otevreni, Pokracovani };

void bunky(Canvas& c, Bunky druh) {
  // The VAT of a line of seven digits has room; the name is cut to its column.
  static const double sirky[7] = {2.0, 5.7, 2.0, 3.0, 3.0, 2.3, 1.0};
  // Only the outer columns get a side line, so the rows form one open box. The heading on a
  // continuation page is the exception, with all four lines round each cell.
  auto cary = [druh](int i) -> unsigned {
    const bool prvni = i == 0, posledni = i == 6;
    const unsigned kraj = prvni ? L : posledni ? R : 0;
    switch (druh) {
      case Bunky::Hlavicka:
      case Bunky::Zaver: return kraj | B;
      case Bunky::Radek: return kraj;
      case Bunky::Otevreni: return kraj | T;
      case Bunky::Pokracovani: return L | R | T | B;
    }
    return 0;
  };
  c.clearTabs();
  for (int i = 0; i < 7; ++i)
  {
    c.setTab(i == 0 ? 1.0 : report::kNext, i < 2 ? Align::Left : Align::Right, sirky[i], kOkraj,
             cary(i));
    // Cuts the tab set last, so it has to follow the setTab of the name column directly.
    if (i == 1) c.cutLastTab();
  }
}

QString castka(double x) { return text::printfNumber("%12.2f", x); }

// "sazba 19%": the configured rate of the group in force on the document's
// date.
QString sazba(const TData& d, const QDate& datum, bool zakladni) {
  // The document's date, not the day of printing, picks between the current and the previous
  // rates, so a later reprint does not change the label by itself.
  return d.PopisSazby(QStringLiteral("sazba "),
                      zakladni ? TData::SkupinaDph::Zakladni : TData::SkupinaDph::Snizena,
                      TData::PredchoziSazby(datum));
}

// The VAT summary of both documents, ending with the total HLA_CUH.
void souhrnDph(TiskSestavy& t, db::Table& h, const QString& celkem) {
  Canvas& c = t.c;
  // Z00 is read without a tax amount beside it: it enters the first row of the summary through the
  // sum of bases and gets no rows of its own.
  const double z00 = h["HLA_Z00"].asFloat(), z05 = h["HLA_Z05"].asFloat(),
               z22 = h["HLA_Z22"].asFloat(), d05 = h["HLA_D05"].asFloat(),
               d22 = h["HLA_D22"].asFloat();
  const QDate datum = h["HLA_DAT"].asDate();
  c.setFont(kArial, 12);
  // The three layouts build one box: the first row brings the top line, the middle rows only the
  // sides, the last row the bottom. It closes properly however many rate rows are printed between
  // them.
  bunky(c, Bunky::Otevreni);
  c.println(bloky::RadekSouctu(QString::fromUtf8("Celková cena zboží bez daně z přidané hodnoty"),
                               z00 + z05 + z22));
  bunky(c, Bunky::Radek);
  // Every base that is not zero, a negative one too.
  if (z05 != 0) {
    const QString s = sazba(t.data, datum, false);
    c.println(bloky::RadekSouctu(QString::fromUtf8("Základ daně z přidané hodnoty ") + s, z05));
    c.println(bloky::RadekSouctu(QString::fromUtf8("Částka daně z přidané hodnoty ") + s, d05));
  }
  if (z22 != 0) {
    const QString s = sazba(t.data, datum, true);
    c.println(bloky::RadekSouctu(QString::fromUtf8("Základ daně z přidané hodnoty ") + s, z22));
    c.println(bloky::RadekSouctu(QString::fromUtf8("Částka daně z přidané hodnoty ") + s, d22));
  }
  c.println(bloky::RadekSouctu(QString::fromUtf8("Haléřové vyrovnání"), h["HLA_FHV"].asFloat()));
  bunky(c, Bunky::Zaver);
  c.setBold(true);
  // The total is the one stored in the header and is not added up from the rows above, so it
  // agrees with them only as far as the header does.
  c.println(bloky::RadekSouctu(celkem, h["HLA_CUH"].asFloat()));
  c.setBold(false);
}

// The header on which ffDobropisy stands; the run stops without one.
db::Table* hlavicka(TiskSestavy& t) {
  db::Table& h = t.data.ffDobropisy;
  // Both flags at once mean an empty set. On a first or last row only one of them need be set, and
  // such a note still prints.
  if (!h.active() || (h.eof() && h.bof())) {
    t.zrus(QString::fromUtf8("Dobropis k tisku není vybrán"));
    return nullptr;
  }
  // The table belongs to t.data; callers only borrow the pointer.
  return &h;
}

// The name of the payment or transport form of exactly that code ("" when
// there is none); false when the table cannot be read (the run is stopped).
bool nazevFormy(TiskSestavy& t, const char* tabulka, const QString& kod, QString& nazev) {
  db::Table f(t.data.database(), QString::fromLatin1(tabulka));
  if (!bloky::Otevri(t, f, QStringLiteral("KOD"))) return false;
  // The table's name is also the prefix of its fields: for "FUH" the code is read from FUH_FUH and
  // the name from FUH_NAC.
  const QString pole = QString::fromLatin1(tabulka) + QStringLiteral("_");
  // Cleared before the search, so that a code not found leaves an empty name and not the caller's
  // old value.
  nazev.clear();
  if (!kod.isEmpty() && f.findKey({kod}) && f[pole + QString::fromLatin1(tabulka)].asString() == kod)
    nazev = f[pole + QStringLiteral("NAC")].asString();
  // An unknown or empty code is no error: the print goes on and the caller sees the empty name.
  return true;
}

QString datum(db::Table& h, const char* pole) {
  return text::Format::formatDate(h[QString::fromLatin1(pole)].asDate());
}

}  // namespace

// ---------------------------------------------------------------- 10

void TiskDobropisu(TiskSestavy& t) {
  Canvas& c = t.c;
  db::Table* hp = hlavicka(t);
  if (!hp) return;
  db::Table& h = *hp;
  const QString cislo = h["HLA_DO1"].asString();
  const QString pokracovani = QString::fromUtf8("Pokračování dobropisu ") + cislo;

  bloky::Vlastnik vla;
  bloky::Partner p;
  if (!bloky::NactiVlastnika(t, vla)) return;
  if (!bloky::NajdiPartnera(t, h["HLA_ODB"].asString(), h["HLA_ODP"].asString(), p)) return;
  QString uhrada, doprava;
  if (!nazevFormy(t, "FUH", h["HLA_FUH"].asString(), uhrada) ||
      !nazevFormy(t, "FDO", h["HLA_FDO"].asString(), doprava))
    return;

  // 1-3. title, owner, partner
  bloky::Titulek(t, bloky::DruhTitulku::Text,
                 QString::fromUtf8("Daňový doklad - Dobropis ") + vla.KRA, 2);
  bloky::VlastnikBox(t, vla, QStringLiteral("Dodavatel:"), QString::fromUtf8("Dobropis číslo"),
                     cislo);
  bloky::PartnerBox(t, p, QString::fromUtf8("Odběratel"));
  QStringList radky = bloky::RadkyDatumuDokladu(h, p);
  // The label falls into the third cell and the name into the fourth, in line with the transport
  // form in the row below. Without a name the whole row is left out.
  if (!uhrada.isEmpty())
    radky << QString::fromUtf8("\t\t\tForma úhrady:\t") + uhrada + QLatin1Char('\t');
  // The credited invoice belongs on every credit note, a transport form or not.
  radky << QStringLiteral("\tFaktura\t") + h["HLA_DO2"].asString() +
               (!doprava.isEmpty() ? QString::fromUtf8("\tZpůsob dopravy:\t") + doprava + QLatin1Char('\t')
                          : QStringLiteral("\t\t"));
  bloky::DatoveRadky(t, radky);

  // 4. column heading, without shade
  c.setFont(kArial, 9);
  bunky(c, Bunky::Hlavicka);
  c.println(kHlavicka);
  bunky(c, Bunky::Radek);
  // Handed to the page break, which may start a new page: the callback repeats the column heading
  // there and then puts back the item layout, since the next item row relies on it.
  const auto zlom = [&] {
    bloky::ZlomPolozek(t, pokracovani, [&] {
      bunky(c, Bunky::Pokracovani);
      c.println(kHlavicka);
      bunky(c, Bunky::Radek);
    });
  };

  // 5. lines
  const int typCen = t.data.TypCenDph;
  double mnozstevni = 0;
  mem::MemTable& obs = t.data.DokladObsah;
  // Without an open set of lines the note still prints, with its totals from the header.
  if (obs.active()) {
    // The loop moves the cursor of a table shared through t.data, so its state is held from before
    // first() to the end of this block.
    db::TableState keep(obs);
    // Taken once before the loop; each read through them gives the value of the row on which obs
    // then stands.
    const db::FieldRef kav = obs["DOK_KAV"], ind = obs["DOK_IND"], naz = obs["DOK_NAZ"],
                       kus = obs["DOK_KUS"], pcc = obs["DOK_PCC"], dph = obs["DOK_DPH"],
                       dan = obs["DOK_DAN"], slp = obs["DOK_SLP"];
    for (obs.first(); !obs.eof(); obs.next()) {
      // Added before the branches below, so a row that prints nothing still counts in the sum.
      mnozstevni += slp.asFloat();
      // Rounded to whole pieces, halves to the even number: 0.5 gives 0 and 1.5 gives 2. The
      // result chooses the branch and divides the price, while the printed quantity stays
      // unrounded.
      const double q = text::roundHalfEven(kus.asFloat(), 0);
      // The value of the whole line in the price mode of the run. The unit price is derived from
      // it, so both columns are in the same mode.
      const double n = soucty::HodnotaRadku(pcc.asFloat(), dph.asFloat(), typCen);
      // Card and index share the first cell. The closing tab already opens the quantity column,
      // where both branches continue.
      const QString zacatek =
          QLatin1Char('\t') + kav.asString() + QLatin1Char('/') + ind.asString() +
          QLatin1Char('\t') + naz.asString() + QLatin1Char('\t');
      // The test also keeps the division away from zero: a line value of 250 with 4 pieces gives
      // 62.5000 each. A row of 0 pieces with a price prints as a discount, its words in the
      // quantity column and the unit price left empty.
      if (q >= 1)
        c.println(zacatek + text::general(kus.asFloat()) + QLatin1Char('\t') +
                  text::printfNumber("%10.4f", n / q) + QLatin1Char('\t') + castka(n) +
                  QLatin1Char('\t') + castka(dph.asFloat()) + QLatin1Char('\t') +
                  text::general(dan.asFloat()));
      else if (q == 0 && pcc.asFloat() != 0)
        c.println(zacatek + QStringLiteral("Sleva z ceny\t\t") + castka(n) + QLatin1Char('\t') +
                  castka(dph.asFloat()) + QLatin1Char('\t') + text::general(dan.asFloat()));
      zlom();
    }
  }

  // 6. totals
  c.setFont(kArial, 12);
  bunky(c, Bunky::Radek);
  bloky::SouctyZbozi(t, mnozstevni, h["HLA_CUH"].asFloat());
  // Asks for 16 lines here, so that the page breaks before the VAT summary and not inside it. The
  // loop after it fills the page with empty rows until 12 lines are left, which puts the summary
  // at the foot.
  bloky::ZlomPolozek(
      t, pokracovani,
      [&] {
        bunky(c, Bunky::Pokracovani);
        c.println(kHlavicka);
        bunky(c, Bunky::Radek);
      },
      16);
  while (c.linesLeft() > 12) c.println(kSedm);

  // 7. VAT summary, footer
  souhrnDph(t, h, QString::fromUtf8("Celková částka zboží dobropisu"));
  c.newLine();
  c.clearTabs();
  bloky::Paticka(t, QStringLiteral("\tQuessa 2.42 Vytištěno dne "), 18.0);
}

// ---------------------------------------------------------------- 9

void TiskPotvrzeniDobropisu(TiskSestavy& t) {
  Canvas& c = t.c;
  db::Table* hp = hlavicka(t);
  if (!hp) return;
  db::Table& h = *hp;

  // The customer and its first site, whichever site the note names.
  db::Table odb(t.data.database(), QStringLiteral("EXT"));
  if (!bloky::Otevri(t, odb, QStringLiteral("KOD"))) return;
  if (!odb.findKey({h["HLA_ODB"].asString()}))
    return t.zrus(QString::fromUtf8("Nelzeleny údaje o plátci"));
  db::Table pob(t.data.database(), QStringLiteral("EXP"));
  if (!bloky::Otevri(t, pob, QStringLiteral("KOD"))) return;
  // Nothing is read from the site's row; the search only makes sure that the customer has one, and
  // the run stops otherwise.
  if (!pob.findKey({h["HLA_ODB"].asString()}))
    return t.zrus(QString::fromUtf8("Nelzeleny údaje o odběrateli"));
  bloky::Vlastnik vla;
  if (!bloky::NactiVlastnika(t, vla)) return;

  // 1. title
  c.setFont(kArial, 16);
  c.clearTabs();
  c.home();
  c.setBold(true);
  c.newLine();
  c.printLeft(QString::fromUtf8("Potvrzení přijetí dobropisu ") + vla.KRA, 1.0);
  c.newLine();
  c.clearTabs();

  // 2. the note, the customer and the issuer
  const auto dveBunky = [&c](double margin) {
    c.clearTabs();
    // The label cell runs from 1.0 to 4.5, where the value cell begins. Rows that start with two
    // tabs leave the label empty and line up under the value above.
    c.setTab(1.0, Align::Left, 3.5, margin);
    c.setTab(4.5, Align::Left, 5.5, margin);
  };
  c.setFont(kArial, 11);
  dveBunky(kOkraj);
  // Reads the row on which odb stands, so the table must not be moved between findKey and the last
  // of these rows.
  auto pole = [&odb](const char* f) { return odb[QString::fromLatin1(f)].asString(); };
  c.println(QString::fromUtf8("\tDobropis číslo\t") + h["HLA_DO1"].asString());
  c.println(QStringLiteral("\tVystaven dne\t") + datum(h, "HLA_DAT"));
  c.println(QString::fromUtf8("\tDobropis k faktuře\t") + h["HLA_DO2"].asString());
  c.newLines(2);
  c.println(QString::fromUtf8("\tOdběratel\t") + pole("EXT_NAC"));
  c.println(QStringLiteral("\t\t") + pole("EXT_ULI"));
  c.println(QStringLiteral("\t\t") + pole("EXT_MES"));
  c.println(QStringLiteral("\t\t") + pole("EXT_PSC"));
  c.println(QString::fromUtf8("\t\tIČO ") + pole("EXT_ICO"));
  c.println(QString::fromUtf8("\t\tDIČ ") + pole("EXT_DIC"));
  c.newLine();
  c.println(QStringLiteral("\tVystavil\t") + vla.FIR);
  c.println(QStringLiteral("\t\t") + vla.ULI);
  c.println(QStringLiteral("\t\t") + vla.MES);
  c.println(QStringLiteral("\t\t") + vla.PSC);
  c.println(QString::fromUtf8("\t\tIČO ") + vla.ICO);
  c.println(QString::fromUtf8("\t\tDIČ ") + vla.DIC);
  c.newLine();

  // 3. VAT summary
  c.setFont(kArial, 12);
  c.clearTabs();
  // The summary sets its own cells and font. Only the wording of the total differs from the credit
  // note.
  souhrnDph(t, h, QString::fromUtf8("Celková částka zboží k úhradě"));

  // 4. the request
  c.newLine();
  c.clearTabs();
  c.setFont(kArial, 10);
  c.printLeft(QString::fromUtf8("Na základě platných předpisů o DPH Vás žádáme o zaslání  tohoto "
                                "potvrzeného přijetí dobropisu na náš fax nebo"),
              1.0);
  c.newLine();
  c.printLeft(QString::fromUtf8("nebo na naši adresu. Děkujeme. "), 1.0);
  c.newLines(2);
  c.clearTabs();

  // 5. where to send it
  c.setFont(kArial, 12);
  // Set again because the VAT summary replaced the two cells used above.
  dveBunky(kOkraj);
  c.println(QStringLiteral("\tFax\t") + vla.FAX);
  c.newLines(2);
  // The return address comes from other fields of the owner than the issuer's address above, so
  // the two can differ.
  c.println(QString::fromUtf8("\tAdresa\túčtárna ") + vla.UNA);
  c.println(QStringLiteral("\t\t") + vla.UUL);
  c.println(QStringLiteral("\t\t") + vla.UME);
  c.println(QStringLiteral("\t\t") + vla.UPS);
  c.newLines(2);
  c.clearTabs();

  // 6. receipt and signature
  c.setFont(kArial, 12);
  // Two equal cells, 1.0 to 7.0 and 7.0 to 13.0, with a margin of their own; the dots in the
  // second are the line to write on.
  c.setTab(1.0, Align::Left, 6.0, 3);
  c.setTab(7.0, Align::Left, 6.0, 3);
  const QString tecky(30, QLatin1Char('.'));
  c.println(QString::fromUtf8("\tDatum převzetí dobropisu\t") + tecky);
  c.newLines(2);
  c.println(QString::fromUtf8("\tRazítko a podpis \t") + tecky);
}
