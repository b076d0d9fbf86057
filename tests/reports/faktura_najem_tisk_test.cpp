// The printed rental invoices: the statement block of one card (with its
// continuation pages), the invoice to a customer (35) and the internal
// invoice (37) run to their text dumps and compared line by line: title,
// boxes, period line, a statement per card, totals, discount lines only
// with a discount, the VAT summary by the cut-off date, the internal total;
// and the prints that cannot build their data.

#include <gtest/gtest.h>

#include "platform/report/canvas.h"
#include "tests/reports/sestavy_fixture.h"

namespace {

QDate d(int day, int month, int year = 2026) { return QDate(year, month, day); }

const QString kHlavickaVypisu = QString::fromUtf8(
    "[~10:Dne][~10:Doklad][~10:Typ dokladu][~10:Pohyb][~10:Stav][~10:Od data do data][~10:Dní]"
    "[~10:Cena/kus/den][~10:Půjčeno][~10:Celkem][~10:Man.náklady]\n");
// The frame card's statement for March with handling costs.
const QString kRadkyRamu = QString::fromUtf8(
    "[01.03.2026][][Stav účtu][][10][tj od28.02 do 05.03.2026][5][    2,00][10][  100,00]\n"
    "[05.03.2026][0000000002][Zápůjčka][4][14][tj od05.03 do 20.03.2026][15][    2,00][14]"
    "[  420,00][  200,00]\n"
    "[20.03.2026][0000000003][Vratka][-6][8][tj od20.03 do 31.03.2026][11][    2,00][8]"
    "[  176,00][  300,00]\n"
    "[31.03.2026][][Stav účtu][][8]\n");
const QString kVypisPanelu = QString::fromUtf8(
    "[01.03.2026][][Stav účtu][][0][tj od01.03 do 10.03.2026][9][    3,00][0][    0,00]\n"
    "[10.03.2026][0000000004][Zápůjčka][5][5][tj od10.03 do 31.03.2026][21][    3,00][5]"
    "[  315,00]\n"
    "[31.03.2026][][Stav účtu][][5]\n");
// The signatures' block that closes both invoices.
const QString kPodpisy = QString::fromUtf8(
    "[L:Za zhotovitele:][R:Petr Kos][Za objednatele][R:Ing. Malý]\n"
    "[L:Telefon:][R:545 000 111][Telefon][R:777 111 222]\n"
    "[L:Fax:][R:][Fax][R:]\n"
    "[L:E mail][R:][E mail][R:]\n"
    "[L:Razítko a podpis][R:][Razítko a podpis][R:]\n"
    "[L:][R:][][R:]\n"
    "[L:][R:][][R:]\n"
    "[L:Datum :][R:31.03.2026][Datum:][R:]\n"
    "[LB:][RB:][B:][RB:]\n");

class TiskFakturyNajemTest : public SestavyFixture {
 protected:
  // The frame card 000100 (12.5 kg, 2.00 a day on price list "C", handling
  // 4 a kg): 10 pieces on the site since 20.2., 4 more lent on 5.3., 6
  // back on 20.3.; the panel 000200 (20 kg, 3.00 a day) lent on 10.3. by a
  // loan that charges no handling.
  void SetUp() override {
    SestavyFixture::SetUp();
    card("000100", "Rám lešení", 12.5, 2.0);
    card("000200", "Panel 120", 20, 3.0);
    setFields("SOR", {"000100"}, {{"SOR_SKU", "S01"}});
    setFields("SOR", {"000200"}, {{"SOR_SKU", "S01"}});
    put("SSK", {{"SSK_SKU", "S01"}, {"SSK_CMN", 4.0}});
    put("FUH", {{"FUH_FUH", "1"}, {"FUH_NAC", "Hotově"}});
    put("FUH", {{"FUH_FUH", "2"}, {"FUH_NAC", "Převodem"}});
    setFields("EXP", {"0000001", "001"},
              {{"POS_KO1", "Ing. Malý"}, {"POS_TE1", "777 111 222"}, {"POS_ZAK", " Z-44 "},
               {"POS_PO1", "PO-9"}});
    {
      db::Table vla(data.database(), QStringLiteral("VLA"));
      ASSERT_TRUE(vla.open());
      vla.first();
      vla.edit();
      vla["VLA_JME"] = QStringLiteral("Petr Kos");
      vla["VLA_TEL"] = QStringLiteral("545 000 111");
      ASSERT_TRUE(vla.post());
    }
    header("PUJ", "0000000001", "0000001", "001", d(20, 2), "C", true);
    header("PUJ", "0000000002", "0000001", "001", d(5, 3), "C", true);
    header("VRA", "0000000003", "0000001", "001", d(20, 3), "C", true);
    header("PUJ", "0000000004", "0000001", "001", d(10, 3), "C", false);
    zap("0000001", "001", "000100", "0000000001", "001", 10);
    zap("0000001", "001", "000100", "0000000002", "001", 4);
    zap("0000001", "001", "000100", "0000000003", "002", -6);
    zap("0000001", "001", "000200", "0000000004", "001", 5);
  }

