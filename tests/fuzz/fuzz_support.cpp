/*
 * Gives fuzz targets a temporary player folder, plain file writes and a sorted folder listing. The
 * folder is made on first use and its path kept in one shared string, which later calls reuse and
 * the exit handler reads. System failures here and broken properties end in abort, which skips
 * exit handlers.
 */
#include "fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/data_paths.h"

namespace fuzz_support {
namespace {

namespace fs = std::filesystem;

// Empty until the folder exists, which is how the functions below tell whether there is one.
std::string scratch;

void RemoveScratch() {
  std::error_code ignored;
  if (!scratch.empty()) fs::remove_all(scratch, ignored);
}

std::string TempRoot() {
  const char* tmp = std::getenv("TMPDIR");
  // A relative TMPDIR is passed over, so the folder's path is always absolute.
  if (tmp != nullptr && tmp[0] == '/') return tmp;
  // A RAM disk keeps a file written per input off the real disk.
  if (::access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return "/tmp";
}

}  // namespace

void Fail(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, condition);
  std::abort();
}

const std::string& UseScratchPlayerFolder() {
  if (scratch.empty()) {
    std::string pattern = TempRoot() + "/zelvora-fuzz-XXXXXX";
    // mkdtemp replaces the six X's in place, so pattern holds the real path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("zelvora fuzz: mkdtemp");
      std::abort();
    }
    scratch = pattern;
    std::atexit(RemoveScratch);
  }
  // Runs on every call, putting the paths back in force even when the folder already exists.
  UseDataPaths({DataLayout::BuildFolder, scratch + "/no-read-only-data", scratch});
  return scratch;
}

void WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
  int fd = ::open(path.c_str(), kFlags, 0600);
  // Folders are made only after an open fails for want of one, sparing repeated writes that work.
  if (fd < 0 && errno == ENOENT) {
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    fd = ::open(path.c_str(), kFlags, 0600);
  }
  FUZZ_CHECK(fd >= 0);
  std::size_t done = 0;
  // write may take fewer bytes than asked, so the rest follows in further rounds.
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    FUZZ_CHECK(n > 0);
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

std::vector<std::string> FolderContents(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    // Drops the folder and its slash: "/tmp/x/a/b" under "/tmp/x" becomes "a/b". folder must not
    // end in a slash.
    out.push_back(it->path().string().substr(folder.size() + 1));
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace fuzz_support
