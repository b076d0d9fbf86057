/*
 * Feeds typed number texts to Cislo::cti and Cislo::ctiCele together with a NumberRule, and checks
 * either the number that comes back or the exact Czech reason for the refusal. One table carries
 * most of the cases, and its loop also checks that a refused text leaves the caller's variable
 * alone. Two smaller tests show that the separator set in text::Format has no effect on reading,
 * and that ctiCele turns decimals away.
 */
#include "platform/text/cislo.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/text/format.h"

using text::Cislo;
using text::NumberRule;

namespace {

// ok decides which of the last two fields the loop compares, so the 0 in a refused row and the
// empty reason in an accepted one are only fillers.
struct Pripad {
  const char* text;
  NumberRule rule;
  bool ok;
  double value;        // when ok
  const char* reason;  // when refused
};

const NumberRule kLibovolne = NumberRule::any();
// Whole numbers from 0 up: the table takes 3,00 as 3, but refuses 2,5, -0 and 1000000000.
const NumberRule kKusy = NumberRule::pieces();
const NumberRule kCena = NumberRule::notNegative().withDecimals(2);
const NumberRule kProcento = NumberRule::percent(-100, 100);

// Thousands groups must be complete: 1 234,50 and 1234,5 are read, while 12 34 and 1234 567 are
// refused. A huge but plain number is told that it is too large, while 1e5 is told that it is no
// valid number.
TEST(CisloTest, ReadsPlainNumbersAndRefusesEveryOtherForm) {
  const Pripad cases[] = {
      {"1 234,50", kLibovolne, true, 1234.5, ""},
      {"1234.5", kLibovolne, true, 1234.5, ""},
      {"1234,5", kLibovolne, true, 1234.5, ""},
      {"  12  ", kLibovolne, true, 12, ""},
      {"1\u00A0234\u00A0567,25", kLibovolne, true, 1234567.25, ""},
      {"999 999 999 999", kLibovolne, true, 999999999999.0, ""},
      {",5", kLibovolne, true, 0.5, ""},
      {"5,", kLibovolne, true, 5, ""},
      {"+7", kKusy, true, 7, ""},
      {"-12,5", kLibovolne, true, -12.5, ""},
      {"-0", kLibovolne, true, 0, ""},
      {"007", kKusy, true, 7, ""},
      {"3,00", kKusy, true, 3, ""},
      {"12,50", kCena, true, 12.5, ""},
      {"100", kProcento, true, 100, ""},
      {"-100", kProcento, true, -100, ""},
      // Not plain numbers.
      {"1e5", kLibovolne, false, 0, "„1e5“ není platné číslo"},
      {"1E5", kLibovolne, false, 0, "„1E5“ není platné číslo"},
      {"1,5E3", kLibovolne, false, 0, "„1,5E3“ není platné číslo"},
      {"inf", kLibovolne, false, 0, "„inf“ není platné číslo"},
      {"-INF", kLibovolne, false, 0, "„-INF“ není platné číslo"},
      {"NaN", kLibovolne, false, 0, "„NaN“ není platné číslo"},
      {"0x1A", kLibovolne, false, 0, "„0x1A“ není platné číslo"},
      {"1,2,3", kLibovolne, false, 0, "„1,2,3“ není platné číslo"},
      {"1.234,5", kLibovolne, false, 0, "„1.234,5“ není platné číslo"},
      {"12 34", kLibovolne, false, 0, "„12 34“ není platné číslo"},
      {"1234 567", kLibovolne, false, 0, "„1234 567“ není platné číslo"},
      {"1 234 5", kLibovolne, false, 0, "„1 234 5“ není platné číslo"},
      {"1  234", kLibovolne, false, 0, "„1  234“ není platné číslo"},
      {"1 234, 5", kLibovolne, false, 0, "„1 234, 5“ není platné číslo"},
      {"--5", kLibovolne, false, 0, "„--5“ není platné číslo"},
      {"5-", kLibovolne, false, 0, "„5-“ není platné číslo"},
      {"-", kLibovolne, false, 0, "„-“ není platné číslo"},
      {",", kLibovolne, false, 0, "„,“ není platné číslo"},
      {"12 Kč", kLibovolne, false, 0, "„12 Kč“ není platné číslo"},
      {"", kLibovolne, false, 0, "Číslo není zadáno"},
      {"   ", kLibovolne, false, 0, "Číslo není zadáno"},
      // The field's bounds.
      {"-0", kKusy, false, 0, "Číslo musí být nejméně 0"},
      {"-1", kCena, false, 0, "Číslo musí být nejméně 0"},
      {"2,5", kKusy, false, 0, "Číslo musí být celé"},
      {"12,345", kCena, false, 0, "Číslo smí mít nejvýše 2 desetinná místa"},
      {"1,25", NumberRule::any().withDecimals(1), false, 0, "Číslo smí mít nejvýše 1 desetinné místo"},
      {"100,5", kProcento, false, 0, "Číslo smí být nejvýše 100"},
      {"-100,5", kProcento, false, 0, "Číslo musí být nejméně -100"},
      {"1 000 000 000 000", kLibovolne, false, 0, "Číslo smí být nejvýše 999 999 999 999"},
      {"-1000000000000", kLibovolne, false, 0, "Číslo musí být nejméně -999 999 999 999"},
      {"1000000000", kKusy, false, 0, "Číslo smí být nejvýše 999 999 999"},
      {"100000000000000000000000000000000000000000000000000", kLibovolne, false, 0,
       "Číslo smí být nejvýše 999 999 999 999"},
      {"0", NumberRule::pieces().withMin(1), false, 0, "Číslo musí být nejméně 1"},
  };
  for (const Pripad& c : cases) {
    SCOPED_TRACE(c.text);
    // No row expects -42, so finding it after a refusal shows that cti wrote nothing there.
    double v = -42;
    QString why;
    const bool ok = Cislo::cti(QString::fromUtf8(c.text), c.rule, &v, &why);
    // ASSERT leaves the whole test at the first wrong verdict, so the rows after it are not run.
    ASSERT_EQ(ok, c.ok) << why.toStdString();
    if (ok) {
      EXPECT_EQ(v, c.value);
      if (v == 0) {
        // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign bit has to be looked at separately.
        EXPECT_FALSE(std::signbit(v));  // no negative zero
      }
    } else {
      EXPECT_EQ(why, QString::fromUtf8(c.reason));
      EXPECT_EQ(v, -42);  // nothing given back
    }
  }
}

TEST(CisloTest, ReadsTheSameWhateverSeparatorTheRunShows) {
  // The login's version check runs with "." as the run's separator.
  text::Format::setDecimalSeparator(QLatin1Char('.'));
  double v = 0;
  EXPECT_TRUE(Cislo::cti(QStringLiteral("2,5"), NumberRule::any(), &v));
  EXPECT_EQ(v, 2.5);
  EXPECT_TRUE(Cislo::cti(QStringLiteral("2.5"), NumberRule::any(), &v));
  EXPECT_EQ(v, 2.5);
  // Puts the separator back for the tests that follow; the checks above are EXPECTs, so a failure
  // among them still gets here.
  text::Format::resetToDefault();
}

TEST(CisloTest, WholeNumbersRefuseDecimals) {
  qint64 n = 0;
  QString why;
  // The rule is notNegative(), not pieces(), yet 14,5 below is refused with the same whole-number
  // reason that cti gives under kKusy.
  EXPECT_TRUE(Cislo::ctiCele(QStringLiteral("1 500"), NumberRule::notNegative(), &n, &why));
  EXPECT_EQ(n, 1500);
  EXPECT_FALSE(Cislo::ctiCele(QStringLiteral("14,5"), NumberRule::notNegative(), &n, &why));
  EXPECT_EQ(why, QString::fromUtf8("Číslo musí být celé"));
}

}  // namespace
