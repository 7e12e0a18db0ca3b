// The readings layer: what a recording holds, what a playback gives back, and
// when a playback has diverged.

#include "engine/readings.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <initializer_list>
#include <vector>

#include "kit/fake/fake_kit.h"
#include "records/replay_file.h"

namespace {

struct Seen {
  std::int32_t clock;
  int x, y, buttons, space, random;
  // Lets whole scripts be compared with EXPECT_EQ; a difference in a single field of a single
  // frame fails the test.
  bool operator==(const Seen&) const = default;
};

// One frame's readings in the order a game frame takes them.
Seen ReadFrame(std::uint8_t& left, std::uint8_t& right) {
  // The latches go in by reference because the call works both ways: a recording stores them with
  // its first frame, and a playback overwrites them from there.
  MarkFrame(left, right);
  Seen s{};
  // A playback has to ask in the order the recording did, so both sides of a test go through this
  // one function. Moving a line here changes the streams but keeps them matched.
  s.space = ReadKeyDown(kKeySpace);
  s.clock = ReadClockMs();
  ReadMousePosition(s.x, s.y);
  s.buttons = ReadMouseButtons();
  // The argument is the highest number that can come back, not a count: 12 itself is a valid draw,
  // and the script below uses it.
  s.random = ReadRandom(12);
  return s;
}

// The reading mode is state shared by the whole program, so it is set back to live before and
// after each test. Otherwise a test that fails halfway would leave the next one recording or
// playing back.
class ReadingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    StopReadings();
  }
  void TearDown() override { StopReadings(); }
};

TEST_F(ReadingsTest, APlaybackGivesBackEveryReadingAcrossClockWrapAndPointerOffTheScreen) {
  fake::Kit& kit = fake::Get();
  // The clock wraps its 31 bits between two frames; the pointer leaves the picture.
  const std::vector<Seen> script = {
      {0x7FFFFFF0, 400, 300, kMouseLeft, 0, 0},  {0x00000010, -40, 650, 0, 1, 12},
      {0x00000011, 799, -1, 7, 0, 5},            {0x12345678, 0, 0, kMouseRight, 1, 0},
  };
  // The playback below starts its latches at the opposite values, 0 and 1, so matching values can
  // come from the stream alone.
  std::uint8_t left = 1, right = 0;
  StartRecording();
  std::vector<Seen> recorded;
  for (const Seen& s : script) {
    kit.nowMs = s.clock;
    kit.mouseX = s.x;
    kit.mouseY = s.y;
    kit.buttons = s.buttons;
    if (s.space) kit.keysDown.insert(kKeySpace); else kit.keysDown.erase(kKeySpace);
    // Scripts the one draw that ReadFrame makes in this frame.
    kit.randomScript = {s.random};
    recorded.push_back(ReadFrame(left, right));
  }
  StopReadings();
  EXPECT_EQ(recorded, script) << "recording passes the kit's readings through";
  EXPECT_EQ(RecordedFrames(), script.size());

  const std::vector<std::uint8_t> stream = RecordedStream();
  fake::Reset();  // the live kit now reads something else entirely
  ASSERT_TRUE(StartPlayback(stream));
  std::uint8_t playLeft = 0, playRight = 1;
  for (const Seen& s : script) EXPECT_EQ(ReadFrame(playLeft, playRight), s);
  EXPECT_EQ(playLeft, 1) << "the latches come from the first frame";
  EXPECT_EQ(playRight, 0);
  EXPECT_FALSE(PlaybackDiverged());
  // Playing the same readings must also use up the stream exactly, with nothing left over.
  EXPECT_TRUE(PlaybackAtEnd());
  EXPECT_EQ(PlayedFrames(), script.size());
}

struct DivergeCase {
  // Names the case in the trace of a failed check.
  const char* what;
  std::function<void()> read;  // what the playback asks for after the frame marker
};

