#pragma once
// The board's handlers: each takes a request and the board's context and
// returns its answer. What each checks, and in which order, is written beside
// it in handlers.cpp; every refusal is a row of refusals.h.

#include <cstdint>
#include <vector>

#include "board/answer_cache.h"
#include "board/board_store.h"
#include "board/exchange.h"
#include "board/verifier.h"

// How long after a game's own clock time its replay may still arrive.
// Real games came 2.0-2.3 s after it (the last picture's two seconds, the
// token's and the upload's round trips), on the desktop and in the browser,
// on a CPU three times slower too; the margin is the game's own wait for
// the board's answer (30 s), so a slow line still fits and a slowed clock
// gains a player at most 30 s. --late-margin-ms overrides it.
inline constexpr std::int64_t kLateMarginMs = 30'000;
// A player's clock may run a little faster than the server's: a game may
// arrive this fraction of its clock time sooner than its clock ran (one part
// in a thousand, ten times a plain quartz clock's error).
inline constexpr std::int64_t kClockRateToleranceDivisor = 1000;
// The longest request body taken: a replay is a few KB.
inline constexpr std::size_t kMaxBodyBytes = 1u << 20;
// Retry-After, in seconds, of a refusal for busy verifiers and of rate limits.
inline constexpr int kBusyRetrySeconds = 5;
inline constexpr int kRateRetrySeconds = 60;

struct BoardSettings {
  std::int64_t lateMarginMs = kLateMarginMs;
  IssueLimits limits;
};

// What every handler works with. The board keeps no state of its own between
// requests: the store is its memory; the daily secret is the store's, read once.
struct BoardContext {
  BoardStore& store;
  Verifier& verifier;
  BoardSettings settings;
  std::vector<std::uint8_t> dailySecret;
  // Reads only (a server on a database replica): every POST is refused (ReadOnlyServer).
  bool readOnly = false;
  // Board answers kept a moment; none when null.
  AnswerCache* answers = nullptr;
};

// POST /api/games {"mode", "player", "name"}: a game's single-use token.
Answer IssueGameHandler(const BoardRequest& request, BoardContext& context);
// POST /api/games/{id}, the replay file as the body: the entry's place.
Answer SubmitGameHandler(const BoardRequest& request, BoardContext& context);
// GET /api/board?mode=&period=&day=&limit=&around=
Answer BoardHandler(const BoardRequest& request, BoardContext& context);
// GET /api/replays/{id}.zrp
Answer ReplayHandler(const BoardRequest& request, BoardContext& context);
// GET /api/daily: today's challenge.
Answer DailyHandler(const BoardRequest& request, BoardContext& context);
// GET /api/health: the store answers.
Answer HealthHandler(const BoardRequest& request, BoardContext& context);
// GET /board: the page's folder, /board/.
Answer BoardPageHandler(const BoardRequest& request, BoardContext& context);
