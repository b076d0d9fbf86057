// The printed sale-from-rental invoice (31), a tax document, and its
// delivery note (32), from the invoice header on which
// DataPujc->ffFakOdpro stands and its lines in Data->DokladObsah, in the
// price mode TypCenDph of the invoice's price list. Every line with a
// quantity or a value is printed; a line's value is without VAT and its
// unit price that value divided by its quantity (invoicing/
// soucty_dokladu.h). The totals are those stored in the header. A print
// writes nothing; a customer or site that is not found stops the run with
// its message, so no empty copies go out.

#include <QDate>
#include <functional>

#include "core/soucty_dokladu.h"
#include "core/tdata.h"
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
using namespace bloky::styl;

namespace {

void pismo(Canvas& c, double body) {
  c.setFont(kArial, body);
  c.setCharset(238);
}

QString castka(double v) { return text::printfNumber("%12.2f", v); }

// The seven cells of the item table at 1.0 cm and the line sets they are
// drawn with: the VAT of a line of seven digits has room, the item's name
// is cut to its column.
enum class Bunky { Hlavicka, Radky, Uzavreni, Otevreni, Pokracovani };
constexpr double kSirky[7] = {2.0, 5.7, 2.0, 3.0, 3.0, 2.3, 1.0};
void sedm(Canvas& c, Bunky sada, bool stin = false, bool stinPosledni = true) {
  c.clearTabs();
  const double* sirky = kSirky;
  for (int i = 0; i < 7; ++i) {
    const bool prvni = i == 0, posledni = i == 6;
    unsigned cary = 0;
    switch (sada) {
      case Bunky::Hlavicka:
      case Bunky::Uzavreni: cary = B | (prvni ? L : 0) | (posledni ? R : 0); break;
      case Bunky::Radky: cary = (prvni ? L : 0) | (posledni ? R : 0); break;
      case Bunky::Otevreni: cary = T | (prvni ? L : 0) | (posledni ? R : 0); break;
      case Bunky::Pokracovani: cary = L | R | T | B; break;
    }
    const int s = stin && (!posledni || stinPosledni) ? 10 : 0;
    c.setTab(prvni ? 1.0 : report::kNext, i < 2 ? Align::Left : Align::Right, sirky[i], kOkraj,
             cary, s);
    if (i == 1) c.cutLastTab();
  }
}

// The column heading of a continuation page, in ruled cells without shade,
// then the cells of the item lines.
std::function<void()> hlavickaPokracovani(Canvas& c, const QString& text) {
  return [&c, text] {
    sedm(c, Bunky::Pokracovani);
    c.println(text);
    sedm(c, Bunky::Radky);
  };
}

// What both documents read before they draw.
struct Podklady {
  db::Table* h = nullptr;
  QString cislo;
  bloky::Vlastnik vla;
  bloky::Partner strany;
};

bool priprav(TiskSestavy& t, Podklady& p) {
  db::Table& h = t.pujc.ffFakOdpro;
  using State = db::Dataset::State;
  if (!h.active() || (h.state() == State::Browse && h.eof() && h.bof())) {
    t.zrus(QString::fromUtf8("Faktura k tisku není vybrána"));
    return false;
  }
  p.h = &h;
  p.cislo = h["HLA_DO1"].asString();
  return bloky::NajdiPartnera(t, h["HLA_ODB"].asString(), h["HLA_ODP"].asString(), p.strany) &&
         bloky::NactiVlastnika(t, p.vla);
}

// The lines of the document content in its order; the content's row is
// put back afterwards.
void radky(TiskSestavy& t, const std::function<void(mem::MemTable&)>& radek) {
  mem::MemTable& o = t.data.DokladObsah;
  if (!o.active()) return;
  const db::Bookmark b = o.bookmark();
  for (o.first(); !o.eof(); o.next())
    if (soucty::TiskneSe(o["DOK_KUS"].asFloat(), o["DOK_PCC"].asFloat())) radek(o);
  o.gotoBookmark(b);
}

// The partner box of the invoice: the shared rows, then the dates, the
// payment form and the transport form with the order number (each form
// only when it is found; without the transport row the box stays open).
void partnerFaktury(TiskSestavy& t, const Podklady& p) {
  db::Table& h = *p.h;
  const bloky::Partner& s = p.strany;
  bloky::PartnerBox(t, s, QString::fromUtf8("Odběratel"));
  QStringList data = bloky::RadkyDatumuDokladu(h, s);
  auto forma = [&](const char* klic, const char* kod, const char* nazev, const char* pole,
                   QString* text) {
    db::Table f(t.data.database(), QString::fromLatin1(klic));
    if (!bloky::Otevri(t, f, QStringLiteral("KOD"))) return false;
    const QString k = h[pole].asString();
    if (k.isEmpty() || !f.findKey({k}) || f[kod].asString() != k) return true;
    *text = f[nazev].asString();
    return true;
  };
  QString uhrada, doprava;
  if (!forma("FUH", "FUH_FUH", "FUH_NAC", "HLA_FUH", &uhrada)) return;
  if (!forma("FDO", "FDO_FDO", "FDO_NAC", "HLA_FDO", &doprava)) return;
  if (!uhrada.isNull())
    data << QString::fromUtf8("\tProforma\t") + h["HLA_DO3"].asString() +
                QString::fromUtf8("\tForma úhrady:\t") + uhrada + QLatin1Char('\t');
  bloky::DatoveRadky(t, data, false);
  if (!doprava.isNull())
    bloky::DatoveRadky(t, {QString::fromUtf8("\tObjednávka\t") + h["HLA_DO2"].asString() +
                           QString::fromUtf8("\tZpůsob dopravy:\t") + doprava + QLatin1Char('\t')});
}

// The notes of the invoice under its totals, in the second cell; a full
// page closes its frame and the notes go on from the left margin.
void poznamky(TiskSestavy& t, const QString& cislo, const QString& pokracovani) {
  Canvas& c = t.c;
  db::Table poz(t.data.database(), QStringLiteral("POZ"));
  if (!bloky::Otevri(t, poz, QStringLiteral("DO1"))) return;
  if (!poz.findKey({cislo})) return;
  c.println(kSedm);
  pismo(c, 9);
  for (; !poz.eof() && poz["POZ_DOK"].asString() == cislo; poz.next()) {
    if (c.linesLeft() < 5) {
      c.clearTabs();
      c.newLine();
      sedm(c, Bunky::Uzavreni);
      c.println(kSedm);
      c.println(kPokracovani);
      c.newPage();
      c.home();
      c.clearTabs();
      c.printLeft(pokracovani, 1.0);
      c.newLines(2);
      c.clearTabs();
    }
    c.println(QStringLiteral("\t\t") + poz["POZ_TEX"].asString() + QStringLiteral("\t\t\t\t\t"));
  }
}

// The VAT summary; the rate labels name the rates configured for the
// invoice's date.
void souhrnDph(TiskSestavy& t, db::Table& h) {
  Canvas& c = t.c;
  const double z00 = h["HLA_Z00"].asFloat(), z05 = h["HLA_Z05"].asFloat(),
               z22 = h["HLA_Z22"].asFloat(), d05 = h["HLA_D05"].asFloat(),
               d22 = h["HLA_D22"].asFloat(), fhv = h["HLA_FHV"].asFloat();
  const bool stare = TData::PredchoziSazby(h["HLA_DAT"].asDate());
  const QString zakladni = t.data.PopisSazby(QString(), TData::SkupinaDph::Zakladni, stare);
  const QString snizena = t.data.PopisSazby(QString(), TData::SkupinaDph::Snizena, stare);
  pismo(c, 12);
  sedm(c, Bunky::Otevreni);
  c.println(bloky::RadekSouctu(QString::fromUtf8("Celková cena zboží bez daně z přidané hodnoty"),
                               z00 + z05 + z22));
  sedm(c, Bunky::Radky);
  if (z05 > 0) {
    c.println(bloky::RadekSouctu(
        QString::fromUtf8("Základ daně z přidané hodnoty sazba ") + snizena, z05));
    c.println(bloky::RadekSouctu(
        QString::fromUtf8("Částka daně z přidané hodnoty sazba ") + snizena, d05));
  }
  if (z22 > 0) {
    c.println(bloky::RadekSouctu(
        QString::fromUtf8("Základ daně z přidané hodnoty sazba ") + zakladni, z22));
    c.println(bloky::RadekSouctu(
        QString::fromUtf8("Částka daně z přidané hodnoty sazba ") + zakladni, d22));
  }
  c.println(bloky::RadekSouctu(QString::fromUtf8("Haléřové vyrovnání"), fhv));
  sedm(c, Bunky::Uzavreni);
  c.setBold(true);
  c.println(bloky::RadekSouctu(QString::fromUtf8("Celková částka zboží k úhradě"),
                               z00 + z05 + z22 + d05 + d22 + fhv));
  c.setBold(false);
}

}  // namespace

