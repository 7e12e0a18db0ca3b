/*
 * Fills the title scene from one table of pictures, labels and click handlers. A click on an entry
 * runs its handler, which opens another screen or, for the quit entry, raises the flag that ends
 * the main loop. The handlers keep no state of their own.
 */
#include "screens/title.h"

#include <array>

#include "screens/achievement_screen.h"
#include "screens/back_to_title.h"
#include "screens/config_screen.h"
#include "screens/placement.h"
#include "screens/prestart.h"
#include "state/game_app.h"

namespace {

// A click callback receives only the scene and the clicked object, so each mode needs a handler
// that fixes it.
void OpenNormalInformation(Scene& title, SceneObject&) { OpenModeInformation(title, GameMode::Normal); }
void OpenHardInformation(Scene& title, SceneObject&) { OpenModeInformation(title, GameMode::Hard); }
void OpenEndlessInformation(Scene& title, SceneObject&) { OpenModeInformation(title, GameMode::Endless); }
// The main loop ends after this frame's dispatch; nothing is saved.
void EndProgram(Scene&, SceneObject&) { App().quitRequested = 1; }

// The day's challenge stands apart below GAMEEND, every other entry where it always stood.
constexpr std::array<Placement, 10> kTitleObjects = {{
    {"back", Shows::Image, "titleback0", 0, 0},
    {"highscore", Shows::Label, "highscore", 500, 0},
    {"highchain", Shows::Label, "highchain", 500, 25},
    {"menu1", Shows::Label, "menu1", 40, 60, OpenNormalInformation},
    {"menu2", Shows::Label, "menu2", 40, 80, OpenHardInformation},
    {"menu3", Shows::Label, "menu3", 40, 100, OpenEndlessInformation},
    {"menu4", Shows::Label, "menu4", 40, 120, OpenAchievements},
    {"config", Shows::Label, "config", 40, 140, OpenConfig},
    {"quit", Shows::Label, "gameend", 40, 160, EndProgram},
    {"daily", Shows::Label, "daily", 40, 190, OpenDailyInformation},
}};

}  // namespace

void BuildTitle(Scene& scene) {
  ShowBestOnTitle();
  // Row n of the table takes pool index n: back is 0, daily is 9.
  PlaceAll(scene, 0, kTitleObjects);
}
