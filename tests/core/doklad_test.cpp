// Document content gathered from the journals (sums, unit prices, order,
// the rows of one kind of document only) and the header totals with their
// VAT groups and rounding.

#include <gtest/gtest.h>

#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

#include "tests/core/tdatafixture.h"

namespace {

// A journal row of the stock journal ("DEN") or the rental-store journal ("DEP").
struct J {
  // Rows are written by position in this field order. dok, kav, ind and ope go into the table as
  // the document number, card, variant and operation code.
  const char* dok;
  const char* kav;
  const char* ind;
  const char* ope;
  // Pieces and values are signed and belong to the whole row, not to one piece, and hpc and hnc
  // are without VAT. A row of 2, 200, 150, 19 therefore sells at 100 and costs 75 a piece, with 19
  // % VAT to come on top of the 100.
  double kus, hpc, hnc, dan;
};

// One row of DokladObsah as the tests read it.
struct Line {
  QString kav, ind, naz, sku, cis;
  // pcc is what is left of the price-list value pcs after the parts rab, slp and pom, which are
  // negative for a discount: 200 - 20 - 10 - 5 = 165. With TypCenDph 2 the VAT in dph is contained
  // in pcc and pc1; with 1 they are net and dph stands beside them. ncc and nc1 stay without VAT
  // in both cases.
  double kus, pcc, pcs, rab, slp, pom, dph, ncc, pc1, nc1, rap, dan;
};

// Tests post journal rows, run a routine of data that fills DokladObsah, and compare what
// content() reads back. zpravy gathers over the whole test, so a check for no messages covers the
// earlier calls too.
class DokladTest : public TDataFixture {
 protected:
  // What the routines of a test have to say, in order.
  Zpravy zpravy;
  // The key chooses the table, but both journals use the same DEN_ field names. The rows share one
  // date, so it cannot set them apart or put them in order.
  void journal(const char* key, std::initializer_list<J> rows) {
    for (const J& r : rows)
      put(key, {{"DEN_DOK", r.dok},
                {"DEN_KAV", r.kav},
                {"DEN_IND", r.ind},
                {"DEN_OPE", r.ope},
                {"DEN_DAT", QDate(2026, 12, 15)},
                {"DEN_KUS", r.kus},
                {"DEN_HPC", r.hpc},
                {"DEN_HNC", r.hnc},
                {"DEN_DAN", r.dan}});
  }
  // The content in the table's order.
  std::vector<Line> content() {
    // The braces below fill Line by position, so this list and the fields of Line must keep the
    // same order; two swapped doubles would still compile and only mix up the values.
    std::vector<Line> out;
    // A reference, not a copy: reading moves the table's own cursor to its end. The returned lines
    // are copies and stay valid when the table is filled again.
    mem::MemTable& t = data.DokladObsah;
    for (t.first(); !t.eof(); t.next())
      out.push_back({t["DOK_KAV"].asString(), t["DOK_IND"].asString(), t["DOK_NAZ"].asString(),
                     t["DOK_SKU"].asString(), t["DOK_CIS"].asString(), t["DOK_KUS"].asFloat(),
                     t["DOK_PCC"].asFloat(), t["DOK_PCS"].asFloat(), t["DOK_RAB"].asFloat(),
                     t["DOK_SLP"].asFloat(), t["DOK_POM"].asFloat(), t["DOK_DPH"].asFloat(),
                     t["DOK_NCC"].asFloat(), t["DOK_PC1"].asFloat(), t["DOK_NC1"].asFloat(),
                     t["DOK_RAP"].asFloat(), t["DOK_DAN"].asFloat()});
    return out;
  }
  // The gathering routines do not clear the table themselves, as
  // DocumentWithoutRowsLeavesTheContentAsItWas shows, so a test that counts lines starts from
  // here.
  void emptyContent() {
    data.DokladObsah.open();
    data.DokladObsah.emptyTable();
  }
};

// ---- document content

TEST_F(DokladTest, RowsOfOneCardAndVariantAreSummedInCardOrder) {
  data.TypCenDph = 2;  // prices with VAT
  addCard("000200", {"01"}, QStringLiteral("Rám lešení"));
  addCard("000100", {"01", "02"}, QStringLiteral("Bednění"));
  // The rows are posted out of card order and the two of 000200/01 are not neighbours, so both the
  // order and the sums must come from the routine: 2 + 1 = 3 pieces, 200 + 100 = 300 net and 150 +
  // 75 = 225 purchase value.
  journal("DEP", {{"P1", "000200", "01", "003", 2, 200, 150, 19},
                  {"P1", "000100", "02", "003", 1, 50, 40, 19},
                  {"P1", "000100", "01", "003", 3, 300, 240, 19},
                  {"P1", "000200", "01", "003", 1, 100, 75, 19},  // a later correction
                  {"P2", "000100", "01", "003", 9, 900, 0, 19}}); // another document
  emptyContent();
  ASSERT_TRUE(data.GetDokladPujc(QStringLiteral("P1"), {}, {}, {}, 1, &zpravy));

  const auto c = content();
  // An ASSERT, because the indexes below would read past the end of a shorter vector.
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].kav + c[0].ind, QStringLiteral("00010001"));
  EXPECT_EQ(c[1].kav + c[1].ind, QStringLiteral("00010002"));
  EXPECT_EQ(c[2].kav + c[2].ind, QStringLiteral("00020001"));

  const Line& rám = c[2];
  EXPECT_DOUBLE_EQ(rám.kus, 3);
  EXPECT_NEAR(rám.pcc, 357, 1e-9);      // gross: 300 + 19 %
  EXPECT_NEAR(rám.dph, 57, 1e-9);
  EXPECT_NEAR(rám.pcc - rám.dph, 300, 1e-9);  // the net value
  EXPECT_NEAR(rám.pc1, 119, 1e-9);
  // The purchase value gets no VAT even where the sale prices are gross: 150 + 75 = 225, and 225 /
  // 3 = 75 a piece.
  EXPECT_NEAR(rám.ncc, 225, 1e-9);
  EXPECT_NEAR(rám.nc1, 75, 1e-9);
  EXPECT_NEAR(rám.pcs, rám.pcc, 1e-9);  // every rental-store row is a price-list part
  EXPECT_DOUBLE_EQ(rám.dan, 19);
  EXPECT_EQ(rám.naz, QStringLiteral("Rám lešení"));
  EXPECT_EQ(rám.cis, QStringLiteral("P1"));
  // The other card by the same rules: 240 / 3 = 80 purchase price, and 50 * 1.19 = 59.5 gross for
  // the single piece of variant 02.
  EXPECT_NEAR(c[0].nc1, 80, 1e-9);
  EXPECT_NEAR(c[1].pc1, 59.5, 1e-9);
}

