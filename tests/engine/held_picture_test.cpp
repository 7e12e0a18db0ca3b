// The still picture's count, its early release and what runs after it.
#include "engine/held_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What ran after a hold, in order.
std::vector<std::string> ran;

void ThenA() { ran.push_back("A"); }
void ThenB() { ran.push_back("B"); }
// Holds the picture again for two frames, as a step that needs its own still picture would.
void ThenHoldAgain() {
  ran.push_back("again");
  HoldPicture(2, ThenA);
}

class HeldPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ForgetHeldPicture();
    ran.clear();
  }
  void TearDown() override { ForgetHeldPicture(); }
};

TEST_F(HeldPictureTest, WhatWaitsRunsOnceOnTheLastCountedFrame) {
  struct Case {
    int asked, lasts;
  } cases[] = {{118, 118}, {2, 2}, {1, 1}, {0, 1}, {-3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    ran.clear();
    HoldPicture(c.asked, ThenA);
    for (int frame = 1; frame < c.lasts; ++frame) {
      CountHeldFrame();
      ASSERT_TRUE(PictureHeld()) << "frame " << frame;
    }
    EXPECT_TRUE(ran.empty());
    CountHeldFrame();
    EXPECT_FALSE(PictureHeld());
    EXPECT_EQ(ran, std::vector<std::string>{"A"});
    CountHeldFrame();
    ReleaseHeldPicture();
    EXPECT_EQ(ran, std::vector<std::string>{"A"}) << "counting or releasing without a hold runs nothing";
  }
}

TEST_F(HeldPictureTest, ReleaseRunsWhatWaitsAtOnceAndOnlyOnce) {
  HoldPicture(50, ThenA);
  CountHeldFrame();
  ReleaseHeldPicture();
  EXPECT_FALSE(PictureHeld());
  EXPECT_EQ(ran, std::vector<std::string>{"A"});
  ReleaseHeldPicture();
  EXPECT_EQ(ran, std::vector<std::string>{"A"});
}

TEST_F(HeldPictureTest, ANewHoldReplacesARunningOneAfterRunningWhatWaitedForIt) {
  HoldPicture(50, ThenA);
  HoldPicture(3, ThenB);
  EXPECT_EQ(ran, std::vector<std::string>{"A"});
  CountHeldFrame();
  CountHeldFrame();
  EXPECT_TRUE(PictureHeld()) << "the new hold counts from its own start";
  CountHeldFrame();
  EXPECT_EQ(ran, (std::vector<std::string>{"A", "B"}));
}

// A hold started by what waited is the next hold: counted to its end, or
// released with the first, or replaced, but never lost.
TEST_F(HeldPictureTest, WhatWaitsMayHoldThePictureAgain) {
  HoldPicture(1, ThenHoldAgain);
  CountHeldFrame();
  EXPECT_EQ(ran, std::vector<std::string>{"again"});
  EXPECT_TRUE(PictureHeld());
  CountHeldFrame();
  EXPECT_TRUE(PictureHeld());
  CountHeldFrame();
  EXPECT_EQ(ran, (std::vector<std::string>{"again", "A"}));
  EXPECT_FALSE(PictureHeld());

  ran.clear();
  HoldPicture(5, ThenHoldAgain);
  ReleaseHeldPicture();
  EXPECT_EQ(ran, (std::vector<std::string>{"again", "A"}));
  EXPECT_FALSE(PictureHeld()) << "a release leaves no hold behind";

  ran.clear();
  HoldPicture(5, ThenHoldAgain);
  HoldPicture(3, ThenB);
  EXPECT_EQ(ran, (std::vector<std::string>{"again", "A"}));
  for (int frame = 0; frame < 3; ++frame) CountHeldFrame();
  EXPECT_EQ(ran, (std::vector<std::string>{"again", "A", "B"}));
}

TEST_F(HeldPictureTest, AForgottenHoldRunsNothing) {
  HoldPicture(5, ThenA);
  ForgetHeldPicture();
  EXPECT_FALSE(PictureHeld());
  CountHeldFrame();
  ReleaseHeldPicture();
  EXPECT_TRUE(ran.empty());
}

}  // namespace
