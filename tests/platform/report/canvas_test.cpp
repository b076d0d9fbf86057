// The canvas as the layouts use it: tab stops, lines left and page breaks,
// and the text dump that the layout tests compare.

#include "platform/report/canvas.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using report::Align;
using report::Canvas;
using report::kNext;
// Border flags are single bits joined with |, shortened so that the tables below stay readable.
constexpr unsigned L = report::BorderLeft, R = report::BorderRight, T = report::BorderTop,
                   B = report::BorderBottom;

class CanvasTest : public ::testing::Test {
 protected:
  // Every character 0.5 x the point size wide: positions of continued text
  // do not depend on installed fonts.
  void SetUp() override { report::setTextMeasure(std::make_shared<report::FixedMeasure>(0.5)); }
  // The measure is set outside any canvas, so it has to be taken back or it would outlast the
  // test.
  void TearDown() override { report::setTextMeasure(nullptr); }
  // Points to centimetres through 72 points to the inch: at 10 points a character is 0.5 * 10 / 72
  // * 2.54, about 0.176 cm wide.
  static double charWidth(double points) { return 0.5 * points / 72.0 * 2.54; }
};

// The arguments of one setTab call in their order. Position and width are in centimetres, the
// margin in hundredths of an inch; kNext as position starts the cell where the one before it ends.
struct Stop {
  double pos;
  Align align;
  double width;
  double margin;
  unsigned borders;
  int shade;
};

