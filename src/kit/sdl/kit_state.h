#pragma once
// State shared by the parts of the SDL backend (kit_state.cpp), and the
// drawing steps that pictures and text share. Only the backend's own files
// include this header (it pulls in SDL); it calls none of them back.

#include <SDL.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <string>

namespace kitsdl {

// Blend modes the game may ask for (KitSetBlend). Any other mode blends by alpha as well.
inline constexpr int kBlendNone = 0;
inline constexpr int kBlendAdd = 2;

// How many draws of a frame are kept for the benchmark (testing_hooks.h).
inline constexpr int kNotedDraws = 64;

struct KitState {
  // Set-up, kept across KitStart / KitShutdown.
  std::string title;
  std::string iconPath;  // the window icon's picture; empty: none
  int logicalWidth = 800;
  int logicalHeight = 600;
  bool windowed = true;
  bool resizable = false;
  bool cursorShown = true;
  std::string startError;

  // Alive between a successful KitStart and KitShutdown.
  bool started = false;
  bool headless = false;  // started by KitStartHeadless: no window, renderer or sound
  std::deque<std::string> drops;  // paths dropped on the window, oldest first
  bool typing = false;  // text input is on (KitStartTextInput)
  std::string typed;    // typed while on, not yet taken
  bool closed = false;  // sticky: once the window was closed it stays closed
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;

  // Presses collected by KitPumpMessages since the last frame's read (kit.h).
  struct Latches {
    std::bitset<SDL_NUM_SCANCODES> keys;
    Uint32 buttons = 0;  // SDL_BUTTON masks
    bool focusLost = false;
    bool read = false;  // an input query ran since the last pump
  };
  Latches latched;

  // Wall-clock times (ns since the epoch) of the window's first picture, of
  // the first KitFlip and of the latest, for the start-up benchmark; 0 until
  // they happen.
  std::int64_t windowShownNs = 0;
  std::int64_t firstFlipNs = 0;
  std::int64_t lastFlipNs = 0;
  long flips = 0;  // KitFlip calls since the process began, for benchmarks

  // KitClearScreen only sets this; CarryOutClear clears.
  bool clearPending = false;

  // Target rectangles of the copies since the last KitFlip, and of the frame
  // before it, for the benchmark; the counts go on past kNotedDraws.
  int frameDraws = 0;
  std::array<SDL_Rect, kNotedDraws> frameRects{};
  int lastFrameDraws = 0;
  std::array<SDL_Rect, kNotedDraws> lastFrameRects{};

  // Loaders leave decoding for later (see DecodesLater). In the browser,
  // where nothing decodes on other threads; tests turn it on elsewhere.
#ifdef __EMSCRIPTEN__
  bool decodeLater = true;
#else
  bool decodeLater = false;
#endif

  // Drawing state for the draws that follow.
  int blendMode = 0;
  int blendParam = 255;
  int brightRed = 255, brightGreen = 255, brightBlue = 255;
};

// The one state of the backend, alive for the whole process.
KitState& State();

// Whether loaders leave decoding for later: a picture is then decoded at its
// first draw and a sound when it first plays, and the files still waiting are
// decoded one by one in the spare time after each presented frame. The title
// then comes up without waiting for every file the game will use; sizes
// (from the picture's header) and handles are the same either way. Never
// without a window (a headless start decodes no pixels at all).
bool DecodesLater();

// Clears the back buffer if KitClearScreen asked for it and nothing has done
// it since. Clearing waits for the first draw of the frame, which makes it
// unneeded when that draw is an opaque picture over the whole window; every
// draw, KitFlip and a read of the pixels call this first.
void CarryOutClear();

// Whether the window shows the drawing space at its own size: no bars, no
// scaling.
bool ShownAtOwnSize();
// Copied at its own size a picture looks the same with or without filtering,
// and unfiltered copies cost a software renderer far less; a scaled window
// needs the smoothing. Set when a texture is made and before each copy.
void SetScaleMode(SDL_Texture* texture);

// Call right before copying `texture` to `target` in the back buffer: carries
// out a pending clear, applies blending, brightness and filtering, and notes
// the copy for the benchmark. Without `transparent` the texture's alpha
// channel is ignored when blend mode 0 is in force; `opaque` says every pixel
// of it has full alpha, so it needs no blending in that mode either.
void ApplyDrawState(SDL_Texture* texture, const SDL_Rect& target, bool transparent, bool opaque);

}  // namespace kitsdl
