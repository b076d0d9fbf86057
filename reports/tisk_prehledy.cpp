// The printed document lists: invoices (6), payments (7), issue notes (8),
// supplier deliveries (11), credit notes (12) and receipts from other
// branches (15). Each prints the memory table its routine collected
// (reports/ses_prehledy.h) in the order the routine left it: a title with
// the period and the owner firm, the column heading, one line per
// document, group lines where the list groups and the total line.

#include <vector>

#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/mem/memtable.h"
#include "platform/report/canvas.h"
#include "platform/text/format.h"
#include "platform/text/printf.h"
#include "reports/bloky.h"
#include "reports/ses_prehledy.h"
#include "reports/sestava.h"
#include "reports/tdatasestavy.h"

using report::Align;
using report::Canvas;
using namespace bloky::tvar;

namespace {

QString tab() { return QStringLiteral("\t"); }

// The font of a list's lines: "ArialCE" of the Central European set.
void pismo(Canvas& c, double velikost) {
  c.setFont(QStringLiteral("ArialCE"), velikost);
  c.setCharset(238);
}

// The columns of a list from 1.0 cm: the first widths left-justified (the
// third, the partner's name, cut to its column), then the amounts
// right-justified.
void sloupce(TiskSestavy& t, const std::vector<double>& vlevo, int pocet, double sirka) {
  bloky::Sloupce s;
  for (double w : vlevo) s.push_back({w, Align::Left, s.size() == 2});
  for (int i = 0; i < pocet; ++i) s.push_back({sirka, Align::Right});
  t.c.clearTabs();
  bloky::NastavSloupce(t, s);
}

// "\tDatum\t...": the heading of the text columns, then the amount
// columns with the rates of the period.
QString hlavicka(TiskSestavy& t, const QString& texty, const QStringList& pred,
                 const QStringList& po) {
  const NazvySazeb s = SazbyPrehledu(t.data, t.ses.DatumDo);
  QStringList h = pred;
  h << QString::fromUtf8("Zák ") + s.zakladni << QString::fromUtf8("Zák ") + s.snizena
    << QString::fromUtf8("Zák ") + s.nulova << QString::fromUtf8("Daň ") + s.zakladni
    << QString::fromUtf8("Daň ") + s.snizena;
  h << po;
  return tab() + texty + tab() + h.join(tab());
}

QString datum(mem::MemTable& m) { return text::Format::formatDate(m["Vystaveno"].asDate()); }

QString castky(const std::vector<double>& v) {
  QString r;
  for (double x : v) r += tab() + f82(x);
  return r;
}

mem::MemTable& pamet(TiskSestavy& t, const char* jmeno, db::TableDef (*def)()) {
  return t.ses.Pamet(QString::fromLatin1(jmeno), def);
}

// Lists 8, 11, 12 and 15: one line per document with its text columns and
// its amounts; group lines by a field of the sort where the list has them.
struct Seznam {
  const char* pamet;
  db::TableDef (*def)();
  const char* titul;
  std::vector<double> vlevo;
  double sirka;
  int castek;  // amount columns
  const char* texty;               // heading of the text columns (UTF-8)
  std::vector<const char*> pole;   // the text fields after the date
  std::vector<const char*> suma;   // the amount fields (and, with diference, CelFac - CelkemNC)
  bool diference = false;
  bool opakujHlavicku = false;     // the heading again at the top of every page
  // Groups: the field, the line's text (the group's code after it when
  // skupinaKod), and whether the group is closed before the page-break test.
  const char* skupina = nullptr;
  const char* skupinaText = nullptr;
  bool skupinaKod = false;
  bool skupinaPredZlomem = false;
  std::vector<const char*> hlavickaPo;  // heading columns after the VAT ones
};

void tiskSeznamu(TiskSestavy& t, const Seznam& s) {
  Canvas& c = t.c;
  bloky::ZahlaviSestavy(t, QString::fromUtf8(s.titul));
  pismo(c, 9);
  sloupce(t, s.vlevo, s.castek, s.sirka);
  QStringList po;
  for (const char* x : s.hlavickaPo) po << QString::fromUtf8(x);
  const QString radekHlavicky = hlavicka(t, QString::fromUtf8(s.texty),
                                         {QStringLiteral("Cel. Nc"), QStringLiteral("Cel. PC")}, po);
  c.println(radekHlavicky);
  const std::function<void()> znovu = [&] { c.println(radekHlavicky); };

  const size_t n = s.suma.size() + (s.diference ? 1 : 0);
  std::vector<double> skup(n, 0.0), celkem(n, 0.0);
  const bool skupiny = s.skupina != nullptr;
  bool prvni = true;
  QString kod;
  const auto uzavriSkupinu = [&] {
    c.println(tab() + QString::fromUtf8(s.skupinaText) + (s.skupinaKod ? kod : QString()) +
              QStringLiteral("\t\t\t\t") + castky(skup).mid(1));
    c.newLine();
    std::fill(skup.begin(), skup.end(), 0.0);
  };
  const auto skupina = [&](mem::MemTable& m) {
    const QString k = m[QString::fromLatin1(s.skupina)].asString();
    if (prvni) kod = k;
    else if (k != kod) {
      uzavriSkupinu();
      kod = k;
    }
    prvni = false;
  };

  mem::MemTable& m = pamet(t, s.pamet, s.def);
  if (m.active())
    for (m.first(); !m.eof(); m.next()) {
      if (skupiny && s.skupinaPredZlomem) skupina(m);
      bloky::ZlomSestavy(t, s.opakujHlavicku ? znovu : std::function<void()>());
      if (skupiny && !s.skupinaPredZlomem) skupina(m);
      std::vector<double> v;
      for (const char* f : s.suma) v.push_back(m[QString::fromLatin1(f)].asFloat());
      QString radek = tab() + datum(m);
      for (const char* f : s.pole) radek += tab() + m[QString::fromLatin1(f)].asString();
      // The amounts as their fields declare them, as the files hold them.
      for (const char* f : s.suma) radek += tab() + bloky::Cislo(m, QString::fromLatin1(f));
      if (s.diference) {
        v.push_back(m["CelFac"].asFloat() - m["CelkemNC"].asFloat());
        radek += tab() + f82(v.back());
      }
      c.println(radek);
      for (size_t i = 0; i < n; ++i) {
        skup[i] += v[i];
        celkem[i] += v[i];
      }
    }
  if (skupiny) uzavriSkupinu();
  c.println(QString::fromUtf8("\tCelkem sestava \t\t\t\t") + castky(celkem).mid(1));
}

const std::vector<const char*> kCastky = {"CelkemNC", "CelkemPC", "Zaklad22", "Zaklad05",
                                          "Zaklad00", "Dan22",    "Dan05",    "HalVyr"};

}  // namespace

