/*
 * Builds a fresh game on the fake kit and plays it through simulated input. ResetWorld puts the
 * global state back, BuildTestGame adds files and scenes on top, and the click helpers then set
 * the mouse and buttons and let StepFrame run the game's own loop body. Input takes effect only
 * when a frame runs, so MoveMouse alone changes nothing in the game until the next step. The sound
 * queries read counters kept in the fake kit.
 */
#include "support/world.h"

#include <gtest/gtest.h>

#include <string>

#include "app/build_game.h"
#include "base/data_paths.h"
#include "base/language.h"
#include "app/program.h"
#include "assets/asset.h"
#include "assets/manifest.h"
#include "engine/held_picture.h"
#include "engine/readings.h"
#include "engine/scene_stack.h"
#include "game/world_board.h"
#include "records/world_player.h"
#include "screens/replay_viewer.h"
#include "records/save_record.h"
#include "settings/config.h"

namespace testing_world {
namespace {

SceneObject& Object(SceneId scene, std::string_view name) { return FindObject(SceneOf(scene), name); }

}  // namespace

void ResetWorld() {
  fake::Reset();
  // Set after fake::Reset, which would otherwise be free to drop it.
  fake::Get().onScriptError = [](const std::string& what) { ADD_FAILURE() << what; };
  ResetAssets();
  // The catalogues the build compiled (a command line run by the test before
  // may have loaded others); every test starts in the game's own language.
  EXPECT_GE(LoadCatalogues(ZELVORA_TEST_CATALOGUES), 2) << "no catalogues in " << ZELVORA_TEST_CATALOGUES;
  UseLanguage(kOwnLanguage);
  TheConfig() = Config();
  TheSaveRecord() = SaveRecord();
  ResetReplays();
  DrawFromKitForTesting(false);
  // A game that ended in the test before must not finish in this one.
  ForgetHeldPicture();
  ForgetModeKeys();
  // No board and no player key carried over from the test before.
  UseWorldBoard("");
  ForgetPlayerKeyForTesting();
  RecreateApp();
}

GameApp& BuildTestGame() {
  ResetWorld();
  // The files go in before BuildGame so that they can be loaded while it runs.
  AddManifestFiles();
  BuildGame(App());
  fake::Get().ClearLog();
  return App();
}

bool StepFrame(int frames) {
  fake::Kit& kit = fake::Get();
  for (int i = 0; i < frames; ++i) {
    const bool goesOn = RunFrame(App());
    // The sum is made unsigned and masked to 31 bits, so the clock wraps without signed overflow
    // and is never negative: 2147483647 + 17 becomes 16. It also advances after the frame that
    // ends the loop.
    kit.nowMs = static_cast<std::int32_t>((static_cast<std::uint32_t>(kit.nowMs) + 17u) & 0x7FFFFFFFu);
    if (!goesOn) return false;
  }
  return true;
}

void MoveMouse(int x, int y) {
  fake::Get().mouseX = x;
  fake::Get().mouseY = y;
}

void ClickAt(int x, int y, int button) {
  MoveMouse(x, y);
  // Only this button's bit is set and later cleared, so another button the test holds down stays
  // down.
  fake::Get().buttons |= button;
  StepFrame();
  fake::Get().buttons &= ~button;
  StepFrame();
}

void TapAt(int x, int y, int button) {
  MoveMouse(x, y);
  fake::Get().TapButton(button);
  StepFrame(2);
}

namespace {
// Coordinates are cut to whole pixels before half the size is added: scene 10, object 20.7 and
// width 101 give 10 + 20 + 50 = 80. The result is not clipped to the screen.
void MiddleOf(SceneId sceneId, std::string_view name, int& x, int& y) {
  Scene& scene = SceneOf(sceneId);
  SceneObject& object = Object(sceneId, name);
  x = scene.x + static_cast<int>(object.x) + object.asset->width / 2;
  y = scene.y + static_cast<int>(object.y) + object.asset->height / 2;
}
}  // namespace

void ClickObject(SceneId sceneId, std::string_view name, int button) {
  int x = 0, y = 0;
  MiddleOf(sceneId, name, x, y);
  ClickAt(x, y, button);
}

void TapObject(SceneId sceneId, std::string_view name, int button) {
  int x = 0, y = 0;
  MiddleOf(sceneId, name, x, y);
  TapAt(x, y, button);
}

namespace {
int PlaysOf(const Asset& asset) {
  int handle = asset.handles[0];
  const fake::Kit& kit = fake::Get();
  // A handle outside the kit's list counts as no plays instead of being used as an index.
  if (handle < 0 || handle >= static_cast<int>(kit.sounds.size())) return 0;
  return kit.sounds[handle].playCount;
}
}  // namespace

int PlayCount(std::string_view soundName) { return PlaysOf(FindSound(soundName)); }
int MusicPlayCount(std::string_view musicName) { return PlaysOf(FindMusic(musicName)); }
bool MusicPlaying(std::string_view musicName) {
  int handle = FindMusic(musicName).handles[0];
  const fake::Kit& kit = fake::Get();
  return handle >= 0 && handle < static_cast<int>(kit.sounds.size()) && kit.sounds[handle].playing;
}

}  // namespace testing_world
