/*
 * Checks the asset tables on a fake kit: what registering stores, what a lookup by name gives
 * back, and how a missing file shows. The world is reset before each test because the tables and
 * the fake are reached through globals. Files go into the fake first and are registered after,
 * since the load happens at registration and a file that is not found leaves the handle at -1. The
 * last two tests run the same manifest with and without its files.
 */
#include "assets/asset.h"

#include <gtest/gtest.h>

#include "assets/manifest.h"
#include "support/world.h"

namespace {

class AssetTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_world::ResetWorld(); }
};

// A percent p becomes 255 * p / 100 with the fraction dropped: 3 gives 7.65 and so 7, 50 gives
// 127.5 and so 127. Values outside 0 to 100 are clamped, and 2000000000 would overflow an int if
// it were multiplied before the clamp.
TEST_F(AssetTest, PercentToKitVolumeTruncates) {
  struct Case {
    int percent, volume;
  } cases[] = {{0, 0}, {1, 2}, {3, 7}, {5, 12}, {7, 17}, {10, 25}, {50, 127}, {80, 204}, {100, 255}, {-20, 0}, {2000000000, 255}};
  for (const Case& c : cases) EXPECT_EQ(KitVolumeFromPercent(c.percent), c.volume) << c.percent;
}

TEST_F(AssetTest, LoadedSoundsEnterTheirVolumeListWithTheCurrentVolume) {
  fake::Get().AddSound("a.wav");
  fake::Get().AddSound("b.mp3");
  ASSERT_EQ(RegisterSound("a", "a.wav"), 0);
  ASSERT_EQ(RegisterMusic("b", "b.mp3"), 0);
  // Returns 0 although the load fails: the failure shows in the handle, while a full table is what
  // returns -1.
  ASSERT_EQ(RegisterSound("missing", "missing.wav"), 0);
  const AssetTables& t = Assets();
  EXPECT_EQ(t.soundVolumeList[0], FindSound("a").handles[0]);
  EXPECT_EQ(t.soundVolumeList[1], -1) << "a failed load takes no place";
  EXPECT_EQ(t.musicVolumeList[0], FindMusic("b").handles[0]);
  EXPECT_EQ(fake::Get().sounds[FindSound("a").handles[0]].volume, 204);
  EXPECT_EQ(FindSound("missing").handles[0], -1);
  EXPECT_EQ(FindSound("missing").kind, AssetKind::OneShotSound) << "kind and name are kept";
}

TEST_F(AssetTest, FullTableRefusesAndLookupsReturnTheFirstOfAName) {
  // The texts differ while the name stays the same, so the content found tells which slot the
  // lookup took.
  for (int i = 0; i < kTableSize; ++i) ASSERT_EQ(RegisterLabel("same", NumberToName(i).View()), 0);
  EXPECT_EQ(RegisterLabel("extra", "x"), -1);
  // Compared by address: a failed lookup hands out the one shared NullAsset, not a copy of it.
  EXPECT_EQ(&FindLabel("extra"), &NullAsset);
  EXPECT_EQ(FindLabel("same").content, "0");
}

TEST_F(AssetTest, SetLabelTextRemeasuresAndRefusesUnknownNames) {
  RegisterLabel("point", "point:");
  ASSERT_EQ(SetLabelText("point", "1200"), 0);
  EXPECT_EQ(FindLabel("point").width, fake::Get().WidthOf("1200"));
  EXPECT_EQ(FindLabel("point").height, 16);
  EXPECT_EQ(SetLabelText("nothing", "x"), -1);
  EXPECT_EQ(&FindLabel("nothing"), &NullAsset);
}

TEST_F(AssetTest, EffectStripHasOneHandlePerCellAndTheCellSize) {
  fake::Get().AddImage("hit.png", 1200, 120);
  // 1200 over 10 columns and 120 over 1 row give cells of 120 by 120.
  RegisterEffect("hit", "hit.png", 10, 1, 120, 120);
  const Asset& hit = FindEffect("hit");
  EXPECT_EQ(hit.FrameCount(), 10);
  EXPECT_EQ(hit.width, 120);
  EXPECT_EQ(hit.height, 120);
}

