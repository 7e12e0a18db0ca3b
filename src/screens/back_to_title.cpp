/*
 * Takes the player back to the title and dresses it from the save record. Both ways back hide the
 * scene being left, show the title and only then refresh it; they differ in the click sound alone.
 * The refresh shows or hides the two unlockable mode entries and picks the background from the
 * same record.
 */
#include "screens/back_to_title.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "assets/asset.h"
#include "audio/sound_scenes.h"
#include "records/save_record.h"
#include "state/game_app.h"

namespace {

// Pages 1 and 2 have ten achievements; their eleventh flag is never read.
constexpr std::array<int, 3> kAchievementsPerPage = {11, 10, 10};

// Only a flag of exactly 1 counts, so the first other value ends the search; 11 + 10 + 10 = 31
// flags must be set.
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

// Each later background overrides the earlier; none of them goes back to titleback0.
void RefreshTitle(Scene& scene) {
  const SaveRecord& record = TheSaveRecord();
  SceneObject& back = FindObject(scene, "back");
  // OfferEntry runs inside the condition, so the entry is shown or hidden whichever background
  // results. With both flags 1, the counter 0 and an achievement open, titleback1 is set and then
  // replaced by titleback2.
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
