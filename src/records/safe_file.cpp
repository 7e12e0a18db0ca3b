#include "records/safe_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

void (*interruption)() = nullptr;

std::filesystem::path FolderOf(std::string_view path) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteSynced(const std::string& path, std::span<const std::uint8_t> bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  return ::close(fd) == 0 && written;
}

// Makes the rename itself survive a power cut. A failure here cannot undo the
// rename, so it is not reported.
void SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

long ReadFilePrefix(std::string_view path, std::span<std::uint8_t> out) {
  std::FILE* file = std::fopen(std::string(path).c_str(), "rb");
  if (file == nullptr) return -1;
  std::size_t count = std::fread(out.data(), 1, out.size(), file);
  std::fclose(file);
  return static_cast<long>(count);
}

bool WriteFileSafely(std::string_view path, std::span<const std::uint8_t> bytes) {
  std::filesystem::path folder = FolderOf(path);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return false;

  std::string target(path);
  std::string temp = target + ".tmp";
  if (!WriteSynced(temp, bytes)) {
    ::unlink(temp.c_str());
    return false;
  }
  if (interruption != nullptr) interruption();
  if (std::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

void SetWriteInterruptionForTesting(void (*beforeRename)()) { interruption = beforeRename; }
