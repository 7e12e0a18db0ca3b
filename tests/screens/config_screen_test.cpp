#include "screens/config_screen.h"

#include <gtest/gtest.h>

#include "assets/manifest.h"
#include "support/config_file.h"
#include "support/screens_helpers.h"
#include "support/world.h"

namespace {

using namespace screens_testing;
using testing_world::ClickObject;
using testing_world::PlayCount;

Config Stored(std::int32_t bgm, std::int32_t se, std::uint8_t prompt = 0, std::uint8_t windowed = 1) {
  Config c;
  c.bgmVolume = bgm;
  c.seVolume = se;
  c.showModePrompt = prompt;
  c.windowed = windowed;
  return c;
}

class ConfigScreenTest : public ScreenTest {
 protected:
  // Starts the game with these settings stored and opens the screen from the title.
  void OpenWith(const Config& config) {
    StoreConfig(config);
    testing_world::BuildTestGame();
    testing_world::MoveMouse(790, 300);
    ClickObject(SceneId::Title, "config");
    ASSERT_EQ(ActiveScenes(), (std::vector<std::string>{"CONFIG", "CURSOR"}));
  }
  SceneObject& Object(std::string_view name) { return FindObject(SceneOf(SceneId::Config), name); }
  // The mark's x, or -1 when it is hidden.
  float MarkX(std::string_view name) { return Visible(SceneId::Config, name) ? Object(name).x : -1.0f; }
};

TEST_F(ConfigScreenTest, PlacesItsObjectsInOrderFontSizeHigher) {
  Config config = Stored(50, 5);
  config.fontSize = 20;
  OpenWith(config);
  std::vector<std::string> expected = {"back1", "back2", "bgm_label", "se_label"};
  for (int i = 0; i < 15; ++i) {
    for (const char* row : {"bgm", "se", "vc", "esd"}) expected.push_back(row + std::to_string(i));
  }
  expected.insert(expected.end(), {"select", "select_check", "bgm_check", "se_check", "c_exe", "mode", "mode_check",
                                   "vc_check", "esd_check", "backtotitle", "rd1", "rd2", "lang_label", "lang_check",
                                   "lang0", "lang1"});
  ASSERT_EQ(expected.size(), 80u);
  Scene& scene = SceneOf(SceneId::Config);
  for (int slot = 0; slot < 80; ++slot) EXPECT_EQ(scene.slots[slot]->name, expected[slot]) << "slot " << slot;
  EXPECT_EQ(scene.slots[80], &NullObject);

  struct Spot {
    const char* name;
    float x, y;
  };
  // The prompt text is sixteen full-width characters, 320 pixels at size 20.
  for (const Spot& s : {Spot{"back1", 0, 0}, Spot{"bgm_label", 20, 153}, Spot{"se14", 520, 178}, Spot{"esd0", 100, 228},
                        Spot{"select", 100, 53}, Spot{"select_check", 260, 40}, Spot{"c_exe", 500, 278},
                        Spot{"backtotitle", 500, 328}, Spot{"rd2", 100, 122}, Spot{"lang_label", 20, 203},
                        // Each language by its own name, 44 pixels apart; the mark 3 pixels
                        // after the one in use, three wide characters of 20 pixels.
                        Spot{"lang0", 130, 203}, Spot{"lang1", 234, 203}, Spot{"lang_check", 130 + 60 + 3, 203}}) {
    EXPECT_EQ(Object(s.name).x, s.x) << s.name;
    EXPECT_EQ(Object(s.name).y, s.y) << s.name;
  }
}

// The rows stand higher by the font size, held to the sizes the kit draws at:
// 0 or less shifts nothing, past 256 shifts 256. The shop's rows alike.
TEST_F(ConfigScreenTest, FontSizesOutsideTheKitsRangeShiftTheRowsByTheNearestItDraws) {
  struct Case {
    std::int32_t fontSize;
    float shift;
  } cases[] = {{INT32_MIN, 0}, {-5, 0}, {0, 0}, {20, 20}, {256, 256}, {257, 256}, {INT32_MAX, 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fontSize);
    Config config = Stored(50, 5);
    config.fontSize = c.fontSize;
    OpenWith(config);
    EXPECT_EQ(Object("bgm_label").y, 173 - c.shift);
    EXPECT_EQ(Object("backtotitle").y, 348 - c.shift);
    EXPECT_EQ(FindObject(SceneOf(SceneId::Shop), "total").y, 373 - c.shift);
    std::vector<DrawnText> drawn = SettledTexts();
    auto caption = std::find_if(drawn.begin(), drawn.end(), [](const DrawnText& t) { return t.text == "BGM  　:"; });
    ASSERT_NE(caption, drawn.end());
    EXPECT_EQ(caption->y, static_cast<int>(173 - c.shift));
  }
}

// The LANGUAGE row's mark stands clear of every text the screen draws, the
// names and the SE row above included, and nearer the name in use than the
// other, in each language and at the font sizes a player has: none stored
// (drawn at 16, nothing shifted) and the default settings' 16. A text is
// taken as one and a half times its size tall, more than any face draws.
TEST_F(ConfigScreenTest, TheLanguageMarkMeetsNoText) {
  for (std::int32_t fontSize : {0, 16}) {
    Config config = Stored(50, 5);
    config.fontSize = fontSize;
    OpenWith(config);
    const int height = (fontSize > 0 ? fontSize : 16) * 3 / 2;
    for (const char* choice : {"lang0", "lang1", "lang0"}) {
      SCOPED_TRACE(testing::Message() << "font size " << fontSize << ", " << choice);
      ClickObject(SceneId::Config, choice);
      testing_world::MoveMouse(790, 300);
      const SceneObject& mark = Object("lang_check");
      ASSERT_TRUE(Visible(SceneId::Config, "lang_check"));
      const int left = static_cast<int>(mark.x), top = static_cast<int>(mark.y);
      const int right = left + mark.asset->width, bottom = top + mark.asset->height;
      int texts = 0;
      for (const DrawnText& t : SettledTexts()) {
        if (t.text.empty()) continue;  // the vc and esd rows are never seen
        ++texts;
        const bool apart = right <= t.x || t.x + KitTextWidth(t.text) <= left || bottom <= t.y || t.y + height <= top;
        EXPECT_TRUE(apart) << "the mark at " << left << "," << top << " meets \"" << t.text << "\" at " << t.x << ","
                           << t.y;
      }
      EXPECT_GT(texts, 30);
      // And it stands nearer the name in use than any other, so it reads as that one's.
      auto gapTo = [&](std::string_view name) {
        const SceneObject& text = Object(name);
        const int textLeft = static_cast<int>(text.x), textRight = textLeft + text.asset->width;
        return std::max(textLeft - right, left - textRight);
      };
      const std::string_view other = std::string_view(choice) == "lang0" ? "lang1" : "lang0";
      EXPECT_LT(gapTo(choice), gapTo(other));
    }
  }
}

TEST_F(ConfigScreenTest, MarksFollowTheStoredSettings) {
  struct MarkCase {
    Config stored;
    float bgmX, seX;
    bool promptMark;
    float modeX;
  };
  const MarkCase cases[] = {
      {Stored(50, 5, 1, 1), 360, 180, true, 120},
      {Stored(100, 0, 0, 0), 510, 90, false, 185},
      {Stored(55, 7, 2, 2), -1, 210, false, 185},  // 55 is no step; its mark hides
      {Stored(1, -3, 1, 0), 120, -1, true, 185},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "bgm " << c.stored.bgmVolume << " se " << c.stored.seVolume);
    OpenWith(c.stored);
    EXPECT_EQ(MarkX("bgm_check"), c.bgmX);
    EXPECT_EQ(MarkX("se_check"), c.seX);
    EXPECT_EQ(Visible(SceneId::Config, "select_check"), c.promptMark);
    EXPECT_EQ(MarkX("mode_check"), c.modeX);
  }
}

