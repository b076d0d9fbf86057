// The rental store's stock at a date: the property stock of a variant and a
// card from the opening stock and the rental-store journal, the correction
// of today's owned quantity, and the quantity on loan by entry date.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "tests/rental/pujc_fixture.h"

namespace {

// Takes the day first, then the month: d(3, 11) is 3 November 2026. The year is that of the
// fixture's fixed today, 15.12.2026, so the October and November dates used below all lie in the
// past.
QDate d(int day, int month) { return QDate(2026, month, day); }

class StavTest : public PujcFixture {
 protected:
  // After all movements variant 01 stands at 10 + 5 - 2 = 13 and variant 02 at 4 + 1 = 5, so the
  // card stands at 18. The 50 pieces of card 000200 are there to show up if a sum strays to
  // another card.
  void SetUp() override {
    PujcFixture::SetUp();
    addCard("000100", {"01", "02"});
    addCard("000200", {"01"});
    addCard("000300", {});  // no variants
    setFields("SKL", {"000100", "01"}, {{"SKL_POP", 10.0}});
    setFields("SKL", {"000100", "02"}, {{"SKL_POP", 4.0}});
    // Variant 01: a receipt of 5 on the 3rd, an issue of 2 on the 10th.
    dep("000100", "01", d(3, 11), "001", 5);
    dep("000100", "01", d(10, 11), "002", -2);
    dep("000100", "02", d(10, 11), "001", 1);
    dep("000200", "01", d(1, 11), "001", 50);
  }
  // The quantity is stored with the sign it is given, so an issue has to be passed as a negative
  // number; the operation code does not turn it.
  void dep(const char* kav, const char* ind, QDate dat, const char* ope, double kus) {
    put("DEP", {{"DEN_KAV", kav}, {"DEN_IND", ind}, {"DEN_DAT", dat}, {"DEN_OPE", ope},
                {"DEN_KUS", kus}, {"DEN_DOK", "D1"}});
  }
  // Writes the journal row directly because the fixture's zap() takes a single date, always
  // 15.12.2026, while these tests need the entry date and the actual date to differ. The operation
  // code follows from the sign of the quantity.
  void zapRow(const char* kav, QDate entered, QDate actual, double kus) {
    put("ZAP", {{"ZAP_KAV", kav}, {"ZAP_DAT", entered}, {"ZAP_SKU", actual},
                {"ZAP_EXT", "0000001"}, {"ZAP_POS", "001"}, {"ZAP_OPE", kus > 0 ? "001" : "002"},
                {"ZAP_KUS", kus}, {"ZAP_DOK", "Z1"}});
  }
  double maj(const char* kav) { return figures(QString::fromLatin1(kav)).sorMaj; }
};

TEST_F(StavTest, PropertyStockAtTheEndOfADate) {
  struct Case {
    const char *kav, *ind;
    QDate date;
    double variant, card;
  };
  // The card column adds up both variants whichever one is asked for: on 3.11. it is 15 + 4 = 19,
  // on 10.11. it is 13 + 5 = 18. An unknown variant therefore gives 0 beside a card total of 18.
  const Case cases[] = {
      {"000100", "01", d(2, 11), 10, 14},  // the opening stock alone
      {"000100", "01", d(3, 11), 15, 19},  // a movement counts at the end of its day
      {"000100", "01", d(5, 11), 15, 19},
      {"000100", "01", d(10, 11), 13, 18},
      {"000100", "01", d(30, 11), 13, 18},
      {"000100", "02", d(10, 11), 5, 18},
      {"000100", "09", d(10, 11), 0, 18},  // no such variant
      {"000300", "01", d(10, 11), 0, 0},   // a card without variants
      {"000999", "01", d(10, 11), 0, 0},   // no such card
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kav) + "/" + c.ind + " " + c.date.toString().toStdString());
    EXPECT_EQ(pujc.GetStavKartaPujcVarKDatu(c.kav, c.ind, c.date), c.variant);
    EXPECT_EQ(pujc.GetStavKartaPujcKDatu(c.kav, c.date, &zpravy), c.card);
  }
  EXPECT_EQ(maj("000100"), 0) << "a past date corrects nothing";
  EXPECT_TRUE(zpravy.texty().isEmpty());
}

