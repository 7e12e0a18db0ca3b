#pragma once
// The achievements of one mode per page, white with a mark when reached.

#include "engine/scene.h"

void BuildAchievementScreen(Scene& scene);
void OpenAchievements(Scene& title, SceneObject& object);
// Page 0 NORMAL, 1 HARD, 2 ENDLESS, on the ACHIVEMENT scene.
void ShowAchievementPage(int page);
