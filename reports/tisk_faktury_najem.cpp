// The printed rental invoices: the invoice to a customer (35), a tax
// document with the owner and partner boxes, one statement per card, the
// totals, notes, standard text and VAT summary; and the internal invoice
// (37) with its two parties and its total. The statements come from the
// walk of the rental charge (rental/najem.h) over the site's history,
// rebuilt for the print; the totals are those the invoice computation
// stored in the header. A print writes nothing to the store.

#include <QRectF>
#include <algorithm>
#include <functional>
#include <vector>

#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "platform/db/table.h"
#include "platform/report/canvas.h"
#include "platform/text/format.h"
#include "platform/text/printf.h"
#include "rental/tdatapujc.h"
#include "reports/bloky.h"
#include "reports/sestava.h"
#include "reports/tdatasestavy.h"

using report::Align;
using report::Canvas;
using namespace bloky::tvar;
using namespace bloky::styl;

namespace {

QString cena(double v) { return text::printfNumber("%8.2f", v); }
void pismo(Canvas& c, const QString& jmeno, double body) {
  c.setFont(jmeno, body);
  c.setCharset(238);
}

// The cells' inner margin in centimetres.
constexpr double kOkrajCm = kOkraj / 100.0 * 2.54;

struct Bunka {
  double sirka;
  unsigned cary;
  Align zarovnani = Align::Left;
};
// One row of cells from 1.0 cm.
void bunky(Canvas& c, const std::vector<Bunka>& b, double okraj = kOkraj) {
  c.clearTabs();
  bool prvni = true;
  for (const Bunka& x : b) {
    c.setTab(prvni ? 1.0 : report::kNext, x.zarovnani, x.sirka, okraj, x.cary);
    prvni = false;
  }
}

// The seven cells of the totals: 2.0 left, 6.0 left, 2.0, 3.0, 3.0, 2.0,
// 1.0 right. cary: the lines of every cell; the outer cells also get the
// left and right line when obrys. The first cell without margin when asked.
void sedm(Canvas& c, unsigned cary = 0, bool obrys = false, int stin = 0,
          bool prvniBezOkraje = false) {
  c.clearTabs();
  const double sirky[7] = {2.0, 6.0, 2.0, 3.0, 3.0, 2.0, 1.0};
  for (int i = 0; i < 7; ++i) {
    unsigned k = cary;
    if (obrys && i == 0) k |= L;
    if (obrys && i == 6) k |= R;
    c.setTab(i == 0 ? 1.0 : report::kNext, i < 2 ? Align::Left : Align::Right, sirky[i],
             i == 0 && prvniBezOkraje ? 0 : kOkraj, k, stin);
  }
}

// ---------------------------------------------------------------- statement

// The eleven columns of a statement, 19 cm across the page: each holds its
// widest value (a date, a ten-digit document number, "Typ dokladu", the
// interval "tj od28.02 do 05.03.2026") inside its margins in the printed
// font, so that no value runs into the next one. The last one is narrower
// on the continuation before an item line.
constexpr double kPosledniSloupec = 2.25;
void sloupceVypisu(Canvas& c, int stin, double posledni = kPosledniSloupec) {
  const double sirky[11] = {1.7, 1.85, 1.8, 1.1, 1.0, 3.4, 0.7, 2.0, 1.3, 1.9, posledni};
  for (int i = 0; i < 11; ++i)
    c.setTab(i == 0 ? 1.0 : report::kNext, i < 3 ? Align::Left : Align::Right, sirky[i], kOkraj,
             report::BorderNone, stin);
}

void pokracovaniVypisu(Canvas& c, const QString& cislo, double posledni) {
  c.println(kSedm);
  c.println(QStringLiteral("\tStrana ") + QString::number(c.pageNumber()) +
            QString::fromUtf8(", Pokračování na další staně\t\t\t\t\t\t"));
  c.newPage();
  c.clearTabs();
  c.printLeft(QString::fromUtf8("Pokračování faktury ") + cislo, 1.0);
  c.newLines(2);
  c.clearTabs();
  sloupceVypisu(c, 0, posledni);
}

// The interval after an event, and the handling cost of the movement.
QString intervalVypisu(const najem::TRadek& r) {
  const najem::TInterval& iv = r.interval;
  QString s = QStringLiteral("\ttj od") + iv.od.toString(QStringLiteral("dd.MM")) +
              QStringLiteral(" do ") + datum(iv.do_) + QLatin1Char('\t') + text::general(iv.dni) +
              QLatin1Char('\t') + cena(iv.cena) + QLatin1Char('\t') + text::general(iv.kusy) +
              QLatin1Char('\t') + cena(iv.castka);
  if (r.manipulace > 0) s += QLatin1Char('\t') + cena(r.manipulace);
  return s;
}

// The statement block of one card: the item line, the column heading, the
// opening line with the balance before the period, a line per movement,
// each with the interval that follows it, and the closing balance, whose
// line is left open. The amounts are those of the charge (the handling
// cost of a movement that leaves the balance below 0 is not charged), so
// the statements of an invoice add up to its rent. Returns their sum.
double tiskniVypis(Canvas& c, const najem::TVypis& v, bool interni, bool manipulace,
                   const QDate& datumOd, const QString& cisloFaktury) {
  if (v.radky.empty()) return 0;
  if (c.linesLeft() < 5) pokracovaniVypisu(c, cisloFaktury, kPosledniSloupec - 0.5);

  c.clearTabs();
  pismo(c, kAriel, 11);
  c.setTab(1.0, Align::Left, 1.8);
  c.setTab(report::kNext, Align::Left, 1.5);
  c.setTab(report::kNext, Align::Left, 15.7);  // the name and weight, to the right margin
  c.newLine();  // ends the line the block before left open
  QString polozka = QString::fromUtf8("\tPoložka\t") + v.karta.kav + QLatin1Char('\t') +
                    v.karta.nazev;
  if (!interni && manipulace)
    polozka += QStringLiteral(", ") + text::general(v.karta.hmotnost) + QStringLiteral(" Kg/Mj");
  c.println(polozka);

  pismo(c, kAriel, 8);
  c.clearTabs();
  sloupceVypisu(c, 10);
  c.println(QString::fromUtf8("\tDne\tDoklad\tTyp dokladu\tPohyb\tStav\tOd data do data\tDní"
                              "\tCena/kus/den\tPůjčeno\tCelkem\t") +
            (interni ? QString::fromUtf8("Manip.náklady") : QString::fromUtf8("Man.náklady")));
  c.clearTabs();
  sloupceVypisu(c, 0);

  double soucet = 0;
  auto interval = [&](const najem::TRadek& r) {
    c.print(intervalVypisu(r));
    soucet += r.interval.castka + r.manipulace;
  };
  c.print(QLatin1Char('\t') + datum(datumOd) + QString::fromUtf8("\t\tStav účtu\t\t") +
          text::general(v.radky.front().stav));
  QString druh;
  for (size_t i = 1; i < v.radky.size(); ++i) {
    interval(v.radky[i - 1]);
    const najem::TRadek& r = v.radky[i];
    const QString text = najem::TextDruhu(r.ope);
    if (!text.isEmpty()) druh = text;
    if (c.linesLeft() < 10) pokracovaniVypisu(c, cisloFaktury, kPosledniSloupec);
    c.newLine();
    c.print(QLatin1Char('\t') + datum(r.datum) + QLatin1Char('\t') + r.doklad + QLatin1Char('\t') +
            druh + QLatin1Char('\t') + text::general(r.pohyb) + QLatin1Char('\t') +
            text::general(r.stav));
  }
  interval(v.radky.back());
  c.newLine();
  if (c.linesLeft() < 5) pokracovaniVypisu(c, cisloFaktury, kPosledniSloupec);
  c.print(QLatin1Char('\t') + datum(v.do_) + QString::fromUtf8("\t\tStav účtu\t\t") +
          text::general(v.konecnyStav));
  return soucet;
}

QString cisloHlavicky(db::Table& h) {
  if (h.active() && !(h.eof() && h.bof() && h.state() == db::Dataset::State::Browse))
    return h["HLA_DO1"].asString();
  return QString();
}

// ---------------------------------------------------------------- invoice data

// What both prints read before they draw: the header, the owner, the
// customer and site, and the statements of the site's cards. Any of them
// missing stops the print with a message: no empty invoice goes out.
struct Faktura {
  db::Table* h = nullptr;
  QString cislo;
  bloky::Vlastnik vla;
  bloky::Partner strany;
  najem::TNajemPobocky najem;
};

bool priprav(TiskSestavy& t, db::Table& h, Faktura& f) {
  using State = db::Dataset::State;
  if (!h.active() || (h.state() == State::Browse && h.eof() && h.bof())) {
    t.zrus(QString::fromUtf8("Faktura k tisku není vybrána"));
    return false;
  }
  f.h = &h;
  f.cislo = h["HLA_DO1"].asString();
  if (!t.ses.DatumOd.isValid() || !t.ses.DatumDo.isValid()) {
    t.zrus(QString::fromUtf8("Faktura nemá zadané fakturované období"));
    return false;
  }
  if (!bloky::NactiVlastnika(t, f.vla) || !bloky::NajdiPartnera(t, t.ses.KodOdb, t.ses.KodPob, f.strany)) return false;
  // The warnings about an inconsistent history came with the computation.
  std::vector<najem::TNesoulad> nesoulady;
  Zpravy z;
  const bool spocten =
      t.pujc.NajemPobocky(t.ses.KodOdb, t.ses.KodPob, t.ses.DatumOd, t.ses.DatumDo, t.ses.Cenik,
                          t.ses.ManipNaklady, f.najem, &nesoulady, &z);
  Ukaz(z);
  if (!spocten) {
    t.zrus(QString::fromUtf8("Rozpis nájmu faktury nelze sestavit: historii zápůjček stavby "
                             "nelze načíst"));
    return false;
  }
  return true;
}

// The statements of the cards charged, with the sums of their rent and
// handling parts. predKartou runs before each card.
void vypisy(TiskSestavy& t, const Faktura& f, bool interni, double& najemCelkem,
            double& manipulaceCelkem, const std::function<void()>& predKartou = {}) {
  Canvas& c = t.c;
  pismo(c, kArial, 10);
  c.clearTabs();
  najemCelkem = manipulaceCelkem = 0;
  for (const najem::TVypis& v : f.najem.karty) {
    if (!(v.poplatek() > 0)) continue;
    najemCelkem += v.najem;
    manipulaceCelkem += v.manipulace;
    if (predKartou) predKartou();
    tiskniVypis(c, v, interni, t.ses.ManipNaklady, t.ses.DatumOd, f.cislo);
  }
}

void radekObdobi(TiskSestavy& t, db::Table& h) {
  Canvas& c = t.c;
  c.clearTabs();
  pismo(c, kArial, 10);
  c.setTab(1.0, Align::Left, 19.0);
  c.newLine();
  const QString obdobi = QStringLiteral(" za období od ") + datum(h["HLA_ODD"].asDate()) +
                         QStringLiteral(" do ") + datum(h["HLA_DOD"].asDate()) +
                         QStringLiteral(" dle rozpisu.");
  const int urt = t.data.UserRequestType;
  if (urt >= 0 && urt <= 3)
    c.println(QString::fromUtf8("\tFakturujeme Vám pronájem bednění a lešení") + obdobi);
  else if (urt == 4)
    c.println(QString::fromUtf8("\tFakturujeme Vám za pronájem mostního materiálu") + obdobi);
}

// The notes of the invoice under its totals; zlom breaks the page when
// fewer than 5 lines are left.
void poznamky(TiskSestavy& t, const QString& cislo, const std::function<void()>& zlom) {
  Canvas& c = t.c;
  db::Table poz(t.data.database(), QStringLiteral("POZ"));
  if (!bloky::Otevri(t, poz, QStringLiteral("DO1"))) return;
  if (!poz.findKey({cislo})) return;
  c.println(kSedm);
  pismo(c, kArial, 9);
  for (; !poz.eof() && poz["POZ_DOK"].asString() == cislo; poz.next()) {
    if (c.linesLeft() < 5) zlom();
    c.println(QStringLiteral("\t\t") + poz["POZ_TEX"].asString() + QStringLiteral("\t\t\t\t\t"));
  }
}

// A row of the contact boxes: the owner in two cells on the left, the
// partner in two on the right; the last row closes both boxes.
void radekKontaktu(Canvas& c, const QString& text, bool posledni = false) {
  if (posledni)
    bunky(c, {{3.0, L | B}, {6.5, R | B}, {3.0, B}, {6.5, R | B}});
  else
    bunky(c, {{3.0, L}, {6.5, R}, {3.0, 0}, {6.5, R}});
  c.println(text);
}

// The contact and signature block of both invoices.
void kontakty(TiskSestavy& t, const Faktura& f, db::Table& h) {
  Canvas& c = t.c;
  pismo(c, kArial, 11);
  const bloky::Partner& s = f.strany;
  const bloky::Vlastnik& v = f.vla;
  radekKontaktu(c, QString::fromUtf8("\tZa zhotovitele:\t") + v.JME +
                       QStringLiteral("\tZa objednatele\t") + s.KO1);
  radekKontaktu(c, QStringLiteral("\tTelefon:\t") + v.TEL + QStringLiteral("\tTelefon\t") + s.TE1);
  radekKontaktu(c, QStringLiteral("\tFax:\t") + v.FAX + QStringLiteral("\tFax\t") + s.FA1);
  radekKontaktu(c, QStringLiteral("\tE mail\t") + v.EML + QStringLiteral("\tE mail\t") + s.EM1);
  radekKontaktu(c, QString::fromUtf8("\tRazítko a podpis\t\tRazítko a podpis\t"));
  radekKontaktu(c, QStringLiteral("\t\t\t\t"));
  radekKontaktu(c, QStringLiteral("\t\t\t\t"));
  radekKontaktu(c, QStringLiteral("\tDatum :\t") + datum(h["HLA_DVS"].asDate()) +
                       QStringLiteral("\tDatum:\t"));
  radekKontaktu(c, QStringLiteral("\t\t\t\t"), true);
}

// The title of an invoice, in bold two lines down.
void tucnyTitulek(Canvas& c, const QString& text) {
  c.newLines(2);
  c.setBold(true);
  c.printLeft(text, 1.0);
  c.setBold(false);
}

// The firm's logo across the top when it was loaded, then a line.
void logo(TiskSestavy& t) {
  Canvas& c = t.c;
  if (const QImage logo = bloky::LogoObrazek(t.data); !logo.isNull())
    c.stretchImage(QRectF(1.0, 1.0, 11.0, 1.0), logo);
  pismo(c, kArial, 12);
  c.newLine();
}

// A full page ends with its number and konec ("Strana 2" + konec); the
// next starts with the title pokracovani.
// The end of a page ("Strana n" and konec in the empty row), then the next
// page with the continuation title radkyPred lines down.
void novaStrana(Canvas& c, const QString& konec, const QString& pokracovani, int radkyPred) {
  c.println(kSedm);
  c.println(QStringLiteral("\tStrana ") + QString::number(c.pageNumber()) + konec +
            QStringLiteral("\t\t\t\t\t\t"));
  c.newPage();
  c.home();
  if (radkyPred > 0) c.newLines(radkyPred);
  c.clearTabs();
  c.printLeft(pokracovani, 1.0);
  c.newLines(2);
  c.clearTabs();
}

void dalsiStrana(Canvas& c, const QString& konec, const QString& pokracovani) {
  c.clearTabs();
  c.newLine();
  sedm(c);
  novaStrana(c, konec, pokracovani, 0);
}

// ---------------------------------------------------------------- 35

void vlastnikFaktury(TiskSestavy& t, const bloky::Vlastnik& v, const QString& cislo) {
  Canvas& c = t.c;
  pismo(c, kArial, 12);
  // The fourth cell holds "Číslo ban.účtu:" whole; the third gives it the
  // room. The owner's name is cut to its cell.
  const std::vector<Bunka> stred = {{7.3, L}, {1.2, 0}, {3.3, R}, {3.2, T}, {4.0, R | T}};
  bunky(c, {{7.2, L | T}, {1.3, T}, {3.3, R | T}, {3.2, T}, {4.0, R | T}});
  c.println(QString::fromUtf8("\tDodavatel:\tIČO:\t") + v.ICO +
            QString::fromUtf8("\tFaktura číslo\t") + cislo);
  bunky(c, stred);
  c.println(QLatin1Char('\t') + c.fitted(v.FIR.trimmed(), 7.3 - 2 * kOkrajCm) +
            QString::fromUtf8("\tDIČ:\t") + v.DIC.trimmed() + QString::fromUtf8("\tNázev banky:\t") +
            v.BAN.trimmed());
  bunky(c, stred);
  c.println(QLatin1Char('\t') + v.ULI.trimmed() + QString::fromUtf8("\t\t\tČíslo ban.účtu:\t") +
            v.UCE);
  bunky(c, {{7.0, L}, {1.5, 0}, {3.3, 0}, {3.2, L | B}, {4.0, R | B}});
  c.println(QLatin1Char('\t') + v.PSC + QLatin1Char(' ') + v.MES.trimmed() +
            QStringLiteral("\t\t\tKonst.symbol:\t") + v.KOS);
  bunky(c, {{7.0, L | B}, {1.5, B}, {3.3, B}, {3.2, B}, {4.0, R | B}});
  c.println(QLatin1Char('\t') + v.ZAP.trimmed() + QStringLiteral("\t\t\t\t"));
}

void partnerFaktury(TiskSestavy& t, const bloky::Partner& s, db::Table& h) {
  Canvas& c = t.c;
  const std::vector<Bunka> horni = {{2.5, L}, {7.0, R}, {2.5, 0},
                                              {1.5, 0}, {1.5, 0}, {4.0, R}};
  // The registration and tax numbers in the last cell, their labels in the
  // one before it: apart from each other.
  bunky(c, horni);
  c.println(QString::fromUtf8("\tPříjemce:\t\tOdběratel\t\tIČO:\t") + s.ICO);
  bunky(c, horni);
  c.println(QStringLiteral("\t\t") + c.fitted(s.FIR, 7.0 - 2 * kOkrajCm) +
            QString::fromUtf8("\t\t\tDIČ:\t") + s.DIC);
  bunky(c, horni);
  c.println(QStringLiteral("\t\t") + s.POS_ULI + QStringLiteral("\t\t\t\t\t"));
  bunky(c, {{2.5, L | B, Align::Right},
            {7.0, B},
            {2.5, L},
            {1.5, 0},
            {1.5, 0, Align::Right},
            {4.0, R}});
  // The customer's name over the three cells up to the box's right rule.
  c.println(QLatin1Char('\t') + s.POS_PSC + QLatin1Char('\t') + s.POS_MES + QStringLiteral("\t\t") +
            c.fitted(s.NAC, 7.0 - 2 * kOkrajCm) + QStringLiteral("\t\t\t"));

  const std::vector<Bunka> data = {{5.0, L}, {4.5, 0}, {2.5, L, Align::Right}, {7.0, R}};
  bunky(c, data);
  // The customer's street and town cut to their cell.
  c.println(QString::fromUtf8("\tDatum vystavení:\t") + datum(h["HLA_DVS"].asDate()) +
            QStringLiteral("\t\t") + c.fitted(s.ULI, 7.0 - 2 * kOkrajCm) + QStringLiteral("\t\t"));
  bunky(c, data);
  c.println(QString::fromUtf8("\tDat.usk.zdaň.plnění:\t") + datum(h["HLA_DZP"].asDate()) +
            QLatin1Char('\t') + s.PSC + QLatin1Char('\t') + c.fitted(s.MES, 7.0 - 2 * kOkrajCm) +
            QLatin1Char('\t'));
  bunky(c, data);
  c.println(QStringLiteral("\tDatum splatnosti:\t") + datum(h["HLA_DSP"].asDate()) +
            QStringLiteral("\t\t\t"));
  // The payment form closes the box; one that is not found leaves it open.
  db::Table fuh(t.data.database(), QStringLiteral("FUH"));
  if (!bloky::Otevri(t, fuh, QStringLiteral("KOD"))) return;
  const QString forma = h["HLA_FUH"].asString().trimmed();
  if (!forma.isEmpty() && fuh.findKey({forma})) {
    bunky(c, {{5.0, L | B}, {4.5, R | B}, {2.5, B, Align::Right}, {7.0, R | B}});
    c.println(QString::fromUtf8("\tForma úhrady:\t") + c.fitted(fuh["FUH_NAC"].asString(), 4.5 - 2 * kOkrajCm) +
              QString::fromUtf8("\tObjednávka\t") + h["HLA_DO2"].asString() + QLatin1Char('\t'));
  }
}

// The standard text "002" at the foot of a page, moved to the next page
// when fewer than 18 lines are left.
void standardniText(TiskSestavy& t, const QString& cislo) {
  Canvas& c = t.c;
  // Counted in the lines of the totals, not of the smaller notes, so that
  // what follows the padding stays on the paper.
  pismo(c, kArial, 12);
  if (c.linesLeft() < 18) {
    while (c.linesLeft() > 4) c.println(kSedm);
    sedm(c);
    novaStrana(c, QString::fromUtf8(",pokračování na další staně"),
               QString::fromUtf8("Pokračování faktury ") + cislo, 2);
  }
  while (c.linesLeft() > 18) c.println(kSedm);
  db::Table msg(t.data.database(), QStringLiteral("MSG"));
  if (!bloky::Otevri(t, msg, QStringLiteral("CIS"))) return;
  const QString kod = QStringLiteral("002");
  if (msg.findKey({kod})) {
    c.println(kSedm);
    pismo(c, kArial, std::max(1.0, msg["MSG_FNT"].asFloat()));
    for (; !msg.eof() && msg["MSG_CIS"].asString() == kod; msg.next())
      c.println(QLatin1Char('\t') + msg["MSG_TXT"].asString().trimmed() +
                QStringLiteral("\t\t\t\t\t\t"));
  }
  pismo(c, kArial, 12);
  c.println(kSedm);
  c.clearTabs();
}

void souhrnDph(TiskSestavy& t, db::Table& h) {
  Canvas& c = t.c;
  const double z00 = h["HLA_Z00"].asFloat(), z05 = h["HLA_Z05"].asFloat(),
               z22 = h["HLA_Z22"].asFloat(), d05 = h["HLA_D05"].asFloat(),
               d22 = h["HLA_D22"].asFloat(), fhv = h["HLA_FHV"].asFloat();
  auto radek = [&](unsigned cary, const QString& popis, double hodnota) {
    sedm(c, cary, true);
    c.println(bloky::RadekSouctu(popis, hodnota));
  };
  radek(T, QString::fromUtf8("Celková cena pronájmu bez daně z přidané hodnoty"), z00 + z05 + z22);
  // The labels name the configured rate of the invoice's date, the one the
  // computation took.
  const bool predchozi = TData::PredchoziSazby(h["HLA_DAT"].asDate());
  auto popis = [&](const char* text, TData::SkupinaDph s) {
    return t.data.PopisSazby(QString::fromUtf8(text), s, predchozi);
  };
  if (z05 > 0) {
    radek(0, popis("Základ daně z přidané hodnoty sazba ", TData::SkupinaDph::Snizena), z05);
    radek(0, popis("Částka daně z přidané hodnoty sazba ", TData::SkupinaDph::Snizena), d05);
  }
  if (z22 > 0) {
    radek(0, popis("Základ daně z přidané hodnoty sazba ", TData::SkupinaDph::Zakladni), z22);
    radek(0, popis("Částka daně z přidané hodnoty sazba ", TData::SkupinaDph::Zakladni), d22);
  }
  // A difference that prints as 0,00 is none.
  if (qAbs(fhv) >= 0.005) radek(0, QString::fromUtf8("Haléřové vyrovnání"), fhv);
  c.setBold(true);
  radek(B, QString::fromUtf8("Celková částka zboží k úhradě"), z00 + z05 + z22 + d05 + d22 + fhv);
  c.setBold(false);
}

void tiskFaktury(TiskSestavy& t) {
  Canvas& c = t.c;
  db::Table& h = t.pujc.ffFakNajem;
  Faktura f;
  if (!priprav(t, h, f)) return;
  const QString pokracovani = QString::fromUtf8("Pokračování faktury ") + f.cislo;

  bloky::TitulekFaktury(t, f.vla, true);
  vlastnikFaktury(t, f.vla, f.cislo);
  partnerFaktury(t, f.strany, h);
  if (c.aborted()) return;
  radekObdobi(t, h);

  double najemCelkem = 0, manipulaceCelkem = 0;
  vypisy(t, f, false, najemCelkem, manipulaceCelkem, [&] {
    if (c.linesLeft() >= 10) return;
    dalsiStrana(c, QString::fromUtf8(", Pokračování na další staně"), pokracovani);
    sedm(c, 0, false, 0, true);
  });

  // totals
  pismo(c, kArial, 12);
  c.clearTabs();
  c.newLines(2);
  sedm(c, 0, false, 0, true);
  c.println(kSedm);
  const double sleva = h["HLA_SLE"].asFloat();
  if (sleva > 0) {
    c.println(bloky::RadekSouctu(QString::fromUtf8("Celkem základní cena pronájmu bez slev"),
                                 h["HLA_PCA"].asFloat()));
    c.println(bloky::RadekSouctu(QStringLiteral("Sleva v %"), sleva));
  }
  c.println(
      bloky::RadekSouctu(QString::fromUtf8("Celkem fakturovaná cena pronájmu bez DPH "),
                         h["HLA_Z00"].asFloat() + h["HLA_Z05"].asFloat() + h["HLA_Z22"].asFloat()));

  poznamky(t, f.cislo, [&] { bloky::ZlomPolozek(t, pokracovani, {}, 5); });
  if (c.aborted()) return;
  standardniText(t, f.cislo);
  if (c.aborted()) return;
  souhrnDph(t, h);
  kontakty(t, f, h);
  c.newLine();
}

// ---------------------------------------------------------------- 37

void vystavitel(TiskSestavy& t, const bloky::Vlastnik& v) {
  Canvas& c = t.c;
  pismo(c, kArial, 11);
  c.newLine();
  c.printLeft(v.FIR.trimmed(), 1.0);
  c.newLine();
  c.printLeft(v.ULI.trimmed() + QLatin1Char(' ') + v.MES.trimmed() + QLatin1Char(' ') +
                  v.PSC.trimmed(),
              1.0);
  c.newLine();
  c.printLeft(QString::fromUtf8("IČ ") + v.ICO, 1.0);
}

void titulekInterni(TiskSestavy& t, const bloky::Vlastnik& v) {
  Canvas& c = t.c;
  pismo(c, kArial, 16);
  c.clearTabs();
  c.home();
  tucnyTitulek(c, v.KRA);
  c.clearTabs();
  switch (t.data.UserRequestType) {
    case 0:
      vystavitel(t, v);
      break;
    case 2:
    case 4:
      pismo(c, kArial, 11);
      c.newLine();
      c.printLeft(QString::fromUtf8("Kalvory a.s. centrála"), 1.0);
      c.newLine();
      c.printLeft(t.data.CentralaAdresa, 1.0);
      c.newLine();
      c.printLeft(t.data.CentralaRegistrace, 1.0);
      break;
    case 3:
      logo(t);
      vystavitel(t, v);
      break;
    default:
      break;
  }
}

void stranyInterni(TiskSestavy& t, const Faktura& f) {
  Canvas& c = t.c;
  const bloky::Partner& s = f.strany;
  const bloky::Vlastnik& v = f.vla;
  c.clearTabs();
  pismo(c, kArial, 12);
  c.newLine();
  bunky(c, {{9.5, 0}, {9.5, 0}});
  c.println(QString::fromUtf8("\t\tVNITROPODNIKOVÁ FAKTURA Č: ") + f.cislo);
  c.clearTabs();
  pismo(c, kArial, 12);
  c.newLine();

  bunky(c, {{9.5, L | R | T}, {9.5, R | T}});
  c.println(QStringLiteral("\tZhotovitel:\tObjednatel:"));
  pismo(c, kArial, 11);
  bunky(c, {{9.5, L | R}, {9.5, R}});
  const int urt = t.data.UserRequestType;
  if (urt >= 2 && urt <= 4) {
    const bool ctyri = urt == 4;
    c.println((ctyri ? QStringLiteral("\tDivize 4\t") : QStringLiteral("\tDivize 6\t")) + s.FIR);
    c.println(QString::fromUtf8("\tOrganizační prvek č: ") +
              (ctyri ? t.data.OrgPrvekDivize4 : t.data.OrgPrvekDivize6) +
              QString::fromUtf8("\tOrganizační prvek č:") + s.ZAK.trimmed() + QLatin1Char('/') +
              s.PO1.trimmed());
    c.println(QStringLiteral("\tObjekt:\tObjekt:"));
  }
  pismo(c, kArial, 11);
  const double jmeno = 6.5 - 2 * kOkrajCm;  // a name cut to its cell
  radekKontaktu(c, QString::fromUtf8("\tNázev\t") + c.fitted(v.FIR, jmeno) +
                       QString::fromUtf8("\tNázev\t") + c.fitted(s.FIR, jmeno));
  radekKontaktu(c, QStringLiteral("\t\t") + v.ULI + QStringLiteral("\t\t") + s.POS_ULI);
  radekKontaktu(c, QStringLiteral("\t\t\t\t"));
  radekKontaktu(
      c, QString::fromUtf8("\tVyřizuje:\t") + v.JME + QString::fromUtf8("\tVyřizuje\t") + s.KO1);
  radekKontaktu(c, QStringLiteral("\tTelefon:\t") + v.TEL + QStringLiteral("\tTelefon\t") + s.TE1);
  radekKontaktu(c, QStringLiteral("\tFax:\t") + v.FAX + QStringLiteral("\tFax\t") + s.FA1);
  radekKontaktu(c, QStringLiteral("\tE mail\t") + v.EML + QStringLiteral("\tE mail\t") + s.EM1);
  radekKontaktu(c, QStringLiteral("\t\t\t\t"), true);
}

// The page check of the internal invoice: fewer than 16 lines left start
// the next page.
void kontrolaStranyInterni(TiskSestavy& t, const QString& cislo) {
  Canvas& c = t.c;
  pismo(c, kArial, 12);
  c.clearTabs();
  c.newLines(2);
  sedm(c, 0, false, 0, true);
  c.println(kSedm);
  if (c.linesLeft() >= 16) return;
  sedm(c, 0, false, 0, true);
  novaStrana(c, QString::fromUtf8(", pokračování na další staně"),
             QString::fromUtf8("Vnitopodnikováfaktura ") + cislo, 2);
  sedm(c, 0, false, 0, true);
}

void tiskFakturyInterni(TiskSestavy& t) {
  Canvas& c = t.c;
  db::Table& h = t.pujc.ffFakNajemInt;
  Faktura f;
  if (!priprav(t, h, f)) return;

  titulekInterni(t, f.vla);
  stranyInterni(t, f);
  radekObdobi(t, h);
  double najemCelkem = 0, manipulaceCelkem = 0;
  vypisy(t, f, true, najemCelkem, manipulaceCelkem);
  kontrolaStranyInterni(t, f.cislo);

  const double sleva = h["HLA_SLE"].asFloat();
  if (sleva > 0) {
    c.println(bloky::RadekSouctu(QString::fromUtf8("Celkem základní cena pronájmu bez slev"),
                                 najemCelkem));
    if (manipulaceCelkem > 0)
      c.println(bloky::RadekSouctu(QString::fromUtf8("Celkem základní cena manipulace bez slev"),
                                   manipulaceCelkem));
    c.println(bloky::RadekSouctu(QStringLiteral("Sleva v %"), sleva));
  } else {
    if (manipulaceCelkem > 0) {
      c.println(bloky::RadekSouctu(QString::fromUtf8("Celkem cena pronájmu "), najemCelkem));
      c.println(bloky::RadekSouctu(QString::fromUtf8("Celkem cena manipulace "), manipulaceCelkem));
    }
    c.newLine();
  }

  poznamky(t, f.cislo, [&] {
    dalsiStrana(c, QString::fromUtf8(", pokračování na další staně"),
                QString::fromUtf8("Vnitropodniková faktura ") + f.cislo);
  });
  if (c.aborted()) return;
  kontrolaStranyInterni(t, f.cislo);
  while (c.linesLeft() > 15) c.println(kSedm);

  // The total the computation stored: the base in whole crowns.
  sedm(c, T, true, 10);
  c.println(kSedm);
  sedm(c, 0, true, 10);
  pismo(c, kArial, 14);
  c.println(
      bloky::RadekSouctu(QString::fromUtf8("Úhrnná částka faktury v Kč "), h["HLA_CUH"].asFloat()));
  c.clearTabs();
  pismo(c, kArial, 12);
  sedm(c, B, true, 10);
  c.println(kSedm);
  kontakty(t, f, h);
}

double tiskKarty(TDataSestavy& ses, TDataPujc& pujc, report::Canvas& c, bool interni,
                 const QString& karta, const QDate& od, const QDate& do_, const QString& cenik,
                 const QString& odberatel, const QString& pobocka) {
  najem::TVypis v;
  Zpravy z;
  if (!Ukazano(pujc.VypisKarty(karta, cenik, od, do_, odberatel, pobocka, ses.ManipNaklady, v, &z),
               z))
    return 0;
  return tiskniVypis(c, v, interni, ses.ManipNaklady, ses.DatumOd,
                     cisloHlavicky(interni ? pujc.ffFakNajemInt : pujc.ffFakNajem));
}

}  // namespace

double TDataSestavy::FakturaKartaTisk(report::Canvas& c, const QString& karta, const QDate& od,
                                      const QDate& do_, const QString& cenik,
                                      const QString& odberatel, const QString& pobocka) {
  return tiskKarty(*this, pujc_, c, false, karta, od, do_, cenik, odberatel, pobocka);
}

double TDataSestavy::FakturaKartaIntTisk(report::Canvas& c, const QString& karta, const QDate& od,
                                         const QDate& do_, const QString& cenik,
                                         const QString& odberatel, const QString& pobocka) {
  return tiskKarty(*this, pujc_, c, true, karta, od, do_, cenik, odberatel, pobocka);
}

void TiskFakturyNajem(TiskSestavy& t) { tiskFaktury(t); }
void TiskFakturyNajemInt(TiskSestavy& t) { tiskFakturyInterni(t); }
