#include "board/sqlite_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <map>
#include <string_view>
#include <utility>

// Every statement the SQLite store runs, and its schema's migrations.
namespace {

struct Migration {
  int version;
  const char* up;
  const char* down;
};

// Numbered migrations: each up takes the schema from version-1 to version,
// each down back. A day is played_ms / 86400000; a week starts on the Monday,
// (day + 3) % 7 days before (1970-01-01 was a Thursday).
//
// best_bands counts each board's rows by band of 4096 scores (score >> 12, so
// negative scores floor too; a busy game scores millions, and bands of 4096
// keep both the bands above a row and the rows of its band to some thousands
// on a board of a million), kept by triggers on bests: a place is the sum
// of the bands above the row's and a count within its own band, never a
// count over every row above it.
constexpr std::array<Migration, kSchemaVersion> kMigrations = {{
    {1,
     R"(CREATE TABLE players (
          id INTEGER PRIMARY KEY,
          key_hash BLOB NOT NULL UNIQUE,
          name TEXT NOT NULL,
          name_fold TEXT NOT NULL UNIQUE,
          created_ms INTEGER NOT NULL);
        CREATE TABLE games (
          id TEXT PRIMARY KEY,
          player_id INTEGER NOT NULL REFERENCES players(id),
          mode INTEGER NOT NULL,
          seed INTEGER NOT NULL,
          day INTEGER,
          address TEXT NOT NULL,
          issued_ms INTEGER NOT NULL,
          expires_ms INTEGER NOT NULL,
          used_ms INTEGER);
        CREATE INDEX games_by_player ON games(player_id, issued_ms);
        CREATE INDEX games_by_address ON games(address, issued_ms);
        CREATE INDEX games_unused_by_expiry ON games(expires_ms) WHERE used_ms IS NULL;
        CREATE TABLE entries (
          id TEXT PRIMARY KEY REFERENCES games(id),
          player_id INTEGER NOT NULL REFERENCES players(id),
          mode INTEGER NOT NULL,
          day INTEGER,
          score INTEGER NOT NULL,
          chain INTEGER NOT NULL,
          frames INTEGER NOT NULL,
          played_ms INTEGER NOT NULL,
          replay BLOB NOT NULL,
          replay_sha256 BLOB NOT NULL UNIQUE);
        CREATE TABLE settings (
          name TEXT PRIMARY KEY,
          value BLOB NOT NULL);)",
     R"(DROP TABLE settings;
        DROP TABLE entries;
        DROP TABLE games;
        DROP TABLE players;)"},
    {2,
     R"(CREATE TABLE bests (
          mode INTEGER NOT NULL,
          period INTEGER NOT NULL,
          start INTEGER NOT NULL,
          player_id INTEGER NOT NULL REFERENCES players(id),
          entry_id TEXT NOT NULL REFERENCES entries(id),
          score INTEGER NOT NULL,
          chain INTEGER NOT NULL,
          played_ms INTEGER NOT NULL,
          PRIMARY KEY (mode, period, start, player_id)) WITHOUT ROWID;
        CREATE INDEX bests_board ON bests(mode, period, start, score DESC, played_ms, entry_id);
        INSERT INTO bests (mode, period, start, player_id, entry_id, score, chain, played_ms)
        SELECT mode, period, start, player_id, id, score, chain, played_ms FROM (
          SELECT *, ROW_NUMBER() OVER (PARTITION BY mode, period, start, player_id
                                       ORDER BY score DESC, played_ms, id) AS rank
          FROM (
            SELECT mode, 0 AS period, played_ms / 86400000 AS start, player_id, id, score, chain, played_ms
              FROM entries WHERE day IS NULL
            UNION ALL
            SELECT mode, 1, played_ms / 86400000 - (played_ms / 86400000 + 3) % 7, player_id, id, score, chain,
                   played_ms
              FROM entries WHERE day IS NULL
            UNION ALL
            SELECT mode, 2, 0, player_id, id, score, chain, played_ms FROM entries WHERE day IS NULL
            UNION ALL
            SELECT mode, 0, day, player_id, id, score, chain, played_ms FROM entries WHERE day IS NOT NULL))
        WHERE rank = 1;)",
     R"(DROP TABLE bests;)"},
    {3,
     R"(CREATE TABLE best_bands (
          mode INTEGER NOT NULL,
          period INTEGER NOT NULL,
          start INTEGER NOT NULL,
          band INTEGER NOT NULL,
          tally INTEGER NOT NULL,
          PRIMARY KEY (mode, period, start, band)) WITHOUT ROWID;
        INSERT INTO best_bands (mode, period, start, band, tally)
        SELECT mode, period, start, score >> 12, COUNT(*) FROM bests GROUP BY mode, period, start, score >> 12;
        CREATE TRIGGER bests_band_added AFTER INSERT ON bests BEGIN
          INSERT INTO best_bands (mode, period, start, band, tally) VALUES (NEW.mode, NEW.period, NEW.start, NEW.score >> 12, 1)
          ON CONFLICT (mode, period, start, band) DO UPDATE SET tally = tally + 1;
        END;
        CREATE TRIGGER bests_band_moved AFTER UPDATE OF score ON bests WHEN OLD.score >> 12 <> NEW.score >> 12 BEGIN
          UPDATE best_bands SET tally = tally - 1
          WHERE mode = OLD.mode AND period = OLD.period AND start = OLD.start AND band = OLD.score >> 12;
          INSERT INTO best_bands (mode, period, start, band, tally) VALUES (NEW.mode, NEW.period, NEW.start, NEW.score >> 12, 1)
          ON CONFLICT (mode, period, start, band) DO UPDATE SET tally = tally + 1;
        END;
        CREATE TRIGGER bests_band_removed AFTER DELETE ON bests BEGIN
          UPDATE best_bands SET tally = tally - 1
          WHERE mode = OLD.mode AND period = OLD.period AND start = OLD.start AND band = OLD.score >> 12;
        END;)",
     R"(DROP TRIGGER bests_band_removed;
        DROP TRIGGER bests_band_moved;
        DROP TRIGGER bests_band_added;
        DROP TABLE best_bands;)"},
}};

