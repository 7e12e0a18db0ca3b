#pragma once
// What a replay proves of how its game was played, beside its score: a game
// is fair when no one could choose its randomness or squeeze its clock.
// --verify-replay reports it; a score board decides by the same function.
//
// A file can prove only what lies in it. A game whose seed a board handed out
// (the day's challenge from a board, a board's game) is fair here as far as
// the file goes; whether that board gave that seed is the board's to check,
// as is a clock slowed evenly to a pace the rule allows (engine/fair_clock.h).

#include <string>
#include <string_view>

#include "engine/fair_clock.h"
#include "records/replay_file.h"

enum class Unfairness {
  None,
  ChosenRandomness,  // formats 1 and 2: the file holds the numbers the rules drew
  UnreadableStream,  // a stream that stops holding readings before its end
  DrawsInStream,     // a game of its seed whose stream holds drawn numbers anyway
  DailyNotNormal,    // a day's challenge in another mode than NORMAL
  NotTheDaysSeed,    // a day's challenge seeded by its date, with another seed
  SlowClock,         // the recorded clock broke the fair-clock rule
};

struct Fairness {
  Unfairness why = Unfairness::None;
  ClockMeasure clock;
};

// Reads the header and walks the stream; plays nothing back. Of several
// faults, the first in the order above is named.
Fairness JudgeFairness(const Replay& replay);
// "fair: yes", or "fair: no (REASON)" in English, as --verify-replay prints it.
std::string FairnessLine(const Fairness& fairness);
// "seed 0123456789ABCDEF, drawn by the game", or "seed none: format 2 records
// the numbers drawn", as --verify-replay prints it.
std::string SeedLine(const ReplayHeader& header);
