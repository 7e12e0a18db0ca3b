#pragma once
// The application's state that every screen reads: the sixteen scenes, the
// game-rules object and the scene stack, alive for the whole run. Screens
// include this; only the start-up (app/build_game.h) knows every screen.

#include <array>
#include <cstdint>

#include "engine/scene.h"
#include "engine/scene_stack.h"
#include "game/zelvora.h"

// The scenes in stack order: TITLE at the bottom, CURSOR on top, so the
// pointer is seen over the message box too.
enum class SceneId : int {
  Title,
  Config,
  Zelvora,
  Effect,
  ZelvoraInfo,
  ZelvoraInfoChain,
  ZelvoraInfoHeadshot,
  SeScene,
  BgmScene,
  Ranking,
  Shop,
  Prestart,
  Pause,
  Achivement,
  PopMsg,
  Cursor,
};
inline constexpr int kSceneCount = 16;

struct GameApp {
  std::array<Scene, kSceneCount> scenes;
  Zelvora game;
  std::uint8_t promptLatch = 0;
  SceneStack sceneStack;
  std::uint8_t quitRequested = 0;
  std::uint8_t windowed = 1;      // the mode in force: 1 window, 0 full screen
  std::uint8_t modeKeyLatch = 0;  // 1 while F11 or Alt+Enter is held after it switched the mode
  std::uint8_t altSeen = 0;       // 1 when the last frame read an Alt key down

  Scene& operator[](SceneId id) { return scenes[static_cast<int>(id)]; }
};

// The one application object. Made on first use, before BuildGame.
GameApp& App();
// Throws the application object away and makes a fresh one (tests).
void RecreateApp();

inline Scene& SceneOf(SceneId id) { return App()[id]; }
inline Zelvora& Game() { return App().game; }