// ---------------------------------------------------------------- 31

void TiskFakturyOdprodeje(TiskSestavy& t) {
  Canvas& c = t.c;
  Podklady p;
  if (!priprav(t, p)) return;
  db::Table& h = *p.h;
  const QString pokracovani = QString::fromUtf8("Pokračování faktury ") + p.cislo;
  const QString hlavicka =
      QString::fromUtf8("\tČís.karty\tNázev zboží\tKusy\tCena/kus\tCelkem\tDaň Kč\tv %");
  const auto pokracovaniHlavicky = hlavickaPokracovani(c, hlavicka);

  bloky::TitulekFaktury(t, p.vla);
  bloky::VlastnikBox(t, p.vla, QStringLiteral("Dodavatel:"), QString::fromUtf8("Faktura číslo"),
                     p.cislo, true);
  partnerFaktury(t, p);
  if (c.aborted()) return;

  pismo(c, 10);
  sedm(c, Bunky::Hlavicka, true);
  c.println(hlavicka);
  sedm(c, Bunky::Radky);

  const int typ = t.data.TypCenDph;
  double mnozstevni = 0;
  radky(t, [&](mem::MemTable& o) {
    const double kusy = o["DOK_KUS"].asFloat();
    const double hodnota = soucty::HodnotaRadku(o["DOK_PCC"].asFloat(), o["DOK_DPH"].asFloat(), typ);
    mnozstevni += o["DOK_SLP"].asFloat();
    c.println(QLatin1Char('\t') + o["DOK_KAV"].asString() + QLatin1Char('/') +
              o["DOK_IND"].asString() + QLatin1Char('\t') + o["DOK_NAZ"].asString() +
              QLatin1Char('\t') + text::general(kusy) + QLatin1Char('\t') +
              text::printfNumber("%10.4f", soucty::CenaZaKus(hodnota, kusy)) + QLatin1Char('\t') +
              castka(hodnota) + QLatin1Char('\t') + castka(o["DOK_DPH"].asFloat()) +
              QLatin1Char('\t') + text::general(o["DOK_DAN"].asFloat()));
    bloky::ZlomPolozek(t, pokracovani, pokracovaniHlavicky);
  });

  pismo(c, 12);
  sedm(c, Bunky::Radky);
  bloky::SouctyZbozi(t, mnozstevni, h["HLA_CUH"].asFloat());

  poznamky(t, p.cislo, pokracovani);
  if (c.aborted()) return;
  bloky::ZlomPolozek(t, pokracovani, pokracovaniHlavicky, 16);
  bloky::StandardniText(t, QStringLiteral("001"), pokracovani);
  if (c.aborted()) return;
  souhrnDph(t, h);

  c.clearTabs();
  c.newLine();
  c.clearTabs();
  bloky::Paticka(t, QStringLiteral("\tMirvane  Vytištěno dne "), 18.0);
}

