#include "records/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "base/data_paths.h"
#include "kit/kit.h"
#include "kit/regular_file.h"

namespace {

// A long record file is read only up to the record's size, so any length will do.
constexpr std::int64_t kAnyLength = std::numeric_limits<std::int64_t>::max();

void (*interruption)() = nullptr;

const SafeWriteCalls kSystemCalls = {
    [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    ::write,
    ::fsync,
    ::close,
    ::rename,
};
const SafeWriteCalls* calls = &kSystemCalls;

// Absolute paths of the record files kept for the rest of the run.
std::vector<std::string>& KeptPaths() {
  static std::vector<std::string> kept;
  return kept;
}

std::string AbsolutePath(std::string_view path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path), error);
  return error ? std::string(path) : absolute.lexically_normal().string();
}

void Keep(std::string_view path) {
  std::string absolute = AbsolutePath(path);
  auto& kept = KeptPaths();
  if (std::find(kept.begin(), kept.end(), absolute) == kept.end()) kept.push_back(std::move(absolute));
}

bool IsKept(std::string_view path) {
  const auto& kept = KeptPaths();
  return std::find(kept.begin(), kept.end(), AbsolutePath(path)) != kept.end();
}

// True when something stands at path that the game must not replace.
bool MustKeep(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return errno != ENOENT && errno != ENOTDIR;
  bool writeBits = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
  return !S_ISREG(info.st_mode) || !writeBits || ::faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) != 0;
}

std::filesystem::path FolderOf(std::string_view path) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = calls->write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The new copy takes the old file's permission bits, so replacing a file the
// player made private keeps it private.
bool WriteSynced(const std::string& path, std::span<const std::uint8_t> bytes, const std::string& replaced) {
  int fd = calls->open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  struct stat old {};
  if (::stat(replaced.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  bool written = WriteAll(fd, bytes) && calls->fsync(fd) == 0;
  return calls->close(fd) == 0 && written;
}

// Makes the rename itself survive a power cut. A failure here cannot undo the
// rename, so it is not reported.
void SyncFolder(const std::filesystem::path& folder) {
  int fd = calls->open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return;
  calls->fsync(fd);
  calls->close(fd);
}

}  // namespace

long ReadFilePrefix(std::string_view name, std::span<std::uint8_t> out) {
  const std::string path = WritablePath(name);
  std::vector<std::uint8_t> bytes;
  const FileRead read = ReadRegularFile(path.c_str(), kAnyLength, bytes, out.size());
  if (read.state != FileState::Opened) {
    if (read.state == FileState::Unusable) Keep(path);
    return -1;
  }
  std::copy(bytes.begin(), bytes.end(), out.begin());
  return static_cast<long>(bytes.size());
}

bool WriteFileSafely(std::string_view name, std::span<const std::uint8_t> bytes) {
  const std::string path = WritablePath(name);
  if (path.empty() || IsKept(path)) return false;
  std::filesystem::path folder = FolderOf(path);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return false;

  std::string target(path);
  if (MustKeep(target)) {
    Keep(path);
    return false;
  }
  std::string temp = target + ".tmp";
  // A leftover from a crash, or anything planted there, is never written through.
  ::unlink(temp.c_str());
  if (!WriteSynced(temp, bytes, target)) {
    ::unlink(temp.c_str());
    return false;
  }
  if (interruption != nullptr) interruption();
  if (calls->rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(folder);
  // In the browser the new file is copied to the page's storage from here.
  KitKeepWrittenFiles();
  return true;
}

void SetWriteInterruptionForTesting(void (*beforeRename)()) { interruption = beforeRename; }

const SafeWriteCalls& SystemWriteCalls() { return kSystemCalls; }

void SetSafeWriteCallsForTesting(const SafeWriteCalls* replacement) {
  calls = replacement != nullptr ? replacement : &kSystemCalls;
}
