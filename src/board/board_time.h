#pragma once
// Days, weeks and instants in UTC, as the board counts them. A day is a
// number of days since 1970-01-01; a week runs from Monday 00:00 UTC (ISO
// weeks), named by its Monday.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::int64_t kDayMs = 86'400'000;

// The UTC day an instant (ms since 1970-01-01 00:00 UTC) falls in.
std::int32_t DayOfMs(std::int64_t utcMs);
std::int32_t WeekStartOf(std::int32_t day);
// "2025-01-31"; and back, nullopt for anything else than a real date of that form.
std::string DayText(std::int32_t day);
std::optional<std::int32_t> ParseDay(std::string_view text);
// "2025-01-31T12:34:56.789Z"
std::string IsoTime(std::int64_t utcMs);

// The board's periods. An entry counts in the day and the week it was played
// in and in all time; the daily challenge's entries count in its day alone.
enum class Period : std::uint8_t { Day = 0, Week = 1, All = 2 };
struct PeriodRow {
  Period period;
  std::string_view name;
};
inline constexpr std::array<PeriodRow, 3> kPeriods = {{{Period::Day, "day"}, {Period::Week, "week"}, {Period::All, "all"}}};
std::optional<Period> PeriodNamed(std::string_view name);
// The first day of the period that holds `day`; 0 for all time.
std::int32_t PeriodStart(Period period, std::int32_t day);