// Each case sets its stops on a new canvas, prints one line and compares both the dump and the
// place of the last item. Together they fix what a tab does within the stops, beyond the last one
// and with none set.
TEST_F(CanvasTest, TabStopsAsATable) {
  const double m5 = 0.05 * 2.54;  // 5 hundredths of an inch
  struct Case {
    const char* what;
    std::vector<Stop> stops;
    const char* text;
    // Each cell stands in brackets, with its border letters or its shade after ~ ahead of a colon;
    // text outside brackets belongs to no cell.
    const char* dump;   // the printed line
    // In the first case the second cell starts at 1.0 + 7.0 = 8.0. Text running on after a cell
    // starts where that cell's text ends: after AB at 1.0 + 0.127 + 2 * 0.176, about 1.48, or,
    // when right-justified, at 4.0 - 0.127 = 3.873.
    double lastX;       // x of the last item drawn (-1: not checked)
  } cases[] = {
      {"cells with their lines and justification",
       {{1.0, Align::Left, 7.0, 5, L | T, 0}, {kNext, Align::Right, 3.5, 5, R | T, 0}},
       "\tVlastník:\t12345678", "[LT:Vlastník:][RT:12345678]", 8.0},
      {"a line of tabs alone draws the frame of the row",
       {{1.0, Align::Left, 2.0, 5, L | B, 0}, {kNext, Align::Left, 6.0, 5, B, 0},
        {kNext, Align::Right, 1.0, 5, R | B, 0}},
       "\t\t\t", "[LB:][B:][RB:]", 9.0},
      {"cells after the last tab are not drawn",
       {{1.0, Align::Left, 2.0, 0, L | R | T | B, 0}, {kNext, Align::Left, 2.0, 0, L | R | T | B, 0}},
       "\tA", "[LRTB:A]", 1.0},
      {"text before the first tab stands at the cursor",
       {{3.0, Align::Left, 2.0, 0, T, 0}}, "Před\tA", "Před[T:A]", 3.0},
      {"shade of a heading",
       {{1.0, Align::Left, 2.5, 0, 0, 10}, {kNext, Align::Right, 2.5, 0, 0, 10}},
       "\tKarta\tKusy", "[~10:Karta][~10:Kusy]", 3.5},
      {"an empty cell between two is kept, trailing empty ones drawing nothing are not",
       {{1.0, Align::Left, 2.0, 0, 0, 0}, {kNext, Align::Left, 2.0, 0, 0, 0},
        {kNext, Align::Left, 2.0, 0, 0, 0}, {kNext, Align::Left, 2.0, 0, 0, 0}},
       "\t\tB\t\t", "[][B]", -1},
      {"a tab beyond the last stop: the text follows the left-justified text",
       {{1.0, Align::Left, 3.0, 5, 0, 0}}, "\tAB\tC", "[AB]C", 1.0 + m5 + 2 * charWidth(10)},
      {"a tab beyond the last stop after right-justified text",
       {{1.0, Align::Right, 3.0, 5, 0, 0}}, "\tAB\tC", "[AB]C", 4.0 - m5},
      {"a tab beyond the last stop after an empty cell: at the cell's end",
       {{1.0, Align::Left, 3.0, 5, B, 0}}, "\t\tC", "[B:]C", 4.0},
      {"no stops at all: the text continues at the left margin",
       {}, "\t\tPoznámka\t\t", "Poznámka", 1.0},
      {"text longer than its cell is not cut",
       {{1.0, Align::Left, 0.5, 0, 0, 0}, {kNext, Align::Left, 1.0, 0, 0, 0}},
       "\tCelková hmotnost\tX", "[Celková hmotnost][X]", 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas cv;
    cv.setFont(QStringLiteral("Arial CE"), 10);
    for (const Stop& s : c.stops) cv.setTab(s.pos, s.align, s.width, s.margin, s.borders, s.shade);
    cv.println(QString::fromUtf8(c.text));
    const report::Document d = cv.take();
    EXPECT_EQ(report::textDump(d, 0), QString::fromUtf8(c.dump) + QLatin1Char('\n'));
    // Must be an ASSERT, since back() on an empty list below is undefined.
    ASSERT_FALSE(d.pages[0].items.empty());
    if (c.lastX >= 0) {
      EXPECT_NEAR(d.pages[0].items.back().x, c.lastX, 1e-9);
    }
  }
}

TEST_F(CanvasTest, CellsKeepTheirGeometry) {
  Canvas c;
  c.setFont(QStringLiteral("Arial CE"), 12);
  c.setTab(1.0, Align::Left, 2.5, 5, L);
  c.setTab(kNext, Align::Right, 7.0, 0, R, 10);
  c.println(QStringLiteral("\ta\tb"));
  const report::Document d = c.take();
  const auto& items = d.pages[0].items;
  ASSERT_EQ(items.size(), 2u);
  // kNext resolves to the end of the first cell, 1.0 + 2.5.
  EXPECT_DOUBLE_EQ(items[1].x, 3.5);
  EXPECT_DOUBLE_EQ(items[1].w, 7.0);
  // The margin is given as 5 hundredths of an inch and stored in centimetres: 0.05 * 2.54 = 0.127.
  EXPECT_DOUBLE_EQ(items[0].margin, 0.127);
  EXPECT_DOUBLE_EQ(items[1].h, report::lineHeightOf(12));
  EXPECT_EQ(items[1].shade, 10);
  EXPECT_EQ(items[1].align, Align::Right);
}

// The count is the height between the margins divided by the line height, rounded down: 27.7 /
// 0.508 is 54.5, so 54 lines. Margins of 2 cm leave 25.7 cm and 50 lines; landscape leaves 19 cm
// and 37.
TEST_F(CanvasTest, LinesLeftComeFromThePointSize) {
  struct Case {
    double points;
    double top, bottom;
    report::Orientation orientation;
    int printed;
    int left;
  } cases[] = {
      // A4, 1 cm margins: 27.7 cm of 0.508 cm lines (12 pt).
      {12, 1, 1, report::Orientation::Portrait, 0, 54},
      {12, 1, 1, report::Orientation::Portrait, 51, 3},
      {12, 1, 1, report::Orientation::Portrait, 52, 2},
      {12, 1, 1, report::Orientation::Portrait, 54, 0},
      {12, 1, 1, report::Orientation::Portrait, 60, 0},
      {10, 1, 1, report::Orientation::Portrait, 0, 65},
      {8, 1, 1, report::Orientation::Portrait, 0, 81},
      {12, 2, 2, report::Orientation::Portrait, 0, 50},
      {12, 1, 1, report::Orientation::Landscape, 0, 37},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.points << " pt, " << k.printed << " lines");
    Canvas c(k.orientation);
    c.setMargins(1, k.top, 1, k.bottom);
    c.setFont(QStringLiteral("Arial CE"), k.points);
    // Printing past the bottom does not start a page by itself: after 60 lines the result is 0,
    // neither negative nor the count of a fresh page. Breaking is left to the layout.
    for (int i = 0; i < k.printed; ++i) c.println(QStringLiteral("x"));
    EXPECT_EQ(c.linesLeft(), k.left);
  }
}

TEST_F(CanvasTest, ALayoutBreaksItsPagesAtItsThreshold) {
  Canvas c;
  c.setFont(QStringLiteral("Arial CE"), 12);
  for (int i = 1; i <= 120; ++i) {
    c.println(QStringLiteral("řádek %1").arg(i));
    if (c.linesLeft() < 3) {
      c.newPage();
      c.println(QStringLiteral("pokračování"));
    }
  }
  const report::Document d = c.take();
  ASSERT_EQ(d.pageCount(), 3);
  // The dump ends each line with a line feed, so the empty part after the last one has to be
  // dropped before counting.
  const QStringList first = report::textDump(d, 0).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  EXPECT_EQ(first.size(), 52);  // 54 fit; the break comes with 2 left
  EXPECT_EQ(first.last(), QStringLiteral("řádek 52"));
  EXPECT_TRUE(report::textDump(d, 1).startsWith(QStringLiteral("pokračování\nřádek 53\n")));
  EXPECT_EQ(c.pageNumber(), 1) << "take() starts a new document";
}

