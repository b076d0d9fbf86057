// The printed sale-from-rental invoice (31) and its delivery note (32) run
// to their text dumps and compared line by line: the boxes, the item lines
// by the price mode, the totals, notes, standard text, the VAT summary with
// two rates and its labels, the continuation pages, the delivery note's
// recommended prices and hand-over boxes, and a print that cannot be built.

#include <gtest/gtest.h>

#include "platform/report/overflow.h"
#include "platform/text/printf.h"
#include "tests/reports/sestavy_fixture.h"

namespace {

// Fills the database and the in-memory item table, runs a print by its number, 31 or 32, and
// compares the text dump with expected rows in which square brackets enclose the cells. A test
// stores the header with faktura(), adds item lines with radek() where it needs them and calls
// vytiskni(); strana() then reads a page of that last run. Header amounts and item lines are set
// separately, and the helpers never work out one from the other. Tests that loop print several
// times on the same data, so a pass sees what earlier passes changed.
QString utf(const char* s) { return QString::fromUtf8(s); }

// Both prints are compared with this one list, so a change to the supplier box of only one of them
// needs a second list.
const QStringList kVlastnikOdprodeje{
    utf("[LT:Dodavatel:][T:IČO:][RT:12345678][T:Faktura číslo][RT:0000000042]"),
    utf("[L:Kalvory a.s.][DIČ:][R:CZ12345678][T:Název banky:][RT:Banka]"),
    utf("[L:Nádražní 5][][R:][T:Číslo ban.účtu:][RT:123-456/0100]"),
    utf("[L:602 00 Brno][][R:][Konst.symbol:][R:0308]"),
    utf("[LB:OR KS Brno B 1][B:][RB:][B:][RB:]")};
const QString kHlavickaOdprodeje = utf(
    "[LB~10:Čís.karty][B~10:Název zboží][B~10:Kusy][B~10:Cena/kus][B~10:Celkem][B~10:Daň Kč]"
    "[RB~10:v %]");
// The captions match the first page's heading, but these cells are framed on all four sides and
// carry no ~10, so the two constants cannot be merged.
const QString kPokracovaniHlavicky =
    utf("[LRTB:Čís.karty][LRTB:Název zboží][LRTB:Kusy][LRTB:Cena/kus][LRTB:Celkem][LRTB:Daň Kč]"
      "[LRTB:v %]");

// An invoice header: 300 at 19 % and 100 at 5 % unless given otherwise.
struct Hlavicka {
  QDate dat = QDate(2026, 12, 14);
  // Must be a code that SetUp() puts into FUH, and fdo likewise one from FDO; with an unknown or
  // empty code the matching row disappears from the customer box.
  const char* fuh = "P";
  const char* fdo = "V";
  // The defaults agree with each other: 300 + 57 + 100 + 5 = 462 with no rounding. Nothing
  // recalculates cuh, so a test that changes another amount must set cuh too or leave the final
  // total out of its comparison.
  double z22 = 300, d22 = 57, z05 = 100, d05 = 5, fhv = 0, cuh = 462;
};

class TiskFakturyOdprodeje : public SestavyFixture {
 protected:
  void SetUp() override {
    SestavyFixture::SetUp();
    // The last argument is the price the delivery note shows as recommended, 150 here and 90 for
    // the panel. The invoice takes its prices from the item lines instead.
    card("000100", "Rám lešení", 12.5, 150);
    card("000200", "Panel 120", 20, 90);
    put("FUH", {{"FUH_FUH", "P"}, {"FUH_NAC", utf("Převodem")}});
    put("FDO", {{"FDO_FDO", "V"}, {"FDO_NAC", utf("Vlastní")}});
    // In mode 1 the line price DOK_PCC is printed as it stands, in mode 2 the tax is taken off
    // first. The expected rows of most tests here hold only for mode 1.
    data.TypCenDph = 1;
  }
  // The invoice header on which the print stands.
  void faktura(const Hlavicka& h = {}) {
    // The tax date (13 December) and the due date (28 December) differ from the default issue date
    // (14 December), so dates printed in each other's place would show. HLA_DO2 and HLA_DO3 come
    // out as the order and proforma numbers.
    put("FAO", {{"HLA_DO1", "0000000042"}, {"HLA_DO2", "OBJ-7"}, {"HLA_DO3", "PF-3"},
                {"HLA_ODB", "0000001"}, {"HLA_ODP", "001"}, {"HLA_CEN", "E"}, {"HLA_DAT", h.dat},
                {"HLA_DVS", h.dat}, {"HLA_DZP", QDate(2026, 12, 13)},
                {"HLA_DSP", QDate(2026, 12, 28)}, {"HLA_FUH", h.fuh}, {"HLA_FDO", h.fdo},
                {"HLA_Z22", h.z22}, {"HLA_D22", h.d22}, {"HLA_Z05", h.z05}, {"HLA_D05", h.d05},
                {"HLA_FHV", h.fhv}, {"HLA_CUH", h.cuh}});
    // The table is opened by the DO1 index because findKey() then looks up the document number
    // alone. ASSERT_TRUE needs a function returning void, so this helper and radek() cannot return
    // a value.
    ASSERT_TRUE(TData::OpenTable(pujc.ffFakOdpro, QStringLiteral("DO1")));
    ASSERT_TRUE(pujc.ffFakOdpro.findKey({QStringLiteral("0000000042")}));
  }
  // A line of the document content as the invoice window holds it.
  void radek(const char* kav, const char* ind, const char* naz, double kus, double pcc, double dph,
             double dan, double slp = 0) {
    // open() runs again for each added line and must keep the rows already there; the 45-line
    // invoice depends on that. pcc and dph are amounts for the whole line, not for one piece,
    // while dan is the rate in percent.
    mem::MemTable& o = data.DokladObsah;
    o.open();
    o.append();
    o["DOK_KAV"] = QString::fromLatin1(kav);
    o["DOK_IND"] = QString::fromLatin1(ind);
    // Names carry Czech diacritics and need UTF-8; the card number and index are plain digits, for
    // which Latin-1 is enough.
    o["DOK_NAZ"] = QString::fromUtf8(naz);
    o["DOK_KUS"] = kus;
    o["DOK_PCC"] = pcc;
    o["DOK_DPH"] = dph;
    o["DOK_DAN"] = dan;
    o["DOK_SLP"] = slp;
    ASSERT_TRUE(o.post());
  }
  QStringList strana(int i) const {
    // Pages count from 0. Empty lines at the end are dropped so that last() and offsets from the
    // end meet printed rows; empty lines at the top stay, because the position of the title is
    // checked by them.
    QStringList l = posledni().strana(i).split(QLatin1Char('\n'));
    while (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
  }
};

TEST_F(TiskFakturyOdprodeje, InvoiceAsPrinted) {
  faktura();
  // The unit price is derived from the line: 300 / 2 gives 150,0000, and the next line's 100 / 0.4
  // gives 250,0000.
  radek("000100", "01", "Rám lešení", 2, 300, 57, 19);
  radek("000200", "03", "Panel 120", 0.4, 100, 5, 5);  // a fraction of a piece prints too
  radek("000200", "01", "Panel 120", 0, 0, 0, 5);      // a line corrected to nothing does not
  standardText("001", 8, {"Zboží zůstává majetkem dodavatele do zaplacení."});
  notes("0000000042", {"Dovoz na stavbu"});
  const QString page = vytiskni(31);
  ASSERT_FALSE(page.isEmpty());
  EXPECT_TRUE(ui::Messages::texts().isEmpty()) << ui::Messages::texts().join('|').toStdString();
  ASSERT_EQ(posledni().pocetStran(), 1);
  const QStringList p = strana(0);
  ASSERT_GE(p.size(), 4);
  EXPECT_EQ(p.mid(0, 3),
            (QStringList{QString(), QString(), utf("{1.0}*Daňový doklad - Faktura KALVORY*")}));
  // between() returns whole rows, from the one containing the first marker up to but not including
  // the one containing the second.
  EXPECT_EQ(between(page, QStringLiteral("[LT:Dodavatel:]"), QStringLiteral("[LT:Odběratel]")),
            kVlastnikOdprodeje);
  EXPECT_EQ(between(page, QStringLiteral("[LT:Odběratel]"), QStringLiteral("Čís.karty")),
            (QStringList{utf("[LT:Odběratel][T:][T:IČO:][RT:87654321][LT:Příjemce:][RT:]"),
                         utf("[L:][][DIČ:][R:CZ87654321][L:][R:Most přes Vltavu]"),
                         utf("[L:][][][R:][L:][R:Nábřeží 3]"),
                         utf("[L:][Stavby Novák s.r.o.][][R:][LB:120 00][RB:Praha 2]"),
                         utf("[L:][Dlouhá 1][L:Datum vystavení:][R:14.12.2026]"),
                         utf("[L:110 00][Praha][L:Dat.usk.zdaň.plnění:][R:13.12.2026]"),
                         utf("[L:][][L:Datum splatnosti:][R:28.12.2026]"),
                         utf("[L:Proforma][PF-3][L:Forma úhrady:][R:Převodem]"),
                         utf("[LB:Objednávka][RB:OBJ-7][B:Způsob dopravy:][RB:Vlastní]")}));
  // The marker sits inside the heading row, so that row comes first in the result. The empty row
  // under the items ends it, which proves that the zero-quantity line left no row.
  EXPECT_EQ(between(page, QStringLiteral("Čís.karty"), QStringLiteral("[L:][][][][][][R:]")),
            (QStringList{kHlavickaOdprodeje,
                         utf("[L:000100/01][Rám lešení][2][  150,0000][      300,00][       57,00][R:19]"),
                         utf("[L:000200/03][Panel 120][0,4][  250,0000][      100,00][        5,00][R:5]")}));
  EXPECT_EQ(between(page, utf("[L:Celkem součet"), utf("[L:][][][][][][R:]")),
            QStringList{utf("[L:Celkem součet hodnoty fakturovaného zboží][][][][      462,00][][R:]")});
  EXPECT_TRUE(page.contains(utf("[L:][][][][][][R:]\n[L:][Dovoz na stavbu][][][][][R:]\n")))
      << page.toStdString();
  EXPECT_TRUE(page.contains(utf("[L:Zboží zůstává majetkem dodavatele do zaplacení.][][][][][][R:]\n")));
  // Without an end marker the result runs to the end of the dump, so the footer is compared too.
  // The reduced rate stands above the basic one, and 400,00 is the two bases, 300 + 100, without
  // the 62 of tax.
  EXPECT_EQ(between(page, utf("[LT:Celková cena zboží")),
            (QStringList{
                utf("[LT:Celková cena zboží bez daně z přidané hodnoty][T:][T:][T:][T:      400,00][T:][RT:]"),
                utf("[L:Základ daně z přidané hodnoty sazba 5%][][][][      100,00][][R:]"),
                utf("[L:Částka daně z přidané hodnoty sazba 5%][][][][        5,00][][R:]"),
                utf("[L:Základ daně z přidané hodnoty sazba 19%][][][][      300,00][][R:]"),
                utf("[L:Částka daně z přidané hodnoty sazba 19%][][][][       57,00][][R:]"),
                utf("[L:Haléřové vyrovnání][][][][        0,00][][R:]"),
                utf("[LB:*Celková částka zboží k úhradě*][B:][B:][B:][B:*      462,00*][B:][RB:]"),
                QString(),
                utf("[Mirvane  Vytištěno dne 15.12.2026 v 10:11:12, vypracoval(a) Jan Novák]")}));
  // The content is given back where it stood.
  EXPECT_EQ(data.DokladObsah["DOK_IND"].asString(), QStringLiteral("01"));
}

// The registration entry is printed whole, running on over the empty cells
// of its row, on the invoice and on the delivery note alike.
TEST_F(TiskFakturyOdprodeje, TheRegistrationEntryIsPrintedWhole) {
  const QString zapis = utf("Zapsáno v obchodním rejstříku, oddíl C, vložka 112233");
  {
    // The table object lives only inside this block, so it is closed before the prints below read
    // the changed entry.
    db::Table vla(data.database(), QStringLiteral("VLA"));
    ASSERT_TRUE(vla.open());
    vla.first();
    vla.edit();
    vla["VLA_ZAP"] = zapis;
    ASSERT_TRUE(vla.post());
  }
  faktura();
  radek("000100", "01", "Rám lešení", 2, 300, 57, 19);
  for (int sestava : {31, 32}) {
    SCOPED_TRACE(sestava);
    const QString page = vytiskni(sestava);
    EXPECT_TRUE(page.contains(QStringLiteral("[LB:") + zapis + QStringLiteral("][B:][RB:]")))
        << page.toStdString();
    // The pointer is dereferenced in the loop below, so a missing page set has to end the test
    // here. The overflows themselves are reported without stopping, one failure for each cell text
    // that does not fit.
    ASSERT_TRUE(posledni().stranky);
    for (const report::Overflow& o : report::overflows(*posledni().stranky))
      ADD_FAILURE() << o.describe().toStdString();
  }
}

TEST_F(TiskFakturyOdprodeje, WithoutATitleTheOwnerBoxStandsOnTheFirstLine) {
  faktura();
  radek("000100", "01", "Rám lešení", 2, 300, 57, 19);
  // With either value the title goes together with the empty lines above it, so the supplier box
  // is the very first line of the dump.
  for (int urt : {1, 7}) {
    SCOPED_TRACE(urt);
    data.UserRequestType = urt;
    ASSERT_FALSE(vytiskni(31).isEmpty());
    const QStringList p = strana(0);
    ASSERT_FALSE(p.isEmpty());
    EXPECT_TRUE(p.first().startsWith(utf("[LT:Dodavatel:]"))) << p.first().toStdString();
  }
}

TEST_F(TiskFakturyOdprodeje, TheLineValueAndUnitPriceFollowThePriceMode) {
  // The same line, 2 pieces for 100 with 19 of tax, is read in two ways. Mode 2 treats 100 as
  // including tax: 100 - 19 = 81, and 81 / 2 = 40,5. Mode 1 treats it as the price without tax:
  // 100 / 2 = 50. The tax column stays at 19 in both.
  struct Case {
    int typ;
    const char* radek;
  } cases[] = {{2, "[L:000100/01][Rám lešení][2][   40,5000][       81,00][       19,00][R:19]"},
               {1, "[L:000100/01][Rám lešení][2][   50,0000][      100,00][       19,00][R:19]"}};
  faktura();
  radek("000100", "01", "Rám lešení", 2, 100, 19, 19);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typ);
    data.TypCenDph = c.typ;
    const QString page = vytiskni(31);
    EXPECT_EQ(between(page, QStringLiteral("Čís.karty"), QStringLiteral("[L:][][][][][][R:]")),
              (QStringList{kHlavickaOdprodeje, utf(c.radek)}));
  }
}

