/*
 * Converts between UTC milliseconds, day numbers and their texts. Everything rests on division
 * that rounds down, so instants and days before 1970 land in the right day and week too.
 */
#include "board/board_time.h"

#include <chrono>
#include <cstdio>

namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

// C++ division rounds toward zero, so one is taken off when there is a remainder and the signs
// differ: -1 ms over a day's length gives day -1, not 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

}  // namespace

std::int32_t DayOfMs(std::int64_t utcMs) { return static_cast<std::int32_t>(FloorDiv(utcMs, kDayMs)); }

// 1970-01-01 was a Thursday: day 0 is three days after a Monday.
std::int32_t WeekStartOf(std::int32_t day) {
  // Days since Monday, 0 to 6. Day 0 gives 3, so its week starts on day -3; day 4 gives 7 - 7 = 0
  // and is a Monday itself.
  const std::int64_t sinceMonday = (day + 3) - FloorDiv(day + 3, 7) * 7;
  return static_cast<std::int32_t>(day - sinceMonday);
}

std::string DayText(std::int32_t day) {
  const year_month_day date{sys_days{days{day}}};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

std::optional<std::int32_t> ParseDay(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int parts[3] = {};
  const std::size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
  for (int i = 0; i < 3; ++i) {
    for (std::size_t k = 0; k < lengths[i]; ++k) {
      const char c = text[starts[i] + k];
      if (c < '0' || c > '9') return std::nullopt;
      parts[i] = parts[i] * 10 + (c - '0');
    }
  }
  const year_month_day date{std::chrono::year{parts[0]}, std::chrono::month{static_cast<unsigned>(parts[1])},
                            std::chrono::day{static_cast<unsigned>(parts[2])}};
  // Digits alone do not make a date: "2025-02-30" gets this far and is turned away here, before
  // sys_days could carry it over into March.
  if (!date.ok()) return std::nullopt;
  return static_cast<std::int32_t>(sys_days{date}.time_since_epoch().count());
}

std::string IsoTime(std::int64_t utcMs) {
  const std::int32_t day = DayOfMs(utcMs);
  // Between 0 and kDayMs - 1 even before 1970, as the day was rounded down: -1 ms is day -1 at
  // 23:59:59.999.
  const std::int64_t inDay = utcMs - static_cast<std::int64_t>(day) * kDayMs;
  char text[40];
  std::snprintf(text, sizeof text, "%sT%02d:%02d:%02d.%03dZ", DayText(day).c_str(),
                static_cast<int>(inDay / 3'600'000), static_cast<int>(inDay / 60'000 % 60),
                static_cast<int>(inDay / 1000 % 60), static_cast<int>(inDay % 1000));
  return text;
}

std::optional<Period> PeriodNamed(std::string_view name) {
  for (const PeriodRow& row : kPeriods) {
    if (row.name == name) return row.period;
  }
  return std::nullopt;
}

std::int32_t PeriodStart(Period period, std::int32_t day) {
  switch (period) {
    case Period::Day:
      return day;
    case Period::Week:
      return WeekStartOf(day);
    case Period::All:
      return 0;
  }
  return 0;
}
