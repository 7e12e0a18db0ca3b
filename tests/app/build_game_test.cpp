#include <gtest/gtest.h>

#include <string_view>

#include "app/build_game.h"
#include "engine/scene_stack.h"
#include "support/world.h"

namespace {

using testing_world::BuildTestGame;

TEST(BuildGameTest, RegistersTheSixteenScenesInOrderWithOnlyTitleAndCursorActive) {
  GameApp& app = BuildTestGame();
  constexpr std::string_view kNames[] = {"TITLE",     "CONFIG",   "ZELVORA",  "EFFECT",
                                         "ZELVORA_INFO", "ZELVORA_INFO_CHAIN", "ZELVORA_INFO_HEADSHOT",
                                         "SE_SCENE",  "BGM_SCENE", "RANKING", "SHOP",     "PRESTART",
                                         "PAUSE",     "ACHIVEMENT", "POP_MSG", "CURSOR"};
  for (int i = 0; i < kSceneCount; ++i) {
    EXPECT_EQ(app.sceneStack.entries[i], &app.scenes[i]);
    EXPECT_EQ(app.scenes[i].name, kNames[i]);
    bool shouldBeActive = kNames[i] == "TITLE" || kNames[i] == "CURSOR";
    EXPECT_EQ(app.scenes[i].active, shouldBeActive ? 1 : 0) << kNames[i];
  }
  for (int i = kSceneCount; i < kStackEntries; ++i) EXPECT_EQ(app.sceneStack.entries[i], &NullScene());
}

TEST(BuildGameTest, OnlyTheDrawingLayersHaveZeroRectangles) {
  GameApp& app = BuildTestGame();
  for (const Scene& scene : app.scenes) {
    std::string_view n = scene.name.View();
    bool zero = n == "EFFECT" || n.substr(0, 12) == "ZELVORA_INFO" || n == "SE_SCENE" || n == "BGM_SCENE" ||
                n == "CURSOR";
    EXPECT_EQ(scene.width, zero ? 0 : 800) << n;
    EXPECT_EQ(scene.height, zero ? 0 : 600) << n;
  }
}

// Builders may change the callbacks of the objects they use; every other pool
// object keeps the standard ones.
TEST(BuildGameTest, UnusedPoolObjectsKeepTheStandardTextCallbacks) {
  GameApp& app = BuildTestGame();
  for (const Scene& scene : app.scenes) {
    for (const SceneObject& o : scene.objectPool) {
      if (!o.name.Empty()) continue;
      ASSERT_EQ(o.onHover, &HighlightText) << scene.name.View();
      ASSERT_EQ(o.onFrame, &NormalText) << scene.name.View();
    }
  }
  // A label the title never restyles.
  SceneObject& entry = FindObject(app[SceneId::Title], "menu1");
  EXPECT_EQ(entry.onHover, &HighlightText);
  EXPECT_EQ(entry.onFrame, &NormalText);
}

TEST(BuildGameTest, HidesTheSystemPointerAndDrawsTheGamesOwn) {
  BuildTestGame();
  EXPECT_EQ(fake::Get().cursorShown, 0);
  SceneObject& pointer = FindObject(SceneOf(SceneId::Cursor), "cursor");
  EXPECT_EQ(pointer.slotIndex, 0);
  EXPECT_EQ(pointer.visible, 1);
}

TEST(BuildGameTest, StartsWithoutAnyDataFolder) {
  testing_world::ResetWorld();  // no files registered; the working folder has no data/
  BuildGame(App());
  EXPECT_EQ(SceneOf(SceneId::Title).active, 1);
  for (const fake::Sound& s : fake::Get().sounds) ADD_FAILURE() << "loaded " << s.path;
  EXPECT_TRUE(fake::Get().images.empty());
  fake::Get().ClearLog();
  testing_world::StepFrame();
  EXPECT_EQ(fake::Get().Count(fake::Op::Flip), 1);
}

}  // namespace
