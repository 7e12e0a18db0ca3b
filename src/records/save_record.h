#pragma once
// The player's progress: one 484-byte binary record in data/save/save0.dat.
//
// File layout (little-endian): 0x000 highScore, 0x004 highChain (int32);
// 0x008 ranking: three 80-byte blocks (NORMAL, HARD, ENDLESS), each ten int32
// scores then ten int32 chains, best first; 0x0F8 80 reserved bytes;
// 0x148 hardUnlocked, 0x149 endlessUnlocked (bytes); 0x14A achieved: 3 pages x
// 11 bytes; 0x16B 85 reserved bytes; 0x1C0 titleArtCounter (int32);
// 0x1C4 32 reserved bytes. Reserved bytes are written back exactly as read.

#include <array>
#include <cstdint>
#include <string_view>

#include "base/modes.h"

inline constexpr int kSaveRecordBytes = 484;
inline constexpr std::string_view kSaveFolder = "data/save";
inline constexpr std::string_view kSavePath = "data/save/save0.dat";

// Places in each mode's ranking; each place may keep the replay of its game.
inline constexpr int kRankingPlaces = 10;

struct RankingBlock {
  std::array<std::int32_t, kRankingPlaces> scores = {};
  std::array<std::int32_t, kRankingPlaces> chains = {};
};

struct SaveRecord {
  std::int32_t highScore = 0;
  std::int32_t highChain = 0;
  std::array<RankingBlock, kModeCount> ranking = {};  // by mode: NORMAL, HARD, ENDLESS
  std::array<std::uint8_t, 80> reserved1 = {};
  std::uint8_t hardUnlocked = 0;     // only 1 counts as set
  std::uint8_t endlessUnlocked = 0;  // only 1 counts as set
  std::array<std::array<std::uint8_t, 11>, 3> achieved = {};  // [page][entry]; only 1 counts
  std::array<std::uint8_t, 85> reserved2 = {};
  std::int32_t titleArtCounter = 0;
  std::array<std::uint8_t, 32> reserved3 = {};
};

// The one save record of the run.
SaveRecord& TheSaveRecord();

// Reads the file (missing: all zero; short: zero tail). Called once while the game is built.
void LoadSaveRecord();
// Writes the record safely: the old file stays whole if the write fails, and
// a missing data/save folder is created.
void WriteSaveRecord();

// The file image of a record, and back.
using SaveRecordBytes = std::array<std::uint8_t, kSaveRecordBytes>;
SaveRecordBytes SaveRecordToBytes(const SaveRecord& record);
SaveRecord SaveRecordFromBytes(const SaveRecordBytes& bytes);
