#pragma once
// Test helpers: a fresh game on the fake kit, frames, and a player's clicks.

#include <string_view>

#include "app/game_app.h"
#include "kit/fake/fake_kit.h"

namespace testing_world {

// The fake kit, the asset tables, the settings, the save record and the
// application object as at program start.
void ResetWorld();
// Makes every file of the asset manifest loadable in the fake, at the sizes
// the game's pictures have; sounds load too.
void AddManifestFiles();
// ResetWorld + AddManifestFiles + BuildGame; the fake's log starts empty.
GameApp& BuildTestGame();

// One frame as the main loop runs it (the viewer's keys while a replay is
// watched, then clear, draw, dispatch, flip), then the fake clock advances by 17 ms.
void StepFrame(int frames = 1);
void MoveMouse(int x, int y);
// Moves onto the middle of the object's box, presses the button for one frame
// and releases it for one frame, as a player's click.
void ClickObject(SceneId scene, std::string_view name, int button = kMouseLeft);
void ClickAt(int x, int y, int button = kMouseLeft);

// How often a sound asset's handle was started since the world was built.
int PlayCount(std::string_view soundName);
int MusicPlayCount(std::string_view musicName);
bool MusicPlaying(std::string_view musicName);

}  // namespace testing_world
