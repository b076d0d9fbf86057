// The sales reports from a small stock journal posted through the posting
// routines: the margin check per customer (22) with its limits, the exact
// range widened by 0.0001, its files and print; the item sales of one
// customer site (24) with and without its credit notes, the margins 0 and
// 999999 and the empty period; their text files byte for byte and their
// prints as dumps.

#include "reports/ses_prodej.h"

#include <QDir>
#include <QFile>

#include "platform/mem/memtable.h"
#include "tests/reports/sestavy_fixture.h"
#include "tests/support/sesit.h"

namespace {

class SesProdejTest : public SestavyFixture {
 protected:
  void SetUp() override {
    SestavyFixture::SetUp();
    addSite(QStringLiteral("0000001"), QStringLiteral("002"), QStringLiteral("Druhá stavba"));
    addSite(QStringLiteral("0000002"), QStringLiteral("001"), QStringLiteral("Mosty Brno"));
    card("000100", "Rám lešení", 0);
    card("000200", "Bednění panel", 0);
    card("000300", "Spona", 0);
    for (const auto& [kav, snc] : {std::pair{"000100", 50.0}, {"000200", 40.0}, {"000300", 0.0}})
      setFields(QStringLiteral("SKL"), {QString::fromLatin1(kav), QStringLiteral("01")},
                {{"SKL_SNC", snc}});
    ui::Messages::clearRecorded();
  }
  void TearDown() override {
    text::Clock::reset();
    SestavyFixture::TearDown();
  }

  // A sale of kusy pieces at the unit price on the invoice (its header is
  // written when it is new), posted on the day.
  void invoice(const char* dok, const char* ext, const char* pos) {
    put("FAK", {{"HLA_DO1", dok}, {"HLA_ODB", ext}, {"HLA_ODP", pos}});
  }
  void creditNote(const char* dok, const char* ext, const char* pos) {
    put("DOB", {{"HLA_DO1", dok}, {"HLA_ODB", ext}, {"HLA_ODP", pos}});
  }
  void on(QDate day) { text::Clock::setFixed(QDateTime(day, QTime(9, 0))); }
  void goods(QDate day, const char* dok, const char* kav, const char* ope, double cena,
             double kusy) {
    on(day);
    ASSERT_TRUE(data.ZapisPohybuVar(QString::fromLatin1(kav), QStringLiteral("01"),
                                    QString::fromLatin1(dok), QString::fromLatin1(ope), cena, 21,
                                    kusy));
  }
  void value(QDate day, const char* dok, const char* kav, const char* ope, double hodnota) {
    on(day);
    ASSERT_TRUE(data.ZapisSleva(QString::fromLatin1(kav), QStringLiteral("01"),
                                QString::fromLatin1(dok), QString::fromLatin1(ope), hodnota, 21));
  }
  // The rows of a memory table, the fields joined by "|" (numbers with two
  // decimals, empty when null).
  static QStringList rows(mem::MemTable& t, const QStringList& fields) {
    return radkyTabulky(t, fields, [](const QVariant& x) {
      return x.typeId() == QMetaType::Double ? QString::number(x.toDouble(), 'f', 2)
                                             : x.toString();
    });
  }
};

// ------------------------------------------------------------ report 22

class MarzeTest : public SesProdejTest {
 protected:
  void SetUp() override {
    SesProdejTest::SetUp();
    invoice("0000000001", "0000001", "001");
    invoice("0000000002", "0000002", "001");
    const QDate d(2026, 11, 10);
    goods(d, "0000000001", "000100", "004", 65, -2);   // 100 -> 130: 30 %
    goods(d, "0000000001", "000200", "004", 44, -5);   // 200 -> 220: 10 %
    goods(d.addDays(1), "0000000002", "000200", "004", 60, -1);  // 40 -> 60: 50 %
    // Before and after the period.
    goods(QDate(2026, 10, 31), "0000000001", "000100", "004", 100, -1);
    goods(QDate(2026, 12, 1), "0000000001", "000100", "004", 100, -1);
    // Rows of other documents that carry invoice 1's number: a credit note
    // and a stocktaking are no sales.
    creditNote("0000000001", "0000001", "001");
    goods(d, "0000000001", "000100", "008", 130, 1);
    goods(d, "0000000001", "000200", "010", 0, 3);
    // A sale whose document is no invoice.
    goods(d, "0000000099", "000100", "004", 65, -1);
    text::Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(10, 11, 12)));
  }
  const QDate od{2026, 11, 1}, do_{2026, 11, 30};
};

