#pragma once
// The day's challenge as the rules see it: one NORMAL game a UTC day, of a
// seed everyone playing that day shares. A game begun before midnight UTC
// belongs to the day it began on, however late it ends.

#include <string_view>

#include "game/game_frame.h"

// Where a day's seed comes from: a score board hands one out where one is
// configured (SeedSource::DailyBoard); this version knows none, so every
// day's seed is made from its date alone (DateSeed, SeedSource::DailyDate),
// the same on every copy without asking anyone.
struct DaySeed {
  std::uint64_t seed = 0;
  SeedSource source = SeedSource::DailyDate;
};
DaySeed SeedOfDay(std::string_view day);

// The start of the challenge of `day` ("YYYY-MM-DD").
GameStart DailyStart(std::string_view day);