// Receipts, issues, deliveries, returns and sale invoices number their
// documents from separate counters: one number, five documents.
struct KindCase {
  // Passed to GetDokladPujc as the document type, and also used to name the test instance.
  int typ;
  const char* card;  // the only card the document has
  double kus;        // as shown
};

// The gtest Test base comes through DokladTest; WithParamInterface adds only GetParam. TEST_P
// needs both.
class DokladKindTest : public DokladTest, public ::testing::WithParamInterface<KindCase> {};

// Each row has its own card, so the one card in the result tells which operation the type
// selected: 1 takes 003, 2 takes 002, 3 takes 001, 4 takes 009 and 5 takes 004. Types 2, 4 and 5
// are posted with negative pieces and shown positive, so -3 becomes 3.
TEST_P(DokladKindTest, TakesOnlyTheRowsOfItsOwnKind) {
  data.TypCenDph = 1;
  journal("DEP", {{"0000000007", "00000A", "", "003", 2, 20, 10, 19},
                  {"0000000007", "00000B", "", "004", -1, -500, -300, 19},
                  {"0000000007", "00000C", "", "002", -3, -30, -15, 19},
                  {"0000000007", "00000D", "", "001", 5, 50, 40, 19},
                  {"0000000007", "00000E", "", "009", -1, -10, -8, 19}});
  // A loan of the same number in the loan journal.
  put("ZAP", {{"ZAP_DOK", "0000000007"}, {"ZAP_OPE", "001"}, {"ZAP_EXT", "0000001"},
              {"ZAP_POS", "001"}, {"ZAP_KAV", "00000F"}, {"ZAP_KUS", 4.0}});
  emptyContent();
  ASSERT_TRUE(data.GetDokladPujc(QStringLiteral("0000000007"), {}, {}, {}, GetParam().typ, &zpravy));
  const auto c = content();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].kav, QString::fromLatin1(GetParam().card));
  EXPECT_DOUBLE_EQ(c[0].kus, GetParam().kus);
  // The test adds none of these cards, so the name falls back to this text with the card number.
  // The fallback is not reported, as the check for no messages shows.
  EXPECT_EQ(c[0].naz, QStringLiteral("Sortiment ") + GetParam().card);
  EXPECT_TRUE(zpravy.texty().isEmpty());
}

// gtest takes only letters, digits and underscores in a parameter name, and the names must differ;
// the type number gives both.
INSTANTIATE_TEST_SUITE_P(Kinds, DokladKindTest,
                         ::testing::Values(KindCase{1, "00000A", 2},   // receipt from a branch
                                           KindCase{2, "00000C", 3},   // issue note, shown positive
                                           KindCase{3, "00000D", 5},   // supplier delivery
                                           KindCase{4, "00000E", 1},   // return to a supplier
                                           KindCase{5, "00000B", 1}),  // sale-from-rental invoice
                         [](const auto& info) { return "Type" + std::to_string(info.param.typ); });

// The pieces and values sum to zero, 2 - 2 and 200 - 200, so there is nothing to divide. The line
// stays in the content and keeps the unit values from before the correction: 200 / 2 = 100 and 160
// / 2 = 80.
TEST_F(DokladTest, CorrectionBackToZeroKeepsTheLastUnitValues) {
  data.TypCenDph = 1;
  addCard("000100", {"01"});
  journal("DEP", {{"P1", "000100", "01", "003", 2, 200, 160, 19},
                  {"P1", "000100", "01", "003", -2, -200, -160, 19}});
  emptyContent();
  ASSERT_TRUE(data.GetDokladPujc(QStringLiteral("P1"), {}, {}, {}, 1, &zpravy));
  const auto c = content();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_DOUBLE_EQ(c[0].kus, 0);
  EXPECT_NEAR(c[0].pcc, 0, 1e-9);
  EXPECT_NEAR(c[0].pc1, 100, 1e-9);
  EXPECT_NEAR(c[0].nc1, 80, 1e-9);
}

