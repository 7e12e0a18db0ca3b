#include "screens/shop.h"

#include "assets/asset.h"
#include "base/language.h"
#include "records/save_record.h"
#include "screens/back_to_title.h"
#include "screens/placement.h"
#include "settings/config.h"

const std::array<ShopItem, 9> ShopItems = {{
    {"Bom+5(10000pt)", 10000},
    {"Bom+10(20000pt)", 20000},
    {"Bom+15(30000pt)", 30000},
    {"Time+5(10000pt)", 10000},
    {"Time+10(20000pt)", 20000},
    {"Time+15(30000pt)", 30000},
    {"Power-1(5000pt)", 5000},
    {"Power-2(10000pt)", 10000},
    {"TIMELOCK+2(10000pt)", 10000},
}};

namespace {

constexpr int kFirstCheck = 9;    // pool index of line0check
constexpr int kFirstFooter = 48;  // pool index and local label of "total"

constexpr std::array<Placement, 3> kFooter = {{
    {"total", Shows::Words, Msg("Total"), 20, 373},
    {"point", Shows::Words, Msg("Points held"), 20, 398},
    {"buy", Shows::Words, Msg("Pay and start"), 20, 448},
}};

}  // namespace

// Every item starts ticked (binding shows its mark); the two totals keep their
// captions until the first toggle.
void BuildShop(Scene& scene) {
  scene.onRightClick = ReturnToTitleSilently;
  const float shift = FontShift();
  for (int i = 0; i < static_cast<int>(ShopItems.size()); ++i) {
    Place(scene, i, {Concat("line", i).View(), Shows::OwnText, ShopItems[i].text, 20, 25.0f * i + 23, ToggleShopItem},
          shift);
    Place(scene, kFirstCheck + i, {Concat("line", i, "check").View(), Shows::Image, "check", 50, 25.0f * i + 10},
          shift);
  }
  PlaceAll(scene, kFirstFooter, kFooter, shift);
}

void ToggleShopItem(Scene& scene, SceneObject& object) {
  SceneObject& check = FindObject(scene, Concat(object.name.View(), "check").View());
  check.visible = check.visible ? 0 : 1;
  RefreshShop(scene);
}

// The sum may exceed the points held; nothing warns about it.
void RefreshShop(Scene& scene) {
  std::int32_t sum = 0;
  for (int i = 0; i < static_cast<int>(ShopItems.size()); ++i) {
    if (FindObject(scene, Concat("line", i, "check").View()).visible) sum += ShopItems[i].price;
  }
  MakeTextAsset(scene.localAssets[kFirstFooter], TrNumber("Points spent: %d", sum).View());
  MakeTextAsset(scene.localAssets[kFirstFooter + 1], TrNumber("Points held: %d", TheSaveRecord().highScore).View());
}
