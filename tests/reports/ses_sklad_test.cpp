// The stock reports from a small journal, compared with figures worked out
// by hand: the stock at a date over a period with rows before, inside and
// after it, the available quantity, the turnover by document with the VAT
// of each row by its own rate, the stock card of one item with the kinds and
// partners of its documents, the pieces lent and returned per site, and the
// current stock; their text files byte for byte and their prints as dumps.

#include "reports/ses_sklad.h"

#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include "controls/editlumeta.h"
#include "platform/mem/memtable.h"
#include "platform/text/format.h"
#include "platform/ui/modal.h"
#include "reports/vybertiskudokladu.h"
#include "tests/reports/sestavy_fixture.h"
#include "tests/support/ztracenatabulka.h"

namespace {

// Checks the stock reports in two stages. The first calls a collecting function on a journal
// written by hand and compares the memory table it fills, each row joined to one line of text. The
// second runs the whole report and compares its printed pages, its text file and the names of its
// workbooks. The fixtures derived from this one each hold the data of one report and share it
// among their tests, so a changed row there shifts totals in collection and print alike.
class SesSkladSberTest : public SestavyFixture {
 protected:
  // A journal row ("DEP" or "DEN") as the postings write it, by hand.
  void row(const char* key, QDate dat, const char* dok, const char* kav, const char* ind,
           const char* ope, double kus, double hpc = 0, double hnc = 0, double dan = 0) {
    // Both journals use the same DEN_ field names, so one helper fills either. The amounts default
    // to 0 for the reports that count pieces only.
    put(key, {{"DEN_DAT", dat},
              {"DEN_DOK", dok},
              {"DEN_KAV", kav},
              {"DEN_IND", ind},
              {"DEN_OPE", ope},
              {"DEN_KUS", kus},
              {"DEN_HPC", hpc},
              {"DEN_HNC", hnc},
              {"DEN_DAN", dan}});
  }
  // Sets the opening stock and the stock price of a variant. Each use comes after the addCard()
  // that names the variant.
  void variant(const char* kav, const char* ind, double pop, double snc) {
    setFields("SKL", {kav, ind}, {{"SKL_POP", pop}, {"SKL_SNC", snc}});
  }

