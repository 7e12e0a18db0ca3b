#pragma once
// The message box (POP_MSG) and the game's own mouse pointer (CURSOR), which
// lie above every other scene, the pointer topmost so it is seen over the box.

#include <string_view>

#include "engine/scene.h"

void BuildCursor(Scene& scene);
// CURSOR's frame callback: the pointer picture follows the mouse with its hot
// spot at (8, 8); outside the picture the system pointer shows instead.
void FollowCursor(Scene& scene);
// The 500 x 84 box stands centred in the free band below the ranking's ten
// rows (the last at y = 280), so it never hides a place, nor the ranking's button.
inline constexpr int kPopupLeft = 150;
inline constexpr int kPopupTop = 380;
void BuildPopupMessage(Scene& scene);
// Shows the message box with three lines over every screen. A left click
// anywhere closes it (with the click sound) and reaches nothing below it; a
// press already held when it opens does not count, only a new one.
void ShowPopupMessage(std::string_view line1, std::string_view line2, std::string_view line3);
void ClosePopupMessage(Scene& scene);
