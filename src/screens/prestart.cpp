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

// On the world board when one is in use; the pages stay up while its seed is on the way.
void StartFromPages(Scene& pages, GameMode mode) {
  GameStart start;
  start.mode = mode;
  start.seed = KitSeed();
  StartOnBoard(start, pages);
}
void StartNormalGame(Scene& scene, SceneObject&) { StartFromPages(scene, GameMode::Normal); }
// The day is the one it is in UTC when the start is pressed.
void StartDailyGame(Scene& pages, SceneObject&) { StartOnBoard(DailyStart(DayOf(KitUtcSeconds())), pages); }
void StartHardGame(Scene& scene, SceneObject&) { StartFromPages(scene, GameMode::Hard); }
void StartEndlessGame(Scene& scene, SceneObject&) { StartFromPages(scene, GameMode::Endless); }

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

const ModePages& PagesOf(GameMode mode) { return kModePages[static_cast<int>(mode)]; }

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

void BuildPrestart(Scene& scene) { PlaceAll(scene, 0, kPrestartObjects); }

void ShowModeInformation(GameMode mode) {
  Scene& prestart = SceneOf(SceneId::Prestart);
  ShowScene(prestart);
  if (!PagesOf(mode).hasMorePages) HideObject(FindObject(prestart, "nextpage"));
  ShowOnlyPage(prestart, 0);
}

void OpenModeInformation(Scene& title, GameMode mode) {
  HideScene(title);
  StopMusic("pops1");
  StopMusic("fever");
  PlaySoundEffect("btn_click");
  Scene& prestart = SceneOf(SceneId::Prestart);
  FindObject(prestart, "skip").onLeftClick = PagesOf(mode).start;
  InitObject(FindObject(prestart, "infomation1"), "infomation1", FindImage(PagesOf(mode).firstPage));
  ShowModeInformation(mode);
}

void ShowDailyInformation() {
  Scene& prestart = SceneOf(SceneId::Prestart);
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
  if (FindObject(scene, "infomation1").visible) {
    ShowOnlyPage(scene, 1);
  } else if (FindObject(scene, "infomation2").visible) {
    ShowOnlyPage(scene, 2);
  } else if (FindObject(scene, "infomation3").visible) {
    ShowOnlyPage(scene, 0);
  }
}