TEST_F(DokladTest, InvoiceLinesSplitByTheCodeLists) {
  data.TypCenDph = 1;
  addCard("000100", {"01"});
  {
    db::Table sor(data.database(), QStringLiteral("SOR"));
    ASSERT_TRUE(sor.open());
    // findKey searches by the current index, so the card index must be set before looking up
    // 000100.
    sor.setIndex(QStringLiteral("KAV"));
    ASSERT_TRUE(sor.findKey({QStringLiteral("000100")}));
    sor.edit();
    // A value other than 000, which a line without a card gets, so that the check of sku proves it
    // was read from the card.
    sor["SOR_SKU"] = QStringLiteral("LES");
    ASSERT_TRUE(sor.post());
  }
  // A sale and its discounts are posted with the signs of a sale: the
  // invoice shows them turned round.
  journal("DEN", {{"F1", "000100", "01", "004", -2, -200, -120, 19},
                  {"F1", "000100", "01", "300", 0, 20, 0, 19},   // commercial discount
                  {"F1", "000100", "01", "204", 0, 10, 0, 19},   // quantity discount
                  {"F1", "000100", "01", "305", 0, 5, 0, 19},    // special discount
                  {"F1", "000100", "01", "010", 5, 500, 0, 19},  // a stocktaking row of that number
                  {"F1", "000999", "", "004", -1, -50, -30, 19}}); // card no longer exists
  emptyContent();
  // The code lists decide where a row's value goes: 004 gives the pieces and pcs, the second list
  // pom, 204 slp and 300 rab. Operation 010 is in none of them, so its 5 pieces and 500 stay out
  // although the number and card match.
  ASSERT_TRUE(data.GetDoklad(QStringLiteral("F1"), QStringLiteral("004"),
                             QStringLiteral("104,305,306,307,308,309,310,311,312,313,314"),
                             QStringLiteral("204"), QStringLiteral("300"), 5, &zpravy));
  const auto c = content();
  ASSERT_EQ(c.size(), 2u);
  const Line& l = c[0];
  EXPECT_DOUBLE_EQ(l.kus, 2);
  // 200 - 20 - 10 - 5 = 165. The unit price is taken after the discounts, 165 / 2 = 82.5, while
  // the discount percentage is measured on the price-list value, 20 / 200 = 10 %.
  EXPECT_NEAR(l.pcc, 165, 1e-9);
  EXPECT_NEAR(l.pcs, 200, 1e-9);
  EXPECT_NEAR(l.rab, -20, 1e-9);
  EXPECT_NEAR(l.slp, -10, 1e-9);
  EXPECT_NEAR(l.pom, -5, 1e-9);
  EXPECT_NEAR(l.rap, 10, 1e-9);  // 10 % commercial discount
  EXPECT_NEAR(l.pc1, 82.5, 1e-9);
  EXPECT_NEAR(l.nc1, 60, 1e-9);
  EXPECT_NEAR(l.dph, 165 * 0.19, 1e-9);
  EXPECT_EQ(l.sku, QStringLiteral("LES"));
  EXPECT_EQ(c[1].naz, QStringLiteral("Sortiment 000999"));
  EXPECT_EQ(c[1].sku, QStringLiteral("000"));
  EXPECT_DOUBLE_EQ(c[1].kus, 1);
}

// A credit note keeps the journal's signs, unlike the invoice above. The 208 row has no pieces to
// divide by, so its whole value of -30 appears as the unit price as well as in slp.
TEST_F(DokladTest, CreditNoteShowsAValueOnlyLineByItsValue) {
  data.TypCenDph = 1;
  journal("DEN", {{"D1", "000100", "01", "008", 1, 100, 60, 19},
                  {"D1", "000200", "01", "208", 0, -30, 0, 19},
                  {"D2", "000100", "01", "008", 7, 700, 0, 19}});
  emptyContent();
  ASSERT_TRUE(data.GetDobropis(QStringLiteral("D1"), QStringLiteral("008"), QStringLiteral("108"),
                               QStringLiteral("208"), QStringLiteral("300"), &zpravy));
  const auto c = content();
  ASSERT_EQ(c.size(), 2u);
  EXPECT_DOUBLE_EQ(c[0].kus, 1);
  EXPECT_NEAR(c[0].pc1, 100, 1e-9);
  EXPECT_DOUBLE_EQ(c[1].kus, 0);
  EXPECT_NEAR(c[1].pc1, -30, 1e-9);
  EXPECT_NEAR(c[1].slp, -30, 1e-9);
}

