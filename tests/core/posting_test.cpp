// Postings of the three journals: the row written, every stock figure after
// it and the running balance; failed postings leaving every table as it was;
// the borrowing rule; two stations posting to one account.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <functional>
#include <map>
#include <memory>

#include "core/pohyby.h"
#include "platform/text/format.h"
#include "tests/core/tdatafixture.h"

using namespace pohyby;

namespace {

class PostingTest : public TDataFixture {};

// ---- stock journal and rental-store journal

enum class Routine { Var, VarPuj, Sleva, Provize };

struct StockCase {
  const char* name;
  Routine routine;
  const char* code;
  bool tracked;
  double qty;     // quantity (Var, VarPuj, Provize)
  double price;   // unit price; the value for Sleva
  double price2;  // Provize: second unit price
  // expected row
  double kus, hpc, hnc, zas;
  // expected figures after it (variant 01 / card); variant 02 never moves
  double sta, stp, sorSta, sorMaj;
  bool ppoToday;        // SOR_PPO moved to today
  int rows;             // journal rows the posting wrote
  double diffHpc = 0;   // Provize: value of the difference row
};

// Every card starts from: variant 01 with purchase price 40, one stock
// journal row +10 ("008") and one rental-store row +10 ("001"), posted on
// 14.12.2026; the case posts on 15.12.2026 at price and VAT 21.
const StockCase kStockCases[] = {
    // Stock journal, quantity movements through ZapisPohybuVar.
    {"credit note item", Routine::Var, "008", true, 3, 100, 0, 3, 300, 120, 13, 13, 10, 13, 10, true, 1},
    {"stocktaking shortage", Routine::Var, "010", true, -4, 100, 0, -4, -400, -160, 6, 6, 10, 6, 10, true, 1},
    {"stocktaking surplus, fraction", Routine::Var, "010", true, 0.5, 10, 0, 0.5, 5, 20, 10.5, 10.5, 10, 10.5, 10, true, 1},
    {"untracked card", Routine::Var, "008", false, 3, 100, 0, 3, 300, 120, 0, 0, 0, 0, 0, true, 1},
    // Value-only rows through ZapisSleva.
    {"credit-note price reduction", Routine::Sleva, "208", true, 0, -50, 0, 0, -50, 0, 10, 10, 10, 10, 10, false, 1},
    {"repricing value row", Routine::Sleva, "010", true, 0, 25.5, 0, 0, 25.5, 0, 10, 10, 10, 10, 10, false, 1},
    {"value row of value 0", Routine::Sleva, "208", true, 0, 0, 0, 0, 0, 0, 10, 10, 10, 10, 10, false, 1},
    {"value row, untracked", Routine::Sleva, "208", false, 0, -50, 0, 0, -50, 0, 0, 0, 0, 0, 0, false, 1},
    // Price-difference posting: the movement and a value-only row.
    {"with price difference", Routine::Provize, "008", true, 2, 100, 120, 2, 200, 80, 12, 12, 10, 12, 10, true, 2, 40},
    {"without price difference", Routine::Provize, "008", true, 2, 100, 100, 2, 200, 80, 12, 12, 10, 12, 10, true, 1},
    // Rental-store journal through ZapisPohybuVarPuj.
    {"supplier receipt", Routine::VarPuj, "001", true, 5, 80, 0, 5, 400, 200, 15, 10, 15, 10, 15, false, 1},
    {"issue to another branch", Routine::VarPuj, "002", true, -2, 80, 0, -2, -160, -80, 8, 10, 8, 10, 8, false, 1},
    {"receipt from another branch", Routine::VarPuj, "003", true, 4, 80, 0, 4, 320, 160, 14, 10, 14, 10, 14, false, 1},
    {"sale of rented items", Routine::VarPuj, "004", true, -1, 80, 0, -1, -80, -40, 9, 10, 9, 10, 9, false, 1},
    {"return to a supplier", Routine::VarPuj, "009", true, -3, 80, 0, -3, -240, -120, 7, 10, 7, 10, 7, false, 1},
    {"rental store, untracked", Routine::VarPuj, "001", false, 5, 80, 0, 5, 400, 200, 0, 0, 0, 0, 0, false, 1},
};

TEST_F(PostingTest, StockJournalsTableOfCases) {
  int n = 0;
  for (const StockCase& c : kStockCases) {
    SCOPED_TRACE(c.name);
    const QString kav = QStringLiteral("2%1").arg(++n, 5, 10, QLatin1Char('0'));
    addCard(kav, {"01", "02"}, QStringLiteral("Panel"), 100, 21, c.tracked);
    setFields("SKL", {kav, "01"}, {{"SKL_SNC", 40.0}});
    text::Clock::setFixed(QDate(2026, 12, 14));
    ASSERT_TRUE(data.ZapisPohybuVar(kav, "01", "D0", OpeDobropis, 100, 21, 10));
    ASSERT_TRUE(data.ZapisPohybuVarPuj(kav, "01", "P0", OpeDodavka, 80, 21, 10));
    text::Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(9, 30, 15)));
    const bool rental = c.routine == Routine::VarPuj;
    const QString jr = rental ? "DEP" : "DEN";
    const qint64 rowsBefore = rowCount(jr), otherBefore = rowCount(rental ? "DEN" : "DEP");
    bool ok = false;
    Zpravy prepocet;
    switch (c.routine) {
      case Routine::Var:
        ok = data.ZapisPohybuVar(kav, "01", "DOK1", c.code, c.price, 21, c.qty, {}, nullptr, nullptr,
                                 nullptr, &prepocet);
        break;
      case Routine::VarPuj: ok = data.ZapisPohybuVarPuj(kav, "01", "DOK1", c.code, c.price, 21, c.qty); break;
      case Routine::Sleva: ok = data.ZapisSleva(kav, "01", "DOK1", c.code, c.price, 21); break;
      case Routine::Provize:
        ok = data.ZapisPohybuVarProvize(kav, "01", "DOK1", c.code, OpeSlevaObchodni, c.price2, 21, c.qty, c.price);
        break;
    }
    ASSERT_TRUE(ok);
    EXPECT_TRUE(prepocet.isEmpty());  // the figures were in step
    EXPECT_EQ(rowCount(jr), rowsBefore + c.rows);
    EXPECT_EQ(rowCount(rental ? "DEN" : "DEP"), otherBefore);
    // The movement row (the first one the posting wrote).
    Values r = journalRow(jr, kav, "01", c.rows - 1);
    EXPECT_EQ(r["DEN_DAT"].toDate(), QDate(2026, 12, 15));
    EXPECT_EQ(r["DEN_KDY"].toTime(), QTime(9, 30, 15));
    EXPECT_EQ(r["DEN_DOK"].toString(), "DOK1");
    EXPECT_EQ(r["DEN_KAV"].toString(), kav);
    EXPECT_EQ(r["DEN_IND"].toString(), "01");
    EXPECT_EQ(r["DEN_OPE"].toString(), c.code);
    EXPECT_DOUBLE_EQ(r["DEN_KUS"].toDouble(), c.kus);
    EXPECT_DOUBLE_EQ(r["DEN_HPC"].toDouble(), c.hpc);
    EXPECT_DOUBLE_EQ(r["DEN_HNC"].toDouble(), c.hnc);
    EXPECT_DOUBLE_EQ(r["DEN_DAN"].toDouble(), 21);
    EXPECT_DOUBLE_EQ(r["DEN_ZAS"].toDouble(), c.zas);
    EXPECT_EQ(r["DEN_REF"].toString(), "TS");
    if (rental) {
      EXPECT_EQ(r["DEN_EXT"].toString(), "");
      EXPECT_EQ(r["DEN_POS"].toString(), "");
    }
    if (c.rows == 2) {
      Values d = journalRow(jr, kav, "01", 0);
      EXPECT_EQ(d["DEN_OPE"].toString(), OpeSlevaObchodni);
      EXPECT_DOUBLE_EQ(d["DEN_KUS"].toDouble(), 0);
      EXPECT_DOUBLE_EQ(d["DEN_HPC"].toDouble(), c.diffHpc);
      EXPECT_DOUBLE_EQ(d["DEN_HNC"].toDouble(), 0);
      EXPECT_DOUBLE_EQ(d["DEN_ZAS"].toDouble(), c.zas);
      EXPECT_EQ(d["DEN_DOK"].toString(), "DOK1");
    }
    Figures f = figures(kav);
    EXPECT_DOUBLE_EQ(f.sta["01"], c.sta);
    EXPECT_DOUBLE_EQ(f.stp["01"], c.stp);
    EXPECT_DOUBLE_EQ(f.sta["02"], 0);
    EXPECT_DOUBLE_EQ(f.stp["02"], 0);
    EXPECT_DOUBLE_EQ(f.sorSta, c.sorSta);
    EXPECT_DOUBLE_EQ(f.sorMaj, c.sorMaj);
    EXPECT_DOUBLE_EQ(f.sorPuj, 0);
    EXPECT_EQ(f.ppo, c.ppoToday ? QDate(2026, 12, 15) : QDate(2026, 12, 14));
    // The journal explains the figure: opening stock + rows = stock.
    if (c.tracked) {
      EXPECT_DOUBLE_EQ(journalSum(jr, kav, "01"), rental ? f.stp["01"] : f.sta["01"]);
    }
  }
}

