#pragma once
// The scenes above the field while a game runs: the text line, hearts and
// popups (ZELVORA_INFO), the chain and headshot-streak counters, and the
// one-shot hit and break animations (EFFECT).

#include <cstdint>
#include <string_view>

#include "engine/scene.h"

void BuildHud(Scene& scene);
void BuildChainCounter(Scene& scene);
void BuildStreakCounter(Scene& scene);
void BuildEffectLayer(Scene& scene);

// The top line's texts: "bom", "fever" and "time" are written before the field moves,
// "point" and "lock" after, as the game frame runs.
void WriteTimeLabels();
void WriteScoreLabels();
// At most six hearts show, however many lives there are.
void ShowLives();
// Popup k stays at its place while its ticks last, even after piece k is gone.
void ShowPopups();
// Shows the last eight digits of value without leading zeros; 0 shows nothing.
void ShowCounter(Scene& scene, std::int32_t value);
void ShowChainCounter(std::int32_t value);
void ShowStreakCounter(std::int32_t value);
// Hides every effect and makes each hide itself at the end of its strip.
void ResetEffects();
// Plays the named strip once at (x, y) in the first free effect slot, if any.
void SpawnEffect(std::string_view name, float x, float y);
