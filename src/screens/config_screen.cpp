#include "screens/config_screen.h"

#include <array>

#include "assets/asset.h"
#include "base/language.h"
#include "audio/sound_scenes.h"
#include "screens/placement.h"
#include "screens/title.h"
#include "settings/config.h"
#include "state/game_app.h"

namespace {

// One row of fifteen volume steps and the field it sets. The vc and esd rows
// have empty texts: they are never seen and never hit, so nothing changes them here.
struct LevelRow {
  std::string_view prefix;
  std::int32_t Config::*field;
  std::string_view mark;
  float y;
  bool showsNumbers;
};

constexpr std::array<LevelRow, 4> kLevelRows = {{
    {"bgm", &Config::bgmVolume, "bgm_check", 173, true},
    {"se", &Config::seVolume, "se_check", 198, true},
    {"vc", &Config::vcLevel, "vc_check", 223, false},
    {"esd", &Config::esdLevel, "esd_check", 248, false},
}};

constexpr std::array<Placement, 2> kBackgrounds = {{
    {"back1", Shows::Image, "titleback", 0, 0},
    {"back2", Shows::Image, "blackback", 0, 0},
}};

// These rows and all that follow stand fontSize pixels higher.
constexpr std::array<Placement, 2> kRowCaptions = {{
    {"bgm_label", Shows::Words, Msg("BGM    :"), 20, 173},
    {"se_label", Shows::Words, Msg("SE     :"), 20, 198},
}};

// Marks whose x the refresh sets start at x = 100.
constexpr std::array<Placement, 12> kChoices = {{
    {"select", Shows::Words, Msg("Ask for window or full screen at start"), 100, 73, ToggleModePrompt},
    {"select_check", Shows::Image, "check", 100, 60},
    {"bgm_check", Shows::Image, "check", 100, 160},
    {"se_check", Shows::Image, "check", 100, 185},
    {"c_exe", Shows::Image, "tekiyoubtn", 500, 298, ApplyConfigButton},
    {"mode", Shows::OwnText, "WINDOW / FULL", 100, 123, ToggleWindowed},
    {"mode_check", Shows::Image, "check", 100, 110},
    {"vc_check", Shows::OwnText, "", 100, 210},
    {"esd_check", Shows::OwnText, "", 100, 235},
    {"backtotitle", Shows::Image, "backtotitle", 500, 348, CancelConfig},
    {"rd1", Shows::Words, Msg("(takes effect at the next start)"), 100, 92},
    {"rd2", Shows::Words, Msg("(takes effect at the next start)"), 100, 142},
}};

// Step i stands for VolumeLevels[i]; -1 for a value no step holds (a hand-edited file).
int StepOf(std::int32_t value) {
  for (int i = 0; i < static_cast<int>(VolumeLevels.size()); ++i) {
    if (VolumeLevels[i] == value) return i;
  }
  return -1;
}

// The settings in force: as the screen found them, or as the apply button last put them.
// Leaving without applying brings them back, whether or not a settings file exists.
Config inForce;

void CloseConfig(bool clickSound) {
  HideScene(SceneOf(SceneId::Config));
  TheConfig() = inForce;
  if (clickSound) PlaySoundEffect("btn_click");
  Scene& title = SceneOf(SceneId::Title);
  ShowScene(title);
  RefreshTitle(title);
}

}  // namespace

// Positions are fixed here with the font size in force at start; later font changes move nothing.
void BuildConfigScreen(Scene& scene) {
  scene.onRightClick = CancelConfigSilently;
  const float shift = FontShift();
  int pool = PlaceAll(scene, 0, kBackgrounds);
  pool = PlaceAll(scene, pool, kRowCaptions, shift);
  for (int i = 0; i < static_cast<int>(VolumeLevels.size()); ++i) {
    const Text number = NumberToName(i);
    for (const LevelRow& row : kLevelRows) {
      Place(scene, pool++,
            {Concat(row.prefix, i).View(), Shows::OwnText, row.showsNumbers ? number.View() : "", 100.0f + 30.0f * i,
             row.y, ChooseLevel},
            shift);
    }
  }
  const int select = pool;
  PlaceAll(scene, pool, kChoices, shift);
  FindObject(scene, "select_check").x += static_cast<float>(scene.localAssets[select].width / 2);
}

void OpenConfig(Scene& title, SceneObject&) {
  inForce = TheConfig();
  HideScene(title);
  PlaySoundEffect("btn_click");
  ShowScene(SceneOf(SceneId::Config));
  RefreshConfigScreen();
}

// Only a value of exactly 1 shows the prompt and window marks as set; a volume
// that is not one of the steps hides its row's mark.
void WindowModeSwitched(std::uint8_t windowed) {
  inForce.windowed = windowed;
  if (SceneOf(SceneId::Config).active == 1) RefreshConfigScreen();
}

void RefreshConfigScreen() {
  Scene& scene = SceneOf(SceneId::Config);
  const Config& config = TheConfig();
  SceneObject& select = FindObject(scene, "select_check");
  if (config.showModePrompt == 1) {
    select.visible = 1;
  } else {
    HideObject(select);
  }
  FindObject(scene, "mode_check").x = config.windowed == 1 ? 120.0f : 185.0f;
  for (const LevelRow& row : kLevelRows) {
    SceneObject& mark = FindObject(scene, row.mark);
    int step = StepOf(config.*row.field);
    if (step < 0) {
      HideObject(mark);
      continue;
    }
    mark.visible = 1;
    mark.x = static_cast<float>((step + 3) * 30);
  }
}

// Edits the record only; the apply button saves and applies it.
void ChooseLevel(Scene&, SceneObject& object) {
  for (const LevelRow& row : kLevelRows) {
    for (int i = 0; i < static_cast<int>(VolumeLevels.size()); ++i) {
      if (object.name == Concat(row.prefix, i)) {
        TheConfig().*row.field = VolumeLevels[i];
        RefreshConfigScreen();
        return;
      }
    }
  }
}

void ToggleModePrompt(Scene&, SceneObject&) {
  Config& config = TheConfig();
  config.showModePrompt = config.showModePrompt == 1 ? 0 : 1;
  RefreshConfigScreen();
}

void ToggleWindowed(Scene&, SceneObject&) {
  Config& config = TheConfig();
  config.windowed = config.windowed == 1 ? 0 : 1;
  RefreshConfigScreen();
}

// SaveConfig re-reads the file it wrote, so the marks are placed again from what
// was stored (the old settings, should the write have failed).
void ApplyConfigButton(Scene&, SceneObject&) {
  PlaySoundEffect("btn_click");
  SaveConfig();
  inForce = TheConfig();
  RefreshConfigScreen();
}

void CancelConfig(Scene&, SceneObject&) { CloseConfig(true); }
void CancelConfigSilently(Scene&) { CloseConfig(false); }
