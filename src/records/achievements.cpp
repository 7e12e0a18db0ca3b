/*
 * Holds the wording of the achievements in a constant table and spreads it over three pages that
 * the rest of the program reaches through one shared array. The array starts without the texts, so
 * BuildAchievementPages has to run before they can be read from it.
 */
#include "records/achievements.h"

#include "base/language.h"

namespace {

// Each row carries its own position, so the order of the table does not matter, but two rows with
// the same page and entry would leave only the later text.
struct AchievementRow {
  int page;
  int entry;
  std::string_view text;
};

// The 31 goals; their flags are SaveRecord::achieved[page][entry].
constexpr AchievementRow kAchievements[] = {
    {0, 0, Msg("Play NORMAL mode 10 times")},
    {0, 1, Msg("Play NORMAL mode 30 times")},
    {0, 2, Msg("Score 1,000,000 or more in NORMAL 10 times")},
    {0, 3, Msg("Score 1,500,000 or more in NORMAL")},
    {0, 4, Msg("Score 1,500,000 or more in NORMAL 5 times")},
    {0, 5, Msg("Score 2,000,000 or more in NORMAL")},
    {0, 6, Msg("Reach a 150 CHAIN")},
    {0, 7, Msg("Reach a 200 CHAIN")},
    {0, 8, Msg("Reach a 250 CHAIN")},
    {0, 9, Msg("Reach a 275 CHAIN")},
    {0, 10, Msg("Reach a 300 CHAIN")},
    {1, 0, Msg("Play HARD mode 10 times")},
    {1, 1, Msg("Play HARD mode 30 times")},
    {1, 2, Msg("Score 1,500,000 or more in HARD")},
    {1, 3, Msg("Score 2,000,000 or more in HARD")},
    {1, 4, Msg("Score 2,500,000 or more in HARD")},
    {1, 5, Msg("Score 3,000,000 or more in HARD")},
    {1, 6, Msg("Reach a 15 critical CHAIN")},
    {1, 7, Msg("Reach a 30 critical CHAIN")},
    {1, 8, Msg("Reach a 50 critical CHAIN")},
    {1, 9, Msg("Reach a 100 critical CHAIN")},
    {2, 0, Msg("Play ENDLESS mode 10 times")},
    {2, 1, Msg("Play ENDLESS mode 20 times")},
    {2, 2, Msg("Score 10,000,000 or more in ENDLESS")},
    {2, 3, Msg("Score 50,000,000 or more in ENDLESS")},
    {2, 4, Msg("Score 100,000,000 or more in ENDLESS")},
    {2, 5, Msg("Reach a 2000 CHAIN")},
    {2, 6, Msg("Earn 100,000 or more with one shot")},
    {2, 7, Msg("Earn 300,000 or more with one shot")},
    {2, 8, Msg("Earn 500,000 or more with one shot")},
    {2, 9, Msg("Earn 1,000,000 or more with one shot")},
};

}  // namespace

std::array<AchievementPage, 3>& AchievementPages() {
  // Created on the first call and the same object ever after, so references taken earlier see a
  // rebuild too.
  static std::array<AchievementPage, 3> pages;
  return pages;
}

void BuildAchievementPages() {
  std::array<AchievementPage, 3>& pages = AchievementPages();
  // Emptied first, so a position without a row holds no leftovers: page 0 has rows for entries 0
  // to 10, pages 1 and 2 only for 0 to 9.
  pages = {};
  // The row's page is used as an index unchecked, so it must stay within 0 to 2.
  for (const AchievementRow& row : kAchievements) pages[row.page][row.entry] = {1, row.text};
}
