/*
 * Keeps the board's players, issued games, entries and best rows in PostgreSQL through libpq. A
 * public call borrows one connection from a shared pool for its whole length and gives it back
 * even when it throws. Calls that write several tables, or need several reads to agree, run in a
 * transaction that rolls back unless committed. A game is issued first and later spent by one
 * entry, whose score may then raise the player's best on the boards it counts for. MigrateTo must
 * have brought the schema up before those calls can work.
 */
#include "board/postgres_store.h"

#include <libpq-fe.h>

#include <algorithm>
#include <array>
#include <map>
#include <string_view>
#include <utility>

// Every statement the PostgreSQL store runs, and its schema's migrations.
namespace {

// MigrateTo picks a step by its position in the array: the step from version n to n + 1 is element
// n, so the entries must stay in version order without gaps.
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
// on a board of a million), kept by a trigger on bests: a place is the sum
// of the bands above the row's and a count within its own band, never a
// count over every row above it. A best only rises, so a commit takes the
// band rows of each board in rising order and two commits cannot deadlock
// on them.
constexpr std::array<Migration, kSchemaVersion> kMigrations = {{
    {1,
     R"(CREATE TABLE players (
          id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
          key_hash BYTEA NOT NULL UNIQUE,
          name TEXT NOT NULL,
          name_fold TEXT NOT NULL UNIQUE,
          created_ms BIGINT NOT NULL);
        CREATE TABLE games (
          id TEXT PRIMARY KEY,
          player_id BIGINT NOT NULL REFERENCES players(id),
          mode SMALLINT NOT NULL,
          seed BIGINT NOT NULL,
          day INTEGER,
          address TEXT NOT NULL,
          issued_ms BIGINT NOT NULL,
          expires_ms BIGINT NOT NULL,
          used_ms BIGINT);
        CREATE INDEX games_by_player ON games(player_id, issued_ms);
        CREATE INDEX games_by_address ON games(address, issued_ms);
        CREATE INDEX games_unused_by_expiry ON games(expires_ms) WHERE used_ms IS NULL;
        CREATE TABLE entries (
          id TEXT PRIMARY KEY REFERENCES games(id),
          player_id BIGINT NOT NULL REFERENCES players(id),
          mode SMALLINT NOT NULL,
          day INTEGER,
          score INTEGER NOT NULL,
          chain INTEGER NOT NULL,
          frames BIGINT NOT NULL,
          played_ms BIGINT NOT NULL,
          replay BYTEA NOT NULL,
          replay_sha256 BYTEA NOT NULL UNIQUE);
        CREATE TABLE settings (
          name TEXT PRIMARY KEY,
          value BYTEA NOT NULL);)",
     R"(DROP TABLE settings;
        DROP TABLE entries;
        DROP TABLE games;
        DROP TABLE players;)"},
    {2,
     R"(CREATE TABLE bests (
          mode SMALLINT NOT NULL,
          period SMALLINT NOT NULL,
          start INTEGER NOT NULL,
          player_id BIGINT NOT NULL REFERENCES players(id),
          entry_id TEXT NOT NULL REFERENCES entries(id),
          score INTEGER NOT NULL,
          chain INTEGER NOT NULL,
          played_ms BIGINT NOT NULL,
          PRIMARY KEY (mode, period, start, player_id));
        CREATE INDEX bests_board ON bests(mode, period, start, score DESC, played_ms, entry_id);
        INSERT INTO bests (mode, period, start, player_id, entry_id, score, chain, played_ms)
        SELECT mode, period, start, player_id, id, score, chain, played_ms FROM (
          SELECT *, ROW_NUMBER() OVER (PARTITION BY mode, period, start, player_id
                                       ORDER BY score DESC, played_ms, id) AS rank
          FROM (
            SELECT mode, 0 AS period, (played_ms / 86400000)::integer AS start, player_id, id, score, chain,
                   played_ms
              FROM entries WHERE day IS NULL
            UNION ALL
            SELECT mode, 1, (played_ms / 86400000 - (played_ms / 86400000 + 3) % 7)::integer, player_id, id, score,
                   chain, played_ms
              FROM entries WHERE day IS NULL
            UNION ALL
            SELECT mode, 2, 0, player_id, id, score, chain, played_ms FROM entries WHERE day IS NULL
            UNION ALL
            SELECT mode, 0, day, player_id, id, score, chain, played_ms FROM entries WHERE day IS NOT NULL) AS boards
        ) AS ranked
        WHERE rank = 1;)",
     R"(DROP TABLE bests;)"},
    {3,
     R"(CREATE TABLE best_bands (
          mode SMALLINT NOT NULL,
          period SMALLINT NOT NULL,
          start INTEGER NOT NULL,
          band INTEGER NOT NULL,
          tally BIGINT NOT NULL,
          PRIMARY KEY (mode, period, start, band));
        INSERT INTO best_bands (mode, period, start, band, tally)
        SELECT mode, period, start, score >> 12, COUNT(*) FROM bests GROUP BY mode, period, start, score >> 12;
        CREATE FUNCTION bests_band_tally() RETURNS trigger LANGUAGE plpgsql AS $$
        BEGIN
          IF TG_OP = 'UPDATE' AND OLD.score >> 12 = NEW.score >> 12 THEN
            RETURN NULL;
          END IF;
          IF TG_OP IN ('UPDATE', 'DELETE') THEN
            UPDATE best_bands SET tally = tally - 1
            WHERE mode = OLD.mode AND period = OLD.period AND start = OLD.start AND band = OLD.score >> 12;
          END IF;
          IF TG_OP IN ('INSERT', 'UPDATE') THEN
            INSERT INTO best_bands (mode, period, start, band, tally)
            VALUES (NEW.mode, NEW.period, NEW.start, NEW.score >> 12, 1)
            ON CONFLICT (mode, period, start, band) DO UPDATE SET tally = best_bands.tally + 1;
          END IF;
          RETURN NULL;
        END $$;
        CREATE TRIGGER bests_band_tally AFTER INSERT OR DELETE OR UPDATE OF score ON bests
          FOR EACH ROW EXECUTE FUNCTION bests_band_tally();)",
     R"(DROP TRIGGER bests_band_tally ON bests;
        DROP FUNCTION bests_band_tally();
        DROP TABLE best_bands;)"},
}};

