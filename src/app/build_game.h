#pragma once
// The composition of the game: the catalogue of scenes and the builder of
// each, above every screen.

#include "app/app_state.h"

// Loads every asset, registers and builds the sixteen scenes, then shows
// TITLE and CURSOR. Runs once, behind the loading picture.
void BuildGame(GameApp& app);
