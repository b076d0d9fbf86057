// The remembered selections, VAT groups, rounding, values of a document's
// rows, and card renumbering, deletion and repricing, each all or nothing.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QVariant>
#include <utility>
#include <vector>

#include "core/dlouhe_kroky.h"
#include "tests/core/failingwrite.h"
#include "tests/core/tdatafixture.h"

namespace {

using Fields = std::vector<std::pair<const char*, QVariant>>;

// Compares the characters; == on two const char* would compare addresses, which need not agree for
// equal literals.
bool same(const char* a, const char* b) { return qstrcmp(a, b) == 0; }

class SluzbyTest : public TDataFixture {
 protected:
  // The variant is fixed at 01, and key chooses the table, so the same helper can fill another one
  // with the same columns. Values go in with their sign: the sales below are negative.
  void den(const char* key, const char* dok, const char* kav, const char* ope, double kus,
           double hpc, double dan = 19) {
    put(key, {{"DEN_DOK", dok}, {"DEN_KAV", kav}, {"DEN_IND", "01"}, {"DEN_OPE", ope},
              {"DEN_KUS", kus}, {"DEN_HPC", hpc}, {"DEN_DAN", dan}});
  }
  // Works through a table object of its own, so the tables opened by data keep their cursor and
  // index. The index has to be set before findKey, which searches by it.
  void setGroup(const QString& kav, const QString& sku) {
    db::Table sor(data.database(), QStringLiteral("SOR"));
    ASSERT_TRUE(sor.open());
    sor.setIndex(QStringLiteral("KAV"));
    ASSERT_TRUE(sor.findKey({kav}));
    sor.edit();
    sor["SOR_SKU"] = sku;
    ASSERT_TRUE(sor.post());
  }
};

// ---- remembered selections

TEST_F(SluzbyTest, RememberedCardBeforeAnyChoiceDoesNotMoveTheTable) {
  addCard("000123");
  addCard("000124");
  ASSERT_TRUE(data.OpenffSor(0, QStringLiteral("KAV")));
  // The cursor is left on the last card so that a move to the first one would be seen.
  data.ffSortiment.last();
  EXPECT_FALSE(data.GetLastSor());
  EXPECT_EQ(data.ffSortiment["SOR_KAV"].asString(), QStringLiteral("000124"));
  EXPECT_EQ(data.ffSortiment.indexName(), QStringLiteral("KAV"));
}

TEST_F(SluzbyTest, RememberedCustomerAndSupplierComeBackWithTheirIndex) {
  put("EXT", {{"EXT_KOD", "0000001"}, {"EXT_NAC", "Zeta"}});
  put("EXT", {{"EXT_KOD", "0000002"}, {"EXT_NAC", "Alfa"}});
  ASSERT_TRUE(data.OpenffOdb(0, QStringLiteral("NAC")));
  ASSERT_TRUE(data.ffOdberatele.findNearest({QStringLiteral("ZETA")}));
  ASSERT_TRUE(data.SetLastOdb());
  // Both the index and the row are changed before the return, and the ASSERT confirms that the
  // cursor really stands on the other customer. Otherwise GetLastOdb could pass without restoring
  // anything.
  data.ffOdberatele.setIndex(QStringLiteral("KOD"));
  data.ffOdberatele.last();
  ASSERT_EQ(data.ffOdberatele["EXT_KOD"].asString(), QStringLiteral("0000002"));
  ASSERT_TRUE(data.GetLastOdb());
  EXPECT_EQ(data.ffOdberatele["EXT_KOD"].asString(), QStringLiteral("0000001"));
  EXPECT_EQ(data.ffOdberatele.indexName(), QStringLiteral("NAC"));

  put("DOD", {{"DOD_KOD", "D00001"}, {"DOD_FIR", "Dodavatel"}});
  ASSERT_TRUE(data.OpenffDodav(0, QStringLiteral("KOD")));  // remembers the first
  EXPECT_TRUE(data.JePosledniDodavatel);
  EXPECT_EQ(data.PosledniDodavatel, QStringLiteral("D00001"));
  EXPECT_EQ(data.LastDod, QStringLiteral("D00001"));
  // No call to SetLastDod is needed, since opening the table already recorded D00001; switching
  // the index away shows that the recorded index, KOD, comes back too.
  data.ffDodavatele.setIndex(QStringLiteral("NAC"));
  EXPECT_TRUE(data.GetLastDod());
  EXPECT_EQ(data.ffDodavatele.indexName(), QStringLiteral("KOD"));
}

// ---- VAT groups and rounding

TEST_F(SluzbyTest, VatGroupsTakeTheCurrentAndThePreviousRate) {
  // Rates are matched exactly and not by range: 19 and 22 are the current and previous basic
  // rates, while 21 between them belongs to no group. The previous reduced rate is also 5 at the
  // start, so 10 is unknown until it is set below, and 5 must still count afterwards.
  struct C {
    int rate;
    bool zakladni, snizena, nulova;
  } const cases[] = {{19, true, false, false}, {22, true, false, false}, {21, false, false, false},
                     {5, false, true, false},  {10, false, false, false}, {0, false, false, true}};
  for (const C& c : cases) {
    EXPECT_EQ(data.JeZakladniSazba(c.rate), c.zakladni) << c.rate;
    EXPECT_EQ(data.JeSnizenaSazba(c.rate), c.snizena) << c.rate;
    EXPECT_EQ(data.JeNulovaSazba(c.rate), c.nulova) << c.rate;
  }
  data.SazbaDphSnizenaStara = 10;
  EXPECT_TRUE(data.JeSnizenaSazba(10));
  EXPECT_TRUE(data.JeSnizenaSazba(5));
}

TEST(ZaokrouhleniTest, UpToTenthsHalvesAndWholeNumbers) {
  // Rounding up goes towards plus infinity, so -7.2 gives -7, and a tiny excess is ignored first:
  // 7.004 stays 7 and 2.3004 stays 2.3, while 7.2 gives 8. That also keeps 0.1 + 0.2, stored
  // slightly above 0.3, from becoming 0.4. Halves are rounded to the nearest with ties away from
  // zero, hence 3.25 to 3.5 and -3.25 to -3.5.
  struct C {
    double (*fn)(double);
    double in, out;
  } const cases[] = {
      {TData::ZaokrNahoruDesetiny, 2.34, 2.4},   {TData::ZaokrNahoruDesetiny, 2.3004, 2.3},
      {TData::ZaokrNahoruDesetiny, 2.35, 2.4},   {TData::ZaokrNahoruDesetiny, 1.9, 1.9},
      {TData::ZaokrNahoruDesetiny, -2.34, -2.3}, {TData::ZaokrNahoruDesetiny, 0.1 + 0.2, 0.3},
      {TData::ZaokrNahoruCele, 7.2, 8},          {TData::ZaokrNahoruCele, 7.004, 7},
      {TData::ZaokrNahoruCele, 7.5, 8},          {TData::ZaokrNahoruCele, 0, 0},
      {TData::ZaokrNahoruCele, -7.2, -7},        {TData::ZaokrNaPolovinu, 3.24, 3},
      {TData::ZaokrNaPolovinu, 3.25, 3.5},       {TData::ZaokrNaPolovinu, 3.74, 3.5},
      {TData::ZaokrNaPolovinu, 3.75, 4},         {TData::ZaokrNaPolovinu, -3.25, -3.5},
      {TData::ZaokrNaPolovinu, -3.2, -3},        {TData::ZaokrNaPolovinu, -3.8, -4},
      {TData::ZaokrNaPolovinu, 0, 0},
      // A sum that lands a hair below a quarter still rounds as the quarter shown.
      {TData::ZaokrNaPolovinu, 0.35 - 0.1, 0.5},
  };
  for (const C& c : cases) EXPECT_DOUBLE_EQ(c.fn(c.in), c.out) << c.in;
  EXPECT_EQ(TData::Mezery(3), QStringLiteral("   "));
  EXPECT_EQ(TData::Mezery(0), QString());
  EXPECT_EQ(TData::Mezery(-2), QString());
}

// ---- values of a document's rows

TEST_F(SluzbyTest, ValueOfOperationsByCodesAndGroups) {
  addCard("000100");
  addCard("000200");
  addCard("000300");
  setGroup(QStringLiteral("000200"), QStringLiteral("VYL"));
  den("DEN", "F1", "000100", "004", -1, -100);      // counted
  den("DEN", "F1", "000200", "004", -1, -50);       // excluded group
  den("DEN", "F1", "000300", "300", 0, 10);         // code not asked for
  den("DEN", "F1", "000999", "004", -1, -70);       // card no longer exists
  den("DEN", "F2", "000100", "004", -1, -1000);     // another document
  // With 2 the tax is added and the sign turned: only the row of -100 qualifies, and 100 x 1.19 is
  // 119.
  data.TypCenDph = 2;
  EXPECT_NEAR(data.GetHodOper(QStringLiteral("F1"), QStringLiteral("004"), QStringLiteral("VYL,XXX")),
              119, 1e-9);
  // With 1 the stored values are summed without tax, and an empty list excludes no group. Turning
  // the sign gives 100 + 50 - 10 = 140; the row of the vanished card stays out here as well.
  data.TypCenDph = 1;
  EXPECT_NEAR(data.GetHodOper(QStringLiteral("F1"), QStringLiteral("004,300"), QString()), 140,
              1e-9);
  // The discount of one card keeps its stored sign, so the same row that lowered the sum above
  // gives plus 10.
  EXPECT_NEAR(data.GetSlevaKarta(QStringLiteral("F1"), QStringLiteral("000300"), QString(),
                                 QStringLiteral("300")),
              10, 1e-9);
  EXPECT_EQ(data.GetHodOper(QStringLiteral("F9"), QStringLiteral("004"), QString()), 0);
}

TEST_F(SluzbyTest, PaidAmountLeavesThePaymentTableAsItWas) {
  put("VYP", {{"VYP_DO1", "F1"}, {"VYP_HOD", 100.0}, {"VYP_DAT", QDate(2026, 12, 1)}});
  put("VYP", {{"VYP_DO1", "F1"}, {"VYP_HOD", 50.5}, {"VYP_DAT", QDate(2026, 12, 2)}});
  put("VYP", {{"VYP_DO1", "F2"}, {"VYP_HOD", 7.0}, {"VYP_DAT", QDate(2026, 12, 3)}});
  ASSERT_TRUE(data.OpenffVyp(0, QStringLiteral("DAT")));
  // The range hides the first payment of F1, yet the sum must include it: 100 + 50.5. The work
  // must therefore not depend on this range, and afterwards the index, the range and the current
  // row, the one of F2, have to be as they were.
  data.ffVypisy.setRange({QDate(2026, 12, 2)}, {QDate(2026, 12, 3)});
  data.ffVypisy.last();
  EXPECT_NEAR(data.GetPlacenoFaktura(QStringLiteral("F1")), 150.5, 1e-9);
  EXPECT_EQ(data.GetPlacenoFaktura(QStringLiteral("F3")), 0);
  EXPECT_EQ(data.ffVypisy.indexName(), QStringLiteral("DAT"));
  EXPECT_TRUE(data.ffVypisy.rangeActive());
  EXPECT_EQ(data.ffVypisy["VYP_DO1"].asString(), QStringLiteral("F2"));
}

TEST_F(SluzbyTest, LineTablesRestrictedToOneDocument) {
  // The row of I2 gets the lowest card number, so in the order of cards it would come first if the
  // restriction did not hold.
  for (const char* dok : {"I1", "I1", "I2"})
    put("IPL", {{"IPO_DO1", dok}, {"IPO_KAV", same(dok, "I2") ? "000001" : "000100"}});
  put("IPL", {{"IPO_DO1", "I1"}, {"IPO_KAV", "000200"}});
  QString duvod;
  ASSERT_TRUE(data.GetDokladInventura(QStringLiteral("I1"), &duvod)) << duvod.toStdString();
  EXPECT_EQ(data.ffInvePol.recordCount(), 3);
  EXPECT_EQ(data.ffInvePol["IPO_DO1"].asString(), QStringLiteral("I1"));

  // The rows of O1 are put in around the one of O2, so the count of 2 also needs rows that were
  // not stored side by side.
  for (const char* dok : {"O1", "O2", "O1"}) put("BLO", {{"BLO_DOK", dok}, {"BLO_KAV", "000100"}});
  ASSERT_TRUE(data.GetDokladBlokace(QStringLiteral("O1"), &duvod)) << duvod.toStdString();
  EXPECT_EQ(data.ffBlokacePolozky.recordCount(), 2);
  put("OBP", {{"BLO_DOK", "O2"}, {"BLO_KAV", "000100"}});
  ASSERT_TRUE(data.GetDokladObjed(QStringLiteral("O2"), &duvod)) << duvod.toStdString();
  EXPECT_EQ(data.ffObjPol.recordCount(), 1);
}

// ---- renumbering, deletion, repricing

// Every table with a card number, and a row of card 000123 in it.
struct CardRow {
  const char* key;
  const char* field;
  // Columns other than the card number, which fill appends for the card in question.
  Fields extra;
};

// Built once and shared. SOR and SKL are absent because addCard makes their rows. The order fixes
// the positions in rowsOf, where DEN, the first entry here, lands at index 2 behind those two.
const std::vector<CardRow>& cardRows() {
  static const std::vector<CardRow> rows = {
      {"DEN", "DEN_KAV", {{"DEN_DOK", "F1"}, {"DEN_IND", "01"}, {"DEN_OPE", "008"}}},
      {"DEP", "DEN_KAV", {{"DEN_DOK", "P1"}, {"DEN_IND", "01"}, {"DEN_OPE", "003"}}},
      {"ZAP", "ZAP_KAV", {{"ZAP_DOK", "Z1"}, {"ZAP_EXT", "0000001"}, {"ZAP_POS", "001"}}},
      {"SKP", "SKL_KAV", {{"SKL_EXT", "0000001"}, {"SKL_POS", "001"}}},
      {"NAP", "NAP_KAV", {{"NAP_DOK", "N1"}}},
      {"OBP", "BLO_KAV", {{"BLO_DOK", "O1"}}},
      {"BLO", "BLO_KAV", {{"BLO_DOK", "B1"}}},
      {"IPL", "IPO_KAV", {{"IPO_DO1", "I1"}}},
      {"IPS", "IPS_KAV", {{"IPS_DO1", "I1"}, {"IPS_IND", "01"}}},
      {"PRP", "PRP_KAV", {{"PRP_DO1", "R1"}, {"PRP_IND", "01"}}},
  };
  return rows;
}

class KartaTest : public SluzbyTest {
 protected:
  // Card 000123 with three variants and a row in every table (two in the
  // stock journal); card 000999 with rows of its own.
  void fill(bool movements) {
    addCard("000123", {"01", "02", "03"}, QStringLiteral("Bednění"));
    addCard("000999", {"01"});
    for (const char* kav : {"000123", "000999"}) {
      for (const CardRow& r : cardRows()) {
        // In these three tables a row counts as a movement and blocks deletion. Without movements
        // only card 000123 is spared; 000999 still gets its rows, which shows that another card's
        // movements do not matter.
        const bool journal = same(r.key, "DEN") || same(r.key, "DEP") || same(r.key, "ZAP");
        if (journal && !movements && same(kav, "000123")) continue;
        Fields v = r.extra;
        v.push_back({r.field, kav});
        put(r.key, v);
        // The second journal row is added for both cards, and only when movements are wanted.
        if (same(r.key, "DEN") && movements) put(r.key, v);
      }
    }
  }
  // Rows of the card in every table, SOR and SKL included.
  std::vector<qint64> rowsOf(const QString& kav) {
    // Counts come back in a fixed order, SOR, SKL, then the tables of cardRows(), so two results
    // can be compared as whole vectors.
    std::vector<qint64> n{count("SOR", "SOR_KAV", kav), count("SKL", "SKL_KAV", kav)};
    for (const CardRow& r : cardRows()) n.push_back(count(r.key, r.field, kav));
    return n;
  }
};

TEST_F(KartaTest, RenumberingChangesEveryRowOfTheCard) {
  fill(true);
  const auto before = rowsOf(QStringLiteral("000123"));
  const auto other = rowsOf(QStringLiteral("000999"));
  // These fixed numbers guard the comparisons that follow, which would also hold if fill had
  // stored nothing.
  EXPECT_EQ(before[1], 3);  // three stock rows
  EXPECT_EQ(before[2], 2);  // two stock-journal rows
  Zpravy zpravy;
  ASSERT_TRUE(data.ZmenaCisla(QStringLiteral("000321"), QStringLiteral("000123"), &zpravy));
  EXPECT_EQ(rowsOf(QStringLiteral("000321")), before);
  EXPECT_EQ(rowsOf(QStringLiteral("000123")), std::vector<qint64>(before.size(), 0));
  EXPECT_EQ(rowsOf(QStringLiteral("000999")), other);
  EXPECT_TRUE(zpravy.isEmpty());
}

// A card whose stock-journal rows lie in runs of unequal length along the
// card's index (variants of one row beside one of a statement's worth or
// more, rows of one date, one without a date), renumbered there and back
// in statements of 100 rows whose parts fill only by rows (1,000 a part)
// and in parts of three rows: every row ends under the new number, none
// under the old, and nothing else changes.
TEST_F(KartaTest, RenumberingMovesRunsOfAnyLengthWhateverThePartsSize) {
  struct Beh {
    const char* ind;
    // How many equal rows the run has; a null date in the next field stands for a row without one.
    int radku;
    QDate dat;
  };
  const QDate d(2026, 3, 1);
  // The runs lie around the statement size of 100. The first card has one full statement between
  // single rows; in the second, 1 + 99 rows fill a statement exactly and 2 remain; in the third,
  // 250 rows need more than two statements and are followed by a later date of the same variant.
  const std::vector<std::vector<Beh>> karty = {
      {{"01", 1, d}, {"02", 100, d}, {"03", 1, d}},
      {{"01", 1, d}, {"02", 99, d}, {"03", 2, d.addDays(1)}},
      {{"01", 2, QDate()}, {"02", 250, d}, {"02", 30, d.addDays(2)}, {"03", 3, d}},
  };
  addCard("000999", {"01"});
  put("DEN", {{"DEN_KAV", "000999"}, {"DEN_IND", "01"}, {"DEN_DAT", d}});
  for (size_t k = 0; k < karty.size(); ++k) {
    // Gives 000100, 000101 and 000102; the new number replaces the first digit by 9, as in 900100,
    // and so cannot meet another card of the test.
    const QString kav = QStringLiteral("0001%1").arg(k, 2, 10, QLatin1Char('0'));
    addCard(kav, {"01", "02", "03"});
    qint64 radku = 0;
    for (const Beh& b : karty[k])
      for (int i = 0; i < b.radku; ++i, ++radku)
        put("DEN", {{"DEN_KAV", kav}, {"DEN_IND", b.ind}, {"DEN_DAT", b.dat}});
    for (const int cast : {1000, 3}) {
      SCOPED_TRACE(kav.toStdString() + ", parts of " + std::to_string(cast) + " rows");
      kroky::NastavMiruCasti(cast, 0);
      const QString nove = QStringLiteral("9") + kav.mid(1);
      // The way back is a second full renumbering, and it leaves the card under its first number,
      // ready for the next part size.
      for (const auto& [z, na] : {std::pair{kav, nove}, std::pair{nove, kav}}) {
        Zpravy zpravy;
        ASSERT_TRUE(data.ZmenaCisla(na, z, &zpravy)) << zpravy.texty().join("|").toStdString();
        EXPECT_EQ(count("DEN", "DEN_KAV", na), radku);
        EXPECT_EQ(count("DEN", "DEN_KAV", z), 0);
        EXPECT_EQ(count("SKL", "SKL_KAV", na), 3);
        EXPECT_EQ(data.PrecislovaniKarty(na), QString());
      }
      // The part size is set through a free function and not on the fixture, so it is put back
      // before the next card is filled.
      kroky::NastavMiruCasti(0);
    }
  }
  EXPECT_EQ(count("DEN", "DEN_KAV", QStringLiteral("000999")), 1);
}

// A row put under the old number between two parts of a renumbering (by a
// writer that does not look for the card), in parts of three rows over a
// card of two rows a date: before the rows left along the index, on the
// key of the first of them, or after them; the renumbering still ends
// with every row under the new number.
TEST_F(KartaTest, RenumberingTakesARowPutUnderTheOldNumberBetweenParts) {
  struct Pripad {
    const char* ind;
    int den;  // the row's date, days after the card's first
  };
  const QDate d(2026, 3, 1);
  // Nine rows in index order are the one of variant 01 and eight of 02, dated up to day 3. A row
  // put in after three parts thus falls behind the position with 01, or with 02 before day 4,
  // shares the key of the first row left with 02 on day 4, and lies ahead with the last two.
  const Pripad pripady[] = {{"01", 9}, {"02", -1}, {"02", 0}, {"02", 4}, {"02", 30}, {"03", 0}};
  addCard("000999", {"01"});
  put("DEN", {{"DEN_KAV", "000999"}, {"DEN_IND", "02"}, {"DEN_DAT", d}});
  for (size_t p = 0; p < std::size(pripady); ++p) {
    const QString kav = QStringLiteral("0002%1").arg(p, 2, 10, QLatin1Char('0'));
    const QString nove = QStringLiteral("9") + kav.mid(1);
    SCOPED_TRACE(kav.toStdString());
    addCard(kav, {"01", "02", "03"});
    put("DEN", {{"DEN_KAV", kav}, {"DEN_IND", "01"}, {"DEN_DAT", d}});
    for (int i = 0; i < 20; ++i) put("DEN", {{"DEN_KAV", kav}, {"DEN_IND", "02"}, {"DEN_DAT", d.addDays(i / 2)}});
    kroky::NastavMiruCasti(3, 0);
    int casti = 0;
    // Called after a part is finished; the counter makes the insertion happen once, after the
    // third. The lambda holds references to locals of this loop.
    kroky::NastavPoCasti([&](long) {
      if (++casti == 3)
        put("DEN", {{"DEN_KAV", kav}, {"DEN_IND", pripady[p].ind}, {"DEN_DAT", d.addDays(pripady[p].den)}});
    });
    Zpravy zpravy;
    const bool ok = data.ZmenaCisla(nove, kav, &zpravy);
    // The callback is removed before the ASSERT, which may leave the function, so that it cannot
    // outlive the variables it refers to.
    kroky::NastavPoCasti({});
    kroky::NastavMiruCasti(0);
    ASSERT_TRUE(ok) << zpravy.texty().join("|").toStdString();
    // 1 row of variant 01, 20 of variant 02 and the one put in between the parts.
    EXPECT_EQ(count("DEN", "DEN_KAV", nove), 22);
    EXPECT_EQ(count("DEN", "DEN_KAV", kav), 0);
    EXPECT_EQ(data.PrecislovaniKarty(nove), QString());
  }
  EXPECT_EQ(count("DEN", "DEN_KAV", QStringLiteral("000999")), 1);
}

TEST_F(KartaTest, RenumberingToAnExistingNumberChangesNothing) {
  fill(true);
  const auto before = rowsOf(QStringLiteral("000123"));
  Zpravy zpravy;
  // The target is the second card made by fill. The refusal is a single message, and the old card
  // keeps the same counts in all tables.
  EXPECT_FALSE(data.ZmenaCisla(QStringLiteral("000999"), QStringLiteral("000123"), &zpravy));
  EXPECT_EQ(zpravy.texty(), QStringList{QStringLiteral("Nelze - nové číslo již existuje")});
  EXPECT_EQ(rowsOf(QStringLiteral("000123")), before);
}

TEST_F(KartaTest, RenumberingThatFailsPartWayChangesNothing) {
  fill(true);
  const auto before = rowsOf(QStringLiteral("000123"));
  db::Table prp(data.database(), QStringLiteral("PRP"));
  // The refusal holds while this object lives. Since PRP is the last to be updated, the other
  // tables have been changed by then, and equal counts afterwards prove that those changes were
  // taken back. The name comes from the table object, as the key PRP need not be the name in the
  // database.
  FailingWrite refuse(dir.path(), prp.tableName(), "UPDATE");  // the last table of the pass
  Zpravy zpravy;
  EXPECT_FALSE(data.ZmenaCisla(QStringLiteral("000321"), QStringLiteral("000123"), &zpravy));
  ASSERT_EQ(zpravy.texty().size(), 1);
  EXPECT_TRUE(zpravy.texty()[0].startsWith(QStringLiteral("Kartu 000123 nelze přečíslovat")));
  EXPECT_EQ(zpravy.vse()[0].druh, Zpravy::Druh::Chyba);
  EXPECT_EQ(rowsOf(QStringLiteral("000123")), before);
  EXPECT_EQ(rowsOf(QStringLiteral("000321")), std::vector<qint64>(before.size(), 0));
}

TEST_F(KartaTest, DeletionRemovesTheCardAndItsRowsBeforeSayingSo) {
  // Movements are left out, because a card with one would be refused.
  fill(false);
  const auto other = rowsOf(QStringLiteral("000999"));
  ASSERT_TRUE(data.OpenffSor(0, QStringLiteral("KAV")));
  // The shared table stands on the very card that is deleted, so the last check shows that it
  // moves on to a card that still exists.
  ASSERT_TRUE(data.ffSortiment.findKey({QStringLiteral("000123")}));
  Zpravy zpravy;
  ASSERT_TRUE(data.KartaDelete(QStringLiteral("000123"), &zpravy));
  // Said once the card is gone, for the window to show.
  EXPECT_EQ(zpravy.texty(), QStringList{QStringLiteral("Karta 000123 Bednění odstraněna ")});
  EXPECT_EQ(zpravy.vse()[0].druh, Zpravy::Druh::Informace);
  EXPECT_EQ(count("SOR", "SOR_KAV", QStringLiteral("000123")), 0);
  EXPECT_EQ(rowsOf(QStringLiteral("000123")), std::vector<qint64>(other.size(), 0));
  EXPECT_EQ(rowsOf(QStringLiteral("000999")), other);
  EXPECT_EQ(data.ffSortiment["SOR_KAV"].asString(), QStringLiteral("000999"));
}

struct MovementCase {
  const char* key;
  const char* field;
  // The column with the document number is given for each table, because DEP uses the same column
  // names as DEN while ZAP has its own.
  const char* docField;
  const char* dok;
};

class KartaMovementTest : public KartaTest, public ::testing::WithParamInterface<MovementCase> {};

TEST_P(KartaMovementTest, DeletionRefusedForACardWithAMovement) {
  const MovementCase& m = GetParam();
  fill(false);
  // This is the card's only movement, so the refusal depends on this one table being searched, and
  // the message has to name its document.
  put(m.key, {{m.field, "000123"}, {m.docField, m.dok}});
  const auto before = rowsOf(QStringLiteral("000123"));
  Zpravy zpravy;
  EXPECT_FALSE(data.KartaDelete(QStringLiteral("000123"), &zpravy));
  EXPECT_EQ(zpravy.texty(),
            QStringList{QStringLiteral("Kartu 000123 nelze odstranit, protože má pohyb na dokladu ") +
                        QString::fromLatin1(m.dok)});
  // A refusal by rule is a warning; a write that fails, as in the renumbering above, is reported
  // as an error.
  EXPECT_EQ(zpravy.vse()[0].druh, Zpravy::Druh::Varovani);
  EXPECT_EQ(rowsOf(QStringLiteral("000123")), before);
}

// The table key becomes the name of the case, so a failed run shows which journal was not
// searched.
INSTANTIATE_TEST_SUITE_P(Journals, KartaMovementTest,
                         ::testing::Values(MovementCase{"DEN", "DEN_KAV", "DEN_DOK", "D0001"},
                                           MovementCase{"DEP", "DEN_KAV", "DEN_DOK", "P0001"},
                                           MovementCase{"ZAP", "ZAP_KAV", "ZAP_DOK", "Z0001"}),
                         [](const auto& info) { return std::string(info.param.key); });

TEST_F(KartaTest, DeletionThatFailsPartWayDeletesNothing) {
  fill(false);
  const auto before = rowsOf(QStringLiteral("000123"));
  db::Table prp(data.database(), QStringLiteral("PRP"));
  // The card has no movement, so the deletion begins and then meets the refused table. The colon
  // in the expected text tells this failure from the refusal for a movement, which goes on with a
  // comma.
  FailingWrite refuse(dir.path(), prp.tableName(), "DELETE");
  Zpravy zpravy;
  EXPECT_FALSE(data.KartaDelete(QStringLiteral("000123"), &zpravy));
  ASSERT_EQ(zpravy.texty().size(), 1);
  EXPECT_TRUE(zpravy.texty()[0].startsWith(QStringLiteral("Kartu 000123 nelze odstranit:")))
      << zpravy.texty()[0].toStdString();
  EXPECT_EQ(rowsOf(QStringLiteral("000123")), before);
}

TEST_F(KartaTest, RepricingPostsTheValueChangeOfEachVariant) {
  addCard("000123", {"01", "02"}, QStringLiteral("Bednění"), 100.0, 19.0);
  {
    db::Table skl(data.database(), QStringLiteral("SKL"));
    ASSERT_TRUE(skl.open());
    for (skl.first(); !skl.eof(); skl.next()) {
      // Variant 01 gets 3 pieces and 02 gets 2, which matches the 5 set on the card below. The
      // braces end the life of both table objects before the repricing starts.
      const double sta = skl["SKL_IND"].asString() == QLatin1String("01") ? 3 : 2;
      skl.edit();
      skl["SKL_POC"] = sta;
      skl["SKL_STA"] = sta;
      ASSERT_TRUE(skl.post());
    }
    db::Table sor(data.database(), QStringLiteral("SOR"));
    ASSERT_TRUE(sor.open());
    sor.edit();
    sor["SOR_STA"] = 5.0;
    ASSERT_TRUE(sor.post());
  }
  // The header starts with 1 and not 0, so that adding the change to it can be told from
  // overwriting it.
  put("PRH", {{"PRH_DO1", "R1"}, {"PRH_ZPC", 1.0}});
  data.ffPrecHlav.open();
  ASSERT_FALSE(data.ffPrecHlav.isEmpty());

  Zpravy zpravy;
  // The five prices all differ; the first and the last are looked up in SOR_PC1 and SOR_PC5 at the
  // end, which would reveal a shifted order.
  ASSERT_TRUE(data.PrecenKartu(QStringLiteral("R1"), QStringLiteral("000123"), 110, 105, 104, 103,
                               102, &zpravy))
      << zpravy.texty().join(" | ").toStdString();
  EXPECT_TRUE(zpravy.isEmpty());
  db::Table den(data.database(), QStringLiteral("DEN"));
  ASSERT_TRUE(den.open());
  double value = 0;
  int rows = 0;
  // One row is expected for each variant: 10 x 3 = 30 for 01 and 10 x 2 = 20 for 02, both under
  // the document R1.
  for (den.first(); !den.eof(); den.next()) {
    EXPECT_EQ(den["DEN_OPE"].asString(), QStringLiteral("010"));
    EXPECT_EQ(den["DEN_DOK"].asString(), QStringLiteral("R1"));
    value += den["DEN_HPC"].asFloat();
    ++rows;
  }
  EXPECT_EQ(rows, 2);
  EXPECT_NEAR(value, 50, 1e-9);  // (110 - 100) x 5 pieces
  EXPECT_EQ(count("PRP", "PRP_DO1", QStringLiteral("R1")), 2);
  data.ffPrecHlav.refresh();
  // 1 from the start plus the change of 50.
  EXPECT_NEAR(data.ffPrecHlav["PRH_ZPC"].asFloat(), 51, 1e-9);
  db::Table sor(data.database(), QStringLiteral("SOR"));
  ASSERT_TRUE(sor.open());
  EXPECT_DOUBLE_EQ(sor["SOR_PC1"].asFloat(), 110);
  EXPECT_DOUBLE_EQ(sor["SOR_PC5"].asFloat(), 102);
}

}  // namespace
