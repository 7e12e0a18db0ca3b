#include "records/replay_file.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>

#include "base/data_paths.h"
#include "base/language.h"
#include "kit/regular_file.h"
#include "records/byte_layout.h"
#include "records/safe_file.h"
#include "records/save_record.h"

namespace {

// File layout, little-endian:
//   0  "ZRPL"                      magic
//   4  u16 format version          1, 2 or 3; any other is refused
//   6  u32 game version            1.0.0 is 0x010000, informative only
//  10  u8  mode                    0 NORMAL, 1 HARD, 2 ENDLESS
//  11  i32 final score
//  15  i32 best chain
//  19  i64 date                    UTC seconds when the game ended
//  27  u32 frame count             frames the game's rules ran, at most kMaxReplayFrames
//  31  u32 stream length           bytes of the recorded stream, at most kMaxReplayStreamBytes
//  35  u32 compressed length       c
// Version 2 adds, before the stream:
//  39  8 bytes language            the code of the language played in, NUL-padded;
//                                  version 1 files were all played in Japanese
// Version 3 (a game drawn from its seed; its stream holds no Random readings) adds:
//  47  u64 seed
//  55  u8  seed source             0 drawn, 1 chosen (--seed), 2 a day's challenge
//                                  seeded by its date, 3 one seeded by a board,
//                                  4 a board's game (base/game_seed.h)
//  56  10 bytes day                a day's challenge's "YYYY-MM-DD"; all NUL for
//                                  any other source
// then:
//   h  c bytes                     the stream, zlib-compressed (h: 39, 47 or 66)
//  h+c u32 CRC-32 (zlib's crc32) of every byte before it
constexpr std::array<std::uint8_t, 4> kMagic = {'Z', 'R', 'P', 'L'};
constexpr bool KnownFormat(std::uint16_t version) { return version >= 1 && version <= kReplayFormat; }
constexpr std::size_t kLanguageBytes = 8;
constexpr std::size_t kHeaderBytes = 66;  // the longest, format 3's
constexpr std::size_t kCrcBytes = 4;
using HeaderBytes = std::array<std::uint8_t, kHeaderBytes>;

void (*shiftHook)() = nullptr;

std::uint32_t Crc(std::span<const std::uint8_t> bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // crc32 takes at most uInt bytes at a time; replay files stay far below.
  return static_cast<std::uint32_t>(crc32(crc, bytes.data(), static_cast<uInt>(bytes.size())));
}

// Largest file accepted: a stream of the maximum length that zlib could not shrink.
std::int64_t MaxFileBytes() {
  return static_cast<std::int64_t>(kHeaderBytes + kCrcBytes + compressBound(kMaxReplayStreamBytes));
}

// Everything before the stream, in file order; the format version is the header's.
struct FileHeader {
  std::array<std::uint8_t, 4> magic = kMagic;
  ReplayHeader header;
  std::uint32_t streamLength = 0;
  std::uint32_t packedLength = 0;
  // Not a field: where the stream starts, as the header's format puts it.
  std::size_t headerBytes = kHeaderBytes;
};

// The layout of the table above: a file of format 1 ends before the
// language, one of format 2 before the seed.
template <class Walk, class File>
void HeaderFields(Walk& walk, File& file) {
  walk.Field(file.magic);
  walk.Field(file.header.format);
  walk.Field(file.header.gameVersion);
  walk.EnumByte(file.header.mode);
  walk.Field(file.header.score);
  walk.Field(file.header.bestChain);
  walk.Field(file.header.date);
  walk.Field(file.header.frames);
  walk.Field(file.streamLength);
  walk.Field(file.packedLength);
  if (file.header.format >= 2) walk.PaddedText(file.header.language, kLanguageBytes);
  if (file.header.format >= 3) {
    walk.Field(file.header.seed);
    walk.EnumByte(file.header.seedSource);
    walk.PaddedText(file.header.day, kDayChars);
  }
}

// The header's bytes; only the first `length` are the file's.
struct WrittenHeader {
  HeaderBytes bytes{};
  std::size_t length = 0;
};

WrittenHeader HeaderToBytes(const FileHeader& file) {
  WrittenHeader written;
  ByteWriter writer(written.bytes);
  HeaderFields(writer, file);
  written.length = writer.Offset();
  return written;
}

// A padded text field's text: false unless only NULs follow it.
bool TakePaddedText(std::string& field) {
  const std::size_t length = std::min(field.find('\0'), field.size());
  if (field.find_first_not_of('\0', length) != std::string::npos) return false;
  field.resize(length);
  return true;
}

// False for a header cut short, another magic or format version, an unknown
// mode, a language field that holds no language code, an unknown seed
// source, a day that is not one (or one given to a game that is not a day's
// challenge), or a stream or frame count longer than any game makes. The
// packed length is checked against the file's size by the callers:
// DecodeReplay's bytes, ReadReplayHeader's file.
bool HeaderFromBytes(std::span<const std::uint8_t> bytes, FileHeader& out) {
  FileHeader file;
  file.header.language = kOwnLanguage;  // format 1 files were all played in it
  ByteReader reader(bytes);
  HeaderFields(reader, file);
  if (!reader.Whole() || file.magic != kMagic || !KnownFormat(file.header.format)) {
    return false;
  }
  if (file.header.format >= 2) {
    if (!TakePaddedText(file.header.language) || !IsLanguageCode(file.header.language)) return false;
  }
  if (file.header.format >= 3) {
    if (!IsSeedSource(file.header.seedSource) || !TakePaddedText(file.header.day)) return false;
    if (IsDaily(file.header.seedSource) ? !IsDay(file.header.day) : !file.header.day.empty()) return false;
  }
  if (!IsMode(file.header.mode) || file.streamLength > kMaxReplayStreamBytes || file.header.frames > kMaxReplayFrames) {
    return false;
  }
  file.headerBytes = reader.Offset();
  out = std::move(file);
  return true;
}

FileRead ReadReplayBytes(std::string_view path, std::vector<std::uint8_t>& out, std::size_t prefix = kWholeFile) {
  return ReadRegularFile(WritablePath(path).c_str(), MaxFileBytes(), out, prefix);
}

// Why a file the reader could not open is no replay.
ReplayRefusal WhyUnusable(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return ReplayRefusal::Unreadable;
  if (S_ISDIR(info.st_mode)) return ReplayRefusal::Folder;
  if (!S_ISREG(info.st_mode)) return ReplayRefusal::NotARegularFile;
  if (info.st_size > MaxFileBytes()) return ReplayRefusal::TooLarge;
  return ReplayRefusal::Unreadable;
}

// Why bytes that DecodeReplay refused are no replay: the magic and the format
// version stand where every version of the format puts them.
ReplayRefusal WhyNotDecoded(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kMagic.size() || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
    return ReplayRefusal::NotAReplay;
  }
  if (bytes.size() < kMagic.size() + 2) return ReplayRefusal::Damaged;
  std::uint16_t version = 0;
  ByteReader(bytes.subspan(kMagic.size(), 2)).Field(version);
  return KnownFormat(version) ? ReplayRefusal::Damaged : ReplayRefusal::OtherVersion;
}

