// The printed sales reports: the margin check per customer (22) and the
// item sales of one customer site (24), from the memory tables their
// routines collected (reports/ses_prodej.h).

#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/mem/memtable.h"
#include "platform/report/canvas.h"
#include "platform/text/format.h"
#include "platform/text/printf.h"
#include "reports/bloky.h"
#include "reports/ses_prodej.h"
#include "reports/sestava.h"
#include "reports/tdatasestavy.h"

using report::Align;
using report::Canvas;
using namespace bloky::tvar;

namespace {

const QChar kTab = QLatin1Char('\t');

// Replaces the whole column layout: the stops of the previous table are cleared first, so the new
// widths are not mixed with them.
void sloupce(TiskSestavy& t, const bloky::Sloupce& s) {
  t.c.clearTabs();
  bloky::NastavSloupce(t, s);
}

}  // namespace

// ------------------------------------------------------------ report 22

void TiskKontrolyMarze(TiskSestavy& t) {
  Canvas& c = t.c;
  bloky::StrankaSestavy(t);
  c.printLeft(QString::fromUtf8("Sestava kontroly marží za prodej od ") + datum(t.ses.DatumOd) +
                  QStringLiteral(" do ") + datum(t.ses.DatumDo),
              1.0);
  c.newLines(2);
  bloky::PismoSestavy(t, 9);
  // The customer's name cut to its column; values of nine digits have room.
  sloupce(t, {{3.0, Align::Left, true},
              {2.3, Align::Right},
              {2.3, Align::Right},
              {2.3, Align::Right},
              {2.3, Align::Right},
              {2.3, Align::Right},
              {2.3, Align::Right},
              {2.3, Align::Right}});
  // The heading names the four columns of a customer's line; a detail row uses the same four and
  // runs on into the fifth and sixth with the card and the pieces.
  c.println(QString::fromUtf8("\tOdběratel\tCel. Nc\tCel. PC\tMarže v %"));
  mem::MemTable& obr = t.ses.Pamet(QStringLiteral("SesMarObr"), &SesMarObrDef);
  mem::MemTable& pol = t.ses.Pamet(QStringLiteral("SesMarPol"), &SesMarPolDef);
  // With no collected customers the report ends here, leaving a page with its title and heading.
  if (!obr.active()) return;
  // With the detail, each customer's rows follow it: the document, its
  // values and margin, the card and the pieces sold.
  const bool rozpis = t.ses.DetailniRozpis && pol.active();
  for (obr.first(); !obr.eof(); obr.next()) {
    bloky::ZlomSestavy(t);
    c.println(kTab + obr["SES_NAC"].asString() + kTab + bloky::Cislo(obr, QStringLiteral("SES_CNC")) +
              kTab + bloky::Cislo(obr, QStringLiteral("SES_CPC")) + kTab +
              bloky::Cislo(obr, QStringLiteral("SES_MAR")));
    if (!rozpis) continue;
    const QString odb = obr["SES_ODB"].asString();
    // Equal lower and upper bounds narrow the table to this customer's rows, so the plain
    // first-to-eof loop below sees no others.
    pol.setRange({odb}, {odb});
    for (pol.first(); !pol.eof(); pol.next()) {
      bloky::ZlomSestavy(t);
      // The literal is a real tab character and three spaces: the document goes into the name
      // column, indented under the customer. The sign of the pieces is turned for print, so a
      // stored -5 shows as 5.
      c.println(QStringLiteral("	   ") + pol["SES_DOK"].asString() + kTab +
                bloky::Cislo(pol, QStringLiteral("SES_NCC")) + kTab +
                bloky::Cislo(pol, QStringLiteral("SES_PCC")) + kTab +
                bloky::Cislo(pol, QStringLiteral("SES_MAR")) + kTab + pol["SES_KAV"].asString() +
                kTab + text::general(-pol["SES_KUS"].asFloat()));
    }
    // Lifts the customer's range once its rows are printed, so that it does not outlive this pass
    // of the loop.
    pol.cancelRange();
  }
}

// ------------------------------------------------------------ report 24

void TiskProdejeOdberatele(TiskSestavy& t) {
  Canvas& c = t.c;
  // The customer of the report, or the first one when it is not there.
  db::Table ext(t.data.database(), QStringLiteral("EXT"));
  // Opened before the page is started, so a failure here ends the report with nothing printed by
  // this method.
  if (!bloky::Otevri(t, ext, QStringLiteral("KOD"))) return;
  if (!ext.findKey({t.ses.VybranyKod.trimmed()})) ext.first();
  // With no customers at all even the first record is missing, and the name stays empty instead of
  // being read past the end.
  const QString nazev = ext.eof() ? QString() : ext["EXT_NAC"].asString().trimmed();
  ext.close();

  bloky::StrankaSestavy(t);
  // The fixed text on both sides of the name is built first because its width decides how much
  // room the name gets. With a page of 21.0, a right margin of 1.0 and fixed text of 12.0, that is
  // 21.0 - 1.0 - 1.0 - 12.0 = 7.0.
  const QString pred = QString::fromUtf8("Sestava prodeje za odběratele ");
  const QString po = QStringLiteral(" za prodej od ") + datum(t.ses.DatumOd) +
                     QStringLiteral(" do ") + datum(t.ses.DatumDo);
  // A long name is cut to the line.
  c.printLeft(pred +
                  c.fitted(nazev, c.pageWidth() - 1.0 - c.rightMargin() - c.textWidth(pred + po)) +
                  po,
              1.0);
  c.newLines(2);
  bloky::PismoSestavy(t, 9);
  sloupce(t, {{2.0, Align::Left},
              {5.0, Align::Left},
              {2.0, Align::Right},
              {2.5, Align::Right},
              {2.5, Align::Right},
              {2.0, Align::Right}});
  c.println(QString::fromUtf8("\tKarta\tNázev položky\tKusy\tCel. Nc\tCel. PC\tMarže v %"));
  mem::MemTable& p = t.ses.Pamet(QStringLiteral("SesProOdb"), &SesProOdbDef);
  double nakup = 0, prodej = 0;
  if (p.active())
    for (p.first(); !p.eof(); p.next()) {
      bloky::ZlomSestavy(t);
      // The numbers are read for the totals only; the line itself prints the fields through Cislo.
      const double nc = p["SES_NCC"].asFloat(), pc = p["SES_PCC"].asFloat();
      nakup += nc;
      prodej += pc;
      c.println(kTab + p["SES_KAV"].asString() + kTab + p["SES_NAC"].asString() + kTab +
                bloky::Cislo(p, QStringLiteral("SES_KUS")) + kTab +
                bloky::Cislo(p, QStringLiteral("SES_NCC")) + kTab +
                bloky::Cislo(p, QStringLiteral("SES_PCC")) + kTab +
                bloky::Cislo(p, QStringLiteral("SES_MAR")));
    }
  // The three tabs after the label skip the name and the pieces, so the sums stand under Cel. Nc
  // and Cel. PC. The margin column stays blank, and an inactive table gives two zero sums.
  c.println(QStringLiteral("\tCelkem za sestavu\t\t\t") + f122(nakup) + kTab + f122(prodej));
}