// Rows of one card and variant are one line only when the document's window
// has them as one: the same rate, pieces or a value alone, the same unit
// price. A correction posted at its line's price and rate joins the line.
TEST_F(DokladTest, RowsOfOneCardAreOneLineOnlyAtOneRateKindAndPrice) {
  // Names the routine a case runs: GetDokladPujc on DEP, GetDobropis or GetDoklad on DEN. typ has
  // no effect for Dobropis, which takes no type.
  enum Filler { Pujc, Dobropis, Doklad };
  struct Case {
    const char* name;
    Filler filler;
    int typ;
    std::vector<J> rows;
    // In the issue note, -2 for -100 and -1 for -50 both cost 50 a piece and make "3 150 19",
    // although the row at 60 is posted between them. In the credit note the reductions 30 + 10
    // make "0 40 19", apart from the goods at the same rate, 540 + 360 = 900 for 5 pieces.
    QStringList lines;  // "pieces value rate" in the table's order
  } cases[] = {
      {"a sale at two rates", Pujc, 5,
       {{"D1", "000200", "01", "004", -2, -72, -20, 5}, {"D1", "000200", "01", "004", -1, -36, -10, 19}},
       {"2 72 5", "1 36 19"}},
      {"a correction joins its line", Pujc, 5,
       {{"D1", "000200", "01", "004", -3, -108, -30, 5}, {"D1", "000200", "01", "004", 1, 36, 10, 5},
        {"D1", "000200", "01", "004", -1, -36, -10, 19}},
       {"2 72 5", "1 36 19"}},
      {"a price posted again from its line's price", Pujc, 5,
       {{"D1", "000200", "01", "004", -3, -3 * (40 / 1.19), -30, 19},
        {"D1", "000200", "01", "004", 2, 2 * (40 / 1.19), 20, 19}},
       {"1 33.61 19"}},
      {"a sale at two prices of one rate", Pujc, 5,
       {{"D1", "000200", "01", "004", -2, -72, -20, 5}, {"D1", "000200", "01", "004", -1, -40, -10, 5}},
       {"2 72 5", "1 40 5"}},
      {"an issue note at two prices", Pujc, 2,
       {{"D1", "000200", "01", "002", -2, -100, -60, 19}, {"D1", "000200", "01", "002", -1, -60, -30, 19},
        {"D1", "000200", "01", "002", -1, -50, -30, 19}},
       {"3 150 19", "1 60 19"}},
      {"a receipt from a branch at two rates", Pujc, 1,
       {{"D1", "000200", "01", "003", 2, 100, 60, 19}, {"D1", "000200", "01", "003", 1, 50, 30, 5}},
       {"2 100 19", "1 50 5"}},
      {"a supplier delivery at two rates", Pujc, 3,
       {{"D1", "000200", "01", "001", 2, 100, 60, 19}, {"D1", "000200", "01", "001", 1, 50, 30, 5}},
       {"2 100 19", "1 50 5"}},
      {"a return to a supplier at two rates", Pujc, 4,
       {{"D1", "000200", "01", "009", -2, -100, -60, 19}, {"D1", "000200", "01", "009", -1, -50, -30, 5}},
       {"2 100 19", "1 50 5"}},
      // Goods and a reduction of price of one card are two lines; a change
      // of the reduction joins the reduction.
      {"a credit note's goods and reductions", Dobropis, 0,
       {{"D1", "000200", "01", "008", 3, 540, 300, 19}, {"D1", "000200", "01", "008", 1, 40, 10, 5},
        {"D1", "000200", "01", "208", 0, 30, 0, 19}, {"D1", "000200", "01", "208", 0, 10, 0, 19},
        {"D1", "000200", "01", "008", 2, 360, 200, 19}},
       {"5 900 19", "1 40 5", "0 40 19"}},
      // On an invoice of the stock journal a discount is a part of its line.
      {"an invoice's discounts stay in their line", Doklad, 5,
       {{"D1", "000200", "01", "004", -2, -200, -120, 19}, {"D1", "000200", "01", "300", 0, 20, 0, 19},
        {"D1", "000200", "01", "004", -1, -90, -50, 5}},
       {"2 180 19", "1 90 5"}},
  };
  data.TypCenDph = 1;
  addCard("000200", {"01"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one database, so the journal is cleared of the previous case's rows, which
    // carry the same document number.
    db::Table den(data.database(), c.filler == Pujc ? QStringLiteral("DEP") : QStringLiteral("DEN"));
    ASSERT_TRUE(den.open());
    // The loop has no step of its own: it relies on remove leaving the cursor on the following
    // row, and a next() here would skip rows.
    for (den.first(); !den.eof();) ASSERT_TRUE(den.remove());
    // journal takes an initializer_list, which a vector cannot be turned into, so the rows are
    // posted one by one in the order given.
    for (const J& r : c.rows) journal(c.filler == Pujc ? "DEP" : "DEN", {r});
    emptyContent();
    const QString d = QStringLiteral("D1");
    switch (c.filler) {
      case Pujc: ASSERT_TRUE(data.GetDokladPujc(d, {}, {}, {}, c.typ, &zpravy)); break;
      case Dobropis:
        ASSERT_TRUE(data.GetDobropis(d, QStringLiteral("008"), QStringLiteral("108"),
                                     QStringLiteral("208"), QStringLiteral("300"), &zpravy));
        break;
      case Doklad:
        ASSERT_TRUE(data.GetDoklad(d, QStringLiteral("004"), QStringLiteral("104"),
                                   QStringLiteral("204"), QStringLiteral("300"), c.typ, &zpravy));
        break;
    }
    // Values are rounded to hundredths before they become text, so that 40 / 1.19 = 33.6134...
    // compares as 33.61.
    QStringList lines;
    for (const Line& l : content())
      lines << QStringLiteral("%1 %2 %3").arg(l.kus).arg(qRound64(l.pcc * 100) / 100.0).arg(l.dan);
    EXPECT_EQ(lines, c.lines) << lines.join(QStringLiteral(" | ")).toStdString();
  }
}

// An unknown type is not a failure here: the routine returns true, reports once for each of the
// two rows and still makes their lines, with zero pieces and value. HlaHod and HlaHodPujc return
// false for a kind they do not know.
TEST_F(DokladTest, UnknownTypeReportsEachRowAndGathersZeros) {
  journal("DEP", {{"P1", "000100", "01", "003", 2, 200, 160, 19},
                  {"P1", "000200", "01", "003", 1, 100, 80, 19}});
  emptyContent();
  ASSERT_TRUE(data.GetDokladPujc(QStringLiteral("P1"), {}, {}, {}, 7, &zpravy));
  EXPECT_EQ(zpravy.texty(),
            (QStringList{QStringLiteral("Není definován typ"), QStringLiteral("Není definován typ")}));
  const auto c = content();
  ASSERT_EQ(c.size(), 2u);
  EXPECT_DOUBLE_EQ(c[0].kus, 0);
  EXPECT_DOUBLE_EQ(c[0].pcc, 0);
}

// P9 has no rows, which also counts as success. The hand-made line survives, so a caller that
// wants an empty result must empty the table before the call.
TEST_F(DokladTest, DocumentWithoutRowsLeavesTheContentAsItWas) {
  emptyContent();
  data.DokladObsah.append();
  data.DokladObsah["DOK_KAV"] = QStringLiteral("000555");
  data.DokladObsah["DOK_KUS"] = 4.0;
  ASSERT_TRUE(data.DokladObsah.post());
  journal("DEP", {{"P1", "000100", "01", "003", 2, 200, 160, 19}});
  ASSERT_TRUE(data.GetDokladPujc(QStringLiteral("P9"), {}, {}, {}, 1, &zpravy));
  const auto c = content();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].kav, QStringLiteral("000555"));
  EXPECT_DOUBLE_EQ(c[0].kus, 4);
}

