/*
 * Checks how a window position is turned into a position on the 800 x 600 picture that the window
 * shows scaled and centred between bars. Points on the bars or outside the window aren't clamped:
 * they come out below zero or past the picture's far edge.
 */
#include "kit/sdl/letterbox.h"

#include <gtest/gtest.h>

namespace {

struct MappingCase {
  const char* what;
  int windowWidth, windowHeight;
  int windowX, windowY;
  int logicalX, logicalY;
};

TEST(WindowToLogical, RemovesScaleAndBars) {
  // Full HD shows the rounding: the scale is 1080 / 600 = 1.8, the picture is 1440 wide and each
  // bar 240, so x = 0 gives -240 / 1.8 = -133.3, expected as -134. Rounding toward zero would give
  // -133.
  constexpr MappingCase kCases[] = {
      {"same size", 800, 600, 0, 0, 0, 0},
      {"same size, far corner", 800, 600, 799, 599, 799, 599},
      {"doubled", 1600, 1200, 801, 1199, 400, 599},
      {"halved", 400, 300, 200, 150, 400, 300},
      {"wide: left bar", 1000, 600, 50, 300, -50, 300},
      {"wide: picture's left edge", 1000, 600, 100, 0, 0, 0},
      {"wide: picture's right edge", 1000, 600, 899, 599, 799, 599},
      {"wide: right bar", 1000, 600, 900, 10, 800, 10},
      {"tall: top bar", 800, 800, 10, 0, 10, -100},
      {"tall: bottom bar", 800, 800, 10, 799, 10, 699},
      {"full HD: left bar", 1920, 1080, 0, 540, -134, 300},
      {"full HD: picture", 1920, 1080, 960, 540, 400, 300},
      {"outside the window", 800, 600, -10, 650, -10, 650},
      // An odd margin pixel goes to the far side, as the renderer places the picture.
      {"odd width: last pixel of the left bar", 1001, 600, 99, 300, -1, 300},
      {"odd width: picture's left edge", 1001, 600, 100, 300, 0, 300},
      {"odd width: picture's right edge", 1001, 600, 899, 300, 799, 300},
      {"odd width: first pixel of the right bar", 1001, 600, 900, 300, 800, 300},
      {"odd height: picture's top edge", 800, 601, 400, 0, 400, 0},
      {"odd height: picture's bottom edge", 800, 601, 400, 599, 400, 599},
      {"odd height: the bar below", 800, 601, 400, 600, 400, 600},
  };
  for (const MappingCase& c : kCases) {
    kitsdl::LogicalPoint p = kitsdl::WindowToLogical(c.windowX, c.windowY, c.windowWidth, c.windowHeight, 800, 600);
    EXPECT_EQ(p.x, c.logicalX) << c.what;
    EXPECT_EQ(p.y, c.logicalY) << c.what;
  }
}

// With no width or height there is no scale to divide by, so the point must come back unchanged.
TEST(WindowToLogical, WindowOfNoAreaLeavesPointsAlone) {
  kitsdl::LogicalPoint p = kitsdl::WindowToLogical(12, 34, 0, 0, 800, 600);
  EXPECT_EQ(p.x, 12);
  EXPECT_EQ(p.y, 34);
}

}  // namespace