// Held while the schema changes, so servers starting together migrate once.
constexpr const char* kLockMigrations = "SELECT pg_advisory_lock(7243611)";
// The lock belongs to the database session and outlives transactions, so the connection that took
// it must release it; a pooled connection would otherwise keep it until it closes.
constexpr const char* kUnlockMigrations = "SELECT pg_advisory_unlock(7243611)";
constexpr const char* kCreateMigrations =
    "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_ms BIGINT NOT NULL)";
// to_regclass gives NULL for a missing table instead of failing, so a fresh database can be asked
// without an error.
constexpr const char* kMigrationsExist = "SELECT to_regclass('schema_migrations') IS NOT NULL";
// An empty table, as after migrating all the way down, counts as version 0.
constexpr const char* kSchemaVersionSql = "SELECT COALESCE(MAX(version), 0) FROM schema_migrations";
constexpr const char* kAddMigration =
    "INSERT INTO schema_migrations (version, applied_ms) "
    "VALUES ($1, (extract(epoch FROM clock_timestamp()) * 1000)::bigint)";
// With rows 1, 2 and 3, removing 3 lets MAX fall back to 2, the version the schema then has.
constexpr const char* kRemoveMigration = "DELETE FROM schema_migrations WHERE version = $1";

// The first secret stored wins; a later insert changes nothing, so servers sharing a database
// share the secret.
constexpr const char* kKeepSecret =
    "INSERT INTO settings (name, value) VALUES ('daily-secret', $1) ON CONFLICT (name) DO NOTHING";
constexpr const char* kReadSecret = "SELECT value FROM settings WHERE name = 'daily-secret'";

// A key not yet in the table locks nothing, so two first games with one new key can both get as
// far as kAddPlayer.
constexpr const char* kPlayerByKey = "SELECT id, name FROM players WHERE key_hash = $1 FOR UPDATE";
// Takes a folded name: the caller must pass it through FoldName first.
constexpr const char* kNameHolder = "SELECT id FROM players WHERE name_fold = $1";
// With no conflict target named, a clash on the key or on the name gives no row rather than an
// error. An error would abort the transaction and leave IssueGame unable to look again.
constexpr const char* kAddPlayer =
    "INSERT INTO players (key_hash, name, name_fold, created_ms) VALUES ($1, $2, $3, $4) "
    "ON CONFLICT DO NOTHING RETURNING id";
constexpr const char* kRenamePlayer = "UPDATE players SET name = $2, name_fold = $3 WHERE id = $1";
constexpr const char* kGamesOfPlayer = "SELECT COUNT(*) FROM games WHERE player_id = $1 AND issued_ms > $2";
constexpr const char* kGamesOfAddress = "SELECT COUNT(*) FROM games WHERE address = $1 AND issued_ms > $2";
// used_ms is left out and so starts as NULL, the mark of a game not yet spent.
constexpr const char* kAddGame =
    "INSERT INTO games (id, player_id, mode, seed, day, address, issued_ms, expires_ms) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8)";
// FindGame reads these columns by position, so their order must match there.
constexpr const char* kFindGame =
    "SELECT player_id, mode, seed, day, issued_ms, expires_ms, used_ms FROM games WHERE id = $1";
// Spent games stay, because their entries refer to them.
constexpr const char* kForgetGames = "DELETE FROM games WHERE used_ms IS NULL AND expires_ms < $1";

constexpr const char* kReplayKnown = "SELECT 1 FROM entries WHERE replay_sha256 = $1";
// Test and claim in one step: the condition on used_ms lets one commit change the row, and a later
// one changes none.
constexpr const char* kUseGame = "UPDATE games SET used_ms = $2 WHERE id = $1 AND used_ms IS NULL";
// Just a repeated replay is skipped quietly; a clash on any other constraint is still an error.
constexpr const char* kAddEntry =
    "INSERT INTO entries (id, player_id, mode, day, score, chain, frames, played_ms, replay, replay_sha256) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10) ON CONFLICT (replay_sha256) DO NOTHING";
