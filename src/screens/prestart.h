#pragma once
// The mode information pages shown before a game; their start button starts it.

#include "base/modes.h"
#include "engine/scene.h"

void BuildPrestart(Scene& scene);
// Leaves the title for the pages of the mode.
void OpenModeInformation(Scene& title, GameMode mode);
// Shows PRESTART at its first page with the next-page button only for NORMAL.
// The start button and the first picture stay as the last mode choice set them.
void ShowModeInformation(GameMode mode);
void NextInformationPage(Scene& scene, SceneObject& object);
