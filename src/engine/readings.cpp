/*
 * Routes outside readings by one process-wide state: live reads go to the kit, recording also
 * appends them to a byte stream, and playback decodes them from such a stream instead. Record
 * writes a kind byte and varints; in playback Expect must find the kind asked for next, so the
 * rules have to read in the same order as when the stream was made. A mismatch sets a flag that
 * stays set until the next start. ReadingCursor walks a stream with its own position and leaves
 * the shared state alone.
 */
#include "engine/readings.h"

#include <initializer_list>

#include "kit/kit.h"

namespace {

struct Readings {
  ReadingMode mode = ReadingMode::Live;
  bool suspended = false;
  bool diverged = false;
  bool overflowed = false;          // recording: outgrew its caps
  GameDraws draws = GameDraws::FromSeed;  // playback: where the rules' draws come from
  std::uint32_t frameLimit = 0;     // playback: frames allowed
  std::vector<std::uint8_t> stream;  // recorded, or the copy being played back
  std::size_t at = 0;                // playback: the next byte to read
  std::uint32_t frames = 0;
  // Last values, the bases of the deltas.
  std::int32_t clock = 0;
  // Recording and playback both start these bases at 0, so the first delta of a stream carries the
  // whole value.
  int pointerX = 0, pointerY = 0;
};

Readings& State() {
  static Readings readings;
  return readings;
}

// Folds the sign into the lowest bit so small steps either way stay short as varints: 0, -1, 1, -2
// become 0, 1, 2, 3.
std::uint32_t ZigZag(std::int32_t value) {
  return (static_cast<std::uint32_t>(value) << 1) ^ static_cast<std::uint32_t>(value >> 31);
}
// The right-hand term is 0 for even input and all ones for odd: 3 gives 1 with every bit flipped,
// which is -2.
std::int32_t UnZigZag(std::uint32_t value) {
  return static_cast<std::int32_t>((value >> 1) ^ (~(value & 1) + 1));
}

// Differences and sums wrap like unsigned numbers, so no value overflows.
std::uint32_t Delta(std::int32_t from, std::int32_t to) {
  return ZigZag(static_cast<std::int32_t>(static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from)));
}
std::int32_t Plus(std::int32_t base, std::uint32_t zigzagDelta) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(base) +
                                   static_cast<std::uint32_t>(UnZigZag(zigzagDelta)));
}

// Sends seven bits at a time, lowest first, with 0x80 meaning that more follow: 300 goes out as
// 0xAC, 0x02.
void PutVarint(std::vector<std::uint8_t>& out, std::uint32_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(value));
}

// A suspension makes both tests false, so reads fall through to the kit and leave the delta bases
// alone; the first clock delta recorded afterwards spans the suspended time.
bool Recording() { return State().mode == ReadingMode::Recording && !State().suspended; }
bool Playing() { return State().mode == ReadingMode::Playback && !State().suspended; }

// Playback: takes the kind byte; false (and diverged) when another kind or the end comes.
bool Expect(ReadingKind kind) {
  Readings& r = State();
  if (r.diverged) return false;
  // On a mismatch the position stays on the reading that did not fit.
  if (r.at >= r.stream.size() || r.stream[r.at] != static_cast<std::uint8_t>(kind)) {
    r.diverged = true;
    return false;
  }
  ++r.at;
  return true;
}

// Playback: one varint of at most five bytes; a cut or overlong one diverges.
std::uint32_t TakeVarint() {
  Readings& r = State();
  std::uint32_t value = 0;
  for (int shift = 0; shift < 35 && !r.diverged; shift += 7) {
    if (r.at >= r.stream.size()) break;
    std::uint8_t byte = r.stream[r.at++];
    value |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return value;
  }
  r.diverged = true;
  return 0;
}

// Recording: appends one reading, its kind and then its values. A recording
// that outgrows its caps stops and drops what it held.
void Record(ReadingKind kind, std::initializer_list<std::uint32_t> values) {
  Readings& r = State();
  std::vector<std::uint8_t>& stream = r.stream;
  stream.push_back(static_cast<std::uint8_t>(kind));
  for (std::uint32_t value : values) PutVarint(stream, value);
  // Tested after the append, so the reading that crosses a cap is dropped with the rest. The swap
  // gives the memory back, which clear() would not, and live mode lets the game go on unrecorded.
  if (r.frames > kMaxRecordedFrames || stream.size() > kMaxRecordedBytes) {
    r.overflowed = true;
    r.mode = ReadingMode::Live;
    std::vector<std::uint8_t>().swap(stream);
  }
}

void Diverge() { State().diverged = true; }

// Playback: takes the next reading, which must be of this kind, with its
// values. False once the playback has diverged; the values are then unusable.
bool TakeRecorded(ReadingKind kind, std::span<std::uint32_t> values) {
  if (!Expect(kind)) return false;
  for (std::uint32_t& value : values) value = TakeVarint();
  return !State().diverged;
}

}  // namespace