// The entry replaces the player's best when it comes before it in the board's order.
constexpr const char* kRaiseBest =
    "INSERT INTO bests (mode, period, start, player_id, entry_id, score, chain, played_ms) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8) "
    "ON CONFLICT (mode, period, start, player_id) DO UPDATE SET "
    "entry_id = excluded.entry_id, score = excluded.score, chain = excluded.chain, played_ms = excluded.played_ms "
    "WHERE excluded.score > bests.score OR (excluded.score = bests.score AND "
    "(excluded.played_ms < bests.played_ms OR (excluded.played_ms = bests.played_ms AND "
    "excluded.entry_id < bests.entry_id)))";
// RowFrom reads these six columns by position, and the other queries for board rows return them in
// the same order. Sorting by entry_id last leaves no two rows of a board tied, so their order is
// fixed.
constexpr const char* kReadBoard =
    "SELECT b.score, b.chain, b.entry_id, b.played_ms, b.player_id, p.name FROM bests b "
    "JOIN players p ON p.id = b.player_id WHERE b.mode = $1 AND b.period = $2 AND b.start = $3 "
    "ORDER BY b.score DESC, b.played_ms, b.entry_id LIMIT $4 OFFSET $5";
constexpr const char* kPlayerBest =
    "SELECT b.score, b.chain, b.entry_id, b.played_ms, b.player_id, p.name FROM bests b "
    "JOIN players p ON p.id = b.player_id WHERE b.mode = $1 AND b.period = $2 AND b.start = $3 AND b.player_id = $4";
// The rows before a row of score $4, time $5 and entry $6: whole bands above
// its band, the rows above it in its band, and its ties that come first.
constexpr const char* kRowsBefore =
    "SELECT (SELECT COALESCE(SUM(tally), 0) FROM best_bands WHERE mode = $1 AND period = $2 AND start = $3 AND "
    "band > $4::integer >> 12) + "
    "(SELECT COUNT(*) FROM bests WHERE mode = $1 AND period = $2 AND start = $3 AND score > $4 AND "
    "score <= ($4::integer | 4095)) + "
    "(SELECT COUNT(*) FROM bests WHERE mode = $1 AND period = $2 AND start = $3 AND score = $4 AND "
    "(played_ms, entry_id) < ($5, $6))";
// The $7 rows just before and just after a row of score $4, time $5 and entry
// $6, each nearest first: its ties on that side, then the scores beyond,
// each an index range from the row outwards.
constexpr const char* kRowsAbove =
    "(SELECT b.score, b.chain, b.entry_id, b.played_ms, b.player_id, p.name FROM bests b "
    "JOIN players p ON p.id = b.player_id WHERE b.mode = $1 AND b.period = $2 AND b.start = $3 AND b.score = $4 AND "
    "(b.played_ms, b.entry_id) < ($5, $6) ORDER BY b.played_ms DESC, b.entry_id DESC LIMIT $7) "
    "UNION ALL (SELECT b.score, b.chain, b.entry_id, b.played_ms, b.player_id, p.name FROM bests b "
    "JOIN players p ON p.id = b.player_id WHERE b.mode = $1 AND b.period = $2 AND b.start = $3 AND b.score > $4 "
    "ORDER BY b.score, b.played_ms DESC, b.entry_id DESC LIMIT $7) "
    "ORDER BY 1, 4 DESC, 3 DESC LIMIT $7";
// Mirror of kRowsAbove. Each half stops at $7 rows, since the outer LIMIT can use no more from
// either. The outer ORDER BY names columns by number: score, then time, then entry. Below a row of
// score 500 and time 20, a 500 at time 30 comes before a 480 at time 5.
constexpr const char* kRowsBelow =
    "(SELECT b.score, b.chain, b.entry_id, b.played_ms, b.player_id, p.name FROM bests b "
    "JOIN players p ON p.id = b.player_id WHERE b.mode = $1 AND b.period = $2 AND b.start = $3 AND b.score = $4 AND "
    "(b.played_ms, b.entry_id) > ($5, $6) ORDER BY b.played_ms, b.entry_id LIMIT $7) "
    "UNION ALL (SELECT b.score, b.chain, b.entry_id, b.played_ms, b.player_id, p.name FROM bests b "
    "JOIN players p ON p.id = b.player_id WHERE b.mode = $1 AND b.period = $2 AND b.start = $3 AND b.score < $4 "
    "ORDER BY b.score DESC, b.played_ms, b.entry_id LIMIT $7) "
    "ORDER BY 1 DESC, 4, 3 LIMIT $7";
// Has no FOR UPDATE, unlike kPlayerByKey, so a mere lookup neither waits for a game being issued
// nor holds one up.
constexpr const char* kPlayerByKeyOnly = "SELECT id FROM players WHERE key_hash = $1";
constexpr const char* kReplay = "SELECT replay FROM entries WHERE id = $1";

// PostgreSQL's SQLSTATE for unique_violation.
constexpr std::string_view kUniqueViolation = "23505";

// Carries the SQLSTATE beside the message, so a caller can tell one failure from another without
// reading text. The state is empty when the failure came with none, as when no result arrived at
// all.
struct PgError : StoreError {
  PgError(const std::string& message, std::string state) : StoreError(message), sqlState(std::move(state)) {}
  std::string sqlState;
};

