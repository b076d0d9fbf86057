// The printed stock documents of the rental store: the issue note to
// another branch (1), the delivery from a supplier (2), the return to a
// supplier (13) and the receipt from another branch (14). One layout: a bold
// title with the number, a boxed block of the two parties and the
// document's data, a shaded column heading, one line per card and variant
// of the document content, the two totals, the notes (branch documents) and
// the signature boxes at the foot of the last page. What differs per kind
// is in the table of Texty below.

#include <QTime>
#include <array>

#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/report/canvas.h"
#include "platform/text/clock.h"
#include "platform/text/format.h"
#include "platform/text/printf.h"
#include "rental/tdatapujc.h"
#include "reports/bloky.h"
#include "reports/sestava.h"

using bloky::Sloupce;
using report::Align;
using report::Canvas;
using namespace bloky::tvar;
using namespace bloky::styl;

namespace {

enum class Druh { Vydejka, Dodavka, Vratka, Prijemka };

// Columns of the branch documents (1, 14) and of the supplier documents (2, 13).
// The item's name is cut to its column.
const Sloupce kSloupcePobocky = {{1.8, Align::Left},  {4.5, Align::Left, true},  {2.5, Align::Right},
                                 {1.5, Align::Right}, {2.6, Align::Right}, {2.5, Align::Right},
                                 {2.6, Align::Right}};
// The names of the supplier documents take room of the price per piece, so
// that the longer card names stand whole.
const Sloupce kSloupceDodavatele = {{1.7, Align::Left},  {4.2, Align::Left, true},  {2.1, Align::Right},
                                    {1.6, Align::Right}, {2.8, Align::Right}, {2.8, Align::Right},
                                    {2.8, Align::Right}};
const QString kHlavicka =
    QString::fromUtf8("\tKarta\tNázev zboží\tPC/Kus\tKusy\tPC Celkem\tNC/kus\tNC Celkem");

// How the item lines break their pages.
enum class Zlom {
  Plna,         // a full page goes on at the top of the next, without a heading (1, 13)
  Hlavicka,     // fewer than 5 lines left: the next page with the heading (2)
  Pokracovani,  // fewer than 3 lines left: page footer, continuation title and heading (14)
};

struct Texty {
  QString titulek;
  bool pobocka;           // the partner is a branch (with the issue type), else a supplier
  double pismo;           // header block and totals
  double pismoRadku;      // column heading and item lines
  const Sloupce* sloupce;
  Zlom zlom;
  QString pokracovani;    // continuation title of the notes; "" when no notes are printed
};

Texty textyDokladu(Druh d) {
  switch (d) {
    case Druh::Vydejka:
      return {QString::fromUtf8("Výdej na jiný sklad číslo : "), true, 11, 9, &kSloupcePobocky,
              Zlom::Plna, QString::fromUtf8("Pokračování výdejky ")};
    case Druh::Dodavka:
      return {QString::fromUtf8("Příjem od dodavatele do majetku číslo : "), false, 11, 9,
              &kSloupceDodavatele, Zlom::Hlavicka, QString()};
    case Druh::Vratka:
      return {QString::fromUtf8("Vratka zboží dodavateli : "), false, 11, 9, &kSloupceDodavatele,
              Zlom::Plna, QString()};
    case Druh::Prijemka:
      break;
  }
  return {QString::fromUtf8("Příjemka z jiného skladu číslo : "), true, 10, 10, &kSloupcePobocky,
          Zlom::Pokracovani, QString::fromUtf8("Pokračování příjemky ")};
}

db::Table& hlavickaDokladu(TDataPujc& p, Druh d) {
  switch (d) {
    case Druh::Vydejka: return p.ffVydejkyPujc;
    case Druh::Dodavka: return p.ffDodavkyPujc;
    case Druh::Vratka: return p.ffVratkyPujc;
    case Druh::Prijemka: break;
  }
  return p.ffPrijemkyPujc;
}

// The other party of the document: a branch or a supplier.
struct Strana {
  QString kod, nazev, ulice, mesto;
  bool nalezena = false;
};


using Radek = std::array<QString, 4>;

// The rows of the header block.
std::vector<Radek> radkyHlavicky(Druh d, db::Table& h, const bloky::Vlastnik& v,
                                 const Strana& s, const QString& typ) {
  const QString vlastni = v.JED + QLatin1Char(' ') + v.NAC;
  const QString pobocka = s.kod + QLatin1Char(' ') + s.nazev;
  const QString do2 = h["HLA_DO2"].asString();
  switch (d) {
    case Druh::Vydejka:
      return {{QString::fromUtf8("Pobočka výdej"), vlastni, QString::fromUtf8("Pobočka příjem"), pobocka},
              {QString(), v.ULI, QString(), s.ulice + QLatin1Char(' ')},
              {QString(), v.MES, QString(), s.mesto},
              {QString::fromUtf8("Objednávka"), do2, QString::fromUtf8("Přijato dne"), QString()},
              {QString::fromUtf8("Vydáno dne"), datum(h["HLA_DVY"].asDate()), QString(), QString()},
              {QString::fromUtf8("Typ výdeje"), h["HLA_TYP"].asString() + QLatin1Char(' ') + typ,
               QString(), QString()}};
    case Druh::Dodavka:
    case Druh::Vratka: {
      const bool dodavka = d == Druh::Dodavka;
      return {{QStringLiteral("Dodavatel"), s.nazev,
               dodavka ? QString::fromUtf8("Pobočka příjem") : QString::fromUtf8("Pobočka výdej"),
               vlastni},
              {QString(), s.ulice, QString(), v.ULI + QLatin1Char(' ')},
              {QString(), s.mesto, QString(), v.MES},
              {dodavka ? QStringLiteral("Faktura") : QStringLiteral("Dod.list."), do2,
               QString::fromUtf8("Přijato dne"), datum(h["HLA_DDO"].asDate())}};
    }
    case Druh::Prijemka:
      break;
  }
  return {{QString::fromUtf8("Pobočka přijem"), vlastni, QString::fromUtf8("Pobočka výdej"), pobocka},
          {QString(), v.ULI, QString(), s.ulice + QLatin1Char(' ')},
          {QString(), v.MES, QString(), s.mesto},
          {QString::fromUtf8("Příjemka"), h["HLA_DO1"].asString(), QString::fromUtf8("Výdejka"), do2},
          {QString::fromUtf8("Přijato dne"), datum(h["HLA_DAT"].asDate()),
           QString::fromUtf8("Vydáno dne "), datum(h["HLA_DVY"].asDate())},
          {QString::fromUtf8("Typ příjmu"), h["HLA_TYP"].asString() + QLatin1Char(' ') + typ,
           QString(), QString()}};
}

// The issue type and the branch of a branch document; false after the
// message that stops the run.
bool najdiPobocku(TiskSestavy& t, db::Table& h, Strana& s, QString& typ) {
  // Cursors of its own: the type table of the pickers keeps its filter.
  db::Table typy(t.data.database(), QStringLiteral("TYP"));
  if (!bloky::Otevri(t, typy, QStringLiteral("KOD"))) return false;
  const QString kod = h["HLA_TYP"].asString();
  if (!typy.findKey({kod}) || typy["TYP_TYP"].asString() != kod) {
    t.zrus(QString::fromUtf8("Nenalezen typ výdeje"));
    return false;
  }
  typ = typy["TYP_NAC"].asString();
  db::Table org(t.data.database(), QStringLiteral("ORG"));
  if (!bloky::Otevri(t, org, QStringLiteral("KOD"))) return false;
  if (!org.findKey({h["HLA_ORG"].asString().trimmed()})) {
    t.zrus(QString::fromUtf8("Nenalezeno číslo pobočky v org0000"));
    return false;
  }
  s.kod = org["ORG_KOD"].asString();
  s.nazev = org["ORG_NAC"].asString();
  s.ulice = org["ORG_ULI"].asString();
  s.mesto = org["ORG_MES"].asString();
  s.nalezena = true;
  return true;
}

// The supplier of a supplier document; a supplier that is not found leaves
// the header block out.
bool najdiDodavatele(TiskSestavy& t, db::Table& h, Strana& s) {
  db::Table dod(t.data.database(), QStringLiteral("DOD"));
  if (!bloky::Otevri(t, dod, QStringLiteral("KOD"))) return false;
  if (dod.findKey({h["HLA_ODB"].asString().trimmed()})) {
    s.nazev = dod["DOD_FIR"].asString();
    s.ulice = dod["DOD_ULI"].asString();
    s.mesto = dod["DOD_MES"].asString();
    s.nalezena = true;
  }
  return true;
}

// The page break of the items: also used when the totals no longer fit.
void dalsiStrana(TiskSestavy& t, const Texty& tx, const QString& cislo) {
  Canvas& c = t.c;
  const Sloupce& sloupce = *tx.sloupce;
  switch (tx.zlom) {
    case Zlom::Plna:
      c.newPage();
      c.home();
      break;
    case Zlom::Hlavicka:
      c.newPage();
      c.home();
      c.newLine();
      bloky::HlavickaSloupcu(t, sloupce, kHlavicka, tx.pismoRadku);
      break;
    case Zlom::Pokracovani: {
      const QDateTime ted = text::Clock::now();
      c.printFooter(QStringLiteral("Strana ") + QString::number(c.pageNumber()), Align::Left);
      c.printFooter(QStringLiteral("Datum ") + datum(ted.date()) + QLatin1Char(' ') +
                        ted.time().toString(QStringLiteral("hh:mm")),
                    Align::Right);
      c.newPage();
      c.home();
      c.clearTabs();
      bloky::NastavSloupce(t, sloupce, 10);
      c.newLines(2);
      c.printLeft(tx.pokracovani + cislo, 1.0);
      c.newLine();
      bloky::HlavickaSloupcu(t, sloupce, kHlavicka, tx.pismoRadku);
      break;
    }
  }
}

// The header block: the owner and the partner side by side.
void blokHlavicky(TiskSestavy& t, Druh druh, db::Table& h, const Texty& tx,
                  const bloky::Vlastnik& vla, const Strana& strana, const QString& typ) {
  Canvas& c = t.c;
  c.setFont(kAriel, tx.pismo);
  c.setCharset(238);
  if (strana.nalezena) {
    const std::vector<Radek> radky = radkyHlavicky(druh, h, vla, strana, typ);
    const double sirky[4] = {3.0, 6.0, 3.0, 6.0};
    for (size_t r = 0; r < radky.size(); ++r) {
      const unsigned cary = r == 0 ? L | R | T : r + 1 == radky.size() ? L | R | B : L | R;
      c.clearTabs();
      for (int i = 0; i < 4; ++i) {
        c.setTab(i == 0 ? 1.0 : report::kNext, Align::Left, sirky[i], kOkraj, cary);
        if (i % 2) c.cutLastTab();  // a partner's long name cut to its cell
      }
      c.println(QLatin1Char('\t') + radky[r][0] + QLatin1Char('\t') + radky[r][1] +
                QLatin1Char('\t') + radky[r][2] + QLatin1Char('\t') + radky[r][3]);
    }
  }
}

// The item lines, in the order the document content holds them.
void radkyPolozek(TiskSestavy& t, const Texty& tx, const QString& cislo) {
  Canvas& c = t.c;
  mem::MemTable& obs = t.data.DokladObsah;
  if (obs.active()) {
    db::TableState keep(obs);
    const db::FieldRef kav = obs["DOK_KAV"], ind = obs["DOK_IND"], naz = obs["DOK_NAZ"],
                       pc1 = obs["DOK_PC1"], kus = obs["DOK_KUS"], pcc = obs["DOK_PCC"],
                       nc1 = obs["DOK_NC1"], ncc = obs["DOK_NCC"];
    for (obs.first(); !obs.eof(); obs.next()) {
      if (tx.zlom == Zlom::Plna && c.linesLeft() < 1) dalsiStrana(t, tx, cislo);
      c.println(QLatin1Char('\t') + kav.asString() + QLatin1Char('/') + ind.asString() +
                QLatin1Char('\t') + naz.asString() + QLatin1Char('\t') +
                text::printfNumber("%8.2f", pc1.asFloat()) + QLatin1Char('\t') +
                text::general(kus.asFloat()) + QLatin1Char('\t') +
                text::printfNumber("%8.2f", pcc.asFloat()) + QLatin1Char('\t') +
                text::printfNumber("%8.2f", nc1.asFloat()) + QLatin1Char('\t') +
                text::printfNumber("%8.2f", ncc.asFloat()));
      if ((tx.zlom == Zlom::Hlavicka && c.linesLeft() < 5) ||
          (tx.zlom == Zlom::Pokracovani && c.linesLeft() < 3))
        dalsiStrana(t, tx, cislo);
    }
  }
}

// The notes of the branch documents; false when they cannot be read.
bool poznamky(TiskSestavy& t, const Texty& tx, const QString& cislo) {
  Canvas& c = t.c;
  const Sloupce& sloupce = *tx.sloupce;
  if (!tx.pokracovani.isEmpty()) {
    db::Table poz(t.data.database(), QStringLiteral("POZ"));
    if (!bloky::Otevri(t, poz, QStringLiteral("DO1"))) return false;
    if (poz.findKey({cislo})) {
      c.println(QStringLiteral("\t"));
      c.setFont(QStringLiteral("Arial CE"), 9);
      c.setCharset(238);
      const db::FieldRef dok = poz["POZ_DOK"], tex = poz["POZ_TEX"];
      for (; !poz.eof() && dok.asString() == cislo; poz.next()) {
        if (c.linesLeft() < 5) {
          c.clearTabs();
          c.newLine();
          bloky::NastavSloupce(t, sloupce, 0);
          c.println(QStringLiteral("\t"));
          c.println(kPokracovani);
          c.newPage();
          c.home();
          c.clearTabs();
          c.printLeft(tx.pokracovani + cislo, 1.0);
          c.newLines(2);
          c.clearTabs();
        }
        c.println(QStringLiteral("\t\t") + tex.asString());
      }
    }
  }
  return true;
}

// The signature boxes at the foot of the page; boxes that would run past
// its end go to the next page, under the document's number.
void podpisy(TiskSestavy& t, const Texty& tx, const QString& cislo) {
  Canvas& c = t.c;
  if (c.linesLeft() < 6) {
    c.newPage();
    c.home();
    c.clearTabs();
    c.printLeft((tx.pokracovani.isEmpty() ? tx.titulek : tx.pokracovani) + cislo, 1.0);
    c.newLines(2);
  }
  while (c.linesLeft() > 10) c.newLine();
  c.setPen(Qt::black, 0.0254, Qt::SolidLine);
  const auto radek = [&](unsigned cary, const QString& text) {
    c.clearTabs();
    c.setTab(1.0, Align::Left, 9.0, kOkraj, cary);
    c.setTab(report::kNext, Align::Left, 9.0, kOkraj, cary);
    c.println(text);
  };
  radek(L | R | T, QString::fromUtf8("\tZboží vydal, razítko a podpis :\tZboží přijal, razítko a podpis :"));
  radek(L | R, QStringLiteral("\tDne :\tDne :"));
  for (int i = 0; i < 3; ++i) radek(L | R, QStringLiteral("\t\t"));
  radek(L | R | B, QStringLiteral("\t\t"));
}

void tiskni(TiskSestavy& t, Druh druh) {
  Canvas& c = t.c;
  db::Table& h = hlavickaDokladu(t.pujc, druh);
  if (!h.active() || (h.eof() && h.bof()))
    return t.zrus(QString::fromUtf8("Doklad k tisku není vybrán"));
  const Texty tx = textyDokladu(druh);
  const Sloupce& sloupce = *tx.sloupce;
  const QString cislo = h["HLA_DO1"].asString();

  // 2. lookups (before anything is drawn: a failed one sends nothing out)
  bloky::Vlastnik vla;
  Strana strana;
  QString typ;
  if (!bloky::NactiVlastnika(t, vla)) return;
  if (tx.pobocka ? !najdiPobocku(t, h, strana, typ) : !najdiDodavatele(t, h, strana)) return;

  // 1. title
  c.setFont(kAriel, 13);
  c.setCharset(238);
  c.clearTabs();
  c.home();
  c.newLines(2);
  c.setBold(true);
  c.printLeft(tx.titulek + cislo, 1.0);
  c.newLine();
  c.setBold(false);

  // 3. header block
  blokHlavicky(t, druh, h, tx, vla, strana, typ);

  // 4. column heading
  c.clearTabs();
  bloky::HlavickaSloupcu(t, sloupce, kHlavicka, tx.pismoRadku);

  // 5. item lines
  radkyPolozek(t, tx, cislo);

  // 6. totals; a page filled to its foot by the items gives them the next one
  if (c.roomLeft() + 1e-9 < c.lineHeight() + 2 * report::lineHeightOf(tx.pismo))
    dalsiStrana(t, tx, cislo);
  c.newLine();
  c.clearTabs();
  bloky::NastavSloupce(t, sloupce, 0);
  c.setFont(kAriel, tx.pismo);
  c.setCharset(238);
  c.setBold(true);
  c.println(QString::fromUtf8("\tCelkový součet hodnoty v NC\t\t\t\t\t\t") +
            text::printfNumber("%8.2f", h["HLA_NCA"].asFloat()));
  c.setBold(false);
  c.println(QString::fromUtf8("\tCelkový součet hodnoty v PC\t\t\t\t") +
            text::printfNumber("%8.2f", h["HLA_PCA"].asFloat()));

  // 7. notes of the branch documents
  if (!poznamky(t, tx, cislo)) return;

  // 8. signature boxes
  podpisy(t, tx, cislo);
}

}  // namespace

void TiskVydejky(TiskSestavy& t) { tiskni(t, Druh::Vydejka); }
void TiskDodavky(TiskSestavy& t) { tiskni(t, Druh::Dodavka); }
void TiskVratkyDodavateli(TiskSestavy& t) { tiskni(t, Druh::Vratka); }
void TiskPrijemky(TiskSestavy& t) { tiskni(t, Druh::Prijemka); }
