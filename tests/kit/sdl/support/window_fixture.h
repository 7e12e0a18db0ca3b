#pragma once
// The kit on the test's own X server, with a sound device that needs no
// hardware. KitSetUpTest leaves KitStart to the test; KitWindowTest starts an
// 800 x 600 window. Both shut the kit down after each test.

#include <gtest/gtest.h>

#include <cstdlib>

#include "kit/kit.h"
#include "support/xvfb.h"

namespace kittest {

inline constexpr const char* kTestWindowTitle = "ZELVORA_KIT_TEST";

class KitSetUpTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_FALSE(EnsureXvfb().empty()) << "Xvfb did not start";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  void SetUp() override {
    KitSetWindowTitle(kTestWindowTitle);
    KitSetScreenMode(800, 600);
    KitChangeWindowMode(1);
    KitAllowWindowResize(1);
  }

  void TearDown() override { KitShutdown(); }
};

class KitWindowTest : public KitSetUpTest {
 protected:
  void SetUp() override {
    KitSetUpTest::SetUp();
    ASSERT_EQ(KitStart(), 0) << KitStartError();
  }
};

}  // namespace kittest
