// The frame of a running game: pause, alarm, fever display, and the end of each mode.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "audio/sound_scenes.h"
#include "engine/readings.h"
#include "game/game_world.h"
#include "records/progress.h"
#include "records/replay_file.h"
#include "records/safe_file.h"
#include "records/save_record.h"

namespace {

using game_world::LabelText;
using game_world::PlacePiece;
using game_world::ScratchFolder;
using game_world::Shown;
using game_world::StartTestGame;
using game_world::StepToNextTick;
using game_world::Visible;
using testing_world::MusicPlaying;
using testing_world::PlayCount;
using testing_world::StepFrame;

bool Active(SceneId scene) { return SceneOf(scene).active == 1; }

// What every finished game does after the frame it ended in, whatever ended
// it: for 117 frames the last picture is held, the kit is asked for nothing
// and no input is read; the 118th frame hides the game, writes the files and
// shows the ranking.
void ExpectHeldThenHandedOverToTheRanking() {
  EXPECT_EQ(PlayCount("timeup"), 1);
  EXPECT_EQ(Game().timeUp, 1);
  EXPECT_EQ(fake::Get().Count(fake::Op::Wait), 0) << "the end blocks no frame";
  std::error_code error;
  fake::Get().ClearLog();
  for (int held = 1; held <= 117; ++held) {
    StepFrame();
    ASSERT_FALSE(fake::Get().inputRead) << "held frame " << held << " read input";
  }
  EXPECT_TRUE(fake::Get().log.empty()) << "held frames draw, present and play nothing";
  EXPECT_TRUE(Active(SceneId::Zelvora));
  EXPECT_FALSE(Active(SceneId::Ranking));
  EXPECT_TRUE(MusicPlaying("pops1") || MusicPlaying("fever"));
  EXPECT_FALSE(std::filesystem::exists(kSavePath, error));

  StepFrame();
  for (SceneId hidden : {SceneId::Zelvora, SceneId::ZelvoraInfo, SceneId::ZelvoraInfoChain,
                         SceneId::ZelvoraInfoHeadshot}) {
    EXPECT_FALSE(Active(hidden)) << static_cast<int>(hidden);
  }
  EXPECT_TRUE(Active(SceneId::Effect)) << "running strips finish on their own";
  EXPECT_TRUE(Active(SceneId::Ranking));
  EXPECT_FALSE(MusicPlaying("pops1"));
  EXPECT_FALSE(MusicPlaying("fever"));
  EXPECT_EQ(LabelText("highscore"), "HighScore:" + std::to_string(TheSaveRecord().highScore));
  EXPECT_EQ(LabelText("highchain"), "HighCHAIN:" + std::to_string(TheSaveRecord().highChain));
  EXPECT_EQ(LabelText("this_score"),
            "SCORE:" + std::to_string(Game().score) + "(CHAIN:" + std::to_string(Game().bestChain) + ")");
  EXPECT_EQ(std::filesystem::file_size(kSavePath, error), static_cast<std::uintmax_t>(kSaveRecordBytes));
}

TEST(EndTest, ATimedGameShowsZeroForASecondThenEndsWithTimeUp) {
  for (GameMode mode : {GameMode::Normal, GameMode::Hard}) {
    SCOPED_TRACE(static_cast<int>(mode));
    ScratchFolder folder;
    Zelvora& game = StartTestGame(mode);
    game.timeLeft = 1;
    game.chain = 7;
    game.bestChain = 3;
    game.headshotStreak = 2;
    game.score = 4200;
    StepToNextTick();
    EXPECT_EQ(LabelText("time"), "TIME:0");
    StepFrame(30);
    EXPECT_TRUE(Active(SceneId::Zelvora));
    EXPECT_EQ(PlayCount("timeup"), 0);
    fake::Get().ClearLog();

    StepToNextTick();
    EXPECT_EQ(game.timeLeft, -1);
    EXPECT_EQ(game.bestChain, 7);
    EXPECT_EQ(game.bestStreak, 2);
    EXPECT_EQ(TheSaveRecord().ranking[ModeIndex(mode)].scores[0], 4200) << "the record in memory takes it at once";
    EXPECT_EQ(fake::Get().Count(fake::Op::Flip), 0) << "the picture on screen is the one held";
    ExpectHeldThenHandedOverToTheRanking();

    StepFrame(120);
    EXPECT_EQ(game.timeLeft, -1) << "the game frame no longer runs";
    EXPECT_EQ(PlayCount("timeup"), 1);
  }
}

TEST(EndTest, AnEndlessGameEndsInTheFrameItsLivesOrItsChainRunOut) {
  struct Case {
    const char* why;
    std::int32_t lives, chain;
  } cases[] = {{"no lives", 0, 12}, {"chain of 10000", 2, 10000}, {"chain beyond 10000", 2, 10400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ScratchFolder folder;
    Zelvora& game = StartTestGame(GameMode::Endless);
    game.lives = c.lives;
    game.chain = c.chain;
    game.bombs = 9;
    DrawFromKitForTesting(true);
    fake::Get().randomScript = {0, 4, 0, 0};  // launcher 2 throws a Green in this very frame
    StepFrame();
    EXPECT_EQ(game.pieces[0].active, 1) << "spawning still runs in the last frame";
    EXPECT_EQ(LabelText("bom"), "BOM:9");
    EXPECT_EQ(LabelText("time"), "TIME:120");
    EXPECT_EQ(fake::Get().Count(fake::Op::Clear), 2) << "the last picture is put on screen at once";
    EXPECT_EQ(fake::Get().Count(fake::Op::Flip), 1) << "and nothing is presented over it";
    EXPECT_EQ(game.bestChain, c.chain);
    ExpectHeldThenHandedOverToTheRanking();
  }
}

TEST(EndTest, EndlessEndsOnTheFrameAfterTheLastLifeIsLostEvenInFever) {
  ScratchFolder folder;
  Zelvora& game = StartTestGame(GameMode::Endless);
  game.fever = 10;
  game.lives = 1;
  Piece& falling = PlacePiece(0, PieceKind::Blue, 300, 598);
  falling.vy = 5;
  StepFrame();
  EXPECT_EQ(game.lives, 0);
  EXPECT_TRUE(Active(SceneId::Zelvora));
  fake::Get().ClearLog();
  StepFrame();
  ExpectHeldThenHandedOverToTheRanking();
}

// What the end of a game has done when a record file is about to replace the old one.
struct WriteMoment {
  std::string file;  // the one whose temporary copy waits for its rename
  std::size_t kitCalls = 0;  // besides asking the platform to keep the files written
  bool musicStopped = false, fieldHidden = false, rankingShown = false;
  std::string highScoreLabel, firstRow;
  bool popupShown = false;
  bool statsOnDisk = false, saveOnDisk = false;
};
std::vector<WriteMoment> writeMoments;

void NoteWriteMoment() {
  WriteMoment m;
  for (const std::string& path : {std::string(kStatsPath), std::string(kSavePath), ReplayPath(GameMode::Normal, 1),
                                   ReplayPath(GameMode::Normal, 0)}) {
    if (std::filesystem::exists(path + ".tmp")) m.file = path;
  }
  const fake::Kit& kit = fake::Get();
  m.kitCalls = static_cast<std::size_t>(std::count_if(
      kit.log.begin(), kit.log.end(), [](const fake::Call& c) { return c.op != fake::Op::KeepWrittenFiles; }));
  m.musicStopped = !MusicPlaying("pops1");
  m.fieldHidden = !Active(SceneId::Zelvora);
  m.rankingShown = Active(SceneId::Ranking);
  m.highScoreLabel = LabelText("highscore");
  m.firstRow = game_world::Shown(SceneId::Ranking, "0");
  m.popupShown = Active(SceneId::PopMsg);
  m.statsOnDisk = std::filesystem::exists(kStatsPath);
  m.saveOnDisk = std::filesystem::exists(kSavePath);
  writeMoments.push_back(m);
}

// The save record in memory at once; the still picture; then music off, game
// scenes hidden, both record files with nothing between them, the game's
// replay at its ranking place and as the last game; only then the screens
// above: title labels, the ranking and the news.
TEST(EndTest, TheEndOfAGameTakesItsStepsInOrderAndWritesBothFilesAtOneMoment) {
  ScratchFolder folder;
  Zelvora& game = StartTestGame(GameMode::Normal);
  game_world::ClearField();
  game.lockSeconds = 1000;
  game.timeLeft = 0;
  game.score = 320000;  // unlocks HARD: there is news
  writeMoments.clear();
  SetWriteInterruptionForTesting(NoteWriteMoment);
  StepToNextTick();
  EXPECT_EQ(TheSaveRecord().ranking[0].scores[0], 320000);
  EXPECT_EQ(TheSaveRecord().hardUnlocked, 1);
  StepFrame(117);
  EXPECT_TRUE(writeMoments.empty()) << "nothing is written while the last picture is held";
  EXPECT_TRUE(MusicPlaying("pops1"));
  EXPECT_TRUE(Active(SceneId::Zelvora));
  EXPECT_EQ(LabelText("highscore"), "HighScore:0");
  StepFrame();
  SetWriteInterruptionForTesting(nullptr);

  ASSERT_EQ(writeMoments.size(), 4u);
  const WriteMoment& stats = writeMoments[0];
  const WriteMoment& save = writeMoments[1];
  EXPECT_EQ(stats.file, kStatsPath);
  EXPECT_EQ(save.file, kSavePath);
  EXPECT_EQ(writeMoments[2].file, ReplayPath(GameMode::Normal, 1));
  EXPECT_EQ(writeMoments[3].file, ReplayPath(GameMode::Normal, 0));
  EXPECT_TRUE(writeMoments[2].saveOnDisk) << "replays follow the save record they belong to";
  for (const WriteMoment& m : writeMoments) {
    SCOPED_TRACE(m.file);
    EXPECT_TRUE(m.musicStopped);
    EXPECT_TRUE(m.fieldHidden);
    EXPECT_FALSE(m.rankingShown);
    EXPECT_EQ(m.highScoreLabel, "HighScore:0");
    EXPECT_EQ(m.firstRow, "") << "the rows are filled after the files are written";
    EXPECT_FALSE(m.popupShown);
  }
  EXPECT_EQ(save.kitCalls, stats.kitCalls) << "nothing happens between the two writes";
  EXPECT_FALSE(stats.statsOnDisk);
  EXPECT_FALSE(stats.saveOnDisk);
  EXPECT_TRUE(save.statsOnDisk) << "the counters are in place just before the save record";
  EXPECT_FALSE(save.saveOnDisk);

  EXPECT_TRUE(Active(SceneId::Ranking));
  EXPECT_EQ(LabelText("highscore"), "HighScore:320000");
  EXPECT_EQ(Shown(SceneId::Ranking, "0"), "1位:320000(CHAIN:0)");
  EXPECT_TRUE(Active(SceneId::PopMsg));
}

TEST(AlarmTest, SoundsOnceWhenTwentyFiveSecondsAreLeft) {
  for (GameMode mode : {GameMode::Normal, GameMode::Hard}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Zelvora& game = StartTestGame(mode);
    game.timeLeft = 27;
    StepToNextTick();
    EXPECT_EQ(PlayCount("alarm"), 0);
    StepToNextTick();
    EXPECT_EQ(game.timeLeft, 25);
    EXPECT_EQ(PlayCount("alarm"), 1);
    StepFrame(30);
    game.timeLeft = 26;  // a second chance at 25 in the same game stays silent
    StepToNextTick();
    StepToNextTick();
    EXPECT_EQ(PlayCount("alarm"), 1);
  }
}

TEST(PauseTest, SpaceStopsTheGameUntilThePauseMenuIsGoneAndPausesAgainWhileHeld) {
  Zelvora& game = StartTestGame(GameMode::Normal);
  game.spawnedThisSecond = {1, 1, 1, 1};
  Piece& piece = PlacePiece(0, PieceKind::Red, 300, 100);
  piece.vx = 2;
  fake::Get().keysDown.insert(kKeySpace);
  StepFrame();
  EXPECT_TRUE(Active(SceneId::Pause));
  EXPECT_EQ(PlayCount("pause"), 1);
  EXPECT_FLOAT_EQ(piece.x, 300) << "the frame that pauses moves nothing";
  StepFrame(20);
  EXPECT_FLOAT_EQ(piece.x, 300);
  EXPECT_EQ(PlayCount("pause"), 1);

  HideScene(SceneOf(SceneId::Pause));
  StepFrame();
  EXPECT_TRUE(Active(SceneId::Pause));
  EXPECT_EQ(PlayCount("pause"), 2);

  fake::Get().keysDown.clear();
  HideScene(SceneOf(SceneId::Pause));
  StepFrame();
  EXPECT_FALSE(Active(SceneId::Pause));
  EXPECT_FLOAT_EQ(piece.x, 302);
}

TEST(FeverTest, TheFeverPictureAndMusicEndInTheFrameFeverRunsOut) {
  Zelvora& game = StartTestGame(GameMode::Normal);
  game.fever = 1;
  StartFeverMusic();
  StepFrame();
  EXPECT_TRUE(Visible(SceneId::Zelvora, "fever_back"));
  EXPECT_TRUE(MusicPlaying("fever"));
  const int pops = testing_world::MusicPlayCount("pops1");
  StepToNextTick();
  EXPECT_EQ(game.fever, 0);
  EXPECT_FALSE(Visible(SceneId::Zelvora, "fever_back"));
  EXPECT_FALSE(MusicPlaying("fever"));
  EXPECT_TRUE(MusicPlaying("pops1"));
  EXPECT_EQ(testing_world::MusicPlayCount("pops1"), pops + 1);
  EXPECT_EQ(game.feverMusicOn, 0);
}

// Runs a game until it ends on its own. The shooting player aims at the first piece's
// head every sixth frame and fires a bomb every ten seconds.
int PlayToTheEnd(GameMode mode, bool shooting) {
  Zelvora& game = StartTestGame(mode);
  fake::Kit& kit = fake::Get();
  kit.recording = false;
  int frames = 0;
  for (; frames < 20000 && Active(SceneId::Zelvora); ++frames) {
    kit.buttons = 0;
    for (const Piece& piece : game.pieces) {
      if (piece.active == 0 || !shooting) continue;
      testing_world::MoveMouse(static_cast<int>(piece.x) + 32, static_cast<int>(piece.y) + 40);
      if (frames % 6 == 0) kit.buttons = kMouseLeft;
      break;
    }
    if (shooting && frames % 600 == 599) kit.buttons |= kMouseRight;
    StepFrame();
    EXPECT_GE(game.fever, 0);
    EXPECT_GE(game.lockSeconds, 0);
    EXPECT_GE(game.lives, 0);
  }
  return frames;
}

TEST(WholeGameTest, EveryModeRunsFromItsStartToTheRanking) {
  ScratchFolder folder;
  // A timed game ends at its 121st tick; ticks come every 59 frames of 17 ms.
  // Its last picture is then held for 117 frames, and the 118th hides it.
  for (GameMode mode : {GameMode::Normal, GameMode::Hard}) {
    EXPECT_EQ(PlayToTheEnd(mode, true), 59 * 121 + 1 + 118);
    EXPECT_TRUE(Active(SceneId::Ranking));
    EXPECT_GT(Game().bestChain, 0);
    EXPECT_GT(PlayCount("headshot") + PlayCount("good_hit"), 0);
    EXPECT_GT(PlayCount("bom"), 0);
  }
  EXPECT_LT(PlayToTheEnd(GameMode::Endless, false), 20000);
  EXPECT_TRUE(Active(SceneId::Ranking));
  EXPECT_EQ(Game().lives, 0);
}

}  // namespace
