/*
 * Checks printfNumber, which puts one double into a printf-style layout, and the shorter forms
 * fixedWidth and general. Their output takes the decimal separator set in text::Format, so each
 * test sets it first and the fixture undoes it. The last test compares the short forms with Format
 * and roundHalfAway instead of with fixed texts.
 */
#include "platform/text/printf.h"

#include <gtest/gtest.h>

#include "tests/support/qtprint.h"

#include "platform/text/format.h"
#include "platform/text/rounding.h"

namespace {

class PrintfTest : public ::testing::Test {
 protected:
  void TearDown() override { text::Format::resetToLocale(); }
};

TEST_F(PrintfTest, FormsOfTheLayouts) {
  // The value stays a double even for %d, which rounds it: 42.6 gives 43 and -2.5 gives -3. With
  // %08.2f the zeros go between the minus and the digits, and the sign counts towards the width. A
  // layout without a conversion comes back unchanged.
  struct Case {
    char sep;
    const char* spec;
    double value;
    const char* expected;
  } cases[] = {
      {',', "%8.2f", 1234.5, " 1234,50"},
      {',', "%8.3f", 12.5, "  12,500"},
      {',', "%12.3f", 0, "       0,000"},
      {',', "%10.4f", 2.5, "    2,5000"},
      {',', "%8.2f", 2.675, "    2,68"},     // as shown, not as stored
      {',', "%8.2f", 1.005, "    1,01"},
      {',', "%8.2f", -2.675, "   -2,68"},   // half away from zero
      {',', "%8.2f", -0.001, "    0,00"},   // no "-0,00"
      {',', "%8.2f", 123456789.5, "123456789,50"},  // wider than the width: not cut
      {',', "%.2f", 7, "7,00"},
      {',', "%-8.2f", 1, "1,00    "},
      {',', "%08.2f", -1.5, "-0001,50"},
      {',', "%+.1f", 1.25, "+1,3"},
      {',', "%5d", 42.6, "   43"},
      {',', "%d", -2.5, "-3"},
      {',', "%g", 0.5, "0,5"},
      {',', "%g", 2, "2"},
      {',', "%f", 1, "1,000000"},
      {',', "Kč %8.2f/den", 1, "Kč     1,00/den"},
      {',', "100%% %.0f", 3, "100% 3"},
      {',', "bez čísla", 3, "bez čísla"},
      {'.', "%8.3f", 12.5, "  12.500"},
      {'.', "%g", 1234567.25, "1234567.25"},  // no thousands separator
  };
  for (const Case& c : cases) {
    text::Format::setDecimalSeparator(QLatin1Char(c.sep));
    EXPECT_EQ(text::printfNumber(c.spec, c.value), QString::fromUtf8(c.expected))
        << c.spec << " " << c.value;
  }
}

TEST_F(PrintfTest, FixedWidthAndGeneral) {
  text::Format::setDecimalSeparator(QLatin1Char(','));
  EXPECT_EQ(text::fixedWidth(1.5, 8, 2), QStringLiteral("    1,50"));
  EXPECT_EQ(text::fixedWidth(-12.3456, 12, 3), QStringLiteral("     -12,346"));
  EXPECT_EQ(text::general(2.0), QStringLiteral("2"));
  EXPECT_EQ(text::general(0.1 + 0.2), QStringLiteral("0,3"));
  EXPECT_EQ(text::general(-1.25), QStringLiteral("-1,25"));
}

}  // namespace

namespace {

// The quick forms agree with the formatting service and the rounding
// helpers on values that test their edges.
TEST_F(PrintfTest, AgreesWithTheFormattingService) {
  text::Format::setDecimalSeparator(QLatin1Char(','));
  const double values[] = {0,        0.5,     1,          2.675,       1.005,   0.045,  0.0049999,
                           9.995,    99.995,  999999.995, 1e-6,        1.5e-6,  0.00001, 123456789012345.0,
                           1e15,     1e20,    -1e20,      0.1 + 0.2,   -0.5,    -2.5,   1234567.125,
                           1.0 / 3,  2.0 / 3, 1e-300,     4503599627370497.0, 7.5, 12.5, 0.000123456};
  for (double v : values) {
    // Both signs are tried, since half away from zero has to mirror: 2.5 goes to 3 and -2.5 to -3.
    for (double x : {v, -v}) {
      EXPECT_EQ(text::general(x), text::Format::floatToStr(x)) << x;
      // Width 0 means no padding. Format::fixed gets an already rounded value, so fixedWidth has
      // to do the same rounding by itself to match.
      for (int d : {0, 1, 2, 3, 4})
        EXPECT_EQ(text::fixedWidth(x, 0, d), text::Format::fixed(text::roundHalfAway(x, d), d))
            << x << " " << d;
    }
  }
}

}  // namespace
