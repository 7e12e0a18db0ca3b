/*
 * Opens the achievements scene from the title and compares the rows it draws with rows worked out
 * from the achievement table. RowsShown reads text, colour and mark from the settled frame,
 * Expected builds the same three from AchievementPages and a list of reached rows, and ExpectRows
 * compares the two. The tests that need reached rows set flags in the shared save record before
 * the click that opens the scene. The later checks cover page changes, the pointer's effect on
 * colours, click sounds and reopening.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "base/language.h"
#include "records/achievements.h"
#include "records/save_record.h"
#include "support/screens_helpers.h"
#include "support/world.h"

namespace {

using namespace screens_testing;
using testing_world::ClickObject;
using testing_world::PlayCount;

struct Row {
  std::string text;
  KitColour colour;
  bool marked;
};

// The rows the last settled frame drew, with whether each row's mark showed.
std::vector<Row> RowsShown() {
  std::vector<Row> rows;
  for (const DrawnText& t : SettledTexts()) {
    // The page labels are drawn in the same frame and would otherwise count as rows.
    if (t.text.rfind("PAGE", 0) == 0) continue;
    // Rows stand 50 pixels apart from y 47, so a text at y 547 gives (547 - 47) / 50 = 10 and is
    // paired with mark10. The mark is found from where the text stands, not from the order of
    // drawing.
    int k = (t.y - 47) / 50;
    rows.push_back({t.text, t.colour, Visible(SceneId::Achievements, "mark" + std::to_string(k))});
  }
  return rows;
}

std::vector<Row> Expected(int page, std::initializer_list<int> reached) {
  std::vector<Row> rows;
  for (const AchievementEntry& e : AchievementPages()[page]) {
    if (e.present != 1) continue;
    // rows.size() is the index the next row will get. Entries that are not present are skipped
    // before this, so the numbers in reached count present rows only.
    bool r = std::find(reached.begin(), reached.end(), static_cast<int>(rows.size())) != reached.end();
    rows.push_back({std::string(Tr(e.text)), r ? kWhite : kGrey, r});
  }
  return rows;
}

void ExpectRows(const std::vector<Row>& actual, const std::vector<Row>& expected) {
  // Stops here on a length mismatch, since the loop would read past the end of a shorter expected
  // list. It leaves only this helper, and the calling test goes on.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].text, expected[i].text) << "row " << i;
    EXPECT_EQ(actual[i].colour, expected[i].colour) << "row " << i;
    EXPECT_EQ(actual[i].marked, expected[i].marked) << "row " << i;
  }
}

using AchievementScreenTest = ScreenTest;

TEST_F(AchievementScreenTest, AllZeroRecordShowsElevenGreyRowsWithoutMarks) {
  ClickObject(SceneId::Title, "menu4");
  EXPECT_EQ(ActiveScenes(), (std::vector<std::string>{"ACHIVEMENT", "CURSOR"}));
  EXPECT_EQ(PlayCount("btn_click"), 1);
  std::vector<Row> rows = RowsShown();
  ExpectRows(rows, Expected(0, {}));
  // Asserted again because a failed ExpectRows does not end the test, and rows[0] needs a row to
  // exist.
  ASSERT_EQ(rows.size(), 11u);
  EXPECT_EQ(rows[0].text, "NORMALモードを10回プレイ");
  EXPECT_FALSE(Visible(SceneId::Achievements, "mark10"));
}

TEST_F(AchievementScreenTest, PagesShowReachedRowsWhiteWithMarksAndHideRowTen) {
  SaveRecord& record = TheSaveRecord();
  record.achieved[0][3] = 1;
  record.achieved[0][10] = 1;
  record.achieved[0][4] = 2;  // only 1 counts
  record.achieved[1][0] = 1;
  record.achieved[1][9] = 1;
  record.achieved[2][10] = 1;  // no such achievement; no effect
  record.achieved[2][5] = 1;

  ClickObject(SceneId::Title, "menu4");
  ExpectRows(RowsShown(), Expected(0, {3, 10}));
  EXPECT_TRUE(Visible(SceneId::Achievements, "mark10"));

  struct PageCase {
    const char* label;
    int page;
    std::initializer_list<int> reached;
  };
  // PAGE3 comes twice to show that clicking the page already open changes nothing, and PAGE1 last
  // to show that the first page comes back with its marks.
  for (const PageCase& c : {PageCase{"PAGE2", 1, {0, 9}}, PageCase{"PAGE3", 2, {5}}, PageCase{"PAGE3", 2, {5}},
                            PageCase{"PAGE1", 0, {3, 10}}}) {
    SCOPED_TRACE(c.label);
    ClickObject(SceneId::Achievements, c.label);
    std::vector<Row> rows = RowsShown();
    ExpectRows(rows, Expected(c.page, c.reached));
    // Only the first page has an eleventh row. The flag set at achieved[2][10] must therefore
    // bring up neither a row nor a mark on the third page.
    bool hasRowTen = c.page == 0;
    EXPECT_EQ(rows.size(), hasRowTen ? 11u : 10u);
    EXPECT_EQ(Visible(SceneId::Achievements, "10"), hasRowTen);
    EXPECT_EQ(Visible(SceneId::Achievements, "mark10"), hasRowTen);
  }
  // The one click sound is from opening the scene; the four page changes are silent.
  EXPECT_EQ(PlayCount("btn_click"), 1);
}

TEST_F(AchievementScreenTest, RowsKeepTheirColourUnderThePointerAndPageLabelsTurnGreen) {
  TheSaveRecord().achieved[0][2] = 1;
  ClickObject(SceneId::Title, "menu4");
  SceneObject& row = FindObject(SceneOf(SceneId::Achievements), "2");
  // The offset puts the pointer inside the row instead of on its corner. Row 2 is reached, so it
  // must stay white while the rest stay grey.
  testing_world::MoveMouse(static_cast<int>(row.x) + 4, static_cast<int>(row.y) + 8);
  ExpectRows(RowsShown(), Expected(0, {2}));

  SceneObject& label = FindObject(SceneOf(SceneId::Achievements), "PAGE2");
  testing_world::MoveMouse(static_cast<int>(label.x) + 4, static_cast<int>(label.y) + 8);
  std::vector<std::pair<std::string, KitColour>> labels;
  for (const DrawnText& t : SettledTexts()) {
    if (t.text.rfind("PAGE", 0) == 0) labels.emplace_back(t.text, t.colour);
  }
  EXPECT_EQ(labels,
            (std::vector<std::pair<std::string, KitColour>>{{"PAGE1", kWhite}, {"PAGE2", kGreen}, {"PAGE3", kWhite}}));
}

TEST_F(AchievementScreenTest, ReopeningStartsOnTheFirstPage) {
  ClickObject(SceneId::Title, "menu4");
  ClickObject(SceneId::Achievements, "PAGE3");
  ClickObject(SceneId::Achievements, "backtotitle");
  EXPECT_EQ(ActiveScenes(), (std::vector<std::string>{"TITLE", "CURSOR"}));
  // One sound for opening the scene and one for going back; the page change between them adds
  // none.
  EXPECT_EQ(PlayCount("btn_click"), 2);
  ClickObject(SceneId::Title, "menu4");
  ExpectRows(RowsShown(), Expected(0, {}));
}

}  // namespace
