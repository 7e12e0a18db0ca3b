/*
 * Walks from the title through the PRESTART pages into a game, checking which scenes and objects
 * show after each click. The fixture unlocks the hard and endless modes, so that their title
 * entries can be clicked. From the title a menu entry opens the pages for its mode; there
 * "nextpage" turns them, "backgame" returns to the title and "skip" begins the game. Click sounds
 * are counted along the way, which tells a click that was taken from one that hit nothing.
 */
#include <gtest/gtest.h>

#include <array>

#include "records/save_record.h"
#include "screens/back_to_title.h"
#include "support/screens_helpers.h"
#include "support/world.h"

namespace {

using namespace screens_testing;
using testing_world::ClickObject;
using testing_world::MoveMouse;
using testing_world::PlayCount;

// The scenes active while a game runs, compared as an ordered list: a scene out of its place fails
// a test just as a missing one does.
const std::vector<std::string> kGameScenes = {
    "ZELVORA", "EFFECT", "ZELVORA_INFO", "ZELVORA_INFO_CHAIN", "ZELVORA_INFO_HEADSHOT", "CURSOR"};

// Which of the three stacked pages shows, 1-based; 0 for none, -1 for more than one.
int PageShown() {
  int shown = 0;
  for (int page = 1; page <= 3; ++page) {
    if (!Visible(SceneId::Prestart, "infomation" + std::to_string(page))) continue;
    // Once a second page is found the value is -1, and a third keeps it there because -1 is not 0
    // either.
    shown = shown == 0 ? page : -1;
  }
  return shown;
}

class PrestartTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    TheSaveRecord().hardUnlocked = TheSaveRecord().endlessUnlocked = 1;
    // The title's entries are brought in line with the record changed just above; without this
    // menu2 and menu3 could still be hidden, and a hidden entry takes no click.
    RefreshTitle(SceneOf(SceneId::Title));
  }
};

TEST_F(PrestartTest, NormalPagesCycleWithAClickEach) {
  ClickObject(SceneId::Title, "menu1");
  EXPECT_EQ(ActiveScenes(), (std::vector<std::string>{"PRESTART", "CURSOR"}));
  EXPECT_EQ(AssetOf(SceneId::Prestart, "infomation1"), "infomation1");
  EXPECT_EQ(PageShown(), 1);
  for (const char* button : {"nextpage", "skip", "backgame"}) EXPECT_TRUE(Visible(SceneId::Prestart, button)) << button;

  // Page 1 shows before the first click, so the third click proves the wrap from 3 to 1 and the
  // fourth that the cycle goes on.
  for (int expected : {2, 3, 1, 2}) {
    int clicks = PlayCount("btn_click");
    ClickObject(SceneId::Prestart, "nextpage");
    EXPECT_EQ(PageShown(), expected);
    EXPECT_EQ(PlayCount("btn_click"), clicks + 1);
  }
}

TEST_F(PrestartTest, HardAndEndlessShowTheirSinglePage) {
  struct ModeCase {
    const char* menu;
    const char* picture;
  };
  for (const ModeCase& c : {ModeCase{"menu2", "infomation_hard"}, ModeCase{"menu3", "infomation_endless"}}) {
    SCOPED_TRACE(c.menu);
    ClickObject(SceneId::Title, c.menu);
    EXPECT_EQ(AssetOf(SceneId::Prestart, "infomation1"), c.picture);
    EXPECT_EQ(PageShown(), 1);
    EXPECT_FALSE(Visible(SceneId::Prestart, "nextpage"));
    EXPECT_TRUE(Visible(SceneId::Prestart, "skip"));
    EXPECT_TRUE(Visible(SceneId::Prestart, "backgame"));

    // Counted after the menu click, so the dead click must leave the number alone and "backgame"
    // must add exactly one.
    int clicks = PlayCount("btn_click");
    ClickObject(SceneId::Prestart, "nextpage");  // where the hidden button would be
    EXPECT_EQ(PageShown(), 1);
    EXPECT_EQ(PlayCount("btn_click"), clicks);

    // Going back also puts the title up for the next mode in the loop.
    ClickObject(SceneId::Prestart, "backgame");
    EXPECT_EQ(ActiveScenes(), (std::vector<std::string>{"TITLE", "CURSOR"}));
    EXPECT_EQ(PlayCount("btn_click"), clicks + 1);
  }
}

