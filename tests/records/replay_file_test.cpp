// Replay files: what is refused, and the ranking shift with its crash safety.

#include "records/replay_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "screens/replay_viewer.h"
#include "records/progress.h"
#include "records/record_files.h"
#include "records/safe_file.h"
#include "records/save_record.h"
#include "support/unprivileged.h"
#include "support/world.h"

namespace {

using record_files::Bytes;
using record_files::ReadBytes;
using record_files::TempWorkingFolder;
using record_files::WriteBytes;

// A stream that names its game, so a file can be told from another game's.
Bytes StreamOf(int game) { return {1, 2, 0, 0, static_cast<std::uint8_t>(game), static_cast<std::uint8_t>(game >> 8)}; }

// Date and frame count are fixed, so two calls with the same arguments are meant to give the same
// bytes; the shift tests compare whole files on that ground. The format is left at the header's
// default, and the game number travels only in the stream.
Bytes FileOf(GameMode mode, std::int32_t score, std::int32_t chain, int game) {
  ReplayHeader header;
  header.mode = mode;
  header.score = score;
  header.bestChain = chain;
  header.date = 1765800000;
  header.frames = 1;
  return EncodeReplay(header, StreamOf(game));
}

// Makes the last four bytes fit whatever was changed before them, so a reader has to refuse the
// changed field itself and not the checksum. The file must hold at least four bytes. This is the
// common reflected CRC-32, stored low byte first.
void PutCrc(Bytes& file) {
  Bytes body(file.begin(), file.end() - 4);
  // Re-encoding would normalise the body; a CRC over the changed bytes is made by hand.
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::uint8_t b : body) {
    crc ^= b;
    // The subtraction gives all ones when the low bit is set and zero otherwise, so the polynomial
    // is mixed in only for a set bit, without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc = ~crc;
  for (int i = 0; i < 4; ++i) file[file.size() - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
}

// Overwrites bytes in place and leaves the size alone; the caller must leave room for the whole
// text after the offset.
void PutText(Bytes& file, std::size_t at, std::string_view text) {
  std::copy(text.begin(), text.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
}

// Low byte first, as the header stores its numbers. It takes an unsigned value so that a limit
// plus one can be written over a length or a count; the four bytes must already exist.
void PutUint32(Bytes& file, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST(ReplayFileTest, AWrittenFileReadsBackWhole) {
  TempWorkingFolder folder;
  Bytes stream(5000);
  // The values repeat every 13 bytes, which gives the compressor something to find; the size check
  // at the end depends on that.
  for (std::size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<std::uint8_t>(i * 7 % 13);
  // The negative score shows that the sign survives the round trip.
  ReplayHeader header{GameMode::Endless, -12, 345, 1765800123, 6789, kGameVersion};
  ASSERT_TRUE(WriteFileSafely("r.zrp", EncodeReplay(header, stream)));
  Replay back;
  ASSERT_TRUE(ReadReplayFile("r.zrp", back));
  EXPECT_EQ(back.header.mode, GameMode::Endless);
  EXPECT_EQ(back.header.score, -12);
  EXPECT_EQ(back.header.bestChain, 345);
  EXPECT_EQ(back.header.date, 1765800123);
  EXPECT_EQ(back.header.frames, 6789u);
  EXPECT_EQ(back.stream, stream);
  EXPECT_LT(ReadBytes("r.zrp").size(), stream.size()) << "the stream is compressed";
}

// Uses EXPECT and not ASSERT, so one run lists every field that differs; the caller's trace names
// the format.
void ExpectHeader(const ReplayHeader& read, const ReplayHeader& expected) {
  EXPECT_EQ(read.mode, expected.mode);
  EXPECT_EQ(read.score, expected.score);
  EXPECT_EQ(read.bestChain, expected.bestChain);
  EXPECT_EQ(read.date, expected.date);
  EXPECT_EQ(read.frames, expected.frames);
  EXPECT_EQ(read.gameVersion, expected.gameVersion);
  EXPECT_EQ(read.language, expected.language);
  EXPECT_EQ(read.format, expected.format);
  EXPECT_EQ(read.seed, expected.seed);
  EXPECT_EQ(read.seedSource, expected.seedSource);
  EXPECT_EQ(read.day, expected.day);
}

// The header byte for byte, as the table beside the reader lays it out. The
// writer and the reader walk one layout, so a round trip alone would not show
// a field moved or widened: these bytes are written out by hand. Every field
// holds bytes no other field holds.
TEST(ReplayFileTest, TheHeaderLiesWhereTheLayoutSaysInEveryFormat) {
  // Each number is picked so that its stored bytes count upwards or stand out: 0x14131211 lies in
  // the file as 11 12 13 14, -2 as FE FF FF FF, and 0x3039 as 39 30 00 00. A swapped or shifted
  // field then shows in the comparison.
  ReplayHeader header{GameMode::Hard, 0x14131211, -2, 0x2827262524232221, 0x3039, 0x00A1B2C3, "en"};
  header.format = 2;
  const Bytes stream = StreamOf(7);
  const Bytes file = EncodeReplay(header, stream);
  // Must stop the test on failure: with fewer bytes the unsigned subtraction below would wrap and
  // the 47-byte slice would run past the end. 47 is the format 2 header, 4 the CRC.
  ASSERT_GT(file.size(), 47u + 4u);
  // The packed length depends on the compressor, so it is worked out from the file's size and not
  // written by hand. For a six-byte stream it fits in two bytes, hence the two zeros after it in
  // the table.
  const std::uint32_t packed = static_cast<std::uint32_t>(file.size() - 47 - 4);
  const Bytes written = {
      'Z',  'R',  'P',  'L',                           // magic
      0x02, 0x00,                                      // format 2
      0xC3, 0xB2, 0xA1, 0x00,                          // game version
      0x01,                                            // HARD
      0x11, 0x12, 0x13, 0x14,                          // score
      0xFE, 0xFF, 0xFF, 0xFF,                          // best chain
      0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28,  // date
      0x39, 0x30, 0x00, 0x00,                          // frames
      0x06, 0x00, 0x00, 0x00,                          // stream length
      static_cast<std::uint8_t>(packed), static_cast<std::uint8_t>(packed >> 8), 0x00, 0x00,
      'e',  'n',  0,    0,    0,    0,    0,    0,     // language
  };
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 47), written);

  // Format 1: the same without the language, which reads as Japanese.
  Bytes version1 = file;
  // Bytes 39 to 46 are the language field, the last of format 2's header. With them gone the
  // packed stream begins at 39, where format 1 has it.
  version1.erase(version1.begin() + 39, version1.begin() + 47);
  version1[4] = 0x01;
  // Needed because both the removed field and the new format number change the bytes under the
  // checksum.
  PutCrc(version1);
  ReplayHeader japanese = header;
  japanese.language = "ja";
  japanese.format = 1;

  // Format 3: format 2's fields, then the seed, its source and the day.
  ReplayHeader seeded = header;
  seeded.format = 3;
  seeded.seed = 0x3837363534333231;
  seeded.seedSource = SeedSource::DailyBoard;
  seeded.day = "2026-12-18";
  const Bytes file3 = EncodeReplay(seeded, stream);
  ASSERT_GT(file3.size(), 66u + 4u);
  // Format 3 keeps the first 47 bytes of format 2 apart from the format number and the packed
  // length, so the hand-written table is reused and just those are patched.
  Bytes written3 = written;
  written3[4] = 0x03;
  const std::uint32_t packed3 = static_cast<std::uint32_t>(file3.size() - 66 - 4);
  written3[35] = static_cast<std::uint8_t>(packed3);
  written3[36] = static_cast<std::uint8_t>(packed3 >> 8);
  const Bytes seedFields = {
      0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38,  // seed
      0x03,                                            // seed source: a day's challenge seeded by a board
      '2',  '0',  '2',  '6',  '-',  '1',  '2',  '-',  '1', '8',  // day
  };
  // The 8 seed bytes, 1 source byte and 10 day characters bring the table from 47 to 66 bytes,
  // where the packed stream starts in format 3.
  written3.insert(written3.end(), seedFields.begin(), seedFields.end());
  EXPECT_EQ(Bytes(file3.begin(), file3.begin() + 66), written3);

  TempWorkingFolder folder;
  const struct {
    const char* what;
    const Bytes& bytes;
    const ReplayHeader& expected;
  } cases[] = {{"format 3", file3, seeded}, {"format 2", file, header}, {"format 1", version1, japanese}};
  // Every format goes through both ways in: decoding the whole file from memory, and reading only
  // the header from disk. The two must agree on each field. The expected header for format 1
  // differs from format 2's only in format and language.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Replay decoded;
    ASSERT_TRUE(DecodeReplay(c.bytes, decoded));
    ExpectHeader(decoded.header, c.expected);
    EXPECT_EQ(decoded.stream, stream);
    WriteBytes("r.zrp", c.bytes);
    ReplayHeader read;
    ASSERT_TRUE(ReadReplayHeader("r.zrp", read));
    ExpectHeader(read, c.expected);
  }
}

struct BadFile {
  const char* what;
  std::function<void(Bytes&)> spoil;  // null: a folder stands at the path
  // The ranking reads headers only: a sound header of the right size is offered
  // until a click finds the body damaged; from then on the row is unplayable.
  bool soundHeader = false;
  // What ReadReplay must answer. Cases left at Damaged still begin with the right magic and name
  // no unknown format; those two faults have answers of their own.
  ReplayRefusal why = ReplayRefusal::Damaged;
};

TEST(ReplayFileTest, ShortDamagedAndForeignFilesAreRefusedAndTheirRowIsNotWatched) {
  // Offsets follow the format 3 header: 4 format, 10 mode, 27 frames, 31 stream length, 35 packed
  // length, 39 language, 55 seed source, 56 day, 66 the packed stream. So byte 68 spoils the body
  // and leaves the header sound, while lowering byte 31 makes a six-byte stream claim five. A
  // spoiler ending in PutCrc tests the check behind the checksum.
  const BadFile kCases[] = {
      {"short", [](Bytes& f) { f.resize(20); }},
      {"cut before the CRC", [](Bytes& f) { f.pop_back(); }},
      {"a damaged byte", [](Bytes& f) { f[68] ^= 0x20; }, true},
      {"a damaged byte with a CRC to fit", [](Bytes& f) { f[68] ^= 0x20; PutCrc(f); }, true},
      {"a language field that holds no code", [](Bytes& f) { f[39] = 'J'; PutCrc(f); }},
      {"a language field with bytes after its padding", [](Bytes& f) { f[45] = 'x'; PutCrc(f); }},
      {"an unknown seed source", [](Bytes& f) { f[55] = 5; PutCrc(f); }},
      {"a day given to a game of no day", [](Bytes& f) { PutText(f, 56, "2026-12-18"); PutCrc(f); }},
      {"a day's challenge without its day", [](Bytes& f) { f[55] = 2; PutCrc(f); }},
      {"a day's challenge of no day", [](Bytes& f) { f[55] = 2; PutText(f, 56, "2026-02-30"); PutCrc(f); }},
      {"a day with bytes after it", [](Bytes& f) { f[55] = 2; PutText(f, 56, "2026-12-1\0x"); PutCrc(f); }},
      {"a bad CRC", [](Bytes& f) { f.back() ^= 1; }, true},
      {"an unknown version", [](Bytes& f) { f[4] = 4; PutCrc(f); }, false, ReplayRefusal::OtherVersion},
      {"version 0", [](Bytes& f) { f[4] = 0; PutCrc(f); }, false, ReplayRefusal::OtherVersion},
      {"an unknown mode", [](Bytes& f) { f[10] = 3; PutCrc(f); }},
      {"a wrong magic", [](Bytes& f) { f[0] = 'X'; PutCrc(f); }, false, ReplayRefusal::NotAReplay},
      {"a magic cut short", [](Bytes& f) { f.resize(3); }, false, ReplayRefusal::NotAReplay},
      {"the magic alone", [](Bytes& f) { f.resize(4); }},
      {"a stream longer than it says", [](Bytes& f) { f[31] -= 1; PutCrc(f); }, true},
      {"a huge stream length", [](Bytes& f) { f[34] = 0xFF; PutCrc(f); }},
      {"a stream one byte past the cap", [](Bytes& f) { PutUint32(f, 31, kMaxReplayStreamBytes + 1); PutCrc(f); }},
      {"more frames than any game holds", [](Bytes& f) { PutUint32(f, 27, kMaxReplayFrames + 1); PutCrc(f); }},
      {"a packed length past the file's end", [](Bytes& f) { f[38] = 0x7F; PutCrc(f); }},
      {"a packed length of zero", [](Bytes& f) { PutUint32(f, 35, 0); PutCrc(f); }},
      {"a file longer than its header says", [](Bytes& f) { f.push_back(0); }},
      {"empty", [](Bytes& f) { f.clear(); }, false, ReplayRefusal::NotAReplay},
      {"a folder", nullptr, false, ReplayRefusal::Folder},
  };
  for (const BadFile& c : kCases) {
    SCOPED_TRACE(c.what);
    TempWorkingFolder folder;
    testing_world::ResetWorld();
    // The entry must carry the score and chain of the file built below, or the row would not be
    // offered even with a sound header.
    TheSaveRecord().ranking[0].scores[0] = 500;
    TheSaveRecord().ranking[0].chains[0] = 7;
    std::string path = ReplayPath(GameMode::Normal, 1);
    std::filesystem::create_directories(kReplayFolder);
    Bytes file = FileOf(GameMode::Normal, 500, 7, 1);
    {
      Replay good;
      // Without this, a fault in the starting file would let every refusal below pass for the
      // wrong reason.
      ASSERT_TRUE(DecodeReplay(file, good)) << "the case starts from a good file";
    }
    if (c.spoil) {
      c.spoil(file);
      WriteBytes(path, file);
    } else {
      std::filesystem::create_directories(path);
    }
    Replay replay;
    EXPECT_FALSE(ReadReplayFile(path, replay));
    EXPECT_EQ(ReadReplay(path, replay), c.why) << RefusalWords(ReadReplay(path, replay));
    // Has to be asked before the watch: a failed watch withdraws the row, so afterwards the answer
    // is false in every case.
    EXPECT_EQ(ReplayOffered(GameMode::Normal, 1), c.soundHeader);
    EXPECT_FALSE(WatchRankingPlace(GameMode::Normal, 1));
    EXPECT_FALSE(WatchingReplay());
    EXPECT_FALSE(ReplayOffered(GameMode::Normal, 1)) << "a row that failed is not offered again";
    // Only a row that was on offer and then failed is marked unplayable. One whose header was
    // already refused was not offered in the first place, so it gets no mark.
    EXPECT_EQ(ReplayUnplayable(GameMode::Normal, 1), c.soundHeader);
  }
}

// What stands at a path, beside a replay file's bytes, says why it cannot be watched.
TEST(ReplayFileTest, APathThatHoldsNoReplayFileSaysWhy) {
  struct Case {
    const char* what;
    const char* path;
    std::function<void(const std::string&)> make;
    ReplayRefusal why;
  };
  // The FIFO and the device need an answer from the kind of thing at the path: opening a FIFO that
  // has no writer can block, and /dev/zero has no end.
  const Case cases[] = {
      {"nothing", "r.zrp", [](const std::string&) {}, ReplayRefusal::Missing},
      {"nothing, in a folder that is missing too", "gone/r.zrp", [](const std::string&) {}, ReplayRefusal::Missing},
      {"a folder", "r.zrp", [](const std::string& p) { std::filesystem::create_directory(p); }, ReplayRefusal::Folder},
      {"a FIFO", "r.zrp", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
       ReplayRefusal::NotARegularFile},
      {"a link to a device", "r.zrp", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
       ReplayRefusal::NotARegularFile},
      {"a file larger than any replay", "r.zrp",
       [](const std::string& p) {
         WriteBytes(p, FileOf(GameMode::Normal, 1, 1, 1));
         // Grows a good replay to 80 MiB with zero bytes, so its magic and header are still right
         // and the size has to be the reason given.
         std::filesystem::resize_file(p, 80ll << 20);
       },
       ReplayRefusal::TooLarge},
      {"a whole replay", "r.zrp", [](const std::string& p) { WriteBytes(p, FileOf(GameMode::Normal, 1, 1, 1)); },
       ReplayRefusal::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempWorkingFolder folder;
    // An ASSERT inside the lambda only leaves the lambda; this wrapper carries the failure out and
    // stops the test before a path that was not set up is read.
    ASSERT_NO_FATAL_FAILURE(c.make(c.path));
    Replay replay;
    EXPECT_EQ(ReadReplay(c.path, replay), c.why) << RefusalWords(ReadReplay(c.path, replay));
    EXPECT_EQ(ReadReplayFile(c.path, replay), c.why == ReplayRefusal::None);
  }
  // A file the player may not read, as a player's process meets it.
  TempWorkingFolder folder;
  WriteBytes("r.zrp", FileOf(GameMode::Normal, 1, 1, 1));
  std::filesystem::permissions("r.zrp", std::filesystem::perms::none);
  // A process with root's capabilities can read a file whatever its permission bits, so the check
  // runs without them. The lambda's 0 or 1 comes back as the code.
  const int code = unprivileged::RunWithoutCapabilities([] {
    Replay replay;
    return ReadReplay("r.zrp", replay) == ReplayRefusal::Unreadable ? 0 : 1;
  });
  // Keeps a failure to drop the capabilities apart from a wrong answer by the reader.
  ASSERT_NE(code, unprivileged::kNoCapabilityDrop);
  EXPECT_EQ(code, 0) << "an unreadable file is not told as unreadable";
}

// Every reason has words of its own for the refusal line.
TEST(ReplayFileTest, EveryRefusalHasWordsOfItsOwn) {
  std::vector<std::string_view> seen;
  // The list is kept by hand, so a new refusal must be added here to be covered. None is left out,
  // being the answer for a file that can be watched.
  for (ReplayRefusal refusal :
       {ReplayRefusal::Missing, ReplayRefusal::Folder, ReplayRefusal::NotARegularFile, ReplayRefusal::Unreadable,
        ReplayRefusal::TooLarge, ReplayRefusal::NotAReplay, ReplayRefusal::OtherVersion, ReplayRefusal::Damaged,
        ReplayRefusal::Language}) {
    const std::string_view words = RefusalWords(refusal);
    EXPECT_FALSE(words.empty()) << static_cast<int>(refusal);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), words), 0) << words;
    seen.push_back(words);
  }
}