// Frees a result on every way out, including when Check throws after taking it over.
struct ResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// The values of one statement, each as text, or as bytes for BYTEA columns.
class Params {
 public:
  // Integers travel as decimal text; the server derives each parameter's type from its place in
  // the statement.
  Params& Add(std::int64_t value) { return Text(std::to_string(value)); }
  Params& Add(const std::string& text) { return Text(text); }
  // An absent value is laid as a null pointer, which libpq sends as SQL NULL. The empty string
  // stored for it merely keeps the three vectors the same length.
  Params& Add(std::optional<std::int32_t> value) {
    if (!value) {
      values_.emplace_back();
      nulls_.push_back(true);
      formats_.push_back(0);
      return *this;
    }
    return Text(std::to_string(*value));
  }
  // Format 1 sends the bytes as they are, so they need no escaping and may contain zeros. They are
  // copied, so the span need not outlive this call.
  Params& Add(std::span<const std::uint8_t> bytes) {
    values_.emplace_back(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    nulls_.push_back(false);
    formats_.push_back(1);
    return *this;
  }
  int Count() const { return static_cast<int>(values_.size()); }
  // Pointers into this object: valid while it lives unchanged.
  void Lay(std::vector<const char*>& values, std::vector<int>& lengths) const {
    // libpq heeds the lengths of binary values alone; text values are read up to their terminator.
    for (std::size_t i = 0; i < values_.size(); ++i) {
      values.push_back(nulls_[i] ? nullptr : values_[i].data());
      lengths.push_back(static_cast<int>(values_[i].size()));
    }
  }
  const int* Formats() const { return formats_.data(); }

 private:
  Params& Text(std::string text) {
    values_.push_back(std::move(text));
    nulls_.push_back(false);
    formats_.push_back(0);
    return *this;
  }
  // The three vectors grow together, and element i describes parameter $(i + 1). The order of the
  // Add calls is therefore the statement's numbering.
  std::vector<std::string> values_;
  std::vector<bool> nulls_;
  std::vector<int> formats_;
};

std::span<const std::uint8_t> BytesOf(const KeyHash& hash) { return hash; }
// The tables hold the enumerators' numbers, so renumbering an enumerator would change what stored
// rows mean.
std::int64_t CodeOf(BoardMode mode) { return static_cast<std::uint8_t>(mode); }
std::int64_t CodeOf(Period period) { return static_cast<std::uint8_t>(period); }

}  // namespace

// One libpq session and the statements prepared on it. It starts unconnected, and Restore opens it
// when a lease first takes it. It has no lock of its own: whoever holds the lease is its one user.
struct PostgresStore::Connection {
  PGconn* conn = nullptr;
  // Prepared on this connection, by the address of the SQL text.
  std::map<const char*, std::string> prepared;

  ~Connection() {
    if (conn != nullptr) PQfinish(conn);
  }
  // Makes the connection usable again after it broke; its statements are gone with it.
  void Restore(const std::string& connectionString) {
    // PQstatus asks nothing of the server; it tells what libpq last learned. A dropped connection
    // is thus noticed by the statement that meets it, and the next lease reconnects.
    if (conn != nullptr && PQstatus(conn) == CONNECTION_OK) return;
    // A stale entry would make Run execute a name the new session has never prepared.
    prepared.clear();
    // The connection string is needed just once: PQreset reuses the parameters kept in the PGconn.
    // A failed PGconn is kept as well, so the next lease tries again through PQreset.
    if (conn == nullptr) {
      conn = PQconnectdb(connectionString.c_str());
    } else {
      PQreset(conn);
    }
    if (PQstatus(conn) != CONNECTION_OK) {
      throw StoreError(std::string("cannot connect to PostgreSQL: ") + PQerrorMessage(conn));
    }
    // Notices (a table that already exists, ...) are not errors.
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
  }
  // Takes ownership before anything can throw. A finished command or a set of rows passes. A null
  // result, which libpq gives when it could not send the command or ran out of memory, counts as
  // fatal and takes its message from the connection.
  Result Check(PGresult* raw) {
    Result result(raw);
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
    const char* state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
    throw PgError(std::string("postgresql: ") + (result ? PQresultErrorMessage(result.get()) : PQerrorMessage(conn)),
                  state != nullptr ? state : "");
  }
  // PQexec accepts several statements in one text, which the migrations need; a prepared statement
  // holds just one.
  void Execute(const char* sql) { Check(PQexec(conn, sql)); }
  // Runs a statement, prepared on this connection at its first use. Results
  // come as text, or as bytes with `binaryResult` (for BYTEA columns alone).
  Result Run(const char* sql, const Params& params = Params(), bool binaryResult = false) {
    // The map compares addresses, not SQL, so `sql` must be a constant that outlives the
    // connection, like those above. Text built on the fly could reuse a freed address and run
    // another statement.
    auto found = prepared.find(sql);
    if (found == prepared.end()) {
      // Names run s0, s1 and so on. They stay unique because entries leave the map all together,
      // when the session is replaced. A prepared statement survives a rollback, so the map stays
      // right even if the surrounding transaction is undone.
      std::string name = "s" + std::to_string(prepared.size());
      Check(PQprepare(conn, name.c_str(), sql, 0, nullptr));
      found = prepared.emplace(sql, std::move(name)).first;
    }
    std::vector<const char*> values;
    std::vector<int> lengths;
    params.Lay(values, lengths);
    return Check(PQexecPrepared(conn, found->second.c_str(), params.Count(), values.data(), lengths.data(),
                                params.Formats(), binaryResult ? 1 : 0));
  }
};

