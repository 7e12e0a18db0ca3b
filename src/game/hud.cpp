/*
 * Fills the object pools of the overlay scenes and copies the state of Game() into them. The
 * builders put each object at a fixed pool index, and the later writers find it again by that
 * index alone, so both sides must agree on the numbering and a scene has to be built before it is
 * written. The two counters refresh themselves through onFrame; the labels, hearts and popups
 * change only when their function is called. Nothing here changes the game's own fields.
 */
#include "game/hud.h"

#include <array>

#include "state/game_app.h"

namespace {

// ZELVORA_INFO: pool objects 0..49 show the popups of the pieces with the same index.
struct HudLabel {
  std::string_view name;  // object and registered label
  int pool;
  float x, y;
};

// The labels take pool objects 50..54, straight after the popups and straight before the hearts; a
// new row needs an index outside 0..60.
constexpr HudLabel kHudLabels[] = {
    {"time", 50, 0.0f, 0.0f},   {"bom", 52, 100.0f, 0.0f},   {"fever", 53, 180.0f, 0.0f},
    {"lock", 54, 300.0f, 0.0f}, {"point", 51, 450.0f, 0.0f},
};

constexpr int kHeartCount = 6;
constexpr int kFirstHeartPool = 55;
constexpr float kHeartSpacing = 30.0f;
constexpr float kHeartY = 30.0f;

// A pointer to member lets the tables be constant while the number is read from the game at the
// moment of the call.
struct LabelText {
  std::string_view label;
  std::string_view prefix;
  std::int32_t Zelvora::*value;
};

constexpr LabelText kTimeTexts[] = {
    {"bom", "BOM:", &Zelvora::bombs},
    {"fever", "FEVER:", &Zelvora::fever},
    {"time", "TIME:", &Zelvora::timeLeft},
};
constexpr LabelText kScoreTexts[] = {
    {"point", "POINT:", &Zelvora::score},
    {"lock", "TIMELOCK:", &Zelvora::lockSeconds},
};

// Both counters: digit i (weight 10^i) is pool object i, right to left from x 720.
constexpr int kDigits = 8;
// Digit 0 sits at x 720 and digit 7 at 720 - 7 x 32 = 496.
constexpr float kUnitsX = 720.0f;
constexpr float kDigitSpacing = 32.0f;
constexpr int kCounterChainPool = 8;
constexpr int kStreakKakePool = 9;
constexpr float kCounterMarkX = 752.0f;

struct CounterLayout {
  float digitsY;
  float chainY;
};
constexpr CounterLayout kChainCounter = {0.0f, 18.0f};
constexpr CounterLayout kStreakCounter = {65.0f, 83.0f};
constexpr float kKakeY = 45.0f;

// ShowCounter multiplies a weight by 10, and 10^8 still fits int32; a ninth or tenth digit would
// need care there, as 10^10 does not fit.
constexpr std::array<std::int32_t, kDigits> kDigitWeights = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

constexpr int kEffectSlots = 50;

void Place(Scene& scene, int pool, std::string_view name, Asset& asset, float x, float y) {
  SceneObject& object = scene.objectPool[pool];
  InitObject(object, name, asset);
  AddObject(scene, object);
  object.x = x;
  object.y = y;
}

void BuildCounter(Scene& scene, const CounterLayout& layout) {
  for (int i = 0; i < kDigits; ++i) {
    Place(scene, i, NumberToName(i).View(), FindImage("num0"), kUnitsX - kDigitSpacing * static_cast<float>(i),
          layout.digitsY);
  }
  Place(scene, kCounterChainPool, "chain", FindImage("chain"), kCounterMarkX, layout.chainY);
}

void ShowOrHide(SceneObject& object, bool show) {
  if (show) {
    object.visible = 1;
  } else {
    HideObject(object);
  }
}

void WriteTexts(const LabelText* rows, int count) {
  const Zelvora& game = Game();
  for (int i = 0; i < count; ++i) SetLabelText(rows[i].label, Concat(rows[i].prefix, game.*rows[i].value).View());
}

// These adapters only give the counters the signature onFrame takes; the scene passed in is
// ignored because the Show functions look theirs up by id.
void RefreshChainCounter(Scene&) { ShowChainCounter(Game().chain); }
void RefreshStreakCounter(Scene&) { ShowStreakCounter(Game().headshotStreak); }

}  // namespace

