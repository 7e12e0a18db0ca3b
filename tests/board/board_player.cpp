// A player for the board's tests: plays one whole game on the fake kit from
// the seed a board handed out, as the game starts a board's game, and copies
// the replay file the game itself wrote at its end.
//
//   zelvora_board_player MODE SEED [DAY] OUT
//
// MODE is the board's word (normal, hard, endless, daily), SEED the token's
// decimal seed, DAY the daily's "YYYY-MM-DD" (daily only). The player aims
// at a piece in the air and shoots every other frame; each frame the clock
// moves 17 ms, as the game paces its frames, so a two-minute game takes some
// 7,000 frames, as one a person played. Exit 0 with the file written, 2 on a misuse, 1 when the
// game wrote no replay.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/data_paths.h"
#include "engine/scene_stack.h"
#include "game/game_frame.h"
#include "kit/fake/fake_kit.h"
#include "records/daily_results.h"
#include "records/replay_file.h"
#include "state/zelvora.h"
#include "support/screens_helpers.h"
#include "support/world.h"

namespace {

struct ModeWord {
  std::string_view word;
  GameMode mode;
  SeedSource source;
};
constexpr ModeWord kBoardGames[] = {
    {"normal", GameMode::Normal, SeedSource::Board},
    {"hard", GameMode::Hard, SeedSource::Board},
    {"endless", GameMode::Endless, SeedSource::Board},
    {"daily", GameMode::Normal, SeedSource::DailyBoard},
};

// The longest game played: ENDLESS ends when the player runs out of hearts.
constexpr int kMostFrames = 200'000;

int Misuse() {
  std::fputs("usage: zelvora_board_player normal|hard|endless|daily SEED [YYYY-MM-DD] OUT\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.size() != 3 && args.size() != 4) return Misuse();
  const ModeWord* mode = nullptr;
  for (const ModeWord& row : kBoardGames) {
    if (row.word == args[0]) mode = &row;
  }
  const bool daily = mode != nullptr && mode->source == SeedSource::DailyBoard;
  if (mode == nullptr || daily != (args.size() == 4)) return Misuse();
  char* end = nullptr;
  const std::uint64_t seed = std::strtoull(std::string(args[1]).c_str(), &end, 10);
  if (end == nullptr || *end != '\0') return Misuse();
  const std::string day = daily ? std::string(args[2]) : std::string();
  if (daily && !IsDay(day)) return Misuse();
  const std::filesystem::path out = std::filesystem::absolute(std::string(args.back()));

  screens_testing::ScratchFolder folder;
  testing_world::BuildTestGame();
  fake::Kit& kit = fake::Get();
  kit.recording = false;
  HideScene(SceneOf(SceneId::Title));
  StartGame(GameStart{mode->mode, seed, mode->source, Text(day)});
  const std::string path = daily ? std::string(kDailyReplayPath) : ReplayPath(mode->mode, 0);
  Replay replay;
  for (int frame = 0; frame < kMostFrames; ++frame) {
    if (frame % 600 == 0 && ReadReplayFile(path, replay)) break;
    if (mode->mode != GameMode::Endless) {
      for (const Piece& piece : Game().pieces) {
        if (piece.active == 0) continue;
        testing_world::MoveMouse(static_cast<int>(piece.x) + 32, static_cast<int>(piece.y) + 32);
        break;
      }
      kit.buttons = frame % 2 == 0 ? kMouseLeft : 0;
    }
    testing_world::StepFrame();
  }
  if (!ReadReplayFile(path, replay)) {
    std::fprintf(stderr, "zelvora_board_player: the game wrote no replay at %s\n", path.c_str());
    return 1;
  }
  std::error_code error;
  std::filesystem::copy_file(WritablePath(path), out, std::filesystem::copy_options::overwrite_existing, error);
  return error ? 1 : 0;
}
