/*
 * Checks four ways of rounding a double to a number of decimals, and writeHalfAway, which writes
 * the rounded amount as text. The four parameterized suites share the Case type and compare with
 * an exact double. The written form is checked first against fixed texts, then against snprintf
 * applied to the result of roundHalfAway, so those later tests rely on roundHalfAway being right.
 * The last one also holds text::fixedPoint to the same digits.
 */
#include "platform/text/rounding.h"

#include "platform/text/printf.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Case {
  double value;
  // May be negative, which rounds left of the point: 125 to -1 gives 130.
  int decimals;
  double expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// without it a failing case would print as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.value << " to " << c.decimals << " -> " << c.expected;
}

class HalfAway : public ::testing::TestWithParam<Case> {};
TEST_P(HalfAway, Rounds) {
  const Case c = GetParam();
  EXPECT_EQ(text::roundHalfAway(c.value, c.decimals), c.expected);
}
// 2.675 and 1.005 are stored just below the half and still have to go up, so the rule follows the
// decimal number as written and not the binary one. A near miss such as 2.4999 stays down.
INSTANTIATE_TEST_SUITE_P(Table, HalfAway,
                         ::testing::Values(Case{2.675, 2, 2.68}, Case{1.005, 2, 1.01},
                                           Case{1.115, 2, 1.12}, Case{0.285, 2, 0.29},
                                           Case{-2.675, 2, -2.68}, Case{-1.005, 2, -1.01},
                                           Case{2.5, 0, 3}, Case{-2.5, 0, -3},
                                           Case{3.5, 0, 4}, Case{2.4999, 0, 2},
                                           Case{0.125, 2, 0.13}, Case{9.995, 2, 10.0},
                                           Case{99.5, 0, 100}, Case{1.23, 5, 1.23},
                                           Case{125, -1, 130}, Case{-0.004, 2, 0.0},
                                           Case{1234567.125, 2, 1234567.13},
                                           Case{0.0005, 3, 0.001}, Case{0.0, 2, 0.0},
                                           Case{1000.005, 2, 1000.01},
                                           Case{1000.004, 2, 1000.0},
                                           Case{-1000.005, 2, -1000.01}));

class HalfEven : public ::testing::TestWithParam<Case> {};
TEST_P(HalfEven, Rounds) {
  const Case c = GetParam();
  EXPECT_EQ(text::roundHalfEven(c.value, c.decimals), c.expected);
}
// A tie goes to the even last digit: 2.665 gives 2.66, but 2.675 gives 2.68. 2.6651 is past the
// tie and goes up to 2.67.
INSTANTIATE_TEST_SUITE_P(Table, HalfEven,
                         ::testing::Values(Case{2.5, 0, 2}, Case{3.5, 0, 4}, Case{-2.5, 0, -2},
                                           Case{-3.5, 0, -4}, Case{0.125, 2, 0.12},
                                           Case{0.135, 2, 0.14}, Case{2.675, 2, 2.68},
                                           Case{2.665, 2, 2.66}, Case{2.6651, 2, 2.67},
                                           Case{1.5, 0, 2}, Case{0.5, 0, 0}));

class Up : public ::testing::TestWithParam<Case> {};
TEST_P(Up, Rounds) {
  const Case c = GetParam();
  EXPECT_EQ(text::roundUp(c.value, c.decimals), c.expected);
}
// Up means towards positive infinity, not away from zero: -1.15 gives -1.1. A value already at its
// decimals must stay, such as 1.1 to one place.
INSTANTIATE_TEST_SUITE_P(Table, Up,
                         ::testing::Values(Case{1.1, 1, 1.1}, Case{1.11, 1, 1.2},
                                           Case{2.34, 1, 2.4}, Case{7.2, 0, 8},
                                           Case{7.0, 0, 7}, Case{0.29, 2, 0.29},
                                           Case{0.001, 2, 0.01}, Case{-1.15, 1, -1.1},
                                           Case{-0.5, 0, 0.0}, Case{9.91, 1, 10.0},
                                           Case{4.35, 1, 4.4}));

class Down : public ::testing::TestWithParam<Case> {};
TEST_P(Down, Rounds) {
  const Case c = GetParam();
  EXPECT_EQ(text::roundDown(c.value, c.decimals), c.expected);
}
// Down goes towards negative infinity, so -1.11 gives -1.2. 0.29 times 100 is 28.999999999999996
// in binary, and a plain floor of that would give 0.28.
INSTANTIATE_TEST_SUITE_P(Table, Down,
                         ::testing::Values(Case{1.19, 1, 1.1}, Case{1.1, 1, 1.1},
                                           Case{-1.11, 1, -1.2}, Case{0.29, 2, 0.29}));

TEST(Rounding, ResultIsNotNegativeZero) {
  // Comparing with 0.0 would not do, as -0.0 is equal to it.
  EXPECT_FALSE(std::signbit(text::roundHalfAway(-0.001, 2)));
  EXPECT_FALSE(std::signbit(text::roundUp(-0.3, 0)));
}

TEST(Rounding, SumsOfAmountsRoundAsWritten) {
  // 0.1 + 0.2 is 0.30000000000000004 in binary; upward it stays 0.3.
  EXPECT_EQ(text::roundUp(0.1 + 0.2, 1), 0.3);
  EXPECT_EQ(text::roundDown(0.7 - 0.4, 1), 0.3);  // 0.29999999999999993
  // 2.675 * 3 is 8.024999999999999 in binary, shown as 8.025
  EXPECT_EQ(text::roundHalfAway(2.675 * 3, 2), 8.03);
  EXPECT_EQ(text::roundUp(0.30000001, 1), 0.4);  // a real excess is rounded up
  EXPECT_EQ(text::roundHalfAway(0.1 + 0.2, 2), 0.3);
  // 1.15 * 100 computed naively would round to 114.99999999999999
  EXPECT_EQ(text::roundHalfAway(1.15, 1), 1.2);
  EXPECT_EQ(text::roundHalfAway(8.345, 2), 8.35);
}

