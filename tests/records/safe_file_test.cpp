// The two record files under failing, interrupted and first-time writes.
#include "records/safe_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "records/record_files.h"
#include "records/save_record.h"
#include "settings/config.h"
#include "support/world.h"

namespace {

using record_files::Bytes;
using record_files::Pattern;

struct RecordFile {
  const char* name;
  std::string_view path;
  std::size_t size;
  void (*write)();
};
// Each writes its record as held in memory.
const RecordFile kRecordFiles[] = {
    {"save", kSavePath, kSaveRecordBytes, WriteSaveRecord},
    {"config", kConfigPath, kConfigBytes, SaveConfig},
};

std::string TempPathOf(const RecordFile& file) { return std::string(file.path) + ".tmp"; }

// A clean folder and zero records, so every write differs from the Pattern file.
void StartCase() {
  std::filesystem::remove_all("data");
  TheSaveRecord() = SaveRecord();
  TheConfig() = Config();
}

class SafeFileTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_world::ResetWorld(); }
  void TearDown() override { SetWriteInterruptionForTesting(nullptr); }
  record_files::TempWorkingFolder folder;
};

// Lowers the largest file this process may write, so a write stops part-way as
// it does on a full disk. Unlike permissions, the limit binds root too.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lowered = old_;
    lowered.rlim_cur = bytes;
    active_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }
  bool Active() const { return active_; }

 private:
  rlimit old_{};
  bool active_ = false;
  sighandler_t oldHandler_ = SIG_DFL;
};

TEST_F(SafeFileTest, FailedWriteLeavesTheOldFileWhole) {
  enum class Failure { TemporaryPlaceTaken, DiskFullMidWrite };
  struct Case {
    const char* name;
    Failure failure;
  } cases[] = {
      {"a folder where the temporary file goes", Failure::TemporaryPlaceTaken},
      {"disk full part-way through the write", Failure::DiskFullMidWrite},
  };
  for (const RecordFile& file : kRecordFiles) {
    for (const Case& c : cases) {
      StartCase();
      Bytes old = Pattern(file.size);
      record_files::WriteBytes(file.path, old);
      if (c.failure == Failure::TemporaryPlaceTaken) {
        std::filesystem::create_directories(TempPathOf(file));
        file.write();
      } else {
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.Active());
        file.write();
      }
      EXPECT_EQ(record_files::ReadBytes(file.path), old) << file.name << ": " << c.name;
      EXPECT_FALSE(std::filesystem::is_regular_file(TempPathOf(file))) << file.name << ": " << c.name;
    }
  }
}

TEST_F(SafeFileTest, FolderThatCannotBeMadeWritesNothing) {
  for (const RecordFile& file : kRecordFiles) {
    StartCase();
    Bytes notAFolder = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'l', 'd', 'e', 'r'};
    record_files::WriteBytes("data", notAFolder);
    file.write();
    EXPECT_TRUE(std::filesystem::is_regular_file("data")) << file.name;
    EXPECT_EQ(record_files::ReadBytes("data"), notAFolder) << file.name;
  }
}

// The process dies after the new copy is synced and before the rename.
TEST_F(SafeFileTest, InterruptedWriteLeavesTheOldFileWholeAndTheNextWriteCompletes) {
  constexpr int kInterrupted = 42;
  for (const RecordFile& file : kRecordFiles) {
    StartCase();
    Bytes old = Pattern(file.size);
    record_files::WriteBytes(file.path, old);

    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      SetWriteInterruptionForTesting([] { _exit(kInterrupted); });
      file.write();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), kInterrupted) << file.name << ": the write never reached the rename";

    EXPECT_EQ(record_files::ReadBytes(file.path), old) << file.name;
    EXPECT_EQ(record_files::ReadBytes(TempPathOf(file)), Bytes(file.size, 0)) << file.name << ": the new copy";

    file.write();
    EXPECT_EQ(record_files::ReadBytes(file.path), Bytes(file.size, 0)) << file.name;
    EXPECT_FALSE(std::filesystem::exists(TempPathOf(file))) << file.name;
  }
}

TEST_F(SafeFileTest, MissingFoldersAreCreated) {
  struct Case {
    const char* name;
    const RecordFile& file;
    const char* existing;  // folder present before the write, or null
  } cases[] = {
      {"save without data", kRecordFiles[0], nullptr},
      {"save without data/save", kRecordFiles[0], "data"},
      {"config without data", kRecordFiles[1], nullptr},
  };
  for (const Case& c : cases) {
    StartCase();
    if (c.existing) std::filesystem::create_directories(c.existing);
    c.file.write();
    EXPECT_EQ(record_files::ReadBytes(c.file.path), Bytes(c.file.size, 0)) << c.name;
  }
}

// What a crash or another program may leave where the temporary copy goes is
// never written through: a link there still points at an untouched file.
TEST_F(SafeFileTest, StaleTemporaryLinkIsNotFollowed) {
  for (const RecordFile& file : kRecordFiles) {
    StartCase();
    Bytes elsewhere = Pattern(40);
    record_files::WriteBytes("elsewhere.bin", elsewhere);
    std::filesystem::create_directories(std::filesystem::path(file.path).parent_path());
    std::filesystem::create_symlink(std::filesystem::absolute("elsewhere.bin"), TempPathOf(file));
    file.write();
    EXPECT_EQ(record_files::ReadBytes("elsewhere.bin"), elsewhere) << file.name;
    EXPECT_EQ(record_files::ReadBytes(file.path), Bytes(file.size, 0)) << file.name;
  }
}

// A player who made a record private keeps it private across writes.
TEST_F(SafeFileTest, ReplacementKeepsThePermissionBits) {
  for (const RecordFile& file : kRecordFiles) {
    StartCase();
    record_files::WriteBytes(file.path, Pattern(file.size));
    std::filesystem::permissions(file.path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    file.write();
    EXPECT_EQ(record_files::ReadBytes(file.path), Bytes(file.size, 0)) << file.name;
    EXPECT_EQ(std::filesystem::status(file.path).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << file.name;
  }
}

}  // namespace
