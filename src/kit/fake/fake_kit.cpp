/*
 * Carries out the kit's functions on one in-memory Kit object, so the game runs without a window,
 * sound device or network. Input starts in fields the test sets; presses and dropped files pass
 * through KitPumpMessages before the query functions see them. Drawing and sound requests go the
 * other way, through Record into the counts and the log. Image and sound handles are indexes into
 * lists that KitShutdown and the delete functions empty, so a handle must not be kept past those
 * calls. An HTTP handle outlives a shutdown, but its exchange ends once, as taken or forgotten.
 */
#include "kit/fake/fake_kit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

#include "kit/regular_file.h"

namespace fake {
namespace {

Kit* instance = nullptr;

// Counts every call; builds and logs it only while recording, so that a
// counting fake allocates nothing.
template <typename MakeCall>
void Record(Op op, MakeCall make) {
  Kit& kit = Get();
  kit.counts[static_cast<int>(op)] += 1;
  if (!kit.recording) return;
  Call call = make();
  // The callers' lambdas leave op out; without this line the logged call would keep the default
  // Op::Count and Calls would not find it.
  call.op = op;
  kit.log.push_back(std::move(call));
}

// The real kit's limit on a picture's side; larger headers are refused unread.
constexpr int kMaxPictureSide = 4096;

// The file's first bytes; false unless it is a regular file of a sane size
// holding at least that many bytes. Never blocks, like the real kit.
template <std::size_t N>
bool ReadStart(const std::string& path, unsigned char (&bytes)[N]) {
  std::vector<std::uint8_t> start;
  // A file shorter than N bytes fails the size comparison, so the copy below fills the whole
  // array.
  if (ReadRegularFile(path.c_str(), kMaxAssetFileBytes, start, N).state != FileState::Opened || start.size() != N) {
    return false;
  }
  std::copy(start.begin(), start.end(), bytes);
  return true;
}

// Reads width and height from a PNG's IHDR chunk; false when the file is no
// PNG, or one the real kit refuses for its size.
bool ReadPngSize(const std::string& path, int& width, int& height) {
  // Eight signature bytes, the chunk's length and its type come first, four bytes each for the
  // last two, which puts the width at byte 16 and the height at byte 20.
  unsigned char header[24];
  if (!ReadStart(path, header)) return false;
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  for (int i = 0; i < 8; ++i) {
    if (header[i] != kSignature[i]) return false;
  }
  // PNG numbers are big-endian: the bytes 00 00 02 80 give 2 * 256 + 128 = 640. Widening before
  // the shift keeps a high first byte out of an int's sign bit.
  auto be32 = [&](int at) {
    return (std::uint32_t{header[at]} << 24) | (std::uint32_t{header[at + 1]} << 16) |
           (std::uint32_t{header[at + 2]} << 8) | header[at + 3];
  };
  // Compared while still unsigned, so a huge value cannot turn negative in the casts below. On
  // refusal width and height stay as the caller had them.
  if (be32(16) == 0 || be32(20) == 0 || be32(16) > kMaxPictureSide || be32(20) > kMaxPictureSide) return false;
  width = static_cast<int>(be32(16));
  height = static_cast<int>(be32(20));
  return true;
}

// A size registered with AddImage wins over a PNG at the same path and is not held to
// kMaxPictureSide.
bool FindImage(std::string_view path, int& width, int& height) {
  Kit& kit = Get();
  auto it = kit.imageFiles.find(std::string(path));
  if (it != kit.imageFiles.end()) {
    width = it->second.first;
    height = it->second.second;
    return true;
  }
  return ReadPngSize(std::string(path), width, height);
}

bool FileExists(const std::string& path) {
  OpenedFile file = OpenRegularFile(path.c_str(), kMaxAssetFileBytes);
  // The file is opened only to learn that it can be; without the close each sound loaded from disk
  // would use up a descriptor.
  if (file.state == FileState::Opened) ::close(file.fd);
  return file.state == FileState::Opened;
}

bool ValidSound(int handle) {
  return handle >= 0 && handle < static_cast<int>(Get().sounds.size());
}

// Returns only when a handler is set, so a caller must be able to carry on after the fault.
void ReportScriptError(const std::string& what) {
  Kit& kit = Get();
  if (kit.onScriptError) {
    kit.onScriptError(what);
    return;
  }
  std::fprintf(stderr, "fake kit: %s\n", what.c_str());
  std::abort();
}

}  // namespace

// Built on first use, so it does not matter which source file's static objects call the kit first.
Kit& Get() {
  if (instance == nullptr) instance = new Kit();
  return *instance;
}

// Assigns over the same object: references from Get stay good, but pointers into its lists do not.
// Hooks, scripts and registered files go too, and recording is on again.
void Reset() { Get() = Kit(); }

// Finds nothing for calls made while recording was off, although Count includes them. The result
// is a copy and outlives ClearLog.
std::vector<Call> Kit::Calls(Op op) const {
  std::vector<Call> out;
  for (const Call& call : log) {
    if (call.op == op) out.push_back(call);
  }
  return out;
}

std::vector<int> Kit::RandomRanges() const {
  std::vector<int> out;
  for (const Call& call : log) {
    // For Op::Random value holds n, while the number drawn is in x. Draws with n of 0 or less are
    // listed too.
    if (call.op == Op::Random) out.push_back(call.value);
  }
  return out;
}

std::vector<std::string> Kit::TextsDrawn() const {
  std::vector<std::string> out;
  for (const Call& call : log) {
    if (call.op == Op::DrawText) out.push_back(call.text);
  }
  return out;
}

int Kit::WidthOf(std::string_view text) const {
  // KitSetFontSize never stores a size below 1, but a test can write the field directly.
  int size = fontSize > 0 ? fontSize : 16;
  // A damaged settings file can ask for any font size; the width saturates.
  std::int64_t width = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Where char is signed, a byte from 0x80 up would be negative and pass for ASCII without this
    // cast.
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      // At size 16 an ASCII letter adds 8 and a two-byte letter 16, as its continuation byte adds
      // nothing. An odd size rounds down: 15 gives 7.
      width += size / 2;
    } else if ((c & 0xC0) != 0x80) {
      width += size;  // the lead byte of a multi-byte character
    }
  }
  return static_cast<int>(std::min<std::int64_t>(width, std::numeric_limits<int>::max()));
}

}  // namespace fake