TEST_F(CanvasTest, ANewLineMovesByTheTallestFontOfTheLine) {
  Canvas c;
  c.setFont(QStringLiteral("Arial CE"), 16);
  c.printLeft(QStringLiteral("Titulek"), 1.0);
  // The smaller font is chosen after the title is printed, so the step down must come from what
  // stands on the line and not from the current font.
  c.setFont(QStringLiteral("Arial CE"), 12);
  c.newLine();
  EXPECT_DOUBLE_EQ(c.y(), 1.0 + report::lineHeightOf(16));
  c.newLine();  // nothing printed: the current font's height
  EXPECT_DOUBLE_EQ(c.y(), 1.0 + report::lineHeightOf(16) + report::lineHeightOf(12));
  c.setFont(QStringLiteral("Arial CE"), 0);  // no zero line height
  EXPECT_GT(c.lineHeight(), 0);
  EXPECT_GE(c.linesLeft(), 0);
}

// In the dump a number in braces before the text is its left edge, one after it the right edge,
// and c marks a centre; asterisks enclose bold text.
TEST_F(CanvasTest, DumpOfPositionedTextFooterImagesAndPages) {
  Canvas c;
  c.setFont(QStringLiteral("Arial CE"), 16);
  // Nothing has been printed yet, so this gives the empty line at the head of the first page.
  c.newLine();
  c.setBold(true);
  c.printLeft(QStringLiteral("Doklad"), 1.0);
  c.setBold(false);
  c.printRight(QStringLiteral("vpravo"), 20.0);
  c.newLine();
  c.printCenter(QStringLiteral("střed"), 10.5);
  // The first of the three ends the centred line; the other two make the empty lines in the dump.
  c.newLines(3);
  c.printFooter(QStringLiteral("Strana 1"));
  QImage logo(20, 10, QImage::Format_RGB32);
  logo.fill(Qt::red);
  // Drawn after the footer, yet the dump lists the image and the line ahead of the footer's text,
  // so its order is not simply the order of the calls.
  c.stretchImage(QRectF(1.0, 1.0, 11.0, 1.0), logo);
  c.setPen(Qt::black, 0.05);
  c.drawLine(1.0, 28.0, 20.0, 28.0);
  c.newPage();
  c.println(QStringLiteral("druhá"));
  c.newLines(5);  // trailing empty lines are not shown
  const report::Document d = c.take();
  EXPECT_EQ(report::textDump(d), QString::fromUtf8("=== page 1 ===\n"
                                                   "\n"
                                                   "{1.0}*Doklad*vpravo{20.0}\n"
                                                   "{c10.5}střed\n"
                                                   "\n"
                                                   "\n"
                                                   "{image 1.0,1.0 11.0x1.0}{line 1.0,28.0-20.0,28.0}\n"
                                                   "Strana 1\n"
                                                   "=== page 2 ===\n"
                                                   "druhá\n"));
  EXPECT_EQ(d.images.size(), 1u);
  EXPECT_DOUBLE_EQ(d.pens.back().width, 0.05);
}

// Six font changes must leave two entries. Choosing Arial CE and then its character set passes
// through a spec with character set 1 that nothing is printed in, and that one must not be
// recorded.
TEST_F(CanvasTest, FontsAreRecordedOncePerSpec) {
  Canvas c;
  for (int i = 0; i < 3; ++i) {
    c.setFont(QStringLiteral("Arial CE"), 12);
    c.setCharset(238);
    c.println(QStringLiteral("a"));
    c.setFont(QStringLiteral("Times New Roman CE"), 8);
    c.println(QStringLiteral("b"));
  }
  const report::Document d = c.take();
  ASSERT_EQ(d.fonts.size(), 2u);
  EXPECT_EQ(d.fonts[0].charset, 238);
  EXPECT_EQ(d.fonts[1].charset, 1) << "setting a font resets the character set";
}

// Covers the two tops a page can have: the margin, and the top of the page section that
// setTopOfPage() fixes below a title printed once.
TEST_F(CanvasTest, MarginsBeforeDrawingMoveTheCursorToTheNewTop) {
  Canvas c;
  c.setMargins(1.0, 2.0, 1.0, 2.0);
  EXPECT_DOUBLE_EQ(c.y(), 2.0);
  c.setFont(QStringLiteral("ArialCE"), 13);
  c.println(QStringLiteral("Titulek"));
  // Called after the title, so the cursor's present height becomes the start for later pages and
  // for home(); calling it earlier would let them begin at the title's height.
  c.setTopOfPage();
  const double top = c.y();
  c.println(QStringLiteral("x"));
  c.newPage();
  EXPECT_DOUBLE_EQ(c.y(), top) << "new pages start at the top of the page section";
  c.println(QStringLiteral("y"));
  // Goes back on the second page, after a line was printed there, and has to reset the line count
  // along with the height.
  c.home();
  EXPECT_DOUBLE_EQ(c.y(), top);
  EXPECT_EQ(c.line(), 0);
}

}  // namespace
