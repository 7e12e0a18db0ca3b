// A writer killed at any moment leaves either the old or the new record on
// disk, whole: never a mix, never a short file, never nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fcntl.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "records/safe_file.h"
#include "records/save_record.h"

namespace {

namespace fs = std::filesystem;

std::array<std::uint8_t, kSaveRecordBytes> Filled(std::uint8_t value) {
  std::array<std::uint8_t, kSaveRecordBytes> bytes;
  bytes.fill(value);
  return bytes;
}

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CrashConsistencyTest, KilledWritersLeaveTheOldOrTheNewRecordWhole) {
  fs::path folder = fs::temp_directory_path() / ("zelvora-crash-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  std::string path = (folder / "save" / "save0.dat").string();
  const auto oldRecord = Filled(0xA5);
  const auto newRecord = Filled(0x5A);
  ASSERT_TRUE(WriteFileSafely(path, oldRecord));

  std::mt19937 random(20261215);
  constexpr int kKills = 60;
  int sawOld = 0, sawNew = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    int done[2];
    ASSERT_EQ(::pipe(done), 0);
    pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      // Alternate the two records as fast as the disk allows until killed,
      // telling the parent after each finished write.
      ::close(done[0]);
      ::fcntl(done[1], F_SETFL, O_NONBLOCK);
      for (int i = 0;; ++i) {
        WriteFileSafely(path, (i % 2 == 0) ? newRecord : oldRecord);
        char tick = 1;
        (void)!::write(done[1], &tick, 1);
      }
    }
    ::close(done[1]);
    // Let a random number of writes finish, however slow the disk is, then
    // kill somewhere inside a later one: a random delay of up to 3 ms.
    for (int writes = static_cast<int>(random() % 4); writes > 0; --writes) {
      char tick = 0;
      ASSERT_EQ(::read(done[0], &tick, 1), 1);
    }
    ::close(done[0]);
    timespec pause{0, static_cast<long>(random() % 3000000)};
    ::nanosleep(&pause, nullptr);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    std::vector<std::uint8_t> onDisk = ReadAll(path);
    ASSERT_EQ(onDisk.size(), static_cast<std::size_t>(kSaveRecordBytes)) << "after kill " << kill;
    bool isOld = std::equal(onDisk.begin(), onDisk.end(), oldRecord.begin());
    bool isNew = std::equal(onDisk.begin(), onDisk.end(), newRecord.begin());
    ASSERT_TRUE(isOld || isNew) << "a mixed record after kill " << kill;
    sawOld += isOld;
    sawNew += isNew;
  }
  // The kills landed at different points of the loop, not always before the first write.
  EXPECT_GT(sawNew, 0);
  EXPECT_GT(sawOld, 0);
  std::cout << "kills survived: " << kKills << " (old " << sawOld << ", new " << sawNew << ")\n";
  fs::remove_all(folder);
}

}  // namespace
