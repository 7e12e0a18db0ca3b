#pragma once
// Views into the SDL backend for its own tests and benchmarks. The game never
// calls these.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kitsdl::testing {

// Back buffer pixels of the drawing space as 0xRRGGBB, rows top to bottom:
// what was drawn since the last KitFlip. False before KitStart or when the
// rectangle leaves the picture.
bool ReadPixels(int x, int y, int width, int height, std::vector<std::uint32_t>& rgb);
bool ReadPixel(int x, int y, std::uint32_t& rgb);

// Wall-clock times in ns since the epoch (std::chrono::system_clock) of the
// window's first (black) picture in KitStart, of the first KitFlip after it
// and of the latest; 0 until they happen.
struct PresentTimes {
  std::int64_t windowShownNs = 0;
  std::int64_t firstFlipNs = 0;
  std::int64_t lastFlipNs = 0;
};
PresentTimes FirstPresents();

// Puts a made-up clock in place of the kit's: KitNowMs reads `startMs` (its
// low 31 bits) and moves only when KitWait sleeps, by what it meant to sleep,
// and the sleeps are noted instead of slept. UseRealClock ends it.
void UseMadeUpClock(std::int64_t startMs);
void UseRealClock();
// Each sleep KitWait took on the made-up clock, in ms, oldest first.
std::vector<int> MadeUpSleepsMs();

// KitFlip calls so far.
long FlipCount();

// Where the pictures of the last presented frame were copied, in drawing
// order (at most the first 64; `count` goes on); texts count with their size
// at (0, 0). Copies left out as wholly outside the drawing space are not
// among them.
struct DrawRect {
  int x = 0, y = 0, width = 0, height = 0;
};
struct FrameDraws {
  int count = 0;
  std::vector<DrawRect> rects;
};
FrameDraws LastFrameDraws();

// Whether the picture of an image handle was filtered at its last draw:
// pictures are smoothed only while the window scales the drawing space.
bool ImageSmoothed(int handle);

// Threads decoding hinted files now; 0 once every hinted file was loaded.
int PrefetchWorkers();

// The prefetch pool (prefetch.h) as it stands.
struct PrefetchCounts {
  int workers = 0;                   // as PrefetchWorkers
  int idle = 0;                      // workers waiting for a file they may begin
  int queued = 0;                    // files nobody has begun
  int decoding = 0;                  // files the workers have in hand
  int waiting = 0;                   // files they decoded that nobody took yet
  std::size_t waitingBytes = 0;      // what those results hold
  std::size_t mostWaitingBytes = 0;  // the most they held at once since the workers started
  bool startable = false;            // a worker may begin a file now
};
PrefetchCounts CountPrefetch();
// Blocks until `until` holds for the pool, checked whenever a file is decoded
// or a worker begins to wait; false when `seconds` pass first.
bool WaitForPrefetch(const std::function<bool(const PrefetchCounts&)>& until, int seconds = 20);

// Makes loaders leave decoding for later, as they do in the browser
// (DecodesLater in kit_state.h), or decode at once again. Set before the loads.
void DecodeOnFirstUse(bool later);
// Pictures and sounds whose decoding still waits.
int PicturesWaiting();
int SoundsWaiting();

// Whether the window covers the desktop.
bool FullScreen();

// Whether a sound device opened; without one every KitLoadSound fails.
bool AudioOpen();

// The SDL_mixer volume (0..128) a sound handle plays at; -1 for no such handle.
int SoundMixVolume(int handle);

// Bytes of decoded samples a sound handle holds; 0 for no such handle.
std::size_t SoundBytes(int handle);
// The decoded samples themselves; empty for no such handle.
std::vector<std::uint8_t> SoundSamples(int handle);

// Opens a file as streamed music and closes it again: what loading music
// would cost if it were streamed instead of decoded whole. False when it fails.
bool OpenMusicStream(const std::string& path);

struct TextCacheCounts {
  long hits = 0;
  long misses = 0;
  std::size_t size = 0;
  std::size_t capacity = 0;
};
TextCacheCounts TextCacheCounters();

// The family of the font text is drawn in now; empty when no font can be opened.
std::string CurrentFontFamily();

}  // namespace kitsdl::testing
