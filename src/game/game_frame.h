#pragma once
// One step of a running game, and the hand-over to the ranking at its end.

#include "engine/scene.h"

// ZELVORA's frame callback.
void GameFrame(Scene& scene);
// Puts the field's pieces, markers, fever background, hearts and popups in
// line with the game record. Showing the game's scenes makes every object
// visible; the game's start calls this so its first picture shows no stale
// pieces or markers from the previous game.
void ShowFieldState();
// Runs in the frame the game ends: two still seconds, then the ranking. Both
// progress files are written together, after the still picture.
void EndGame();
