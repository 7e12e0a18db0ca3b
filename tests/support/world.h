#pragma once
// Test helpers: a fresh game on the fake kit, frames, and a player's clicks.

#include <string_view>

#include "state/game_app.h"
#include "kit/fake/fake_kit.h"
#include "support/manifest_files.h"

namespace testing_world {

// The fake kit, the asset tables, the settings, the save record and the
// application object as at program start. A scripted random number outside the
// range the game draws from fails the running test.
void ResetWorld();
// ResetWorld + AddManifestFiles + BuildGame; the fake's log starts empty.
GameApp& BuildTestGame();

// Frames of the main loop: each is the game's own RunFrame on the fake kit,
// then the fake clock advances by 17 ms. Taps read by the frame before are
// forgotten. As the loop does, it stops after a frame that ends the loop
// (the window closed, Escape, the title's GAMEEND) and returns false then;
// true when every frame ran and the loop goes on.
bool StepFrame(int frames = 1);
void MoveMouse(int x, int y);
// Moves onto the middle of the object's box, presses the button for one frame
// and releases it for one frame, as a player's click.
void ClickObject(SceneId scene, std::string_view name, int button = kMouseLeft);
void ClickAt(int x, int y, int button = kMouseLeft);
// The same with an instant click: pressed and released between two frames, so
// only the kit's latch can see it; then a frame that reads it released.
void TapObject(SceneId scene, std::string_view name, int button = kMouseLeft);
void TapAt(int x, int y, int button = kMouseLeft);

// How often a sound asset's handle was started since the world was built.
int PlayCount(std::string_view soundName);
int MusicPlayCount(std::string_view musicName);
bool MusicPlaying(std::string_view musicName);

}  // namespace testing_world
