// The one read of a file's bytes that records, catalogues and replays share:
// what each thing at a path gives, and the bounds a read is held to.
#include "kit/regular_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A temporary directory that lives as long as the object. Pass it by reference, since each object
// deletes the directory at its path when it is destroyed.
class Folder {
 public:
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelvora-read-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real name only after this
    // call.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path_ = pattern;
  }
  ~Folder() {
    // The overload taking an error code reports failure without throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string Path(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Varied bytes, so a read from the wrong place shows.
Bytes Numbered(std::size_t size) {
  Bytes bytes(size);
  // Gives 5, 18, 31 and so on modulo 256; since 13 is odd, no value repeats within 256 bytes.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 13 + 5);
  return bytes;
}

void Write(const std::string& path, const Bytes& bytes) {
  // The stream is flushed and closed when the function returns, so the bytes are in the file
  // before the read under test.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Each case makes what stands at the path it returns.
std::string Put(const Folder& folder, const Bytes& bytes) {
  const std::string path = folder.Path("file");
  Write(path, bytes);
  return path;
}

TEST(ReadRegularFileTest, EachThingAtAPathGivesItsStateAndOnlyWhatItMayRead) {
  // The bound is inclusive: 100 bytes are read, 101 are Unusable. It applies to the file's size,
  // so a prefix of 4 does not make the larger file acceptable.
  constexpr std::int64_t kMax = 100;
  const Bytes ten = Numbered(10);
  const Bytes atMax = Numbered(kMax);
  struct Case {
    const char* what;
    std::function<std::string(const Folder&)> make;
    std::size_t prefix;
    FileState state;
    Bytes bytes;
    // Compared only for Opened rows, and it is the full size: a prefix of 4 on ten bytes expects 4
    // bytes but size 10.
    std::int64_t size;
  } cases[] = {
      {"nothing", [](const Folder& f) { return f.Path("file"); }, kWholeFile, FileState::Missing, {}, 0},
      {"a file where a folder should be on the way", [](const Folder& f) { return Put(f, {1}) + "/inside"; },
       kWholeFile, FileState::Missing, {}, 0},
      {"an empty file", [](const Folder& f) { return Put(f, {}); }, kWholeFile, FileState::Opened, {}, 0},
      {"a file, whole", [&](const Folder& f) { return Put(f, ten); }, kWholeFile, FileState::Opened, ten, 10},
      {"a file longer than the prefix", [&](const Folder& f) { return Put(f, ten); }, 4, FileState::Opened,
       Bytes(ten.begin(), ten.begin() + 4), 10},
      {"a file shorter than the prefix", [&](const Folder& f) { return Put(f, ten); }, 47, FileState::Opened, ten,
       10},
      {"a file of the largest size", [&](const Folder& f) { return Put(f, atMax); }, kWholeFile, FileState::Opened,
       atMax, kMax},
      {"a file one byte too large, even for a short prefix", [](const Folder& f) { return Put(f, Numbered(kMax + 1)); },
       4, FileState::Unusable, {}, 0},
      {"a folder",
       [](const Folder& f) {
         std::filesystem::create_directory(f.Path("file"));
         return f.Path("file");
       },
       kWholeFile, FileState::Unusable, {}, 0},
      // Opening it must not wait for a writer.
      {"a FIFO",
       [](const Folder& f) {
         // Opening a FIFO for reading normally blocks until a writer appears, so a plain open
         // would hang this test instead of failing it.
         EXPECT_EQ(::mkfifo(f.Path("file").c_str(), 0600), 0);
         return f.Path("file");
       },
       kWholeFile, FileState::Unusable, {}, 0},
      {"a link to an endless device",
       [](const Folder& f) {
         // The link is followed to a device whose reads never reach an end. Cleaning up removes
         // the link itself, not its target.
         std::filesystem::create_symlink("/dev/zero", f.Path("file"));
         return f.Path("file");
       },
       kWholeFile, FileState::Unusable, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case uses the same name inside its folder, so each needs a new one; it must outlive
    // the read.
    Folder folder;
    const std::string path = c.make(folder);
    Bytes out = {9, 9, 9};  // whatever it held before is replaced
    const FileRead read = ReadRegularFile(path.c_str(), kMax, out, c.prefix);
    EXPECT_EQ(read.state, c.state);
    // For Missing and Unusable the expected bytes are empty, so a failed read must also clear the
    // buffer.
    EXPECT_EQ(out, c.bytes);
    if (c.state == FileState::Opened) {
      EXPECT_EQ(read.size, c.size) << "the whole file's size, whatever was read";
    }
  }
}

}  // namespace
