#pragma once
// The title menu: best score and chain, the mode entries the save allows,
// achievements, configuration and the end of the program.

#include "engine/scene.h"

void BuildTitle(Scene& scene);
// Writes the save record's best score and chain into the title's two labels.
void ShowBestOnTitle();
// Shows the mode entries and background the save record earns. Call after every ShowScene of TITLE.
void RefreshTitle(Scene& scene);
// The way back to the title from other screens, as a scene or object callback.
void ReturnToTitle(Scene& scene);
void ReturnToTitle(Scene& scene, SceneObject& object);
// The same without the click sound.
void ReturnToTitleSilently(Scene& scene);
