// The spreading of a card's stocktaking difference over its variants, as
// the closing posts it and the listings at stock prices print it.
#include <gtest/gtest.h>

#include <QStringList>

#include "platform/db/table.h"
#include "core/inventura_rozpocet.h"
#include "tests/core/tdatafixture.h"

namespace {

// One row of the case tables, which radky() turns into the InveVarianta the spreading takes. The
// order of the rows matters: shortages are taken from the front, surpluses from the back.
struct Radek {
  const char* ind;
  double stav;
  double zasoba;  // current stock; < -1000: the variant is not in the stock table
};

// The one flag omezit applies to each variant of a case; cena is not set, because no case here
// looks at prices.
std::vector<InveVarianta> radky(std::initializer_list<Radek> r, bool omezit) {
  std::vector<InveVarianta> out;
  for (const Radek& x : r) {
    InveVarianta v;
    v.ind = QString::fromLatin1(x.ind);
    v.stav = x.stav;
    v.omezitZasobou = omezit;
    // The limit lies far below the small negative stocks in the cases: -1 is a variant in the
    // stock table with a negative stock, -5000 one that is missing.
    v.veSkladu = x.zasoba > -1000;
    v.zasoba = v.veSkladu ? x.zasoba : 0;
    out.push_back(v);
  }
  return out;
}

// In each case the parts and the remainder add up to d. With the stock as a limit a variant gives
// no more than the smaller of its state and its stock: for states 4 and 6, stocks 1 and 6 and d =
// -6, the first gives 1 and the second the other 5. A stock of 2.4 counts as 2.
TEST(RozpocetDiference, SpreadsOverTheVariantsInTheirOrder) {
  struct Case {
    const char* nazev;
    std::initializer_list<Radek> radky;
    bool omezit;  // limited by the current stock, as the closing is
    double d;
    // One part for each input row, in input order, also for a surplus, and 0 for a row passed over
    // or repeated.
    std::vector<double> dily;
    // Not the same as a part other than 0: a shortage of 3 over states 4 and 6 gives parts -3 and
    // 0, yet both rows are listed. A state of 0 is listed when there is no difference, but not in
    // the cases that have one.
    std::vector<bool> vypsat;
    double zbytek;
  } cases[] = {
      {"shortage from the first variant", {{"01", 4, 4}, {"02", 6, 6}}, true, -3, {-3, 0}, {true, true}, 0},
      {"shortage over two variants", {{"01", 4, 4}, {"02", 6, 6}}, true, -6, {-4, -2}, {true, true}, 0},
      {"a variant without stock is passed over",
       {{"01", 5, 5}, {"02", 0, 0}, {"03", 4, 4}}, false, -7, {-5, 0, -2}, {true, false, true}, 0},
      {"more than the variants hold", {{"01", 2, 2}, {"02", 1, 1}}, false, -5, {-2, -1}, {true, true}, -2},
      {"the current stock limits", {{"01", 4, 1}, {"02", 6, 6}}, true, -6, {-1, -5}, {true, true}, 0},
      {"what no variant gives stays",
       {{"01", 4, 1}, {"02", 2, 2}}, true, -6, {-1, -2}, {true, true}, -3},
      {"a variant missing from the stock gives nothing",
       {{"01", 4, -5000}, {"02", 6, 6}}, true, -5, {0, -5}, {false, true}, 0},
      {"negative states give nothing",
       {{"01", -2, -2}, {"02", 3, -1}, {"03", 3, 3}}, true, -2, {0, 0, -2}, {false, false, true}, 0},
      {"the current stock is counted in whole pieces",
       {{"01", 5, 2.4}, {"02", 5, 5}}, true, -4, {-2, -2}, {true, true}, 0},
      {"the same variant twice is taken once",
       {{"01", 3, 3}, {"01", 3, 3}, {"02", 5, 5}}, false, -5, {-3, 0, -2}, {true, false, true}, 0},
      {"no difference lists the variants with stock",
       {{"01", 3, 3}, {"02", 0, 0}, {"03", -1, -1}}, false, 0, {0, 0, 0}, {true, true, false}, 0},
      {"surplus to the last variant",
       {{"01", 4, 4}, {"02", 0, 0}, {"03", 2, 2}}, true, 2, {0, 0, 2}, {true, false, true}, 0},
      {"surplus passes a variant missing from the stock",
       {{"01", 4, 4}, {"02", 6, -5000}}, true, 3, {3, 0}, {true, false}, 0},
      {"surplus without variants", {}, true, 4, {}, {}, 4},
      {"shortage without variants", {}, false, -4, {}, {}, -4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nazev);
    const InveRozpocet r = RozpocitejDiferenci(radky(c.radky, c.omezit), c.d);
    // Exact comparison of doubles works here because the expected parts are whole numbers.
    EXPECT_EQ(r.dily, c.dily);
    EXPECT_EQ(r.vypsat, c.vypsat);
    EXPECT_DOUBLE_EQ(r.zbytek, c.zbytek);
    // No difference at all counts as going from the front.
    EXPECT_EQ(r.odKonce, c.d > 0);
  }
}

// Each case runs under both sets of rules. The first six give equal parts, the last four differ.
// For states -2 and 5 with d = -1, the listing raises the first by 2, so the second must give 3,
// while the closing leaves the first alone and takes 1 from the second.
TEST(RozpocetDiference, TheListingsRulesDifferOnlyAtNegativeStatesAndUntakenSurpluses) {
  // The listings work on the recorded states alone and bring every listed
  // variant to a new state of 0 or more.
  struct Case {
    const char* nazev;
    std::initializer_list<Radek> radky;
    double d;
    std::vector<double> dily;
    std::vector<bool> vypsat;
    // Can be other than 0 even when d is 0: raising a state of -2 to 0 uses 2 pieces that no other
    // variant gives back, which leaves -2.
    double zbytek;
    std::vector<double> uzaverka;  // the closing's parts for the same rows
  } cases[] = {
      {"shortage over 5, 0 and 4",
       {{"01", 5, 0}, {"02", 0, 0}, {"03", 4, 0}}, -7, {-5, 0, -2}, {true, false, true}, 0, {-5, 0, -2}},
      {"more than the variants hold", {{"01", 2, 0}, {"02", 1, 0}}, -5, {-2, -1}, {true, true}, -2, {-2, -1}},
      {"the same variant twice", {{"01", 3, 0}, {"01", 3, 0}, {"02", 5, 0}}, -5, {-3, 0, -2},
       {true, false, true}, 0, {-3, 0, -2}},
      {"surplus to the last variant", {{"01", 4, 0}, {"02", 0, 0}, {"03", 2, 0}}, 2, {0, 0, 2},
       {true, false, true}, 0, {0, 0, 2}},
      {"no difference", {{"01", 3, 0}, {"02", 0, 0}}, 0, {0, 0}, {true, true}, 0, {0, 0}},
      {"without variants", {}, -4, {}, {}, -4, {}},
      // A negative state is brought to 0, the shortage grows by as much.
      {"a negative state in a shortage", {{"01", -2, 0}, {"02", 5, 0}}, -1, {2, -3}, {true, true}, 0,
       {0, -1}},
      {"a negative state without a difference", {{"01", 5, 0}, {"02", -2, 0}}, 0, {0, 2}, {true, true},
       -2, {0, 0}},
      // A surplus goes to the last variant it brings above 0.
      {"a surplus over a negative last variant", {{"01", 4, 0}, {"02", -5, 0}}, 3, {3, 0},
       {true, false}, 0, {0, 3}},
      {"a surplus no variant can take", {{"01", -5, 0}}, 3, {0}, {false}, 3, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nazev);
    // Without the stock limit, the zeros in the stock column do not hold back any part.
    const std::vector<InveVarianta> v = radky(c.radky, false);
    const InveRozpocet r = RozpocitejDiferenci(v, c.d, PravidlaRozpoctu::Vypis);
    EXPECT_EQ(r.dily, c.dily);
    EXPECT_EQ(r.vypsat, c.vypsat);
    EXPECT_DOUBLE_EQ(r.zbytek, c.zbytek);
    EXPECT_EQ(r.odKonce, c.d > 0);
    // Only listed rows must end at 0 or more. In the surplus of 3 over states 4 and -5, the second
    // would still end at -2, so it is not listed and the first takes the 3.
    for (size_t i = 0; i < v.size(); ++i)
      if (r.vypsat[i]) {
        EXPECT_GE(v[i].stav + r.dily[i], 0) << i;
      }
    // Without the third argument the closing's rules apply; only the parts are compared, not the
    // listing flags or the remainder.
    EXPECT_EQ(RozpocitejDiferenci(v, c.d).dily, c.uzaverka);
  }
}

using VariantyInventuryTest = TDataFixture;

// Variant 02 is stored before 01, so the expected order cannot come from the order of insertion.
// The second document holds the same card with other figures, which must not get into the result.
TEST_F(VariantyInventuryTest, ReadsOneCardAndLeavesTheTableAsFound) {
  struct R {
    const char *doklad, *karta, *ind;
    double skl, nc1;
  } rows[] = {{"0000000001", "100001", "02", 6, 32}, {"0000000001", "100001", "01", 4, 30},
              {"0000000001", "100002", "01", 5, 8},  {"0000000002", "100001", "01", 9, 1}};
  for (const R& r : rows)
    put("IPS", {{"IPS_DO1", r.doklad}, {"IPS_KAV", r.karta}, {"IPS_IND", r.ind},
                {"IPS_SKL", r.skl}, {"IPS_NC1", r.nc1}});
  // A fatal failure inside a helper leaves only that helper, so the test has to stop here itself.
  ASSERT_FALSE(HasFatalFailure());
  db::Table ips(data.database(), QStringLiteral("IPS"));
  ASSERT_TRUE(ips.open());

  ips.setIndex(QStringLiteral("DO1"));
  ips.setRange({QStringLiteral("0000000001")}, {QStringLiteral("0000000001")});
  // The last row is chosen so that a table left on its first row would be noticed.
  ips.last();
  const QString stal = ips["IPS_KAV"].asString() + ips["IPS_IND"].asString();

  const std::vector<InveVarianta> v =
      VariantyInventury(ips, QStringLiteral("0000000001"), QStringLiteral("100001"));
  QStringList nactene;
  for (const InveVarianta& x : v)
    nactene << QStringLiteral("%1 %2 %3").arg(x.ind).arg(x.stav).arg(x.cena);
  EXPECT_EQ(nactene, (QStringList{"01 4 30", "02 6 32"}));
  EXPECT_EQ(ips.indexName(), QStringLiteral("DO1"));
  EXPECT_TRUE(ips.rangeActive());
  EXPECT_EQ(ips.rangeFrom(), QVariantList{QStringLiteral("0000000001")});
  // Three rows belong to the first document. Two would mean that the range was left on the single
  // card, four that it was lost.
  EXPECT_EQ(ips.recordCount(), 3);
  EXPECT_EQ(ips["IPS_KAV"].asString() + ips["IPS_IND"].asString(), stal);
}

}  // namespace
