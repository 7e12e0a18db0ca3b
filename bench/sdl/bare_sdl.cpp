// The floor the game is measured against: a bare SDL program, linked with SDL,
// SDL_mixer, SDL_ttf, fontconfig and libpng alone, that does what the game's start-up and title
// screen must do at the least. Run by run_bench.sh beside the game's own figures, in a
// folder that holds data/resource.
//
//   zelvora_bare_sdl launch X,Y,W,H ...
//       Decodes every picture under data/resource with libpng on one thread
//       per core, from the moment it starts; meanwhile opens an 800 x 600
//       window with a renderer and presents it black; uploads each picture as
//       a texture, in order, as soon as it is decoded, and frees its pixels.
//       Like the game, it opens the sound device (44.1 kHz stereo) before the
//       window and decodes every sound and piece of music under data/resource
//       whole with Mix_LoadWAV, one at a time on a thread of its own, and
//       waits for them before its first frame. It asks fontconfig for the
//       game's face (Noto Sans CJK JP), opens it at 16 px and renders the
//       title's eight texts into textures. Then it presents that frame: the
//       uploaded pictures copied in turn into the rectangles given, which run_bench.sh takes from the game's
//       title frame (a picture covering the window opaque, the others blended
//       by alpha, as in the cpu mode), so both first frames make the renderer
//       build the same kinds of drawing. Prints "window_ms" from
//       launch (ZELVORA_LAUNCH_NS, wall-clock ns, set just before the exec)
//       to that frame, "cpu_ms", the CPU time the process took by then,
//       "pictures", "threads", and "rss_kb" and "hwm_kb", its resident memory then and at
//       its peak. glibc's heap as it comes, as in the game.
//   zelvora_bare_sdl cpu FRAMES X,Y,W,H ...
//       Draws one picture per rectangle every frame, paced like the game's
//       frames (17 ms: sleep, then spin the last 2 ms), for FRAMES frames;
//       prints "cpu_share", the process's CPU time over the wall time. A
//       picture covering the window is copied opaque, the others are blended
//       by alpha, as any SDL program would draw a background and small sprites.

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <png.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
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

struct Decoded {
  bool done = false;
  bool ok = false;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // RGBA
};

// Every file decoded by `threads` threads, each taking the next file not yet
// begun; Take waits for one file's pixels.
class Decoder {
 public:
  Decoder(std::vector<std::string> files, unsigned threads) : files_(std::move(files)), decoded_(files_.size()) {
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
  }

  Decoded Take(std::size_t i) {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return decoded_[i].done; });
    return std::move(decoded_[i]);
  }

 private:
  static Decoded Decode(const std::string& path) {
    Decoded out;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    image.format = PNG_FORMAT_RGBA;
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    out.ok = png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) != 0;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    return out;
  }

  void Run() {
    for (std::size_t i; (i = next_.fetch_add(1)) < files_.size();) {
      Decoded d = Decode(files_[i]);
      d.done = true;
      {
        std::lock_guard lock(mutex_);
        decoded_[i] = std::move(d);
      }
      ready_.notify_all();
    }
  }

  std::vector<std::string> files_;
  std::atomic<std::size_t> next_{0};
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<Decoded> decoded_;
  std::vector<std::jthread> threads_;  // last: they end before what they use
};

