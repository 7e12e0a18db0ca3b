/*
 * Checks the ranking screen against a table of saved places and game results. EndAGame writes the
 * places into the save record, switches from the title to the ranking and fills it with a result;
 * the tests then read the texts drawn once the screen has settled. Those come in a fixed order:
 * the title, the line for this game's score, then the ten places. Decoy values in the other modes'
 * blocks and in the game object show up at once if the screen reads from the wrong source.
 */
#include "screens/ranking.h"

#include <gtest/gtest.h>

#include <array>

#include "records/save_record.h"
#include "support/screens_helpers.h"
#include "support/world.h"

namespace {

using namespace screens_testing;

// One ended game and the saved places it is shown against. `scores` and `chains` hold the places
// from first to tenth, and `red` says which rows must be marked.
struct RankingCase {
  const char* what;
  GameMode mode;
  std::int32_t score, bestChain;
  std::array<std::int32_t, 10> scores, chains;
  const char* title;
  std::array<bool, 10> red;
};

// A row is red when its score equals this game's; the chain plays no part. In the second case
// 52000 stands in two places, and both are red although their chains are 31 and 12. In the first,
// a score of 0 matches ten empty places.
const RankingCase kCases[] = {
    {"all zero and a game of 0",
     GameMode::Normal,
     0,
     0,
     {},
     {},
     "ZELVORA(NORMAL-MODE)",
     {true, true, true, true, true, true, true, true, true, true}},
    {"two places equal to the score",
     GameMode::Normal,
     52000,
     31,
     {90000, 52000, 52000, 4000, 0, 0, 0, 0, 0, 0},
     {80, 31, 12, 3, 0, 0, 0, 0, 0, 0},
     "ZELVORA(NORMAL-MODE)",
     {false, true, true, false, false, false, false, false, false, false}},
    {"a score no place holds",
     GameMode::Hard,
     123,
     4,
     {900, 800, 700, 600, 500, 400, 300, 200, 100, -5},
     {9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
     "ZELVORA(HARD-MODE)",
     {}},
    {"endless reads its own block",
     GameMode::Endless,
     -5,
     2,
     {100, -5, 0, 0, 0, 0, 0, 0, 0, 0},
     {7, 1, 0, 0, 0, 0, 0, 0, 0, 0},
     "ZELVORA(ENDLESS-MODE)",
     {false, true, false, false, false, false, false, false, false, false}},
};

class RankingTest : public ScreenTest {
 protected:
  // What EndGame does when a game of this score ends.
  void EndAGame(const RankingCase& c) {
    SaveRecord& record = TheSaveRecord();
    for (int mode = 0; mode < 3; ++mode) {
      record.ranking[mode].scores.fill(777777);  // other modes' blocks must not show
      record.ranking[mode].chains.fill(77);
    }
    // Written after the loop, which has just filled this mode's block with decoys too.
    record.ranking[static_cast<int>(c.mode)] = {c.scores, c.chains};
    Game().score = 999;  // the ranking shows the result it is given, not the game object
    Game().bestChain = 99;
    Game().mode = c.mode;
    HideScene(SceneOf(SceneId::Title));
    ShowScene(SceneOf(SceneId::Ranking));
    FillRanking(SceneOf(SceneId::Ranking), c.mode, {c.score, c.bestChain});
  }
};

TEST_F(RankingTest, RowsReadThePlacesOfTheModeAndMarkThisScoreRed) {
  for (const RankingCase& c : kCases) {
    SCOPED_TRACE(c.what);
    EndAGame(c);
    std::vector<DrawnText> drawn = SettledTexts();
    ASSERT_EQ(drawn.size(), 12u);
    EXPECT_EQ(drawn[0].text, c.title);
    EXPECT_EQ(drawn[1].text, std::string(Concat("SCORE:", c.score, "(CHAIN:", c.bestChain, ")").View()));
    for (int i = 0; i < 10; ++i) {
      // Texts 0 and 1 are the title and the score line, so place i is text i + 2.
      const DrawnText& row = drawn[2 + i];
      EXPECT_EQ(row.text, std::string(Concat(i + 1, "位:", c.scores[i], "(CHAIN:", c.chains[i], ")").View()));
      EXPECT_EQ(row.colour, c.red[i] ? kRed : kWhite) << "row " << i;
      EXPECT_EQ(row.x, 100);
      EXPECT_EQ(row.y, 100 + 20 * i);
    }
  }
}

TEST_F(RankingTest, RowTextsAreExact) {
  RankingCase c = kCases[1];
  EndAGame(c);
  std::vector<DrawnText> drawn = SettledTexts();
  ASSERT_EQ(drawn.size(), 12u);
  EXPECT_EQ(drawn[1].text, "SCORE:52000(CHAIN:31)");
  // Text 4 is the row with index 2, hence place 3: the number shown counts from 1.
  EXPECT_EQ(drawn[4].text, "3位:52000(CHAIN:12)");
  EXPECT_EQ(drawn[11].text, "10位:0(CHAIN:0)");
}

// Rows turn green under the pointer only when they have a replay to watch
// (tests/game/replay_test.cpp); these places have none.
TEST_F(RankingTest, ARowWithoutAReplayKeepsItsColourUnderThePointer) {
  EndAGame(kCases[1]);
  // The objects are named from "0", so "1" is the second place. It is drawn as text 3 and is red,
  // since its 52000 equals the score.
  SceneObject& row = FindObject(SceneOf(SceneId::Ranking), "1");
  testing_world::MoveMouse(static_cast<int>(row.x) + 4, static_cast<int>(row.y) + 8);
  std::vector<DrawnText> hovered = SettledTexts();
  ASSERT_EQ(hovered.size(), 12u);
  EXPECT_EQ(hovered[3].colour, kRed);
  EXPECT_EQ(hovered[4].colour, kRed);

  testing_world::MoveMouse(790, 300);
  std::vector<DrawnText> left = SettledTexts();
  ASSERT_EQ(left.size(), 12u);
  EXPECT_EQ(left[3].colour, kRed);
}

TEST_F(RankingTest, BackButtonReturnsToTheTitleWithAClick) {
  EndAGame(kCases[0]);
  testing_world::ClickObject(SceneId::Ranking, "backtotitle");
  EXPECT_EQ(ActiveScenes(), (std::vector<std::string>{"TITLE", "CURSOR"}));
  EXPECT_EQ(testing_world::PlayCount("btn_click"), 1);
}

}  // namespace
