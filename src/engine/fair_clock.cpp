#include "engine/fair_clock.h"

#include <array>
#include <limits>

#include "engine/readings.h"

namespace {

constexpr std::int64_t kNone = -1;

}  // namespace

// One pass, no memory that grows with the game: the clock as it stood when
// each of the last kClockWindowFrames frames began, in a ring. The first
// reading of frame f closes every window ending at f or before whose end was
// still open; of those the one ending at f started latest, and so advanced
// least, since the clock never runs back as the rules count it.
ClockMeasure MeasureClock(std::span<const std::uint8_t> stream) {
  ClockMeasure measure;
  std::array<std::int64_t, kClockWindowFrames> startedAt;  // [frame % window]: the clock before that frame
  startedAt.fill(kNone);
  std::int64_t clock = kNone;     // the last reading so far, on a count that never wraps
  bool readThisFrame = false;     // frame `frames` read the clock already
  std::int64_t gameStart = kNone;  // the clock before frame 1
  std::int64_t firstOfLastFrame = kNone;  // the first reading of the last frame that read one
  std::uint32_t lastFrameRead = 0;
  std::int64_t least = std::numeric_limits<std::int64_t>::max();
  std::uint32_t leastEndsAt = 0;

  ReadingCursor cursor(stream);
  for (StreamReading reading; cursor.Next(reading);) {
    if (reading.kind == ReadingKind::Frame) {
      ++measure.frames;
      readThisFrame = false;
      if (measure.frames == 1) gameStart = clock;
      startedAt[measure.frames % kClockWindowFrames] = clock;
      continue;
    }
    if (reading.kind != ReadingKind::Clock) continue;
    clock = clock == kNone ? 0 : clock + ClockStepMs(reading.values[0]);
    if (readThisFrame || measure.frames == 0) continue;
    readThisFrame = true;
    firstOfLastFrame = clock;
    lastFrameRead = measure.frames;
    if (measure.frames < kClockWindowFrames) continue;
    const std::int64_t before = startedAt[(measure.frames - kClockWindowFrames + 1) % kClockWindowFrames];
    if (before == kNone || clock - before >= least) continue;
    least = clock - before;
    leastEndsAt = measure.frames;
  }
  measure.readable = !cursor.Broken();
  if (measure.frames >= kClockWindowFrames && leastEndsAt != 0) {
    measure.windowFrames = kClockWindowFrames;
    measure.leastMs = least;
    measure.leastEndsAt = leastEndsAt;
  } else if (measure.frames > 0 && measure.frames < kClockWindowFrames && gameStart != kNone &&
             lastFrameRead == measure.frames) {
    // A short game: one window, its every frame.
    measure.windowFrames = measure.frames;
    measure.leastMs = firstOfLastFrame - gameStart;
    measure.leastEndsAt = measure.frames;
  }
  return measure;
}

std::int64_t LeastPerWindowMs(const ClockMeasure& measure) {
  if (measure.windowFrames == 0) return 0;
  return measure.leastMs * kClockWindowFrames / measure.windowFrames;
}

bool ClockKeepsPace(const ClockMeasure& measure) {
  return measure.readable && measure.windowFrames > 0 &&
         measure.leastMs * kClockWindowFrames >= kClockWindowLeastMs * measure.windowFrames;
}
