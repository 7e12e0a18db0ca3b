#pragma once
// Recording every game, and watching a recorded one.
//
// Recording: a game's start begins a recording of what its rules read (see
// engine/readings.h); its end hands the stream to StoreFinishedGame, and
// leaving a game through the pause menu throws the recording away.
//
// Watching: the same start-game path runs with the readings played back from
// a file, so the same rules draw the same game. The viewer's own controls are
// read live, never from the stream: Space opens the pause menu (the stream
// waits while it shows; resume goes on, retry starts the playback again,
// abandon returns to the ranking) and F toggles four game frames per shown
// frame. A watched game changes nothing: its end shows the ranking of its mode
// and writes no file. A playback that asks for a reading the stream does not
// hold stops at once, shows the ranking, and its row is not offered again in
// this run.

#include <cstdint>
#include <string_view>

#include "game/zelvora.h"
#include "records/replay_file.h"

// --- Recording ---------------------------------------------------------------
// Called by the game's start before the rules read anything: starts a
// recording, or, while a playback is starting, leaves the readings to it.
void BeginGameReadings();
// Stops the recording of a game that did not finish.
void DropRecording();
// Called by a finished, recorded game's end once the save record holds its
// ranking: writes its replay files. `place` is the ranking place it entered
// (1..10), 0 when none.
void StoreFinishedGame(const Zelvora& game, int place);

// --- Watching ----------------------------------------------------------------
bool WatchingReplay();
// Starts watching: hides the screens, plays back the stream from its first
// reading through the game's start. `place` is the ranking row (1..10) it was
// chosen from, 0 for a file named on the command line. False (nothing
// changes) when the stream does not start like a recording.
bool WatchReplay(Replay replay, int place);
// Reads and watches a place's file when the row may be offered.
bool WatchRankingPlace(GameMode mode, int place);
// True when a place's file is readable and matches its ranking row, and it
// has not diverged in this run.
bool ReplayOffered(GameMode mode, int place);
bool ReplayUnplayable(GameMode mode, int place);
// The game's end while watching: checks that the stream was used up exactly,
// stops the playback. The caller shows the ranking.
void FinishWatching();
// The pause menu's retry and abandon while watching.
void RestartWatching();
void AbandonWatching();

// Once per shown frame before the game frames run: reads the viewer's Space
// and F. Returns the game frames to run this shown frame (1, or 4 fast).
int StepViewer();
// After each game frame: a diverged playback ends here.
void CheckWatching();
void DrawReplayMark();

// The last watched game's outcome, for --verify-replay.
struct WatchOutcome {
  bool finished = false;  // the game reached its end
  bool diverged = false;  // a reading was missing, or readings were left over
  std::uint32_t frames = 0;
};
WatchOutcome LastWatchOutcome();

// Tests: forgets the unplayable rows and any watch in progress.
void ResetReplays();
