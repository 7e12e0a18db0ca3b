#pragma once
// The 31 achievement texts, three pages by mode.

#include <array>
#include <cstdint>
#include <string_view>

struct AchievementEntry {
  std::uint8_t present = 0;
  std::string_view text;
};
using AchievementPage = std::array<AchievementEntry, 11>;

// Page 0 NORMAL (11 entries), 1 HARD and 2 ENDLESS (10 each).
std::array<AchievementPage, 3>& AchievementPages();
void BuildAchievementPages();
