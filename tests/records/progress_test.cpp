/*
 * Checks how one finished game changes the rankings, best values, unlocks, achievement flags and
 * stored counters. Most tests hand a FinishedGame straight to ApplyFinishedGame with the fixture's
 * record and stats, then look at both the record and the returned news. The last test goes through
 * FinishGame instead, which records and writes, and reads the result back from disk with
 * LoadStats. Record and stats carry over from call to call, so a case that needs a clean start
 * resets them itself.
 */
#include "records/progress.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "state/zelvora.h"
#include "records/achievements.h"
#include "support/world.h"

namespace {

namespace fs = std::filesystem;

// Each test runs in its own empty folder, so stats files never leak between tests.
class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    original = fs::current_path();
    folder = fs::temp_directory_path() / ("zelvora-progress-" + std::to_string(::getpid()));
    // The folder is named after the process id, so every test of a run uses the same one, and a
    // run that was cut short may have left one behind under a reused id.
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::current_path(folder);
    testing_world::ResetWorld();
    BuildAchievementPages();
  }
  void TearDown() override {
    // Leave the folder before deleting it: with the working directory gone, current_path() in the
    // next SetUp would fail.
    fs::current_path(original);
    fs::remove_all(folder);
  }
  fs::path original, folder;
  // GoogleTest builds a new fixture object for each test, so both start at their defaults there,
  // but they accumulate over the calls within one test.
  SaveRecord record;
  ProgressStats stats;
};

// What the end of a game does with the records.
void FinishGame(const Zelvora& game) {
  // The counters start at zero on every call, so a count that grows from game to game has to come
  // from the stats file, not from here.
  ProgressStats counters;
  RecordFinishedGame({game.mode, game.score, game.bestChain, game.bestStreak, game.bestHitScore}, counters);
  WriteProgress(counters);
}

// Fills the rows from the top and leaves the rest at their default; at most ten scores fit. The
// chains run 100, 101, 102 and so on, so each row can be told apart and none equals the 77 of the
// new game.
RankingBlock Block(std::vector<std::int32_t> scores) {
  RankingBlock block;
  for (std::size_t i = 0; i < scores.size(); ++i) {
    block.scores[i] = scores[i];
    block.chains[i] = static_cast<std::int32_t>(100 + i);
  }
  return block;
}

TEST_F(ProgressTest, ScoresEnterTheirModesRankingBestFirst) {
  const std::vector<std::int32_t> full = {900, 800, 700, 600, 500, 400, 300, 200, 100, 50};
  // `before` is the ranking ahead of the game. A new score goes below its equals: 700 lands at
  // place 3 under the old 700 at place 2, and 50 against a last row of 50 does not enter. Empty
  // rows are zeros and rank as such, so -5 stays out.
  struct Case {
    const char* what;
    std::vector<std::int32_t> before;
    std::int32_t score;
    int place;  // -1: not entered
  } cases[] = {
      {"top", full, 1000, 0},          {"middle", full, 650, 3},      {"last place", full, 60, 9},
      {"tie goes below", full, 700, 3}, {"below all ten", full, 50, -1}, {"into zeros", {}, 10, 0},
      {"negative below zeros", {}, -5, -1}, {"negative into negatives", {-10, -20, -30, -40, -50, -60, -70, -80, -90, -100}, -15, 1},
  };
  for (const Case& c : cases) {
    record = SaveRecord();
    record.ranking[1] = Block(c.before);
    RankingBlock before = record.ranking[1];
    ApplyFinishedGame({GameMode::Hard, c.score, 77, 0, 0}, record, stats);
    const RankingBlock& after = record.ranking[1];
    if (c.place < 0) {
      EXPECT_EQ(after.scores, before.scores) << c.what;
      continue;
    }
    EXPECT_EQ(after.scores[c.place], c.score) << c.what;
    EXPECT_EQ(after.chains[c.place], 77) << c.what;
    for (int i = 0; i < c.place; ++i) EXPECT_EQ(after.scores[i], before.scores[i]) << c.what;
    // Rows below the new one move down by one with their chains, and the old tenth drops out. With
    // 650 at place 3, the 600 moves from 3 to 4 and the 50 is gone.
    for (int i = c.place + 1; i < 10; ++i) {
      EXPECT_EQ(after.scores[i], before.scores[i - 1]) << c.what << " place " << i;
      EXPECT_EQ(after.chains[i], before.chains[i - 1]) << c.what << " place " << i;
    }
    EXPECT_EQ(record.ranking[0].scores, RankingBlock().scores) << "other modes untouched";
  }
}

