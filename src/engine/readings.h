#pragma once
// What the game's rules read from the outside world: the clock, the pointer,
// the buttons, the keys and random numbers.
//
// During a game every rule reads these through the functions below, never
// through the kit directly, so a game can be recorded and played back. Three
// modes:
//   Live       pass through to the kit (menus, the title, everything outside a game);
//   Recording  pass through and append each reading to one growing buffer;
//   Playback   return the next reading of a recorded stream. A reading of
//              another kind than the stream holds next, or past its end,
//              marks the playback diverged; from then on every read returns
//              a harmless value (last clock, last pointer, nothing pressed, 0)
//              and consumes nothing.
// Suspend() makes reads live for a while without recording or consuming
// (a viewer's own pause menu over a playback).
//
// Stream layout: a sequence of readings, each a kind byte and its values as
// LEB128 varints; clock and pointer as zigzag deltas from their last reading.
//   Start   (none) the first byte of every stream
//   Frame   the start of one dispatched frame; the first one also holds the
//           scene stack's left and right button latches (one byte each), as
//           the frame in which the game started left them
//   Clock   delta ms
//   Pointer delta x, delta y
//   Buttons bits
//   Key     scan code * 2 + down
//   Random  n, value (the rules' draws: only in streams of replay formats 1
//           and 2; a game drawn from its seed records none)
//   Focus   1 when the window lost the focus or was minimised since the last read, else 0
//
// A stream played back may come from anyone, so every value is held to what a
// live game can produce; anything else is a divergence:
//   Frame    at most the frame limit given to StartPlayback; latches 0 or 1
//   Pointer  within -kMaxPointer..kMaxPointer on both axes (a window's
//            letterbox bars stay far inside)
//   Buttons  only kMouseLeft | kMouseRight | kMouseMiddle
//   Key      the scan code asked for, down 0 or 1
//   Random   the n asked for, and a value in 0..n
//   Focus    0 or 1
//   Clock    any delta: the counter wraps every 24.8 days, so a step back
//            cannot be told from a long wait; the rules tick at most once a
//            frame however far the clock jumps
// So a playback does a bounded amount of work per frame and stops after at
// most its frame limit.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/game_random.h"

enum class ReadingMode { Live, Recording, Playback };

// The longest game a stream holds: ten hours at 60 frames a second, pauses
// included, and at most 64 MiB. A recording that grows past either stops
// and keeps nothing (RecordingOverflowed).
inline constexpr std::uint32_t kMaxRecordedFrames = 10u * 60u * 60u * 60u;
inline constexpr std::uint32_t kMaxRecordedBytes = 64u << 20;
inline constexpr int kMaxPointer = 32767;

enum class ReadingKind : std::uint8_t { Start = 1, Frame = 2, Clock = 3, Pointer = 4, Buttons = 5, Key = 6, Random = 7, Focus = 8 };

std::int32_t ReadClockMs();
void ReadMousePosition(int& x, int& y);
int ReadMouseButtons();
int ReadKeyDown(int scanCode);
// KitFocusLost: a lost window pauses a game, so a replay must pause where it did.
int ReadFocusLost();
int ReadRandom(int n);
// A number the rules draw in a game, uniform on 0..n: the game's own
// KeyedDraw(key, n), so the same key draws the same number in every game of
// that seed, and nothing is recorded or consumed. Only the playback of a
// stream that holds its draws (GameDraws::InStream) takes the stream's next
// Random reading instead, held to n as ReadRandom's.
int ReadGameDraw(const DrawKey& key, int n);
// Tests only: while on, ReadGameDraw outside a playback is ReadRandom(n), so
// a test scripts the rules' numbers through the kit (fake_kit.h). Off at start.
void DrawFromKitForTesting(bool fromKit);
// The start of one dispatched frame: recorded while recording, checked while
// playing back. On a game's first frame the latches are recorded, or set from
// the stream.
void MarkFrame(std::uint8_t& leftLatch, std::uint8_t& rightLatch);

ReadingMode CurrentReadingMode();

// Starts a recording of a new game: the old buffer is cleared (its capacity kept).
void StartRecording();
const std::vector<std::uint8_t>& RecordedStream();
// Frame markers recorded so far.
std::uint32_t RecordedFrames();
// True when the recording in progress outgrew kMaxRecordedFrames or
// kMaxRecordedBytes: it stopped appending and must not be kept.
bool RecordingOverflowed();

// Where the rules' draws of a played-back game come from.
enum class GameDraws {
  FromSeed,  // the game's seed (replay format 3): a Random reading in the stream diverges
  InStream,  // the stream's Random readings (replay formats 1 and 2)
};
// Starts playing back a copy of stream; a frame past `frameLimit` frames
// diverges. Returns false, and stays live, when the stream does not begin
// with a Start reading.
bool StartPlayback(std::span<const std::uint8_t> stream, std::uint32_t frameLimit = kMaxRecordedFrames,
                   GameDraws draws = GameDraws::FromSeed);
// Ends a recording or a playback and goes back to live reads. A recorded
// stream stays readable until the next start.
void StopReadings();
bool PlaybackDiverged();
// True when every reading of the stream was consumed.
bool PlaybackAtEnd();
// Frame markers consumed so far.
std::uint32_t PlayedFrames();

// Reads a stream's readings one by one as they stand there, without playing
// them back: each kind with its values, clock and pointer as the zigzag
// deltas written. Any stream may be walked; one that does not hold readings
// (an unknown kind, a varint cut or over five bytes) stops it.
struct StreamReading {
  ReadingKind kind = ReadingKind::Start;
  std::uint32_t values[2] = {};
  int count = 0;  // values this reading holds
};
class ReadingCursor {
 public:
  explicit ReadingCursor(std::span<const std::uint8_t> stream) : stream_(stream) {}
  // The next reading; false at the end of the stream or where it stops holding readings.
  bool Next(StreamReading& out);
  // True once a byte was met that no reading starts or continues with.
  bool Broken() const { return broken_; }
  // Where the next reading starts: the bytes walked so far.
  std::size_t Offset() const { return at_; }

 private:
  std::span<const std::uint8_t> stream_;
  std::size_t at_ = 0;
  bool firstFrame_ = true;
  bool broken_ = false;
};
// The clock's step from the value before, as the rules take it (KitElapsedMs):
// 0 .. 2^31 - 1 ms, a step back reading as a long wait.
std::int64_t ClockStepMs(std::uint32_t zigzagDelta);
// The time the game's clock moved from the stream's first Clock reading to
// its last, pauses included: the sum of the steps between them, each as
// ClockStepMs takes it. 0 with fewer than two readings. Reads the stream
// alone, without playing it back; nullopt for a stream that does not begin
// with Start or stops holding readings before its end (ReadingCursor).
std::optional<std::uint64_t> StreamClockSpanMs(std::span<const std::uint8_t> stream);

// While suspended, reads are live and nothing is recorded or consumed.
void SuspendReadings(bool suspended);
bool ReadingsSuspended();
