// A player who switches the game to English on the configuration screen and
// goes through every screen, then back to Japanese and again to English,
// without a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "assets/asset.h"
#include "base/language.h"
#include "kit/kit.h"
#include "records/achievements.h"
#include "records/save_record.h"
#include "screens/back_to_title.h"
#include "settings/language_choice.h"
#include "support/screens_helpers.h"
#include "support/world.h"

namespace {

using namespace screens_testing;
using testing_world::ClickObject;
using testing_world::StepFrame;

// The languages' own names on the LANGUAGE row are the one place another
// language's writing belongs.
bool IsLanguageName(const std::string& text) {
  for (const std::string& code : LanguageCodes()) {
    // The whole text must equal the name, so a sentence that merely contains a language's name is
    // still checked for ASCII.
    if (text == LanguageName(code)) return true;
  }
  return false;
}

// Every text the next frame draws is English: plain ASCII, and the English
// words wherever a text is one the catalogues hold.
void ExpectEnglishFrame(const char* screen) {
  SCOPED_TRACE(screen);
  const std::vector<DrawnText> texts = SettledTexts();
  EXPECT_FALSE(texts.empty());
  for (const DrawnText& t : texts) {
    if (IsLanguageName(t.text)) continue;
    // The bytes are read as unsigned because UTF-8 bytes from 0x80 up are negative in a signed
    // char and would pass as less than 0x80.
    for (unsigned char c : t.text) ASSERT_LT(c, 0x80) << "not English: " << t.text;
  }
}

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string PageFile(std::string_view object) {
  return std::string(FindObject(SceneOf(SceneId::Prestart), object).asset->content.View());
}

class LanguageSwitchTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    std::filesystem::create_directories("data/save");
    // Both unlocks are set before the title is refreshed, so that menu2 and menu3 can be clicked.
    TheSaveRecord().hardUnlocked = 1;
    TheSaveRecord().endlessUnlocked = 1;
    RefreshTitle(SceneOf(SceneId::Title));
  }
  // On the configuration screen, as a player: "lang0" is Japanese, "lang1" English.
  void Choose(const char* choice) {
    // Starts from the title and leaves the configuration screen open, so another language can be
    // clicked there directly.
    ClickObject(SceneId::Title, "config");
    ClickObject(SceneId::Config, choice);
  }
};

