// Settings and progress from files on disk, in force once the game is built.
#include <gtest/gtest.h>

#include "assets/asset.h"
#include "records/achievements.h"
#include "records/record_files.h"
#include "records/save_record.h"
#include "settings/config.h"
#include "support/world.h"

namespace {

using record_files::Bytes;
using record_files::PutInt32;

TEST(StartupRecordsTest, BuiltGameHoldsTheSavedProgressAndUsesTheStoredSettings) {
  record_files::TempWorkingFolder folder;
  // Zero-filled, so fields not set below read as 0 and the font face copied to offset 20 is
  // followed by zero bytes.
  Bytes config(kConfigBytes, 0);
  config[1] = 1;
  PutInt32(config, 4, 30);
  PutInt32(config, 8, 50);
  const char face[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";
  // sizeof counts the literal's terminating zero, so 1 is taken off and 13 bytes are copied.
  std::copy(face, face + sizeof face - 1, config.begin() + 20);
  PutInt32(config, 148, 20);
  PutInt32(config, 152, 0);
  record_files::WriteBytes(kConfigPath, config);

  Bytes save(kSaveRecordBytes, 0);
  PutInt32(save, 0x000, 123456);
  PutInt32(save, 0x004, 250);
  PutInt32(save, 0x058, 99999);
  save[0x148] = 1;
  save[0x160 + 5] = 1;
  PutInt32(save, 0x1C0, 2);
  record_files::WriteBytes(kSavePath, save);

  // Both files must be on disk by now: the test makes no load call of its own, so the build has to
  // pick them up.
  testing_world::BuildTestGame();

  const SaveRecord& r = TheSaveRecord();
  EXPECT_EQ(r.highScore, 123456);
  EXPECT_EQ(r.highChain, 250);
  EXPECT_EQ(r.ranking[1].scores[0], 99999);
  EXPECT_EQ(r.hardUnlocked, 1);
  EXPECT_EQ(r.achieved[2][5], 1);
  EXPECT_EQ(r.titleArtCounter, 2);
  // The byte saved at 0x160 + 5 must reach the achievement pages as well as the record.
  EXPECT_EQ(AchievementPages()[2][5].present, 1);

  const fake::Kit& kit = fake::Get();
  EXPECT_EQ(kit.fontFace, "ＭＳ ゴシック");
  EXPECT_EQ(kit.fontSize, 20);
  EXPECT_EQ(kit.fontType, 0);
  EXPECT_EQ(kit.fontThickness, 6);
  // Checked apart from the kit's value, because the two differ: the kit was given 0 while the
  // config holds 2.
  EXPECT_EQ(TheConfig().fontType, 2);

  const AssetTables& t = Assets();
  // The lists end at -1, so an empty one would let the loops below pass without checking a single
  // volume.
  ASSERT_NE(t.soundVolumeList[0], -1) << "the manifest's sounds are listed";
  ASSERT_NE(t.musicVolumeList[0], -1) << "the manifest's music is listed";
  for (int i = 0; i < kVolumeListSize && t.soundVolumeList[i] != -1; ++i) {
    // The stored 30 and 50 are percentages of 255 with the fraction dropped: 255 * 30 / 100 = 76
    // here, and 255 * 50 / 100 = 127 for music.
    EXPECT_EQ(kit.sounds[t.soundVolumeList[i]].volume, 76) << "sound entry " << i;
  }
  for (int i = 0; i < kVolumeListSize && t.musicVolumeList[i] != -1; ++i) {
    EXPECT_EQ(kit.sounds[t.musicVolumeList[i]].volume, 127) << "music entry " << i;
  }
}

}  // namespace
