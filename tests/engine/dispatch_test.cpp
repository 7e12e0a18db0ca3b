/*
 * Drives DispatchInput through a fake kit and checks which callbacks ran and in what order. The
 * fixture registers two scenes, LOWER and UPPER, whose callbacks append "name:event" strings to
 * the shared `events` list, and Place adds objects that do the same. Frame sets the fake mouse,
 * pumps, empties the list and dispatches once, so what a test reads afterwards belongs to the last
 * Frame alone. The press latches live in `stack` and carry over between frames, so a test that
 * wants a second click must first run a frame with the button up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/held_picture.h"
#include "engine/scene_stack.h"
#include "support/world.h"

namespace {

// What the callbacks saw, in order.
std::vector<std::string> events;

void Record(std::string what) { events.push_back(std::move(what)); }
void SceneFrame(Scene& s) { Record(std::string(s.name.View()) + ":frame"); }
void SceneHover(Scene& s) { Record(std::string(s.name.View()) + ":hover"); }
void SceneLeft(Scene& s) { Record(std::string(s.name.View()) + ":left"); }
void SceneRight(Scene& s) { Record(std::string(s.name.View()) + ":right"); }
void ObjFrame(Scene&, SceneObject& o) { Record(std::string(o.name.View()) + ":frame"); }
void ObjHover(Scene&, SceneObject& o) { Record(std::string(o.name.View()) + ":hover"); }
void ObjLeft(Scene&, SceneObject& o) { Record(std::string(o.name.View()) + ":left"); }
void ObjRight(Scene&, SceneObject& o) { Record(std::string(o.name.View()) + ":right"); }
// As the game's frame does when the game ends.
void SceneFrameThenHold(Scene& s) {
  SceneFrame(s);
  // No function waits behind this hold, so the test sees the effect of the hold alone; it ends the
  // hold itself with ReleaseHeldPicture.
  HoldPicture(5, nullptr);
}

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_world::ResetWorld();
    events.clear();
    // The 100 by 40 size decides the hit boxes below: placed at 10,10, the image reaches to
    // 110,50.
    fake::Get().AddImage("button.png", 100, 40);
    RegisterImage("button", "button.png");
    RegisterLabel("empty", "");
    lower = std::make_unique<Scene>();
    upper = std::make_unique<Scene>();
    for (Scene* s : {lower.get(), upper.get()}) {
      s->width = 800;
      s->height = 600;
      s->onFrame = SceneFrame;
      s->onHover = SceneHover;
      s->onLeftClick = SceneLeft;
      s->onRightClick = SceneRight;
    }
    ASSERT_TRUE(RegisterScene(stack, "LOWER", *lower));
    ASSERT_TRUE(RegisterScene(stack, "UPPER", *upper));
  }
  // `pool` is the index in the scene's own object pool. The scene refers to that pool entry, which
  // is why the position and callbacks set after AddObject still take effect in the dispatch.
  SceneObject& Place(Scene& scene, int pool, const char* name, Asset& asset, float x, float y) {
    SceneObject& o = scene.objectPool[pool];
    InitObject(o, name, asset);
    AddObject(scene, o);
    o.x = x;
    o.y = y;
    o.onFrame = ObjFrame;
    o.onHover = ObjHover;
    o.onLeftClick = ObjLeft;
    o.onRightClick = ObjRight;
    return o;
  }
  // One frame: the pump, then the dispatch with `buttons` held and `taps`
  // pressed and released since the last frame.
  void Frame(int x, int y, int buttons, int taps = 0) {
    // The mouse state must be in the fake before the pump. The list is emptied after the pump, so
    // it holds just what this one DispatchInput called.
    fake::Get().mouseX = x;
    fake::Get().mouseY = y;
    fake::Get().buttons = buttons;
    fake::Get().TapButton(taps);
    KitPumpMessages();
    events.clear();
    DispatchInput(stack);
  }
  // Counts within the last Frame, so a click reported twice is told apart from one reported once.
  int Count(const char* event) const { return static_cast<int>(std::count(events.begin(), events.end(), event)); }
  SceneStack stack;
  std::unique_ptr<Scene> lower, upper;
};

TEST_F(DispatchTest, RegisterRefusesDuplicateNamesAndThe91stScene) {
  Scene& extra = *upper;
  // The scene passed is the one already registered as UPPER; the name LOWER is taken, so the call
  // is refused.
  EXPECT_FALSE(RegisterScene(stack, "LOWER", extra));
  // The pointers keep each Scene at a fixed address while the vector grows, since the stack goes
  // on referring to the scenes it was given.
  std::vector<std::unique_ptr<Scene>> more;
  int placed = 0;
  for (int i = 0; i < 100; ++i) {
    more.push_back(std::make_unique<Scene>());
    if (RegisterScene(stack, ("S" + std::to_string(i)), *more.back())) ++placed;
  }
  // SetUp took two entries, so 88 of the 100 attempts fill the stack to 90 and the other 12 are
  // refused.
  EXPECT_EQ(placed, 88);
}

TEST_F(DispatchTest, FrameCallbacksThenSceneBeforeObjectLeftBeforeRight) {
  ShowScene(*lower);
  Place(*lower, 0, "button", FindImage("button"), 10, 10);
  // Tests here that place an object show the scene again afterwards, before the first frame or
  // draw that counts.
  ShowScene(*lower);
  // The point 20,20 lies inside the object's box from 10,10 to 110,50, so scene and object both
  // get hover and clicks. Both latches are clear, so both buttons count as new presses.
  Frame(20, 20, kMouseLeft | kMouseRight);
  std::vector<std::string> expected = {"LOWER:frame",  "button:frame", "LOWER:hover",  "button:hover",
                                       "LOWER:left",   "button:left",  "LOWER:right",  "button:right"};
  EXPECT_EQ(events, expected);
}

// Nothing after the callback that held the picture runs or reads input in that
// frame, so the press it did not read is a click in the next dispatched frame.
TEST_F(DispatchTest, AFrameCallbackThatHoldsThePictureEndsTheDispatch) {
  ShowScene(*lower);
  Place(*lower, 0, "button", FindImage("button"), 10, 10);
  ShowScene(*lower);
  ShowScene(*upper);
  lower->onFrame = SceneFrameThenHold;
  Frame(20, 20, kMouseLeft);
  // Even the object of the same scene gets no frame callback once the hold has begun, and neither
  // does UPPER.
  EXPECT_EQ(events, std::vector<std::string>{"LOWER:frame"});
  EXPECT_FALSE(fake::Get().inputRead) << "the buttons were read";
  EXPECT_EQ(stack.leftLatch, 0);

  ReleaseHeldPicture();
  lower->onFrame = SceneFrame;
  // The button is still down, but its latch was never set, so it counts as a new press. UPPER
  // covers the point and takes hover and click, while LOWER and its object still get their frame
  // callbacks first.
  Frame(20, 20, kMouseLeft);
  std::vector<std::string> expected = {"LOWER:frame", "button:frame", "UPPER:frame", "UPPER:hover", "UPPER:left"};
  EXPECT_EQ(events, expected);
}

TEST_F(DispatchTest, APressIsReportedOnceAndAgainOnlyAfterRelease) {
  ShowScene(*lower);
  auto lefts = [] {
    int n = 0;
    for (auto& e : events) n += e == "LOWER:left";
    return n;
  };
  Frame(5, 5, kMouseLeft);
  EXPECT_EQ(lefts(), 1);
  Frame(5, 5, kMouseLeft);
  EXPECT_EQ(lefts(), 0);
  // One dispatched frame with the button up clears the latch; without it the next press would be
  // read as the old one still held.
  Frame(5, 5, 0);
  Frame(5, 5, kMouseLeft);
  EXPECT_EQ(lefts(), 1);
}

TEST_F(DispatchTest, TapsShorterThanAFrameClickOnceAndReadReleasedTheFrameAfter) {
  // `held` and `taps` are button masks for one Frame; `lefts` and `rights` are the clicks expected
  // in that same frame.
  struct Step {
    int held, taps;
    int lefts, rights;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"a tap, a frame without, a tap", {{0, kMouseLeft, 1, 0}, {0, 0, 0, 0}, {0, kMouseLeft, 1, 0}}},
      {"the right button", {{0, kMouseRight, 0, 1}, {0, 0, 0, 0}, {0, kMouseRight, 0, 1}}},
      {"both buttons tapped in one frame", {{0, kMouseLeft | kMouseRight, 1, 1}, {0, 0, 0, 0}}},
      {"a tap on a held button is no new click", {{kMouseLeft, 0, 1, 0}, {kMouseLeft, kMouseLeft, 0, 0}, {0, 0, 0, 0}}},
      {"a tap in each of two frames: the release between is not seen",
       {{0, kMouseLeft, 1, 0}, {0, kMouseLeft, 0, 0}, {0, 0, 0, 0}, {0, kMouseLeft, 1, 0}}},
  };
  ShowScene(*lower);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A case may end on a tap, as the first one does, which leaves a latch set. These idle frames
    // clear it, and the asserts stop the test if a latch would leak into the next case.
    Frame(5, 5, 0);
    Frame(5, 5, 0);
    ASSERT_EQ(stack.leftLatch, 0);
    ASSERT_EQ(stack.rightLatch, 0);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      Frame(5, 5, step.held, step.taps);
      EXPECT_EQ(Count("LOWER:left"), step.lefts) << "frame " << i;
      EXPECT_EQ(Count("LOWER:right"), step.rights) << "frame " << i;
    }
  }
}

// The latch is set when a scene takes the press, not when the button goes down. At 500,500 the
// press misses the 100 by 100 scene, so the same held button still clicks at 50,50.
TEST_F(DispatchTest, APressBegunOverNoSceneClicksWhenTheMouseArrives) {
  lower->width = 100;
  lower->height = 100;
  ShowScene(*lower);
  Frame(500, 500, kMouseLeft);  // over nothing: the latch stays clear
  EXPECT_EQ(stack.leftLatch, 0);
  Frame(50, 50, kMouseLeft);
  EXPECT_NE(std::find(events.begin(), events.end(), "LOWER:left"), events.end());
}

TEST_F(DispatchTest, TopmostActiveSceneTakesTheMouseAndInactiveOnesAreSkipped) {
  ShowScene(*lower);
  Frame(5, 5, kMouseLeft);
  EXPECT_NE(std::find(events.begin(), events.end(), "LOWER:left"), events.end());
  // Releases the button so that the next press is new; otherwise UPPER would get no click from the
  // latched one.
  Frame(5, 5, 0);
  ShowScene(*upper);
  Frame(5, 5, kMouseLeft);
  EXPECT_NE(std::find(events.begin(), events.end(), "UPPER:left"), events.end());
  EXPECT_EQ(std::find(events.begin(), events.end(), "LOWER:left"), events.end());
}

TEST_F(DispatchTest, ZeroSizedSceneHoldsOnlyThePointZeroZero) {
  ShowScene(*lower);
  upper->width = upper->height = 0;
  ShowScene(*upper);
  // Scene bounds include their far edge, so a width and height of 0 still contain 0,0. At 1,0 the
  // point is past UPPER and falls through to LOWER.
  Frame(0, 0, 0);
  EXPECT_NE(std::find(events.begin(), events.end(), "UPPER:hover"), events.end());
  Frame(1, 0, 0);
  EXPECT_NE(std::find(events.begin(), events.end(), "LOWER:hover"), events.end());
  EXPECT_EQ(std::find(events.begin(), events.end(), "UPPER:hover"), events.end());
}

TEST_F(DispatchTest, HigherSlotWinsAndEmptyLabelHidesWhatLiesBelow) {
  ShowScene(*lower);
  Place(*lower, 0, "below", FindImage("button"), 0, 0);
  Place(*lower, 1, "above", FindImage("button"), 50, 0);
  ShowScene(*lower);
  // "below" spans x 0 to 100 and "above" 50 to 150, so x 60 lies in both and the higher slot gets
  // the click.
  Frame(60, 10, kMouseLeft);
  EXPECT_NE(std::find(events.begin(), events.end(), "above:left"), events.end());
  EXPECT_EQ(std::find(events.begin(), events.end(), "below:left"), events.end());
  Frame(60, 10, 0);

  Asset& emptyWide = lower->localAssets[0];
  MakeTextAsset(emptyWide, "");
  emptyWide.width = 200;  // as if measured wide; an empty text still hides
  Place(*lower, 2, "cover", emptyWide, 0, 0);
  ShowScene(*lower);
  Frame(60, 10, kMouseLeft);
  // The empty label in slot 2 takes the hit from both buttons but reports no click itself, so just
  // the scene's own callback runs.
  EXPECT_NE(std::find(events.begin(), events.end(), "LOWER:left"), events.end());
  EXPECT_EQ(std::find(events.begin(), events.end(), "above:left"), events.end());
  EXPECT_EQ(std::find(events.begin(), events.end(), "cover:left"), events.end());
}

TEST_F(DispatchTest, HitBoxesAreInclusiveAndZeroSizedObjectsHoldTheirCorner) {
  ShowScene(*lower);
  Place(*lower, 0, "button", FindImage("button"), 10, 10);
  Place(*lower, 1, "dot", NullAsset, 300, 300);
  ShowScene(*lower);
  struct Case {
    int x, y;
    const char* hovered;
  } cases[] = {{10, 10, "button:hover"}, {110, 50, "button:hover"}, {111, 50, nullptr},
               {300, 300, "dot:hover"},   {301, 300, nullptr}};
  for (const Case& c : cases) {
    Frame(c.x, c.y, 0);
    // An object's hover comes after its scene's, so it is the last event when an object was hit.
    // The size test comes first and keeps back() from being called on an empty list.
    bool objectHover = events.size() >= 3 && events.back() != "LOWER:hover";
    if (c.hovered) {
      EXPECT_EQ(events.back(), c.hovered) << c.x << "," << c.y;
    } else {
      EXPECT_FALSE(objectHover) << c.x << "," << c.y;
    }
  }
}

TEST_F(DispatchTest, DrawScenesStopsAtTheFirstFreeEntry) {
  Place(*lower, 0, "button", FindImage("button"), 0, 0);
  ShowScene(*lower);
  // Cleared right before the draw, so the count covers DrawScenes alone: one shown scene with one
  // image gives one DrawImage.
  fake::Get().ClearLog();
  DrawScenes(stack);
  EXPECT_EQ(fake::Get().Count(fake::Op::DrawImage), 1);
}

}  // namespace
