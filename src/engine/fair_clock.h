#pragma once
// A clock a person lives through: the rule a recorded game's clock is held to.
//
// Over any 600 consecutive frames of a game, pauses included, the recorded
// clock advances at least as far as a 240 Hz display's 600 frames take:
// 2500 ms. A game of fewer frames is held to the same rate over all of them
// (F frames: F * 2500 / 600 ms). The game paces its frames to about 17 ms on
// the desktop and in the browser whatever the display's rate, so a game a
// person played advances some 10 s per 600 frames; a clock squeezed below the
// rule gives each of the game's seconds more frames than any display gives a
// person. A clock slowed evenly to a rate the rule allows cannot be told from
// the file alone (a score board holds a game to the wall clock instead), and
// neither can a clock that stands still and then leaps: the rules tick at
// most once a frame, so a leap buys one second, and such a stream passes
// while its leaps come often enough.
//
// How far the clock advanced over frames a..b: from the last clock reading
// made before frame a began to the first made in frame b or later. A paused
// game reads no clock: its frames count, and the first reading after the
// pause carries all the time the pause lasted. Each step of the clock counts
// as the rules take it (KitElapsedMs: a step back reads as a long wait).

#include <cstdint>
#include <span>

inline constexpr std::uint32_t kClockWindowFrames = 600;
inline constexpr std::int64_t kClockWindowLeastMs = 2500;

struct ClockMeasure {
  bool readable = false;          // the stream was walked to its end (ReadingCursor)
  std::uint32_t frames = 0;       // frame markers in the stream
  std::uint32_t windowFrames = 0;  // kClockWindowFrames, or all the frames of a shorter game; 0: nothing measured
  std::int64_t leastMs = 0;       // the least advance over any window of windowFrames frames
  std::uint32_t leastEndsAt = 0;  // the last frame of the first window that advanced least
};

// Walks a recorded stream (engine/readings.h) and measures its clock.
ClockMeasure MeasureClock(std::span<const std::uint8_t> stream);
// The least advance scaled to kClockWindowFrames frames; for a full window, leastMs.
std::int64_t LeastPerWindowMs(const ClockMeasure& measure);
// True when the measured clock keeps the rule above. A stream with no frame
// measured (no clock reading before or after them) does not.
bool ClockKeepsPace(const ClockMeasure& measure);
