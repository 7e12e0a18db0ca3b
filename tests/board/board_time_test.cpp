// Days, weeks and instants in UTC.

#include "board/board_time.h"

#include <gtest/gtest.h>

namespace {

TEST(BoardTimeTest, DaysWeeksAndInstantsAreUtc) {
  struct Case {
    std::int64_t ms;
    const char* iso;
    const char* day;
    const char* weekStart;
  };
  // The instant -1 must round down to the day before the epoch; division that truncates towards
  // zero would give 1970-01-01. 1'799'625'600'000 is a Monday's midnight, so one millisecond less
  // is still Sunday and belongs to the week that began on 2027-01-04.
  const Case cases[] = {
      {0, "1970-01-01T00:00:00.000Z", "1970-01-01", "1969-12-29"},
      {-1, "1969-12-31T23:59:59.999Z", "1969-12-31", "1969-12-29"},
      {1'800'000'000'000, "2027-01-15T08:00:00.000Z", "2027-01-15", "2027-01-11"},
      {1'799'625'600'000 - 1, "2027-01-10T23:59:59.999Z", "2027-01-10", "2027-01-04"},
      {1'799'625'600'000, "2027-01-11T00:00:00.000Z", "2027-01-11", "2027-01-11"},
      {951'782'400'123, "2000-02-29T00:00:00.123Z", "2000-02-29", "2000-02-28"},
      {4'102'444'799'999, "2099-12-31T23:59:59.999Z", "2099-12-31", "2099-12-28"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsoTime(c.ms), c.iso) << c.ms;
    EXPECT_EQ(DayText(DayOfMs(c.ms)), c.day) << c.ms;
    EXPECT_EQ(DayText(WeekStartOf(DayOfMs(c.ms))), c.weekStart) << c.ms;
    EXPECT_EQ(ParseDay(c.day), DayOfMs(c.ms)) << c.day;
    EXPECT_EQ(PeriodStart(Period::Day, DayOfMs(c.ms)), DayOfMs(c.ms));
    EXPECT_EQ(PeriodStart(Period::Week, DayOfMs(c.ms)), WeekStartOf(DayOfMs(c.ms)));
    // The all-time period starts at day 0 whatever day is asked for, even for the case before the
    // epoch.
    EXPECT_EQ(PeriodStart(Period::All, DayOfMs(c.ms)), 0);
  }
}

TEST(BoardTimeTest, OnlyRealDatesOfTheFormYYYYMMDDAreDays) {
  // "+027-01-05" has the right length and dashes, so each place must be checked for a digit. 2027
  // is no leap year and 2028 is, hence the two fates of 29 February.
  for (const char* text : {"2027-02-29", "2027-13-01", "2027-00-10", "2027-01-32", "2027-1-05", "27-01-05",
                           "2027/01/05", "2027-01-05 ", "", "yyyy-mm-dd", "+027-01-05"}) {
    EXPECT_FALSE(ParseDay(text).has_value()) << text;
  }
  EXPECT_TRUE(ParseDay("2028-02-29").has_value());
  EXPECT_EQ(PeriodNamed("week"), Period::Week);
  EXPECT_FALSE(PeriodNamed("month").has_value());
}

}  // namespace
