/*
 * Drives a test-built game frame by frame to pin down two overlays: the mouse pointer and the
 * pop-up box with its lines. Tests set the mouse or the buttons on the fake kit, step frames, then
 * read scene objects or the kit's call log. BuildTestGame comes first, since SceneOf and
 * FindObject look in the scenes it sets up. Where drawing is checked, one frame runs before the
 * log is cleared, so the calls read afterwards belong to a single known frame.
 */
#include "screens/overlays.h"

#include <gtest/gtest.h>

#include <vector>

#include "screens/ranking.h"
#include "support/world.h"

namespace {

using testing_world::BuildTestGame;
using testing_world::MoveMouse;
using testing_world::StepFrame;

TEST(PointerTest, FollowsTheMouseWithItsHotSpotAndFreezesOutsideThePicture) {
  BuildTestGame();
  SceneObject& pointer = FindObject(SceneOf(SceneId::Cursor), "cursor");
  // The rows run in order within one game: a row outside the picture expects the position left by
  // the last row inside it. The hot spot lies 8 pixels in, so 799, 599 gives 791, 591, and 0, 300
  // leaves that as it is. Column 1 is inside and column 0 outside, where the system's own pointer
  // shows instead.
  struct Case {
    int mx, my;
    float x, y;
    int systemPointer;
  } cases[] = {
      {1, 1, -7, -7, 0},      {799, 599, 791, 591, 0}, {0, 300, 791, 591, 1},
      {400, 300, 392, 292, 0}, {800, 10, 392, 292, 1}, {10, 600, 392, 292, 1},
  };
  for (const Case& c : cases) {
    MoveMouse(c.mx, c.my);
    StepFrame();
    EXPECT_FLOAT_EQ(pointer.x, c.x) << c.mx << "," << c.my;
    EXPECT_FLOAT_EQ(pointer.y, c.y) << c.mx << "," << c.my;
    EXPECT_EQ(fake::Get().cursorShown, c.systemPointer) << c.mx << "," << c.my;
  }
}

TEST(PointerTest, IsDrawnOnTopOfTheTitleAtThePreviousFramesPosition) {
  BuildTestGame();
  MoveMouse(200, 100);
  StepFrame();
  fake::Get().ClearLog();
  // This frame draws the position that the first step set: 200 - 8 = 192 and 100 - 8 = 92.
  StepFrame();
  auto draws = fake::Get().Calls(fake::Op::DrawImage);
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws.back().x, 192);
  EXPECT_EQ(draws.back().y, 92);
}

TEST(PopupMessageTest, IsBuiltInactiveWithThreeEmptyLines) {
  BuildTestGame();
  Scene& pop = SceneOf(SceneId::PopMsg);
  EXPECT_EQ(pop.active, 0);
  struct Line {
    const char* name;
    float x, y;
  } lines[] = {{"back", 150, 380}, {"msg1", 166, 396}, {"msg2", 166, 412}, {"msg3", 166, 428}};
  for (int i = 0; i < 4; ++i) {
    SceneObject& o = FindObject(pop, lines[i].name);
    EXPECT_EQ(o.slotIndex, i);
    EXPECT_FLOAT_EQ(o.x, lines[i].x);
    EXPECT_FLOAT_EQ(o.y, lines[i].y);
  }
  EXPECT_TRUE(FindObject(pop, "msg2").asset->content.Empty());
  const SceneObject& box = FindObject(pop, "back");
  // With x at 150 the sum asks for a box 500 wide: 150 + 500 + 150 = 800.
  EXPECT_EQ(2 * static_cast<int>(box.x) + box.asset->width, 800) << "centred";
}

