#pragma once
// The three game modes and what each is called wherever it is named: in
// replay file names, on the command line's report and at the top of its
// ranking. Everything indexed by mode (rankings, counters, pages) uses this
// table's order.

#include <array>
#include <cstdint>
#include <string_view>

enum class GameMode : std::int32_t { Normal = 0, Hard = 1, Endless = 2 };

struct ModeNames {
  GameMode mode;
  std::string_view fileStem;      // "normal": replay files, normal-01.zrp
  std::string_view name;          // "NORMAL": --verify-replay's report
  std::string_view rankingTitle;  // the ranking screen's heading
};

inline constexpr std::array<ModeNames, 3> kModes = {{
    {GameMode::Normal, "normal", "NORMAL", "ZELVORA(NORMAL-MODE)"},
    {GameMode::Hard, "hard", "HARD", "ZELVORA(HARD-MODE)"},
    {GameMode::Endless, "endless", "ENDLESS", "ZELVORA(ENDLESS-MODE)"},
}};
inline constexpr int kModeCount = static_cast<int>(kModes.size());

// True for the index of a mode; a mode read from a file or a damaged record may be anything.
constexpr bool IsModeIndex(std::int64_t index) { return index >= 0 && index < kModeCount; }
constexpr bool IsMode(GameMode mode) { return IsModeIndex(static_cast<std::int32_t>(mode)); }
// The table index of a mode; an unknown one counts as NORMAL.
constexpr int ModeIndex(GameMode mode) { return IsMode(mode) ? static_cast<int>(mode) : 0; }
constexpr const ModeNames& NamesOf(GameMode mode) { return kModes[static_cast<std::size_t>(ModeIndex(mode))]; }