using fake::Call;
using fake::Get;
using fake::Op;

int KitSetWindowTitle(std::string_view title) {
  Get().windowTitle = std::string(title);
  return 0;
}
int KitSetIcon(std::string_view picturePath) {
  Get().iconPath = std::string(picturePath);
  return 0;
}
int KitSetScreenMode(int, int) { return 0; }
int KitChangeWindowMode(int windowed) {
  Get().windowed = windowed;
  fake::Record(Op::ChangeWindowMode, [&] { return Call{.value = windowed}; });
  return 0;
}
int KitAllowWindowResize(int) { return 0; }
int KitPrefetchImage(std::string_view path) {
  Get().hints.push_back({false, std::string(path), Get().started});
  return 0;
}
int KitPrefetchSound(std::string_view path) {
  Get().hints.push_back({true, std::string(path), Get().started});
  return 0;
}
int KitStart() {
  if (Get().startFails) return -1;
  Get().started = true;
  return 0;
}
// The fake draws nothing anyway; a headless start is a start.
int KitStartHeadless() { return KitStart(); }
std::string_view KitStartError() { return Get().startFails ? "no display" : ""; }
int KitShutdown() {
  // Exchanges stay in the list for the test to inspect, but polling one that was not taken now
  // returns -1.
  for (fake::Kit::HttpExchange& exchange : Get().http) {
    if (!exchange.taken) exchange.forgotten = true;
  }
  Get().textInputOn = false;
  Get().typed.clear();
  Get().started = false;
  Get().shutdowns += 1;
  Get().images.clear();
  Get().sounds.clear();
  return 0;
}

