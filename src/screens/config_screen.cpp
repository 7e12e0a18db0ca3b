#include "screens/config_screen.h"

#include <array>
#include <string>
#include <vector>

#include "assets/asset.h"
#include "audio/sound_scenes.h"
#include "base/language.h"
#include "screens/back_to_title.h"
#include "screens/language_switch.h"
#include "screens/placement.h"
#include "settings/config.h"
#include "settings/language_choice.h"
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

// The LANGUAGE row stands where the hidden vc row is: each known language
// by its own name, so a player lost in another language can find their own.
// Its mark (24 pixels square) stands on the row's line just after the name in
// use, so it covers no name and reaches no row above; the next name stands
// further off, so the mark reads as the one's before it.
constexpr float kLanguageY = 223;
constexpr float kLanguagesX = 130;
constexpr float kMarkAfterName = 3;
constexpr float kLanguageGap = 44;
constexpr int kMaxLanguages = 6;
constexpr std::array<Placement, 2> kLanguageRow = {{
    {"lang_label", Shows::Words, Msg("LANGUAGE"), 20, kLanguageY},
    {"lang_check", Shows::Image, "check", 100, kLanguageY},
}};

// The mark stands over the middle of the start-up question, whose width
// follows the language.
SceneObject& PlaceQuestionMark(Scene& scene) {
  SceneObject& mark = FindObject(scene, "select_check");
  mark.x = 100.0f + static_cast<float>(FindObject(scene, "select").asset->width / 2);
  return mark;
}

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
  pool = PlaceAll(scene, pool, kChoices, shift);
  pool = PlaceAll(scene, pool, kLanguageRow, shift);
  const std::vector<std::string> codes = LanguageCodes();
  float x = kLanguagesX;
  for (int i = 0; i < static_cast<int>(codes.size()) && i < kMaxLanguages; ++i) {
    Place(scene, pool,
          {Concat("lang", i).View(), Shows::OwnText, LanguageName(codes[i]), x, kLanguageY, ChooseLanguage}, shift);
    x += static_cast<float>(scene.localAssets[pool++].width) + kLanguageGap;
  }
  PlaceQuestionMark(scene);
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
  SceneObject& select = PlaceQuestionMark(scene);
  if (config.showModePrompt == 1) {
    select.visible = 1;
  } else {
    HideObject(select);
  }
  SceneObject& languageMark = FindObject(scene, "lang_check");
  HideObject(languageMark);
  const std::vector<std::string> codes = LanguageCodes();
  for (int i = 0; i < static_cast<int>(codes.size()) && i < kMaxLanguages; ++i) {
    if (codes[i] != LanguageInUse()) continue;
    languageMark.visible = 1;
    const SceneObject& name = FindObject(scene, Concat("lang", i).View());
    languageMark.x = name.x + static_cast<float>(name.asset->width) + kMarkAfterName;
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

// Applies at once and is kept at once, in its own file: the settings record
// and its apply button are not involved.
void ChooseLanguage(Scene&, SceneObject& object) {
  const std::vector<std::string> codes = LanguageCodes();
  for (int i = 0; i < static_cast<int>(codes.size()) && i < kMaxLanguages; ++i) {
    if (object.name != Concat("lang", i)) continue;
    StoreLanguageChoice(codes[i]);
    ShowLanguage(codes[i]);
    RefreshConfigScreen();  // the mark moves to the language chosen
    return;
  }
}

void CancelConfig(Scene&, SceneObject&) { CloseConfig(true); }
void CancelConfigSilently(Scene&) { CloseConfig(false); }