// The header in memory, as a server reads a submitted file before anything else.
TEST(ReplayFileTest, AHeadIsReadFromBytesAndTellsAnotherFormatFromDamage) {
  const Bytes good = FileOf(GameMode::Hard, -4200, 9, 7);
  // A stored recording, not one encoded here; its score and stream length are checked against
  // fixed numbers at the end. A missing file would read as empty and fail its case.
  Bytes format1 = ReadBytes(ZELVORA_TEST_REPLAYS "/normal.zrp");
  Bytes format9 = good;
  // The spoiled copies keep their old CRC on purpose: the format is still expected to be told, so
  // it cannot hang on the checksum.
  format9[4] = 9;
  Bytes foreign = good;
  foreign[0] = 'X';
  Bytes longer = good;
  longer.push_back(0);
  Bytes huge = good;
  PutUint32(huge, 31, kMaxReplayStreamBytes + 1);  // the stream length
  Bytes unknownMode = good;
  unknownMode[10] = 3;
  struct Case {
    const char* what;
    const Bytes& bytes;
    bool read;
    std::uint16_t format;
  };
  // The format is reported even when the head is refused, once the magic is right and the format
  // field is there: 20 bytes are enough, the 4 of the magic alone give 0. The two cut copies are
  // temporaries bound to reference members by the braces, so they live as long as the array.
  const Case cases[] = {
      {"a file this build wrote", good, true, kReplayFormat},
      {"a file of format 1", format1, true, 1},
      {"a format this build does not know", format9, false, 9},
      {"another magic", foreign, false, 0},
      {"a byte more than the header gives", longer, false, kReplayFormat},
      {"a stream longer than any recording", huge, false, kReplayFormat},
      {"an unknown mode", unknownMode, false, kReplayFormat},
      {"the magic alone", Bytes(good.begin(), good.begin() + 4), false, 0},
      {"cut inside the header", Bytes(good.begin(), good.begin() + 20), false, kReplayFormat},
  };
  for (const Case& c : cases) {
    // A new head for each case, so a format left by the case before cannot pass for this one's.
    ReplayFileHead head;
    EXPECT_EQ(ReadReplayHead(c.bytes, head), c.read) << c.what;
    EXPECT_EQ(head.formatVersion, c.format) << c.what;
  }
  ReplayFileHead head;
  ASSERT_TRUE(ReadReplayHead(good, head));
  EXPECT_EQ(head.header.mode, GameMode::Hard);
  EXPECT_EQ(head.header.score, -4200);
  EXPECT_EQ(head.header.bestChain, 9);
  EXPECT_EQ(head.header.frames, 1u);
  // This is the length after unpacking, six bytes here, not the packed length beside it in the
  // header.
  EXPECT_EQ(head.streamLength, StreamOf(7).size());
  ASSERT_TRUE(ReadReplayHead(format1, head));
  EXPECT_EQ(head.header.mode, GameMode::Normal);
  EXPECT_EQ(head.header.score, -43600);
  EXPECT_EQ(head.streamLength, 125961u);
}

