/*
 * Checks the two scenes laid over the others, the mouse pointer and the message box, by stepping
 * whole frames on the fake kit. A mouse position set with MoveMouse reaches the pointer object in
 * the next StepFrame, and that new position is drawn one frame later.
 */
#include "audio/overlays.h"

#include <gtest/gtest.h>

#include "support/world.h"

namespace {

using testing_world::BuildTestGame;
using testing_world::MoveMouse;
using testing_world::StepFrame;

TEST(PointerTest, FollowsTheMouseWithItsHotSpotAndFreezesOutsideThePicture) {
  BuildTestGame();
  SceneObject& pointer = FindObject(SceneOf(SceneId::Cursor), "cursor");
  // The picture sits 8 left of and above the mouse: 400,300 gives 392,292. The rows depend on
  // their order, since a mouse at 0, 800 or 600 is outside and must leave the position of the row
  // before it.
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
  // Clearing here leaves the second frame's draws alone in the log; they use the position set by
  // the first, 200 - 8 and 100 - 8.
  fake::Get().ClearLog();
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
  } lines[] = {{"back", 150, 110}, {"msg1", 166, 126}, {"msg2", 166, 142}, {"msg3", 166, 158}};
  for (int i = 0; i < 4; ++i) {
    SceneObject& o = FindObject(pop, lines[i].name);
    EXPECT_EQ(o.slotIndex, i);
    EXPECT_FLOAT_EQ(o.x, lines[i].x);
    EXPECT_FLOAT_EQ(o.y, lines[i].y);
  }
  EXPECT_TRUE(FindObject(pop, "msg2").asset->content.Empty());
}

}  // namespace
