// Whole games recorded on the fake kit, written, read back and watched.

#include "screens/replay_viewer.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/program.h"
#include "base/game_random.h"
#include "base/language.h"
#include "engine/readings.h"
#include "game/game_frame.h"
#include "game/hud.h"
#include "records/progress.h"
#include "records/daily_results.h"
#include "records/replay_fairness.h"
#include "records/replay_file.h"
#include "records/safe_file.h"
#include "records/save_record.h"
#include "screens/language_switch.h"
#include "screens/ranking.h"
#include "settings/config.h"
#include "support/player_session.h"
#include "support/screens_helpers.h"
#include "support/world.h"

namespace {

using player_session::Active;
using player_session::ClickWhatShows;

// What the rules hold after a frame: enough to see a game go another way.
struct FrameState {
  std::int32_t score, chain, bestChain, lives, timeLeft, fever, level, bombs;
  std::array<std::uint8_t, kPieceCount> active;
  std::array<float, kPieceCount> x, y;
  std::array<PieceKind, kPieceCount> kind;
  bool operator==(const FrameState&) const = default;
};

FrameState Snapshot() {
  const Zelvora& g = Game();
  FrameState s{g.score, g.chain, g.bestChain, g.lives, g.timeLeft, g.fever, g.level, g.bombs, {}, {}, {}, {}};
  // A piece out of play keeps whatever the last game left in it.
  for (int i = 0; i < kPieceCount; ++i) {
    s.active[i] = g.pieces[i].active;
    if (s.active[i] == 0) continue;
    s.x[i] = g.pieces[i].x;
    s.y[i] = g.pieces[i].y;
    s.kind[i] = g.pieces[i].kind;
  }
  return s;
}

using FrameRecord = std::map<std::uint32_t, FrameState>;

std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteUnlockedSave() {
  SaveRecord record;
  record.hardUnlocked = 1;
  record.endlessUnlocked = 1;
  ASSERT_TRUE(WriteFileSafely(kSavePath, SaveRecordToBytes(record)));
}

constexpr std::string_view kMenus[] = {"menu1", "menu2", "menu3"};

// A scripted player: shoots at the first piece in the air every other frame,
// with a pause opened and resumed early on; an ENDLESS game stops shooting
// after `shootFrames` so its lives run out. Records the game frame by frame.
// With `heldFromStart`, both buttons go down on the start button and stay
// down for the game's first 30 frames.
FrameRecord PlayScriptedGame(GameMode mode, int shootFrames = 1500, bool heldFromStart = false) {
  fake::Kit& kit = fake::Get();
  ClickWhatShows(SceneId::Title, kMenus[static_cast<int>(mode)]);
  if (heldFromStart) {
    SceneObject& start = FindObject(SceneOf(SceneId::Prestart), "skip");
    testing_world::MoveMouse(static_cast<int>(start.x) + 10, static_cast<int>(start.y) + 10);
    kit.buttons = kMouseLeft | kMouseRight;
    testing_world::StepFrame(30);
    kit.buttons = 0;
  } else {
    ClickWhatShows(SceneId::Prestart, "skip");
  }
  FrameRecord frames;
  for (int frame = 0; frame < 40000 && !Active(SceneId::Ranking); ++frame) {
    if (frame == 30) kit.keysDown.insert(kKeySpace);
    if (frame == 31) kit.keysDown.erase(kKeySpace);
    if (frame == 40 && Active(SceneId::Pause)) {
      ClickWhatShows(SceneId::Pause, "backgame");
      continue;
    }
    bool shooting = frame < shootFrames;
    for (const Piece& piece : Game().pieces) {
      if (piece.active == 0 || !shooting) continue;
      testing_world::MoveMouse(static_cast<int>(piece.x) + 32 + frame % 7, static_cast<int>(piece.y) + 32);
      break;
    }
    kit.buttons = shooting && frame % 2 == 0 ? kMouseLeft : 0;
    testing_world::StepFrame();
    kit.nowMs = static_cast<std::int32_t>((static_cast<std::uint32_t>(kit.nowMs) + 33u) & 0x7FFFFFFFu);
    if (CurrentReadingMode() == ReadingMode::Recording) frames[RecordedFrames()] = Snapshot();
  }
  kit.buttons = 0;
  return frames;
}

// A player's click on a ranking row, once the ranking has been up long enough
// for a row to answer.
void ClickRow(const SceneObject& row) {
  testing_world::StepFrame(31);
  testing_world::ClickAt(static_cast<int>(row.x) + 4, static_cast<int>(row.y) + 8);
}

// Opens the viewer's pause and leaves the watch for the ranking.
void AbandonTheWatch() {
  fake::Get().keysDown.insert(kKeySpace);
  testing_world::StepFrame();
  fake::Get().keysDown.erase(kKeySpace);
  ClickWhatShows(SceneId::Pause, "title");
}

class ReplayGameTest : public screens_testing::ScreenTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WriteUnlockedSave());
    testing_world::BuildTestGame();
    fake::Get().recording = false;
  }
};

TEST_F(ReplayGameTest, AWholeGameOfEachModeIsWrittenAndVerifiedToTheSameEnd) {
  for (GameMode mode : {GameMode::Normal, GameMode::Hard, GameMode::Endless}) {
    SCOPED_TRACE(static_cast<int>(mode));
    PlayScriptedGame(mode, mode == GameMode::Endless ? 900 : 100000);
    ASSERT_TRUE(Active(SceneId::Ranking)) << "the scripted game did not end";
    const Zelvora finished = Game();
    const std::uint32_t frames = RecordedFrames();
    EXPECT_GT(frames, 1000u);

    Replay replay;
    ASSERT_TRUE(ReadReplayFile(ReplayPath(mode, 0), replay));
    EXPECT_EQ(replay.header.mode, mode);
    EXPECT_EQ(replay.header.score, finished.score);
    EXPECT_EQ(replay.header.bestChain, finished.bestChain);
    EXPECT_EQ(replay.header.frames, frames);
    EXPECT_GT(finished.score, 0);
    // The game entered the ranking at the first place: its file is there too.
    EXPECT_EQ(FileBytes(ReplayPath(mode, 1)), FileBytes(ReplayPath(mode, 0)));

    // Another game in between, so the watch starts from a different state.
    Game().score = 12345;
    fake::Get().ClearLog();
    WatchOutcome outcome = PlayReplayToEnd(App(), replay);
    EXPECT_TRUE(outcome.finished);
    EXPECT_FALSE(outcome.diverged);
    EXPECT_EQ(outcome.frames, frames);
    // One cleared screen a game frame (and the one of the ENDLESS end's last
    // picture): no frame runs live after the watched game's end.
    EXPECT_EQ(fake::Get().Count(fake::Op::Clear), frames + (mode == GameMode::Endless ? 1 : 0));
    EXPECT_EQ(Game().score, finished.score);
    EXPECT_EQ(Game().bestChain, finished.bestChain);
    EXPECT_EQ(Game().lives, finished.lives);
    EXPECT_TRUE(Active(SceneId::Ranking));
    // The watch ended inside its last game frame, with the latches the stream
    // left; the ranking's first frame reads the buttons as they are.
    testing_world::StepFrame();
    ClickWhatShows(SceneId::Ranking, "backtotitle");
    ASSERT_TRUE(Active(SceneId::Title));
  }
  // What --verify-replay runs, on each mode's file.
  for (GameMode mode : {GameMode::Normal, GameMode::Hard, GameMode::Endless}) {
    EXPECT_EQ(VerifyReplay(ReplayPath(mode, 0)), 0) << static_cast<int>(mode);
  }
}

