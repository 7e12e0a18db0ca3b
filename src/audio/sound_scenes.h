#pragma once
// Sound effects and music, played by name through two scenes that are never
// shown: SE_SCENE holds one object per effect, BGM_SCENE one per piece of music.

#include <string_view>

#include "engine/scene.h"

void BuildSoundEffects(Scene& scene);
void BuildMusic(Scene& scene);

// Restarts the effect from its beginning (a repeat cuts the previous one off).
void PlaySoundEffect(std::string_view name);
// Starts the music looping unless it already plays.
void PlayMusic(std::string_view name);
void StopMusic(std::string_view name);
// Swap the game music for the fever music and back; each does nothing when
// the swap is already in that state.
void StartFeverMusic();
void EndFeverMusic();
