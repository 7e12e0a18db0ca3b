/*
 * Checks how scene objects are drawn, animated and sounded, against a fake kit that logs draw
 * calls and counts plays. A test binds a registered asset to a pool object with InitObject, then
 * either calls RenderObject on it directly or places it with AddObject and ShowScene and runs
 * DrawScene. Results are read back from the object's own fields and from the fake. Its log is
 * shared state, so tests that inspect draws clear it just before the passes they measure.
 */
#include "engine/render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "support/contrast.h"
#include "support/world.h"

namespace {

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes before the assets are set up, and a picture is given to the fake before the
    // effect that cuts it into cells. "strip" is 40 x 10 pixels in four 10 x 10 cells; "hit" is
    // 1200 x 120 in ten 120 x 120 cells.
    testing_world::ResetWorld();
    fake::Get().AddImage("strip.png", 40, 10);
    RegisterEffect("strip", "strip.png", 4, 1, 10, 10);
    fake::Get().AddImage("hit.png", 1200, 120);
    RegisterEffect("hit", "hit.png", 10, 1, 120, 120);
    scene = std::make_unique<Scene>();
  }
  std::unique_ptr<Scene> scene;
};

TEST_F(RenderTest, FourFramesWithDelayThreeStepAndStopAtFrameZero) {
  SceneObject& o = scene->objectPool[0];
  InitObject(o, "o", FindEffect("strip"));
  // Delay 3 holds a cell for three calls, so the four cells take 4 x 3 = 12. frameIndex is read
  // before the call: call 11, counted from 0, still shows cell 3 and is the one that returns 1.
  // The last three entries are the stopped object resting on cell 0.
  o.frameDelay = 3;
  o.stopped = 0;
  std::vector<int> shown;
  std::vector<int> wrapped;
  for (int i = 0; i < 15; ++i) {
    shown.push_back(o.frameIndex);
    wrapped.push_back(RenderObject(o, 0, 0));
  }
  std::vector<int> expectedShown = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0, 0};
  EXPECT_EQ(shown, expectedShown);
  std::vector<int> expectedWrapped(15, 0);
  expectedWrapped[11] = 1;
  EXPECT_EQ(wrapped, expectedWrapped);
  EXPECT_EQ(o.stopped, 1);
}

TEST_F(RenderTest, LoopingAnimationCyclesWithoutStopping) {
  SceneObject& o = scene->objectPool[0];
  InitObject(o, "o", FindEffect("strip"));
  // frameDelay stays as InitObject left it, which moves one cell per call. Ten calls make two full
  // rounds of four and the first two cells of a third.
  o.loop = 1;
  o.stopped = 0;
  std::vector<int> shown;
  for (int i = 0; i < 10; ++i) {
    shown.push_back(o.frameIndex);
    RenderObject(o, 0, 0);
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1}));
  EXPECT_EQ(o.stopped, 0);
}

TEST_F(RenderTest, EffectWithHideAtEndIsDrawnForExactlyItsCells) {
  SceneObject& o = scene->objectPool[0];
  InitObject(o, "fx", FindEffect("hit"));
  AddObject(*scene, o);
  ShowScene(*scene);
  o.stopped = 0;
  o.hideAtEnd = 1;
  int passes = 0;
  fake::Get().ClearLog();
  // Twenty passes are twice the ten cells of "hit", so a count of ten shows the object hid itself
  // after its last cell, neither a pass early nor late.
  for (int i = 0; i < 20; ++i) DrawScene(*scene);
  passes = static_cast<int>(fake::Get().Count(fake::Op::DrawImage));
  EXPECT_EQ(passes, 10);
  EXPECT_EQ(o.visible, 0);
}

TEST_F(RenderTest, PositionsAreTruncatedTowardZeroAndOffsetByTheScene) {
  RegisterLabel("label", "hi");
  SceneObject& o = scene->objectPool[0];
  InitObject(o, "t", FindLabel("label"));
  AddObject(*scene, o);
  ShowScene(*scene);
  scene->x = 100;
  scene->y = 50;
  // The object's position is truncated before the scene's is added: -0.5 becomes 0 and 50 + 0
  // gives 50, where truncating the sum 49.5 would give 49. For x, 10.9 becomes 10 and 100 + 10
  // gives 110.
  o.x = 10.9f;
  o.y = -0.5f;
  fake::Get().ClearLog();
  DrawScene(*scene);
  auto texts = fake::Get().Calls(fake::Op::DrawText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].x, 110);
  EXPECT_EQ(texts[0].y, 50);
  EXPECT_EQ(texts[0].text, "hi");
}

