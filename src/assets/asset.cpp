/*
 * Keeps the game's labels, pictures, sounds, music and effects in fixed tables and looks them up
 * by name. Registering takes the first empty slot of the matching table and loads into it, or
 * returns -1 when the table is full; 0 means a slot was taken, not that the kit could load the
 * file. Sounds also join a volume list, and labels can remember a message id so that their text
 * can be made again in another language.
 */
#include "assets/asset.h"

#include <memory>

#include "base/data_paths.h"
#include "base/language.h"
#include "kit/kit.h"

// Failed lookups share this one object and callers tell it by its address, so nothing should be
// written through it.
Asset NullAsset;

namespace {

std::unique_ptr<AssetTables> tables;

template <std::size_t N>
Asset* FirstEmpty(std::array<Asset, N>& table) {
  for (Asset& asset : table) {
    if (asset.IsEmpty()) return &asset;
  }
  return nullptr;
}

template <std::size_t N>
Asset& FindIn(std::array<Asset, N>& table, std::string_view name) {
  // Names are not checked for duplicates when registered; the first match in table order wins.
  for (Asset& asset : table) {
    if (asset.kind != AssetKind::Empty && asset.name == name) return asset;
  }
  return NullAsset;
}

// Enters a loaded sound in its volume list and gives it the list's volume.
// A failed load (-1) takes no place; a full list leaves the kit's default volume.
void EnterVolumeList(std::array<std::int32_t, kVolumeListSize>& list, std::int32_t handle, int percent) {
  if (handle == -1) return;
  for (std::int32_t& entry : list) {
    if (entry == -1) {
      entry = handle;
      KitSetSoundVolume(KitVolumeFromPercent(percent), handle);
      return;
    }
  }
}

void LoadSound(Asset& asset, std::string_view name, std::string_view file, AssetKind kind) {
  asset.handles[0] = KitLoadSound(ReadOnlyPath(file));
  asset.content = file;
  asset.name = name;
  asset.kind = kind;
  // The kind picks both the list and the volume, so effects and music are set apart from each
  // other.
  AssetTables& t = Assets();
  if (kind == AssetKind::OneShotSound) {
    EnterVolumeList(t.soundVolumeList, asset.handles[0], t.soundVolume);
  } else {
    EnterVolumeList(t.musicVolumeList, asset.handles[0], t.musicVolume);
  }
}

}  // namespace

int Asset::FrameCount() const {
  // Handles 5, 6, -1 count as 2 frames. The bound is tested first, so a full array is not read
  // past its end.
  int count = 0;
  while (count < kAssetHandles && handles[count] != -1) ++count;
  return count;
}

AssetTables& Assets() {
  if (!tables) tables = std::make_unique<AssetTables>();
  return *tables;
}

// Assigns over the existing tables, so references from Assets() still point at the live object.
void ResetAssets() { Assets() = AssetTables(); }

void LoadImageAsset(Asset& asset, std::string_view name, std::string_view file) {
  asset.handles[0] = KitLoadImage(ReadOnlyPath(file));
  asset.content = file;
  asset.name = name;
  asset.kind = AssetKind::Image;
  int width = 0, height = 0;
  // When the kit gives no size, width and height keep their former values.
  if (KitImageSize(asset.handles[0], width, height) == 0) {
    asset.width = width;
    asset.height = height;
  }
}

void LoadImageCellsAsset(Asset& asset, std::string_view name, std::string_view file, int columns, int rows,
                         int cellWidth, int cellHeight) {
  int count = columns * rows;
  // The kit gets a bare pointer to the handles, so the count must not exceed the array: 4 columns
  // by 3 rows ask for 12, and cells beyond the limit are left out.
  if (count > kAssetHandles) count = kAssetHandles;
  KitLoadImageCells(ReadOnlyPath(file), count, columns, rows, cellWidth, cellHeight, asset.handles.data());
  asset.content = file;
  asset.name = name;
  asset.kind = AssetKind::Image;
  // The size is that of one cell, not of the whole sheet.
  asset.width = cellWidth;
  asset.height = cellHeight;
}

