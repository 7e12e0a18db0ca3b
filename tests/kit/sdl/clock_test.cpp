// The kit's millisecond clock and KitWait, on a made-up clock that moves only
// when KitWait sleeps: what a wait asks of the clock, whatever the machine's
// speed. How closely real sleeps keep a frame's time is measured in bench/sdl.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "kit/kit.h"
#include "kit/sdl/testing_hooks.h"
#include "support/window_fixture.h"

namespace {

using kitsdl::testing::MadeUpSleepsMs;
using kitsdl::testing::UseMadeUpClock;
using kitsdl::testing::UseRealClock;

constexpr int kLongestSleepMs = 5;  // window events are pumped at least this often

class KitClockTest : public ::testing::Test {
 protected:
  void TearDown() override { UseRealClock(); }
};

TEST_F(KitClockTest, AWaitSleepsItsLengthInShortSlicesAndTheClockCountsIt) {
  struct WaitCase {
    const char* what;
    std::int64_t startMs;
    int waitMs;
    std::int32_t nowAfterMs;
  };
  constexpr std::int64_t kLastBeforeWrap = 0x7FFFFFFF;
  const WaitCase kCases[] = {
      {"a frame's wait", 1000, 15, 1015},
      {"a wait that is no whole number of slices", 1000, 12, 1012},
      {"a wait shorter than a slice", 1000, 2, 1002},
      {"no wait", 1000, 0, 1000},
      {"a negative wait", 1000, -7, 1000},
      {"across the 31-bit wrap", kLastBeforeWrap - 10, 30, 19},
  };
  for (const WaitCase& c : kCases) {
    SCOPED_TRACE(c.what);
    UseMadeUpClock(c.startMs);
    const std::int32_t before = KitNowMs();
    EXPECT_EQ(before, static_cast<std::int32_t>(c.startMs & kLastBeforeWrap));
    EXPECT_EQ(KitWait(c.waitMs), 0);
    const std::vector<int> sleeps = MadeUpSleepsMs();
    const int asked = std::max(c.waitMs, 0);
    EXPECT_EQ(std::accumulate(sleeps.begin(), sleeps.end(), 0), asked) << "it sleeps the wait, no less, no more";
    EXPECT_TRUE(std::all_of(sleeps.begin(), sleeps.end(), [](int ms) { return ms > 0 && ms <= kLongestSleepMs; }));
    EXPECT_EQ(static_cast<int>(sleeps.size()), (asked + kLongestSleepMs - 1) / kLongestSleepMs)
        << "no more wake-ups than the slices need";
    EXPECT_EQ(KitNowMs(), c.nowAfterMs);
    EXPECT_EQ(KitElapsedMs(before, KitNowMs()), asked);
  }
}

class KitClockWindowTest : public kittest::KitWindowTest {
 protected:
  void TearDown() override {
    UseRealClock();
    kittest::KitWindowTest::TearDown();
  }
};

// A closed window ends the wait before it sleeps at all.
TEST_F(KitClockWindowTest, AWaitEndsAtOnceWhenTheWindowIsClosed) {
  UseMadeUpClock(1000);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  EXPECT_EQ(KitWait(1000), 0);
  EXPECT_TRUE(MadeUpSleepsMs().empty());
  EXPECT_EQ(KitNowMs(), 1000);
}

}  // namespace