// ---- header totals

struct Fas {
  double sle, dan;
  // Without dph the amount comes off the total after VAT and is returned in sbd: 119.476 - 10 =
  // 109.476. With dph it lowers the base and VAT of its rate: 11.9 at 19 % takes 10 and 1.9,
  // leaving 90 and 17.1. With roz it is already in the lines and is not deducted again.
  bool dph, roz;
};

struct TotalsCase {
  // Also the name of the gtest instance, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  bool pujc;          // HlaHodPujc, else HlaHod
  // The kind selects the rows and the rounding. In HlaHod an invoice (5) rounds up, 107.1 to 108;
  // a cash receipt (6) goes to halves, 10.2 to 10; a credit note (7) goes to whole crowns with
  // halves to even, 1234.5 to 1234. The sale in HlaHodPujc (5) goes to the nearest crown, 119.476
  // to 119.
  int druh;
  int typCen;
  const char* journal;  // "DEN" or "DEP"
  std::vector<J> rows;
  std::vector<Fas> discounts;
  // z22, z05 and z00 are the bases at the standard, reduced and zero rate, d22 and d05 their VAT;
  // the names do not give the rate, as 19 % counts into z22. fhv is the rounding difference. For a
  // receipt celkem stays unrounded, 100.5 with fhv -0.5, while for an invoice it is already
  // rounded, 110 with fhv 110 - 109.476.
  double nca, celkem, z22, z05, z00, d22, d05, fhv, sbd;
  const char* warnedCard = nullptr;  // a line whose rate fits no group
  // The previous reduced rate. Set to 10, it lets a cash receipt count a line of 100 at 10 % into
  // z05 with 10 of VAT, while a receipt finds no group for the same line and reports its card.
  int snizenaStara = 5;
};

// Both tests below run every case through totalsOf, so a batch must give the same totals as a
// single call.
class HeaderTotalsTest : public DokladTest, public ::testing::WithParamInterface<TotalsCase> {
 protected:
  // The totals of the case's document H1. In a batch (the document lists)
  // another document is computed first on the batch's cursors, and the
  // content carries no card names.
  void totalsOf(const TotalsCase& tc, bool davka) {
    data.TypCenDph = tc.typCen;
    data.SazbaDphSnizenaStara = tc.snizenaStara;
    // Optional, so that the batch begins only when asked for and after the settings above. It
    // lasts to the end of this function and so covers both documents.
    std::optional<TData::DavkaSouctu> d;
    // No case expects -1, so an output the routine leaves unwritten fails its check.
    double nca = -1, celkem = -1, z22 = -1, z05 = -1, z00 = -1, d22 = -1, d05 = -1, fhv = -1,
           sbd = -1;
    const auto spocti = [&](const char* cislo) {
      return tc.pujc ? data.HlaHodPujc(QString::fromLatin1(cislo), tc.druh, nca, celkem, z22, z05,
                                       z00, d22, d05, fhv, &zpravy)
                     : data.HlaHod(QString::fromLatin1(cislo), tc.druh, nca, celkem, z22, z05, z00,
                                   d22, d05, fhv, sbd, &zpravy);
    };
    if (davka) {
      d.emplace(data);
      ASSERT_TRUE(spocti("H0"));
    }
    ASSERT_TRUE(spocti("H1"));
    EXPECT_NEAR(nca, tc.nca, 1e-9);
    EXPECT_NEAR(celkem, tc.celkem, 1e-9);
    EXPECT_NEAR(z22, tc.z22, 1e-9);
    EXPECT_NEAR(z05, tc.z05, 1e-9);
    EXPECT_NEAR(z00, tc.z00, 1e-9);
    EXPECT_NEAR(d22, tc.d22, 1e-9);
    EXPECT_NEAR(d05, tc.d05, 1e-9);
    EXPECT_NEAR(fhv, tc.fhv, 1e-9);
    // HlaHodPujc has no such output, so sbd would still be -1 there.
    if (!tc.pujc) {
      EXPECT_NEAR(sbd, tc.sbd, 1e-9);
    }
    const QStringList msgs = zpravy.texty();
    if (tc.warnedCard) {
      // Exactly one message, which also means that H0 in a batch must raise none; the ASSERT
      // guards msgs[0] below.
      ASSERT_EQ(msgs.size(), 1) << msgs.join(" | ").toStdString();
      EXPECT_TRUE(msgs[0].contains(QString::fromLatin1(tc.warnedCard))) << msgs[0].toStdString();
      EXPECT_TRUE(msgs[0].contains(QStringLiteral("neodpovídá žádné sazbě DPH")));
    } else {
      EXPECT_TRUE(msgs.isEmpty()) << msgs.join(" | ").toStdString();
    }
    for (const Line& l : content()) EXPECT_EQ(l.naz.isEmpty(), davka) << l.kav.toStdString();
  }
};

