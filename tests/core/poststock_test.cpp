// Stock checks with their messages, stock at a date and the card rebuild.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <functional>
#include <memory>
#include <vector>

#include "core/pohyby.h"
#include "platform/text/format.h"
#include "tests/core/tdatafixture.h"

using namespace pohyby;

namespace {

// Exercises TData's stock logic against a fixture database: the Kontrola checks and the message
// each hands back, the stock worked out for a given day, and the rebuild of a card's stored
// figures from its posted movements. Tests create their own cards with addCard and, where history
// matters, post movements through the Zapis calls. They write stored figures directly with
// setFields, either as plain starting values or to make a card disagree with its journals. Results
// come from return values or are read back through figures and snapshot. Several tests also
// compare the state of TData's shared tables before and after a call.
class PostingStockTest : public TDataFixture {
 protected:
  void SetUp() override {
    TDataFixture::SetUp();
    // The expected messages contain formatted quantities such as "2,5", so the separator is pinned
    // here instead of following the locale of the machine.
    text::Format::setDecimalSeparator(QLatin1Char(','));
  }
  void TearDown() override {
    // The separator is set through a static call and outlives the fixture object; without the
    // reset, later tests in the same process would inherit the comma.
    text::Format::resetToLocale();
    TDataFixture::TearDown();
  }
};

// ---- checks

struct CheckCase {
  const char* name;
  // Binds the method and its arguments for one row. The lambdas capture nothing, so the loop
  // passes in the fixture's data and the string that receives the message.
  std::function<bool(TData&, QString*)> check;
  bool expected;
  const char* message;  // "" when none
};

// All cases run in one loop on the same two cards, so they also rely on the checks changing no
// stock.
TEST_F(PostingStockTest, ChecksAndTheirMessages) {
  // Card 100001: variant 01 stock 2.5 and property stock 3, variant 02
  // stock 3 and property stock 7; blocked 4 (free of the sale stock 1.5);
  // reserved 3. Card 100002 has no variant row.
  addCard("100001", {"01", "02"});
  addCard("100002", {});
  setFields("SKL", {"100001", "01"}, {{"SKL_STA", 2.5}, {"SKL_STP", 3.0}});
  setFields("SKL", {"100001", "02"}, {{"SKL_STA", 3.0}, {"SKL_STP", 7.0}});
  // The card's own stock 5.5 matches the sum of its variants, 2.5 + 3, while blocking 4 leaves
  // less free than variant 01 alone holds. That gap lets an issue of 2 pass on stock and still
  // fail on free quantity.
  setFields("SOR", {"100001"}, {{"SOR_STA", 5.5}, {"SOR_BLO", 4.0}, {"SOR_PBL", 3.0}});
  // The argument after the change is what the line already holds, and messages add it back: stock
  // 3 with 2 held reports 5. When stock and free quantity are both short, the stock message wins.
  // For KontrolaStavuKartaPujc, loan rows pass the whole new quantity with two equal reserved
  // figures: 10 - 3 + 2 held allows 9. Rows changing a reservation pass the difference instead,
  // with the reserved total after and before it: 2 -> 9 is 7, 10, 3. A missing variant or card
  // fails with an empty message.
  const CheckCase cases[] = {
      // Rental-store stock of a variant.
      {"issue of all 3", [](TData& d, QString* w) { return d.KontrolaStavuPujc("100001", "01", -3, 0, w); }, true, ""},
      {"issue of 4 of 3", [](TData& d, QString* w) { return d.KontrolaStavuPujc("100001", "01", -4, 0, w); }, false,
       "Na skladě půjčovny je pouze 3 kusů !"},
      {"issue line 2 -> 6", [](TData& d, QString* w) { return d.KontrolaStavuPujc("100001", "01", -4, 2, w); }, false,
       "Na skladě půjčovny je pouze 5 kusů !"},
      {"receipt", [](TData& d, QString* w) { return d.KontrolaStavuPujc("100001", "01", 10, 0, w); }, true, ""},
      {"missing variant, rental", [](TData& d, QString* w) { return d.KontrolaStavuPujc("100001", "09", 1, 0, w); }, false, ""},
      // Sale stock of a variant.
      {"to exactly 0", [](TData& d, QString* w) { return d.KontrolaStavu("100001", "01", -2.5, 0, w); }, true, ""},
      {"below 0, fraction", [](TData& d, QString* w) { return d.KontrolaStavu("100001", "01", -3, 0, w); }, false,
       "Na skladě je pouze 2,5 kusů !"},
      {"below 0, held 1", [](TData& d, QString* w) { return d.KontrolaStavu("100001", "01", -3, 1, w); }, false,
       "Na skladě je pouze 3,5 kusů !"},
      {"missing variant", [](TData& d, QString* w) { return d.KontrolaStavu("100001", "09", -1, 0, w); }, false, ""},
      {"missing card", [](TData& d, QString* w) { return d.KontrolaStavu("199999", "01", -1, 0, w); }, false, ""},
      // Stock and free quantity of the card (SOR_DIS = 5.5 - 4 = 1.5).
      {"free enough", [](TData& d, QString* w) { return d.KontrolaStavuFree("100001", "01", -1.5, 0, w); }, true, ""},
      {"stock enough, free not", [](TData& d, QString* w) { return d.KontrolaStavuFree("100001", "01", -2, 0, w); }, false,
       "Na skladě je volných pouze 1,5 kusů !"},
      {"stock not enough", [](TData& d, QString* w) { return d.KontrolaStavuFree("100001", "01", -3, 1, w); }, false,
       "Na skladě je pouze 3,5 kusů !"},
      // Sale stock of the whole card (2.5 + 3).
      {"card to 0", [](TData& d, QString* w) { return d.KontrolaStavuKarta("100001", -5.5, 0, w); }, true, ""},
      {"card below 0", [](TData& d, QString* w) { return d.KontrolaStavuKarta("100001", -6, 1, w); }, false,
       "Na skladě je pouze 6,5 kusů !"},
      {"card without variants", [](TData& d, QString* w) { return d.KontrolaStavuKarta("100002", 1, 0, w); }, false, ""},
      // Property stock of the card (3 + 7 = 10), reserved 3: 7 free.
      {"new loan line 7", [](TData& d, QString* w) { return d.KontrolaStavuKartaPujc("100001", 7, 0, 3, 3, w); }, true, ""},
      {"new loan line 8", [](TData& d, QString* w) { return d.KontrolaStavuKartaPujc("100001", 8, 0, 3, 3, w); }, false,
       "Na skladě půjčovny je pouze volných7 kusů !"},
      {"loan line 2 -> 9", [](TData& d, QString* w) { return d.KontrolaStavuKartaPujc("100001", 9, 2, 3, 3, w); }, true, ""},
      {"loan line 2 -> 10", [](TData& d, QString* w) { return d.KontrolaStavuKartaPujc("100001", 10, 2, 3, 3, w); }, false,
       "Na skladě půjčovny je pouze volných9 kusů !"},
      {"new reservation line 8", [](TData& d, QString* w) { return d.KontrolaStavuKartaPujc("100001", 8, 0, 3, 3, w); }, false,
       "Na skladě půjčovny je pouze volných7 kusů !"},
      // Reservation line 2 -> 9 of the 3 reserved: difference 7.
      {"reservation line 2 -> 9", [](TData& d, QString* w) { return d.KontrolaStavuKartaPujc("100001", 7, 2, 10, 3, w); }, true, ""},
      {"reservation line 2 -> 10", [](TData& d, QString* w) { return d.KontrolaStavuKartaPujc("100001", 8, 2, 11, 3, w); }, false,
       "Na skladě půjčovny je pouze volných9 kusů !"},
      {"reservation line 2 -> 1", [](TData& d, QString* w) { return d.KontrolaStavuKartaPujc("100001", -1, 2, 2, 3, w); }, true, ""},
      // Cancelling a line only frees pieces, even of an over-reserved card.
      {"cancellation, over-reserved", [](TData& d, QString* w) { return d.KontrolaStavuKartaPujc("100001", -2, 2, 12, 14, w); }, true, ""},
      {"loan line lowered, over-reserved", [](TData& d, QString* w) { return d.KontrolaStavuKartaPujc("100001", 1, 2, 14, 14, w); }, true, ""},
      {"card without variants, rental", [](TData& d, QString* w) { return d.KontrolaStavuKartaPujc("100002", 1, 0, 0, 0, w); }, false, ""},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The placeholder proves that each check writes the string itself. A passing check must clear
    // it to empty; starting from an empty string would hide one that left it untouched.
    QString duvod = QStringLiteral("(none)");
    EXPECT_EQ(c.check(data, &duvod), c.expected);
    EXPECT_EQ(duvod, QString::fromUtf8(c.message));
  }
  EXPECT_DOUBLE_EQ(data.KartaZasoba("100001"), 5.5);
  // A card without variant rows sums to 0 here, whereas the whole-card checks above refuse it.
  EXPECT_DOUBLE_EQ(data.KartaZasoba("100002"), 0);
}

// A check or KartaZasoba on the shared variant table leaves it as it was.
TEST_F(PostingStockTest, ChecksLeaveTheSharedVariantTable) {
  addCard("110001", {"01", "02"});
  addCard("110002", {"01", "02", "03"});
  setFields("SKL", {"110001", "01"}, {{"SKL_STA", 4.0}});
  setFields("SKL", {"110001", "02"}, {{"SKL_STA", 6.0}});
  ASSERT_TRUE(data.OpenffSkl(0, "KAV"));
  // The range covers only two of the three variants of the other card, so every lookup for 110001
  // below concerns rows outside it.
  data.ffSklad.setRange({"110002", "02"}, {"110002", "03"});
  // Standing on the last row makes a lost position visible, because a table that was merely
  // reopened or given its range again need not end up on variant 03.
  data.ffSklad.last();
  ASSERT_EQ(data.ffSklad["SKL_IND"].asString(), "03");
  // 4 + 6, summed over both variants although the active range excludes them.
  EXPECT_DOUBLE_EQ(data.KartaZasoba("110001"), 10);
  // Taking 10 from 10 leaves exactly 0, which is allowed. The null message pointer shows that
  // callers who want no text may omit it.
  EXPECT_TRUE(data.KontrolaStavuKarta("110001", -10, 0, nullptr));
  EXPECT_TRUE(data.KontrolaStavu("110001", "02", -6, 0, nullptr));
  // A change of 0 is enough here, since this test sets only the variants' stock and not the card's
  // own SOR fields.
  EXPECT_TRUE(data.KontrolaStavuFree("110001", "02", 0, 0, nullptr));
  EXPECT_EQ(data.ffSklad.indexName(), "KAV");
  EXPECT_TRUE(data.ffSklad.rangeActive());
  EXPECT_EQ(data.ffSklad.rangeFrom(), (QVariantList{"110002", "02"}));
  // Variants 02 and 03; a count of 3 or more would mean the range had been dropped or widened.
  EXPECT_EQ(data.ffSklad.recordCount(), 2);
  EXPECT_EQ(data.ffSklad["SKL_KAV"].asString(), "110002");
  EXPECT_EQ(data.ffSklad["SKL_IND"].asString(), "03");
  // A closed table stays closed.
  data.CloseffSkl();
  // The sum must also work when the table is closed beforehand, and whatever is opened for it must
  // not remain open.
  EXPECT_DOUBLE_EQ(data.KartaZasoba("110001"), 10);
  EXPECT_FALSE(data.ffSklad.active());
}

// ---- stock at a date

TEST_F(PostingStockTest, StockAtADate) {
  addCard("200001", {"01", "02"});
  // Opening stock is the base that dated movements are added to, so variant 01 starts from 3
  // before the first posting. Variant 02 is given none.
  setFields("SKL", {"200001", "01"}, {{"SKL_POC", 3.0}, {"SKL_STA", 3.0}});
  const struct {
    QDate day;
    const char* ind;
    double qty;
  } rows[] = {
      {QDate(2026, 12, 10), "01", 5},  {QDate(2026, 12, 10), "02", 1}, {QDate(2026, 12, 12), "01", -2},
      {QDate(2026, 12, 14), "01", 4},  {QDate(2026, 12, 15), "01", -1.5},
  };
  for (const auto& r : rows) {
    // ZapisPohybuVar takes no date; the fixed clock supplies the posting day and must therefore be
    // set before each call.
    text::Clock::setFixed(r.day);
    ASSERT_TRUE(data.ZapisPohybuVar("200001", r.ind, "D", OpeInventura, 1, 21, r.qty));
  }
  // Posted while the clock still stands at the last day of the table, so the figures expected from
  // 15 December on would shift if its 7 were counted as pieces.
  ASSERT_TRUE(data.ZapisSleva("200001", "01", "D", OpeDobropisSleva, 7, 21));  // value only
  // A day includes its own movements. Variant 01 runs 3, +5 = 8, -2 = 6, +4 = 10, -1.5 = 8.5, and
  // the card adds the 1 of variant 02 from 10 December. The 11th has no movement and repeats the
  // 10th, and a day after the last posting keeps the final figure.
  const struct {
    QDate day;
    double var01, card;
  } expected[] = {
      {QDate(2026, 12, 9), 3, 3},   {QDate(2026, 12, 10), 8, 9},  {QDate(2026, 12, 11), 8, 9},
      {QDate(2026, 12, 12), 6, 7},  {QDate(2026, 12, 14), 10, 11}, {QDate(2026, 12, 15), 8.5, 9.5},
      {QDate(2027, 1, 1), 8.5, 9.5},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.day.toString(Qt::ISODate).toStdString());
    EXPECT_DOUBLE_EQ(data.GetStavKartaVarKDatu("200001", "01", e.day), e.var01);
    EXPECT_DOUBLE_EQ(data.GetStavKartaKDatu("200001", e.day), e.card);
  }
  // An unknown variant or card yields 0, not an error.
  EXPECT_DOUBLE_EQ(data.GetStavKartaVarKDatu("200001", "09", QDate(2026, 12, 15)), 0);
  EXPECT_DOUBLE_EQ(data.GetStavKartaKDatu("299999", QDate(2026, 12, 15)), 0);
}

