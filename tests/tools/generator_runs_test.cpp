// Fresh runs of the generator: the same bytes every time, and a player's
// settings and saves never touched.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "asset_files.h"

namespace assetgen_test {
namespace {

// Keys are paths relative to root, so trees in two different temporary folders can be compared.
// The map also keeps them sorted.
std::map<std::string, std::vector<uint8_t>> ReadTree(const std::filesystem::path& root) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files[std::filesystem::relative(entry.path(), root).string()] = ReadBytes(entry.path());
  return files;
}

// Reads little-endian: the bytes 46 00 00 00 in hex give 70. The caller makes sure that four bytes
// exist at the offset.
int32_t Int32At(const std::vector<uint8_t>& b, size_t at) {
  return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
}

TEST(GeneratorRuns, TwoRunsWriteTheSameBytes) {
  TempDir first, second;
  ASSERT_EQ(RunGenerator(first.Path()), 0);
  ASSERT_EQ(RunGenerator(second.Path()), 0);
  const auto a = ReadTree(first.Path() / "resource");
  const auto b = ReadTree(second.Path() / "resource");
  // 56 pictures, 9 strips, the loading picture and the icon, 15 effects, 2 loops;
  // the 6 rule pages once more for each language besides Japanese.
  EXPECT_EQ(a.size(), 84u + 6 * (CatalogueCodes().size() - 1));
  // With equal counts, finding every path of a in b proves that both trees hold the same names, so
  // b needs no loop of its own.
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [path, bytes] : a) {
    const auto other = b.find(path);
    ASSERT_NE(other, b.end()) << path;
    EXPECT_TRUE(bytes == other->second) << path << " differs between runs";
  }
}

TEST(GeneratorRuns, WritesDefaultSettingsWhenMissing) {
  TempDir dir;
  ASSERT_EQ(RunGenerator(dir.Path(), "--only etc/icon.png"), 0);
  const std::vector<uint8_t> r = ReadBytes(dir.Path() / "config.txt");
  // Fatal, because the checks below index up to byte 155. The layout adds up as 4 single bytes, 4
  // integers (16), 128 bytes of font face and 2 integers (8): 156.
  ASSERT_EQ(r.size(), 156u);
  EXPECT_EQ(r[0], 1) << "showModePrompt";
  EXPECT_EQ(r[1], 1) << "windowed";
  EXPECT_EQ(r[2], 0);
  EXPECT_EQ(r[3], 0);
  struct Field {
    size_t offset;
    int32_t value;
    const char* name;
  };
  for (const Field f : {Field{4, 70, "seVolume"}, Field{8, 50, "bgmVolume"}, Field{12, 0, "vcLevel"},
                        Field{16, 0, "esdLevel"}, Field{148, 16, "fontSize"}, Field{152, 2, "fontType"}})
    EXPECT_EQ(Int32At(r, f.offset), f.value) << f.name;
  // Stops at the first non-zero byte instead of reporting up to 128 of them.
  for (size_t i = 20; i < 148; ++i) ASSERT_EQ(r[i], 0) << "fontFace byte " << i;
}

TEST(GeneratorRuns, LeavesAPlayersSettingsAndSavesAlone) {
  TempDir dir;
  // Filled with a byte that the default settings do not have throughout, so an overwrite would
  // show. The size is that of a real settings file.
  const std::vector<uint8_t> settings(156, 0x5A);
  const std::vector<uint8_t> save(484, 0x33);
  std::filesystem::create_directories(dir.Path() / "save");
  for (const auto& [path, bytes] : {std::pair{dir.Path() / "config.txt", settings},
                                    std::pair{dir.Path() / "save/save0.dat", save}}) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  ASSERT_EQ(RunGenerator(dir.Path(), "--only etc/icon.png"), 0);
  EXPECT_EQ(ReadBytes(dir.Path() / "config.txt"), settings);
  EXPECT_EQ(ReadBytes(dir.Path() / "save/save0.dat"), save);
  // Shows that the run did its work, so the files above were kept and not merely never reached.
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "resource/gra/etc/icon.png"));
}

TEST(GeneratorRuns, PackageGetsTheIconsAndAlwaysAFreshDefaultSettingsFile) {
  TempDir data, package;
  // Stands for settings left from an earlier package; unlike those in a data folder, they must be
  // replaced.
  const std::vector<uint8_t> stale(156, 0x5A);
  std::filesystem::create_directories(package.Path());
  std::ofstream(package.Path() / "config.txt", std::ios::binary)
      .write(reinterpret_cast<const char*>(stale.data()), std::streamsize(stale.size()));
  // The data folder starts empty, so this run also writes default settings there for the last
  // check to compare with.
  ASSERT_EQ(RunGenerator(data.Path(), "--only icon --package '" + package.Path().string() + "'"), 0);
  const auto files = ReadTree(package.Path());
  std::vector<std::string> names;
  for (const auto& [path, bytes] : files) names.push_back(path);
  // The names come in string order, which puts 128x128 before 32x32. The exact list also fails on
  // any extra file.
  EXPECT_EQ(names, (std::vector<std::string>{
                       "config.txt", "icons/128x128.png", "icons/256x256.png", "icons/32x32.png",
                       "icons/48x48.png", "icons/64x64.png", "icons/replay/128x128.png", "icons/replay/256x256.png",
                       "icons/replay/32x32.png", "icons/replay/48x48.png", "icons/replay/64x64.png"}));
  // The stale bytes would differ here, since the data folder never held them.
  EXPECT_EQ(ReadBytes(package.Path() / "config.txt"), ReadBytes(data.Path() / "config.txt"))
      << "the package's settings are not the default ones";
}

}  // namespace
}  // namespace assetgen_test
