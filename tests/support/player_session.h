#pragma once
// A player's whole session on the fake kit, for tests of what the game keeps
// on disk: start-up, a NORMAL game from the title to its ranking, back to the
// title, then a volume applied on the configuration screen.

#include <functional>
#include <string_view>

#include "state/game_app.h"

namespace player_session {

// The volume step the player picks on the configuration screen.
inline constexpr int kChosenStep = 12;

// What the session saw; nothing is asserted while a case's writes may fail,
// since a failing write could swallow the report.
struct Session {
  int startUp = -1;
  bool gameBegan = false;
  bool gameEnded = false;
  bool titleAfterGame = false;
  bool titleAfterConfig = false;

  bool Whole() const { return startUp == 0 && gameBegan && gameEnded && titleAfterGame && titleAfterConfig; }
};

// Valid save, settings and counters files of a player with progress: a
// window without the start-up question at volumes of 50 %, and reserved save
// bytes that are not zero. Asserts each write.
void WriteValidRecords();

bool Active(SceneId id);

// Clicks the part of the object that lies on the screen, as a player would;
// an object wholly off the screen cannot be clicked.
void ClickWhatShows(SceneId id, std::string_view name);

// Aims at the first piece in the air and shoots every other frame until the
// ranking shows; ten frames make a second of the game's clock.
void PlayToTheRanking();

// The whole session on a world reset by the caller. A settings file may ask
// the display-mode question; the player picks the window. `afterStartUp`,
// when given, runs once start-up has succeeded.
Session PlaySession(const std::function<void()>& afterStartUp = nullptr);

}  // namespace player_session