// Labels are drawn over bright pictures and effects; the kit rings each in its
// edge colour, which must stand out from every glyph colour the screens use.
TEST_F(RenderTest, LabelsAskForAnOutlineThatContrastsWithTheirGlyphs) {
  const KitColour glyphColours[] = {KitColor(255, 255, 255), KitColor(127, 127, 127), KitColor(0, 255, 0),
                                    KitColor(255, 0, 0)};
  RegisterLabel("label", "+100");
  SceneObject& o = scene->objectPool[0];
  InitObject(o, "t", FindLabel("label"));
  for (KitColour glyph : glyphColours) {
    o.textColour = glyph;
    fake::Get().ClearLog();
    RenderObject(o, 0, 0);
    auto texts = fake::Get().Calls(fake::Op::DrawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].colour, glyph);
    EXPECT_GE(contrast::Ratio(texts[0].colour, texts[0].edgeColour), contrast::kReadable)
        << std::hex << "glyphs " << glyph << ", edge " << texts[0].edgeColour;
  }
}

// Positions no int can hold (a screen shifted by a damaged settings file)
// draw at a billion pixels off the picture instead of converting out of range.
TEST_F(RenderTest, PositionsBeyondABillionPixelsDrawAtThatBound) {
  RegisterLabel("label", "hi");
  SceneObject& o = scene->objectPool[0];
  InitObject(o, "t", FindLabel("label"));
  AddObject(*scene, o);
  ShowScene(*scene);
  // 2147483648 is one past the largest int, and -2147483904 is the next float below the smallest.
  // NaN goes to the lower bound. -999999872 lies just inside the bound and must pass unchanged, as
  // 599.9 must still truncate to 599.
  struct Case {
    float position;
    int drawn;
  } cases[] = {
      {2147483648.0f, 1000000000},   {-2147483904.0f, -1000000000}, {3.0e38f, 1000000000},
      {-INFINITY, -1000000000},      {NAN, -1000000000},            {1.0e9f, 1000000000},
      {-999999872.0f, -999999872},   {599.9f, 599},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    o.x = c.position;
    // The mirrored y tries the opposite sign in the same pass. NaN has no opposite, so both
    // coordinates then expect the lower bound.
    o.y = -c.position;
    fake::Get().ClearLog();
    DrawScene(*scene);
    auto texts = fake::Get().Calls(fake::Op::DrawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].x, c.drawn);
    EXPECT_EQ(texts[0].y, std::isnan(c.position) ? c.drawn : -c.drawn);
  }
}

TEST_F(RenderTest, OneShotRestartsWhileLoopStartsOnce) {
  fake::Get().AddSound("s.wav");
  fake::Get().AddSound("m.mp3");
  RegisterSound("s", "s.wav");
  RegisterMusic("m", "m.mp3");
  SceneObject& shot = scene->objectPool[0];
  SceneObject& music = scene->objectPool[1];
  InitObject(shot, "s", FindSound("s"));
  InitObject(music, "m", FindMusic("m"));
  // Three rounds play the one-shot three times with two stops, as the first play has none before
  // it to cut off. The music must ignore rounds two and three, or it would start over with each
  // frame.
  for (int i = 0; i < 3; ++i) {
    RenderObject(shot, 0, 0);
    RenderObject(music, 0, 0);
  }
  const fake::Sound& s = fake::Get().sounds[FindSound("s").handles[0]];
  const fake::Sound& m = fake::Get().sounds[FindMusic("m").handles[0]];
  EXPECT_EQ(s.playCount, 3);
  EXPECT_EQ(s.stopCount, 2) << "each repeat cuts the previous play off";
  EXPECT_EQ(s.lastType, kPlayOnce);
  EXPECT_EQ(m.playCount, 1);
  EXPECT_EQ(m.lastType, kPlayLoop);
}

TEST_F(RenderTest, EmptyAndInvisibleObjectsDoNothing) {
  SceneObject& o = scene->objectPool[0];
  InitObject(o, "none", NullAsset);
  // Unstopped on purpose: a stopped object would keep frame 0 anyway and prove nothing about the
  // empty asset.
  o.stopped = 0;
  EXPECT_EQ(RenderObject(o, 0, 0), 0);
  EXPECT_EQ(o.frameIndex, 0) << "an empty asset does not advance";
  InitObject(o, "o", FindEffect("strip"));
  o.visible = 0;
  fake::Get().ClearLog();
  EXPECT_EQ(RenderObject(o, 0, 0), 0);
  EXPECT_EQ(fake::Get().Count(fake::Op::DrawImage), 0);
}

}  // namespace