std::vector<std::string> Files(const char* root, std::initializer_list<std::string_view> extensions) {
  std::vector<std::string> files;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       !error && it != std::filesystem::end(it); it.increment(error)) {
    for (std::string_view extension : extensions) {
      if (it->path().extension() == extension) files.push_back(it->path().string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> Pictures(const char* root) { return Files(root, {".png"}); }

// The title's texts as the game draws them: the face fontconfig names for
// Japanese, 16 px, blended, each uploaded as a texture.
std::vector<SDL_Texture*> TitleTexts(SDL_Renderer* renderer) {
  std::vector<SDL_Texture*> textures;
  if (!FcInit() || TTF_Init() != 0) return textures;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Noto Sans CJK JP"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcChar8* file = nullptr;
  int index = 0;
  TTF_Font* font = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    font = TTF_OpenFontIndex(reinterpret_cast<const char*>(file), 16, index);
  }
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  if (font == nullptr) return textures;
  for (const char* text : {"HighScore:0", "HighCHAIN:0", "NORMAL-MODE", "HARD-MODE", "ENDLESS-MODE", "ACHIEVEMENT",
                           "CONFIG", "GAMEEND"}) {
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
    if (surface == nullptr) continue;
    if (SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface)) textures.push_back(texture);
    SDL_FreeSurface(surface);
  }
  return textures;
}

bool Covers(const SDL_Rect& r) { return r.x <= 0 && r.y <= 0 && r.x + r.w >= kWidth && r.y + r.h >= kHeight; }

// X,Y,W,H arguments as rectangles; false, having said which, for one that is not.
bool ReadRects(int count, char** args, std::vector<SDL_Rect>& rects) {
  for (int i = 0; i < count; ++i) {
    SDL_Rect r{};
    if (std::sscanf(args[i], "%d,%d,%d,%d", &r.x, &r.y, &r.w, &r.h) != 4 || r.w <= 0 || r.h <= 0) {
      std::fprintf(stderr, "not a rectangle: %s\n", args[i]);
      return false;
    }
    rects.push_back(r);
  }
  return true;
}

int Launch(int rectCount, char** args) {
  const char* launched = std::getenv("ZELVORA_LAUNCH_NS");
  if (launched == nullptr) {
    std::fprintf(stderr, "ZELVORA_LAUNCH_NS is not set\n");
    return 1;
  }
  std::vector<SDL_Rect> rects;
  if (!ReadRects(rectCount, args, rects)) return 1;
  std::vector<std::string> files = Pictures("data/resource");
  if (files.empty()) {
    std::fprintf(stderr, "no pictures under data/resource\n");
    return 1;
  }
  const std::size_t count = files.size();
  // As many as the game's prefetch workers.
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  Decoder decoder(std::move(files), threads);
  // The game's sound work: the device opened first, then every sound decoded whole.
  std::vector<Mix_Chunk*> sounds;
  std::jthread soundLoader;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
    soundLoader = std::jthread([&sounds] {
      for (const std::string& file : Files("data/resource", {".wav", ".mp3"})) {
        if (Mix_Chunk* chunk = Mix_LoadWAV(file.c_str())) sounds.push_back(chunk);
      }
    });
  }
  Window w;
  if (!Open(w)) {
    std::fprintf(stderr, "no window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
  SDL_RenderClear(w.renderer);
  SDL_RenderPresent(w.renderer);
  std::vector<SDL_Texture*> textures;
  for (std::size_t i = 0; i < count; ++i) {
    Decoded picture = decoder.Take(i);
    if (!picture.ok) continue;
    SDL_Texture* texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                             picture.width, picture.height);
    if (texture == nullptr) continue;
    SDL_UpdateTexture(texture, nullptr, picture.pixels.data(), picture.width * 4);
    textures.push_back(texture);
  }
  if (soundLoader.joinable()) soundLoader.join();
  const std::vector<SDL_Texture*> texts = TitleTexts(w.renderer);
  SDL_RenderClear(w.renderer);
  for (std::size_t i = 0; i < rects.size() && !textures.empty(); ++i) {
    SDL_Texture* texture = textures[i % textures.size()];
    SDL_SetTextureBlendMode(texture, Covers(rects[i]) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(w.renderer, texture, nullptr, &rects[i]);
  }
  SDL_RenderPresent(w.renderer);
  double ms = static_cast<double>(RealtimeNs() - std::atoll(launched)) / 1e6;
  bench::Resident memory = bench::ResidentMemory();
  std::printf("window_ms %.1f\ncpu_ms %.1f\npictures %zu\nsounds %zu\ntexts %zu\nthreads %u\n", ms, CpuMs(),
              textures.size(), sounds.size(), texts.size(), threads);
  std::printf("rss_kb %ld\nhwm_kb %ld\n", memory.nowKb, memory.peakKb);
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
  std::vector<SDL_Rect> targets;
  if (!ReadRects(count, rects, targets)) return 1;
  std::vector<Picture> pictures;
  for (const SDL_Rect& r : targets) {
    SDL_Texture* texture = MakePicture(w.renderer, r.w, r.h, Covers(r));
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
  if (argc >= 2 && std::strcmp(argv[1], "launch") == 0) return Launch(argc - 2, argv + 2);
  if (argc >= 3 && std::strcmp(argv[1], "cpu") == 0) return Cpu(std::atoi(argv[2]), argc - 3, argv + 3);
  std::fprintf(stderr, "usage: %s launch X,Y,W,H ... | cpu FRAMES X,Y,W,H ...\n", argv[0]);
  return 2;
}
