/*
 * Checks that the clock can be fixed to a moment or a date and follows the system date again after
 * a reset.
 */
#include "platform/text/clock.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, FixedAndReset) {
  const QDateTime moment(QDate(2004, 4, 30), QTime(23, 59, 0));
  text::Clock::setFixed(moment);
  EXPECT_TRUE(text::Clock::isFixed());
  EXPECT_EQ(text::Clock::now(), moment);
  EXPECT_EQ(text::Clock::today(), QDate(2004, 4, 30));
  // A second setFixed replaces the first without a reset between them.
  text::Clock::setFixed(QDate(2010, 1, 2));
  EXPECT_EQ(text::Clock::today(), QDate(2010, 1, 2));
  text::Clock::reset();
  EXPECT_FALSE(text::Clock::isFixed());
  EXPECT_EQ(text::Clock::today(), QDate::currentDate());
}

}  // namespace