TEST_F(TiskFakturyOdprodeje, VatRowsNameTheConfiguredRatesOfTheInvoicesDate) {
  // The rate in the label depends on the invoice date: with 19 configured, 30 April 2004 still
  // prints 22%, and the next day prints 19%. Only the label changes; the base 300 and the tax 57
  // come from the header as stored. The reduced rows are expected to be absent for a base of 0 and
  // of -1, although d05 remains 5.
  struct Case {
    QDate dat;
    int zakladni;
    double z05;
    QStringList radky;
  } cases[] = {
      {QDate(2004, 4, 30), 19, 0,
       {utf("[L:Základ daně z přidané hodnoty sazba 22%][][][][      300,00][][R:]"),
        utf("[L:Částka daně z přidané hodnoty sazba 22%][][][][       57,00][][R:]")}},
      {QDate(2004, 5, 1), 19, 0,
       {utf("[L:Základ daně z přidané hodnoty sazba 19%][][][][      300,00][][R:]"),
        utf("[L:Částka daně z přidané hodnoty sazba 19%][][][][       57,00][][R:]")}},
      {QDate(2026, 12, 14), 21, -1,  // a rate configured otherwise; no reduced rows
       {utf("[L:Základ daně z přidané hodnoty sazba 21%][][][][      300,00][][R:]"),
        utf("[L:Částka daně z přidané hodnoty sazba 21%][][][][       57,00][][R:]")}}};
  // No item lines are added here: the summary is built from the header alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dat.toString().toStdString());
    db::Table t(data.database(), QStringLiteral("FAO"));
    ASSERT_TRUE(t.open());
    // The loop has no next() because remove() itself moves on to the following record. Old headers
    // must go, since each pass stores a new one under the same number and findKey() could
    // otherwise stop on an earlier one.
    for (t.first(); !t.eof();) ASSERT_TRUE(t.remove());
    data.SazbaDphZakladni = c.zakladni;
    Hlavicka h;
    h.dat = c.dat;
    h.z05 = c.z05;
    h.fhv = 0.35;
    faktura(h);
    const QString page = vytiskni(31);
    // The first row adds both bases even where the reduced rows are left out, so a base of -1
    // gives 299,00. The comparison ends before the final total, because cuh is still 462 and does
    // not follow the changed amounts.
    QStringList ocekavano{
        utf("[LT:Celková cena zboží bez daně z přidané hodnoty][T:][T:][T:][T:") +
        text::printfNumber("%12.2f", 300 + c.z05) + utf("][T:][RT:]")};
    ocekavano << c.radky << utf("[L:Haléřové vyrovnání][][][][        0,35][][R:]");
    EXPECT_EQ(between(page, utf("[LT:Celková cena zboží"), utf("[LB:*Celková částka")), ocekavano);
  }
}

