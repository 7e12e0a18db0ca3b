#pragma once
// The shop of start-of-game items (built, reachable by no screen yet).

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/scene.h"

struct ShopItem {
  std::string_view text;
  std::int32_t price;
};
extern const std::array<ShopItem, 9> ShopItems;

void BuildShop(Scene& scene);
void ToggleShopItem(Scene& scene, SceneObject& object);
void RefreshShop(Scene& scene);