// The frame that starts a game leaves both buttons latched as held; a watch
// started with other latches still replays them as held, so no shot or bomb
// goes off that the player never fired.
TEST_F(ReplayGameTest, ButtonsHeldFromTheStartingClickReplayAsHeld) {
  PlayScriptedGame(GameMode::Normal, 100000, true);
  ASSERT_TRUE(Active(SceneId::Ranking));
  const Zelvora finished = Game();
  Replay replay;
  ASSERT_TRUE(ReadReplayFile(ReplayPath(GameMode::Normal, 0), replay));
  App().sceneStack.leftLatch = App().sceneStack.rightLatch = 0;
  WatchOutcome outcome = PlayReplayToEnd(App(), replay);
  EXPECT_TRUE(outcome.finished);
  EXPECT_FALSE(outcome.diverged);
  EXPECT_EQ(Game().score, finished.score);
  EXPECT_EQ(Game().bombs, finished.bombs);
}

// A header that claims another result than the stream gives, with a CRC made to fit.
TEST_F(ReplayGameTest, VerifyingAFileWhoseHeaderLiesEndsWithOne) {
  PlayScriptedGame(GameMode::Normal);
  Replay replay;
  ASSERT_TRUE(ReadReplayFile(ReplayPath(GameMode::Normal, 0), replay));
  struct Lie {
    const char* what;
    void (*change)(ReplayHeader&);
  };
  const Lie kLies[] = {
      {"score", [](ReplayHeader& h) { h.score += 100; }},
      {"best chain", [](ReplayHeader& h) { h.bestChain += 1; }},
      {"frames", [](ReplayHeader& h) { h.frames -= 1; }},
  };
  for (const Lie& lie : kLies) {
    ReplayHeader header = replay.header;
    lie.change(header);
    ASSERT_TRUE(WriteFileSafely("lie.zrp", EncodeReplay(header, replay.stream)));
    EXPECT_EQ(VerifyReplay("lie.zrp"), 1) << lie.what;
  }
  // Fewer frames than the stream holds: the playback stops one frame past
  // them, however much stream is left, so the file's frame count bounds the work.
  ReplayHeader fewer = replay.header;
  fewer.frames = replay.header.frames / 4;
  ASSERT_TRUE(WriteFileSafely("fewer.zrp", EncodeReplay(fewer, replay.stream)));
  EXPECT_EQ(VerifyReplay("fewer.zrp"), 1);
  EXPECT_TRUE(LastWatchOutcome().diverged);
  EXPECT_EQ(LastWatchOutcome().frames, fewer.frames + 1);
  // A stream cut short: the game asks for readings it does not hold.
  std::vector<std::uint8_t> cut(replay.stream.begin(), replay.stream.begin() + replay.stream.size() / 2);
  ASSERT_TRUE(WriteFileSafely("cut.zrp", EncodeReplay(replay.header, cut)));
  EXPECT_EQ(VerifyReplay("cut.zrp"), 1);
  EXPECT_EQ(VerifyReplay("missing.zrp"), 2);
}

// A game begun from `start` and played to its end by a player who shoots at
// the first piece in the air every other frame, on a clock that steps
// `frameMs` a frame; with `kitDraws` the kit draws the rules' numbers, as in
// games of format 2. The file of its mode's last game.
std::vector<std::uint8_t> PlayFrom(const GameStart& start, int frameMs = 17, bool kitDraws = false) {
  // A day's challenge keeps its replay only when it is its day's best: each starts with no day played.
  std::filesystem::remove(kDailyPath);
  testing_world::BuildTestGame();
  fake::Kit& kit = fake::Get();
  kit.recording = false;
  DrawFromKitForTesting(kitDraws);
  HideScene(SceneOf(SceneId::Title));
  StartGame(start);
  for (int frame = 0; frame < 40000 && !Active(SceneId::Ranking); ++frame) {
    for (const Piece& piece : Game().pieces) {
      if (piece.active == 0) continue;
      testing_world::MoveMouse(static_cast<int>(piece.x) + 32, static_cast<int>(piece.y) + 20);
      break;
    }
    kit.buttons = frame % 2 == 0 ? kMouseLeft : 0;
    testing_world::StepFrame();
    kit.nowMs = static_cast<std::int32_t>((static_cast<std::uint32_t>(kit.nowMs) + frameMs - 17) & 0x7FFFFFFFu);
  }
  kit.buttons = 0;
  DrawFromKitForTesting(false);
  EXPECT_TRUE(Active(SceneId::Ranking)) << "the game did not end";
  return FileBytes(IsDaily(start.seedSource) ? std::string(kDailyReplayPath) : ReplayPath(start.mode, 0));
}

struct Verified {
  int code;
  std::string printed;
};
Verified VerifyBytes(const std::vector<std::uint8_t>& file) {
  EXPECT_TRUE(WriteFileSafely("verified.zrp", file));
  testing::internal::CaptureStdout();
  const int code = VerifyReplay("verified.zrp");
  return {code, testing::internal::GetCapturedStdout()};
}

std::vector<std::uint8_t> Reencoded(const std::vector<std::uint8_t>& file, void (*change)(Replay&)) {
  Replay replay;
  EXPECT_TRUE(DecodeReplay(file, replay));
  change(replay);
  return EncodeReplay(replay.header, replay.stream);
}