// The written form of an amount rounded half away from zero, as the
// accounting records and exports carry it.
TEST(Rounding, WrittenAmountsAreTheRoundedValuesDigits) {
  struct W {
    double value;
    int decimals;
    const char* text;
  };
  // A minus survives only if a digit other than zero does: -0.005 gives -0.01, but -0.001 gives
  // 0.00. Carrying can lengthen the whole part, as when 999999999999.996 becomes 1000000000000.00.
  const W cases[] = {{2.675, 2, "2.68"},         {1.005, 2, "1.01"},       {-2.5, 0, "-3"},
                     {-0.001, 2, "0.00"},        {-0.0, 2, "0.00"},        {0.0, 0, "0"},
                     {0.005, 2, "0.01"},         {-0.005, 2, "-0.01"},     {2.675 * 3, 2, "8.03"},
                     {999999999999.996, 2, "1000000000000.00"},            {12.5, 1, "12.5"},
                     {1e13 + 0.125, 2, "10000000000000.12"},               {0.05, 3, "0.050"},
                     {123456.785, 2, "123456.79"}, {-99.995, 2, "-100.00"}, {7, 2, "7.00"}};
  for (const W& c : cases) {
    char b[text::kWriteRoom];
    const int n = text::writeHalfAway(c.value, c.decimals, b);
    // The returned length bounds the string, so the check does not rely on a closing zero in the
    // buffer.
    EXPECT_EQ(std::string(b, size_t(n)), c.text) << c.value << " to " << c.decimals;
  }
}

// Values that are whole numbers of their last decimal (0.5, 12.25, -3.125,
// the halves of a money field) written to as many decimals as a display
// format may ask for, and the values just beside them: the form is the
// one printf gives of the rounded value.
TEST(Rounding, WrittenValuesExactToTheirDecimalsAgreeWithPrintf) {
  const double values[] = {0.5,     -0.5,    12.25, -3.125, 0.1,      -0.1,  1.005, 2.675,
                           1e-6,    -1e-6,   0.3,   1e11 + 0.5, 999999999999.5, 0.125, 7.75,
                           0.1 + 0.2, 1.0 / 3, 5e-16, -5e-16};
  for (double v : values) {
    // nextafter gives the very next double above and below, so each value is also tried one step
    // to either side.
    for (double w : {v, std::nextafter(v, 1e300), std::nextafter(v, -1e300)}) {
      for (int d = 0; d <= 15; ++d) {
        const double r = text::roundHalfAway(w, d);
        char want[text::kWriteRoom], got[text::kWriteRoom];
        // r == 0 holds for -0.0 too, so printf gets a plain zero and writes no minus.
        const int n = std::snprintf(want, sizeof want, "%.*f", d, r == 0 ? 0.0 : r);
        const int g = text::writeHalfAway(w, d, got);
        EXPECT_EQ(std::string(got, size_t(g)), std::string(want, size_t(n))) << w << " to " << d;
      }
    }
  }
}

// Whatever the value, the written form is the one printf gives of the rounded
// value (sums, shares, VAT of cents; tiny and huge magnitudes).
TEST(Rounding, WrittenAmountsAgreeWithPrintfOfTheRoundedValue) {
  // A fixed seed gives the same numbers in each run, so a failure can be repeated. It must not be
  // 0, as shifts and xors would then yield only zeros.
  unsigned long long x = 88172645463325252ULL;
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
  };
  int differences = 0;
  // The count is looked at once per round, so a round may go past five before the loop stops. A
  // full run compares 100000 x 5 x 4 = 2000000 amounts.
  for (int i = 0; i < 100000 && differences < 5; ++i) {
    // Whole cents from -10000000000 to 9999999999, divided by 100. The cast to signed comes before
    // the subtraction, which would otherwise wrap around below zero.
    const double cents = double(static_cast<long long>(next() % 20000000000ULL) - 10000000000LL) / 100;
    // The power of ten runs from -12 to 11.
    const double wide = cents * std::pow(10.0, int(next() % 24) - 12);
    for (double v : {cents, cents * 1.21, cents / 3, cents * 0.15 + 0.005, wide}) {
      for (int d = 0; d <= 3; ++d) {
        const double r = text::roundHalfAway(v, d);
        char want[text::kWriteRoom], got[text::kWriteRoom];
        const int w = std::snprintf(want, sizeof want, "%.*f", d, r == 0 ? 0.0 : r);
        const int g = text::writeHalfAway(v, d, got);
        // Lengths are compared first, so memcmp runs only when both texts have w characters.
        if (w != g || std::memcmp(want, got, size_t(w)) != 0) {
          ++differences;
          ADD_FAILURE() << v << " to " << d << ": " << want << " written as " << std::string(got, size_t(g));
        }
        // The files' form of a number of fixed decimals is the same text.
        const QString file = text::fixedPoint(v, d);
        if (file != QLatin1String(got, g)) {
          ++differences;
          ADD_FAILURE() << v << " to " << d << ": the file's form " << file.toStdString() << ", written "
                        << std::string(got, size_t(g));
        }
      }
    }
  }
}

}  // namespace