std::int32_t ReadClockMs() {
  Readings& r = State();
  if (Playing()) {
    std::uint32_t delta = 0;
    // The mask keeps the clock within 0 .. 2^31 - 1 whatever delta the stream holds. After a
    // divergence the last clock value is returned again.
    if (TakeRecorded(ReadingKind::Clock, {&delta, 1})) r.clock = Plus(r.clock, delta) & 0x7FFFFFFF;
    return r.clock;
  }
  std::int32_t now = KitNowMs();
  if (Recording()) {
    // The delta needs the old base, so the base moves only afterwards: readings of 1000 and then
    // 1016 store a step of 16, written as 32.
    Record(ReadingKind::Clock, {Delta(r.clock, now)});
    r.clock = now;
  }
  return now;
}

void ReadMousePosition(int& x, int& y) {
  Readings& r = State();
  if (Playing()) {
    std::uint32_t deltas[2] = {};
    if (TakeRecorded(ReadingKind::Pointer, deltas)) {
      const std::int32_t px = Plus(r.pointerX, deltas[0]);
      const std::int32_t py = Plus(r.pointerY, deltas[1]);
      // Both axes are checked before either is stored, so a divergence leaves the last good
      // position whole.
      if (px < -kMaxPointer || px > kMaxPointer || py < -kMaxPointer || py > kMaxPointer) {
        Diverge();
      } else {
        r.pointerX = px;
        r.pointerY = py;
      }
    }
    x = r.pointerX;
    y = r.pointerY;
    return;
  }
  KitMousePosition(x, y);
  if (Recording()) {
    Record(ReadingKind::Pointer, {Delta(r.pointerX, x), Delta(r.pointerY, y)});
    r.pointerX = x;
    r.pointerY = y;
  }
}

int ReadMouseButtons() {
  if (Playing()) {
    std::uint32_t bits = 0;
    if (!TakeRecorded(ReadingKind::Buttons, {&bits, 1})) return 0;
    if ((bits & ~static_cast<std::uint32_t>(kMouseLeft | kMouseRight | kMouseMiddle)) != 0) {
      Diverge();
      return 0;
    }
    return static_cast<int>(bits);
  }
  int buttons = KitMouseButtons();
  if (Recording()) Record(ReadingKind::Buttons, {static_cast<std::uint32_t>(buttons) & 0xFFFF});
  return buttons;
}

int ReadKeyDown(int scanCode) {
  // Bit 31 is dropped so that the code, shifted up to make room for the down bit, still fits 32
  // bits.
  auto code = static_cast<std::uint32_t>(scanCode) & 0x7FFFFFFFu;
  if (Playing()) {
    std::uint32_t value = 0;
    if (!TakeRecorded(ReadingKind::Key, {&value, 1})) return 0;
    // Asking for another key than the recorded one is a divergence too.
    if (value >> 1 != code) {
      Diverge();
      return 0;
    }
    return static_cast<int>(value & 1);
  }
  int down = KitKeyDown(scanCode) != 0 ? 1 : 0;
  if (Recording()) Record(ReadingKind::Key, {(code << 1) | static_cast<std::uint32_t>(down)});
  return down;
}

int ReadFocusLost() {
  if (Playing()) {
    std::uint32_t lost = 0;
    if (!TakeRecorded(ReadingKind::Focus, {&lost, 1})) return 0;
    if (lost > 1) {
      Diverge();
      return 0;
    }
    return static_cast<int>(lost);
  }
  int lost = KitFocusLost() != 0 ? 1 : 0;
  if (Recording()) Record(ReadingKind::Focus, {static_cast<std::uint32_t>(lost)});
  return lost;
}

int ReadRandom(int n) {
  if (Playing()) {
    std::uint32_t values[2] = {};  // range, value
    if (!TakeRecorded(ReadingKind::Random, values)) return 0;
    // A value outside 0..n could index past a table; it can only come from a damaged stream.
    if (values[0] != static_cast<std::uint32_t>(n) || n < 0 || values[1] > values[0]) {
      Diverge();
      return 0;
    }
    return static_cast<int>(values[1]);
  }
  int value = KitRandom(n);
  if (Recording()) Record(ReadingKind::Random, {static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(value)});
  return value;
}

namespace {

bool drawFromKit = false;

}  // namespace

int ReadGameDraw(const DrawKey& key, int n) {
  // In a playback only the draws setting chosen at its start counts, and the test switch is
  // ignored. While suspended, the switch decides again.
  if (Playing() ? State().draws == GameDraws::InStream : drawFromKit) return ReadRandom(n);
  return KeyedDraw(key, n);
}

void DrawFromKitForTesting(bool fromKit) { drawFromKit = fromKit; }

// The first frame's two latches are written as varints, the form they are read back in.
void MarkFrame(std::uint8_t& leftLatch, std::uint8_t& rightLatch) {
  Readings& r = State();
  if (Recording()) {
    // Counted before Record runs, because Record compares the frame count with its cap.
    if (++r.frames == 1) {
      Record(ReadingKind::Frame, {leftLatch, rightLatch});
    } else {
      Record(ReadingKind::Frame, {});
    }
  } else if (Playing() && Expect(ReadingKind::Frame)) {
    if (++r.frames > r.frameLimit) {
      Diverge();
      return;
    }
    if (r.frames != 1) return;
    std::uint32_t left = TakeVarint();
    std::uint32_t right = TakeVarint();
    // The caller's latches are written only once both values have proved good, so a divergence
    // leaves them as they were.
    if (left > 1 || right > 1) r.diverged = true;
    if (r.diverged) return;
    leftLatch = static_cast<std::uint8_t>(left);
    rightLatch = static_cast<std::uint8_t>(right);
  }
}