int KitPumpMessages() {
  fake::Kit& kit = Get();
  // Old presses go only after some query has read input, so several pumps in one frame add up
  // instead of losing a tap. This must come before the merge, or the new taps would be wiped with
  // the old.
  if (kit.inputRead) {
    kit.latched = {};
    kit.inputRead = false;
  }
  if (kit.onPump) kit.onPump();
  kit.latched.buttons |= kit.tapped.buttons;
  // merge leaves behind keys that are already latched; resetting tapped below drops them.
  kit.latched.keys.merge(kit.tapped.keys);
  kit.latched.focusLost = kit.latched.focusLost || kit.tapped.focusLost;
  kit.tapped = {};
  for (std::string& path : kit.droppedSincePump) {
    // Paths that find the queue full are lost, since the list is cleared after the loop.
    if (kit.drops.size() < kMaxWaitingDrops) kit.drops.push_back(std::move(path));
  }
  kit.droppedSincePump.clear();
  return kit.closed;
}
int KitSetDrawTarget() {
  fake::Record(Op::SetDrawTarget, [] { return Call{}; });
  return 0;
}
int KitClearScreen() {
  fake::Record(Op::Clear, [] { return Call{}; });
  return 0;
}
int KitFlip() {
  fake::Record(Op::Flip, [] { return Call{}; });
  return 0;
}
int KitKeepWrittenFiles() {
  fake::Record(Op::KeepWrittenFiles, [] { return Call{}; });
  return 0;
}
std::int32_t KitNowMs() {
  fake::Kit& kit = Get();
  // The caller gets the time before the step. With nowMs at 0x7FFFFFFF and a step of 1 it gets
  // that value, and the next call gets 0; the unsigned sum avoids signed overflow.
  std::int32_t now = kit.nowMs & 0x7FFFFFFF;
  kit.nowMs = static_cast<std::int32_t>((static_cast<std::uint32_t>(now) + kit.nowStepMs) & 0x7FFFFFFFu);
  return now;
}
std::int64_t KitUtcSeconds() { return Get().utcSeconds; }
int KitWait(int milliseconds) {
  fake::Kit& kit = Get();
  fake::Record(Op::Wait, [&] { return Call{.value = milliseconds}; });
  // Moves the clock instead of sleeping; zero or a negative wait is logged but leaves the time
  // alone.
  if (milliseconds > 0) {
    kit.nowMs =
        static_cast<std::int32_t>((static_cast<std::uint32_t>(kit.nowMs) + milliseconds) & 0x7FFFFFFFu);
  }
  return 0;
}
int KitRandom(int n) {
  fake::Kit& kit = Get();
  int value = 0;
  // Uses up neither a scripted number nor a generator step, so such a call does not shift later
  // draws.
  if (n <= 0) {
    value = 0;
  } else if (!kit.randomScript.empty()) {
    value = kit.randomScript.front();
    kit.randomScript.pop_front();
    if (value < 0 || value > n) {
      fake::ReportScriptError("scripted random number " + std::to_string(value) + " is outside 0.." +
                              std::to_string(n) + " of KitRandom(" + std::to_string(n) + ")");
    }
  } else {
    kit.randomState = kit.randomState * 1664525u + 1013904223u;
    // The low bits of this kind of generator repeat after short cycles, so they are shifted out.
    // The remainder by n + 1 makes n itself a possible result: n = 2 gives 0, 1 or 2.
    value = static_cast<int>((kit.randomState >> 8) % static_cast<std::uint32_t>(n + 1));
  }
  fake::Record(Op::Random, [&] { return Call{.x = value, .value = n}; });
  return value;
}

std::uint64_t KitSeed() {
  fake::Kit& kit = Get();
  // Hands out the present state and then steps it, so unscripted seeds differ from call to call
  // yet repeat from run to run.
  if (kit.seedScript.empty()) return kit.seedState++;
  const std::uint64_t seed = kit.seedScript.front();
  kit.seedScript.pop_front();
  return seed;
}

int KitKeyDown(int scanCode) {
  fake::Kit& kit = Get();
  // Set even when the key is up: the next pump then drops the latched presses. KitMousePosition
  // does not set it, so reading the position uses up no tap.
  kit.inputRead = true;
  return kit.keysDown.count(scanCode) || kit.latched.keys.count(scanCode) ? 1 : 0;
}
int KitMousePosition(int& x, int& y) {
  x = Get().mouseX;
  y = Get().mouseY;
  return 0;
}
int KitMouseButtons() {
  Get().inputRead = true;
  return Get().buttons | Get().latched.buttons;
}
int KitStartTextInput() {
  Get().textInputOn = true;
  return 0;
}

int KitStopTextInput() {
  Get().textInputOn = false;
  Get().typed.clear();
  return 0;
}

