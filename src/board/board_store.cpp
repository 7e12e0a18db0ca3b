/*
 * Works out which boards an entry counts on and numbers the rows around a player, without touching
 * the database.
 */
#include "board/board_store.h"

#include <algorithm>

std::vector<BoardKey> BoardsOf(BoardMode mode, std::optional<std::int32_t> challengeDay, std::int64_t playedMs) {
  // The challenge's day wins over the day of arrival: a daily game sent in just after midnight
  // still counts for the day it was issued.
  if (RowOf(mode).daily) return {{mode, Period::Day, challengeDay.value_or(DayOfMs(playedMs))}};
  const std::int32_t day = DayOfMs(playedMs);
  return {{mode, Period::Day, day}, {mode, Period::Week, WeekStartOf(day)}, {mode, Period::All, 0}};
}

BoardAround PlaceAround(const BoardRow& player, std::vector<BoardRow> above, std::vector<BoardRow> below) {
  BoardAround around{player, {}};
  // Nearest first: for a player at place 5, above[0] gets 4 and above[1] gets 3. The reverse
  // iterators below restore board order.
  for (std::size_t i = 0; i < above.size(); ++i) above[i].place = player.place - static_cast<std::int64_t>(i) - 1;
  for (std::size_t i = 0; i < below.size(); ++i) below[i].place = player.place + static_cast<std::int64_t>(i) + 1;
  around.rows.reserve(above.size() + 1 + below.size());
  around.rows.insert(around.rows.end(), std::make_move_iterator(above.rbegin()), std::make_move_iterator(above.rend()));
  around.rows.push_back(player);
  around.rows.insert(around.rows.end(), std::make_move_iterator(below.begin()), std::make_move_iterator(below.end()));
  return around;
}
