#include "app/program.h"

#include <cstdio>

#include "app/game_app.h"
#include "assets/manifest.h"
#include "kit/kit.h"
#include "settings/config.h"

namespace {

// A mode change resets these kit settings.
void RestoreDrawSettings() {
  KitSetDrawTarget(-2);
  KitSetFontSize(16);
  KitShowCursor(1);
}

void ChooseFullScreen() {
  ChangeWindowMode(0);
  RestoreDrawSettings();
}

struct PromptItem {
  const char* text;
  int y;
};
constexpr PromptItem kWindowItem = {"WINDOW_MODE", 200};
constexpr PromptItem kFullScreenItem = {"FULLSCREEN_MODE", 230};

bool InItem(const PromptItem& item, int width, int mx, int my) {
  return 100 <= mx && mx <= 100 + width && item.y <= my && my <= item.y + 20;
}

}  // namespace

void RunModePrompt(GameApp& app) {
  Config& config = TheConfig();
  while (app.quitRequested == 0 && KitPumpMessages() == 0) {
    if (KitKeyDown(kKeyEscape)) app.quitRequested = 1;
    KitClearScreen();
    int windowWidth = KitTextWidth(kWindowItem.text, 0);
    int fullWidth = KitTextWidth(kFullScreenItem.text, 0);
    int mx = 0, my = 0;
    KitMousePosition(mx, my);
    bool overWindow = InItem(kWindowItem, windowWidth, mx, my);
    bool overFull = InItem(kFullScreenItem, fullWidth, mx, my);
    KitColour red = KitColor(255, 0, 0), white = KitColor(255, 255, 255);
    KitDrawText(100, kWindowItem.y, kWindowItem.text, overWindow ? red : white, 0);
    KitDrawText(100, kFullScreenItem.y, kFullScreenItem.text, overFull ? red : white, 0);

    bool leftDown = (KitMouseButtons() & kMouseLeft) != 0;
    bool chosen = false;
    if (app.promptLatch == 0 && leftDown) {
      app.promptLatch = 1;
      if (overWindow) {
        config.windowed = 1;
        chosen = true;
      } else if (overFull) {
        ChooseFullScreen();
        config.windowed = 0;
        chosen = true;
      }
    } else if (app.promptLatch == 1 && !leftDown) {
      app.promptLatch = 0;
    }
    KitFlip();
    if (chosen) return;
  }
}

int StartUp(GameApp& app) {
  KitSetWindowTitle("ZELVORA_v1.00");
  KitSetIcon(100);
  KitSetLogging(0);
  KitSetScreenMode(800, 600, 32, 60);
  ChangeWindowMode(1);
  KitAllowWindowResize(1, 1);
  // The pictures and sounds decode on the other cores while the window opens.
  KitPrefetchImage(kLoadingPicture);
  PrefetchAssetManifest();
  if (KitStart() == -1) return -1;

  ApplyConfig();
  RestoreDrawSettings();
  Config& config = TheConfig();
  if (config.showModePrompt == 1) {
    RunModePrompt(app);
  } else if (config.windowed == 0) {
    ChooseFullScreen();
  }

  KitClearScreen();
  KitShowImageFile(0, 500, kLoadingPicture, 0);
  KitFlip();

  BuildGame(app);
  return 0;
}

void WaitForFrameEnd(std::int32_t startMs, int periodMs, Pacing pacing) {
  for (;;) {
    std::int32_t remaining = periodMs - KitElapsedMs(startMs, KitNowMs());
    if (remaining <= 0) return;
    // Sleeping is coarse by a millisecond or so; the last stretch is spun.
    if (pacing == Pacing::SleepThenSpin && remaining > 2) KitWait(remaining - 2);
  }
}

bool RunFrame(GameApp& app) {
  if (KitPumpMessages() != 0) return false;
  std::int32_t start = KitNowMs();
  if (KitKeyDown(kKeyEscape)) app.quitRequested = 1;
  KitClearScreen();
  DrawScenes(app.sceneStack);
  DispatchInput(app.sceneStack);
  if (app.quitRequested == 1) return false;
  KitFlip();
  WaitForFrameEnd(start, kFramePeriodMs);
  return true;
}

void RunMainLoop(GameApp& app) {
  while (RunFrame(app)) {
  }
}

int RunProgram() {
  GameApp& app = App();
  if (StartUp(app) == -1) {
    std::fprintf(stderr, "zelvora: cannot start: %.*s\n", static_cast<int>(KitStartError().size()),
                 KitStartError().data());
    return 1;
  }
  RunMainLoop(app);
  KitShutdown();
  return 0;
}