constexpr const char* kCreateMigrations =
    "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_ms INTEGER NOT NULL)";
constexpr const char* kSchemaVersionSql = "SELECT COALESCE(MAX(version), 0) FROM schema_migrations";
constexpr const char* kAddMigration =
    "INSERT INTO schema_migrations (version, applied_ms) VALUES (?1, CAST((julianday('now') - 2440587.5) * 86400000 AS INTEGER))";
constexpr const char* kRemoveMigration = "DELETE FROM schema_migrations WHERE version = ?1";

constexpr const char* kKeepSecret =
    "INSERT INTO settings (name, value) VALUES ('daily-secret', ?1) ON CONFLICT (name) DO NOTHING";
constexpr const char* kReadSecret = "SELECT value FROM settings WHERE name = 'daily-secret'";

constexpr const char* kPlayerByKey = "SELECT id, name FROM players WHERE key_hash = ?1";
constexpr const char* kNameHolder = "SELECT id FROM players WHERE name_fold = ?1";
constexpr const char* kAddPlayer =
    "INSERT INTO players (key_hash, name, name_fold, created_ms) VALUES (?1, ?2, ?3, ?4)";
constexpr const char* kRenamePlayer = "UPDATE players SET name = ?2, name_fold = ?3 WHERE id = ?1";
constexpr const char* kGamesOfPlayer = "SELECT COUNT(*) FROM games WHERE player_id = ?1 AND issued_ms > ?2";
constexpr const char* kGamesOfAddress = "SELECT COUNT(*) FROM games WHERE address = ?1 AND issued_ms > ?2";
constexpr const char* kAddGame =
    "INSERT INTO games (id, player_id, mode, seed, day, address, issued_ms, expires_ms) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
constexpr const char* kFindGame =
    "SELECT player_id, mode, seed, day, issued_ms, expires_ms, used_ms FROM games WHERE id = ?1";
constexpr const char* kForgetGames = "DELETE FROM games WHERE used_ms IS NULL AND expires_ms < ?1";

constexpr const char* kReplayKnown = "SELECT 1 FROM entries WHERE replay_sha256 = ?1";
constexpr const char* kUseGame = "UPDATE games SET used_ms = ?2 WHERE id = ?1 AND used_ms IS NULL";
constexpr const char* kAddEntry =
    "INSERT INTO entries (id, player_id, mode, day, score, chain, frames, played_ms, replay, replay_sha256) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)";
