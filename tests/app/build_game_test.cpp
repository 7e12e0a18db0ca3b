// The game as the builder puts it together: what shows after the build, what
// is drawn over what, and which scene a click lands on.

#include "app/build_game.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene_stack.h"
#include "game/game_world.h"
#include "game/hud.h"
#include "screens/overlays.h"
#include "screens/ranking.h"
#include "support/screens_helpers.h"
#include "support/world.h"

namespace {

using game_world::PlacePiece;
using game_world::StartTestGame;
using screens_testing::ActiveScenes;
using testing_world::BuildTestGame;
using testing_world::ClickAt;
using testing_world::ClickObject;
using testing_world::MoveMouse;
using testing_world::PlayCount;
using testing_world::StepFrame;

// Records and settings a test may write stay in a folder of their own.
class BuildGameTest : public ::testing::Test {
 protected:
  screens_testing::ScratchFolder folder;
};

void OpenRanking() {
  BuildTestGame();
  HideScene(SceneOf(SceneId::Title));
  Scene& ranking = SceneOf(SceneId::Ranking);
  ShowScene(ranking);
  FillRanking(ranking, GameMode::Normal, {});
}

void PauseGame() {
  StartTestGame(GameMode::Normal);
  fake::Get().TapKey(kKeySpace);
  StepFrame();
  ASSERT_EQ(SceneOf(SceneId::Pause).active, 1);
}

int HandleOf(std::string_view picture) { return FindImage(picture).handles[0]; }

bool IsDraw(const fake::Call& call) { return call.op == fake::Op::DrawImage || call.op == fake::Op::DrawText; }

// Every picture and text the next frame draws, in order.
std::vector<fake::Call> DrawsOfNextFrame() {
  fake::Get().ClearLog();
  StepFrame();
  std::vector<fake::Call> draws;
  for (const fake::Call& call : fake::Get().log) {
    if (IsDraw(call)) draws.push_back(call);
  }
  return draws;
}

// The pictures were drawn in this order, whatever else was drawn between them.
testing::AssertionResult DrawnInOrder(const std::vector<fake::Call>& draws,
                                      const std::vector<std::string_view>& pictures) {
  std::size_t at = 0;
  for (std::string_view picture : pictures) {
    while (at < draws.size() && !(draws[at].op == fake::Op::DrawImage && draws[at].handle == HandleOf(picture))) ++at;
    if (at == draws.size()) return testing::AssertionFailure() << picture << " is not drawn after the one before";
    ++at;
  }
  return testing::AssertionSuccess();
}

// The rules, the tests and the monkey's report name the scenes; each name finds
// its scene on the stack, and the stack holds these sixteen and nothing else.
TEST_F(BuildGameTest, EveryScreenIsFoundByItsName) {
  GameApp& app = BuildTestGame();
  struct Named {
    std::string_view name;
    SceneId scene;
  } scenes[] = {
      {"TITLE", SceneId::Title},
      {"CONFIG", SceneId::Config},
      {"ZELVORA", SceneId::Zelvora},
      {"EFFECT", SceneId::Effect},
      {"ZELVORA_INFO", SceneId::ZelvoraInfo},
      {"ZELVORA_INFO_CHAIN", SceneId::ZelvoraInfoChain},
      {"ZELVORA_INFO_HEADSHOT", SceneId::ZelvoraInfoHeadshot},
      {"SE_SCENE", SceneId::SeScene},
      {"BGM_SCENE", SceneId::BgmScene},
      {"RANKING", SceneId::Ranking},
      {"SHOP", SceneId::Shop},
      {"PRESTART", SceneId::Prestart},
      {"PAUSE", SceneId::Pause},
      {"ACHIVEMENT", SceneId::Achievements},
      {"POP_MSG", SceneId::PopMsg},
      {"CURSOR", SceneId::Cursor},
  };
  for (const Named& named : scenes) {
    const Scene* found = nullptr;
    for (const Scene* entry : app.sceneStack.entries) {
      if (entry->name == named.name) {
        found = entry;
        break;
      }
    }
    EXPECT_EQ(found, &SceneOf(named.scene)) << named.name;
  }
  int registered = 0;
  for (const Scene* entry : app.sceneStack.entries) registered += entry->name.Empty() ? 0 : 1;
  EXPECT_EQ(registered, kSceneCount);
}

TEST_F(BuildGameTest, OnlyTheTitleAndThePointerShowAfterTheBuild) {
  BuildTestGame();
  EXPECT_EQ(ActiveScenes(), (std::vector<std::string>{"TITLE", "CURSOR"}));
  const std::vector<fake::Call> draws = DrawsOfNextFrame();
  EXPECT_TRUE(DrawnInOrder(draws, {"titleback0", "cursor"}));
}

// The game's pointer is the last thing drawn, whatever shows: it is never
// hidden behind a screen, a game or the pop-up. Each screen is drawn over what
// it covers: the HUD over the field, the pause menu over both, the pop-up over
// the screen it opens on.
TEST_F(BuildGameTest, ThePointerIsDrawnOverEveryScreenAndThePopup) {
  struct Situation {
    const char* what;
    void (*open)();
    std::vector<std::string_view> below;  // pictures drawn under the pointer, bottom to top
  } situations[] = {
      {"the title", [] { BuildTestGame(); }, {"titleback0"}},
      {"the settings",
       [] {
         BuildTestGame();
         ClickObject(SceneId::Title, "config");
       },
       {"titleback", "blackback", "tekiyoubtn", "backtotitle"}},
      {"the achievements",
       [] {
         BuildTestGame();
         ClickObject(SceneId::Title, "menu4");
       },
       {"titleback", "blackback", "backtotitle"}},
      {"the mode pages",
       [] {
         BuildTestGame();
         ClickObject(SceneId::Title, "menu1");
       },
       {"infomation1", "nextpage", "start", "backtotitle"}},
      {"the shop",
       [] {
         BuildTestGame();
         HideScene(SceneOf(SceneId::Title));
         ShowScene(SceneOf(SceneId::Shop));
       },
       {"check"}},
      {"the ranking", OpenRanking, {"gameback1", "backtotitle"}},
      {"a game", [] { StartTestGame(GameMode::Normal); }, {"gameback1", "heart"}},
      {"a paused game", PauseGame, {"gameback1", "heart", "blackback", "retry", "title", "backtotitle"}},
      {"the pop-up over the title",
       [] {
         BuildTestGame();
         ShowPopupMessage("NEW!", "x", "");
       },
       {"titleback0", "pop_back"}},
      {"the pop-up over the ranking",
       [] {
         OpenRanking();
         ShowPopupMessage("NEW!", "x", "");
       },
       {"gameback1", "backtotitle", "pop_back"}},
  };
  for (const Situation& s : situations) {
    SCOPED_TRACE(s.what);
    s.open();
    MoveMouse(400, 300);
    StepFrame();
    const std::vector<fake::Call> draws = DrawsOfNextFrame();
    std::vector<std::string_view> order = s.below;
    order.push_back("cursor");
    EXPECT_TRUE(DrawnInOrder(draws, order));
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.back().op, fake::Op::DrawImage);
    EXPECT_EQ(draws.back().handle, HandleOf("cursor")) << "the last draw is the pointer";
    EXPECT_EQ(draws.back().x, 392);
    EXPECT_EQ(draws.back().y, 292);
  }
}