namespace {

using Connection = PostgresStore::Connection;

// Rolls back on each way out that did not reach Commit, be it an exception or an early return such
// as NameTaken. Callers declare it after their Lease, so it is destroyed first and the connection
// goes back to the pool outside a transaction.
class Transaction {
 public:
  explicit Transaction(Connection& connection, const char* begin = "BEGIN") : connection_(connection) {
    connection_.Execute(begin);
  }
  ~Transaction() {
    // Bypasses Execute because a throw from a destructor would end the program. On a broken
    // connection this fails quietly, and the server drops the transaction by itself.
    if (!done_) PQclear(PQexec(connection_.conn, "ROLLBACK"));
  }
  void Commit() {
    connection_.Execute("COMMIT");
    // Reached after COMMIT succeeded; if it throws, the destructor still sends ROLLBACK.
    done_ = true;
  }

 private:
  Connection& connection_;
  bool done_ = false;
};

// Needs a text result that is not NULL: libpq gives an empty string for NULL, on which stoll
// throws. Nullable columns are therefore asked with IsNull first.
std::int64_t Int(const Result& result, int row, int column) { return std::stoll(PQgetvalue(result.get(), row, column)); }
bool IsNull(const Result& result, int row, int column) { return PQgetisnull(result.get(), row, column) != 0; }
std::string Text(const Result& result, int row, int column) {
  return std::string(PQgetvalue(result.get(), row, column),
                     static_cast<std::size_t>(PQgetlength(result.get(), row, column)));
}
// Fits results requested as binary; in text format a BYTEA would arrive as an escaped string. The
// length comes from libpq because the bytes may contain zeros.
std::vector<std::uint8_t> Bytes(const Result& result, int row, int column) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(PQgetvalue(result.get(), row, column));
  return std::vector<std::uint8_t>(data, data + PQgetlength(result.get(), row, column));
}
// The count comes as text. An INSERT skipped by ON CONFLICT counts as zero rows.
bool ChangedNothing(const Result& result) { return std::string_view(PQcmdTuples(result.get())) == "0"; }

// Leaves the place alone, since the queries do not return it; ReadBoard and PlacedRow fill it in.
BoardRow RowFrom(const Result& result, int row) {
  BoardRow out;
  out.score = static_cast<std::int32_t>(Int(result, row, 0));
  out.chain = static_cast<std::int32_t>(Int(result, row, 1));
  out.entryId = Text(result, row, 2);
  out.playedMs = Int(result, row, 3);
  out.playerId = Int(result, row, 4);
  out.name = Text(result, row, 5);
  return out;
}

int Version(Connection& c) {
  // The boolean arrives as 't' or 'f'. The temporary result lives to the end of the condition,
  // long enough for the character to be read.
  if (PQgetvalue(c.Run(kMigrationsExist).get(), 0, 0)[0] != 't') return 0;
  return static_cast<int>(Int(c.Run(kSchemaVersionSql), 0, 0));
}

}  // namespace

// Lends one connection to one call. A thread must not take a second lease while it holds one: with
// a pool of one connection it would wait for itself forever.
class PostgresStore::Lease {
 public:
  explicit Lease(PostgresStore& store) : store_(store) {
    std::unique_lock lock(store_.mutex_);
    // Waits without a time limit while all connections are lent out. The condition is checked
    // again after each wake-up, since another thread may have taken the returned connection first.
    store_.released_.wait(lock, [&] { return !store_.idle_.empty(); });
    // The connection returned last goes out first, so under light load the same one, its
    // statements already prepared, serves call after call.
    connection_ = store_.idle_.back();
    store_.idle_.pop_back();
    // Reconnecting can take long and must not hold up the other threads. The connection is already
    // off the idle list, so nobody else can reach it.
    lock.unlock();
    try {
      connection_->Restore(store_.connectionString_);
    } catch (...) {
      // A destructor does not run when its constructor throws. Without this, each failed reconnect
      // would take one connection out of the pool for good.
      GiveBack();
      throw;
    }
  }
  ~Lease() { GiveBack(); }
  Connection& operator*() const { return *connection_; }

 private:
  void GiveBack() {
    if (connection_ == nullptr) return;
    {
      std::lock_guard lock(store_.mutex_);
      store_.idle_.push_back(connection_);
    }
    connection_ = nullptr;
    // One returned connection can serve one waiter. The mutex is already free, so the woken thread
    // need not block on it.
    store_.released_.notify_one();
  }
  PostgresStore& store_;
  Connection* connection_ = nullptr;
};

PostgresStore::PostgresStore(const std::string& connectionString, int connections)
    : connectionString_(connectionString) {
  // A count of 0 or below still makes one connection, since a lease on an empty pool would never
  // end.
  for (int i = 0; i < std::max(connections, 1); ++i) {
    connections_.push_back(std::make_unique<Connection>());
    // connections_ owns the objects for the store's life, while idle_ points at those not lent
    // out. Each is its own allocation, so the pointers stay valid as connections_ grows.
    idle_.push_back(connections_.back().get());
  }
  Lease lease(*this);  // the first connection, so a wrong address fails at start
}

