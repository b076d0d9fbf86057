// The invoice search driven by keys: choices, completion of a number,
// upper-cased names, nearest keys, Esc and "Storno" leaving the table as it
// was; the same window over loan headers by number only.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "controls/editlumeta.h"
#include "invoicing/fakhle.h"
#include "platform/ui/modal.h"
#include "tests/rental/pujc_fixture.h"

namespace {

// Four invoices whose names, order numbers and proforma numbers sort differently from their
// document numbers, so a search in the wrong order lands on another row. Each test starts on
// 0000000012 in the order DO1, and that row matters: short numbers are completed from it. The
// scripts act through the focused widget and therefore check the path of the focus as well.
class FakHleTest : public PujcFixture {
 protected:
  void SetUp() override {
    PujcFixture::SetUp();
    invoice("0000000012", "NOVÁK STAVBY", "OBJ-7", "PF-2");
    invoice("0000000017", "BETA", "OBJ-1", "PF-9");
    invoice("0000000020", "ALFA", "OBJ-3", "PF-5");
    invoice("0000000030", "CYRIL", "OBJ-9", "PF-1");
    ASSERT_TRUE(data.OpenffFak(0, QStringLiteral("DO1")));
    ASSERT_TRUE(data.ffFaktury.findKey({QStringLiteral("0000000012")}));
  }
  void invoice(const char* dok, const char* nac, const char* do2, const char* do3) {
    put("FAK", {{"HLA_DO1", dok}, {"HLA_NAC", QString::fromUtf8(nac)}, {"HLA_DO2", do2},
                {"HLA_DO3", do3}});
  }
  // Sends the key wherever the focus is, so a script fails when the window moves the focus
  // elsewhere. Some widget must have the focus.
  static void key(int k) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k)); }
  // Typing, also letters outside ASCII.
  static void type(QWidget* w, const QString& text) {
    // QTest::keyClicks is meant for ASCII, so other letters go out as single key events. The key
    // code is taken from the capital, as Qt numbers its keys (á gives U+00C1), but the text stays
    // as typed, which leaves the upper-casing to the window.
    for (QChar ch : text) {
      if (ch.unicode() < 0x80)
        QTest::keyClicks(w, QString(ch));
      else
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key(ch.toUpper().unicode()), QString(ch),
                            Qt::NoModifier);
    }
  }

  // Shows the search; the script acts by keys.
  int search(std::function<void(TFakHle&)> s, db::Table* table = nullptr) {
    // Without a table the search works on the invoices in data.ffFaktury.
    TFakHle dlg(nullptr, table);
    // Registered before run(), which blocks until the window closes. The script waits for an
    // active window because its keys depend on the focus.
    ui::Modal::expect(QStringLiteral("TFakHle"), [s](QDialog& d) {
      (void)QTest::qWaitForWindowActive(&d);
      s(static_cast<TFakHle&>(d));
      // Leaves the result to the window itself, so callers see its own mrOk, mrCancel or mrAbort.
      return ui::Modal::OwnResult;
    });
    return ui::Modal::run(dlg);
  }
};

struct SearchCase {
  const char* name;
  int downs;         // arrow presses from the first choice
  const char* typed;
  // The order the table must be in after the search, which shows that the choice was obeyed.
  const char* index;
  const char* found;  // HLA_DO1 the table stands on
  const char* shown;  // the text field afterwards
};

class FakHleSearch : public FakHleTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(FakHleSearch, ChoiceAndTextMoveTheTable) {
  const SearchCase& tc = GetParam();
  const int r = search([&tc](TFakHle& w) {
    EXPECT_EQ(QApplication::focusWidget(), w.RadioButton1);
    // With no text there is nothing to search by, so the button stays off until something is
    // typed. Return in the text field works even then, as the case with empty text shows.
    EXPECT_FALSE(w.HledejButton->isEnabled());
    for (int i = 0; i < tc.downs; ++i) key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.Edit1);
    type(w.Edit1, QString::fromUtf8(tc.typed));
    if (*tc.typed) {
      EXPECT_TRUE(w.HledejButton->isEnabled());
    }
    key(Qt::Key_Return);
    // Read inside the script, after Return has searched: the field then holds the completed,
    // trimmed or upper-cased text that was really looked for.
    EXPECT_EQ(w.Edit1->text(), QString::fromUtf8(tc.shown));
  });
  EXPECT_EQ(r, ui::mrOk);
  EXPECT_EQ(data.ffFaktury.indexName(), QString::fromLatin1(tc.index));
  EXPECT_EQ(data.ffFaktury["HLA_DO1"].asString(), QString::fromLatin1(tc.found));
}