TEST_F(ConfigScreenTest, MusicMarkStandsTenPixelsLeftOfItsNumber) {
  OpenWith(Stored(50, 5));
  std::vector<DrawnText> drawn = SettledTexts();
  auto nine = std::find_if(drawn.begin(), drawn.end(), [](const DrawnText& t) { return t.text == "9" && t.y == 173; });
  ASSERT_NE(nine, drawn.end());
  EXPECT_EQ(nine->x, 370);
  EXPECT_EQ(MarkX("bgm_check"), 360);
}

TEST_F(ConfigScreenTest, ChoosingStepsMovesMarksSilentlyWithoutSaving) {
  OpenWith(Stored(55, 5));
  ClickObject(SceneId::Config, "bgm9");
  EXPECT_EQ(TheConfig().bgmVolume, 50);
  EXPECT_EQ(MarkX("bgm_check"), 360);
  ClickObject(SceneId::Config, "se14");
  EXPECT_EQ(TheConfig().seVolume, 100);
  EXPECT_EQ(MarkX("se_check"), 510);
  ClickObject(SceneId::Config, "bgm0");
  EXPECT_EQ(TheConfig().bgmVolume, 0);
  EXPECT_EQ(MarkX("bgm_check"), 90);

  EXPECT_EQ(PlayCount("btn_click"), 1);  // opening the screen
  EXPECT_EQ(StoredInt32(8), 55);
  EXPECT_EQ(StoredInt32(4), 5);
}

