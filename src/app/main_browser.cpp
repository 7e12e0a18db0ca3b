// The game in a web page (web/): the same start-up and frames as on a
// desktop, but the browser runs the loop. A frame runs in each animation frame
// the pacer lets through, and nothing may block inside one.
//
// The page has already read the player's folder out of IndexedDB into
// kPlayerFolder before main runs (web/storage.js); every safe write copies it
// back (KitKeepWrittenFiles). The game's data is packed into the page at /data.

#include <emscripten.h>

#include <cstdint>
#include <string>

#include "app/player_folder.h"
#include "app/program.h"
#include "base/game_random.h"
#include "base/data_paths.h"
#include "base/language.h"
#include "kit/kit.h"
#include "state/game_app.h"

namespace {

constexpr const char* kDataFolder = "/data";
constexpr const char* kPlayerFolder = "/player";

DisplayFramePacer pacer;
int framesRun = 0;  // for the page's tests and benchmark

// Escape or the title's GAMEEND: the loop stops, the files are kept and the
// page says the game has ended, with a button to play again.
void EndInPage() {
  emscripten_cancel_main_loop();
  KitShutdown();
  EM_ASM({
    if (Module.zelvoraEnded) Module.zelvoraEnded();
  });
}

void AnimationFrame() {
  if (!pacer.Take(KitNowMs())) return;
  ++framesRun;
  if (!RunFrame(App())) EndInPage();
}

}  // namespace

// Game frames run so far.
extern "C" EMSCRIPTEN_KEEPALIVE int zelvora_frames_run() { return framesRun; }

// The game's own generator as the page runs it, for the page's test to hold
// against the pinned draws (tests/base/game_random_cases.txt): the seed comes
// in two 32-bit halves, JavaScript's numbers holding no 64-bit integer.
extern "C" EMSCRIPTEN_KEEPALIVE int zelvora_keyed_draw(std::uint32_t seedHigh, std::uint32_t seedLow, int second,
                                                       int launcher, int draw, int n) {
  return KeyedDraw({std::uint64_t{seedHigh} << 32 | seedLow, second, launcher, draw}, n);
}

int main() {
  // The player's folder is the browser's storage; the settings of a new
  // player are copied there from the page's data, as an installed game does.
  DataPaths paths;
  paths.layout = DataLayout::Installed;
  paths.readFolder = kDataFolder;
  paths.writeFolder = kPlayerFolder;
  PreparePlayerFolder(paths);
  UseDataPaths(paths);
  LoadCatalogues(ReadOnlyPath(kCatalogueFolder));

  // The page's LANG is the browser's preferred language.
  if (StartUp(App(), StartOptions{.windowModeFromSettings = false, .locale = ReadLocaleEnvironment()}) == -1) {
    EM_ASM({ if (Module.zelvoraCannotStart) Module.zelvoraCannotStart(UTF8ToString($0)); },
           std::string(KitStartError()).c_str());
    return 1;
  }
  // 0: the browser's own rate (requestAnimationFrame); the pacer picks frames.
  emscripten_set_main_loop(AnimationFrame, 0, 1);
  return 0;
}