TEST_F(LanguageSwitchTest, AnEnglishPlayerMeetsNoJapaneseOnAnyScreen) {
  // The order matters: the number in lang0 and lang1 is the index into this list.
  ASSERT_EQ(LanguageCodes(), (std::vector<std::string>{"ja", "en"}));
  Choose("lang1");
  EXPECT_EQ(LanguageInUse(), "en");
  EXPECT_EQ(FileText("data/language.txt"), "en\n") << "kept at once, beside the settings";
  EXPECT_FALSE(std::filesystem::exists("data/config.txt")) << "the settings file is not written for it";
  EXPECT_EQ(AssetOf(SceneId::Config, "select"), "Ask for window or full screen at start");
  ExpectEnglishFrame("configuration");
  ClickObject(SceneId::Config, "backtotitle");

  EXPECT_EQ(FindLabel("menu4").content, "ACHIEVEMENTS");
  ExpectEnglishFrame("title");

  // Every mode's rule pages are the English pictures.
  ClickObject(SceneId::Title, "menu1");
  const std::pair<const char*, const char*> kNormalPages[] = {
      {"infomation1", "read1.png"}, {"infomation2", "read2.png"}, {"infomation3", "read3.png"}};
  for (const auto& [object, file] : kNormalPages) {
    EXPECT_TRUE(PageFile(object).ends_with(std::string("/back/en/") + file)) << PageFile(object);
  }
  ClickObject(SceneId::Prestart, "backgame");
  ClickObject(SceneId::Title, "menu2");
  EXPECT_TRUE(PageFile("infomation1").ends_with("/back/en/hardread.png")) << PageFile("infomation1");
  ClickObject(SceneId::Prestart, "backgame");
  ClickObject(SceneId::Title, "menu3");
  EXPECT_TRUE(PageFile("infomation1").ends_with("/back/en/endlessread.png")) << PageFile("infomation1");
  ClickObject(SceneId::Prestart, "backgame");

  // A NORMAL game that reaches HARD's unlocking score and three achievements.
  TheSaveRecord().hardUnlocked = 0;
  // HARD is locked again, so that the game below has something to unlock and announce; the refresh
  // brings the title in line with the record.
  RefreshTitle(SceneOf(SceneId::Title));
  ClickObject(SceneId::Title, "menu1");
  ClickObject(SceneId::Prestart, "skip");
  ExpectEnglishFrame("game");
  Game().score = 2000000;
  Game().bestChain = 150;
  // With one second left the loop below ends the game in a few one-second frames, and the score
  // and chain set here go into the ranking.
  Game().timeLeft = 1;
  for (int second = 0; second < 5 && SceneOf(SceneId::Ranking).active == 0; ++second) {
    fake::Get().nowMs += 1000;
    StepFrame();
  }
  StepFrame(118);  // the last picture is held
  ASSERT_EQ(SceneOf(SceneId::Ranking).active, 1);
  ASSERT_EQ(SceneOf(SceneId::PopMsg).active, 1);
  const std::vector<DrawnText> ranking = SettledTexts();
  // Texts 0 and 1 are the headings, 2 to 11 the ten places and 12 to 14 the three lines of the
  // announcement, which makes 15.
  ASSERT_GE(ranking.size(), 15u);
  EXPECT_EQ(ranking[2].text, "1st:2000000(CHAIN:150)");
  EXPECT_EQ(ranking[11].text, "10th:0(CHAIN:0)");
  EXPECT_EQ(ranking[13].text, "HARD-MODE is now open");
  EXPECT_EQ(ranking[14].text, "and 3 more");
  ExpectEnglishFrame("ranking and announcement");
  testing_world::ClickAt(400, 300);
  ClickObject(SceneId::Ranking, "backtotitle");

  ClickObject(SceneId::Title, "menu4");
  ExpectEnglishFrame("achievements");
  EXPECT_EQ(AssetOf(SceneId::Achievements, "0"), "Play NORMAL mode 10 times");
  ClickObject(SceneId::Achievements, "backtotitle");
}

TEST_F(LanguageSwitchTest, SwitchingBackAndForthChangesEveryTextAndPageAtOnce) {
  Choose("lang1");
  ClickObject(SceneId::Config, "lang0");
  EXPECT_EQ(LanguageInUse(), "ja");
  EXPECT_EQ(FileText("data/language.txt"), "ja\n");
  EXPECT_EQ(AssetOf(SceneId::Config, "select"), "起動時に画面モード選択を表示する");
  EXPECT_EQ(AssetOf(SceneId::Config, "bgm_label"), "BGM  \u3000:");
  EXPECT_EQ(FindLabel("menu4").content, "ACHIVEMENT") << "the Japanese title keeps its label";
  EXPECT_EQ(FindImage("infomation1").content, "data/resource/gra/back/read1.png");
  // The mark follows the question's width and the language in use.
  EXPECT_EQ(FindObject(SceneOf(SceneId::Config), "select_check").x, 100 + 16 * 16 / 2);
  // The name starts at 130 and its three characters take 48 pixels, so the mark stands 3 pixels
  // past the end, at 181.
  EXPECT_EQ(FindObject(SceneOf(SceneId::Config), "lang_check").x, 130 + 3 * 16 + 3);

  ClickObject(SceneId::Config, "lang1");
  EXPECT_EQ(FindLabel("menu4").content, "ACHIEVEMENTS");
  // Twelve letters of 8 pixels are 96; the ten letters of ACHIVEMENT would have left 80.
  EXPECT_EQ(FindLabel("menu4").width, 12 * 8) << "widths are measured again";
  EXPECT_EQ(FindImage("infomation1").content, "data/resource/gra/back/en/read1.png");
  // The English question has 38 letters and spaces of 8 pixels, 304 in all, so the mark moves to
  // 252.
  EXPECT_EQ(FindObject(SceneOf(SceneId::Config), "select_check").x, 100 + 38 * 8 / 2);
  const SceneObject& english = FindObject(SceneOf(SceneId::Config), "lang1");
  EXPECT_EQ(FindObject(SceneOf(SceneId::Config), "lang_check").x, english.x + english.asset->width + 3);

  // Leaving without applying puts the settings back, not the language.
  ClickObject(SceneId::Config, "backtotitle");
  EXPECT_EQ(LanguageInUse(), "en");
}