// Scenes that only draw (effects, HUD, sounds, the pointer) have no area to
// click: a click over them lands on the screen below.
TEST_F(BuildGameTest, ScenesThatOnlyDrawLetAClickThroughToTheScreenBelow) {
  const SceneId drawingOnly[] = {SceneId::Effect,   SceneId::ZelvoraInfo, SceneId::ZelvoraInfoChain,
                                 SceneId::ZelvoraInfoHeadshot, SceneId::SeScene, SceneId::BgmScene,
                                 SceneId::Cursor};
  for (SceneId id : drawingOnly) {
    BuildTestGame();
    Scene& scene = SceneOf(id);
    SCOPED_TRACE(scene.name.View());
    ShowScene(scene);
    ClickObject(SceneId::Title, "menu4");
    EXPECT_EQ(SceneOf(SceneId::Achievements).active, 1) << "the title's entry took the click";
    EXPECT_EQ(SceneOf(SceneId::Title).active, 0);
  }
}

// A piece behind the HUD or an effect is shot like any other.
TEST_F(BuildGameTest, AShotAtAPieceBehindTheHudReachesTheField) {
  struct Cover {
    const char* what;
    SceneId scene;
    std::string_view object;
    void (*prepare)(Zelvora&);
  } covers[] = {
      {"a heart", SceneId::ZelvoraInfo, "life1", [](Zelvora&) {}},
      {"the score", SceneId::ZelvoraInfo, "point", [](Zelvora&) {}},
      {"the chain counter", SceneId::ZelvoraInfoChain, "0", [](Zelvora& game) { game.chain = 5; }},
      {"the streak counter's mark", SceneId::ZelvoraInfoHeadshot, "kake",
       [](Zelvora& game) { game.headshotStreak = 5; }},
      {"a hit's effect", SceneId::Effect, "0", [](Zelvora&) { SpawnEffect("hit", 300, 300); }},
  };
  for (const Cover& c : covers) {
    SCOPED_TRACE(c.what);
    Zelvora& game = StartTestGame(GameMode::Normal);
    game.spawnedThisSecond = {1, 1, 1, 1};
    c.prepare(game);
    StepFrame();
    const SceneObject& cover = FindObject(SceneOf(c.scene), c.object);
    ASSERT_EQ(cover.visible, 1);
    const int x = static_cast<int>(cover.x) + cover.asset->width / 2;
    const int y = static_cast<int>(cover.y) + cover.asset->height / 2;
    // Beside the head, well inside the piece's lock-on box.
    Piece& piece = PlacePiece(0, PieceKind::Red, static_cast<float>(x - 60), static_cast<float>(y - 30));
    ClickAt(x, y);
    EXPECT_EQ(piece.hitPoints, 2);
    EXPECT_EQ(PlayCount("normal_hit"), 1);
  }
}

