/*
 * Checks that the save record in memory and the save file agree byte for byte at fixed offsets.
 * Tests lay out something at kSavePath, call LoadSaveRecord and inspect the one shared record
 * behind TheSaveRecord(); the write test also changes that record, stores it with WriteSaveRecord
 * and reads the file back. Since the record is shared, some tests plant stale values first to
 * prove that a load replaces them. Whole-record expectations are built from the input bytes, never
 * from the record under test.
 */
#include "records/save_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "records/record_files.h"
#include "support/world.h"

namespace {

using record_files::Bytes;
using record_files::Int32At;
using record_files::Pattern;
using record_files::PutInt32;

// googletest builds a new fixture for each test and constructs its members before SetUp, so folder
// is in place when ResetWorld runs and is destroyed only after the test body ends.
class SaveRecordTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_world::ResetWorld(); }
  record_files::TempWorkingFolder folder;
};

// A lambda without captures converts to a plain function pointer, which lets the table below be
// constexpr.
struct Int32Field {
  std::size_t offset;
  std::int32_t (*get)(const SaveRecord&);
};
// Samples the edges of the ranking arrays, where a wrong length or stride shows. One ranking takes
// 80 bytes, ten scores and ten chains of 4 bytes each, so ranking[1] starts at 0x008 + 0x50 =
// 0x058 and ranking[2] at 0x0A8.
constexpr Int32Field kInt32Fields[] = {
    {0x000, [](const SaveRecord& r) { return r.highScore; }},
    {0x004, [](const SaveRecord& r) { return r.highChain; }},
    {0x008, [](const SaveRecord& r) { return r.ranking[0].scores[0]; }},
    {0x02C, [](const SaveRecord& r) { return r.ranking[0].scores[9]; }},
    {0x030, [](const SaveRecord& r) { return r.ranking[0].chains[0]; }},
    {0x054, [](const SaveRecord& r) { return r.ranking[0].chains[9]; }},
    {0x058, [](const SaveRecord& r) { return r.ranking[1].scores[0]; }},
    {0x080, [](const SaveRecord& r) { return r.ranking[1].chains[0]; }},
    {0x0A8, [](const SaveRecord& r) { return r.ranking[2].scores[0]; }},
    {0x0F4, [](const SaveRecord& r) { return r.ranking[2].chains[9]; }},
    {0x1C0, [](const SaveRecord& r) { return r.titleArtCounter; }},
};

struct ByteField {
  std::size_t offset;
  std::uint8_t (*get)(const SaveRecord&);
};
// achieved has 3 rows of 11 bytes, so row 2 starts at 0x14A + 2 * 11 = 0x160. The reserved arrays
// are checked at both ends: the 85 bytes of reserved2 run from 0x16B to 0x1BF, right up to
// titleArtCounter at 0x1C0.
constexpr ByteField kByteFields[] = {
    {0x0F8, [](const SaveRecord& r) { return r.reserved1[0]; }},
    {0x147, [](const SaveRecord& r) { return r.reserved1[79]; }},
    {0x148, [](const SaveRecord& r) { return r.hardUnlocked; }},
    {0x149, [](const SaveRecord& r) { return r.endlessUnlocked; }},
    {0x14A, [](const SaveRecord& r) { return r.achieved[0][0]; }},
    {0x154, [](const SaveRecord& r) { return r.achieved[0][10]; }},
    {0x155, [](const SaveRecord& r) { return r.achieved[1][0]; }},
    {0x15F, [](const SaveRecord& r) { return r.achieved[1][10]; }},
    {0x160, [](const SaveRecord& r) { return r.achieved[2][0]; }},
    {0x16A, [](const SaveRecord& r) { return r.achieved[2][10]; }},
    {0x16B, [](const SaveRecord& r) { return r.reserved2[0]; }},
    {0x1BF, [](const SaveRecord& r) { return r.reserved2[84]; }},
    {0x1C4, [](const SaveRecord& r) { return r.reserved3[0]; }},
    {0x1E3, [](const SaveRecord& r) { return r.reserved3[31]; }},
};

TEST_F(SaveRecordTest, EveryFieldIsReadFromItsOffset) {
  Bytes file = Pattern(kSaveRecordBytes);
  record_files::WriteBytes(kSavePath, file);
  LoadSaveRecord();
  const SaveRecord& r = TheSaveRecord();
  for (const Int32Field& f : kInt32Fields) EXPECT_EQ(f.get(r), Int32At(file, f.offset)) << "offset " << f.offset;
  for (const ByteField& f : kByteFields) EXPECT_EQ(f.get(r), file[f.offset]) << "offset " << f.offset;
}

