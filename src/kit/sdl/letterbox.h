#pragma once
// Where a window point falls in the logical drawing space when that space is
// scaled uniformly into the window and centred, with black bars filling the
// rest (the way the renderer draws it).

namespace kitsdl {

struct LogicalPoint {
  int x = 0;
  int y = 0;
};

// Points over the bars map outside 0..logicalWidth-1 / 0..logicalHeight-1.
// A window of no area maps points unchanged.
LogicalPoint WindowToLogical(int windowX, int windowY, int windowWidth, int windowHeight, int logicalWidth,
                             int logicalHeight);

}  // namespace kitsdl