// Defined here because deleting the connections needs the complete Connection type, which this
// source file defines.
PostgresStore::~PostgresStore() = default;

int PostgresStore::SchemaVersion() {
  Lease lease(*this);
  return Version(*lease);
}

// Moves the schema one version at a time, each step and its record in one transaction. A failure
// leaves the database at the last whole version, from which a later call goes on. Going down drops
// tables together with their rows.
void PostgresStore::MigrateTo(int version) {
  if (version < 0 || version > kSchemaVersion) throw StoreError("no schema version " + std::to_string(version));
  // One lease spans the whole migration, because the advisory lock belongs to this connection's
  // session.
  Lease lease(*this);
  Connection& c = *lease;
  c.Execute(kLockMigrations);
  try {
    c.Execute(kCreateMigrations);
    // Read after the lock is held, so a server that had to wait sees the steps the first one made
    // and does not repeat them.
    int current = Version(c);
    // Stops a move down as well: there is no down step here for a version this program does not
    // know.
    if (current > kSchemaVersion) {
      throw StoreError("the database's schema is version " + std::to_string(current) +
                       ", newer than this server's " + std::to_string(kSchemaVersion));
    }
    // From 1 to 3 this runs elements 1 and 2 and records versions 2 and 3.
    for (; current < version; ++current) {
      Transaction transaction(c);
      c.Execute(kMigrations[static_cast<std::size_t>(current)].up);
      c.Run(kAddMigration, Params().Add(std::int64_t{current + 1}));
      transaction.Commit();
    }
    // From 3 to 1 this runs the down texts of elements 2 and 1 and removes records 3 and 2. After
    // a move up, current equals version and nothing happens here.
    for (; current > version; --current) {
      Transaction transaction(c);
      c.Execute(kMigrations[static_cast<std::size_t>(current - 1)].down);
      c.Run(kRemoveMigration, Params().Add(std::int64_t{current}));
      transaction.Commit();
    }
  } catch (...) {
    // Sent without Check, so a failed unlock cannot replace the exception being passed on. The
    // step's transaction has already rolled back during unwinding; inside an aborted one the
    // server would refuse the unlock.
    PQclear(PQexec(c.conn, kUnlockMigrations));
    throw;
  }
  c.Execute(kUnlockMigrations);
}

// Returns the secret that is kept, which need not be the candidate. No transaction is needed: the
// insert never replaces a stored secret, so the read finds the first one kept.
std::vector<std::uint8_t> PostgresStore::DailySecret(std::span<const std::uint8_t> candidate) {
  Lease lease(*this);
  Connection& c = *lease;
  c.Run(kKeepSecret, Params().Add(candidate));
  const Result read = c.Run(kReadSecret, Params(), true);
  if (PQntuples(read.get()) != 1) throw StoreError("the daily secret was not kept");
  return Bytes(read, 0, 0);
}

// Unlike DailySecret it stores nothing, and gives nullopt when no secret is kept yet.
std::optional<std::vector<std::uint8_t>> PostgresStore::KeptDailySecret() {
  Lease lease(*this);
  const Result found = (*lease).Run(kReadSecret, Params(), true);
  if (PQntuples(found.get()) != 1) return std::nullopt;
  return Bytes(found, 0, 0);
}

// Finds or creates the player, applies a changed name, checks both limits and stores the game in
// one transaction. A refusal, even by the last limit, therefore undoes a new player or a new name
// too.
IssueOutcome PostgresStore::IssueGame(const NewGame& game, const IssueLimits& limits) {
  Lease lease(*this);
  Connection& c = *lease;
  Transaction transaction(c);
  const std::string fold = FoldName(game.name);
  std::optional<std::int64_t> playerId;
  std::string name;
  // The player's row stays locked to the end, so one player's games are issued one at a time.
  auto findPlayer = [&] {
    const Result player = c.Run(kPlayerByKey, Params().Add(BytesOf(game.playerKey)));
    if (PQntuples(player.get()) == 1) {
      playerId = Int(player, 0, 0);
      name = Text(player, 0, 1);
    }
  };
  findPlayer();
  const Result holder = c.Run(kNameHolder, Params().Add(fold));
  // An empty playerId differs from every id, so a new key is refused a name that anyone holds. A
  // player's own name in other capitals passes, because the holder is that player.
  if (PQntuples(holder.get()) == 1 && Int(holder, 0, 0) != playerId) return IssueOutcome::NameTaken;
  if (!playerId) {
    const Result added =
        c.Run(kAddPlayer, Params().Add(BytesOf(game.playerKey)).Add(game.name).Add(fold).Add(game.issuedMs));
    if (PQntuples(added.get()) == 1) {
      playerId = Int(added, 0, 0);
      name = game.name;
    } else {
      // Meanwhile another server added this key (it is renamed below when
      // its name differs), or another key took the name.
      findPlayer();
      // The key is still absent, so the conflict was over the name.
      if (!playerId) return IssueOutcome::NameTaken;
    }
  }
  // Compared exactly, not by fold, so a change from "Ann" to "ANN" is stored although both fold to
  // "ann".
  if (name != game.name) {
    try {
      c.Run(kRenamePlayer, Params().Add(*playerId).Add(game.name).Add(fold));
    } catch (const PgError& error) {
      // The look at the name's holder locked nothing, so another player may have taken the name
      // since; the unique index decides. The failed update has aborted the transaction, and
      // returning rolls it back.
      if (error.sqlState == kUniqueViolation) return IssueOutcome::NameTaken;
      throw;
    }
  }
  // With a window of 60000 and a game issued at 100000, since is 40000: a game from 40000 no
  // longer counts, one from 40001 does.
  const std::int64_t since = game.issuedMs - limits.windowMs;
  // The new game is not yet among those counted, so a limit of 5 admits the fifth and refuses the
  // sixth.
  if (Int(c.Run(kGamesOfPlayer, Params().Add(*playerId).Add(since)), 0, 0) >= limits.perPlayer) {
    return IssueOutcome::PlayerTooManyGames;
  }
  if (Int(c.Run(kGamesOfAddress, Params().Add(game.address).Add(since)), 0, 0) >= limits.perAddress) {
    return IssueOutcome::AddressTooManyGames;
  }
  // BIGINT is signed, so seeds from 2^63 up are stored as negative numbers: 2^64 - 1 becomes -1.
  // The cast in FindGame restores them.
  c.Run(kAddGame, Params()
                      .Add(game.id)
                      .Add(*playerId)
                      .Add(CodeOf(game.mode))
                      .Add(static_cast<std::int64_t>(game.seed))
                      .Add(game.day)
                      .Add(game.address)
                      .Add(game.issuedMs)
                      .Add(game.expiresMs));
  transaction.Commit();
  return IssueOutcome::Issued;
}