  // The statement of one card drawn on a canvas of its own after radkyPred
  // lines of 8 points; s receives the sum the statement returns.
  QString statement(const char* kav, bool interni, int radkyPred = 0, double* s = nullptr) {
    EXPECT_TRUE(pujc.GetHist(ext, pos));
    data.HistoriePujcky.open();
    report::Canvas c;
    c.setFont(QStringLiteral("Ariel CE"), 8);
    for (int i = 0; i < radkyPred; ++i) c.println(QStringLiteral("x"));
    const QString k = QString::fromLatin1(kav);
    const double v =
        interni ? ses.FakturaKartaIntTisk(c, k, d(1, 3), d(31, 3), QStringLiteral("C"), ext, pos)
                : ses.FakturaKartaTisk(c, k, d(1, 3), d(31, 3), QStringLiteral("C"), ext, pos);
    if (s) *s = v;
    QString dump = report::textDump(c.document());
    dump.remove(QStringLiteral("x\n"));
    return dump;
  }

  // A card of the group S01 lent to the site by the loan pujcka and partly
  // returned by the return vratka, both on price list "C" with handling.
  void pujckaAVratka(const char* kav, const char* nazev, double hmotnost, double cena,
                     const char* pujcka, QDate dne, double kusy, const char* vratka,
                     QDate vraceno, double zpet) {
    card(kav, nazev, hmotnost, cena);
    setFields("SOR", {kav}, {{"SOR_SKU", "S01"}});
    header("PUJ", pujcka, "0000001", "001", dne, "C", true);
    header("VRA", vratka, "0000001", "001", vraceno, "C", true);
    zap("0000001", "001", kav, pujcka, "001", kusy);
    zap("0000001", "001", kav, vratka, "002", -zpet);
  }

