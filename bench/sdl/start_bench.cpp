// The game's start-up and title screen as a player gets them: this program is
// built like the game (its library and the SDL backend, nothing else) and
// runs the same start-up. Run by run_bench.sh beside zelvora_bare_sdl.
//
//   zelvora_start_bench launch     from launch (ZELVORA_LAUNCH_NS, wall-clock
//                                  ns set just before the exec) to the window,
//                                  the loading picture and the first title
//                                  frame, the CPU time taken by then, and the
//                                  resident memory on that frame and at its
//                                  peak (VmRSS, VmHWM)
//   zelvora_start_bench title-cpu  CPU share of the title screen over 300
//                                  frames, and where its last frame drew
//
// Runs in the current folder, which holds data/ (run_bench.sh prepares one).

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "state/game_app.h"
#include "app/program.h"
#include "kit/kit.h"
#include "kit/sdl/testing_hooks.h"
#include "measure.h"

namespace {

using bench::Clock;
using bench::CpuMs;
using bench::Ms;
using bench::RealtimeNs;

// The title screen as the player first sees it, after the frames that build
// the renderer's shaders and rasterise the labels.
int TitleCpu(GameApp& app) {
  constexpr int kWarmFrames = 30;
  constexpr int kFrames = 300;
  for (int i = 0; i < kWarmFrames; ++i) {
    if (!RunPacedFrame(app)) return 1;
  }
  double cpu = CpuMs();
  Clock::time_point wall = Clock::now();
  for (int i = 0; i < kFrames; ++i) {
    if (!RunPacedFrame(app)) return 1;
  }
  double share = (CpuMs() - cpu) / Ms(Clock::now() - wall);
  kitsdl::testing::FrameDraws draws = kitsdl::testing::LastFrameDraws();
  std::printf("frames %d\ncpu_share %.4f\ndraws %d\n", kFrames, share, draws.count);
  for (const kitsdl::testing::DrawRect& r : draws.rects) std::printf("rect %d,%d,%d,%d\n", r.x, r.y, r.width, r.height);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc >= 2 ? argv[1] : "";
  const char* launched = std::getenv("ZELVORA_LAUNCH_NS");
  if ((mode != "launch" && mode != "title-cpu") || (mode == "launch" && launched == nullptr)) {
    std::fprintf(stderr, "usage: ZELVORA_LAUNCH_NS=... %s launch | %s title-cpu\n", argv[0], argv[0]);
    return 2;
  }
  GameApp& app = App();
  if (StartUp(app) == -1) {
    std::fprintf(stderr, "the kit did not start: %.*s\n", static_cast<int>(KitStartError().size()),
                 KitStartError().data());
    return 1;
  }
  std::int64_t builtNs = RealtimeNs();
  if (!RunPacedFrame(app)) {
    std::fprintf(stderr, "the game ended after one frame\n");
    return 1;
  }
  int result = 0;
  if (mode == "launch") {
    kitsdl::testing::PresentTimes presents = kitsdl::testing::FirstPresents();
    std::int64_t launchNs = std::atoll(launched);
    auto since = [launchNs](std::int64_t ns) { return static_cast<double>(ns - launchNs) / 1e6; };
    double cpuMs = CpuMs();
    bench::Resident memory = bench::ResidentMemory();
    std::printf("window_ms %.1f\nloading_ms %.1f\nbuilt_ms %.1f\ntitle_ms %.1f\ncpu_ms %.1f\nrss_kb %ld\nhwm_kb %ld\n",
                since(presents.windowShownNs), since(presents.firstFlipNs), since(builtNs), since(presents.lastFlipNs),
                cpuMs, memory.nowKb, memory.peakKb);
  } else {
    result = TitleCpu(app);
  }
  KitShutdown();
  return result;
}
