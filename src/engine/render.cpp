#include "engine/render.h"

namespace {

// Every label is ringed in this, so white, grey, green and red glyphs all stand
// out from bright pictures and effects behind them.
constexpr KitColour kLabelEdge = 0x000000;

// Truncates toward zero, as positions are drawn. A position past a billion
// pixels either way (a screen shifted by a damaged settings file's font size)
// draws at that bound, far off the picture either way; converting it as it
// is could leave int's range. NaN draws at the lower bound.
int DrawnCoordinate(float position) {
  constexpr float kFar = 1.0e9f;
  if (!(position > -kFar)) return -static_cast<int>(kFar);
  if (position > kFar) return static_cast<int>(kFar);
  return static_cast<int>(position);
}

}  // namespace

int RenderObject(SceneObject& object, int offsetX, int offsetY) {
  if (object.visible == 0) return 0;
  const Asset& asset = *object.asset;
  int index = object.frameIndex;
  int handle = index >= 0 && index < kAssetHandles ? asset.handles[index] : -1;
  int px = DrawnCoordinate(object.x) + offsetX;
  int py = DrawnCoordinate(object.y) + offsetY;
  switch (asset.kind) {
    case AssetKind::Image:
      KitSetBlend(object.blendMode, object.blendParam);
      KitSetBright(object.brightRed, object.brightGreen, object.brightBlue);
      KitDrawImage(px, py, handle, 1);
      break;
    case AssetKind::TextLabel:
      KitDrawText(px, py, asset.content.View(), object.textColour, kLabelEdge);
      break;
    case AssetKind::OneShotSound:
      if (KitIsSoundPlaying(handle) == 1) KitStopSound(handle);
      KitPlaySound(handle, kPlayOnce, 1);
      break;
    case AssetKind::LoopSound:
      if (KitIsSoundPlaying(handle) != 1) KitPlaySound(handle, kPlayLoop, 1);
      break;
    default:
      return 0;
  }
  return AdvanceObject(object);
}

void DrawScene(Scene& scene) {
  if (scene.active == 0) return;
  for (int i = 0; i < scene.placed; ++i) {
    SceneObject* object = scene.slots[i];
    if (object->visible == 0) continue;
    RenderObject(*object, scene.x, scene.y);
  }
}

int AdvanceObject(SceneObject& object) {
  if (object.stopped == 1) return 0;
  object.delayCounter += 1;
  if (object.delayCounter < object.frameDelay) return 0;
  object.delayCounter = 0;
  object.frameIndex += 1;
  if (object.frameIndex < object.frameCount) return 0;
  object.frameIndex = 0;
  if (object.loop == 0) {
    object.stopped = 1;
    object.delayCounter = 0;
  }
  if (object.hideAtEnd == 1) HideObject(object);
  return 1;
}