TEST_P(HeaderTotalsTest, Totals) {
  const TotalsCase& tc = GetParam();
  for (const J& r : tc.rows) journal(tc.journal, {r});
  for (const Fas& f : tc.discounts)
    put("FAS", {{"FAS_FAK", "H1"}, {"FAS_NAZ", "Sleva"}, {"FAS_SLE", f.sle}, {"FAS_DAN", f.dan},
                {"FAS_DPH", f.dph}, {"FAS_ROZ", f.roz}});
  totalsOf(tc, false);
}

TEST_P(HeaderTotalsTest, TotalsInABatchOfDocuments) {
  const TotalsCase& tc = GetParam();
  // Documents before and after H1 with rows and discounts of their own.
  journal(tc.journal, {{"H0", "000100", "01", "003", 1, 7, 7, 19},
                       {"H0", "000100", "01", "008", 1, 7, 7, 19}});
  for (const J& r : tc.rows) journal(tc.journal, {r});
  // These rows follow H1 with the operations of a sale and a supplier delivery, as H0 goes before
  // it with those of a receipt and a credit note. Reading one document too far or carrying a sum
  // over would change the totals of H1.
  journal(tc.journal, {{"H2", "000100", "01", "004", -1, -5, 5, 19},
                       {"H2", "000100", "01", "001", 1, 5, 5, 19}});
  // A discount of the document computed first; its 3 must not reach the totals of H1.
  put("FAS", {{"FAS_FAK", "H0"}, {"FAS_NAZ", "Sleva"}, {"FAS_SLE", 3.0}, {"FAS_DAN", 19.0},
              {"FAS_DPH", false}, {"FAS_ROZ", false}});
  for (const Fas& f : tc.discounts)
    put("FAS", {{"FAS_FAK", "H1"}, {"FAS_NAZ", "Sleva"}, {"FAS_SLE", f.sle}, {"FAS_DAN", f.dan},
                {"FAS_DPH", f.dph}, {"FAS_ROZ", f.roz}});
  totalsOf(tc, true);
}

TEST_F(DokladTest, PaymentsOfInvoicesInABatch) {
  for (const auto& [f, v] : std::vector<std::pair<const char*, double>>{
           {"F1", 100.0}, {"F2", 30.0}, {"F2", 12.5}, {"F10", 1.0}})
    put("VYP", {{"VYP_DO1", f}, {"VYP_HOD", v}});
  const auto vse = [&] {
    QList<double> r;
    // F2 before F1 makes the batch step back, and the second F2 asks for the same invoice again.
    // F3 has no payments and gives 0, and the payment of F10 must not count for F1 although the
    // number begins alike.
    for (const char* f : {"F2", "F1", "F3", "F2"}) r << data.GetPlacenoFaktura(QString::fromLatin1(f));
    return r;
  };
  const QList<double> bez = vse();
  // Exact comparison is possible because 30 + 12.5 = 42.5 has no rounding error in binary.
  EXPECT_EQ(bez, (QList<double>{42.5, 100.0, 0.0, 42.5}));
  TData::DavkaSouctu davka(data);
  {
    TData::DavkaSouctu vnorena(data);  // an inner batch keeps the outer one's cursors
  }
  EXPECT_EQ(vse(), bez);
  EXPECT_TRUE(zpravy.texty().isEmpty());
}

