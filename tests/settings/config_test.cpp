/*
 * Checks the settings record from file to memory to the kit, and back. Tests put raw bytes at
 * kConfigPath, call LoadConfig, ApplyConfig or SaveConfig, then compare the shared TheConfig(),
 * the stored bytes, and what the fake kit received. Apply and save also act on the shared sound
 * lists, so the volume tests register sounds first and look up their handles in the kit. SetUp
 * resets that global state before each test, since the record, the assets and the kit outlive a
 * single fixture object.
 */
#include "settings/config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "assets/asset.h"
#include "records/record_files.h"
#include "support/world.h"

namespace {

using record_files::Bytes;
using record_files::Int32At;
using record_files::Pattern;
using record_files::PutInt32;

constexpr std::size_t kFaceOffset = 20;
constexpr std::size_t kFaceBytes = 128;

// The folder member is constructed before SetUp runs and lives for one test, so a settings file
// written by one test is not there for the next.
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_world::ResetWorld(); }

  // A settings file of zeros with these fields set.
  static void WriteConfigFile(std::string_view face, int fontSize, int fontType, int seVolume = 0) {
    // Starting from zeros pads a short face name with NULs and leaves the fields that are not
    // passed in at 0.
    Bytes file(kConfigBytes, 0);
    PutInt32(file, 4, seVolume);
    // The copy has no bound of its own, so face may hold at most 128 bytes: offset 20 plus 128 is
    // 148, where the font size begins.
    std::copy(face.begin(), face.end(), file.begin() + kFaceOffset);
    PutInt32(file, 148, fontSize);
    PutInt32(file, 152, fontType);
    record_files::WriteBytes(kConfigPath, file);
  }

  record_files::TempWorkingFolder folder;
};

// Pairs a file offset with a getter for the member expected there. The lambdas capture nothing, so
// they convert to plain function pointers and the table can be constexpr.
struct Int32Field {
  std::size_t offset;
  std::int32_t (*get)(const Config&);
};
constexpr Int32Field kInt32Fields[] = {
    {4, [](const Config& c) { return c.seVolume; }},    {8, [](const Config& c) { return c.bgmVolume; }},
    {12, [](const Config& c) { return c.vcLevel; }},    {16, [](const Config& c) { return c.esdLevel; }},
    {148, [](const Config& c) { return c.fontSize; }},  {152, [](const Config& c) { return c.fontType; }},
};

// The same pairing for single bytes. The face name is checked at both ends, bytes 20 and 20 + 127
// = 147, which pins its place and its length.
struct ByteField {
  std::size_t offset;
  std::uint8_t (*get)(const Config&);
};
constexpr ByteField kByteFields[] = {
    {0, [](const Config& c) { return c.showModePrompt; }},
    {1, [](const Config& c) { return c.windowed; }},
    {2, [](const Config& c) { return c.unused[0]; }},
    {3, [](const Config& c) { return c.unused[1]; }},
    {20, [](const Config& c) { return static_cast<std::uint8_t>(c.fontFace[0]); }},
    {147, [](const Config& c) { return static_cast<std::uint8_t>(c.fontFace[127]); }},
};

TEST_F(ConfigTest, EveryFieldIsReadFromItsOffset) {
  Bytes file = Pattern(kConfigBytes);
  record_files::WriteBytes(kConfigPath, file);
  LoadConfig();
  for (const Int32Field& f : kInt32Fields) EXPECT_EQ(f.get(TheConfig()), Int32At(file, f.offset)) << f.offset;
  for (const ByteField& f : kByteFields) EXPECT_EQ(f.get(TheConfig()), file[f.offset]) << f.offset;
}

// The file's bytes replace the start of the record; what it lacks keeps its value.
TEST_F(ConfigTest, FileCasesReplaceOnlyTheBytesTheFileHolds) {
  struct Case {
    const char* name;
    std::optional<std::size_t> fileBytes;  // empty: no file
  } cases[] = {
      {"no file", std::nullopt}, {"empty file", 0},   {"10-byte file", 10},
      {"exact size", kConfigBytes}, {"longer file", 200},
  };
  ConfigBytes before{};
  // A known filler in the whole record shows which bytes a load left alone: after the 10-byte
  // file, bytes 0 to 9 come from the pattern and the rest are still 0xEE.
  before.fill(0xEE);
  for (const Case& c : cases) {
    std::filesystem::remove_all("data");
    Bytes pattern = Pattern(200);
    if (c.fileBytes) record_files::WriteBytes(kConfigPath, Bytes(pattern.begin(), pattern.begin() + *c.fileBytes));
    TheConfig() = ConfigFromBytes(before);

    LoadConfig();

    Bytes expected(before.begin(), before.end());
    // The cap at kConfigBytes covers the 200-byte file, whose tail must be ignored; a missing file
    // counts as 0 bytes and leaves the filler whole.
    std::copy_n(pattern.begin(), std::min<std::size_t>(c.fileBytes.value_or(0), kConfigBytes), expected.begin());
    ConfigBytes loaded = ConfigToBytes(TheConfig());
    EXPECT_EQ(Bytes(loaded.begin(), loaded.end()), expected) << c.name;
  }
}

