#include "board/board_store.h"

std::vector<BoardKey> BoardsOf(BoardMode mode, std::optional<std::int32_t> challengeDay, std::int64_t playedMs) {
  if (RowOf(mode).daily) return {{mode, Period::Day, challengeDay.value_or(DayOfMs(playedMs))}};
  const std::int32_t day = DayOfMs(playedMs);
  return {{mode, Period::Day, day}, {mode, Period::Week, WeekStartOf(day)}, {mode, Period::All, 0}};
}
