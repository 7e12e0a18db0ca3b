#pragma once
// One step of a running game, and the hand-over to the ranking at its end.

#include "engine/scene.h"

// ZELVORA's frame callback.
void GameFrame(Scene& scene);
// Runs in the frame the game ends: two still seconds, then the ranking.
void EndGame();
