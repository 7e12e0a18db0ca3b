#pragma once
// The player's settings: one 156-byte binary record in data/config.txt.
//
// File layout (little-endian): 0 showModePrompt (byte), 1 windowed (byte),
// 2..3 kept as held, 4 seVolume, 8 bgmVolume, 12 vcLevel, 16 esdLevel (int32),
// 20 fontFace (128 bytes of code page 932, ending at the first NUL or filling
// the field), 148 fontSize, 152 fontType (int32).

#include <array>
#include <cstdint>
#include <string_view>

inline constexpr int kConfigBytes = 156;
inline constexpr std::string_view kConfigPath = "data/config.txt";

struct Config {
  std::uint8_t showModePrompt = 0;  // 1: ask window or full screen at start
  std::uint8_t windowed = 0;        // 1: window, 0: full screen
  std::array<std::uint8_t, 2> unused = {};
  std::int32_t seVolume = 0;   // percent
  std::int32_t bgmVolume = 0;  // percent
  std::int32_t vcLevel = 0;
  std::int32_t esdLevel = 0;
  std::array<char, 128> fontFace = {};
  std::int32_t fontSize = 0;
  std::int32_t fontType = 0;
};

// The fifteen volume steps of the configuration screen, in percent.
inline constexpr std::array<std::int32_t, 15> VolumeLevels = {0,  1,  3,  5,  7,  10, 20, 30,
                                                              40, 50, 60, 70, 80, 90, 100};

// The one settings record of the run; all zero until the file is read.
Config& TheConfig();

// Reads the file (relative to the working folder) over the record; a missing
// file leaves it unchanged, a short one replaces only the bytes it holds.
void LoadConfig();
// LoadConfig, then puts volumes and font in force, the face name converted to
// UTF-8 for the kit; afterwards fontType is 2 in memory.
void ApplyConfig();
// Writes the record safely, then ApplyConfig. A failed write is silent and
// leaves the old file whole, so the ApplyConfig that follows falls back to it.
void SaveConfig();
// Stores the window (1) or full-screen (0) choice made while the game runs, so
// the next start keeps it: the file as it stands (a zeroed record when there is
// none) is written back safely with only that field changed, so choices the
// configuration screen has not saved stay unsaved. The record in memory takes
// the choice too. False when the write failed; the old file is then whole.
bool StoreWindowed(std::uint8_t windowed);
// Store the percent and give it to every listed sound of that kind, up to the
// list's first free entry; a percent outside 0..100 sounds as 0 or 100.
void SetSoundEffectVolume(int percent);
void SetMusicVolume(int percent);

// The file image of a record, and back.
using ConfigBytes = std::array<std::uint8_t, kConfigBytes>;
ConfigBytes ConfigToBytes(const Config& config);
Config ConfigFromBytes(const ConfigBytes& bytes);
