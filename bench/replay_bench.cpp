// Replays: what recording costs a frame, how large a busy ENDLESS game's file
// is per minute of play, and how fast a replay is verified.
//
//   BM_RecordFrameReadings  the readings of one busy game frame while recording
//                           (frame marker, Space, two clock reads, four pointer
//                           reads, buttons, three random numbers); time and heap
//                           allocations per frame, bytes of stream per frame.
//   BM_BusyEndlessReplay    an ENDLESS game on the fake kit: a player who shoots
//                           at a piece every other frame for three minutes, then
//                           lets the pieces fall until the lives are gone. Reports
//                           the compressed file's KiB per minute of play and how
//                           many times faster than real time the rules replay it
//                           without pacing (what --verify-replay does). Its
//                           argument is the replay format: 3, the game drawn from
//                           its seed; 2, the same kind of game with the rules'
//                           numbers drawn by the kit and recorded in the stream,
//                           as games were before format 3.
//   BM_VerifyTwoMinuteGame  a busy NORMAL game of 120 seconds, written to a file
//                           and verified in-process as --verify-replay does it
//                           (VerifyReplay: read, build, replay, report), seven
//                           times: the median, fastest and slowest in ms.
//   BM_LargestEndlessReplay the longest ENDLESS game a replay file may hold
//                           (kMaxReplayFrames): three busy minutes, a pause that
//                           lasts until the frame count nears the cap, then the
//                           pieces fall until the lives are gone. Reports its
//                           frames, file size and how long replaying it to the
//                           end takes. With ZELVORA_BENCH_REPLAY_OUT set, the file
//                           is written there, for timing `zelvora --verify-replay`
//                           on it (bench/largest_replay.sh).
//   BM_ReplayCorpus         the re-play cost a server that verifies every game
//                           pays: a corpus of 100 seeded games of a kind
//                           (replay_corpus.h; argument 0 NORMAL of 2 minutes,
//                           1 ENDLESS of up to 10 minutes of shooting), each
//                           re-played in-process to its recorded end. Reports
//                           the CPU time (CLOCK_PROCESS_CPUTIME_ID) per game,
//                           median and p99: `replay` on a game already built
//                           (PlayReplayToEnd), `verify` with the file decoded
//                           and the game built again first, as --verify-replay
//                           does; and the load averages over 1, 5 and 15
//                           minutes when it ended. With ZELVORA_BENCH_CORPUS_OUT
//                           naming a folder, the files are written there too
//                           (normal-NNN.zrp, endless-NNN.zrp) for timing
//                           `zelvora --verify-replay` on the real kit.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "support/alloc_counter.h"

#include "fake_game.h"
#include "replay_corpus.h"

#include "app/build_game.h"
#include "app/program.h"
#include "assets/manifest.h"
#include "engine/held_picture.h"
#include "engine/readings.h"
#include "engine/scene_stack.h"
#include "screens/replay_viewer.h"
#include "kit/fake/fake_kit.h"
#include "records/replay_file.h"
#include "game/game_frame.h"

namespace {

void BM_RecordFrameReadings(benchmark::State& state) {
  fake::Reset();
  fake::Kit& kit = fake::Get();
  kit.recording = false;
  std::uint8_t left = 1, right = 0;
  StartRecording();
  int frame = 0;
  long allocations = 0;
  for (auto _ : state) {
    kit.nowMs = (kit.nowMs + 17) & 0x7FFFFFFF;
    kit.mouseX = 100 + frame % 300;
    kit.mouseY = 200 + (frame * 7) % 200;
    kit.buttons = frame % 2 == 0 ? kMouseLeft : 0;
    const long before = alloc_counter::Allocations();
    MarkFrame(left, right);
    benchmark::DoNotOptimize(ReadKeyDown(kKeySpace));
    benchmark::DoNotOptimize(ReadClockMs());
    benchmark::DoNotOptimize(ReadClockMs());
    int x = 0, y = 0;
    for (int i = 0; i < 4; ++i) ReadMousePosition(x, y);
    benchmark::DoNotOptimize(x + y);
    benchmark::DoNotOptimize(ReadMouseButtons());
    benchmark::DoNotOptimize(ReadRandom(12));
    benchmark::DoNotOptimize(ReadRandom(7));
    benchmark::DoNotOptimize(ReadRandom(7));
    allocations += alloc_counter::Allocations() - before;
    ++frame;
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations) / frames);
  state.counters["stream_bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(RecordedStream().size()) / frames);
  StopReadings();
}
BENCHMARK(BM_RecordFrameReadings)->Unit(benchmark::kNanosecond);

constexpr int kFrameMs = 17;
constexpr int kShootingFrames = 3 * 60 * 1000 / kFrameMs;

void BuildBenchGame() {
  ResetReplays();
  BuildGameOnTheFakeKit();
}

// Nothing looks at the picture, so the still picture at the game's end is let go at once.
void Frame() {
  KitClearScreen();
  RunGameFrame(App());
  ReleaseHeldPicture();
  KitFlip();
  fake::Kit& kit = fake::Get();
  kit.nowMs = (kit.nowMs + kFrameMs) & 0x7FFFFFFF;
}

// A game's end writes its records; while this lives they go to a temporary
// folder of their own, the working folder, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelvora-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    path_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScratchFolder() {
    if (path_.empty()) return;
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  bool Entered() const { return !path_.empty(); }

