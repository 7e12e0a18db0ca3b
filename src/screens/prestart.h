#pragma once
// The mode information pages shown before a game, and the day's challenge's
// page; their start button starts the game.

#include "base/modes.h"
#include "engine/scene.h"
#include "game/game_frame.h"

void BuildPrestart(Scene& scene);
// Leaves the title for the pages of the mode.
void OpenModeInformation(Scene& title, GameMode mode);
// Shows PRESTART at its first page with the next-page button only for NORMAL.
// The start button and the first picture stay as the last mode choice set them.
void ShowModeInformation(GameMode mode);
void NextInformationPage(Scene& scene, SceneObject& object);
// Leaves the title for the day's challenge's page, whose start button begins
// the challenge of the UTC day it is when pressed.
void OpenDailyInformation(Scene& title, SceneObject& object);
// Shows PRESTART at the day's challenge's page, as the title's entry leaves it.
void ShowDailyInformation();
// The start button's work: begins `local` from the pages at once, or, with a
// world board in use (game/world_board.h), asks the board for the game's seed
// and begins the game when the answer comes, the pages up meanwhile: from the
// board's seed (recorded as the board's), or from `local`'s own when none came
// in time or the board refused. While one start waits, another press does
// nothing; pages opened anew forget it.
void StartFromPages(Scene& pages, const GameStart& local);
// Called at the start of every frame, before anything reads input: begins
// the waiting start once the board answered. A game begun mid-frame would
// record readings its replay never plays back.
void StartWhenTheBoardAnswers();
