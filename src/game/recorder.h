#pragma once
// Recording every game a player plays, for its replay files.
//
// The game's start begins a recording of what its rules read (see
// engine/readings.h) unless a watched replay is already playing its readings
// back; the end of a finished game hands the stream to StoreFinishedGame;
// leaving a game through the pause menu throws the recording away.

#include <cstdint>
#include <vector>

#include "state/zelvora.h"

// Called by StartGame before the rules read anything.
void BeginGameReadings();
// True while the game's readings come from a replay being watched: such a
// game changes nothing when it ends.
bool GameIsWatched();
// Throws away the recording of a game that did not finish.
void DiscardRecording();
// Called at the end of a finished, recorded game once the save record holds
// its ranking: writes its replay files. `place` is the ranking place it
// entered (1..10), 0 when none. Does nothing for a game that was not recorded.
// Both return the replay file written (empty when none was recorded whole),
// for the world board (game/world_board.h).
std::vector<std::uint8_t> StoreFinishedGame(const Zelvora& game, int place);
// Called instead at the end of a finished day's challenge that was played:
// enters it into the day's results and writes them; when it is the best of
// its day and that day the latest held, its replay becomes the day's replay.
std::vector<std::uint8_t> StoreDailyGame(const Zelvora& game);