 private:
  std::filesystem::path path_, previous_;
};

void BM_BusyEndlessReplay(benchmark::State& state) {
  ScratchFolder folder;
  if (!folder.Entered()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const auto format = static_cast<std::uint16_t>(state.range(0));
  for (auto _ : state) {
    BuildBenchGame();
    fake::Kit& kit = fake::Get();
    HideScene(SceneOf(SceneId::Title));
    DrawFromKitForTesting(!DrawsFromSeed(format));
    StartGame(GameMode::Endless);
    int frame = 0;
    for (; frame < 200000 && SceneOf(SceneId::Zelvora).active == 1; ++frame) {
      bool shooting = frame < kShootingFrames;
      for (const Piece& piece : Game().pieces) {
        if (piece.active == 0 || !shooting) continue;
        kit.mouseX = static_cast<int>(piece.x) + 32;
        kit.mouseY = static_cast<int>(piece.y) + 20;
        break;
      }
      kit.buttons = shooting && frame % 2 == 0 ? kMouseLeft : 0;
      Frame();
    }
    DrawFromKitForTesting(false);
    Replay replay;
    replay.header.format = format;
    replay.header.mode = GameMode::Endless;
    replay.header.score = Game().score;
    replay.header.bestChain = Game().bestChain;
    replay.header.frames = RecordedFrames();
    replay.header.seed = Game().seed;
    replay.stream = RecordedStream();
    const std::size_t fileBytes = EncodeReplay(replay.header, replay.stream).size();
    const double minutes = static_cast<double>(replay.header.frames) * kFrameMs / 60000.0;

    auto start = std::chrono::steady_clock::now();
    WatchOutcome outcome = PlayReplayToEnd(App(), replay);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!outcome.finished || outcome.diverged || Game().score != replay.header.score) {
      state.SkipWithError("the replay did not reach the recorded end");
      break;
    }
    state.counters["game_minutes"] = benchmark::Counter(minutes);
    state.counters["score"] = benchmark::Counter(static_cast<double>(replay.header.score));
    const double streamKiB = static_cast<double>(replay.stream.size()) / 1024.0;
    state.counters["stream_KiB_per_min"] = benchmark::Counter(streamKiB / minutes);
    state.counters["file_KiB_per_min"] = benchmark::Counter(static_cast<double>(fileBytes) / 1024.0 / minutes);
    state.counters["verify_x_realtime"] = benchmark::Counter(minutes * 60.0 / seconds);
  }
}
BENCHMARK(BM_BusyEndlessReplay)->Arg(2)->Arg(kReplayFormat)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_VerifyTwoMinuteGame(benchmark::State& state) {
  ScratchFolder folder;
  if (!folder.Entered()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  constexpr int kRuns = 7;
  for (auto _ : state) {
    BuildBenchGame();
    fake::Kit& kit = fake::Get();
    HideScene(SceneOf(SceneId::Title));
    StartGame(GameMode::Normal);
    for (int frame = 0; frame < 20000 && SceneOf(SceneId::Zelvora).active == 1; ++frame) {
      for (const Piece& piece : Game().pieces) {
        if (piece.active == 0) continue;
        kit.mouseX = static_cast<int>(piece.x) + 32;
        kit.mouseY = static_cast<int>(piece.y) + 20;
        break;
      }
      kit.buttons = frame % 2 == 0 ? kMouseLeft : 0;
      Frame();
    }
    kit.buttons = 0;
    ReplayHeader header;
    header.mode = GameMode::Normal;
    header.score = Game().score;
    header.bestChain = Game().bestChain;
    header.frames = RecordedFrames();
    header.seed = Game().seed;
    const std::vector<std::uint8_t> file = EncodeReplay(header, RecordedStream());
    FILE* out = std::fopen("normal.zrp", "wb");
    if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
      state.SkipWithError("the file could not be written");
      break;
    }
    std::vector<double> ms;
    for (int run = 0; run < kRuns; ++run) {
      auto start = std::chrono::steady_clock::now();
      const int code = VerifyReplay("normal.zrp");
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      if (code != 0) {
        state.SkipWithError("the game did not verify");
        return;
      }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["frames"] = benchmark::Counter(static_cast<double>(header.frames));
    state.counters["verify_ms_median"] = benchmark::Counter(ms[kRuns / 2]);
    state.counters["verify_ms_fastest"] = benchmark::Counter(ms.front());
    state.counters["verify_ms_slowest"] = benchmark::Counter(ms.back());
  }
}
BENCHMARK(BM_VerifyTwoMinuteGame)->Iterations(1)->Unit(benchmark::kMillisecond);

// One shown frame with the pointer on an object of a scene and the left button down, then up.
void ClickObject(SceneId id, std::string_view name) {
  fake::Kit& kit = fake::Get();
  Scene& scene = SceneOf(id);
  const SceneObject& object = FindObject(scene, name);
  kit.mouseX = scene.x + static_cast<int>(object.x) + 10;
  kit.mouseY = scene.y + static_cast<int>(object.y) + 10;
  kit.buttons = kMouseLeft;
  Frame();
  kit.buttons = 0;
  Frame();
}

void BM_LargestEndlessReplay(benchmark::State& state) {
  ScratchFolder folder;
  if (!folder.Entered()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  // What the lives take to run out once the player stops, with room to spare.
  constexpr std::uint32_t kEndingFrames = 60000;
  for (auto _ : state) {
    BuildBenchGame();
    fake::Kit& kit = fake::Get();
    HideScene(SceneOf(SceneId::Title));
    StartGame(GameMode::Endless);
    for (int frame = 0; frame < kShootingFrames && SceneOf(SceneId::Zelvora).active == 1; ++frame) {
      for (const Piece& piece : Game().pieces) {
        if (piece.active == 0) continue;
        kit.mouseX = static_cast<int>(piece.x) + 32;
        kit.mouseY = static_cast<int>(piece.y) + 20;
        break;
      }
      kit.buttons = frame % 2 == 0 ? kMouseLeft : 0;
      Frame();
    }
    kit.buttons = 0;
    kit.keysDown.insert(kKeySpace);
    Frame();
    kit.keysDown.erase(kKeySpace);
    if (SceneOf(SceneId::Pause).active != 1) {
      state.SkipWithError("the game did not pause");
      break;
    }
    // The pointer wanders while the game waits, as a hand on the mouse does.
    for (std::uint32_t frame = 0; RecordedFrames() + kEndingFrames < kMaxReplayFrames; ++frame) {
      kit.mouseX = 100 + static_cast<int>(frame % 600);
      kit.mouseY = 100 + static_cast<int>(frame / 600 % 400);
      Frame();
    }
    ClickObject(SceneId::Pause, "backgame");
    while (SceneOf(SceneId::Zelvora).active == 1 && RecordedFrames() < kMaxReplayFrames) Frame();
    if (SceneOf(SceneId::Zelvora).active == 1 || RecordingOverflowed()) {
      state.SkipWithError("the game outlasted the cap");
      break;
    }
    Replay replay;
    replay.header.mode = GameMode::Endless;
    replay.header.score = Game().score;
    replay.header.bestChain = Game().bestChain;
    replay.header.frames = RecordedFrames();
    replay.header.date = 1765800000;
    replay.stream = RecordedStream();
    const std::vector<std::uint8_t> file = EncodeReplay(replay.header, replay.stream);
    if (const char* out = std::getenv("ZELVORA_BENCH_REPLAY_OUT"); out != nullptr) {
      FILE* f = std::fopen(out, "wb");
      if (f == nullptr || std::fwrite(file.data(), 1, file.size(), f) != file.size() || std::fclose(f) != 0) {
        state.SkipWithError("the file could not be written");
        break;
      }
    }
    auto start = std::chrono::steady_clock::now();
    WatchOutcome outcome = PlayReplayToEnd(App(), replay);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!outcome.finished || outcome.diverged || Game().score != replay.header.score) {
      std::fprintf(stderr, "finished %d diverged %d frames %u of %u, score %d of %d\n", outcome.finished,
                   outcome.diverged, outcome.frames, replay.header.frames, Game().score, replay.header.score);
      state.SkipWithError("the replay did not reach the recorded end");
      break;
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(replay.header.frames));
    state.counters["frames_of_cap"] = benchmark::Counter(static_cast<double>(replay.header.frames) / kMaxReplayFrames);
    state.counters["stream_MiB"] = benchmark::Counter(static_cast<double>(replay.stream.size()) / (1 << 20));
    state.counters["file_KiB"] = benchmark::Counter(static_cast<double>(file.size()) / 1024.0);
    state.counters["replay_s"] = benchmark::Counter(seconds);
    state.counters["replay_us_per_frame"] = benchmark::Counter(seconds * 1e6 / replay.header.frames);
  }
}
BENCHMARK(BM_LargestEndlessReplay)->Iterations(1)->Unit(benchmark::kSecond);

double CpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The nearest-rank percentile of a sorted, non-empty list.
double Percentile(const std::vector<double>& sorted, int percent) {
  const std::size_t rank = (sorted.size() * static_cast<std::size_t>(percent) + 99) / 100;
  return sorted[std::max<std::size_t>(rank, 1) - 1];
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  const bool whole = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && whole;
}

void BM_ReplayCorpus(benchmark::State& state) {
  ScratchFolder folder;
  if (!folder.Entered()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  constexpr int kGames = 100;
  const corpus::Kind& kind = state.range(0) == 0 ? corpus::kNormalTwoMinutes : corpus::kEndlessTenMinutes;
  const char* out = std::getenv("ZELVORA_BENCH_CORPUS_OUT");
  for (auto _ : state) {
    const std::vector<Replay> games = corpus::MakeCorpus(kind, kGames);
    std::vector<std::vector<std::uint8_t>> files;
    double frames = 0;
    for (const Replay& game : games) {
      files.push_back(EncodeReplay(game.header, game.stream));
      frames += game.header.frames;
      if (out == nullptr) continue;
      char name[32];
      std::snprintf(name, sizeof name, "/%s-%03zu.zrp", state.range(0) == 0 ? "normal" : "endless",
                    static_cast<std::size_t>(&game - games.data()));
      if (!WriteFile(out + std::string(name), files.back())) {
        state.SkipWithError("the corpus could not be written");
        return;
      }
    }
    std::vector<double> replayMs, verifyMs;
    BuildBenchGame();
    for (std::size_t i = 0; i < games.size(); ++i) {
      const double start = CpuMs();
      const WatchOutcome outcome = PlayReplayToEnd(App(), games[i]);
      replayMs.push_back(CpuMs() - start);
      if (!outcome.finished || outcome.diverged || Game().score != games[i].header.score) {
        state.SkipWithError("a game of the corpus did not reach its recorded end");
        return;
      }
    }
    for (const std::vector<std::uint8_t>& file : files) {
      const double start = CpuMs();
      Replay replay;
      if (!DecodeReplay(file, replay)) {
        state.SkipWithError("a file of the corpus did not decode");
        return;
      }
      const std::int32_t score = replay.header.score;
      BuildGame(App());
      const WatchOutcome outcome = PlayReplayToEnd(App(), std::move(replay));
      verifyMs.push_back(CpuMs() - start);
      if (!outcome.finished || outcome.diverged || Game().score != score) {
        state.SkipWithError("a file of the corpus did not verify");
        return;
      }
    }
    std::sort(replayMs.begin(), replayMs.end());
    std::sort(verifyMs.begin(), verifyMs.end());
    double load[3] = {};
    getloadavg(load, 3);
    state.counters["games"] = benchmark::Counter(kGames);
    state.counters["game_min_mean"] = benchmark::Counter(frames / kGames * corpus::kFrameMs / 60000.0);
    state.counters["replay_ms_median"] = benchmark::Counter(Percentile(replayMs, 50));
    state.counters["replay_ms_p99"] = benchmark::Counter(Percentile(replayMs, 99));
    state.counters["verify_ms_median"] = benchmark::Counter(Percentile(verifyMs, 50));
    state.counters["verify_ms_p99"] = benchmark::Counter(Percentile(verifyMs, 99));
    state.counters["us_per_frame"] = benchmark::Counter(
        std::accumulate(replayMs.begin(), replayMs.end(), 0.0) * 1e3 / frames);
    state.counters["load1"] = benchmark::Counter(load[0]);
    state.counters["load5"] = benchmark::Counter(load[1]);
    state.counters["load15"] = benchmark::Counter(load[2]);
  }
}
BENCHMARK(BM_ReplayCorpus)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
