// Whole games recorded on the fake kit, written, read back and watched.

#include "screens/replay_viewer.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "app/program.h"
#include "base/language.h"
#include "engine/readings.h"
#include "records/progress.h"
#include "records/replay_file.h"
#include "records/safe_file.h"
#include "records/save_record.h"
#include "screens/language_switch.h"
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
  // A stream cut short: the game asks for readings it does not hold.
  std::vector<std::uint8_t> cut(replay.stream.begin(), replay.stream.begin() + replay.stream.size() / 2);
  ASSERT_TRUE(WriteFileSafely("cut.zrp", EncodeReplay(replay.header, cut)));
  EXPECT_EQ(VerifyReplay("cut.zrp"), 1);
  EXPECT_EQ(VerifyReplay("missing.zrp"), 2);
}

TEST_F(ReplayGameTest, WatchingChangesNoFileAndNoRecord) {
  PlayScriptedGame(GameMode::Normal);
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
  testing_world::ClickAt(static_cast<int>(row.x) + 4, static_cast<int>(row.y) + 8);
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
  EXPECT_TRUE(Active(SceneId::Ranking));
  EXPECT_FALSE(Active(SceneId::PopMsg)) << "no announcement";

  // Watched again and abandoned through the viewer's pause menu.
  testing_world::ClickAt(static_cast<int>(row.x) + 4, static_cast<int>(row.y) + 8);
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
  testing_world::ClickAt(static_cast<int>(row.x) + 4, static_cast<int>(row.y) + 8);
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
  testing_world::ClickAt(static_cast<int>(row.x) + 4, static_cast<int>(row.y) + 8);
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
  testing_world::ClickAt(static_cast<int>(row.x) + 4, static_cast<int>(row.y) + 8);
  ASSERT_TRUE(WatchingReplay());
  for (int i = 0; i < 20000 && WatchingReplay(); ++i) testing_world::StepFrame();
  EXPECT_TRUE(LastWatchOutcome().diverged);
  EXPECT_TRUE(Active(SceneId::Ranking));
  EXPECT_FALSE(Active(SceneId::Zelvora));
  EXPECT_FALSE(ReplayOffered(GameMode::Normal, 1));
  EXPECT_NE(screens_testing::AssetOf(SceneId::Ranking, "0").find("REPLAY ERROR"), std::string::npos);
  // Clicking the marked row starts nothing.
  testing_world::ClickAt(static_cast<int>(row.x) + 4, static_cast<int>(row.y) + 8);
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
  testing_world::ClickAt(static_cast<int>(row.x) + 4, static_cast<int>(row.y) + 8);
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

}  // namespace
