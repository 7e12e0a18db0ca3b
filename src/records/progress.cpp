/*
 * Turns one finished game into lasting progress. ApplyFinishedGame enters the ranking and the
 * bests, opens modes, raises the counters and then checks the table of goals against the game and
 * those counters, collecting a text for each unlock and each achievement earned for the first
 * time. RecordFinishedGame runs it on freshly loaded counters and the shared save record;
 * WriteProgress stores both afterwards, so it needs the same ProgressStats that RecordFinishedGame
 * filled in. The counters' file is a fixed image whose one field list serves reading and writing.
 */
#include "records/progress.h"

#include <algorithm>
#include <limits>

#include "base/language.h"
#include "records/achievements.h"
#include "records/byte_layout.h"
#include "records/safe_file.h"

namespace {

constexpr std::array<std::uint8_t, 4> kStatsMagic = {'Z', 'V', 'S', 'T'};
constexpr std::int32_t kStatsVersion = 1;

using StatsBytes = std::array<std::uint8_t, kStatsBytes>;

// What the file holds before its checksum, in file order.
struct StatsFile {
  std::array<std::uint8_t, 4> magic = kStatsMagic;
  std::int32_t version = kStatsVersion;
  ProgressStats stats;
};

// Changing the order or width of a field here changes the file's format, so kStatsVersion has to
// change with it, or older files would be read wrongly or refused by their checksum.
template <class Walk, class File>
constexpr void StatsFields(Walk& walk, File& file) {
  walk.Field(file.magic);
  walk.Field(file.version);
  walk.Field(file.stats.gamesFinished);
  walk.Field(file.stats.normalGamesOver1M);
  walk.Field(file.stats.normalGamesOver1500K);
}
// The checksum fills the file's last four bytes.
constexpr int kChecksumAt = kStatsBytes - 4;
// 4 bytes of magic, 4 of version, three counters of 4 by mode and two more of 4 make 28, which
// leaves 4 of the 32 for the checksum.
static_assert(LaidOutBytes<StatsFile>([](auto& walk, auto& file) { StatsFields(walk, file); }) == kChecksumAt);

// FNV-1a of the bytes before the checksum.
std::uint32_t Checksum(const StatsBytes& bytes) { return Fnv1a32(std::span(bytes).first(kChecksumAt)); }

// Stops at the largest int32: overflow of a signed number is undefined, and a counter that turned
// negative would no longer meet its goals.
void CountUp(std::int32_t& counter) {
  if (counter < std::numeric_limits<std::int32_t>::max()) ++counter;
}

// What a finished game must reach for each achievement of its mode's page.
enum class Measure { GamesFinished, NormalOver1M, NormalOver1500K, Score, BestChain, BestStreak, BestHitScore };

// Which finished games count toward a goal.
enum class Counts { PageMode, AnyMode };

// page and entry index both the achievement texts and the record's achieved flags, so a goal has
// to stand at the same place as its text. A goal that names no Counts takes only games of its
// page's mode.
struct Goal {
  int page, entry;
  Measure measure;
  std::int32_t atLeast;
  Counts counts = Counts::PageMode;
};

// The chain goals of the NORMAL page take a game of any mode: a NORMAL game
// throws too few pieces to reach 250 or more.
constexpr Goal kGoals[] = {
    {0, 0, Measure::GamesFinished, 10},
    {0, 1, Measure::GamesFinished, 30},
    {0, 2, Measure::NormalOver1M, 10},
    {0, 3, Measure::Score, 1500000},
    {0, 4, Measure::NormalOver1500K, 5},
    {0, 5, Measure::Score, 2000000},
    {0, 6, Measure::BestChain, 150, Counts::AnyMode},
    {0, 7, Measure::BestChain, 200, Counts::AnyMode},
    {0, 8, Measure::BestChain, 250, Counts::AnyMode},
    {0, 9, Measure::BestChain, 275, Counts::AnyMode},
    {0, 10, Measure::BestChain, 300, Counts::AnyMode},
    {1, 0, Measure::GamesFinished, 10},
    {1, 1, Measure::GamesFinished, 30},
    {1, 2, Measure::Score, 1500000},
    {1, 3, Measure::Score, 2000000},
    {1, 4, Measure::Score, 2500000},
    {1, 5, Measure::Score, 3000000},
    {1, 6, Measure::BestStreak, 15},
    {1, 7, Measure::BestStreak, 30},
    {1, 8, Measure::BestStreak, 50},
    {1, 9, Measure::BestStreak, 100},
    {2, 0, Measure::GamesFinished, 10},
    {2, 1, Measure::GamesFinished, 20},
    {2, 2, Measure::Score, 10000000},
    {2, 3, Measure::Score, 50000000},
    {2, 4, Measure::Score, 100000000},
    {2, 5, Measure::BestChain, 2000},
    {2, 6, Measure::BestHitScore, 100000},
    {2, 7, Measure::BestHitScore, 300000},
    {2, 8, Measure::BestHitScore, 500000},
    {2, 9, Measure::BestHitScore, 1000000},
};

// Three measures come from the counters, which already include this game; the others come from the
// game alone. GamesFinished reads the counter of the mode just played, not of the goal's page, so
// it suits only goals that count PageMode.
std::int32_t Value(Measure measure, const FinishedGame& game, const ProgressStats& stats) {
  switch (measure) {
    case Measure::GamesFinished: return stats.gamesFinished[static_cast<int>(game.mode)];
    case Measure::NormalOver1M: return stats.normalGamesOver1M;
    case Measure::NormalOver1500K: return stats.normalGamesOver1500K;
    case Measure::Score: return game.score;
    case Measure::BestChain: return game.bestChain;
    case Measure::BestStreak: return game.bestStreak;
    case Measure::BestHitScore: return game.bestHitScore;
  }
  return 0;
}

// Scores and chains are parallel arrays and have to move together. The loop runs from the last
// place upward so that each row is copied before it is overwritten; the lowest row drops out.
void EnterRanking(RankingBlock& block, std::int32_t score, std::int32_t chain) {
  int place = RankingPlace(block, score);
  if (place == 0) return;
  auto at = static_cast<std::size_t>(place - 1);
  for (std::size_t i = block.scores.size() - 1; i > at; --i) {
    block.scores[i] = block.scores[i - 1];
    block.chains[i] = block.chains[i - 1];
  }
  block.scores[at] = score;
  block.chains[at] = chain;
}

// A game opens at most one mode and earns at most the 31 goals, so the 34 slots are enough; the
// test keeps a longer goal table from writing past them.
void Add(NewThings& news, std::string_view text) {
  if (news.count < static_cast<int>(news.texts.size())) news.texts[news.count++] = text;
}

}  // namespace