  // The rows of a memory table in its current order, the named fields of
  // each joined by "|" (numbers in their shortest form, empty when null).
  static QStringList rows(mem::MemTable& t, const QStringList& fields) {
    return radkyTabulky(t, fields, [](const QVariant& x) {
      // Twelve significant digits keep sums such as 11.4 free of binary rounding noise and print
      // 3.0 as "3", so the expected rows can be written as plain text.
      if (x.typeId() == QMetaType::Double) return QString::number(x.toDouble(), 'g', 12);
      if (x.typeId() == QMetaType::QDateTime) return x.toDateTime().date().toString("d.M.");
      return x.toString();
    });
  }
};

// ------------------------------------------------------------ report 16

class ZasobaTest : public SesSkladSberTest {
 protected:
  void SetUp() override {
    SesSkladSberTest::SetUp();
    addCard("000100", {"01", "02"}, QStringLiteral("Rám lešení"), 150);
    addCard("000200", {"01"}, QStringLiteral("Bednění panel"), 80);
    addCard("000300", {"01"}, QStringLiteral("Stojka"), 40);
    // Owned 16 and lent 6, so 10 pieces are available. The journal of this card gives 13 and 3, so
    // the two kinds of quantity cannot be mistaken for each other.
    setFields("SOR", {"000100"},
              {{"SOR_DRU", "100"},
               {"SOR_SKU", "010"},
               {"SOR_PSK", "001"},
               {"SOR_PUJ", 6.0},
               {"SOR_MAJ", 16.0}});
    // As many lent as owned: nothing is available, and the card drops out of the available
    // quantity.
    setFields("SOR", {"000200"}, {{"SOR_MAJ", 5.0}, {"SOR_PUJ", 5.0}});
    // Only the owned quantity is set; the lent one reads as 0 in the expected rows, which leaves 2
    // available.
    setFields("SOR", {"000300"}, {{"SOR_MAJ", 2.0}});
    variant("000100", "01", 10, 100);
    // Opening stock 0, so this variant shows up only in a period in which it moved.
    variant("000100", "02", 0, 120);
    variant("000200", "01", 5, 50);
    // Before the period, at its first and last day, after it.
    row("DEP", QDate(2025, 12, 20), "0000000001", "000100", "01", "001", 50);
    // Dated on the first day of the period, which must count: it is the only reason for the 3
    // pieces of variant 02.
    row("DEP", QDate(2026, 1, 1), "0000000002", "000100", "02", "009", 3);
    row("DEP", QDate(2026, 2, 1), "0000000003", "000300", "01", "001", 4);
    // Takes out the 4 pieces of the row before. The variant keeps a row with stock 0 in the table
    // and in the text file, but the print leaves it out.
    row("DEP", QDate(2026, 2, 2), "0000000004", "000300", "01", "002", -4);
    row("DEP", QDate(2026, 3, 1), "0000000005", "000100", "01", "001", 5);
    row("DEP", QDate(2026, 5, 5), "0000000006", "000999", "01", "003", 7);  // no card
    // Dated on the last day, which must count too: without it variant 01 would come to 15 and not
    // 13.
    row("DEP", QDate(2026, 6, 30), "0000000007", "000100", "01", "004", -2);
    // Large on purpose: if rows after the period were counted, the stock would be 113.
    row("DEP", QDate(2026, 7, 15), "0000000008", "000100", "01", "001", 100);
  }
  mem::MemTable t{KartaPohybDef()};
  // POH_KUS is the movement within the period, POH_POC the opening stock and SKL_STA their sum, so
  // 3 + 10 = 13 for the first card. A field that was not filled shows as nothing between the bars,
  // which differs from a 0.
  const QStringList fields{"POH_KAV", "POH_IND", "POH_KUS", "POH_POC", "POH_SNC", "SOR_NAC",
                           "SOR_PC1", "SOR_DRU", "SOR_SKU", "SOR_PSK", "SOR_PUJ", "SKL_STA"};
};

TEST_F(ZasobaTest, PropertyStockCountsTheRowsOfThePeriodOnTheOpeningStock) {
  // The third argument picks the quantity: 0 is the stock of each variant, 1 the available
  // quantity of each card.
  ASSERT_TRUE(SberZasobSkladu(data, t, 0, QDate(2026, 1, 1), QDate(2026, 6, 30)));
  // The table is handed back sorted by card and variant, and the rows below rely on that order.
  EXPECT_EQ(t.indexName(), QStringLiteral("KAR"));
  EXPECT_EQ(rows(t, fields), (QStringList{
                                 // 10 + 5 - 2; the rows of 20.12.2025 and 15.7.2026 are outside
                                 "000100|01|3|10|100|Rám lešení|150|100|010|001|6|13",
                                 // moved on the first day, with a return to a supplier too
                                 "000100|02|3|0|120|Rám lešení|150|100|010|001|6|3",
                                 // no movement in the period: its opening stock alone
                                 "000200|01||5|50|Bednění panel|80||||5|5",
                                 // moved in and out: 0 left
                                 "000300|01|0|0|0|Stojka|40||||0|0",
                                 // a variant nobody knows: its movements alone
                                 "000999|01|7|||||||||7",
                             }));
  ASSERT_TRUE(t.setIndex(QStringLiteral("NAC")));
  // Card 000999 has no name, and the empty name sorts before all others.
  EXPECT_EQ(rows(t, {"POH_KAV"}), (QStringList{"000999", "000200", "000100", "000100", "000300"}));
}

// The rows are made in the order in which their variants first moved, then
// the variants that did not move in the order of their cards: equal names
// keep that order. A moved variant without its stock row still shows its
// card.
TEST_F(ZasobaTest, RowsComeInTheOrderOfTheFirstMovementThenTheStillVariants) {
  // Written last but dated between the rows of 1.3. and 5.5., so it must come fourth: the date
  // decides, not the order of writing.
  row("DEP", QDate(2026, 4, 1), "0000000009", "000300", "02", "001", 2);  // no stock row
  // Shares its name with 000100 but has a lower code. It did not move, so its row is made later
  // and it follows 000100 in name order; sorting equal names by code would put it first.
  addCard("000050", {"01"}, QStringLiteral("Rám lešení"), 10);
  variant("000050", "01", 4, 30);
  ASSERT_TRUE(SberZasobSkladu(data, t, 0, QDate(2026, 1, 1), QDate(2026, 6, 30)));
  // With no index chosen the table stands in the order in which its rows were made. 000100/02
  // leads with its row of 1.1.; the row of 000100/01 from December 2025 lies before the period and
  // does not count as a first movement.
  ASSERT_TRUE(t.setIndex(QString()));
  EXPECT_EQ(rows(t, {"POH_KAV", "POH_IND", "POH_KUS", "POH_POC", "SOR_NAC"}),
            (QStringList{"000100|02|3|0|Rám lešení", "000300|01|0|0|Stojka",
                         "000100|01|3|10|Rám lešení", "000300|02|2||Stojka", "000999|01|7||",
                         "000050|01||4|Rám lešení", "000200|01||5|Bednění panel"}));
  ASSERT_TRUE(t.setIndex(QStringLiteral("NAC")));
  EXPECT_EQ(rows(t, {"POH_KAV", "POH_IND"}),
            (QStringList{"000999|01", "000200|01", "000100|02", "000100|01", "000050|01",
                         "000300|01", "000300|02"}));
}

TEST_F(ZasobaTest, AvailableQuantityIsOwnedLessLentPerCard) {
  ASSERT_TRUE(SberZasobSkladu(data, t, 1, QDate(2026, 1, 1), QDate(2026, 6, 30)));
  // 16 - 6 = 10 and 2 - 0 = 2, while 000200 with 5 - 5 = 0 is left out. Variant, price and opening
  // stock stay empty because a row stands for a whole card, and 000999, known only from the
  // journal, does not appear.
  EXPECT_EQ(rows(t, fields), (QStringList{
                                 "000100||10|||Rám lešení|150|100|010|001|6|10",
                                 "000300||2|||Stojka|40||||0|2",
                             }));
}

TEST_F(ZasobaTest, EveryRunStartsEmpty) {
  ASSERT_TRUE(SberZasobSkladu(data, t, 0, QDate(2026, 1, 1), QDate(2026, 6, 30)));
  // The July run must carry nothing over: 000100/01 gives 10 + 100 = 110 with none of the 3 pieces
  // from the first half-year. Variants with no opening stock and no movement in July, such as
  // 000100/02, get no row at all.
  ASSERT_TRUE(SberZasobSkladu(data, t, 0, QDate(2026, 7, 1), QDate(2026, 7, 31)));
  EXPECT_EQ(rows(t, {"POH_KAV", "POH_IND", "SKL_STA"}),
            (QStringList{"000100|01|110", "000200|01|5"}));
}

// ------------------------------------------------------------ report 17

TEST_F(SesSkladSberTest, TurnoverTakesTheVatOfEachRowByItsOwnRate) {
  // Current rates 19, 5, 0; the previous standard rate 22.
  row("DEN", QDate(2026, 11, 30), "0000000009", "000100", "01", "004", -1, 999, 999, 19);
  row("DEN", QDate(2026, 12, 1), "0000000002", "000100", "01", "005", -1, 40, 30, 5);
  // Price and cost are amounts of the whole row: these 2 pieces add 100 and 70, not 200 and 140.
  // Together with the next row of the document that makes 300 and 220.
  row("DEN", QDate(2026, 12, 1), "0000000001", "000100", "01", "004", -2, 100, 70, 19);
  // A second operation in the same document. The document keeps the type of its first row, 004,
  // and stays a single row in the result.
  row("DEN", QDate(2026, 12, 2), "0000000001", "000200", "01", "008", -1, 200, 150, 22);
  // Gives document 0000000002 a part without VAT: 40 + 2 of VAT + 10 = 52, at a cost of 30 + 8 =
  // 38.
  row("DEN", QDate(2026, 12, 3), "0000000002", "000200", "01", "004", -1, 10, 8, 0);
  // The rate 9.6 matches none of the three groups, so the 50 enters no column and not the total
  // either; the document still keeps its row of zeros.
  row("DEN", QDate(2026, 12, 3), "0000000003", "000300", "01", "010", 0, 50, 0, 9.6);  // no group
  // On the last day, which counts. 19 % of 60 is 11.4, so the total is 71.4; at 19.4 % the tax
  // would be 11.64.
  row("DEN", QDate(2026, 12, 10), "0000000004", "000300", "01", "004", -1, 60, 45, 19.4);
  row("DEN", QDate(2026, 12, 11), "0000000005", "000300", "01", "004", -1, 77, 77, 19);
  mem::MemTable t(SesObrDoklDef());
  ASSERT_TRUE(SberObratuSkladu(data, t, QDate(2026, 12, 1), QDate(2026, 12, 10)));
  // Returned sorted by document, although the journal rows of document 0000000002 were written
  // before those of 0000000001.
  EXPECT_EQ(t.indexName(), QStringLiteral("SES_DOK"));
  EXPECT_EQ(rows(t, {"SES_DOK", "SES_TYP", "SES_HNC", "SES_Z22", "SES_Z05", "SES_Z00", "SES_D22",
                     "SES_D05", "SES_CEL"}),
            (QStringList{
                // 100 at 19 % and 200 at the earlier 22 %: 19 + 44 of VAT
                "0000000001|004|220|300|0|0|63|0|363",
                "0000000002|005|38|0|40|10|0|2|52",
                "0000000003|010|0|0|0|0|0|0|0",
                // 19.4 is taken as 19
                "0000000004|004|45|60|0|0|11.4|0|71.4",
            }));
  // By type and then by document: 0000000004 moves up beside the other document of type 004.
  ASSERT_TRUE(t.setIndex(QStringLiteral("SES_TYP")));
  EXPECT_EQ(rows(t, {"SES_DOK"}),
            (QStringList{"0000000001", "0000000004", "0000000002", "0000000003"}));
}

TEST_F(SesSkladSberTest, TurnoverOfAPeriodWithoutRowsIsEmpty) {
  row("DEN", QDate(2026, 12, 1), "0000000001", "000100", "01", "004", -2, 100, 70, 19);
  mem::MemTable t(SesObrDoklDef());
  // The first run leaves one document in the table, so the second shows that an empty period also
  // clears what was there.
  ASSERT_TRUE(SberObratuSkladu(data, t, QDate(2026, 12, 1), QDate(2026, 12, 1)));
  ASSERT_TRUE(SberObratuSkladu(data, t, QDate(2026, 12, 2), QDate(2026, 12, 9)));
  EXPECT_EQ(t.recordCount(), 0);
}

// ------------------------------------------------------------ report 18

class KartaTest : public SesSkladSberTest {
 protected:
  // Two cards: 000100 with movements on both its variants, and 000200, which exists but never
  // moved. The opening stocks of 10 and 2 enter the printed card as one sum.
  void SetUp() override {
    SesSkladSberTest::SetUp();
    addCard("000100", {"01", "02"}, QStringLiteral("Rám lešení"));
    addCard("000200", {"01"}, QStringLiteral("Bez pohybu"));
    variant("000100", "01", 10, 100);
    variant("000100", "02", 2, 100);
    // Each header lies in the table of its own kind of document, and the operation of the journal
    // row decides where the partner is looked for: 001 here, 104 in FAO, 008 in DOB. For 010 the
    // text comes from the description of the repricing in PRH.
    put("PPD", {{"HLA_DO1", "0000000001"}, {"HLA_NAC", "Ocel Dodavatel s.r.o."}});
    put("FAO", {{"HLA_DO1", "0000000003"}, {"HLA_NAC", "Stavby Novák"}});
    put("DOB", {{"HLA_DO1", "0000000004"}, {"HLA_NAC", "Mosty Dvořák"}});
    put("PRH", {{"PRH_DO1", "0000000006"}, {"PRH_POP", "Zdražení lešení"}});
    const struct {
      QDate dat;
      const char *dok, *ind, *ope;
      double kus;
    } r[] = {
        {QDate(2026, 11, 20), "0000000001", "01", "001", 20},  // before the period
        {QDate(2026, 12, 1), "0000000001", "01", "001", 5},
        {QDate(2026, 12, 1), "0000000002", "02", "004", -1},  // invoice not found
        {QDate(2026, 12, 2), "0000000003", "01", "104", -2},
        {QDate(2026, 12, 3), "0000000004", "02", "008", 1},
        {QDate(2026, 12, 4), "0000000005", "01", "005", -1},
        {QDate(2026, 12, 5), "0000000006", "01", "010", 0},
        {QDate(2026, 12, 6), "0000000007", "01", "002", -3},  // issue note
        {QDate(2026, 12, 7), "0000000008", "01", "009", -1},  // return to a supplier
        {QDate(2026, 12, 20), "0000000009", "01", "001", 9},  // after it
    };
    // All rows belong to the one card but to different variants, because the stock card follows
    // the card as a whole.
    for (const auto& x : r) row("DEP", x.dat, x.dok, "000100", x.ind, x.ope, x.kus);
  }
  mem::MemTable t{KartaSkladDef()};
};

TEST_F(KartaTest, RowsOfTheCardWithTheKindAndPartnerOfTheirDocument) {
  ASSERT_EQ(SberSkladoveKarty(data, t, "000100", QDate(2026, 12, 1), QDate(2026, 12, 7)),
            VysledekKarty::Ok);
  EXPECT_EQ(t.indexName(), QStringLiteral("DAT"));
  // The rows of 20.11. and 20.12. are left out, and both border days are in. Document 0000000002
  // has no header, so its kind and partner are empty, while the till receipt 0000000005 shows its
  // kind without a partner.
  EXPECT_EQ(rows(t, {"Datum", "Var", "Oper", "Doklad", "typ", "Název", "kusy"}),
            (QStringList{
                "1.12.|01|001|0000000001|Dodavka|Ocel Dodavatel s.r.o.|5",
                "1.12.|02|004|0000000002|||-1",
                "2.12.|01|104|0000000003|Faktura|Stavby Novák|-2",
                "3.12.|02|008|0000000004|Dobropis|Mosty Dvořák|1",
                "4.12.|01|005|0000000005|Účtenka||-1",
                "5.12.|01|010|0000000006|Přecenění|Zdražení lešení|0",
                "6.12.|01|002|0000000007|||-3",
                "7.12.|01|009|0000000008|||-1",
            }));
  // A document whose header is not found is no reason for a message.
  EXPECT_TRUE(ui::Messages::texts().isEmpty());
}

TEST_F(KartaTest, UnknownCardAndCardWithoutMovements) {
  // An unknown card and a card that never moved give different results, and only the second one
  // tells the user.
  EXPECT_EQ(SberSkladoveKarty(data, t, "000999", QDate(2026, 12, 1), QDate(2026, 12, 7)),
            VysledekKarty::NeniKarta);
  EXPECT_TRUE(ui::Messages::texts().isEmpty()) << "no message for an unknown card";
  EXPECT_EQ(t.recordCount(), 0);
  EXPECT_EQ(SberSkladoveKarty(data, t, "000200", QDate(2026, 12, 1), QDate(2026, 12, 7)),
            VysledekKarty::BezPohybu);
  EXPECT_EQ(ui::Messages::texts(), QStringList{QStringLiteral("Na skladě není pohyb na kartě !")});
}

// ------------------------------------------------------------ report 41

class ZmenaTest : public SesSkladSberTest {
 protected:
  // Loans and returns for four sites. Only two of them may appear in the result: 0000002 adds up
  // to 0 and the loan of 0000003 is dated before the period.
  void SetUp() override {
    SesSkladSberTest::SetUp();
    addCard("000100", {"01"});
    addCard("000200", {"01"});
    // Two price lists that differ in whether their prices include VAT; the code X used by one of
    // the loans is in neither.
    put("CEN", {{"CEN_KOD", "C"}, {"CEN_DPH", true}});
    put("CEN", {{"CEN_KOD", "D"}, {"CEN_DPH", false}});
    const QDate in(2026, 12, 5), out(2026, 11, 30);
    // Loans: two of one site (one with a price list nobody knows), one with
    // its lines adding up to 0, one outside the period.
    header("PUJ", "0000000001", "0000001", "001", in, "C");
    header("PUJ", "0000000002", "0000001", "001", in, "X");
    header("PUJ", "0000000003", "0000002", "001", in, "D");
    header("PUJ", "0000000004", "0000003", "001", out, "C");
    zap("0000001", "001", "000100", "0000000001", "001", 4);
    // The half has to be rounded before the site's pieces are summed: 4 + 2 + 3 = 9, while 9.5
    // rounded as a whole would go to 10.
    zap("0000001", "001", "000200", "0000000001", "001", 2.5);  // halves to even: 2
    zap("0000001", "001", "000100", "0000000002", "001", 3);
    zap("0000002", "001", "000100", "0000000003", "001", 2);
    // Cancels the line before, so the site has a document in the period and still gets no row.
    zap("0000002", "001", "000100", "0000000003", "001", -2);
    // The line carries no date of its own here; the date of its header, 30.11., keeps these 8
    // pieces out.
    zap("0000003", "001", "000100", "0000000004", "001", 8);
    // Returns: the loaned site, and a site that only returned.
    header("VRA", "0000000001", "0000001", "001", in, "C");
    header("VRA", "0000000002", "0000004", "002", in, "");
    zap("0000001", "001", "000100", "0000000001", "002", -1);
    // Returned pieces are stored as negative numbers and reported as positive ones, so -6 becomes
    // 6.
    zap("0000004", "002", "000100", "0000000002", "002", -6);
    // The headers get their partner name afterwards, row by row; the result takes SES_NAC from it.
    for (const char* key : {"PUJ", "VRA"}) {
      db::Table h(data.database(), QString::fromLatin1(key));
      ASSERT_TRUE(h.open());
      for (h.first(); !h.eof(); h.next()) {
        h.edit();
        h["HLA_NAC"] = h["HLA_ODB"].asString() == QLatin1String("0000004")
                           ? QString::fromUtf8("Jen vrací")
                           : QString::fromUtf8("Stavby Novák");
        ASSERT_TRUE(h.post());
      }
    }
  }
};

TEST_F(ZmenaTest, PiecesLentAndReturnedPerSite) {
  // Starts from a value other than the 2 expected below, so a mode left untouched would be
  // noticed.
  data.TypCenDph = 1;
  mem::MemTable t(SesPohSklDef());
  ASSERT_TRUE(SberZmenyStavu(data, pujc, t, QDate(2026, 12, 1), QDate(2026, 12, 31)));
  // The columns are site, place, name, pieces lent and pieces returned. The last site only
  // returned something and still gets a row, with 0 lent.
  EXPECT_EQ(rows(t, {"SES_ODB", "SES_POS", "SES_NAC", "SES_VYD", "SES_PRI"}),
            (QStringList{"0000001|001|Stavby Novák|9|1", "0000004|002|Jen vrací|0|6"}));
  // The last price list met decides the price mode.
  EXPECT_EQ(data.TypCenDph, 2);
  // The collecting works through this shared table and must leave it closed and empty for whoever
  // uses it next.
  EXPECT_FALSE(data.DokladObsah.active());
  EXPECT_EQ(data.DokladObsah.totalRows(), 0);
}

// ------------------------------------------------------------ prints

TEST_F(ZasobaTest, PrintedStockAtADateWithItsTextFileAndWorkbook) {
  ses.ExportXls = true;
  printDialog();
  SestavaS(ses, 0, 0, QDate(2026, 1, 1), QDate(2026, 6, 30));
  // Nothing is left waiting, so the print choice queued above really was opened.
  EXPECT_EQ(ui::Modal::pending(), 0);
  // The variant whose stock comes to 0 is left out; the total is the sum of
  // the values.
  EXPECT_EQ(dumpAfter(0),
            QString::fromUtf8(
                "=== page 1 ===\n"
                "{1.0}Sestava skladu Divize 6 k 30.06.2026\n"
                "\n"
                "[Karta][Název skladové položky][Druh][Skup.][PSkp.][Skl.cena][Zásoba][Zatížení]\n"
                "\n"
                "[000100/01][Rám lešení][100][010][001][  100,00][  13,000][ 1300,00]\n"
                "[000100/02][Rám lešení][100][010][001][  120,00][   3,000][  360,00]\n"
                "[000200/01][Bednění panel][][][][   50,00][   5,000][  250,00]\n"
                "[000999/01][][][][][    0,00][   7,000][    0,00]\n"
                "\n"
                "{1.0}Celková skladová zásoba na skladě je      1910,00\n"));
  EXPECT_EQ(posledni().parametry.CisloSestavy, 16);
  EXPECT_EQ(posledni().parametry.DatumOd, QDate(2026, 1, 1));
  // The file is in Windows-1250, so the accented letters stand here as single bytes. The "e" after
  // \x9A is written as \x65 because a plain "e" would be read as one more hex digit of the escape.
  // Unlike the print, the file keeps 000300 with its stock of 0, and an empty field has no quotes,
  // while a zero is written as "0".
  EXPECT_EQ(file(QStringLiteral("SestavaSkladu.txt")),
            QByteArray("\"POH_KAV\",\"POH_IND\",\"POH_KUS\",\"POH_SNC\",\"SOR_NAC\",\"SOR_PC1\","
                       "\"SKL_BLO\",\"POH_POC\",\"SOR_DRU\",\"SOR_PSK\",\"SOR_SKU\",\"SOR_PUJ\","
                       "\"SKL_STA\",\r\n"
                       // Prices to two decimals and the stock to three, as printed.
                       "\"000100\",\"01\",\"3\",\"100.00\",\"R\xE1m le\x9A\x65n\xED\",\"150.00\",,"
                       "\"10\",\"100\",\"001\",\"010\",\"6\",\"13.000\",\r\n"
                       "\"000100\",\"02\",\"3\",\"120.00\",\"R\xE1m le\x9A\x65n\xED\",\"150.00\",,"
                       "\"0\",\"100\",\"001\",\"010\",\"6\",\"3.000\",\r\n"
                       "\"000200\",\"01\",,\"50.00\",\"Bedn\xECn\xED panel\",\"80.00\",,\"5\",,,,\"5\","
                       "\"5.000\",\r\n"
                       "\"000300\",\"01\",\"0\",\"0.00\",\"Stojka\",\"40.00\",,\"0\",,,,\"0\","
                       "\"0.000\",\r\n"
                       "\"000999\",\"01\",\"7\",,,,,,,,,,\"7.000\",\r\n"));
  // The name carries 15.12.2026, not the date 30.6.2026 the report was run for.
  EXPECT_EQ(workbooks(), QStringList{QStringLiteral("Sestava skladu k 15.12.2026.xlsx")});
  EXPECT_FALSE(ses.Pripravuje());
  // The memory table is closed again once the report is done, even after a workbook was made from
  // it.
  EXPECT_FALSE(ses.Pamet(QStringLiteral("KartaPohyb"), &KartaPohybDef).active());
  EXPECT_TRUE(ui::Messages::texts().isEmpty()) << ui::Messages::texts().join('|').toStdString();
}

TEST_F(ZasobaTest, SortByNameAndTheAvailableQuantity) {
  printDialog();
  // The fourth argument is the order: 0 by card, 1 by name. It moves the lines only; the total
  // stays 1910.
  SestavaS(ses, 0, 1, QDate(2026, 1, 1), QDate(2026, 6, 30));
  EXPECT_EQ(between(dumpAfter(0), QStringLiteral("[0009")),
            // Equal names in the order their rows were made (02 moved first).
            (QStringList{"[000999/01][][][][][    0,00][   7,000][    0,00]",
                         "[000200/01][Bednění panel][][][][   50,00][   5,000][  250,00]",
                         "[000100/02][Rám lešení][100][010][001][  120,00][   3,000][  360,00]",
                         "[000100/01][Rám lešení][100][010][001][  100,00][  13,000][ 1300,00]", "",
                         "{1.0}Celková skladová zásoba na skladě je      1910,00"}));
  // One line per card with what it has free, no price and no total.
  printDialog();
  // Taken before the second report, so that dumpAfter(n) returns the pages of that one alone.
  const qsizetype n = ses.Behy.size();
  SestavaS(ses, 1, 0, QDate(2026, 1, 1), QDate(2026, 6, 30));
  // Nothing follows the slash because the line stands for the whole card and not for a variant.
  EXPECT_EQ(between(dumpAfter(n), QStringLiteral("[0001")),
            (QStringList{"[000100/][Rám lešení][100][010][001][    0,00][  10,000][    0,00]",
                         "[000300/][Stojka][][][][    0,00][   2,000][    0,00]"}));
}

// Every run starts from nothing: a run whose journal cannot be opened
// stops after its message and prints or saves nothing, not the rows of the
// run before it.
TEST_F(ZasobaTest, ATableThatCannotBeOpenedStopsTheReport) {
  printDialog();
  SestavaS(ses, 0, 0, QDate(2026, 1, 1), QDate(2026, 6, 30));
  ASSERT_EQ(ses.Behy.size(), 1);
  // Kept so that the failed run can be shown to have left the file as it was, byte for byte.
  const QByteArray before = file(QStringLiteral("SestavaSkladu.txt"));
    // The journal goes away under the running program.
  ZtratTabulku(data.database(), dir.path(), QStringLiteral("DEP"));
  // No print choice is queued this time: the report has to stop before it would ask.
  SestavaS(ses, 0, 0, QDate(2026, 1, 1), QDate(2026, 6, 30));
  // Asserted, because the first message is read by its index right after this.
  ASSERT_EQ(ui::Messages::texts().size(), 1);
  // Only the beginning is compared; the rest of the message is not fixed by this test.
  EXPECT_TRUE(ui::Messages::texts()[0].startsWith(
      QString::fromUtf8("Nelze Otevřít tabulku deniku skladu ")));
  EXPECT_EQ(ses.Behy.size(), 1) << "nothing printed";
  EXPECT_EQ(ui::Modal::shown().count(QStringLiteral("TVyberTiskuDokladu")), 1);
  EXPECT_EQ(file(QStringLiteral("SestavaSkladu.txt")), before) << "nothing saved";
  // The rows of the good run are gone although the journal could not be opened, so the table is
  // emptied even when the collecting fails.
  EXPECT_EQ(ses.Pamet(QStringLiteral("KartaPohyb"), &KartaPohybDef).totalRows(), 0);
}

TEST_F(ZasobaTest, ANewPageRepeatsTheHeading) {
  // Cards 500000 to 500069, each with an opening stock of 1 so that it gets a line. With the four
  // lines of the other cards that is 74, more than one page holds.
  for (int i = 0; i < 70; ++i) {
    const QString kav = QStringLiteral("5%1").arg(i, 5, 10, QLatin1Char('0'));
    addCard(kav, {QStringLiteral("01")}, QStringLiteral("Spona"));
    setFields(QStringLiteral("SKL"), {kav, QStringLiteral("01")}, {{"SKL_POP", 1.0}});
  }
  printDialog();
  SestavaS(ses, 0, 0, QDate(2026, 1, 1), QDate(2026, 6, 30));
  ASSERT_EQ(posledni().pocetStran(), 2);
  // Pages are counted from 0, so this is the second one.
  const QStringList druha = posledni().strana(1).split(QLatin1Char('\n'));
  ASSERT_GE(druha.size(), 4);
  // Only the column heading returns on the new page; the title with the date stays on the first.
  EXPECT_EQ(
      druha.mid(0, 3),
      (QStringList{
          "", "[Karta][Název skladové položky][Druh][Skup.][PSkp.][Skl.cena][Zásoba][Zatížení]",
          ""}));
  // Right under the heading the list goes on with one of the added cards, which sort after all
  // those from SetUp.
  EXPECT_TRUE(druha[3].startsWith(QStringLiteral("[5"))) << druha[3].toStdString();
}

TEST_F(SesSkladSberTest, PrintedTurnoverWithItsTypeTotals) {
  // The same documents as in the collecting test, without the rows outside the period, so the
  // figures per document can be checked against it.
  row("DEN", QDate(2026, 12, 1), "0000000002", "000100", "01", "005", -1, 40, 30, 5);
  row("DEN", QDate(2026, 12, 1), "0000000001", "000100", "01", "004", -2, 100, 70, 19);
  row("DEN", QDate(2026, 12, 2), "0000000001", "000200", "01", "008", -1, 200, 150, 22);
  row("DEN", QDate(2026, 12, 3), "0000000002", "000200", "01", "004", -1, 10, 8, 0);
  row("DEN", QDate(2026, 12, 3), "0000000003", "000300", "01", "010", 0, 50, 0, 9.6);
  row("DEN", QDate(2026, 12, 10), "0000000004", "000300", "01", "004", -1, 60, 45, 19.4);
  printDialog();
  SestavaH(ses, QDate(2026, 12, 1), QDate(2026, 12, 10));
  // Documents are grouped by type, each group closed by its total. For 004 the total price is 363
  // + 71.40 = 434.40, and with the 52 of type 005 and the 0 of type 010 the report comes to
  // 486.40. The VAT of 200 at the earlier 22 % is printed in the column headed 19 %.
  EXPECT_EQ(
      dumpAfter(0),
      QString::fromUtf8(
          "=== page 1 ===\n"
          "{1.0}Sestava obratu od 01.12.2026 do 10.12.2026\n"
          "\n"
          "[Doklad][Cel. Nc][Cel. PC][Zák 19%][Zák 5%][Zák 0%][Daň 19%][Daň 5%]\n"
          "[0000000001][  220,00][  363,00][  300,00][    0,00][    0,00][   63,00][    0,00]\n"
          "[0000000004][   45,00][   71,40][   60,00][    0,00][    0,00][   11,40][    0,00]\n"
          "[Celkem typ dok.][  265,00][  434,40][  360,00][    0,00][    0,00][   74,40][    "
          "0,00]\n"
          "\n"
          "[0000000002][   38,00][   52,00][    0,00][   40,00][   10,00][    0,00][    2,00]\n"
          "[Celkem typ dok.][   38,00][   52,00][    0,00][   40,00][   10,00][    0,00][    "
          "2,00]\n"
          "\n"
          "[0000000003][    0,00][    0,00][    0,00][    0,00][    0,00][    0,00][    0,00]\n"
          "[Celkem typ dok.][    0,00][    0,00][    0,00][    0,00][    0,00][    0,00][    "
          "0,00]\n"
          "[Celkem sestava ][  303,00][  486,40][  360,00][   40,00][   10,00][   74,40][    "
          "2,00]\n"));
  // The file lists the documents by number and not by type: 0000000004 is last here but second in
  // the print. It has no total lines.
  EXPECT_EQ(
      file(QStringLiteral("SestavaObratu.txt")),
      QByteArray("\"SES_DOK\",\"SES_TYP\",\"SES_HNC\",\"SES_Z22\",\"SES_Z05\",\"SES_Z00\","
                 "\"SES_D22\",\"SES_D05\",\"SES_CEL\",\r\n"
                 "\"0000000001\",\"004\",\"220.00\",\"300.00\",\"0.00\",\"0.00\",\"63.00\","
                 "\"0.00\",\"363.00\",\r\n"
                 "\"0000000002\",\"005\",\"38.00\",\"0.00\",\"40.00\",\"10.00\",\"0.00\","
                 "\"2.00\",\"52.00\",\r\n"
                 "\"0000000003\",\"010\",\"0.00\",\"0.00\",\"0.00\",\"0.00\",\"0.00\","
                 "\"0.00\",\"0.00\",\r\n"
                 "\"0000000004\",\"004\",\"45.00\",\"60.00\",\"0.00\",\"0.00\",\"11.40\","
                 "\"0.00\",\"71.40\",\r\n"));
  // A period without rows: the heading and two total lines of zeros; the
  // rows of the run before are neither printed nor saved.
  printDialog();
  SestavaH(ses, QDate(2026, 12, 11), QDate(2026, 12, 31));
  EXPECT_EQ(
      between(dumpAfter(1), QStringLiteral("[Doklad]")),
      (QStringList{
          "[Doklad][Cel. Nc][Cel. PC][Zák 19%][Zák 5%][Zák 0%][Daň 19%][Daň 5%]",
          "[Celkem typ dok.][    0,00][    0,00][    0,00][    0,00][    0,00][    0,00][    0,00]",
          "[Celkem sestava ][    0,00][    0,00][    0,00][    0,00][    0,00][    0,00][    "
          "0,00]"}));
  // Only the line of field names remains, so the file was written anew and not left from the run
  // before.
  EXPECT_EQ(file(QStringLiteral("SestavaObratu.txt")),
            QByteArray("\"SES_DOK\",\"SES_TYP\",\"SES_HNC\",\"SES_Z22\",\"SES_Z05\",\"SES_Z00\","
                       "\"SES_D22\",\"SES_D05\",\"SES_CEL\",\r\n"));
}

// The heading of the VAT columns names the current rates of the settings.
TEST_F(SesSkladSberTest, TurnoverHeadingNamesTheConfiguredRates) {
  // Set before the report runs, since the heading is put together from these values; the period
  // needs no rows for this check.
  data.SazbaDphZakladni = 21;
  data.SazbaDphSnizena = 12;
  printDialog();
  SestavaH(ses, QDate(2026, 12, 11), QDate(2026, 12, 31));
  // value(0) gives an empty string for an empty list, so a missing heading shows as a plain
  // mismatch and not as an index out of range.
  EXPECT_EQ(between(dumpAfter(0), QStringLiteral("[Doklad]")).value(0),
            QString::fromUtf8("[Doklad][Cel. Nc][Cel. PC][Zák 21%][Zák 12%][Zák 0%][Daň 21%][Daň 12%]"));
}

TEST_F(KartaTest, PrintedStockCardWithTheOpeningStockOfTheDayBefore) {
  printDialog();
  // The last column carries the stock on from the opening 32 line by line: + 5 = 37, - 1 = 36, - 2
  // = 34, + 1 = 35, - 1 = 34, the repricing leaves 34, - 3 = 31, - 1 = 30. Both variants run in
  // the one sum.
  SestavaK(ses, QStringLiteral("000100"), QDate(2026, 12, 1), QDate(2026, 12, 7));
  EXPECT_EQ(posledni().parametry.VybranyKod, QStringLiteral("000100"));
  // The rows of the first day are not in the opening stock 10 + 2 + 20.
  EXPECT_EQ(
      dumpAfter(0),
      QString::fromUtf8("=== page 1 ===\n"
                        "{1.0}Sestava skladové karty od 01.12.2026 do 07.12.2026\n"
                        "\n"
                        "[Karta][000100]\n"
                        "[Název][Rám lešení]\n"
                        "\n"
                        "\n"
                        "[Zásoba na skladě k 30.11.2026 je 32]\n"
                        "[Datum][Var][Ope][Doklad][Typ][Obchodní partner][Kusy][Stav]\n"
                        "[01.12.2026][01][001][0000000001][Dodavka][Ocel Dodavatel s.r.o.][5][37]\n"
                        "[01.12.2026][02][004][0000000002][][][-1][36]\n"
                        "[02.12.2026][01][104][0000000003][Faktura][Stavby Novák][-2][34]\n"
                        "[03.12.2026][02][008][0000000004][Dobropis][Mosty Dvořák][1][35]\n"
                        "[04.12.2026][01][005][0000000005][Účtenka][][-1][34]\n"
                        "[05.12.2026][01][010][0000000006][Přecenění][Zdražení lešení][0][34]\n"
                        "[06.12.2026][01][002][0000000007][][][-3][31]\n"
                        "[07.12.2026][01][009][0000000008][][][-1][30]\n"));
  // A card without a row prints nothing.
  SestavaK(ses, QStringLiteral("000200"), QDate(2026, 12, 1), QDate(2026, 12, 7));
  // Still the single run and the single print choice of the first card, so the report ended before
  // asking how to print.
  EXPECT_EQ(ses.Behy.size(), 1);
  EXPECT_EQ(ui::Modal::shown().count(QStringLiteral("TVyberTiskuDokladu")), 1);
}

TEST_F(ZmenaTest, PrintedStockChangeWithItsTextFileAndWorkbook) {
  ses.ExportXls = true;
  SesPohybuSkl(ses, QDate(2026, 12, 1), QDate(2026, 12, 31));
  // The print puts the returned pieces before the lent ones, so 1 and 9 stand the other way round
  // than in the table and in the text file.
  EXPECT_EQ(
      dumpAfter(0),
      QString::fromUtf8("=== page 1 ===\n"
                        "\n"
                        "\n"
                        "{1.0}*Výpis pohybů na skladě za období 01.12.2026 do data 31.12.2026*\n"
                        "\n"
                        "\n"
                        "\n"
                        "[~10:Kód.][~10:Název odběratele][~10:Vráceno mj.][~10:Půjčeno mj.]\n"
                        "[0000001/001][Stavby Novák][1][9]\n"
                        "[0000004/002][Jen vrací][6][0]\n"));
  // No print choice is queued for this report; it goes to the preview as one copy.
  EXPECT_EQ(posledni().cil, TReportSystem::rdPreview);
  EXPECT_EQ(posledni().kopie, 1);
  // The columns follow the table: lent and then returned. SES_CEN is not filled, so it ends each
  // row as an empty field.
  EXPECT_EQ(
      file(QStringLiteral("VypisPohybuSkladu.txt")),
      QByteArray("\"SES_ODB\",\"SES_POS\",\"SES_NAC\",\"SES_VYD\",\"SES_PRI\",\"SES_CEN\",\r\n"
                 "\"0000001\",\"001\",\"Stavby Nov\xE1k\",\"9\",\"1\",,\r\n"
                 "\"0000004\",\"002\",\"Jen vrac\xED\",\"0\",\"6\",,\r\n"));
  // One workbook of that name, replaced by the next run.
  SesPohybuSkl(ses, QDate(2026, 12, 1), QDate(2026, 12, 31));
  EXPECT_EQ(workbooks(), QStringList{QStringLiteral("VypisPohybuSkladu.xlsx")});
  EXPECT_EQ(ses.Behy.size(), 2);
}

TEST_F(ZasobaTest, PrintedCurrentStock) {
  // Choice 2 leaves out 000200, whose 5 pieces are all lent. The stock column shows the owned 16
  // of 000100 and not the 10 still available.
  ses.TypSestavy = 2;
  SestavaAktualnihoStavu(ses);
  EXPECT_EQ(
      dumpAfter(0),
      QString::fromUtf8("=== page 1 ===\n"
                        "{1.0}Sestava skladu Divize 6\n"
                        "\n"
                        "[Karta][Název skladové položky][Druh][Skup.][PSkp.][Zásoba][Půjčeno]\n"
                        "\n"
                        "[000100][Rám lešení][100][010][001][  16,000][    6,00]\n"
                        "[000300][Stojka][][][][   2,000][    0,00]\n"));
  // Which cards each choice prints, in name order; a kind or group code
  // must match in every character.
  const struct {
    int typ;
    const char* kod;
    QStringList karty;
  } cases[] = {
      {1, "", {"000200", "000100", "000300"}},
      {2, "", {"000100", "000300"}},
      {3, "100", {"000100"}},
      {3, "100 ", {}},
      {4, "010", {"000100"}},
      {4, "10", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typ);
    SCOPED_TRACE(c.kod);
    // Choice and code are both set for every case, so no filter of the case before can linger.
    ses.TypSestavy = c.typ;
    ses.FiltrKod = QString::fromLatin1(c.kod);
    const qsizetype n = ses.Behy.size();
    SestavaAktualnihoStavu(ses);
    QStringList karty;
    // The lines are taken from the first one with a card code; the six characters after its
    // bracket are the card. When nothing matches, the list stays empty, as two of the cases
    // expect.
    for (const QString& l : between(dumpAfter(n), QStringLiteral("[0")))
      if (l.startsWith(QLatin1Char('['))) karty << l.mid(1, 6);
    EXPECT_EQ(karty, c.karty);
  }
}

}  // namespace