// A batch goes on through the journal from the previous document; the
// documents of a list may come in any order, repeat, or have no rows, and
// rows of other kinds share their numbers.
TEST_F(DokladTest, BatchTotalsInAnyOrderOfDocuments) {
  journal("DEP", {{"F2", "000100", "01", "004", -1, -50, 40, 19},
                  {"F1", "000100", "01", "004", -2, -100, 80, 19},
                  {"F1", "000200", "01", "001", 9, 900, 900, 19},
                  {"F10", "000200", "01", "004", -1, -30, 20, 5},
                  {"F2", "000200", "01", "004", -3, -60, 50, 0},
                  {"F4", "000100", "01", "004", -1, -10, 5, 19}});
  // The list steps back, repeats numbers and holds F3 and F0, which have no rows. F10 sorts
  // between F1 and F2 as text.
  const char* const poradi[] = {"F1", "F10", "F2", "F3", "F4", "F2", "F1", "F0", "F4", "F10"};
  const auto vse = [&] {
    std::vector<double> r;
    for (const char* f : poradi) {
      // Left without values on purpose of the check: the routine must write them even for a
      // document without rows.
      double nca, celkem, z22, z05, z00, d22, d05, fhv;
      EXPECT_TRUE(data.HlaHodPujc(QString::fromLatin1(f), 5, nca, celkem, z22, z05, z00, d22, d05, fhv, &zpravy));
      // Five values per document, so document n of the list starts at 5 * n; F3, the fourth, is at
      // 15 to 19.
      r.insert(r.end(), {celkem, z22, z05, z00, d22});
    }
    return r;
  };
  const std::vector<double> bez = vse();
  // -2 pieces for -100 give a base of 100, VAT of 19 and a total of 119. The 900 of operation 001
  // under the same number is a delivery and stays out of the sale.
  const std::vector<double> f1{119, 100, 0, 0, 19};
  EXPECT_EQ(std::vector<double>(bez.begin(), bez.begin() + 5), f1);
  EXPECT_EQ(std::vector<double>(bez.begin() + 15, bez.begin() + 20), std::vector<double>(5, 0.0));  // F3
  TData::DavkaSouctu davka(data);
  const std::vector<double> s = vse();
  ASSERT_EQ(s.size(), bez.size());
  for (size_t i = 0; i < s.size(); ++i) EXPECT_NEAR(s[i], bez[i], 1e-9) << poradi[i / 5] << " " << i % 5;
  EXPECT_TRUE(zpravy.texty().isEmpty()) << zpravy.texty().join(" | ").toStdString();
}

