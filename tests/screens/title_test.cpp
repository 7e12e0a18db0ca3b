/*
 * Checks what the title shows for different saved progress and where its entries lead. Most
 * progress is written to a save file first and the game built afterwards, so the path from file to
 * screen is covered as well. The tests then compare the background picture, the visible entries
 * and the drawn texts with their places and colours. Others click entries and follow the active
 * scenes and the number of click sounds there and back.
 */
#include "screens/title.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "records/save_record.h"
#include "support/screens_helpers.h"
#include "support/world.h"

namespace {

using namespace screens_testing;
using testing_world::ClickObject;
using testing_world::PlayCount;

// Sets 11 + 10 + 10 = 31 achievement bytes, the full number the title asks for.
void SetAllAchievements(SaveRecord& r) {
  for (int e = 0; e < 11; ++e) r.achieved[0][e] = 1;
  for (int page = 1; page < 3; ++page) {
    for (int e = 0; e < 10; ++e) r.achieved[page][e] = 1;  // the eleventh byte stays 0
  }
}

// One state of the save record and the title expected from it. `progress` changes a fresh record;
// `hard` and `endless` say whether those entries show.
struct TitleCase {
  const char* what;
  std::function<void(SaveRecord&)> progress;
  bool hard, endless;
  const char* background;
};

// Values other than 1 are tried on purpose: an unlock byte of 2 opens nothing, an achievement byte
// of 2 does not count as achieved, and a negative art counter is treated like 0. With one of the
// 31 achievements missing, the art counter decides the picture instead.
const TitleCase kTitleCases[] = {
    {"all zeros", [](SaveRecord&) {}, false, false, "titleback0"},
    {"hard unlocked", [](SaveRecord& r) { r.hardUnlocked = 1; }, true, false, "titleback1"},
    {"both unlocked", [](SaveRecord& r) { r.hardUnlocked = r.endlessUnlocked = 1; }, true, true, "titleback2"},
    {"title art counter", [](SaveRecord& r) { r.titleArtCounter = 1; }, false, false, "titleback3"},
    {"negative title art counter", [](SaveRecord& r) { r.titleArtCounter = -1; }, false, false, "titleback0"},
    {"all 31 achievements",
     [](SaveRecord& r) {
       SetAllAchievements(r);
       r.hardUnlocked = r.endlessUnlocked = 1;
     },
     true, true, "titleback4"},
    {"30 achievements",
     [](SaveRecord& r) {
       SetAllAchievements(r);
       r.achieved[2][9] = 0;
       r.titleArtCounter = 3;
     },
     false, false, "titleback3"},
    {"an achievement byte of 2",
     [](SaveRecord& r) {
       SetAllAchievements(r);
       r.achieved[0][10] = 2;
     },
     false, false, "titleback0"},
    {"unlock bytes of 2", [](SaveRecord& r) { r.hardUnlocked = r.endlessUnlocked = 2; }, false, false, "titleback0"},
};

// The player's progress as the title reads it at start: from the save file.
void StartWithSaveFile(const std::function<void(SaveRecord&)>& progress) {
  std::filesystem::create_directories("data/save");
  // A fresh record for each start, or progress from the case before would be written along with
  // the new one.
  TheSaveRecord() = SaveRecord();
  progress(TheSaveRecord());
  WriteSaveRecord();
  testing_world::BuildTestGame();
  // Keeps the pointer off the entries, where it would turn one of them green.
  testing_world::MoveMouse(790, 300);
}

using TitleTest = ScreenTest;

TEST_F(TitleTest, EntriesAndBackgroundFollowTheSaveRecord) {
  for (const TitleCase& c : kTitleCases) {
    SCOPED_TRACE(c.what);
    StartWithSaveFile(c.progress);
    EXPECT_EQ(AssetOf(SceneId::Title, "back"), c.background);
    EXPECT_EQ(Visible(SceneId::Title, "menu2"), c.hard);
    EXPECT_EQ(Visible(SceneId::Title, "menu3"), c.endless);

    // Entries keep their places: hidden modes leave gaps at y = 80 and 100;
    // the day's challenge stands apart below GAMEEND, open to every player.
    std::vector<std::pair<std::string, int>> drawn;
    for (const DrawnText& t : SettledTexts()) drawn.emplace_back(t.text, t.y);
    // In the order of drawing. HARD-MODE and ENDLESS-MODE are put in only when unlocked, while the
    // entries after them keep their y, so a hidden mode must not pull the others up.
    std::vector<std::pair<std::string, int>> expected = {{"HighScore:0", 0}, {"HighCHAIN:0", 25}, {"NORMAL-MODE", 60}};
    if (c.hard) expected.emplace_back("HARD-MODE", 80);
    if (c.endless) expected.emplace_back("ENDLESS-MODE", 100);
    expected.insert(expected.end(),
                    {{"ACHIVEMENT", 120}, {"CONFIG", 140}, {"GAMEEND", 160}, {"デイリーチャレンジ", 190}});
    EXPECT_EQ(drawn, expected);
  }
}

TEST_F(TitleTest, ShowsBestScoreAndChainWithTheirSigns) {
  StartWithSaveFile([](SaveRecord& r) {
    r.highScore = 1234567;
    r.highChain = -3;
  });
  std::vector<DrawnText> texts = SettledTexts();
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "HighScore:1234567");
  EXPECT_EQ(texts[1].text, "HighCHAIN:-3");
  EXPECT_EQ(texts[0].x, 500);
  EXPECT_EQ(texts[1].y, 25);
}

