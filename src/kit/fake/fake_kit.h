#pragma once
// The recording fake of the kit, for tests and benchmarks.
//
// Everything the real kit reads from the player or the machine (clock, mouse,
// buttons, keys, random numbers, whether a sound still plays, whether the
// window was closed) is a field the test sets. Everything the game asks the kit
// to do is counted, and, while `recording` is true, appended to `log`; that
// includes every KitRandom(n) with its n, so a test sees each range drawn from.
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
#include <optional>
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
  Random,  // value: the n of KitRandom(n); x: the number returned
  KeepWrittenFiles,
  Count
};

struct Call {
  Op op = Op::Count;
  int x = 0, y = 0;      // position, or (type, fromStart) for PlaySound
  int handle = -1;       // image or sound handle
  int value = 0;         // volume, flag, size, ...
  KitColour colour = 0;  // text colour
  KitColour edgeColour = 0;  // text outline colour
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
  std::int64_t utcSeconds = 1765800000;  // KitUtcSeconds: 2025-12-15 12:00 UTC until a test sets it
  int mouseX = 0, mouseY = 0;
  int buttons = 0;         // held now
  std::set<int> keysDown;  // held now
  // Presses shorter than a frame, as the real kit's events: the next
  // KitPumpMessages collects them, and they read as kit.h says (held for the
  // next frame's read, forgotten by the first pump after it).
  void TapButton(int bits) { tapped.buttons |= bits; }
  void TapKey(int scanCode) { tapped.keys.insert(scanCode); }
  void LoseFocus() { tapped.focusLost = true; }  // the window lost the focus or was minimised
  // A file dropped on the window: the next KitPumpMessages collects it, at
  // most kMaxWaitingDrops waiting, as the real kit does.
  void DropFile(const std::string& path) { droppedSincePump.push_back(path); }
  std::vector<std::string> droppedSincePump;
  std::deque<std::string> drops;  // collected, not yet taken
  // Typed text: kept only while the game has text input on, as the real kit.
  bool textInputOn = false;
  std::string typed;  // typed, not yet taken
  void Type(const std::string& text) {
    if (textInputOn && typed.size() + text.size() <= kMaxTypedBytes) typed += text;
  }

  // The network: every request the game sent, by handle. `httpServer`, when
  // set, answers a request as it is sent (nullopt leaves it waiting); a test
  // answers a waiting one later with AnswerHttp. With `httpOff` KitHttpSend
  // returns -1, as on a platform without a network.
  struct HttpExchange {
    KitHttpRequest request;
    std::optional<KitHttpAnswer> answer;  // set: the next KitHttpPoll takes it
    bool taken = false;                   // polled with its answer
    bool forgotten = false;               // KitHttpForget or KitShutdown gave up on it
  };
  std::vector<HttpExchange> http;
  std::function<std::optional<KitHttpAnswer>(const KitHttpRequest&)> httpServer;
  bool httpOff = false;
  void AnswerHttp(int handle, KitHttpAnswer answer) { http.at(static_cast<std::size_t>(handle)).answer = std::move(answer); }
  struct Presses {
    int buttons = 0;
    std::set<int> keys;
    bool focusLost = false;
  };
  Presses tapped;          // since the last pump
  Presses latched;         // collected by the pumps since the last frame's read
  bool inputRead = false;  // an input query ran since the last pump
  // Consumed first by KitRandom(n) with n >= 1. A scripted number outside 0..n
  // is a fault of the test or of the range the game drew from: it is reported
  // through onScriptError and returned as it is.
  std::deque<int> randomScript;
  std::uint32_t randomState = 12345;  // then a fixed generator
  // Consumed first by KitSeed; then seedState, which steps by one each call.
  std::deque<std::uint64_t> seedScript;
  std::uint64_t seedState = 0x5EED0000C0FFEEull;
  // Receives each fault of a script. Unset, the fault is printed and the program aborts;
  // the game's tests set it to a test failure.
  std::function<void(const std::string&)> onScriptError;
  int closed = 0;                     // returned by KitPumpMessages
  bool startFails = false;
  std::function<void()> onPump;       // runs in every KitPumpMessages, before it collects the taps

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
  std::string iconPath;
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
  // The n of every KitRandom(n) since the log was last cleared, in order.
  std::vector<int> RandomRanges() const;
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
