// Figures of the real game on the SDL backend, measured under Xvfb. Run it
// with bench/sdl/run_bench.sh (see the CMakeLists.txt beside it), which first
// compares zelvora_start_bench with zelvora_bare_sdl, then prints this report:
//     1. time from process launch to the first presented frames;
//     2. frame intervals over 600 frames of the title screen;
//     3. CPU use of an idle loop paced by sleeping then spinning, beside pure
//        busy-waiting;
//     4. the cost of a frame of a hundred text labels, rasterised once and cached;
//     5. load costs per asset kind, and music decoded whole against streamed;
//     6. CPU use of the display-mode question left waiting, beside the title screen.

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "state/game_app.h"
#include "app/program.h"
#include "kit/kit.h"
#include "kit/sdl/testing_hooks.h"
#include "support/files.h"
#include "support/alloc_counter.h"
#include "measure.h"

namespace {

using bench::Clock;
using bench::CpuMs;
using bench::Ms;
using bench::RealtimeNs;

namespace fs = std::filesystem;
// Sorts its own copy, so the caller's list keeps its order, and rounds p times the last index to
// the nearest index. With 600 values and p 0.99, 0.99 * 599 + 0.5 is 593.51, so index 593, the
// seventh largest, is returned. p 0 gives the minimum, p 1 the maximum, and an empty list gives 0.
double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  // The clamp keeps the index inside the list should p exceed 1.
  return values[std::min(at, values.size() - 1)];
}

// Times whole calls of RunPacedFrame, pacing included, by the steady clock. The loop stops early
// if the game ends, which is why the report prints the number of intervals collected and not
// kFrames.
void FrameIntervals(GameApp& app) {
  constexpr int kFrames = 600;
  std::vector<double> intervals;
  Clock::time_point previous = Clock::now();
  for (int i = 0; i < kFrames && RunPacedFrame(app); ++i) {
    Clock::time_point now = Clock::now();
    intervals.push_back(Ms(now - previous));
    // Reusing the same reading as the next start leaves no gap between intervals, so the time
    // spent storing a result counts in the following one.
    previous = now;
  }
  std::printf("2. frame intervals over %zu frames of the title screen (goal: p99 within 17..18.5 ms)\n",
              intervals.size());
  std::printf("   median %.2f ms, p99 %.2f ms, max %.2f ms, min %.2f ms\n", Percentile(intervals, 0.5),
              Percentile(intervals, 0.99), Percentile(intervals, 1.0), Percentile(intervals, 0.0));
}

// Runs the same empty frame under each pacing, with messages pumped but nothing drawn or
// presented, so the two shares differ by the way of waiting.
void PacingCpu() {
  constexpr int kFrames = 180;
  std::printf("3. CPU use of an idle loop, %d frames of %d ms (goal: sleeping under a quarter of spinning)\n", kFrames,
              kFramePeriodMs);
  double share[2] = {0, 0};
  const Pacing pacings[2] = {Pacing::SleepThenSpin, Pacing::BusyWait};
  const char* names[2] = {"sleep, then spin the last 2 ms", "busy-wait"};
  for (int k = 0; k < 2; ++k) {
    double cpu = CpuMs();
    Clock::time_point wall = Clock::now();
    for (int i = 0; i < kFrames; ++i) {
      // Read before the pump, so that the time spent on messages falls inside the frame period
      // handed to the wait.
      std::int32_t start = KitNowMs();
      KitPumpMessages();
      WaitForFrameEnd(start, kFramePeriodMs, pacings[k]);
    }
    // CPU time covers every thread, so the share can pass 1. For example, 150 ms of CPU over 3000
    // ms of wall time is 0.05, printed as 5.0 %.
    share[k] = (CpuMs() - cpu) / Ms(Clock::now() - wall);
    std::printf("   %-32s %5.1f %% of one core\n", names[k], 100 * share[k]);
  }
  // Sleeping over spinning: the goal printed above is met below 0.25. The test avoids dividing by
  // a zero share.
  std::printf("   ratio %.3f\n", share[1] > 0 ? share[0] / share[1] : 0.0);
}

