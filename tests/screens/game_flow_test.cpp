// A player's way through a game: start, pause, resume, retry, abandon, the end
// of a whole NORMAL game and the ranking after it.

#include <gtest/gtest.h>

#include <filesystem>

#include "records/save_record.h"
#include "screens/back_to_title.h"
#include "support/screens_helpers.h"
#include "support/world.h"

namespace {

using namespace screens_testing;
using testing_world::ClickObject;
using testing_world::PlayCount;
using testing_world::StepFrame;

const std::vector<std::string> kPlaying = {
    "ZELVORA", "EFFECT", "ZELVORA_INFO", "ZELVORA_INFO_CHAIN", "ZELVORA_INFO_HEADSHOT", "CURSOR"};

// The fake keeps a key down across frames until it is erased, so a test that calls this with true
// must release the key itself if a later frame should not see it.
void HoldSpace(bool held) {
  if (held) {
    fake::Get().keysDown.insert(kKeySpace);
  } else {
    fake::Get().keysDown.erase(kKeySpace);
  }
}

// Lets `seconds` of game time pass, one second per frame.
void PlaySeconds(int seconds) {
  for (int i = 0; i < seconds; ++i) {
    // 983 ms are added here and the frame is taken to bring the other 17, so three rounds of the
    // loop make 3000 ms.
    fake::Get().nowMs += 1000 - 17;
    StepFrame();
  }
}

class GameFlowTest : public ScreenTest {
 protected:
  // The base set-up comes first because the relative path below must land in the scratch folder
  // that SaveFileWritten looks into. The title is refreshed last so that it shows menu2 for the
  // unlock just set.
  void SetUp() override {
    ScreenTest::SetUp();
    std::filesystem::create_directories("data/save");
    TheSaveRecord().hardUnlocked = 1;
    RefreshTitle(SceneOf(SceneId::Title));
  }
  // Must be called with the title showing. It leaves two btn_click sounds behind, which the later
  // counts include. A failed ASSERT ends just this helper, not the calling test.
  void StartFromTitle(const char* menu) {
    ClickObject(SceneId::Title, menu);
    ClickObject(SceneId::Prestart, "skip");
    ASSERT_EQ(ActiveScenes(), kPlaying);
  }
  // One frame sees Space down, then the key is released; left down, it would pause the game again
  // on resume.
  void Pause() {
    HoldSpace(true);
    StepFrame();
    HoldSpace(false);
    ASSERT_EQ(SceneOf(SceneId::Pause).active, 1);
  }
  bool SaveFileWritten() const { return std::filesystem::exists(folder.Path() / "data/save/save0.dat"); }
};

TEST_F(GameFlowTest, SpaceHeldPausesOnceAndStopsTheClock) {
  StartFromTitle("menu1");
  PlaySeconds(3);
  const std::int32_t timeLeft = Game().timeLeft;
  EXPECT_LT(timeLeft, 120);

  HoldSpace(true);
  PlaySeconds(10);
  EXPECT_EQ(SceneOf(SceneId::Pause).active, 1);
  EXPECT_EQ(PlayCount("pause"), 1);
  EXPECT_EQ(Game().timeLeft, timeLeft);
  EXPECT_TRUE(testing_world::MusicPlaying("pops1"));
}

TEST_F(GameFlowTest, ResumeGoesOnWithTheSameGame) {
  StartFromTitle("menu1");
  PlaySeconds(3);
  Pause();
  const std::int32_t timeLeft = Game().timeLeft;
  PlaySeconds(5);
  ClickObject(SceneId::Pause, "backgame");
  EXPECT_EQ(ActiveScenes(), kPlaying);
  EXPECT_EQ(PlayCount("btn_click"), 3);
  PlaySeconds(2);
  EXPECT_LT(Game().timeLeft, timeLeft);
  // Two seconds were played after the resume, so a drop of 1 to 3 passes; if the five paused
  // seconds counted, the drop would be about 7.
  EXPECT_GE(Game().timeLeft, timeLeft - 3);
}

TEST_F(GameFlowTest, ResumeWithSpaceStillHeldPausesAgain) {
  StartFromTitle("menu1");
  HoldSpace(true);
  StepFrame();
  // The click itself runs a frame with Space still down, so the second pause is already there when
  // the next line looks.
  ClickObject(SceneId::Pause, "backgame");
  EXPECT_EQ(SceneOf(SceneId::Pause).active, 1);
  EXPECT_EQ(PlayCount("pause"), 2);
}

// A Space tap shorter than a frame, and the window losing the focus (or being
// minimised), pause a running game as a held Space does; anywhere else they
// do nothing and are forgotten by the next game.
TEST_F(GameFlowTest, SpaceTapAndFocusLossPauseOnlyARunningGame) {
  struct Event {
    const char* what;
    void (*happen)();
  };
  const Event events[] = {{"a Space tap", [] { fake::Get().TapKey(kKeySpace); }},
                          {"a focus loss", [] { fake::Get().LoseFocus(); }}};
  enum class Where { Title, Pages, Game, Paused };
  struct Place {
    const char* what;
    Where where;
  };
  const Place places[] = {
      {"on the title", Where::Title}, {"on the mode's pages", Where::Pages}, {"in a game", Where::Game},
      {"in a paused game", Where::Paused}};
  // Two events in four places make eight rounds in one world. Nothing is reset between them, so a
  // round must start and end on the title.
  for (const Event& event : events) {
    for (const Place& place : places) {
      SCOPED_TRACE(std::string(event.what) + " " + place.what);
      if (place.where == Where::Pages) ClickObject(SceneId::Title, "menu1");
      if (place.where == Where::Game || place.where == Where::Paused) StartFromTitle("menu1");
      if (place.where == Where::Paused) Pause();
      PlaySeconds(2);
      const std::vector<std::string> before = ActiveScenes();
      const std::int32_t timeLeft = Game().timeLeft;
      // Sounds add up over the rounds, and the paused place has already added one, so the count is
      // compared with this value instead of a fixed number.
      const int pauses = PlayCount("pause");

      event.happen();
      StepFrame();
      if (place.where == Where::Game) {
        EXPECT_EQ(SceneOf(SceneId::Pause).active, 1);
        EXPECT_EQ(PlayCount("pause"), pauses + 1);
        PlaySeconds(3);
        EXPECT_EQ(Game().timeLeft, timeLeft) << "the clock stands while paused";
      } else {
        EXPECT_EQ(ActiveScenes(), before);
        EXPECT_EQ(PlayCount("pause"), pauses);
      }

      // On into a running game: nothing of the event is left to pause it.
      const int pausesAfter = PlayCount("pause");
      // The place decides what is still missing for a running game: the title needs the whole
      // start, the pages just the skip, and a game, by now paused in both cases, the resume.
      if (place.where == Where::Title) StartFromTitle("menu1");
      if (place.where == Where::Pages) ClickObject(SceneId::Prestart, "skip");
      if (place.where == Where::Game || place.where == Where::Paused) ClickObject(SceneId::Pause, "backgame");
      PlaySeconds(3);
      EXPECT_EQ(ActiveScenes(), kPlaying);
      EXPECT_EQ(PlayCount("pause"), pausesAfter);

      // An ordinary pause must still work, and its title button puts the next round back where it
      // starts.
      Pause();
      ClickObject(SceneId::Pause, "title");
    }
  }
}

TEST_F(GameFlowTest, RetryShowsTheModesPagesAndReplaysTheMode) {
  struct RetryCase {
    const char* menu;
    GameMode mode;
    const char* picture;
    bool nextPage;
  };
  // HARD has a single page, shown through the infomation1 object with another picture and no
  // nextpage button; NORMAL starts on the first of its pages and offers the button.
  for (const RetryCase& c : {RetryCase{"menu2", GameMode::Hard, "infomation_hard", false},
                             RetryCase{"menu1", GameMode::Normal, "infomation1", true}}) {
    SCOPED_TRACE(c.menu);
    StartFromTitle(c.menu);
    PlaySeconds(2);
    Pause();
    int clicks = PlayCount("btn_click");
    ClickObject(SceneId::Pause, "retry");
    // EFFECT stays on until the next start resets it.
    EXPECT_EQ(ActiveScenes(), (std::vector<std::string>{"EFFECT", "PRESTART", "CURSOR"}));
    EXPECT_EQ(PlayCount("btn_click"), clicks + 1);
    EXPECT_FALSE(testing_world::MusicPlaying("pops1"));
    EXPECT_EQ(AssetOf(SceneId::Prestart, "infomation1"), c.picture);
    EXPECT_TRUE(Visible(SceneId::Prestart, "infomation1"));
    EXPECT_FALSE(Visible(SceneId::Prestart, "infomation2"));
    EXPECT_FALSE(Visible(SceneId::Prestart, "infomation3"));
    EXPECT_EQ(Visible(SceneId::Prestart, "nextpage"), c.nextPage);

    ClickObject(SceneId::Prestart, "skip");
    EXPECT_EQ(ActiveScenes(), kPlaying);
    EXPECT_EQ(Game().mode, c.mode);
    // Two seconds were played before the retry, so the full 120 shows that the clock was set anew.
    EXPECT_EQ(Game().timeLeft, 120);
    EXPECT_TRUE(testing_world::MusicPlaying("pops1"));

    Pause();
    ClickObject(SceneId::Pause, "title");
  }
  EXPECT_FALSE(SaveFileWritten());
}

TEST_F(GameFlowTest, AbandonReturnsToTheTitleAndLeavesNoTrace) {
  StartFromTitle("menu1");
  PlaySeconds(5);
  Pause();
  ClickObject(SceneId::Pause, "title");
  EXPECT_EQ(ActiveScenes(), (std::vector<std::string>{"TITLE", "EFFECT", "CURSOR"}));
  EXPECT_EQ(PlayCount("btn_click"), 3);
  EXPECT_FALSE(testing_world::MusicPlaying("pops1"));
  EXPECT_TRUE(Visible(SceneId::Title, "menu2"));
  EXPECT_FALSE(Visible(SceneId::Title, "menu3"));
  EXPECT_EQ(AssetOf(SceneId::Title, "back"), "titleback1");
  EXPECT_FALSE(SaveFileWritten());
}

TEST_F(GameFlowTest, AWholeNormalGameEndsOnItsRankingAndReturnsToTheTitle) {
  StartFromTitle("menu1");
  // Runs until the clock drops below 0. The limit of 200 keeps a clock that stands still from
  // looping for ever; the ASSERT on the ranking then fails.
  for (int second = 0; second < 200 && Game().timeLeft >= 0; ++second) PlaySeconds(1);
  // 118 frames of 17 ms are 2006 ms, just past the two seconds.
  StepFrame(118);  // the last picture is held for two seconds
  ASSERT_EQ(SceneOf(SceneId::Ranking).active, 1);
  EXPECT_EQ(ActiveScenes(), (std::vector<std::string>{"EFFECT", "RANKING", "CURSOR"}));
  EXPECT_FALSE(testing_world::MusicPlaying("pops1"));
  EXPECT_TRUE(SaveFileWritten());

  const Zelvora& game = Game();
  const RankingBlock& places = TheSaveRecord().ranking[0];
  std::vector<std::pair<std::string, KitColour>> expected = {
      {"ZELVORA(NORMAL-MODE)", kWhite},
      {std::string(Concat("SCORE:", game.score, "(CHAIN:", game.bestChain, ")").View()), kWhite}};
  for (int i = 0; i < 10; ++i) {
    Text row = Concat(i + 1, "位:", places.scores[i], "(CHAIN:", places.chains[i], ")");
    // The colour goes by score alone: a row that ties with this game is red too, so a score of 0
    // on a record full of zeros expects ten red rows.
    expected.emplace_back(std::string(row.View()), places.scores[i] == game.score ? kRed : kWhite);
  }
  std::vector<std::pair<std::string, KitColour>> drawn;
  for (const DrawnText& t : SettledTexts()) drawn.emplace_back(t.text, t.colour);
  EXPECT_EQ(drawn, expected);

  ClickObject(SceneId::Ranking, "backtotitle");
  EXPECT_EQ(SceneOf(SceneId::Title).active, 1);
  EXPECT_EQ(SceneOf(SceneId::Ranking).active, 0);
  EXPECT_EQ(PlayCount("btn_click"), 3);
  std::vector<std::string> titleTexts;
  for (const DrawnText& t : SettledTexts()) titleTexts.push_back(t.text);
  ASSERT_GE(titleTexts.size(), 2u);
  EXPECT_EQ(titleTexts[0], std::string(Concat("HighScore:", TheSaveRecord().highScore).View()));
  EXPECT_EQ(titleTexts[1], std::string(Concat("HighCHAIN:", TheSaveRecord().highChain).View()));
}

}  // namespace
