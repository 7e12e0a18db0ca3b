#pragma once
// Scenes and the objects placed in them.
//
// A scene is a named layer with a mouse rectangle, 300 slots (bottom to top),
// four callbacks, and storage of its own: 500 pool objects and 500 local
// asset slots. Builders bind pool objects to assets (InitObject) and place them
// (AddObject) once at start; afterwards objects are only shown, hidden, moved
// and re-bound. Invariants after every operation: every slot points at a valid
// object (NullObject when empty); a slot holds objects of its own scene's pool
// only; slot i is occupied exactly when its object's slotIndex is i; placed
// objects are never removed. So the occupied slots are always the first
// `placed` ones, and every pass over a scene's objects stops there.

#include <array>
#include <cstdint>
#include <string_view>

#include "assets/asset.h"
#include "base/text.h"
#include "kit/kit.h"

struct Scene;
struct SceneObject;

using SceneCallback = void (*)(Scene&);
using ObjectCallback = void (*)(Scene&, SceneObject&);

void NoSceneAction(Scene&);
void NoObjectAction(Scene&, SceneObject&);

inline constexpr int kSceneSlots = 300;
inline constexpr int kScenePool = 500;

struct SceneObject {
  std::int32_t delayCounter = 0;
  Text name;
  std::int32_t slotIndex = -1;  // -1: not placed
  std::uint8_t stopped = 1;     // 1: the animation does not advance
  std::uint8_t visible = 0;
  std::uint8_t loop = 0;
  std::uint8_t hideAtEnd = 0;
  std::int32_t frameDelay = 1;
  KitColour textColour = 0;  // black
  std::int32_t blendMode = 0, blendParam = 0;
  std::int32_t brightRed = 0, brightGreen = 0, brightBlue = 0;
  Asset* asset = &NullAsset;  // not owned
  std::int32_t frameCount = 0;
  std::int32_t frameIndex = 0;
  float x = 0.0f, y = 0.0f;  // relative to the scene
  ObjectCallback onHover = NoObjectAction;
  ObjectCallback onLeftClick = NoObjectAction;
  ObjectCallback onRightClick = NoObjectAction;
  ObjectCallback onFrame = NoObjectAction;
};

// The shared empty object: empty slots point to it and FindObject returns it
// for unknown names. Whatever a caller writes to it is wiped at the next frame's
// start of DispatchInput, so it always reads as the defaults.
extern SceneObject NullObject;
void RestoreNullObject();

struct Scene {
  Text name;  // empty: not registered
  std::int32_t x = 0, y = 0;
  std::int32_t width = 0, height = 0;
  std::array<SceneObject*, kSceneSlots> slots = EmptySlots();
  std::int32_t placed = 0;  // slots 0..placed-1 hold objects, the rest NullObject; only AddObject raises it
  std::uint8_t active = 0;
  SceneCallback onHover = NoSceneAction;
  SceneCallback onLeftClick = NoSceneAction;
  SceneCallback onRightClick = NoSceneAction;
  SceneCallback onFrame = NoSceneAction;
  std::array<Asset, kScenePool> localAssets;
  std::array<SceneObject, kScenePool> objectPool;

  static std::array<SceneObject*, kSceneSlots> EmptySlots() {
    std::array<SceneObject*, kSceneSlots> s;
    s.fill(&NullObject);
    return s;
  }
};

// The shared empty scene that fills free stack entries.
Scene& NullScene();

void InitObject(SceneObject& object, std::string_view name, Asset& asset);
void AddObject(Scene& scene, SceneObject& object);
SceneObject& FindObject(Scene& scene, std::string_view name);
void ShowScene(Scene& scene);
void HideScene(Scene& scene);
void HideObject(SceneObject& object);
Text NumberToName(std::int32_t n);

void NormalText(Scene&, SceneObject& object);     // white
void HighlightText(Scene&, SceneObject& object);  // green
void MarkText(Scene&, SceneObject& object);       // red

// Resets a scene to its constructed state: no name, zero rectangle, empty
// slots, inactive, no callbacks, empty local assets, default pool objects.
void ResetScene(Scene& scene);
