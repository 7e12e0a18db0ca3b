// Placeholders until the gameplay lands; the game runs without a playing field.
#include "game/aiming.h"
#include "game/field.h"
#include "game/game_frame.h"
#include "game/hud.h"
#include "game/scoring.h"

void Zelvora::ResetGame() {}
void Zelvora::UpdateLockOn() {}
void Zelvora::TickClock() {}
void Zelvora::MovePieces() {}
void Zelvora::CheckPieceBounds() {}
void Zelvora::BeginGame(GameMode) {}
void BuildField(Scene&) {}
void BuildHud(Scene&) {}
void BuildChainCounter(Scene&) {}
void BuildStreakCounter(Scene&) {}
void BuildEffectLayer(Scene&) {}
void ShowChainCounter(std::int32_t) {}
void ShowStreakCounter(std::int32_t) {}
void ResetEffects() {}
void GameFrame(Scene&) {}
