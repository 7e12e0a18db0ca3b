#pragma once
// The state every screen reads: the sixteen scenes, the game-rules object and
// the scene stack, alive for the whole run. Only the builder above every
// screen (app/build_game.h) knows what each scene shows.

#include <array>
#include <cstdint>

#include "engine/scene.h"
#include "engine/scene_stack.h"
#include "state/zelvora.h"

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
  Achievements,
  PopMsg,
  Cursor,
};
inline constexpr int kSceneCount = 16;

// The scenes a game runs in, hidden together when it is left. EFFECT is not
// among them: its running strips finish on the next screen.
inline constexpr std::array<SceneId, 4> kGameScenes = {SceneId::Zelvora, SceneId::ZelvoraInfo,
                                                       SceneId::ZelvoraInfoChain, SceneId::ZelvoraInfoHeadshot};

struct GameApp {
  std::array<Scene, kSceneCount> scenes;
  Zelvora game;
  SceneStack sceneStack;
  std::uint8_t quitRequested = 0;  // the main loop ends after this frame

  Scene& operator[](SceneId id) { return scenes[static_cast<int>(id)]; }
};

// The one application object. Made on first use, before BuildGame.
GameApp& App();
// Throws the application object away and makes a fresh one (tests).
void RecreateApp();

inline Scene& SceneOf(SceneId id) { return App()[id]; }
inline Zelvora& Game() { return App().game; }