ReadingMode CurrentReadingMode() { return State().mode; }

void StartRecording() {
  Readings& r = State();
  r.mode = ReadingMode::Recording;
  r.suspended = false;
  r.diverged = false;
  r.overflowed = false;
  r.stream.clear();
  r.at = 0;
  r.frames = 0;
  r.clock = 0;
  r.pointerX = r.pointerY = 0;
  r.stream.push_back(static_cast<std::uint8_t>(ReadingKind::Start));
}

const std::vector<std::uint8_t>& RecordedStream() { return State().stream; }
std::uint32_t RecordedFrames() { return State().frames; }
bool RecordingOverflowed() { return State().overflowed; }

bool StartPlayback(std::span<const std::uint8_t> stream, std::uint32_t frameLimit, GameDraws draws) {
  Readings& r = State();
  // Stopping first means that a rejected stream also ends whatever recording or playback was
  // running.
  StopReadings();
  if (stream.empty() || stream[0] != static_cast<std::uint8_t>(ReadingKind::Start)) return false;
  r.stream.assign(stream.begin(), stream.end());
  r.mode = ReadingMode::Playback;
  r.draws = draws;
  r.suspended = false;
  r.diverged = false;
  // Playback begins after the Start byte, which was checked above.
  r.at = 1;
  r.frameLimit = frameLimit;
  r.frames = 0;
  r.clock = 0;
  r.pointerX = r.pointerY = 0;
  return true;
}

// Leaves the stream, the counts and the diverged and overflowed flags alone, so they can still be
// queried afterwards.
void StopReadings() {
  State().mode = ReadingMode::Live;
  State().suspended = false;
}

bool PlaybackDiverged() { return State().diverged; }
bool PlaybackAtEnd() { return State().at >= State().stream.size(); }
std::uint32_t PlayedFrames() { return State().frames; }

void SuspendReadings(bool suspended) { State().suspended = suspended; }
bool ReadingsSuspended() { return State().suspended; }

bool ReadingCursor::Next(StreamReading& out) {
  if (broken_ || at_ >= stream_.size()) return false;
  const std::uint8_t kind = stream_[at_++];
  int count = 0;
  switch (static_cast<ReadingKind>(kind)) {
    case ReadingKind::Start:
      count = 0;
      break;
    case ReadingKind::Frame:
      // Only the first frame marker carries the two latches. Expecting them on later markers would
      // take the following readings' bytes for values and lose step with the stream.
      count = firstFrame_ ? 2 : 0;
      firstFrame_ = false;
      break;
    case ReadingKind::Clock:
    case ReadingKind::Buttons:
    case ReadingKind::Key:
    case ReadingKind::Focus:
      count = 1;
      break;
    case ReadingKind::Pointer:
    case ReadingKind::Random:
      count = 2;
      break;
    default:
      broken_ = true;
      return false;
  }
  out = {static_cast<ReadingKind>(kind), {}, count};
  for (int v = 0; v < count; ++v) {
    std::uint32_t value = 0;
    bool whole = false;
    // Five bytes at most, at shifts 0 to 28. Leaving the loop without a final byte, one with 0x80
    // clear, means the varint was cut or too long.
    for (int shift = 0; shift < 35 && at_ < stream_.size(); shift += 7) {
      const std::uint8_t byte = stream_[at_++];
      value |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) {
        whole = true;
        break;
      }
    }
    if (!whole) {
      broken_ = true;
      return false;
    }
    out.values[v] = value;
  }
  return true;
}

std::int64_t ClockStepMs(std::uint32_t zigzagDelta) {
  // Dropping the top bit turns a step back into a long wait: a delta of 31 decodes to -16 and
  // comes out as 2147483632 ms.
  return static_cast<std::uint32_t>(UnZigZag(zigzagDelta)) & 0x7FFFFFFFu;
}

std::optional<std::uint64_t> StreamClockSpanMs(std::span<const std::uint8_t> stream) {
  if (stream.empty() || stream[0] != static_cast<std::uint8_t>(ReadingKind::Start)) return std::nullopt;
  ReadingCursor cursor(stream);
  StreamReading reading;
  bool clockSeen = false;
  std::uint64_t span = 0;
  while (cursor.Next(reading)) {
    if (reading.kind != ReadingKind::Clock) continue;
    // The first reading's delta counts from 0, not from an earlier reading, so it is left out:
    // clocks of 1000, 1016 and 1050 give 16 + 34 = 50.
    if (clockSeen) span += static_cast<std::uint64_t>(ClockStepMs(reading.values[0]));
    clockSeen = true;
  }
  if (cursor.Broken()) return std::nullopt;
  return span;
}
