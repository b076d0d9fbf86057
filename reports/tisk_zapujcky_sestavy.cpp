// The printed rental reports: the loan history (34), the loan state (36)
// and the loan analysis (44) of a customer site, the loan state of a site
// from its loan-state window (38), the open rental accounts (39), the
// breakdown of a card over the sites from its breakdown window (40) and
// the loans, returns and sales of one card (48).
//
// Reports 34, 39, 44 and 48 print the memory table their routine collected
// (reports/ses_zapujcky.h); 36 reads the accounts of the site its routine
// named (KodOdb, KodPob). 38 and 40 print the rental accounts that their
// window shows: a cursor of their own takes the window's index and range,
// so that printing never moves the window's list.

#include <vector>

#include "core/pohyby.h"
#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/mem/memtable.h"
#include "platform/report/canvas.h"
#include "platform/text/clock.h"
#include "platform/text/format.h"
#include "platform/text/printf.h"
#include "platform/ui/waitcursor.h"
#include "rental/tdatapujc.h"
#include "reports/bloky.h"
#include "reports/ses_sklad.h"
#include "reports/ses_zapujcky.h"
#include "reports/sestava.h"
#include "reports/tdatasestavy.h"

using report::Align;
using report::Canvas;
using namespace bloky::tvar;
using report::kNext;

namespace {

QString dnes() { return datum(text::Clock::today()); }
QString cislo(double v) { return text::general(v); }
const QString kTab = QStringLiteral("\t");

void pismo(Canvas& c, const char* nazev, double velikost) {
  c.setFont(QString::fromLatin1(nazev), velikost);
  c.setCharset(238);
}

// Columns from x, each starting where the previous one ends; the one of
// index orez (a name) cuts what is longer than it.
void sloupce(Canvas& c, double x, std::initializer_list<std::pair<double, Align>> s,
             unsigned cary = report::BorderNone, int stin = 0, double okraj = 0, int orez = -1) {
  c.clearTabs();
  int i = 0;
  for (const auto& [sirka, zarovnani] : s) {
    c.setTab(i == 0 ? x : kNext, zarovnani, sirka, okraj, cary, stin);
    if (i++ == orez) c.cutLastTab();
  }
}

// Page setup of the site reports: "ArialCE" 10 pt, margins 1.0 / 2.0 / 1.0
// / 2.0 cm, the current line the top of the page, the cursor home; then the
// title in 12 pt from 2.0 cm.
void titulekPobocky(Canvas& c, const QString& titulek) {
  pismo(c, "ArialCE", 10);
  c.setMargins(1.0, 2.0, 1.0, 2.0);
  c.setTopOfPage();
  c.home();
  pismo(c, "ArialCE", 12);
  c.printLeft(titulek, 2.0);
  c.newLine();
  pismo(c, "ArialCE", 10);
}

// The title of the loan-state lists: "Arial CE" 16 pt in bold at 1.0 cm
// after two new lines, then the 11 pt lines at 1.0 cm, the last one
// followed by three new lines.
void titulekStavu(Canvas& c, const QString& titulek, const QStringList& radky) {
  pismo(c, "Arial CE", 16);
  c.clearTabs();
  c.home();
  c.newLines(2);
  c.setBold(true);
  c.printLeft(titulek, 1.0);
  c.newLines(2);
  pismo(c, "Arial CE", 11);
  c.clearTabs();
  for (int i = 0; i < radky.size(); ++i) {
    c.printLeft(radky[i], 1.0);
    c.newLines(i + 1 < radky.size() ? 1 : 3);
  }
}

// The page break of the loan-state lists after a row: with fewer than 5
// lines left an empty line, the continuation line, a new page and three
// new lines (the heading is not repeated).
void zlomStavu(Canvas& c) {
  if (c.linesLeft() >= 5) return;
  c.newLine();
  c.println(QString::fromUtf8("\tPokračování na další staně"));
  c.newPage();
  c.home();
  c.newLines(3);
}

// The shaded heading of the loan-state lists, then the same cells unshaded
// (the names of the second column cut to it).
void hlavickaStavu(Canvas& c, std::initializer_list<std::pair<double, Align>> s,
                   const QString& text) {
  sloupce(c, 1.0, s, report::BorderNone, 10, 5);
  c.println(text);
  sloupce(c, 1.0, s, report::BorderNone, 0, 5, 1);
}

// The site the report is about (KodOdb, KodPob): its name, or the run stops
// without a message when it is gone.
bool nazevPobocky(TiskSestavy& t, QString* nazev) {
  db::Table pob(t.data.database(), QStringLiteral("EXP"));
  if (!bloky::Otevri(t, pob, QStringLiteral("KOD"))) return false;
  if (!pob.findKey({t.ses.KodOdb, t.ses.KodPob})) {
    t.zrus();
    return false;
  }
  *nazev = pob["POS_FIR"].asString();
  return true;
}

// A cursor of the print on the rental accounts as the window's table
// (ffSkladPujc) shows them: its index (index when it has none) and range.
class UctyJakoOkno {
 public:
  UctyJakoOkno(TiskSestavy& t, const QString& index)
      : skp(t.data.database(), QStringLiteral("SKP")), t_(t), okno_(t.data.ffSkladPujc),
        index_(index) {}

