// Record files the player protected, or that the game cannot read, are never
// changed: each of the three record files in turn is made unreadable,
// read-only, a FIFO, a folder or a link to /dev/zero; the game starts, a whole
// game is played, a volume is applied on the configuration screen, and the
// file is afterwards exactly as it was, while the other two are written as
// usual.
//
// Root reads and writes past permission bits, and the tests run as root, so
// each session runs in a child process that has dropped every capability, as
// a player's own process would have none.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/progress.h"
#include "records/record_files.h"
#include "records/safe_file.h"
#include "records/save_record.h"
#include "settings/config.h"
#include "support/player_session.h"
#include "support/screens_helpers.h"
#include "support/unprivileged.h"
#include "support/world.h"

namespace {

namespace fs = std::filesystem;
using record_files::Bytes;

enum class Protection { Unreadable, ReadOnly, Fifo, Folder, LinkToDevZero };

struct ProtectionCase {
  const char* name;
  Protection protection;
};
constexpr ProtectionCase kProtections[] = {
    {"unreadable (mode 000)", Protection::Unreadable},
    {"read-only (mode 0444)", Protection::ReadOnly},
    {"a FIFO", Protection::Fifo},
    {"a folder", Protection::Folder},
    {"a link to /dev/zero", Protection::LinkToDevZero},
};

struct RecordCase {
  const char* name;
  std::string_view path;
};
constexpr RecordCase kRecords[] = {
    {"save", kSavePath},
    {"stats", kStatsPath},
    {"settings", kConfigPath},
};

void Protect(const std::string& path, Protection protection) {
  switch (protection) {
    case Protection::Unreadable:
      ASSERT_EQ(::chmod(path.c_str(), 0), 0);
      return;
    case Protection::ReadOnly:
      ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
      return;
    case Protection::Fifo:
      fs::remove(path);
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
      return;
    case Protection::Folder:
      fs::remove(path);
      fs::create_directory(path);
      record_files::WriteBytes(fs::path(path) / "notes.txt", Bytes{'m', 'i', 'n', 'e'});
      return;
    case Protection::LinkToDevZero:
      fs::remove(path);
      fs::create_symlink("/dev/zero", path);
      return;
  }
}

// What stands at a path, as far as the game could change it: its kind, its
// permission bits and, for a regular file, a link or a folder, its contents.
struct Fingerprint {
  fs::file_type type = fs::file_type::not_found;
  fs::perms perms = fs::perms::none;
  Bytes contents;
  std::string linkTarget;
  std::vector<std::string> entries;
  bool operator==(const Fingerprint&) const = default;
};

Fingerprint TakeFingerprint(const std::string& path) {
  Fingerprint print;
  fs::file_status status = fs::symlink_status(path);
  print.type = status.type();
  print.perms = status.permissions();
  if (print.type == fs::file_type::regular) {
    // The parent reads as root, past a mode of 000.
    print.contents = record_files::ReadBytes(path);
  } else if (print.type == fs::file_type::symlink) {
    print.linkTarget = fs::read_symlink(path).string();
  } else if (print.type == fs::file_type::directory) {
    for (const auto& entry : fs::directory_iterator(path)) print.entries.push_back(entry.path().filename());
    std::sort(print.entries.begin(), print.entries.end());
  }
  return print;
}

constexpr int kSessionNotWhole = 1;

// The player's session in a child without capabilities; its exit code.
int PlayInUnprivilegedChild() {
  return unprivileged::RunWithoutCapabilities([] {
    testing_world::ResetWorld();
    return player_session::PlaySession().Whole() ? 0 : kSessionNotWhole;
  });
}

TEST(ProtectedRecordsTest, AFileTheGameCannotReadOrThePlayerProtectedIsNeverChanged) {
  for (const RecordCase& record : kRecords) {
    for (const ProtectionCase& protection : kProtections) {
      SCOPED_TRACE(std::string(record.name) + " file " + protection.name);
      screens_testing::ScratchFolder folder;
      testing_world::ResetWorld();
      ASSERT_NO_FATAL_FAILURE(player_session::WriteValidRecords());
      const std::string path(record.path);
      ASSERT_NO_FATAL_FAILURE(Protect(path, protection.protection));

      std::vector<Fingerprint> before;
      for (const RecordCase& r : kRecords) before.push_back(TakeFingerprint(std::string(r.path)));

      ASSERT_EQ(PlayInUnprivilegedChild(), 0) << "the game did not start, play a whole game and apply a setting";

      for (std::size_t i = 0; i < std::size(kRecords); ++i) {
        const std::string other(kRecords[i].path);
        Fingerprint after = TakeFingerprint(other);
        if (other == path) {
          EXPECT_EQ(after, before[i]) << "the protected file changed";
        } else {
          EXPECT_EQ(after.type, fs::file_type::regular) << other;
          EXPECT_NE(after.contents, before[i].contents) << other << ": the game did not write what it could";
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(other + ".tmp"))) << other << ".tmp was left behind";
      }
    }
  }
}

}  // namespace
