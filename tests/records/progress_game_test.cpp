// Progression through whole games on the fake kit: what a finished game
// leaves in the save file, on the title and on the ranking.
#include <gtest/gtest.h>

#include <string>

#include "game/game_world.h"
#include "records/progress.h"
#include "records/safe_file.h"
#include "records/save_record.h"
#include "screens/title.h"

namespace {

using game_world::ScratchFolder;

// Runs the game's clock out with the field frozen, so nothing spawns or
// falls and the score stays as the test set it; ends on the ranking, after
// the 118 frames that hold the game's last picture.
void PlayToTheEnd() {
  Game().lockSeconds = 1000;
  for (int i = 0; i < 200 && Game().timeUp == 0; ++i) game_world::StepToNextTick();
  testing_world::StepFrame(118);
}

TEST(ProgressGameTest, AFinishedGameIsRankedShownOnTheTitleAndAnnouncedOnce) {
  ScratchFolder folder;
  Zelvora& game = game_world::StartTestGame(GameMode::Normal);
  game_world::ClearField();
  game.score = 320000;
  game.chain = 160;
  PlayToTheEnd();
  ASSERT_EQ(SceneOf(SceneId::Ranking).active, 1);

  const SaveRecord& record = TheSaveRecord();
  EXPECT_EQ(record.ranking[0].scores[0], game.score);
  EXPECT_EQ(record.ranking[0].chains[0], 160);
  EXPECT_EQ(record.hardUnlocked, 1);
  EXPECT_EQ(record.achieved[0][6], 1) << "150 CHAIN";
  EXPECT_EQ(game_world::LabelText("highscore"), "HighScore:" + std::to_string(game.score));

  // The file on disk holds the new state.
  SaveRecordBytes bytes{};
  ASSERT_EQ(ReadFilePrefix(kSavePath, bytes), kSaveRecordBytes);
  EXPECT_EQ(SaveRecordFromBytes(bytes).hardUnlocked, 1);
  EXPECT_EQ(LoadStats().gamesFinished[0], 1);

  // The ranking's first row is this game, in red.
  EXPECT_EQ(game_world::Shown(SceneId::Ranking, "0"), "1位:" + std::to_string(game.score) + "(CHAIN:160)");

  // The pop-up names the unlock first, the achievement second.
  Scene& pop = SceneOf(SceneId::PopMsg);
  ASSERT_EQ(pop.active, 1);
  EXPECT_EQ(game_world::Shown(SceneId::PopMsg, "msg1"), "NEW!");
  EXPECT_EQ(game_world::Shown(SceneId::PopMsg, "msg2"), "HARD-MODEが選べるようになりました");
  EXPECT_EQ(game_world::Shown(SceneId::PopMsg, "msg3"), "150CHAINを達成");

  // A click on the ranking's button only closes the pop-up.
  int clicks = testing_world::PlayCount("btn_click");
  testing_world::ClickObject(SceneId::Ranking, "backtotitle");
  EXPECT_EQ(pop.active, 0);
  EXPECT_EQ(SceneOf(SceneId::Ranking).active, 1) << "the button below was not pressed";
  EXPECT_EQ(testing_world::PlayCount("btn_click"), clicks + 1);

  // Now the button works, and the title offers HARD.
  testing_world::ClickObject(SceneId::Ranking, "backtotitle");
  EXPECT_EQ(SceneOf(SceneId::Title).active, 1);
  EXPECT_TRUE(game_world::Visible(SceneId::Title, "menu2"));
  EXPECT_EQ(game_world::Shown(SceneId::Title, "back"), "titleback1");
}

TEST(ProgressGameTest, AGameWithNothingNewShowsNoPopupAndAnAbandonedGameChangesNothing) {
  ScratchFolder folder;
  Zelvora& game = game_world::StartTestGame(GameMode::Normal);
  game_world::ClearField();
  game.score = 100;
  PlayToTheEnd();
  EXPECT_EQ(SceneOf(SceneId::PopMsg).active, 0);
  EXPECT_EQ(TheSaveRecord().ranking[0].scores[0], 100);

  // Abandoning from the pause menu: no ranking entry, no counter, no file change.
  testing_world::ClickObject(SceneId::Ranking, "backtotitle");
  Zelvora& next = game_world::StartTestGame(GameMode::Normal);
  next.score = 999999;
  fake::Get().keysDown.insert(kKeySpace);
  testing_world::StepFrame();
  fake::Get().keysDown.erase(kKeySpace);
  ASSERT_EQ(SceneOf(SceneId::Pause).active, 1);
  testing_world::ClickObject(SceneId::Pause, "title");
  EXPECT_EQ(SceneOf(SceneId::Title).active, 1);
  EXPECT_EQ(TheSaveRecord().highScore, 100) << "as loaded from the first game's file";
  EXPECT_EQ(TheSaveRecord().ranking[0].scores[0], 100);
  EXPECT_EQ(LoadStats().gamesFinished[0], 1);
}

// The left button is first seen held in the very frame the game ends, as a
// shot fired at the last moment: the announcement opens and stays until a new
// press, and stands below the ten rows of the ranking.
TEST(ProgressGameTest, ANewsOpenedUnderAHeldButtonWaitsForTheNextClickBelowTheRows) {
  ScratchFolder folder;
  Zelvora& game = game_world::StartTestGame(GameMode::Normal);
  game_world::ClearField();
  game.score = 320000;
  game.lockSeconds = 1000;
  game.timeLeft = 0;
  testing_world::MoveMouse(400, 120);  // over the first row
  fake::Get().buttons = kMouseLeft;
  game_world::StepToNextTick();
  testing_world::StepFrame(118);  // held through the still picture
  ASSERT_EQ(SceneOf(SceneId::Ranking).active, 1);
  Scene& pop = SceneOf(SceneId::PopMsg);
  EXPECT_EQ(pop.active, 1);
  testing_world::StepFrame(30);
  fake::Get().buttons = 0;
  testing_world::StepFrame(30);
  EXPECT_EQ(pop.active, 1) << "neither the held press nor its release closed it";
  EXPECT_EQ(testing_world::PlayCount("btn_click"), 0);

  const SceneObject& box = FindObject(pop, "back");
  const float boxBottom = box.y + static_cast<float>(box.asset->height);
  EXPECT_EQ(box.y, 380);
  for (int i = 0; i < 10; ++i) {
    const SceneObject& row = FindObject(SceneOf(SceneId::Ranking), std::to_string(i));
    const float rowBottom = row.y + static_cast<float>(row.asset->height);
    EXPECT_TRUE(rowBottom <= box.y || row.y >= boxBottom) << "row " << i << " lies under the box";
  }
  const SceneObject& button = FindObject(SceneOf(SceneId::Ranking), "backtotitle");
  EXPECT_GT(button.y, boxBottom);

  testing_world::ClickAt(400, 120);
  EXPECT_EQ(pop.active, 0);
  EXPECT_EQ(testing_world::PlayCount("btn_click"), 1);
  EXPECT_EQ(SceneOf(SceneId::Ranking).active, 1);
}

// Games that reach nothing new leave the pop-up shut, through the end of the
// game, the frames after it and a click on the ranking.
TEST(ProgressGameTest, AGameThatReachesNothingNewNeverOpensThePopup) {
  SaveRecord reached;
  reached.hardUnlocked = reached.endlessUnlocked = 1;
  for (auto& page : reached.achieved) page.fill(1);
  struct Case {
    const char* what;
    SaveRecord stored;
    GameMode mode;
    std::int32_t score, chain;
  } cases[] = {
      {"a first small game", SaveRecord(), GameMode::Normal, 100, 3},
      {"an ENDLESS game short of every goal", SaveRecord(), GameMode::Endless, 9999999, 149},
      {"a HARD game short of the unlock", SaveRecord(), GameMode::Hard, 499999, 0},
      {"everything already reached", reached, GameMode::Normal, 2000000, 300},
      {"everything already reached, HARD", reached, GameMode::Hard, 3000000, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    ASSERT_TRUE(WriteFileSafely(kSavePath, SaveRecordToBytes(c.stored)));
    Zelvora& game = game_world::StartTestGame(c.mode);
    game_world::ClearField();
    game.score = c.score;
    game.chain = c.chain;
    if (c.mode == GameMode::Endless) game.lives = 0;  // ends it in the next frame
    PlayToTheEnd();
    ASSERT_EQ(SceneOf(SceneId::Ranking).active, 1);
    EXPECT_EQ(SceneOf(SceneId::PopMsg).active, 0);
    testing_world::StepFrame(10);
    EXPECT_EQ(SceneOf(SceneId::PopMsg).active, 0);
    EXPECT_EQ(TheSaveRecord().ranking[static_cast<int>(c.mode)].scores[0], c.score) << "the game was recorded";
    testing_world::ClickObject(SceneId::Ranking, "backtotitle");
    EXPECT_EQ(SceneOf(SceneId::PopMsg).active, 0);
    EXPECT_EQ(SceneOf(SceneId::Title).active, 1);
  }
}

}  // namespace
