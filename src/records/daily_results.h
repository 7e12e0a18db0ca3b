#pragma once
// The day's challenge's results, in their own file beside the save record
// (whose bytes stay as they are): the best game of each of the last days
// played, today's among them, and the replay of the latest day's best.
//
// data/save/daily0.dat, 372 bytes, little-endian: "ZVDY", version 1, then
// 30 entries of three int32 (the day as days since 1970-01-01 UTC, or -1 for
// no entry; the best score; its best chain), the latest day first and the
// empty entries last, then a FNV-1a checksum of the 368 bytes before it. A
// missing or damaged file counts as no day played and is replaced at the next
// finished challenge. data/save/replays/daily.zrp is the replay of the best
// game of the latest day in the file.

#include <array>
#include <cstdint>
#include <string_view>

inline constexpr std::string_view kDailyPath = "data/save/daily0.dat";
inline constexpr std::string_view kDailyReplayPath = "data/save/replays/daily.zrp";
inline constexpr int kDailyDays = 30;
inline constexpr int kDailyBytes = 372;

struct DailyBest {
  std::int32_t day = -1;  // days since 1970-01-01 (base/game_seed.h's DayNumber); -1: none
  std::int32_t score = 0;
  std::int32_t chain = 0;
  friend bool operator==(const DailyBest&, const DailyBest&) = default;
};

struct DailyResults {
  std::array<DailyBest, kDailyDays> days;  // the latest day first; the empty ones last
  friend bool operator==(const DailyResults&, const DailyResults&) = default;
};

// The file's results; none when it is missing or damaged (or its entries are
// out of order, or name a day twice).
DailyResults LoadDailyResults();
// Replaces the file safely; false leaves the old one whole.
bool WriteDailyResults(const DailyResults& results);

// Enters a finished game of `day` (days since 1970-01-01): true when it is
// that day's best, the day's first game or one of a higher score than its
// best (an equal score keeps the earlier game). A day older than every one
// of kDailyDays days held is not kept.
bool EnterDailyGame(DailyResults& results, std::int32_t day, std::int32_t score, std::int32_t chain);
// The best of `day`, or null.
const DailyBest* BestOfDay(const DailyResults& results, std::int32_t day);
