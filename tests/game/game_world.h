#pragma once
// Helpers for scenario tests of a running game on the fake kit.

#include <string>
#include <string_view>

#include "state/game_app.h"
#include "support/screens_helpers.h"
#include "support/world.h"

namespace game_world {

// An empty temporary working folder while it lives, for games whose end writes the save file.
using ScratchFolder = screens_testing::ScratchFolder;

// A freshly built program with a game of `mode` begun and its scenes shown the
// way the start button does it; the fake's log starts empty.
Zelvora& StartTestGame(GameMode mode);
// The same with the seed the kit gives the game.
Zelvora& StartTestGame(GameMode mode, std::uint64_t seed);

// Puts piece k on the field at rest, as a spawn of `kind` would bind it.
Piece& PlacePiece(int k, PieceKind kind, float x, float y, std::int32_t hitPoints = 3);
// Deactivates every piece and clears its popup.
void ClearField();

// Moves the clock on to the next one-second tick and runs that frame.
void StepToNextTick();

bool Visible(SceneId scene, std::string_view name);
// The name of the picture an object shows, or its own label's text.
std::string Shown(SceneId scene, std::string_view name);
// Text of a registered label.
std::string LabelText(std::string_view label);

}  // namespace game_world