TEST_F(PrestartTest, NormalAfterHardGetsItsOwnPagesBack) {
  ClickObject(SceneId::Title, "menu2");
  ClickObject(SceneId::Prestart, "backgame");
  ClickObject(SceneId::Title, "menu1");
  // The hard mode put its own picture on this same object, so NORMAL has to set it again and not
  // rely on how it was built.
  EXPECT_EQ(AssetOf(SceneId::Prestart, "infomation1"), "infomation1");
  EXPECT_TRUE(Visible(SceneId::Prestart, "nextpage"));
  EXPECT_EQ(PageShown(), 1);
}

TEST_F(PrestartTest, StartBeginsAGameOfTheChosenModeWithMusic) {
  struct ModeCase {
    const char* menu;
    GameMode mode;
  };
  for (const ModeCase& c :
       {ModeCase{"menu2", GameMode::Hard}, ModeCase{"menu3", GameMode::Endless}, ModeCase{"menu1", GameMode::Normal}}) {
    SCOPED_TRACE(c.menu);
    // A new world for each mode makes the totals below exact: two click sounds, one from the menu
    // and one from "skip", and one start of the music.
    testing_world::BuildTestGame();
    TheSaveRecord().hardUnlocked = TheSaveRecord().endlessUnlocked = 1;
    RefreshTitle(SceneOf(SceneId::Title));

    ClickObject(SceneId::Title, c.menu);
    EXPECT_FALSE(testing_world::MusicPlaying("pops1"));
    ClickObject(SceneId::Prestart, "skip");
    EXPECT_EQ(ActiveScenes(), kGameScenes);
    EXPECT_EQ(Game().mode, c.mode);
    EXPECT_EQ(PlayCount("btn_click"), 2);
    EXPECT_TRUE(testing_world::MusicPlaying("pops1"));
    EXPECT_EQ(testing_world::MusicPlayCount("pops1"), 1);
  }
}

// The first picture of a new game shows nothing left over from the last one:
// showing the field makes every object visible, so the start puts them in line.
TEST_F(PrestartTest, TheFirstFrameOfAGameShowsNoStalePiecesOrMarkers) {
  ClickObject(SceneId::Title, "menu1");
  Zelvora& old = Game();
  old.pieces[7].active = 1;  // as a previous game might have left them
  old.pieces[7].x = 300;
  old.pieces[7].y = 300;
  old.fever = 3;
  MoveMouse(690, 520);  // over the start button
  fake::Get().buttons = kMouseLeft;
  testing_world::StepFrame();  // the click starts the game after this frame's drawing
  fake::Get().buttons = 0;
  fake::Get().ClearLog();
  KitClearScreen();
  // Drawn directly and not through StepFrame, so no further frame's work can tidy the objects
  // before they are checked.
  DrawScenes(App().sceneStack);  // the first drawing pass of the new game
  const std::array<std::string_view, 5> stale = {"7", "fever_back", "lockon", "headshot", "life5"};
  for (std::string_view name : stale) {
    SceneId scene = name == "life5" ? SceneId::ZelvoraInfo : SceneId::Zelvora;
    EXPECT_FALSE(Visible(scene, std::string(name))) << name;
  }
  // The hearts count from life0, so life2 is the third and life3 would be a fourth.
  EXPECT_TRUE(Visible(SceneId::ZelvoraInfo, "life2")) << "three hearts for three lives";
  EXPECT_FALSE(Visible(SceneId::ZelvoraInfo, "life3"));
}

}  // namespace
