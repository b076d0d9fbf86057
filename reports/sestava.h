#pragma once
// How a report layout is written.
//
// A layout is one function that draws one report number on the canvas of
// the run:
//
//   // reports/tisk_vydejky.cpp
//   #include "reports/bloky.h"
//   #include "reports/sestava.h"
//
//   void TiskVydejky(TiskSestavy& t) {
//     db::Table& h = t.pujc.ffVydejkyPujc;        // the header the caller stands on
//     report::Canvas& c = t.c;
//     c.setFont(QStringLiteral("Arial CE"), 12);
//     c.clearTabs();
//     c.setTab(1.0, report::Align::Left, 2.5);
//     c.println(QStringLiteral("\tKarta"));
//     if (c.linesLeft() < 3) c.newPage();           // the layout breaks its pages
//     ...
//     if (somethingMissing) return t.zrus(QStringLiteral("..."));  // message, nothing printed
//   }
//
// and it joins the dispatch with its line in reports/seznam.cpp (each
// report number has its line there already, commented out until its
// layout exists):
//
//   s.pridej(1, TiskVydejky);   // issue note to another branch
//
// The shared heading and footer blocks of the documents (title, owner-firm
// and partner boxes, column heading, page break of the items, notes,
// standard texts, signature boxes, footer) and the title and page break of
// the lists are in reports/bloky.h; a report that collects rows first does
// so inside a BehSestavy (reports/behsestavy.h: memory table, progress,
// text file and workbook, the run to the preview); number
// forms ("%8.2f", the general form) in platform/text/printf.h. A layout
// reads the report module's parameters (t.ses.DatumOd, t.ses.KodOdb ...),
// the tables its caller positioned and tables of its own (a private
// db::Table cursor, so that no shared cursor moves), and it writes
// nothing. Tests run a layout to its text dump (tests/reports/
// sestavy_fixture.h: vytiskni(cislo)) and compare it with a small expected
// text.

#include <QString>

class TData;
class TDataPujc;
class TDataSestavy;

namespace report {
class Canvas;
}

struct TiskSestavy {
  TDataSestavy& ses;
  TData& data;
  TDataPujc& pujc;
  report::Canvas& c;
  int cislo;  // the report number being drawn

  // Stops the run: nothing of it goes to the printer or the preview. With
  // a text, that message is shown first.
  void zrus(const QString& zprava = QString());
};

using RozvrzeniSestavy = void (*)(TiskSestavy&);

// The dispatch: the layout of a report number, nullptr when it has none.
RozvrzeniSestavy NajdiRozvrzeni(int cislo);

// The table the layouts join with their line (reports/seznam.cpp).
class SeznamSestav {
 public:
  void pridej(int cislo, RozvrzeniSestavy fn);
  RozvrzeniSestavy najdi(int cislo) const;

 private:
  static constexpr int kMax = 100;
  RozvrzeniSestavy fn_[kMax] = {};
};