void TextLabels() {
  constexpr int kLabels = 100;
  constexpr int kFrames = 200;
  std::vector<std::string> labels;
  // The number makes each string different, so no label can reuse the cached picture of another
  // with the same text.
  for (int i = 0; i < kLabels; ++i) labels.push_back("LABEL " + std::to_string(i) + " スコア");
  KitSetFontSize(16);
  KitSetFontType(2);

  KitClearScreen();
  // This pass has to come before the loop below, since it is the first to draw these strings. The
  // flip stays outside the timing, so the figure is the cost of the draw calls alone.
  Clock::time_point cold = Clock::now();
  for (int i = 0; i < kLabels; ++i) KitDrawText(10, (i % 30) * 20, labels[i], 0xFFFFFF, 0);
  double coldMs = Ms(Clock::now() - cold);
  KitFlip();

  std::vector<double> issue, frame;
  long allocations = 0;
  for (int f = 0; f < kFrames; ++f) {
    KitClearScreen();
    long before = alloc_counter::ThreadAllocations();
    Clock::time_point start = Clock::now();
    // Rows repeat after 30 labels: label 29 is at y 580 and label 30 is back at y 0, over label 0.
    for (int i = 0; i < kLabels; ++i) KitDrawText(10, (i % 30) * 20, labels[i], 0xFFFFFF, 0);
    Clock::time_point issued = Clock::now();
    // Counted before the push_back calls and the flip, so growth of the result lists does not show
    // up as allocations of the text drawing.
    allocations += alloc_counter::ThreadAllocations() - before;
    issue.push_back(Ms(issued - start));
    KitFlip();
    // Measured from the same start as the issue time, so it holds the draws plus the flip, but not
    // the clearing of the screen.
    frame.push_back(Ms(Clock::now() - start));
  }
  std::printf("4. a frame of %d text labels\n", kLabels);
  std::printf("   first frame (rasterising every label): %.2f ms, %.1f us a label\n", coldMs, 1000 * coldMs / kLabels);
  std::printf("   cached: median %.3f ms to issue the draws (%ld allocations in %d frames), %.3f ms with the present\n",
              Percentile(issue, 0.5), allocations, kFrames, Percentile(frame, 0.5));
}

// Files counts successful loads, while ms also includes the time of failed ones.
struct LoadTotals {
  int files = 0;
  double ms = 0;
};

void LoadCosts(const fs::path& resources) {
  std::printf("5. load costs (files under %s)\n", resources.string().c_str());
  LoadTotals png, wav;
  std::vector<fs::path> music;
  std::error_code error;
  // The error_code forms report failure without throwing. A missing folder or a failed step ends
  // the walk, and the totals gathered so far are still printed.
  for (auto it = fs::recursive_directory_iterator(resources, error); !error && it != fs::end(it); it.increment(error)) {
    const fs::path& path = it->path();
    std::string ext = path.extension().string();
    Clock::time_point start = Clock::now();
    if (ext == ".png") {
      if (KitLoadImage(path.string()) >= 0) png.files++;
      png.ms += Ms(Clock::now() - start);
    } else if (ext == ".wav") {
      if (KitLoadSound(path.string()) >= 0) wav.files++;
      wav.ms += Ms(Clock::now() - start);
    } else if (ext == ".mp3") {
      // Set aside, because each piece is timed on its own below, in both ways of loading.
      music.push_back(path);
    }
  }
  std::printf("   PNG: %d files, %.1f ms;  WAV: %d files, %.1f ms\n", png.files, png.ms, wav.files, wav.ms);

  // Declared at function level so that it outlives the loop below, which opens the synthetic file
  // by its path.
  kittest::TempDir scratch;
  if (music.empty()) {
    std::printf("   no MP3 found; measuring a synthetic 90-second piece instead\n");
    if (kittest::WriteMp3(scratch.Path("synthetic.mp3"), 90.0)) music.push_back(scratch.Path("synthetic.mp3"));
  }
  for (const fs::path& path : music) {
    Clock::time_point start = Clock::now();
    int handle = KitLoadSound(path.string());
    double decodeMs = Ms(Clock::now() - start);
    start = Clock::now();
    bool streamed = kitsdl::testing::OpenMusicStream(path.string());
    double streamMs = Ms(Clock::now() - start);
    // Four bytes for each of 44,100 samples a second: 15,876,000 bytes come to 90.0 s and print as
    // 15.9 MB.
    double seconds = static_cast<double>(kitsdl::testing::SoundBytes(handle)) / (44100.0 * 4);
    std::printf("   %s: decoded whole %.1f ms (%.1f s of sound, %.1f MB)%s; streamed open %.2f ms%s\n",
                path.filename().string().c_str(), decodeMs, seconds,
                static_cast<double>(kitsdl::testing::SoundBytes(handle)) / 1e6, handle < 0 ? " FAILED" : "", streamMs,
                streamed ? "" : " FAILED");
  }
}

