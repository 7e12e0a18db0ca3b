#pragma once
// Replay files: one recorded game each, under data/save/replays/.
//
// Per mode, one file per ranking place ("normal-01.zrp" .. "endless-10.zrp")
// and the last finished game ("normal-last.zrp", ...). The save record stays
// the one source of truth for scores: a place's file is offered only when its
// header's mode, score and best chain equal that place's entry.
//
// The layout is documented beside DecodeReplay in replay_file.cpp.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/game_seed.h"
#include "base/modes.h"
#include "base/version.h"
#include "engine/readings.h"

inline constexpr std::string_view kReplayFolder = "data/save/replays";
// The version that wrote a file, one byte per part: 1.0.0 is 0x010000.
static_assert(kVersionMajor <= 0xFF && kVersionMinor <= 0xFF && kVersionPatch <= 0xFF);
inline constexpr std::uint32_t kGameVersion =
    static_cast<std::uint32_t>(kVersionMajor << 16 | kVersionMinor << 8 | kVersionPatch);
// What a file may hold, and so what reading one may cost: longer streams and
// more frames than any recording keeps (engine/readings.h) are refused unread.
inline constexpr std::uint32_t kMaxReplayStreamBytes = kMaxRecordedBytes;
inline constexpr std::uint32_t kMaxReplayFrames = kMaxRecordedFrames;

// The format a game recorded now is written in: 3, a game drawn from its
// seed. Formats 1 and 2 hold the numbers the rules drew in their stream.
inline constexpr std::uint16_t kReplayFormat = 3;
constexpr bool DrawsFromSeed(std::uint16_t format) { return format >= 3; }

struct ReplayHeader {
  GameMode mode = GameMode::Normal;
  std::int32_t score = 0;
  std::int32_t bestChain = 0;
  std::int64_t date = 0;  // UTC seconds
  std::uint32_t frames = 0;
  std::uint32_t gameVersion = kGameVersion;
  // The language it was played in: where text stands, and so where a click
  // lands, follows it, so the game is watched in it.
  std::string language = "ja";
  // The format the file is, or is to be written in (1, 2 or kReplayFormat).
  std::uint16_t format = kReplayFormat;
  // Format 3: the game's seed, where it came from, and a day's challenge's day
  // ("YYYY-MM-DD"; empty for any other game).
  std::uint64_t seed = 0;
  SeedSource seedSource = SeedSource::Drawn;
  std::string day = {};
};

struct Replay {
  ReplayHeader header;
  std::vector<std::uint8_t> stream;  // see engine/readings.h
};

// The relative name of a place's file; place 1..10, or 0 for the last game.
std::string ReplayPath(GameMode mode, int place);

// The file of a game in the header's format: a header of format 1 writes no
// language, formats 1 and 2 no seed.
std::vector<std::uint8_t> EncodeReplay(const ReplayHeader& header, std::span<const std::uint8_t> stream);
// False, with `out` unspecified, for anything short, damaged, of another
// format version or failing its CRC.
bool DecodeReplay(std::span<const std::uint8_t> bytes, Replay& out);
// A file's header as it lies in memory, read without inflating its stream:
// what a server checks before it spends anything on the rest.
struct ReplayFileHead {
  std::uint16_t formatVersion = 0;  // 0 when the bytes do not begin with the magic
  ReplayHeader header;
  std::uint32_t streamLength = 0;  // what the stream inflates to, as the header claims
};
// False for bytes whose header DecodeReplay would refuse (magic, format
// version, mode, language, lengths over their caps) or whose count is not the
// one the header gives; formatVersion is filled in whenever the magic is
// there, so a file of another format can be told from a damaged one. The CRC
// and the stream are not checked.
bool ReadReplayHead(std::span<const std::uint8_t> bytes, ReplayFileHead& out);
// Reads the header alone: false for a missing or unusable file, a header
// DecodeReplay would refuse, or a file whose size is not the one its header
// gives. The stream and the CRC are not checked.
bool ReadReplayHeader(std::string_view path, ReplayHeader& out);

// Why a file cannot be watched. ReadReplay finds each but the last, which
// the caller finds once it knows which languages this copy has texts for.
enum class ReplayRefusal {
  None,             // read whole
  Missing,          // nothing at the path
  Folder,           // a folder stands there
  NotARegularFile,  // a FIFO, a device, a socket
  Unreadable,       // no permission, or a read error
  TooLarge,         // larger than any replay file can be
  NotAReplay,       // it does not start as every replay file does
  OtherVersion,     // a replay file of a format version this copy does not read
  Damaged,          // a replay file whose header, size, CRC or stream is wrong
  Language,         // played in a language this copy has no texts for
};
// The reason as a refusal line gives it, in English: "no such file", ...
std::string_view RefusalWords(ReplayRefusal refusal);
// Reads and decodes; None, or why not (with `out` unspecified). A name under
// data/ is mapped like the save file's (base/data_paths.h); any other path is
// read as it is.
ReplayRefusal ReadReplay(std::string_view path, Replay& out);
// ReadReplay as a yes or no.
bool ReadReplayFile(std::string_view path, Replay& out);

// True when a replay may be offered for a ranking row.
bool ReplayMatchesRow(const ReplayHeader& header, GameMode mode, std::int32_t score, std::int32_t chain);

// Stores a finished game's file: when it entered its mode's ranking at
// `place` (1..10; 0: it did not), the files of places place..9 move down one
// place first, each by an atomic rename, so the old 10th is dropped; then the
// new file is written at `place`. The last game's file is always replaced.
// Every write is the save file's safe write. Called after the save record
// holds the new ranking.
void StoreReplay(GameMode mode, int place, std::span<const std::uint8_t> file);

// Tests only: runs after each move of the ranking shift. Null runs nothing.
void SetReplayShiftHookForTesting(void (*afterMove)());