std::string KitTakeTypedText() { return std::exchange(Get().typed, {}); }

int KitTextInputOn() { return Get().textInputOn ? 1 : 0; }

int KitHttpSend(const KitHttpRequest& request) {
  fake::Kit& kit = Get();
  if (kit.httpOff) return -1;
  fake::Kit::HttpExchange exchange{request, std::nullopt, false, false};
  // The exchange is not in the list yet, so httpServer must return its answer; AnswerHttp cannot
  // reach this request until it has a handle.
  if (kit.httpServer) exchange.answer = kit.httpServer(request);
  kit.http.push_back(std::move(exchange));
  return static_cast<int>(kit.http.size()) - 1;
}

// Returns 1 once with the answer, 0 while it is still waiting, and -1 for an unknown or finished
// handle. Only a return of 1 writes to answer.
int KitHttpPoll(int handle, KitHttpAnswer& answer) {
  std::vector<fake::Kit::HttpExchange>& http = Get().http;
  if (handle < 0 || static_cast<std::size_t>(handle) >= http.size()) return -1;
  fake::Kit::HttpExchange& exchange = http[static_cast<std::size_t>(handle)];
  if (exchange.taken || exchange.forgotten) return -1;
  if (!exchange.answer) return 0;
  answer = *exchange.answer;
  exchange.taken = true;
  return 1;
}

// Also works on an exchange whose answer has come but was not taken; that answer is then never
// delivered.
int KitHttpForget(int handle) {
  std::vector<fake::Kit::HttpExchange>& http = Get().http;
  if (handle < 0 || static_cast<std::size_t>(handle) >= http.size()) return -1;
  fake::Kit::HttpExchange& exchange = http[static_cast<std::size_t>(handle)];
  if (exchange.taken || exchange.forgotten) return -1;
  exchange.forgotten = true;
  return 0;
}

std::string KitTakeDroppedFile() {
  std::deque<std::string>& drops = Get().drops;
  if (drops.empty()) return {};
  std::string path = std::move(drops.front());
  drops.pop_front();
  return path;
}

int KitFocusLost() {
  Get().inputRead = true;
  return Get().latched.focusLost ? 1 : 0;
}
int KitShowCursor(int show) {
  Get().cursorShown = show;
  fake::Record(Op::ShowCursor, [&] { return Call{.value = show}; });
  return 0;
}

int KitLoadImage(std::string_view path) {
  int width = 0, height = 0;
  if (!fake::FindImage(path, width, height)) return -1;
  Get().images.push_back({std::string(path), width, height, -1});
  return static_cast<int>(Get().images.size()) - 1;
}
int KitLoadImageCells(std::string_view path, int count, int columns, int rows, int cellWidth, int cellHeight,
                      int* handles) {
  // Done before the checks, so after a failure the caller holds invalid handles rather than old
  // ones.
  for (int i = 0; i < count; ++i) handles[i] = -1;
  int width = 0, height = 0;
  if (count <= 0 || count > columns * rows || !fake::FindImage(path, width, height)) return -1;
  // The picture may be larger than the grid but not smaller: 4 columns of 64 need a width of at
  // least 256.
  if (width < columns * cellWidth || height < rows * cellHeight) return -1;
  for (int i = 0; i < count; ++i) {
    // Each cell becomes an image of its own, with consecutive handles: after 3 loaded images, 4
    // cells get 3 to 6.
    Get().images.push_back({std::string(path), cellWidth, cellHeight, i});
    handles[i] = static_cast<int>(Get().images.size()) - 1;
  }
  return 0;
}
int KitImageSize(int handle, int& width, int& height) {
  if (handle < 0 || handle >= static_cast<int>(Get().images.size())) return -1;
  width = Get().images[handle].width;
  height = Get().images[handle].height;
  return 0;
}
int KitDeleteAllImages() {
  Get().images.clear();
  return 0;
}
int KitSetBlend(int mode, int param) {
  Get().blendMode = mode;
  Get().blendParam = param;
  fake::Record(Op::SetBlend, [&] { return Call{.x = mode, .y = param}; });
  return 0;
}
int KitSetBright(int red, int green, int blue) {
  Get().brightRed = red;
  Get().brightGreen = green;
  Get().brightBlue = blue;
  fake::Record(Op::SetBright, [&] { return Call{.x = red, .y = green, .value = blue}; });
  return 0;
}
int KitDrawImage(int x, int y, int handle, int transparent) {
  // Logged before the handle is judged, so a draw with a bad handle still shows in the log, though
  // it returns -1.
  fake::Record(Op::DrawImage, [&] { return Call{.x = x, .y = y, .handle = handle, .value = transparent}; });
  return handle >= 0 && handle < static_cast<int>(Get().images.size()) ? 0 : -1;
}
int KitShowImageFile(int x, int y, std::string_view path, int transparent) {
  int width = 0, height = 0;
  // Unlike KitDrawImage, a failure here is neither counted nor logged.
  if (!fake::FindImage(path, width, height)) return -1;
  fake::Record(Op::ShowImageFile, [&] { return Call{.x = x, .y = y, .value = transparent, .text = std::string(path)}; });
  return 0;
}