// The entry replaces the player's best when it comes before it in the board's order.
constexpr const char* kRaiseBest =
    "INSERT INTO bests (mode, period, start, player_id, entry_id, score, chain, played_ms) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) "
    "ON CONFLICT (mode, period, start, player_id) DO UPDATE SET "
    "entry_id = excluded.entry_id, score = excluded.score, chain = excluded.chain, played_ms = excluded.played_ms "
    "WHERE excluded.score > bests.score OR (excluded.score = bests.score AND "
    "(excluded.played_ms < bests.played_ms OR (excluded.played_ms = bests.played_ms AND "
    "excluded.entry_id < bests.entry_id)))";
constexpr const char* kReadBoard =
    "SELECT b.score, b.chain, b.entry_id, b.played_ms, b.player_id, p.name FROM bests b "
    "JOIN players p ON p.id = b.player_id WHERE b.mode = ?1 AND b.period = ?2 AND b.start = ?3 "
    "ORDER BY b.score DESC, b.played_ms, b.entry_id LIMIT ?4 OFFSET ?5";
constexpr const char* kPlayerBest =
    "SELECT b.score, b.chain, b.entry_id, b.played_ms, b.player_id, p.name FROM bests b "
    "JOIN players p ON p.id = b.player_id WHERE b.mode = ?1 AND b.period = ?2 AND b.start = ?3 AND b.player_id = ?4";
// The rows before a row of score ?4, time ?5 and entry ?6: whole bands above
// its band, the rows above it in its band, and its ties that come first.
constexpr const char* kRowsBefore =
    "SELECT (SELECT COALESCE(SUM(tally), 0) FROM best_bands WHERE mode = ?1 AND period = ?2 AND start = ?3 AND "
    "band > ?4 >> 12) + "
    "(SELECT COUNT(*) FROM bests WHERE mode = ?1 AND period = ?2 AND start = ?3 AND score > ?4 AND score <= (?4 | 4095)) + "
    "(SELECT COUNT(*) FROM bests WHERE mode = ?1 AND period = ?2 AND start = ?3 AND score = ?4 AND "
    "(played_ms, entry_id) < (?5, ?6))";
// The ?7 rows just before and just after a row of score ?4, time ?5 and entry
// ?6, each nearest first: its ties on that side, then the scores beyond,
// each an index range from the row outwards.
constexpr const char* kRowsAbove =
    "SELECT * FROM (SELECT b.score, b.chain, b.entry_id, b.played_ms, b.player_id, p.name FROM bests b "
    "JOIN players p ON p.id = b.player_id WHERE b.mode = ?1 AND b.period = ?2 AND b.start = ?3 AND b.score = ?4 AND "
    "(b.played_ms, b.entry_id) < (?5, ?6) ORDER BY b.played_ms DESC, b.entry_id DESC LIMIT ?7) "
    "UNION ALL SELECT * FROM (SELECT b.score, b.chain, b.entry_id, b.played_ms, b.player_id, p.name FROM bests b "
    "JOIN players p ON p.id = b.player_id WHERE b.mode = ?1 AND b.period = ?2 AND b.start = ?3 AND b.score > ?4 "
    "ORDER BY b.score, b.played_ms DESC, b.entry_id DESC LIMIT ?7) "
    "ORDER BY 1, 4 DESC, 3 DESC LIMIT ?7";
constexpr const char* kRowsBelow =
    "SELECT * FROM (SELECT b.score, b.chain, b.entry_id, b.played_ms, b.player_id, p.name FROM bests b "
    "JOIN players p ON p.id = b.player_id WHERE b.mode = ?1 AND b.period = ?2 AND b.start = ?3 AND b.score = ?4 AND "
    "(b.played_ms, b.entry_id) > (?5, ?6) ORDER BY b.played_ms, b.entry_id LIMIT ?7) "
    "UNION ALL SELECT * FROM (SELECT b.score, b.chain, b.entry_id, b.played_ms, b.player_id, p.name FROM bests b "
    "JOIN players p ON p.id = b.player_id WHERE b.mode = ?1 AND b.period = ?2 AND b.start = ?3 AND b.score < ?4 "
    "ORDER BY b.score DESC, b.played_ms, b.entry_id LIMIT ?7) "
    "ORDER BY 1 DESC, 4, 3 LIMIT ?7";
constexpr const char* kPlayerByKeyOnly = "SELECT id FROM players WHERE key_hash = ?1";
constexpr const char* kReplay = "SELECT replay FROM entries WHERE id = ?1";

}  // namespace

