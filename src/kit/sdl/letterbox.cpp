#include "kit/sdl/letterbox.h"

#include <algorithm>
#include <cmath>

namespace kitsdl {

LogicalPoint WindowToLogical(int windowX, int windowY, int windowWidth, int windowHeight, int logicalWidth,
                             int logicalHeight) {
  if (windowWidth <= 0 || windowHeight <= 0 || logicalWidth <= 0 || logicalHeight <= 0) {
    return {windowX, windowY};
  }
  double scale =
      std::min(static_cast<double>(windowWidth) / logicalWidth, static_cast<double>(windowHeight) / logicalHeight);
  // The picture's size in window pixels is rounded down and its margins split
  // with the odd pixel on the far side, as the renderer lays out its viewport.
  int pictureWidth = static_cast<int>(std::floor(logicalWidth * scale));
  int pictureHeight = static_cast<int>(std::floor(logicalHeight * scale));
  int left = (windowWidth - pictureWidth) / 2;
  int top = (windowHeight - pictureHeight) / 2;
  return {static_cast<int>(std::floor((windowX - left) / scale)),
          static_cast<int>(std::floor((windowY - top) / scale))};
}

}  // namespace kitsdl