TEST_F(ConfigScreenTest, HiddenRowsCannotBeChosen) {
  Config config = Stored(50, 5);
  config.vcLevel = 40;
  config.esdLevel = 7;
  OpenWith(config);
  for (const char* name : {"vc0", "vc9", "esd3"}) {
    testing_world::ClickAt(static_cast<int>(Object(name).x), static_cast<int>(Object(name).y));
  }
  EXPECT_EQ(TheConfig().vcLevel, 40);
  EXPECT_EQ(TheConfig().esdLevel, 7);
}

// The prompt's mark lies over the middle of its text, so the player clicks the text beside it.
TEST_F(ConfigScreenTest, TogglesCycleTheirFlagsSilently) {
  OpenWith(Stored(50, 5, 2, 1));
  const SceneObject& select = Object("select");
  auto clickPrompt = [&] { testing_world::ClickAt(static_cast<int>(select.x) + 10, static_cast<int>(select.y) + 8); };
  EXPECT_FALSE(Visible(SceneId::Config, "select_check"));
  clickPrompt();
  EXPECT_EQ(TheConfig().showModePrompt, 1);
  EXPECT_TRUE(Visible(SceneId::Config, "select_check"));
  ClickObject(SceneId::Config, "select_check");  // the mark itself does nothing
  EXPECT_EQ(TheConfig().showModePrompt, 1);
  clickPrompt();
  EXPECT_EQ(TheConfig().showModePrompt, 0);
  EXPECT_FALSE(Visible(SceneId::Config, "select_check"));

  ClickObject(SceneId::Config, "mode");
  EXPECT_EQ(TheConfig().windowed, 0);
  EXPECT_EQ(MarkX("mode_check"), 185);
  ClickObject(SceneId::Config, "mode");
  EXPECT_EQ(TheConfig().windowed, 1);
  EXPECT_EQ(MarkX("mode_check"), 120);
  EXPECT_EQ(PlayCount("btn_click"), 1);
}

TEST_F(ConfigScreenTest, ApplySavesAndEverySoundEffectTakesTheNewVolume) {
  OpenWith(Stored(50, 50, 0, 1));
  ClickObject(SceneId::Config, "se3");
  ClickObject(SceneId::Config, "mode");
  ClickObject(SceneId::Config, "c_exe");

  EXPECT_EQ(PlayCount("btn_click"), 2);
  EXPECT_EQ(ActiveScenes(), (std::vector<std::string>{"CONFIG", "CURSOR"}));
  EXPECT_EQ(StoredInt32(4), 5);
  EXPECT_EQ(StoredInt32(8), 50);
  EXPECT_EQ(StoredConfigBytes()[1], 0);  // full screen
  for (const FileEntry& sound : kManifestSounds) {
    int handle = FindSound(sound.name).handles[0];
    ASSERT_GE(handle, 0) << sound.name;
    EXPECT_EQ(fake::Get().sounds[handle].volume, 12) << sound.name;
  }
  EXPECT_EQ(fake::Get().sounds[FindMusic("pops1").handles[0]].volume, 127);
  EXPECT_EQ(MarkX("se_check"), 180);
}

