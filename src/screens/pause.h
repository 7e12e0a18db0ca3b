#pragma once
// The pause menu over a running game: resume, retry or abandon.

#include "engine/scene.h"

void BuildPause(Scene& scene);
void ResumeGame(Scene& scene, SceneObject& object);
void RetryGame(Scene& scene, SceneObject& object);
void AbandonGame(Scene& scene, SceneObject& object);
