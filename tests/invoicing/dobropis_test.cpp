// The credit note driven through its overview and document windows by
// keys: goods taken back into the stock, reductions of price, corrections,
// the totals by VAT group and their finishing, closing, and the postings
// the store refuses.

#include <QGroupBox>

#include "controls/holbekdateedit.h"
#include "platform/db/database.h"
#include "platform/text/clock.h"
#include "platform/ui/messages.h"
#include "tests/invoicing/dobropis_fixture.h"
#include "tests/support/storefault.h"

namespace {

class DobropisTest : public DobropisFixture {};

TEST_F(DobropisTest, GoodsTakenBackComeIntoTheStockAndTheTotal) {
  QString cenik;
  const int vysledek = novyDobropis([&](TDokladDobropis& d) {
    zakaznik(d);
    typeInto(d.DBEditLumeta3, QStringLiteral("F-77"));
    typeInto(d.DBEditLumeta5, QStringLiteral("10"));
    novyRadek({"000123", "01", "3"});
    cenik = d.LabelCenik->text();
  });
  EXPECT_EQ(vysledek, int(ui::mrOk));
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  EXPECT_EQ(counter("CIS_DOB"), QStringLiteral("12"));
  EXPECT_EQ(cenik, QString::fromUtf8("Cenik prodejních cen bez DPH"));
  const QString cislo = QStringLiteral("0000000012");
  // 200 less the header's 10 %: 180 a piece, without VAT.
  EXPECT_EQ(denRows(cislo), QStringList{"008 000123/01 3 540"});
  EXPECT_DOUBLE_EQ(sta("000123", "01"), 13);
  EXPECT_DOUBLE_EQ(figures(QStringLiteral("000123")).sorSta, 13);
  const Values v = stored("DOB", cislo);
  ASSERT_FALSE(v.isEmpty());
  EXPECT_EQ(v["HLA_DO2"].toString(), QStringLiteral("F-77"));
  EXPECT_EQ(v["HLA_ODB"].toString(), QStringLiteral("0000001"));
  EXPECT_EQ(v["HLA_NAC"].toString(), QString::fromUtf8("Stavby Novák stavba 001"));
  EXPECT_EQ(v["HLA_DAT"].toDate(), QDate(2026, 12, 15));
  EXPECT_EQ(v["HLA_DSP"].toDate(), QDate(2026, 12, 29));
  EXPECT_EQ(v["HLA_CEN"].toString(), QStringLiteral("A"));
  EXPECT_EQ(totals("0000000012"), QStringLiteral("0 0 540 0 102.6 | 643 0.4"));
  EXPECT_DOUBLE_EQ(v["HLA_NCA"].toDouble(), 300);
  EXPECT_DOUBLE_EQ(v["HLA_PCA"].toDouble(), 642.6);
}

}  // namespace
