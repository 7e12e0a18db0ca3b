// The data folder, the asset files and the record files in every bad state a
// player's disk can hold. In each the game starts, a whole NORMAL game is
// played from the title to the ranking, the settings are applied once, and no
// valid file is ever replaced by a damaged one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "state/game_app.h"
#include "app/program.h"
#include "assets/asset.h"
#include "assets/manifest.h"
#include "records/progress.h"
#include "records/replay_file.h"
#include "records/safe_file.h"
#include "records/save_record.h"
#include "settings/config.h"
#include "support/player_session.h"
#include "support/screens_helpers.h"
#include "support/world.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// --- Small real files, made by hand ---------------------------------------

void PutBig32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}
void PutLittle(Bytes& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
void Append(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutChunk(Bytes& png, std::string_view type, const Bytes& data) {
  PutBig32(png, static_cast<std::uint32_t>(data.size()));
  std::size_t start = png.size();
  Append(png, type);
  png.insert(png.end(), data.begin(), data.end());
  PutBig32(png, Crc32(png.data() + start, png.size() - start));
}

// A black picture of one-bit greys; the pixel rows are stored in the zlib
// stream without compression, which keeps the writer short.
Bytes Png(std::uint32_t width, std::uint32_t height) {
  Bytes rows(height * (1 + (width + 7) / 8), 0);
  Bytes zlib = {0x78, 0x01};
  std::size_t at = 0;
  do {
    std::size_t size = std::min<std::size_t>(65535, rows.size() - at);
    zlib.push_back(at + size == rows.size() ? 1 : 0);
    PutLittle(zlib, static_cast<std::uint32_t>(size), 2);
    PutLittle(zlib, static_cast<std::uint32_t>(~size), 2);
    zlib.insert(zlib.end(), rows.begin() + static_cast<std::ptrdiff_t>(at),
                rows.begin() + static_cast<std::ptrdiff_t>(at + size));
    at += size;
  } while (at < rows.size());
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : rows) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBig32(zlib, (b << 16) | a);

  Bytes header;
  PutBig32(header, width);
  PutBig32(header, height);
  header.insert(header.end(), {1, 0, 0, 0, 0});  // bit depth 1, grey, deflate, no filter, no interlace
  Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", zlib);
  PutChunk(png, "IEND", {});
  return png;
}

// A tenth of a second of 16-bit mono silence at 22 050 Hz.
Bytes Wav() {
  constexpr std::uint32_t kDataBytes = 2205 * 2;
  Bytes wav;
  Append(wav, "RIFF");
  PutLittle(wav, 36 + kDataBytes, 4);
  Append(wav, "WAVEfmt ");
  PutLittle(wav, 16, 4);
  PutLittle(wav, 1, 2);  // PCM
  PutLittle(wav, 1, 2);  // mono
  PutLittle(wav, 22050, 4);
  PutLittle(wav, 22050 * 2, 4);
  PutLittle(wav, 2, 2);
  PutLittle(wav, 16, 2);
  Append(wav, "data");
  PutLittle(wav, kDataBytes, 4);
  wav.resize(wav.size() + kDataBytes, 0);
  return wav;
}

// Four silent MPEG-1 Layer III frames, 128 kbit/s, 44 100 Hz, mono: a header
// and 413 zero bytes each, which is empty side information and no audio data.
Bytes Mp3() {
  Bytes mp3;
  for (int frame = 0; frame < 4; ++frame) {
    mp3.insert(mp3.end(), {0xFF, 0xFB, 0x90, 0xC0});
    mp3.resize(mp3.size() + 413, 0);
  }
  return mp3;
}

Bytes NotesText() {
  Bytes text;
  Append(text, "shopping: milk, eggs, a new mouse\nthis file was renamed by mistake\n");
  return text;
}

Bytes RandomBytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

std::optional<Bytes> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

// --- The asset files the game reads ----------------------------------------

enum class Kind { Picture, Strip, LoadingPicture, SoundEffect, Music };

struct AssetFile {
  Kind kind;
  std::string_view name;
  std::string_view path;
  std::uint32_t width = 1, height = 1;  // pictures: the size the game cuts or shows
};

std::vector<AssetFile> AssetFiles() {
  std::vector<AssetFile> files;
  for (const FileEntry& e : kManifestImages) files.push_back({Kind::Picture, e.name, e.file});
  for (const EffectEntry& e : kManifestEffects) {
    files.push_back({Kind::Strip, e.name, e.file, static_cast<std::uint32_t>(e.columns * e.cellWidth),
                     static_cast<std::uint32_t>(e.rows * e.cellHeight)});
  }
  files.push_back({Kind::LoadingPicture, "nowloading", kLoadingPicture, 800, 100});
  for (const FileEntry& e : kManifestSounds) files.push_back({Kind::SoundEffect, e.name, e.file});
  for (const FileEntry& e : kManifestMusic) files.push_back({Kind::Music, e.name, e.file});
  return files;
}

bool IsPicture(Kind kind) { return kind == Kind::Picture || kind == Kind::Strip || kind == Kind::LoadingPicture; }

Bytes WholeFile(const AssetFile& file) {
  if (IsPicture(file.kind)) return Png(file.width, file.height);
  return file.kind == Kind::Music ? Mp3() : Wav();
}

// Whether the kit gave the game nothing for this file.
bool Refused(const AssetFile& file) {
  switch (file.kind) {
    case Kind::Picture:
      return FindImage(file.name).handles[0] == -1;
    case Kind::Strip:
      return FindEffect(file.name).handles[0] == -1;
    case Kind::LoadingPicture:
      return fake::Get().Count(fake::Op::ShowImageFile) == 0;
    case Kind::SoundEffect:
      return FindSound(file.name).handles[0] == -1;
    case Kind::Music:
      return FindMusic(file.name).handles[0] == -1;
  }
  return false;
}

enum class Spoil { Empty, CutShort, Random };

enum class Damage {
  Missing,
  Truncated,    // cut inside its header
  OtherFormat,  // a text file under the asset's name
  TooSmall,     // a whole picture smaller than the cells the game cuts from it
};

// --- What a case lays out in its scratch folder ----------------------------

class Inputs {
 public:
  // Every asset loadable from the fake's own list, nothing on disk.
  void RegisterAssets() { testing_world::AddManifestFiles(); }

  void WriteWholeAssets() {
    for (const AssetFile& file : AssetFiles()) WriteFile(std::string(file.path), WholeFile(file));
  }

  // Nothing registered, nothing on disk: the kit refuses every asset.
  void MissAllAssets() {
    missing += static_cast<int>(AssetFiles().size());
    refusals = missing;
  }

  // Takes every file of the kind off the fake's list and leaves it on disk in
  // the given state instead. The fake reads only a picture's header and only
  // whether a sound file exists, so it refuses damaged pictures and missing
  // sounds; damaged sounds it loads (the SDL backend's tests cover those).
  void Break(Kind kind, Damage damage) {
    fake::Kit& kit = fake::Get();
    for (const AssetFile& file : AssetFiles()) {
      if (file.kind != kind) continue;
      std::string path(file.path);
      kit.imageFiles.erase(path);
      kit.soundFiles.erase(path);
      if (damage == Damage::Missing) {
        ++missing;
        ++refusals;
        continue;
      }
      Bytes bytes = damage == Damage::Truncated  ? WholeFile(file)
                    : damage == Damage::TooSmall ? Png(1, 1)
                                                 : NotesText();
      if (damage == Damage::Truncated) bytes.resize(20);
      WriteFile(path, bytes);
      ++damaged;
      if (IsPicture(kind)) ++refusals;
    }
  }

  void WriteValidRecords() { ASSERT_NO_FATAL_FAILURE(player_session::WriteValidRecords()); }

  // Valid records, the settings asking for this font size.
  void WriteFontSize(std::int32_t size) {
    RegisterAssets();
    WriteValidRecords();
    ConfigBytes bytes{};
    ASSERT_EQ(ReadFilePrefix(kConfigPath, bytes), kConfigBytes);
    Config config = ConfigFromBytes(bytes);
    config.fontSize = size;
    ASSERT_TRUE(WriteFileSafely(kConfigPath, ConfigToBytes(config)));
    ++damaged;
  }

  // Valid records, then one of them spoilt.
  void SpoilRecord(std::string_view path, Spoil spoil, std::size_t randomBytes = 0, std::uint32_t seed = 0) {
    RegisterAssets();
    WriteValidRecords();
    Bytes bytes;
    if (spoil == Spoil::CutShort) {
      bytes = ReadFile(std::string(path)).value_or(Bytes());
      bytes.resize(bytes.size() / 5);
    } else if (spoil == Spoil::Random) {
      bytes = RandomBytes(randomBytes, seed);
    }
    WriteFile(std::string(path), bytes);
    ++damaged;
  }

  int damaged = 0;
  int missing = 0;
  int refusals = 0;  // files the kit must refuse
};

// --- Writes that fail -------------------------------------------------------

// Lowers the largest file this process may write, so that every record write
// stops part-way as on a full disk. Unlike permissions, the limit binds root.
class FullDisk {
 public:
  explicit FullDisk(bool on) {
    if (!on) return;
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lowered = old_;
    lowered.rlim_cur = 16;
    active_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
  }
  ~FullDisk() {
    if (!active_) return;
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  bool Active() const { return active_; }

 private:
  rlimit old_{};
  bool active_ = false;
  sighandler_t oldHandler_ = SIG_DFL;
};

// --- A player's session ----------------------------------------------------

using player_session::Active;
using player_session::kChosenStep;
using player_session::PlaySession;
using player_session::Session;

// --- The files on disk before and after -------------------------------------

using Snapshot = std::map<std::string, Bytes>;

// Every regular file under data/.
Snapshot TakeSnapshot() {
  Snapshot files;
  std::error_code error;
  if (!fs::exists("data", error)) return files;
  if (fs::is_regular_file("data")) {
    files["data"] = *ReadFile("data");
    return files;
  }
  for (const auto& entry : fs::recursive_directory_iterator("data")) {
    if (entry.is_regular_file()) files[entry.path().generic_string()] = *ReadFile(entry.path());
  }
  return files;
}

std::optional<Bytes> In(const Snapshot& files, std::string_view path) {
  auto it = files.find(std::string(path));
  if (it == files.end()) return std::nullopt;
  return it->second;
}

enum class Outcome {
  Written,  // the session's write is on disk, whole
  Kept,     // the file is exactly as it was
  Either,   // the player may not reach the control that writes it
};

struct Case {
  const char* name;
  void (*layOut)(Inputs&);
  Outcome save = Outcome::Written;  // the save file and the counters beside it
  Outcome config = Outcome::Written;
  bool fullDisk = false;
};

template <std::size_t N>
Bytes Image(const std::array<std::uint8_t, N>& bytes) {
  return Bytes(bytes.begin(), bytes.end());
}

// Checks one record file against its outcome; `whole` is what a write by
// this session puts there.
void ExpectRecord(std::string_view path, Outcome outcome, const std::optional<Bytes>& before,
                  const std::optional<Bytes>& after, const Bytes& whole) {
  SCOPED_TRACE(std::string(path));
  bool kept = before == after;
  bool written = after == whole;
  switch (outcome) {
    case Outcome::Written:
      EXPECT_TRUE(written) << "the new record is not on disk, whole";
      break;
    case Outcome::Kept:
      EXPECT_TRUE(kept) << "the file changed although every write failed";
      break;
    case Outcome::Either:
      EXPECT_TRUE(kept || written) << "the file is neither the old one nor a whole new one";
      break;
  }
}

void RunCase(const Case& c, Inputs& inputs) {
  SCOPED_TRACE(c.name);
  screens_testing::ScratchFolder folder;
  testing_world::ResetWorld();
  ASSERT_NO_FATAL_FAILURE(c.layOut(inputs));
  const Snapshot before = TakeSnapshot();
  const ProgressStats statsBefore = LoadStats();
  const std::vector<AssetFile> assets = AssetFiles();

  Session seen;
  int refused = 0;
  {
    FullDisk disk(c.fullDisk);
    ASSERT_EQ(disk.Active(), c.fullDisk);
    seen = PlaySession([&] {
      for (const AssetFile& file : assets) refused += Refused(file) ? 1 : 0;
    });
  }
  ASSERT_EQ(seen.startUp, 0);
  EXPECT_EQ(refused, inputs.refusals) << "asset files the kit refused";
  EXPECT_TRUE(seen.gameBegan);
  EXPECT_TRUE(seen.gameEnded) << "the game did not reach its ranking";
  EXPECT_TRUE(seen.titleAfterGame);
  EXPECT_TRUE(seen.titleAfterConfig);

  const Snapshot after = TakeSnapshot();
  ExpectRecord(kSavePath, c.save, In(before, kSavePath), In(after, kSavePath),
               Image(SaveRecordToBytes(TheSaveRecord())));
  ExpectRecord(kConfigPath, c.config, In(before, kConfigPath), In(after, kConfigPath),
               Image(ConfigToBytes(TheConfig())));
  if (c.config == Outcome::Written) {
    EXPECT_EQ(TheConfig().seVolume, VolumeLevels[kChosenStep]) << "the settings on disk are the player's choice";
  }
  if (c.save == Outcome::Kept) {
    EXPECT_EQ(In(after, kStatsPath), In(before, kStatsPath));
  } else {
    ProgressStats expected = statsBefore;
    expected.gamesFinished[0] += 1;
    EXPECT_EQ(LoadStats().gamesFinished, expected.gamesFinished) << "the finished game is counted";
  }

  for (const auto& [path, bytes] : before) {
    if (path == kSavePath || path == kConfigPath || path == kStatsPath) continue;
    EXPECT_EQ(In(after, path), bytes) << path << " was changed";
  }
  for (const auto& [path, bytes] : after) {
    // The finished game's replay files are records too.
    bool replay = path.rfind(std::string(kReplayFolder) + "/", 0) == 0 && path.ends_with(".zrp");
    bool record = path == kSavePath || path == kConfigPath || path == kStatsPath || replay;
    EXPECT_TRUE(record || before.count(path) == 1) << path << " was left behind";
  }
}

// One kind of asset broken; the other kinds and the records whole.
template <Kind kind, Damage damage>
void BrokenAssets(Inputs& in) {
  in.RegisterAssets();
  in.Break(kind, damage);
  in.WriteValidRecords();
}

const Case kCases[] = {
    {"no data folder at all", [](Inputs& in) { in.MissAllAssets(); }},
    {"no data/resource",
     [](Inputs& in) {
       in.MissAllAssets();
       in.WriteValidRecords();
     }},
    {"every file present and whole",
     [](Inputs& in) {
       in.WriteWholeAssets();
       in.WriteValidRecords();
     }},
    {"pictures missing", BrokenAssets<Kind::Picture, Damage::Missing>},
    {"pictures cut off", BrokenAssets<Kind::Picture, Damage::Truncated>},
    {"pictures that are text", BrokenAssets<Kind::Picture, Damage::OtherFormat>},
    {"strips missing", BrokenAssets<Kind::Strip, Damage::Missing>},
    {"strips cut off", BrokenAssets<Kind::Strip, Damage::Truncated>},
    {"strips that are text", BrokenAssets<Kind::Strip, Damage::OtherFormat>},
    {"strips too small for their cells", BrokenAssets<Kind::Strip, Damage::TooSmall>},
    {"loading picture missing", BrokenAssets<Kind::LoadingPicture, Damage::Missing>},
    {"loading picture cut off", BrokenAssets<Kind::LoadingPicture, Damage::Truncated>},
    {"loading picture that is text", BrokenAssets<Kind::LoadingPicture, Damage::OtherFormat>},
    {"sound effects missing", BrokenAssets<Kind::SoundEffect, Damage::Missing>},
    {"sound effects cut off", BrokenAssets<Kind::SoundEffect, Damage::Truncated>},
    {"sound effects that are text", BrokenAssets<Kind::SoundEffect, Damage::OtherFormat>},
    {"music missing", BrokenAssets<Kind::Music, Damage::Missing>},
    {"music cut off", BrokenAssets<Kind::Music, Damage::Truncated>},
    {"music that is text", BrokenAssets<Kind::Music, Damage::OtherFormat>},
    {"zero-length save file", [](Inputs& in) { in.SpoilRecord(kSavePath, Spoil::Empty); }},
    {"zero-length settings file", [](Inputs& in) { in.SpoilRecord(kConfigPath, Spoil::Empty); }},
    {"zero-length counters file", [](Inputs& in) { in.SpoilRecord(kStatsPath, Spoil::Empty); }},
    {"save file cut short", [](Inputs& in) { in.SpoilRecord(kSavePath, Spoil::CutShort); }},
    // Longer than the record: the tail is dropped at the next write.
    {"save file of random bytes", [](Inputs& in) { in.SpoilRecord(kSavePath, Spoil::Random, 700, 4242); }},
    // With seed 1969 the first byte is 1, so the display-mode question is asked,
    // and the font size is some 1.5 billion pixels, which the screens hold to 256.
    {.name = "settings file of random bytes",
     .layOut = [](Inputs& in) { in.SpoilRecord(kConfigPath, Spoil::Random, kConfigBytes, 1969); },
     .config = Outcome::Either},
    // Sizes no float brings back into int once a screen is shifted by them.
    {"settings file with the smallest font size", [](Inputs& in) { in.WriteFontSize(INT32_MIN); }},
    // The largest draws at 256 and lifts the configuration screen's rows by that much.
    {.name = "settings file with the largest font size",
     .layOut = [](Inputs& in) { in.WriteFontSize(INT32_MAX); },
     .config = Outcome::Either},
    {"counters file of random bytes", [](Inputs& in) { in.SpoilRecord(kStatsPath, Spoil::Random, kStatsBytes, 4444); }},
    // Permissions do not stop root, who runs the tests; these two fail for anyone.
    {.name = "read-only data/save: a plain file stands in its place",
     .layOut =
         [](Inputs& in) {
           in.RegisterAssets();
           in.WriteValidRecords();
           fs::remove_all(kSaveFolder);
           WriteFile(std::string(kSaveFolder), NotesText());
         },
     .save = Outcome::Kept},
    {.name = "read-only data/save: no new file can be made in it",
     .layOut =
         [](Inputs& in) {
           in.RegisterAssets();
           in.WriteValidRecords();
           fs::create_directories(std::string(kSavePath) + ".tmp");
           fs::create_directories(std::string(kStatsPath) + ".tmp");
         },
     .save = Outcome::Kept},
    {.name = "disk full: every write stops part-way",
     .layOut =
         [](Inputs& in) {
           in.RegisterAssets();
           in.WriteValidRecords();
         },
     .save = Outcome::Kept,
     .config = Outcome::Kept,
     .fullDisk = true},
};

TEST(DamagedInputsTest, GameStartsAndPlaysAndNoValidFileIsReplacedByADamagedOne) {
  int damaged = 0, missing = 0;
  for (const Case& c : kCases) {
    Inputs inputs;
    RunCase(c, inputs);
    damaged += inputs.damaged;
    missing += inputs.missing;
  }
  std::cout << "damaged inputs: " << std::size(kCases) << " cases, " << damaged << " files damaged, " << missing
            << " files missing\n";
}

}  // namespace
