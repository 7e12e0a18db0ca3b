#include "app/program.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/build_game.h"
#include "assets/manifest.h"
#include "base/data_paths.h"
#include "base/language.h"
#include "base/version.h"
#include "engine/held_picture.h"
#include "game/world_board.h"
#include "kit/kit.h"
#include "records/replay_fairness.h"
#include "screens/config_screen.h"
#include "screens/prestart.h"
#include "screens/replay_viewer.h"
#include "settings/config.h"
#include "settings/language_choice.h"
#include "state/game_app.h"

namespace {

// What the window-mode keys remember between frames; StartUp sets it afresh.
struct ModeKeys {
  std::uint8_t windowed = 1;  // the mode in force: 1 window, 0 full screen
  bool latched = false;       // F11 or Alt+Enter is held after it switched the mode
  bool altSeen = false;       // the last frame read an Alt key down
  bool escapeTyped = false;   // Escape went down while text was typed, and is still held
};
ModeKeys modeKeys;

// Says on stdout (the page's console in the browser) what the world board
// made of the last game handed in, once per answer: the ranking shows it too,
// and a player or a test watching the terminal learns it without a picture.
void SayWorldStanding() {
  static int told = 0;
  const WorldStanding& standing = TheWorldStanding();
  if (standing.changes == told) return;
  told = standing.changes;
  switch (standing.state) {
    case WorldState::Placed:
      std::printf("zelvora: on the world board: place %lld, %lld today\n", static_cast<long long>(standing.place),
                  static_cast<long long>(standing.placeToday));
      break;
    case WorldState::Unreachable:
      std::printf("zelvora: the world board cannot be reached (%s); the game is kept here\n", standing.reason.c_str());
      break;
    case WorldState::Refused:
      std::printf("zelvora: the world board refused the game: %s\n", standing.reason.c_str());
      break;
    case WorldState::None:
    case WorldState::Sending:
      return;
  }
  std::fflush(stdout);
}

// Before BuildGame: font size 16 and the system pointer shown.
constexpr int kStartFontSize = 16;

// A mode change resets these kit settings; the caller passes the ones in force.
void RestoreDrawSettings(int fontSize, int showCursor) {
  KitSetDrawTarget();
  KitSetFontSize(fontSize);
  KitShowCursor(showCursor);
}

void ChooseFullScreen() {
  KitChangeWindowMode(0);
  modeKeys.windowed = 0;
  RestoreDrawSettings(kStartFontSize, 1);
}

// F11 or Alt+Enter switches between window and full screen once per press and
// stores the new mode for the next start. Alt counts for one frame more, so a
// quick chord whose Alt is read in one frame and Enter in the next still
// switches. Once the game is built the font size in force is the settings'
// and the system pointer is hidden (FollowCursor shows it again over the bars).
void HandleModeKeys() {
  bool alt = KitKeyDown(kKeyLeftAlt) == 1 || KitKeyDown(kKeyRightAlt) == 1;
  bool altLately = alt || modeKeys.altSeen;
  modeKeys.altSeen = alt;
  bool pressed = KitKeyDown(kKeyF11) == 1 || (altLately && KitKeyDown(kKeyEnter) == 1);
  if (!pressed) {
    modeKeys.latched = false;
    return;
  }
  if (modeKeys.latched) return;
  modeKeys.latched = true;
  std::uint8_t windowed = modeKeys.windowed == 1 ? 0 : 1;
  if (KitChangeWindowMode(windowed) != 0) return;
  modeKeys.windowed = windowed;
  RestoreDrawSettings(TheConfig().fontSize, 0);
  StoreWindowed(windowed);
  WindowModeSwitched(windowed);
}

struct PromptItem {
  std::string_view msgid;
  int y;
};
// Translators: the question at start whether to play in a window or full screen.
constexpr PromptItem kWindowItem = {Msg("WINDOW_MODE"), 200};
constexpr PromptItem kFullScreenItem = {Msg("FULLSCREEN_MODE"), 230};

bool InItem(const PromptItem& item, int width, int mx, int my) {
  return 100 <= mx && mx <= 100 + width && item.y <= my && my <= item.y + 20;
}

}  // namespace

void ForgetModeKeys() { modeKeys = ModeKeys{}; }