TEST(ReplayFileTest, ARowIsOfferedOnlyWhenItsFileMatchesItsEntry) {
  TempWorkingFolder folder;
  testing_world::ResetWorld();
  // Index 1 is the HARD block. Places count from 1 and array entries from 0, so place 3 is entry
  // 2.
  RankingBlock& block = TheSaveRecord().ranking[1];
  block.scores[2] = 900;
  block.chains[2] = 12;
  // The matching file comes first and is offered; each later file differs from the entry in
  // exactly one of chain, score and mode, so each comparison is shown to matter by itself.
  WriteBytes(ReplayPath(GameMode::Hard, 3), FileOf(GameMode::Hard, 900, 12, 1));
  EXPECT_TRUE(ReplayOffered(GameMode::Hard, 3));
  WriteBytes(ReplayPath(GameMode::Hard, 3), FileOf(GameMode::Hard, 900, 11, 1));
  EXPECT_FALSE(ReplayOffered(GameMode::Hard, 3)) << "another chain";
  WriteBytes(ReplayPath(GameMode::Hard, 3), FileOf(GameMode::Hard, 901, 12, 1));
  EXPECT_FALSE(ReplayOffered(GameMode::Hard, 3)) << "another score";
  WriteBytes(ReplayPath(GameMode::Hard, 3), FileOf(GameMode::Normal, 900, 12, 1));
  EXPECT_FALSE(ReplayOffered(GameMode::Hard, 3)) << "another mode";
  // Places run from 1 to 10. Place 0 has a path of its own, for the newest game, but is no row of
  // the ranking.
  EXPECT_FALSE(ReplayOffered(GameMode::Hard, 0));
  EXPECT_FALSE(ReplayOffered(GameMode::Hard, 11));
}

