#pragma once
// Every refusal the board answers, each with its HTTP status and what it
// tells the player. A refused request changes nothing that is stored, except
// that a game's token stays issued (and counts against the rate limits).
// The answer's body is {"error": name, "message": message}; a game not
// fair adds "fair", the judge's line (records/replay_fairness.h).

#include <array>
#include <cstddef>
#include <string_view>

enum class Refusal {
  // Any request
  BadRequest,
  NoSuchRoute,
  MethodNotAllowed,
  BodyTooLarge,
  BodyWithoutLength,
  RequestTooSlow,
  StoreFailed,
  ServerFailed,
  // A new game
  BadJson,
  BadMode,
  BadPlayerKey,
  BadName,
  NameTaken,
  PlayerTooManyGames,
  AddressTooManyGames,
  // A submitted game, in the order they are checked
  NoSuchGame,
  WrongContentType,
  TokenUsed,
  TokenExpired,
  NotFormat3,
  DamagedReplay,
  OtherGameVersion,
  ModeMismatch,
  SeedSourceMismatch,
  SeedMismatch,
  DayMismatch,
  LongerThanBoardAllows,
  AlreadySubmitted,
  NotFair,
  ArrivedTooEarly,
  ArrivedTooLate,
  VerifiersBusy,
  VerifierFailed,
  UnknownLanguage,
  DoesNotPlayToEnd,
  HeaderDisagrees,
  // Reading the board
  BadQuery,
  NoSuchReplay,
  // A server started --read-only
  ReadOnlyServer,
};

struct RefusalRow {
  Refusal refusal;
  std::string_view name;  // the answer's "error"
  int status;
  std::string_view message;
};

inline constexpr std::array<RefusalRow, 39> kRefusals = {{
    {Refusal::BadRequest, "bad-request", 400, "the request is not one HTTP understands"},
    {Refusal::NoSuchRoute, "no-such-route", 404, "nothing is served at this address"},
    {Refusal::MethodNotAllowed, "method-not-allowed", 405, "this address does not take that method"},
    {Refusal::BodyTooLarge, "body-too-large", 413, "a request body may hold at most 1 MiB"},
    {Refusal::BodyWithoutLength, "body-without-length", 411, "a request body must come with its Content-Length"},
    {Refusal::RequestTooSlow, "request-too-slow", 408, "the request did not arrive in time"},
    {Refusal::StoreFailed, "store-failed", 500, "the board's database failed; nothing was kept, try again"},
    {Refusal::ServerFailed, "server-failed", 500, "the server failed on this request; nothing was kept"},
    {Refusal::BadJson, "bad-json", 400, "the body must be a JSON object"},
    {Refusal::BadMode, "bad-mode", 400, "mode must be normal, hard, endless or daily"},
    {Refusal::BadPlayerKey, "bad-player-key", 400, "player must be the player's key: 32 characters 0-9 and a-f"},
    {Refusal::BadName, "bad-name", 400,
     "a name has 1 to 16 characters: letters A-Z and a-z, digits, spaces and . _ -, not starting or ending with a space"},
    {Refusal::NameTaken, "name-taken", 409, "another player holds this name"},
    {Refusal::PlayerTooManyGames, "player-too-many-games", 429, "this player started too many games lately"},
    {Refusal::AddressTooManyGames, "address-too-many-games", 429, "too many games were started from this address lately"},
    {Refusal::NoSuchGame, "no-such-game", 404, "no game was started with this id"},
    {Refusal::WrongContentType, "wrong-content-type", 415, "a replay is sent as application/x-zelvora-replay"},
    {Refusal::TokenUsed, "token-used", 409, "this game was submitted already"},
    {Refusal::TokenExpired, "token-expired", 410, "this game's token expired"},
    {Refusal::NotFormat3, "not-format-3", 422, "not format 3: the board takes replay files of format 3 only"},
    {Refusal::DamagedReplay, "damaged-replay", 422, "the replay file is damaged or cut short"},
    {Refusal::OtherGameVersion, "other-game-version", 422, "the replay was recorded by another version of the game"},
    {Refusal::ModeMismatch, "mode-mismatch", 422, "the replay is of another mode than the game started"},
    {Refusal::SeedSourceMismatch, "seed-source-mismatch", 422,
     "the replay's seed was not handed out by a board for a game of this kind"},
    {Refusal::SeedMismatch, "seed-mismatch", 422, "the replay was played from another seed than its game's"},
    {Refusal::DayMismatch, "day-mismatch", 422, "the replay is of another day's challenge than its game's"},
    {Refusal::LongerThanBoardAllows, "longer-than-board-allows", 422, "the game is longer than its board takes"},
    {Refusal::AlreadySubmitted, "already-submitted", 409, "this replay was submitted already"},
    {Refusal::NotFair, "not-fair", 422, "the game was not played fairly; \"fair\" says why"},
    {Refusal::ArrivedTooEarly, "arrived-too-early", 422, "the game arrived sooner after its start than its own clock ran"},
    {Refusal::ArrivedTooLate, "arrived-too-late", 422, "the game arrived too long after its start"},
    {Refusal::VerifiersBusy, "verifiers-busy", 503, "the board is re-playing too many games; send it again shortly"},
    {Refusal::VerifierFailed, "verifier-failed", 500, "the re-play of this game failed on the server; send it again"},
    {Refusal::UnknownLanguage, "unknown-language", 422, "the game was played in a language the board's game lacks"},
    {Refusal::DoesNotPlayToEnd, "does-not-play-to-end", 422, "the game's rules do not play this replay to its end"},
    {Refusal::HeaderDisagrees, "header-disagrees", 422,
     "the file's mode, score, chain or frames are not what its game reached"},
    {Refusal::BadQuery, "bad-query", 400,
     "mode, period (day, week, all), limit (1-100), day (YYYY-MM-DD) or around is not understood"},
    {Refusal::NoSuchReplay, "no-such-replay", 404, "no entry has this id"},
    // 503, not 405: the address takes the method, this server does not. A
    // proxy may pass it on to a server that keeps games, and a game keeps its
    // replay and tries later as it does for any 503.
    {Refusal::ReadOnlyServer, "read-only-server", 503,
     "this server only reads the board; games are started and submitted on another"},
}};

// The table lists every refusal once, in the enum's order.
static_assert([] {
  for (std::size_t i = 0; i < kRefusals.size(); ++i) {
    if (kRefusals[i].refusal != static_cast<Refusal>(i)) return false;
  }
  return true;
}());

constexpr const RefusalRow& RowOf(Refusal refusal) { return kRefusals[static_cast<std::size_t>(refusal)]; }