// A lost window pauses a game, so a playback must see the loss in the frame it came.
TEST_F(ReadingsTest, AFocusLossIsRecordedAndPlayedBackInItsFrame) {
  fake::Kit& kit = fake::Get();
  std::uint8_t left = 0, right = 0;
  StartRecording();
  std::vector<int> recorded;
  for (int frame = 0; frame < 4; ++frame) {
    // The loss is raised before the pump of the third frame, so that frame is the one to report
    // it. The fourth reads 0 although nothing gave the focus back: a loss is reported once.
    if (frame == 2) kit.LoseFocus();
    KitPumpMessages();
    MarkFrame(left, right);
    recorded.push_back(ReadFocusLost());
  }
  StopReadings();
  EXPECT_EQ(recorded, (std::vector<int>{0, 0, 1, 0}));
  const std::vector<std::uint8_t> stream = RecordedStream();

  ASSERT_TRUE(StartPlayback(stream));
  std::vector<int> played;
  // There is no pump and no LoseFocus in this loop, so the 1 in the third frame can come from the
  // stream alone.
  for (int frame = 0; frame < 4; ++frame) {
    MarkFrame(left, right);
    played.push_back(ReadFocusLost());
  }
  EXPECT_EQ(played, recorded);
  EXPECT_FALSE(PlaybackDiverged());
  EXPECT_TRUE(PlaybackAtEnd());

  // Starting again rewinds to the first reading and gives the next check a fresh, undiverged
  // playback.
  ASSERT_TRUE(StartPlayback(stream));
  MarkFrame(left, right);
  ReadKeyDown(kKeySpace);
  EXPECT_TRUE(PlaybackDiverged()) << "a key read where the stream holds the focus";
}

TEST_F(ReadingsTest, AskingForWhatTheStreamDoesNotHoldDiverges) {
  std::uint8_t left = 0, right = 0;
  StartRecording();
  // The stream under test holds a Start, a Frame, the space key and a draw up to 7, in that order.
  // Each case below departs from it at a different point.
  MarkFrame(left, right);
  ReadKeyDown(kKeySpace);
  ReadRandom(7);
  StopReadings();
  const std::vector<std::uint8_t> stream = RecordedStream();

  // Declared outside the table because two of the cases capture locals by reference and run later,
  // in the loop.
  int x = 0, y = 0;
  const DivergeCase kCases[] = {
      {"another kind", [&] { ReadMousePosition(x, y); }},
      {"another key", [] { ReadKeyDown(kKeyF); }},
      {"another range", [] { ReadKeyDown(kKeySpace); ReadRandom(12); }},
      {"past the end", [] { ReadKeyDown(kKeySpace); ReadRandom(7); ReadClockMs(); }},
      {"a frame too many", [&] { ReadKeyDown(kKeySpace); ReadRandom(7); MarkFrame(left, right); }},
  };
  for (const DivergeCase& c : kCases) {
    SCOPED_TRACE(c.what);
    // A divergence lasts until the next StartPlayback, so each case needs its own start.
    ASSERT_TRUE(StartPlayback(stream));
    MarkFrame(left, right);
    c.read();
    EXPECT_TRUE(PlaybackDiverged());
    // From then on the readings are harmless and the stream is not consumed.
    fake::Get().buttons = kMouseLeft;
    // The fake has the left button down, so a 0 shows that a diverged playback does not fall back
    // to the live kit.
    EXPECT_EQ(ReadMouseButtons(), 0);
    EXPECT_EQ(ReadRandom(12), 0);
  }
  ASSERT_TRUE(StartPlayback(stream));
  MarkFrame(left, right);
  ReadKeyDown(kKeySpace);
  ReadRandom(7);
  EXPECT_FALSE(PlaybackDiverged()) << "the same readings in the same order";
}

