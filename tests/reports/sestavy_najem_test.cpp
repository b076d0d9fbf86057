// The rental charge offered by the report module: the invoice takes the
// handling-cost flag from its header into ManipNaklady, and the charge of
// one card follows ManipNaklady.

#include <gtest/gtest.h>

#include "reports/tdatasestavy.h"
#include "tests/rental/pujc_fixture.h"

namespace {

class SestavyNajemTest : public PujcFixture {
 protected:
  TDataSestavy ses{data, pujc};

  // A loan of 10 pieces on 5.3.2026 with handling costs (10 per piece), at
  // 2 per piece and day.
  void SetUp() override {
    PujcFixture::SetUp();
    addSite("0000001", "001");
    setFields("EXT", {"0000001"}, {{"EXT_CEP", "A"}});
    addCard("000100", {"01"}, QStringLiteral("Rám lešení"), 2.0);
    setFields("SOR", {"000100"}, {{"SOR_SKU", "S01"}, {"SOR_HMO", 2.5}});
    put("SSK", {{"SSK_SKU", "S01"}, {"SSK_CMN", 4.0}});
    header("PUJ", "0000000001", "0000001", "001", QDate(2026, 3, 5), "A", true);
    zap("0000001", "001", "000100", "0000000001", "001", 10);
  }
};

TEST_F(SestavyNajemTest, HandlingCostsFollowTheHeaderAndTheFlag) {
  const QDate od(2026, 3, 1), doDne(2026, 3, 31);
  for (const bool man : {true, false}) {
    SCOPED_TRACE(man);
    ASSERT_TRUE(pujc.OpenffFakNajem(0, QStringLiteral("DO1")));
    pujc.ffFakNajem.append();
    pujc.ffFakNajem["HLA_DAT"] = QDate(2026, 4, 1);
    pujc.ffFakNajem["HLA_MAN"] = man;
    ses.ManipNaklady = !man;
    ASSERT_TRUE(ses.FakturaNajem("0000001", "001", od, doDne, 0, "A"));
    EXPECT_EQ(ses.ManipNaklady, man);
    EXPECT_EQ(pujc.ffFakNajem["HLA_PCA"].asFloat(), man ? 620.0 : 520.0);
    pujc.ffFakNajem.cancel();
  }
  ASSERT_TRUE(pujc.GetHist("0000001", "001"));
  data.HistoriePujcky.open();
  for (const bool man : {true, false}) {
    ses.ManipNaklady = man;
    double rent = 0, handling = 0;
    EXPECT_EQ(ses.FakturaKarta("000100", "A", od, doDne, "0000001", "001", rent, handling),
              man ? 620.0 : 520.0);
    EXPECT_EQ(handling, man ? 100.0 : 0.0);
  }
  EXPECT_EQ(ses.NajemZaKartu("000100", od, doDne), 520.0);
}

}  // namespace