void LoadOneShotSoundAsset(Asset& asset, std::string_view name, std::string_view file) {
  LoadSound(asset, name, file, AssetKind::OneShotSound);
}

void LoadLoopSoundAsset(Asset& asset, std::string_view name, std::string_view file) {
  LoadSound(asset, name, file, AssetKind::LoopSound);
}

void PrefetchImageFile(std::string_view file) { KitPrefetchImage(ReadOnlyPath(file)); }

void PrefetchSoundFile(std::string_view file) { KitPrefetchSound(ReadOnlyPath(file)); }

void MakeLabelAsset(Asset& asset, std::string_view name, std::string_view text) {
  asset.content = text;
  asset.name = name;
  // Plain text has no message id; clearing it keeps RetellLabel from replacing this text with an
  // earlier translation.
  asset.words = {};
  asset.kind = AssetKind::TextLabel;
  asset.width = KitTextWidth(asset.content.View());
  asset.height = 16;
}

void MakeTextAsset(Asset& asset, std::string_view text) { MakeLabelAsset(asset, text, text); }

// The translated text doubles as the name, so the name changes with the language.
void MakeWordsAsset(Asset& asset, std::string_view msgid) { MakeWordsAsset(asset, Tr(msgid), msgid); }

void MakeWordsAsset(Asset& asset, std::string_view name, std::string_view msgid) {
  MakeLabelAsset(asset, name, Tr(msgid));
  // Set last, because MakeLabelAsset clears it.
  asset.words = msgid;
}

void RetellLabel(Asset& asset) {
  if (asset.kind != AssetKind::TextLabel || asset.words.empty()) return;
  // A label named by its own text must be renamed with it, while one with a separate name keeps
  // that name so FindLabel still finds it.
  if (asset.name == asset.content) {
    MakeWordsAsset(asset, asset.words);
    return;
  }
  // A copy, because MakeLabelAsset assigns to asset.name while reading the name it was given.
  const Text name = asset.name;
  MakeWordsAsset(asset, name.View(), asset.words);
}

int RegisterLabel(std::string_view name, std::string_view text) {
  Asset* slot = FirstEmpty(Assets().labels);
  if (slot == nullptr) return -1;
  MakeLabelAsset(*slot, name, text);
  return 0;
}

int RegisterImage(std::string_view name, std::string_view file) {
  Asset* slot = FirstEmpty(Assets().images);
  if (slot == nullptr) return -1;
  LoadImageAsset(*slot, name, file);
  return 0;
}

int RegisterSound(std::string_view name, std::string_view file) {
  Asset* slot = FirstEmpty(Assets().sounds);
  if (slot == nullptr) return -1;
  LoadOneShotSoundAsset(*slot, name, file);
  return 0;
}

int RegisterMusic(std::string_view name, std::string_view file) {
  Asset* slot = FirstEmpty(Assets().music);
  if (slot == nullptr) return -1;
  LoadLoopSoundAsset(*slot, name, file);
  return 0;
}

int RegisterEffect(std::string_view name, std::string_view file, int columns, int rows, int cellWidth,
                   int cellHeight) {
  Asset* slot = FirstEmpty(Assets().effects);
  if (slot == nullptr) return -1;
  LoadImageCellsAsset(*slot, name, file, columns, rows, cellWidth, cellHeight);
  return 0;
}

Asset& FindLabel(std::string_view name) { return FindIn(Assets().labels, name); }
Asset& FindImage(std::string_view name) { return FindIn(Assets().images, name); }
Asset& FindSound(std::string_view name) { return FindIn(Assets().sounds, name); }
Asset& FindMusic(std::string_view name) { return FindIn(Assets().music, name); }
Asset& FindEffect(std::string_view name) { return FindIn(Assets().effects, name); }

int SetLabelText(std::string_view name, std::string_view text) {
  Asset& label = FindLabel(name);
  // Without this test an unknown name would turn the shared NullAsset into a label.
  if (&label == &NullAsset) return -1;
  // This also drops the message id, so a translated label becomes plain text that RetellLabel
  // leaves alone.
  MakeLabelAsset(label, name, text);
  return 0;
}
