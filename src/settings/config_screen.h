#pragma once
// The configuration screen: volumes, the start-up question, window or full screen.

#include "engine/scene.h"

void BuildConfigScreen(Scene& scene);
void OpenConfig(Scene& title, SceneObject& object);
void RefreshConfigScreen();