// ------------------------------------------------------------ report 6

void TiskPrehleduFaktur(TiskSestavy& t) {
  Canvas& c = t.c;
  TDataSestavy& ses = t.ses;
  const QString filtr = ses.FiltrKod.trimmed();
  QString odberatel;
  bool nalezen = false;
  if (ses.FiltrZapnut) {
    db::Table ext(t.data.database(), QStringLiteral("EXT"));
    if (!bloky::Otevri(t, ext, QStringLiteral("KOD"))) return;
    nalezen = !filtr.isEmpty() && ext.findKey({filtr});
    if (nalezen) odberatel = ext["EXT_NAC"].asString();
  }
  bloky::ZahlaviSestavy(t, QString::fromUtf8("Přehled faktur"));
  pismo(c, 10);
  if (nalezen) {
    c.printLeft(QString::fromUtf8("Obsaženy pouze faktury odběratele ") + odberatel, 1.0);
    c.newLine();
  }
  if (ses.TypSestavy == 1 || ses.TypSestavy == 2) {
    c.printLeft(ses.TypSestavy == 1 ? QString::fromUtf8("Pouze zapacené faktury ")
                                    : QString::fromUtf8("Pouze nezapacené faktury "),
                1.0);
    c.newLines(2);
  }
  pismo(c, 8);
  sloupce(t, {1.65, 1.8, 5.0, 1.8}, 9, 1.8);
  c.println(hlavicka(t, QString::fromUtf8("Datum\tFaktura\tOdběratel\tProforma"),
                     {QStringLiteral("Cel. Nc"), QStringLiteral("Cel. PC"), QStringLiteral("Placeno")},
                     {QStringLiteral("Hal.Vyr")}));

  // In the order of the columns: NC, PC, paid, the bases, the VAT, rounding.
  static const char* const kPole[] = {"CelkemNC", "CelkemPC", "CelkemPlac", "Zaklad22", "Zaklad05",
                                      "Zaklad00", "Dan22",    "Dan05",      "HalVyr"};
  double celkem[9] = {};
  mem::MemTable& m = pamet(t, "SesFakMem", &SesFakMemDef);
  if (m.active())
    for (m.first(); !m.eof(); m.next()) {
      // The page-break test comes before every invoice, listed or not.
      bloky::ZlomSestavy(t);
      if (!FakturaVPrehledu(ses.TypSestavy, m["CelkemPC"].asFloat(), m["CelkemPlac"].asFloat()))
        continue;
      if (ses.FiltrZapnut && m["KodOdb"].asString().trimmed() != filtr) continue;
      QString radek = tab() + datum(m) + tab() + m["Faktura"].asString() + tab() +
                      m["Nazev"].asString() + tab() + m["Proforma"].asString();
      for (int i = 0; i < 9; ++i) {
        const double v = m[QString::fromLatin1(kPole[i])].asFloat();
        radek += tab() + bloky::Cislo(m, QString::fromLatin1(kPole[i]));
        celkem[i] += v;
      }
      c.println(radek);
    }
  QString soucet = QString::fromUtf8("\tCelkem sestava \t\t\t\t") + f82(celkem[0]);
  soucet += tab() + text::printfNumber("%9.2f", celkem[1]);
  soucet += tab() + text::printfNumber("%9.2f", celkem[2]);
  for (int i = 3; i < 9; ++i) soucet += tab() + f82(celkem[i]);
  c.println(soucet);
}