TEST_F(MarzeTest, RowsWithinTheLimitsPerCustomer) {
  const struct {
    double od, do_;
    QStringList zakaznici;  // SES_ODB|SES_NAC|SES_CNC|SES_CPC|SES_MAR
    QStringList radky;      // SES_ODB|SES_DOK|SES_KAV|SES_KUS|SES_NCC|SES_PCC|SES_MAR
    double doPo;            // MarzeDo afterwards
  } cases[] = {
      // "S marží vyšší než 20": only the rows of 20 % and more; the
      // customer's margin is that of the rows taken.
      {20,
       9999,
       {"0000001|Stavby Novák s.r.o.|100.00|130.00|30.00", "0000002|Mosty Brno|40.00|60.00|50.00"},
       {"0000001|0000000001|000100|-2.00|100.00|130.00|30.00",
        "0000002|0000000002|000200|-1.00|40.00|60.00|50.00"},
       9999},
      // "v rozsahu od 10 % do 10": exactly 10 %, the range widened.
      {10,
       10,
       {"0000001|Stavby Novák s.r.o.|200.00|220.00|10.00"},
       {"0000001|0000000001|000200|-5.00|200.00|220.00|10.00"},
       10.0001},
      // "S marží nižší než 30": 10 % and 30 % of the first customer.
      {-9999,
       30,
       {"0000001|Stavby Novák s.r.o.|300.00|350.00|16.67"},
       {"0000001|0000000001|000100|-2.00|100.00|130.00|30.00",
        "0000001|0000000001|000200|-5.00|200.00|220.00|10.00"},
       30},
      {60, 100, {}, {}, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.od);
    mem::MemTable obr(SesMarObrDef()), pol(SesMarPolDef());
    double mOd = c.od, mDo = c.do_;
    ASSERT_TRUE(SberMarzi(ses, obr, pol, od, do_, mOd, mDo));
    EXPECT_EQ(rows(obr, {"SES_ODB", "SES_NAC", "SES_CNC", "SES_CPC", "SES_MAR"}), c.zakaznici);
    EXPECT_EQ(rows(pol, {"SES_ODB", "SES_DOK", "SES_KAV", "SES_KUS", "SES_NCC", "SES_PCC",
                         "SES_MAR"}),
              c.radky);
    EXPECT_DOUBLE_EQ(mDo, c.doPo);
    EXPECT_DOUBLE_EQ(mOd, c.od);
  }
  EXPECT_TRUE(ui::Messages::texts().isEmpty()) << ui::Messages::texts().join('|').toStdString();
}

// A discount row has no purchase value: its margin is taken against 0.0001
// and lies far outside every limit a user types.
TEST_F(MarzeTest, ADiscountRowIsJudgedOnItsOwnMargin) {
  invoice("0000000003", "0000002", "001");
  value(QDate(2026, 11, 12), "0000000003", "000100", "104", -10);  // raises the sale by 10
  text::Clock::setFixed(QDate(2026, 12, 15));
  mem::MemTable obr(SesMarObrDef()), pol(SesMarPolDef());
  double mOd = 20, mDo = 9999;
  ASSERT_TRUE(SberMarzi(ses, obr, pol, od, do_, mOd, mDo));
  EXPECT_EQ(rows(pol, {"SES_DOK"}), (QStringList{"0000000001", "0000000002"}));
  mOd = 0;
  mDo = 1e9;
  ASSERT_TRUE(SberMarzi(ses, obr, pol, od, do_, mOd, mDo));
  EXPECT_EQ(rows(pol, {"SES_DOK", "SES_NCC", "SES_PCC"}),
            (QStringList{"0000000001|100.00|130.00", "0000000001|200.00|220.00",
                         "0000000002|40.00|60.00", "0000000003|0.00|10.00"}));
  EXPECT_EQ(rows(obr, {"SES_ODB", "SES_CNC", "SES_CPC"}),
            (QStringList{"0000001|300.00|350.00", "0000002|40.00|70.00"}));
}

