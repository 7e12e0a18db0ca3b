/*
 * Turns table rows into scene objects. AssetOf picks a shared picture or label, or makes a text in
 * the scene's own slot, and Place binds it to the pool object of the same index.
 */
#include "screens/placement.h"

#include <algorithm>

#include "assets/asset.h"
#include "base/language.h"
#include "settings/config.h"

namespace {

Asset& AssetOf(Scene& scene, int pool, const Placement& row) {
  switch (row.shows) {
    case Shows::Image:
      return FindImage(row.asset);
    case Shows::Label:
      return FindLabel(row.asset);
    case Shows::OwnText:
    case Shows::Words:
      break;
  }
  Asset& own = scene.localAssets[pool];
  if (row.shows == Shows::Words) {
    MakeWordsAsset(own, row.asset);
  } else {
    MakeTextAsset(own, row.asset);
  }
  return own;
}

}  // namespace

SceneObject& Place(Scene& scene, int pool, const Placement& row, float yShift) {
  SceneObject& object = scene.objectPool[pool];
  InitObject(object, row.name, AssetOf(scene, pool, row));
  AddObject(scene, object);
  object.x = row.x;
  object.y = row.y + yShift;
  object.onLeftClick = row.onLeftClick;
  return object;
}

// Negative because y grows downward; a size below 0 counts as 0.
float FontShift() { return -static_cast<float>(std::clamp(TheConfig().fontSize, 0, kMaxFontSize)); }

int PlaceAll(Scene& scene, int firstPool, std::span<const Placement> rows, float yShift) {
  int pool = firstPool;
  for (const Placement& row : rows) Place(scene, pool++, row, yShift);
  // Tables can be chained by passing this on as the next firstPool; an empty table returns
  // firstPool unchanged.
  return pool;
}
