#pragma once
// The game's own mouse pointer (CURSOR) and the message box (POP_MSG), which
// lie above every other scene.

#include "engine/scene.h"

void BuildCursor(Scene& scene);
// CURSOR's frame callback: the pointer picture follows the mouse with its hot
// spot at (8, 8); outside the picture the system pointer shows instead.
void FollowCursor(Scene& scene);
void BuildPopupMessage(Scene& scene);