TEST_F(ProgressTest, BestScoreAndChainRiseAcrossModesAndNeverFall) {
  // The two bests are kept apart and may come from different games: the score stays from the
  // NORMAL game, the chain from the ENDLESS one, and the third game is lower in both.
  ApplyFinishedGame({GameMode::Normal, 5000, 40, 0, 0}, record, stats);
  ApplyFinishedGame({GameMode::Endless, 3000, 90, 0, 0}, record, stats);
  ApplyFinishedGame({GameMode::Hard, -200, 10, 0, 0}, record, stats);
  EXPECT_EQ(record.highScore, 5000);
  EXPECT_EQ(record.highChain, 90);
}

TEST_F(ProgressTest, UnlocksAndTitleArtAtTheirThresholds) {
  // Each threshold is inclusive and tied to one mode: 300000 in NORMAL opens HARD, 500000 in HARD
  // opens ENDLESS, and 10000000 in ENDLESS adds one to the title art counter. The same score in
  // another mode does nothing, as 300000 in HARD shows.
  struct Case {
    GameMode mode;
    std::int32_t score;
    std::uint8_t hard, endless;
    std::int32_t art;
  } cases[] = {
      {GameMode::Normal, 299999, 0, 0, 0},   {GameMode::Normal, 300000, 1, 0, 0},
      {GameMode::Hard, 300000, 0, 0, 0},     {GameMode::Hard, 499999, 0, 0, 0},
      {GameMode::Hard, 500000, 0, 1, 0},     {GameMode::Normal, 500000, 1, 0, 0},
      {GameMode::Endless, 9999999, 0, 0, 0}, {GameMode::Endless, 10000000, 0, 0, 1},
  };
  for (const Case& c : cases) {
    record = SaveRecord();
    ApplyFinishedGame({c.mode, c.score, 0, 0, 0}, record, stats);
    EXPECT_EQ(record.hardUnlocked, c.hard) << static_cast<int>(c.mode) << " " << c.score;
    EXPECT_EQ(record.endlessUnlocked, c.endless) << static_cast<int>(c.mode) << " " << c.score;
    EXPECT_EQ(record.titleArtCounter, c.art) << static_cast<int>(c.mode) << " " << c.score;
  }
  record = SaveRecord();
  // One more step from the largest value would overflow a signed integer, so the counter has to
  // stay where it is.
  record.titleArtCounter = std::numeric_limits<std::int32_t>::max();
  record.hardUnlocked = 1;
  ApplyFinishedGame({GameMode::Endless, 20000000, 0, 0, 0}, record, stats);
  EXPECT_EQ(record.titleArtCounter, std::numeric_limits<std::int32_t>::max()) << "saturates";
  ApplyFinishedGame({GameMode::Normal, 0, 0, 0, 0}, record, stats);
  EXPECT_EQ(record.hardUnlocked, 1) << "never cleared";
}