// Ten games in the NORMAL ranking, game i (1..10) at place i with its file;
// then game 11 finishes with `score` and is stored as the game's end stores it.
constexpr std::int32_t ScoreOfPlace(int place) { return 1000 - 100 * place; }

// Place, chain and game number are the same here, and scores fall from 900 at place 1 to 0 at
// place 10. A file under the wrong row therefore differs from its entry in both score and chain.
void WriteTenPlaces() {
  RankingBlock& block = TheSaveRecord().ranking[0];
  for (int place = 1; place <= kRankingPlaces; ++place) {
    block.scores[place - 1] = ScoreOfPlace(place);
    block.chains[place - 1] = place;
    WriteBytes(ReplayPath(GameMode::Normal, place), FileOf(GameMode::Normal, ScoreOfPlace(place), place, place));
  }
}

// The game of each place after game 11 with `score` entered (0: the place is empty).
std::vector<int> GamesAfter(int entered) {
  std::vector<int> games;
  for (int place = 1; place <= kRankingPlaces; ++place) {
    // Entered at 5, the list is 1, 2, 3, 4, 11, 5, 6, 7, 8, 9: game 10 falls out. With 0 the ten
    // games stay as they were.
    if (entered == 0 || place < entered) {
      games.push_back(place);
    } else if (place == entered) {
      games.push_back(11);
    } else {
      games.push_back(place - 1);
    }
  }
  return games;
}