TEST_F(ConfigScreenTest, LeavingThrowsChangesAwayAndOnlyTheButtonClicks) {
  struct LeaveCase {
    const char* how;
    bool rightClick;
    int clicks;
  };
  for (const LeaveCase& c : {LeaveCase{"right click", true, 1}, LeaveCase{"title button", false, 2}}) {
    SCOPED_TRACE(c.how);
    OpenWith(Stored(30, 50, 1, 1));
    ClickObject(SceneId::Config, "se3");
    ClickObject(SceneId::Config, "bgm14");
    ClickObject(SceneId::Config, "select");
    if (c.rightClick) {
      ClickObject(SceneId::Config, "se7", kMouseRight);
    } else {
      ClickObject(SceneId::Config, "backtotitle");
    }
    EXPECT_EQ(ActiveScenes(), (std::vector<std::string>{"TITLE", "CURSOR"}));
    EXPECT_EQ(TheConfig().seVolume, 50);
    EXPECT_EQ(TheConfig().bgmVolume, 30);
    EXPECT_EQ(TheConfig().showModePrompt, 1);
    EXPECT_EQ(PlayCount("btn_click"), c.clicks);
    int handle = FindSound("btn_click").handles[0];
    EXPECT_EQ(fake::Get().sounds[handle].volume, 127);  // nothing applied

    ClickObject(SceneId::Title, "config");
    EXPECT_EQ(MarkX("se_check"), 360);
    EXPECT_EQ(MarkX("bgm_check"), 300);
  }
}

// Leaving without applying puts back the settings in force, with or without a
// settings file; the apply button makes its settings the ones in force.
TEST_F(ConfigScreenTest, LeavingRestoresTheSettingsInForceWithOrWithoutAFile) {
  struct LeaveCase {
    const char* what;
    bool file, rightClick;
  };
  for (const LeaveCase& c : {LeaveCase{"no file, button", false, false}, LeaveCase{"no file, right click", false, true},
                             LeaveCase{"file, button", true, false}, LeaveCase{"file, right click", true, true}}) {
    SCOPED_TRACE(c.what);
    ScratchFolder scratch;
    if (c.file) StoreConfig(Stored(30, 50, 1, 1));
    testing_world::BuildTestGame();
    testing_world::MoveMouse(790, 300);
    const ConfigBytes before = ConfigToBytes(TheConfig());
    auto leave = [&] {
      if (c.rightClick) {
        ClickObject(SceneId::Config, "se7", kMouseRight);
      } else {
        ClickObject(SceneId::Config, "backtotitle");
      }
      ASSERT_EQ(ActiveScenes(), (std::vector<std::string>{"TITLE", "CURSOR"}));
    };

    ClickObject(SceneId::Title, "config");
    ClickObject(SceneId::Config, "se3");
    ClickObject(SceneId::Config, "bgm14");
    ClickObject(SceneId::Config, "select");
    ClickObject(SceneId::Config, "mode");
    leave();
    EXPECT_EQ(ConfigToBytes(TheConfig()), before);
    ClickObject(SceneId::Title, "config");
    EXPECT_EQ(MarkX("se_check"), c.file ? 360 : 90) << "the screen shows what is in force";

    // Applied settings are the ones in force from then on.
    ClickObject(SceneId::Config, "se3");
    ClickObject(SceneId::Config, "c_exe");
    const ConfigBytes applied = ConfigToBytes(TheConfig());
    ClickObject(SceneId::Config, "bgm14");
    leave();
    EXPECT_EQ(ConfigToBytes(TheConfig()), applied);
    EXPECT_EQ(TheConfig().seVolume, 5);
  }
}

}  // namespace
