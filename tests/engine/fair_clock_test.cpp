// The rule a recorded game's clock is held to, measured on streams recorded
// through the readings with the fake kit's clock.

#include "engine/fair_clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/readings.h"
#include "kit/fake/fake_kit.h"

namespace {

// A game's stream: the start reads the clock, then each frame reads it once
// (twice on a tick, as the game's clock does), unless `paused(frame)`.
std::vector<std::uint8_t> Recorded(int frames, const std::function<std::int32_t(int)>& clockAt,
                                   const std::function<bool(int)>& paused = nullptr) {
  fake::Reset();
  fake::Kit& kit = fake::Get();
  std::uint8_t left = 0, right = 0;
  StartRecording();
  kit.nowMs = clockAt(0);
  ReadClockMs();
  for (int frame = 1; frame <= frames; ++frame) {
    MarkFrame(left, right);
    if (paused && paused(frame)) continue;
    kit.nowMs = clockAt(frame);
    ReadClockMs();
    if (frame % 59 == 0) ReadClockMs();
  }
  StopReadings();
  return RecordedStream();
}

TEST(FairClockTest, TheClockMustAdvanceAsFarAsA240HzDisplaysFramesTake) {
  struct Case {
    const char* what;
    int frames;
    std::function<std::int32_t(int)> clockAt;
    std::function<bool(int)> paused;
    std::int64_t leastPer600;
    bool fair;
  };
  const Case cases[] = {
      {"the game's own 17 ms frames", 7000, [](int f) { return 5000 + 17 * f; }, nullptr, 10200, true},
      {"a 240 Hz display's frames", 7000, [](int f) { return 5000 + f * 1000 / 240; }, nullptr, 2500, true},
      {"one millisecond short of them", 7000,
       [](int f) { return 5000 + f * 1000 / 240 - (f >= 3000 ? 1 : 0); }, nullptr, 2499, false},
      {"every frame 4 ms", 7000, [](int f) { return 5000 + 4 * f; }, nullptr, 2400, false},
      {"4 ms frames in one stretch of a game", 7000,
       [](int f) { return 5000 + 17 * f - (f > 2000 ? 13 * (std::min(f, 2700) - 2000) : 0); }, nullptr, 2400, false},
      {"a pause of 2000 frames that lasted 34 s", 7000, [](int f) { return 5000 + 17 * f; },
       [](int f) { return f > 1000 && f <= 3000; }, 10200, true},
      {"the counter wrapping", 7000, [](int f) { return static_cast<std::int32_t>((0x7FFFF000u + 17u * f) & 0x7FFFFFFFu); },
       nullptr, 10200, true},
      {"a short game at 17 ms", 100, [](int f) { return 17 * f; }, nullptr, 10200, true},
      {"a short game at 4 ms", 100, [](int f) { return 4 * f; }, nullptr, 2400, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ClockMeasure measure = MeasureClock(Recorded(c.frames, c.clockAt, c.paused));
    EXPECT_TRUE(measure.readable);
    EXPECT_EQ(measure.frames, static_cast<std::uint32_t>(c.frames));
    EXPECT_EQ(LeastPerWindowMs(measure), c.leastPer600);
    EXPECT_EQ(ClockKeepsPace(measure), c.fair);
  }
}

TEST(FairClockTest, AStreamWithoutAMeasuredFrameDoesNotKeepPace) {
  const std::vector<std::uint8_t> cases[] = {
      {},
      {1},                    // a start alone
      {1, 2, 0, 0, 2, 2},     // frames that never read the clock
      {1, 2, 0, 0, 3, 0x80},  // a reading cut short
  };
  for (const std::vector<std::uint8_t>& stream : cases) {
    EXPECT_FALSE(ClockKeepsPace(MeasureClock(stream))) << stream.size() << " bytes";
  }
}

}  // namespace
