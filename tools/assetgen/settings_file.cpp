/*
 * Builds the default settings record in memory and puts it on disk through a temporary file.
 * DefaultRecord fills a zeroed array at fixed offsets, and WriteDefaultSettingsFile writes it to a
 * sibling of the target and renames that into place. WriteDefaultSettings adds the check that
 * leaves an existing config.txt alone.
 */
#include "settings_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace assetgen {
namespace {

constexpr size_t kRecordSize = 156;

// Field offsets of the settings record, little-endian.
constexpr size_t kShowModePrompt = 0;
constexpr size_t kWindowed = 1;
constexpr size_t kSeVolume = 4;
constexpr size_t kBgmVolume = 8;
constexpr size_t kVcLevel = 12;
constexpr size_t kEsdLevel = 16;
constexpr size_t kFontFace = 20;  // 128 bytes; all zero selects the default face
constexpr size_t kFontSize = 148;
constexpr size_t kFontType = 152;

void PutInt32(std::array<uint8_t, kRecordSize>& r, size_t at, int32_t v) {
  // Shifting puts the lowest byte first whatever the host's byte order: 70 is stored as 70, 0, 0,
  // 0.
  for (int i = 0; i < 4; ++i) r[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
}

std::array<uint8_t, kRecordSize> DefaultRecord() {
  std::array<uint8_t, kRecordSize> r{};
  r[kShowModePrompt] = 1;
  r[kWindowed] = 1;
  PutInt32(r, kSeVolume, 70);
  PutInt32(r, kBgmVolume, 50);
  PutInt32(r, kVcLevel, 0);
  PutInt32(r, kEsdLevel, 0);
  static_assert(kFontFace + 128 == kFontSize);
  PutInt32(r, kFontSize, 16);
  PutInt32(r, kFontType, 2);
  return r;
}

}  // namespace

bool WriteDefaultSettings(const std::filesystem::path& dataDir) {
  const std::filesystem::path target = dataDir / "config.txt";
  if (std::filesystem::exists(target)) return false;
  WriteDefaultSettingsFile(target);
  return true;
}

void WriteDefaultSettingsFile(const std::filesystem::path& target) {
  std::filesystem::create_directories(target.parent_path());
  const std::filesystem::path temp = target.string() + ".new";
  const auto record = DefaultRecord();
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) throw std::runtime_error("cannot write " + temp.string());
  // A short write counts as failure, and fsync comes before the rename so the target name isn't
  // given to data still unwritten.
  const bool ok = ::write(fd, record.data(), record.size()) == ssize_t(record.size()) && ::fsync(fd) == 0;
  ::close(fd);
  // The rename swaps the whole file in at once, so a reader sees the old record or the new one.
  if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
    std::filesystem::remove(temp);
    throw std::runtime_error("cannot write " + target.string());
  }
}

}  // namespace assetgen
