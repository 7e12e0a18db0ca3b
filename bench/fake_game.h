#pragma once
// The whole game built on the fake kit for a benchmark: every picture of the
// manifest at 64 x 64 (strips at their cells' size), every sound loadable,
// nothing recorded by the fake; the build's language catalogues loaded.

#include <string>

#include "app/build_game.h"
#include "assets/asset.h"
#include "assets/manifest.h"
#include "base/language.h"
#include "kit/fake/fake_kit.h"

inline void BuildGameOnTheFakeKit() {
  fake::Reset();
  // Replays are watched in their own language, which must be one this copy has.
  if (!HasLanguage(kOwnLanguage)) LoadCatalogues(ZELVORA_BENCH_CATALOGUES);
  ResetAssets();
  RecreateApp();
  fake::Kit& kit = fake::Get();
  for (const FileEntry& e : kManifestImages) kit.AddImage(std::string(e.file), 64, 64);
  for (const EffectEntry& e : kManifestEffects) {
    kit.AddImage(std::string(e.file), e.columns * e.cellWidth, e.rows * e.cellHeight);
  }
  for (const FileEntry& e : kManifestSounds) kit.AddSound(std::string(e.file));
  for (const FileEntry& e : kManifestMusic) kit.AddSound(std::string(e.file));
  BuildGame(App());
  kit.recording = false;
}
