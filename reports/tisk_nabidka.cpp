// The printed quotation (42): a letter to the addressee with one line per
// item, the totals of price, weight and area, the daily price per square
// metre, the dates and number of the quotation and the issuer's contact.
// It uses none of the invoice boxes; the header is the current row of the
// quotation headers, the lines those of its number.

#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/report/canvas.h"
#include "platform/text/format.h"
#include "platform/text/printf.h"
#include "rental/tdatapujc.h"
#include "reports/bloky.h"
#include "reports/sestava.h"

using report::Align;
using namespace bloky::styl;

namespace {

void pismo(report::Canvas& c, double velikost) {
  c.setFont(kArial, velikost);
  c.setCharset(238);
}

// The six item cells from 1.0 cm; the item's name cut to its column.
void bunkyPolozek(report::Canvas& c, int stin) {
  const double sirky[6] = {2.0, 6.0, 2.5, 3.0, 2.5, 3.0};
  for (int i = 0; i < 6; ++i) {
    c.setTab(i == 0 ? 1.0 : report::kNext, i < 2 ? Align::Left : Align::Right, sirky[i], kOkraj,
             report::BorderNone, stin);
    if (i == 1) c.cutLastTab();
  }
}

// Three cells of the totals and dates; the second one left or right.
void bunkySouctu(report::Canvas& c, Align druha) {
  c.clearTabs();
  c.setTab(1.0, Align::Left, 7.0, kOkraj);
  c.setTab(8.0, druha, 4.0, kOkraj);
  c.setTab(12.0, Align::Right, 4.0, kOkraj);
}

// A new page of the closing blocks: its title at 1.0 cm and two new lines.
void pokracovani(report::Canvas& c, const QString& cislo) {
  c.newPage();
  c.home();
  c.clearTabs();
  c.printLeft(QString::fromUtf8("Pokračování nabídky ") + cislo, 1.0);
  c.newLines(2);
}

// The telephone and e-mail of the logged-in user, empty for a user who is
// not in the users table. A table that cannot be read stops the print.
struct Kontakt {
  QString tel, eml;
};
Kontakt kontaktUzivatele(TiskSestavy& t) {
  Kontakt k;
  db::Table usr(t.data.database(), QStringLiteral("USR"));
  if (!usr.open()) throw db::Error(usr.lastError());
  usr.setIndex(QStringLiteral("KOD"));
  if (!usr.findKey({t.data.UzivatelKod})) return k;
  k.tel = usr["USR_TEL"].asString().trimmed();
  k.eml = usr["USR_EML"].asString().trimmed();
  return k;
}

}  // namespace

