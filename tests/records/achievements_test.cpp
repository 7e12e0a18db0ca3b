/*
 * Checks the three achievement pages that BuildAchievementPages fills and AchievementPages hands
 * out. The pages are shared state, so each test builds them before it reads them.
 */
#include "records/achievements.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace {

TEST(AchievementsTest, PagesHoldElevenTenAndTenDistinctGoalsOfTheirMode) {
  struct Page {
    std::string_view mode;
    int count;
  } pages[] = {{"NORMAL", 11}, {"HARD", 10}, {"ENDLESS", 10}};
  BuildAchievementPages();
  std::set<std::string_view> texts;
  for (int p = 0; p < 3; ++p) {
    const AchievementPage& page = AchievementPages()[p];
    for (int e = 0; e < 11; ++e) {
      bool listed = e < pages[p].count;
      EXPECT_EQ(page[e].present, listed ? 1 : 0) << p << "/" << e;
      EXPECT_EQ(page[e].text.empty(), !listed) << p << "/" << e;
      if (listed) texts.insert(page[e].text);
    }
    EXPECT_NE(page[0].text.find(pages[p].mode), std::string_view::npos) << page[0].text;
  }
  // 11 + 10 + 10 = 31; a text used twice would collapse in the set and make it smaller.
  EXPECT_EQ(texts.size(), 31u);
}

TEST(AchievementsTest, RebuildingClearsEntriesThatDoNotExist) {
  BuildAchievementPages();
  // Slot 10 of page 1 holds no goal, so a build that wrote listed entries alone would leave this
  // behind.
  AchievementPages()[1][10] = {1, "stale"};
  AchievementPages()[0][0].text = "changed";
  BuildAchievementPages();
  EXPECT_EQ(AchievementPages()[1][10].present, 0);
  EXPECT_TRUE(AchievementPages()[1][10].text.empty());
  EXPECT_EQ(AchievementPages()[0][0].text, "Play NORMAL mode 10 times");
}

}  // namespace