// ------------------------------------------------------------ report 7

void TiskPrehleduPlateb(TiskSestavy& t) {
  Canvas& c = t.c;
  bloky::ZahlaviSestavy(t, QString::fromUtf8("Přehled bankovních výpisů"));
  pismo(c, 9);
  sloupce(t, {2.0, 2.0, 2.0}, 1, 3.0);
  c.println(QString::fromUtf8("\tDatum\tVýpis\tDoklad\tČástka"));
  double celkem = 0;
  mem::MemTable& m = pamet(t, "SesVypMem", &SesVypMemDef);
  if (m.active())
    for (m.first(); !m.eof(); m.next()) {
      bloky::ZlomSestavy(t);
      const double v = m["VYP_HOD"].asFloat();
      celkem += v;
      c.println(tab() + text::Format::formatDate(m["VYP_DVS"].asDate()) + tab() +
                m["VYP_DO2"].asString() + tab() + m["VYP_DO1"].asString() + tab() + f82(v));
    }
  c.println(QString::fromUtf8("\tCelkem sestava \t\t\t") + text::printfNumber("%10.2f", celkem));
}

// ------------------------------------------------------------ reports 8, 11, 12, 15

void TiskPrehleduVydejek(TiskSestavy& t) {
  tiskSeznamu(t, {.pamet = "SesVydMem",
                  .def = &SesVydMemDef,
                  .titul = "Přehled výdejek",
                  .vlevo = {1.75, 1.95, 4.7, 1.75},
                  .sirka = 2.0,
                  .castek = 8,
                  .texty = "Datum\tVýdejka\tNa sklad\tObjednávka",
                  .pole = {"Vydejka", "Nazev", "Objednavka"},
                  .suma = kCastky,
                  .skupina = "KodOdb",
                  .skupinaText = "Celkem za ",
                  .skupinaKod = true,
                  .skupinaPredZlomem = true,
                  .hlavickaPo = {"Hal.Vyr"}});
}

void TiskPrehleduDodavek(TiskSestavy& t) {
  const bool dleDodavatele = t.ses.Trideni == 1;
  tiskSeznamu(t, {.pamet = "SesDodMem",
                  .def = &SesDodMemDef,
                  .titul = "Přehled dodávek",
                  // Totals of seven digits and their decimals have room.
                  .vlevo = {1.75, 2.0, 3.35, 1.75},
                  .sirka = 2.0,
                  .castek = 9,
                  .texty = "Datum\tDoklad\tDodavatel\tFakt.dod.",
                  .pole = {"Doklad", "Nazev", "FakDod"},
                  .suma = {"CelkemNC", "CelkemPC", "Zaklad22", "Zaklad05", "Zaklad00", "Dan22",
                           "Dan05", "CelFac"},
                  .diference = true,
                  .opakujHlavicku = true,
                  .skupina = dleDodavatele ? "KodDod" : nullptr,
                  .skupinaText = "Celkem dodavatel ",
                  .hlavickaPo = {"Cel.fakt.", "Diference"}});
}

void TiskPrehleduDobropisu(TiskSestavy& t) {
  const bool dleOdberatele = t.ses.Trideni == 1;
  tiskSeznamu(t, {.pamet = "SesDobMem",
                  .def = &SesDobMemDef,
                  .titul = "Přehled dobropisů",
                  .vlevo = {1.75, 2.0, 5.0, 1.75},
                  .sirka = 2.0,
                  .castek = 8,
                  .texty = "Datum\tDobropis\tOdběratel\tFaktura",
                  .pole = {"Dobropis", "Nazev", "Faktura"},
                  .suma = kCastky,
                  .opakujHlavicku = true,
                  .skupina = dleOdberatele ? "KodOdb" : nullptr,
                  .skupinaText = "Celkem odběratel",
                  .hlavickaPo = {"Hal.Vyr"}});
}

void TiskPrehleduPrijemek(TiskSestavy& t) {
  tiskSeznamu(t, {.pamet = "SesPriMem",
                  .def = &SesPriMemDef,
                  .titul = "Přehled příjemek",
                  .vlevo = {1.75, 1.95, 4.7, 1.75},
                  .sirka = 2.0,
                  .castek = 8,
                  .texty = "Datum\tPříjemka\tZe skladu\tVýdejka",
                  .pole = {"Prijemka", "Nazev", "Vydejka"},
                  .suma = kCastky,
                  .hlavickaPo = {"Hal.Vyr"}});
}
