// The lines of one loan posted together (TData::ZapisPohybyZap), on both
// engines: each line stores and answers what it stores and answers posted
// alone, a card named by several lines included, also when its lines fall
// into different reads of the cards.

#include <gtest/gtest.h>

#include "core/pohyby.h"
#include "tests/core/tdatafixture.h"

using namespace pohyby;

namespace {

class LoanLines : public dbtest::OnBothStores<TDataFixture> {
 protected:
  static QString card(int i) { return QStringLiteral("81%1").arg(i, 4, 10, QLatin1Char('0')); }

  // The site's journal rows in the order written: card, pieces, balance after.
  QStringList journal(const QString& pos) {
    db::Table t(data.database(), QStringLiteral("ZAP"));
    EXPECT_TRUE(t.open());
    QStringList r;
    for (t.first(); !t.eof(); t.next())
      if (t["ZAP_POS"].asString() == pos)
        r << QStringLiteral("%1 %2 %3")
                 .arg(t["ZAP_KAV"].asString())
                 .arg(t["ZAP_KUS"].asFloat())
                 .arg(t["ZAP_STA"].asFloat());
    return r;
  }
  double balance(const QString& pos, const QString& kav) {
    return account(QStringLiteral("K000001"), pos, kav).value(QStringLiteral("SKL_STA")).toDouble();
  }
};

TEST_P(LoanLines, LinesPostedTogetherStoreAndAnswerAsEachPostedAlone) {
  const QString ext = QStringLiteral("K000001"), firma = QStringLiteral("Stavba");
  // 70 cards of 100 owned pieces each, card 1 with 95 of them reserved.
  for (int i = 0; i < 70; ++i) {
    addCard(card(i));
    setFields(QStringLiteral("SKL"), {card(i), QStringLiteral("01")}, {{"SKL_STP", 100.0}});
  }
  setFields(QStringLiteral("SOR"), {card(1)}, {{"SOR_PBL", 95.0}});
  addSite(ext, QStringLiteral("001"));
  addSite(ext, QStringLiteral("002"));
  const Hlidani sklad{Hlidani::SkladKarty, 0};
  // Both sites hold 5 pieces of card 0 already: its lines update the account.
  for (const char* pos : {"001", "002"})
    ASSERT_TRUE(data.ZapisPohybuZap(ext, QString::fromLatin1(pos), firma, card(0), QStringLiteral("D0"),
                                    OpeZapujcka, 0, 0, 5, QDate(2026, 3, 1), sklad));
  // Card 0 on two lines, then more cards than one read takes, then card 0
  // and card 69 again, a line over card 1's free pieces and a card the
  // store lacks.
  std::vector<TData::RadekZap> radky = {{card(0), 2, false, {}, {}}, {card(0), 3, false, {}, {}}};
  for (int i = 1; i < 70; ++i) radky.push_back({card(i), 1, false, {}, {}});
  for (const auto& [kav, kusy] : std::vector<std::pair<QString, double>>{
           {card(0), 4}, {card(69), 2}, {card(1), 6}, {QStringLiteral("899999"), 1}})
    radky.push_back({kav, kusy, false, {}, {}});

  QStringList alone, together;
  for (const TData::RadekZap& r : radky) {
    QString duvod, odmitnuti;
    const bool ok = data.ZapisPohybuZap(ext, QStringLiteral("002"), firma, r.kav, QStringLiteral("D2"),
                                        OpeZapujcka, 0, 0, r.kusy, QDate(2026, 3, 2), sklad, &duvod, &odmitnuti);
    alone << QStringLiteral("%1|%2|%3").arg(ok).arg(duvod, odmitnuti);
  }
  {
    db::Transaction tx(data.database());  // a part of the import
    ASSERT_TRUE(data.ZapisPohybyZap(ext, QStringLiteral("001"), firma, QStringLiteral("D1"), OpeZapujcka,
                                    QDate(2026, 3, 2), sklad, radky));
    ASSERT_TRUE(tx.commit()) << data.database().lastError().toStdString();
  }
  for (const TData::RadekZap& r : radky)
    together << QStringLiteral("%1|%2|%3").arg(r.zapsano).arg(r.duvod, r.odmitnuti);
  EXPECT_EQ(together, alone);
  EXPECT_FALSE(radky[73].odmitnuti.isEmpty());  // over the free pieces
  EXPECT_FALSE(radky[74].odmitnuti.isEmpty());  // no such card
  EXPECT_EQ(journal(QStringLiteral("001")).mid(1), journal(QStringLiteral("002")).mid(1));
  EXPECT_EQ(journal(QStringLiteral("001")).size(), 1 + 73);
  EXPECT_EQ(balance(QStringLiteral("001"), card(0)), 5 + 2 + 3 + 4);
  EXPECT_EQ(balance(QStringLiteral("001"), card(69)), 1 + 2);
  EXPECT_EQ(balance(QStringLiteral("001"), card(1)), 1);
  // The card's pieces on loan: both sites' lines, each counted once.
  db::Table sor(data.database(), QStringLiteral("SOR"));
  ASSERT_TRUE(sor.open());
  sor.setIndex(QStringLiteral("KAV"));
  ASSERT_TRUE(sor.findKey({card(0)}));
  EXPECT_EQ(sor["SOR_PUJ"].asFloat(), 2 * (5 + 2 + 3 + 4));
  ASSERT_TRUE(sor.findKey({card(69)}));
  EXPECT_EQ(sor["SOR_PUJ"].asFloat(), 2 * (1 + 2));
}

INSTANTIATE_TEST_SUITE_P(Stores, LoanLines, dbtest::StoreKinds(), dbtest::StoreKindName);

}  // namespace
