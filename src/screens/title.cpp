#include "screens/title.h"

#include <array>

#include "assets/asset.h"
#include "audio/sound_scenes.h"
#include "records/save_record.h"
#include "screens/achievement_screen.h"
#include "screens/config_screen.h"
#include "screens/placement.h"
#include "screens/prestart.h"
#include "state/game_app.h"

namespace {

void OpenNormalInformation(Scene& title, SceneObject&) { OpenModeInformation(title, GameMode::Normal); }
void OpenHardInformation(Scene& title, SceneObject&) { OpenModeInformation(title, GameMode::Hard); }
void OpenEndlessInformation(Scene& title, SceneObject&) { OpenModeInformation(title, GameMode::Endless); }
// The main loop ends after this frame's dispatch; nothing is saved.
void EndProgram(Scene&, SceneObject&) { App().quitRequested = 1; }

constexpr std::array<Placement, 9> kTitleObjects = {{
    {"back", Shows::Image, "titleback0", 0, 0},
    {"highscore", Shows::Label, "highscore", 500, 0},
    {"highchain", Shows::Label, "highchain", 500, 25},
    {"menu1", Shows::Label, "menu1", 40, 60, OpenNormalInformation},
    {"menu2", Shows::Label, "menu2", 40, 80, OpenHardInformation},
    {"menu3", Shows::Label, "menu3", 40, 100, OpenEndlessInformation},
    {"menu4", Shows::Label, "menu4", 40, 120, OpenAchievements},
    {"menu5", Shows::Label, "config", 40, 140, OpenConfig},
    {"menu6", Shows::Label, "gameend", 40, 160, EndProgram},
}};

// Pages 1 and 2 have ten achievements; their eleventh flag is never read.
constexpr std::array<int, 3> kAchievementsPerPage = {11, 10, 10};

bool EveryAchievementReached(const SaveRecord& record) {
  for (int page = 0; page < 3; ++page) {
    for (int entry = 0; entry < kAchievementsPerPage[page]; ++entry) {
      if (record.achieved[page][entry] != 1) return false;
    }
  }
  return true;
}

// Shows the entry when the flag is exactly 1; returns whether it did.
bool OfferEntry(Scene& title, std::string_view name, std::uint8_t flag) {
  SceneObject& entry = FindObject(title, name);
  if (flag == 1) {
    entry.visible = 1;
    return true;
  }
  HideObject(entry);
  return false;
}

}  // namespace

void ShowBestOnTitle() {
  const SaveRecord& record = TheSaveRecord();
  SetLabelText("highscore", Concat("HighScore:", record.highScore).View());
  SetLabelText("highchain", Concat("HighCHAIN:", record.highChain).View());
}

void BuildTitle(Scene& scene) {
  ShowBestOnTitle();
  PlaceAll(scene, 0, kTitleObjects);
}

// Each later background overrides the earlier; none of them goes back to titleback0.
void RefreshTitle(Scene& scene) {
  const SaveRecord& record = TheSaveRecord();
  SceneObject& back = FindObject(scene, "back");
  if (OfferEntry(scene, "menu2", record.hardUnlocked)) InitObject(back, "back", FindImage("titleback1"));
  if (OfferEntry(scene, "menu3", record.endlessUnlocked)) InitObject(back, "back", FindImage("titleback2"));
  if (record.titleArtCounter >= 1) InitObject(back, "back", FindImage("titleback3"));
  if (EveryAchievementReached(record)) InitObject(back, "back", FindImage("titleback4"));
}

void ReturnToTitle(Scene& scene) {
  HideScene(scene);
  PlaySoundEffect("btn_click");
  Scene& title = SceneOf(SceneId::Title);
  ShowScene(title);
  RefreshTitle(title);
}

void ReturnToTitle(Scene& scene, SceneObject&) { ReturnToTitle(scene); }

void ReturnToTitleSilently(Scene& scene) {
  HideScene(scene);
  Scene& title = SceneOf(SceneId::Title);
  ShowScene(title);
  RefreshTitle(title);
}