// ---------------------------------------------------------------- 32

// Read whole: the printed layout, drawn top to bottom.
void TiskDodacihoListu(TiskSestavy& t) {
  Canvas& c = t.c;
  Podklady p;
  if (!priprav(t, p)) return;
  const QString pokracovani = QString::fromUtf8("Pokračování dodacího listu ") + p.cislo;
  const QString hlavicka =
      QString::fromUtf8("\tČís.karty\tNázev zboží\t\tKusy\tDop.prod.cena\tDaň v %\t");
  const auto pokracovaniHlavicky = hlavickaPokracovani(c, hlavicka);

  bloky::Titulek(t, bloky::DruhTitulku::Text,
                 QString::fromUtf8("Dodací list - odprodej z pronájmu ") + p.vla.KRA, 1);
  pismo(c, 12);
  bloky::VlastnikBox(t, p.vla, QStringLiteral("Dodavatel:"), QString::fromUtf8("Faktura číslo"),
                     p.cislo, true);

  // Customer and receiving site side by side.
  const bloky::Partner& s = p.strany;
  pismo(c, 12);
  auto radek = [&](unsigned c1, unsigned c2, unsigned c3, unsigned c4, bool vpravo,
                   const QString& text) {
    c.clearTabs();
    c.setTab(1.0, vpravo ? Align::Right : Align::Left, 2.5, kOkraj, c1);
    c.setTab(report::kNext, Align::Left, 7.0, kOkraj, c2);
    c.cutLastTab();  // names and addresses cut to their cells
    c.setTab(report::kNext, Align::Left, 2.5, kOkraj, c3);
    c.setTab(report::kNext, Align::Left, 7.0, kOkraj, c4);
    c.cutLastTab();
    c.println(text);
  };
  radek(L | T, R | T, L | T, R | T, false, QString::fromUtf8("\tOdběratel\t\tPříjemce:\t\t"));
  radek(L, R, L, R, false,
        QStringLiteral("\t\t") + s.NAC + QStringLiteral("\t\t") + s.FIR.trimmed() +
            QLatin1Char('\t'));
  radek(L, R, L, R, false,
        QStringLiteral("\t\t") + s.ULI + QStringLiteral("\t\t") + s.POS_ULI.trimmed() +
            QLatin1Char('\t'));
  radek(L | B, R | B, B, R | B, true,
        QStringLiteral("\t\t") + s.PSC + QLatin1Char(' ') + s.MES + QStringLiteral("\t\t") +
            s.POS_PSC + QLatin1Char(' ') + s.POS_MES.trimmed() + QLatin1Char('\t'));

  pismo(c, 10);
  sedm(c, Bunky::Hlavicka, true, false);
  c.println(hlavicka);
  sedm(c, Bunky::Radky);

  // The recommended sale price of each card (price list "C").
  db::Table sor(t.data.database(), QStringLiteral("SOR"));
  if (!bloky::Otevri(t, sor, QStringLiteral("KAV"))) return;
  const double* sirky = kSirky;
  const double okraje = 2 * kOkraj * 2.54 / 100;  // the two margins in cm
  auto vejde = [&](const QString& text, int bunka) {
    QString s = text;
    while (!s.isEmpty() && c.textWidth(s) > sirky[bunka] - okraje) s.chop(1);
    return s;
  };
  double doporucene = 0;
  radky(t, [&](mem::MemTable& o) {
    const double kusy = o["DOK_KUS"].asFloat();
    QString cena;
    if (sor.findKey({o["DOK_KAV"].asString()})) {
      cena = text::printfNumber("%8.2f", sor["SOR_PC3"].asFloat());
      doporucene += kusy * sor["SOR_PC3"].asFloat();
    }
    const QString bunky[7] = {o["DOK_KAV"].asString() + QLatin1Char('/') + o["DOK_IND"].asString(),
                              o["DOK_NAZ"].asString(),
                              QString(),
                              text::general(kusy),
                              cena,
                              text::general(o["DOK_DAN"].asFloat()),
                              QString()};
    QString radek;
    for (int i = 0; i < 7; ++i) radek += QLatin1Char('\t') + vejde(bunky[i], i);
    c.println(radek);
    bloky::ZlomPolozek(t, pokracovani, pokracovaniHlavicky);
  });

  pismo(c, 12);
  sedm(c, Bunky::Radky);
  c.println(kSedm);
  c.println(
      bloky::RadekSouctu(QString::fromUtf8("Celkový součet v doporučených cenách"), doporucene));
  bloky::ZlomPolozek(t, pokracovani, pokracovaniHlavicky, 10);
  sedm(c, Bunky::Radky);
  while (c.linesLeft() > 10) c.println(kSedm);
  pismo(c, 12);
  sedm(c, Bunky::Uzavreni);
  c.println(kSedm);
  c.clearTabs();
  c.newLine();

  // The hand-over of the goods.
  c.setPen(Qt::black, 0.0254, Qt::SolidLine);
  auto podpis = [&](unsigned vlevo, unsigned vpravo, const QString& text) {
    c.clearTabs();
    c.setTab(1.0, Align::Left, 9.5, kOkraj, vlevo);
    c.setTab(report::kNext, Align::Left, 9.5, kOkraj, vpravo);
    c.println(text);
  };
  podpis(L | R | T, L | R | T, QString::fromUtf8("\tZboží přijal, Razítko podpis\tZboží vydal, Razítko podpis"));
  podpis(L | R, R, QStringLiteral("\tDne :\tDne :"));
  while (c.linesLeft() > 5) podpis(L | R, R, QStringLiteral("\t\t"));
  podpis(L | R | B, L | R | B, QStringLiteral("\t\t"));

  c.clearTabs();
  bloky::Paticka(t, QStringLiteral("\tQuessa 1.31 Vytištěno dne "), 18.0);
}
