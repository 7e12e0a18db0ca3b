/*
 * Runs two scenes laid over the others: a pointer picture that follows the mouse each frame, and a
 * three-line message box that a left click closes. The box's lines stay bound to local assets 0 to
 * 2, so ShowPopupMessage changes the words by remaking those assets and leaves the objects alone.
 */
#include "screens/overlays.h"

#include "audio/sound_scenes.h"
#include "engine/readings.h"
#include "engine/scene_stack.h"
#include "kit/kit.h"
#include "state/game_app.h"

void BuildCursor(Scene& scene) {
  SceneObject& pointer = scene.objectPool[0];
  InitObject(pointer, "cursor", FindImage("cursor"));
  AddObject(scene, pointer);
  scene.onFrame = FollowCursor;
}

void FollowCursor(Scene& scene) {
  int x = 0, y = 0;
  ReadMousePosition(x, y);
  // The outermost pixels count as outside: x = 0 or 800 brings the system pointer back, while x =
  // 1 or 799 still moves the picture.
  if (x < 1 || x > 799 || y < 1 || y > 599) {
    KitShowCursor(1);
    return;
  }
  KitShowCursor(0);
  SceneObject& pointer = FindObject(scene, "cursor");
  pointer.x = static_cast<float>(x - 8);
  pointer.y = static_cast<float>(y - 8);
}

void BuildPopupMessage(Scene& scene) {
  SceneObject& back = scene.objectPool[0];
  InitObject(back, "back", FindImage("pop_back"));
  AddObject(scene, back);
  back.x = kPopupLeft;
  back.y = kPopupTop;
  constexpr const char* kLines[] = {"msg1", "msg2", "msg3"};
  for (int i = 0; i < 3; ++i) {
    Asset& text = scene.localAssets[i];
    MakeTextAsset(text, "");
    SceneObject& line = scene.objectPool[1 + i];
    InitObject(line, kLines[i], text);
    AddObject(scene, line);
    line.x = kPopupLeft + 16;
    // The lines stand 16 pixels apart, at y = 396, 412 and 428.
    line.y = static_cast<float>(kPopupTop + 16 + 16 * i);
  }
  scene.onLeftClick = ClosePopupMessage;
}

void ShowPopupMessage(std::string_view line1, std::string_view line2, std::string_view line3) {
  Scene& scene = SceneOf(SceneId::PopMsg);
  const std::string_view lines[] = {line1, line2, line3};
  for (int i = 0; i < 3; ++i) MakeTextAsset(scene.localAssets[i], lines[i]);
  ShowScene(scene);
  // A press already under way (a shot fired as the game ended) must not close
  // the message before the player has seen it.
  LatchHeldButtons(App().sceneStack);
}

void ClosePopupMessage(Scene& scene) {
  HideScene(scene);
  PlaySoundEffect("btn_click");
}