TEST_F(PostingStockTest, StockAtTodayCorrectsTheCard) {
  addCard("210001", {"01"});
  // The closing false makes this card not stock-tracked. Its movement is still journalled, so the
  // stock at a date is 4 although the stored stock remains 0.
  addCard("210002", {"01"}, "Bez skladu", 10, 21, false);
  ASSERT_TRUE(data.ZapisPohybuVar("210001", "01", "D", OpeDobropis, 1, 21, 4));
  ASSERT_TRUE(data.ZapisPohybuVar("210002", "01", "D", OpeDobropis, 1, 21, 4));
  // The journal supports only 4, so 40 shows whether a query rewrites the stored figure.
  setFields("SOR", {"210001"}, {{"SOR_STA", 40.0}});
  // A past date never changes the card.
  EXPECT_DOUBLE_EQ(data.GetStavKartaKDatu("210001", QDate(2026, 12, 14)), 0);
  EXPECT_DOUBLE_EQ(figures("210001").sorSta, 40);
  EXPECT_DOUBLE_EQ(data.GetStavKartaKDatu("210001", QDate(2026, 12, 15)), 4);
  // Asking for the current day has a side effect: the computed 4 replaces the stored 40.
  EXPECT_DOUBLE_EQ(figures("210001").sorSta, 4);
  // A card that is not stock-tracked keeps its 0.
  EXPECT_DOUBLE_EQ(data.GetStavKartaKDatu("210002", QDate(2026, 12, 15)), 4);
  EXPECT_DOUBLE_EQ(figures("210002").sorSta, 0);
}