// ---- loan journal

struct LoanCase {
  const char* name;
  const char* code;
  double qty;
  const char* site;  // "001" already holds 10 pieces, "002" never held the card
  double balance;    // ZAP_STA of the new row = the account after it
  double puj;        // SOR_PUJ after it
};

const LoanCase kLoanCases[] = {
    {"loan", "001", 5, "001", 15, 15},
    {"corrected loan item 5 -> 3", "001", -2, "001", 8, 8},
    {"return", "002", -4, "001", 6, 6},
    {"corrected return item 4 -> 3", "004", 1, "001", 11, 11},
    {"sale of rented items", "003", -10, "001", 0, 0},
    {"first loan of a site", "001", 7, "002", 7, 17},
};

TEST_F(PostingTest, LoanJournalTableOfCases) {
  addSite("K000001", "001", "Stavba Jih");
  addSite("K000001", "002", "Stavba Sever");
  int n = 0;
  for (const LoanCase& c : kLoanCases) {
    SCOPED_TRACE(c.name);
    const QString kav = QStringLiteral("3%1").arg(++n, 5, 10, QLatin1Char('0'));
    addCard(kav, {"01"}, QStringLiteral("Stojka %1").arg(n));
    setFields("SOR", {kav}, {{"SOR_MAJ", 50.0}, {"SOR_PBL", 5.0}});
    text::Clock::setFixed(QDate(2026, 12, 14));
    ASSERT_TRUE(data.ZapisPohybuZap("K000001", "001", "Stavba Jih", kav, "Z0", OpeZapujcka, 0, 0,
                                    10, QDate(2026, 12, 14)));
    text::Clock::setFixed(QDate(2026, 12, 15));
    const qint64 accounts = rowCount("SKP");
    ASSERT_TRUE(data.ZapisPohybuZap("K000001", c.site, "Stavba Sever", kav, "Z1", c.code, 123.45,
                                    21, c.qty, QDate(2026, 12, 11)));
    const bool newAccount = QString(c.site) == "002";
    EXPECT_EQ(rowCount("SKP"), accounts + (newAccount ? 1 : 0));
    Values z = loanRow("K000001", c.site, kav);
    EXPECT_EQ(z["ZAP_DAT"].toDate(), QDate(2026, 12, 15));
    EXPECT_EQ(z["ZAP_SKU"].toDate(), QDate(2026, 12, 11));
    EXPECT_EQ(z["ZAP_OPE"].toString(), c.code);
    EXPECT_EQ(z["ZAP_DOK"].toString(), "Z1");
    EXPECT_DOUBLE_EQ(z["ZAP_KUS"].toDouble(), c.qty);
    EXPECT_DOUBLE_EQ(z["ZAP_STA"].toDouble(), c.balance);
    Values a = account("K000001", c.site, kav);
    EXPECT_DOUBLE_EQ(a["SKL_STA"].toDouble(), c.balance);
    if (newAccount) {
      EXPECT_EQ(a["SKL_FIR"].toString(), "Stavba Sever");
      EXPECT_EQ(a["SKL_NAC"].toString(), QStringLiteral("Stojka %1").arg(n));
      EXPECT_DOUBLE_EQ(a["SKL_POC"].toDouble(), 0);
    }
    Figures f = figures(kav);
    EXPECT_DOUBLE_EQ(f.sorPuj, c.puj);
    EXPECT_DOUBLE_EQ(f.sorVol, 50 - c.puj - 5);
    EXPECT_DOUBLE_EQ(f.sorSta, 0);
    EXPECT_DOUBLE_EQ(f.sorMaj, 50);
    EXPECT_DOUBLE_EQ(f.sta["01"], 0);
    EXPECT_FALSE(f.ppo.isValid());
    // The account's rows add up to its balance.
    EXPECT_DOUBLE_EQ(loanSum("K000001", c.site, kav), c.balance);
  }
  EXPECT_EQ(rowCount("DEN"), 0);
  EXPECT_EQ(rowCount("DEP"), 0);
}