// A row is taken when its margin, rounded to the hundredths the report
// shows, lies within both limits: margins whose binary value lands a hair
// below or above a limit count as the limit.
TEST_F(SesProdejTest, MarginLimitsTakeTheMarginAsItIsShown) {
  invoice("0000000021", "0000001", "001");
  const struct {
    const char* kav;
    double nakup, prodej;  // one piece
  } radky[] = {
      {"000501", 3.00, 3.30},       // 9.999999999999995 %
      {"000502", 2.00, 2.20},       // 10.000000000000009 %
      {"000503", 100, 109.99},      // 9.99 %
      {"000504", 100, 110.01},      // 10.01 %
      {"000505", 0.10, 0.12},       // 19.99999999999999 %
      {"000506", 0.70, 0.84},       // 20.000000000000004 %
      {"000507", 0.80, 0.1 + 0.7},  // -1.4E-14 %
      {"000508", 100, 100.004},     // 0.004 %: shown 0,00
      {"000509", 100, 100.006},     // 0.006 %: shown 0,01
  };
  for (const auto& r : radky) {
    card(r.kav, "Díl", 0);
    setFields(QStringLiteral("SKL"), {QString::fromLatin1(r.kav), QStringLiteral("01")},
              {{"SKL_SNC", r.nakup}});
    goods(QDate(2026, 11, 10), "0000000021", r.kav, "004", r.prodej, -1);
  }
  const struct {
    const char* volba;
    double od, do_;
    QStringList karty;
  } cases[] = {
      {"od 10 do 10", 10, 10, {"000501", "000502"}},
      {"vyšší než 20", 20, 9999, {"000506", "000505"}},
      {"nižší než 0", -9999, 0, {"000507", "000508"}},
      {"od 0 do 10", 0, 10, {"000501", "000502", "000503", "000507", "000508", "000509"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.volba);
    mem::MemTable obr(SesMarObrDef()), pol(SesMarPolDef());
    double mOd = c.od, mDo = c.do_;
    ASSERT_TRUE(SberMarzi(ses, obr, pol, QDate(2026, 11, 1), QDate(2026, 11, 30), mOd, mDo));
    QStringList karty = rows(pol, {"SES_KAV"});
    karty.sort();
    QStringList ocekavane = c.karty;
    ocekavane.sort();
    EXPECT_EQ(karty, ocekavane) << karty.join(' ').toStdString();
  }
}

TEST_F(MarzeTest, PrintedInLandscapeWithItsFilesAndWorkbook) {
  ses.MarzeOd = 20;
  ses.MarzeDo = 9999;
  ses.ExportXls = true;
  SestavaMarzi(ses, od, do_);
  EXPECT_EQ(dumpAfter(0),
            QString::fromUtf8("=== page 1 ===\n"
                              "{1.0}Sestava kontroly marží za prodej od 01.11.2026 do 30.11.2026\n"
                              "\n"
                              "[Odběratel][Cel. Nc][Cel. PC][Marže v %]\n"
                              "[Stavby Novák s.r.o.][  100,00][  130,00][   30,00]\n"
                              "[Mosty Brno][   40,00][   60,00][   50,00]\n"));
  EXPECT_EQ(posledni().parametry.CisloSestavy, 22);
  EXPECT_EQ(posledni().orientace, TReportSystem::Orientation::Landscape);
  EXPECT_EQ(ses.Sestavy.orientation, TReportSystem::Orientation::Portrait);
  EXPECT_EQ(posledni().cil, TReportSystem::rdPreview);
  EXPECT_EQ(file(QStringLiteral("SestMarziOdb.txt")),
            QByteArray("\"SES_ODB\",\"SES_NAC\",\"SES_CNC\",\"SES_CPC\",\"SES_MAR\",\r\n"
                       "\"0000001\",\"Stavby Nov\xE1k s.r.o.\",\"100.00\",\"130.00\",\"30.00\",\r\n"
                       "\"0000002\",\"Mosty Brno\",\"40.00\",\"60.00\",\"50.00\",\r\n"));
  EXPECT_EQ(file(QStringLiteral("SestMarziPol.txt")),
            QByteArray("\"SES_ODB\",\"SES_DOK\",\"SES_KAV\",\"SES_IND\",\"SES_KUS\",\"SES_NCC\","
                       "\"SES_PCC\",\"SES_NAC\",\"SES_MAR\",\r\n"
                       "\"0000001\",\"0000000001\",\"000100\",\"01\",\"-2\",\"100.00\",\"130.00\","
                       "\"R\xE1m le\x9A\x65n\xED\",\"30.00\",\r\n"
                       "\"0000002\",\"0000000002\",\"000200\",\"01\",\"-1\",\"40.00\",\"60.00\","
                       "\"Bedn\xECn\xED panel\",\"50.00\",\r\n"));
  EXPECT_EQ(workbooks(), QStringList{QString::fromUtf8("Sestava Marží k 15.12.2026.xlsx")});
  EXPECT_FALSE(ses.Pamet(QStringLiteral("SesMarObr"), &SesMarObrDef).active());
  EXPECT_TRUE(ui::Messages::texts().isEmpty()) << ui::Messages::texts().join('|').toStdString();
}

// "Detailní rozpis položek": each customer's rows under it, with the
// document, values, margin, card and pieces sold.
TEST_F(MarzeTest, TheDetailListsTheRowsOfEachCustomer) {
  ses.MarzeOd = -9999;
  ses.MarzeDo = 9999;
  ses.DetailniRozpis = true;
  SestavaMarzi(ses, od, do_);
  EXPECT_EQ(between(dumpAfter(0), QString::fromUtf8("[Stavby")),
            (QStringList{"[Stavby Novák s.r.o.][  300,00][  350,00][   16,67]",
                         "[   0000000001][  100,00][  130,00][   30,00][000100][2]",
                         "[   0000000001][  200,00][  220,00][   10,00][000200][5]",
                         "[Mosty Brno][   40,00][   60,00][   50,00]",
                         "[   0000000002][   40,00][   60,00][   50,00][000200][1]"}));
}

TEST_F(MarzeTest, NothingWithinTheLimitsWritesNothing) {
  ses.MarzeOd = 60;
  ses.MarzeDo = 100;
  ses.ExportXls = true;
  SestavaMarzi(ses, od, do_);
  EXPECT_EQ(ui::Messages::texts(), QStringList{QString::fromUtf8("Zadání nesplňuje žádný záznam")});
  EXPECT_TRUE(ses.Behy.isEmpty());
  EXPECT_EQ(file(QStringLiteral("SestMarziOdb.txt")), QByteArray("<none>"));
  EXPECT_TRUE(workbooks().isEmpty());
}

// ------------------------------------------------------------ report 24

class ProdejTest : public SesProdejTest {
 protected:
  void SetUp() override {
    SesProdejTest::SetUp();
    invoice("0000000011", "0000001", "001");
    invoice("0000000012", "0000001", "002");  // another site of the customer
    creditNote("0000000011", "0000001", "001");  // the same number as the invoice
    creditNote("0000000013", "0000002", "001");  // another customer
    const QDate d(2026, 11, 10);
    goods(d, "0000000011", "000100", "004", 65, -2);   // 100 -> 130
    value(d, "0000000011", "000100", "104", 6);        // special discount: -6
    goods(d, "0000000011", "000200", "004", 40, -1);   // sold at its purchase value
    goods(d, "0000000011", "000300", "004", 10, -3);   // no purchase value
    goods(d, "0000000012", "000100", "004", 65, -4);   // the other site
    goods(QDate(2026, 10, 1), "0000000011", "000200", "004", 99, -1);  // before the period
    // The credit note: one piece back and a price reduction of 5.
    goods(d.addDays(5), "0000000011", "000100", "008", 65, 1);
    value(d.addDays(5), "0000000011", "000100", "208", 5);
    goods(d.addDays(5), "0000000013", "000200", "008", 40, 1);
    text::Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(10, 11, 12)));
  }
  const QDate od{2026, 11, 1}, do_{2026, 11, 30};
  const QStringList pole{"SES_KAV", "SES_NAC", "SES_KUS", "SES_NCC", "SES_PCC", "SES_MAR",
                         "SES_PC1"};
};

