// The printed credit note (10) and the confirmation of its receipt (9), run
// to their text dumps and compared: boxes, item and reduction lines, the
// totals and VAT summary with the rate labels of the document's date, the
// page break, the footer, and the runs that stop with their message.

#include <gtest/gtest.h>

#include "platform/report/canvas.h"
#include "tests/reports/sestavy_fixture.h"

namespace {

const QString kVlastnik = vlastnikTisk("Dodavatel:", "Dobropis číslo", "0000000012");
// The two dates belong to HLA_DZP and HLA_DSP as dobropis sets them; a change there has to be made
// here too.
const QString kPartner = partnerTisk("Odběratel") +
                         QString::fromUtf8(
                             "[L:110 00][Praha][L:Dat.usk.zdaň.plnění:][R:13.12.2026]\n"
                             "[L:][][L:Datum splatnosti:][R:28.12.2026]\n");
// The footer carries the time of printing and the user's name, so it can be a constant only while
// the fixture keeps both fixed.
const QString kPaticka = QString::fromUtf8(
    "[Quessa 2.42 Vytištěno dne 15.12.2026 v 10:11:12, vypracoval(a) Jan Novák]\n");

class TiskDobropisuTest : public SestavyFixture {
 protected:
  void SetUp() override {
    SestavyFixture::SetUp();
    // A fatal failure in the base SetUp only returns from that function; without this check the
    // records below would be written on an unprepared fixture.
    if (HasFatalFailure()) return;
    // The header stores only the codes P and O; the print looks up their names, Převodem and
    // Osobně, in these two tables.
    put("FUH", {{"FUH_FUH", "P"}, {"FUH_NAC", "Převodem"}});
    put("FDO", {{"FDO_FDO", "O"}, {"FDO_NAC", "Osobně"}});
    data.TypCenDph = 1;
  }
  // The credit note 0000000012 with its totals, the table standing on it.
  void dobropis(const QDate& datum, const std::vector<std::pair<const char*, double>>& soucty,
                const char* fuh = "P", const char* fdo = "O") {
    put("DOB", {{"HLA_DO1", "0000000012"},
                {"HLA_DO2", "FV-2026-77"},
                {"HLA_ODB", "0000001"},
                {"HLA_ODP", "001"},
                {"HLA_DAT", datum},
                {"HLA_DVS", QDate(2026, 12, 14)},
                {"HLA_DZP", QDate(2026, 12, 13)},
                {"HLA_DSP", QDate(2026, 12, 28)},
                {"HLA_FUH", fuh},
                {"HLA_FDO", fdo},
                {"HLA_CEN", "A"}});
    // The record is found again and its totals are added in a second step, since each test passes
    // only the fields it needs. After post the table still stands on the credit note, which the
    // print requires.
    db::Table& h = data.ffDobropisy;
    ASSERT_TRUE(TData::OpenTable(h, QStringLiteral("DO1")));
    ASSERT_TRUE(h.findKey({QStringLiteral("0000000012")}));
    h.edit();
    for (const auto& [pole, hodnota] : soucty) h[pole] = hodnota;
    ASSERT_TRUE(h.post());
  }
  struct Radek {
    const char* kav;
    const char* nazev;
    // The values are pieces, line total, VAT amount, VAT rate in percent and discount. The price
    // per piece is not given, as the print derives it: 540 for 3 pieces gives 180,0000.
    double kus, pcc, dph, dan, slp;
  };
  void obsah(const std::vector<Radek>& radky) {
    mem::MemTable& o = data.DokladObsah;
    o.open();
    // Emptying first lets a test call obsah again in each pass, and obsah({}) leaves a document
    // without items. Every line gets the index 01, printed after the card number as in 000123/01.
    o.emptyTable();
    for (const Radek& r : radky) {
      o.append();
      o["DOK_KAV"] = QString::fromLatin1(r.kav);
      o["DOK_IND"] = QStringLiteral("01");
      o["DOK_NAZ"] = QString::fromUtf8(r.nazev);
      o["DOK_KUS"] = r.kus;
      o["DOK_PCC"] = r.pcc;
      o["DOK_DPH"] = r.dph;
      o["DOK_DAN"] = r.dan;
      o["DOK_SLP"] = r.slp;
      ASSERT_TRUE(o.post());
    }
  }
};

QString radky(const QString& radek, int n) {
  QString r;
  for (int i = 0; i < n; ++i) r += radek + QLatin1Char('\n');
  return r;
}
// The blank row that fills up the table. Its first occurrence also marks the end of the item lines
// for the tests that cut them out with between.
const QString kPrazdny = QStringLiteral("[L:][][][][][][R:]");
const QString kHlavickaDobropisu = QString::fromUtf8(
    "[LB:Čís.karty][B:Název zboží][B:Kusy][B:Cena/kus][B:Celkem][B:Daň Kč][RB:v %]\n");

TEST_F(TiskDobropisuTest, TheCreditNoteAsPrinted) {
  // The totals add up: bases 540 + 100 give the 640 without VAT, and with VAT 102,60 + 5 and the
  // rounding 0,40 the result is 748.
  dobropis(QDate(2026, 12, 14), {{"HLA_Z22", 540}, {"HLA_D22", 102.6}, {"HLA_Z05", 100},
                                 {"HLA_D05", 5}, {"HLA_FHV", 0.4}, {"HLA_CUH", 748}});
  // The second line has no pieces but a value, so it prints as a price reduction with empty
  // quantity and unit price. Its 100 in the last field makes up the total in the quantity-discount
  // row.
  obsah({{"000123", "Panel 120", 3, 540, 102.6, 19, 0}, {"000200", "Stojka", 0, 100, 5, 5, 100}});
  const QString expected =
      QStringLiteral("=== page 1 ===\n\n\n") +
      QString::fromUtf8("{1.0}*Daňový doklad - Dobropis KALVORY*\n") + kVlastnik + kPartner +
      QString::fromUtf8(
          "[L:][][L:Forma úhrady:][R:Převodem]\n"
          "[LB:Faktura][RB:FV-2026-77][B:Způsob dopravy:][RB:Osobně]\n") +
      kHlavickaDobropisu +
      QString::fromUtf8(
          "[L:000123/01][Panel 120][3][  180,0000][      540,00][      102,60][R:19]\n"
          "[L:000200/01][Stojka][Sleva z ceny][][      100,00][        5,00][R:5]\n") +
      kPrazdny + QLatin1Char('\n') +
      QString::fromUtf8(
          "[L:Celkem poskytnuté množstevní slevy od základních cen][][][][      100,00][][R:]\n"
          "[L:Celkem součet hodnoty fakturovaného zboží][][][][      748,00][][R:]\n") +
      radky(kPrazdny, 20) +  // down to 12 lines left for the summary and the footer
      QString::fromUtf8(
          "[LT:Celková cena zboží bez daně z přidané hodnoty][T:][T:][T:][T:      640,00][T:][RT:]\n"
          "[L:Základ daně z přidané hodnoty sazba 5%][][][][      100,00][][R:]\n"
          "[L:Částka daně z přidané hodnoty sazba 5%][][][][        5,00][][R:]\n"
          "[L:Základ daně z přidané hodnoty sazba 19%][][][][      540,00][][R:]\n"
          "[L:Částka daně z přidané hodnoty sazba 19%][][][][      102,60][][R:]\n"
          "[L:Haléřové vyrovnání][][][][        0,40][][R:]\n"
          "[LB:*Celková částka zboží dobropisu*][B:][B:][B:][B:*      748,00*][B:][RB:]\n"
          "\n") +
      kPaticka;
  EXPECT_EQ(vytiskni(10), expected);
  EXPECT_TRUE(ui::Messages::texts().isEmpty()) << ui::Messages::texts().join("|").toStdString();
  EXPECT_EQ(posledni().pocetStran(), 1);
}

TEST_F(TiskDobropisuTest, TheConfirmationOfReceiptAsPrinted) {
  {
    // The owner's record gets the fax and the accounting office's address, which the confirmation
    // prints at its foot. The table lives only in this block and is gone before the report runs.
    db::Table vla(data.database(), QStringLiteral("VLA"));
    ASSERT_TRUE(vla.open());
    vla.first();
    vla.edit();
    vla["VLA_FAX"] = QStringLiteral("+420 5 4321");
    vla["VLA_UNA"] = QString::fromUtf8("Účetní s.r.o.");
    vla["VLA_UUL"] = QStringLiteral("Krátká 2");
    vla["VLA_UME"] = QStringLiteral("Brno");
    vla["VLA_UPS"] = QStringLiteral("602 01");
    ASSERT_TRUE(vla.post());
  }
  // A second site of the customer: the confirmation is the same.
  put("EXP", {{"POS_HLA", "0000001"}, {"POS_KOD", "002"}, {"POS_FIR", "Jiná stavba"}});
  // Only the standard rate is filled, so the confirmation shows no 5% rows, while the rounding row
  // appears even at 0,00. No item lines are needed, because this report lists none.
  dobropis(QDate(2026, 12, 14), {{"HLA_Z22", 100}, {"HLA_D22", 19}, {"HLA_CUH", 119}});
  const QString expected = QString::fromUtf8(
      "=== page 1 ===\n"
      "\n"
      "{1.0}*Potvrzení přijetí dobropisu KALVORY*\n"
      "[Dobropis číslo][0000000012]\n"
      "[Vystaven dne][14.12.2026]\n"
      "[Dobropis k faktuře][FV-2026-77]\n"
      "\n"
      "\n"
      "[Odběratel][Stavby Novák s.r.o.]\n"
      "[][Dlouhá 1]\n"
      "[][Praha]\n"
      "[][110 00]\n"
      "[][IČO 87654321]\n"
      "[][DIČ CZ87654321]\n"
      "\n"
      "[Vystavil][Kalvory a.s.]\n"
      "[][Nádražní 5]\n"
      "[][Brno]\n"
      "[][602 00]\n"
      "[][IČO 12345678]\n"
      "[][DIČ CZ12345678]\n"
      "\n"
      "[LT:Celková cena zboží bez daně z přidané hodnoty][T:][T:][T:][T:      100,00][T:][RT:]\n"
      "[L:Základ daně z přidané hodnoty sazba 19%][][][][      100,00][][R:]\n"
      "[L:Částka daně z přidané hodnoty sazba 19%][][][][       19,00][][R:]\n"
      "[L:Haléřové vyrovnání][][][][        0,00][][R:]\n"
      "[LB:*Celková částka zboží k úhradě*][B:][B:][B:][B:*      119,00*][B:][RB:]\n"
      "\n"
      "{1.0}Na základě platných předpisů o DPH Vás žádáme o zaslání  tohoto potvrzeného "
      "přijetí dobropisu na náš fax nebo\n"
      "{1.0}nebo na naši adresu. Děkujeme. \n"
      "\n"
      "[Fax][+420 5 4321]\n"
      "\n"
      "\n"
      "[Adresa][účtárna Účetní s.r.o.]\n"
      "[][Krátká 2]\n"
      "[][Brno]\n"
      "[][602 01]\n"
      "\n"
      "\n"
      "[Datum převzetí dobropisu][..............................]\n"
      "\n"
      "\n"
      "[Razítko a podpis ][..............................]\n");
  EXPECT_EQ(vytiskni(9), expected);
}

TEST_F(TiskDobropisuTest, TheStandardRateIsLabelledByTheDocumentsDateWithTheConfiguredRates) {
  // The first two rows sit on either side of the change: 30.4.2004 still takes the old rate,
  // 1.5.2004 the basic one. The third shows that the label follows the setting, 21%, although the
  // VAT amount stored is 19 on a base of 100.
  struct Case {
    QDate datum;
    int zakladni, stara;
    const char* popis;
  } cases[] = {{QDate(2004, 4, 30), 19, 22, "sazba 22%"},
               {QDate(2004, 5, 1), 19, 22, "sazba 19%"},
               {QDate(2026, 12, 14), 21, 22, "sazba 21%"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.popis);
    data.SazbaDphZakladni = c.zakladni;
    data.SazbaDphZakladniStara = c.stara;
    db::Table d(data.database(), QStringLiteral("DOB"));
    ASSERT_TRUE(d.open());
    // The loop has no step of its own: it ends because each remove takes the current record away,
    // and a failed one leaves the test. The table must be emptied, since every pass stores the
    // same document number.
    for (d.first(); !d.eof();) ASSERT_TRUE(d.remove());
    // Closes the header table left from the pass before, so that dobropis opens it anew over the
    // replaced record.
    data.CloseffDob();
    dobropis(c.datum, {{"HLA_Z22", 100}, {"HLA_D22", 19}, {"HLA_CUH", 119}});
    obsah({});
    const QString zaklad =
        QString::fromUtf8("[L:Základ daně z přidané hodnoty ") + QString::fromLatin1(c.popis);
    EXPECT_TRUE(vytiskni(10).contains(zaklad));
    EXPECT_TRUE(vytiskni(9).contains(zaklad));
  }
}

TEST_F(TiskDobropisuTest, WhichLinesPrintAndHowTheirValuesAreShown) {
  struct Case {
    const char* name;
    // 1 means that line totals are without VAT, 2 that they include it. With 2 the print takes the
    // VAT off first: 100 - 19 = 81, and for 2 pieces 40,5000 each.
    int typCen;
    std::vector<Radek> obsah;
    QStringList radky;      // the item lines as printed
    // Expected only when the discounts add up to a positive sum: -100 and -40 give no row, whereas
    // 30 gives one even though its own line, without pieces and value, is not printed.
    bool mnozstevni;        // the quantity-discount row
  } cases[] = {
      {"prices without VAT", 1, {{"000123", "Panel", 2, 100, 19, 19, 0}},
       {"[L:000123/01][Panel][2][   50,0000][      100,00][       19,00][R:19]"}, false},
      {"prices with VAT", 2, {{"000123", "Panel", 2, 100, 19, 19, 0}},
       {"[L:000123/01][Panel][2][   40,5000][       81,00][       19,00][R:19]"}, false},
      {"reductions only, negative", 1,
       {{"000123", "Panel", 0, -100, -19, 19, -100}, {"000200", "Stojka", 0, -40, -2, 5, -40}},
       {"[L:000123/01][Panel][Sleva z ceny][][     -100,00][      -19,00][R:19]",
        "[L:000200/01][Stojka][Sleva z ceny][][      -40,00][       -2,00][R:5]"},
       false},
      {"nothing on a line of no pieces and no value; its discount counts", 1,
       {{"000123", "Panel", 0, 0, 0, 19, 30}, {"000200", "Stojka", 1, 40, 2, 5, 0}},
       {"[L:000200/01][Stojka][1][   40,0000][       40,00][        2,00][R:5]"}, true},
      {"a negative quantity prints nothing", 1, {{"000123", "Panel", -2, -100, -19, 19, 0}}, {},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    data.TypCenDph = c.typCen;
    db::Table d(data.database(), QStringLiteral("DOB"));
    ASSERT_TRUE(d.open());
    for (d.first(); !d.eof();) ASSERT_TRUE(d.remove());
    data.CloseffDob();
    // The same totals serve every case, however its lines differ, so the summary rows checked at
    // the end do not change: -100 - 19 - 40 - 2 = -161.
    dobropis(QDate(2026, 12, 14), {{"HLA_Z22", -100}, {"HLA_D22", -19}, {"HLA_Z05", -40},
                                   {"HLA_D05", -2}, {"HLA_CUH", -161}});
    obsah(c.obsah);
    const QString page = vytiskni(10);
    // Cuts out the rows from the table heading to the first blank one. The heading itself is then
    // dropped, and the ASSERT comes before that because removing from an empty list is not
    // allowed.
    QStringList mezi = between(page, QString::fromUtf8("[LB:Čís.karty]"), kPrazdny);
    ASSERT_FALSE(mezi.isEmpty()) << page.toStdString();
    mezi.removeFirst();
    EXPECT_EQ(mezi, c.radky);
    EXPECT_EQ(page.contains(QString::fromUtf8("množstevní slevy")), c.mnozstevni);
    // Negative bases are summed up with their rate rows.
    EXPECT_TRUE(page.contains(QString::fromUtf8(
        "[L:Základ daně z přidané hodnoty sazba 5%][][][][      -40,00][][R:]")));
    EXPECT_TRUE(page.contains(QString::fromUtf8(
        "[L:Částka daně z přidané hodnoty sazba 19%][][][][      -19,00][][R:]")));
  }
}

TEST_F(TiskDobropisuTest, WithoutItsFormsTheInvoiceRowStillCloses) {
  // X is a payment code without a record and the delivery code is empty. The payment row drops out
  // entirely, but the invoice row keeps its right half as empty cells, so that the box stays
  // closed.
  dobropis(QDate(2026, 12, 14), {{"HLA_CUH", 0}}, "X", "");
  obsah({});
  const QString page = vytiskni(10);
  EXPECT_FALSE(page.contains(QString::fromUtf8("Forma úhrady")));
  EXPECT_TRUE(page.contains(QString::fromUtf8(
      "[L:][][L:Datum splatnosti:][R:28.12.2026]\n"
      "[LB:Faktura][RB:FV-2026-77][B:][RB:]\n")))
      << page.toStdString();
}

TEST_F(TiskDobropisuTest, ManyLinesContinueOnTheNextPage) {
  dobropis(QDate(2026, 12, 14), {{"HLA_Z22", 100}, {"HLA_D22", 19}, {"HLA_CUH", 119}});
  std::vector<Radek> r;
  // 80 equal lines are more than one page holds; being equal, they can be counted over both pages.
  for (int i = 0; i < 80; ++i) r.push_back({"000123", "Panel", 1, 10, 1.9, 19, 0});
  obsah(r);
  vytiskni(10);
  ASSERT_EQ(posledni().pocetStran(), 2);
  const QStringList p1 = posledni().strana(0).split(QLatin1Char('\n'));
  const QStringList p2 = posledni().strana(1).split(QLatin1Char('\n'));
  EXPECT_TRUE(p1.contains(
      QString::fromUtf8("[LB:Pokračování na další staně][B:][B:][B:][B:][B:][RB:]")));
  ASSERT_GE(p2.size(), 4);
  // The second page opens with the document's number and repeats the table heading before the
  // items go on.
  EXPECT_EQ(p2.mid(0, 4),
            (QStringList{QString::fromUtf8("{1.0}Pokračování dobropisu 0000000012"), QString(),
                         QString::fromUtf8("[LRTB:Čís.karty][LRTB:Název zboží][LRTB:Kusy]"
                                           "[LRTB:Cena/kus][LRTB:Celkem][LRTB:Daň Kč][LRTB:v %]"),
                         QStringLiteral("[L:000123/01][Panel][1][   10,0000][       10,00][        1,90][R:19]")}));
  // The sum over both pages shows that no line is lost or printed twice at the page break.
  EXPECT_EQ(p1.filter(QStringLiteral("[Panel]")).size() + p2.filter(QStringLiteral("[Panel]")).size(),
            80);
  EXPECT_TRUE(posledni().text().endsWith(kPaticka));
}

TEST_F(TiskDobropisuTest, AMissingCustomerOrSiteEndsTheRunWithItsMessage) {
  struct Case {
    const char* name;
    int sestava;
    const char* odb;
    const char* odp;
    const char* zprava;
  } cases[] = {{"credit note, customer", 10, "0000009", "001", "Nelzeleny údaje o plátci"},
               {"credit note, site", 10, "0000001", "009", "Nelzeleny údaje o odběrateli"},
               {"confirmation, customer", 9, "0000009", "001", "Nelzeleny údaje o plátci"},
               {"confirmation, no site at all", 9, "0000002", "001",
                "Nelzeleny údaje o odběrateli"}};
  // A customer who exists but has no site, needed for the last case: the confirmation does not get
  // by without one.
  put("EXT", {{"EXT_KOD", "0000002"}, {"EXT_NAC", "Bez staveb"}});
  dobropis(QDate(2026, 12, 14), {{"HLA_CUH", 0}});
  obsah({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db::Table& h = data.ffDobropisy;
    // The one stored header is rewritten in each pass, so the table keeps standing on it and only
    // the two codes change.
    h.edit();
    h["HLA_ODB"] = QString::fromLatin1(c.odb);
    h["HLA_ODP"] = QString::fromLatin1(c.odp);
    ASSERT_TRUE(h.post());
    ui::Messages::clearRecorded();
    // The run stops before any page is kept: the text is empty, the record is marked zrusen, and
    // exactly one message tells which data were not found.
    EXPECT_EQ(vytiskni(c.sestava), QString());
    EXPECT_TRUE(posledni().zrusen);
    EXPECT_EQ(ui::Messages::texts(), QStringList{QString::fromUtf8(c.zprava)});
  }
}

}  // namespace
