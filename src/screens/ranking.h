#pragma once
// The result screen with the ten places of a mode, or the DAILY ranking: the
// day's challenge's best of today and of each of the last days played.
//
// The ranking and the replay viewer know nothing of each other: the builder
// hands the ranking the viewer's functions (SetRankingReplays) and the viewer
// ReturnToRanking.

#include <cstdint>

#include "base/modes.h"
#include "engine/scene.h"
#include "game/game_frame.h"
#include "records/progress.h"
#include "records/replay_file.h"

// A game's result as the ranking shows it: the line under the title, and the
// rows of the same score drawn red.
struct RankedGame {
  std::int32_t score = 0;
  std::int32_t bestChain = 0;
};

// What the ranking asks about the replay of a place (1..10) of a mode. The
// builder sets them once; while one is unset, no row offers a replay.
struct RankingReplays {
  bool (*offered)(GameMode mode, int place) = nullptr;     // the row turns green and answers a click
  bool (*unplayable)(GameMode mode, int place) = nullptr;  // the row says REPLAY ERROR
  bool (*watch)(GameMode mode, int place) = nullptr;       // starts watching; false when it could not
  // The same for the day's replay, the DAILY ranking's row of the latest day.
  bool (*dailyOffered)() = nullptr;
  bool (*dailyUnplayable)() = nullptr;
  bool (*watchDaily)() = nullptr;
};
void SetRankingReplays(RankingReplays replays);

void BuildRanking(Scene& scene);
// Writes the mode's title, the game's score and the ten places; rows whose
// score equals the game's are drawn red. Rows with a replay to watch turn
// green under the pointer and start it when clicked; rows whose replay failed
// in this run say so. RANKING is already shown. The mode's ranking keeps
// `game` for ReturnToRanking.
void FillRanking(Scene& scene, GameMode mode, RankedGame game);
// Shows and fills the ranking of a mode. Its rows start a replay only with a
// press made on purpose: every mouse button up, without a break, for the
// half second before it, all of it while the ranking showed.
void ShowRanking(GameMode mode, RankedGame game);
// The end of a watch: shows the ranking of the watched game's mode as it
// last showed in this run, whatever the watch did; a mode whose ranking has
// not shown yet shows the watched game's own result (its file's). A watched
// day's challenge returns to the DAILY ranking.
void ReturnToRanking(const ReplayHeader& watched);
// Shows and fills the DAILY ranking from the day's results file: today's best
// (today: the UTC day now, by the kit's wall clock) under the title, then
// each day held, the latest first, in two columns; the row of `markedDay`
// (days since 1970-01-01; -1 for none) is drawn red, and the latest day's row
// offers the day's replay.
void ShowDailyRanking(std::int32_t markedDay);
// Shows the pop-up over the ranking when anything was new; nothing otherwise.
void AnnounceNewThings(const NewThings& news);
// The end of a played game: its best score and chain on the title, then the
// ranking of its mode with its result, and what was new; for a day's
// challenge, the DAILY ranking with its day marked.
void ShowGameResult(const GameResult& result);
