/*
 * Sets up scene objects, places them in a scene's slots and shows or hides them. A slot counts as
 * free while its occupant's slotIndex is -1, and placed bounds the loops over the slots. A failed
 * lookup yields the shared NullObject rather than a null pointer, so callers can write to the
 * result unchecked; InitObject and AddObject refuse it, and RestoreNullObject wipes whatever was
 * written to it.
 */
#include "engine/scene.h"

#include <memory>

SceneObject NullObject;

namespace {

bool PlayingLoopSound(const SceneObject& object) {
  if (object.asset->kind != AssetKind::LoopSound) return false;
  // The frame index picks the sound handle, so it must lie inside the list before it is used.
  if (object.frameIndex < 0 || object.frameIndex >= kAssetHandles) return false;
  return KitIsSoundPlaying(object.asset->handles[object.frameIndex]) == 1;
}

}  // namespace

void NoSceneAction(Scene&) {}
void NoObjectAction(Scene&, SceneObject&) {}

void RestoreNullObject() { NullObject = SceneObject(); }

Scene& NullScene() {
  static std::unique_ptr<Scene> scene = std::make_unique<Scene>();
  return *scene;
}

void InitObject(SceneObject& object, std::string_view name, Asset& asset) {
  if (&object == &NullObject) return;
  object.name = name;
  object.asset = &asset;
  object.visible = 1;
  object.frameIndex = 0;
  int count = asset.FrameCount();
  if (count >= kAssetHandles) return;  // a full handle list keeps the old frame count
  object.frameCount = count;
  if (asset.kind == AssetKind::LoopSound) {
    object.loop = 1;
  } else if (asset.kind == AssetKind::Image) {
    object.brightRed = object.brightGreen = object.brightBlue = 255;
    object.blendMode = 0;
    object.blendParam = 0;
  }
}

void AddObject(Scene& scene, SceneObject& object) {
  if (&object == &NullObject || object.slotIndex != -1) return;
  for (int i = 0; i < kSceneSlots; ++i) {
    SceneObject* occupant = scene.slots[i];
    // Slots fill from the bottom, so the first free one ends the search: landing in slot 2 makes
    // placed 3.
    if (occupant->slotIndex == -1) {
      scene.slots[i] = &object;
      object.slotIndex = i;
      scene.placed = i + 1;
      return;
    }
    // A name already placed keeps its slot and the new object stays out, as it does when every
    // slot is taken.
    if (occupant->name == object.name) return;
  }
}

SceneObject& FindObject(Scene& scene, std::string_view name) {
  for (SceneObject& object : scene.objectPool) {
    if (object.name == name) return object;
  }
  return NullObject;
}

void ShowScene(Scene& scene) {
  scene.active = 1;
  for (int i = 0; i < scene.placed; ++i) scene.slots[i]->visible = 1;
}

void HideScene(Scene& scene) {
  scene.active = 0;
  for (int i = 0; i < scene.placed; ++i) {
    SceneObject* object = scene.slots[i];
    object->visible = 0;
    // A loop would play on after its object is hidden; a one-shot sound is left to finish.
    if (PlayingLoopSound(*object)) KitStopSound(object->asset->handles[object->frameIndex]);
  }
}

void HideObject(SceneObject& object) {
  object.visible = 0;
  if (PlayingLoopSound(object)) KitStopSound(object.asset->handles[object.frameIndex]);
}

Text NumberToName(std::int32_t n) { return Text().Append(static_cast<std::int64_t>(n)); }

void NormalText(Scene&, SceneObject& object) { object.textColour = KitColor(255, 255, 255); }
void HighlightText(Scene&, SceneObject& object) { object.textColour = KitColor(0, 255, 0); }
void MarkText(Scene&, SceneObject& object) { object.textColour = KitColor(255, 0, 0); }

void ResetScene(Scene& scene) {
  scene.name.Clear();
  scene.x = scene.y = scene.width = scene.height = 0;
  scene.slots = Scene::EmptySlots();
  scene.placed = 0;
  scene.active = 0;
  scene.onHover = scene.onLeftClick = scene.onRightClick = scene.onFrame = NoSceneAction;
  scene.localAssets.fill(Asset());
  scene.objectPool.fill(SceneObject());
}
