#pragma once
// The title menu: best score and chain, the mode entries the save allows,
// achievements, configuration and the end of the program. What the other
// screens need of the title (showing it again) is in back_to_title.h.

#include "engine/scene.h"

void BuildTitle(Scene& scene);