// ---- card rebuild

TEST_F(PostingStockTest, RebuildRestoresFiguresThatDisagree) {
  addCard("300001", {"01", "02", "03"});
  // Sale and rental stock have separate opening figures, POC with STA and POP with STP. Each
  // rebuild starts from its own.
  setFields("SKL", {"300001", "01"}, {{"SKL_POC", 2.0}, {"SKL_STA", 2.0}, {"SKL_POP", 1.0}, {"SKL_STP", 1.0}});
  ASSERT_TRUE(data.ZapisPohybuVar("300001", "01", "D", OpeDobropis, 1, 21, 5));
  ASSERT_TRUE(data.ZapisPohybuVar("300001", "02", "D", OpeDobropis, 1, 21, 2.5));
  // A value-only row among the movements of variant 02; it is the + 0 in the sum checked below.
  ASSERT_TRUE(data.ZapisSleva("300001", "02", "D", OpeDobropisSleva, 9, 21));
  ASSERT_TRUE(data.ZapisPohybuVar("300001", "02", "D", OpeInventura, 1, 21, -1));
  ASSERT_TRUE(data.ZapisPohybuVarPuj("300001", "01", "P", OpeDodavka, 1, 21, 1.5));
  ASSERT_TRUE(data.ZapisPohybuVarPuj("300001", "02", "P", OpeDodavka, 1, 21, 3.5));
  ASSERT_TRUE(data.ZapisPohybuVarPuj("300001", "03", "P", OpeDodavka, 1, 21, 1));
  // Cancels the receipt of 1, so variant 03 must come out at 0 from two rows, unlike its sale
  // stock, which has no rows at all.
  ASSERT_TRUE(data.ZapisPohybuVarPuj("300001", "03", "P", OpeVydej, 1, 21, -1));
  // Figures that disagree with the journals.
  setFields("SKL", {"300001", "01"}, {{"SKL_STA", 70.0}, {"SKL_STP", 0.0}});
  setFields("SKL", {"300001", "02"}, {{"SKL_STA", -1.0}, {"SKL_STP", 9.0}});
  setFields("SKL", {"300001", "03"}, {{"SKL_STA", 5.0}, {"SKL_STP", 5.0}});
  setFields("SOR", {"300001"}, {{"SOR_STA", 0.0}, {"SOR_MAJ", 1.0}});
  ASSERT_TRUE(data.RekonstrukceKarty("300001"));
  Figures f = figures("300001");
  EXPECT_DOUBLE_EQ(f.sta["01"], 7);    // 2 + 5
  EXPECT_DOUBLE_EQ(f.sta["02"], 1.5);  // 2.5 + 0 - 1
  EXPECT_DOUBLE_EQ(f.sta["03"], 0);    // no rows: its opening stock
  // 7 + 1.5 + 0: the card's stock is rebuilt from the variants' new figures, not from the values
  // forced in above.
  EXPECT_DOUBLE_EQ(f.sorSta, 8.5);
  EXPECT_DOUBLE_EQ(f.stp["01"], 0);  // the rental-store figures are not its business
  EXPECT_DOUBLE_EQ(f.sorMaj, 1);
  ASSERT_TRUE(data.RekonstrukceKartyPuj("300001"));
  f = figures("300001");
  EXPECT_DOUBLE_EQ(f.stp["01"], 2.5);  // 1 + 1.5
  EXPECT_DOUBLE_EQ(f.stp["02"], 3.5);
  EXPECT_DOUBLE_EQ(f.stp["03"], 0);
  // 2.5 goes to 2 and 3.5 to 4; rounding halves up would give 3 + 4 = 7.
  EXPECT_DOUBLE_EQ(f.sorMaj, 6);  // 2 + 4: each variant rounded half to even
  // The separation holds both ways: the rental rebuild leaves the sale stock alone.
  EXPECT_DOUBLE_EQ(f.sta["01"], 7);
  // In step: the next postings rebuild nothing and have nothing to tell.
  ASSERT_TRUE(data.ZapisPohybuVar("300001", "02", "D", OpeDobropis, 1, 21, 1));
  EXPECT_EQ(data.PrepocetPohybu(), QString());
  ASSERT_TRUE(data.ZapisPohybuVarPuj("300001", "02", "P", OpeDodavka, 1, 21, 1));
  EXPECT_EQ(data.PrepocetPohybu(), QString());
  EXPECT_DOUBLE_EQ(figures("300001").sta["02"], 2.5);
  // The posting adds its 1 to the stored 6. Rounding the variants afresh, 2.5 and 4.5, would give
  // 2 + 4 = 6.
  EXPECT_DOUBLE_EQ(figures("300001").sorMaj, 7);
}

