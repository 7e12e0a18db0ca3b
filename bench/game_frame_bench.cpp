// One frame of a busy game as the main loop runs it: the drawing pass, then the
// dispatch pass with the game frame, a shot every other frame, 50 pieces on the
// field, 50 running burst strips, 50 popups, every HUD label, six hearts and
// eight-digit counters, on a fake kit that only counts calls.
// Reports the time per frame and the heap allocations per frame.
#include <benchmark/benchmark.h>

#include <string>

#include "support/alloc_counter.h"

#include "fake_game.h"

#include "app/build_game.h"
#include "assets/manifest.h"
#include "audio/sound_scenes.h"
#include "engine/scene_stack.h"
#include "game/field.h"
#include "game/hud.h"
#include "game/scoring.h"
#include "kit/fake/fake_kit.h"

namespace {

void BuildBenchGame() {
  BuildGameOnTheFakeKit();
  fake::Kit& kit = fake::Get();

  Zelvora& game = Game();
  game.BeginGame(GameMode::Normal);
  HideScene(SceneOf(SceneId::Title));
  for (SceneId id : {SceneId::Zelvora, SceneId::ZelvoraInfo, SceneId::ZelvoraInfoChain, SceneId::ZelvoraInfoHeadshot,
                     SceneId::Effect}) {
    ShowScene(SceneOf(id));
  }
  ResetEffects();
  PlayMusic("pops1");
  kit.recording = false;
  kit.mouseX = 132;
  kit.mouseY = 132;
}

// Keeps the load steady: whatever the last frame shot, spent or let fall comes back.
void Replenish(int frame) {
  Zelvora& game = Game();
  game.timeLeft = 100;
  game.level = 4;
  game.lives = 6;
  game.fever = 5;
  game.bombs = 3;
  game.chain = 12345678;
  game.headshotStreak = 87654321;
  for (int k = 0; k < kPieceCount; ++k) {
    Piece& piece = game.pieces[k];
    if (piece.active == 0 || piece.y > 500.0f) {
      piece.kind = static_cast<PieceKind>(k % 13);
      piece.hitPoints = 3;
      piece.x = 100.0f + static_cast<float>((k * 37) % 600);
      piece.y = 100.0f + static_cast<float>((k * 53) % 300);
      piece.vx = (k % 2 == 0) ? 3.0f : -3.0f;
      piece.vy = -4.0f;
      piece.active = 1;
      BindPieceObject(k);
    }
    if (piece.popupVisible == 0) ShowPopup(piece, "+1234500", static_cast<int>(piece.x), static_cast<int>(piece.y));
  }
  Scene& effects = SceneOf(SceneId::Effect);
  for (int k = 0; k < 50; ++k) {
    if (effects.objectPool[k].visible == 0) {
      SpawnEffect("br_blue", static_cast<float>(k * 13), static_cast<float>(frame % 400));
    }
  }
  fake::Get().buttons = (frame % 2 == 0) ? kMouseLeft : 0;
}

void BM_GameFrame(benchmark::State& state) {
  BuildBenchGame();
  fake::Kit& kit = fake::Get();
  SceneStack& stack = App().sceneStack;
  int frame = 0;
  Replenish(frame);
  const long before = alloc_counter::Allocations();
  for (auto _ : state) {
    KitClearScreen();
    DrawScenes(stack);
    DispatchInput(stack);
    KitFlip();
    kit.nowMs = (kit.nowMs + 17) & 0x7FFFFFFF;
    Replenish(++frame);
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(alloc_counter::Allocations() - before) / frames);
  state.counters["draws_per_frame"] = benchmark::Counter(
      static_cast<double>(kit.Count(fake::Op::DrawImage) + kit.Count(fake::Op::DrawText)) / frames);
  state.counters["sounds_per_frame"] = benchmark::Counter(static_cast<double>(kit.Count(fake::Op::PlaySound)) / frames);
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
