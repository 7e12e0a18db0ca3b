/*
 * Builds the start of a day's challenge from nothing but its date text.
 */
#include "game/daily.h"

#include "base/game_random.h"

DaySeed SeedOfDay(std::string_view day) { return {DateSeed(day), SeedSource::DailyDate}; }

GameStart DailyStart(std::string_view day) {
  const DaySeed seed = SeedOfDay(day);
  return {GameMode::Normal, seed.seed, seed.source, Text(day)};
}