  // False when the window's table is closed or the cursor cannot be opened
  // (the run is stopped).
  bool otevri() {
    if (!okno_.active()) {
      t_.zrus();
      return false;
    }
    if (!bloky::Otevri(t_, skp, okno_.indexName().isEmpty() ? index_ : okno_.indexName()))
      return false;
    if (okno_.rangeActive()) skp.setRange(okno_.rangeFrom(), okno_.rangeTo());
    skp.first();
    return true;
  }

  // The i-th key value of the window's range on the index, else the code
  // of the current row of the table given.
  QString klic(int i, db::Table& tabulka, const char* pole) const {
    if (okno_.rangeActive() && okno_.indexName() == index_ && okno_.rangeFrom().size() > i)
      return okno_.rangeFrom().at(i).toString();
    return tabulka.active() && !tabulka.eof() ? tabulka[pole].asString() : QString();
  }

  db::Table skp;

 private:
  TiskSestavy& t_;
  db::Table& okno_;
  QString index_;
};

QString operace(const QString& ope) {
  if (ope == pohyby::OpeZapujcka) return QString::fromUtf8("Zápujčka");
  if (ope == pohyby::OpeVratka) return QStringLiteral("Vratka");
  if (ope == pohyby::OpeOdprodej) return QStringLiteral("Odprodej");
  return QString();
}

}  // namespace

// ------------------------------------------------------------ report 34

void TiskHistoriePujcky(TiskSestavy& t) {
  Canvas& c = t.c;
  mem::MemTable& his = t.data.HistoriePujcky;
  if (!his.active()) return t.zrus();
  QString nazev;
  if (!nazevPobocky(t, &nazev)) return;
  db::Table sor(t.data.database(), QStringLiteral("SOR"));
  if (!bloky::Otevri(t, sor, QStringLiteral("KAV"))) return;
  std::vector<RadekHistoriePujcky> radky;
  QString duvod;
  if (!PoradiHistoriePujcky(t.data, his, t.ses.KodOdb, t.ses.KodPob, radky, &duvod))
    return t.zrus(duvod);

  titulekPobocky(c, QString::fromUtf8("Historie zápůjčky ") + nazev);
  const auto s = {std::pair{2.5, Align::Left},  std::pair{2.5, Align::Left},
                  std::pair{5.0, Align::Left},  std::pair{2.0, Align::Right},
                  std::pair{2.0, Align::Right}, std::pair{2.0, Align::Right}};
  sloupce(c, 2.0, s, report::BorderBottom);
  c.println(QString::fromUtf8("\tDatum\tDoklad\tPopis operace\tPohyb\tStav\t"));
  sloupce(c, 2.0, s);
  QString karta;
  bool prvni = true;
  double stav = 0;
  for (const RadekHistoriePujcky& r : radky) {
    if (prvni || r.kav != karta) {
      stav = 0;
      if (!prvni) c.newLine();
      prvni = false;
      karta = r.kav;
      if (sor.findKey({karta}))
        c.println(kTab + sor["SOR_KAV"].asString() + QLatin1Char(' ') + sor["SOR_NAC"].asString());
    }
    stav += r.kus;
    // A row of no pieces prints nothing but keeps its line.
    if (r.kus != 0)
      c.print(kTab + datum(r.dat) + kTab + r.dok + kTab + operace(r.ope) + kTab + cislo(r.kus) +
              kTab + cislo(stav));
    if (c.linesLeft() < 3) c.newPage();
    c.newLine();
  }
  c.newLine();
  c.clearTabs();
}

