#pragma once
// Drawing, playing and animating scene objects by the kind of their asset.

#include "engine/scene.h"

// Renders every visible placed object of an active scene, bottom slot first;
// each object is advanced right after it is drawn.
void DrawScene(Scene& scene);
// Draws an image or label, starts a sound, then advances the animation.
// Returns 0 for an invisible or empty object, else AdvanceObject's result.
int RenderObject(SceneObject& object, int offsetX, int offsetY);
// One animation step; 1 when the step completed a cycle.
int AdvanceObject(SceneObject& object);
