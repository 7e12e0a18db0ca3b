// What the player is shown, frame by frame. The test world runs the main
// loop's own frame (RunFrame) on the fake kit, so a step of the frame taken
// out of its order shows here as a wrong picture or a wrong screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/program.h"
#include "engine/held_picture.h"
#include "game/game_world.h"
#include "records/replay_file.h"
#include "screens/replay_viewer.h"
#include "support/screens_helpers.h"
#include "support/world.h"

namespace {

const std::string kNormalReplay = std::string(ZELVORA_TEST_REPLAYS) + "/normal.zrp";

bool Active(SceneId id) { return SceneOf(id).active == 1; }

// The draws the last presented picture holds, in drawing order: those after
// the last clear before the last flip. Empty when no frame was presented.
std::vector<fake::Call> PresentedDraws() {
  const std::vector<fake::Call>& log = fake::Get().log;
  auto flip = std::find_if(log.rbegin(), log.rend(), [](const fake::Call& c) { return c.op == fake::Op::Flip; });
  std::vector<fake::Call> draws;
  for (auto it = flip == log.rend() ? flip : std::next(flip); it != log.rend() && it->op != fake::Op::Clear; ++it) {
    if (it->op == fake::Op::DrawImage || it->op == fake::Op::DrawText) draws.push_back(*it);
  }
  std::reverse(draws.begin(), draws.end());
  return draws;
}

// The handle of the picture an object shows.
int PictureOf(SceneId scene, std::string_view name) { return FindObject(SceneOf(scene), name).asset->handles[0]; }

int Count(const std::vector<fake::Call>& draws, int handle) {
  return static_cast<int>(std::count_if(draws.begin(), draws.end(), [handle](const fake::Call& c) {
    return c.op == fake::Op::DrawImage && c.handle == handle;
  }));
}

// Where a draw lands; a text is taken as one and a half times the font size tall, as the mark's box is.
MarkBox BoxOf(const fake::Call& draw) {
  const fake::Kit& kit = fake::Get();
  if (draw.op == fake::Op::DrawText) return {draw.x, draw.y, kit.WidthOf(draw.text), kit.fontSize * 3 / 2};
  const fake::Image& image = kit.images[static_cast<std::size_t>(draw.handle)];
  return {draw.x, draw.y, image.width, image.height};
}

bool Overlap(const MarkBox& a, const MarkBox& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

void Watch(bool fast) {
  Replay replay;
  ASSERT_TRUE(ReadReplayFile(kNormalReplay, replay));
  ASSERT_TRUE(WatchReplay(std::move(replay), 0));
  testing_world::StepFrame();
  if (fast) {
    fake::Get().keysDown.insert(kKeyF);
    testing_world::StepFrame();
    fake::Get().keysDown.erase(kKeyF);
  }
}

class ShownFrameTest : public screens_testing::ScreenTest {};

// Each game frame of a shown frame clears and draws the whole picture again;
// the picture presented is the last one drawn, with the screen's background
// under everything else.
TEST_F(ShownFrameTest, EachPresentedPictureHoldsItsScreenOnceOverItsBackground) {
  struct Case {
    const char* what;
    std::function<void()> reach;
    SceneId scene;
  };
  const Case cases[] = {
      {"the title", [] {}, SceneId::Title},
      {"a game", [] { game_world::StartTestGame(GameMode::Normal); }, SceneId::Zelvora},
      {"a replay watched", [] { Watch(false); }, SceneId::Zelvora},
      {"a replay watched at four times the speed", [] { Watch(true); }, SceneId::Zelvora},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_world::BuildTestGame();
    testing_world::MoveMouse(790, 300);
    ASSERT_NO_FATAL_FAILURE(c.reach());
    testing_world::StepFrame(3);
    ASSERT_TRUE(Active(c.scene));
    fake::Get().ClearLog();
    ASSERT_TRUE(testing_world::StepFrame());
    const std::vector<fake::Call> presented = PresentedDraws();
    const int back = PictureOf(c.scene, "back");
    ASSERT_FALSE(presented.empty()) << "a black picture was presented";
    EXPECT_EQ(Count(presented, back), 1);
    EXPECT_EQ(presented.front().handle, back) << "the background is drawn first";
  }
}

TEST_F(ShownFrameTest, TheReplayMarkStaysOverTheWatchedGame) {
  for (bool fast : {false, true}) {
    SCOPED_TRACE(fast ? "four times the speed" : "as played");
    testing_world::BuildTestGame();
    testing_world::MoveMouse(790, 300);
    ASSERT_NO_FATAL_FAILURE(Watch(fast));
    testing_world::StepFrame(20);
    fake::Get().ClearLog();
    ASSERT_TRUE(testing_world::StepFrame());
    ASSERT_TRUE(WatchingReplay());
    const std::vector<fake::Call> presented = PresentedDraws();
    const std::string mark = fast ? "REPLAY x4" : "REPLAY";
    auto at = std::find_if(presented.begin(), presented.end(),
                           [&mark](const fake::Call& c) { return c.op == fake::Op::DrawText && c.text == mark; });
    ASSERT_NE(at, presented.end()) << "no mark in the picture";
    const MarkBox box = ReplayMarkBox();
    for (auto later = std::next(at); later != presented.end(); ++later) {
      EXPECT_FALSE(Overlap(box, BoxOf(*later))) << "drawn over the mark: " << later->text << " handle " << later->handle;
    }
    EXPECT_GT(at - presented.begin(), 1) << "the field is drawn before the mark";
  }
}

// A drop is read with the frame's other input: the first picture after it
// already shows the replay, not one more frame of the title.
TEST_F(ShownFrameTest, AReplayDroppedOnTheTitleIsWatchedFromTheNextPicture) {
  ASSERT_TRUE(Active(SceneId::Title));
  fake::Get().DropFile(kNormalReplay);
  fake::Get().ClearLog();
  ASSERT_TRUE(testing_world::StepFrame());
  EXPECT_TRUE(WatchingReplay());
  EXPECT_FALSE(Active(SceneId::Title));
  EXPECT_EQ(Count(PresentedDraws(), PictureOf(SceneId::Zelvora, "back")), 1) << "the field was not shown";
}

// The frames that hold a game's last picture take drops and let them go, as
// during the game: when the ranking comes up, no file dropped before it starts a watch.
TEST_F(ShownFrameTest, AFileDroppedWhileTheLastPictureIsHeldIsLetGo) {
  Zelvora& game = game_world::StartTestGame(GameMode::Normal);
  game_world::ClearField();
  game.lockSeconds = 1000;
  game.timeLeft = 0;
  fake::Get().nowMs = game.lastTickMs + 1000;
  ASSERT_TRUE(testing_world::StepFrame());
  ASSERT_TRUE(PictureHeld()) << "the game did not end";
  testing_world::StepFrame(30);
  fake::Get().DropFile(kNormalReplay);
  for (int frame = 0; frame < 200 && PictureHeld(); ++frame) testing_world::StepFrame();
  ASSERT_FALSE(PictureHeld());
  testing_world::StepFrame(2);
  EXPECT_TRUE(Active(SceneId::Ranking));
  EXPECT_FALSE(WatchingReplay());
  EXPECT_EQ(KitTakeDroppedFile(), "") << "the drop still waits";
}

}  // namespace
