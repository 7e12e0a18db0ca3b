// Where the game reads its data and keeps the player's files: the decision for
// a program in a build folder, in an installed prefix, through links, with
// and without XDG_DATA_HOME and HOME; then whole sessions on the fake kit in
// each layout, run as a player's process without capabilities, checking where
// the records land and that nothing else in the tree changes.
#include "app/player_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "assets/asset.h"
#include "assets/manifest.h"
#include "records/record_files.h"
#include "settings/config.h"
#include "support/player_session.h"
#include "support/screens_helpers.h"
#include "support/unprivileged.h"
#include "support/world.h"

namespace {

namespace fs = std::filesystem;
using record_files::Bytes;

// The three volumes differ from one another, so the volume the game holds after start-up tells
// which of the settings files it read.
constexpr std::int32_t kDefaultVolume = 33;  // the installed default settings
constexpr std::int32_t kBuildVolume = 55;    // the settings in the build folder
constexpr std::int32_t kOldVolume = 44;      // a player's settings from an earlier start

// Makes the bytes of a settings file in which only the effect volume varies. The other fields are
// the same for each caller, so files from different places can be told apart by that one number.
Bytes Settings(std::int32_t seVolume) {
  Config config;
  config.showModePrompt = 1;  // as the shipped default: the player picks the window
  config.windowed = 1;
  config.seVolume = seVolume;
  config.bgmVolume = 50;
  config.fontSize = 16;
  config.fontType = 2;
  ConfigBytes bytes = ConfigToBytes(config);
  return Bytes(bytes.begin(), bytes.end());
}

// What stands at every path under root, as far as the game could change it:
// kind, permission bits, and a file's bytes or a link's target.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  // Two maps compare equal only when the recorded paths and descriptions do. Times are not
  // recorded, so writing the same bytes again does not count as a change.
  std::map<std::string, std::string> seen;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    fs::file_status status = fs::symlink_status(entry.path());
    std::string what = std::to_string(static_cast<int>(status.type())) + " " +
                       std::to_string(static_cast<int>(status.permissions()));
    if (status.type() == fs::file_type::regular) {
      Bytes bytes = record_files::ReadBytes(entry.path());
      what += " " + std::string(bytes.begin(), bytes.end());
    } else if (status.type() == fs::file_type::symlink) {
      what += " -> " + fs::read_symlink(entry.path()).string();
    }
    seen[fs::relative(entry.path(), root).string()] = what;
  }
  return seen;
}

