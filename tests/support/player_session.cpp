/*
 * Plays one scripted session on the fake kit by setting its mouse and buttons, stepping frames and
 * then asking which scenes are active. PlaySession sets the order: start-up, title, game, ranking,
 * title again, configuration. The click helpers find objects by name on whatever scene they are
 * given, so each step relies on the one before having brought its scene up. A step that did not
 * lead where it should shows as a false flag in the returned Session.
 */
#include "support/player_session.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "app/program.h"
#include "engine/scene.h"
#include "kit/fake/fake_kit.h"
#include "records/progress.h"
#include "records/safe_file.h"
#include "records/save_record.h"
#include "settings/config.h"
#include "support/world.h"

namespace player_session {

void WriteValidRecords() {
  SaveRecord save;
  save.highScore = 2500000;
  save.highChain = 321;
  save.ranking[0].scores = {2500000, 1800000, 900000};
  save.ranking[0].chains = {321, 150, 80};
  save.hardUnlocked = 1;
  save.reserved1.fill(0x5A);
  save.reserved3.fill(0xC3);
  // ASSERT_TRUE returns from this function on failure, so a failed write also leaves the files
  // after it unwritten.
  ASSERT_TRUE(WriteFileSafely(kSavePath, SaveRecordToBytes(save)));

  Config config;
  config.windowed = 1;
  config.seVolume = 50;
  config.bgmVolume = 50;
  config.fontSize = 16;
  config.fontType = 2;
  ASSERT_TRUE(WriteFileSafely(kConfigPath, ConfigToBytes(config)));

  ProgressStats stats;
  stats.gamesFinished = {4, 2, 1};
  ASSERT_TRUE(WriteStats(stats));
}


bool Active(SceneId id) { return SceneOf(id).active == 1; }

void ClickWhatShows(SceneId id, std::string_view name) {
  const Scene& scene = SceneOf(id);
  const SceneObject& object = FindObject(SceneOf(id), name);
  // The box is clipped to pixels 0 to 799 and 0 to 599. A left edge at 700 with a width of 200
  // gives 700 to 799 and a click at 749; a left edge at 850 lies past 799, so nothing is clicked.
  const double left = std::max(0.0, scene.x + static_cast<double>(object.x));
  const double top = std::max(0.0, scene.y + static_cast<double>(object.y));
  const double right = std::min(799.0, scene.x + static_cast<double>(object.x) + object.asset->width);
  const double bottom = std::min(599.0, scene.y + static_cast<double>(object.y) + object.asset->height);
  if (left > right || top > bottom) return;
  testing_world::ClickAt(static_cast<int>((left + right) / 2), static_cast<int>((top + bottom) / 2));
}

// A game takes some 1 200 frames.
void PlayToTheRanking() {
  fake::Kit& kit = fake::Get();
  for (int frame = 0; frame < 2000 && !Active(SceneId::Ranking); ++frame) {
    for (const Piece& piece : Game().pieces) {
      if (piece.active == 0) continue;
      testing_world::MoveMouse(static_cast<int>(piece.x) + 32, static_cast<int>(piece.y) + 32);
      break;
    }
    kit.buttons = frame % 2 == 0 ? kMouseLeft : 0;
    testing_world::StepFrame();
    // StepFrame has already added 17 ms, which makes 100 ms a frame; the limit of 2000 frames is
    // thus 200 seconds.
    kit.nowMs += 83;
  }
  kit.buttons = 0;
  testing_world::StepFrame();
}

Session PlaySession(const std::function<void()>& afterStartUp) {
  Session seen;
  fake::Kit& kit = fake::Get();
  kit.recording = false;
  // A settings file may ask for the display-mode question; the player picks the window.
  kit.onPump = [] {
    testing_world::MoveMouse(110, 205);
    fake::Get().buttons = kMouseLeft;
  };
  seen.startUp = StartUp(App());
  // Unhooked before the button is let go, or a later pump would press it again.
  kit.onPump = nullptr;
  kit.buttons = 0;
  if (seen.startUp != 0) return seen;
  if (afterStartUp) afterStartUp();

  ClickWhatShows(SceneId::Title, "menu1");
  ClickWhatShows(SceneId::Prestart, "skip");
  seen.gameBegan = Active(SceneId::Zelvora);
  PlayToTheRanking();
  // The loop also ends at its frame limit, so the scenes themselves are asked.
  seen.gameEnded = Active(SceneId::Ranking) && !Active(SceneId::Zelvora);
  if (Active(SceneId::PopMsg)) testing_world::ClickAt(400, 300);
  ClickWhatShows(SceneId::Ranking, "backtotitle");
  seen.titleAfterGame = Active(SceneId::Title);

  ClickWhatShows(SceneId::Title, "config");
  ClickWhatShows(SceneId::Config, "se" + std::to_string(kChosenStep));
  ClickWhatShows(SceneId::Config, "c_exe");
  testing_world::ClickAt(400, 300, kMouseRight);  // leaves the screen wherever its buttons ended up
  seen.titleAfterConfig = Active(SceneId::Title);
  return seen;
}

}  // namespace player_session