// What the game's end does with the records, in its order: the ranking, then the files.
int EnterGameEleven(std::int32_t score, std::int32_t chain) {
  FinishedGame finished{GameMode::Normal, score, chain, 0, 0};
  // Must be asked before the game is applied, while the ranking still holds only the earlier
  // games.
  int place = RankingPlace(TheSaveRecord().ranking[0], score);
  ProgressStats stats;
  ApplyFinishedGame(finished, TheSaveRecord(), stats);
  // The ranking reaches the disk before any replay file moves. The crash test relies on this,
  // since it judges the files against the saved ranking.
  WriteSaveRecord();
  return place;
}

void FinishGameEleven(std::int32_t score, std::int32_t chain) {
  int place = EnterGameEleven(score, chain);
  // Called even when the place is 0, because the newest game's file is expected at place 0 whether
  // or not it entered the ranking.
  StoreReplay(GameMode::Normal, place, FileOf(GameMode::Normal, score, chain, 11));
}

struct ShiftCase {
  const char* what;
  std::int32_t score;
  int place;  // 0: not entering
};

TEST(ReplayRankingShiftTest, FilesMoveDownWithTheirRowsAndTheEleventhIsDropped) {
  // Scores place the game by simple sums: 550 falls between 600 at place 4 and 500 at place 5, so
  // it enters at 5. An equal 600 goes below the older row, also to 5. With -50 it is under the
  // last score, 0, and does not enter.
  const ShiftCase kCases[] = {
      {"first place", 5000, 1},
      {"fifth place", ScoreOfPlace(5) + 50, 5},
      {"tenth place", ScoreOfPlace(10) + 50, 10},
      {"below an equal score", ScoreOfPlace(4), 5},
      {"not entering", ScoreOfPlace(10) - 50, 0},
  };
  for (const ShiftCase& c : kCases) {
    SCOPED_TRACE(c.what);
    TempWorkingFolder folder;
    testing_world::ResetWorld();
    WriteTenPlaces();
    FinishGameEleven(c.score, 77);
    std::vector<int> games = GamesAfter(c.place);
    for (int place = 1; place <= kRankingPlaces; ++place) {
      // Compares whole files. A game that moved keeps its old score and chain, so with game 11 at
      // place 1, place 2 must hold the file first written for place 1.
      EXPECT_EQ(ReadBytes(ReplayPath(GameMode::Normal, place)),
                games[place - 1] == 11 ? FileOf(GameMode::Normal, c.score, 77, 11)
                                       : FileOf(GameMode::Normal, ScoreOfPlace(games[place - 1]),
                                                games[place - 1], games[place - 1]))
          << "place " << place;
      // Shows that the ranking rows moved in step with the files, since a row is offered only when
      // the two match.
      EXPECT_TRUE(ReplayOffered(GameMode::Normal, place)) << "place " << place;
    }
    EXPECT_EQ(ReadBytes(ReplayPath(GameMode::Normal, 0)), FileOf(GameMode::Normal, c.score, 77, 11));
    EXPECT_FALSE(std::filesystem::exists(ReplayPath(GameMode::Normal, 11)));
    EXPECT_FALSE(std::filesystem::exists(ReplayPath(GameMode::Normal, 1) + ".tmp"));
  }
}