struct SqliteStore::Connection {
  sqlite3* db = nullptr;
  // Prepared once per connection, by the address of the SQL text.
  std::map<const char*, sqlite3_stmt*> statements;

  ~Connection() {
    for (auto& [sql, statement] : statements) sqlite3_finalize(statement);
    sqlite3_close_v2(db);
  }
  [[noreturn]] void Fail(std::string_view what) const {
    throw StoreError(std::string(what) + ": " + sqlite3_errmsg(db));
  }
  void Execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
      std::string text = message != nullptr ? message : "unknown error";
      sqlite3_free(message);
      throw StoreError(std::string("sqlite: ") + text);
    }
  }
  sqlite3_stmt* Prepared(const char* sql) {
    auto found = statements.find(sql);
    if (found != statements.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
      Fail("prepare");
    }
    statements.emplace(sql, statement);
    return statement;
  }
};

namespace {

using Connection = SqliteStore::Connection;

// One run of a prepared statement: bound, stepped, and reset when it goes.
class Run {
 public:
  Run(Connection& connection, const char* sql) : connection_(connection), statement_(connection.Prepared(sql)) {}
  ~Run() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  Run& Bind(int at, std::int64_t value) {
    Check(sqlite3_bind_int64(statement_, at, value));
    return *this;
  }
  Run& Bind(int at, const std::string& text) {
    Check(sqlite3_bind_text(statement_, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    return *this;
  }
  Run& Bind(int at, std::span<const std::uint8_t> bytes) {
    // A zero-length blob, not NULL.
    static const std::uint8_t none = 0;
    Check(sqlite3_bind_blob(statement_, at, bytes.empty() ? &none : bytes.data(), static_cast<int>(bytes.size()),
                            SQLITE_TRANSIENT));
    return *this;
  }
  Run& Bind(int at, std::optional<std::int32_t> value) {
    Check(value ? sqlite3_bind_int64(statement_, at, *value) : sqlite3_bind_null(statement_, at));
    return *this;
  }
  // True when a row came; false when the statement is done.
  bool Step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    connection_.Fail("step");
  }
  // Steps a statement that returns no rows; the extended result code.
  int Try() {
    const int result = sqlite3_step(statement_);
    return result == SQLITE_DONE || result == SQLITE_ROW ? SQLITE_OK : sqlite3_extended_errcode(connection_.db);
  }
  std::int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
  bool IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
  std::string Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return text == nullptr ? std::string() : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
  }
  std::vector<std::uint8_t> Blob(int column) const {
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column));
    return bytes == nullptr ? std::vector<std::uint8_t>()
                            : std::vector<std::uint8_t>(bytes, bytes + sqlite3_column_bytes(statement_, column));
  }

 private:
  void Check(int result) {
    if (result != SQLITE_OK) connection_.Fail("bind");
  }
  Connection& connection_;
  sqlite3_stmt* statement_;
};

// A write transaction, taken at its start (BEGIN IMMEDIATE) so it never has
// to give way half-way; rolled back unless committed.
class Transaction {
 public:
  explicit Transaction(Connection& connection, const char* begin = "BEGIN IMMEDIATE") : connection_(connection) {
    connection_.Execute(begin);
  }
  ~Transaction() {
    if (!done_) sqlite3_exec(connection_.db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void Commit() {
    connection_.Execute("COMMIT");
    done_ = true;
  }

 private:
  Connection& connection_;
  bool done_ = false;
};

std::span<const std::uint8_t> BytesOf(const KeyHash& hash) { return hash; }

BoardRow RowFrom(const Run& run) {
  BoardRow row;
  row.score = static_cast<std::int32_t>(run.Int(0));
  row.chain = static_cast<std::int32_t>(run.Int(1));
  row.entryId = run.Text(2);
  row.playedMs = run.Int(3);
  row.playerId = run.Int(4);
  row.name = run.Text(5);
  return row;
}

int Version(Connection& c) {
  Run run(c, kSchemaVersionSql);
  run.Step();
  return static_cast<int>(run.Int(0));
}

}  // namespace

// A connection taken from the pool for one call, given back when it goes.
class SqliteStore::Lease {
 public:
  explicit Lease(SqliteStore& store) : store_(store) {
    std::unique_lock lock(store_.mutex_);
    store_.released_.wait(lock, [&] { return !store_.idle_.empty(); });
    connection_ = store_.idle_.back();
    store_.idle_.pop_back();
  }
  ~Lease() {
    {
      std::lock_guard lock(store_.mutex_);
      store_.idle_.push_back(connection_);
    }
    store_.released_.notify_one();
  }
  Connection& operator*() const { return *connection_; }