TEST_F(ProgressTest, EachAchievementAtItsBoundary) {
  // `below` just misses the goal and `at` just meets it. FinishedGame values stand in the order
  // mode, score, chain, streak, hit score, and those left out are zero. In statsBefore the games
  // per mode come first, then the counts of NORMAL games for the 1000000 and 1500000 goals.
  struct Case {
    int page, entry;
    FinishedGame below, at;
    ProgressStats statsBefore;  // counters as they stood before the game
  } cases[] = {
      {0, 3, {GameMode::Normal, 1499999}, {GameMode::Normal, 1500000}, {}},
      {0, 5, {GameMode::Normal, 1999999}, {GameMode::Normal, 2000000}, {}},
      {0, 6, {GameMode::Normal, 0, 149}, {GameMode::Normal, 0, 150}, {}},
      {0, 10, {GameMode::Normal, 0, 299}, {GameMode::Normal, 0, 300}, {}},
      {1, 2, {GameMode::Hard, 1499999}, {GameMode::Hard, 1500000}, {}},
      {1, 5, {GameMode::Hard, 2999999}, {GameMode::Hard, 3000000}, {}},
      {1, 6, {GameMode::Hard, 0, 0, 14}, {GameMode::Hard, 0, 0, 15}, {}},
      {1, 9, {GameMode::Hard, 0, 0, 99}, {GameMode::Hard, 0, 0, 100}, {}},
      {2, 4, {GameMode::Endless, 99999999}, {GameMode::Endless, 100000000}, {}},
      {2, 5, {GameMode::Endless, 0, 1999}, {GameMode::Endless, 0, 2000}, {}},
      {2, 6, {GameMode::Endless, 0, 0, 0, 99999}, {GameMode::Endless, 0, 0, 0, 100000}, {}},
      {2, 9, {GameMode::Endless, 0, 0, 0, 999999}, {GameMode::Endless, 0, 0, 0, 1000000}, {}},
      {1, 3, {GameMode::Hard, 1999999}, {GameMode::Hard, 2000000}, {}},
      {1, 4, {GameMode::Hard, 2499999}, {GameMode::Hard, 2500000}, {}},
      {1, 7, {GameMode::Hard, 0, 0, 29}, {GameMode::Hard, 0, 0, 30}, {}},
      {1, 8, {GameMode::Hard, 0, 0, 49}, {GameMode::Hard, 0, 0, 50}, {}},
      {2, 2, {GameMode::Endless, 9999999}, {GameMode::Endless, 10000000}, {}},
      {2, 3, {GameMode::Endless, 49999999}, {GameMode::Endless, 50000000}, {}},
      {2, 7, {GameMode::Endless, 0, 0, 0, 299999}, {GameMode::Endless, 0, 0, 0, 300000}, {}},
      {2, 8, {GameMode::Endless, 0, 0, 0, 499999}, {GameMode::Endless, 0, 0, 0, 500000}, {}},
      // Counted goals: the game that makes the count reach the threshold sets the flag.
      {0, 0, {GameMode::Normal}, {GameMode::Normal}, {{9, 0, 0}, 0, 0}},
      {0, 1, {GameMode::Normal}, {GameMode::Normal}, {{29, 0, 0}, 0, 0}},
      {1, 0, {GameMode::Hard}, {GameMode::Hard}, {{0, 9, 0}, 0, 0}},
      {1, 1, {GameMode::Hard}, {GameMode::Hard}, {{0, 29, 0}, 0, 0}},
      {2, 0, {GameMode::Endless}, {GameMode::Endless}, {{0, 0, 9}, 0, 0}},
      {2, 1, {GameMode::Endless}, {GameMode::Endless}, {{0, 0, 19}, 0, 0}},
      {0, 2, {GameMode::Normal, 999999}, {GameMode::Normal, 1000000}, {{}, 9, 0}},
      {0, 4, {GameMode::Normal, 1499999}, {GameMode::Normal, 1500000}, {{}, 0, 4}},
  };
  for (const Case& c : cases) {
    record = SaveRecord();
    stats = c.statsBefore;
    // For page 0 entry 0 the 9 becomes 8, the game makes it 9 and the flag stays clear; the second
    // run starts from 9 and reaches 10. The last two rows have no games per mode and miss by their
    // score instead.
    if (c.statsBefore.gamesFinished[static_cast<int>(c.below.mode)] > 0) {
      // A game below the threshold of a counted goal is impossible: any game counts.
      // Instead check the count one short of it by starting one lower.
      stats.gamesFinished[static_cast<int>(c.below.mode)] -= 1;
    }
    ApplyFinishedGame(c.below, record, stats);
    EXPECT_EQ(record.achieved[c.page][c.entry], 0) << "below: page " << c.page << " entry " << c.entry;
    // Start over, or the game below would already have raised the counters for this one.
    record = SaveRecord();
    stats = c.statsBefore;
    NewThings news = ApplyFinishedGame(c.at, record, stats);
    EXPECT_EQ(record.achieved[c.page][c.entry], 1) << "at: page " << c.page << " entry " << c.entry;
    bool named = false;
    // The text is searched for rather than expected at a fixed place, because one game can reach
    // several goals: 3000000 in HARD also meets 1500000, 2000000 and 2500000, and opens ENDLESS.
    for (int i = 0; i < news.count; ++i) named |= news.texts[i] == AchievementPages()[c.page][c.entry].text;
    EXPECT_TRUE(named) << "page " << c.page << " entry " << c.entry;
  }
}