// ------------------------------------------------------------ report 36

void TiskStavuPujckyOdberatele(TiskSestavy& t) {
  Canvas& c = t.c;
  QString nazev;
  if (!nazevPobocky(t, &nazev)) return;
  db::Table sor(t.data.database(), QStringLiteral("SOR")),
      skp(t.data.database(), QStringLiteral("SKP"));
  if (!bloky::Otevri(t, sor, QStringLiteral("KAV")) ||
      !bloky::Otevri(t, skp, QStringLiteral("KAV")))
    return;
  titulekPobocky(c,
                 QString::fromUtf8("Stav zápůjčky ") + nazev + QStringLiteral(" k datu ") + dnes());
  const auto s = {std::pair{2.0, Align::Left}, std::pair{8.0, Align::Left},
                  std::pair{2.0, Align::Right}, std::pair{2.0, Align::Right},
                  std::pair{2.0, Align::Right}};
  sloupce(c, 2.0, s, report::BorderBottom);
  c.println(QString::fromUtf8("\tKarta\tNázev položky \tPočet mj\t\t"));
  sloupce(c, 2.0, s);
  skp.setRange({t.ses.KodOdb, t.ses.KodPob, QStringLiteral("      ")},
               {t.ses.KodOdb, t.ses.KodPob, QStringLiteral("999999")});
  for (skp.first(); !skp.eof(); skp.next()) {
    if (!sor.findKey({skp["SKL_KAV"].asString()})) continue;
    c.println(kTab + sor["SOR_KAV"].asString() + kTab + sor["SOR_NAC"].asString() + kTab +
              cislo(skp["SKL_STA"].asFloat()));
    if (c.linesLeft() < 3) c.newPage();
  }
  c.newLine();
  c.clearTabs();
}

// ------------------------------------------------------------ report 38

void TiskStavuZapujcky(TiskSestavy& t) {
  Canvas& c = t.c;
  db::Database& dbs = t.data.database();
  UctyJakoOkno ucty(t, QStringLiteral("KAV"));
  if (!ucty.otevri()) return;
  db::Table& skp = ucty.skp;
  const QString ext = ucty.klic(0, t.data.ffOdberatele, "EXT_KOD");
  const QString kod = ucty.klic(1, t.data.ffOdbPob, "POS_KOD");
  db::Table odb(dbs, QStringLiteral("EXT")), pob(dbs, QStringLiteral("EXP"));
  if (!bloky::Otevri(t, odb, QStringLiteral("KOD")) ||
      !bloky::Otevri(t, pob, QStringLiteral("KOD")))
    return;
  const bool maOdb = odb.findKey({ext}), maPob = pob.findKey({ext, kod});
  auto p = [&](const char* pole) { return maPob ? pob[pole].asString() : QString(); };

  titulekStavu(
      c, QString::fromUtf8("Výpis stavu zápůjčky k ") + dnes(),
      {QStringLiteral("Číslo Stavby ") + p("POS_ZAK"),
       QString::fromUtf8("Účet stavy   ") + p("POS_PO1"),
       QString::fromUtf8("Název odběratele ") + (maOdb ? odb["EXT_NAC"].asString() : QString()),
       QString::fromUtf8("Název stavby ") + p("POS_FIR")});
  hlavickaStavu(c, {{2.0, Align::Left}, {6.0, Align::Left}, {2.5, Align::Right}},
                QString::fromUtf8("\tKarta\tNázev položky\tPůjčeno mj"));
  int polozek = 0;
  for (; !skp.eof(); skp.next()) {
    const double sta = skp["SKL_STA"].asFloat();
    if (sta > 0) {
      c.println(kTab + skp["SKL_KAV"].asString() + kTab + skp["SKL_NAC"].asString() + kTab +
                cislo(sta));
      ++polozek;
    }
    zlomStavu(c);
  }
  c.newLine();
  c.println(QStringLiteral("\tCelkem ") + QString::number(polozek) + QString::fromUtf8(" položek"));
}