void RunModePrompt(GameApp& app) {
  Config& config = TheConfig();
  bool latched = false;  // the left button is held since the last press
  while (app.quitRequested == 0 && KitPumpMessages() == 0) {
    std::int32_t start = KitNowMs();
    if (KitKeyDown(kKeyEscape)) app.quitRequested = 1;
    KitClearScreen();
    int windowWidth = KitTextWidth(Tr(kWindowItem.msgid));
    int fullWidth = KitTextWidth(Tr(kFullScreenItem.msgid));
    int mx = 0, my = 0;
    KitMousePosition(mx, my);
    bool overWindow = InItem(kWindowItem, windowWidth, mx, my);
    bool overFull = InItem(kFullScreenItem, fullWidth, mx, my);
    KitColour red = KitColor(255, 0, 0), white = KitColor(255, 255, 255);
    KitDrawText(100, kWindowItem.y, Tr(kWindowItem.msgid), overWindow ? red : white, 0);
    KitDrawText(100, kFullScreenItem.y, Tr(kFullScreenItem.msgid), overFull ? red : white, 0);

    bool leftDown = (KitMouseButtons() & kMouseLeft) != 0;
    bool chosen = false;
    if (!latched && leftDown) {
      latched = true;
      if (overWindow) {
        config.windowed = 1;
        chosen = true;
      } else if (overFull) {
        ChooseFullScreen();
        config.windowed = 0;
        chosen = true;
      }
    } else if (latched && !leftDown) {
      latched = false;
    }
    KitFlip();
    if (chosen) return;
    // Paced like the main loop: waiting for an answer must not keep a core busy.
    WaitForFrameEnd(start, kFramePeriodMs);
  }
}

int StartUp(GameApp& app, StartOptions options) {
  UseLanguage(DecideLanguage(LoadLanguageChoice(), options.language, options.locale));
  if (!options.language.empty() && !HasLanguage(options.language)) {
    std::fprintf(stderr, "zelvora: no texts in language '%.*s' here; playing in '%.*s'\n",
                 static_cast<int>(options.language.size()), options.language.data(),
                 static_cast<int>(LanguageInUse().size()), LanguageInUse().data());
  }
  // Translators: the window's title; %s is the version, as 1.00.
  KitSetWindowTitle(TrText("ZELVORA_v%s", kTitleVersion).View());
  KitSetIcon(ReadOnlyPath(kIconPicture));
  KitSetScreenMode(800, 600);
  KitChangeWindowMode(1);
  ForgetModeKeys();
  KitAllowWindowResize(1);
  // The pictures and sounds decode on the other cores while the window opens.
  KitPrefetchImage(ReadOnlyPath(kLoadingPicture));
  PrefetchAssetManifest();
  if (KitStart() == -1) return -1;

  ApplyConfig();
  RestoreDrawSettings(kStartFontSize, 1);
  Config& config = TheConfig();
  if (options.windowModeFromSettings && config.showModePrompt == 1) {
    RunModePrompt(app);
  } else if (options.windowModeFromSettings && config.windowed == 0) {
    ChooseFullScreen();
  }

  KitClearScreen();
  KitShowImageFile(0, 500, ReadOnlyPath(kLoadingPicture), 0);
  KitFlip();

  BuildGame(app);
  return 0;
}

void WaitForFrameEnd(std::int32_t startMs, int periodMs, Pacing pacing) {
  for (;;) {
    std::int32_t remaining = periodMs - KitElapsedMs(startMs, KitNowMs());
    if (remaining <= 0) return;
    // Sleeping is coarse by a millisecond or so; the last stretch is spun.
    if (pacing == Pacing::SleepThenSpin && remaining > 2) KitWait(remaining - 2);
  }
}

bool DisplayFramePacer::Take(std::int32_t nowMs) {
  if (!started_) {
    started_ = true;
    lastMs_ = nowMs;
    return true;
  }
  dueMs_ = std::min(dueMs_ + KitElapsedMs(lastMs_, nowMs), 2 * kFramePeriodMs);
  lastMs_ = nowMs;
  // A 60 Hz display's 16.7 ms frames count as full ones.
  constexpr int kEarlyMs = 1;
  if (dueMs_ < kFramePeriodMs - kEarlyMs) return false;
  dueMs_ = std::max(dueMs_ - kFramePeriodMs, 0);
  return true;
}

void RunGameFrame(GameApp& app) {
  DrawScenes(app.sceneStack);
  DrawReplayMark();
  DispatchInput(app.sceneStack);
  // A game that ended in this frame holds its picture: nothing more runs.
  if (PictureHeld()) return;
  CheckWatching();
}

bool RunFrame(GameApp& app) {
  if (KitPumpMessages() != 0) {
    ReleaseHeldPicture();
    return false;
  }
  TakeDroppedFiles();
  // A held frame reads nothing, so its presses reach the first frame after it,
  // and presents nothing, so the held picture stays on screen.
  if (PictureHeld()) {
    CountHeldFrame();
    if (PictureHeld()) return true;
  }
  WorldBoardFrame();
  SayWorldStanding();
  StartWhenTheBoardAnswers();
  // Escape ends the game, except while the player types a name: there it
  // cancels the typing, and the same press does not go on to end the game.
  if (KitKeyDown(kKeyEscape) == 0) {
    modeKeys.escapeTyped = false;
  } else if (KitTextInputOn() == 1) {
    modeKeys.escapeTyped = true;
  } else if (!modeKeys.escapeTyped) {
    app.quitRequested = 1;
  }
  HandleModeKeys();
  // Drawing advances animations the rules can see, so a fast replay draws every game frame.
  int gameFrames = StepViewer();
  for (int i = 0; i < gameFrames && !PictureHeld(); ++i) {
    KitClearScreen();
    RunGameFrame(app);
  }
  if (app.quitRequested == 1) {
    ReleaseHeldPicture();
    return false;
  }
  // The frame that began a hold presents nothing either: the picture on screen
  // is the one held. The game's end may have put its last picture there
  // itself, which a second flip would replace with an undrawn buffer.
  if (PictureHeld()) return true;
  KitFlip();
  return true;
}