TEST_F(ProdejTest, SalesOfTheSiteWithAndWithoutItsCreditNotes) {
  mem::MemTable t(SesProOdbDef());
  ASSERT_TRUE(SberProdejeOdberatele(ses, t, "0000001", "001", od, do_, false));
  EXPECT_EQ(rows(t, pole), (QStringList{"000100|Rám lešení|2.00|100.00|124.00|24.00|62.00",
                                        "000200|Bednění panel|1.00|40.00|40.00|0.00|40.00",
                                        "000300|Spona|3.00|0.00|30.00|999999.00|10.00"}));
  // The goods taken back and the price reduction reduce the card's totals.
  ASSERT_TRUE(SberProdejeOdberatele(ses, t, "0000001", "001", od, do_, true));
  EXPECT_EQ(rows(t, pole), (QStringList{"000100|Rám lešení|1.00|50.00|54.00|8.00|54.00",
                                        "000200|Bednění panel|1.00|40.00|40.00|0.00|40.00",
                                        "000300|Spona|3.00|0.00|30.00|999999.00|10.00"}));
  // Codes typed with blanks around them name the same site.
  ASSERT_TRUE(SberProdejeOdberatele(ses, t, " 0000001", "002 ", od, do_, true));
  EXPECT_EQ(rows(t, {"SES_KAV", "SES_KUS"}), QStringList{"000100|4.00"});
}

