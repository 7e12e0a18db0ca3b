#pragma once
// The boards: one per mode of the game and one for the daily challenge, each
// with the longest game it takes. A game longer than its board allows is
// refused from its header, before anything is re-played, and a token lives
// no longer than that game could take.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/modes.h"

enum class BoardMode : std::uint8_t { Normal = 0, Hard = 1, Endless = 2, Daily = 3 };

inline constexpr std::int64_t kSecondMs = 1000;
inline constexpr std::int64_t kMinuteMs = 60 * kSecondMs;
inline constexpr std::int64_t kHourMs = 60 * kMinuteMs;

struct BoardModeRow {
  BoardMode mode;
  std::string_view name;   // the API's word and the board page's tab
  GameMode rules;          // the game mode whose rules its games play
  bool daily;              // its seed is the day's and its board is the day's
  std::int64_t maxClockMs; // the longest game: its clock's span, pauses included
};

// A timed game runs 120 s of play; a board takes it with up to 30 minutes of
// pauses. ENDLESS runs as long as the player lasts: a board takes two hours.
// The daily challenge plays NORMAL's rules on the day's seed.
inline constexpr std::array<BoardModeRow, 4> kBoardModes = {{
    {BoardMode::Normal, "normal", GameMode::Normal, false, 2 * kMinuteMs + 30 * kMinuteMs},
    {BoardMode::Hard, "hard", GameMode::Hard, false, 2 * kMinuteMs + 30 * kMinuteMs},
    {BoardMode::Endless, "endless", GameMode::Endless, false, 2 * kHourMs},
    {BoardMode::Daily, "daily", GameMode::Normal, true, 2 * kMinuteMs + 30 * kMinuteMs},
}};

// A game runs at most one frame per display frame of 60 Hz (the desktop paces
// 17 ms frames, a browser about one per 17 ms whatever its display's rate).
inline constexpr std::int64_t kMaxFramesPerSecond = 60;
// A stream holds about 18 bytes per frame in the games recorded so far; a
// header claiming more than this per frame is refused before it is inflated,
// so a small body cannot make a server set aside the 64 MiB a stream may have.
inline constexpr std::int64_t kMaxStreamBytesPerFrame = 64;

constexpr const BoardModeRow& RowOf(BoardMode mode) { return kBoardModes[static_cast<std::size_t>(mode)]; }
constexpr std::uint32_t MaxFrames(BoardMode mode) {
  return static_cast<std::uint32_t>(RowOf(mode).maxClockMs * kMaxFramesPerSecond / kSecondMs);
}
constexpr std::int64_t MaxStreamBytes(BoardMode mode) { return MaxFrames(mode) * kMaxStreamBytesPerFrame; }

// The mode a request names; nullopt for any other word.
constexpr std::optional<BoardMode> BoardModeNamed(std::string_view name) {
  for (const BoardModeRow& row : kBoardModes) {
    if (row.name == name) return row.mode;
  }
  return std::nullopt;
}
// The mode a stored code names; nullopt for a code of no mode.
constexpr std::optional<BoardMode> BoardModeOfCode(std::int64_t code) {
  if (code < 0 || code >= static_cast<std::int64_t>(kBoardModes.size())) return std::nullopt;
  return static_cast<BoardMode>(code);
}
