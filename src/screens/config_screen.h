#pragma once
// The configuration screen: volumes, the start-up question, window or full
// screen, and the language.
//
// Clicks edit TheConfig() in memory only; the apply button saves and applies
// it. Leaving the screen puts back the settings in force: those it opened
// with, or those last applied.

#include <cstdint>

#include "engine/scene.h"

void BuildConfigScreen(Scene& scene);
void OpenConfig(Scene& title, SceneObject& object);
// Places the marks from TheConfig().
void RefreshConfigScreen();
// The window mode was switched and stored outside the screen (F11): it is in
// force now, so leaving the screen keeps it; the marks follow when the screen shows.
void WindowModeSwitched(std::uint8_t windowed);

// Object callbacks of the screen; none of them but the two buttons plays a sound.
void ChooseLevel(Scene& scene, SceneObject& object);
void ToggleModePrompt(Scene& scene, SceneObject& object);
void ToggleWindowed(Scene& scene, SceneObject& object);
// A language of the LANGUAGE row: in use and stored at once.
void ChooseLanguage(Scene& scene, SceneObject& object);
void ApplyConfigButton(Scene& scene, SceneObject& object);
void CancelConfig(Scene& scene, SceneObject& object);
// The scene's right click: CancelConfig without the click sound.
void CancelConfigSilently(Scene& scene);
