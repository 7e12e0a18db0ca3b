// The millisecond clock and waiting.

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "kit/kit.h"
#include "kit/sdl/kit_state.h"
#include "kit/sdl/testing_hooks.h"

namespace kitsdl {
namespace {

using Clock = std::chrono::steady_clock;

// The tests' stand-in for time (testing_hooks.h): it moves only when KitWait
// sleeps. Read and moved on the main thread only, like the clock itself.
struct MadeUpClock {
  bool inUse = false;
  Clock::time_point now;
  std::vector<int> sleepsMs;
};

MadeUpClock& MadeUp() {
  static MadeUpClock clock;
  return clock;
}

Clock::time_point Now() { return MadeUp().inUse ? MadeUp().now : Clock::now(); }

void SleepFor(Clock::duration length) {
  MadeUpClock& madeUp = MadeUp();
  if (!madeUp.inUse) {
    std::this_thread::sleep_for(length);
    return;
  }
  madeUp.now += length;
  madeUp.sleepsMs.push_back(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(length).count()));
}

}  // namespace

namespace testing {

void UseMadeUpClock(std::int64_t startMs) {
  MadeUp() = {true, Clock::time_point(std::chrono::milliseconds(startMs)), {}};
}

void UseRealClock() { MadeUp() = {}; }

std::vector<int> MadeUpSleepsMs() { return MadeUp().sleepsMs; }

}  // namespace testing
}  // namespace kitsdl

using kitsdl::State;

std::int32_t KitNowMs() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(kitsdl::Now().time_since_epoch());
  return static_cast<std::int32_t>(static_cast<std::uint64_t>(ms.count()) & 0x7FFFFFFFu);
}

std::int64_t KitUtcSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

int KitWait(int milliseconds) {
  if (State().headless) return 0;
  using Clock = std::chrono::steady_clock;
  // Window events keep flowing in slices this short; a closed window ends the wait.
  constexpr auto kSlice = std::chrono::milliseconds(5);
  const auto end = kitsdl::Now() + std::chrono::milliseconds(milliseconds > 0 ? milliseconds : 0);
  while (KitPumpMessages() == 0) {
    auto left = end - kitsdl::Now();
    if (left <= Clock::duration::zero()) break;
    kitsdl::SleepFor(left < kSlice ? left : Clock::duration(kSlice));
  }
  return 0;
}
