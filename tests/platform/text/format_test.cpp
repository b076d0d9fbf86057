/*
 * Checks how text::Format writes numbers and dates and reads them back, mostly with tables of
 * input and expected text. The separators are state shared between calls, so the fixture sets a
 * comma before each test and undoes the changes afterwards. The test of the defaults runs outside
 * the fixture and restores the separator and the default QLocale itself. Dates also depend on
 * text::Clock, which one test fixes to get a known current year.
 */
#include "platform/text/format.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "platform/text/clock.h"

using text::Format;

namespace {

class FormatTest : public ::testing::Test {
 protected:
  void SetUp() override { Format::setDecimalSeparator(QLatin1Char(',')); }
  // The separators and the clock outlive a test, so a changed one would otherwise leak into the
  // next test in the same process.
  void TearDown() override {
    Format::resetToLocale();
    text::Clock::reset();
  }
};

TEST_F(FormatTest, DisplayFormats) {
  // Halves round as the decimal number reads: 2.675 is stored slightly below the half, yet gives
  // 2,68. A value that rounds to zero loses its minus, so -0.001 gives 0,00. A # before the point
  // drops the zero (0.5 gives ,5), quoted text is copied, and a second section after the semicolon
  // replaces the minus, here with parentheses.
  struct {
    double value;
    const char* pattern;
    const char* expected;
  } cases[] = {
      {1234567.891, "#,##0.00", "1 234 567,89"},
      {0, "#,##0.00", "0,00"},
      {0.5, "#,##0.00", "0,50"},
      {-1234.5, "#,##0.00", "-1 234,50"},
      {2.675, "#,##0.00", "2,68"},
      {1.005, "#,##0.00", "1,01"},
      {999.9999, "#,##0.000", "1 000,000"},
      {12.3456, "#,##0.000", "12,346"},
      {-0.001, "#,##0.00", "0,00"},
      {123, "0", "123"},
      {1.5, "0.##", "1,5"},
      {1.0, "0.##", "1"},
      {0.5, "#.##", ",5"},
      {5, "0.00' Kč'", "5,00 Kč"},
      {-5, "0.00;(0.00)", "(5,00)"},
      {100, "000000", "000100"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Format::formatFloat(c.value, QString::fromUtf8(c.pattern)),
              QString::fromUtf8(c.expected))
        << c.value << " " << c.pattern;
  EXPECT_EQ(Format::money(1500), QStringLiteral("1 500,00"));
  EXPECT_EQ(Format::quantity3(2.5), QStringLiteral("2,500"));
  EXPECT_EQ(Format::fixed(2.5, 2), QStringLiteral("2,50"));
}

// The decimals a display format always shows decide how its field is
// printed, filed and exported; varying decimals mean the general form.
TEST_F(FormatTest, FixedDecimalsOfADisplayFormat) {
  // A # after the point makes the number of decimals vary and gives -1, as does an empty pattern.
  // Quoted text and a section for negatives do not disturb the 2 of 0.00.
  struct {
    const char* pattern;
    int decimals;
  } cases[] = {{"#,##0.00", 2}, {"#,##0.000", 3}, {"0", 0},       {"#,##0", 0},
               {"#,##0.###", -1}, {"0.0#", -1},     {"", -1},       {"0.00' Kč'", 2},
               {"0.00;(0.00)", 2}};
  for (const auto& c : cases)
    EXPECT_EQ(Format::fixedDecimals(QString::fromUtf8(c.pattern)), c.decimals) << c.pattern;
}

TEST(FormatDefaults, CzechFormsWhateverTheSystemLocale) {
  // The suite runs under the C locale; an English default changes nothing.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  Format::resetToDefault();
  EXPECT_EQ(Format::decimalSeparator(), QLatin1Char(','));
  EXPECT_EQ(Format::thousandSeparator(), QLatin1Char(' '));
  struct {
    double value;
    const char* pattern;
    const char* expected;
  } cases[] = {
      {1234.5, Format::kMoney, "1 234,50"},
      {20, Format::kPieces, "20"},
      {2.5, Format::kPieces, "2,5"},
      {1234567, Format::kPieces, "1 234 567"},
      {-0.125, Format::kPieces, "-0,125"},
      {12.3456, Format::kQuantity3, "12,346"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Format::formatFloat(c.value, QString::fromLatin1(c.pattern)),
              QString::fromUtf8(c.expected))
        << c.value << " " << c.pattern;
  EXPECT_EQ(Format::floatToStr(0.5), QStringLiteral("0,5"));
  EXPECT_EQ(Format::strToFloatDef(QStringLiteral("2,5"), -1), 2.5);
  EXPECT_EQ(Format::formatDate(QDate(2026, 3, 5)), QStringLiteral("05.03.2026"));
  EXPECT_EQ(Format::pieces(20), QStringLiteral("20"));
  // The run's separator is still the one the login sets.
  Format::setDecimalSeparator(QLatin1Char('.'));
  EXPECT_EQ(Format::formatFloat(1234.5, QString::fromLatin1(Format::kMoney)),
            QStringLiteral("1,234.50"));
  Format::resetToDefault();
  QLocale::setDefault(before);
}

TEST_F(FormatTest, PointSeparatorGroupsWithComma) {
  Format::setDecimalSeparator(QLatin1Char('.'));
  // Only the decimal separator was set; the thousands separator changes with it, from a space to a
  // comma.
  EXPECT_EQ(Format::thousandSeparator(), QLatin1Char(','));
  EXPECT_EQ(Format::money(1234567.891), QStringLiteral("1,234,567.89"));
  EXPECT_EQ(Format::floatToStr(1.5), QStringLiteral("1.5"));
}

TEST_F(FormatTest, FloatToStrShortest) {
  // The text carries at most 15 significant digits: 0.1 + 0.2 becomes 0,3, and 999999999999999.9
  // rounds up to 1E15. The form also changes with size: 0.00001 is still written out, while 1.5e-6
  // and 1e20 get an exponent.
  struct {
    double value;
    const char* expected;
  } cases[] = {
      {1.5, "1,5"},         {2, "2"},           {0, "0"},
      {-2.25, "-2,25"},     {0.1 + 0.2, "0,3"}, {100, "100"},
      {0.00001, "0,00001"}, {1.5e-6, "1,5E-6"}, {1e20, "1E20"},
      {123456789012345.0, "123456789012345"},   {1.0 / 3, "0,333333333333333"},
      {19, "19"},           {999999999999999.9, "1E15"}, {-1.25e-300, "-1,25E-300"},
      {0.000099999999999999999, "0,0001"},      {5e-324, "4,94065645841247E-324"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Format::floatToStr(c.value), QString::fromLatin1(c.expected)) << c.value;
}

TEST_F(FormatTest, StrToFloatTakesTheRunSeparatorOnly) {
  // Stricter on the separator than Cislo::cti and looser on the form: with a comma set, 1.5 is
  // refused, but 1,5E3 is read as 1500. Thousands groups are refused, as is 1e999, which is too
  // large for a double.
  struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"1,5", true, 1.5},   {" 12 ", true, 12},    {"-0,25", true, -0.25},
      {"+3", true, 3},      {",5", true, 0.5},     {"2,", true, 2},
      {"1,5E3", true, 1500}, {"1.5", false, 0},   {"", false, 0},
      {"abc", false, 0},    {"1,5x", false, 0},   {"1 000", false, 0},
      {",", false, 0},      {"-", false, 0},      {"1e", false, 0},
      {"1e999", false, 0},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected verdict, so a call that leaves ok unwritten fails the
    // row.
    bool ok = !c.ok;
    const double v = Format::strToFloat(QString::fromLatin1(c.text), &ok);
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  EXPECT_EQ(Format::strToFloatDef(QStringLiteral("x"), 7.5), 7.5);
  Format::setDecimalSeparator(QLatin1Char('.'));
  EXPECT_EQ(Format::strToFloatDef(QStringLiteral("1.5"), -1), 1.5);
  EXPECT_EQ(Format::strToFloatDef(QStringLiteral("1,5"), -1), -1);
}

TEST_F(FormatTest, FloatTextRoundTrip) {
  // These values have at most 15 significant digits, so the text loses nothing and the exact
  // comparison holds.
  for (double v : {0.1, 1.5, 123.456, -98765.4321, 1e-3, 19.0})
    EXPECT_EQ(Format::strToFloat(Format::floatToStr(v)), v) << v;
}

TEST_F(FormatTest, StrToInt) {
  // In C++ -2147483648 is a minus applied to 2147483648, which does not fit a 32-bit int, so the
  // lowest int is written as a difference. One past the highest int is refused and gives 0 instead
  // of wrapping.
  struct {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
      {"12", true, 12},      {" -7 ", true, -7},      {"+5", true, 5},
      {"0012", true, 12},    {"", false, 0},          {"1,0", false, 0},
      {"12a", false, 0},     {"2147483648", false, 0}, {"-2147483648", true, -2147483647 - 1},
  };
  for (const auto& c : cases) {
    bool ok = !c.ok;
    EXPECT_EQ(Format::strToInt(QString::fromLatin1(c.text), &ok), c.value) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
  EXPECT_EQ(Format::strToIntDef(QStringLiteral("x"), 3), 3);
}

TEST_F(FormatTest, DateFormatAndParse) {
  EXPECT_EQ(Format::formatDate(QDate(2024, 3, 5)), QStringLiteral("05.03.2024"));
  EXPECT_EQ(Format::formatDate(QDate()), QString());
  EXPECT_EQ(Format::formatDateTime(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))),
            QStringLiteral("05.03.2024 07:08:09"));

  // A date without a year takes it from the clock, so 5.3 means 5 March 2025. Two-digit years fall
  // on both sides of the century: 74 is read as 2074 and 75 as 1975.
  text::Clock::setFixed(QDate(2025, 6, 15));
  struct {
    const char* text;
    QDate expected;
  } cases[] = {
      {"05.03.2024", QDate(2024, 3, 5)}, {"5.3.2024", QDate(2024, 3, 5)},
      {" 5. 3. 2024 ", QDate(2024, 3, 5)}, {"5.3", QDate(2025, 3, 5)},
      {"5.3.", QDate(2025, 3, 5)},       {"1.1.24", QDate(2024, 1, 1)},
      {"1.1.99", QDate(1999, 1, 1)},     {"1.1.74", QDate(2074, 1, 1)},
      {"1.1.75", QDate(1975, 1, 1)},     {"29.2.2024", QDate(2024, 2, 29)},
      {"29.2.2023", QDate()},            {"32.1.2024", QDate()},
      {"1.13.2024", QDate()},            {"", QDate()},
      {"5", QDate()},                    {"a.b.c", QDate()},
      {"1/2/2024", QDate()},             {"1.2.3.4", QDate()},
  };
  for (const auto& c : cases) {
    bool ok = false;
    EXPECT_EQ(Format::parseDate(QString::fromLatin1(c.text), &ok).toString(Qt::ISODate),
              c.expected.toString(Qt::ISODate))
        << c.text;
    EXPECT_EQ(ok, c.expected.isValid()) << c.text;
  }
}

}  // namespace
