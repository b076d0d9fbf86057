// The profitability and price-list reports from loans and returns posted
// through the loan posting: the rent of one card per site (45) with the
// day-counting rule and the discount precedence, the price list (46) for a
// letter with prices and one without, and the profitability of the store
// (47) with the group filter and a card without stock value; the rent of
// 45 and 47 against the rental invoice's rent of the same data.

#include "reports/ses_rentabilita.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include "controls/editlumeta.h"

#include "platform/mem/memtable.h"
#include "platform/ui/modal.h"
#include "reports/vybertiskudokladu.h"
#include "tests/reports/sestavy_fixture.h"

namespace {

class RentabilitaTest : public SestavyFixture {
 protected:
  // Card 000100 at 2 a day in price list "A" and 4 in "C", group S01:
  //  - customer 0000001 (letter "A", discount 10 %), site 001: 5 pieces
  //    lent on 20.10.2026, before the period, nothing moved in it;
  //  - customer 0000002 (letter "C"), site 001: 10 pieces lent on 5.11,
  //    returned on 12.11, a card discount of the site of 25 %.
  void SetUp() override {
    SestavyFixture::SetUp();
    setFields(QStringLiteral("EXT"), {QStringLiteral("0000001")},
              {{"EXT_CEP", "A"}, {"EXT_SLE", 10.0}});
    addSite(QStringLiteral("0000002"), QStringLiteral("001"), QStringLiteral("Mosty Brno"));
    setFields(QStringLiteral("EXT"), {QStringLiteral("0000002")}, {{"EXT_CEP", "C"}});
    addCard(QStringLiteral("000100"), {QStringLiteral("01"), QStringLiteral("02")},
            QString::fromUtf8("Rám lešení"), 2.0);
    setFields(QStringLiteral("SOR"), {QStringLiteral("000100")},
              {{"SOR_PC3", 4.0}, {"SOR_SKU", "S01"}, {"SOR_PSK", "P01"}, {"SOR_MAJ", 20.0},
               {"SOR_VYR", "V01"}});
    setFields(QStringLiteral("SKL"), {QStringLiteral("000100"), QStringLiteral("01")},
              {{"SKL_STP", 15.0}, {"SKL_SNC", 100.0}});
    setFields(QStringLiteral("SKL"), {QStringLiteral("000100"), QStringLiteral("02")},
              {{"SKL_STP", 5.0}, {"SKL_SNC", 120.0}});
    put("SLK", {{"SLK_ODB", "0000002"}, {"SLK_ODP", "001"}, {"SLK_KAV", "000100"},
                {"SLK_CEN", "C"}, {"SLK_SLE", 25.0}});
    header("PUJ", "0000000001", "0000001", "001", QDate(2026, 10, 20));
    zap("0000001", "001", "000100", "0000000001", "001", 5);
    header("PUJ", "0000000002", "0000002", "001", QDate(2026, 11, 5), "C");
    zap("0000002", "001", "000100", "0000000002", "001", 10);
    header("VRA", "0000000003", "0000002", "001", QDate(2026, 11, 12), "C");
    zap("0000002", "001", "000100", "0000000003", "002", -10);
    ses.DatumOd = QDate(2026, 11, 1);
    ses.DatumDo = QDate(2026, 11, 30);
    ui::Messages::clearRecorded();
  }