// Packs red, green and blue from the high byte down: 255, 128, 0 gives 0xFF8000. Only the low 8
// bits of each count, so 256 becomes 0.
KitColour KitColor(int red, int green, int blue) {
  return (static_cast<KitColour>(red & 0xFF) << 16) | (static_cast<KitColour>(green & 0xFF) << 8) |
         static_cast<KitColour>(blue & 0xFF);
}
int KitSetFontFace(std::string_view name) {
  Get().fontFace = std::string(name);
  fake::Record(Op::SetFontFace, [&] { return Call{.text = std::string(name)}; });
  return 0;
}
int KitSetFontSize(int pixels) {
  // The stored size is brought into 1..kMaxFontSize, with 16 for zero or less, while the log keeps
  // the size asked for.
  Get().fontSize = pixels <= 0 ? 16 : pixels > kMaxFontSize ? kMaxFontSize : pixels;
  fake::Record(Op::SetFontSize, [&] { return Call{.value = pixels}; });
  return 0;
}
int KitSetFontType(int type) {
  Get().fontType = type;
  fake::Record(Op::SetFontType, [&] { return Call{.value = type}; });
  return 0;
}
int KitSetFontThickness(int thickness) {
  Get().fontThickness = thickness;
  fake::Record(Op::SetFontThickness, [&] { return Call{.value = thickness}; });
  return 0;
}
int KitTextWidth(std::string_view text) { return Get().WidthOf(text); }
int KitDrawText(int x, int y, std::string_view text, KitColour colour, KitColour edgeColour) {
  fake::Record(Op::DrawText, [&] {
    return Call{.x = x, .y = y, .colour = colour, .edgeColour = edgeColour, .text = std::string(text)};
  });
  return 0;
}

int KitLoadSound(std::string_view path) {
  std::string p(path);
  if (!Get().soundFiles.count(p) && !fake::FileExists(p)) return -1;
  Get().sounds.push_back({p});
  return static_cast<int>(Get().sounds.size()) - 1;
}
int KitSetSoundVolume(int volume, int handle) {
  fake::Record(Op::SetSoundVolume, [&] { return Call{.handle = handle, .value = volume}; });
  if (!fake::ValidSound(handle)) return -1;
  Get().sounds[handle].volume = volume;
  return 0;
}
int KitPlaySound(int handle, int type, int fromStart) {
  fake::Record(Op::PlaySound, [&] { return Call{.x = type, .y = fromStart, .handle = handle}; });
  if (!fake::ValidSound(handle)) return -1;
  fake::Sound& s = Get().sounds[handle];
  // No time passes for a sound: it counts as playing until KitStopSound or the test clears the
  // flag.
  s.playing = true;
  s.playCount += 1;
  s.lastType = type;
  return 0;
}
int KitIsSoundPlaying(int handle) {
  if (!fake::ValidSound(handle)) return -1;
  return Get().sounds[handle].playing ? 1 : 0;
}
int KitStopSound(int handle) {
  fake::Record(Op::StopSound, [&] { return Call{.handle = handle}; });
  if (!fake::ValidSound(handle)) return -1;
  Get().sounds[handle].playing = false;
  Get().sounds[handle].stopCount += 1;
  return 0;
}
int KitDeleteAllSounds() {
  Get().sounds.clear();
  return 0;
}