// ------------------------------------------------------------ report 39

void TiskOtevrenychUctu(TiskSestavy& t) {
  Canvas& c = t.c;
  pismo(c, "Arial CE", 16);
  c.clearTabs();
  c.home();
  c.newLines(2);
  c.setBold(true);
  c.printLeft(QString::fromUtf8("Výpis otevřených zakázek k ") + dnes(), 1.0);
  c.newLine();
  pismo(c, "Arial CE", 10);
  c.clearTabs();
  c.newLine();
  hlavickaStavu(c,
                {{3.0, Align::Left},
                 {5.6, Align::Left},
                 {2.5, Align::Left},
                 {2.5, Align::Left},
                 {2.6, Align::Right},
                 {2.6, Align::Right}},
                QString::fromUtf8("\tKod\tNázev zakázky\tDravix\tÚčet\tHodnota v SC\tDenní nájem"));
  mem::MemTable& u = t.ses.Pamet(QStringLiteral("SesOpenUcet"), &SesOpenUcetDef);
  int polozek = 0;
  double hodnota = 0, najem = 0;
  if (u.active())
    for (u.first(); !u.eof(); u.next()) {
      const double ncc = u["SES_NCC"].asFloat(), dna = u["SES_DNA"].asFloat();
      c.println(kTab + u["SES_ODB"].asString() + QLatin1Char('/') + u["SES_POS"].asString() + kTab +
                u["SES_NAC"].asString() + kTab + u["SES_OBJ"].asString() + kTab +
                u["SES_PO1"].asString() + kTab + bloky::Cislo(u, QStringLiteral("SES_NCC"), 12) +
                kTab + bloky::Cislo(u, QStringLiteral("SES_DNA"), 12));
      ++polozek;
      hodnota += ncc;
      najem += dna;
      zlomStavu(c);
    }
  c.newLine();
  c.println(QStringLiteral("\tCelkem za sestavu\t\t\t\t") + f122(hodnota) + kTab + f122(najem));
  c.println(QStringLiteral("\tCelkem ") + QString::number(polozek) + QString::fromUtf8(" položek"));
}

// ------------------------------------------------------------ report 40

