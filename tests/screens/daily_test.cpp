// The day's challenge: its entry on the title, its page, its game, its
// results file and the DAILY ranking, in both languages and across midnight.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/program.h"
#include "base/game_random.h"
#include "base/game_seed.h"
#include "base/language.h"
#include "records/daily_results.h"
#include "records/progress.h"
#include "records/record_files.h"
#include "records/replay_file.h"
#include "records/save_record.h"
#include "screens/language_switch.h"
#include "screens/ranking.h"
#include "screens/replay_viewer.h"
#include "support/player_session.h"
#include "support/screens_helpers.h"
#include "support/world.h"

namespace {

using namespace screens_testing;
using player_session::Active;
using player_session::ClickWhatShows;

constexpr std::int64_t kDayStart = 1797552000;  // 2026-12-18 00:00:00 UTC
// This is kDayStart / 86400, so the two constants must change together.
constexpr std::int32_t kDay = 20805;             // 2026-12-18, days since 1970-01-01

std::vector<std::string> DailyRows() {
  std::vector<std::string> rows;
  for (int i = 0; i < kDailyDays; ++i) {
    // The day rows are scene objects named by number, after the places of the modes. With ten
    // places the first is 10 + 4 = "14", the 16th "29" and the 21st "34", the names used further
    // down.
    const SceneObject& row = FindObject(SceneOf(SceneId::Ranking), std::to_string(kRankingPlaces + 4 + i));
    if (row.visible == 1) rows.emplace_back(row.asset->content.View());
  }
  return rows;
}

std::string LabelText(std::string_view name) { return std::string(FindLabel(name).content.View()); }

// From the title: the day's entry, its page's start, and the game played to its ranking.
void PlayTheDay() {
  ClickWhatShows(SceneId::Title, "daily");
  ClickWhatShows(SceneId::Prestart, "skip");
  player_session::PlayToTheRanking();
}

using DailyTest = ScreenTest;

TEST(DailyResultsTest, EachDayKeepsItsBestAndTheLastThirtyDaysAreKept) {
  struct Case {
    const char* what;
    std::vector<DailyBest> before;  // the latest day first
    DailyBest game;
    bool best;
    std::vector<DailyBest> after;
  };
  // A day's first game is its best whatever the score, even -20. On a tie the earlier game stays,
  // so its chain of 3 is not replaced by the 9.
  const Case cases[] = {
      {"a first day", {}, {kDay, 500, 3}, true, {{kDay, 500, 3}}},
      {"a better game of the day", {{kDay, 500, 3}}, {kDay, 501, 1}, true, {{kDay, 501, 1}}},
      {"an equal game keeps the earlier", {{kDay, 500, 3}}, {kDay, 500, 9}, false, {{kDay, 500, 3}}},
      {"a worse game", {{kDay, 500, 3}}, {kDay, -20, 0}, false, {{kDay, 500, 3}}},
      {"a new day goes first", {{kDay - 3, 10, 1}}, {kDay, -20, 0}, true, {{kDay, -20, 0}, {kDay - 3, 10, 1}}},
      {"a day between two", {{kDay, 1, 1}, {kDay - 3, 2, 2}}, {kDay - 1, 3, 3}, true,
       {{kDay, 1, 1}, {kDay - 1, 3, 3}, {kDay - 3, 2, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DailyResults results;
    // Only the front of the list is filled; the places behind keep their default, empty entries,
    // and the comparison below covers those too.
    std::copy(c.before.begin(), c.before.end(), results.days.begin());
    EXPECT_EQ(EnterDailyGame(results, c.game.day, c.game.score, c.game.chain), c.best);
    DailyResults expected;
    std::copy(c.after.begin(), c.after.end(), expected.days.begin());
    EXPECT_TRUE(results == expected);
  }
  // Thirty days held: a new one pushes the oldest out; one older than all is not kept.
  DailyResults full;
  // Fills every place, from kDay at the front to kDay - 29 at the back.
  for (int i = 0; i < kDailyDays; ++i) full.days[i] = {kDay - i, i, i};
  DailyResults older = full;
  // kDay - 30 is one day older than the last place. Its score of 99 beats every score held, yet it
  // is refused, because age decides what is kept and not score.
  EXPECT_FALSE(EnterDailyGame(older, kDay - kDailyDays, 99, 9));
  EXPECT_TRUE(older == full);
  EXPECT_TRUE(EnterDailyGame(full, kDay + 1, 7, 7));
  EXPECT_EQ(full.days[0], (DailyBest{kDay + 1, 7, 7}));
  // Everything moved back one place, so the last place now holds what was last but one: kDay - 28.
  // The old kDay - 29 is gone.
  EXPECT_EQ(full.days[kDailyDays - 1].day, kDay - (kDailyDays - 2));
}

TEST(DailyResultsTest, TheFileReadsBackAndADamagedOneCountsAsNoDayPlayed) {
  // This test does not use the screen fixture, so it needs a working folder of its own before
  // anything touches kDailyPath.
  record_files::TempWorkingFolder folder;
  DailyResults results;
  results.days[0] = {kDay, 123456, 78};
  results.days[1] = {kDay - 2, -500, 0};
  ASSERT_TRUE(WriteDailyResults(results));
  const record_files::Bytes written = record_files::ReadBytes(kDailyPath);
  ASSERT_EQ(written.size(), static_cast<std::size_t>(kDailyBytes));
  EXPECT_TRUE(LoadDailyResults() == results);
  // Numbers are stored low byte first: day 20805 is 0x5145, written 45 51 00 00, and score 123456
  // is 0x1E240, written 40 E2 01 00. Changing this layout makes files already on players' disks
  // unreadable.
  const record_files::Bytes head = {'Z', 'V', 'D', 'Y', 1, 0, 0, 0, 0x45, 0x51, 0, 0, 0x40, 0xE2, 0x01, 0};
  EXPECT_EQ(record_files::Bytes(written.begin(), written.begin() + 16), head) << "magic, version, the first day and score";

  struct Spoil {
    const char* what;
    void (*spoil)(record_files::Bytes&);
  };
  const Spoil spoils[] = {
      {"a changed byte", [](record_files::Bytes& b) { b[20] ^= 1; }},
      {"cut short", [](record_files::Bytes& b) { b.resize(100); }},
      {"another version", [](record_files::Bytes& b) { b[4] = 2; }},
  };
  for (const Spoil& s : spoils) {
    // Each case starts from the good bytes, so the damage does not add up from one case to the
    // next.
    record_files::Bytes bytes = written;
    s.spoil(bytes);
    record_files::WriteBytes(kDailyPath, bytes);
    // A damaged file is dropped as a whole; no day is rescued from it.
    EXPECT_TRUE(LoadDailyResults() == DailyResults()) << s.what;
  }
  // Days out of order, with a checksum that fits, are no file the game wrote.
  DailyResults disorder;
  disorder.days[0] = {kDay - 2, 1, 1};
  disorder.days[1] = {kDay, 2, 2};
  // Writing does not check the order, so the file itself is well formed and only the order of its
  // days can make the load below come back empty.
  ASSERT_TRUE(WriteDailyResults(disorder));
  EXPECT_TRUE(LoadDailyResults() == DailyResults());
  std::filesystem::remove(kDailyPath);
  EXPECT_TRUE(LoadDailyResults() == DailyResults()) << "missing";
}

// One click from the title reaches the day's page in the language in use; its
// start begins the day's NORMAL game of the date's seed.
TEST_F(DailyTest, TheTitlesEntryOpensTheDaysPageAndItsStartBeginsTheDaysGame) {
  struct Case {
    const char* language;
    const char* entry;
    const char* page;
  };
  const Case cases[] = {
      {"ja", "デイリーチャレンジ", "data/resource/gra/back/dailyread.png"},
      {"en", "DAILY-CHALLENGE", "data/resource/gra/back/en/dailyread.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // A new game for each language puts the title back on screen, as the case before ended inside
    // a game.
    testing_world::BuildTestGame();
    ShowLanguage(c.language);
    // One hour into the day, 01:00 UTC. It is set before the entry is clicked, because the game
    // takes its date from this clock.
    fake::Get().utcSeconds = kDayStart + 3600;
    EXPECT_EQ(FindObject(SceneOf(SceneId::Title), "daily").asset->content.View(), c.entry);
    ClickWhatShows(SceneId::Title, "daily");
    EXPECT_EQ(ActiveScenes(), (std::vector<std::string>{"PRESTART", "CURSOR"}));
    EXPECT_EQ(FindObject(SceneOf(SceneId::Prestart), "infomation1").asset->content.View(), c.page);
    EXPECT_FALSE(Visible(SceneId::Prestart, "nextpage")) << "one page";
    ClickWhatShows(SceneId::Prestart, "skip");
    const Zelvora& game = Game();
    EXPECT_TRUE(Active(SceneId::Zelvora));
    EXPECT_EQ(game.mode, GameMode::Normal);
    EXPECT_EQ(game.seedSource, SeedSource::DailyDate);
    EXPECT_EQ(game.day.View(), "2026-12-18");
    // The seed comes from the date text alone, so the same day gives the same game again.
    EXPECT_EQ(game.seed, DateSeed("2026-12-18"));
  }
}

// A day's game keeps its result in the day's file and its replay as the
// day's; the save record, the counters and the NORMAL ranking stay as they were.
TEST_F(DailyTest, AFinishedDaysGameGoesToItsOwnFileAndRanking) {
  fake::Get().utcSeconds = kDayStart + 3600;
  PlayTheDay();
  ASSERT_TRUE(Active(SceneId::Ranking));
  const Zelvora& game = Game();
  // Read back from the disk, so this also shows that the finished game was saved.
  const DailyResults results = LoadDailyResults();
  EXPECT_EQ(results.days[0], (DailyBest{kDay, game.score, game.bestChain}));
  // A day of -1 marks a place that holds no game.
  EXPECT_EQ(results.days[1].day, -1);
  EXPECT_FALSE(std::filesystem::exists(kSavePath)) << "the save record was not written";
  EXPECT_EQ(LoadStats().gamesFinished[0], 0);
  EXPECT_EQ(TheSaveRecord().ranking[0].scores[0], 0);
  // The first NORMAL replay place stays empty too, although the day's game is played in NORMAL
  // mode.
  EXPECT_FALSE(std::filesystem::exists(ReplayPath(GameMode::Normal, 0)));

  EXPECT_EQ(LabelText("rank_title"), "ZELVORA(DAILY-CHALLENGE)");
  EXPECT_EQ(LabelText("this_score"), "今日 2026-12-18  SCORE:" + std::to_string(game.score) + "(CHAIN:" +
                                         std::to_string(game.bestChain) + ")");
  EXPECT_EQ(DailyRows(), (std::vector<std::string>{"2026-12-18:" + std::to_string(game.score) + "(CHAIN:" +
                                                   std::to_string(game.bestChain) + ")"}));
  EXPECT_EQ(FindObject(SceneOf(SceneId::Ranking), "14").onFrame, MarkText) << "the day just played is red";
  for (int place = 0; place < kRankingPlaces; ++place) {
    EXPECT_FALSE(Visible(SceneId::Ranking, std::to_string(place))) << "no place of a mode shows";
  }

  // The day's replay verifies, fair, and its row plays it back to this ranking.
  testing::internal::CaptureStdout();
  // VerifyReplay prints its report to standard output, hence the capture around it; 0 means the
  // replay passed.
  EXPECT_EQ(VerifyReplay(kDailyReplayPath), 0);
  const std::string printed = testing::internal::GetCapturedStdout();
  // The line breaks on both sides make this match a whole line of the report, not a part of a
  // longer one.
  EXPECT_NE(printed.find("\nfair: yes\n"), std::string::npos) << printed;
  // A freshly built game has no finished game in memory, so the replay offered below has to come
  // from the file.
  testing_world::BuildTestGame();
  // The argument is the day to mark in red; -1 matches no day, so no row is marked.
  ShowDailyRanking(-1);
  ASSERT_TRUE(DailyReplayOffered());
  testing_world::StepFrame(31);
  ClickWhatShows(SceneId::Ranking, "14");
  ASSERT_TRUE(WatchingReplay());
  // The limit ends the loop if the replay never does, and the check of finished below then fails
  // instead of the test hanging.
  for (int i = 0; i < 20000 && WatchingReplay(); ++i) testing_world::StepFrame();
  EXPECT_TRUE(LastWatchOutcome().finished);
  EXPECT_FALSE(LastWatchOutcome().diverged);
  EXPECT_TRUE(Active(SceneId::Ranking));
  EXPECT_EQ(LabelText("rank_title"), "ZELVORA(DAILY-CHALLENGE)") << "a watched day returns to its ranking";
}

// What the file held before today's game, and what the ranking shows of it.
TEST_F(DailyTest, TheDailyRankingShowsTheFileAsItIsInBothLanguages) {
  struct Case {
    const char* what;
    const char* language;
    std::function<void()> file;
    std::string today;
    std::vector<std::string> rows;
  };
  // The days must be given latest first, as a file in any other order loads as empty.
  auto write = [](std::vector<DailyBest> days) {
    DailyResults results;
    std::copy(days.begin(), days.end(), results.days.begin());
    ASSERT_TRUE(WriteDailyResults(results));
  };
  // The line for today depends on the clock's day and the rows on the file, so a file from other
  // days shows rows under a line saying today is not played. kDay - 29 is 2026-11-19, the oldest
  // day a full month ending today would hold.
  const Case cases[] = {
      {"missing", "en", [] { std::filesystem::remove(kDailyPath); }, "Today's challenge is not played yet.", {}},
      {"damaged", "ja",
       [] {
         // The length is right and only the content is wrong, so the size alone cannot give the
         // damage away.
         record_files::WriteBytes(kDailyPath, record_files::Bytes(kDailyBytes, 0x5A));
       },
       "今日のチャレンジは まだ遊んでいません。", {}},
      {"from other days", "en", [&] { write({{kDay - 1, 700, 7}, {kDay - 29, -50, 0}}); },
       "Today's challenge is not played yet.", {"2026-12-17:700(CHAIN:7)", "2026-11-19:-50(CHAIN:0)"}},
      {"today's and before", "en", [&] { write({{kDay, 900, 9}, {kDay - 1, 700, 7}}); },
       "TODAY 2026-12-18  SCORE:900(CHAIN:9)", {"2026-12-18:900(CHAIN:9)", "2026-12-17:700(CHAIN:7)"}},
      {"today's, in Japanese", "ja", [&] { write({{kDay, 900, 9}}); }, "今日 2026-12-18  SCORE:900(CHAIN:9)",
       {"2026-12-18:900(CHAIN:9)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_world::BuildTestGame();
    ShowLanguage(c.language);
    fake::Get().utcSeconds = kDayStart + 60;
    // The folder has to exist before a case writes its file straight into it.
    std::filesystem::create_directories("data/save");
    // Runs before the ranking is opened, which shows the file as it stands at that moment.
    c.file();
    ShowDailyRanking(-1);
    EXPECT_EQ(LabelText("this_score"), c.today);
    EXPECT_EQ(DailyRows(), c.rows);
  }
  // Thirty days show in two columns.
  std::vector<DailyBest> month;
  for (int i = 0; i < kDailyDays; ++i) month.push_back({kDay - i, i, i});
  write(month);
  // kDay - 20 stands at index 20, so its row is object 14 + 20 = 34. The clock still stands at the
  // time the last case set.
  ShowDailyRanking(kDay - 20);
  EXPECT_EQ(DailyRows().size(), static_cast<std::size_t>(kDailyDays));
  const Scene& ranking = SceneOf(SceneId::Ranking);
  EXPECT_EQ(FindObject(const_cast<Scene&>(ranking), "34").onFrame, MarkText) << "the 21st row, the marked day";
  // Fifteen rows fill the first column, so index 15, object 14 + 15 = 29, is the first of the
  // second.
  EXPECT_FLOAT_EQ(FindObject(const_cast<Scene&>(ranking), "29").x, 430.0f) << "the 16th row heads the second column";
}

// A game begun before midnight UTC counts for the day it began, however late
// it ends; a damaged file is replaced by one that holds it.
TEST_F(DailyTest, AGameBegunBeforeMidnightCountsForItsDay) {
  std::filesystem::create_directories("data/save");
  // Fifty bytes that are no results file. They count as no day played and must not keep the
  // finished game from being saved.
  record_files::WriteBytes(kDailyPath, record_files::Bytes(50, 0x11));
  fake::Get().utcSeconds = kDayStart - 10;  // 2026-12-17 23:59:50
  ClickWhatShows(SceneId::Title, "daily");
  ClickWhatShows(SceneId::Prestart, "skip");
  // Moved only after the start was clicked, since the game's day is fixed when it begins. Moving
  // it earlier would make this a game of the 18th.
  fake::Get().utcSeconds = kDayStart + 110;  // the game ends on the 18th
  player_session::PlayToTheRanking();
  ASSERT_TRUE(Active(SceneId::Ranking));
  const DailyResults results = LoadDailyResults();
  EXPECT_EQ(results.days[0].day, kDay - 1);
  EXPECT_EQ(results.days[0].score, Game().score);
  // This line follows the clock, now on the 18th, while the red row below is the day just played,
  // the 17th. The two differ only when a game runs past midnight.
  EXPECT_EQ(LabelText("this_score"), "今日のチャレンジは まだ遊んでいません。") << "the 18th is not played";
  EXPECT_EQ(FindObject(SceneOf(SceneId::Ranking), "14").onFrame, MarkText);
  Replay replay;
  ASSERT_TRUE(ReadReplayFile(kDailyReplayPath, replay));
  EXPECT_EQ(replay.header.day, "2026-12-17");
  // The replay has to carry the seed of the day the game began, or playing it back would deal a
  // different game.
  EXPECT_EQ(replay.header.seed, DateSeed("2026-12-17"));

  // The next game begins on the 18th: a day of its own, above the 17th.
  ClickWhatShows(SceneId::Ranking, "backtotitle");
  // The clock still stands 110 seconds past midnight, so this game belongs to the 18th without
  // being set again.
  PlayTheDay();
  const DailyResults two = LoadDailyResults();
  EXPECT_EQ(two.days[0].day, kDay);
  EXPECT_EQ(two.days[1].day, kDay - 1);
  // Both games write to the same path, so the replay of the 17th is replaced while its result
  // stays in the list.
  ASSERT_TRUE(ReadReplayFile(kDailyReplayPath, replay));
  EXPECT_EQ(replay.header.day, "2026-12-18") << "the day's replay is the latest day's";
}

}  // namespace
