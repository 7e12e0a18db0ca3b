/*
 * Opens the shop scene directly and checks its nine item lines, the two total lines and the start
 * line. Clicking a line flips its tick and rewrites the totals, which the tests read back from the
 * drawn text and from the check objects. Twelve texts are drawn in a fixed order: items 0 to 8,
 * the sum at 9, the player's points at 10 and the start line at 11.
 */
#include "screens/shop.h"

#include <gtest/gtest.h>

#include "records/save_record.h"
#include "support/config_file.h"
#include "support/screens_helpers.h"
#include "support/world.h"

namespace {

using namespace screens_testing;
using testing_world::ClickObject;

class ShopTest : public ScreenTest {
 protected:
  // No screen leads to the shop yet; it is opened the way a screen would.
  void OpenShop() {
    HideScene(SceneOf(SceneId::Title));
    ShowScene(SceneOf(SceneId::Shop));
  }
  // The texts of the two total lines as drawn now.
  std::pair<std::string, std::string> Totals() {
    std::vector<DrawnText> drawn = SettledTexts();
    EXPECT_EQ(drawn.size(), 12u);
    // EXPECT_EQ does not stop the function, so this return keeps the two indexes below from
    // reaching past the end.
    if (drawn.size() != 12u) return {};
    return {drawn[9].text, drawn[10].text};
  }
  int Ticked() {
    int ticked = 0;
    for (int i = 0; i < 9; ++i) ticked += Visible(SceneId::Shop, "line" + std::to_string(i) + "check");
    return ticked;
  }
};

TEST_F(ShopTest, StartsWithEveryItemTickedAndPlainCaptions) {
  OpenShop();
  EXPECT_EQ(Ticked(), 9);
  std::vector<DrawnText> drawn = SettledTexts();
  ASSERT_EQ(drawn.size(), 12u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(drawn[i].text, ShopItems[i].text);
  EXPECT_EQ(drawn[0].text, "Bom+5(10000pt)");
  EXPECT_EQ(drawn[8].text, "TIMELOCK+2(10000pt)");
  EXPECT_EQ(drawn[9].text, "合計");
  EXPECT_EQ(drawn[10].text, "所持ポイント");
  EXPECT_EQ(drawn[11].text, "清算して始める");
}

TEST_F(ShopTest, ClickingLinesTicksAndSumsTheirPrices) {
  TheSaveRecord().highScore = 2000;
  OpenShop();
  const std::int32_t afterUnticking[9] = {135000, 115000, 85000, 75000, 55000, 25000, 20000, 10000, 0};
  for (int i = 0; i < 9; ++i) {
    ClickObject(SceneId::Shop, "line" + std::to_string(i));
    EXPECT_EQ(Ticked(), 8 - i);
    EXPECT_EQ(Totals(), std::make_pair(std::string(Concat("消費ポイント：", afterUnticking[i]).View()),
                                       std::string("所持ポイント：2000")));
  }
  EXPECT_EQ(Totals().first, "消費ポイント：0");
  for (int i = 0; i < 9; ++i) ClickObject(SceneId::Shop, "line" + std::to_string(i));
  EXPECT_EQ(Ticked(), 9);
  EXPECT_EQ(Totals().first, "消費ポイント：145000");
  EXPECT_EQ(testing_world::PlayCount("btn_click"), 0);
}

TEST_F(ShopTest, RightClickAnywhereReturnsToTheTitleSilently) {
  OpenShop();
  ClickObject(SceneId::Shop, "line4", kMouseRight);
  EXPECT_EQ(ActiveScenes(), (std::vector<std::string>{"TITLE", "CURSOR"}));
  EXPECT_EQ(testing_world::PlayCount("btn_click"), 0);

  OpenShop();
  // A left click away from the lines neither closes the shop nor changes a tick.
  testing_world::ClickAt(400, 550);
  EXPECT_EQ(ActiveScenes(), (std::vector<std::string>{"SHOP", "CURSOR"}));
  EXPECT_EQ(Ticked(), 9);
}

TEST_F(ShopTest, LinesStandFontSizeHigher) {
  Config config;
  config.fontSize = 16;
  // Stored before the game is built, so that the build finds the new font size.
  StoreConfig(config);
  testing_world::BuildTestGame();
  OpenShop();
  EXPECT_EQ(FindObject(SceneOf(SceneId::Shop), "line0").y, 7.0f);
  EXPECT_EQ(FindObject(SceneOf(SceneId::Shop), "line0check").y, -6.0f);
  std::vector<DrawnText> drawn = SettledTexts();
  ASSERT_EQ(drawn.size(), 12u);
  EXPECT_EQ(drawn[0].y, 7);
  // Lines stand 25 pixels apart: 7 + 8 * 25 = 207.
  EXPECT_EQ(drawn[8].y, 207);
  EXPECT_EQ(drawn[11].y, 432);
}

}  // namespace