TEST_F(PostingTest, AccountAtZeroStays) {
  addSite("K000001", "001");
  addCard("400001");
  ASSERT_TRUE(data.ZapisPohybuZap("K000001", "001", "F", "400001", "Z1", OpeZapujcka, 0, 0, 3, {}));
  ASSERT_TRUE(data.ZapisPohybuZap("K000001", "001", "F", "400001", "V1", OpeVratka, 0, 0, -3, {}));
  EXPECT_EQ(rowCount("SKP"), 1);
  EXPECT_DOUBLE_EQ(account("K000001", "001", "400001")["SKL_STA"].toDouble(), 0);
  // A negative quantity is posted unchanged: the checks come before.
  ASSERT_TRUE(data.ZapisPohybuZap("K000001", "001", "F", "400001", "V2", OpeVratka, 0, 0, -2, {}));
  EXPECT_DOUBLE_EQ(loanRow("K000001", "001", "400001")["ZAP_STA"].toDouble(), -2);
}

// ---- refusals and the opening stock

TEST_F(PostingTest, RefusedWithNothingWritten) {
  addCard("500001", {"01"});
  addCard("500002", {"01"}, "Bez skladu", 10, 21, false);
  addSite("K000001", "001");
  const Snapshot before = snapshot();
  QString why = QStringLiteral("?");
  Zpravy prepocet;
  EXPECT_FALSE(data.ZapisPohybuVar("599999", "01", "D", OpeDobropis, 1, 21, 1, {}, &why));  // no card
  EXPECT_EQ(why, QString());  // a refusal of the routine itself gives no reason
  why = QStringLiteral("?");
  EXPECT_FALSE(data.ZapisPohybuVar("500001", "07", "D", OpeDobropis, 1, 21, 1, {}, &why, nullptr,
                                   nullptr, &prepocet));  // no variant
  EXPECT_EQ(why, QString());
  EXPECT_TRUE(prepocet.isEmpty());
  EXPECT_FALSE(data.ZapisPohybuVarPuj("500001", "07", "D", OpeDodavka, 1, 21, 1));
  EXPECT_FALSE(data.ZapisSleva("500001", "07", "D", OpeDobropisSleva, 1, 21));
  EXPECT_FALSE(data.ZapisPohybuZap("K000001", "001", "F", "599999", "Z", OpeZapujcka, 0, 0, 1, {}));
  EXPECT_EQ(snapshot(), before);
  // A card that is not stock-tracked needs no variant row.
  EXPECT_TRUE(data.ZapisPohybuVar("500002", "07", "D", OpeDobropis, 1, 21, 2));
  EXPECT_TRUE(data.ZapisSleva("500002", "07", "D", OpeDobropisSleva, 5, 21));
  EXPECT_DOUBLE_EQ(journalRow("DEN", "500002", "07", 1)["DEN_HNC"].toDouble(), 0);
}

