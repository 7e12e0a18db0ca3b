#pragma once
// Games on the world board: the board's seed asked for at START, the replay
// handed in at the game's end, and what the board answered, for the ranking.
//
// Nothing here waits for the network: requests go out through the kit
// (KitHttpSend) and WorldBoardFrame, once a frame, takes what came back. With
// no board in use nothing is ever sent and every start begins at once.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/game_seed.h"
#include "base/modes.h"
#include "state/zelvora.h"

// The board in use: an address as records/world_player.h's BoardAddressFrom
// gives it, or empty for none. Forgets whatever was waiting.
void UseWorldBoard(std::string_view address);
const std::string& WorldBoardAddress();
// Uses `address` as the board once it answers GET /api/health with
// {"ok": true}; until then, and when it never does, nothing changes. The
// browser's page asks its own address this way.
void ProbeWorldBoard(std::string_view address);

// How long START waits for the board's seed before the game plays its own.
inline constexpr std::int32_t kSeedWaitMs = 3000;
// How long the board may take to answer a handed-in game (it re-plays it).
inline constexpr int kHandInTimeoutMs = 30000;

// Asks the board in use for a game of `mode` (the day's challenge when
// `daily`); TakeBoardSeed tells what came of it. A question still waiting is
// forgotten first.
void AskBoardSeed(GameMode mode, bool daily);
enum class SeedAnswer {
  None,       // nothing asked, or the answer was taken
  Waiting,    // no answer yet, and kSeedWaitMs have not passed
  Given,      // the board's seed: the game is played from it and handed in at its end
  PlayAlone,  // none came in time, or the board refused: the game plays its own seed (TheWorldStanding says why)
};
struct BoardSeed {
  std::uint64_t seed = 0;
  SeedSource source = SeedSource::Board;  // DailyBoard for the day's challenge
  std::string day;                        // the day's challenge's day as the board counts it; may be empty
};
// Given and PlayAlone are told once; Given fills `seed`.
SeedAnswer TakeBoardSeed(BoardSeed& seed);
// Forgets the question (its screen was left); a seed that comes later is thrown away.
void ForgetBoardSeed();

// Called with the replay file of every played game at its end: a game begun
// from the seed TakeBoardSeed gave is handed in (POST to the board), others are not.
void HandInToBoard(const Zelvora& game, std::span<const std::uint8_t> file);

// Once a frame: takes the board's answers that came, and gives up waiting for
// a seed once kSeedWaitMs have passed.
void WorldBoardFrame();

// What the board made of the last game played on it, or why it could not.
enum class WorldState {
  None,         // no game on the board yet, or it is being played
  Sending,      // handed in, no answer yet
  Placed,       // on the board: place and placeToday hold it
  Unreachable,  // the board did not answer; the game is kept on this machine
  Refused,      // the board answered with a refusal: reason holds its words
};
struct WorldStanding {
  WorldState state = WorldState::None;
  std::int64_t place = 0;       // the answer's place
  std::int64_t placeToday = 0;  // on today's board (a daily: its day's); 0 when the answer named none
  std::string reason;  // the board's words, the network's, or a msgid of ours (Tr shows either)
  int changes = 0;  // grows with every change, so a screen can tell a new answer
};
const WorldStanding& TheWorldStanding();