TEST_F(ProdejTest, PrintedWithItsTextFileAndTotals) {
  ses.DetailniRozpis = true;
  ses.ExportXls = true;
  SesProdOdb(ses, "0000001", "001", od, do_);
  EXPECT_EQ(
      dumpAfter(0),
      QString::fromUtf8(
          "=== page 1 ===\n"
          "{1.0}Sestava prodeje za odběratele Stavby Novák s.r.o. za prodej od 01.11.2026 do "
          "30.11.2026\n"
          "\n"
          "[Karta][Název položky][Kusy][Cel. Nc][Cel. PC][Marže v %]\n"
          "[000100][Rám lešení][1][   50,00][   54,00][    8,00]\n"
          "[000200][Bednění panel][1][   40,00][   40,00][    0,00]\n"
          "[000300][Spona][3][    0,00][   30,00][999999,00]\n"
          "[Celkem za sestavu][][][       90,00][      124,00]\n"));
  EXPECT_EQ(posledni().parametry.CisloSestavy, 24);
  EXPECT_EQ(posledni().orientace, TReportSystem::Orientation::Portrait);
  EXPECT_EQ(posledni().parametry.VybranyKod, QStringLiteral("0000001"));
  EXPECT_EQ(file(QStringLiteral("SesProdOdb.txt")),
            QByteArray("\"SES_KAV\",\"SES_NAC\",\"SES_KUS\",\"SES_NCC\",\"SES_PCC\",\"SES_MAR\","
                       "\"SES_PC1\",\r\n"
                       "\"000100\",\"R\xE1m le\x9A\x65n\xED\",\"1\",\"50.00\",\"54.00\",\"8.00\","
                       "\"54.00\",\r\n"
                       "\"000200\",\"Bedn\xECn\xED panel\",\"1\",\"40.00\",\"40.00\",\"0.00\","
                       "\"40.00\",\r\n"
                       "\"000300\",\"Spona\",\"3\",\"0.00\",\"30.00\",\"999999.00\",\"10.00\",\r\n"));
  EXPECT_EQ(workbooks(), QStringList{QStringLiteral("Prodej za odbaratele k 15.12.2026.xlsx")});
  EXPECT_TRUE(ui::Messages::texts().isEmpty()) << ui::Messages::texts().join('|').toStdString();
}

// Nothing sold to the site, with the workbook box ticked: the one message
// says that nothing was found; no workbook is made of nothing, no page.
TEST_F(ProdejTest, NothingFoundWithTheWorkbookSaysSoOnce) {
  ses.DetailniRozpis = true;
  ses.ExportXls = true;
  SesProdOdb(ses, "0000009", "001", od, do_);
  EXPECT_EQ(ui::Messages::texts(), QStringList{QString::fromUtf8("Zadání nesplňuje žádný záznam")});
  EXPECT_TRUE(workbooks().isEmpty());
  EXPECT_TRUE(ses.Behy.isEmpty());
}