// Every text a frame draws stays inside the picture and clear of the others,
// in each language, on the screens whose rows the languages word differently.
void ExpectTextsApart(const char* screen) {
  SCOPED_TRACE(screen);
  const std::vector<DrawnText> texts = SettledTexts();
  ASSERT_FALSE(texts.empty());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const DrawnText& a = texts[i];
    if (a.text.empty()) continue;  // the vc and esd rows are never seen
    const int width = KitTextWidth(a.text);
    EXPECT_GE(a.x, 0) << a.text;
    EXPECT_LE(a.x + width, 800) << a.text;
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      const DrawnText& b = texts[j];
      if (b.text.empty()) continue;
      // Two boxes are apart when one ends before or where the other begins, across or down. Rows
      // are 16 pixels high: y 100 and 116 pass, while 100 and 115 meet if their widths overlap.
      const bool apart = a.x + width <= b.x || b.x + KitTextWidth(b.text) <= a.x || a.y + 16 <= b.y || b.y + 16 <= a.y;
      EXPECT_TRUE(apart) << "\"" << a.text << "\" meets \"" << b.text << "\"";
    }
  }
}

TEST_F(LanguageSwitchTest, EveryLanguagesTextsFitWhereTheyStand) {
  for (const char* choice : {"lang0", "lang1"}) {
    SCOPED_TRACE(choice);
    // Choose needs the title, which is why the round ends with backtotitle from the achievements.
    Choose(choice);
    ExpectTextsApart("configuration");
    ClickObject(SceneId::Config, "backtotitle");
    ExpectTextsApart("title");
    ClickObject(SceneId::Title, "menu4");
    for (const char* page : {"PAGE1", "PAGE2", "PAGE3"}) {
      ClickObject(SceneId::Achievements, page);
      // The pointer is moved off the page button just clicked, to the right edge, before the texts
      // are read.
      testing_world::MoveMouse(790, 300);
      ExpectTextsApart(page);
    }
    ClickObject(SceneId::Achievements, "backtotitle");
  }
}

TEST(LanguageChoiceFileTest, OnlyAWellFormedCodeIsAChoice) {
  // This test has no fixture, so it makes its own folder, which must outlive the relative paths
  // used below.
  ScratchFolder folder;
  std::filesystem::create_directories("data");
  EXPECT_EQ(LoadLanguageChoice(), "") << "no file";
  ASSERT_TRUE(StoreLanguageChoice("en"));
  EXPECT_EQ(LoadLanguageChoice(), "en");
  EXPECT_FALSE(StoreLanguageChoice("../x"));
  EXPECT_EQ(LoadLanguageChoice(), "en") << "a refused code leaves the old choice";
  // The contents accepted here are two small letters, with or without a region in capitals and one
  // closing newline. Capitals alone, a second newline, a single letter, a region in small letters,
  // bytes that are not ASCII and an overlong word give an empty choice.
  const std::pair<const char*, const char*> cases[] = {
      {"pt_BR\n", "pt_BR"}, {"ja", "ja"},    {"", ""},           {"EN\n", ""},
      {"en\n\n", ""},       {"e\n", ""},     {"en_us\n", ""},    {"\xff\xfe\n", ""},
      {"englishenglishenglish\n", ""},
  };
  for (const auto& [content, expected] : cases) {
    SCOPED_TRACE(content);
    // Binary mode keeps the newline a single byte, and truncation drops the case before. The
    // unnamed stream closes at the end of the statement, so the content is in the file when it is
    // loaded.
    std::ofstream("data/language.txt", std::ios::binary | std::ios::trunc) << content;
    EXPECT_EQ(LoadLanguageChoice(), expected);
  }
  // The file has to go first, because a folder cannot be made where a file of that name stands.
  std::filesystem::remove("data/language.txt");
  std::filesystem::create_directories("data/language.txt");
  EXPECT_EQ(LoadLanguageChoice(), "") << "a folder in its place";
}

}  // namespace