// Returns spent and expired games too; judging usedMs and expiresMs is left to the caller.
std::optional<GameRecord> PostgresStore::FindGame(const std::string& id) {
  Lease lease(*this);
  const Result found = (*lease).Run(kFindGame, Params().Add(id));
  if (PQntuples(found.get()) != 1) return std::nullopt;
  const std::optional<BoardMode> mode = BoardModeOfCode(Int(found, 0, 1));
  // An unknown code means bad stored data, so it throws instead of passing for a game that does
  // not exist.
  if (!mode) throw StoreError("game " + id + " has no mode");
  GameRecord game;
  game.id = id;
  game.playerId = Int(found, 0, 0);
  game.mode = *mode;
  game.seed = static_cast<std::uint64_t>(Int(found, 0, 2));
  if (!IsNull(found, 0, 3)) game.day = static_cast<std::int32_t>(Int(found, 0, 3));
  game.issuedMs = Int(found, 0, 4);
  game.expiresMs = Int(found, 0, 5);
  if (!IsNull(found, 0, 6)) game.usedMs = Int(found, 0, 6);
  return game;
}

// A look without a lock, so the answer can be out of date by the time an entry is committed; the
// unique hash settles it in CommitEntry.
bool PostgresStore::ReplayKnown(const Digest& replaySha256) {
  Lease lease(*this);
  return PQntuples((*lease).Run(kReplayKnown, Params().Add(std::span<const std::uint8_t>(replaySha256))).get()) > 0;
}

// The order matters: the game is claimed first, and the entry must exist before bests can refer to
// it.
CommitOutcome PostgresStore::CommitEntry(const NewEntry& entry) {
  Lease lease(*this);
  Connection& c = *lease;
  Transaction transaction(c);
  // A second server committing the same game waits here for the first's row lock, then finds it used.
  if (ChangedNothing(c.Run(kUseGame, Params().Add(entry.gameId).Add(entry.playedMs)))) {
    // An id that is not in games changes no row either and ends here too.
    return CommitOutcome::TokenUsed;
  }
  const Result added = c.Run(kAddEntry, Params()
                                            .Add(entry.gameId)
                                            .Add(entry.playerId)
                                            .Add(CodeOf(entry.mode))
                                            .Add(entry.day)
                                            .Add(std::int64_t{entry.score})
                                            .Add(std::int64_t{entry.chain})
                                            .Add(std::int64_t{entry.frames})
                                            .Add(entry.playedMs)
                                            .Add(entry.replay)
                                            .Add(std::span<const std::uint8_t>(entry.replaySha256)));
  // Returning rolls back the claim as well, so the game stays unspent.
  if (ChangedNothing(added)) return CommitOutcome::AlreadySubmitted;
  // A better best is left as it stands: against 900 at time 50, a 900 at time 60 changes nothing,
  // while 901 replaces it. When a best rises from 4000 to 9000, the trigger moves one tally from
  // band 0 to band 2 in this same transaction.
  for (const BoardKey& board : BoardsOf(entry.mode, entry.day, entry.playedMs)) {
    c.Run(kRaiseBest, Params()
                          .Add(CodeOf(board.mode))
                          .Add(CodeOf(board.period))
                          .Add(std::int64_t{board.start})
                          .Add(entry.playerId)
                          .Add(entry.gameId)
                          .Add(std::int64_t{entry.score})
                          .Add(std::int64_t{entry.chain})
                          .Add(entry.playedMs));
  }
  transaction.Commit();
  return CommitOutcome::Committed;
}

