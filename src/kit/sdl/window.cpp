// Set-up, start and shut-down, the window and the frame: the one file that
// calls down into the parts (kit_parts.h).

#include <chrono>
#include <cstdlib>
#include <string>

#include "kit/kit.h"
#include "kit/sdl/kit_parts.h"
#include "kit/sdl/kit_state.h"
#include "kit/sdl/png_file.h"
#include "kit/sdl/prefetch.h"

namespace kitsdl {
namespace {

void SetWindowIcon(KitState& s) {
  if (s.iconPath.empty()) return;
  RgbaPicture picture;
  if (!DecodePngFile(s.iconPath, picture)) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(picture.pixels.data(), picture.width, picture.height, 32,
                                                            picture.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(s.window, surface);
  SDL_FreeSurface(surface);
}

void CloseWindow(KitState& s) {
  if (s.renderer != nullptr) SDL_DestroyRenderer(s.renderer);
  if (s.window != nullptr) SDL_DestroyWindow(s.window);
  s.renderer = nullptr;
  s.window = nullptr;
}

// The reason for the player: what failed and SDL's word on it, on one line.
std::string OneLine(const char* what) {
  std::string line = what;
  const char* detail = SDL_GetError();
  if (detail != nullptr && *detail != '\0') {
    line += ": ";
    line += detail;
  }
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return line;
}

bool HasValue(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// Only drivers that open a window on a display the user can see. SDL would
// otherwise fall back to an off-screen driver (a game nobody sees) or probe
// Wayland without a session (whose library then prints to stderr). A driver
// named in SDL_VIDEODRIVER wins over this choice.
bool ChooseVideoDrivers() {
#ifdef __EMSCRIPTEN__
  return true;  // the page's canvas is the one display
#endif
  std::string drivers;
  if (HasValue("DISPLAY")) drivers = "x11";
  if (HasValue("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
  if (drivers.empty() && !HasValue("SDL_VIDEODRIVER")) return false;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  return true;
}

std::int64_t WallClockNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Spare time after a presented frame that goes to files still waiting to be
// decoded (at least one file, however long it takes).
constexpr std::int64_t kDecodingAfterFlipNs = 6'000'000;

void DecodeWaitingFiles() {
  if (!DecodesLater()) return;
  std::int64_t start = WallClockNs();
  while (DecodeOneWaitingPicture() || DecodeOneWaitingSound()) {
    if (WallClockNs() - start >= kDecodingAfterFlipNs) return;
  }
}

}  // namespace
}  // namespace kitsdl

using kitsdl::State;

int KitSetWindowTitle(std::string_view title) {
  State().title.assign(title);
  if (State().window != nullptr) SDL_SetWindowTitle(State().window, State().title.c_str());
  return 0;
}

int KitSetIcon(std::string_view picturePath) {
  State().iconPath.assign(picturePath);
  return picturePath.empty() ? -1 : 0;
}

int KitSetScreenMode(int width, int height) {
  if (width <= 0 || height <= 0) return -1;
  kitsdl::KitState& s = State();
  s.logicalWidth = width;
  s.logicalHeight = height;
  if (s.renderer != nullptr) SDL_RenderSetLogicalSize(s.renderer, width, height);
  return 0;
}

int KitChangeWindowMode(int windowed) {
  kitsdl::KitState& s = State();
  s.windowed = windowed != 0;
  if (s.window == nullptr) return 0;
  return SDL_SetWindowFullscreen(s.window, s.windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0 ? 0 : -1;
}

int KitAllowWindowResize(int allow) {
  kitsdl::KitState& s = State();
  s.resizable = allow != 0;
  if (s.window != nullptr) SDL_SetWindowResizable(s.window, s.resizable ? SDL_TRUE : SDL_FALSE);
  return 0;
}

int KitStart() {
  kitsdl::KitState& s = State();
  if (s.started) return 0;
  s.startError.clear();
  s.closed = false;
  auto fail = [&s](const char* what) {
    s.startError = kitsdl::OneLine(what);
    kitsdl::StopPrefetch();
    kitsdl::StopSound();
    kitsdl::StopText();
    kitsdl::CloseWindow(s);
    SDL_Quit();
    return -1;
  };

  // The game paces its own frames, so presenting must never wait for vsync.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // A frame's copies go to the renderer together at KitFlip, even when a
  // renderer was named in SDL_RENDER_DRIVER (SDL then stops batching).
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // KitMouseButtons reports every press, so the click that also brings the
  // window into focus counts like any other.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (!kitsdl::ChooseVideoDrivers()) {
    SDL_SetError("neither DISPLAY nor WAYLAND_DISPLAY is set");
    return fail("cannot open the display");
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::string what = "cannot open the display";
    if (const char* display = std::getenv("DISPLAY"); display != nullptr && *display != '\0') {
      what += std::string(" ") + display;
    }
    return fail(what.c_str());
  }

  // Before the window, so a machine without fonts gets a message, not a window.
  std::string textError;
  if (!kitsdl::StartText(textError)) {
    SDL_SetError("%s", textError.c_str());
    return fail("cannot draw text");
  }

  // Before the window, so that the workers decode the hinted sounds (for the
  // mixer's format) while it opens. Without a sound device the game runs silent.
  kitsdl::StartSound();

  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (!s.windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  s.window = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.logicalWidth,
                              s.logicalHeight, flags);
  if (s.window == nullptr) return fail("cannot open the window");
  kitsdl::SetWindowIcon(s);

  s.renderer = SDL_CreateRenderer(s.window, -1, 0);
  if (s.renderer == nullptr) return fail("cannot draw into the window");
  SDL_RenderSetLogicalSize(s.renderer, s.logicalWidth, s.logicalHeight);

  SDL_StopTextInput();
  SDL_ShowCursor(s.cursorShown ? SDL_ENABLE : SDL_DISABLE);
  s.blendMode = 0;
  s.blendParam = 255;
  s.brightRed = s.brightGreen = s.brightBlue = 255;
  SDL_ShowWindow(s.window);
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
  SDL_RenderPresent(s.renderer);
  s.windowShownNs = kitsdl::WallClockNs();
  s.firstFlipNs = 0;
  s.lastFlipNs = 0;
  s.clearPending = false;
  s.started = true;
  return 0;
}

int KitStartHeadless() {
  kitsdl::KitState& s = State();
  if (s.started) return 0;
  s.startError.clear();
  s.closed = false;
  std::string textError;
  if (!kitsdl::StartText(textError)) {
    s.startError = "cannot draw text: " + textError;
    return -1;
  }
  s.blendMode = 0;
  s.blendParam = 255;
  s.brightRed = s.brightGreen = s.brightBlue = 255;
  s.headless = true;
  s.started = true;
  return 0;
}

std::string_view KitStartError() { return State().startError; }

int KitShutdown() {
  kitsdl::KitState& s = State();
  kitsdl::ForgetHttp();
  if (!s.started) return 0;
  kitsdl::StopPrefetch();
  kitsdl::ReleaseImages();
  kitsdl::StopText();
  kitsdl::StopSound();
  kitsdl::CloseWindow(s);
  SDL_Quit();
  s.started = false;
  s.headless = false;
  s.closed = false;
  s.latched = {};
  s.drops.clear();
  s.typed.clear();
  s.typing = false;
  return 0;
}

int KitSetDrawTarget() {
  kitsdl::KitState& s = State();
  if (s.renderer == nullptr) return 0;
  return SDL_SetRenderTarget(s.renderer, nullptr) == 0 ? 0 : -1;
}

int KitClearScreen() {
  kitsdl::KitState& s = State();
  if (s.renderer == nullptr) return -1;
  s.clearPending = true;  // see CarryOutClear
  return 0;
}

int KitFlip() {
  kitsdl::KitState& s = State();
  if (s.renderer == nullptr) return -1;
  kitsdl::CarryOutClear();
  SDL_RenderPresent(s.renderer);
  kitsdl::DecodeWaitingFiles();
  s.lastFlipNs = kitsdl::WallClockNs();
  if (s.firstFlipNs == 0) s.firstFlipNs = s.lastFlipNs;
  s.lastFrameDraws = s.frameDraws;
  s.lastFrameRects = s.frameRects;
  s.frameDraws = 0;
  s.flips += 1;
  return 0;
}

int KitShowCursor(int show) {
  kitsdl::KitState& s = State();
  s.cursorShown = show != 0;
  if (s.started && !s.headless) SDL_ShowCursor(s.cursorShown ? SDL_ENABLE : SDL_DISABLE);
  return 0;
}
