#pragma once
// Where a game's seed came from, and the days a day's challenge is named by.
//
// A replay of format 3 records the seed and its source, so whoever checks a
// game can tell a day's challenge (whose seed everyone shares) from a
// practice game of a chosen seed or one the kit drew.

#include <cstdint>
#include <string>
#include <string_view>

enum class SeedSource : std::uint8_t {
  Drawn = 0,       // the kit drew it: the player just played
  Chosen = 1,      // given on the command line (--seed)
  DailyDate = 2,   // a day's challenge, its seed made from its date (DateSeed)
  DailyBoard = 3,  // a day's challenge, its seed handed out by a score board
  Board = 4,       // a game whose seed a score board handed out
};

constexpr bool IsSeedSource(SeedSource source) {
  return static_cast<std::uint8_t>(source) <= static_cast<std::uint8_t>(SeedSource::Board);
}
constexpr bool IsDaily(SeedSource source) { return source == SeedSource::DailyDate || source == SeedSource::DailyBoard; }

// A day as "YYYY-MM-DD", always ten characters.
inline constexpr std::size_t kDayChars = 10;

// True for a date of the Gregorian calendar written "YYYY-MM-DD" (years 1970..9999).
bool IsDay(std::string_view day);
// The UTC day that `utcSeconds` (seconds since 1970-01-01 00:00 UTC, not
// negative) falls in.
std::string DayOf(std::int64_t utcSeconds);
// Days since 1970-01-01 of a day IsDay accepts; -1 for anything else.
std::int64_t DayNumber(std::string_view day);
