// One frame of the engine's drawing and dispatch passes over sixteen
// registered scenes under a busy load, on a fake kit that only counts calls.
// Reports the time per frame and the heap allocations per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "support/alloc_counter.h"

#include "assets/asset.h"
#include "engine/render.h"
#include "engine/scene_stack.h"
#include "kit/fake/fake_kit.h"

namespace {

struct Load {
  std::vector<std::unique_ptr<Scene>> scenes;
  SceneStack stack;
};

// 300 placed pictures in one scene, 50 looping effect strips, 100 labels, all hovered and live.
std::unique_ptr<Load> MakeLoad() {
  fake::Reset();
  ResetAssets();
  fake::Kit& kit = fake::Get();
  kit.recording = false;
  kit.AddImage("piece.png", 64, 64);
  kit.AddImage("burst.png", 2304, 768);
  RegisterImage("piece", "piece.png");
  RegisterEffect("burst", "burst.png", 9, 3, 256, 256);
  RegisterLabel("label", "POINT:1234567");

  auto load = std::make_unique<Load>();
  for (int s = 0; s < 16; ++s) {
    load->scenes.push_back(std::make_unique<Scene>());
    Scene& scene = *load->scenes.back();
    scene.width = 800;
    scene.height = 600;
    RegisterScene(load->stack, NumberToName(s).View(), scene);
    ShowScene(scene);
  }
  auto place = [](Scene& scene, int count, Asset& asset, bool animate) {
    for (int i = 0; i < count; ++i) {
      SceneObject& o = scene.objectPool[i];
      InitObject(o, NumberToName(i).View(), asset);
      AddObject(scene, o);
      o.x = static_cast<float>((i * 37) % 736);
      o.y = static_cast<float>((i * 53) % 536);
      o.onFrame = NormalText;
      o.onHover = HighlightText;
      if (animate) {
        o.stopped = 0;
        o.loop = 1;
      }
    }
    ShowScene(scene);
  };
  place(*load->scenes[2], 300, FindImage("piece"), false);
  place(*load->scenes[3], 50, FindEffect("burst"), true);
  place(*load->scenes[4], 100, FindLabel("label"), false);
  kit.mouseX = 400;
  kit.mouseY = 300;
  return load;
}

void BM_EngineFrame(benchmark::State& state) {
  auto load = MakeLoad();
  long before = alloc_counter::Allocations();
  for (auto _ : state) {
    DrawScenes(load->stack);
    DispatchInput(load->stack);
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(alloc_counter::Allocations() - before) / static_cast<double>(state.iterations()));
  state.counters["kit_calls_per_frame"] = benchmark::Counter(
      static_cast<double>(fake::Get().Count(fake::Op::DrawImage) + fake::Get().Count(fake::Op::DrawText)) /
      static_cast<double>(state.iterations()));
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