// The record holds the file's bytes and zero for every byte the file lacks,
// whatever it held before.
TEST_F(SaveRecordTest, FileCasesLoadTheirBytesAndZeroTheRest) {
  struct Case {
    const char* name;
    std::optional<std::size_t> fileBytes;  // empty: no file
  } cases[] = {
      {"no file", std::nullopt}, {"empty file", 0},   {"10-byte file", 10},
      {"exact size", kSaveRecordBytes}, {"longer file", 600},
  };
  for (const Case& c : cases) {
    // Clears the previous case's file, so "no file" holds wherever it stands in the list.
    std::filesystem::remove_all("data");
    Bytes pattern = Pattern(600);
    // The pattern has 600 bytes, so no case may ask for more. An empty optional writes nothing,
    // while 0 still creates an empty file.
    if (c.fileBytes) record_files::WriteBytes(kSavePath, Bytes(pattern.begin(), pattern.begin() + *c.fileBytes));
    // Stale values near both ends of the record; a load that overwrote only the bytes the file
    // supplies would leave them behind.
    TheSaveRecord().highScore = 77;
    TheSaveRecord().reserved3.fill(0xEE);

    LoadSaveRecord();

    Bytes expected(kSaveRecordBytes, 0);
    // A missing file counts as 0 bytes, and the 600-byte file is capped at the record size, so its
    // tail is ignored.
    std::size_t held = std::min<std::size_t>(c.fileBytes.value_or(0), kSaveRecordBytes);
    std::copy_n(pattern.begin(), held, expected.begin());
    SaveRecordBytes loaded = SaveRecordToBytes(TheSaveRecord());
    EXPECT_EQ(Bytes(loaded.begin(), loaded.end()), expected) << c.name;
  }
}

TEST_F(SaveRecordTest, FolderInThePlaceOfTheFileReadsAsZeros) {
  // The last path component becomes a directory too, so the path exists but holds no file to read.
  std::filesystem::create_directories(kSavePath);
  TheSaveRecord().highScore = 77;
  LoadSaveRecord();
  EXPECT_EQ(TheSaveRecord().highScore, 0);
}

TEST_F(SaveRecordTest, TenByteFileSplitsTheFirstRankingScore) {
  // The file ends halfway through scores[0], which starts at offset 8: 0x39 + 0x30 * 256 = 57 +
  // 12288 = 12345.
  record_files::WriteBytes(kSavePath, {0x01, 0x02, 0x03, 0x04, 0xFE, 0xFF, 0xFF, 0xFF, 0x39, 0x30});
  LoadSaveRecord();
  const SaveRecord& r = TheSaveRecord();
  EXPECT_EQ(r.highScore, 0x04030201);
  EXPECT_EQ(r.highChain, -2);
  EXPECT_EQ(r.ranking[0].scores[0], 12345) << "bytes 8-9 plus two zero bytes";
  EXPECT_EQ(r.ranking[0].scores[1], 0);
  EXPECT_EQ(r.ranking[0].chains[0], 0);
  EXPECT_EQ(r.titleArtCounter, 0);
}

// A write stores exactly what is held: changed fields, negative numbers in
// two's complement, and every untouched byte, reserved ones included, as read.
TEST_F(SaveRecordTest, WriteStoresChangesAndKeepsEveryOtherByte) {
  struct Case {
    const char* name;
    std::optional<std::size_t> fileBytes;
  } cases[] = {
      {"no file", std::nullopt}, {"10-byte file", 10}, {"exact size", kSaveRecordBytes}, {"longer file", 600},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all("data");
    Bytes pattern = Pattern(600);
    if (c.fileBytes) record_files::WriteBytes(kSavePath, Bytes(pattern.begin(), pattern.begin() + *c.fileBytes));
    LoadSaveRecord();
    SaveRecord& r = TheSaveRecord();
    r.highScore = -1234;
    r.ranking[2].chains[9] = -1;
    r.achieved[0][3] = 1;

    WriteSaveRecord();

    // The comparison covers the length as well: a 10-byte file grows to the full record with
    // zeros, and a 600-byte one shrinks to it.
    Bytes expected(kSaveRecordBytes, 0);
    std::copy_n(pattern.begin(), std::min<std::size_t>(c.fileBytes.value_or(0), kSaveRecordBytes), expected.begin());
    PutInt32(expected, 0x000, -1234);
    PutInt32(expected, 0x0F4, -1);
    expected[0x14A + 3] = 1;
    EXPECT_EQ(record_files::ReadBytes(kSavePath), expected) << c.name;

    // Blanks the shared record, so the values checked next can only come from the file.
    TheSaveRecord() = SaveRecord();
    LoadSaveRecord();
    EXPECT_EQ(TheSaveRecord().highScore, -1234) << c.name;
    EXPECT_EQ(TheSaveRecord().ranking[2].chains[9], -1) << c.name;
  }
}

}  // namespace