int RankingPlace(const RankingBlock& block, std::int32_t score) {
  // Relies on scores sorted from high to low. With 900, 700, 500 held, a new 700 stops at 500 and
  // gets place 3, behind the older 700.
  auto place = std::find_if(block.scores.begin(), block.scores.end(), [&](std::int32_t s) { return s < score; });
  if (place == block.scores.end()) return 0;
  return static_cast<int>(place - block.scores.begin()) + 1;
}

ProgressStats LoadStats() {
  StatsBytes bytes{};
  if (ReadFilePrefix(kStatsPath, bytes) != kStatsBytes) return {};
  StatsFile file;
  std::uint32_t checksum = 0;
  ByteReader reader(bytes);
  StatsFields(reader, file);
  reader.Field(checksum);
  if (file.magic != kStatsMagic || file.version != kStatsVersion || checksum != Checksum(bytes)) return {};
  return file.stats;
}

bool WriteStats(const ProgressStats& stats) {
  StatsBytes bytes{};
  const StatsFile file{.stats = stats};
  ByteWriter writer(bytes);
  StatsFields(writer, file);
  writer.Field(Checksum(bytes));
  return WriteFileSafely(kStatsPath, bytes);
}

NewThings ApplyFinishedGame(const FinishedGame& game, SaveRecord& record, ProgressStats& stats) {
  NewThings news;
  // Has to come before the mode is used as an index; a game of an unknown mode changes nothing and
  // reports nothing.
  if (!IsMode(game.mode)) return news;
  const int mode = ModeIndex(game.mode);

  EnterRanking(record.ranking[mode], game.score, game.bestChain);
  record.highScore = std::max(record.highScore, game.score);
  record.highChain = std::max(record.highChain, game.bestChain);

  // Any value other than 1 counts as locked, and setting 1 makes the news appear only once.
  if (game.mode == GameMode::Normal && game.score >= 300000 && record.hardUnlocked != 1) {
    record.hardUnlocked = 1;
    Add(news, Msg("HARD-MODE is now open"));
  }
  if (game.mode == GameMode::Hard && game.score >= 500000 && record.endlessUnlocked != 1) {
    record.endlessUnlocked = 1;
    Add(news, Msg("ENDLESS-MODE is now open"));
  }
  if (game.mode == GameMode::Endless && game.score >= 10000000) CountUp(record.titleArtCounter);

  // The counters rise before the goals are checked, so the tenth finished game takes the count
  // from 9 to 10 and earns its achievement in this same call.
  CountUp(stats.gamesFinished[mode]);
  // The two counters overlap: a NORMAL game of 1600000 raises both.
  if (game.mode == GameMode::Normal && game.score >= 1000000) CountUp(stats.normalGamesOver1M);
  if (game.mode == GameMode::Normal && game.score >= 1500000) CountUp(stats.normalGamesOver1500K);

  const auto& pages = AchievementPages();
  for (const Goal& goal : kGoals) {
    // An ENDLESS game with a chain of 260 skips the NORMAL page's score goals but still earns its
    // chain goals of 150, 200 and 250.
    if (goal.counts == Counts::PageMode && goal.page != mode) continue;
    std::uint8_t& flag = record.achieved[goal.page][goal.entry];
    if (flag == 1 || Value(goal.measure, game, stats) < goal.atLeast) continue;
    flag = 1;
    Add(news, pages[goal.page][goal.entry].text);
  }
  return news;
}

NewThings RecordFinishedGame(const FinishedGame& game, ProgressStats& stats) {
  // Whatever the caller held in `stats` is replaced by the file's counters.
  stats = LoadStats();
  return ApplyFinishedGame(game, TheSaveRecord(), stats);
}

void WriteProgress(const ProgressStats& stats) {
  WriteStats(stats);
  WriteSaveRecord();
}