// In the credit note at two rates, 72 of goods and 10 of reduction at 5 % give a base of 82 and
// VAT of 4.1, and 36 at 19 % gives 6.84; the sum of 128.94 becomes 129. The supplier delivery
// takes its base of 150 and VAT of 28.5 from purchase values, but its total from the sale value,
// 200 * 1.19 = 238.
const TotalsCase kTotals[] = {
    {"GrossLineAtTheStandardRate", true, 1, 2, "DEP",
     {{"H1", "000100", "01", "003", 1, 100, 80, 19},
      {"H1", "000200", "01", "004", -5, -999, 0, 19}},  // a sale of the same number
     {}, 80, 119, 100, 0, 0, 19, 0, 0, 0},
    {"ZeroRateHalfRoundsDownToEven", false, 1, 1, "DEN",
     {{"H1", "000100", "01", "003", 1, 100.5, 0, 0}}, {}, 0, 100.5, 0, 0, 100.5, 0, 0, -0.5, 0},
    {"ZeroRateHalfRoundsUpToEven", false, 1, 1, "DEN",
     {{"H1", "000100", "01", "003", 1, 101.5, 0, 0}}, {}, 0, 101.5, 0, 0, 101.5, 0, 0, 0.5, 0},
    {"IssueWithStandardAndReducedRates", false, 2, 1, "DEN",
     {{"H1", "000100", "01", "002", -2, -200, -100, 19},
      {"H1", "000200", "01", "002", -1, -100, -50, 5}},
     {}, 150, 343, 200, 100, 0, 38, 5, 0, 0},
    {"PreviousStandardRateIsStandard", true, 2, 1, "DEP",
     {{"H1", "000100", "01", "002", -1, -100, 0, 22}}, {}, 0, 122, 100, 0, 0, 22, 0, 0, 0},
    {"ReceiptKnowsOnlyTheCurrentReducedRate", false, 1, 1, "DEN",
     {{"H1", "000100", "01", "003", 1, 100, 0, 10}}, {}, 0, 110, 0, 0, 0, 0, 0, 0, 0,
     "000100", 10},
    {"CashReceiptCountsThePreviousReducedRate", false, 6, 1, "DEN",
     {{"H1", "000100", "01", "004", -1, -100, 0, 10}}, {}, 0, 110, 0, 100, 0, 0, 10, 0, 0,
     nullptr, 10},
    {"RateOfNoGroupIsNotHiddenInTheRounding", true, 1, 1, "DEP",
     {{"H1", "000100", "01", "003", 1, 100, 0, 19}, {"H1", "000300", "01", "003", 1, 50.3, 0, 15}},
     {}, 0, 176.845, 100, 0, 0, 19, 0, 177 - 176.845, 0, "000300"},
    {"InvoiceFinancialDiscountBeforeRoundingUp", false, 5, 1, "DEN",
     {{"H1", "000100", "01", "004", -1, -100.4, -60, 19}}, {{10, 0, false, false}},
     60, 110, 100.4, 0, 0, 19.076, 0, 110 - 109.476, 10},
    {"InvoiceDiscountWithVat", false, 5, 2, "DEN",
     {{"H1", "000100", "01", "004", -1, -100, 0, 19}},
     {{11.9, 19, true, false}, {1000, 19, true, true}},  // the second is split into the lines
     0, 108, 90, 0, 0, 17.1, 0, 0.9, 0},
    {"CashReceiptRoundsToHalves", false, 6, 1, "DEN",
     {{"H1", "000100", "01", "004", -1, -10.2, 0, 0}}, {}, 0, 10, 0, 0, 10.2, 0, 0, -0.2, 0},
    {"SupplierDeliveryOnPurchaseValues", true, 3, 1, "DEP",
     {{"H1", "000100", "01", "001", 2, 200, 150, 19}}, {}, 150, 238, 150, 0, 0, 28.5, 0, 0, 0},
    // One card sold at two rates: each part in the group of its own rate.
    {"SaleFromRentalOfOneCardAtTwoRates", true, 5, 1, "DEP",
     {{"H1", "000200", "01", "004", -2, -72, -20, 5}, {"H1", "000200", "01", "004", -1, -36, -10, 19}},
     {}, 30, 118, 36, 72, 0, 6.84, 3.6, 118 - 118.44, 0},
    {"CreditNoteOfOneCardAtTwoRates", false, 7, 1, "DEN",
     {{"H1", "000200", "01", "008", 2, 72, 20, 5}, {"H1", "000200", "01", "008", 1, 36, 10, 19},
      {"H1", "000200", "01", "208", 0, 10, 0, 5}},
     {}, 30, 129, 36, 82, 0, 6.84, 4.1, 129 - 128.94, 0},
    {"SaleFromRentalRoundsTheTotal", true, 5, 1, "DEP",
     {{"H1", "000100", "01", "004", -1, -100.4, 0, 19}}, {}, 0, 119, 100.4, 0, 0, 19.076, 0,
     119 - 119.476, 0},
    // A credit note finishes to whole crowns half to even, as its window does.
    {"CreditNote", false, 7, 1, "DEN",
     {{"H1", "000100", "01", "008", 1, 100, 60, 19}, {"H1", "000100", "01", "208", 0, -10, 0, 19}},
     {}, 60, 107, 90, 0, 0, 17.1, 0, -0.1, 0},
    {"CreditNoteHalfCrownUpToEven", false, 7, 1, "DEN",
     {{"H1", "000100", "01", "008", 1, 1235.5, 0, 0}}, {}, 0, 1236, 0, 0, 1235.5, 0, 0, 0.5, 0},
    {"CreditNoteHalfCrownDownToEven", false, 7, 1, "DEN",
     {{"H1", "000100", "01", "008", 1, 1234.5, 0, 0}}, {}, 0, 1234, 0, 0, 1234.5, 0, 0, -0.5, 0},
    {"EmptyInvoice", false, 5, 2, "DEN", {}, {}, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Kinds, HeaderTotalsTest, ::testing::ValuesIn(kTotals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DokladTest, UnknownKindGivesZerosAndLeavesTheContent) {
  // H1 has a row, so the zeros below come from the unknown kind and not from an empty document.
  journal("DEN", {{"H1", "000100", "01", "003", 1, 100, 80, 19}});
  emptyContent();
  data.DokladObsah.append();
  data.DokladObsah["DOK_KAV"] = QStringLiteral("000555");
  ASSERT_TRUE(data.DokladObsah.post());
  double v[9];
  // Filled with a value other than zero, so that the check shows the outputs were really written.
  for (double& x : v) x = 5;
  EXPECT_FALSE(data.HlaHod(QStringLiteral("H1"), 4, v[0], v[1], v[2], v[3], v[4], v[5], v[6],
                           v[7], v[8], &zpravy));
  for (double x : v) EXPECT_EQ(x, 0);
  // The rental-store totals likewise, the rounding difference included.
  for (double& x : v) x = 5;
  EXPECT_FALSE(data.HlaHodPujc(QStringLiteral("H1"), 4, v[0], v[1], v[2], v[3], v[4], v[5],
                               v[6], v[7], &zpravy));
  // HlaHodPujc has eight outputs, one fewer than HlaHod, so v[8] is not passed and keeps its 5.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(v[i], 0) << "output " << i;
  ASSERT_EQ(content().size(), 1u);
  EXPECT_EQ(content()[0].kav, QStringLiteral("000555"));
}

TEST_F(DokladTest, InvoiceTotalsGoOnlyIntoTheInvoicesOwnHeader) {
  data.TypCenDph = 1;
  journal("DEN", {{"F1", "000100", "01", "004", -1, -100, -60, 19}});
  // Both headers start with a total of 5, which shows whether the calculation of F1 wrote into the
  // one being edited.
  put("FAK", {{"HLA_DO1", "F2"}, {"HLA_CUH", 5.0}});
  put("FAK", {{"HLA_DO1", "F1"}, {"HLA_CUH", 5.0}});
  // Opened by the invoice number, which is what findKey looks for below.
  ASSERT_TRUE(data.OpenffFak(0, QStringLiteral("DO1")));
  double v[9];
  for (const char* header : {"F2", "F1"}) {
    ASSERT_TRUE(data.ffFaktury.findKey({QString::fromLatin1(header)}));
    data.ffFaktury.edit();
    ASSERT_TRUE(data.HlaHod(QStringLiteral("F1"), 5, v[0], v[1], v[2], v[3], v[4], v[5], v[6],
                            v[7], v[8], &zpravy));
    // Read while the header is still being edited, because cancel at the end of the loop drops
    // whatever the calculation wrote and frees the table for the next findKey.
    const double cuh = data.ffFaktury["HLA_CUH"].asFloat();
    if (QLatin1String(header) == QLatin1String("F2")) {
      EXPECT_DOUBLE_EQ(cuh, 5) << "another invoice being edited is left alone";
    } else {
      EXPECT_NEAR(cuh, 119, 1e-9);
      EXPECT_NEAR(data.ffFaktury["HLA_Z22"].asFloat(), 100, 1e-9);
      EXPECT_NEAR(data.ffFaktury["HLA_NCA"].asFloat(), 60, 1e-9);
    }
    data.ffFaktury.cancel();
  }
}

}  // namespace