// The share is a fraction of one core, multiplied by 100 only when printed.
struct Waiting {
  double cpuShare = 0;
  double framesPerSecond = 0;
};

// CPU share and presents a second of `run`, which returns on its own.
template <typename Run>
Waiting MeasureWaiting(Run run) {
  double cpu = CpuMs();
  long flips = kitsdl::testing::FlipCount();
  Clock::time_point wall = Clock::now();
  run();
  double ms = Ms(Clock::now() - wall);
  // Dividing by the measured time allows for a run that overshoots its planned length: 240 flips
  // in 4000 ms are 60 a second.
  return {(CpuMs() - cpu) / ms, 1000.0 * static_cast<double>(kitsdl::testing::FlipCount() - flips) / ms};
}

// Ends the question as a player's Escape tap would, from SDL's timer thread.
Uint32 TapEscape(Uint32, void*) {
  // The press is queued before the release. SDL_PushEvent copies the event into the queue, so a
  // local one is enough.
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
  }
  // Zero tells SDL not to repeat the timer, so each question gets one tap.
  return 0;
}

// The question and the title screen take turns, each waiting with no input.
void QuestionCpu(GameApp& app) {
  // Static because the lambdas below use it without capturing it, and the seconds constructor
  // takes it by reference.
  static constexpr int kSeconds = 4;
  constexpr int kRounds = 2;
  std::printf("6. CPU while waiting for the player, %d rounds of %d s each "
              "(goal: the question no more than the title)\n",
              kRounds, kSeconds);
  for (int round = 0; round < kRounds; ++round) {
    Waiting title = MeasureWaiting([&app] {
      Clock::time_point end = Clock::now() + std::chrono::seconds(kSeconds);
      while (Clock::now() < end && RunPacedFrame(app)) {
      }
    });
    Waiting question = MeasureWaiting([&app] {
      // Armed before the prompt, which holds this thread until it is answered.
      SDL_AddTimer(kSeconds * 1000, TapEscape, nullptr);
      RunModePrompt(app);
      // Keeps a quit request left by the prompt from carrying over into the next round's title
      // frames.
      app.quitRequested = 0;
    });
    std::printf("   title screen          %5.1f %% of one core, %6.1f presents a second\n", 100 * title.cpuShare,
                title.framesPerSecond);
    std::printf("   display-mode question %5.1f %% of one core, %6.1f presents a second\n",
                100 * question.cpuShare, question.framesPerSecond);
  }
}

}  // namespace

// Runs in the current folder, which holds data/ (run_bench.sh prepares one).
int main(int argc, char** argv) {
  if (argc >= 2) {
    std::fprintf(stderr, "usage: %s\n", argv[0]);
    return 2;
  }

  // Launch time from the runner script; without it, from here on.
  const char* launched = std::getenv("ZELVORA_LAUNCH_NS");
  std::int64_t launchNs = launched != nullptr ? std::atoll(launched) : RealtimeNs();

  GameApp& app = App();
  if (StartUp(app) == -1) {
    // The message is printed by length, which does not rely on a terminating zero; the precision
    // argument has to be an int.
    std::printf("the kit did not start: %.*s\n", static_cast<int>(KitStartError().size()), KitStartError().data());
    return 1;
  }
  std::int64_t builtNs = RealtimeNs();
  bool running = RunPacedFrame(app);
  // Read before any further frame is run, because lastFlipNs is reported below as the first title
  // frame.
  kitsdl::testing::PresentTimes presents = kitsdl::testing::FirstPresents();
  auto since = [launchNs](std::int64_t ns) { return static_cast<double>(ns - launchNs) / 1e6; };
  if (!running) {
    std::printf("the game ended after one frame\n");
    return 1;
  }

  std::printf("SDL backend benchmark (%s)\n", kitsdl::testing::AudioOpen() ? "sound on" : "no sound device");
  std::printf("1. from launch%s to: window shown %.1f ms; loading picture presented %.1f ms;\n",
              launched != nullptr ? "" : " (from main)", since(presents.windowShownNs), since(presents.firstFlipNs));
  std::printf("   assets loaded and scenes built %.1f ms; first title frame presented %.1f ms\n", since(builtNs),
              since(presents.lastFlipNs));
  // The title screen is timed before the later sections change the font and load more images and
  // sounds.
  FrameIntervals(app);
  PacingCpu();
  TextLabels();
  LoadCosts("data/resource");
  QuestionCpu(app);
  KitShutdown();
  return 0;
}
