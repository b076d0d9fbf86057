// Completion of partly typed dates and times from a base moment.
#include <gtest/gtest.h>

#include <tuple>

#include "controls/dopln.h"

namespace {

// The result column is compared on refusal too: a row with ok false expects the string to come
// back emptied, not left as typed.
struct Case {
  const char* typed;
  const char* result;
  bool ok;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// A failing row is then named by its typed text instead of a dump of bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

// Midnight makes the time parts taken from the base come out as zeros, so "8" completes to
// "8:00:00".
const QDateTime kBase(QDate(2026, 12, 14), QTime(0, 0, 0));

// A date completes from the base day, a time from midnight.
using Doplneni = bool (*)(QString&, const QDateTime&);
// The function is itself a parameter, so one test body serves dates and times. Combine pairs it
// with each row of its table.
class Completes : public ::testing::TestWithParam<std::tuple<Doplneni, Case>> {};

TEST_P(Completes, FromTheBaseMoment) {
  const auto& [dopln, c] = GetParam();
  QString t = QString::fromUtf8(c.typed);
  // The call rewrites t in place, so the text is compared only after it, in the next check.
  EXPECT_EQ(dopln(t, kBase), c.ok) << c.typed;
  EXPECT_EQ(t, QString::fromUtf8(c.result)) << c.typed;
}

// Typed parts keep their digits, so "5" stays "5" and "05" stays "05". A leading separator yields
// the whole base date and drops the rest, as ".7.1" shows. "05.03.202612" has 12 characters and
// loses the last two. Empty or blank text succeeds unchanged, while an empty part between
// separators, as in "5..3", fails.
INSTANTIATE_TEST_SUITE_P(
    Datum, Completes,
    ::testing::Combine(::testing::Values(&DoplnDatum), ::testing::Values(
        Case{"5", "5.12.2026", true}, Case{"05", "05.12.2026", true},
        Case{" 5 ", "5.12.2026", true}, Case{"5.", "5.12.2026", true},
        Case{"5,3", "5.3.2026", true}, Case{"5-3-", "5.3.2026", true},
        Case{"5/3", "5.3.2026", true}, Case{"5*3?2026", "5.3.2026", true},
        Case{"5.3.27", "5.3.27", true}, Case{"140327", "14.03.27", true},
        // six characters are split without a further check
        Case{"abcdef", "ab.cd.ef", true}, Case{".", "14.12.2026", true},
        Case{"+", "14.12.2026", true}, Case{".7.1", "14.12.2026", true},
        // longer than 8: cut to 10 characters first
        Case{"05.03.202612", "05.03.2026", true}, Case{"5.3.2026.", "5.3.2026.", true},
        Case{"", "", true}, Case{"   ", "   ", true},
        Case{"5..3", "", false}, Case{"5.-", "", false}, Case{"123", "", false},
        Case{"1234567", "", false}, Case{"5a", "", false}, Case{"a.", "", false},
        Case{"5.x", "", false}, Case{"5.3.x", "", false}, Case{"x.3.", "", false})));

// Six digits split in pairs, so "083015" becomes "08:30:15", but three digits have no such reading
// and fail. A single trailing separator is accepted, a doubled one is not.
INSTANTIATE_TEST_SUITE_P(
    Cas, Completes,
    ::testing::Combine(::testing::Values(&DoplnCas),
                       ::testing::Values(Case{"8", "8:00:00", true}, Case{"8:30", "8:30:00", true},
                                         Case{"8.30", "8:30:00", true}, Case{"8:", "8:00:00", true},
                                         Case{"8:30:15", "8:30:15", true},
                                         Case{"8,30,", "8:30:00", true},
                                         Case{"083015", "08:30:15", true},
                                         Case{":", "00:00:00", true}, Case{"8::", "", false},
                                         Case{"830", "", false}, Case{"8h", "", false})));


TEST(DoplnCas, TakesMinutesAndSecondsOfTheBaseMoment) {
  // Three distinct non-zero parts show which of them come from the base: "8" borrows 05 and 33,
  // "8:30" only 33.
  const QDateTime base(QDate(2026, 12, 14), QTime(14, 5, 33));
  const std::pair<const char*, const char*> cases[] = {
      {"8", "8:05:33"}, {"8:30", "8:30:33"}, {"8:30:", "8:30:33"}, {".", "14:05:33"}};
  for (const auto& [typed, result] : cases) {
    QString t = QString::fromLatin1(typed);
    EXPECT_TRUE(DoplnCas(t, base)) << typed;
    EXPECT_EQ(t, QString::fromLatin1(result)) << typed;
  }
}

TEST(DoplnDatum, TakesTheBaseMomentsDateOnly) {
  QString t = QStringLiteral("3.");
  // The last second of a month's last day would expose a rollover into February. The borrowed
  // month is padded to two digits, the typed day is not, hence "3.01.2027".
  EXPECT_TRUE(DoplnDatum(t, QDateTime(QDate(2027, 1, 31), QTime(23, 59, 59))));
  EXPECT_EQ(t, QStringLiteral("3.01.2027"));
}

TEST(ParseTime, AcceptsHoursMinutesAndSeconds) {
  // An invalid QTime() marks a row that must be refused, so no separate flag is needed. Hours and
  // minutes are both required, and 24:00 is out of range.
  const std::pair<const char*, QTime> cases[] = {
      {"8:30", QTime(8, 30)}, {"08:30:15", QTime(8, 30, 15)}, {" 23:59:59 ", QTime(23, 59, 59)},
      {"24:00", QTime()},     {"8:60", QTime()},              {"8", QTime()},
      {"8:3x", QTime()},      {"8:30:15:1", QTime()}};
  for (const auto& [text, want] : cases) {
    bool ok = false;
    const QTime got = controls::parseTime(QString::fromLatin1(text), &ok);
    EXPECT_EQ(ok, want.isValid()) << text;
    // Invalid QTime values compare equal, so this also proves that a refused text returns an
    // invalid time.
    EXPECT_EQ(got, want) << text;
  }
}

}  // namespace