TEST(PopupMessageTest, ThePointerIsDrawnOverTheBoxAndItsLines) {
  BuildTestGame();
  ShowPopupMessage("NEW!", "x", "");
  MoveMouse(300, 400);
  StepFrame();
  fake::Get().ClearLog();
  StepFrame();
  const std::vector<fake::Call>& log = fake::Get().log;
  // Searches from the end and gives the index of the last matching call, or -1 if there is none. A
  // higher index means drawn later, and so on top.
  auto last = [&](auto matches) {
    for (int i = static_cast<int>(log.size()) - 1; i >= 0; --i) {
      if (matches(log[i])) return i;
    }
    return -1;
  };
  const int box = last([](const fake::Call& c) {
    return c.op == fake::Op::DrawImage && c.handle == FindImage("pop_back").handles[0];
  });
  const int line = last([](const fake::Call& c) { return c.op == fake::Op::DrawText && c.text == "x"; });
  const int pointer = last([](const fake::Call& c) {
    return c.op == fake::Op::DrawImage && c.handle == FindImage("cursor").handles[0];
  });
  ASSERT_GE(box, 0);
  EXPECT_GT(line, box);
  EXPECT_GT(pointer, line);
  EXPECT_EQ(log[pointer].x, 292);
  EXPECT_EQ(log[pointer].y, 392);
}

// Only a press that begins while the box shows closes it: one already held
// when it opens (a shot as the game ends) is not taken for it.
TEST(PopupMessageTest, APressHeldWhenItOpensDoesNotCloseIt) {
  struct Case {
    const char* what;
    int buttons;  // held as it opens
  } cases[] = {{"left", kMouseLeft}, {"both", kMouseLeft | kMouseRight}, {"none", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BuildTestGame();
    MoveMouse(400, 300);
    fake::Get().buttons = c.buttons;
    ShowPopupMessage("NEW!", "x", "");
    // Three frames pass with the button down, so a check that looked at the button's state rather
    // than its change would close the box here.
    StepFrame(3);
    Scene& pop = SceneOf(SceneId::PopMsg);
    EXPECT_EQ(pop.active, 1);
    fake::Get().buttons = 0;
    StepFrame();
    EXPECT_EQ(pop.active, 1) << "a release closes nothing";
    EXPECT_EQ(testing_world::PlayCount("btn_click"), 0);
    testing_world::ClickAt(400, 300);
    EXPECT_EQ(pop.active, 0);
    EXPECT_EQ(testing_world::PlayCount("btn_click"), 1);
  }
}

TEST(PopupMessageTest, PopupLinesForOneTwoAndFiveNewThings) {
  testing_world::BuildTestGame();
  // The third line holds a second text if there are just two; beyond that it counts what is not
  // named: 5 - 1 = 4.
  struct Case {
    int count;
    const char* second;
    const char* third;
  } cases[] = {{1, "A", ""}, {2, "A", "B"}, {5, "A", "ほか4件"}};
  for (const Case& c : cases) {
    NewThings news;
    const char* texts[] = {"A", "B", "C", "D", "E"};
    for (int i = 0; i < c.count; ++i) news.texts[news.count++] = texts[i];
    AnnounceNewThings(news);
    Scene& pop = SceneOf(SceneId::PopMsg);
    EXPECT_EQ(pop.active, 1);
    EXPECT_EQ(FindObject(pop, "msg1").asset->content, "NEW!");
    EXPECT_EQ(FindObject(pop, "msg2").asset->content, c.second);
    EXPECT_EQ(FindObject(pop, "msg3").asset->content, c.third);
    // Hidden again so that the next round's active flag can come from its own announcement alone.
    HideScene(pop);
  }
  AnnounceNewThings(NewThings());
  EXPECT_EQ(SceneOf(SceneId::PopMsg).active, 0) << "nothing new: no pop-up";
}

TEST(PopupMessageTest, AClickAnywhereClosesThePopupWithTheClickSoundAndReachesNothingBelow) {
  testing_world::BuildTestGame();
  ShowPopupMessage("NEW!", "x", "");
  SceneObject& endEntry = FindObject(SceneOf(SceneId::Title), "quit");
  testing_world::ClickObject(SceneId::Title, "quit");  // GAMEEND lies under the pop-up
  EXPECT_EQ(SceneOf(SceneId::PopMsg).active, 0);
  EXPECT_EQ(testing_world::PlayCount("btn_click"), 1);
  EXPECT_EQ(App().quitRequested, 0) << "the title entry below was not clicked";
  EXPECT_EQ(endEntry.visible, 1);
}

}  // namespace
