/*
 * Shows the pages read before a game and starts the game from them. Opening the pages sets the
 * start button's callback, which builds a GameStart and hands it to StartFromPages. With no board
 * address the game begins there; otherwise the start is parked in waitingStart until the per-frame
 * poll finds an answer. Opening the pages from the title, or the daily page again, drops a parked
 * start, so an answer to an earlier choice begins nothing.
 */
#include "screens/prestart.h"

#include <array>

#include "assets/asset.h"
#include "audio/sound_scenes.h"
#include "base/game_seed.h"
#include "game/daily.h"
#include "game/game_frame.h"
#include "game/world_board.h"
#include "kit/kit.h"
#include "screens/back_to_title.h"
#include "screens/placement.h"
#include "state/game_app.h"

namespace {

// A start waiting for the world board's seed, and the game it is otherwise.
bool waitingForBoard = false;
// Meaningful only while waitingForBoard is true.
GameStart waitingStart;

void ForgetWaitingStart() {
  waitingForBoard = false;
  ForgetBoardSeed();
}

}  // namespace

void StartWhenTheBoardAnswers() {
  if (!waitingForBoard) return;
  Scene& pages = SceneOf(SceneId::Prestart);
  BoardSeed seed;
  const SeedAnswer answer = TakeBoardSeed(seed);
  if (answer == SeedAnswer::Waiting) return;
  // Cleared on any final answer, so one request begins at most one game.
  waitingForBoard = false;
  // No game begins on None: the pages stay up and, with the flag already cleared, the start button
  // works again.
  if (answer == SeedAnswer::None) return;
  // Starts from the parked game and overrides only what the board gave: seed and source together,
  // the day only when it is not empty.
  GameStart start = waitingStart;
  if (answer == SeedAnswer::Given) {
    start.seed = seed.seed;
    start.seedSource = seed.source;
    if (!seed.day.empty()) start.day = Text(seed.day);
  }
  HideScene(pages);
  StartGame(start);
}

namespace {

// The seed is drawn at the press, so the start is complete even if the board gives none.
void StartModeGame(Scene& pages, GameMode mode) {
  GameStart start;
  start.mode = mode;
  start.seed = KitSeed();
  StartFromPages(pages, start);
}
void StartNormalGame(Scene& scene, SceneObject&) { StartModeGame(scene, GameMode::Normal); }
// The day is the one it is in UTC when the start is pressed.
void StartDailyGame(Scene& pages, SceneObject&) { StartFromPages(pages, DailyStart(DayOf(KitUtcSeconds()))); }
void StartHardGame(Scene& scene, SceneObject&) { StartModeGame(scene, GameMode::Hard); }
void StartEndlessGame(Scene& scene, SceneObject&) { StartModeGame(scene, GameMode::Endless); }

struct ModePages {
  std::string_view firstPage;  // the picture "infomation1" shows
  bool hasMorePages;           // only NORMAL turns pages
  ObjectCallback start;
};

// By GameMode.
constexpr std::array<ModePages, kModeCount> kModePages = {{
    {"infomation1", true, StartNormalGame},
    {"infomation_hard", false, StartHardGame},
    {"infomation_endless", false, StartEndlessGame},
}};

// The start button keeps StartNormalGame until a mode is chosen.
constexpr std::array<Placement, 6> kPrestartObjects = {{
    {"infomation1", Shows::Image, "infomation1", 0, 0},
    {"infomation2", Shows::Image, "infomation2", 0, 0},
    {"infomation3", Shows::Image, "infomation3", 0, 0},
    {"nextpage", Shows::Image, "nextpage", 600, 450, NextInformationPage},
    {"skip", Shows::Image, "start", 600, 500, StartNormalGame},
    {"backgame", Shows::Image, "backtotitle", 600, 550, ReturnToTitle},
}};

// There is no range check: the mode's value must lie below kModeCount.
const ModePages& PagesOf(GameMode mode) { return kModePages[static_cast<int>(mode)]; }

// An index outside 0 to 2 hides all three pages.
void ShowOnlyPage(Scene& scene, int page) {
  constexpr std::array<std::string_view, 3> kPages = {"infomation1", "infomation2", "infomation3"};
  for (int i = 0; i < 3; ++i) {
    SceneObject& object = FindObject(scene, kPages[i]);
    if (i == page) {
      object.visible = 1;
    } else {
      HideObject(object);
    }
  }
}

}  // namespace

void BuildPrestart(Scene& scene) {
  PlaceAll(scene, 0, kPrestartObjects);
  waitingForBoard = false;
}

void StartFromPages(Scene& pages, const GameStart& local) {
  if (WorldBoardAddress().empty()) {
    HideScene(pages);
    StartGame(local);
    return;
  }
  if (waitingForBoard) return;
  waitingForBoard = true;
  waitingStart = local;
  AskBoardSeed(local.mode, IsDaily(local.seedSource));
}

void ShowModeInformation(GameMode mode) {
  Scene& prestart = SceneOf(SceneId::Prestart);
  ShowScene(prestart);
  // Nothing on this screen shows the button again, so NORMAL relies on ShowScene having brought it
  // back.
  if (!PagesOf(mode).hasMorePages) HideObject(FindObject(prestart, "nextpage"));
  ShowOnlyPage(prestart, 0);
}

void OpenModeInformation(Scene& title, GameMode mode) {
  HideScene(title);
  StopMusic("pops1");
  StopMusic("fever");
  PlaySoundEffect("btn_click");
  Scene& prestart = SceneOf(SceneId::Prestart);
  ForgetWaitingStart();
  FindObject(prestart, "skip").onLeftClick = PagesOf(mode).start;
  // The object keeps the name "infomation1" whatever picture it shows, so ShowOnlyPage and the
  // page turning still find it.
  InitObject(FindObject(prestart, "infomation1"), "infomation1", FindImage(PagesOf(mode).firstPage));
  ShowModeInformation(mode);
}

// Sets the start button and first picture itself, so a retry from the pause menu needs no pass
// through the title.
void ShowDailyInformation() {
  Scene& prestart = SceneOf(SceneId::Prestart);
  ForgetWaitingStart();
  FindObject(prestart, "skip").onLeftClick = StartDailyGame;
  InitObject(FindObject(prestart, "infomation1"), "infomation1", FindImage("infomation_daily"));
  ShowScene(prestart);
  HideObject(FindObject(prestart, "nextpage"));
  ShowOnlyPage(prestart, 0);
}

void OpenDailyInformation(Scene& title, SceneObject&) {
  HideScene(title);
  StopMusic("pops1");
  StopMusic("fever");
  PlaySoundEffect("btn_click");
  ShowDailyInformation();
}

// Pages cycle 1 -> 2 -> 3 -> 1; with no page showing nothing changes.
void NextInformationPage(Scene& scene, SceneObject&) {
  PlaySoundEffect("btn_click");
  // The else-if chain turns one page per click; separate checks would see the page just shown as
  // visible and run on from page 1 through 2 and 3 back to 1.
  if (FindObject(scene, "infomation1").visible) {
    ShowOnlyPage(scene, 1);
  } else if (FindObject(scene, "infomation2").visible) {
    ShowOnlyPage(scene, 2);
  } else if (FindObject(scene, "infomation3").visible) {
    ShowOnlyPage(scene, 0);
  }
}
