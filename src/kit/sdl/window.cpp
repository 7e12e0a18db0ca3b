// Set-up, start and shut-down, the frame, the clock, random numbers and input.

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "kit/kit.h"
#include "kit/sdl/kit_state.h"
#include "kit/sdl/letterbox.h"
#include "kit/sdl/png_file.h"
#include "kit/sdl/prefetch.h"
#include "kit/sdl/scancodes.h"

namespace kitsdl {

KitState& State() {
  static KitState state;
  return state;
}

namespace {

constexpr int kBackBuffer = -2;

// SDL_Scancode values are USB usages; the table in scancodes.cpp relies on it.
static_assert(SDL_SCANCODE_ESCAPE == 41 && SDL_SCANCODE_SPACE == 44 && SDL_SCANCODE_A == 4);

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

// Collects what a frame's read must see even when it is over by then: a press
// released again, a focus lost and regained.
void Latch(KitState::Latches& latched, const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN: {
      int code = static_cast<int>(event.key.keysym.scancode);
      if (code >= 0 && code < SDL_NUM_SCANCODES) latched.keys.set(static_cast<std::size_t>(code));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button >= 1 && event.button.button <= 32) latched.buttons |= SDL_BUTTON(event.button.button);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        latched.focusLost = true;
      }
      break;
    default:
      break;
  }
}

// The first input query after a pump takes the frame's read.
KitState::Latches& Read() {
  KitState::Latches& latched = State().latched;
  latched.read = true;
  return latched;
}

std::mt19937& Generator() {
  static std::mt19937 generator([] {
    std::random_device device;
    auto now = static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    std::seed_seq seed{device(), device(), static_cast<unsigned>(now), static_cast<unsigned>(now >> 32)};
    return std::mt19937(seed);
  }());
  return generator;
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

int KitSetLogging(int) { return 0; }

int KitSetScreenMode(int width, int height, int, int) {
  if (width <= 0 || height <= 0) return -1;
  kitsdl::KitState& s = State();
  s.logicalWidth = width;
  s.logicalHeight = height;
  if (s.renderer != nullptr) SDL_RenderSetLogicalSize(s.renderer, width, height);
  return 0;
}

int ChangeWindowMode(int windowed) {
  kitsdl::KitState& s = State();
  s.windowed = windowed != 0;
  if (s.window == nullptr) return 0;
  return SDL_SetWindowFullscreen(s.window, s.windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0 ? 0 : -1;
}

int KitAllowWindowResize(int allow, int) {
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
  kitsdl::AllowSoundDecodes(kitsdl::StartSound());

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
  return 0;
}

int KitPumpMessages() {
  kitsdl::KitState& s = State();
  if (!s.started || s.headless) return 0;
  if (s.latched.read) s.latched = {};
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    kitsdl::Latch(s.latched, event);
    if (event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
      s.closed = true;
    }
  }
  return s.closed ? 1 : 0;
}

int KitSetDrawTarget(int code) {
  kitsdl::KitState& s = State();
  if (code != kitsdl::kBackBuffer) return -1;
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
  s.lastFlipNs = kitsdl::WallClockNs();
  if (s.firstFlipNs == 0) s.firstFlipNs = s.lastFlipNs;
  s.lastFrameDraws = s.frameDraws;
  s.lastFrameRects = s.frameRects;
  s.frameDraws = 0;
  s.flips += 1;
  return 0;
}

std::int32_t KitNowMs() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<std::int32_t>(static_cast<std::uint64_t>(ms.count()) & 0x7FFFFFFFu);
}

int KitWait(int milliseconds) {
  if (State().headless) return 0;
  using Clock = std::chrono::steady_clock;
  // Window events keep flowing in slices this short; a closed window ends the wait.
  constexpr auto kSlice = std::chrono::milliseconds(5);
  const auto end = Clock::now() + std::chrono::milliseconds(milliseconds > 0 ? milliseconds : 0);
  while (KitPumpMessages() == 0) {
    auto left = end - Clock::now();
    if (left <= Clock::duration::zero()) break;
    std::this_thread::sleep_for(left < kSlice ? left : Clock::duration(kSlice));
  }
  return 0;
}

int KitRandom(int n) {
  if (n <= 0) return 0;
  return std::uniform_int_distribution<int>(0, n)(kitsdl::Generator());
}

int KitKeyDown(int scanCode) {
  if (!State().started || State().headless) return 0;
  const kitsdl::KitState::Latches& latched = kitsdl::Read();
  int usage = kitsdl::UsbUsageFromPcScanCode(scanCode);
  if (usage == 0) return 0;
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  bool held = usage < count && keys[usage];
  return held || latched.keys.test(static_cast<std::size_t>(usage)) ? 1 : 0;
}

int KitMousePosition(int& x, int& y) {
  kitsdl::KitState& s = State();
  if (!s.started || s.headless) return -1;
  int windowX = 0, windowY = 0, width = 0, height = 0;
  SDL_GetMouseState(&windowX, &windowY);
  SDL_GetWindowSize(s.window, &width, &height);
  kitsdl::LogicalPoint point =
      kitsdl::WindowToLogical(windowX, windowY, width, height, s.logicalWidth, s.logicalHeight);
  x = point.x;
  y = point.y;
  return 0;
}

int KitMouseButtons() {
  if (!State().started || State().headless) return 0;
  Uint32 down = SDL_GetMouseState(nullptr, nullptr) | kitsdl::Read().buttons;
  int buttons = 0;
  if (down & SDL_BUTTON_LMASK) buttons |= kMouseLeft;
  if (down & SDL_BUTTON_RMASK) buttons |= kMouseRight;
  if (down & SDL_BUTTON_MMASK) buttons |= kMouseMiddle;
  return buttons;
}

int KitFocusLost() {
  if (!State().started || State().headless) return 0;
  return kitsdl::Read().focusLost ? 1 : 0;
}

int KitShowCursor(int show) {
  kitsdl::KitState& s = State();
  s.cursorShown = show != 0;
  if (s.started && !s.headless) SDL_ShowCursor(s.cursorShown ? SDL_ENABLE : SDL_DISABLE);
  return 0;
}
