#include "records/replay_file.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "app/data_paths.h"
#include "kit/regular_file.h"
#include "records/safe_file.h"

namespace {

// File layout, little-endian:
//   0  "ZRPL"                      magic
//   4  u16 format version          kFormatVersion; any other is refused
//   6  u32 game version            1.0.0 is 0x010000, informative only
//  10  u8  mode                    0 NORMAL, 1 HARD, 2 ENDLESS
//  11  i32 final score
//  15  i32 best chain
//  19  i64 date                    UTC seconds when the game ended
//  27  u32 frame count             frames the game's rules ran
//  31  u32 stream length           bytes of the recorded stream, at most kMaxReplayStreamBytes
//  35  u32 compressed length       c
//  39  c bytes                     the stream, zlib-compressed
//  39+c u32 CRC-32 (zlib's crc32) of every byte before it
constexpr std::uint8_t kMagic[4] = {'Z', 'R', 'P', 'L'};
constexpr std::uint16_t kFormatVersion = 1;
constexpr std::size_t kHeaderBytes = 39;
constexpr std::size_t kCrcBytes = 4;

constexpr const char* kModeNames[] = {"normal", "hard", "endless"};

void (*shiftHook)() = nullptr;

void Put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t Take(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
  std::uint64_t value = 0;
  for (int i = 0; i < count; ++i) value |= static_cast<std::uint64_t>(bytes[at + i]) << (8 * i);
  return value;
}

std::uint32_t Crc(std::span<const std::uint8_t> bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // crc32 takes at most uInt bytes at a time; replay files stay far below.
  return static_cast<std::uint32_t>(crc32(crc, bytes.data(), static_cast<uInt>(bytes.size())));
}

// Largest file accepted: a stream of the maximum length that zlib could not shrink.
std::int64_t MaxFileBytes() {
  return static_cast<std::int64_t>(kHeaderBytes + kCrcBytes + compressBound(kMaxReplayStreamBytes));
}

}  // namespace

std::string ReplayPath(GameMode mode, int place) {
  int m = static_cast<int>(mode);
  const char* name = m >= 0 && m <= 2 ? kModeNames[m] : "unknown";
  char file[32];
  if (place == 0) {
    std::snprintf(file, sizeof file, "/%s-last.zrp", name);
  } else {
    std::snprintf(file, sizeof file, "/%s-%02d.zrp", name, place);
  }
  return std::string(kReplayFolder) + file;
}

std::vector<std::uint8_t> EncodeReplay(const ReplayHeader& header, std::span<const std::uint8_t> stream) {
  uLongf packedLength = compressBound(static_cast<uLong>(stream.size()));
  std::vector<std::uint8_t> out;
  out.reserve(kHeaderBytes + packedLength + kCrcBytes);
  out.insert(out.end(), kMagic, kMagic + 4);
  Put(out, kFormatVersion, 2);
  Put(out, header.gameVersion, 4);
  Put(out, static_cast<std::uint8_t>(header.mode), 1);
  Put(out, static_cast<std::uint32_t>(header.score), 4);
  Put(out, static_cast<std::uint32_t>(header.bestChain), 4);
  Put(out, static_cast<std::uint64_t>(header.date), 8);
  Put(out, header.frames, 4);
  Put(out, static_cast<std::uint32_t>(stream.size()), 4);
  std::size_t lengthAt = out.size();
  Put(out, 0, 4);
  out.resize(kHeaderBytes + packedLength);
  if (compress2(out.data() + kHeaderBytes, &packedLength, stream.data(), static_cast<uLong>(stream.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    return {};
  }
  out.resize(kHeaderBytes + packedLength);
  for (int i = 0; i < 4; ++i) out[lengthAt + i] = static_cast<std::uint8_t>(packedLength >> (8 * i));
  Put(out, Crc(out), 4);
  return out;
}

bool DecodeReplay(std::span<const std::uint8_t> bytes, Replay& out) {
  if (bytes.size() < kHeaderBytes + kCrcBytes) return false;
  if (!std::equal(kMagic, kMagic + 4, bytes.begin())) return false;
  if (Take(bytes, 4, 2) != kFormatVersion) return false;
  std::size_t crcAt = bytes.size() - kCrcBytes;
  if (Take(bytes, crcAt, 4) != Crc(bytes.first(crcAt))) return false;
  auto mode = static_cast<std::int32_t>(Take(bytes, 10, 1));
  auto streamLength = static_cast<std::uint32_t>(Take(bytes, 31, 4));
  auto packedLength = static_cast<std::uint32_t>(Take(bytes, 35, 4));
  if (mode > 2 || streamLength > kMaxReplayStreamBytes || packedLength != crcAt - kHeaderBytes) return false;

  out.header.gameVersion = static_cast<std::uint32_t>(Take(bytes, 6, 4));
  out.header.mode = static_cast<GameMode>(mode);
  out.header.score = static_cast<std::int32_t>(Take(bytes, 11, 4));
  out.header.bestChain = static_cast<std::int32_t>(Take(bytes, 15, 4));
  out.header.date = static_cast<std::int64_t>(Take(bytes, 19, 8));
  out.header.frames = static_cast<std::uint32_t>(Take(bytes, 27, 4));
  out.stream.resize(streamLength);
  uLongf unpacked = streamLength;
  // A stream of length 0 still has its zlib wrapper; uncompress needs a non-null target.
  std::uint8_t none = 0;
  int result = uncompress(streamLength > 0 ? out.stream.data() : &none, &unpacked, bytes.data() + kHeaderBytes,
                          packedLength);
  return result == Z_OK && unpacked == streamLength;
}

bool ReadReplayFile(std::string_view path, Replay& out) {
  OpenedFile file = OpenRegularFile(WritablePath(path).c_str(), MaxFileBytes());
  if (file.state != FileState::Opened) return false;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.size));
  std::size_t count = 0;
  bool failed = false;
  while (count < bytes.size()) {
    ssize_t n = ::read(file.fd, bytes.data() + count, bytes.size() - count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed = n < 0;
      break;
    }
    count += static_cast<std::size_t>(n);
  }
  ::close(file.fd);
  if (failed) return false;
  bytes.resize(count);
  return DecodeReplay(bytes, out);
}

bool ReplayMatchesRow(const ReplayHeader& header, GameMode mode, std::int32_t score, std::int32_t chain) {
  return header.mode == mode && header.score == score && header.bestChain == chain;
}

void StoreReplay(GameMode mode, int place, std::span<const std::uint8_t> file) {
  if (file.empty()) return;
  if (place >= 1 && place <= kReplayPlaces) {
    for (int from = kReplayPlaces - 1; from >= place; --from) {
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