// What a posting makes sure of, read inside its transaction: a figure that
// would fall short refuses it with nothing written, naming the figure and
// the pieces the line held; only taking pieces out is guarded.
TEST_F(PostingTest, AGuardedPostingRefusesAShortFigureWithItAndWritesNothing) {
  addCard("700001", {"01", "02"});
  addCard("700002", {"01"}, "Bez skladu", 10, 21, false);
  addSite("K000001", "001");
  setFields(
      "SKL", {"700001", "01"},
      {{"SKL_POC", 3.0}, {"SKL_STA", 3.0}, {"SKL_POP", 3.0}, {"SKL_STP", 3.0}, {"SKL_SNC", 7.0}});
  setFields("SKL", {"700001", "02"}, {{"SKL_POP", 2.0}, {"SKL_STP", 2.0}});
  setFields("SOR", {"700001"}, {{"SOR_STA", 3.0}, {"SOR_MAJ", 5.0}, {"SOR_PBL", 2.0}});
  // The site holds 2: free 5 - 2 - 2 = 1; property stock less reservations 3.
  ASSERT_TRUE(data.ZapisPohybuZap("K000001", "001", "F", "700001", "Z", OpeZapujcka, 0, 0, 2, {}));
  using H = Hlidani;
  struct Case {
    const char* name;
    std::function<bool(QString* why, QString* odmitnuti)> post;
    const char* refusal;  // nullptr: posted
  };
  const Case refused[] = {
      {"stock",
       [&](QString* why, QString* odmitnuti) {
         return data.ZapisPohybuVar("700001", "01", "D", OpeDobropis, 1, 21, -4,
                                    {H::Zasoba, 2}, why, odmitnuti);
       },
       "Na skladě je pouze 5 kusů !"},
      {"property stock",
       [&](QString* why, QString* odmitnuti) {
         return data.ZapisPohybuVarPuj("700001", "01", "V", OpeVydej, 1, 21, -4,
                                       {H::Zasoba, 0}, why, odmitnuti);
       },
       "Na skladě půjčovny je pouze 3 kusů !"},
      {"free pieces",
       [&](QString* why, QString* odmitnuti) {
         return data.ZapisPohybuZap("K000001", "001", "F", "700001", "Z", OpeZapujcka, 0, 0, 2, {},
                                    {H::VolneKarty | H::SkladKarty, 3}, why, odmitnuti);
       },
       "Volně na skladě je u karty 700001 pouze 4 kusů !"},
      {"property stock of the card",
       [&](QString* why, QString* odmitnuti) {
         return data.ZapisPohybuZap("K000001", "001", "F", "700001", "Z", OpeZapujcka, 0, 0, 4, {},
                                    {H::SkladKarty, 0}, why, odmitnuti);
       },
       "Na skladě půjčovny je pouze volných3 kusů !"},
      {"site",
       [&](QString* why, QString* odmitnuti) {
         return data.ZapisPohybuZap("K000001", "001", "F", "700001", "V", OpeVratka, 0, 0, -3, {},
                                    {H::Stavba, 1}, why, odmitnuti);
       },
       "Stavba odběratele má z karty 700001 zapůjčeno pouze 3 kusů !"},
      {"site without an account",
       [&](QString* why, QString* odmitnuti) {
         return data.ZapisPohybuZap("K000009", "001", "F", "700001", "V", OpeOdprodej, 0, 0, -1, {},
                                    {H::Stavba, 0}, why, odmitnuti);
       },
       "Stavba odběratele má z karty 700001 zapůjčeno pouze 0 kusů !"},
      // A card or variant another station removed after the line's field
      // check found it.
      {"loan of a card gone",
       [&](QString* why, QString* odmitnuti) {
         return data.ZapisPohybuZap("K000001", "001", "F", "799999", "Z", OpeZapujcka, 0, 0, 1, {},
                                    {H::VolneKarty | H::SkladKarty, 0}, why, odmitnuti);
       },
       "Karta sortimentu 799999 neexistuje !"},
      {"sale from a site of a card gone",
       [&](QString* why, QString* odmitnuti) {
         return data.ZapisPohybuZap("K000001", "001", "F", "799999", "V", OpeOdprodej, 0, 0, -1, {},
                                    {H::Stavba, 0}, why, odmitnuti);
       },
       "Karta sortimentu 799999 neexistuje !"},
      {"stock of a card gone",
       [&](QString* why, QString* odmitnuti) {
         return data.ZapisPohybuVar("799999", "01", "D", OpeDobropis, 1, 21, -1,
                                    {H::Zasoba, 0}, why, odmitnuti);
       },
       "Karta sortimentu 799999 neexistuje !"},
      {"property stock of a variant gone",
       [&](QString* why, QString* odmitnuti) {
         return data.ZapisPohybuVarPuj("700001", "09", "V", OpeVydej, 1, 21, -1,
                                       {H::Zasoba, 0}, why, odmitnuti);
       },
       "Karta 700001 nemá variantu 09 !"},
  };
  const Snapshot before = snapshot();
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    QString why, odmitnuti;
    EXPECT_FALSE(c.post(&why, &odmitnuti));
    EXPECT_EQ(odmitnuti, QString::fromUtf8(c.refusal));
    EXPECT_TRUE(why.isEmpty());
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(data.database().inTransaction());
  }
  // Inside a caller's transaction a refusal leaves what the caller wrote.
  {
    db::Transaction tx(data.database());
    ASSERT_TRUE(data.ZapisPohybuVarPuj("700001", "02", "P", OpeDodavka, 1, 21, 1, {H::Zasoba, 0}));
    EXPECT_FALSE(data.ZapisPohybuVarPuj("700001", "02", "V", OpeVydej, 1, 21, -9, {H::Zasoba, 0}));
    EXPECT_TRUE(tx.commit());
  }
  EXPECT_DOUBLE_EQ(figures("700001").stp.value("02"), 3);
  // What fits is posted; so are more pieces, pieces of a card that keeps no
  // stock, and a movement that asks for nothing.
  const Case posted[] = {
      {"the free piece",
       [&](QString* why, QString* odmitnuti) {
         return data.ZapisPohybuZap("K000001", "001", "F", "700001", "Z", OpeZapujcka, 0, 0, 1, {},
                                    {H::VolneKarty | H::SkladKarty, 0}, why, odmitnuti);
       },
       nullptr},
      {"what the site holds",
       [&](QString* why, QString* odmitnuti) {
         return data.ZapisPohybuZap("K000001", "001", "F", "700001", "V", OpeVratka, 0, 0, -3, {},
                                    {H::Stavba, 0}, why, odmitnuti);
       },
       nullptr},
      {"all the stock",
       [&](QString* why, QString* odmitnuti) {
         return data.ZapisPohybuVar("700001", "01", "D", OpeDobropis, 1, 21, -3,
                                    {H::Zasoba, 0}, why, odmitnuti);
       },
       nullptr},
      {"more pieces",
       [&](QString* why, QString* odmitnuti) {
         return data.ZapisPohybuVarPuj("700001", "01", "P", OpeDodavka, 1, 21, 4,
                                       {H::Zasoba, 0}, why, odmitnuti);
       },
       nullptr},
      {"no stock kept",
       [&](QString* why, QString* odmitnuti) {
         return data.ZapisPohybuVarPuj("700002", "01", "V", OpeVydej, 1, 21, -5,
                                       {H::Zasoba, 0}, why, odmitnuti);
       },
       nullptr},
      {"unguarded",
       [&](QString* why, QString* odmitnuti) {
         return data.ZapisPohybuVarPuj("700001", "02", "V", OpeVydej, 1, 21, -9, {}, why, odmitnuti);
       },
       nullptr},
  };
  for (const Case& c : posted) {
    SCOPED_TRACE(c.name);
    QString why, odmitnuti = QStringLiteral("?");
    EXPECT_TRUE(c.post(&why, &odmitnuti)) << odmitnuti.toStdString() << why.toStdString();
    EXPECT_TRUE(odmitnuti.isEmpty());
  }
  EXPECT_DOUBLE_EQ(account("K000001", "001", "700001")["SKL_STA"].toDouble(), 0);
  EXPECT_DOUBLE_EQ(figures("700001").stp.value("02"), -6);
  // The purchase price the last stock posting valued its row with.
  double nakupni = 0;
  ASSERT_TRUE(data.ZapisPohybuVar("700001", "01", "D", OpeDobropis, 1, 21, 2, {}, nullptr, nullptr,
                                  &nakupni));
  EXPECT_DOUBLE_EQ(nakupni, 7);
  EXPECT_DOUBLE_EQ(journalRow("DEN", "700001", "01")["DEN_HNC"].toDouble(), 14);
}

