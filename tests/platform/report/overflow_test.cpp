// Texts that run past their boxes on the recorded pages: a cell's text
// wider than the cell, running on over empty cells of its row up to a rule,
// blanks that do not show, and text put off the paper.

#include "platform/report/overflow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/report/canvas.h"

namespace {

using report::Align;
using report::Canvas;
using report::kNext;
constexpr unsigned L = report::BorderLeft, R = report::BorderRight;

// Every character 0.5 x 10 points wide: 0.176 cm.
class OverflowTest : public ::testing::Test {
 protected:
  // With a fixed measure the widths are plain arithmetic and do not depend on installed fonts: ten
  // characters take 1.76 cm, thirteen 2.29 cm.
  void SetUp() override { report::setTextMeasure(std::make_shared<report::FixedMeasure>(0.5)); }
  // The measure is set through a free function and outlives the fixture, so it is reset for the
  // tests that follow.
  void TearDown() override { report::setTextMeasure(nullptr); }
};

TEST_F(OverflowTest, FindsEveryTextWiderThanItsRoom) {
  struct Case {
    const char* what;
    std::function<void(Canvas&)> draw;
    std::vector<QString> overflowing;  // the texts found, in page order
  } cases[] = {
      {"fits its cell",
       [](Canvas& c) {
         // 1.76 cm of text in a cell of 2.0 cm.
         c.setTab(1.0, Align::Left, 2.0);
         c.println(QStringLiteral("\t0123456789"));
       },
       {}},
      {"wider than its cell",
       [](Canvas& c) {
         // 1.76 cm is too much for 1.5 cm, and the rule on the right keeps the text from running
         // on.
         c.setTab(1.0, Align::Left, 1.5, 0, R);
         c.println(QStringLiteral("\t0123456789"));
       },
       {QStringLiteral("0123456789")}},
      {"the cell's margins count",
       [](Canvas& c) {
         // Nine characters take 1.59 cm and would fit 1.8 cm; it is the margins that leave too
         // little room.
         c.setTab(1.0, Align::Left, 1.8, 5, R);
         c.println(QStringLiteral("\t012345678"));
       },
       {QStringLiteral("012345678")}},
      {"the row's last cell runs on over the paper, the first one back to its edge",
       [](Canvas& c) {
         c.setTab(1.0, Align::Left, 1.5);
         c.println(QStringLiteral("\t0123456789"));
         c.clearTabs();
         // The cell ends at 1.5 cm and the text is 1.06 cm wide, so it starts at 0.44 cm, still on
         // the paper.
         c.setTab(1.0, Align::Right, 0.5);
         c.println(QStringLiteral("\t012345"));
       },
       {}},
      {"runs on over an empty cell without a rule",
       [](Canvas& c) {
         // The text needs 2.29 cm and gets 1.5 + 1.0 = 2.5 cm from the two cells together.
         c.setTab(1.0, Align::Left, 1.5);
         c.setTab(kNext, Align::Left, 1.0);
         c.println(QStringLiteral("\tCelkem součet\t"));
       },
       {}},
      {"a rule between stops it",
       [](Canvas& c) {
         c.setTab(1.0, Align::Left, 1.5, 0, R);
         c.setTab(kNext, Align::Left, 1.0);
         c.println(QStringLiteral("\tCelkem součet\t"));
       },
       {QString::fromUtf8("Celkem součet")}},
      {"a text in the next cell stops it, and the two run together",
       [](Canvas& c) {
         // The text would end at 3.29 cm, but the "5" stands at 2.5 cm. Both the overflow and the
         // pair are reported, and a pair names the text drawn later first.
         c.setTab(1.0, Align::Left, 1.5);
         c.setTab(kNext, Align::Left, 1.0);
         c.println(QStringLiteral("\tCelkem součet\t5"));
       },
       {QString::fromUtf8("Celkem součet"), QString::fromUtf8("5 | Celkem součet")}},
      {"two figures that touch read as one",
       [](Canvas& c) {
         // Each figure fits its own cell, but the first ends at 3.0 cm, just where the second
         // begins, so only the pair is reported.
         c.setTab(1.0, Align::Right, 2.0);
         c.setTab(kNext, Align::Left, 2.0);
         c.println(QStringLiteral("\t5727600,00\t11490160"));
       },
       {QStringLiteral("11490160 | 5727600,00")}},
      {"figures kept apart by their cells' margins",
       [](Canvas& c) {
         c.setTab(1.0, Align::Right, 2.0, 5);
         c.setTab(kNext, Align::Left, 2.0, 5);
         c.println(QStringLiteral("\t5727600\t1149016"));
       },
       {}},
      {"texts put where another stands",
       [](Canvas& c) {
         // The first text covers 1.0 to 2.76 cm and "ABC" starts at 2.0 cm, inside it; "XYZ" ends
         // at 10.0 cm, clear of both.
         c.printLeft(QStringLiteral("0123456789"), 1.0);
         c.printLeft(QStringLiteral("ABC"), 2.0);
         c.printRight(QStringLiteral("XYZ"), 10.0);
       },
       {QStringLiteral("ABC | 0123456789")}},
      {"right-justified runs on over the empty cells before it",
       [](Canvas& c) {
         c.setTab(1.0, Align::Left, 1.0);
         c.setTab(kNext, Align::Right, 1.0);
         c.println(QStringLiteral("\t\t0123456789"));
         // The two earlier tabs are still set, so this adds a third cell. Its left rule stops the
         // same text that ran back over an empty cell in the row above.
         c.setTab(kNext, Align::Right, 1.0, 0, L);
         c.println(QStringLiteral("\t\t\t0123456789"));
       },
       {QStringLiteral("0123456789")}},
      {"blanks at the side the text grows to do not show",
       [](Canvas& c) {
         c.setTab(1.0, Align::Left, 1.2, 0, R);
         c.setTab(kNext, Align::Right, 1.2, 0, R);
         c.println(QStringLiteral("\t123456      \t      123456"));
         // Now the blanks push the digits out of their cells: the left ones cover 2.06 to 3.12 cm,
         // the right ones 1.28 to 2.34 cm, so both overflow and also overlap.
         c.println(QStringLiteral("\t      123456\t123456      "));
       },
       {QStringLiteral("      123456"), QStringLiteral("123456      "),
        QStringLiteral("123456       |       123456")}},
      {"text put off the paper",
       [](Canvas& c) {
         c.printLeft(QStringLiteral("01234567890123456789"), 18.0);
         c.newLine();
         // Ending at 1.0 cm, the text would start at -0.76 cm, off the left edge. The same text
         // placed from 1.0 cm two lines later fits, so it is expected once.
         c.printRight(QStringLiteral("0123456789"), 1.0);
         c.newLine();
         c.printLeft(QStringLiteral("0123456789"), 1.0);
       },
       {QStringLiteral("01234567890123456789"), QStringLiteral("0123456789")}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A new canvas for each case keeps tabs and texts of one case out of the next.
    Canvas c;
    c.setFont(QStringLiteral("Arial CE"), 10);
    k.draw(c);
    std::vector<QString> found;
    for (const report::Overflow& o : report::overflows(c.document())) {
      found.push_back(o.text);
      // The small tolerance lets through a finding whose width just equals its room.
      EXPECT_GT(o.width, o.room - 1e-9) << o.describe().toStdString();
      EXPECT_EQ(o.page, 0);
    }
    EXPECT_EQ(found, k.overflowing);
  }
}

}  // namespace
