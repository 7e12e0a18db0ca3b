/*
 * Writes small PNG files into a temporary folder, decodes them and checks the size, the pixel
 * bytes and the opaque flag that come back. Broken, oversized and non-regular files must give
 * false and leave the pixels empty. The limits are tested from both sides: one past a limit is
 * refused, the limit itself is accepted.
 */
#include "kit/sdl/png_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "kit/regular_file.h"
#include "support/allocations.h"
#include "support/files.h"

namespace {

TEST(DecodePngFile, GivesStraightRgbaRowByRow) {
  kittest::TempDir dir;
  // Each value reads 0xRRGGBBAA. Half-clear red and fully clear white show that colour isn't
  // multiplied by alpha: multiplied, they would come back as about 0x80000080 and 0x00000000.
  const std::vector<std::uint32_t> pixels = {0xFF000080, 0x00FF00FF, 0x0000FFFF,  //
                                             0x11223344, 0xFFFFFF00, 0x000000FF};
  ASSERT_TRUE(kittest::WritePng(dir.Path("p.png"), 3, 2, pixels));
  kitsdl::RgbaPicture picture;
  ASSERT_TRUE(kitsdl::DecodePngFile(dir.Path("p.png"), picture));
  EXPECT_EQ(picture.width, 3);
  EXPECT_EQ(picture.height, 2);
  // 3 x 2 pixels of 4 bytes each, with no padding between rows; the loop below relies on that when
  // it finds pixel i at byte 4 * i.
  ASSERT_EQ(picture.pixels.size(), 24u);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    std::uint32_t got = (picture.pixels[4 * i] << 24) | (picture.pixels[4 * i + 1] << 16) |
                        (picture.pixels[4 * i + 2] << 8) | picture.pixels[4 * i + 3];
    EXPECT_EQ(got, pixels[i]) << "pixel " << i;
  }
}

// The kit copies opaque pictures without blending, so one pixel with alpha
// anywhere must make a picture count as not opaque.
TEST(DecodePngFile, TellsWhetherEveryPixelIsOpaque) {
  kittest::TempDir dir;
  struct OpacityCase {
    const char* what;
    std::size_t pixel;  // the one pixel given alpha, or past the end for none
    std::uint32_t alpha;
    bool opaque;
  };
  constexpr std::size_t kNone = 99;
  constexpr OpacityCase kCases[] = {
      {"every pixel opaque", kNone, 0, true},
      {"first pixel clear", 0, 0x00, false},
      {"last pixel of the first row nearly opaque", 4, 0xFE, false},
      {"last pixel clear", 24, 0x00, false},
  };
  for (const OpacityCase& c : kCases) {
    std::vector<std::uint32_t> pixels(5 * 5, 0x336699FF);
    // kNone (99) lies past the 25 pixels, so that case stays fully opaque. Otherwise the pixel
    // keeps its colour and only its alpha changes from 0xFF.
    if (c.pixel < pixels.size()) pixels[c.pixel] = 0x33669900 | c.alpha;
    ASSERT_TRUE(kittest::WritePng(dir.Path("p.png"), 5, 5, pixels));
    kitsdl::RgbaPicture picture;
    ASSERT_TRUE(kitsdl::DecodePngFile(dir.Path("p.png"), picture)) << c.what;
    EXPECT_EQ(picture.opaque, c.opaque) << c.what;
  }
}

TEST(DecodePngFile, RejectsWhatIsNotAPng) {
  kittest::TempDir dir;
  ASSERT_TRUE(kittest::WriteBytes(dir.Path("text.png"), "this is not a picture"));
  ASSERT_TRUE(kittest::WriteBytes(dir.Path("empty.png"), ""));
  ASSERT_TRUE(kittest::WriteSolidPng(dir.Path("whole.png"), 8, 8, 0xFF0000FF));
  std::string whole;
  {
    std::ifstream in(dir.Path("whole.png"), std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Half of a real PNG still begins with a valid signature, so looking at the first bytes alone
  // isn't enough to refuse it.
  ASSERT_TRUE(kittest::WriteBytes(dir.Path("cut.png"), whole.substr(0, whole.size() / 2)));
  for (const char* name : {"text.png", "empty.png", "cut.png", "missing.png"}) {
    kitsdl::RgbaPicture picture;
    EXPECT_FALSE(kitsdl::DecodePngFile(dir.Path(name), picture)) << name;
    EXPECT_TRUE(picture.pixels.empty()) << name;
  }
}

// Files no picture of the game looks like are refused before their pixels
// are allocated, and opening one never blocks.
TEST(DecodePngFile, RefusesPictureBombsOversizedFilesAndWhatIsNoFile) {
  kittest::TempDir dir;
  // At 4 bytes a pixel this header promises 3.6 GB, though the file itself is tiny.
  ASSERT_TRUE(kittest::WritePngHeader(dir.Path("bomb.png"), 30000, 30000));
  ASSERT_TRUE(kittest::WritePngHeader(dir.Path("wide.png"), kitsdl::kMaxPictureSide + 1, 1));
  ASSERT_TRUE(kittest::WritePngHeader(dir.Path("tall.png"), 1, kitsdl::kMaxPictureSide + 1));
  ASSERT_TRUE(kittest::WriteSolidPng(dir.Path("padded.png"), 8, 8, 0xFF0000FF));
  // The picture inside is valid and small; only the file's size, one byte over the limit, can get
  // it refused.
  ASSERT_TRUE(kittest::GrowSparse(dir.Path("padded.png"), kMaxAssetFileBytes + 1));
  ASSERT_TRUE(kittest::Place(dir.Path("fifo.png"), kittest::NotAFile::Fifo));
  ASSERT_TRUE(kittest::Place(dir.Path("folder.png"), kittest::NotAFile::Folder));
  ASSERT_TRUE(kittest::Place(dir.Path("zero.png"), kittest::NotAFile::LinkToDevZero));
  for (const char* name : {"bomb.png", "wide.png", "tall.png", "padded.png", "fifo.png", "folder.png", "zero.png"}) {
    kitsdl::RgbaPicture picture;
    // Reset for each file, so that the 1 MiB bound below covers this decode alone and a failure
    // names the right file.
    kittest::ResetLargestAllocation();
    EXPECT_FALSE(kitsdl::DecodePngFile(dir.Path(name), picture)) << name;
    EXPECT_TRUE(picture.pixels.empty()) << name;
    EXPECT_LT(kittest::LargestAllocation(), std::size_t{1} << 20) << name;
  }
}

TEST(DecodePngFile, TakesPicturesUpToTheLimits) {
  kittest::TempDir dir;
  ASSERT_TRUE(kittest::WriteSolidPng(dir.Path("edge.png"), kitsdl::kMaxPictureSide, 2, 0x00FF00FF));
  // Both limits are met exactly, the side and the file size, and the bytes added after the picture
  // must not spoil it.
  ASSERT_TRUE(kittest::GrowSparse(dir.Path("edge.png"), kMaxAssetFileBytes));
  kitsdl::RgbaPicture picture;
  ASSERT_TRUE(kitsdl::DecodePngFile(dir.Path("edge.png"), picture));
  EXPECT_EQ(picture.width, kitsdl::kMaxPictureSide);
  EXPECT_EQ(picture.height, 2);
}

}  // namespace
