#pragma once
// The title as the other screens come back to it: its best score and chain,
// the entries and background the save record earns, and the way back. The
// menu that opens those screens (title.h) is not needed for it, so they
// never include it.

#include "engine/scene.h"

// Writes the save record's best score and chain into the title's two labels.
void ShowBestOnTitle();
// Shows the mode entries and background the save record earns. Call after every ShowScene of TITLE.
void RefreshTitle(Scene& scene);
// The way back to the title from other screens, as a scene or object callback.
void ReturnToTitle(Scene& scene);
void ReturnToTitle(Scene& scene, SceneObject& object);
// The same without the click sound.
void ReturnToTitleSilently(Scene& scene);