TEST_F(ReadingsTest, DamagedStreamsDivergeOrAreRefused) {
  std::uint8_t left = 0, right = 0;
  EXPECT_FALSE(StartPlayback({}));
  // This stream opens with a Frame, but a stream must open with a Start. Both refusals leave the
  // mode live, as the next check shows.
  EXPECT_FALSE(StartPlayback(std::vector<std::uint8_t>{2, 0, 0}));
  EXPECT_EQ(CurrentReadingMode(), ReadingMode::Live);
  // A Start, a Frame with latches, then a Random whose varint never ends.
  ASSERT_TRUE(StartPlayback(std::vector<std::uint8_t>{1, 2, 0, 0, 7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  MarkFrame(left, right);
  EXPECT_FALSE(PlaybackDiverged());
  // A broken reading yields 0 and not a half-decoded number. The damage shows when the reading is
  // asked for, not when playback starts, which is why StartPlayback accepted this stream.
  EXPECT_EQ(ReadRandom(12), 0);
  EXPECT_TRUE(PlaybackDiverged());
  // Latches that are not 0 or 1.
  ASSERT_TRUE(StartPlayback(std::vector<std::uint8_t>{1, 2, 5, 0}));
  MarkFrame(left, right);
  EXPECT_TRUE(PlaybackDiverged());
  // A random number outside the range asked for.
  ASSERT_TRUE(StartPlayback(std::vector<std::uint8_t>{1, 2, 0, 0, 7, 7, 9}));
  MarkFrame(left, right);
  // The reading is whole and its range matches the 7 asked for, but its value 9 lies above that
  // range, so it is dropped for 0.
  EXPECT_EQ(ReadRandom(7), 0);
  EXPECT_TRUE(PlaybackDiverged());
}

TEST_F(ReadingsTest, SuspendedReadsAreLiveAndNeitherRecordedNorConsumed) {
  fake::Kit& kit = fake::Get();
  std::uint8_t left = 0, right = 0;
  StartRecording();
  // Taken after StartRecording, so the Start itself is already counted and just the suspended
  // reads could make the stream grow.
  const std::size_t start = RecordedStream().size();
  SuspendReadings(true);
  // Even a frame marker is left out while suspended, so this stream ends up as a Start followed
  // directly by a Buttons reading.
  MarkFrame(left, right);
  ReadClockMs();
  EXPECT_EQ(RecordedStream().size(), start);
  SuspendReadings(false);
  kit.buttons = kMouseMiddle;
  EXPECT_EQ(ReadMouseButtons(), kMouseMiddle);
  StopReadings();
  const std::vector<std::uint8_t> stream = RecordedStream();

  ASSERT_TRUE(StartPlayback(stream));
  SuspendReadings(true);
  kit.buttons = kMouseLeft;
  EXPECT_EQ(ReadMouseButtons(), kMouseLeft) << "the viewer's own button";
  SuspendReadings(false);
  // With no live button down, the middle button read next must come from the stream. It is still
  // there because the suspended read did not use it up.
  kit.buttons = 0;
  EXPECT_EQ(ReadMouseButtons(), kMouseMiddle) << "the recorded button";
  EXPECT_TRUE(PlaybackAtEnd());
  EXPECT_FALSE(PlaybackDiverged());
}

// Streams whose every byte is well formed but whose values no live game can
// produce: each is a divergence, so a shared file cannot feed the rules a
// pointer, button or focus state they were never written for.
std::vector<std::uint8_t> Varint(std::uint32_t value) {
  std::vector<std::uint8_t> out;
  while (value >= 0x80) {
    // Writes the low seven bits, with the top bit set to say that more follow; the cast drops the
    // rest. For example, 300 gives 0xAC and then 0x02. A value of 0 skips the loop and still gives
    // one byte.
    out.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(value));
  return out;
}

// Folds the sign into the lowest bit so that small steps either way stay short: 0, -1, 1, -3
// become 0, 1, 2, 5. The cast before the shift avoids overflow of a signed value.
std::uint32_t ZigZag(std::int32_t v) { return (static_cast<std::uint32_t>(v) << 1) ^ static_cast<std::uint32_t>(v >> 31); }

// Start, one Frame with its latches, then the readings given.
std::vector<std::uint8_t> OneFrame(std::initializer_list<std::vector<std::uint8_t>> readings) {
  // Later frames carry no latches, so just this first marker is followed by two latch bytes.
  std::vector<std::uint8_t> stream = {1, 2, 0, 0};
  for (const auto& r : readings) stream.insert(stream.end(), r.begin(), r.end());
  return stream;
}

std::vector<std::uint8_t> Reading(ReadingKind kind, std::initializer_list<std::uint32_t> values) {
  // One byte for the kind, then each value as a varint. Nothing is checked here, so a test can
  // write values that a recording would not.
  std::vector<std::uint8_t> out = {static_cast<std::uint8_t>(kind)};
  for (std::uint32_t v : values) {
    const auto bytes = Varint(v);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

TEST_F(ReadingsTest, ValuesNoLiveGameMakesDiverge) {
  // A Pointer reading holds the step from the previous position, and the first one starts from
  // 0,0, so a single step is also the position. Two steps of 30000 therefore test the sum, 60000,
  // against the bound.
  auto pointer = [](std::int32_t dx, std::int32_t dy) { return Reading(ReadingKind::Pointer, {ZigZag(dx), ZigZag(dy)}); };
  auto readPointer = [] {
    int x = 0, y = 0;
    ReadMousePosition(x, y);
  };
  auto readPointerTwice = [] {
    int x = 0, y = 0;
    ReadMousePosition(x, y);
    ReadMousePosition(x, y);
  };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> stream;
    std::function<void()> read;
    bool diverges;
  };
  // Buttons are a bit mask, so 7 is all three at once. 0x10001 would look like a valid state if it
  // were cut to 16 bits. A Key value is the key code doubled, plus 1 when the key is down, so the
  // wrong key shows up even when its state is plausible. A Random reading holds its range and then
  // the number, and the number may equal the range.
  const Case cases[] = {
      {"pointer at the right bound", OneFrame({pointer(kMaxPointer, -kMaxPointer)}), readPointer, false},
      {"pointer past the right bound", OneFrame({pointer(kMaxPointer + 1, 0)}), readPointer, true},
      {"pointer past the top bound", OneFrame({pointer(0, -kMaxPointer - 1)}), readPointer, true},
      {"pointer walked past a bound in two steps", OneFrame({pointer(30000, 0), pointer(30000, 0)}), readPointerTwice,
       true},
      {"pointer wrapped round by a huge step", OneFrame({pointer(INT32_MIN, 0)}), readPointer, true},
      {"all three buttons", OneFrame({Reading(ReadingKind::Buttons, {7})}), [] { ReadMouseButtons(); }, false},
      {"a fourth button", OneFrame({Reading(ReadingKind::Buttons, {8})}), [] { ReadMouseButtons(); }, true},
      {"button bits past 16", OneFrame({Reading(ReadingKind::Buttons, {0x10001})}), [] { ReadMouseButtons(); }, true},
      {"focus lost", OneFrame({Reading(ReadingKind::Focus, {1})}), [] { ReadFocusLost(); }, false},
      {"focus neither lost nor kept", OneFrame({Reading(ReadingKind::Focus, {2})}), [] { ReadFocusLost(); }, true},
      {"the key asked for, down", OneFrame({Reading(ReadingKind::Key, {kKeySpace * 2 + 1})}),
       [] { ReadKeyDown(kKeySpace); }, false},
      {"another key than the one asked for", OneFrame({Reading(ReadingKind::Key, {kKeyF * 2 + 1})}),
       [] { ReadKeyDown(kKeySpace); }, true},
      {"a random number of another range", OneFrame({Reading(ReadingKind::Random, {12, 3})}),
       [] { ReadRandom(7); }, true},
      {"a random number past its range", OneFrame({Reading(ReadingKind::Random, {7, 8})}), [] { ReadRandom(7); }, true},
      {"a random number at the top of its range", OneFrame({Reading(ReadingKind::Random, {7, 7})}),
       [] { ReadRandom(7); }, false},
      // The counter wraps every 24.8 days: no step of the clock is impossible.
      {"the clock stepping back", OneFrame({Reading(ReadingKind::Clock, {ZigZag(-5000)})}), [] { ReadClockMs(); },
       false},
      {"the clock's largest step", OneFrame({Reading(ReadingKind::Clock, {0xFFFFFFFFu})}),
       [] { EXPECT_GE(ReadClockMs(), 0) << "the clock stays in 31 bits"; }, false},
  };
  for (const Case& c : cases) {
    std::uint8_t left = 0, right = 0;
    ASSERT_TRUE(StartPlayback(c.stream)) << c.what;
    MarkFrame(left, right);
    // The start and the frame marker must be accepted first, so that a divergence below comes from
    // the reading under test.
    ASSERT_FALSE(PlaybackDiverged()) << c.what;
    c.read();
    EXPECT_EQ(PlaybackDiverged(), c.diverges) << c.what;
  }
}

TEST_F(ReadingsTest, APlaybackStopsAtItsFrameLimit) {
  const std::vector<std::uint8_t> stream = {1, 2, 0, 0, 2, 2, 2};  // four frames
  // The limit is the number of frames allowed: with 0 the first marker diverges, with 3 the fourth
  // does, and 4 lets the whole stream through.
  for (std::uint32_t limit : {0u, 3u, 4u}) {
    std::uint8_t left = 0, right = 0;
    ASSERT_TRUE(StartPlayback(stream, limit));
    for (int frame = 0; frame < 4; ++frame) MarkFrame(left, right);
    EXPECT_EQ(PlaybackDiverged(), limit < 4) << "limit " << limit;
  }
}

TEST_F(ReadingsTest, ARecordingThatOutgrowsItsCapStopsAndKeepsNothing) {
  std::uint8_t left = 0, right = 0;
  StartRecording();
  // Fills the recording to exactly its cap, which is still allowed; the one marker after the loop
  // goes over it.
  for (std::uint32_t frame = 0; frame < kMaxRecordedFrames; ++frame) MarkFrame(left, right);
  EXPECT_FALSE(RecordingOverflowed());
  EXPECT_EQ(CurrentReadingMode(), ReadingMode::Recording);
  MarkFrame(left, right);
  EXPECT_TRUE(RecordingOverflowed());
  EXPECT_EQ(CurrentReadingMode(), ReadingMode::Live) << "reads pass through, unrecorded";
  // The whole recording is dropped, not cut at the cap, so no stream without its ending is left to
  // be used.
  EXPECT_TRUE(RecordedStream().empty());
  StartRecording();
  EXPECT_FALSE(RecordingOverflowed()) << "a new game records afresh";
}

// The clock times a game read, one per frame, and the span the stream holds:
// pauses count, a wrap of the 31-bit counter counts as the short step it is,
// and a step back counts as the long wait a playback takes it for.
TEST_F(ReadingsTest, AStreamsClockSpanRunsFromItsFirstClockReadingToItsLast) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> clocks;
    std::uint64_t span;
  };
  // The span is the sum of the steps, each taken in 31 bits. Three steps of 17 make 51. Across the
  // wrap, 0x7FFFFFF0 to 0x10 is 0x20, and 0x10 more makes 0x30. A step from 2000 to 1999 is -1,
  // which becomes 0x7FFFFFFF in 31 bits.
  const Case cases[] = {
      {"no clock reading", {}, 0},
      {"one reading", {5000}, 0},
      {"frames 17 ms apart", {1000, 1017, 1034, 1051}, 51},
      {"a pause of 30 s in the middle", {1000, 1017, 31017, 31034}, 30034},
      {"across the wrap of the counter", {0x7FFFFFF0, 0x00000010, 0x00000020}, 0x30},
      {"a step back of 1 ms", {2000, 1999}, 0x7FFFFFFFu},
  };
  fake::Kit& kit = fake::Get();
  for (const Case& c : cases) {
    std::uint8_t left = 0, right = 0;
    StartRecording();
    for (std::int32_t clock : c.clocks) {
      kit.nowMs = clock;
      kit.randomScript = {3};
      MarkFrame(left, right);
      ReadClockMs();
      int x = 0, y = 0;
      // The other readings lie between the clock readings so that the span has to step over kinds
      // with different numbers of values.
      ReadMousePosition(x, y);
      ReadRandom(7);
      ReadFocusLost();
    }
    // A frame after the last clock reading, and one key, change nothing.
    MarkFrame(left, right);
    ReadKeyDown(kKeySpace);
    const std::vector<std::uint8_t> stream = RecordedStream();
    StopReadings();
    EXPECT_EQ(StreamClockSpanMs(stream), c.span) << c.what;
  }
}

TEST_F(ReadingsTest, AStreamThatNoRecordingMakesHasNoClockSpan) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> stream;
  };
  // No result is not the same as a span of 0, which a sound stream with fewer than two clock
  // readings gives. A 32-bit value needs at most five groups of seven bits, so a sixth varint byte
  // is damage.
  const Case cases[] = {
      {"empty", {}},
      {"no Start first", {2, 0, 0, 3, 10}},
      {"a kind no recording writes", {1, 2, 0, 0, 9}},
      {"a first frame cut before its latches", {1, 2, 0}},
      {"a clock reading cut inside its varint", {1, 2, 0, 0, 3, 0x80}},
      {"a varint longer than five bytes", {1, 2, 0, 0, 3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
      {"a pointer reading with one value", {1, 2, 0, 0, 4, 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(StreamClockSpanMs(c.stream), std::nullopt) << c.what;
}

// The games recorded by the released game: each ran its frames about
// kFramePeriodMs apart, each paused once, and none ran for an hour.
TEST_F(ReadingsTest, ARecordedGamesClockSpanCoversItsFrames) {
  for (const char* name : {"normal", "normal-2", "hard", "hard-2", "endless", "endless-2"}) {
    Replay replay;
    ASSERT_TRUE(ReadReplayFile(std::string(ZELVORA_TEST_REPLAYS "/") + name + ".zrp", replay)) << name;
    const std::optional<std::uint64_t> span = StreamClockSpanMs(replay.stream);
    ASSERT_TRUE(span.has_value()) << name;
    // A game of n frames has n - 1 gaps between them, each counted here as at least 16 ms. The
    // braces widen the count first, so the product is worked out in 64 bits.
    EXPECT_GE(*span, std::uint64_t{replay.header.frames - 1} * 16) << name;
    // One hour in milliseconds. A single step back of the clock would add almost 25 days and break
    // this bound.
    EXPECT_LT(*span, 3'600'000u) << name;
  }
}

}  // namespace

// The rules' draws in a game: from the seed wherever the game is live,
// recorded or played back from a stream of format 3, and from the stream only
// where an older format recorded them there.
TEST_F(ReadingsTest, AGameDrawComesFromItsKeyUnlessTheStreamHoldsItsDraws) {
  const DrawKey key{0xABCDEF, 17, 2, 1};
  const int drawn = KeyedDraw(key, 7);
  // Stays within 0 to 7 and always differs from `drawn`, because adding 3 modulo 8 never returns
  // to the same number: 6 gives 1. The result therefore shows which source the draw came from.
  const int other = (drawn + 3) % 8;
  const std::vector<std::uint8_t> holdsDraws = OneFrame({Reading(ReadingKind::Random, {7, static_cast<std::uint32_t>(other)})});
  // The one Clock reading is never asked for, so the playback stays short of its end unless the
  // draw wrongly uses it up.
  const std::vector<std::uint8_t> noDraws = OneFrame({Reading(ReadingKind::Clock, {0})});
  struct Case {
    const char* what;
    std::function<void()> start;
    int expected;
    // Whether the draw takes the last reading of the stream, checked in playback through
    // PlaybackAtEnd.
    bool consumes;
  };
  const Case cases[] = {
      {"live", [] { StopReadings(); }, drawn, false},
      {"recording", [] { StartRecording(); }, drawn, false},
      {"a stream that draws from its seed", [&] { ASSERT_TRUE(StartPlayback(noDraws)); }, drawn, false},
      {"a stream that holds its draws",
       [&] { ASSERT_TRUE(StartPlayback(holdsDraws, kMaxRecordedFrames, GameDraws::InStream)); }, other, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties the fake's log so that the check on RandomRanges covers this case alone.
    fake::Get().ClearLog();
    c.start();
    std::uint8_t left = 0, right = 0;
    MarkFrame(left, right);
    const std::size_t recordedBefore = RecordedStream().size();
    EXPECT_EQ(ReadGameDraw(key, 7), c.expected);
    EXPECT_TRUE(fake::Get().RandomRanges().empty()) << "the kit draws nothing";
    if (CurrentReadingMode() == ReadingMode::Recording) {
      EXPECT_EQ(RecordedStream().size(), recordedBefore) << "nothing recorded";
    }
    if (CurrentReadingMode() == ReadingMode::Playback) {
      EXPECT_EQ(PlaybackAtEnd(), c.consumes);
      EXPECT_FALSE(PlaybackDiverged());
    }
    StopReadings();
  }
  // A Random reading in a stream that draws from its seed is one the game never asks for.
  ASSERT_TRUE(StartPlayback(holdsDraws));
  std::uint8_t left = 0, right = 0;
  MarkFrame(left, right);
  ReadGameDraw(key, 7);
  // The draw came from the key and left the Random reading in place, so the clock read is what
  // meets it and diverges.
  ReadClockMs();
  EXPECT_TRUE(PlaybackDiverged());
}

TEST_F(ReadingsTest, ACursorWalksAStreamAsItWasRecorded) {
  fake::Kit& kit = fake::Get();
  std::uint8_t left = 1, right = 0;
  StartRecording();
  kit.nowMs = 0x7FFFFFF0;
  // Read before any frame, so the clock reading stands between the Start and the first Frame in
  // the stream.
  ReadClockMs();
  MarkFrame(left, right);
  kit.mouseX = -3;
  kit.mouseY = 700;
  int x = 0, y = 0;
  ReadMousePosition(x, y);
  kit.randomScript = {5};
  ReadRandom(7);
  MarkFrame(left, right);
  kit.nowMs = 0x10;  // wrapped: 32 ms later
  ReadClockMs();
  ReadKeyDown(kKeySpace);
  StopReadings();

  struct Expected {
    ReadingKind kind;
    std::vector<std::uint32_t> values;
  };
  // The cursor gives the values as stored, without turning steps into positions or times. The
  // first clock reading is a step from 0. Only the first Frame has latches; the second has no
  // values. The key was up, so its value is the doubled code without the 1.
  const Expected expected[] = {
      {ReadingKind::Start, {}},
      {ReadingKind::Clock, {ZigZag(0x7FFFFFF0)}},
      {ReadingKind::Frame, {1, 0}},
      {ReadingKind::Pointer, {ZigZag(-3), ZigZag(700)}},
      {ReadingKind::Random, {7, 5}},
      {ReadingKind::Frame, {}},
      {ReadingKind::Clock, {ZigZag(static_cast<std::int32_t>(0x10u - 0x7FFFFFF0u))}},
      {ReadingKind::Key, {kKeySpace * 2}},
  };
  ReadingCursor cursor(RecordedStream());
  StreamReading reading;
  for (const Expected& e : expected) {
    ASSERT_TRUE(cursor.Next(reading));
    EXPECT_EQ(reading.kind, e.kind);
    EXPECT_EQ(std::vector<std::uint32_t>(reading.values, reading.values + reading.count), e.values);
    // Skips the first clock reading, which is a step from 0. The second step is 0x10 - 0x7FFFFFF0
    // = 0x80000020, and its low 31 bits are 0x20, or 32 ms.
    if (reading.kind == ReadingKind::Clock && e.values[0] != ZigZag(0x7FFFFFF0)) {
      EXPECT_EQ(ClockStepMs(reading.values[0]), 32) << "a step across the wrap";
    }
  }
  EXPECT_FALSE(cursor.Next(reading));
  // Next returns false both at the end and at damage; Broken is what tells the two apart.
  EXPECT_FALSE(cursor.Broken());

  for (const std::vector<std::uint8_t>& broken :
       {std::vector<std::uint8_t>{1, 2, 0, 0, 9}, std::vector<std::uint8_t>{1, 2, 0, 0, 3, 0x80},
        std::vector<std::uint8_t>{1, 3, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}}) {
    ReadingCursor walk(broken);
    // Walks over the sound readings at the front until Next refuses the damaged one.
    while (walk.Next(reading)) {
    }
    EXPECT_TRUE(walk.Broken());
  }
  // A step of -1 kept to 31 bits is 0x7FFFFFFF, so a step is never negative and the clock can only
  // move forward.
  EXPECT_EQ(ClockStepMs(ZigZag(-1)), 0x7FFFFFFF) << "a step back reads as the longest wait";
}
