// Whole games recorded on the fake kit, written, read back and watched.

#include "game/replays.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "app/program.h"
#include "engine/readings.h"
#include "records/progress.h"
#include "records/replay_file.h"
#include "records/safe_file.h"
#include "records/save_record.h"
#include "settings/config.h"
#include "support/player_session.h"
#include "support/screens_helpers.h"
#include "support/world.h"

namespace {

using player_session::Active;
using player_session::ClickWhatShows;

// What the rules hold after a frame: enough to see a game go another way.
struct FrameState {
  std::int32_t score, chain, bestChain, lives, timeLeft, fever, level, bombs;
  std::array<std::uint8_t, kPieceCount> active;
  std::array<float, kPieceCount> x, y;
  std::array<PieceKind, kPieceCount> kind;
  bool operator==(const FrameState&) const = default;
};

FrameState Snapshot() {
  const Zelvora& g = Game();
  FrameState s{g.score, g.chain, g.bestChain, g.lives, g.timeLeft, g.fever, g.level, g.bombs, {}, {}, {}, {}};
  // A piece out of play keeps whatever the last game left in it.
  for (int i = 0; i < kPieceCount; ++i) {
    s.active[i] = g.pieces[i].active;
    if (s.active[i] == 0) continue;
    s.x[i] = g.pieces[i].x;
    s.y[i] = g.pieces[i].y;
    s.kind[i] = g.pieces[i].kind;
  }
  return s;
}

using FrameRecord = std::map<std::uint32_t, FrameState>;

std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteUnlockedSave() {
  SaveRecord record;
  record.hardUnlocked = 1;
  record.endlessUnlocked = 1;
  ASSERT_TRUE(WriteFileSafely(kSavePath, SaveRecordToBytes(record)));
}

constexpr std::string_view kMenus[] = {"menu1", "menu2", "menu3"};

// A scripted player: shoots at the first piece in the air every other frame,
// with a pause opened and resumed early on; an ENDLESS game stops shooting
// after `shootFrames` so its lives run out. Records the game frame by frame.
FrameRecord PlayScriptedGame(GameMode mode, int shootFrames = 1500) {
  fake::Kit& kit = fake::Get();
  ClickWhatShows(SceneId::Title, kMenus[static_cast<int>(mode)]);
  ClickWhatShows(SceneId::Prestart, "skip");
  FrameRecord frames;
  for (int frame = 0; frame < 40000 && !Active(SceneId::Ranking); ++frame) {
    if (frame == 30) kit.keysDown.insert(kKeySpace);
    if (frame == 31) kit.keysDown.erase(kKeySpace);
    if (frame == 40 && Active(SceneId::Pause)) {
      ClickWhatShows(SceneId::Pause, "backgame");
      continue;
    }
    bool shooting = frame < shootFrames;
    for (const Piece& piece : Game().pieces) {
      if (piece.active == 0 || !shooting) continue;
      testing_world::MoveMouse(static_cast<int>(piece.x) + 32 + frame % 7, static_cast<int>(piece.y) + 32);
      break;
    }
    kit.buttons = shooting && frame % 2 == 0 ? kMouseLeft : 0;
    testing_world::StepFrame();
    kit.nowMs = static_cast<std::int32_t>((static_cast<std::uint32_t>(kit.nowMs) + 33u) & 0x7FFFFFFFu);
    if (CurrentReadingMode() == ReadingMode::Recording) frames[RecordedFrames()] = Snapshot();
  }
  kit.buttons = 0;
  return frames;
}

class ReplayGameTest : public screens_testing::ScreenTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WriteUnlockedSave());
    testing_world::BuildTestGame();
    fake::Get().recording = false;
  }
};

TEST_F(ReplayGameTest, AWholeGameOfEachModeIsWrittenAndVerifiedToTheSameEnd) {
  for (GameMode mode : {GameMode::Normal, GameMode::Hard, GameMode::Endless}) {
    SCOPED_TRACE(static_cast<int>(mode));
    PlayScriptedGame(mode, mode == GameMode::Endless ? 900 : 100000);
    ASSERT_TRUE(Active(SceneId::Ranking)) << "the scripted game did not end";
    const Zelvora finished = Game();
    const std::uint32_t frames = RecordedFrames();
    EXPECT_GT(frames, 1000u);

    Replay replay;
    ASSERT_TRUE(ReadReplayFile(ReplayPath(mode, 0), replay));
    EXPECT_EQ(replay.header.mode, mode);
    EXPECT_EQ(replay.header.score, finished.score);
    EXPECT_EQ(replay.header.bestChain, finished.bestChain);
    EXPECT_EQ(replay.header.frames, frames);
    EXPECT_GT(finished.score, 0);
    // The game entered the ranking at the first place: its file is there too.
    EXPECT_EQ(FileBytes(ReplayPath(mode, 1)), FileBytes(ReplayPath(mode, 0)));

    // Another game in between, so the watch starts from a different state.
    Game().score = 12345;
    WatchOutcome outcome = PlayReplayToEnd(App(), replay);
    EXPECT_TRUE(outcome.finished);
    EXPECT_FALSE(outcome.diverged);
    EXPECT_EQ(outcome.frames, frames);
    EXPECT_EQ(Game().score, finished.score);
    EXPECT_EQ(Game().bestChain, finished.bestChain);
    EXPECT_EQ(Game().lives, finished.lives);
    EXPECT_TRUE(Active(SceneId::Ranking));
    ClickWhatShows(SceneId::Ranking, "backtotitle");
    ASSERT_TRUE(Active(SceneId::Title));
  }
}

TEST_F(ReplayGameTest, AWatchedGameMatchesTheRecordedGameFrameByFrame) {
  FrameRecord played = PlayScriptedGame(GameMode::Normal);
  ASSERT_TRUE(Active(SceneId::Ranking));
  ASSERT_GT(played.size(), 1000u);

  // Watched from its ranking row, as a player would, at normal speed.
  if (Active(SceneId::PopMsg)) testing_world::ClickAt(400, 300);
  SceneObject& row = FindObject(SceneOf(SceneId::Ranking), "0");
  ASSERT_TRUE(ReplayOffered(GameMode::Normal, 1));
  testing_world::ClickAt(static_cast<int>(row.x) + 4, static_cast<int>(row.y) + 8);
  FrameRecord watched;
  for (int frame = 0; frame < 40000 && WatchingReplay(); ++frame) {
    testing_world::StepFrame();
    if (WatchingReplay()) watched[PlayedFrames()] = Snapshot();
  }
  EXPECT_TRUE(Active(SceneId::Ranking));
  WatchOutcome outcome = LastWatchOutcome();
  EXPECT_TRUE(outcome.finished);
  EXPECT_FALSE(outcome.diverged);
  // The last frame ends the game (both maps miss it); the two frames of the
  // click on the pause menu were not noted while playing.
  ASSERT_EQ(watched.size(), played.size() + 2);
  for (const auto& [frame, state] : played) {
    ASSERT_TRUE(watched.count(frame) == 1) << "frame " << frame;
    ASSERT_TRUE(watched[frame] == state) << "the watched game went another way at frame " << frame;
  }
}

}  // namespace