  using Pole = std::vector<std::pair<const char*, QVariant>>;
  // A rental invoice of March for the site, computed and stored, with the
  // report parameters set as its overview sets them; the header table
  // stands on it.
  db::Table& invoice(bool interni, const Pole& zmeny = {}) {
    db::Table& h = interni ? pujc.ffFakNajemInt : pujc.ffFakNajem;
    EXPECT_TRUE(TData::OpenTable(h, QStringLiteral("DO1")));
    h.append();
    Pole p = {{"HLA_DO1", interni ? "7" : "25"}, {"HLA_DAT", d(31, 3)}, {"HLA_DVS", d(31, 3)},
              {"HLA_DZP", d(31, 3)},  {"HLA_DSP", d(14, 4)}, {"HLA_ODD", d(1, 3)},
              {"HLA_DOD", d(31, 3)},  {"HLA_ODB", ext},      {"HLA_ODP", pos},
              {"HLA_CEN", "C"},       {"HLA_FUH", "1"},      {"HLA_SLE", 10.0},
              {"HLA_MAN", true},      {"HLA_DO2", "OBJ-7"}};
    for (const auto& z : zmeny) p.push_back(z);
    for (const auto& [f, v] : p) h[f] = v;
    const double sleva = h["HLA_SLE"].asFloat();
    if (interni) ses.FakturaNajemInt(ext, pos, d(1, 3), d(31, 3), sleva, "C");
    else ses.FakturaNajem(ext, pos, d(1, 3), d(31, 3), sleva, "C");
    EXPECT_TRUE(h.post()) << h.lastError().toStdString();
    ses.DatumOd = h["HLA_ODD"].asDate();
    ses.DatumDo = h["HLA_DOD"].asDate();
    ses.KodOdb = h["HLA_ODB"].asString();
    ses.KodPob = h["HLA_ODP"].asString();
    ses.Cenik = h["HLA_CEN"].asString();
    ses.ManipNaklady = h["HLA_MAN"].asBoolean();
    ui::Messages::clearRecorded();
    return h;
  }
  // A field of the stored header changed.
  void change(db::Table& h, const Pole& zmeny) {
    h.edit();
    for (const auto& [f, v] : zmeny) h[f] = v;
    ASSERT_TRUE(h.post());
  }
};

// ---------------------------------------------------------------- statement

TEST_F(TiskFakturyNajemTest, StatementOfOneCard) {
  // The card 000300 was lent 2 on 5.3. and 3 came back on 10.3.: the
  // return leaves the balance below 0 and is charged no handling, as the
  // invoice charges it, so that the statements add up to the invoice.
  pujckaAVratka("000300", "Stojka", 10, 1.0, "0000000005", d(5, 3), 2, "0000000006", d(10, 3), 3);
  QString bezManipulace = kRadkyRamu;
  bezManipulace.replace(QStringLiteral("[  200,00]"), QString())
      .replace(QStringLiteral("[  300,00]"), QString());
  QString interniHlavicka = kHlavickaVypisu;
  interniHlavicka.replace(QString::fromUtf8("Man.náklady"), QString::fromUtf8("Manip.náklady"));
  struct Case {
    const char* name;
    const char* kav;
    bool interni, manipulace;
    QString expected;
  } cases[] = {
      {"external with handling costs", "000100", false, true,
       QString::fromUtf8("\n[Položka][000100][Rám lešení, 12,5 Kg/Mj]\n") + kHlavickaVypisu +
           kRadkyRamu},
      {"external without handling costs", "000100", false, false,
       QString::fromUtf8("\n[Položka][000100][Rám lešení]\n") + kHlavickaVypisu + bezManipulace},
      {"internal: no weight, its own heading", "000100", true, true,
       QString::fromUtf8("\n[Položka][000100][Rám lešení]\n") + interniHlavicka + kRadkyRamu},
      {"more returned than lent", "000300", false, true,
       QString::fromUtf8("\n[Položka][000300][Stojka, 10 Kg/Mj]\n") + kHlavickaVypisu +
           QString::fromUtf8(
               "[01.03.2026][][Stav účtu][][0][tj od01.03 do 05.03.2026][4][    1,00][0][    0,00]\n"
               "[05.03.2026][0000000005][Zápůjčka][2][2][tj od05.03 do 10.03.2026][5][    1,00][2]"
               "[   10,00][   80,00]\n"
               "[10.03.2026][0000000006][Vratka][-3][-1][tj od10.03 do 31.03.2026][21][    1,00][-1]"
               "[  -21,00]\n"
               "[31.03.2026][][Stav účtu][][-1]\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ses.ManipNaklady = c.manipulace;
    ses.DatumOd = d(1, 3);
    double soucet = 0;
    EXPECT_EQ(statement(c.kav, c.interni, 0, &soucet), QStringLiteral("=== page 1 ===\n") + c.expected);
    // The statement adds up to the rent and handling the charge takes.
    double najem = 0, manipulace = 0;
    ses.FakturaKarta(QString::fromLatin1(c.kav), QStringLiteral("C"), d(1, 3), d(31, 3), ext, pos,
                     najem, manipulace);
    EXPECT_DOUBLE_EQ(soucet, najem + manipulace);
  }
  // The charge of the card with more returned than lent says so, once.
  ASSERT_EQ(ui::Messages::texts().size(), 1);
  EXPECT_TRUE(ui::Messages::texts()[0].contains(QStringLiteral("karta 000300")));
}

// Every value of a statement stands in its own cell: measured in the
// printed font, no text is wider than its cell less the margins, so the
// document number never runs into the kind and the balance never into the
// interval ("0000000001Zápůjčka", "40tj od18.11").
TEST_F(TiskFakturyNajemTest, StatementCellsHoldTheirValues) {
  // Long values of every column: ten-digit numbers, four-digit balances,
  // the widest dates, prices and amounts of thousands.
  pujckaAVratka("000400", "Nosník mostní HEB 300", 125.5, 45.5, "0000009998", d(18, 3), 4800,
                "0000009999", d(28, 3), 1200);

  ses.ManipNaklady = true;
  ses.DatumOd = d(1, 3);
  for (bool interni : {false, true}) {
    SCOPED_TRACE(interni ? "internal" : "external");
    ASSERT_TRUE(pujc.GetHist(ext, pos));
    data.HistoriePujcky.open();
    report::Canvas c;
    for (const char* kav : {"000100", "000400"})
      interni ? ses.FakturaKartaIntTisk(c, QString::fromLatin1(kav), d(1, 3), d(31, 3),
                                        QStringLiteral("C"), ext, pos)
              : ses.FakturaKartaTisk(c, QString::fromLatin1(kav), d(1, 3), d(31, 3),
                                     QStringLiteral("C"), ext, pos);
    const report::Document doc = c.take();
    int cells = 0;
    for (const report::Page& page : doc.pages)
      for (const report::Item& it : page.items) {
        if (it.kind != report::Item::Kind::Cell || it.text.isEmpty()) continue;
        ++cells;
        const double sirka = report::textMeasure().width(doc.fonts[size_t(it.font)], it.text);
        EXPECT_LE(sirka, it.w - 2 * it.margin)
            << "\"" << it.text.toStdString() << "\" in a cell of " << it.w << " cm";
      }
    EXPECT_GT(cells, 40);
    const QString text = report::textDump(doc);
    EXPECT_TRUE(text.contains(QString::fromUtf8(
        "[18.03.2026][0000009998][Zápůjčka][4800][4800][tj od18.03 do 28.03.2026][10]")))
        << text.toStdString();
  }
}

TEST_F(TiskFakturyNajemTest, StatementContinuesOnTheNextPage) {
  invoice(false);
  ses.ManipNaklady = true;
  ses.DatumOd = d(1, 3);
  const QString dalsi = QString::fromUtf8(
      "[Strana 1, Pokračování na další staně]\n"
      "=== page 2 ===\n"
      "{1.0}Pokračování faktury 25\n"
      "\n"
      "\n");
  struct Case {
    const char* name;
    int radky;
    QString expected;
  } cases[] = {
      // Fewer than 10 lines left before a movement: the movement opens page 2.
      {"before a movement", 69,
       QString::fromUtf8("=== page 1 ===\n\n[Položka][000100][Rám lešení, 12,5 Kg/Mj]\n") +
           kHlavickaVypisu + kRadkyRamu.section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\n') +
           dalsi + kRadkyRamu.section(QLatin1Char('\n'), 1)},
      // Fewer than 5 lines left: the whole block goes to page 2.
      {"before the item line", 78,
       // No columns are set yet on this page: the line runs free.
       QString::fromUtf8("=== page 1 ===\n\n"
                         "Strana 1, Pokračování na další staně\n"
                         "=== page 2 ===\n"
                         "{1.0}Pokračování faktury 25\n\n\n") +
           QString::fromUtf8("[Položka][000100][Rám lešení, 12,5 Kg/Mj]\n") + kHlavickaVypisu +
           kRadkyRamu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(statement("000100", false, c.radky), c.expected);
  }
}

// ---------------------------------------------------------------- 35

TEST_F(TiskFakturyNajemTest, InvoiceAsPrinted) {
  db::Table& h = invoice(false);
  const Values stored = rowValues(h);
  const QString expected =
      QStringLiteral("=== page 1 ===\n\n\n") +
      QString::fromUtf8(
          "{1.0}*Daňový doklad - Faktura KALVORY*\n"
          "[LT:Dodavatel:][T:IČO:][RT:12345678][T:Faktura číslo][RT:25]\n"
          "[L:Kalvory a.s.][DIČ:][R:CZ12345678][T:Název banky:][RT:Banka]\n"
          "[L:Nádražní 5][][R:][T:Číslo ban.účtu:][RT:123-456/0100]\n"
          "[L:602 00 Brno][][][LB:Konst.symbol:][RB:0308]\n"
          "[LB:OR KS Brno B 1][B:][B:][B:][RB:]\n"
          "[L:Příjemce:][R:][Odběratel][][IČO:][R:87654321]\n"
          "[L:][R:Most přes Vltavu][][][DIČ:][R:CZ87654321]\n"
          "[L:][R:Nábřeží 3][][][][R:]\n"
          "[LB:120 00][B:Praha 2][L:][Stavby Novák s.r.o.][][R:]\n"
          "[L:Datum vystavení:][31.03.2026][L:][R:Dlouhá 1]\n"
          "[L:Dat.usk.zdaň.plnění:][31.03.2026][L:110 00][R:Praha]\n"
          "[L:Datum splatnosti:][14.04.2026][L:][R:]\n"
          "[LB:Forma úhrady:][RB:Hotově][B:Objednávka][RB:OBJ-7]\n"
          "\n"
          "[Fakturujeme Vám pronájem bednění a lešení za období od 01.03.2026 do 31.03.2026 dle "
          "rozpisu.]\n"
          "\n"
          "[Položka][000100][Rám lešení, 12,5 Kg/Mj]\n") +
      kHlavickaVypisu + kRadkyRamu +
      QString::fromUtf8("[Položka][000200][Panel 120, 20 Kg/Mj]\n") + kHlavickaVypisu +
      kVypisPanelu +
      QString::fromUtf8(
          "\n"
          "\n"
          "[Celkem základní cena pronájmu bez slev][][][][     1511,00]\n"
          "[Sleva v %][][][][       10,00]\n"
          "[Celkem fakturovaná cena pronájmu bez DPH ][][][][     1359,90]\n") +
      QString(4, QLatin1Char('\n')) +  // padding: the summary stands at the foot of the page
      QString::fromUtf8(
          "[LT:Celková cena pronájmu bez daně z přidané hodnoty][T:][T:][T:][T:     1359,90][T:]"
          "[RT:]\n"
          "[L:Základ daně z přidané hodnoty sazba 19%][][][][     1359,90][][R:]\n"
          "[L:Částka daně z přidané hodnoty sazba 19%][][][][      258,40][][R:]\n"
          "[L:Haléřové vyrovnání][][][][       -0,30][][R:]\n"
          "[LB:*Celková částka zboží k úhradě*][B:][B:][B:][B:*     1618,00*][B:][RB:]\n") +
      kPodpisy;
  EXPECT_EQ(vytiskni(35), expected);
  EXPECT_TRUE(ui::Messages::texts().isEmpty()) << ui::Messages::texts().join("|").toStdString();
  EXPECT_EQ(posledni().pocetStran(), 1);
  // The print writes nothing and leaves the header where it stood.
  EXPECT_EQ(h.state(), db::Dataset::State::Browse);
  EXPECT_EQ(h["HLA_DO1"].asString(), QStringLiteral("25"));
  EXPECT_EQ(rowValues(h), stored);
}

TEST_F(TiskFakturyNajemTest, TotalsAndVatSummaryFollowTheHeader) {
  struct Case {
    const char* name;
    Pole header;
    Pole poVypoctu;  // set by hand after the computation
    QStringList present, absent;
  } cases[] = {
      {"no discount, paid by transfer",
       {{"HLA_SLE", 0.0}, {"HLA_FUH", "2"}},
       {},
       {"[Celkem fakturovaná cena pronájmu bez DPH ][][][][     1511,00]",
        "[L:Částka daně z přidané hodnoty sazba 19%][][][][      287,10][][R:]",
        "[LB:*Celková částka zboží k úhradě*][B:][B:][B:][B:*     1798,10*][B:][RB:]",
        "[LB:Forma úhrady:][RB:Převodem][B:Objednávka][RB:OBJ-7]"},
       {"bez slev", "Sleva v %", "Haléřové vyrovnání", "sazba 5%"}},
      {"dated on the last day of the old rate",
       {{"HLA_DAT", d(30, 4, 2004)}},
       {},
       {"[L:Základ daně z přidané hodnoty sazba 22%][][][][     1359,90][][R:]",
        "[L:Částka daně z přidané hodnoty sazba 22%][][][][      299,20][][R:]",
        "[L:Haléřové vyrovnání][][][][       -0,10][][R:]"},
       {"sazba 19%"}},
      {"dated on the first day of the new rate",
       {{"HLA_DAT", d(1, 5, 2004)}},
       {},
       {"[L:Základ daně z přidané hodnoty sazba 19%][][][][     1359,90][][R:]"},
       {"sazba 22%"}},
      {"a reduced-rate base",
       {},
       {{"HLA_Z05", 100.0}, {"HLA_D05", 5.0}},
       {"[Celkem fakturovaná cena pronájmu bez DPH ][][][][     1459,90]",
        "[L:Základ daně z přidané hodnoty sazba 5%][][][][      100,00][][R:]",
        "[L:Částka daně z přidané hodnoty sazba 5%][][][][        5,00][][R:]",
        "[LB:*Celková částka zboží k úhradě*][B:][B:][B:][B:*     1723,00*][B:][RB:]"},
       {}},
      {"a payment form that is not listed",
       {{"HLA_FUH", "9"}},
       {},
       {"[L:Datum splatnosti:][14.04.2026][L:][R:]"},
       {"Forma úhrady:", "Haléřové vyrovnání"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db::Table& h = invoice(false, c.header);
    if (!c.poVypoctu.empty()) change(h, c.poVypoctu);
    const QString text = vytiskni(35);
    for (const QString& s : c.present) EXPECT_TRUE(text.contains(s + QLatin1Char('\n'))) << s.toStdString() << "\n" << text.toStdString();
    for (const QString& s : c.absent) EXPECT_FALSE(text.contains(s)) << s.toStdString();
    ASSERT_TRUE(h.remove());
  }
}

// The VAT summary names the rates of the settings: the computation takes
// the standard rate 21 (and a reduced base is labelled 12), the previous
// rate stays for an invoice of its time.
TEST_F(TiskFakturyNajemTest, VatSummaryNamesTheConfiguredRates) {
  data.SazbaDphZakladni = 21;
  data.SazbaDphSnizena = 12;
  data.SazbaDphZakladniStara = 22;
  data.SazbaDphSnizenaStara = 5;
  struct Case {
    const char* name;
    Pole header;
    QStringList present, absent;
  } cases[] = {
      {"current rates",
       {},
       {"[L:Základ daně z přidané hodnoty sazba 21%][][][][     1359,90][][R:]",
        "[L:Částka daně z přidané hodnoty sazba 21%][][][][      285,60][][R:]",
        "[L:Základ daně z přidané hodnoty sazba 12%][][][][      100,00][][R:]",
        "[L:Částka daně z přidané hodnoty sazba 12%][][][][       12,00][][R:]"},
       {"sazba 19%", "sazba 5%"}},
      {"previous rates",
       {{"HLA_DAT", d(30, 4, 2004)}},
       {"[L:Základ daně z přidané hodnoty sazba 22%][][][][     1359,90][][R:]",
        "[L:Základ daně z přidané hodnoty sazba 5%][][][][      100,00][][R:]"},
       {"sazba 21%", "sazba 12%"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db::Table& h = invoice(false, c.header);
    change(h, {{"HLA_Z05", 100.0}, {"HLA_D05", 12.0}});
    const QString text = vytiskni(35);
    for (const QString& s : c.present)
      EXPECT_TRUE(text.contains(s + QLatin1Char('\n'))) << s.toStdString() << "\n" << text.toStdString();
    for (const QString& s : c.absent) EXPECT_FALSE(text.contains(s)) << s.toStdString();
    ASSERT_TRUE(h.remove());
  }
}

TEST_F(TiskFakturyNajemTest, StatementsBreakThePageNotesAndStandardTextFollow) {
  // Twelve more cards lent one piece each on 2.3.: the statements run onto
  // a second page. Extra loans of the first of them move where page 1
  // ends: inside a statement (before a movement) or between two cards.
  for (int i = 1; i <= 12; ++i) {
    const QByteArray kav = QByteArray::number(300000 + i);
    card(kav.constData(), "Stojka", 1.0, 1.0);
    zap("0000001", "001", kav.constData(), "0000000005", "001", 1);
  }
  header("PUJ", "0000000005", "0000001", "001", d(2, 3), "C", false);
  notes("25", {"Splatné do 14 dnů", "Děkujeme"});
  standardText("002", 8, {"  Faktura slouží jako daňový doklad.  "});
  const QString strana = QString::fromUtf8("[Strana 1, Pokračování na další staně]");
  const QString titulek = QString::fromUtf8("{1.0}Pokračování faktury 25");
  struct Case {
    const char* name;
    int loans;           // extra loans of the card 300001
    QStringList konec;   // the last lines of page 1
    QStringList zacatek;  // the first lines of page 2
    const char* celkem;  // the invoiced base
    int stran;
  } cases[] = {
      {"inside a statement", 0,
       {QString::fromUtf8("[01.03.2026][][Stav účtu][][0][tj od01.03 do 02.03.2026][1][    1,00][0]"
                          "[    0,00]"),
        strana},
       {titulek, QString(), QString(),
        QString::fromUtf8("[02.03.2026][0000000005][Zápůjčka][1][1][tj od02.03 do 31.03.2026][29]"
                          "[    1,00][1][   29,00]")},
       "     1673,10", 2},
      {"between two cards", 3,
       {QString::fromUtf8("[31.03.2026][][Stav účtu][][1]"), QString(), strana},
       {titulek, QString(), QString(), QString::fromUtf8("[Položka][300006][Stojka, 1 Kg/Mj]")},
       // The standard text does not fit under the notes: it goes on page 3.
       "     1743,30", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int k = 1; k <= c.loans; ++k) {
      const QByteArray dok = QByteArray::number(10 + k).rightJustified(10, '0');
      header("PUJ", dok.constData(), "0000001", "001", d(3 + k, 3), "C", false);
      zap("0000001", "001", "300001", dok.constData(), "001", 1);
    }
    db::Table& h = invoice(false);
    const QString text = vytiskni(35);
    ASSERT_EQ(posledni().pocetStran(), c.stran) << text.toStdString();
    QStringList p1 = posledni().strana(0).split(QLatin1Char('\n'));
    p1.removeLast();
    const QStringList p2 = posledni().strana(1).split(QLatin1Char('\n'));
    EXPECT_EQ(p1.mid(p1.size() - c.konec.size()), c.konec);
    EXPECT_EQ(p2.mid(0, c.zacatek.size()), c.zacatek);
    // Every card charged has its statement; the totals, the notes and the
    // standard text follow on the last page.
    EXPECT_EQ(text.count(QString::fromUtf8("[Položka]")), 14);
    EXPECT_EQ(between(posledni().strana(1), QString::fromUtf8("Celkem fakturovaná"),
                      QString::fromUtf8("Děkujeme")),
              (QStringList{QString::fromUtf8("[Celkem fakturovaná cena pronájmu bez DPH ][][][][") +
                               QLatin1String(c.celkem) + QLatin1Char(']'),
                           QString(), QString::fromUtf8("[][Splatné do 14 dnů]")}));
    // On a page of its own the text has no columns: it starts at the margin.
    const QString posledniStrana = posledni().strana(c.stran - 1);
    const QString standardni = QString::fromUtf8(c.stran == 3
                                                     ? "\nFaktura slouží jako daňový doklad.\n"
                                                     : "\n[Faktura slouží jako daňový doklad.]\n");
    EXPECT_TRUE(posledniStrana.contains(standardni + QString::fromUtf8("\n[LT:Celková cena pronájmu")))
        << posledniStrana.toStdString();
    if (c.stran == 3) {
      EXPECT_TRUE(posledni().strana(1).endsWith(
          QString::fromUtf8("\n[Strana 2,pokračování na další staně]\n")));
      EXPECT_TRUE(posledniStrana.startsWith(QStringLiteral("\n\n{1.0}Pokračování faktury 25\n")));
    }
    ASSERT_TRUE(h.remove());
  }
}

TEST_F(TiskFakturyNajemTest, TitlesByUserRequestType) {
  struct Case {
    int urt;
    QString title;   // the first printed line ("" none)
    QString period;  // the period line ("" none)
  } cases[] = {
      {1, QString(),
       QString::fromUtf8("[Fakturujeme Vám pronájem bednění a lešení za období od 01.03.2026 do "
                         "31.03.2026 dle rozpisu.]")},
      {2, QString::fromUtf8("{1.0}*Daňový doklad - Faktura Kalvory a.s., divize 6 bednění*"),
       QString::fromUtf8("[Fakturujeme Vám pronájem bednění a lešení")},
      {4, QString::fromUtf8("{1.0}*Daňový doklad - Faktura Kalvory a.s., divize 4 *"),
       QString::fromUtf8("[Fakturujeme Vám za pronájem mostního materiálu za období od 01.03.2026 "
                         "do 31.03.2026 dle rozpisu.]")},
      {7, QString(), QString()},
  };
  invoice(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.urt);
    data.UserRequestType = c.urt;
    const QString page = vytiskni(35);
    const QStringList lines = page.split(QLatin1Char('\n'));
    if (c.title.isEmpty()) {
      EXPECT_TRUE(lines.value(2).startsWith(QString::fromUtf8("[LT:Dodavatel:]"))) << page.toStdString();
    } else {
      EXPECT_EQ(lines.value(3), c.title);
    }
    if (c.period.isEmpty()) {
      EXPECT_FALSE(page.contains(QString::fromUtf8("Fakturujeme")));
    } else {
      EXPECT_TRUE(page.contains(c.period)) << page.toStdString();
    }
  }
}

// ---------------------------------------------------------------- 37

TEST_F(TiskFakturyNajemTest, InternalInvoiceAsPrinted) {
  db::Table& h = invoice(true);
  const Values stored = rowValues(h);
  const QString expected =
      QStringLiteral("=== page 1 ===\n\n\n") +
      QString::fromUtf8(
          "{1.0}*KALVORY*\n"
          "{1.0}Kalvory a.s.\n"
          "{1.0}Nádražní 5 Brno 602 00\n"
          "{1.0}IČ 12345678\n"
          "[][VNITROPODNIKOVÁ FAKTURA Č: 7]\n"
          "\n"
          "[LRT:Zhotovitel:][RT:Objednatel:]\n"
          "[L:Název][R:Kalvory a.s.][Název][R:Most přes Vltavu]\n"
          "[L:][R:Nádražní 5][][R:Nábřeží 3]\n"
          "[L:][R:][][R:]\n"
          "[L:Vyřizuje:][R:Petr Kos][Vyřizuje][R:Ing. Malý]\n"
          "[L:Telefon:][R:545 000 111][Telefon][R:777 111 222]\n"
          "[L:Fax:][R:][Fax][R:]\n"
          "[L:E mail][R:][E mail][R:]\n"
          "[LB:][RB:][B:][RB:]\n"
          "\n"
          "[Fakturujeme Vám pronájem bednění a lešení za období od 01.03.2026 do 31.03.2026 dle "
          "rozpisu.]\n"
          "\n"
          "[Položka][000100][Rám lešení]\n") +
      QString(kHlavickaVypisu).replace(QString::fromUtf8("Man.náklady"),
                                       QString::fromUtf8("Manip.náklady")) +
      kRadkyRamu + QString::fromUtf8("[Položka][000200][Panel 120]\n") +
      QString(kHlavickaVypisu).replace(QString::fromUtf8("Man.náklady"),
                                       QString::fromUtf8("Manip.náklady")) +
      kVypisPanelu +
      QString::fromUtf8(
          "\n"
          "\n"
          "[Celkem základní cena pronájmu bez slev][][][][     1011,00]\n"
          "[Celkem základní cena manipulace bez slev][][][][      500,00]\n"
          "[Sleva v %][][][][       10,00]\n") +
      QString(6, QLatin1Char('\n')) +  // the page check and the padding
      QString::fromUtf8(
          "[LT~10:][T~10:][T~10:][T~10:][T~10:][T~10:][RT~10:]\n"
          "[L~10:Úhrnná částka faktury v Kč ][~10:][~10:][~10:][~10:     1360,00][~10:][R~10:]\n"
          "[LB~10:][B~10:][B~10:][B~10:][B~10:][B~10:][RB~10:]\n") +
      kPodpisy;
  EXPECT_EQ(vytiskni(37), expected);

  EXPECT_TRUE(ui::Messages::texts().isEmpty()) << ui::Messages::texts().join("|").toStdString();
  // The printed total is the stored one, and the print stored nothing.
  EXPECT_DOUBLE_EQ(h["HLA_CUH"].asFloat(), 1360.0);
  EXPECT_NEAR(h["HLA_FHV"].asFloat(), 0.1, 1e-9);
  EXPECT_EQ(rowValues(h), stored);
}

TEST_F(TiskFakturyNajemTest, InternalTotalsAndHeadOfficeLines) {
  data.CentralaAdresa = QString::fromUtf8("Dlouhá 7, Brno");
  data.CentralaRegistrace = QStringLiteral("OR KS Brno B 12");
  data.OrgPrvekDivize6 = QStringLiteral("6100");
  data.OrgPrvekDivize4 = QStringLiteral("4200");
  struct Case {
    const char* name;
    int urt;
    Pole header;
    QStringList present, absent;
  } cases[] = {
      {"no discount, handling costs", 0, {{"HLA_SLE", 0.0}},
       {"[Celkem cena pronájmu ][][][][     1011,00]", "[Celkem cena manipulace ][][][][      500,00]",
        "[~10:     1511,00]"},
       {"bez slev", "Sleva v %", "Divize", "centrála"}},
      {"neither discount nor handling costs", 0, {{"HLA_SLE", 0.0}, {"HLA_MAN", false}},
       {"[~10:     1011,00]"},
       {"Celkem cena", "Celkem základní", "Kg/Mj"}},
      {"head office of division 6", 2, {},
       {"{1.0}Kalvory a.s. centrála", "{1.0}Dlouhá 7, Brno", "{1.0}OR KS Brno B 12",
        "[LR:Divize 6][R:Most přes Vltavu]", "[LR:Organizační prvek č: 6100][R:Organizační prvek č:Z-44/PO-9]",
        "[LR:Objekt:][R:Objekt:]"},
       {"IČ 12345678"}},
      {"logo and division 6", 3, {},
       {"{1.0}IČ 12345678", "[LR:Organizační prvek č: 6100]"}, {"centrála"}},
      {"head office of division 4", 4, {},
       {"{1.0}Kalvory a.s. centrála", "[LR:Divize 4][R:Most přes Vltavu]",
        "[LR:Organizační prvek č: 4200]", "Fakturujeme Vám za pronájem mostního materiálu"},
       {"6100"}},
      {"no issuer block", 1, {}, {"{1.0}*KALVORY*"}, {"IČ 12345678", "Divize", "centrála"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    data.UserRequestType = c.urt;
    db::Table& h = invoice(true, c.header);
    const QString text = vytiskni(37);
    for (const QString& s : c.present) EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    for (const QString& s : c.absent) EXPECT_FALSE(text.contains(s)) << s.toStdString();
    ASSERT_TRUE(h.remove());
  }
}

// ---------------------------------------------------------------- failures

TEST_F(TiskFakturyNajemTest, PrintThatCannotBuildItsDataShowsWhy) {
  struct Case {
    const char* name;
    int report;
    std::function<void()> prepare;
    QString message;
  } cases[] = {
      {"customer missing", 35, [&] { ses.KodOdb = QStringLiteral("0000009"); },
       QString::fromUtf8("Nelzeleny údaje o plátci")},
      {"site missing", 37, [&] { ses.KodPob = QStringLiteral("009"); },
       QString::fromUtf8("Nelzeleny údaje o odběrateli")},
      {"no period", 35, [&] { ses.DatumOd = QDate(); },
       QString::fromUtf8("Faktura nemá zadané fakturované období")},
      {"no invoice", 37, [&] { TData::CloseTable(pujc.ffFakNajemInt); },
       QString::fromUtf8("Faktura k tisku není vybrána")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    invoice(c.report == 37);
    c.prepare();
    EXPECT_EQ(vytiskni(c.report), QString());  // nothing goes out, not even an empty page
    EXPECT_EQ(ui::Messages::texts(), QStringList{c.message});
    TData::CloseTable(pujc.ffFakNajem);
    TData::CloseTable(pujc.ffFakNajemInt);
    for (const char* key : {"FAN", "FAI"}) {
      db::Table t(data.database(), QString::fromLatin1(key));
      ASSERT_TRUE(t.open());
      for (t.first(); !t.eof();) ASSERT_TRUE(t.remove());
    }
  }
}


}  // namespace
