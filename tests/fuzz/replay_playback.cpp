// A replay's stream played by the game's real rules on the fake kit: the
// header is sound, the stream is anything. Input: one byte choosing the mode
// (its low bits modulo 4, then 3), the language (high bit: "en", else "ja")
// and the format (bit 0x40: format 2, whose stream holds the rules' draws;
// else format 3, a game of seed 0), the header's frame count as four
// little-endian bytes (modulo the most a file may give), then the stream. Every input is watched to its end or ends
// diverged, never hangs or crashes, and writes nothing to the player's folder.
// make_corpus.py writes the recorded replays' streams in this form.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/build_game.h"
#include "app/program.h"
#include "assets/asset.h"
#include "base/language.h"
#include "engine/held_picture.h"
#include "fuzz_support.h"
#include "kit/fake/fake_kit.h"
#include "records/save_record.h"
#include "screens/replay_viewer.h"
#include "settings/config.h"
#include "state/game_app.h"
#include "support/manifest_files.h"

namespace {

constexpr std::size_t kPrefixBytes = 5;

std::string folder;
// ZELVORA_FUZZ_VERBOSE=1 prints how each input's watch ended.
bool verbose = false;

// A game as the program has it at start, built on the fake kit; every input
// gets its own, so a finding replays alone as it did in the run.
void BuildFreshGame() {
  fake::Reset();
  fake::Get().recording = false;  // the log would grow with every frame
  ResetAssets();
  UseLanguage(kOwnLanguage);
  TheConfig() = Config();
  TheSaveRecord() = SaveRecord();
  ResetReplays();
  ForgetHeldPicture();
  RecreateApp();
  testing_world::AddManifestFiles();
  BuildGame(App());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  folder = fuzz_support::UseScratchPlayerFolder();
  const char* wanted = std::getenv("ZELVORA_FUZZ_VERBOSE");
  verbose = wanted != nullptr && std::string_view(wanted) == "1";
  if (LoadCatalogues(ZELVORA_FUZZ_CATALOGUES) < 2 || !HasLanguage("en")) {
    std::fprintf(stderr, "zelvora fuzz: no catalogues in %s\n", ZELVORA_FUZZ_CATALOGUES);
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kPrefixBytes) return 0;
  Replay replay;
  replay.header.mode = static_cast<GameMode>((data[0] & 0x3F) % kModeCount);
  replay.header.language = (data[0] & 0x80) != 0 ? "en" : "ja";
  replay.header.format = (data[0] & 0x40) != 0 ? 2 : kReplayFormat;
  const std::uint32_t frames = static_cast<std::uint32_t>(data[1]) | static_cast<std::uint32_t>(data[2]) << 8 |
                               static_cast<std::uint32_t>(data[3]) << 16 | static_cast<std::uint32_t>(data[4]) << 24;
  // Any count a file may give.
  replay.header.frames = frames % (kMaxReplayFrames + 1);
  replay.stream.assign(data + kPrefixBytes, data + size);
  const std::size_t streamBytes = replay.stream.size();
  const std::uint32_t headerFrames = replay.header.frames;

  BuildFreshGame();
  const GameMode mode = replay.header.mode;
  const WatchOutcome outcome = PlayReplayToEnd(App(), std::move(replay));
  if (verbose) {
    std::fprintf(stderr, "%.*s: frames %u of %zu stream bytes, %s, score %d chain %d\n",
                 static_cast<int>(NamesOf(mode).name.size()), NamesOf(mode).name.data(),
                 outcome.frames, streamBytes, outcome.diverged ? "diverged" : "finished", Game().score,
                 Game().bestChain);
  }
  FUZZ_CHECK(!WatchingReplay());
  FUZZ_CHECK(outcome.finished || outcome.diverged);
  // Every frame takes at least its marker from the stream, and the watch
  // stops at the first frame past the header's count.
  FUZZ_CHECK(outcome.frames <= streamBytes);
  FUZZ_CHECK(outcome.frames <= std::uint64_t{headerFrames} + 1);
  if (outcome.finished && !outcome.diverged) FUZZ_CHECK(outcome.frames <= headerFrames);
  FUZZ_CHECK(fuzz_support::FolderContents(folder).empty());
  return 0;
}