TEST_F(AssetTest, MissingImageKeepsItsNameWithEmptyHandleAndZeroSize) {
  RegisterImage("gone", "nowhere.png");
  const Asset& gone = FindImage("gone");
  EXPECT_EQ(gone.kind, AssetKind::Image);
  EXPECT_EQ(gone.handles[0], -1);
  EXPECT_EQ(gone.width, 0);
  EXPECT_EQ(gone.height, 0);
}

// The manifest as the game's data folder lays it out.
TEST_F(AssetTest, ManifestRegistersEveryAssetInItsTable) {
  testing_world::AddManifestFiles();
  LoadAssetManifest();
  struct Lookup {
    Asset& (*find)(std::string_view);
    std::string_view name, content;
    int frames, width, height;
  } cases[] = {
      {FindImage, "time", "data/resource/gra/heart_big.png", 1, 64, 64},
      {FindLabel, "time", "time:", 0, fake::Get().WidthOf("time:"), 16},
      {FindLabel, "blank", "", 0, 0, 16},
      {FindLabel, "lock", "timelock:", 0, fake::Get().WidthOf("timelock:"), 16},
      {FindImage, "num0", "data/resource/gra/effect/num_000.png", 1, 32, 48},
      {FindEffect, "br_red", "data/resource/gra/effect/br_red.png", 27, 256, 256},
      {FindEffect, "hit", "data/resource/gra/effect/hit.png", 10, 120, 120},
      {FindSound, "btn_click", "data/resource/etc/se/btn_click.wav", 1, 0, 0},
      {FindMusic, "fever", "data/resource/etc/bgm/sixth_sense.mp3", 1, 0, 0},
  };
  // Labels have no handle but a measured size; sounds have one handle and no size.
  for (const Lookup& c : cases) {
    const Asset& a = c.find(c.name);
    EXPECT_EQ(a.content, c.content) << c.name;
    EXPECT_EQ(a.FrameCount(), c.frames) << c.name;
    EXPECT_EQ(a.width, c.width) << c.name;
    EXPECT_EQ(a.height, c.height) << c.name;
  }
  const AssetTables& t = Assets();
  auto used = [](const auto& table) {
    int n = 0;
    for (const Asset& a : table) n += a.IsEmpty() ? 0 : 1;
    return n;
  };
  EXPECT_EQ(used(t.labels), 17);
  EXPECT_EQ(used(t.images), 56);
  EXPECT_EQ(used(t.sounds), 15);
  EXPECT_EQ(used(t.music), 2);
  EXPECT_EQ(used(t.effects), 9);
  // Four images come before this one in the manifest, so inserting another ahead of it shifts this
  // slot and the later ones.
  EXPECT_EQ(t.images[4].name, "time") << "slot index follows the manifest order";
  EXPECT_EQ(t.images[52].name, "num0");
  EXPECT_EQ(t.sounds[14].name, "btn_click");
  EXPECT_EQ(t.effects[8].name, "br_yellow");
}

TEST_F(AssetTest, ManifestWithoutDataFolderLeavesEmptyHandlesButLabels) {
  LoadAssetManifest();  // nothing registered in the fake and no data/ in the test folder
  for (const Asset& a : Assets().images) {
    if (!a.IsEmpty()) {
      EXPECT_EQ(a.handles[0], -1) << a.name.View();
    }
  }
  for (const Asset& a : Assets().sounds) {
    if (!a.IsEmpty()) {
      EXPECT_EQ(a.handles[0], -1) << a.name.View();
    }
  }
  EXPECT_EQ(Assets().soundVolumeList[0], -1);
  // A label needs no file, so its text is there without the data folder.
  EXPECT_EQ(FindLabel("menu1").content, "NORMAL-MODE");
}

}  // namespace