// Uses lstat, so a link is judged itself and not what it points to. A path that cannot be read
// gives 0, which fails a comparison with 0700 just as a wrong mode does.
unsigned Mode(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A scratch tree, which is also the working folder:
//   build/zelvora, build/data/config.txt                  a build folder
//   prefix/bin/zelvora, prefix/share/zelvora/config.txt   an installed game
//   links/zelvora -> prefix/bin/zelvora, beside links/data/
//   links/build-game -> ../build/zelvora
//   linked-prefix -> prefix
//   home/, and in-the-way, a file
class DataPathsTest : public ::testing::Test {
 protected:
  void SetUp() override { BuildTree(scratch.Path()); }
  void TearDown() override { UseDataPaths(DataPaths{}); }

  // Separate from SetUp because the session test builds a new tree for each case. It also moves
  // root there, so that At and the snapshots follow.
  void BuildTree(const fs::path& at) {
    root = fs::canonical(at);
    record_files::WriteBytes(root / "build/zelvora", {0x7F, 'E', 'L', 'F'});
    record_files::WriteBytes(root / "build/data/config.txt", Settings(kBuildVolume));
    record_files::WriteBytes(root / "prefix/bin/zelvora", {0x7F, 'E', 'L', 'F'});
    record_files::WriteBytes(root / "prefix/share/zelvora/config.txt", Settings(kDefaultVolume));
    fs::create_directories(root / "prefix/share/zelvora/resource");
    // A lure beside the link to the installed program: a decision made from the link's own folder
    // would find data here and take it for a build folder.
    fs::create_directories(root / "links/data");
    fs::create_symlink(root / "prefix/bin/zelvora", root / "links/zelvora");
    // A relative target counts from the folder that holds the link, so this one leads from links/
    // to build/zelvora.
    fs::create_symlink("../build/zelvora", root / "links/build-game");
    fs::create_directory_symlink(root / "prefix", root / "linked-prefix");
    fs::create_directories(root / "home");
    // A regular file where one case wants a folder. Nothing can be created below it, whatever the
    // rights of the process.
    record_files::WriteBytes(root / "in-the-way", {'x'});
  }

  // "$R" stands for the scratch root.
  std::string At(std::string_view text) const {
    std::string out(text);
    // Replaces the first mark only, and a text without one comes back unchanged. The cases rely on
    // that to pass an empty variable or a relative folder such as "xdg".
    if (std::size_t at = out.find("$R"); at != std::string::npos) out.replace(at, 2, root.string());
    return out;
  }

  screens_testing::ScratchFolder scratch;
  fs::path root;
};

struct LayoutCase {
  const char* name;
  const char* program;
  const char* xdgDataHome;
  const char* home;
  DataLayout layout;
  const char* readFolder;
  const char* writeFolder;  // "" when there is none
};

// The build folder ignores both variables and uses one folder for reading and writing. An
// installed game takes XDG_DATA_HOME if it is absolute, else .local/share below HOME if that is
// absolute, else it has no write folder. So "xdg" with "$R/home" leads to
// "$R/home/.local/share/zelvora", and an empty variable with "home" leads to "".
constexpr LayoutCase kLayouts[] = {
    {"build folder", "$R/build/zelvora", "$R/xdg", "$R/home", DataLayout::BuildFolder, "$R/build/data",
     "$R/build/data"},
    {"installed", "$R/prefix/bin/zelvora", "$R/xdg", "$R/home", DataLayout::Installed, "$R/prefix/share/zelvora",
     "$R/xdg/zelvora"},
    {"installed, XDG_DATA_HOME unset", "$R/prefix/bin/zelvora", "", "$R/home", DataLayout::Installed,
     "$R/prefix/share/zelvora", "$R/home/.local/share/zelvora"},
    {"installed, XDG_DATA_HOME relative, so ignored", "$R/prefix/bin/zelvora", "xdg", "$R/home",
     DataLayout::Installed, "$R/prefix/share/zelvora", "$R/home/.local/share/zelvora"},
    {"installed, XDG_DATA_HOME with a trailing slash", "$R/prefix/bin/zelvora", "$R/xdg/", "$R/home",
     DataLayout::Installed, "$R/prefix/share/zelvora", "$R/xdg/zelvora"},
    {"installed, neither XDG_DATA_HOME nor HOME", "$R/prefix/bin/zelvora", "", "", DataLayout::Installed,
     "$R/prefix/share/zelvora", ""},
    {"installed, XDG_DATA_HOME unset and HOME relative", "$R/prefix/bin/zelvora", "", "home",
     DataLayout::Installed, "$R/prefix/share/zelvora", ""},
    {"through a link that has a data folder beside it: the real file decides", "$R/links/zelvora", "$R/xdg",
     "$R/home", DataLayout::Installed, "$R/prefix/share/zelvora", "$R/xdg/zelvora"},
    {"through a relative link to the build folder's program", "$R/links/build-game", "$R/xdg", "$R/home",
     DataLayout::BuildFolder, "$R/build/data", "$R/build/data"},
    {"through a linked prefix folder", "$R/linked-prefix/bin/zelvora", "$R/xdg", "$R/home",
     DataLayout::Installed, "$R/prefix/share/zelvora", "$R/xdg/zelvora"},
};

TEST_F(DataPathsTest, LayoutFollowsFromWhereTheProgramReallyIs) {
  const auto before = Snapshot(root);
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.name);
    // Deciding only computes the paths. They take effect with UseDataPaths below, and the snapshot
    // at the end covers both steps.
    const DataPaths paths = DecideDataPaths(At(c.program), {At(c.xdgDataHome), At(c.home)});
    EXPECT_EQ(paths.layout, c.layout);
    EXPECT_EQ(paths.readFolder, At(c.readFolder));
    EXPECT_EQ(paths.writeFolder, At(c.writeFolder));

    UseDataPaths(paths);
    // The leading "data/" is replaced by the chosen folder, so in the installed case this becomes
    // "$R/prefix/share/zelvora/resource/gra/star.png".
    EXPECT_EQ(ReadOnlyPath("data/resource/gra/star.png"), At(c.readFolder) + "/resource/gra/star.png");
    EXPECT_EQ(ReadOnlyPath(kIconPicture), At(c.readFolder) + "/resource/gra/etc/icon.png");
    const std::string write = At(c.writeFolder);
    // Without a write folder the answer has to be empty. Joining the parts blindly would give
    // "/config.txt", at the top of the file system.
    EXPECT_EQ(WritablePath("data/config.txt"), write.empty() ? "" : write + "/config.txt");
    EXPECT_EQ(WritablePath("data/save/save0.dat"), write.empty() ? "" : write + "/save/save0.dat");
    EXPECT_EQ(WritablePath("/tmp/elsewhere.dat"), "/tmp/elsewhere.dat") << "only the rules' names are mapped";
    // Begins with the letters "data" but has no slash after them, so it is not one of the mapped
    // names.
    EXPECT_EQ(ReadOnlyPath("database.txt"), "database.txt");
  }
  EXPECT_EQ(Snapshot(root), before) << "deciding made or changed a file";
}

