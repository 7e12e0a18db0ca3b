#pragma once
// Opening and reading a file the game reads (records, settings, catalogues,
// replays, pictures, sounds, fonts).
//
// Only a regular file of a sane size is read. Anything else that stands at the
// path (a FIFO, a device such as a link to /dev/zero, a folder, a socket) is
// unusable, and finding that out never blocks: a FIFO is opened without
// waiting for a writer, then refused.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

// The largest picture, sound or music file the game reads: ten times the
// largest asset it ships, far below what would stall start-up.
inline constexpr std::int64_t kMaxAssetFileBytes = 64ll << 20;

enum class FileState {
  Opened,    // fd is open for reading, blocking as usual
  Missing,   // nothing at the path (or a folder on the way is missing)
  Unusable,  // something is there but cannot be read: permission, I/O error, not a regular file, too large
};

struct OpenedFile {
  FileState state = FileState::Missing;
  int fd = -1;  // owned by the caller when state is Opened
  std::int64_t size = 0;
};

inline OpenedFile OpenRegularFile(const char* path, std::int64_t maxBytes) {
  int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {errno == ENOENT || errno == ENOTDIR ? FileState::Missing : FileState::Unusable};
  struct stat info {};
  int flags = 0;
  bool usable = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= maxBytes &&
                (flags = ::fcntl(fd, F_GETFL)) != -1 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != -1;
  if (!usable) {
    ::close(fd);
    return {FileState::Unusable};
  }
  return {FileState::Opened, fd, static_cast<std::int64_t>(info.st_size)};
}

// The same check, as a stdio stream for reading; nullptr unless the file is usable.
inline std::FILE* OpenRegularStream(const char* path, std::int64_t maxBytes) {
  OpenedFile file = OpenRegularFile(path, maxBytes);
  if (file.state != FileState::Opened) return nullptr;
  std::FILE* stream = ::fdopen(file.fd, "rb");
  if (stream == nullptr) ::close(file.fd);
  return stream;
}

struct FileRead {
  FileState state = FileState::Missing;  // Opened once the bytes are in; a read error is Unusable
  std::int64_t size = 0;                 // the file's size when it was opened
};
inline constexpr std::size_t kWholeFile = std::numeric_limits<std::size_t>::max();

// The one read of a file's bytes. Replaces out with the file's first bytes:
// all of them, or only the first `prefix` of a longer file. A file larger
// than maxBytes is Unusable and nothing of it is read, so a read costs at most
// maxBytes whatever stands at the path. A file that changes while it is read
// gives what it held, never more than its size at opening.
inline FileRead ReadRegularFile(const char* path, std::int64_t maxBytes, std::vector<std::uint8_t>& out,
                                std::size_t prefix = kWholeFile) {
  out.clear();
  OpenedFile file = OpenRegularFile(path, maxBytes);
  if (file.state != FileState::Opened) return {file.state};
  out.resize(static_cast<std::size_t>(file.size) < prefix ? static_cast<std::size_t>(file.size) : prefix);
  std::size_t count = 0;
  bool failed = false;
  while (count < out.size()) {
    ssize_t n = ::read(file.fd, out.data() + count, out.size() - count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed = n < 0;
      break;
    }
    count += static_cast<std::size_t>(n);
  }
  ::close(file.fd);
  out.resize(failed ? 0 : count);
  return {failed ? FileState::Unusable : FileState::Opened, file.size};
}
