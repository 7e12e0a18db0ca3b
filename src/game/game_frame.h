#pragma once
// A game from its start to its end: the start, one step per frame, and the
// hand-over to the screens above at its end.

#include <cstdint>

#include "base/game_seed.h"
#include "base/modes.h"
#include "base/text.h"
#include "engine/scene.h"
#include "records/progress.h"

// What a game is begun from: its mode and its seed, with where the seed came
// from and, for a day's challenge, its day.
struct GameStart {
  GameMode mode = GameMode::Normal;
  std::uint64_t seed = 0;
  SeedSource seedSource = SeedSource::Drawn;
  Text day = {};
};

// Begins a game and shows the game's scenes. The caller hides the screen it
// was called from. A game of the mode alone takes a seed the kit draws.
void StartGame(const GameStart& start);
void StartGame(GameMode mode);

// The ZELVORA scene: the field's objects (BuildField) with the frame and
// click callbacks of a running game (GameFrame, and aiming.h's two buttons).
void BuildGameField(Scene& scene);
// ZELVORA's frame callback.
void GameFrame(Scene& scene);
// Puts the field's pieces, markers, fever background, hearts and popups in
// line with the game record. Showing the game's scenes makes every object
// visible; the game's start calls this so its first picture shows no stale
// pieces or markers from the previous game.
void ShowFieldState();
// Runs in the frame the game ends: the result goes into the save record in
// memory at once, then the last picture is held still for two seconds (118
// frames, engine/held_picture.h). When the hold ends, the game's scenes are
// hidden, both progress files and the replay are written together (not for a
// watched game) and the end handler is called. A day's challenge touches
// neither the save record nor the rankings of the modes: its result and
// replay go to the day's results (records/daily_results.h).
void EndGame();
// Stops the game's music and hides the game's scenes; EFFECT stays so running
// strips finish. The game record is left for the next start to reset.
void LeaveGameScenes();

// What the end of a game hands to the screens above it.
struct GameResult {
  GameMode mode = GameMode::Normal;
  bool watched = false;  // a replay was watched: nothing was recorded or written
  NewThings news;        // what a played game reached for the first time
  std::int32_t score = 0, bestChain = 0;  // as the game ended
  std::int32_t day = -1;  // a day's challenge: its day (days since 1970-01-01); -1 for any other game
};
using GameEndHandler = void (*)(const GameResult& result);
// The builder sets it once; EndGame calls it last. Null: nothing is shown.
void SetGameEndHandler(GameEndHandler handler);
