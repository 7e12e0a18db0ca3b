// The game in a web page (web/): the same start-up and frames as on a
// desktop, but the browser runs the loop. A frame runs in each animation frame
// the pacer lets through, and nothing may block inside one.
//
// The page has already read the player's folder out of IndexedDB into
// kPlayerFolder before main runs (web/storage.js); every safe write copies it
// back (KitKeepWrittenFiles). The game's data is packed into the page at /data.
//
// The world board is the page's own address when that address answers as a
// board (game/world_board.h's ProbeWorldBoard): served by zelvora-board, the
// page plays on it; served by any other server, it plays alone, as ever.
// index.html?watch=URL fetches the replay at URL and watches it to its end.

#include <emscripten.h>

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "app/player_folder.h"
#include "app/program.h"
#include "base/game_random.h"
#include "base/data_paths.h"
#include "base/language.h"
#include "game/world_board.h"
#include "kit/kit.h"
#include "records/replay_file.h"
#include "records/world_player.h"
#include "screens/replay_viewer.h"
#include "state/game_app.h"

namespace {

// The page's address (scheme, host and port) when it was served over http or
// https, and the query's watch=URL; each as a length, then copied into room for it.
// clang-format off
EM_JS(int, ZelvoraOriginLength, (), {
  return location.protocol === 'http:' || location.protocol === 'https:' ? lengthBytesUTF8(location.origin) : 0;
});
EM_JS(void, ZelvoraCopyOrigin, (char* to, int room), { stringToUTF8(location.origin, to, room); });
EM_JS(int, ZelvoraWatchLength, (), {
  const url = new URLSearchParams(location.search).get('watch');
  return url ? lengthBytesUTF8(url) : 0;
});
EM_JS(void, ZelvoraCopyWatch, (char* to, int room), {
  stringToUTF8(new URLSearchParams(location.search).get('watch'), to, room);
});
// clang-format on

std::string PageText(int (*length)(), void (*copy)(char*, int)) {
  const int bytes = length();
  if (bytes <= 0) return {};
  std::string text(static_cast<std::size_t>(bytes) + 1, '\0');
  copy(text.data(), bytes + 1);
  text.resize(static_cast<std::size_t>(bytes));
  return text;
}

// The watch the page's address asked for, as far as it has come.
enum class PageWatch : int { None, Fetching, Watching, Watched, Failed };
PageWatch pageWatch = PageWatch::None;
int watchFetch = -1;

void FailPageWatch(const std::string& why) {
  pageWatch = PageWatch::Failed;
  EM_ASM({ console.warn('zelvora: cannot watch ' + UTF8ToString($0)); }, why.c_str());
}

void BeginPageWatch() {
  const std::string url = PageText(ZelvoraWatchLength, ZelvoraCopyWatch);
  if (url.empty()) return;
  KitHttpRequest request;
  request.url = url;  // a relative address is the page's own server's
  request.timeoutMs = 30000;
  watchFetch = KitHttpSend(request);
  pageWatch = PageWatch::Fetching;
}

// Once a frame, before the game's: the fetched replay goes to the viewer, and
// the end of its watch is noted for the page.
void FollowPageWatch() {
  if (pageWatch == PageWatch::Fetching) {
    KitHttpAnswer answer;
    const int polled = KitHttpPoll(watchFetch, answer);
    if (polled == 0) return;
    if (polled < 0 || answer.status != 200) {
      return FailPageWatch(answer.status == 0 ? answer.error : "HTTP " + std::to_string(answer.status));
    }
    Replay replay;
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(answer.body.data()), answer.body.size());
    if (!DecodeReplay(bytes, replay)) return FailPageWatch("the file is no replay this game reads");
    if (!HasLanguage(replay.header.language)) return FailPageWatch("the replay's language is not in this page");
    if (!WatchReplay(std::move(replay), 0)) return FailPageWatch("the replay does not play");
    pageWatch = PageWatch::Watching;
  } else if (pageWatch == PageWatch::Watching && !WatchingReplay()) {
    const WatchOutcome outcome = LastWatchOutcome();
    if (!outcome.finished || outcome.diverged) return FailPageWatch("the replay parted from its recording");
    pageWatch = PageWatch::Watched;
    EM_ASM({ console.info('zelvora: watched to its end: score ' + $0 + ' chain ' + $1); }, outcome.score,
           outcome.bestChain);
  }
}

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

// Once the page plays on a board, its board page (same address) finds the
// player's own rows by the key the game plays under: the key goes to the
// site's local storage, which only pages of this address read.
void ShareKeyWithBoardPage() {
  static bool shared = false;
  if (shared || WorldBoardAddress().empty()) return;
  shared = true;
  EM_ASM({
    try {
      localStorage.setItem('zelvora.player', UTF8ToString($0));
    } catch (error) {
      // a browser that keeps nothing: the board page shows no own place
    }
  }, PlayerKey().c_str());
}

void AnimationFrame() {
  if (!pacer.Take(KitNowMs())) return;
  ++framesRun;
  FollowPageWatch();
  ShareKeyWithBoardPage();
  if (!RunFrame(App())) EndInPage();
}

}  // namespace

// Game frames run so far.
extern "C" EMSCRIPTEN_KEEPALIVE int zelvora_frames_run() { return framesRun; }

// How far the watch of ?watch=URL has come: 0 none asked, 1 fetching,
// 2 watching, 3 watched to its end, 4 failed (the console says why).
extern "C" EMSCRIPTEN_KEEPALIVE int zelvora_page_watch() { return static_cast<int>(pageWatch); }

// 1 when the page plays on a world board (its own address answered as one), else 0.
extern "C" EMSCRIPTEN_KEEPALIVE int zelvora_on_world_board() { return WorldBoardAddress().empty() ? 0 : 1; }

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
  if (const std::string origin = PageText(ZelvoraOriginLength, ZelvoraCopyOrigin); !origin.empty()) {
    ProbeWorldBoard(origin);
  }
  BeginPageWatch();
  // 0: the browser's own rate (requestAnimationFrame); the pacer picks frames.
  emscripten_set_main_loop(AnimationFrame, 0, 1);
  return 0;
}