bool RunPacedFrame(GameApp& app) {
  std::int32_t start = KitNowMs();
  if (!RunFrame(app)) return false;
  WaitForFrameEnd(start, kFramePeriodMs);
  return true;
}

void RunMainLoop(GameApp& app) {
  while (RunPacedFrame(app)) {
  }
}

namespace {

// Reads a replay named on the command line, before any window or kit starts,
// and checks that this copy has texts for its language (the catalogues are
// loaded). When it cannot `verb` (watch, verify) the file, says why on one
// line of stderr: "zelvora: cannot watch PATH: no such file".
bool ReadReplayToRun(std::string_view verb, std::string_view path, Replay& replay) {
  ReplayRefusal refusal = ReadReplay(path, replay);
  if (refusal == ReplayRefusal::None && !HasLanguage(replay.header.language)) refusal = ReplayRefusal::Language;
  if (refusal == ReplayRefusal::None) return true;
  const std::string_view words = RefusalWords(refusal);
  std::fprintf(stderr, "zelvora: cannot %.*s %.*s: %.*s", static_cast<int>(verb.size()), verb.data(),
               static_cast<int>(path.size()), path.data(), static_cast<int>(words.size()), words.data());
  if (refusal == ReplayRefusal::Language) std::fprintf(stderr, " ('%s')", replay.header.language.c_str());
  std::fputc('\n', stderr);
  return false;
}

}  // namespace

int RunProgram(std::string_view replayPath, std::string_view language, const LocaleEnvironment& locale,
               const std::optional<GameStart>& game) {
  Replay replay;
  if (!replayPath.empty() && !ReadReplayToRun("watch", replayPath, replay)) return 2;
  GameApp& app = App();
  if (StartUp(app, {.language = language, .locale = locale}) == -1) {
    std::fprintf(stderr, "zelvora: cannot start: %.*s\n", static_cast<int>(KitStartError().size()),
                 KitStartError().data());
    return 1;
  }
  if (!replayPath.empty()) WatchReplay(std::move(replay), 0);
  if (game.has_value() && replayPath.empty()) {
    HideScene(SceneOf(SceneId::Title));
    StartGame(*game);
  }
  RunMainLoop(app);
  KitShutdown();
  return 0;
}

WatchOutcome PlayReplayToEnd(GameApp& app, Replay replay) {
  if (!WatchReplay(std::move(replay), 0)) return {false, true, 0};
  while (WatchingReplay()) {
    KitClearScreen();
    RunGameFrame(app);
    // Nothing is shown, so the game's end goes on in the frame that ended it,
    // and the watch is over when the loop asks.
    ReleaseHeldPicture();
  }
  return LastWatchOutcome();
}

int VerifyReplay(std::string_view path) {
  Replay replay;
  if (!ReadReplayToRun("verify", path, replay)) return 2;
  if (KitStartHeadless() == -1) {
    std::fprintf(stderr, "zelvora: cannot start: %.*s\n", static_cast<int>(KitStartError().size()),
                 KitStartError().data());
    return 2;
  }
  const ReplayHeader header = replay.header;
  const Fairness fairness = JudgeFairness(replay);
  const ReplayProof proof = ProveReplay(App(), std::move(replay));
  const WatchOutcome& outcome = proof.outcome;
  const std::string_view mode = NamesOf(header.mode).name;
  const int modeLength = static_cast<int>(mode.size());
  std::printf("mode %.*s score %d chain %d frames %u%s\n", modeLength, mode.data(), proof.score, proof.bestChain,
              outcome.frames, outcome.finished && !outcome.diverged ? "" : " (diverged)");
  std::printf("file mode %.*s score %d chain %d frames %u\n", modeLength, mode.data(), header.score,
              header.bestChain, header.frames);
  std::printf("%s\n", SeedLine(header).c_str());
  std::printf("clock at least %lld ms per %u frames\n", static_cast<long long>(LeastPerWindowMs(fairness.clock)),
              kClockWindowFrames);
  std::printf("%s\n", FairnessLine(fairness).c_str());
  KitShutdown();
  bool same = outcome.finished && !outcome.diverged && proof.mode == header.mode && proof.score == header.score &&
              proof.bestChain == header.bestChain && outcome.frames == header.frames;
  return same ? 0 : 1;
}

ReplayProof ProveReplay(GameApp& app, Replay replay) {
  // Built in the replay's language, as the game it recorded was.
  UseLanguage(replay.header.language);
  ApplyConfig();
  RestoreDrawSettings(kStartFontSize, 1);
  BuildGame(app);
  ReplayProof proof;
  proof.outcome = PlayReplayToEnd(app, std::move(replay));
  const Zelvora& game = Game();
  proof.mode = game.mode;
  proof.score = game.score;
  proof.bestChain = game.bestChain;
  return proof;
}
