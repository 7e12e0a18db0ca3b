#pragma once
// State shared by the parts of the SDL backend. Only the backend's own files
// include this header (it pulls in SDL).

#include <SDL.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <string>

namespace kitsdl {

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

KitState& State();

// Call right before copying a whole texture into the back buffer: carries out
// a pending clear and applies blending and brightness. Without `transparent`
// the texture's alpha channel is ignored when mode 0 is in force.
void ApplyDrawState(SDL_Texture* texture, bool transparent);

// Clears the back buffer if KitClearScreen asked for it and nothing has done
// it since. Clearing waits for the first draw of the frame, which makes it
// unneeded when that draw is an opaque picture over the whole window; every
// draw, KitFlip and a read of the pixels call this first.
void CarryOutClear();

// Per-part start and stop, called by KitStart / KitShutdown in order.
bool StartText(std::string& error);
void StopText();
// Whether a sound device opened; lets the workers decode the hinted sounds,
// or forgets them when there is none.
bool StartSound();
void StopSound();
void ReleaseImages();

// Whether loaders leave decoding for later: a picture is then decoded at its
// first draw and a sound when it first plays, and the files still waiting are
// decoded one by one in the spare time after each presented frame. The title
// then comes up without waiting for every file the game will use; sizes
// (from the picture's header) and handles are the same either way. Never
// without a window (a headless start decodes no pixels at all).
bool DecodesLater();
// Each decodes the first waiting file of its kind; false when none waits.
bool DecodeOneWaitingPicture();
bool DecodeOneWaitingSound();

}  // namespace kitsdl