TEST(ReplayRankingShiftTest, APlaceWithoutAFileLeavesNoneBelowIt) {
  TempWorkingFolder folder;
  testing_world::ResetWorld();
  WriteTenPlaces();
  // Game 6 moves to place 7 with no file to bring. Place 7 must then be empty and not keep game
  // 7's file, which belongs at place 8.
  std::filesystem::remove(ReplayPath(GameMode::Normal, 6));
  FinishGameEleven(5000, 77);
  EXPECT_FALSE(std::filesystem::exists(ReplayPath(GameMode::Normal, 7)));
  EXPECT_FALSE(ReplayOffered(GameMode::Normal, 7));
  EXPECT_TRUE(ReplayOffered(GameMode::Normal, 8));
}

// Global so that the captureless hook can reach it. After the fork the child counts down its own
// copy, and the parent sets it anew for each round.
int movesBeforeKill = 0;

// A crash between two moves of the shift (or after all of them, before the new
// file): every row offered afterwards shows its own game.
TEST(ReplayRankingShiftTest, AKilledShiftNeverOffersAnotherGamesReplayUnderARow) {
  for (int entered : {1, 5, 10}) {
    // The tenth file is dropped, so only those from the entered place to place 9 move: 9 moves
    // when entering at 1, 5 at 5 and none at 10.
    int moves = kRankingPlaces - entered;
    // The last round, with kill equal to moves, lets every move through; the child then dies in
    // the write of the new file.
    for (int kill = 0; kill <= moves; ++kill) {
      SCOPED_TRACE("entered at " + std::to_string(entered) + ", killed after move " + std::to_string(kill));
      TempWorkingFolder folder;
      testing_world::ResetWorld();
      WriteTenPlaces();
      const std::int32_t score = entered == 1 ? 5000 : ScoreOfPlace(entered) + 50;
      movesBeforeKill = kill;
      // The child must end by a signal or _exit and not return from the test: running the folder's
      // destructor there would delete the files the parent is about to check.
      pid_t child = ::fork();
      ASSERT_NE(child, -1);
      if (child == 0) {
        // Comes before both hooks are set, because it writes the save record through the same
        // interruptible writer and that write has to finish.
        int place = EnterGameEleven(score, 77);
        SetReplayShiftHookForTesting([] {
          // With a count of 0 the first call kills. The hook runs once a move is done, so a count
          // of k leaves k + 1 files moved.
          if (--movesBeforeKill < 0) ::kill(::getpid(), SIGKILL);
        });
        // The new file's own write is cut too, when every move went through.
        SetWriteInterruptionForTesting([] { ::kill(::getpid(), SIGKILL); });
        StoreReplay(GameMode::Normal, place, FileOf(GameMode::Normal, score, 77, 11));
        ::_exit(0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      // A normal exit would mean neither hook fired and the shift ran to its end, so there would
      // be no crash to judge.
      ASSERT_TRUE(WIFSIGNALED(status)) << "the child was not killed";

      // The ranking as the restarted game reads it.
      testing_world::ResetWorld();
      // The child entered the game in its own memory, so the parent's ranking knows nothing of it;
      // the save file is the one place to learn it from.
      SaveRecordBytes bytes{};
      ReadFilePrefix(kSavePath, bytes);
      TheSaveRecord() = SaveRecordFromBytes(bytes);
      std::vector<int> games = GamesAfter(entered);
      int offered = 0;
      for (int place = 1; place <= kRankingPlaces; ++place) {
        // A row without an offer is allowed here; what is forbidden is an offer that plays another
        // game. The count after the loop keeps this from passing with no offers.
        if (!ReplayOffered(GameMode::Normal, place)) continue;
        ++offered;
        Replay replay;
        ASSERT_TRUE(ReadReplayFile(ReplayPath(GameMode::Normal, place), replay));
        EXPECT_EQ(replay.stream, StreamOf(games[place - 1])) << "place " << place << " shows another game";
      }
      // The places above stay offered, and so do those already moved; the
      // places still waiting for their move (and the new game's) are not.
      EXPECT_EQ(offered, entered - 1 + std::min(kill + 1, moves));
    }
  }
}

}  // namespace
