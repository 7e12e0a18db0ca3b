#pragma once
// Where the board keeps everything: players, the games it issued tokens for,
// the entries with their replays, the best entry of each player on each board,
// and the daily secret. The database is the servers' only memory: several
// servers sharing one store act as one board.
//
// Two implementations, SqliteStore and PostgresStore, each with its SQL in
// one file and its schema as numbered migrations. Every value reaches the
// database as a bound parameter. A store may be called from many threads at
// once. A call that fails in the database throws StoreError, and what it was
// doing is rolled back.
//
// A board lists one row per player: the player's best entry in that mode and
// period, by score (higher first), then the earlier entry, then the entry id.
// A row's place is one more than the number of rows before it.

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/board_modes.h"
#include "board/board_time.h"
#include "board/crypto.h"
#include "board/players.h"

struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The version the schema of this build reaches; migrations run from 1 up to it.
inline constexpr int kSchemaVersion = 3;

struct NewGame {
  std::string id;  // RandomId()
  KeyHash playerKey{};
  std::string name;  // IsPlayerName
  BoardMode mode = BoardMode::Normal;
  std::uint64_t seed = 0;
  std::optional<std::int32_t> day;  // the daily challenge's day
  std::string address;
  std::int64_t issuedMs = 0;
  std::int64_t expiresMs = 0;
};

// Games issued within windowMs before the new one's issue count against it.
struct IssueLimits {
  int perPlayer = 30;
  int perAddress = 60;
  std::int64_t windowMs = 10 * kMinuteMs;
};

enum class IssueOutcome { Issued, NameTaken, PlayerTooManyGames, AddressTooManyGames };

struct GameRecord {
  std::string id;
  std::int64_t playerId = 0;
  BoardMode mode = BoardMode::Normal;
  std::uint64_t seed = 0;
  std::optional<std::int32_t> day;
  std::int64_t issuedMs = 0;
  std::int64_t expiresMs = 0;
  std::optional<std::int64_t> usedMs;
};

struct NewEntry {
  std::string gameId;  // the entry's id too
  std::int64_t playerId = 0;
  BoardMode mode = BoardMode::Normal;
  std::optional<std::int32_t> day;  // the daily challenge's day
  std::int32_t score = 0;
  std::int32_t chain = 0;
  std::uint32_t frames = 0;
  std::int64_t playedMs = 0;
  std::span<const std::uint8_t> replay;
  Digest replaySha256{};
};

enum class CommitOutcome { Committed, TokenUsed, AlreadySubmitted };

// One board: a mode, a period and the first day of that period (0 for all time).
struct BoardKey {
  BoardMode mode = BoardMode::Normal;
  Period period = Period::All;
  std::int32_t start = 0;
};
// The boards an entry counts on.
std::vector<BoardKey> BoardsOf(BoardMode mode, std::optional<std::int32_t> challengeDay, std::int64_t playedMs);

struct BoardRow {
  std::int64_t place = 0;
  std::string name;
  std::int32_t score = 0;
  std::int32_t chain = 0;
  std::string entryId;
  std::int64_t playedMs = 0;
  std::int64_t playerId = 0;
};

// A player's row and the rows either side of it.
struct BoardAround {
  BoardRow player;
  std::vector<BoardRow> rows;  // in board order, the player's row among them
};

// The player's row with the rows just above it and just below it (each
// nearest first), placed by the player's place.
BoardAround PlaceAround(const BoardRow& player, std::vector<BoardRow> above, std::vector<BoardRow> below);

class BoardStore {
 public:
  virtual ~BoardStore() = default;

  // The schema's version: 0 for an empty database.
  virtual int SchemaVersion() = 0;
  // Runs the migrations up or down to `version` (0..kSchemaVersion), each in a
  // transaction, holding a lock so that servers starting together on one
  // database migrate it once. Throws StoreError for a database whose version
  // is newer than this build knows.
  virtual void MigrateTo(int version) = 0;

  // The daily secret: the one kept, or `candidate` when none was kept yet
  // (then kept for good). Every server of one database gets the same.
  virtual std::vector<std::uint8_t> DailySecret(std::span<const std::uint8_t> candidate) = 0;
  // The daily secret kept, writing nothing (a read-only server); nullopt when none was kept yet.
  virtual std::optional<std::vector<std::uint8_t>> KeptDailySecret() = 0;

  // In one transaction: the key's player is made or found; its name is set to
  // game.name unless another key holds that name (NameTaken); the limits are
  // checked; the game is kept. Nothing is kept unless Issued.
  virtual IssueOutcome IssueGame(const NewGame& game, const IssueLimits& limits) = 0;
  virtual std::optional<GameRecord> FindGame(const std::string& id) = 0;

  virtual bool ReplayKnown(const Digest& replaySha256) = 0;
  // In one transaction: the game is marked used at playedMs (TokenUsed when it
  // was already), the entry is kept (AlreadySubmitted when its bytes were) and
  // the player's best on each of its boards is raised to it when higher. Only
  // when this returns Committed is the entry durable.
  virtual CommitOutcome CommitEntry(const NewEntry& entry) = 0;

  // Rows offset+1 .. offset+limit of a board.
  virtual std::vector<BoardRow> ReadBoard(const BoardKey& board, std::int64_t offset, int limit) = 0;
  // The player's row on a board, with its place; nullopt when the player has none there.
  virtual std::optional<BoardRow> PlayerRow(const BoardKey& board, std::int64_t playerId) = 0;
  // The player's row and up to `places` rows before and after it, read
  // together; nullopt when the player has none there. Its cost grows with
  // the board's bands of scores, not with the player's place.
  virtual std::optional<BoardAround> Around(const BoardKey& board, std::int64_t playerId, int places) = 0;

  // The player holding a key, or holding a name (by FoldName); nullopt when none.
  virtual std::optional<std::int64_t> PlayerWithKey(const KeyHash& key) = 0;
  virtual std::optional<std::int64_t> PlayerNamed(const std::string& name) = 0;

  virtual std::optional<std::vector<std::uint8_t>> Replay(const std::string& entryId) = 0;

  // Forgets games never submitted whose tokens expired before `beforeMs`.
  virtual void ForgetExpiredGames(std::int64_t beforeMs) = 0;
};