TEST_F(ProgressTest, GoalsOfOtherModesAndReachedGoalsAreNotAnnounced) {
  ApplyFinishedGame({GameMode::Hard, 3000000, 300}, record, stats);
  EXPECT_EQ(record.achieved[0][5], 0) << "2000000 in HARD is not the NORMAL score goal";
  // The same game again only raises the HARD games to 2, short of the first counted goal at 10, so
  // nothing is new.
  NewThings again = ApplyFinishedGame({GameMode::Hard, 3000000, 300}, record, stats);
  EXPECT_EQ(again.count, 0);
  record.achieved[1][2] = 2;  // a stray byte counts as not reached
  // Only the flag set to 2 is open again at this score; the higher score goals and the chain goals
  // still hold 1 and stay silent.
  NewThings stray = ApplyFinishedGame({GameMode::Hard, 1500000}, record, stats);
  EXPECT_EQ(record.achieved[1][2], 1);
  EXPECT_EQ(stray.count, 1);
}

// The chain goals of the NORMAL page count a game of any mode; every other goal
// only a game of its own page's mode.
TEST_F(ProgressTest, OneGameReachingEveryFigureSetsItsOwnPageAndTheNormalChainGoals) {
  for (GameMode mode : {GameMode::Normal, GameMode::Hard, GameMode::Endless}) {
    SCOPED_TRACE(static_cast<int>(mode));
    record = SaveRecord();
    // One more game makes 30 in each mode, which meets both games-played goals of a page at once,
    // since the flags start clear. The other two counts are already at or past their goals.
    stats = {{29, 29, 29}, 10, 5};
    NewThings news = ApplyFinishedGame({mode, 100000000, 2000, 100, 1000000}, record, stats);
    int set = 0;
    for (int page = 0; page < 3; ++page) {
      for (int entry = 0; entry < 11; ++entry) {
        const bool normalChain = page == 0 && entry >= 6;
        const bool ownPage = page == static_cast<int>(mode) && AchievementPages()[page][entry].present == 1;
        EXPECT_EQ(record.achieved[page][entry], ownPage || normalChain ? 1 : 0)
            << "page " << page << " entry " << entry;
        set += record.achieved[page][entry];
      }
    }
    // The unlocks come first, then the goals in page order.
    const int unlocks = mode == GameMode::Endless ? 0 : 1;
    // NORMAL gives 1 unlock + 11 goals = 12, HARD 1 + 10 + 5 chain goals = 16, and ENDLESS 0 + 10
    // + 5 = 15.
    ASSERT_EQ(news.count, unlocks + set);
    // Page 0 is announced first, so a HARD or ENDLESS game starts with the 150 chain goal at entry
    // 6, ahead of its own page.
    EXPECT_EQ(news.texts[unlocks], AchievementPages()[0][mode == GameMode::Normal ? 0 : 6].text);
  }
}

TEST_F(ProgressTest, NormalChainGoalsAtTheirBoundaryInEveryMode) {
  struct Goal {
    int entry;
    std::int32_t chain;
  } goals[] = {{6, 150}, {7, 200}, {8, 250}, {9, 275}, {10, 300}};
  for (GameMode mode : {GameMode::Normal, GameMode::Hard, GameMode::Endless}) {
    for (const Goal& g : goals) {
      SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode) << " chain " << g.chain);
      record = SaveRecord();
      stats = ProgressStats();
      ApplyFinishedGame({mode, 0, g.chain - 1}, record, stats);
      EXPECT_EQ(record.achieved[0][g.entry], 0);
      // Runs on the same record on purpose: the game one short has already taken the lower goals.
      // A chain of 299 sets entries 6 to 9, so 300 announces entry 10 alone.
      NewThings news = ApplyFinishedGame({mode, 0, g.chain}, record, stats);
      EXPECT_EQ(record.achieved[0][g.entry], 1);
      ASSERT_EQ(news.count, 1);
      EXPECT_EQ(news.texts[0], AchievementPages()[0][g.entry].text);
    }
  }
}