TEST_F(StavTest, TodaysStockCorrectsTheOwnedQuantity) {
  // Both shared tables are put on a known row first, the stock table on the second variant, so
  // that a cursor moved by the call and not put back would be noticed.
  ASSERT_TRUE(data.OpenffSor(0, QStringLiteral("KAV")));
  ASSERT_TRUE(data.ffSortiment.findKey({QStringLiteral("000100")}));
  ASSERT_TRUE(data.OpenffSkl(0, QStringLiteral("KAV")));
  ASSERT_TRUE(data.ffSklad.findKey({QStringLiteral("000100"), QStringLiteral("02")}));
  EXPECT_EQ(pujc.GetStavKartaPujcKDatu("000100", text::Clock::today(), &zpravy), 18);
  EXPECT_EQ(maj("000100"), 18);
  // Read without a new search, so the corrected value has to appear in the row already open.
  EXPECT_EQ(data.ffSortiment["SOR_MAJ"].asFloat(), 18) << "the window's row shows it";
  EXPECT_EQ(data.ffSortiment["SOR_KAV"].asString(), QStringLiteral("000100"));
  EXPECT_EQ(data.ffSklad["SKL_IND"].asString(), QStringLiteral("02"));
  EXPECT_EQ(data.ffSklad.indexName(), QStringLiteral("KAV"));
  EXPECT_FALSE(data.ffDenikPujc.active());
  EXPECT_EQ(maj("000200"), 0) << "only the card asked for";
  EXPECT_TRUE(zpravy.texty().isEmpty());
}

TEST_F(StavTest, FailedCorrectionIsReportedAndChangesNothing) {
  sqlite3* raw = nullptr;
  // A second connection to the same database file plants a trigger that aborts each update of the
  // item table. Reads still work, so the call returns 18 and only the correction fails.
  ASSERT_EQ(sqlite3_open(QDir(dir.path()).filePath("dravix.db").toUtf8().constData(), &raw),
            SQLITE_OK);
  const QByteArray sql = QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"%1\" "
                                        "BEGIN SELECT RAISE(ABORT, 'disk plný'); END")
                             .arg(data.database().physicalName("SOR"))
                             .toUtf8();
  ASSERT_EQ(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(pujc.GetStavKartaPujcKDatu("000100", text::Clock::today(), &zpravy), 18);
  const QStringList texts = zpravy.texty();
  ASSERT_EQ(texts.size(), 1);
  EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Stav majetku karty 000100 nelze opravit: ")));
  EXPECT_TRUE(texts[0].contains(QStringLiteral("disk plný"))) << texts[0].toStdString();
  // The trigger is stored in the database and would outlive this connection, so it has to go
  // before the second attempt below can succeed.
  sqlite3_exec(raw, "DROP TRIGGER refuse", nullptr, nullptr, nullptr);
  sqlite3_close(raw);
  EXPECT_EQ(maj("000100"), 0);
  EXPECT_FALSE(data.database().inTransaction());
  // The store works on.
  EXPECT_EQ(pujc.GetStavKartaPujcKDatu("000100", text::Clock::today(), &zpravy), 18);
  EXPECT_EQ(maj("000100"), 18);
}

TEST_F(StavTest, QuantityOnLoanCountsByEntryDate) {
  // Entered on 1.11. for 28.10.: counted by the actual date, 31.10. would already show 10 instead
  // of 0.
  zapRow("000100", d(1, 11), d(28, 10), 10);
  zapRow("000100", d(5, 11), d(4, 11), -4);  // entered a day after it happened
  zapRow("000100", d(20, 11), d(20, 11), 3);
  zapRow("000200", d(2, 11), d(2, 11), 7);
  struct Case {
    QDate date;
    double onLoan;
  };
  // The running sum is 10, then 10 - 4 = 6, then 6 + 3 = 9. On 4.11. it is still 10, as the return
  // of that day was entered on the 5th.
  const Case cases[] = {{d(31, 10), 0}, {d(1, 11), 10}, {d(4, 11), 10},
                        {d(5, 11), 6},  {d(19, 11), 6}, {d(30, 11), 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date.toString().toStdString());
    EXPECT_EQ(pujc.GetPujcenoKartaKDatu("000100", c.date), c.onLoan);
  }
  EXPECT_EQ(pujc.GetPujcenoKartaKDatu("000999", d(30, 11)), 0);
  EXPECT_FALSE(data.ffZapujDen.active());
}

}  // namespace