TEST_F(DataPathsTest, UntilALayoutIsChosenNamesStayRelativeToTheWorkingFolder) {
  // With no layout in use, the names pass through untouched, which is also the state TearDown
  // returns to.
  EXPECT_EQ(ReadOnlyPath(kLoadingPicture), kLoadingPicture);
  EXPECT_EQ(WritablePath("data/save/stats0.dat"), "data/save/stats0.dat");
}

// The per-user folder of an earlier start: the player's settings and save.
void PlayerFolderWithRecords(const fs::path& root) {
  record_files::WriteBytes(root / "xdg/zelvora/config.txt", Settings(kOldVolume));
  record_files::WriteBytes(root / "xdg/zelvora/save/save0.dat", record_files::Pattern(484));
}

// The same, with neither folder writable.
void ReadOnlyPlayerFolder(const fs::path& root) {
  PlayerFolderWithRecords(root);
  // 0500 still lets the owner list and read, so the game can load the old settings but cannot
  // create or replace a file. A failed assertion leaves only this helper, which is why the caller
  // wraps it in ASSERT_NO_FATAL_FAILURE.
  ASSERT_EQ(::chmod((root / "xdg/zelvora/save").c_str(), 0500), 0);
  ASSERT_EQ(::chmod((root / "xdg/zelvora").c_str(), 0500), 0);
}

struct SessionCase {
  const char* name;
  const char* program;
  const char* xdgDataHome;
  const char* home;
  void (*arrange)(const fs::path& root);
  const char* keptIn;  // where the records land; "" when nothing may change anywhere
  std::int32_t volumeAtStart;
};

// An empty keptIn demands that the whole tree stay as it was. The read-only case still starts with
// 44, as reading works there. In the last two there is no folder to copy the defaults into, so the
// volume is 0 and not the installed 33.
const SessionCase kSessions[] = {
    {"build folder: beside the program, as always", "$R/build/zelvora", "$R/xdg", "$R/home", nullptr,
     "build/data", kBuildVolume},
    {"installed, first start: the per-user folder is made and given the default settings",
     "$R/prefix/bin/zelvora", "$R/xdg/deeper", "$R/home", nullptr, "xdg/deeper/zelvora", kDefaultVolume},
    {"installed through a link, XDG_DATA_HOME unset: under ~/.local/share", "$R/links/zelvora", "", "$R/home",
     nullptr, "home/.local/share/zelvora", kDefaultVolume},
    {"installed, a later start: the player's settings stay", "$R/prefix/bin/zelvora", "$R/xdg", "$R/home",
     PlayerFolderWithRecords, "xdg/zelvora", kOldVolume},
    {"installed, per-user folder not writable: plays, writes fail, old files whole", "$R/prefix/bin/zelvora",
     "$R/xdg", "$R/home", ReadOnlyPlayerFolder, "", kOldVolume},
    {"installed, per-user folder cannot be made: plays, nothing written", "$R/prefix/bin/zelvora",
     "$R/in-the-way/xdg", "$R/home", nullptr, "", 0},
    {"installed, neither XDG_DATA_HOME nor HOME: plays, nothing written", "$R/prefix/bin/zelvora", "", "",
     nullptr, "", 0},
};

// Bits of the session child's exit code.
constexpr int kNotWhole = 1;
// Each failure has a bit of its own so that one exit code can report several: 6 means wrong
// settings and a missing picture.
constexpr int kWrongSettings = 2;
constexpr int kPictureMissing = 4;

