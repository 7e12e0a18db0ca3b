/*
 * Answers tests from the state the kit shares through State() and from SDL's own renderer and
 * window: pixels are read back from the renderer, while draw lists, flip counts and times are
 * copied from what the state has noted.
 */
#include "kit/sdl/testing_hooks.h"

#include <algorithm>
#include <cmath>

#include "kit/sdl/kit_state.h"

namespace kitsdl::testing {

bool ReadPixels(int x, int y, int width, int height, std::vector<std::uint32_t>& rgb) {
  CarryOutClear();
  const KitState& s = State();
  if (s.renderer == nullptr || width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > s.logicalWidth ||
      y + height > s.logicalHeight) {
    return false;
  }
  // Pixels are read in output units; they match the drawing space only while
  // the window shows it at its own size.
  SDL_Rect viewport;
  float scaleX = 1.0f, scaleY = 1.0f;
  SDL_RenderGetViewport(s.renderer, &viewport);
  SDL_RenderGetScale(s.renderer, &scaleX, &scaleY);
  if (scaleX != 1.0f || scaleY != 1.0f) return false;
  SDL_Rect area{viewport.x + x, viewport.y + y, width, height};
  // Refusals above leave the caller's vector untouched; from here on it is resized, even if the
  // read fails.
  rgb.assign(static_cast<std::size_t>(width) * height, 0);
  if (SDL_RenderReadPixels(s.renderer, &area, SDL_PIXELFORMAT_ARGB8888, rgb.data(), width * 4) != 0) return false;
  // ARGB8888 keeps alpha in the top byte, so 0xFF102030 becomes 0x102030.
  for (std::uint32_t& pixel : rgb) pixel &= 0xFFFFFFu;
  return true;
}

bool ReadPixel(int x, int y, std::uint32_t& rgb) {
  std::vector<std::uint32_t> one;
  if (!ReadPixels(x, y, 1, 1, one)) return false;
  rgb = one[0];
  return true;
}

PresentTimes FirstPresents() { return {State().windowShownNs, State().firstFlipNs, State().lastFlipNs}; }

FrameDraws LastFrameDraws() {
  const KitState& s = State();
  FrameDraws draws{s.lastFrameDraws, {}};
  // The count may exceed the rectangles kept: with room for 64, a frame of 70 draws gives count 70
  // and 64 rectangles.
  for (int i = 0; i < std::min(s.lastFrameDraws, kNotedDraws); ++i) {
    const SDL_Rect& r = s.lastFrameRects[i];
    draws.rects.push_back({r.x, r.y, r.w, r.h});
  }
  return draws;
}

long FlipCount() { return State().flips; }

bool FullScreen() {
  const KitState& s = State();
  if (s.window == nullptr) return false;
  // The desktop flag is several bits that include plain full screen's, so a nonzero test would
  // also accept that mode.
  return (SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void DecodeOnFirstUse(bool later) { State().decodeLater = later; }

}  // namespace kitsdl::testing
