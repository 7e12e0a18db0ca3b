/*
 * Builds the achievements screen as a fixed set of objects and refills them for whichever page is
 * asked for. Each of the 11 rows pairs a text object at pool index k with a mark at kFirstMark +
 * k. The page labels and OpenAchievements all end in ShowAchievementPage, which joins the entries
 * of AchievementPages with the reached flags of the save record, so BuildAchievementScreen must
 * have filled the pool first.
 */
#include "screens/achievement_screen.h"

#include <array>

#include "assets/asset.h"
#include "base/language.h"
#include "audio/sound_scenes.h"
#include "records/achievements.h"
#include "records/save_record.h"
#include "screens/back_to_title.h"
#include "screens/placement.h"
#include "state/game_app.h"

namespace {

constexpr int kRows = 11;
constexpr int kFirstMark = kRows;  // pool index of mark 0
constexpr int kFirstPage = 26;     // pool index and local label of PAGE1

void ShowNormalPage(Scene&, SceneObject&) { ShowAchievementPage(0); }
void ShowHardPage(Scene&, SceneObject&) { ShowAchievementPage(1); }
void ShowEndlessPage(Scene&, SceneObject&) { ShowAchievementPage(2); }

constexpr std::array<Placement, 2> kBackgrounds = {{
    {"back1", Shows::Image, "titleback", 0, 0},
    {"back", Shows::Image, "blackback", 0, 0},
}};
constexpr Placement kBackButton = {"backtotitle", Shows::Image, "backtotitle", 600, 550, ReturnToTitle};
constexpr std::array<Placement, 3> kPageLabels = {{
    {"PAGE1", Shows::OwnText, "PAGE1", 300, 2, ShowNormalPage},
    {"PAGE2", Shows::OwnText, "PAGE2", 400, 2, ShowHardPage},
    {"PAGE3", Shows::OwnText, "PAGE3", 500, 2, ShowEndlessPage},
}};

// Rows and marks keep the colour a page gives them: no white frame, no green hover.
void KeepColour(SceneObject& object) {
  object.onFrame = NoObjectAction;
  object.onHover = NoObjectAction;
}

}  // namespace

void BuildAchievementScreen(Scene& scene) {
  PlaceAll(scene, 22, kBackgrounds);
  for (int k = 0; k < kRows; ++k) {
    KeepColour(Place(scene, k, {NumberToName(k).View(), Shows::OwnText, "", 100, 50.0f * k + 47}));
  }
  for (int k = 0; k < kRows; ++k) {
    // Rows stand 50 apart, each mark 17 above its text's position: for k = 3 the text is at y 197
    // and the mark at 180.
    KeepColour(Place(scene, kFirstMark + k, {Concat("mark", k).View(), Shows::Image, "okmark", 50, 50.0f * k + 30}));
  }
  Place(scene, 24, kBackButton);
  PlaceAll(scene, kFirstPage, kPageLabels);
}

void OpenAchievements(Scene& title, SceneObject&) {
  HideScene(title);
  PlaySoundEffect("btn_click");
  ShowScene(SceneOf(SceneId::Achievements));
  // Opening starts at page 0, whichever page was showing when the screen was last left.
  ShowAchievementPage(0);
}

// Reached entries are white with their mark, the others grey; absent entries hide their row.
void ShowAchievementPage(int page) {
  Scene& scene = SceneOf(SceneId::Achievements);
  // page indexes the tables directly, so it must be 0 to 2, the three pages achieved holds.
  const AchievementPage& entries = AchievementPages()[page];
  const SaveRecord& record = TheSaveRecord();
  for (int k = 0; k < kRows; ++k) {
    SceneObject& row = scene.objectPool[k];
    SceneObject& mark = scene.objectPool[kFirstMark + k];
    // Hidden first, so a mark shown by the previous page does not stay beside an absent or
    // unreached entry.
    HideObject(mark);
    if (entries[k].present != 1) {
      HideObject(row);
      continue;
    }
    bool reached = record.achieved[page][k] == 1;
    if (reached) mark.visible = 1;
    MakeWordsAsset(scene.localAssets[k], entries[k].text);
    row.visible = 1;
    row.textColour = reached ? KitColor(255, 255, 255) : KitColor(127, 127, 127);
  }
}
