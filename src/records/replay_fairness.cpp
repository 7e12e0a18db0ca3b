/*
 * Judges a replay from its header and recorded stream, and words the verdict as text.
 * JudgeFairness measures the clock first, then goes through its tests in a fixed order and keeps
 * the first reason that applies. FairnessLine and SeedLine only format what they are given, taking
 * their words from the two tables, so a new reason or seed source needs a row there as well.
 */
#include "records/replay_fairness.h"

#include <cinttypes>
#include <cstdio>

#include "base/game_random.h"
#include "engine/readings.h"

namespace {

struct Reason {
  Unfairness why;
  std::string_view words;
};
constexpr Reason kReasons[] = {
    {Unfairness::ChosenRandomness, "chosen randomness"},
    {Unfairness::UnreadableStream, "a stream the game cannot read"},
    {Unfairness::DrawsInStream, "drawn numbers in a game of its seed"},
    {Unfairness::DailyNotNormal, "a day's challenge is played in NORMAL"},
    {Unfairness::NotTheDaysSeed, "not the seed of its day"},
    {Unfairness::SlowClock, "the clock ran slow"},
};

struct SourceWords {
  SeedSource source;
  std::string_view words;
};
constexpr SourceWords kSources[] = {
    {SeedSource::Drawn, "drawn by the game"},
    {SeedSource::Chosen, "chosen with --seed"},
    {SeedSource::DailyDate, "the day's challenge of %s, from its date"},
    {SeedSource::DailyBoard, "the day's challenge of %s, from a score board"},
    {SeedSource::Board, "handed out by a score board"},
};

// Stops at the first Random reading; one is enough to break the claim that the numbers came from
// the seed.
bool HoldsDraws(const std::vector<std::uint8_t>& stream) {
  ReadingCursor cursor(stream);
  for (StreamReading reading; cursor.Next(reading);) {
    if (reading.kind == ReadingKind::Random) return true;
  }
  return false;
}

}  // namespace

Fairness JudgeFairness(const Replay& replay) {
  const ReplayHeader& header = replay.header;
  Fairness fairness;
  // Measured whatever the verdict turns out to be: the second test needs its `readable`, the last
  // its pace, and FairnessLine its figures.
  fairness.clock = MeasureClock(replay.stream);
  if (!DrawsFromSeed(header.format)) {
    fairness.why = Unfairness::ChosenRandomness;
  } else if (!fairness.clock.readable) {
    fairness.why = Unfairness::UnreadableStream;
  } else if (HoldsDraws(replay.stream)) {
    fairness.why = Unfairness::DrawsInStream;
  } else if (IsDaily(header.seedSource) && header.mode != GameMode::Normal) {
    fairness.why = Unfairness::DailyNotNormal;
  } else if (header.seedSource == SeedSource::DailyDate && header.seed != DateSeed(header.day)) {
    // Only a DailyDate seed can be worked out again from the day in the header; a DailyBoard seed
    // is not compared with anything here.
    fairness.why = Unfairness::NotTheDaysSeed;
  } else if (!ClockKeepsPace(fairness.clock)) {
    fairness.why = Unfairness::SlowClock;
  }
  return fairness;
}

std::string FairnessLine(const Fairness& fairness) {
  if (fairness.why == Unfairness::None) return "fair: yes";
  std::string line = "fair: no (";
  for (const Reason& reason : kReasons) {
    if (reason.why == fairness.why) line += reason.words;
  }
  if (fairness.why == Unfairness::SlowClock) {
    char figures[96];
    std::snprintf(figures, sizeof figures, ": %lld ms over %u frames, under %lld",
                  static_cast<long long>(LeastPerWindowMs(fairness.clock)), kClockWindowFrames,
                  static_cast<long long>(kClockWindowLeastMs));
    line += figures;
  }
  return line + ")";
}

std::string SeedLine(const ReplayHeader& header) {
  if (!DrawsFromSeed(header.format)) {
    return "seed none: format " + std::to_string(header.format) + " records the numbers drawn";
  }
  char text[160];
  // Padded to 16 hex digits, so a seed of 0xABC prints as 0000000000000ABC.
  std::snprintf(text, sizeof text, "seed %016" PRIX64 ", ", header.seed);
  std::string line = text;
  for (const SourceWords& source : kSources) {
    if (source.source != header.seedSource) continue;
    // The words serve as the format, so a row may hold at most one %s, which takes the day; rows
    // without it ignore the extra argument. The copy into a std::string supplies the closing NUL
    // that a string_view does not promise.
    std::snprintf(text, sizeof text, std::string(source.words).c_str(), header.day.c_str());
    line += text;
  }
  return line;
}