// The offset counts from zero: 10 rows from offset 20 get places 21 to 30. An offset past the end
// gives an empty list.
std::vector<BoardRow> PostgresStore::ReadBoard(const BoardKey& board, std::int64_t offset, int limit) {
  Lease lease(*this);
  const Result found = (*lease).Run(kReadBoard, Params()
                                                    .Add(CodeOf(board.mode))
                                                    .Add(CodeOf(board.period))
                                                    .Add(std::int64_t{board.start})
                                                    .Add(std::int64_t{limit})
                                                    .Add(offset));
  std::vector<BoardRow> rows;
  for (int i = 0; i < PQntuples(found.get()); ++i) {
    rows.push_back(RowFrom(found, i));
    rows.back().place = offset + i + 1;
  }
  return rows;
}

namespace {

// The player's row with its place, inside the caller's transaction.
std::optional<BoardRow> PlacedRow(Connection& c, const BoardKey& board, std::int64_t playerId) {
  const Result best = c.Run(kPlayerBest, Params()
                                             .Add(CodeOf(board.mode))
                                             .Add(CodeOf(board.period))
                                             .Add(std::int64_t{board.start})
                                             .Add(playerId));
  // No best on this board means no place either.
  if (PQntuples(best.get()) != 1) return std::nullopt;
  BoardRow row = RowFrom(best, 0);
  // For a score of 5000, in band 1, this adds up the tallies of bands 2 and above, the rows
  // scoring 5001 to 8191, and the rows at 5000 that are earlier or, at the same time, have a
  // smaller entry id.
  const Result before = c.Run(kRowsBefore, Params()
                                               .Add(CodeOf(board.mode))
                                               .Add(CodeOf(board.period))
                                               .Add(std::int64_t{board.start})
                                               .Add(std::int64_t{row.score})
                                               .Add(row.playedMs)
                                               .Add(row.entryId));
  row.place = Int(before, 0, 0) + 1;
  return row;
}

// Up to `count` rows next to `row` on one side (kRowsAbove or kRowsBelow), nearest first.
std::vector<BoardRow> Beside(Connection& c, const char* sql, const BoardKey& board, const BoardRow& row, int count) {
  const Result found = c.Run(sql, Params()
                                      .Add(CodeOf(board.mode))
                                      .Add(CodeOf(board.period))
                                      .Add(std::int64_t{board.start})
                                      .Add(std::int64_t{row.score})
                                      .Add(row.playedMs)
                                      .Add(row.entryId)
                                      .Add(std::int64_t{count}));
  // For kRowsAbove, nearest first means rising scores, the reverse of the board's order. The rows
  // carry no place yet.
  std::vector<BoardRow> rows;
  for (int i = 0; i < PQntuples(found.get()); ++i) rows.push_back(RowFrom(found, i));
  return rows;
}

// One snapshot for every read of a call, so a count sees the board its row came from.
constexpr const char* kReadSnapshot = "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY";

}  // namespace

std::optional<BoardRow> PostgresStore::PlayerRow(const BoardKey& board, std::int64_t playerId) {
  Lease lease(*this);
  Connection& c = *lease;
  Transaction transaction(c, kReadSnapshot);
  std::optional<BoardRow> row = PlacedRow(c, board, playerId);
  transaction.Commit();
  return row;
}

// Either side may come up short: at place 2 with `places` 5, one row comes from above and up to
// five from below.
std::optional<BoardAround> PostgresStore::Around(const BoardKey& board, std::int64_t playerId, int places) {
  Lease lease(*this);
  Connection& c = *lease;
  Transaction transaction(c, kReadSnapshot);
  const std::optional<BoardRow> row = PlacedRow(c, board, playerId);
  // The rollback this causes loses nothing, since the transaction only reads.
  if (!row) return std::nullopt;
  BoardAround around =
      PlaceAround(*row, Beside(c, kRowsAbove, board, *row, places), Beside(c, kRowsBelow, board, *row, places));
  transaction.Commit();
  return around;
}

std::optional<std::int64_t> PostgresStore::PlayerWithKey(const KeyHash& key) {
  Lease lease(*this);
  const Result found = (*lease).Run(kPlayerByKeyOnly, Params().Add(BytesOf(key)));
  if (PQntuples(found.get()) != 1) return std::nullopt;
  return Int(found, 0, 0);
}

// Folds the name first, so "ANN" finds the player stored as "Ann".
std::optional<std::int64_t> PostgresStore::PlayerNamed(const std::string& name) {
  Lease lease(*this);
  const Result found = (*lease).Run(kNameHolder, Params().Add(FoldName(name)));
  if (PQntuples(found.get()) != 1) return std::nullopt;
  return Int(found, 0, 0);
}

// Asks for a binary result, so the bytes come back as stored; an unknown entry gives nullopt.
std::optional<std::vector<std::uint8_t>> PostgresStore::Replay(const std::string& entryId) {
  Lease lease(*this);
  const Result found = (*lease).Run(kReplay, Params().Add(entryId), true);
  if (PQntuples(found.get()) != 1) return std::nullopt;
  return Bytes(found, 0, 0);
}

// The bound is strict: with beforeMs 5000, a game expiring at 5000 stays. Deleted games no longer
// count towards the limits in IssueGame, so beforeMs also decides how long an unused game weighs
// on them.
void PostgresStore::ForgetExpiredGames(std::int64_t beforeMs) {
  Lease lease(*this);
  (*lease).Run(kForgetGames, Params().Add(beforeMs));
}
