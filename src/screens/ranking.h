#pragma once
// The result screen with the ten places of the mode just played.

#include "base/modes.h"
#include "engine/scene.h"
#include "game/game_frame.h"
#include "records/progress.h"

void BuildRanking(Scene& scene);
// Writes the mode's title, this game's score and the ten places; rows whose
// score equals this game's score are drawn red. Rows with a replay to watch
// turn green under the pointer and start it when clicked; rows whose replay
// failed in this run say so. RANKING is already shown.
void FillRanking(Scene& scene, GameMode mode);
// Shows and fills the ranking of a mode. Its rows start a replay only with a
// press begun half a second after the ranking first shows and after every
// mouse button was up once.
void ShowRanking(GameMode mode);
// Shows the pop-up over the ranking when anything was new; nothing otherwise.
void AnnounceNewThings(const NewThings& news);
// The end of every game (EndGame's handler): the best score and chain on the
// title for a played game, the end of a watch for a watched one, then the
// ranking of its mode and what was new.
void ShowGameResult(const GameResult& result);