// Values summed from binary fractions (0.1 + 0.7 sold of what cost 0.8)
// go to the file and the workbook as the report prints them: 0,80 sold, a
// margin of 0,00, with a two-decimal format in the workbook.
TEST_F(ProdejTest, TheFileAndWorkbookHoldTheFiguresAsPrinted) {
  card("000400", "Sloupek", 0);
  setFields(QStringLiteral("SKL"), {QStringLiteral("000400"), QStringLiteral("01")},
            {{"SKL_SNC", 0.4}});
  goods(QDate(2026, 11, 12), "0000000011", "000400", "004", 0.1, -1);
  goods(QDate(2026, 11, 12), "0000000011", "000400", "004", 0.7, -1);
  text::Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(10, 11, 12)));
  ses.DetailniRozpis = false;
  ses.ExportXls = true;
  SesProdOdb(ses, "0000001", "001", od, do_);
  const QStringList l = dumpAfter(0).split(QLatin1Char('\n'));
  const QString tisk = l.filter(QStringLiteral("[000400]")).value(0);
  EXPECT_EQ(tisk, QStringLiteral("[000400][Sloupek][2][    0,80][    0,80][    0,00]"));
  const QList<QByteArray> soubor = file(QStringLiteral("SesProdOdb.txt")).split('\n');
  QByteArray radek;
  for (const QByteArray& r : soubor)
    if (r.startsWith("\"000400\"")) radek = r;
  EXPECT_EQ(radek, QByteArray("\"000400\",\"Sloupek\",\"2\",\"0.80\",\"0.80\",\"0.00\",\"0.40\",\r"));

  const QString sesit = QDir(documents()).filePath(QStringLiteral("Prodej za odbaratele k 15.12.2026.xlsx"));
  const auto bunky = sesit::Nacti(sesit);
  QString r;
  for (auto it = bunky.begin(); it != bunky.end(); ++it)
    if (it.key().startsWith(QLatin1Char('A')) && it->hodnota == QLatin1String("000400"))
      r = it.key().mid(1);
  ASSERT_FALSE(r.isEmpty());
  EXPECT_EQ(bunky.value(QStringLiteral("C") + r).hodnota, QStringLiteral("2"));
  EXPECT_EQ(bunky.value(QStringLiteral("C") + r).format, QString()) << "pieces in the general form";
  QStringList castky;
  for (const char* sloupec : {"D", "E", "F", "G"}) {
    const sesit::Bunka b = bunky.value(QString::fromLatin1(sloupec) + r);
    EXPECT_EQ(b.format, QStringLiteral("0.00")) << sloupec;
    castky << b.hodnota;
  }
  EXPECT_EQ(castky, (QStringList{"0.8", "0.8", "0", "0.4"}));
}

// An empty period still writes the text file (its heading line) and then
// says there is nothing; the run of another period's title follows its
// dialog.
TEST_F(ProdejTest, AnEmptyPeriodWritesTheHeadingAndSaysSo) {
  SesProdOdb(ses, "0000001", "001", QDate(2026, 1, 1), QDate(2026, 1, 31));
  EXPECT_EQ(ui::Messages::texts(), QStringList{QString::fromUtf8("Zadání nesplňuje žádný záznam")});
  EXPECT_TRUE(ses.Behy.isEmpty());
  EXPECT_EQ(file(QStringLiteral("SesProdOdb.txt")),
            QByteArray("\"SES_KAV\",\"SES_NAC\",\"SES_KUS\",\"SES_NCC\",\"SES_PCC\",\"SES_MAR\","
                       "\"SES_PC1\",\r\n"));
  ui::Messages::clearRecorded();
  SesProdOdb(ses, "0000001", "001", QDate(2026, 10, 1), QDate(2026, 10, 1));
  ASSERT_EQ(ses.Behy.size(), 1);
  EXPECT_TRUE(dumpAfter(0).contains(QString::fromUtf8("za prodej od 01.10.2026 do 01.10.2026")));
}

// A journal that cannot be opened stops the report after its message.
TEST_F(ProdejTest, AJournalThatCannotBeOpenedStopsTheReport) {
  {
    db::Table den(data.database(), QStringLiteral("DEN"));
    ASSERT_TRUE(den.open());
    data.database().close();
  }
  SesProdOdb(ses, "0000001", "001", od, do_);
  ASSERT_EQ(ui::Messages::texts().size(), 1);
  EXPECT_TRUE(ui::Messages::texts()[0].startsWith(
      QString::fromUtf8("Nelze otevřít tabulku skladového deníku : ")))
      << ui::Messages::texts()[0].toStdString();
  EXPECT_TRUE(ses.Behy.isEmpty());
  EXPECT_EQ(file(QStringLiteral("SesProdOdb.txt")), QByteArray("<none>"));
}

}  // namespace