// The rebuild draws nothing itself: it makes a display for each variant it
// reads, with the window's texts, and tells it the rows read of all.
TEST_F(PostingStockTest, RebuildReportsItsProgressPerVariant) {
  addCard("310001", {"01", "02"}, QString::fromUtf8("Rám 240"));
  // Both rows go to variant 01 and none to variant 02, which covers a display with steps and one
  // without.
  ASSERT_TRUE(data.ZapisPohybuVar("310001", "01", "D", OpeDobropis, 1, 21, 2));
  ASSERT_TRUE(data.ZapisPohybuVar("310001", "01", "D", OpeDobropis, 1, 21, 3));
  // What one display was told. It is kept apart from the display because the rebuild destroys the
  // display before the test can look at it.
  struct Zaznam {
    QStringList texty;
    QList<QPair<qint64, qint64>> kroky;
    bool konec = false;
  };
  std::vector<std::shared_ptr<Zaznam>> displeje;
  // The rebuild owns the display through a unique_ptr, while the record is shared with the test.
  // The destructor marks the moment the rebuild lets go of it.
  struct Displej : prubeh::Ukazatel {
    std::shared_ptr<Zaznam> z;
    ~Displej() override { z->konec = true; }
    void krok(qint64 hotovo, qint64 celkem) override { z->kroky.append({hotovo, celkem}); }
  };
  // Called once per display wanted. Records are appended in call order, so index 0 belongs to
  // variant 01 and index 1 to variant 02.
  data.PrubehRekonstrukce = [&](const QString& titulek, const QString& popis, const QString& text) {
    auto d = std::make_unique<Displej>();
    d->z = std::make_shared<Zaznam>();
    d->z->texty = {titulek, popis, text};
    displeje.push_back(d->z);
    return d;
  };
  ASSERT_TRUE(data.RekonstrukceKarty("310001"));
  // The callback refers to the local vector, while data belongs to the fixture and outlives this
  // function, so it is detached before the vector goes.
  data.PrubehRekonstrukce = {};
  // Must be an ASSERT, because the checks below index both entries.
  ASSERT_EQ(displeje.size(), 2u);  // one per variant
  for (const auto& d : displeje) {
    EXPECT_EQ(d->texty, (QStringList{QString::fromUtf8("Rekonstrukce skladové karty"),
                                     QString::fromUtf8("Název sortimentu "),
                                     QString::fromUtf8("Rám 240")}));
    EXPECT_TRUE(d->konec) << "each display goes once its variant is read";
  }
  // Each step gives the rows read so far and the total, counting from 1 and ending with both
  // equal.
  EXPECT_EQ(displeje[0]->kroky, (QList<QPair<qint64, qint64>>{{1, 2}, {2, 2}}));
  EXPECT_TRUE(displeje[1]->kroky.isEmpty()) << "a variant without rows has no step";
}