TEST_F(PostingTest, OpeningStockRebuildsBeforeTheFirstMovement) {
  text::Format::setDecimalSeparator(QLatin1Char(','));
  addCard("600001", {"01", "02"});
  setFields("SKL", {"600001", "01"}, {{"SKL_POC", 7.5}, {"SKL_STA", 7.5}, {"SKL_SNC", 2.0}});
  setFields("SKL", {"600001", "02"}, {{"SKL_POC", 1.0}, {"SKL_STA", 1.0}});
  setFields("SOR", {"600001"}, {{"SOR_STA", 99.0}});  // out of step as well
  Zpravy prepocet;
  ASSERT_TRUE(data.ZapisPohybuVar("600001", "01", "D1", OpeDobropis, 10, 21, 2, {}, nullptr, nullptr,
                                  nullptr, &prepocet));
  // The rebuilt stock, for the window to show, with the card and variant it
  // belongs to.
  EXPECT_EQ(prepocet.texty(),
            QStringList{QString::fromUtf8("Karta 600001, varianta 01: zásoba přepočtena podle deníku na 7,5")});
  Values r = journalRow("DEN", "600001", "01", 0);
  EXPECT_DOUBLE_EQ(r["DEN_ZAS"].toDouble(), 9.5);
  EXPECT_DOUBLE_EQ(r["DEN_HNC"].toDouble(), 4);
  Figures f = figures("600001");
  EXPECT_DOUBLE_EQ(f.sta["01"], 9.5);
  EXPECT_DOUBLE_EQ(f.sorSta, 10.5);  // 7.5 + 1 rebuilt, then + 2
  // In step now: the next posting rebuilds nothing.
  prepocet.clear();
  ASSERT_TRUE(data.ZapisPohybuVar("600001", "01", "D2", OpeDobropis, 10, 21, -1, {}, nullptr,
                                  nullptr, nullptr, &prepocet));
  EXPECT_TRUE(prepocet.isEmpty());
  // The rental-store posting rebuilds silently (it has nothing to tell).
  setFields("SKL", {"600001", "02"}, {{"SKL_POP", 4.0}, {"SKL_STP", 4.0}});
  ASSERT_TRUE(data.ZapisPohybuVarPuj("600001", "02", "P1", OpeDodavka, 10, 21, 1));
  EXPECT_DOUBLE_EQ(journalRow("DEP", "600001", "02", 0)["DEN_ZAS"].toDouble(), 5);
  EXPECT_DOUBLE_EQ(figures("600001").sorMaj, 5);
  text::Format::resetToLocale();
}

