// The floor the game is measured against: a bare SDL program, linked with SDL
// alone, that does what the game's start-up and title screen must do at the
// least. Run by run_bench.sh beside the game's own figures.
//
//   zelvora_bare_sdl launch
//       Opens an 800 x 600 window with a renderer, clears it and presents;
//       prints "window_ms" from launch (ZELVORA_LAUNCH_NS, wall-clock ns, set
//       just before the exec) to that first frame, and "cpu_ms", the CPU
//       time the process took by then.
//   zelvora_bare_sdl cpu FRAMES X,Y,W,H ...
//       Draws one picture per rectangle every frame, paced like the game's
//       frames (17 ms: sleep, then spin the last 2 ms), for FRAMES frames;
//       prints "cpu_share", the process's CPU time over the wall time. A
//       picture covering the window is copied opaque, the others are blended
//       by alpha, as any SDL program would draw a background and small sprites.

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "measure.h"

namespace {

using bench::Clock;
using bench::CpuMs;
using bench::Ms;
using bench::RealtimeNs;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kFramePeriodMs = 17;

struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
};

// The same hint the game gives: presenting never waits for vsync.
bool Open(Window& w) {
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  w.window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
  if (w.window == nullptr) return false;
  w.renderer = SDL_CreateRenderer(w.window, -1, 0);
  return w.renderer != nullptr;
}

int Launch() {
  const char* launched = std::getenv("ZELVORA_LAUNCH_NS");
  if (launched == nullptr) {
    std::fprintf(stderr, "ZELVORA_LAUNCH_NS is not set\n");
    return 1;
  }
  Window w;
  if (!Open(w)) {
    std::fprintf(stderr, "no window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
  SDL_RenderClear(w.renderer);
  SDL_RenderPresent(w.renderer);
  std::printf("window_ms %.1f\ncpu_ms %.1f\n", static_cast<double>(RealtimeNs() - std::atoll(launched)) / 1e6, CpuMs());
  SDL_Quit();
  return 0;
}

struct Picture {
  SDL_Texture* texture;
  SDL_Rect target;
};

// A picture of w x h: opaque, or with an alpha that varies as text edges do.
SDL_Texture* MakePicture(SDL_Renderer* renderer, int w, int h, bool opaque) {
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
  if (texture == nullptr) return nullptr;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * w + x) * 4];
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(y);
      p[2] = static_cast<std::uint8_t>(x + y);
      p[3] = opaque ? 255 : static_cast<std::uint8_t>((x * 7 + y * 13) & 0xFF);
    }
  }
  SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);
  SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  return texture;
}

// The game's pacing: sleep in slices while handling window events, then spin
// the last 2 ms of the period.
void WaitForFrameEnd(std::chrono::steady_clock::time_point start) {
  using namespace std::chrono;
  const auto end = start + milliseconds(kFramePeriodMs);
  for (;;) {
    auto left = duration_cast<milliseconds>(end - steady_clock::now()).count();
    if (left <= 0) return;
    if (left > 2) {
      const auto wake = steady_clock::now() + milliseconds(left - 2);
      for (;;) {
        SDL_PumpEvents();
        auto rest = wake - steady_clock::now();
        if (rest <= steady_clock::duration::zero()) break;
        std::this_thread::sleep_for(rest < milliseconds(5) ? rest : steady_clock::duration(milliseconds(5)));
      }
    }
  }
}

int Cpu(int frames, int count, char** rects) {
  Window w;
  if (!Open(w)) {
    std::fprintf(stderr, "no window: %s\n", SDL_GetError());
    return 1;
  }
  std::vector<Picture> pictures;
  for (int i = 0; i < count; ++i) {
    SDL_Rect r{};
    if (std::sscanf(rects[i], "%d,%d,%d,%d", &r.x, &r.y, &r.w, &r.h) != 4 || r.w <= 0 || r.h <= 0) {
      std::fprintf(stderr, "not a rectangle: %s\n", rects[i]);
      return 1;
    }
    bool cover = r.x <= 0 && r.y <= 0 && r.x + r.w >= kWidth && r.y + r.h >= kHeight;
    SDL_Texture* texture = MakePicture(w.renderer, r.w, r.h, cover);
    if (texture == nullptr) return 1;
    pictures.push_back({texture, r});
  }
  auto frame = [&] {
    auto start = std::chrono::steady_clock::now();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
    SDL_RenderClear(w.renderer);
    for (const Picture& p : pictures) SDL_RenderCopy(w.renderer, p.texture, nullptr, &p.target);
    SDL_RenderPresent(w.renderer);
    WaitForFrameEnd(start);
  };
  for (int i = 0; i < 30; ++i) frame();  // the renderer's first frames build its shaders
  double cpu = CpuMs();
  Clock::time_point wall = Clock::now();
  for (int i = 0; i < frames; ++i) frame();
  std::printf("cpu_share %.4f\n", (CpuMs() - cpu) / Ms(Clock::now() - wall));
  SDL_Quit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "launch") == 0) return Launch();
  if (argc >= 3 && std::strcmp(argv[1], "cpu") == 0) return Cpu(std::atoi(argv[2]), argc - 3, argv + 3);
  std::fprintf(stderr, "usage: %s launch | cpu FRAMES X,Y,W,H ...\n", argv[0]);
  return 2;
}