TEST_F(PostingStockTest, RebuildOfAnUntrackedCardClearsItsStock) {
  addCard("310001", {"01", "02"}, "Služba", 10, 21, false);
  ASSERT_TRUE(data.ZapisPohybuVar("310001", "01", "D", OpeDobropis, 1, 21, 5));
  // With an opening stock of 3 and a journalled 5, a tracked card would rebuild to 8. An untracked
  // one must drop both and store 0.
  setFields("SKL", {"310001", "01"}, {{"SKL_STA", 3.0}, {"SKL_POC", 3.0}});
  setFields("SKL", {"310001", "02"}, {{"SKL_STA", -2.0}});
  setFields("SOR", {"310001"}, {{"SOR_STA", 1.0}});
  ASSERT_TRUE(data.RekonstrukceKarty("310001"));
  Figures f = figures("310001");
  EXPECT_DOUBLE_EQ(f.sta["01"], 0);
  EXPECT_DOUBLE_EQ(f.sta["02"], 0);
  EXPECT_DOUBLE_EQ(f.sorSta, 0);
  // Both rebuilds report failure for a card that does not exist.
  EXPECT_FALSE(data.RekonstrukceKarty("319999"));
  EXPECT_FALSE(data.RekonstrukceKartyPuj("319999"));
}