// Files forged by hand or played on a doctored game: each is told unfair by
// --verify-replay, or goes another way than its header says (exit 1). A game
// as it was played is fair.
TEST_F(ReplayGameTest, AForgedFileIsToldUnfairOrGoesAnotherWay) {
  const std::string day = "2026-12-18";
  const GameStart normal{GameMode::Normal, 0xC0FFEE, SeedSource::Drawn, {}};
  const std::vector<std::uint8_t> played = PlayFrom(normal);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    int code;
    std::string fairness;
  };
  const Case cases[] = {
      {"a game as it was played", played, 0, "fair: yes"},
      {"a day's challenge as it was played", PlayFrom({GameMode::Normal, DateSeed(day), SeedSource::DailyDate, Text(day)}),
       0, "fair: yes"},
      {"a game of format 2", Reencoded(PlayFrom(normal, 17, true), [](Replay& r) { r.header.format = 2; }), 0,
       "fair: no (chosen randomness)"},
      {"drawn numbers put into its stream",
       Reencoded(played,
                 [](Replay& r) {
                   // Before the 100th frame's marker.
                   ReadingCursor cursor(r.stream);
                   std::size_t at = 0;
                   int frames = 0;
                   for (StreamReading reading; frames < 100 && cursor.Next(reading);) {
                     if (reading.kind == ReadingKind::Frame && ++frames == 100) break;
                     at = cursor.Offset();
                   }
                   const std::uint8_t draw[] = {static_cast<std::uint8_t>(ReadingKind::Random), 12, 8};
                   r.stream.insert(r.stream.begin() + static_cast<std::ptrdiff_t>(at), std::begin(draw),
                                   std::end(draw));
                 }),
       1, "fair: no (drawn numbers in a game of its seed)"},
      {"the clock squeezed: every frame 4 ms", PlayFrom(normal, 4), 0, "fair: no (the clock ran slow: "},
      {"the seed changed", Reencoded(played, [](Replay& r) { r.header.seed += 1; }), 1, "fair: yes"},
      {"the mode changed", Reencoded(played, [](Replay& r) { r.header.mode = GameMode::Hard; }), 1, "fair: yes"},
      {"a stream cut inside a reading", Reencoded(played, [](Replay& r) { r.stream.push_back(3); r.stream.push_back(0x80); }),
       1, "fair: no (a stream the game cannot read)"},
      {"a day's challenge played in HARD", PlayFrom({GameMode::Hard, DateSeed(day), SeedSource::DailyDate, Text(day)}), 0,
       "fair: no (a day's challenge is played in NORMAL)"},
      {"a day's challenge of another seed", PlayFrom({GameMode::Normal, 12345, SeedSource::DailyDate, Text(day)}), 0,
       "fair: no (not the seed of its day)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Verified verified = VerifyBytes(c.file);
    EXPECT_EQ(verified.code, c.code) << verified.printed;
    EXPECT_NE(verified.printed.find("\n" + c.fairness), std::string::npos) << verified.printed;
  }
}

