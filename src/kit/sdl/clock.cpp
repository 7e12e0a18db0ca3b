// The millisecond clock and waiting.

#include <chrono>
#include <cstdint>
#include <thread>

#include "kit/kit.h"
#include "kit/sdl/kit_state.h"

using kitsdl::State;

std::int32_t KitNowMs() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<std::int32_t>(static_cast<std::uint64_t>(ms.count()) & 0x7FFFFFFFu);
}

int KitWait(int milliseconds) {
  if (State().headless) return 0;
  using Clock = std::chrono::steady_clock;
  // Window events keep flowing in slices this short; a closed window ends the wait.
  constexpr auto kSlice = std::chrono::milliseconds(5);
  const auto end = Clock::now() + std::chrono::milliseconds(milliseconds > 0 ? milliseconds : 0);
  while (KitPumpMessages() == 0) {
    auto left = end - Clock::now();
    if (left <= Clock::duration::zero()) break;
    std::this_thread::sleep_for(left < kSlice ? left : Clock::duration(kSlice));
  }
  return 0;
}
