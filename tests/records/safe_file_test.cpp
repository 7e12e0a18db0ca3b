// The two record files under failing, interrupted and first-time writes.
#include "records/safe_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "records/progress.h"
#include "records/record_files.h"
#include "records/save_record.h"
#include "settings/config.h"
#include "kit/fake/fake_kit.h"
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
  void TearDown() override {
    SetWriteInterruptionForTesting(nullptr);
    SetSafeWriteCallsForTesting(nullptr);
  }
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

// The system calls of a safe write, watched: each is passed on to the system
// and logged as a step naming the file it touches ("fsync data/save/save0.dat.tmp");
// the one step named in `failing` fails with EIO instead.
struct WatchedCalls {
  std::map<int, std::string> open;  // descriptor -> path
  std::vector<std::string> steps;
  std::string failing;
};
WatchedCalls& Watched() {
  static WatchedCalls watched;
  return watched;
}

std::string PathOf(int fd) {
  auto at = Watched().open.find(fd);
  return at == Watched().open.end() ? "?" : at->second;
}

// Logs the step; true when it is the one to fail.
bool Take(const std::string& step) {
  Watched().steps.push_back(step);
  if (step != Watched().failing) return false;
  errno = EIO;
  return true;
}

const SafeWriteCalls kWatchedCalls = {
    [](const char* path, int flags, mode_t mode) {
      if (Take(std::string("open ") + path)) return -1;
      int fd = SystemWriteCalls().open(path, flags, mode);
      if (fd >= 0) Watched().open[fd] = path;
      return fd;
    },
    [](int fd, const void* bytes, size_t count) -> ssize_t {
      // A write the system splits in parts is still one step.
      std::string step = "write " + PathOf(fd);
      std::vector<std::string>& steps = Watched().steps;
      if (!steps.empty() && steps.back() == step) steps.pop_back();
      if (Take(step)) return -1;
      return SystemWriteCalls().write(fd, bytes, count);
    },
    [](int fd) {
      if (Take("fsync " + PathOf(fd))) return -1;
      return SystemWriteCalls().fsync(fd);
    },
    [](int fd) {
      bool fails = Take("close " + PathOf(fd));
      Watched().open.erase(fd);
      int closed = SystemWriteCalls().close(fd);  // a failed close still frees the descriptor
      if (!fails) return closed;
      errno = EIO;
      return -1;
    },
    [](const char* from, const char* to) {
      if (Take(std::string("rename ") + from + " -> " + to)) return -1;
      return SystemWriteCalls().rename(from, to);
    },
};

class SafeWriteStepsTest : public SafeFileTest {
 protected:
  void SetUp() override {
    SafeFileTest::SetUp();
    Watch("");
  }
  static void Watch(std::string failing) {
    Watched() = WatchedCalls();
    Watched().failing = std::move(failing);
    SetSafeWriteCallsForTesting(&kWatchedCalls);
  }
};

// Only this order survives a crash or a power cut at any moment with one whole
// copy: the new bytes are on the disk before the rename points the name at
// them, and the rename itself is on the disk once the folder is synced.
TEST_F(SafeWriteStepsTest, EveryRecordIsWrittenSyncedRenamedThenItsFolderSynced) {
  struct Writer {
    const char* name;
    std::string_view path;
    std::size_t size;
    void (*write)();
    std::vector<std::string> steps;
  } writers[] = {
      {"save", kSavePath, kSaveRecordBytes, WriteSaveRecord,
       {"open data/save/save0.dat.tmp", "write data/save/save0.dat.tmp", "fsync data/save/save0.dat.tmp",
        "close data/save/save0.dat.tmp", "rename data/save/save0.dat.tmp -> data/save/save0.dat",
        "open data/save", "fsync data/save", "close data/save"}},
      {"config", kConfigPath, kConfigBytes, SaveConfig,
       {"open data/config.txt.tmp", "write data/config.txt.tmp", "fsync data/config.txt.tmp",
        "close data/config.txt.tmp", "rename data/config.txt.tmp -> data/config.txt", "open data", "fsync data",
        "close data"}},
      {"stats", kStatsPath, kStatsBytes, [] { WriteStats(ProgressStats{{1, 2, 3}, 4, 5}); },
       {"open data/save/stats0.dat.tmp", "write data/save/stats0.dat.tmp", "fsync data/save/stats0.dat.tmp",
        "close data/save/stats0.dat.tmp", "rename data/save/stats0.dat.tmp -> data/save/stats0.dat",
        "open data/save", "fsync data/save", "close data/save"}},
  };
  for (const Writer& w : writers) {
    for (bool replacing : {false, true}) {
      SCOPED_TRACE(testing::Message() << w.name << (replacing ? ", replacing a file" : ", first write"));
      StartCase();
      if (replacing) record_files::WriteBytes(w.path, Pattern(40));
      Watch("");
      const long kept = fake::Get().Count(fake::Op::KeepWrittenFiles);
      w.write();
      EXPECT_EQ(Watched().steps, w.steps);
      EXPECT_EQ(fake::Get().Count(fake::Op::KeepWrittenFiles), kept + 1) << "the platform is asked to keep it once";
      EXPECT_TRUE(Watched().open.empty()) << "every descriptor is closed";
      EXPECT_EQ(record_files::ReadBytes(w.path).size(), w.size) << "the new record is in place";
    }
  }
}

// Until the rename, a failure leaves the old file and no temporary one; after
// it, the new file is in place and a failed folder sync cannot undo that.
TEST_F(SafeWriteStepsTest, AFailingStepBeforeTheRenameKeepsTheOldFile) {
  const std::string temp = std::string(kSavePath) + ".tmp";
  struct Case {
    std::string failing;
    bool replaced;
  } cases[] = {
      {"open " + temp, false},
      {"write " + temp, false},
      {"fsync " + temp, false},
      {"close " + temp, false},
      {"rename " + temp + " -> " + std::string(kSavePath), false},
      {"open data/save", true},
      {"fsync data/save", true},
  };
  const Bytes old = Pattern(kSaveRecordBytes);
  const Bytes fresh(kSaveRecordBytes, 0x5A);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    StartCase();
    record_files::WriteBytes(kSavePath, old);
    Watch(c.failing);
    const long kept = fake::Get().Count(fake::Op::KeepWrittenFiles);
    EXPECT_EQ(WriteFileSafely(kSavePath, fresh), c.replaced);
    EXPECT_EQ(fake::Get().Count(fake::Op::KeepWrittenFiles), kept + (c.replaced ? 1 : 0))
        << "only a file in place is kept";
    EXPECT_NE(std::find(Watched().steps.begin(), Watched().steps.end(), c.failing), Watched().steps.end())
        << "the step was reached";
    EXPECT_EQ(record_files::ReadBytes(kSavePath), c.replaced ? fresh : old);
    EXPECT_FALSE(std::filesystem::exists(temp));
    EXPECT_TRUE(Watched().open.empty()) << "every descriptor is closed";
  }
}

}  // namespace