void TiskNabidky(TiskSestavy& t) {
  report::Canvas& c = t.c;
  db::Table& h = t.pujc.ffNabHlav;
  if (!h.active() || (h.state() == db::Dataset::State::Browse && h.eof() && h.bof()))
    return t.zrus(QString::fromUtf8("Doklad k tisku není vybrán"));
  const QString cislo = h["NAH_DO1"].asString();
  bloky::Vlastnik vla;
  if (!bloky::NactiVlastnika(t, vla)) return;
  bloky::RadkyDokladu pol(t, t.data.ffNabPol, QStringLiteral("NAP"), cislo);
  if (!pol.ok()) return;

  // 1. addressee and subject
  pismo(c, 12);
  c.clearTabs();
  c.home();
  c.newLines(2);
  for (const char* pole : {"NAH_AD1", "NAH_AD2", "NAH_AD3", "NAH_PSC"}) {
    c.printLeft(h[pole].asString(), 6.0);
    c.newLine();
  }
  c.newLines(2);
  pismo(c, 16);
  c.setBold(true);
  c.printLeft(QString::fromUtf8(" Věc: Cenová kalkulace pronájmu lešení a bedbění"), 1.0);
  c.newLines(2);
  c.setBold(false);
  pismo(c, 12);
  c.printLeft(QString::fromUtf8("Vypracováno na základě požadavku od ") + h["NAH_KDO"].asString(),
              1.0);
  pismo(c, 11);
  c.newLines(2);

  // 2. column heading
  c.clearTabs();
  bunkyPolozek(c, 10);
  c.println(QString::fromUtf8("\tKarta\tNázev položky\tPočet mj.\tCena za mj/den\tPočet dní\tCelkem"));
  c.clearTabs();
  bunkyPolozek(c, 0);

  // 3. lines
  double hmotnost = 0, plocha = 0, zaDen = 0;
  const db::FieldRef kav = (*pol)["NAP_KAV"], nac = (*pol)["NAP_NAC"], kus = (*pol)["NAP_KUS"],
                     pc1 = (*pol)["NAP_PC1"], dni = (*pol)["NAP_DNI"], pcc = (*pol)["NAP_PCC"],
                     hmc = (*pol)["NAP_HMC"], plc = (*pol)["NAP_PLC"];
  const QChar tab = QLatin1Char('\t');
  for (pol->first(); !pol->eof(); pol->next()) {
    c.println(tab + kav.asString() + tab + nac.asString() + tab + text::general(kus.asFloat()) +
              tab + text::printfNumber("%12.2f", pc1.asFloat()) + tab +
              text::general(dni.asFloat()) + tab + text::printfNumber("%12.2f", pcc.asFloat()));
    hmotnost += hmc.asFloat();
    plocha += plc.asFloat();
    zaDen += kus.asFloat() * pc1.asFloat();
    bloky::ZlomTabulky(t);
  }

  // 4, 5. notes
  c.newLine();
  bloky::Poznamky(t, cislo, QString::fromUtf8("Pokračování nabídky ") + cislo,
                  [&c] { bunkyPolozek(c, 0); },
                  QString::fromUtf8("\tPokračování na další staně\t\t\t\t\t"));
  if (c.aborted()) return;

  // 6. the closing blocks stay together
  c.newLine();
  c.clearTabs();
  if (c.linesLeft() < 10) {
    c.println(QString::fromUtf8("\tPokračování na další staně\t\t\t\t\t"));
    pokracovani(c, cislo);
  }

  // 7. totals
  bunkySouctu(c, Align::Right);
  pismo(c, 11);
  c.println(QString::fromUtf8("\tCelková cena pronájmu \t") +
            text::printfNumber("%12.2f", h["NAH_CUH"].asFloat()) + QString::fromUtf8(" Kč"));
  c.println(QString::fromUtf8("\tCelková hmotnost položek \t") +
            text::printfNumber("%12.3f", hmotnost) + QStringLiteral(" kg"));
  c.println(QString::fromUtf8("\tCelková plocha položek \t") + text::printfNumber("%12.3f", plocha) +
            QStringLiteral(" m2"));
  if (plocha > 0)
    c.println(QString::fromUtf8("\tCena promájmu na 1 den a m2 \t") +
              text::printfNumber("%12.2f", zaDen / plocha) + QString::fromUtf8(" Kč"));

  // 8. dates, number and the contact
  c.newLines(2);
  bunkySouctu(c, Align::Left);
  c.println(QString::fromUtf8("\tVypracováno dne \t") +
            text::Format::formatDate(h["NAH_DVS"].asDate()));
  c.println(QString::fromUtf8("\tNabídka platná do \t") +
            text::Format::formatDate(h["NAH_DPL"].asDate()));
  c.println(QString::fromUtf8("\tEvid.číslo nabídky \t") + cislo);
  c.newLine();
  const Kontakt k = kontaktUzivatele(t);
  c.println(QString::fromUtf8("\tKontakt \t") + t.data.UzivatelJmeno);
  c.println(QString::fromUtf8("\tTelefon \t") + k.tel);
  c.println(QString::fromUtf8("\tFax \t") + vla.FAX);
  c.println(QString::fromUtf8("\tEmail \t") + k.eml);
}