 private:
  SqliteStore& store_;
  Connection* connection_ = nullptr;
};

SqliteStore::SqliteStore(const std::string& path, int connections) {
  for (int i = 0; i < std::max(connections, 1); ++i) {
    auto connection = std::make_unique<Connection>();
    const int opened = sqlite3_open_v2(path.c_str(), &connection->db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
      throw StoreError("cannot open " + path + ": " +
                       (connection->db != nullptr ? sqlite3_errmsg(connection->db) : "out of memory"));
    }
    sqlite3_busy_timeout(connection->db, 10'000);
    connection->Execute("PRAGMA foreign_keys = ON");
    // The log is a property of the file; each connection syncs every commit.
    if (i == 0) connection->Execute("PRAGMA journal_mode = WAL");
    connection->Execute("PRAGMA synchronous = FULL");
    idle_.push_back(connection.get());
    connections_.push_back(std::move(connection));
  }
  Lease lease(*this);
  (*lease).Execute(kCreateMigrations);
}

SqliteStore::~SqliteStore() = default;

int SqliteStore::SchemaVersion() {
  Lease lease(*this);
  return Version(*lease);
}

void SqliteStore::MigrateTo(int version) {
  if (version < 0 || version > kSchemaVersion) throw StoreError("no schema version " + std::to_string(version));
  Lease lease(*this);
  Connection& c = *lease;
  // The whole file is held while the schema changes: another server starting
  // on it waits, then finds the work done.
  Transaction transaction(c, "BEGIN EXCLUSIVE");
  int current = Version(c);
  if (current > kSchemaVersion) {
    throw StoreError("the database's schema is version " + std::to_string(current) + ", newer than this server's " +
                     std::to_string(kSchemaVersion));
  }
  for (; current < version; ++current) {
    c.Execute(kMigrations[static_cast<std::size_t>(current)].up);
    Run(c, kAddMigration).Bind(1, std::int64_t{current + 1}).Step();
  }
  for (; current > version; --current) {
    c.Execute(kMigrations[static_cast<std::size_t>(current - 1)].down);
    Run(c, kRemoveMigration).Bind(1, std::int64_t{current}).Step();
  }
  transaction.Commit();
}

std::vector<std::uint8_t> SqliteStore::DailySecret(std::span<const std::uint8_t> candidate) {
  Lease lease(*this);
  Connection& c = *lease;
  Transaction transaction(c);
  Run(c, kKeepSecret).Bind(1, candidate).Step();
  Run read(c, kReadSecret);
  if (!read.Step()) throw StoreError("the daily secret was not kept");
  std::vector<std::uint8_t> secret = read.Blob(0);
  transaction.Commit();
  return secret;
}

std::optional<std::vector<std::uint8_t>> SqliteStore::KeptDailySecret() {
  Lease lease(*this);
  Run read(*lease, kReadSecret);
  if (!read.Step()) return std::nullopt;
  return read.Blob(0);
}

IssueOutcome SqliteStore::IssueGame(const NewGame& game, const IssueLimits& limits) {
  Lease lease(*this);
  Connection& c = *lease;
  Transaction transaction(c);
  const std::string fold = FoldName(game.name);
  std::optional<std::int64_t> holder;
  {
    Run named(c, kNameHolder);
    named.Bind(1, fold);
    if (named.Step()) holder = named.Int(0);
  }
  std::optional<std::int64_t> playerId;
  std::string name;
  {
    Run player(c, kPlayerByKey);
    player.Bind(1, BytesOf(game.playerKey));
    if (player.Step()) {
      playerId = player.Int(0);
      name = player.Text(1);
    }
  }
  if (holder && holder != playerId) return IssueOutcome::NameTaken;
  if (!playerId) {
    Run(c, kAddPlayer)
        .Bind(1, BytesOf(game.playerKey))
        .Bind(2, game.name)
        .Bind(3, fold)
        .Bind(4, game.issuedMs)
        .Step();
    playerId = sqlite3_last_insert_rowid(c.db);
  } else if (name != game.name) {
    Run(c, kRenamePlayer).Bind(1, *playerId).Bind(2, game.name).Bind(3, fold).Step();
  }
  const std::int64_t since = game.issuedMs - limits.windowMs;
  {
    Run count(c, kGamesOfPlayer);
    count.Bind(1, *playerId).Bind(2, since).Step();
    if (count.Int(0) >= limits.perPlayer) return IssueOutcome::PlayerTooManyGames;
  }
  {
    Run count(c, kGamesOfAddress);
    count.Bind(1, game.address).Bind(2, since).Step();
    if (count.Int(0) >= limits.perAddress) return IssueOutcome::AddressTooManyGames;
  }
  Run(c, kAddGame)
      .Bind(1, game.id)
      .Bind(2, *playerId)
      .Bind(3, std::int64_t{static_cast<std::uint8_t>(game.mode)})
      .Bind(4, static_cast<std::int64_t>(game.seed))
      .Bind(5, game.day)
      .Bind(6, game.address)
      .Bind(7, game.issuedMs)
      .Bind(8, game.expiresMs)
      .Step();
  transaction.Commit();
  return IssueOutcome::Issued;
}

std::optional<GameRecord> SqliteStore::FindGame(const std::string& id) {
  Lease lease(*this);
  Run run(*lease, kFindGame);
  run.Bind(1, id);
  if (!run.Step()) return std::nullopt;
  const std::optional<BoardMode> mode = BoardModeOfCode(run.Int(1));
  if (!mode) throw StoreError("game " + id + " has no mode");
  GameRecord game;
  game.id = id;
  game.playerId = run.Int(0);
  game.mode = *mode;
  game.seed = static_cast<std::uint64_t>(run.Int(2));
  if (!run.IsNull(3)) game.day = static_cast<std::int32_t>(run.Int(3));
  game.issuedMs = run.Int(4);
  game.expiresMs = run.Int(5);
  if (!run.IsNull(6)) game.usedMs = run.Int(6);
  return game;
}

bool SqliteStore::ReplayKnown(const Digest& replaySha256) {
  Lease lease(*this);
  Run run(*lease, kReplayKnown);
  run.Bind(1, std::span<const std::uint8_t>(replaySha256));
  return run.Step();
}

CommitOutcome SqliteStore::CommitEntry(const NewEntry& entry) {
  Lease lease(*this);
  Connection& c = *lease;
  Transaction transaction(c);
  {
    Run use(c, kUseGame);
    use.Bind(1, entry.gameId).Bind(2, entry.playedMs).Step();
    if (sqlite3_changes(c.db) == 0) return CommitOutcome::TokenUsed;
  }
  {
    Run add(c, kAddEntry);
    add.Bind(1, entry.gameId)
        .Bind(2, entry.playerId)
        .Bind(3, std::int64_t{static_cast<std::uint8_t>(entry.mode)})
        .Bind(4, entry.day)
        .Bind(5, std::int64_t{entry.score})
        .Bind(6, std::int64_t{entry.chain})
        .Bind(7, std::int64_t{entry.frames})
        .Bind(8, entry.playedMs)
        .Bind(9, entry.replay)
        .Bind(10, std::span<const std::uint8_t>(entry.replaySha256));
    const int result = add.Try();
    if (result == SQLITE_CONSTRAINT_UNIQUE) return CommitOutcome::AlreadySubmitted;
    if (result != SQLITE_OK) c.Fail("keep entry");
  }
  for (const BoardKey& board : BoardsOf(entry.mode, entry.day, entry.playedMs)) {
    Run(c, kRaiseBest)
        .Bind(1, std::int64_t{static_cast<std::uint8_t>(board.mode)})
        .Bind(2, std::int64_t{static_cast<std::uint8_t>(board.period)})
        .Bind(3, std::int64_t{board.start})
        .Bind(4, entry.playerId)
        .Bind(5, entry.gameId)
        .Bind(6, std::int64_t{entry.score})
        .Bind(7, std::int64_t{entry.chain})
        .Bind(8, entry.playedMs)
        .Step();
  }
  transaction.Commit();
  return CommitOutcome::Committed;
}

std::vector<BoardRow> SqliteStore::ReadBoard(const BoardKey& board, std::int64_t offset, int limit) {
  Lease lease(*this);
  Run run(*lease, kReadBoard);
  run.Bind(1, std::int64_t{static_cast<std::uint8_t>(board.mode)})
      .Bind(2, std::int64_t{static_cast<std::uint8_t>(board.period)})
      .Bind(3, std::int64_t{board.start})
      .Bind(4, std::int64_t{limit})
      .Bind(5, offset);
  std::vector<BoardRow> rows;
  while (run.Step()) {
    rows.push_back(RowFrom(run));
    rows.back().place = offset + static_cast<std::int64_t>(rows.size());
  }
  return rows;
}

namespace {

// The player's row with its place, inside the caller's transaction.
std::optional<BoardRow> PlacedRow(Connection& c, const BoardKey& board, std::int64_t playerId) {
  BoardRow row;
  {
    Run best(c, kPlayerBest);
    best.Bind(1, std::int64_t{static_cast<std::uint8_t>(board.mode)})
        .Bind(2, std::int64_t{static_cast<std::uint8_t>(board.period)})
        .Bind(3, std::int64_t{board.start})
        .Bind(4, playerId);
    if (!best.Step()) return std::nullopt;
    row = RowFrom(best);
  }
  Run before(c, kRowsBefore);
  before.Bind(1, std::int64_t{static_cast<std::uint8_t>(board.mode)})
      .Bind(2, std::int64_t{static_cast<std::uint8_t>(board.period)})
      .Bind(3, std::int64_t{board.start})
      .Bind(4, std::int64_t{row.score})
      .Bind(5, row.playedMs)
      .Bind(6, row.entryId)
      .Step();
  row.place = before.Int(0) + 1;
  return row;
}

// Up to `count` rows next to `row` on one side (kRowsAbove or kRowsBelow), nearest first.
std::vector<BoardRow> Beside(Connection& c, const char* sql, const BoardKey& board, const BoardRow& row, int count) {
  Run run(c, sql);
  run.Bind(1, std::int64_t{static_cast<std::uint8_t>(board.mode)})
      .Bind(2, std::int64_t{static_cast<std::uint8_t>(board.period)})
      .Bind(3, std::int64_t{board.start})
      .Bind(4, std::int64_t{row.score})
      .Bind(5, row.playedMs)
      .Bind(6, row.entryId)
      .Bind(7, std::int64_t{count});
  std::vector<BoardRow> rows;
  while (run.Step()) rows.push_back(RowFrom(run));
  return rows;
}

}  // namespace

std::optional<BoardRow> SqliteStore::PlayerRow(const BoardKey& board, std::int64_t playerId) {
  Lease lease(*this);
  Connection& c = *lease;
  // One read transaction, so the count sees the board the row came from.
  Transaction transaction(c, "BEGIN");
  return PlacedRow(c, board, playerId);
}

std::optional<BoardAround> SqliteStore::Around(const BoardKey& board, std::int64_t playerId, int places) {
  Lease lease(*this);
  Connection& c = *lease;
  Transaction transaction(c, "BEGIN");
  const std::optional<BoardRow> row = PlacedRow(c, board, playerId);
  if (!row) return std::nullopt;
  return PlaceAround(*row, Beside(c, kRowsAbove, board, *row, places), Beside(c, kRowsBelow, board, *row, places));
}

std::optional<std::int64_t> SqliteStore::PlayerWithKey(const KeyHash& key) {
  Lease lease(*this);
  Run run(*lease, kPlayerByKeyOnly);
  run.Bind(1, BytesOf(key));
  if (!run.Step()) return std::nullopt;
  return run.Int(0);
}

std::optional<std::int64_t> SqliteStore::PlayerNamed(const std::string& name) {
  Lease lease(*this);
  Run run(*lease, kNameHolder);
  run.Bind(1, FoldName(name));
  if (!run.Step()) return std::nullopt;
  return run.Int(0);
}

std::optional<std::vector<std::uint8_t>> SqliteStore::Replay(const std::string& entryId) {
  Lease lease(*this);
  Run run(*lease, kReplay);
  run.Bind(1, entryId);
  if (!run.Step()) return std::nullopt;
  return run.Blob(0);
}

void SqliteStore::ForgetExpiredGames(std::int64_t beforeMs) {
  Lease lease(*this);
  Run(*lease, kForgetGames).Bind(1, beforeMs).Step();
}