// A short number replaces the last digits of the current one: on 0000000012, "7" gives 0000000017
// and "19" gives 0000000019, which is not stored, so the next number, 0000000020, is found. Empty
// text leaves 0000000012 whole. For names, "b" becomes "B" and the nearest is BETA. The spaces
// around PF-9 are cut off.
const SearchCase kSearches[] = {
    {"ShortNumberCompletedFromTheCurrent", 0, "7", "DO1", "0000000017", "0000000017"},
    {"FullNumberAsTyped", 0, "0000000020", "DO1", "0000000020", "0000000020"},
    {"MissingNumberFindsTheNext", 0, "19", "DO1", "0000000020", "0000000019"},
    {"EmptyTextStaysOnTheCurrent", 0, "", "DO1", "0000000012", "0000000012"},
    {"NameUpperCased", 1, "novák", "NAC", "0000000012", "NOVÁK"},
    {"NameNearest", 1, "b", "NAC", "0000000017", "B"},
    {"OrderNumber", 2, "OBJ-3", "DO2", "0000000020", "OBJ-3"},
    {"ProformaNumber", 3, " PF-9 ", "DO3", "0000000017", "PF-9"},
};

// The case names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Choices, FakHleSearch, ::testing::ValuesIn(kSearches),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FakHleTest, EscAndStornoLeaveTheTableAsItWas) {
  struct Case {
    bool storno;
    int result;
  };
  // The second pass starts from what the first left behind, so it too relies on the table still
  // being on 0000000012.
  for (const Case c : {Case{false, ui::mrCancel}, Case{true, ui::mrAbort}}) {
    SCOPED_TRACE(c.storno);
    const int r = search([&c](TFakHle& w) {
      key(Qt::Key_Down);
      key(Qt::Key_Return);
      // A search by this name would switch to the order NAC and stand on 0000000030, so either
      // change would be noticed below.
      QTest::keyClicks(w.Edit1, QStringLiteral("cyril"));
      if (c.storno) QTest::mouseClick(w.StornoButton, Qt::LeftButton);
      else key(Qt::Key_Escape);
    });
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(data.ffFaktury.indexName(), QStringLiteral("DO1"));
    EXPECT_EQ(data.ffFaktury["HLA_DO1"].asString(), QStringLiteral("0000000012"));
  }
}

TEST_F(FakHleTest, HledejButtonSearchesAndTheNextSearchStartsAfresh) {
  search([](TFakHle& w) {
    key(Qt::Key_Return);
    // Completed from 0000000012 to 0000000030.
    QTest::keyClicks(w.Edit1, QStringLiteral("30"));
    QTest::mouseClick(w.HledejButton, Qt::LeftButton);
  });
  EXPECT_EQ(data.ffFaktury["HLA_DO1"].asString(), QStringLiteral("0000000030"));
  // A new window over the same table: the table keeps the row that was found, but the text and the
  // choice of the first search are gone.
  search([](TFakHle& w) {
    EXPECT_TRUE(w.Edit1->text().isEmpty());
    EXPECT_TRUE(w.RadioButton1->isChecked());
    EXPECT_FALSE(w.HledejButton->isEnabled());
    key(Qt::Key_Escape);
  });
}

TEST_F(FakHleTest, LoanHeadersAreSearchedByNumberOnly) {
  header("PUJ", "0000000101", "0000001", "001", QDate(2026, 12, 1));
  header("PUJ", "0000000105", "0000001", "001", QDate(2026, 12, 2));
  // Opened by ODB, so that the switch to DO1 made by the search can be seen.
  ASSERT_TRUE(pujc.OpenffPuj(0, QStringLiteral("ODB")));
  pujc.ffPujcky.first();
  const int r = search(
      [](TFakHle& w) {
        EXPECT_TRUE(w.RadioButton1->isEnabled());
        EXPECT_FALSE(w.RadioButton2->isEnabled());
        EXPECT_FALSE(w.RadioButton3->isEnabled());
        EXPECT_FALSE(w.RadioButton4->isEnabled());
        key(Qt::Key_Return);
        // Both headers begin with 000000010, so the 5 completes to 0000000105 from either.
        QTest::keyClicks(w.Edit1, QStringLiteral("5"));
        key(Qt::Key_Return);
      },
      &pujc.ffPujcky);
  EXPECT_EQ(r, ui::mrOk);
  EXPECT_EQ(pujc.ffPujcky.indexName(), QStringLiteral("DO1"));
  EXPECT_EQ(pujc.ffPujcky["HLA_DO1"].asString(), QStringLiteral("0000000105"));
}

TEST_F(FakHleTest, ClosedTableIsNotSearched) {
  // With the table closed there is no current number to complete the 7 from. The window still ends
  // with mrOk, opens nothing and shows no message.
  data.CloseffFak();
  const int r = search([](TFakHle& w) {
    key(Qt::Key_Return);
    QTest::keyClicks(w.Edit1, QStringLiteral("7"));
    key(Qt::Key_Return);
  });
  EXPECT_EQ(r, ui::mrOk);
  EXPECT_FALSE(data.ffFaktury.active());
  EXPECT_TRUE(ui::Messages::texts().isEmpty());
}

}  // namespace
