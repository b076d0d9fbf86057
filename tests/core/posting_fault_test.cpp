// Postings that fail in the store, on both engines: the reason they keep
// for the windows, a refusal that keeps none, and the card put back in step
// with its journal after a failed stock posting.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <functional>
#include <limits>

#include "core/pohyby.h"
#include "tests/core/tdatafixture.h"
#include "tests/support/storefault.h"

using namespace pohyby;

namespace {

const QString kNepotvrzen = QString::fromUtf8("Nepotvrzen zápis do karty");

// A posting refused with its reason.
struct Refusal {
  const char* name;
  std::function<bool(TData&)> post;
  QString reason;
};

class PostingFault : public dbtest::OnBothStores<TDataFixture> {
 protected:
  void SetUp() override {
    dbtest::OnBothStores<TDataFixture>::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    addCard("800001", {"01"});
    addSite("K000001", "001");
  }

  // Each refused with its reason as the windows show it after "Nepotvrzen
  // zápis do karty", outside any transaction, with nothing written.
  template <size_t N>
  void refusedBeforeAnyWrite(const Refusal (&cases)[N]) {
    const QStringList tables{"SOR", "SKL", "SKP", "DEN", "DEP", "ZAP"};
    const Snapshot before = snapshot(tables);
    for (const Refusal& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_FALSE(c.post(data));
      EXPECT_EQ(data.ChybaPohybu(), c.reason);
      EXPECT_EQ(data.NepotvrzenZapis(), kNepotvrzen + QLatin1Char('\n') + c.reason);
      EXPECT_FALSE(data.database().inTransaction());
      EXPECT_EQ(snapshot(tables), before);
    }
  }
};

struct Posting {
  const char* name;
  const char* table;  // catalogue key of the table whose writes fail
  const char* event;
  std::function<bool(TData&, const QString& kav)> post;
};

const Posting kPostings[] = {
    {"stock journal row", "DEN", "INSERT",
     [](TData& d, const QString& kav) {
       return d.ZapisPohybuVar(kav, "01", "D1", OpeDobropis, 10, 21, 3);
     }},
    {"variant stock", "SKL", "UPDATE",
     [](TData& d, const QString& kav) {
       return d.ZapisPohybuVar(kav, "01", "D1", OpeDobropis, 10, 21, 3);
     }},
    {"rental-store row", "DEP", "INSERT",
     [](TData& d, const QString& kav) {
       return d.ZapisPohybuVarPuj(kav, "01", "P1", OpeDodavka, 10, 21, 3);
     }},
    {"value-only row", "DEN", "INSERT",
     [](TData& d, const QString& kav) {
       return d.ZapisSleva(kav, "01", "D1", OpeDobropisSleva, -5, 21);
     }},
    {"price difference row", "DEN", "INSERT",
     [](TData& d, const QString& kav) {
       return d.ZapisPohybuVarProvize(kav, "01", "D1", OpeDobropis, OpeDobropisSleva, 12, 21, 2, 10);
     }},
    {"loan row", "ZAP", "INSERT",
     [](TData& d, const QString& kav) {
       return d.ZapisPohybuZap("K000001", "001", "F", kav, "Z1", OpeZapujcka, 0, 0, 2, {});
     }},
    {"quantity on loan", "SOR", "UPDATE",
     [](TData& d, const QString& kav) {
       return d.ZapisPohybuZap("K000001", "001", "F", kav, "Z1", OpeZapujcka, 0, 0, 2, {});
     }},
};

TEST_P(PostingFault, StoreFailureKeepsItsReasonAndARefusalKeepsNone) {
  for (const Posting& p : kPostings) {
    SCOPED_TRACE(p.name);
    {
      auto f = fault(QString::fromLatin1(p.table), p.event, QString::fromUtf8("tabulka poškozena"));
      EXPECT_FALSE(p.post(data, "800001"));
      EXPECT_FALSE(data.database().inTransaction());
      // The store's words, after the text the windows show.
      EXPECT_TRUE(data.ChybaPohybu().contains(QString::fromUtf8("tabulka poškozena")))
          << data.ChybaPohybu().toStdString();
      EXPECT_EQ(data.NepotvrzenZapis(), kNepotvrzen + QLatin1Char('\n') + data.ChybaPohybu());
      // A card that is not there is a refusal: no reason, and the one of
      // the failure before is gone.
      EXPECT_FALSE(p.post(data, "899999"));
      EXPECT_EQ(data.ChybaPohybu(), QString());
      EXPECT_EQ(data.NepotvrzenZapis(), kNepotvrzen);
      EXPECT_FALSE(p.post(data, "800001"));
      EXPECT_FALSE(data.ChybaPohybu().isEmpty());
    }
    // Once the table takes writes again the same posting goes through and
    // leaves no reason behind.
    EXPECT_TRUE(p.post(data, "800001")) << data.ChybaPohybu().toStdString();
    EXPECT_EQ(data.ChybaPohybu(), QString());
  }
}

// A card whose figures are not in step with its journal is rebuilt before
// the posting; when the posting then fails, the rollback takes that rebuild
// away too, and the card is rebuilt again after it.
TEST_P(PostingFault, FailedStockPostingRebuildsTheCard) {
  struct Case {
    const char* name;
    const char* table;
    bool rental;
    std::function<bool(TData&)> post;
  } cases[] = {
      {"stock posting", "DEN", false,
       [](TData& d) { return d.ZapisPohybuVar("800001", "01", "D1", OpeDobropis, 10, 21, 3); }},
      {"value-only row", "DEN", false,
       [](TData& d) { return d.ZapisSleva("800001", "01", "D1", OpeDobropisSleva, -5, 21); }},
      {"rental-store posting", "DEP", true,
       [](TData& d) { return d.ZapisPohybuVarPuj("800001", "01", "P1", OpeDodavka, 10, 21, 3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stock 5 with an opening stock of 2 and no journal row yet.
    if (c.rental) {
      setFields("SKL", {"800001", "01"}, {{"SKL_STP", 5.0}, {"SKL_POP", 2.0}});
      setFields("SOR", {"800001"}, {{"SOR_MAJ", 5.0}});
    } else {
      setFields("SKL", {"800001", "01"}, {{"SKL_STA", 5.0}, {"SKL_POC", 2.0}});
      setFields("SOR", {"800001"}, {{"SOR_STA", 5.0}});
    }
    {
      auto f = fault(QString::fromLatin1(c.table), "INSERT");
      EXPECT_FALSE(c.post(data));
      EXPECT_FALSE(data.ChybaPohybu().isEmpty());
    }
    const Figures after = figures("800001");
    EXPECT_DOUBLE_EQ(c.rental ? after.stp["01"] : after.sta["01"], 2);
    EXPECT_DOUBLE_EQ(c.rental ? after.sorMaj : after.sorSta, 2);
    EXPECT_EQ(rowCount(QString::fromLatin1(c.table)), 0);
    EXPECT_EQ(data.PrepocetPohybu(), QString()) << "no rebuilt stock told of a failed posting";
  }
}

TEST_P(PostingFault, RepricingThatCannotWriteItsValueRowSaysWhy) {
  setFields("SKL", {"800001", "01"}, {{"SKL_POC", 4.0}, {"SKL_STA", 4.0}});
  setFields("SOR", {"800001"}, {{"SOR_STA", 4.0}});
  {
    db::Table prh(data.database(), QStringLiteral("PRH"));
    ASSERT_TRUE(prh.open());
    prh.append();
    prh["PRH_DO1"] = QStringLiteral("R1");
    ASSERT_TRUE(prh.post());
  }
  ASSERT_TRUE(data.ffPrecHlav.open());
  const Snapshot before = snapshot({"SOR", "SKL", "DEN", "PRP"});
  Zpravy zpravy;
  {
    auto f = fault(QStringLiteral("DEN"), "INSERT", QString::fromUtf8("tabulka poškozena"));
    EXPECT_FALSE(data.PrecenKartu("R1", "800001", 120, 0, 0, 0, 0, &zpravy));
  }
  const QStringList texts = zpravy.texty();
  ASSERT_EQ(texts.size(), 1) << texts.join('|').toStdString();
  EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Kartu 800001 nelze přecenit: ")));
  EXPECT_TRUE(texts[0].contains(QString::fromUtf8("tabulka poškozena"))) << texts[0].toStdString();
  EXPECT_EQ(snapshot({"SOR", "SKL", "DEN", "PRP"}), before);
}

// Arguments no journal row may carry are refused before anything is
// written, on either engine, with the reason the windows show after
// "Nepotvrzen zápis do karty". A NaN quantity would otherwise read back as
// an empty 0 on the embedded store and pass every stock check on the server.
TEST_P(PostingFault, ArgumentsThatCannotBeStoredAreRefusedBeforeAnyWrite) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  setFields("SKL", {"800001", "01"}, {{"SKL_POC", 5.0}, {"SKL_STA", 5.0}, {"SKL_POP", 5.0}, {"SKL_STP", 5.0}});
  setFields("SOR", {"800001"}, {{"SOR_STA", 5.0}, {"SOR_MAJ", 5.0}});
  ASSERT_TRUE(data.ZapisPohybuZap("K000001", "001", "F", "800001", "Z0", OpeZapujcka, 0, 0, 2, {}));
  const QString kusy = QString::fromUtf8("Počet kusů není platné číslo");
  const QString mezKusu = QString::fromUtf8("Počet kusů smí být nejvýše 999 999 999");
  const QString cena = QString::fromUtf8("Cena není platné číslo");
  const QString mezCeny = QString::fromUtf8("Cena smí být nejvýše 999 999 999 999");
  const QString sazba = QString::fromUtf8("Sazba DPH není platné číslo");
  const Refusal cases[] = {
      {"stock, NaN pieces", [&](TData& d) { return d.ZapisPohybuVar("800001", "01", "D1", OpeDobropis, 10, 21, nan); }, kusy},
      {"stock, infinite pieces", [&](TData& d) { return d.ZapisPohybuVar("800001", "01", "D1", OpeDobropis, 10, 21, inf); }, kusy},
      {"stock, pieces beyond the limit", [&](TData& d) { return d.ZapisPohybuVar("800001", "01", "D1", OpeDobropis, 10, 21, -1e10); }, mezKusu},
      {"stock, NaN price", [&](TData& d) { return d.ZapisPohybuVar("800001", "01", "D1", OpeDobropis, nan, 21, 3); }, cena},
      {"stock, NaN rate", [&](TData& d) { return d.ZapisPohybuVar("800001", "01", "D1", OpeDobropis, 10, nan, 3); }, sazba},
      {"stock, rate above 100", [&](TData& d) { return d.ZapisPohybuVar("800001", "01", "D1", OpeDobropis, 10, 150, 3); },
       QString::fromUtf8("Sazba DPH 150 % není platná")},
      {"stock, negative rate", [&](TData& d) { return d.ZapisPohybuVar("800001", "01", "D1", OpeDobropis, 10, -5, 3); },
       QString::fromUtf8("Sazba DPH -5 % není platná")},
      {"rental store, NaN pieces", [&](TData& d) { return d.ZapisPohybuVarPuj("800001", "01", "P1", OpeProdej, 10, 21, nan); }, kusy},
      {"rental store, -inf pieces", [&](TData& d) { return d.ZapisPohybuVarPuj("800001", "01", "P1", OpeProdej, 10, 21, -inf); }, kusy},
      {"rental store, price beyond the limit", [&](TData& d) { return d.ZapisPohybuVarPuj("800001", "01", "P1", OpeDodavka, 1e13, 21, 1); }, mezCeny},
      {"value row, NaN value", [&](TData& d) { return d.ZapisSleva("800001", "01", "D1", OpeDobropisSleva, nan, 21); },
       QString::fromUtf8("Hodnota není platné číslo")},
      {"value row, infinite rate", [&](TData& d) { return d.ZapisSleva("800001", "01", "D1", OpeDobropisSleva, -5, inf); }, sazba},
      {"price difference, NaN second price", [&](TData& d) { return d.ZapisPohybuVarProvize("800001", "01", "D1", OpeDobropis, OpeDobropisSleva, nan, 21, 2, 10); }, cena},
      {"loan, NaN pieces", [&](TData& d) { return d.ZapisPohybuZap("K000001", "001", "F", "800001", "Z1", OpeOdprodej, 0, 0, nan, {}); }, kusy},
      {"loan, infinite pieces", [&](TData& d) { return d.ZapisPohybuZap("K000001", "001", "F", "800001", "Z1", OpeZapujcka, 0, 0, inf, {}); }, kusy},
      {"loan of a new site, pieces beyond the limit", [&](TData& d) { return d.ZapisPohybuZap("K000001", "002", "F", "800001", "Z1", OpeZapujcka, 0, 0, 1e12, {}); }, mezKusu},
  };
  refusedBeforeAnyWrite(cases);
  // The same routines with plain arguments go through.
  EXPECT_TRUE(data.ZapisPohybuVarPuj("800001", "01", "P1", OpeProdej, 10, 21, -5)) << data.ChybaPohybu().toStdString();
  EXPECT_TRUE(data.ZapisPohybuZap("K000001", "001", "F", "800001", "Z1", OpeOdprodej, 0, 0, -2, {}));
  const Figures after = figures("800001");
  EXPECT_DOUBLE_EQ(after.stp["01"], 0);
}

// A movement its journal does not know, pieces under a code that carries a
// value only, a price of pieces below zero and a row's value beyond its
// field are refused before anything is written. What corrections and
// stocktakings post (pieces of either sign, fractions, a value row below
// zero) still goes through.
TEST_P(PostingFault, AMovementItsJournalCannotCarryIsRefusedBeforeAnyWrite) {
  setFields("SKL", {"800001", "01"}, {{"SKL_POP", 5.0}, {"SKL_STP", 5.0}});
  setFields("SOR", {"800001"}, {{"SOR_MAJ", 5.0}});
  ASSERT_TRUE(data.ZapisPohybuZap("K000001", "001", "F", "800001", "Z0", OpeZapujcka, 0, 0, 2, {}));
  auto cizi = [](const char* kod, const char* denik) {
    return QString::fromUtf8("Kód pohybu „%1“ nepatří do %2").arg(QString::fromLatin1(kod), QString::fromUtf8(denik));
  };
  const QString zaporna = QString::fromUtf8("Cena nesmí být záporná");
  const QString hodnota = QString::fromUtf8("Hodnota pohybu smí být nejvýše 999 999 999 999");
  const Refusal cases[] = {
      {"stock, a code of no journal", [](TData& d) { return d.ZapisPohybuVar("800001", "01", "D1", "999", 10, 21, 3); },
       cizi("999", "skladového deníku")},
      {"stock, a code of the rental store", [](TData& d) { return d.ZapisPohybuVar("800001", "01", "D1", OpeVratkaDodavateli, 10, 21, -1); },
       cizi("009", "skladového deníku")},
      {"stock, no code", [](TData& d) { return d.ZapisPohybuVar("800001", "01", "D1", QString(), 10, 21, 3); },
       cizi("", "skladového deníku")},
      {"stock, pieces with a value-only code", [](TData& d) { return d.ZapisPohybuVar("800001", "01", "D1", OpeDobropisSleva, 10, 21, 3); },
       QString::fromUtf8("Pohyb s kódem 208 nese jen hodnotu, ne kusy")},
      {"stock, price -150", [](TData& d) { return d.ZapisPohybuVar("800001", "01", "D1", OpeDobropis, -150, 21, 3); }, zaporna},
      {"stock, a value beyond its field", [](TData& d) { return d.ZapisPohybuVar("800001", "01", "D1", OpeDobropis, 5e11, 21, 3); }, hodnota},
      {"rental store, a code of the stock journal", [](TData& d) { return d.ZapisPohybuVarPuj("800001", "01", "P1", OpeDobropis, 10, 21, 1); },
       cizi("008", "deníku půjčovny")},
      {"rental store, price -150", [](TData& d) { return d.ZapisPohybuVarPuj("800001", "01", "P1", OpeProdej, -150, 21, -1); }, zaporna},
      {"rental store, a value beyond its field", [](TData& d) { return d.ZapisPohybuVarPuj("800001", "01", "P1", OpeProdej, 6e11, 21, -2); }, hodnota},
      {"value row, a code of no journal", [](TData& d) { return d.ZapisSleva("800001", "01", "D1", "2O8", -5, 21); },
       cizi("2O8", "skladového deníku")},
      {"price difference, price -150", [](TData& d) { return d.ZapisPohybuVarProvize("800001", "01", "D1", OpeDobropis, OpeSlevaObchodni, 120, 21, 2, -150); }, zaporna},
      {"price difference, second price -150", [](TData& d) { return d.ZapisPohybuVarProvize("800001", "01", "D1", OpeDobropis, OpeSlevaObchodni, -150, 21, 2, 100); }, zaporna},
      {"price difference, a difference code of no journal", [](TData& d) { return d.ZapisPohybuVarProvize("800001", "01", "D1", OpeDobropis, "399", 120, 21, 2, 100); },
       cizi("399", "skladového deníku")},
      {"price difference, a difference beyond its field", [](TData& d) { return d.ZapisPohybuVarProvize("800001", "01", "D1", OpeDobropis, OpeSlevaObchodni, 9e11, 21, 2, 0); }, hodnota},
      {"loan, a code of the stock journal", [](TData& d) { return d.ZapisPohybuZap("K000001", "001", "F", "800001", "Z1", OpeInventura, 0, 0, 1, {}); },
       cizi("010", "deníku zápůjček")},
  };
  refusedBeforeAnyWrite(cases);
  // A correction back, a counted fraction, a reduction taken back and a
  // return post as before.
  EXPECT_TRUE(data.ZapisPohybuVarPuj("800001", "01", "P1", OpeDodavka, 10, 21, -2)) << data.ChybaPohybu().toStdString();
  EXPECT_TRUE(data.ZapisPohybuVar("800001", "01", "D1", OpeInventura, 10, 21, 0.5)) << data.ChybaPohybu().toStdString();
  EXPECT_TRUE(data.ZapisSleva("800001", "01", "D1", OpeDobropisSleva, -150, 21)) << data.ChybaPohybu().toStdString();
  EXPECT_TRUE(data.ZapisPohybuZap("K000001", "001", "F", "800001", "Z1", OpeVratka, 0, 0, -2, {}));
  const Figures after = figures("800001");
  EXPECT_DOUBLE_EQ(after.stp["01"], 3);
  EXPECT_DOUBLE_EQ(after.sta["01"], 0.5);
  EXPECT_DOUBLE_EQ(after.sorPuj, 0);
  EXPECT_EQ(data.PrepocetPohybu(), QString());  // nothing to rebuild
}

INSTANTIATE_TEST_SUITE_P(Stores, PostingFault, dbtest::StoreKinds(), dbtest::StoreKindName);

// A store that another station holds for writing beyond the wait: the
// posting gives up with the store's reason instead of failing silently.
class PostingBusy : public TDataFixture {};

TEST_F(PostingBusy, StockPostingOnABusyStoreSaysWhy) {
  addCard("810001", {"01"});
  sqlite3* other = nullptr;
  const QByteArray path = QDir(dir.path()).filePath("dravix.db").toUtf8();
  ASSERT_EQ(sqlite3_open(path.constData(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const bool ok = data.ZapisPohybuVar("810001", "01", "D1", OpeDobropis, 10, 21, 3);
  const QString why = data.ChybaPohybu();
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(why.trimmed().isEmpty());
  EXPECT_EQ(data.NepotvrzenZapis(), kNepotvrzen + QLatin1Char('\n') + why);
  EXPECT_EQ(rowCount("DEN"), 0);
  EXPECT_DOUBLE_EQ(figures("810001").sta["01"], 0);
  // Free again: the same posting goes through.
  EXPECT_TRUE(data.ZapisPohybuVar("810001", "01", "D1", OpeDobropis, 10, 21, 3));
  EXPECT_DOUBLE_EQ(figures("810001").sta["01"], 3);
}

}  // namespace
