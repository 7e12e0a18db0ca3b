// Input: window events pumped each frame, and the latches that keep a press
// made between two frames' reads for the next read (kit.h).

#include <cstring>
#include <utility>

#include "kit/kit.h"
#include "kit/sdl/kit_state.h"
#include "kit/sdl/letterbox.h"
#include "kit/sdl/scancodes.h"

namespace kitsdl {
namespace {

// SDL_Scancode values are USB usages; the table in scancodes.cpp relies on it.
static_assert(SDL_SCANCODE_ESCAPE == 41 && SDL_SCANCODE_SPACE == 44 && SDL_SCANCODE_A == 4);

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
      // A hidden window is a browser tab put in the background.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || event.window.event == SDL_WINDOWEVENT_MINIMIZED ||
          event.window.event == SDL_WINDOWEVENT_HIDDEN) {
        latched.focusLost = true;
      }
      break;
    default:
      break;
  }
}

// What happened since the last pump, marked as read: the next pump starts
// afresh, so a press released between two frames still counts in this one.
KitState::Latches& LatchesReadThisFrame() {
  KitState::Latches& latched = State().latched;
  latched.read = true;
  return latched;
}

}  // namespace
}  // namespace kitsdl

using kitsdl::State;

int KitPumpMessages() {
  kitsdl::KitState& s = State();
  if (!s.started || s.headless) return 0;
  if (s.latched.read) s.latched = {};
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    kitsdl::Latch(s.latched, event);
    // A drop's path belongs to us once polled, taken or not.
    if (event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT) {
      if (event.type == SDL_DROPFILE && event.drop.file != nullptr && s.drops.size() < kMaxWaitingDrops) {
        s.drops.emplace_back(event.drop.file);
      }
      SDL_free(event.drop.file);
    }
    // SDL hands text in pieces of whole characters; a piece that does not fit is dropped whole.
    if (event.type == SDL_TEXTINPUT && s.typing) {
      const std::size_t length = std::strlen(event.text.text);
      if (s.typed.size() + length <= kMaxTypedBytes) s.typed.append(event.text.text, length);
    }
    if (event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
      s.closed = true;
    }
  }
  return s.closed ? 1 : 0;
}

int KitKeyDown(int scanCode) {
  if (!State().started || State().headless) return 0;
  const kitsdl::KitState::Latches& latched = kitsdl::LatchesReadThisFrame();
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
  Uint32 down = SDL_GetMouseState(nullptr, nullptr) | kitsdl::LatchesReadThisFrame().buttons;
  int buttons = 0;
  if (down & SDL_BUTTON_LMASK) buttons |= kMouseLeft;
  if (down & SDL_BUTTON_RMASK) buttons |= kMouseRight;
  if (down & SDL_BUTTON_MMASK) buttons |= kMouseMiddle;
  return buttons;
}

std::string KitTakeDroppedFile() {
  std::deque<std::string>& drops = State().drops;
  if (drops.empty()) return {};
  std::string path = std::move(drops.front());
  drops.pop_front();
  return path;
}

int KitFocusLost() {
  if (!State().started || State().headless) return 0;
  return kitsdl::LatchesReadThisFrame().focusLost ? 1 : 0;
}

int KitStartTextInput() {
  kitsdl::KitState& s = State();
  if (!s.started || s.headless) return -1;
  s.typing = true;
  SDL_StartTextInput();
  return 0;
}

int KitStopTextInput() {
  kitsdl::KitState& s = State();
  s.typed.clear();
  if (!s.started || s.headless) return -1;
  s.typing = false;
  SDL_StopTextInput();
  return 0;
}

std::string KitTakeTypedText() { return std::exchange(State().typed, {}); }

int KitTextInputOn() { return State().typing ? 1 : 0; }
