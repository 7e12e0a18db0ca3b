#pragma once
// The mode information pages shown before a game, and the day's challenge's
// page; their start button starts the game.

#include "base/modes.h"
#include "engine/scene.h"

void BuildPrestart(Scene& scene);
// Leaves the title for the pages of the mode.
void OpenModeInformation(Scene& title, GameMode mode);
// Shows PRESTART at its first page with the next-page button only for NORMAL.
// The start button and the first picture stay as the last mode choice set them.
void ShowModeInformation(GameMode mode);
void NextInformationPage(Scene& scene, SceneObject& object);
// Leaves the title for the day's challenge's page, whose start button begins
// the challenge of the UTC day it is when pressed.
void OpenDailyInformation(Scene& title, SceneObject& object);
// Shows PRESTART at the day's challenge's page, as the title's entry leaves it.
void ShowDailyInformation();
