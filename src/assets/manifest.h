#pragma once
// Every named asset of the game and the file it is loaded from.

#include <string_view>

struct LabelEntry {
  std::string_view name;
  std::string_view text;
};
struct FileEntry {
  std::string_view name;
  std::string_view file;
};
struct EffectEntry {
  std::string_view name;
  std::string_view file;
  int columns, rows, cellWidth, cellHeight;
};

// The tables in registration order; the position in each is also the slot index.
extern const LabelEntry kManifestLabels[17];
extern const FileEntry kManifestImages[56];
extern const FileEntry kManifestSounds[15];
extern const FileEntry kManifestMusic[2];
extern const EffectEntry kManifestEffects[9];

inline constexpr std::string_view kLoadingPicture = "data/resource/gra/etc/nowloading.png";
// The window icon; the menus take the same picture from the installed icon theme.
inline constexpr std::string_view kIconPicture = "data/resource/gra/etc/icon.png";

// Hints every file LoadAssetManifest reads, in the order it reads them, so
// that the kit can decode them ahead while the window opens.
void PrefetchAssetManifest();

// Shows the rule pages of a language: its own copies, which stand in a
// folder named by its code beside the Japanese files (".../back/en/read1.png"),
// each loaded the first time it is needed and kept. A page missing for that
// language stays in the language shown before.
void UseLanguagePictures(std::string_view code);

// Registers all 99 assets, table by table, row by row. Missing files leave
// empty handles; labels are measured with the font in force now.
void LoadAssetManifest();
