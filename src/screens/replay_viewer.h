#pragma once
// Watching a recorded game.
//
// The game's own start runs with the readings played back from a file, so
// the same rules draw the same game. The viewer's own controls are read live,
// never from the stream: Space opens the pause menu (the stream waits while it
// shows; resume goes on, retry starts the playback again, abandon returns to
// the ranking) and F toggles four game frames per shown frame. A watched game
// changes nothing: its end shows the ranking of its mode and writes no file. A
// playback that asks for a reading the stream does not hold stops at once,
// shows the ranking, and its row is not offered again in this run.

#include <cstdint>

#include "base/modes.h"
#include "records/replay_file.h"

bool WatchingReplay();
// Starts watching: hides the screens, plays back the stream from its first
// reading through the game's start. `place` is the ranking row (1..10) it was
// chosen from, 0 for a file named on the command line. False (nothing
// changes) when the stream does not start like a recording.
bool WatchReplay(Replay replay, int place);
// Reads and watches a place's file when the row may be offered. A file whose
// body turns out damaged is not watched and its row is unplayable from then on.
bool WatchRankingPlace(GameMode mode, int place);
// True when a place's file has a sound header that matches its ranking row,
// and it has not failed in this run. Reads the file's header only.
bool ReplayOffered(GameMode mode, int place);
bool ReplayUnplayable(GameMode mode, int place);
// The day's replay (records/daily_results.h): offered when its header names
// the latest day the day's results hold, with that day's best score and
// chain, and it has not failed in this run; watched like a place's file.
bool DailyReplayOffered();
bool DailyReplayUnplayable();
bool WatchDailyReplay();
// Where every watch ends (to its end, diverged, or left from its pause): the
// ranking of the watched game, given its file's header. The builder sets it
// once; null shows nothing.
using WatchEndHandler = void (*)(const ReplayHeader& watched);
void SetWatchEndHandler(WatchEndHandler handler);
// The game's end while watching (the builder's end of a watched game): checks
// that the stream was used up exactly, stops the playback, and ends with the
// watch's end handler. `score` and `bestChain` are the watched game's as it ended.
void FinishWatching(std::int32_t score, std::int32_t bestChain);
// Every shown frame, held ones too: takes the files dropped on the window. On
// the title or a ranking the first one that reads as a replay is watched;
// one that does not shows a message and changes nothing. Anywhere else, and
// once a watch began, drops are let go.
void TakeDroppedFiles();
// The pause menu's retry and abandon while watching.
void RestartWatching();
void AbandonWatching();

// Once per shown frame before the game frames run: reads the viewer's Space
// and F. Returns the game frames to run this shown frame (1, or 4 fast).
int StepViewer();
// After each game frame: a diverged playback ends here.
void CheckWatching();
// "REPLAY", or "REPLAY x4" while fast, drawn over a watched game where no
// part of the HUD stands.
void DrawReplayMark();
struct MarkBox {
  int x, y, width, height;
};
MarkBox ReplayMarkBox();

// The last watched game's outcome, for --verify-replay.
struct WatchOutcome {
  bool finished = false;  // the game reached its end
  bool diverged = false;  // a reading was missing, or readings were left over
  std::uint32_t frames = 0;
  std::int32_t score = 0, bestChain = 0;  // as the watched game ended
};
WatchOutcome LastWatchOutcome();

// Tests: forgets the unplayable rows, any watch and any recording in progress.
void ResetReplays();