TEST_F(ProgressTest, StoredFlagsStayWhateverTheGame) {
  for (GameMode mode : {GameMode::Normal, GameMode::Hard, GameMode::Endless}) {
    SCOPED_TRACE(static_cast<int>(mode));
    record = SaveRecord();
    // fill also sets slot 10 of pages 1 and 2, which has no goal; the check below expects that
    // flag to stay as well.
    for (auto& page : record.achieved) page.fill(1);
    record.hardUnlocked = record.endlessUnlocked = 1;
    for (std::int32_t chain : {0, 300}) {
      NewThings news = ApplyFinishedGame({mode, -500, chain}, record, stats);
      EXPECT_EQ(news.count, 0);
    }
    for (const auto& page : record.achieved) {
      for (std::uint8_t flag : page) EXPECT_EQ(flag, 1);
    }
    EXPECT_EQ(record.hardUnlocked, 1);
    EXPECT_EQ(record.endlessUnlocked, 1);
  }
}

TEST_F(ProgressTest, UnlocksComeFirstInTheNews) {
  // Meets the HARD unlock and entries 3, 5 and 6 of page 0. The counted goals stay open with a
  // single game on the counters.
  NewThings news = ApplyFinishedGame({GameMode::Normal, 2000000, 150}, record, stats);
  ASSERT_EQ(news.count, 4);
  EXPECT_EQ(news.texts[0], "HARD-MODE is now open");
  EXPECT_EQ(news.texts[1], "Score 1,500,000 or more in NORMAL");
  EXPECT_EQ(news.texts[2], "Score 2,000,000 or more in NORMAL");
  EXPECT_EQ(news.texts[3], "Reach a 150 CHAIN");
}

TEST_F(ProgressTest, CountersSurviveARestartAndADamagedFileCountsAsZero) {
  Zelvora game;
  game.mode = GameMode::Normal;
  // Between the two counted scores, so each game raises the 1000000 count and leaves the 1500000
  // count at zero.
  game.score = 1200000;
  for (int i = 0; i < 3; ++i) FinishGame(game);
  ProgressStats read = LoadStats();
  EXPECT_EQ(read.gamesFinished[0], 3);
  EXPECT_EQ(read.normalGamesOver1M, 3);
  EXPECT_EQ(read.normalGamesOver1500K, 0);
  EXPECT_EQ(fs::file_size(std::string(kStatsPath)), static_cast<std::uintmax_t>(kStatsBytes));

  struct Damage {
    const char* what;
    long offset;  // byte to flip; -1: truncate to 10 bytes
  } damages[] = {{"checksum", 28}, {"counter", 10}, {"magic", 0}, {"short file", -1}};
  for (const Damage& d : damages) {
    // Writes a valid file with a count above zero before each damage, so the 0 read afterwards can
    // only mean the file was rejected.
    FinishGame(game);
    std::string path(kStatsPath);
    if (d.offset < 0) {
      fs::resize_file(path, 10);
    } else {
      // The stream closes at the end of this block, which puts the changed byte on disk before
      // LoadStats reads the file.
      std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
      f.seekg(d.offset);
      char c = 0;
      f.get(c);
      // The read moved the position on by one, and a file stream needs a seek between reading and
      // writing.
      f.seekp(d.offset);
      // XOR with a nonzero value changes the byte whatever it held.
      f.put(static_cast<char>(c ^ 0x5A));
    }
    EXPECT_EQ(LoadStats().gamesFinished[0], 0) << d.what;
    FinishGame(game);
    EXPECT_EQ(LoadStats().gamesFinished[0], 1) << d.what << ": rewritten from zero at the next game";
  }
}


}  // namespace