struct RefusalEntry {
  ReplayRefusal refusal;
  std::string_view words;
};
constexpr RefusalEntry kRefusals[] = {
    {ReplayRefusal::Missing, "no such file"},
    {ReplayRefusal::Folder, "it is a folder"},
    {ReplayRefusal::NotARegularFile, "not a regular file"},
    {ReplayRefusal::Unreadable, "the file cannot be read"},
    {ReplayRefusal::TooLarge, "too large to be a replay"},
    {ReplayRefusal::NotAReplay, "not a replay file"},
    {ReplayRefusal::OtherVersion, "a replay of a format this version of the game does not read"},
    {ReplayRefusal::Damaged, "the replay is damaged"},
    {ReplayRefusal::Language, "played in a language this copy has no texts for"},
};

}  // namespace

std::string_view RefusalWords(ReplayRefusal refusal) {
  for (const RefusalEntry& entry : kRefusals) {
    if (entry.refusal == refusal) return entry.words;
  }
  return "";
}

std::string ReplayPath(GameMode mode, int place) {
  std::string_view stem = IsMode(mode) ? NamesOf(mode).fileStem : "unknown";
  char file[32];
  if (place == 0) {
    std::snprintf(file, sizeof file, "/%.*s-last.zrp", static_cast<int>(stem.size()), stem.data());
  } else {
    std::snprintf(file, sizeof file, "/%.*s-%02d.zrp", static_cast<int>(stem.size()), stem.data(), place);
  }
  return std::string(kReplayFolder) + file;
}

