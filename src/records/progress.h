#pragma once
// How a finished game moves the player forward: the ranking of its mode, the
// best score and chain, the modes offered on the title, the title art, the
// achievements, and the counters that some achievements need.
//
// The counters live in a companion file beside the save file, so the save
// record's reserved bytes stay untouched: data/save/stats0.dat, 32 bytes,
// little-endian: "ZVST", version 1, games finished per mode (3 x int32),
// NORMAL games with >= 1000000, NORMAL games with >= 1500000, then a FNV-1a
// checksum of the 28 bytes before it. A missing or damaged file counts as
// all zeros and is replaced at the next finished game.

#include <array>
#include <cstdint>
#include <string_view>

#include "base/modes.h"
#include "records/save_record.h"

inline constexpr std::string_view kStatsPath = "data/save/stats0.dat";
inline constexpr int kStatsBytes = 32;

struct ProgressStats {
  std::array<std::int32_t, kModeCount> gamesFinished = {};  // by mode
  std::int32_t normalGamesOver1M = 0;
  std::int32_t normalGamesOver1500K = 0;
};

// The stats file's contents; all zero when it is missing or damaged.
ProgressStats LoadStats();
// Replaces the stats file safely; false leaves the old one whole.
bool WriteStats(const ProgressStats& stats);

// What a game reached for the first time, unlocks first, then achievements in page order.
struct NewThings {
  int count = 0;
  std::array<std::string_view, 34> texts = {};
};

// Figures of a finished game that the rules read.
struct FinishedGame {
  GameMode mode = GameMode::Normal;
  std::int32_t score = 0;
  std::int32_t bestChain = 0;
  std::int32_t bestStreak = 0;
  std::int32_t bestHitScore = 0;
};

// The place (1..10) a score enters the ranking at, below every place already
// holding an equal score; 0 when it does not enter.
int RankingPlace(const RankingBlock& block, std::int32_t score);

// Applies every rule to the record and the counters (pure; no files).
NewThings ApplyFinishedGame(const FinishedGame& game, SaveRecord& record, ProgressStats& stats);
// Runs at the end of a finished game: loads the counters into `stats` and
// applies the rules to them and to TheSaveRecord(). Writes no file.
NewThings RecordFinishedGame(const FinishedGame& game, ProgressStats& stats);
// Writes the counters, then the save record, with nothing between the two
// writes: a crash at any other moment leaves both files as they were before
// the game or both as after it.
void WriteProgress(const ProgressStats& stats);