void BuildHud(Scene& scene) {
  for (int k = 0; k < kPieceCount; ++k) {
    // Each popup owns the text asset with its own index, so ShowPopups can rewrite one text
    // without touching another.
    MakeTextAsset(scene.localAssets[k], "");
    Place(scene, k, NumberToName(k).View(), scene.localAssets[k], 0.0f, 0.0f);
  }
  for (const HudLabel& row : kHudLabels) Place(scene, row.pool, row.name, FindLabel(row.name), row.x, row.y);
  for (int i = 0; i < kHeartCount; ++i) {
    Place(scene, kFirstHeartPool + i, Concat("life", i).View(), FindImage("heart"),
          kHeartSpacing * static_cast<float>(i), kHeartY);
  }
}

void BuildChainCounter(Scene& scene) {
  BuildCounter(scene, kChainCounter);
  scene.onFrame = RefreshChainCounter;
}

void BuildStreakCounter(Scene& scene) {
  BuildCounter(scene, kStreakCounter);
  Place(scene, kStreakKakePool, "kake", FindImage("kake"), kCounterMarkX, kKakeY);
  scene.onFrame = RefreshStreakCounter;
}

void BuildEffectLayer(Scene& scene) {
  for (int k = 0; k < kEffectSlots; ++k) Place(scene, k, NumberToName(k).View(), FindEffect("hit"), 0.0f, 0.0f);
}

void WriteTimeLabels() { WriteTexts(kTimeTexts, static_cast<int>(std::size(kTimeTexts))); }
void WriteScoreLabels() { WriteTexts(kScoreTexts, static_cast<int>(std::size(kScoreTexts))); }

void ShowLives() {
  Scene& info = SceneOf(SceneId::ZelvoraInfo);
  const std::int32_t lives = Game().lives;
  // With 3 lives, hearts 0, 1 and 2 show and the rest hide; at 0 or below all six hide.
  for (int i = 0; i < kHeartCount; ++i) ShowOrHide(info.objectPool[kFirstHeartPool + i], lives > i);
}

void ShowPopups() {
  Scene& info = SceneOf(SceneId::ZelvoraInfo);
  const Zelvora& game = Game();
  for (int k = 0; k < kPieceCount; ++k) {
    SceneObject& object = info.objectPool[k];
    const Piece& piece = game.pieces[k];
    if (piece.popupVisible != 1) {
      HideObject(object);
      continue;
    }
    object.visible = 1;
    MakeTextAsset(info.localAssets[k], piece.popupText.View());
    object.x = static_cast<float>(piece.popupX);
    object.y = static_cast<float>(piece.popupY);
  }
}

// Walks from the highest digit down; the first one above 0 sets shown, and from then on zeros are
// drawn too. For 1050, digits 7..4 hide, digit 3 gives (1050 % 10000) / 1000 = 1, and digits 2, 1
// and 0 follow as 0, 5 and 0. A negative value gives no digit above 0 and so shows nothing.
void ShowCounter(Scene& scene, std::int32_t value) {
  bool shown = false;
  for (int i = kDigits - 1; i >= 0; --i) {
    SceneObject& object = scene.objectPool[i];
    std::int32_t weight = kDigitWeights[i];
    std::int32_t digit = (value % (weight * 10)) / weight;
    if (digit > 0 || shown) {
      shown = true;
      object.visible = 1;
      InitObject(object, NumberToName(i).View(), FindImage(Concat("num", digit).View()));
    } else {
      HideObject(object);
    }
  }
  ShowOrHide(scene.objectPool[kCounterChainPool], shown);
}

void ShowChainCounter(std::int32_t value) { ShowCounter(SceneOf(SceneId::ZelvoraInfoChain), value); }

void ShowStreakCounter(std::int32_t value) {
  Scene& scene = SceneOf(SceneId::ZelvoraInfoHeadshot);
  ShowCounter(scene, value);
  // The mark copies the state ShowCounter has just given the chain mark, so this has to come after
  // that call.
  ShowOrHide(scene.objectPool[kStreakKakePool], scene.objectPool[kCounterChainPool].visible == 1);
}

void ResetEffects() {
  Scene& layer = SceneOf(SceneId::Effect);
  for (int k = 0; k < kEffectSlots; ++k) {
    layer.objectPool[k].hideAtEnd = 1;
    HideObject(layer.objectPool[k]);
  }
}

void SpawnEffect(std::string_view name, float x, float y) {
  Scene& layer = SceneOf(SceneId::Effect);
  for (int k = 0; k < kEffectSlots; ++k) {
    SceneObject& object = layer.objectPool[k];
    // Visibility is the only sign that a slot is taken: an effect that hides itself frees its
    // slot, and when all 50 are visible the new effect is dropped.
    if (object.visible != 0) continue;
    InitObject(object, NumberToName(k).View(), FindEffect(name));
    object.hideAtEnd = 1;
    object.stopped = 0;
    object.x = x;
    object.visible = 1;
    object.y = y;
    return;
  }
}