// A screen takes a click anywhere on the picture, even at its far corners and
// off its buttons: the right button leaves the settings and the shop, any
// click closes the pop-up, the pause menu keeps a shot from the field, and
// the field shoots wherever a piece is.
TEST_F(BuildGameTest, ScreensTakeAClickAnywhereOnThePicture) {
  struct Case {
    const char* what;
    void (*open)(int x, int y);  // from nothing; (x, y) is where the click will be
    int button;
    bool (*tookIt)();
  } cases[] = {
      {"the pop-up",
       [](int, int) {
         BuildTestGame();
         ShowPopupMessage("NEW!", "x", "");
       },
       kMouseLeft, [] { return SceneOf(SceneId::PopMsg).active == 0; }},
      {"the settings",
       [](int, int) {
         BuildTestGame();
         ClickObject(SceneId::Title, "config");
       },
       kMouseRight, [] { return SceneOf(SceneId::Config).active == 0 && SceneOf(SceneId::Title).active == 1; }},
      {"the shop",
       [](int, int) {
         BuildTestGame();
         HideScene(SceneOf(SceneId::Title));
         ShowScene(SceneOf(SceneId::Shop));
       },
       kMouseRight, [] { return SceneOf(SceneId::Shop).active == 0 && SceneOf(SceneId::Title).active == 1; }},
      // The piece is locked on before the pause, so a click reaching the field would shoot it.
      {"the pause menu",
       [](int x, int y) {
         StartTestGame(GameMode::Normal).spawnedThisSecond = {1, 1, 1, 1};
         PlacePiece(0, PieceKind::Red, static_cast<float>(x - 60), static_cast<float>(y - 30));
         MoveMouse(x, y);
         StepFrame();
         fake::Get().TapKey(kKeySpace);
         StepFrame();
       },
       kMouseLeft, [] { return Game().pieces[0].hitPoints == 3 && SceneOf(SceneId::Pause).active == 1; }},
      {"the field",
       [](int x, int y) {
         StartTestGame(GameMode::Normal).spawnedThisSecond = {1, 1, 1, 1};
         PlacePiece(0, PieceKind::Red, static_cast<float>(x - 60), static_cast<float>(y - 30));
       },
       kMouseLeft, [] { return Game().pieces[0].hitPoints == 2; }},
  };
  struct Point {
    int x, y;
  } corners[] = {{1, 1}, {799, 1}, {1, 599}, {799, 599}};
  for (const Case& c : cases) {
    for (const Point& at : corners) {
      SCOPED_TRACE(testing::Message() << c.what << " at " << at.x << "," << at.y);
      c.open(at.x, at.y);
      ClickAt(at.x, at.y, c.button);
      EXPECT_TRUE(c.tookIt());
    }
  }
}

// The pop-up opens over the ranking after a game; the click that closes it
// must not also press the button under it.
TEST_F(BuildGameTest, AClickOnThePopupOverTheRankingReachesNothingBelow) {
  OpenRanking();
  ShowPopupMessage("NEW!", "x", "");
  ClickObject(SceneId::Ranking, "backtotitle");
  EXPECT_EQ(SceneOf(SceneId::PopMsg).active, 0);
  EXPECT_EQ(SceneOf(SceneId::Ranking).active, 1);
  EXPECT_EQ(SceneOf(SceneId::Title).active, 0);
  EXPECT_EQ(PlayCount("btn_click"), 1);
}

// Builders may change the callbacks of the objects they use; every other pool
// object keeps the standard ones.
TEST_F(BuildGameTest, UnusedPoolObjectsKeepTheStandardTextCallbacks) {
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

TEST_F(BuildGameTest, HidesTheSystemPointerAndDrawsTheGamesOwn) {
  BuildTestGame();
  EXPECT_EQ(fake::Get().cursorShown, 0);
  SceneObject& pointer = FindObject(SceneOf(SceneId::Cursor), "cursor");
  EXPECT_EQ(pointer.slotIndex, 0);
  EXPECT_EQ(pointer.visible, 1);
}

TEST_F(BuildGameTest, StartsWithoutAnyDataFolder) {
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
