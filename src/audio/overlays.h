#pragma once
// The game's own mouse pointer (CURSOR) and the message box (POP_MSG), which
// lie above every other scene.

#include <string_view>

#include "engine/scene.h"

void BuildCursor(Scene& scene);
// CURSOR's frame callback: the pointer picture follows the mouse with its hot
// spot at (8, 8); outside the picture the system pointer shows instead.
void FollowCursor(Scene& scene);
void BuildPopupMessage(Scene& scene);
// Shows the message box with three lines over every screen. A left click
// anywhere closes it (with the click sound) and reaches nothing below it.
void ShowPopupMessage(std::string_view line1, std::string_view line2, std::string_view line3);
void ClosePopupMessage(Scene& scene);