TEST_F(PostingTest, StockOutOfStepWithJournalIsRebuiltFirst) {
  addCard("610001", {"01"});
  ASSERT_TRUE(data.ZapisPohybuVar("610001", "01", "D1", OpeDobropis, 10, 21, 4));
  setFields("SKL", {"610001", "01"}, {{"SKL_STA", 100.0}});
  Zpravy prepocet;
  ASSERT_TRUE(data.ZapisPohybuVar("610001", "01", "D2", OpeInventura, 10, 21, -1, {}, nullptr,
                                  nullptr, nullptr, &prepocet));
  EXPECT_EQ(prepocet.texty(),
            QStringList{QString::fromUtf8("Karta 610001, varianta 01: zásoba přepočtena podle deníku na 4")});
  EXPECT_DOUBLE_EQ(journalRow("DEN", "610001", "01", 0)["DEN_ZAS"].toDouble(), 3);
  EXPECT_DOUBLE_EQ(figures("610001").sta["01"], 3);
  EXPECT_DOUBLE_EQ(figures("610001").sorSta, 3);
}

// Prices and VAT rates are kept as double.
TEST_F(PostingTest, PricesKeepDoublePrecision) {
  addCard("620001", {"01"});
  ASSERT_TRUE(data.ZapisPohybuVar("620001", "01", "D1", OpeDobropis, 123456.78, 21, 1000));
  EXPECT_DOUBLE_EQ(journalRow("DEN", "620001", "01", 0)["DEN_HPC"].toDouble(), 123456780.0);
  ASSERT_TRUE(data.ZapisSleva("620001", "01", "D1", OpeDobropisSleva, 0.1, 15.5));
  EXPECT_DOUBLE_EQ(journalRow("DEN", "620001", "01", 0)["DEN_HPC"].toDouble(), 0.1);
  EXPECT_DOUBLE_EQ(journalRow("DEN", "620001", "01", 0)["DEN_DAN"].toDouble(), 15.5);
}

// ---- failures

