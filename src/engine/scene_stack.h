#pragma once
// The fixed order of the scenes: drawn bottom to top, offered the mouse top to bottom.

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/scene.h"

inline constexpr int kStackEntries = 90;

struct SceneStack {
  std::array<Scene*, kStackEntries> entries = {};  // filled with NullScene by Clear
  std::uint8_t leftLatch = 0;   // 1 while the left button is held after its press was dispatched
  std::uint8_t rightLatch = 0;

  SceneStack() { Clear(); }
  void Clear() {
    entries.fill(&NullScene());
    leftLatch = rightLatch = 0;
  }
};

// Names the scene and puts it in the first free entry. False when the name is
// already on the stack or all 90 entries are used; nothing changes then.
bool RegisterScene(SceneStack& stack, std::string_view name, Scene& scene);
// Draws the registered scenes bottom-up, stopping at the first free entry.
void DrawScenes(SceneStack& stack);
// Sets the latch of every button held now, as if its press had been delivered:
// a scene shown at this moment then takes only a press that begins later.
void LatchHeldButtons(SceneStack& stack);
// Marks the frame for the readings (see engine/readings.h), then frame
// callbacks of every active scene and visible object (bottom to top),
// then hover and, once per button press, clicks of the topmost active scene
// under the mouse and of its topmost visible object there. A frame callback
// that holds the picture (engine/held_picture.h) ends the dispatch there.
void DispatchInput(SceneStack& stack);