// A write that fails stops the rebuild with nothing changed, and says so.
TEST_F(PostingStockTest, RebuildReportsAFailedWrite) {
  addCard("320001", {"01", "02"});
  ASSERT_TRUE(data.ZapisPohybuVar("320001", "01", "D", OpeDobropis, 1, 21, 5));
  ASSERT_TRUE(data.ZapisPohybuVar("320001", "02", "D", OpeDobropis, 1, 21, 5));
  // One variant and the card out of step.
  setFields("SKL", {"320001", "01"}, {{"SKL_STA", 1.0}});
  setFields("SOR", {"320001"}, {{"SOR_STA", 2.0}});
  // Taken after the figures were forced out of step, so equality later means the wrong figures are
  // still there and no partial correction got through.
  const auto before = snapshot();
  // Both tables need correcting, so whichever is written first, one of the two passes fails after
  // the other table has been updated and depends on that update being undone.
  for (const char* table : {"SKL", "SOR"}) {
    SCOPED_TRACE(table);
    sqlite3* raw = nullptr;
    // A second connection to the same database file plants the trigger, without going through
    // TData.
    ASSERT_EQ(sqlite3_open(QDir(dir.path()).filePath("dravix.db").toUtf8().constData(), &raw), SQLITE_OK);
    // RAISE(ABORT) undoes only the failing UPDATE and leaves an enclosing transaction open with
    // its earlier changes, so the rebuild has to roll back itself. The trigger needs the table's
    // physical name, not its alias.
    const QByteArray sql = QStringLiteral("CREATE TRIGGER failing_write BEFORE UPDATE ON \"%1\" "
                                          "BEGIN SELECT RAISE(ABORT, 'write failed'); END")
                               .arg(data.database().physicalName(table))
                               .toUtf8();
    ASSERT_EQ(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(data.RekonstrukceKarty("320001"));
    EXPECT_FALSE(data.database().inTransaction());
    EXPECT_EQ(snapshot(), before);
    // The next pass creates a trigger of the same name, and the final rebuild needs its writes to
    // succeed.
    sqlite3_exec(raw, "DROP TRIGGER failing_write", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
  }
  // With the triggers gone the same call succeeds, so the failures left nothing behind that blocks
  // a retry; the card gets 5 + 5.
  EXPECT_TRUE(data.RekonstrukceKarty("320001"));
  EXPECT_DOUBLE_EQ(figures("320001").sorSta, 10);
}

// The shared tables the rebuild reads keep their state.
TEST_F(PostingStockTest, RebuildLeavesTheSharedTables) {
  addCard("330001", {"01", "02"});
  addCard("330002", {"01"});
  ASSERT_TRUE(data.ZapisPohybuVar("330001", "01", "D", OpeDobropis, 1, 21, 5));
  ASSERT_TRUE(data.ZapisPohybuVar("330002", "01", "D", OpeDobropis, 1, 21, 2));
  // The journal is put in date order on its last row, and the variant table on a row of the other
  // card, so reading card 330001 through them would have to move both.
  ASSERT_TRUE(data.OpenffDen(0, "DAT"));
  data.ffDenik.last();
  const qint64 row = data.ffDenik.rowId();
  ASSERT_TRUE(data.OpenffSkl(0, "KAV"));
  ASSERT_TRUE(data.ffSklad.findKey({"330002", "01"}));
  // Puts the variant out of step with its journalled 5, so the rebuild has a correction to write
  // and not only rows to read.
  setFields("SKL", {"330001", "01"}, {{"SKL_STA", 0.0}});
  ASSERT_TRUE(data.RekonstrukceKarty("330001"));
  EXPECT_EQ(data.ffDenik.indexName(), "DAT");
  EXPECT_EQ(data.ffDenik.rowId(), row);
  EXPECT_EQ(data.ffSklad["SKL_KAV"].asString(), "330002");
  // This test never opens the card table itself, so it must be closed again after the rebuild.
  EXPECT_FALSE(data.ffSortiment.active());
  EXPECT_DOUBLE_EQ(figures("330001").sta["01"], 5);
}

}  // namespace
