#pragma once
// Named assets: pictures, animation strips, sounds, music and text labels.
//
// Five fixed tables of 100 assets are filled once at start by the manifest and
// searched by exact name; a failed lookup gives NullAsset, which draws and
// plays nothing. Loaded sounds are entered in one of two volume lists so that a
// volume change reaches every sound at once.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/text.h"

enum class AssetKind : std::int32_t {
  Empty = -1,
  TextLabel = 2,
  OneShotSound = 3,
  LoopSound = 4,
  Image = 6,
};

inline constexpr int kAssetHandles = 100;

struct Asset {
  AssetKind kind = AssetKind::Empty;
  std::array<std::int32_t, kAssetHandles> handles = FreeHandles();
  Text content;  // the file it came from, or a label's text
  Text name;
  // A label made from a msgid (MakeWordsAsset): its text in the language in
  // use, made again when the language changes. Empty for every other asset.
  std::string_view words;
  std::int32_t width = 0;
  std::int32_t height = 0;

  // Frames before the first free handle.
  int FrameCount() const;
  bool IsEmpty() const { return kind == AssetKind::Empty && name.Empty() && content.Empty(); }

  static constexpr std::array<std::int32_t, kAssetHandles> FreeHandles() {
    std::array<std::int32_t, kAssetHandles> h{};
    h.fill(-1);
    return h;
  }
};

// The shared empty asset. Lookups return it; never write to it.
extern Asset NullAsset;

inline constexpr int kTableSize = 100;
inline constexpr int kVolumeListSize = 300;

struct AssetTables {
  std::array<Asset, kTableSize> labels;
  std::array<Asset, kTableSize> images;
  std::array<Asset, kTableSize> sounds;
  std::array<Asset, kTableSize> music;
  std::array<Asset, kTableSize> effects;

  // Kit sound handles in load order; -1 ends each list.
  std::array<std::int32_t, kVolumeListSize> soundVolumeList = FreeList();
  std::array<std::int32_t, kVolumeListSize> musicVolumeList = FreeList();
  // Pictures drawn once per language, each copy loaded once: those not on
  // show now (see UseLanguagePictures in manifest.h).
  std::vector<Asset> languagePictures;
  int soundVolume = 80;  // percent
  int musicVolume = 80;  // percent

  static constexpr std::array<std::int32_t, kVolumeListSize> FreeList() {
    std::array<std::int32_t, kVolumeListSize> l{};
    l.fill(-1);
    return l;
  }
};

// The one set of tables of the run.
AssetTables& Assets();
// Empties every table and list and puts both volumes back to 80 (start of a run, tests).
void ResetAssets();

// Percent (0..100) to kit volume (0..255), truncated: 80 -> 204, 50 -> 127, 1 -> 2.
// A hand-edited settings file may hold anything; out-of-range percents are
// clamped so the product cannot overflow (the kit treats <= 0 and >= 255 alike).
constexpr int KitVolumeFromPercent(int percent) {
  return (percent < 0 ? 0 : percent > 100 ? 100 : percent) * 255 / 100;
}

// Loaders: each fills one asset in place.
void LoadImageAsset(Asset& asset, std::string_view name, std::string_view file);
void LoadImageCellsAsset(Asset& asset, std::string_view name, std::string_view file, int columns, int rows,
                         int cellWidth, int cellHeight);
void LoadOneShotSoundAsset(Asset& asset, std::string_view name, std::string_view file);
void LoadLoopSoundAsset(Asset& asset, std::string_view name, std::string_view file);
// Hints that a loader will read this file soon, so the kit may decode it
// ahead (KitPrefetchImage / KitPrefetchSound); what the loader gives is the same.
void PrefetchImageFile(std::string_view file);
void PrefetchSoundFile(std::string_view file);
// Label maker: width measured with the kit's current default font; height is always 16.
void MakeLabelAsset(Asset& asset, std::string_view name, std::string_view text);
// A label named by its own text, for a scene's local asset slots.
void MakeTextAsset(Asset& asset, std::string_view text);
// A label showing a msgid's words in the language in use (base/language.h),
// named by those words like MakeTextAsset, or by the given name. The msgid
// must outlive the asset: a literal or a table's.
void MakeWordsAsset(Asset& asset, std::string_view msgid);
void MakeWordsAsset(Asset& asset, std::string_view name, std::string_view msgid);
// Makes a MakeWordsAsset label again in the language now in use, width
// included (one named by its words takes the new words as its name); leaves
// every other asset alone.
void RetellLabel(Asset& asset);

// Registration into the first empty slot; 0, or -1 with nothing loaded when the table is full.
int RegisterLabel(std::string_view name, std::string_view text);
int RegisterImage(std::string_view name, std::string_view file);
int RegisterSound(std::string_view name, std::string_view file);
int RegisterMusic(std::string_view name, std::string_view file);
int RegisterEffect(std::string_view name, std::string_view file, int columns, int rows, int cellWidth,
                   int cellHeight);

// First asset of the table with exactly this name, or NullAsset.
Asset& FindLabel(std::string_view name);
Asset& FindImage(std::string_view name);
Asset& FindSound(std::string_view name);
Asset& FindMusic(std::string_view name);
Asset& FindEffect(std::string_view name);

// Re-texts the first label of that name (width follows); 0, or -1 when there is none.
int SetLabelText(std::string_view name, std::string_view text);
