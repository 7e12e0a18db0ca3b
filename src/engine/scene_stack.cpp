/*
 * Runs the frame callbacks and then hands the mouse to one scene. Registration fills the entries
 * from the front, so a later entry is drawn over an earlier one and is asked first for the
 * pointer. The frame callbacks run before the target is chosen, so a scene they show or hide
 * already counts in the same frame. The two latches carry a button's state from one frame to the
 * next, which turns a held button into a single click.
 */
#include "engine/scene_stack.h"

#include "engine/held_picture.h"
#include "engine/readings.h"
#include "engine/render.h"

namespace {

// Both edges count: a scene at x 0 with width 800 holds 0 to 800.
bool HoldsPoint(const Scene& scene, int mx, int my) {
  return scene.x <= mx && mx <= scene.x + scene.width && scene.y <= my && my <= scene.y + scene.height;
}

bool ObjectHoldsPoint(const Scene& scene, const SceneObject& object, float mx, float my) {
  float left = object.x + static_cast<float>(scene.x);
  float top = object.y + static_cast<float>(scene.y);
  return left <= mx && mx <= left + static_cast<float>(object.asset->width) && top <= my &&
         my <= top + static_cast<float>(object.asset->height);
}

SceneObject* ObjectUnderMouse(Scene& scene, int mx, int my) {
  // Starts at the highest placed slot, so the first hit is the topmost object; with nothing placed
  // the result is null.
  for (int i = scene.placed - 1; i >= 0; --i) {
    SceneObject* object = scene.slots[i];
    if (object->visible == 0) continue;
    if (!ObjectHoldsPoint(scene, *object, static_cast<float>(mx), static_cast<float>(my))) continue;
    // An empty label covers what lies below it without being an object itself.
    if (object->asset->kind == AssetKind::TextLabel && object->asset->content.Empty()) return nullptr;
    return object;
  }
  return nullptr;
}

// Delivers a button's press once: on the frame it is first seen.
template <typename Deliver>
void HandleButton(std::uint8_t& latch, bool down, Deliver deliver) {
  if (latch == 0 && down) {
    // Set before the callback runs, so a change the callback makes to the latch stays.
    latch = 1;
    deliver();
  } else if (latch == 1 && !down) {
    latch = 0;
  }
}

}  // namespace

bool RegisterScene(SceneStack& stack, std::string_view name, Scene& scene) {
  for (Scene*& entry : stack.entries) {
    // Free entries lie behind the used ones, so every name has been compared before a free entry
    // is taken.
    if (entry->name == name) return false;
    if (!entry->name.Empty()) continue;
    entry = &scene;
    scene.name = name;
    return true;
  }
  return false;
}

void DrawScenes(SceneStack& stack) {
  for (Scene* scene : stack.entries) {
    if (scene->name.Empty()) break;
    DrawScene(*scene);
  }
}

void LatchHeldButtons(SceneStack& stack) {
  int buttons = KitMouseButtons();
  if ((buttons & kMouseLeft) != 0) stack.leftLatch = 1;
  if ((buttons & kMouseRight) != 0) stack.rightLatch = 1;
}

void DispatchInput(SceneStack& stack) {
  MarkFrame(stack.leftLatch, stack.rightLatch);
  RestoreNullObject();
  for (Scene* scene : stack.entries) {
    if (scene->active == 0 || scene->name.Empty()) continue;
    scene->onFrame(*scene);
    // A scene that began a held picture (a game's end) ends this frame's dispatch.
    if (PictureHeld()) return;
    // Empty slots hold NullObject, whose name is always empty: they call nothing.
    for (int i = 0; i < scene->placed; ++i) {
      SceneObject* object = scene->slots[i];
      if (object->visible == 1 && !object->name.Empty()) object->onFrame(*scene, *object);
    }
  }

  int mx = 0, my = 0;
  ReadMousePosition(mx, my);

  Scene* target = nullptr;
  for (int i = kStackEntries - 1; i >= 0; --i) {
    Scene* scene = stack.entries[i];
    if (scene->active == 1 && !scene->name.Empty() && HoldsPoint(*scene, mx, my)) {
      target = scene;
      break;
    }
  }
  if (target == nullptr) return;

  target->onHover(*target);
  // Picked once, after the scene's hover callback: both clicks go to this object even if its own
  // hover hides it.
  SceneObject* object = ObjectUnderMouse(*target, mx, my);
  if (object != nullptr) object->onHover(*target, *object);

  int buttons = ReadMouseButtons();
  HandleButton(stack.leftLatch, (buttons & kMouseLeft) != 0, [&] {
    target->onLeftClick(*target);
    if (object != nullptr) object->onLeftClick(*target, *object);
  });
  HandleButton(stack.rightLatch, (buttons & kMouseRight) != 0, [&] {
    target->onRightClick(*target);
    if (object != nullptr) object->onRightClick(*target, *object);
  });
}
