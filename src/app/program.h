#pragma once
// Program entry: start-up, the display-mode prompt, the frame loop, shut-down.

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/language.h"
#include "game/game_frame.h"
#include "screens/replay_viewer.h"

struct GameApp;

inline constexpr int kFramePeriodMs = 17;

// The whole run: 0 after a normal end; 1, with one line on stderr, when the
// kit cannot start (no display, no usable font, ...). With a replay path the
// game starts straight into watching it; 2, before any window opens, when it
// cannot be read or was played in a language this copy lacks, with one line
// on stderr that names the file and why (records/replay_file.h). With `game`
// it starts straight into that game, as the title's buttons would begin it.
// The catalogues are loaded before. `language` is --lang's code or empty.
int RunProgram(std::string_view replayPath = {}, std::string_view language = {},
               const LocaleEnvironment& locale = {}, const std::optional<GameStart>& game = std::nullopt);
// Runs a replay's game on a kit that draws nothing, as fast as it can, and
// prints what it reached beside the file's header, then the file's seed, the
// least its clock advanced per 600 frames and whether the game was fair
// (records/replay_fairness.h): 0 when mode, score, best chain and frames
// equal the header (fair or not), 1 when they differ, 2 when the file cannot
// be read or was played in a language this copy lacks (one line on stderr
// says why, as RunProgram's). The game runs in the language it was played in.
int VerifyReplay(std::string_view path);

struct StartOptions {
  // The settings choose window or full screen at start, or ask. A web page
  // starts in the page: a browser goes full screen only on the player's key.
  bool windowModeFromSettings = true;
  // --lang's code, or empty: the language if the player chose none; then the
  // locale's (none: Japanese). The catalogues are loaded before.
  std::string_view language;
  LocaleEnvironment locale;
};
// Start-up up to and including BuildGame: the language, kit set-up, settings,
// the optional display-mode prompt and the loading picture. -1 when the kit cannot start.
int StartUp(GameApp& app, StartOptions options = {});
// The display-mode prompt, one frame per kFramePeriodMs; returns when a mode
// was chosen, Escape was pressed or the window was closed.
void RunModePrompt(GameApp& app);
// One frame of the main loop; it never waits, so a browser can call it once
// per animation frame. False when the loop ends (window closed or quit
// requested); a frame that ends the loop is not presented, and a held picture
// (engine/held_picture.h) is released at once, so what waits for it still
// runs. The frame in which a game ends stops there and presents nothing, so
// the picture on screen is held; a held frame only pumps the messages and
// counts: it reads no input, runs nothing and presents nothing. The frame
// that ends the hold runs what waited, then runs as usual. F11 or Alt+Enter
// switches between window and full screen and stores the choice.
bool RunFrame(GameApp& app);
// Forgets what the window-mode keys of RunFrame remember between frames, as
// at a start in a window. StartUp calls it; so does a test world that builds
// the game without StartUp.
void ForgetModeKeys();
// RunFrame, then a wait for the rest of its kFramePeriodMs: the desktop loop's frame.
bool RunPacedFrame(GameApp& app);
// Paced frames until RunFrame ends the loop.
void RunMainLoop(GameApp& app);
// One game frame without pacing or presenting: draw, dispatch, check a watched
// stream. A game that ends in it holds its picture, and the frame stops there.
void RunGameFrame(GameApp& app);
// Watches a replay to its end (or divergence) without pacing or presenting;
// the still picture at the game's end is released at once.
WatchOutcome PlayReplayToEnd(GameApp& app, Replay replay);

// What a replay's game reached when the rules played it.
struct ReplayProof {
  WatchOutcome outcome;
  GameMode mode = GameMode::Normal;
  std::int32_t score = 0;
  std::int32_t bestChain = 0;
};
// The one judge of what a replay proves, for --verify-replay and the board's
// verifiers: on a kit already started (headless), builds the game afresh in
// the replay's language, as the game it recorded was built, and plays the
// replay to its end with PlayReplayToEnd. The caller checks first that this
// copy has texts in that language. It may be called for one replay after
// another in one process, never for two at once: the rules are one set of
// globals.
ReplayProof ProveReplay(GameApp& app, Replay replay);

// Which of a display's frames run a game frame where the display, not the
// game, sets the pace (the browser's animation frames): about one every
// kFramePeriodMs whatever the display's rate. At 60 Hz every frame runs; at
// 120 or 144 Hz about every second one; after a stall (a tab in the
// background) one frame runs, not a burst to catch up.
class DisplayFramePacer {
 public:
  // True when the display frame at nowMs runs a game frame.
  bool Take(std::int32_t nowMs);

 private:
  bool started_ = false;
  std::int32_t lastMs_ = 0;
  int dueMs_ = 0;  // the time owed to game frames, kept below two periods
};

enum class Pacing {
  SleepThenSpin,  // sleeps while more than ~2 ms remain, then spins to the deadline
  BusyWait,       // spins the whole time (kept for comparison in benchmarks)
};
// Returns once at least periodMs have passed since `startMs` (wrap-safe).
void WaitForFrameEnd(std::int32_t startMs, int periodMs, Pacing pacing = Pacing::SleepThenSpin);