std::vector<std::uint8_t> EncodeReplay(const ReplayHeader& header, std::span<const std::uint8_t> stream) {
  if (!KnownFormat(header.format)) return {};
  uLongf packedLength = compressBound(static_cast<uLong>(stream.size()));
  std::vector<std::uint8_t> packed(packedLength);
  if (compress2(packed.data(), &packedLength, stream.data(), static_cast<uLong>(stream.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    return {};
  }
  const FileHeader file{.header = header,
                        .streamLength = static_cast<std::uint32_t>(stream.size()),
                        .packedLength = static_cast<std::uint32_t>(packedLength)};
  const WrittenHeader head = HeaderToBytes(file);
  std::vector<std::uint8_t> out(head.bytes.begin(), head.bytes.begin() + static_cast<std::ptrdiff_t>(head.length));
  out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedLength));
  std::array<std::uint8_t, kCrcBytes> crc{};
  ByteWriter(crc).Field(Crc(out));
  out.insert(out.end(), crc.begin(), crc.end());
  return out;
}

bool DecodeReplay(std::span<const std::uint8_t> bytes, Replay& out) {
  FileHeader file;
  if (!HeaderFromBytes(bytes, file) || bytes.size() < file.headerBytes + kCrcBytes) return false;
  const std::size_t crcAt = bytes.size() - kCrcBytes;
  std::uint32_t crc = 0;
  ByteReader(bytes.subspan(crcAt)).Field(crc);
  if (crc != Crc(bytes.first(crcAt))) return false;
  if (file.packedLength != crcAt - file.headerBytes) return false;
  out.header = file.header;
  out.stream.resize(file.streamLength);
  uLongf unpacked = file.streamLength;
  // A stream of length 0 still has its zlib wrapper; uncompress needs a non-null target.
  std::uint8_t none = 0;
  int result = uncompress(file.streamLength > 0 ? out.stream.data() : &none, &unpacked,
                          bytes.data() + file.headerBytes, file.packedLength);
  return result == Z_OK && unpacked == file.streamLength;
}

bool ReadReplayHead(std::span<const std::uint8_t> bytes, ReplayFileHead& out) {
  out = {};
  if (bytes.size() >= kMagic.size() + 2 && std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
    ByteReader(bytes.subspan(kMagic.size(), 2)).Field(out.formatVersion);
  }
  FileHeader file;
  if (!HeaderFromBytes(bytes, file)) return false;
  out.header = file.header;
  out.streamLength = file.streamLength;
  return bytes.size() == file.headerBytes + file.packedLength + kCrcBytes;
}

bool ReadReplayHeader(std::string_view path, ReplayHeader& out) {
  std::vector<std::uint8_t> bytes;
  const FileRead read = ReadReplayBytes(path, bytes, kHeaderBytes);
  FileHeader file;
  if (read.state != FileState::Opened || !HeaderFromBytes(bytes, file)) return false;
  // A file cut short or grown since it was written is refused without reading it.
  if (read.size != static_cast<std::int64_t>(file.headerBytes + file.packedLength + kCrcBytes)) return false;
  out = file.header;
  return true;
}

ReplayRefusal ReadReplay(std::string_view path, Replay& out) {
  std::vector<std::uint8_t> bytes;
  const FileRead read = ReadReplayBytes(path, bytes);
  if (read.state == FileState::Missing) return ReplayRefusal::Missing;
  if (read.state != FileState::Opened) return WhyUnusable(WritablePath(path));
  return DecodeReplay(bytes, out) ? ReplayRefusal::None : WhyNotDecoded(bytes);
}

bool ReadReplayFile(std::string_view path, Replay& out) { return ReadReplay(path, out) == ReplayRefusal::None; }

bool ReplayMatchesRow(const ReplayHeader& header, GameMode mode, std::int32_t score, std::int32_t chain) {
  return header.mode == mode && header.score == score && header.bestChain == chain;
}

void StoreReplay(GameMode mode, int place, std::span<const std::uint8_t> file) {
  if (file.empty()) return;
  if (place >= 1 && place <= kRankingPlaces) {
    for (int from = kRankingPlaces - 1; from >= place; --from) {
      std::string source = WritablePath(ReplayPath(mode, from));
      std::string target = WritablePath(ReplayPath(mode, from + 1));
      if (source.empty()) return;  // no folder of the player's: nothing is kept
      // A place without a file leaves none below it either, so no older game
      // stays where the ranking now lists another.
      if (std::rename(source.c_str(), target.c_str()) != 0 && errno == ENOENT) ::unlink(target.c_str());
      if (shiftHook != nullptr) shiftHook();
    }
    WriteFileSafely(ReplayPath(mode, place), file);
  }
  WriteFileSafely(ReplayPath(mode, 0), file);
}

void SetReplayShiftHookForTesting(void (*afterMove)()) { shiftHook = afterMove; }
