// The card and variant checks of the line editors with their pickers, and
// the notes of a document edited in their dialog.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <vector>

#include "core/windows/poznamky.h"
#include "core/windows/sluzby.h"
#include "platform/ui/modal.h"
#include "tests/core/tdatafixture.h"

namespace {

// Tests the lookups behind the line editors and the notes dialog on a test database. SorValid
// looks for a card and SklValid for a variant of a card; when the typed value does not do, both
// turn to a picker callback in data, which the tests replace with lambdas that note the call and
// locate a row. A successful lookup leaves its answer as the current row of ffSortiment or
// ffSklad, where the tests read it.
class SluzbyTest : public TDataFixture {};

TEST_F(SluzbyTest, SorValidFindsALongNumberAndOtherwiseAsksThePicker) {
  addCard("000123", {"01"}, QStringLiteral("Bednění"));
  addCard("000124", {"01"}, QStringLiteral("Alfa"));
  addCard("12345", {"01"}, QStringLiteral("Krátké číslo"));
  data.AktualniTop = 10;
  data.AktualniLeft = 20;
  struct Call {
    QString index, standsOn;
    int top, left;
  };
  std::vector<Call> calls;
  QString pick;  // empty: the user cancels
  data.VyberSortimentu = [&](db::Table& t, int top, int left) {
    // Notes the index and row the picker is handed, before locate moves the table; an empty table
    // has no card to read.
    calls.push_back({t.indexName(), t.isEmpty() ? QString() : t["SOR_KAV"].asString(), top, left});
    if (pick.isEmpty()) return false;
    return t.locate(QStringLiteral("SOR_KAV"), pick);
  };
  ASSERT_TRUE(data.OpenffSor(0, QStringLiteral("NAC")));

  // The outer spaces are dropped and the card is found without the picker, then remembered
  // together with the index KAV.
  EXPECT_TRUE(SorValid(data, QStringLiteral(" 000123 ")));
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(data.ffSortiment["SOR_KAV"].asString(), QStringLiteral("000123"));
  EXPECT_TRUE(data.JePosledniKarta);
  EXPECT_EQ(data.PosledniKarta, QStringLiteral("000123"));
  EXPECT_EQ(data.PosledniIndex, QStringLiteral("KAV"));

  // Five characters are never looked up, even when such a card exists.
  EXPECT_FALSE(SorValid(data, QStringLiteral("12345")));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].index, QStringLiteral("NAC"));
  EXPECT_EQ(calls[0].standsOn, QStringLiteral("000123"));  // on the remembered card
  // The picker's place is the current corner plus a fixed offset: 10 + 102 = 112 from the top, 20
  // + 50 = 70 from the left.
  EXPECT_EQ(calls[0].top, 112);
  EXPECT_EQ(calls[0].left, 70);
  EXPECT_EQ(data.ffSortiment.indexName(), QStringLiteral("NAC"));
  EXPECT_EQ(data.PosledniKarta, QStringLiteral("000123"));

  pick = QStringLiteral("000124");
  // Long enough to be looked up but not stored, so the picker decides; its card is remembered with
  // the index NAC.
  EXPECT_TRUE(SorValid(data, QStringLiteral("999999")));
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(data.ffSortiment["SOR_KAV"].asString(), QStringLiteral("000124"));
  EXPECT_EQ(data.PosledniKarta, QStringLiteral("000124"));
  EXPECT_EQ(data.PosledniIndex, QStringLiteral("NAC"));
}

TEST_F(SluzbyTest, SorValidWithoutAPickerFails) {
  addCard("000123");
  EXPECT_FALSE(SorValid(data, QStringLiteral("000999")));
  EXPECT_FALSE(data.ffSortiment.active());  // it was closed before
}

struct SklCase {
  const char* name;
  const char* card;
  const char* variant;
  const char* pick;  // nullptr: cancelled
  bool result;
  const char* standsOn;  // variant found
  bool pickerOpened;
};

class SklValidTest : public SluzbyTest, public ::testing::WithParamInterface<SklCase> {};

TEST_P(SklValidTest, Check) {
  const SklCase& c = GetParam();
  addCard("000123", {"01", "02"});
  // This card also has a blank variant, which is accepted when the user cancels; 000123 has none,
  // so cancelling there fails.
  addCard("000125", {"   ", "01", "02"});
  data.AktualniTop = 0;
  data.AktualniLeft = 0;
  bool opened = false;
  qint64 offered = -1;
  data.VyberVarianty = [&](db::Table& t, int top, int left) {
    opened = true;
    offered = t.recordCount();
    EXPECT_EQ(top, 102);
    EXPECT_EQ(left, 230);
    if (!c.pick) return false;
    return t.locate(QStringLiteral("SKL_IND"), QString::fromLatin1(c.pick));
  };
  ASSERT_TRUE(data.OpenffSkl(0, QStringLiteral("KAV")));
  EXPECT_EQ(SklValid(data, QString::fromLatin1(c.card), QString::fromLatin1(c.variant)), c.result);
  EXPECT_EQ(opened, c.pickerOpened);
  if (opened) {
    // The count is 2 for 000125 as well, although it has three variants: the blank one is not
    // offered.
    EXPECT_EQ(offered, 2);  // the card's variants only
  }
  // The limit to one card must be gone after every outcome, cancelling included.
  EXPECT_FALSE(data.ffSklad.rangeActive());
  if (c.result) {
    EXPECT_EQ(data.ffSklad["SKL_KAV"].asString(), QString::fromLatin1(c.card));
    EXPECT_EQ(data.ffSklad["SKL_IND"].asString(), QString::fromLatin1(c.standsOn));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SklValidTest,
    ::testing::Values(SklCase{"Existing", "000123", "02", nullptr, true, "02", false},
                      SklCase{"Picked", "000123", "07", "02", true, "02", true},
                      SklCase{"CancelledNoBlank", "000123", "07", nullptr, false, "", true},
                      SklCase{"CancelledBlank", "000125", "07", nullptr, true, "   ", true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- notes

TEST_F(SluzbyTest, NotesOfADocumentAreEditedInTheDialog) {
  ui::Modal::reset();
  ui::Modal::expect(QStringLiteral("TPoznamkyDokladu"), [](QDialog& dlg) {
    auto& w = static_cast<TPoznamkyDokladu&>(dlg);
    QTest::keyClicks(w.Memo, QStringLiteral("prvni"));
    // Return starts a second line, and each line is stored as a row of its own, hence the count of
    // 2 below.
    QTest::keyClick(w.Memo, Qt::Key_Return);
    QTest::keyClicks(w.Memo, QStringLiteral("druha"));
    QTest::mouseClick(w.ZapisButton, Qt::LeftButton);
    return ui::Modal::OwnResult;
  });
  EXPECT_TRUE(GetPoznamky(data, QStringLiteral(" P1 ")));
  // Nothing pending means that the dialog was really opened and its script used.
  EXPECT_EQ(ui::Modal::pending(), 0);
  EXPECT_EQ(count("POZ", "POZ_DOK", QStringLiteral("P1")), 2);
  EXPECT_EQ(count("POZ", "POZ_TEX", QStringLiteral("druha")), 1);
  EXPECT_FALSE(data.ffPoznamky.active());
  ui::Modal::reset();
}

}  // namespace
