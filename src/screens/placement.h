#pragma once
// Placing a screen's objects from a table of rows, one pool object per row.

#include <span>
#include <string_view>

#include "engine/scene.h"

enum class Shows {
  Image,    // a picture of the asset registry, by name
  Label,    // a text label of the asset registry, by name
  OwnText,  // a label of the scene's own, made from the given text
  Words,    // the same from a msgid: its words in the language in use, retold when it changes
};

struct Placement {
  std::string_view name;
  Shows shows;
  std::string_view asset;  // image or label name; for OwnText the text itself; for Words a msgid
  float x, y;
  ObjectCallback onLeftClick = NoObjectAction;
};

// Binds scene.objectPool[pool] as the row describes and adds it. An OwnText
// row uses local asset slot `pool`, so a screen can re-text an object later
// through its asset. Callbacks other than onLeftClick keep their defaults.
SceneObject& Place(Scene& scene, int pool, const Placement& row, float yShift = 0.0f);
// How far the rows of a screen built now stand higher: the settings' font size,
// held to the sizes the kit draws at (0 .. kMaxFontSize), so a damaged settings
// file cannot push a screen's rows off the picture.
float FontShift();
// Places the rows in order from pool object firstPool on; returns the next free pool index.
int PlaceAll(Scene& scene, int firstPool, std::span<const Placement> rows, float yShift = 0.0f);
