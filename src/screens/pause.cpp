/*
 * Lays a menu over a running game and carries out its choices. Resuming only hides the menu, while
 * retrying and abandoning both go through LeaveGame first. Where those two lead next depends on
 * whether a replay was being watched.
 */
#include "screens/pause.h"

#include <array>

#include "audio/sound_scenes.h"
#include "game/game_frame.h"
#include "game/recorder.h"
#include "screens/back_to_title.h"
#include "screens/placement.h"
#include "screens/prestart.h"
#include "screens/replay_viewer.h"
#include "state/game_app.h"

namespace {

// The resume button shows the same picture as the title buttons of other screens.
constexpr std::array<Placement, 4> kPauseObjects = {{
    {"back", Shows::Image, "blackback", 0, 0},
    {"retry", Shows::Image, "retry", 310, 150, RetryGame},
    {"title", Shows::Image, "title", 310, 220, AbandonGame},
    {"backgame", Shows::Image, "backtotitle", 310, 290, ResumeGame},
}};

void LeaveGame(Scene& pause) {
  HideScene(pause);
  LeaveGameScenes();
  PlaySoundEffect("btn_click");
  // A game left unfinished leaves no replay.
  DiscardRecording();
}

}  // namespace

void BuildPause(Scene& scene) { PlaceAll(scene, 0, kPauseObjects); }

void ResumeGame(Scene& scene, SceneObject&) {
  PlaySoundEffect("btn_click");
  HideScene(scene);
}

void RetryGame(Scene& scene, SceneObject&) {
  // Asked before LeaveGame, so that the answer describes the game being left whatever the leaving
  // changes.
  bool watching = WatchingReplay();
  LeaveGame(scene);
  if (watching) {
    RestartWatching();
    return;
  }
  // A daily game is told by its seed source, not its mode, so it returns to the day's page.
  if (IsDaily(Game().seedSource)) {
    ShowDailyInformation();
  } else {
    ShowModeInformation(Game().mode);
  }
}

void AbandonGame(Scene& scene, SceneObject&) {
  bool watching = WatchingReplay();
  LeaveGame(scene);
  if (watching) {
    AbandonWatching();
    return;
  }
  Scene& title = SceneOf(SceneId::Title);
  ShowScene(title);
  RefreshTitle(title);
}