TEST_F(TiskFakturyOdprodeje, QuantityDiscountsAndMissingFormsOfTheHeader) {
  Hlavicka h;
  h.fuh = "X";  // no such payment form: its row is left out
  h.fdo = "";   // no transport form: the box stays open
  faktura(h);
  radek("000100", "01", "Rám lešení", 2, 300, 57, 19, 12.5);
  const QString page = vytiskni(31);
  // The due date row is now directly followed by the item heading. The two rows left out also
  // carried the proforma and order numbers, so PF-3 and OBJ-7 are not printed either.
  EXPECT_EQ(between(page, utf("[L:][][L:Datum splatnosti:]"), QStringLiteral("Čís.karty")),
            QStringList{utf("[L:][][L:Datum splatnosti:][R:28.12.2026]")});
  // The single item line comes to 300 + 57 = 357, yet the total is 462,00: it is taken from the
  // header. The discount, in contrast, comes from the line's DOK_SLP.
  EXPECT_TRUE(page.contains(
      utf("[L:Celkem poskytnuté množstevní slevy od základních cen][][][][       12,50][][R:]\n"
        "[L:Celkem součet hodnoty fakturovaného zboží][][][][      462,00][][R:]\n")))
      << page.toStdString();
}

TEST_F(TiskFakturyOdprodeje, ALongInvoiceGoesOnUnderItsContinuationTitle) {
  faktura();
  for (int i = 0; i < 45; ++i) radek("000100", "01", "Rám lešení", 1, 150, 28.5, 19);
  vytiskni(31);
  ASSERT_EQ(posledni().pocetStran(), 2);
  const QStringList p1 = strana(0);
  // The first page closes with an item, a bottom border row and the continuation notice, in that
  // order.
  EXPECT_EQ(p1.mid(p1.size() - 3),
            (QStringList{utf("[L:000100/01][Rám lešení][1][  150,0000][      150,00][       28,50][R:19]"),
                         QStringLiteral("[LB:][B:][B:][B:][B:][B:][RB:]"),
                         utf("[LB:Pokračování na další staně][B:][B:][B:][B:][B:][RB:]")}));
  const QStringList p2 = strana(1);
  ASSERT_GE(p2.size(), 5);
  EXPECT_EQ(p2.mid(0, 4), (QStringList{utf("{1.0}Pokračování faktury 0000000042"), QString(),
                                       kPokracovaniHlavicky,
                                       utf("[L:000100/01][Rám lešení][1][  150,0000][      150,00][       28,50][R:19]")}));
  // Counts the item rows on both pages together, so an item lost or printed twice at the page
  // break changes the sum.
  EXPECT_EQ(p1.filter(utf("[Rám lešení]")).size() + p2.filter(utf("[Rám lešení]")).size(), 45);
  EXPECT_TRUE(p2.last().startsWith(utf("[Mirvane  Vytištěno dne ")));
}