  // The rent the rental invoice charges the site for November: its base
  // after the header discount.
  double invoiceRent(const char* ext, const char* pos, const char* cenik, double sleva) {
    EXPECT_TRUE(pujc.OpenffFakNajem(0, QStringLiteral("DO1")));
    db::Table& h = pujc.ffFakNajem;
    h.append();
    h["HLA_DAT"] = QDate(2026, 12, 1);
    h["HLA_SLE"] = sleva;
    EXPECT_TRUE(pujc.FakturaNajem(QString::fromLatin1(ext), QString::fromLatin1(pos),
                                  ses.DatumOd, ses.DatumDo, sleva, QString::fromLatin1(cenik)));
    const double z22 = h["HLA_Z22"].asFloat();
    h.cancel();
    return z22;
  }
};

// ------------------------------------------------------------ report 45

TEST_F(RentabilitaTest, RentOfTheCardSiteBySite) {
  SestRentPol(ses, QStringLiteral("000100"));
  ASSERT_EQ(ses.Behy.size(), 1) << ui::Messages::texts().join('|').toStdString();
  EXPECT_EQ(posledni().parametry.CisloSestavy, 45);
  EXPECT_EQ(posledni().cil, TReportSystem::rdPreview);
  // Site 1: the pieces out before the period are charged from its first
  // day: 30 days x 5 x 1.80 (2 less 10 %). Site 2: the day of the loan is
  // not charged, the day of the return is: 7 days x 10 x 3.00 (4 less the
  // site's card discount of 25 %, which replaces no customer discount).
  EXPECT_EQ(
      dumpAfter(0),
      QString::fromUtf8(
          "=== page 1 ===\n"
          "{1.0}Nájem karty 000100 od 01.11.2026 do 30.11.2026\n"
          "\n"
          "[Číslo karty][000100]\n"
          "[Název ][Rám lešení]\n"
          "[Skupina ][S01]\n"
          "[Podskupina][P01]\n"
          "\n"
          "\n"
          "[~10:Odběratel][~10:][~10:][~10:Most přes Vltavu]\n"
          "[~10:Ceník ][~10:][~10:][~10:A]\n"
          "[~10:Sleva v %][~10:][~10:][~10:10]\n"
          "[~10:Denní nájem ][~10:][~10:][~10:    1,80]\n"
          "\n"
          "[~10:Dne][~10:Doklad][~10:Typ dokladu][~10:Pohyb][~10:Stav][~10:Od data do data]"
          "[~10:Dní][~10:Cena/kus/den][~10:Půjčeno][~10:Celkem][~10:]\n"
          "[01.11.2026][][Stav účtu][][5][tj od31.10 do 30.11.2026][30][    1,80][5][  270,00]\n"
          "[30.11.2026][][Stav účtu][][5]\n"
          "[Nájem celkem za odběratele ][][][][][][][][][      270,00]\n"
          "\n"
          "\n"
          "[~10:Odběratel][~10:][~10:][~10:Mosty Brno]\n"
          "[~10:Ceník ][~10:][~10:][~10:C]\n"
          "[~10:Sleva v %][~10:][~10:][~10:25]\n"
          "[~10:Denní nájem ][~10:][~10:][~10:    3,00]\n"
          "\n"
          "[~10:Dne][~10:Doklad][~10:Typ dokladu][~10:Pohyb][~10:Stav][~10:Od data do data]"
          "[~10:Dní][~10:Cena/kus/den][~10:Půjčeno][~10:Celkem][~10:]\n"
          "[01.11.2026][][Stav účtu][][0][tj od01.11 do 05.11.2026][4][    3,00][0][    0,00]\n"
          "[05.11.2026][0000000002][Zápůjčka][10][10][tj od05.11 do 12.11.2026][7][    3,00]"
          "[10][  210,00]\n"
          "[12.11.2026][0000000003][Vratka][-10][0][tj od12.11 do 30.11.2026][18][    3,00][0]"
          "[    0,00]\n"
          "[30.11.2026][][Stav účtu][][0]\n"
          "[Nájem celkem za odběratele ][][][][][][][][][      210,00]\n"
          "[Nájem celkem za sestavu][][][][][][][][][      480,00]\n"));
  // The letter of the last site stays in the module; the card's history
  // file is written.
  EXPECT_EQ(ses.Cenik, QStringLiteral("C"));
  EXPECT_NE(file(QStringLiteral("Rentabilita_000100.txt")), QByteArray("<none>"));
  EXPECT_TRUE(ui::Messages::texts().isEmpty()) << ui::Messages::texts().join('|').toStdString();
}

// The first discount row found replaces the customer's discount and is
// taken off the list price: the site's card row, the site's group row, the
// customer's card row, the customer's group row.
TEST_F(RentabilitaTest, TheMostSpecificDiscountRowApplies) {
  const struct {
    const char* tabulka;
    const char* pobocka;
    double sleva;
    const char* procent;
    const char* cena;
  } cases[] = {
      {nullptr, nullptr, 0, "10", "    1,80"},  // the customer's own discount
      {"SLS", "000", 5, "5", "    1,90"},
      {"SLK", "000", 15, "15", "    1,70"},
      {"SLS", "001", 20, "20", "    1,60"},
      {"SLK", "001", 30, "30", "    1,40"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.procent);
    if (c.tabulka) {
      const bool karta = QLatin1String(c.tabulka) == QLatin1String("SLK");
      if (karta)
        put("SLK", {{"SLK_ODB", "0000001"}, {"SLK_ODP", c.pobocka}, {"SLK_KAV", "000100"},
                    {"SLK_CEN", "A"}, {"SLK_SLE", c.sleva}});
      else
        put("SLS", {{"SLS_ODB", "0000001"}, {"SLS_ODP", c.pobocka}, {"SLS_SKU", "S01"},
                    {"SLS_CEN", "A"}, {"SLS_SLE", c.sleva}});
    }
    const qsizetype n = ses.Behy.size();
    SestRentPol(ses, QStringLiteral("000100"));
    const QStringList radky =
        between(dumpAfter(n), QString::fromUtf8("Most přes Vltavu"), QStringLiteral("Dne"));
    ASSERT_GE(radky.size(), 4);
    EXPECT_EQ(radky[2], QString::fromUtf8("[~10:Sleva v %][~10:][~10:][~10:%1]").arg(c.procent));
    EXPECT_EQ(radky[3], QString::fromUtf8("[~10:Denní nájem ][~10:][~10:][~10:%1]").arg(c.cena));
  }
}

TEST_F(RentabilitaTest, AgreesWithTheRentalInvoice) {
  // The invoice takes the customer's discount on its header; a discount
  // row of the site is in its price.
  const double site1 = invoiceRent("0000001", "001", "A", 10);
  const double site2 = invoiceRent("0000002", "001", "C", 0);
  EXPECT_DOUBLE_EQ(site1, 270.0);
  EXPECT_DOUBLE_EQ(site2, 210.0);
  SestRentPol(ses, QStringLiteral("000100"));
  const najem::TNajemKarty& v = ses.NajemKartySestavy;
  ASSERT_EQ(v.pobocky.size(), 2u);
  EXPECT_DOUBLE_EQ(v.pobocky[0].najem, site1);
  EXPECT_DOUBLE_EQ(v.pobocky[1].najem, site2);
  printDialog();
  SesRentSkladu(ses);
  mem::MemTable& r = ses.Pamet(QStringLiteral("SesRenSkl"), &SesRenSklDef);
  r.open();
  ASSERT_TRUE(r.locate(QStringLiteral("Karta"), QStringLiteral("000100")));
  EXPECT_DOUBLE_EQ(r["NajemObdobi"].asFloat(), site1 + site2);
}

TEST_F(RentabilitaTest, ACardWithoutHistorySaysSo) {
  addCard(QStringLiteral("000200"));
  SestRentPol(ses, QStringLiteral("000200"));
  EXPECT_TRUE(ses.Behy.isEmpty());
  EXPECT_EQ(ui::Messages::texts(), QStringList{QString::fromUtf8("Zadání nesplňuje žádný záznam")});
}

// A page that fills up inside a site's rows goes on under "Pokračování
// sestavy " without the heading.
TEST_F(RentabilitaTest, APageBreakInsideTheRowsOfASite) {
  for (int i = 0; i < 80; ++i) {
    const QByteArray dok = QByteArray::number(100 + i).rightJustified(10, '0');
    header("PUJ", dok.constData(), "0000002", "001", QDate(2026, 11, 13).addDays(i % 15), "C");
    zap("0000002", "001", "000100", dok.constData(), "001", 1);
  }
  SestRentPol(ses, QStringLiteral("000100"));
  ASSERT_EQ(ses.Behy.size(), 1);
  ASSERT_EQ(posledni().pocetStran(), 2);
  const QStringList prvni = posledni().strana(0).split(QLatin1Char('\n'));
  const QStringList druha = posledni().strana(1).split(QLatin1Char('\n'));
  EXPECT_TRUE(prvni[prvni.size() - 2].startsWith(
      QString::fromUtf8("[Strana 1, Pokračování na další staně]")))
      << prvni[prvni.size() - 2].toStdString();
  EXPECT_EQ(druha[0], QString::fromUtf8("{1.0}Pokračování sestavy "));
  EXPECT_EQ(druha[1], QString());
  EXPECT_EQ(druha[2], QString());
  EXPECT_TRUE(druha[3].startsWith(QStringLiteral("[1"))) << druha[3].toStdString();
  EXPECT_TRUE(posledni().text().contains(QStringLiteral("[      270,00]")));
}

// The card's loan journal cannot be read: the message, nothing printed.
TEST_F(RentabilitaTest, AJournalThatCannotBeOpenedIsReported) {
  const QString zap = db::Table(data.database(), QStringLiteral("ZAP")).tableName();
  data.database().close();
  SestRentPol(ses, QStringLiteral("000100"));
  ASSERT_EQ(ui::Messages::texts().size(), 1);
  EXPECT_TRUE(ui::Messages::texts()[0].startsWith(QStringLiteral("Tabulku %1 nelze otevřít: ").arg(zap)))
      << ui::Messages::texts()[0].toStdString();
  EXPECT_TRUE(ses.Behy.isEmpty());
}

// ------------------------------------------------------------ report 46

TEST_F(RentabilitaTest, PriceListOfALetter) {
  addCard(QStringLiteral("000050"), {QStringLiteral("01")}, QStringLiteral("Spona"), 1.0);
  setFields(QStringLiteral("SOR"), {QStringLiteral("000050")},
            {{"SOR_DRU", "100"}, {"SOR_SKU", "S02"}, {"SOR_VYR", "V02"}});
  // The title and the heading of the price list of a letter.
  const auto zahlavi = [](const char* pismeno) {
    return QString::fromUtf8(
               "=== page 1 ===\n"
               "{1.0}Ceník %1 sortimentu skladu Divize 6 k 15.12.2026\n"
               "\n"
               "[~10:Karta][~10:Název skladové položky][~10:Druh][~10:Skupina][~10:Výrobce]"
               "[~10:Cena]\n")
        .arg(QLatin1String(pismeno));
  };
  ses.ExportXls = true;
  SesCenik(ses, QStringLiteral("C"));
  // Every card in card order, a card without a price of the letter too.
  EXPECT_EQ(dumpAfter(0), zahlavi("C") + QString::fromUtf8(
                                             "\n"
                                             "[000050][Spona][100][S02][V02][      0,00]\n"
                                             "[000100][Rám lešení][][S01][V01][      4,00]\n"));
  EXPECT_EQ(posledni().parametry.CisloSestavy, 46);
  EXPECT_EQ(posledni().parametry.Cenik, QStringLiteral("C"));
  EXPECT_EQ(workbooks(), QStringList{QStringLiteral("Sortiment k 15.12.2026.xlsx")});
  // A letter of no card price prints the title and the heading only.
  ses.ExportXls = false;
  SesCenik(ses, QStringLiteral("F"));
  EXPECT_EQ(dumpAfter(1), zahlavi("F"));

  EXPECT_TRUE(ui::Messages::texts().isEmpty()) << ui::Messages::texts().join('|').toStdString();
}

// ------------------------------------------------------------ report 47

class RentabilitaSkladuTest : public RentabilitaTest {
 protected:
  void SetUp() override {
    RentabilitaTest::SetUp();
    // Owned, no history and no stock value; not owned.
    addCard(QStringLiteral("000200"), {QStringLiteral("01")}, QStringLiteral("Bednění"));
    setFields(QStringLiteral("SOR"), {QStringLiteral("000200")},
              {{"SOR_SKU", "S02"}, {"SOR_MAJ", 4.0}});
    addCard(QStringLiteral("000300"), {QStringLiteral("01")}, QStringLiteral("Stojka"));
    setFields(QStringLiteral("SOR"), {QStringLiteral("000300")}, {{"SOR_SKU", "S01"}});
    put("SSK", {{"SSK_SKU", "S01"}, {"SSK_NAC", "Lešení"}});
    put("SSK", {{"SSK_SKU", "S02"}, {"SSK_NAC", "Bednění"}});
    ui::Messages::clearRecorded();
  }
};

TEST_F(RentabilitaSkladuTest, EveryOwnedCardWithItsRentAndValue) {
  ses.ExportXls = true;
  printDialog(2);
  SesRentSkladu(ses);
  ASSERT_EQ(ses.Behy.size(), 1) << ui::Messages::texts().join('|').toStdString();
  EXPECT_EQ(posledni().parametry.CisloSestavy, 47);
  EXPECT_EQ(posledni().kopie, 2);
  // The value of 000100: 15 x 100 + 5 x 120; 000200 has no value: 999.
  EXPECT_EQ(dumpAfter(0),
            QString::fromUtf8(
                "=== page 1 ===\n"
                "{1.0}Sestava  rentability skladu Divize 6 k 30.11.2026\n"
                "\n"
                "{1.0}Nájem vypočten za období 01.11.2026 do 30.11.2026\n"
                "\n"
                "[Karta][Název skladové položky][Zásoba][Cena majetku][Nájem][Návratnost]\n"
                "\n"
                "[000100][Rám lešení][20][2100,000][  480,00][    0,23]\n"
                "[000200][Bednění][4][   0,000][    0,00][  999,00]\n"
                "\n"
                "[Celkem za sklad][][][2100,000][  480,00][    0,23]\n"));
  EXPECT_EQ(file(QStringLiteral("RentabilitaSkladu.txt")),
            QByteArray("\"Karta\",\"Nazev\",\"CenaPorizeni\",\"NajemObdobi\",\"Skup\",\"Vyrobce\","
                       "\"Zasoba\",\r\n"
                       // The asset value to three decimals, the rent to two, as printed.
                       "\"000100\",\"R\xE1m le\x9A\x65n\xED\",\"2100.000\",\"480.00\",\"S01\","
                       "\"V01\",\"20\",\r\n"
                       "\"000200\",\"Bedn\xECn\xED\",\"0.000\",\"0.00\",\"S02\",,\"4\",\r\n"));
  EXPECT_EQ(workbooks(),
            QStringList{QStringLiteral("Sestava rentability skladu k 15.12.2026.xlsx")});
  // Every card's history file; the destination is the printer again.
  EXPECT_NE(file(QStringLiteral("Rentabilita_000200.txt")), QByteArray("<none>"));
  EXPECT_EQ(ses.Sestavy.DefaultDest, TReportSystem::rdPrinter);
  EXPECT_FALSE(ses.Pamet(QStringLiteral("SesRenSkl"), &SesRenSklDef).active());
  EXPECT_TRUE(ui::Messages::texts().isEmpty()) << ui::Messages::texts().join('|').toStdString();
}

TEST_F(RentabilitaSkladuTest, OneItemGroupAndAZeroValueTotal) {
  ses.FiltrZapnut = true;
  const struct {
    const char* skupina;
    QStringList radky;
  } cases[] = {
      {"S01",
       {"[000100][Rám lešení][20][2100,000][  480,00][    0,23]", "",
        "[Celkem za sklad][][][2100,000][  480,00][    0,23]"}},
      // No value in the whole list: the total's ratio is 999 as a row's.
      {"S02",
       {"[000200][Bednění][4][   0,000][    0,00][  999,00]", "",
        "[Celkem za sklad][][][   0,000][    0,00][  999,00]"}},
      {"S09", {"", "[Celkem za sklad][][][   0,000][    0,00][  999,00]"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.skupina);
    ses.FiltrKod = QString::fromLatin1(c.skupina);
    const qsizetype n = ses.Behy.size();
    printDialog();
    SesRentSkladu(ses);
    const QString dump = dumpAfter(n);
    EXPECT_TRUE(dump.contains(QStringLiteral("{1.0}Sestava pouze za  skupinu %1\n").arg(c.skupina)))
        << dump.toStdString();
    EXPECT_EQ(between(dump, QString::fromUtf8("[Karta]")).mid(2), c.radky);
  }
}

// A history that cannot be built (its file cannot be written) stops the
// report after the reason: nothing printed, no text file.
TEST_F(RentabilitaSkladuTest, AHistoryThatCannotBeBuiltStopsTheReport) {
  ASSERT_TRUE(QDir(documents()).mkpath(QStringLiteral("Rentabilita_000200.txt")));
  SesRentSkladu(ses);
  EXPECT_TRUE(ses.Behy.isEmpty());
  EXPECT_EQ(ui::Modal::shown().count(QStringLiteral("TVyberTiskuDokladu")), 0);
  ASSERT_EQ(ui::Messages::texts().size(), 2) << ui::Messages::texts().join('|').toStdString();
  EXPECT_EQ(ui::Messages::texts()[1],
            QString::fromUtf8("Nájem karty 000200 nelze spočítat, sestava nebyla vytvořena."));
  EXPECT_EQ(file(QStringLiteral("RentabilitaSkladu.txt")), QByteArray("<none>"));
}

}  // namespace