TEST_F(ReplayGameTest, VerifyingTellsTheSeedAndWhereItCameFrom) {
  std::ifstream fixture(ZELVORA_TEST_REPLAYS "/normal.zrp", std::ios::binary);
  struct Case {
    std::vector<std::uint8_t> file;
    std::string line;
  };
  const Case cases[] = {
      {PlayFrom({GameMode::Normal, 0x0123456789ABCDEF, SeedSource::Drawn, {}}),
       "seed 0123456789ABCDEF, drawn by the game"},
      {PlayFrom({GameMode::Hard, 42, SeedSource::Chosen, {}}), "seed 000000000000002A, chosen with --seed"},
      {PlayFrom({GameMode::Normal, DateSeed("2026-01-31"), SeedSource::DailyDate, Text("2026-01-31")}),
       "seed 9339CB79E49E6CE0, the day's challenge of 2026-01-31, from its date"},
      {Reencoded(PlayFrom({GameMode::Normal, 7, SeedSource::Drawn, {}}, 17, true),
                 [](Replay& r) { r.header.format = 2; }),
       "seed none: format 2 records the numbers drawn"},
      {{std::istreambuf_iterator<char>(fixture), std::istreambuf_iterator<char>()},
       "seed none: format 1 records the numbers drawn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Verified verified = VerifyBytes(c.file);
    EXPECT_EQ(verified.code, 0) << verified.printed;
    EXPECT_NE(verified.printed.find("\n" + c.line + "\n"), std::string::npos) << verified.printed;
  }
}

TEST_F(ReplayGameTest, WatchingChangesNoFileAndNoRecord) {
  PlayScriptedGame(GameMode::Normal);
  const Zelvora played = Game();
  if (Active(SceneId::PopMsg)) testing_world::ClickAt(400, 300);
  SaveConfig();
  const std::vector<std::string> files = {std::string(kSavePath), std::string(kStatsPath), std::string(kConfigPath),
                                          ReplayPath(GameMode::Normal, 0), ReplayPath(GameMode::Normal, 1)};
  std::vector<std::vector<std::uint8_t>> before;
  for (const std::string& f : files) before.push_back(FileBytes(f));
  for (const auto& bytes : before) ASSERT_FALSE(bytes.empty());
  const SaveRecordBytes recordBefore = SaveRecordToBytes(TheSaveRecord());

  // Watched once with the viewer's pause (after the player's own), resumed,
  // sped up; then to its end.
  SceneObject& row = FindObject(SceneOf(SceneId::Ranking), "0");
  ClickRow(row);
  ASSERT_TRUE(WatchingReplay());
  testing_world::StepFrame(100);
  ASSERT_FALSE(Active(SceneId::Pause));
  const int pausePlays = testing_world::PlayCount("pause");
  fake::Get().keysDown.insert(kKeySpace);
  testing_world::StepFrame();
  fake::Get().keysDown.erase(kKeySpace);
  EXPECT_TRUE(Active(SceneId::Pause));
  EXPECT_EQ(testing_world::PlayCount("pause"), pausePlays + 1);
  std::uint32_t frames = PlayedFrames();
  testing_world::StepFrame(30);
  EXPECT_EQ(PlayedFrames(), frames) << "the stream waits while the viewer's pause shows";
  ClickWhatShows(SceneId::Pause, "backgame");
  fake::Get().keysDown.insert(kKeyF);
  testing_world::StepFrame();
  fake::Get().keysDown.erase(kKeyF);
  frames = PlayedFrames();
  testing_world::StepFrame(10);
  EXPECT_EQ(PlayedFrames(), frames + 40) << "F runs four game frames a shown frame";
  for (int i = 0; i < 20000 && WatchingReplay(); ++i) testing_world::StepFrame();
  EXPECT_FALSE(WatchingReplay());
  EXPECT_TRUE(LastWatchOutcome().finished);
  EXPECT_FALSE(LastWatchOutcome().diverged);
  EXPECT_EQ(LastWatchOutcome().score, played.score) << "the watch ends where the game did";
  EXPECT_EQ(LastWatchOutcome().bestChain, played.bestChain);
  EXPECT_TRUE(Active(SceneId::Ranking));
  EXPECT_FALSE(Active(SceneId::PopMsg)) << "no announcement";

  // Watched again and abandoned through the viewer's pause menu.
  ClickRow(row);
  ASSERT_TRUE(WatchingReplay());
  fake::Get().keysDown.insert(kKeySpace);
  testing_world::StepFrame();
  fake::Get().keysDown.erase(kKeySpace);
  ClickWhatShows(SceneId::Pause, "title");
  EXPECT_FALSE(WatchingReplay());
  EXPECT_TRUE(Active(SceneId::Ranking));

  for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(FileBytes(files[i]), before[i]) << files[i];
  EXPECT_EQ(SaveRecordToBytes(TheSaveRecord()), recordBefore);
  EXPECT_FALSE(std::filesystem::exists(ReplayPath(GameMode::Normal, 2))) << "no place was shifted";
}

TEST_F(ReplayGameTest, RetryInTheViewersPauseStartsThePlaybackAgain) {
  PlayScriptedGame(GameMode::Normal);
  if (Active(SceneId::PopMsg)) testing_world::ClickAt(400, 300);
  SceneObject& row = FindObject(SceneOf(SceneId::Ranking), "0");
  ClickRow(row);
  testing_world::StepFrame(100);
  fake::Get().keysDown.insert(kKeySpace);
  testing_world::StepFrame();
  fake::Get().keysDown.erase(kKeySpace);
  ASSERT_GT(PlayedFrames(), 100u);
  ClickWhatShows(SceneId::Pause, "retry");
  EXPECT_TRUE(WatchingReplay());
  EXPECT_LE(PlayedFrames(), 1u);
  EXPECT_EQ(Game().score, 0);
  for (int i = 0; i < 20000 && WatchingReplay(); ++i) testing_world::StepFrame();
  EXPECT_TRUE(LastWatchOutcome().finished);
  EXPECT_FALSE(LastWatchOutcome().diverged);
}

// The ranking reads only headers, so a file damaged inside its body is offered
// until it is clicked; the click starts nothing and the row says so at once.
TEST_F(ReplayGameTest, AClickOnARowWhoseFileIsDamagedInsideMarksTheRow) {
  PlayScriptedGame(GameMode::Normal);
  if (Active(SceneId::PopMsg)) testing_world::ClickAt(400, 300);
  std::vector<std::uint8_t> file = FileBytes(ReplayPath(GameMode::Normal, 1));
  ASSERT_GT(file.size(), 45u);
  file[50] ^= 0x10;
  ASSERT_TRUE(WriteFileSafely(ReplayPath(GameMode::Normal, 1), file));
  ClickWhatShows(SceneId::Ranking, "backtotitle");
  PlayScriptedGame(GameMode::Normal, 0);  // the ranking is filled again
  if (Active(SceneId::PopMsg)) testing_world::ClickAt(400, 300);
  ASSERT_TRUE(ReplayOffered(GameMode::Normal, 1));

  SceneObject& row = FindObject(SceneOf(SceneId::Ranking), "0");
  ClickRow(row);
  EXPECT_FALSE(WatchingReplay());
  EXPECT_TRUE(Active(SceneId::Ranking));
  EXPECT_FALSE(ReplayOffered(GameMode::Normal, 1));
  EXPECT_NE(screens_testing::AssetOf(SceneId::Ranking, "0").find("REPLAY ERROR"), std::string::npos);
}

TEST_F(ReplayGameTest, ADivergingPlaybackReturnsToTheRankingAndItsRowIsMarked) {
  PlayScriptedGame(GameMode::Normal);
  if (Active(SceneId::PopMsg)) testing_world::ClickAt(400, 300);
  Replay replay;
  ASSERT_TRUE(ReadReplayFile(ReplayPath(GameMode::Normal, 1), replay));
  // The same header over a stream that ends early.
  replay.stream.resize(replay.stream.size() / 3);
  ASSERT_TRUE(WriteFileSafely(ReplayPath(GameMode::Normal, 1), EncodeReplay(replay.header, replay.stream)));
  ClickWhatShows(SceneId::Ranking, "backtotitle");
  PlayScriptedGame(GameMode::Normal, 0);  // a second game below the first
  if (Active(SceneId::PopMsg)) testing_world::ClickAt(400, 300);
  ASSERT_TRUE(ReplayOffered(GameMode::Normal, 1));

  SceneObject& row = FindObject(SceneOf(SceneId::Ranking), "0");
  ClickRow(row);
  ASSERT_TRUE(WatchingReplay());
  for (int i = 0; i < 20000 && WatchingReplay(); ++i) testing_world::StepFrame();
  EXPECT_TRUE(LastWatchOutcome().diverged);
  EXPECT_TRUE(Active(SceneId::Ranking));
  EXPECT_FALSE(Active(SceneId::Zelvora));
  EXPECT_FALSE(ReplayOffered(GameMode::Normal, 1));
  EXPECT_NE(screens_testing::AssetOf(SceneId::Ranking, "0").find("REPLAY ERROR"), std::string::npos);
  // Clicking the marked row starts nothing.
  ClickRow(row);
  EXPECT_FALSE(WatchingReplay());
}

TEST_F(ReplayGameTest, OnlyARowWithAReplayTurnsGreenUnderThePointer) {
  PlayScriptedGame(GameMode::Normal);
  if (Active(SceneId::PopMsg)) testing_world::ClickAt(400, 300);
  ASSERT_TRUE(ReplayOffered(GameMode::Normal, 1));
  ASSERT_FALSE(ReplayOffered(GameMode::Normal, 2));
  fake::Get().recording = true;
  for (const char* name : {"0", "1"}) {
    SceneObject& row = FindObject(SceneOf(SceneId::Ranking), name);
    testing_world::MoveMouse(static_cast<int>(row.x) + 4, static_cast<int>(row.y) + 8);
    std::vector<screens_testing::DrawnText> texts = screens_testing::SettledTexts();
    ASSERT_EQ(texts.size(), 12u);
    // Rows are drawn after the title and this game's score.
    bool withReplay = std::string_view(name) == "0";
    EXPECT_EQ(texts[withReplay ? 2 : 3].colour == screens_testing::kGreen, withReplay) << "row " << name;
  }
}

TEST_F(ReplayGameTest, AWatchedGameMatchesTheRecordedGameFrameByFrame) {
  FrameRecord played = PlayScriptedGame(GameMode::Normal);
  ASSERT_TRUE(Active(SceneId::Ranking));
  ASSERT_GT(played.size(), 1000u);

  // Watched from its ranking row, as a player would, at normal speed.
  if (Active(SceneId::PopMsg)) testing_world::ClickAt(400, 300);
  SceneObject& row = FindObject(SceneOf(SceneId::Ranking), "0");
  ASSERT_TRUE(ReplayOffered(GameMode::Normal, 1));
  ClickRow(row);
  FrameRecord watched;
  for (int frame = 0; frame < 40000 && WatchingReplay(); ++frame) {
    testing_world::StepFrame();
    if (WatchingReplay()) watched[PlayedFrames()] = Snapshot();
  }
  EXPECT_TRUE(Active(SceneId::Ranking));
  WatchOutcome outcome = LastWatchOutcome();
  EXPECT_TRUE(outcome.finished);
  EXPECT_FALSE(outcome.diverged);
  // The last frame ends the game (both maps miss it); the two frames of the
  // click on the pause menu were not noted while playing.
  ASSERT_EQ(watched.size(), played.size() + 2);
  for (const auto& [frame, state] : played) {
    ASSERT_TRUE(watched.count(frame) == 1) << "frame " << frame;
    ASSERT_TRUE(watched[frame] == state) << "the watched game went another way at frame " << frame;
  }
}

int RandomReadings(const std::vector<std::uint8_t>& stream) {
  int count = 0;
  ReadingCursor cursor(stream);
  for (StreamReading reading; cursor.Next(reading);) count += reading.kind == ReadingKind::Random ? 1 : 0;
  EXPECT_FALSE(cursor.Broken());
  return count;
}

// A game is its seed and its player's hands: the same seed and the same
// readings give the same file, byte for byte; the file keeps the seed and no
// number the rules drew.
TEST_F(ReplayGameTest, TheSameSeedAndTheSameHandsMakeTheSameFile) {
  struct Played {
    std::uint64_t seed;
    std::vector<std::uint8_t> file;
  };
  std::vector<Played> games;
  for (std::uint64_t seed : {0x5EED5EED5EEDull, 0x5EED5EED5EEDull, 0x5EED5EED5EEEull}) {
    testing_world::BuildTestGame();
    fake::Get().recording = false;
    fake::Get().seedScript = {seed};
    PlayScriptedGame(GameMode::Normal);
    ASSERT_TRUE(Active(SceneId::Ranking));
    games.push_back({seed, FileBytes(ReplayPath(GameMode::Normal, 0))});
  }
  EXPECT_EQ(games[0].file, games[1].file);
  EXPECT_NE(games[0].file, games[2].file) << "another seed, another game";

  Replay replay;
  ASSERT_TRUE(DecodeReplay(games[0].file, replay));
  EXPECT_EQ(replay.header.format, kReplayFormat);
  EXPECT_EQ(replay.header.seed, games[0].seed);
  EXPECT_EQ(replay.header.seedSource, SeedSource::Drawn);
  EXPECT_EQ(replay.header.day, "");
  EXPECT_EQ(RandomReadings(replay.stream), 0);
  // The same hands in a game of the other seed go another way.
  replay.header.seed = games[2].seed;
  EXPECT_TRUE(PlayReplayToEnd(App(), replay).diverged || Game().score != replay.header.score);
}

// Where text stands, and so where a click lands, follows the language: a game
// is watched and verified in the one it was played in, whatever the player
// has chosen since, and the player's own comes back after.
void PlayInThenWatchAndVerifyIn(const char* played, const char* chosen) {
  ShowLanguage(played);
  PlayScriptedGame(GameMode::Normal);
  ASSERT_TRUE(Active(SceneId::Ranking));
  if (Active(SceneId::PopMsg)) testing_world::ClickAt(400, 300);
  Replay replay;
  ASSERT_TRUE(ReadReplayFile(ReplayPath(GameMode::Normal, 1), replay));
  EXPECT_EQ(replay.header.language, played);

  ShowLanguage(chosen);
  ASSERT_TRUE(WatchRankingPlace(GameMode::Normal, 1));
  EXPECT_EQ(LanguageInUse(), played);
  for (int i = 0; i < 20000 && WatchingReplay(); ++i) testing_world::StepFrame();
  EXPECT_TRUE(LastWatchOutcome().finished);
  EXPECT_FALSE(LastWatchOutcome().diverged);
  EXPECT_EQ(LanguageInUse(), chosen);

  EXPECT_EQ(VerifyReplay(ReplayPath(GameMode::Normal, 1)), 0);
}

TEST_F(ReplayGameTest, AGamePlayedInEnglishIsWatchedAndVerifiedInEnglish) { PlayInThenWatchAndVerifyIn("en", "ja"); }
TEST_F(ReplayGameTest, AGamePlayedInJapaneseIsWatchedAndVerifiedInJapanese) { PlayInThenWatchAndVerifyIn("ja", "en"); }

// A sound file of a language this copy has no texts for cannot be played as it was.
TEST_F(ReplayGameTest, AGameOfALanguageThisCopyLacksIsRefused) {
  PlayScriptedGame(GameMode::Normal);
  if (Active(SceneId::PopMsg)) testing_world::ClickAt(400, 300);
  Replay replay;
  ASSERT_TRUE(ReadReplayFile(ReplayPath(GameMode::Normal, 1), replay));
  replay.header.language = "xx";
  const std::vector<std::uint8_t> file = EncodeReplay(replay.header, replay.stream);
  ASSERT_TRUE(WriteFileSafely(ReplayPath(GameMode::Normal, 1), file));
  EXPECT_TRUE(ReplayOffered(GameMode::Normal, 1)) << "its header is sound";
  EXPECT_FALSE(WatchRankingPlace(GameMode::Normal, 1));
  EXPECT_FALSE(WatchingReplay());
  EXPECT_TRUE(ReplayUnplayable(GameMode::Normal, 1));
  EXPECT_EQ(LanguageInUse(), "ja");
  EXPECT_EQ(VerifyReplay(ReplayPath(GameMode::Normal, 1)), 2);
}

// What the buttons do over some frames, the pointer on row 1: held as
// `buttons`, and `taps` pressed and released between two frames before the
// first of them.
struct Phase {
  int frames;
  int buttons;
  int taps = 0;
};
using Phases = std::vector<Phase>;

// A player mashing the left button: `pressFrames` down and `gapFrames` up, `count` times.
Phases Mash(int count, int pressFrames = 3, int gapFrames = 3) {
  Phases mash;
  for (int i = 0; i < count; ++i) {
    mash.push_back({pressFrames, kMouseLeft});
    mash.push_back({gapFrames, 0});
  }
  return mash;
}

// The same with instant clicks, which only the kit's latch sees.
Phases TapMash(int count, int gapFrames = 5) {
  Phases mash;
  for (int i = 0; i < count; ++i) {
    mash.push_back({1, 0, kMouseLeft});
    mash.push_back({gapFrames, 0});
  }
  return mash;
}

Phases Then(Phases first, const Phases& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

// Frames are 17 ms apart: 30 of them make 510 ms, 29 make 493. A row answers
// only a press after half a second with every button up, counted from the
// ranking's first frame or from the last frame that read a button held.
TEST_F(ReplayGameTest, ARowStartsItsReplayOnlyWithAPressMadeOnPurpose) {
  PlayScriptedGame(GameMode::Normal);
  if (Active(SceneId::PopMsg)) testing_world::ClickAt(400, 300);
  ASSERT_TRUE(ReplayOffered(GameMode::Normal, 1));
  const SceneObject& row = FindObject(SceneOf(SceneId::Ranking), "0");
  struct Case {
    const char* what;
    Phases phases;  // from the ranking's first frame
    bool watches;
  };
  const int both = kMouseLeft | kMouseRight;
  const Case cases[] = {
      {"a press at once", {{1, kMouseLeft}}, false},
      {"a press begun before, held past the half second", {{40, kMouseLeft}}, false},
      {"released, pressed at 0.2 s and held past the half second", {{12, 0}, {40, kMouseLeft}}, false},
      {"the right button held throughout, the left pressed late", {{35, kMouseRight}, {1, both}}, false},
      {"released, pressed just before the half second", {{29, 0}, {1, kMouseLeft}}, false},
      {"released, pressed after the half second", {{30, 0}, {1, kMouseLeft}}, true},
      {"an early click ignored, a late one taken", {{1, kMouseLeft}, {1, 0}, {35, 0}, {1, kMouseLeft}}, true},
      {"held from before, released for a frame, pressed again", {{40, kMouseLeft}, {1, 0}, {1, kMouseLeft}}, false},
      {"held from before, released for half a second, pressed again",
       {{40, kMouseLeft}, {30, 0}, {1, kMouseLeft}},
       true},
      {"an early tap, then one just before half a second after it", {{1, 0, kMouseLeft}, {28, 0}, {1, 0, kMouseLeft}},
       false},
      {"an early tap, then one half a second after it", {{1, 0, kMouseLeft}, {29, 0}, {1, 0, kMouseLeft}}, true},
      {"a mash, a press every 0.1 s for three seconds", Mash(30), false},
      {"a slow mash, a short press every 0.4 s for three seconds", Mash(8, 1, 23), false},
      {"a mash of instant clicks every 0.1 s for three seconds", TapMash(30), false},
      {"a mash, still for 0.4 s, a press", Then(Mash(30), {{20, 0}, {1, kMouseLeft}}), false},
      {"a mash, still for half a second, a press", Then(Mash(30), {{27, 0}, {1, kMouseLeft}}), true},
      {"a mash of instant clicks, still for half a second, a tap", Then(TapMash(30), {{25, 0}, {1, 0, kMouseLeft}}),
       true},
  };
  fake::Kit& kit = fake::Get();
  for (const Case& c : cases) {
    kit.buttons = c.phases.front().buttons;  // as the ranking appears
    ShowRanking(GameMode::Normal, {Game().score, Game().bestChain});
    testing_world::MoveMouse(static_cast<int>(row.x) + 4, static_cast<int>(row.y) + 8);
    bool watched = false;
    for (const Phase& phase : c.phases) {
      kit.buttons = phase.buttons;
      if (phase.taps != 0) kit.TapButton(phase.taps);
      for (int frame = 0; frame < phase.frames && !watched; ++frame) {
        testing_world::StepFrame();
        watched = WatchingReplay();
      }
    }
    kit.buttons = 0;
    testing_world::StepFrame();
    EXPECT_EQ(watched || WatchingReplay(), c.watches) << c.what;
    if (WatchingReplay()) AbandonTheWatch();
    ASSERT_FALSE(WatchingReplay()) << c.what;
  }
}

// The reported fault: a player mashing the left button from two seconds
// before a game's end to three seconds after it, through the held last
// picture and into the ranking, never lands in row 1's replay; a click once
// the mash stopped does.
TEST_F(ReplayGameTest, MashingThroughTheEndOfAGameDoesNotStartItsReplay) {
  // A first game gives row 1 a replay; the mashed ones end below it.
  PlayScriptedGame(GameMode::Normal);
  if (Active(SceneId::PopMsg)) testing_world::ClickAt(400, 300);
  struct Mashing {
    const char* what;
    int downFrames, period;
  };
  const Mashing kMashes[] = {
      {"a press every 0.1 s, three frames down and three up", 3, 6},
      {"a short press every fourth frame", 1, 4},
  };
  fake::Kit& kit = fake::Get();
  const SceneObject& row = FindObject(SceneOf(SceneId::Ranking), "0");
  for (const Mashing& mash : kMashes) {
    SCOPED_TRACE(mash.what);
    ClickWhatShows(SceneId::Ranking, "backtotitle");
    ClickWhatShows(SceneId::Title, kMenus[0]);
    ClickWhatShows(SceneId::Prestart, "skip");
    ASSERT_TRUE(Active(SceneId::Zelvora));
    testing_world::MoveMouse(static_cast<int>(row.x) + 4, static_cast<int>(row.y) + 8);
    // The clock runs on a second a frame until two seconds are left: the game
    // ends in the frame whose tick takes its time below 0.
    while (Game().timeLeft > 1 && Active(SceneId::Zelvora)) {
      kit.nowMs = static_cast<std::int32_t>((static_cast<std::uint32_t>(Game().lastTickMs) + 1000u) & 0x7FFFFFFFu);
      testing_world::StepFrame();
    }
    ASSERT_EQ(Game().timeLeft, 1);
    int rankingFrames = 0;
    constexpr int kMashFrames = 5000 / 17;
    for (int frame = 0; frame < kMashFrames; ++frame) {
      kit.buttons = frame % mash.period < mash.downFrames ? kMouseLeft : 0;
      testing_world::StepFrame();
      ASSERT_FALSE(WatchingReplay()) << "frame " << frame << ", the ranking's " << rankingFrames;
      if (rankingFrames > 0 || Active(SceneId::Ranking)) ++rankingFrames;
    }
    kit.buttons = 0;
    EXPECT_GE(rankingFrames, 50) << "the mash went on for a second of the ranking at least";
    ASSERT_TRUE(ReplayOffered(GameMode::Normal, 1));
    ClickRow(row);
    EXPECT_TRUE(WatchingReplay()) << "a click made on purpose starts it";
    if (WatchingReplay()) AbandonTheWatch();
    ASSERT_TRUE(Active(SceneId::Ranking));
  }
}

// Leaving a watch, from its pause or at its end, lands on the ranking as it
// showed before the watch: the last played game's score and its red row, not
// the watched game's. A file watched in a run whose ranking of that mode has
// not shown yet shows its own result.
TEST_F(ReplayGameTest, AWatchReturnsToTheRankingAsItShowedBefore) {
  PlayScriptedGame(GameMode::Normal);
  if (Active(SceneId::PopMsg)) testing_world::ClickAt(400, 300);
  ClickWhatShows(SceneId::Ranking, "backtotitle");
  PlayScriptedGame(GameMode::Normal, 300);  // fewer shots: a lower score, in row 2
  if (Active(SceneId::PopMsg)) testing_world::ClickAt(400, 300);
  ASSERT_TRUE(Active(SceneId::Ranking));
  const RankingBlock& places = TheSaveRecord().ranking[0];
  ASSERT_GT(places.scores[0], places.scores[1]);
  ASSERT_EQ(Game().score, places.scores[1]);
  // The texts and colours of the ranking, the pointer on no row.
  auto shown = [] {
    testing_world::MoveMouse(790, 300);
    fake::Get().recording = true;
    std::vector<std::pair<std::string, KitColour>> texts;
    for (const screens_testing::DrawnText& t : screens_testing::SettledTexts()) texts.emplace_back(t.text, t.colour);
    fake::Get().recording = false;
    return texts;
  };
  const auto before = shown();
  ASSERT_EQ(before.size(), 12u);
  EXPECT_EQ(before[1].first, std::string(Concat("SCORE:", places.scores[1], "(CHAIN:", places.chains[1], ")").View()));
  EXPECT_EQ(before[2].second, screens_testing::kWhite);
  EXPECT_EQ(before[3].second, screens_testing::kRed);

  const SceneObject& row = FindObject(SceneOf(SceneId::Ranking), "0");
  struct Case {
    const char* what;
    void (*watch)();
  };
  const Case cases[] = {
      {"left from its pause late in the game",
       [] {
         testing_world::StepFrame(2000);
         AbandonTheWatch();
       }},
      {"watched to its end", [] {
         for (int i = 0; i < 20000 && WatchingReplay(); ++i) testing_world::StepFrame();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClickRow(row);
    ASSERT_TRUE(WatchingReplay());
    c.watch();
    ASSERT_FALSE(WatchingReplay());
    ASSERT_TRUE(Active(SceneId::Ranking));
    EXPECT_EQ(shown(), before);
  }

  // A new run: the file of row 1 watched from the title, and left.
  testing_world::BuildTestGame();
  fake::Get().recording = false;
  Replay replay;
  ASSERT_TRUE(ReadReplayFile(ReplayPath(GameMode::Normal, 1), replay));
  ASSERT_TRUE(WatchReplay(replay, 0));
  testing_world::StepFrame(100);
  AbandonTheWatch();
  ASSERT_TRUE(Active(SceneId::Ranking));
  const auto fromTitle = shown();
  ASSERT_EQ(fromTitle.size(), 12u);
  EXPECT_EQ(fromTitle[1].first,
            std::string(Concat("SCORE:", replay.header.score, "(CHAIN:", replay.header.bestChain, ")").View()));
  EXPECT_EQ(fromTitle[2].second, screens_testing::kRed);
  EXPECT_EQ(fromTitle[3].second, screens_testing::kWhite);
}

// The mark of a watch stands clear of everything the HUD draws, whatever the
// HUD shows and at either text size, normal or fast.
TEST_F(ReplayGameTest, TheReplayMarkOverlapsNoPartOfTheHud) {
  PlayScriptedGame(GameMode::Normal);
  if (Active(SceneId::PopMsg)) testing_world::ClickAt(400, 300);
  ASSERT_TRUE(WatchRankingPlace(GameMode::Normal, 1));
  testing_world::StepFrame(20);
  struct Box {
    int x, y, width, height;
  };
  auto overlap = [](const Box& a, const Box& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  };
  for (int fontSize : {16, 32}) {
    for (bool fast : {false, true}) {
      TheConfig().fontSize = fontSize;
      KitSetFontSize(fontSize);
      // Every part of the HUD at its widest.
      Zelvora& game = Game();
      game.score = game.bombs = game.fever = game.timeLeft = game.lockSeconds = INT32_MIN;
      game.lives = 6;
      WriteTimeLabels();
      WriteScoreLabels();
      ShowLives();
      ShowChainCounter(99999999);
      ShowStreakCounter(99999999);
      if (fast != (StepViewer() == 4)) {
        fake::Get().keysDown.insert(kKeyF);
        StepViewer();
        fake::Get().keysDown.erase(kKeyF);
        StepViewer();
      }
      const MarkBox mark = ReplayMarkBox();
      const Box markBox{mark.x, mark.y, mark.width, mark.height};
      EXPECT_GE(mark.x, 0);
      EXPECT_GE(mark.y, 0);
      EXPECT_LE(mark.x + mark.width, 800);
      EXPECT_LE(mark.y + mark.height, 600);
      EXPECT_EQ(mark.width, KitTextWidth(fast ? "REPLAY x4" : "REPLAY"));
      int parts = 0;
      for (SceneId id : {SceneId::ZelvoraInfo, SceneId::ZelvoraInfoChain, SceneId::ZelvoraInfoHeadshot}) {
        const Scene& scene = SceneOf(id);
        for (std::size_t i = 0; i < scene.objectPool.size(); ++i) {
          const SceneObject& object = scene.objectPool[i];
          // The first 50 of the text line's scene follow the pieces over the field.
          if (object.name.Empty() || object.asset == nullptr || (id == SceneId::ZelvoraInfo && i < kPieceCount)) continue;
          const Box part{scene.x + static_cast<int>(object.x), scene.y + static_cast<int>(object.y), object.asset->width,
                         object.asset->height};
          ++parts;
          EXPECT_FALSE(overlap(markBox, part)) << "font " << fontSize << (fast ? " fast" : "") << ": the mark covers "
                                               << object.name.View() << " at " << part.x << "," << part.y;
        }
      }
      EXPECT_GT(parts, 20) << "the HUD's parts were found";
    }
  }
}

// What a player sees after a drop: whether a watch began, and the message box's line.
struct AfterDrop {
  bool watching;
  std::string message;  // empty: no message
  bool operator==(const AfterDrop&) const = default;
};

AfterDrop Drop(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) fake::Get().DropFile(path);
  testing_world::StepFrame(2);
  return {WatchingReplay(), Active(SceneId::PopMsg) ? screens_testing::AssetOf(SceneId::PopMsg, "msg2") : ""};
}

std::ostream& operator<<(std::ostream& out, const AfterDrop& a) {
  return out << (a.watching ? "watching" : "not watching") << ", message \"" << a.message << "\"";
}

TEST_F(ReplayGameTest, AFileDroppedOnTheTitleOrARankingIsWatchedAndAnythingElseIsTold) {
  PlayScriptedGame(GameMode::Normal);
  if (Active(SceneId::PopMsg)) testing_world::ClickAt(400, 300);
  namespace fs = std::filesystem;
  const std::string good = fs::absolute("good.zrp");
  fs::copy_file(ReplayPath(GameMode::Normal, 1), good);
  std::vector<std::uint8_t> bytes = FileBytes(good);
  bytes[bytes.size() / 2] ^= 0x40;
  const std::string damaged = fs::absolute("damaged.zrp");
  ASSERT_TRUE(WriteFileSafely("damaged.zrp", bytes));
  const std::string picture = fs::absolute("picture.png");
  ASSERT_TRUE(WriteFileSafely("picture.png", std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13}));
  const std::string folder = fs::absolute("folder.zrp");
  fs::create_directory(folder);
  Replay replay;
  ASSERT_TRUE(ReadReplayFile(good, replay));
  replay.header.language = "xx";
  ASSERT_TRUE(WriteFileSafely("foreign.zrp", EncodeReplay(replay.header, replay.stream)));
  const std::string foreign = fs::absolute("foreign.zrp");

  // In the language in use, Japanese here.
  const std::string unplayable(Tr("This file is not a replay this game can play."));
  ASSERT_NE(unplayable, "This file is not a replay this game can play.");
  auto toTitle = [] {
    if (WatchingReplay()) AbandonTheWatch();
    if (Active(SceneId::PopMsg)) testing_world::ClickAt(400, 300);
    if (Active(SceneId::Ranking)) ClickWhatShows(SceneId::Ranking, "backtotitle");
    ASSERT_TRUE(Active(SceneId::Title));
  };
  auto toRanking = [] {
    if (WatchingReplay()) AbandonTheWatch();
    if (Active(SceneId::PopMsg)) testing_world::ClickAt(400, 300);
    ASSERT_TRUE(Active(SceneId::Ranking));
  };
  struct Case {
    const char* what;
    std::function<void()> reach;
    std::vector<std::string> files;
    AfterDrop expected;
  };
  const Case cases[] = {
      {"a replay on a ranking", toRanking, {good}, {true, ""}},
      {"a damaged replay on a ranking", toRanking, {damaged}, {false, unplayable}},
      {"a picture on a ranking", toRanking, {picture}, {false, unplayable}},
      {"a folder on a ranking", toRanking, {folder}, {false, unplayable}},
      {"a replay of a language this copy lacks", toRanking, {foreign}, {false, unplayable}},
      {"a replay on the title", toTitle, {good}, {true, ""}},
      {"a damaged replay on the title", toTitle, {damaged}, {false, unplayable}},
      {"a picture, then a replay, dropped together", toTitle, {picture, good}, {true, ""}},
      {"a missing file", toTitle, {fs::absolute("missing.zrp")}, {false, unplayable}},
  };
  for (const Case& c : cases) {
    ASSERT_NO_FATAL_FAILURE(c.reach()) << c.what;
    EXPECT_EQ(Drop(c.files), c.expected) << c.what;
    if (!c.expected.watching) {
      EXPECT_TRUE(Active(SceneId::Title) || Active(SceneId::Ranking)) << c.what << ": the screen stays";
    }
  }
  if (WatchingReplay()) AbandonTheWatch();

  // During a game a drop is let go, and stays let go after the game.
  toTitle();
  ClickWhatShows(SceneId::Title, kMenus[0]);
  ClickWhatShows(SceneId::Prestart, "skip");
  testing_world::StepFrame(5);
  ASSERT_TRUE(Active(SceneId::Zelvora));
  EXPECT_EQ(Drop({good, damaged}), (AfterDrop{false, ""}));
  EXPECT_TRUE(Active(SceneId::Zelvora));
  fake::Get().keysDown.insert(kKeySpace);
  testing_world::StepFrame();
  fake::Get().keysDown.erase(kKeySpace);
  ClickWhatShows(SceneId::Pause, "title");
  testing_world::StepFrame(3);
  EXPECT_TRUE(Active(SceneId::Title));
  EXPECT_FALSE(WatchingReplay());
  EXPECT_EQ(KitTakeDroppedFile(), "") << "nothing waits";
}

// A dropped file whose stream stops matching the game ends on its mode's
// ranking with a message, having changed nothing.
TEST_F(ReplayGameTest, ADroppedReplayThatGoesAnotherWayEndsWithAMessage) {
  PlayScriptedGame(GameMode::Normal);
  if (Active(SceneId::PopMsg)) testing_world::ClickAt(400, 300);
  ClickWhatShows(SceneId::Ranking, "backtotitle");
  Replay replay;
  ASSERT_TRUE(ReadReplayFile(ReplayPath(GameMode::Normal, 1), replay));
  replay.stream.resize(replay.stream.size() / 3);
  ASSERT_TRUE(WriteFileSafely("cut.zrp", EncodeReplay(replay.header, replay.stream)));
  const SaveRecordBytes before = SaveRecordToBytes(TheSaveRecord());
  ASSERT_TRUE(Drop({std::filesystem::absolute("cut.zrp")}).watching);
  for (int i = 0; i < 20000 && WatchingReplay(); ++i) testing_world::StepFrame();
  EXPECT_TRUE(LastWatchOutcome().diverged);
  EXPECT_TRUE(Active(SceneId::Ranking));
  ASSERT_TRUE(Active(SceneId::PopMsg));
  EXPECT_EQ(screens_testing::AssetOf(SceneId::PopMsg, "msg2"), Tr("This replay went another way than it was played."));
  EXPECT_EQ(SaveRecordToBytes(TheSaveRecord()), before);
}

// The two messages of a file from outside fit the announcement box's lines
// (500 pixels wide, 16 of margin each side) in every language.
TEST_F(ReplayGameTest, TheReplayMessagesFitTheBoxInEveryLanguage) {
  KitSetFontSize(16);
  for (const std::string& code : LanguageCodes()) {
    ShowLanguage(code);
    for (const char* msgid :
         {"This file is not a replay this game can play.", "This replay went another way than it was played."}) {
      EXPECT_LE(KitTextWidth(Tr(msgid)), 500 - 2 * 16) << code << ": " << Tr(msgid);
      EXPECT_NE(Tr(msgid).size(), 0u) << code;
    }
  }
}

}  // namespace