// Negative levels, a face name that fills its 128 bytes with no NUL and the
// two bytes the game never reads all reach the file and come back.
TEST_F(ConfigTest, SaveStoresTheRecordByteForByte) {
  Bytes file = Pattern(kConfigBytes);
  record_files::WriteBytes(kConfigPath, file);
  LoadConfig();
  Config& config = TheConfig();
  config.vcLevel = -1;
  config.esdLevel = INT32_MIN;
  config.fontFace.fill('A');

  SaveConfig();

  // Expected bytes start from the loaded file, so fields the test did not touch must survive the
  // save as well.
  Bytes expected = file;
  PutInt32(expected, 12, -1);
  PutInt32(expected, 16, INT32_MIN);
  std::fill_n(expected.begin() + kFaceOffset, kFaceBytes, 'A');
  EXPECT_EQ(record_files::ReadBytes(kConfigPath), expected);

  // Clears the record first; otherwise the values set above would still be in memory and the
  // checks would pass without a working load.
  TheConfig() = Config();
  LoadConfig();
  EXPECT_EQ(TheConfig().vcLevel, -1);
  EXPECT_EQ(TheConfig().esdLevel, INT32_MIN);
  EXPECT_EQ(std::string(TheConfig().fontFace.data(), kFaceBytes), std::string(kFaceBytes, 'A'));
}

TEST_F(ConfigTest, SavedVolumesReachEveryListedSound) {
  fake::Kit& kit = fake::Get();
  for (const char* file : {"a.wav", "b.wav", "c.wav", "m1.mp3", "m2.mp3"}) kit.AddSound(file);
  RegisterSound("a", "a.wav");
  RegisterSound("b", "b.wav");
  RegisterSound("c", "c.wav");
  RegisterMusic("m1", "m1.mp3");
  RegisterMusic("m2", "m2.mp3");
  // Percent becomes a 0 to 255 volume, rounded down: 3 * 255 / 100 = 7.65 gives 7. Effects and
  // music mostly get different percents, so swapping the two would show.
  struct Case {
    int sePercent, seVolume, bgmPercent, bgmVolume;
  } cases[] = {{1, 2, 10, 25}, {3, 7, 7, 17}, {5, 12, 5, 12}, {7, 17, 3, 7}, {10, 25, 1, 2}};
  for (const Case& c : cases) {
    TheConfig().seVolume = c.sePercent;
    TheConfig().bgmVolume = c.bgmPercent;
    // Nothing else in the loop touches the kit, so the save itself has to pass the new volumes on.
    SaveConfig();
    for (const char* name : {"a", "b", "c"}) {
      EXPECT_EQ(kit.sounds[FindSound(name).handles[0]].volume, c.seVolume) << name << " at " << c.sePercent;
    }
    for (const char* name : {"m1", "m2"}) {
      EXPECT_EQ(kit.sounds[FindMusic(name).handles[0]].volume, c.bgmVolume) << name << " at " << c.bgmPercent;
    }
    // The assets keep the percent as set, not the scaled volume.
    EXPECT_EQ(Assets().soundVolume, c.sePercent);
    EXPECT_EQ(Assets().musicVolume, c.bgmPercent);
  }
}

TEST_F(ConfigTest, VolumeWalkStopsAtTheFirstFreeEntry) {
  fake::Get().AddSound("a.wav");
  fake::Get().AddSound("b.wav");
  RegisterSound("a", "a.wav");
  RegisterSound("b", "b.wav");
  auto& list = Assets().soundVolumeList;
  int b = list[1];
  // Moves b's handle one place back and leaves -1, the free mark, in front of it, so a walk that
  // skipped gaps instead of stopping would still reach b.
  list[1] = -1;
  list[2] = b;
  SetSoundEffectVolume(50);
  // 50 * 255 / 100 = 127.5, rounded down to 127.
  EXPECT_EQ(fake::Get().sounds[list[0]].volume, 127);
  EXPECT_EQ(fake::Get().sounds[b].volume, 204) << "past the free entry: kept the volume it was loaded with";
}