TEST_F(TiskFakturyOdprodeje, DeliveryNoteAsPrinted) {
  // Every character half a point wide per point of size: names are cut
  // the same on every machine.
  report::setTextMeasure(std::make_shared<report::FixedMeasure>(0.5));
  faktura();
  radek("000100", "01", "Rám lešení", 2, 300, 57, 19);
  // The name is cut at a word boundary and only its first part is printed, with the space after
  // "do" still in the cell.
  radek("000200", "03", "Panel 120 s dlouhým názvem do dvou řádků", 3, 100, 5, 5);
  // SetUp() creates no card 000900. The line is still printed, with its price cell empty.
  radek("000900", "01", "Karta mezitím zrušená", 1, 10, 0.5, 5);
  const QString page = vytiskni(32);
  ASSERT_FALSE(page.isEmpty());
  const QStringList p = strana(0);
  EXPECT_EQ(p.mid(0, 2),
            (QStringList{QString(), utf("{1.0}*Dodací list - odprodej z pronájmu KALVORY*")}));
  EXPECT_EQ(between(page, QStringLiteral("[LT:Dodavatel:]"), QStringLiteral("[LT:Odběratel]")),
            kVlastnikOdprodeje);
  // The prices are those of the cards, 150 and 90 for one piece, not the 300 and 100 of the item
  // lines.
  EXPECT_EQ(between(page, QStringLiteral("[LT:Odběratel]"), QStringLiteral("[L:][][][][][][R:]")),
            (QStringList{utf("[LT:Odběratel][RT:][LT:Příjemce:][RT:]"),
                         utf("[L:][R:Stavby Novák s.r.o.][L:][R:Most přes Vltavu]"),
                         utf("[L:][R:Dlouhá 1][L:][R:Nábřeží 3]"),
                         utf("[LB:][RB:110 00 Praha][B:][RB:120 00 Praha 2]"),
                         utf("[LB~10:Čís.karty][B~10:Název zboží][B~10:][B~10:Kusy]"
                           "[B~10:Dop.prod.cena][B~10:Daň v %][RB:]"),
                         utf("[L:000100/01][Rám lešení][][2][  150,00][19][R:]"),
                         utf("[L:000200/03][Panel 120 s dlouhým názvem do ][][3][   90,00][5][R:]"),
                         utf("[L:000900/01][Karta mezitím zrušená][][1][][5][R:]")}));
  // 2 x 150 + 3 x 90: the missing card adds nothing.
  EXPECT_TRUE(page.contains(utf("[L:Celkový součet v doporučených cenách][][][][      570,00][][R:]\n")));
  EXPECT_EQ(between(page, QStringLiteral("[LB:][B:][B:][B:][B:][B:][RB:]")),
            (QStringList{QStringLiteral("[LB:][B:][B:][B:][B:][B:][RB:]"), QString(),
                         utf("[LRT:Zboží přijal, Razítko podpis][LRT:Zboží vydal, Razítko podpis]"),
                         utf("[LR:Dne :][R:Dne :]"), utf("[LR:][R:]"), utf("[LRB:][LRB:]"),
                         utf("[Quessa 1.31 Vytištěno dne 15.12.2026 v 10:11:12, vypracoval(a) Jan Novák]")}));
}

