/*
 * Prints the building blocks of documents and lists: titles, owner and partner boxes, item
 * columns, notes, standard text, signatures, footer and totals. The blocks work through the canvas
 * of the TiskSestavy they are given and share its position, font and tab stops, so each one starts
 * where the last left off and their order matters. Rows are strings with a tab before each cell,
 * which must agree with the stops set beforehand. Blocks that need table data open it through
 * Otevri, which hands a failure to t.zrus. Blocks that may run out of page compare the lines or
 * room left before they print.
 */
#include "reports/bloky.h"

#include <initializer_list>
#include <utility>

#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/report/canvas.h"
#include "platform/text/clock.h"
#include "platform/text/format.h"
#include "platform/text/printf.h"
#include "reports/tdatasestavy.h"

using report::Align;
using report::Canvas;

namespace bloky {

namespace tvar {
QString datum(const QDate& d) { return text::Format::formatDate(d); }
// The digits in these names are the width and the decimals of the pattern: f83 gives at least
// eight characters with three decimals, f122 at least twelve with two.
QString f82(double v) { return text::printfNumber("%8.2f", v); }
QString f83(double v) { return text::printfNumber("%8.3f", v); }
QString f102(double v) { return text::printfNumber("%10.2f", v); }
QString f122(double v) { return text::printfNumber("%12.2f", v); }
}  // namespace tvar

namespace {

using namespace styl;

QString txt(db::Table& t, const char* field) { return t[QString::fromLatin1(field)].asString(); }

// Reads the text fields of the current row into their places.
void nacti(db::Table& t, std::initializer_list<std::pair<QString*, const char*>> pole) {
  for (const auto& [misto, jmeno] : pole) *misto = txt(t, jmeno);
}

// A new page opened by a block: the continuation title at 1.0 cm, two new
// lines, no tab stops.
void novaStrana(Canvas& c, const QString& titulek) {
  c.newPage();
  c.home();
  c.clearTabs();
  // With an empty title nothing is printed and no lines are skipped, so the block goes on right at
  // the home position.
  if (!titulek.isEmpty()) {
    c.printLeft(titulek, 1.0);
    c.newLines(2);
    c.clearTabs();
  }
}

}  // namespace

// Opens a table and selects its index; an empty index leaves the order as it is. A failure can
// come as a false result of open() or as a db::Error, also one thrown by setIndex. Both end in the
// same t.zrus call with the table name and the reason, so a caller that gets false only has to
// return.
bool Otevri(TiskSestavy& t, db::Table& tabulka, const QString& index) {
  QString why;
  try {
    if (tabulka.open()) {
      if (!index.isEmpty()) tabulka.setIndex(index);
      return true;
    }
    why = tabulka.lastError();
  } catch (const db::Error& e) {
    why = e.message();
  }
  t.zrus(QStringLiteral("Tabulku %1 nelze otevřít: %2").arg(tabulka.tableName(), why));
  return false;
}

// Chooses where the rows of a document come from. An active shared table is used just as it
// stands: no index or range is set on it and cislo is not applied, so it must already show the
// right rows; its state is recorded in puvodni_ first. Otherwise an own table klic is opened on
// index DO1 and limited to cislo.
RadkyDokladu::RadkyDokladu(TiskSestavy& t, db::Table& sdilena, const QString& klic,
                           const QString& cislo) {
  if (sdilena.active()) {
    puvodni_ = std::make_unique<db::TableState>(sdilena);
    pol_ = &sdilena;
    return;
  }
  vlastni_ = std::make_unique<db::Table>(t.data.database(), klic);
  // pol_ is set last, so after a failed open it does not point to the table that could not be
  // used.
  if (!Otevri(t, *vlastni_, QStringLiteral("DO1"))) return;
  vlastni_->setRange({cislo}, {cislo});
  pol_ = vlastni_.get();
}

// Defined here, where db::Table and db::TableState are complete types, as std::unique_ptr needs in
// order to delete them.
RadkyDokladu::~RadkyDokladu() = default;

// Reads the owner from the first row of VLA; further rows are ignored. False means only that the
// table did not open.
bool NactiVlastnika(TiskSestavy& t, Vlastnik& v) {
  db::Table vla(t.data.database(), QStringLiteral("VLA"));
  if (!Otevri(t, vla, QString())) return false;
  vla.first();
  // An empty table is no error: v keeps what the caller had in it and the print goes on.
  if (vla.eof()) return true;
  nacti(vla, {{&v.KRA, "VLA_KRA"}, {&v.FIR, "VLA_FIR"}, {&v.NAC, "VLA_NAC"}, {&v.ICO, "VLA_ICO"},
              {&v.DIC, "VLA_DIC"}, {&v.ULI, "VLA_ULI"}, {&v.PSC, "VLA_PSC"}, {&v.MES, "VLA_MES"},
              {&v.BAN, "VLA_BAN"}, {&v.UCE, "VLA_UCE"}, {&v.ZAP, "VLA_ZAP"}, {&v.JME, "VLA_JME"},
              {&v.TEL, "VLA_TEL"}, {&v.KOS, "VLA_KOS"}, {&v.FAX, "VLA_FAX"}, {&v.EML, "VLA_EML"},
              {&v.JED, "VLA_JED"}, {&v.UNA, "VLA_UNA"}, {&v.UUL, "VLA_UUL"}, {&v.UME, "VLA_UME"},
              {&v.UPS, "VLA_UPS"}});
  return true;
}

// Builds three rows for the four columns of DatoveRadky: postcode, address, label, date. The
// leading tabs pick the first filled cell: the street follows two tabs and so stands in the second
// column above the town, and the due date label follows three tabs, leaving both address columns
// empty.
QStringList RadkyDatumuDokladu(db::Table& h, const Partner& p) {
  auto datum = [&h](const char* pole) {
    return text::Format::formatDate(h[QString::fromLatin1(pole)].asDate()) + QLatin1Char('\t');
  };
  return {QStringLiteral("\t\t") + p.ULI + QString::fromUtf8("\tDatum vystavení:\t") +
              datum("HLA_DVS"),
          QLatin1Char('\t') + p.PSC + QLatin1Char('\t') + p.MES +
              QString::fromUtf8("\tDat.usk.zdaň.plnění:\t") + datum("HLA_DZP"),
          QStringLiteral("\t\t\tDatum splatnosti:\t") + datum("HLA_DSP")};
}

// Fills p in two steps: the payer from EXT by odberatel, then the site from EXP by the pair
// odberatel and pobocka. Both rows must exist. When the second step fails, the payer fields are
// already filled, so p must not be used after false.
bool NajdiPartnera(TiskSestavy& t, const QString& odberatel, const QString& pobocka, Partner& p) {
  db::Table odb(t.data.database(), QStringLiteral("EXT"));
  if (!Otevri(t, odb, QStringLiteral("KOD"))) return false;
  if (!odb.findKey({odberatel})) {
    t.zrus(QString::fromUtf8("Nelzeleny údaje o plátci"));
    return false;
  }
  nacti(odb, {{&p.KOD, "EXT_KOD"}, {&p.ICO, "EXT_ICO"}, {&p.DIC, "EXT_DIC"}, {&p.NAC, "EXT_NAC"},
              {&p.ULI, "EXT_ULI"}, {&p.PSC, "EXT_PSC"}, {&p.MES, "EXT_MES"}});
  db::Table pob(t.data.database(), QStringLiteral("EXP"));
  if (!Otevri(t, pob, QStringLiteral("KOD"))) return false;
  if (!pob.findKey({odberatel, pobocka})) {
    t.zrus(QString::fromUtf8("Nelzeleny údaje o odběrateli"));
    return false;
  }
  nacti(pob, {{&p.FIR, "POS_FIR"}, {&p.POS_ULI, "POS_ULI"}, {&p.POS_PSC, "POS_PSC"},
              {&p.POS_MES, "POS_MES"}, {&p.KO1, "POS_KO1"}, {&p.TE1, "POS_TE1"},
              {&p.FA1, "POS_FA1"}, {&p.EM1, "POS_EM1"}, {&p.ZAK, "POS_ZAK"}, {&p.PO1, "POS_PO1"}});
  return true;
}

// ---------------------------------------------------------------- 1 title

void Titulek(TiskSestavy& t, DruhTitulku druh, const QString& text, int radkyPred,
             bool charset238) {
  // radkyPred counts only for the Text kind and charset238 only for the Logo kind. All three kinds
  // leave Arial 12 and no tab stops for the next block.
  Canvas& c = t.c;
  c.setFont(kArial, 16);
  c.clearTabs();
  c.home();
  switch (druh) {
    case DruhTitulku::Text:
      c.newLines(radkyPred);
      c.setBold(true);
      c.printLeft(text, 1.0);
      c.setBold(false);
      break;
    case DruhTitulku::Logo:
      // Without a logo the picture is left out, but the line and the text at the right are printed
      // the same, so the blocks below do not move.
      if (const QImage logo = LogoObrazek(t.data); !logo.isNull())
        c.stretchImage(QRectF(1.0, 1.0, 11.0, 1.0), logo);
      c.setFont(kArial, 12);
      if (charset238) c.setCharset(238);
      c.newLine();
      if (!text.isEmpty()) {
        c.setBold(true);
        c.printRight(text, 20.0);
        c.setBold(false);
      }
      break;
    case DruhTitulku::Zadny:
      // No title: the owner box stands at the top of the page.
      c.clearTabs();
      c.setFont(kArial, 12);
      // Returns before the closing newLine, so the next block starts at the very top.
      return;
  }
  c.clearTabs();
  c.setFont(kArial, 12);
  c.newLine();
}

// The invoice title follows UserRequestType: types 0, 2 and 4 print a bold line, type 3 the logo
// alone. Only type 0 uses the owner record.
void TitulekFaktury(TiskSestavy& t, const Vlastnik& v, bool radekBezTitulku) {
  Canvas& c = t.c;
  c.setFont(kArial, 16);
  c.setCharset(238);
  c.clearTabs();
  c.home();
  auto tucne = [&](const QString& text) {
    c.newLines(2);
    c.setBold(true);
    c.printLeft(text, 1.0);
    c.setBold(false);
  };
  switch (t.data.UserRequestType) {
    case 0:
      tucne(QString::fromUtf8("Daňový doklad - Faktura ") + v.KRA);
      break;
    case 2:
      tucne(QString::fromUtf8("Daňový doklad - Faktura Kalvory a.s., divize 6 bednění"));
      break;
    case 3:
      if (const QImage logo = LogoObrazek(t.data); !logo.isNull())
        c.stretchImage(QRectF(1.0, 1.0, 11.0, 1.0), logo);
      c.setFont(kArial, 12);
      c.setCharset(238);
      c.newLine();
      break;
    case 4:
      tucne(QString::fromUtf8("Daňový doklad - Faktura Kalvory a.s., divize 4 "));
      break;
    default:
      // A type without a title either falls to the common end, which spends one line, or returns
      // below with the same font and no line spent.
      if (radekBezTitulku) break;
      c.clearTabs();
      c.setFont(kArial, 12);
      c.setCharset(238);
      return;
  }
  c.clearTabs();
  c.setFont(kArial, 12);
  c.setCharset(238);
  c.newLine();
}

// ---------------------------------------------------------------- 2 owner

void VlastnikBox(TiskSestavy& t, const Vlastnik& v, const QString& role, const QString& popisCisla,
                 const QString& cislo, bool registrace) {
  // The five cells add up to 7.0 + 1.5 + 3.4 + 3.1 + 4.0 = 19.0 cm, from 1.0 to 20.0. The fourth
  // cell is the label and the fifth its value, so the texts below skip the second and third cells
  // with three tabs where these have nothing to show.
  Canvas& c = t.c;
  c.setFont(kArial, 12);
  // Lines of the five cells in rows 1 to 4.
  const unsigned rows[4][5] = {
      {L | T, T, R | T, T, R | T},
      {L, 0, R, T, R | T},
      {L, 0, R, 0, R},
      {L | B, B, R | B, B, R | B},
  };
  // The fourth cell holds "Číslo ban.účtu:" whole; the third gives it the room.
  const double widths[5] = {7.0, 1.5, 3.4, 3.1, 4.0};
  // The owner's name and address are cut to their cell; the registration
  // entry runs on over the empty cells of its row.
  auto row = [&](const unsigned (&lines)[5], const QString& text, bool orez = true) {
    // The stops are built again for each row because the border lines belong to the stops and
    // differ from row to row.
    c.clearTabs();
    for (int i = 0; i < 5; ++i) {
      c.setTab(i == 0 ? 1.0 : report::kNext, Align::Left, widths[i], kOkraj, lines[i]);
      if (i == 0 && orez) c.cutLastTab();
    }
    c.println(text);
  };
  const QString r1 = QLatin1Char('\t') + role + QString::fromUtf8("\tIČO:\t") + v.ICO.trimmed() +
                     QLatin1Char('\t') + popisCisla + QLatin1Char('\t') + cislo;
  const QString r2 = QLatin1Char('\t') + v.FIR.trimmed() + QString::fromUtf8("\tDIČ:\t") +
                     v.DIC.trimmed() + QString::fromUtf8("\tNázev banky:\t") + v.BAN.trimmed();
  const QString r3 = QLatin1Char('\t') + v.ULI.trimmed() + QString::fromUtf8("\t\t\tČíslo ban.účtu:\t") +
                     v.UCE.trimmed();
  const QString r4 = QLatin1Char('\t') + v.PSC + QLatin1Char(' ') + v.MES.trimmed() +
                     QString::fromUtf8("\t\t\tKonst.symbol:\t") + v.KOS;
  row(rows[0], r1);
  row(rows[1], r2);
  // The plain box uses the four line patterns in order. With the registration entry, pattern 2
  // serves twice, which also puts a rule between the bank name and the account number, and the
  // pattern with the bottom line moves to the fifth row.
  if (!registrace) {
    row(rows[2], r3);
    row(rows[3], r4);
    return;
  }
  // With the registration row the box closes one row lower.
  row(rows[1], r3);
  row(rows[2], r4);
  c.setFont(kArial, 10);
  c.setCharset(238);
  row(rows[3], QLatin1Char('\t') + v.ZAP + QStringLiteral("\t\t\t\t"), false);
  c.setFont(kArial, 12);
  c.setCharset(238);
}

// ---------------------------------------------------------------- 3 partner

void PartnerBox(TiskSestavy& t, const Partner& p, const QString& slovo) {
  Canvas& c = t.c;
  // The font must be set before the rows are composed: the last one measures the customer's name
  // with it. That name gets 1.5 + 1.5 + 4.0 = 7.0 cm, less the margin on both sides and 0.05 cm;
  // kOkraj is taken as hundredths of an inch, hence the division by 100 and the factor 2.54.
  c.setFont(kArial, 12);
  struct Cell {
    double w;
    unsigned lines[3];  // row 1, rows 2-3, row 4
  };
  const Cell cells[6] = {
      {2.5, {L | T, L, L}},   {1.5, {T, 0, 0}},       {1.5, {T, 0, 0}},
      {4.0, {R | T, R, R}},   {2.5, {L | T, L, L | B}}, {7.0, {R | T, R, R | B}},
  };
  auto row = [&](int kind, const QString& text) {
    c.clearTabs();
    for (int i = 0; i < 6; ++i) {
      // In the last row the fifth cell holds the site's postcode instead of a label; set to the
      // right, it stands next to the town in the sixth.
      const Align a = (i == 4 && kind == 2) ? Align::Right : Align::Left;
      c.setTab(i == 0 ? 1.0 : report::kNext, a, cells[i].w, kOkraj, cells[i].lines[kind]);
      if (i == 5) c.cutLastTab();  // the site's name and address cut to their cell
    }
    c.println(text);
  };
  row(0, QLatin1Char('\t') + slovo + QString::fromUtf8("\t\tIČO:\t") + p.ICO +
             QString::fromUtf8("\tPříjemce:\t\t"));
  row(1, QString::fromUtf8("\t\t\tDIČ:\t") + p.DIC.trimmed() + QStringLiteral("\t\t") +
             p.FIR.trimmed() + QLatin1Char('\t'));
  // Six tabs lead to the sixth cell, under the site's name.
  row(1, QStringLiteral("\t\t\t\t\t\t") + p.POS_ULI.trimmed() + QLatin1Char('\t'));
  // The customer's name over the cells up to the rule, cut to them.
  row(2, QStringLiteral("\t\t") +
             c.fitted(p.NAC, cells[1].w + cells[2].w + cells[3].w - 2 * kOkraj / 100.0 * 2.54 - 0.05) +
             QStringLiteral("\t\t\t") + p.POS_PSC +
             QLatin1Char('\t') + p.POS_MES.trimmed() + QLatin1Char('\t'));
}

// Prints the rows between the side rules. With uzavrit the last row also gets the bottom line: of
// three rows, the first two use middle and the third uses last. Without it the frame stays open
// for the block that follows. An empty list prints nothing, not even the closing line.
void DatoveRadky(TiskSestavy& t, const QStringList& radky, bool uzavrit) {
  Canvas& c = t.c;
  // Together 19.0 cm from 1.0 cm, the same span as the owner and partner boxes, so the outer rules
  // meet. A column made wider must be paid for by another.
  const double widths[4] = {2.5, 7.0, 5.0, 4.5};
  const Align aligns[4] = {Align::Right, Align::Left, Align::Left, Align::Left};
  const unsigned middle[4] = {L, 0, L, R};
  const unsigned last[4] = {L | B, R | B, B, R | B};
  for (qsizetype r = 0; r < radky.size(); ++r) {
    const unsigned* lines = uzavrit && r + 1 == radky.size() ? last : middle;
    c.clearTabs();
    for (int i = 0; i < 4; ++i) {
      c.setTab(i == 0 ? 1.0 : report::kNext, aligns[i], widths[i], kOkraj, lines[i]);
      if (i % 2) c.cutLastTab();  // the customer's address and the forms cut to their cells
    }
    c.println(radky.at(r));
  }
}

// ---------------------------------------------------------------- 4, 5 items

void NastavSloupce(TiskSestavy& t, const Sloupce& sloupce, int stin) {
  // Adds the columns to the stops already there, so the caller clears them first. The first column
  // starts at 1.0 cm and each next one where the previous ends.
  bool first = true;
  for (const Sloupec& s : sloupce) {
    t.c.setTab(first ? 1.0 : report::kNext, s.zarovnani, s.sirka, 0, report::BorderNone, stin);
    if (s.orez) t.c.cutLastTab();
    first = false;
  }
}

// Sets the columns twice: shaded for the heading row, then unshaded. The second set stays on the
// canvas together with the font, so item rows can be printed straight after this call.
void HlavickaSloupcu(TiskSestavy& t, const Sloupce& sloupce, const QString& text, double velikost) {
  Canvas& c = t.c;
  c.setFont(kAriel, velikost);
  c.setCharset(238);
  c.clearTabs();
  NastavSloupce(t, sloupce, 10);
  c.println(text);
  c.clearTabs();
  NastavSloupce(t, sloupce, 0);
}

// Breaks the page inside the items when fewer than prah lines are left: with prah 5, five lines
// still stay on the page and four do not. True tells the caller that a new page was begun.
bool ZlomPolozek(TiskSestavy& t, const QString& titulek, const std::function<void()>& hlavicka,
                 int prah) {
  Canvas& c = t.c;
  if (c.linesLeft() >= prah) return false;
  c.clearTabs();
  const double widths[7] = {2.0, 6.0, 2.0, 3.0, 3.0, 2.0, 1.0};
  const unsigned lines[7] = {L | B, B, B, B, B, B, R | B};
  for (int i = 0; i < 7; ++i)
    c.setTab(i == 0 ? 1.0 : report::kNext, i < 2 ? Align::Left : Align::Right, widths[i], kOkraj,
             lines[i]);
  // An empty row whose only purpose is its lines: it closes the frame before the continuation
  // note.
  c.println(QStringLiteral("\t\t\t\t\t\t\t"));
  c.println(kPokracovani);
  novaStrana(c, titulek);
  // novaStrana has cleared the stops, so hlavicka must set the columns again; without it the new
  // page starts with none.
  if (hlavicka) hlavicka();
  return true;
}

// ---------------------------------------------------------------- 6 notes

void Poznamky(TiskSestavy& t, const QString& doklad, const QString& titulek) {
  Canvas& c = t.c;
  const auto bunky = [&c] {
    const double widths[5] = {2.5, 7.0, 2.5, 2.5, 4.5};
    for (int i = 0; i < 5; ++i)
      c.setTab(i == 0 ? 1.0 : report::kNext, i < 2 ? Align::Left : Align::Right, widths[i]);
  };
  Poznamky(t, doklad, titulek, bunky, kPokracovani);
}

// Prints the notes of one document. Index DO1 finds the first of them and the loop runs until
// POZ_DOK changes, so it relies on the notes of a document standing together in that index.
// Without notes the canvas is left untouched; otherwise Arial 9 stays set for the caller.
void Poznamky(TiskSestavy& t, const QString& doklad, const QString& titulek,
              const std::function<void()>& bunky, const QString& pokracovani) {
  Canvas& c = t.c;
  db::Table poz(t.data.database(), QStringLiteral("POZ"));
  if (!Otevri(t, poz, QStringLiteral("DO1"))) return;
  if (!poz.findKey({doklad})) return;
  c.println(QStringLiteral("\t"));
  c.setFont(kArial, 9);
  c.setCharset(238);
  for (; !poz.eof() && poz["POZ_DOK"].asString() == doklad; poz.next()) {
    // Tested before each note, so room remains for the closing row and the continuation text. The
    // old stops are cleared first because bunky only adds its own.
    if (c.linesLeft() < 5) {
      c.clearTabs();
      c.newLine();
      bunky();
      c.println(QStringLiteral("\t"));
      c.println(pokracovani);
      novaStrana(c, titulek);
    }
    c.println(QStringLiteral("\t\t") + poz["POZ_TEX"].asString() + QStringLiteral("\t\t\t\t\t"));
  }
}

// ---------------------------------------------------------------- 7 standard text

void StandardniText(TiskSestavy& t, const QString& cislo, const QString& titulek) {
  // Empty rows first carry the item columns down until 15 lines are left. An empty cislo, or one
  // not found in MSG, then gives only the closing row. If MSG cannot be opened, the function
  // returns with the font and stops as they were.
  Canvas& c = t.c;
  const QString prazdny = QStringLiteral("\t\t\t\t\t\t\t");
  while (c.linesLeft() > 15) c.println(prazdny);
  if (!cislo.isEmpty()) {
    db::Table msg(t.data.database(), QStringLiteral("MSG"));
    if (!Otevri(t, msg, QStringLiteral("CIS"))) return;
    if (msg.findKey({cislo})) {
      // The size is taken from the first row and holds for the whole text; zero or less keeps the
      // current font.
      const double velikost = msg["MSG_FNT"].asFloat();
      QStringList rows;
      // The rows are collected before anything is printed, because the height needed depends on
      // their number: three rows need the opening line, three lines in the text's size and the
      // closing line in size 12.
      for (; !msg.eof() && msg["MSG_CIS"].asString() == cislo; msg.next())
        rows << msg["MSG_TXT"].asString().trimmed();
      // The text stays whole on one page with its opening and closing line.
      const double need = c.lineHeight() +
                          rows.size() * report::lineHeightOf(velikost > 0 ? velikost : c.font().size) +
                          report::lineHeightOf(12);
      // The small allowance keeps a rounding error from sending a text that fits exactly to the
      // next page.
      if (c.roomLeft() + 1e-9 < need) {
        // On the next page in the item columns, as it would have been here.
        const report::FontSpec f = c.font();
        // Copied before novaStrana, which clears the stops.
        const auto stops = c.tabStops();
        novaStrana(c, titulek);
        c.setFont(f.name, f.size);
        c.setCharset(f.charset);
        c.setTabStops(stops);
      }
      c.println(prazdny);
      if (velikost > 0) {
        c.setFont(kArial, velikost);
        c.setCharset(238);
      }
      for (const QString& r : rows) c.println(QLatin1Char('\t') + r + QStringLiteral("\t\t\t\t\t\t"));
    }
  }
  // The closing row is printed in size 12, the height counted for it above; a change here must be
  // made there too.
  c.setFont(kArial, 12);
  c.setCharset(238);
  c.println(prazdny);
  c.clearTabs();
}

// ---------------------------------------------------------------- 8 signatures

void Podpisy(TiskSestavy& t, const QString& vlevo, const QString& vpravo, const QString& titulek) {
  // After the page check, blank lines push the boxes down until ten lines are left, so they stand
  // near the foot of the page. The boxes take six rows: names, dates, three empty ones for the
  // signatures and the closing one.
  Canvas& c = t.c;
  // With the footer the boxes need seven lines: never cut by the page end.
  if (c.linesLeft() < kRadkuPodpisu) {
    const report::FontSpec f = c.font();
    novaStrana(c, titulek);
    c.setFont(f.name, f.size);
    c.setCharset(f.charset);
  }
  while (c.linesLeft() > 10) c.newLine();
  c.setPen(Qt::black, 0.0254, Qt::SolidLine);
  auto row = [&](unsigned lines, const QString& text) {
    c.clearTabs();
    c.setTab(1.0, Align::Left, 9.5, kOkraj, lines);
    c.setTab(report::kNext, Align::Left, 9.5, kOkraj, lines);
    c.println(text);
  };
  row(L | R | T, QLatin1Char('\t') + vlevo + QLatin1Char('\t') + vpravo);
  row(L | R, QStringLiteral("\tDne :\tDne :"));
  for (int i = 0; i < 3; ++i) row(L | R, QStringLiteral("\t\t"));
  row(L | R | B, QStringLiteral("\t\t"));
}

// ---------------------------------------------------------------- 9 footer

void Paticka(TiskSestavy& t, const QString& produkt, double sirka) {
  Canvas& c = t.c;
  c.setFont(QStringLiteral("Times New Roman CE"), 8);
  c.clearTabs();
  c.setTab(1.0, Align::Left, sirka, kOkraj);
  // Read once, so the date and the time belong to the same moment even around midnight.
  const QDateTime now = text::Clock::now();
  c.println(produkt + text::Format::formatDate(now.date()) + QStringLiteral(" v ") +
            text::Format::formatTime(now.time()) + QStringLiteral(", vypracoval(a) ") +
            t.data.UzivatelJmeno);
}

// ---------------------------------------------------------------- lists

void ZahlaviSestavy(TiskSestavy& t, const QString& nazev) {
  Canvas& c = t.c;
  Vlastnik v;
  // Without the owner table nothing is printed. An empty table still gives the heading, only with
  // no name of the store at its end.
  if (!NactiVlastnika(t, v)) return;
  c.setFont(QStringLiteral("ArialCE"), 13);
  c.setCharset(238);
  c.setMargins(1.0, 2.0, 1.0, 2.0);
  c.setTopOfPage();
  c.home();
  c.clearTabs();
  // Measured in the font set above to find the room for the store's name: page width less 1.0 cm
  // at the left, the right margin and this text. On a page 21 cm wide with a right margin of 1 cm,
  // a text of 12 cm leaves 7 cm.
  const QString pred = nazev + QStringLiteral(" od ") + text::Format::formatDate(t.ses.DatumOd) +
                     QStringLiteral(" do ") + text::Format::formatDate(t.ses.DatumDo) +
                     QStringLiteral(" na skladu ");
  // A long name of the store is cut to the line.
  c.printLeft(pred + c.fitted(v.NAC, c.pageWidth() - 1.0 - c.rightMargin() - c.textWidth(pred)),
              1.0);
  c.newLines(2);
}

// Starts a new page when fewer than three lines are left. Unlike ZlomPolozek it prints no closing
// row or continuation note and does not clear the tab stops itself.
bool ZlomSestavy(TiskSestavy& t, const std::function<void()>& hlavicka) {
  Canvas& c = t.c;
  if (c.linesLeft() >= 3) return false;
  c.newPage();
  c.newLines(2);
  if (hlavicka) hlavicka();
  return true;
}

// The row has seven tabs: the label stands in the first cell, the amount in the fifth, and the
// last two cells stay empty. It needs the item columns to be set.
QString RadekSouctu(const QString& popis, double hodnota) {
  return QLatin1Char('\t') + popis + QStringLiteral("\t\t\t\t") +
         text::printfNumber("%12.2f", hodnota) + QStringLiteral("\t\t");
}

void SouctyZbozi(TiskSestavy& t, double mnozstevni, double hodnota) {
  Canvas& c = t.c;
  c.println(kSedm);
  // A discount of zero or less gets no row; the total of the goods is always printed.
  if (mnozstevni > 0)
    c.println(RadekSouctu(QString::fromUtf8("Celkem poskytnuté množstevní slevy od základních cen"),
                          mnozstevni));
  c.println(RadekSouctu(QString::fromUtf8("Celkem součet hodnoty fakturovaného zboží"), hodnota));
}

// Needs five lines to go on; with four or fewer it prints an empty row and the continuation row on
// the table's own stops, then leaves three lines free on the new page. The column headings are up
// to the caller, told by true.
bool ZlomTabulky(TiskSestavy& t) {
  Canvas& c = t.c;
  if (c.linesLeft() >= 5) return false;
  c.println(QStringLiteral("\t\t\t"));
  c.println(QString::fromUtf8("\tPokračování na další staně\t\t"));
  c.newPage();
  c.home();
  c.newLines(3);
  return true;
}

// Sets up the page as ZahlaviSestavy does, with the same margins and size, but prints no heading
// and does not read the owner.
void StrankaSestavy(TiskSestavy& t) {
  Canvas& c = t.c;
  c.setMargins(1.0, 2.0, 1.0, 2.0);
  PismoSestavy(t, 13);
  c.setTopOfPage();
  c.home();
  c.clearTabs();
}

void PismoSestavy(TiskSestavy& t, double velikost, const QString& jmeno) {
  t.c.setFont(jmeno, velikost);
  t.c.setCharset(238);
}

// Formats a number by the display format of its field. If fixedDecimals finds 2 decimals, the
// value is written with two in the width sirka; a negative result means no fixed count, and the
// general form is used without regard to sirka. An unknown field gives an empty text instead of an
// error.
QString Cislo(db::Dataset& radky, const QString& pole, int sirka) {
  const int i = radky.fieldIndex(pole);
  if (i < 0) return QString();
  const double v = radky.value(i).toDouble();
  const int desetiny = text::Format::fixedDecimals(radky.fieldDefs()[size_t(i)].displayFormat);
  return desetiny >= 0 ? text::fixedWidth(v, sirka, desetiny) : text::general(v);
}

// Gives a null image when no logo is loaded, and also when the bytes are not a picture Qt can
// read, so callers test isNull() before drawing. The picture is decoded afresh at each call.
QImage LogoObrazek(const TData& data) {
  return data.LogoNacteno ? QImage::fromData(data.Logo) : QImage();
}

}  // namespace bloky
