/*
 * Converts between "YYYY-MM-DD" and days since 1970-01-01. DayNumber checks the text before
 * DaysFromCivil counts, and DayOf does the same March-based arithmetic backwards. Both use 146097
 * days per 400 years and an offset of 719468, so they must change together.
 */
#include "base/game_seed.h"

#include <cstdio>

namespace {

constexpr bool LeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

constexpr int DaysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

// The digits of day[from, from + count) as a number; -1 when one is not a digit.
int Digits(std::string_view day, std::size_t from, std::size_t count) {
  int value = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    if (day[i] < '0' || day[i] > '9') return -1;
    value = value * 10 + (day[i] - '0');
  }
  return value;
}

// Days from 1970-01-01 to the date, by the proleptic Gregorian calendar's
// 400-year cycles counted from March, so the leap day ends a cycle's year.
std::int64_t DaysFromCivil(int year, int month, int day) {
  const int y = month <= 2 ? year - 1 : year;
  const int era = y / 400;
  const int yearOfEra = y - era * 400;
  // (153 * m + 2) / 5 is the number of days before month m counted from March: 0, 31, 61 and so
  // on. For 1970-01-01, y is 1969, era 4 and dayOfYear 306, so dayOfEra is 135080 and the result
  // 0.
  const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return static_cast<std::int64_t>(era) * 146097 + dayOfEra - 719468;
}

}  // namespace

bool IsDay(std::string_view day) { return DayNumber(day) >= 0; }

std::int64_t DayNumber(std::string_view day) {
  if (day.size() != kDayChars || day[4] != '-' || day[7] != '-') return -1;
  const int year = Digits(day, 0, 4), month = Digits(day, 5, 2), date = Digits(day, 8, 2);
  // A -1 from Digits fails these lower bounds, and the month is checked before DaysInMonth uses it
  // as an index.
  if (year < 1970 || month < 1 || month > 12 || date < 1 || date > DaysInMonth(year, month)) return -1;
  return DaysFromCivil(year, month, date);
}

std::string DayOf(std::int64_t utcSeconds) {
  const std::int64_t days = (utcSeconds < 0 ? 0 : utcSeconds) / 86400 + 719468;
  const std::int64_t era = days / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  // The corrections keep a leap day in the year it ends: day 1460 gives 1459 / 365 = 3, not 4.
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const int date = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  const int month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  char text[32];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02d", static_cast<long long>(year), month, date);
  return text;
}