// Each case snapshots its tree, plays a session in a child process and compares the tree
// afterwards. Only the exit code and the files on disk come back from the child. It runs without
// capabilities because root would otherwise write into the read-only folders regardless of their
// mode.
TEST_F(DataPathsTest, APlayersSessionKeepsItsRecordsWhereTheLayoutSaysAndNowhereElse) {
  int number = 0;
  for (const SessionCase& c : kSessions) {
    SCOPED_TRACE(c.name);
    // A fresh tree per case, which is also the working folder.
    const fs::path base = scratch.Path() / ("case" + std::to_string(++number));
    fs::create_directory(base);
    fs::current_path(base);
    BuildTree(base);
    if (c.arrange != nullptr) {
      ASSERT_NO_FATAL_FAILURE(c.arrange(root));
    }
    // Taken after the case has arranged its files and before the child starts, so any difference
    // found later is the session's doing.
    const auto before = Snapshot(root);

    const std::string program = At(c.program);
    const UserEnvironment env{At(c.xdgDataHome), At(c.home)};
    int code = unprivileged::RunWithoutCapabilities([&] {
      testing_world::ResetWorld();
      // The paths are set up before the manifest's files are added and the session is played, so
      // both work under the layout being tested.
      SetUpDataPaths(program, env);
      testing_world::AddManifestFiles();
      // No case expects -1, so if the session never reaches the point where the volume is noted,
      // that shows up as wrong settings.
      std::int32_t volumeAtStart = -1;
      player_session::Session seen =
          player_session::PlaySession([&] { volumeAtStart = TheConfig().seVolume; });
      int failures = 0;
      if (!seen.Whole()) failures |= kNotWhole;
      if (volumeAtStart != c.volumeAtStart) failures |= kWrongSettings;
      for (const FileEntry& e : kManifestImages) {
        if (FindImage(e.name).handles[0] == -1) failures |= kPictureMissing;
      }
      return failures;
    });
    // Must come before the bit checks, since this code means the child never ran the session and
    // is not a sum of failure bits.
    ASSERT_NE(code, unprivileged::kNoCapabilityDrop);
    EXPECT_EQ(code & kNotWhole, 0) << "the game did not start, play a whole game and apply a setting";
    EXPECT_EQ(code & kWrongSettings, 0) << "start-up read other settings";
    EXPECT_EQ(code & kPictureMissing, 0) << "a picture was not found where the game looked";
    // The three bits add up to 7 at most, so a larger code means that the child ended in some
    // other way.
    EXPECT_LT(code, 8) << "the session child ended with " << code;

    const std::string kept = c.keptIn;
    // The slash keeps a neighbour with a longer name out: "build/data" covers "build/data/save"
    // but would not cover "build/database".
    auto inKept = [&](const std::string& path) {
      return !kept.empty() && (path == kept || path.starts_with(kept + "/"));
    };
    // Has to be taken before the loop below adds permissions, or the loosened folders would look
    // as if the session had changed them.
    const auto after = Snapshot(root);
    // Lets the scratch folder go, also for a test run without root.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
      if (entry.is_directory() && !entry.is_symlink()) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
    }
    for (const auto& [path, what] : after) {
      if (inKept(path)) continue;
      auto old = before.find(path);
      // Allows the folders that lead to the kept one. For "xdg/deeper/zelvora" the new "xdg" and
      // "xdg/deeper" are accepted, provided that they are private. The loop above adds owner
      // rights only, so access for others would still show here.
      if (old == before.end() && kept.starts_with(path + "/")) {
        EXPECT_EQ(Mode(root / path), 0700u) << path << ": a folder made on the way is not private";
        continue;
      }
      if (old == before.end()) {
        ADD_FAILURE() << path << " was made";
        continue;
      }
      EXPECT_EQ(what, old->second) << path << " changed";
    }
    // The loop above walks what exists now and cannot notice a path that has vanished, so the old
    // snapshot is walked as well.
    for (const auto& [path, what] : before) {
      if (!inKept(path)) {
        EXPECT_TRUE(after.contains(path)) << path << " was removed";
      }
    }
    if (kept.empty()) continue;

    // A folder that was there before the session, such as build/data, keeps the mode it had, so
    // only a newly made one is held to 0700.
    if (!before.contains(kept)) {
      EXPECT_EQ(Mode(root / kept), 0700u) << "the per-user folder is not private";
    }
    for (const char* file : {"config.txt", "save/save0.dat", "save/stats0.dat"}) {
      EXPECT_TRUE(fs::is_regular_file(root / kept / file)) << file << " was not kept";
    }
    const Bytes settings = record_files::ReadBytes(root / kept / "config.txt");
    // Stops here if the length is wrong, so that the integer at byte 4 is read from a complete
    // file.
    ASSERT_EQ(settings.size(), static_cast<std::size_t>(kConfigBytes));
    EXPECT_EQ(record_files::Int32At(settings, 4), VolumeLevels[player_session::kChosenStep])
        << "the applied setting did not land in the kept settings file";
    // Looks through the whole tree and not just the kept folder, so that no temporary file is left
    // behind by a save.
    for (const auto& [path, what] : after) EXPECT_FALSE(path.ends_with(".tmp")) << path;
  }
}

}  // namespace
