#pragma once
// The recording fake of the kit, for tests and benchmarks.
//
// Everything the real kit reads from the player or the machine (clock, mouse,
// buttons, keys, random numbers, whether a sound still plays, whether the
// window was closed) is a field the test sets. Everything the game asks the kit
// to do is counted, and, while `recording` is true, appended to `log`.
//
// Files: an image loads when the test registered it with AddImage or when a
// real PNG exists at the path (its size comes from the PNG header); a sound
// loads when registered with AddSound or when the file exists. Anything else
// fails with -1 like the real kit.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kit/kit.h"

namespace fake {

enum class Op {
  DrawImage,
  DrawText,
  ShowImageFile,
  PlaySound,
  StopSound,
  SetSoundVolume,
  Clear,
  Flip,
  Wait,
  ShowCursor,
  ChangeWindowMode,
  SetFontSize,
  SetFontFace,
  SetFontType,
  SetFontThickness,
  SetBlend,
  SetBright,
  SetDrawTarget,
  Count
};

struct Call {
  Op op = Op::Count;
  int x = 0, y = 0;      // position, or (type, fromStart) for PlaySound
  int handle = -1;       // image or sound handle
  int value = 0;         // volume, flag, size, ...
  KitColour colour = 0;  // text colour
  std::string text = {};  // text, path or face name
};

struct Image {
  std::string path;
  int width = 0, height = 0;
  int cellIndex = -1;  // index of the cell for KitLoadImageCells, -1 for a whole picture
};

struct Sound {
  std::string path;
  int volume = 255;
  bool playing = false;  // set by KitPlaySound, cleared by KitStopSound or by the test
  int playCount = 0;
  int stopCount = 0;
  int lastType = 0;
};

struct Kit {
  // --- Scripted inputs ---
  std::int32_t nowMs = 0;        // KitNowMs; kept within 31 bits
  int nowStepMs = 0;             // added to nowMs after every KitNowMs call
  int mouseX = 0, mouseY = 0;
  int buttons = 0;
  std::set<int> keysDown;
  std::deque<int> randomScript;  // consumed first by KitRandom (clamped to 0..n)
  std::uint32_t randomState = 12345;  // then a fixed generator
  int closed = 0;                     // returned by KitPumpMessages
  bool startFails = false;
  std::function<void()> onPump;       // runs at the start of every KitPumpMessages

  // --- Files the test makes loadable without a file on disk ---
  std::map<std::string, std::pair<int, int>> imageFiles;
  std::set<std::string> soundFiles;
  void AddImage(const std::string& path, int width, int height) { imageFiles[path] = {width, height}; }
  void AddSound(const std::string& path) { soundFiles.insert(path); }

  // --- State the game set ---
  bool started = false;
  int shutdowns = 0;
  int windowed = 1;
  int cursorShown = 1;
  int fontSize = 16;
  int fontType = 0;
  int fontThickness = 0;
  std::string fontFace;
  std::string windowTitle;
  int iconId = -1;
  int drawTarget = 0;
  int blendMode = 0, blendParam = 0;
  int brightRed = 255, brightGreen = 255, brightBlue = 255;
  std::vector<Image> images;  // index == handle
  std::vector<Sound> sounds;  // index == handle
  // Files hinted with KitPrefetchImage / KitPrefetchSound, in order; the fake
  // decodes nothing ahead.
  struct Hint {
    bool sound = false;
    std::string path;
    bool afterStart = false;  // given after KitStart
  };
  std::vector<Hint> hints;

  // --- What the game asked for ---
  bool recording = true;
  std::vector<Call> log;
  std::array<long, static_cast<int>(Op::Count)> counts{};
  long Count(Op op) const { return counts[static_cast<int>(op)]; }

  // Calls of one kind from the log, in order.
  std::vector<Call> Calls(Op op) const;
  // Texts drawn since the log was last cleared.
  std::vector<std::string> TextsDrawn() const;
  void ClearLog() {
    log.clear();
    counts.fill(0);
  }

  // Text width used by the fake: half the font size per ASCII byte, the full
  // size per other character, at most INT_MAX.
  int WidthOf(std::string_view text) const;
};

// The one fake instance that the kit functions use.
Kit& Get();
// Puts the fake back to its state at program start.
void Reset();

}  // namespace fake
