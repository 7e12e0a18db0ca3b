#include "records/achievements.h"

namespace {

struct AchievementRow {
  int page;
  int entry;
  std::string_view text;
};

// The 31 goals; their flags are SaveRecord::achieved[page][entry].
constexpr AchievementRow kAchievements[] = {
    {0, 0, "NORMALモードを10回プレイ"},
    {0, 1, "NORMALモードを30回プレイ"},
    {0, 2, "NORMALモードで100万点以上を10回達成"},
    {0, 3, "NORMALモードで150万点以上を達成"},
    {0, 4, "NORMALモードで150万点以上を5回達成"},
    {0, 5, "NORMALモードで200万点以上を達成"},
    {0, 6, "150CHAINを達成"},
    {0, 7, "200CHAINを達成"},
    {0, 8, "250CHAINを達成"},
    {0, 9, "275CHAINを達成"},
    {0, 10, "300CHAINを達成"},
    {1, 0, "HARDモードを10回プレイ"},
    {1, 1, "HARDモードを30回プレイ"},
    {1, 2, "HARDモードで150万点以上を達成"},
    {1, 3, "HARDモードで200万点以上を達成"},
    {1, 4, "HARDモードで250万点以上を達成"},
    {1, 5, "HARDモードで300万点以上を達成"},
    {1, 6, "15クリティカルCHAINを達成"},
    {1, 7, "30クリティカルCHAINを達成"},
    {1, 8, "50クリティカルCHAINを達成"},
    {1, 9, "100クリティカルCHAINを達成"},
    {2, 0, "ENDLESSモードを10回プレイ"},
    {2, 1, "ENDLESSモードを20回プレイ"},
    {2, 2, "ENDLESSモードで1000万点以上を達成"},
    {2, 3, "ENDLESSモードで5000万点以上を達成"},
    {2, 4, "ENDLESSモードで1億点以上を達成"},
    {2, 5, "2000CHAINを達成"},
    {2, 6, "1ショットで10万点以上獲得を達成"},
    {2, 7, "1ショットで30万点以上獲得を達成"},
    {2, 8, "1ショットで50万点以上獲得を達成"},
    {2, 9, "1ショットで100万点以上獲得を達成"},
};

}  // namespace

std::array<AchievementPage, 3>& AchievementPages() {
  static std::array<AchievementPage, 3> pages;
  return pages;
}

void BuildAchievementPages() {
  std::array<AchievementPage, 3>& pages = AchievementPages();
  pages = {};
  for (const AchievementRow& row : kAchievements) pages[row.page][row.entry] = {1, row.text};
}