// Only a hand-edited file holds these; they must neither overflow nor wrap.
TEST_F(ConfigTest, VolumesOutsideThePercentRangeAreSilenceOrFullVolume) {
  fake::Get().AddSound("a.wav");
  RegisterSound("a", "a.wav");
  struct Case {
    int percent, volume;
  } cases[] = {{-20, 0}, {INT_MIN, 0}, {250, 255}, {INT_MAX, 255}};
  for (const Case& c : cases) {
    SetSoundEffectVolume(c.percent);
    EXPECT_EQ(fake::Get().sounds[FindSound("a").handles[0]].volume, c.volume) << c.percent;
    // Only the volume given to the kit is clamped; the stored percent stays as passed, even
    // INT_MIN.
    EXPECT_EQ(Assets().soundVolume, c.percent);
  }
}

TEST_F(ConfigTest, ApplyGivesTheFilesFontToTheKitThenStoresFontTypeTwo) {
  WriteConfigFile("Arial", 20, 0);
  fake::Get().ClearLog();

  // There is no LoadConfig call before this, so ApplyConfig has to read the file itself.
  ApplyConfig();

  std::vector<std::string> fontCalls;
  for (const fake::Call& call : fake::Get().log) {
    switch (call.op) {
      case fake::Op::SetFontFace: fontCalls.push_back("face " + call.text); break;
      case fake::Op::SetFontSize: fontCalls.push_back("size " + std::to_string(call.value)); break;
      case fake::Op::SetFontType: fontCalls.push_back("type " + std::to_string(call.value)); break;
      case fake::Op::SetFontThickness: fontCalls.push_back("thickness " + std::to_string(call.value)); break;
      default: break;
    }
  }
  EXPECT_EQ(fontCalls, (std::vector<std::string>{"face Arial", "size 20", "type 0", "thickness 6"}));
  EXPECT_EQ(TheConfig().fontType, 2);

  // Applying changed the type in memory only, so the file still holds 0 until the save below
  // writes 2.
  LoadConfig();
  EXPECT_EQ(TheConfig().fontType, 0) << "load alone keeps the file's value";

  ApplyConfig();
  SaveConfig();
  EXPECT_EQ(Int32At(record_files::ReadBytes(kConfigPath), 152), 2);
}

// A name that cannot be decoded is dropped whole: AB followed by a lone lead byte gives an empty
// face, not AB. Half-width kana grow from one byte to three, so a full 128-byte field becomes 384
// bytes of UTF-8.
TEST_F(ConfigTest, FaceNameReachesTheKitAsUtf8OrAsTheDefaultFace) {
  struct Case {
    const char* name;
    std::string cp932;
    std::string utf8;
  } cases[] = {
      {"full-width and kana", "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e", "ＭＳ ゴシック"},
      {"ASCII filling the field, no NUL", std::string(kFaceBytes, 'A'), std::string(kFaceBytes, 'A')},
      {"half-width kana filling the field", std::string(kFaceBytes, '\xB1'), [] {
         std::string s;
         for (std::size_t i = 0; i < kFaceBytes; ++i) s += "ｱ";
         return s;
       }()},
      {"invalid second byte", "\x82\x20", ""},
      {"lead byte cut off at the end", "AB\x82", ""},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    TheConfig() = Config();
    WriteConfigFile(c.cp932, 16, 2);
    fake::Get().ClearLog();
    ApplyConfig();
    std::vector<fake::Call> faces = fake::Get().Calls(fake::Op::SetFontFace);
    ASSERT_EQ(faces.size(), 1u) << c.name;
    EXPECT_EQ(faces[0].text, c.utf8) << c.name;
  }
}

TEST_F(ConfigTest, FailedSaveFallsBackToTheOldFile) {
  fake::Get().AddSound("a.wav");
  RegisterSound("a", "a.wav");
  WriteConfigFile("", 16, 2, 20);
  Bytes old = record_files::ReadBytes(kConfigPath);
  // A directory with the temporary file's name makes the save fail before the old file is
  // replaced.
  std::filesystem::create_directories(std::string(kConfigPath) + ".tmp");
  TheConfig().seVolume = 90;

  SaveConfig();

  EXPECT_EQ(record_files::ReadBytes(kConfigPath), old);
  // The unsaved 90 is gone from memory too, and the sound follows the old file: 20 * 255 / 100 =
  // 51.
  EXPECT_EQ(TheConfig().seVolume, 20);
  EXPECT_EQ(fake::Get().sounds[FindSound("a").handles[0]].volume, 51);
}

}  // namespace