void TiskRozpisuKarty(TiskSestavy& t) {
  Canvas& c = t.c;
  db::Database& dbs = t.data.database();
  UctyJakoOkno ucty(t, QStringLiteral("PUJ"));
  if (!ucty.otevri()) return;
  db::Table& skp = ucty.skp;
  const QString kav = ucty.klic(0, t.data.ffSortiment, "SOR_KAV");
  db::Table sor(dbs, QStringLiteral("SOR"));
  if (!bloky::Otevri(t, sor, QStringLiteral("KAV"))) return;
  const bool maKartu = sor.findKey({kav});

  titulekStavu(
      c, QString::fromUtf8("Rozpis zápůjčky skladu k ") + dnes(),
      {QString::fromUtf8("Číslo karty ") + (maKartu ? sor["SOR_KAV"].asString() : kav),
       QString::fromUtf8("Název karty ") + (maKartu ? sor["SOR_NAC"].asString() : QString())});
  hlavickaStavu(c, {{4.0, Align::Left}, {6.0, Align::Left}, {2.5, Align::Right}},
                QString::fromUtf8("\tKód.\tNázev odběratele\tPůjčeno mj"));
  double celkem = 0;
  for (; !skp.eof(); skp.next()) {
    // The window lists the accounts that hold pieces.
    const double sta = skp["SKL_STA"].asFloat();
    if (sta <= 0) continue;
    c.println(kTab + skp["SKL_EXT"].asString() + QLatin1Char('/') + skp["SKL_POS"].asString() +
              kTab + skp["SKL_FIR"].asString() + kTab + cislo(sta));
    celkem += sta;
    zlomStavu(c);
  }
  c.newLine();
  c.println(QString::fromUtf8("\tCelkem půjčeno ") + cislo(celkem) + QString::fromUtf8(" položek"));
}

// ------------------------------------------------------------ report 44

void TiskAnalyzyPujcky(TiskSestavy& t) {
  Canvas& c = t.c;
  QString nazev;
  if (!nazevPobocky(t, &nazev)) return;
  titulekPobocky(
      c, QString::fromUtf8("Analýza zápůjčky ") + nazev + QStringLiteral(" k datu ") + dnes());
  const auto s = {std::pair{2.0, Align::Left},  std::pair{7.0, Align::Left},
                  std::pair{2.0, Align::Right}, std::pair{2.0, Align::Right},
                  std::pair{2.0, Align::Right}, std::pair{2.0, Align::Right},
                  std::pair{2.0, Align::Right}, std::pair{2.0, Align::Right}};
  sloupce(c, 2.0, s, report::BorderNone, 10);
  c.println(QString::fromUtf8("\tKarta\tNázev položky \tZapůjčeno\tSkup.\tPLO\tPLO Cel\t\t"));
  sloupce(c, 2.0, s);
  auto soucet = [&c](const char* text, double v) {
    c.println(kTab + QString::fromUtf8(text) + QStringLiteral("\t\t\t\t\t") + cislo(v));
  };
  mem::MemTable& p = t.ses.Pamet(QStringLiteral("SesPLOKod"), &SesPLOKodDef);
  double skupiny = 0, sestavy = 0;
  bool prvni = true;
  QString skupina;
  if (p.active())
    for (p.first(); !p.eof(); p.next()) {
      const QString sku = p["SES_SKU"].asString();
      if (prvni) skupina = sku;
      prvni = false;
      if (sku != skupina) {
        soucet("Celkem za skupinu", skupiny);
        c.newLine();
        skupiny = 0;
        skupina = sku;
      }
      const double cel = p["SES_CEL"].asFloat();
      c.println(kTab + p["SES_KAV"].asString() + kTab + p["SES_NAC"].asString() + kTab +
                cislo(p["SES_STA"].asFloat()) + kTab + sku + kTab + cislo(p["SES_PLO"].asFloat()) +
                kTab + cislo(cel));
      skupiny += cel;
      sestavy += cel;
      if (c.linesLeft() < 5) c.newPage();
    }
  soucet("Celkem za skupinu", skupiny);
  soucet("Celkem za sestavu", sestavy);
  c.newLine();
  c.clearTabs();
}

// ------------------------------------------------------------ report 48

void TiskPohybuKarty(TiskSestavy& t) {
  // On loan at the end of the day before the period.
  const double stav = [&] {
    ui::WaitCursor cekani;  // while the journal is read
    return t.pujc.GetPujcenoKartaKDatu(t.ses.VybranyKod, t.ses.DatumOd.addDays(-1));
  }();
  TiskKartySestavy(t, QString::fromUtf8("Sestava přehledu zápůjček karty od "),
                   QString::fromUtf8("\tPůjčeno k "), stav);
  pismo(t.c, "ArialCE", 9);
}
