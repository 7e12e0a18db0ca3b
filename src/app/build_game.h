#pragma once
// The composition of the game: the catalogue of scenes and the builder of
// each, above every screen.

#include "state/game_app.h"

// Loads every asset, registers and builds the sixteen scenes, then shows
// TITLE and CURSOR. Runs once, behind the loading picture.
void BuildGame(GameApp& app);