// A store write that fails at a chosen table, as a full disk or a broken
// file would: a trigger on a second connection to the store file.
class FailingWrite {
 public:
  FailingWrite(const QString& folder, const QString& table, const char* event) {
    const QByteArray path = QDir(folder).filePath("dravix.db").toUtf8();
    EXPECT_EQ(sqlite3_open(path.constData(), &db_), SQLITE_OK);
    const QByteArray sql = QStringLiteral("CREATE TRIGGER failing_write BEFORE %1 ON \"%2\" "
                                          "BEGIN SELECT RAISE(ABORT, 'write failed'); END")
                               .arg(QString::fromLatin1(event), table)
                               .toUtf8();
    EXPECT_EQ(sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db_);
  }
  ~FailingWrite() {
    sqlite3_exec(db_, "DROP TRIGGER IF EXISTS failing_write", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }

 private:
  sqlite3* db_ = nullptr;
};

struct FailCase {
  const char* name;
  const char* table;  // catalogue key of the table whose write fails
  const char* event;
  Routine routine;    // Var, VarPuj, Sleva; Provize stands for the loan posting here
  const char* site = "001";  // loan posting: "002" has no rental account yet
};

const FailCase kFailCases[] = {
    {"stock journal row", "DEN", "INSERT", Routine::Var},
    {"variant stock", "SKL", "UPDATE", Routine::Var},
    {"card stock, the last write", "SOR", "UPDATE", Routine::Var},
    {"rental-store row", "DEP", "INSERT", Routine::VarPuj},
    {"property stock", "SKL", "UPDATE", Routine::VarPuj},
    {"owned quantity", "SOR", "UPDATE", Routine::VarPuj},
    {"value-only row", "DEN", "INSERT", Routine::Sleva},
    {"loan row", "ZAP", "INSERT", Routine::Provize},
    {"rental account", "SKP", "UPDATE", Routine::Provize},
    {"new rental account", "SKP", "INSERT", Routine::Provize, "002"},
    {"loan row of a new rental account", "ZAP", "INSERT", Routine::Provize, "002"},
    {"quantity on loan of a new rental account", "SOR", "UPDATE", Routine::Provize, "002"},
    {"quantity on loan, the last write", "SOR", "UPDATE", Routine::Provize},
};

TEST_F(PostingTest, FailedPostingLeavesEveryTableAsBefore) {
  addCard("700001", {"01"});
  addSite("K000001", "001");
  addSite("K000001", "002");
  ASSERT_TRUE(data.ZapisPohybuVar("700001", "01", "D0", OpeDobropis, 10, 21, 5));
  ASSERT_TRUE(data.ZapisPohybuVarPuj("700001", "01", "P0", OpeDodavka, 10, 21, 5));
  ASSERT_TRUE(data.ZapisPohybuZap("K000001", "001", "F", "700001", "Z0", OpeZapujcka, 0, 0, 2, {}));
  for (const FailCase& c : kFailCases) {
    SCOPED_TRACE(c.name);
    const Snapshot before = snapshot();
    {
      FailingWrite fail(dir.path(), data.database().physicalName(c.table), c.event);
      bool ok = true;
      Zpravy prepocet;
      switch (c.routine) {
        case Routine::Var:
          ok = data.ZapisPohybuVar("700001", "01", "D1", OpeDobropis, 10, 21, 3, {}, nullptr, nullptr,
                                   nullptr, &prepocet);
          break;
        case Routine::VarPuj: ok = data.ZapisPohybuVarPuj("700001", "01", "P1", OpeVydej, 10, 21, -3); break;
        case Routine::Sleva: ok = data.ZapisSleva("700001", "01", "D1", OpeDobropisSleva, 10, 21); break;
        case Routine::Provize:
          ok = data.ZapisPohybuZap("K000001", c.site, "F", "700001", "Z1", OpeZapujcka, 0, 0, 4, {});
          break;
      }
      EXPECT_FALSE(ok);
      EXPECT_FALSE(data.database().inTransaction());
      EXPECT_TRUE(prepocet.isEmpty());  // nothing rebuilt to tell of
    }
    EXPECT_EQ(snapshot(), before);
  }
  // The store works on after the failures.
  EXPECT_TRUE(data.ZapisPohybuVar("700001", "01", "D2", OpeDobropis, 10, 21, 1));
  EXPECT_DOUBLE_EQ(figures("700001").sta["01"], 6);
  EXPECT_TRUE(data.ZapisPohybuZap("K000001", "002", "F", "700001", "Z2", OpeZapujcka, 0, 0, 1, {}));
  EXPECT_DOUBLE_EQ(figures("700001").sorPuj, 3);
}

TEST_F(PostingTest, PostingJoinsCallersTransaction) {
  addCard("710001", {"01"});
  addSite("K000001", "001");
  const Snapshot before = snapshot();
  {
    // The caller rolls back: the postings go with it.
    db::Transaction tx(data.database());
    ASSERT_TRUE(data.ZapisPohybuVar("710001", "01", "D1", OpeDobropis, 10, 21, 3));
    ASSERT_TRUE(data.ZapisPohybuZap("K000001", "001", "F", "710001", "Z1", OpeZapujcka, 0, 0, 2, {}));
    EXPECT_TRUE(data.database().inTransaction());
  }
  EXPECT_EQ(snapshot(), before);
  {
    // A posting that fails inside the caller's transaction makes it fail.
    FailingWrite fail(dir.path(), data.database().physicalName("ZAP"), "INSERT");
    db::Transaction tx(data.database());
    ASSERT_TRUE(data.ZapisPohybuVar("710001", "01", "D1", OpeDobropis, 10, 21, 3));
    EXPECT_FALSE(data.ZapisPohybuZap("K000001", "001", "F", "710001", "Z1", OpeZapujcka, 0, 0, 2, {}));
    EXPECT_FALSE(tx.commit());
  }
  EXPECT_EQ(snapshot(), before);
  {
    // A refusal writes nothing and leaves the caller's transaction usable.
    db::Transaction tx(data.database());
    ASSERT_TRUE(data.ZapisPohybuVar("710001", "01", "D1", OpeDobropis, 10, 21, 3));
    EXPECT_FALSE(data.ZapisPohybuVar("719999", "01", "D1", OpeDobropis, 10, 21, 3));
    EXPECT_TRUE(tx.commit());
  }
  EXPECT_DOUBLE_EQ(figures("710001").sta["01"], 3);
}

TEST_F(PostingTest, ClosedStoreFailsWithoutRaising) {
  addCard("720001", {"01"});
  addSite("K000001", "001");
  data.database().close();
  EXPECT_FALSE(data.ZapisPohybuVar("720001", "01", "D1", OpeDobropis, 10, 21, 3));
  EXPECT_FALSE(data.ZapisPohybuVarPuj("720001", "01", "D1", OpeDodavka, 10, 21, 3));
  EXPECT_FALSE(data.ZapisSleva("720001", "01", "D1", OpeDobropisSleva, 10, 21));
  EXPECT_FALSE(data.ZapisPohybuZap("K000001", "001", "F", "720001", "Z1", OpeZapujcka, 0, 0, 2, {}));
  EXPECT_FALSE(data.RekonstrukceKarty("720001"));
  // A check and a figure that cannot be read are no refusal and no 0: the
  // step that asked is told why.
  EXPECT_THROW(data.KontrolaStavu("720001", "01", -1, 0, nullptr), db::Error);
  EXPECT_THROW(data.GetStavKartaVarKDatu("720001", "01", QDate(2026, 12, 15)), db::Error);
  db::ConnectionSpec spec;
  spec.folder = dir.path();
  spec.schema = db::ConnectionSpec::Schema::Create;
  ASSERT_TRUE(data.database().open(spec));
  EXPECT_EQ(rowCount("DEN"), 0);
  EXPECT_TRUE(data.ZapisPohybuVar("720001", "01", "D1", OpeDobropis, 10, 21, 3));
  EXPECT_DOUBLE_EQ(figures("720001").sorSta, 3);
}

// ---- the shared tables a caller stands on

TEST_F(PostingTest, SharedTablesKeepIndexRangeAndRow) {
  addCard("800001", {"01", "02"}, "Bednění A");
  addCard("800002", {"01"}, "Bednění B");
  addCard("800003", {"01"}, "Bednění C");
  addSite("K000001", "001");
  // ffSortiment on another index, a range and another row; ffSklad on the
  // card's variant row; the journals closed.
  ASSERT_TRUE(data.OpenffSor(0, "NAC"));
  data.ffSortiment.setRange({"Bednění A"}, {"Bednění B"});
  ASSERT_TRUE(data.ffSortiment.findKey({"Bednění B"}));
  ASSERT_TRUE(data.OpenffSkl(0, "KAV"));
  ASSERT_TRUE(data.ffSklad.findKey({"800001", "02"}));
  ASSERT_TRUE(data.OpenffSklPujc(0, "PUJ"));
  ASSERT_TRUE(data.ffCiselnik.open());

  ASSERT_TRUE(data.ZapisPohybuVar("800001", "02", "D1", OpeDobropis, 10, 21, 3));
  ASSERT_TRUE(data.ZapisPohybuVarPuj("800001", "02", "P1", OpeDodavka, 10, 21, 4));
  ASSERT_TRUE(data.ZapisSleva("800001", "02", "D1", OpeDobropisSleva, 5, 21));
  ASSERT_TRUE(data.ZapisPohybuZap("K000001", "001", "F", "800001", "Z1", OpeZapujcka, 0, 0, 1, {}));
  EXPECT_EQ(data.ffSortiment.indexName(), "NAC");
  EXPECT_TRUE(data.ffSortiment.rangeActive());
  EXPECT_EQ(data.ffSortiment["SOR_KAV"].asString(), "800002");
  EXPECT_EQ(data.ffSklad.indexName(), "KAV");
  EXPECT_EQ(data.ffSklad["SKL_IND"].asString(), "02");
  // The row it stands on was posted to: it shows the new figures.
  EXPECT_DOUBLE_EQ(data.ffSklad["SKL_STA"].asFloat(), 3);
  EXPECT_DOUBLE_EQ(data.ffSklad["SKL_STP"].asFloat(), 4);
  EXPECT_EQ(data.ffSkladPujc.indexName(), "PUJ");
  EXPECT_FALSE(data.ffDenik.active());
  EXPECT_FALSE(data.ffDenikPujc.active());
  EXPECT_FALSE(data.ffZapujDen.active());
  // The loan posting opens the number series; the stock posting closes it
  // so that the next number is read from the store.
  EXPECT_TRUE(data.ffCiselnik.active());
  ASSERT_TRUE(data.ZapisPohybuVar("800001", "02", "D2", OpeDobropis, 10, 21, 1));
  EXPECT_FALSE(data.ffCiselnik.active());
  // A table a caller has in edit state is neither posted nor discarded.
  ASSERT_TRUE(data.ffCiselnik.open());
  data.ffCiselnik.edit();
  data.ffCiselnik["CIS_PUJ"] = QStringLiteral("0000000007");
  ASSERT_TRUE(data.ZapisPohybuVar("800001", "02", "D3", OpeDobropis, 10, 21, 1));
  EXPECT_EQ(data.ffCiselnik.state(), db::Dataset::State::Insert);
  EXPECT_EQ(data.ffCiselnik["CIS_PUJ"].asString(), "0000000007");
  data.ffCiselnik.cancel();
}

// ---- two stations

TEST_F(PostingTest, TwoStationsKeepOneRunningBalance) {
  addCard("900001", {"01"});
  addSite("K000001", "001");
  TData other;
  db::ConnectionSpec spec;
  spec.folder = dir.path();
  ASSERT_TRUE(other.database().open(spec));
  other.UzivatelInicialy = "XY";
  for (int i = 0; i < 6; ++i) {
    TData& station = i % 2 ? other : data;
    ASSERT_TRUE(station.ZapisPohybuZap("K000001", "001", "F", "900001", "Z", OpeZapujcka, 0, 0, 1, {}));
    Zpravy prepocet;
    ASSERT_TRUE(station.ZapisPohybuVar("900001", "01", "D", OpeDobropis, 1, 21, 2, {}, nullptr,
                                       nullptr, nullptr, &prepocet));
    EXPECT_TRUE(prepocet.isEmpty());  // no rebuild was needed
    ASSERT_TRUE(station.ZapisPohybuVarPuj("900001", "01", "P", OpeDodavka, 1, 21, 3));
  }
  EXPECT_DOUBLE_EQ(account("K000001", "001", "900001")["SKL_STA"].toDouble(), 6);
  EXPECT_DOUBLE_EQ(loanRow("K000001", "001", "900001")["ZAP_STA"].toDouble(), 6);
  Figures f = figures("900001");
  EXPECT_DOUBLE_EQ(f.sorPuj, 6);
  EXPECT_DOUBLE_EQ(f.sta["01"], 12);
  EXPECT_DOUBLE_EQ(f.stp["01"], 18);
  EXPECT_DOUBLE_EQ(journalRow("DEN", "900001", "01", 0)["DEN_ZAS"].toDouble(), 12);
  EXPECT_EQ(journalRow("DEN", "900001", "01", 0)["DEN_REF"].toString(), "XY");
  EXPECT_DOUBLE_EQ(journalRow("DEP", "900001", "01", 0)["DEN_ZAS"].toDouble(), 18);
}

}  // namespace