TEST_F(TiskFakturyOdprodeje, ALongDeliveryNoteRepeatsItsOwnHeading) {
  faktura();
  for (int i = 0; i < 50; ++i) radek("000200", "01", "Panel 120", 1, 90, 4.5, 5);
  vytiskni(32);
  // Fifty items are enough to pass one page; with fewer rows on the invoice or more room on the
  // page this count must still give exactly two.
  ASSERT_EQ(posledni().pocetStran(), 2);
  const QStringList p2 = strana(1);
  ASSERT_GE(p2.size(), 5);
  EXPECT_EQ(p2.mid(0, 4),
            (QStringList{utf("{1.0}Pokračování dodacího listu 0000000042"), QString(),
                         utf("[LRTB:Čís.karty][LRTB:Název zboží][LRTB:][LRTB:Kusy]"
                           "[LRTB:Dop.prod.cena][LRTB:Daň v %][LRTB:]"),
                         utf("[L:000200/01][Panel 120][][1][   90,00][5][R:]")}));
}

TEST_F(TiskFakturyOdprodeje, APartnerNotFoundStopsTheRunWithItsMessage) {
  // The order of the cases matters, because deleted rows are not put back. In the second pass EXP
  // and EXT are both empty and the payer's message is expected, so the payer is looked up before
  // the customer. With the cases swapped, the payer's message would appear in both passes.
  struct Case {
    const char* tabulka;
    const char* zprava;
  } cases[] = {{"EXP", "Nelzeleny údaje o odběrateli"}, {"EXT", "Nelzeleny údaje o plátci"}};
  faktura();
  radek("000100", "01", "Rám lešení", 2, 300, 57, 19);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tabulka);
    db::Table t(data.database(), QString::fromLatin1(c.tabulka));
    ASSERT_TRUE(t.open());
    for (t.first(); !t.eof();) ASSERT_TRUE(t.remove());
    for (int cislo : {31, 32}) {
      // Messages accumulate between runs; without clearing, the second print would find two texts
      // where exactly one is expected.
      ui::Messages::clearRecorded();
      EXPECT_TRUE(vytiskni(cislo).isEmpty());
      EXPECT_TRUE(posledni().zrusen);
      EXPECT_EQ(ui::Messages::texts(), QStringList{utf(c.zprava)});
    }
  }
}

}  // namespace