TEST_F(TitleTest, EntryUnderThePointerIsGreen) {
  Scene& title = SceneOf(SceneId::Title);
  SceneObject& config = FindObject(title, "config");
  // A few pixels inside the text, since its x and y mark the upper left corner.
  testing_world::MoveMouse(static_cast<int>(config.x) + 2, static_cast<int>(config.y) + 8);
  for (const DrawnText& t : SettledTexts()) EXPECT_EQ(t.colour, t.text == "CONFIG" ? kGreen : kWhite) << t.text;
}

TEST_F(TitleTest, HiddenModeEntryCannotBeClicked) {
  // The record is untouched here, so the hard mode is still locked. The click lands where its
  // entry would stand.
  ClickObject(SceneId::Title, "menu2");
  EXPECT_EQ(ActiveScenes(), (std::vector<std::string>{"TITLE", "CURSOR"}));
  EXPECT_EQ(PlayCount("btn_click"), 0);
}

// A held click, and an instant one (pressed and released between two frames).
TEST_F(TitleTest, EachMenuEntryOpensItsScreenWithAClickAndItsButtonReturns) {
  struct Press {
    const char* what;
    // A plain function pointer carries no default arguments, so the button has to be given in each
    // call below.
    void (*press)(SceneId, std::string_view, int);
  };
  struct Entry {
    const char* menu;
    SceneId opens;
    const char* openedName;
    std::string_view backButton;
  };
  const Entry entries[] = {
      {"menu1", SceneId::Prestart, "PRESTART", "backgame"}, {"menu2", SceneId::Prestart, "PRESTART", "backgame"},
      {"menu3", SceneId::Prestart, "PRESTART", "backgame"}, {"menu4", SceneId::Achievements, "ACHIVEMENT", "backtotitle"},
      {"config", SceneId::Config, "CONFIG", "backtotitle"},
  };
  StartWithSaveFile([](SaveRecord& r) { r.hardUnlocked = r.endlessUnlocked = 1; });
  for (const Press& p : {Press{"held click", ClickObject}, Press{"instant click", testing_world::TapObject}}) {
    for (const Entry& e : entries) {
      SCOPED_TRACE(std::string(p.what) + " on " + e.menu);
      // Taken anew for each entry because one world serves the whole double loop and the sounds
      // add up: one on the way in, one on the way back.
      int clicks = PlayCount("btn_click");
      p.press(SceneId::Title, e.menu, kMouseLeft);
      EXPECT_EQ(ActiveScenes(), (std::vector<std::string>{e.openedName, "CURSOR"}));
      EXPECT_EQ(PlayCount("btn_click"), clicks + 1);

      p.press(e.opens, e.backButton, kMouseLeft);
      EXPECT_EQ(ActiveScenes(), (std::vector<std::string>{"TITLE", "CURSOR"}));
      EXPECT_EQ(PlayCount("btn_click"), clicks + 2);
      // The title that comes back must still show the unlocked modes and the picture that goes
      // with them.
      EXPECT_TRUE(Visible(SceneId::Title, "menu2"));
      EXPECT_EQ(AssetOf(SceneId::Title, "back"), "titleback2");
    }
  }
}

TEST_F(TitleTest, GameEndAsksToQuitWithoutSoundOrFile) {
  ClickObject(SceneId::Title, "quit");
  EXPECT_EQ(App().quitRequested, 1);
  EXPECT_EQ(PlayCount("btn_click"), 0);
  EXPECT_EQ(ActiveScenes(), (std::vector<std::string>{"TITLE", "CURSOR"}));
  // Asking to quit only sets the flag: the title stays up, and the test's folder is still empty
  // afterwards.
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

}  // namespace
