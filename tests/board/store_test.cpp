// The two stores, SQLite and a real PostgreSQL 15 started by the test, held to
// one contract (board/board_store.h): migrations both ways, names and limits,
// single-use tokens, duplicate bytes, the boards' order and places, values
// that must come back exactly, and two servers sharing one database.

#include "board/board_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "board/crypto.h"
#include "board/postgres_store.h"
#include "board/sqlite_store.h"
#include "support/board_world.h"
#include "support/test_postgres.h"

namespace {

using board_test::KeyOf;
using board_test::kNowMs;
using board_test::TempFolder;

// The suite's parameter: each StoreTest below runs once for each value.
enum class Backend { Sqlite, Postgres };

// SetUp gives each test an empty database of its own and a store opened on it but not migrated, so
// a test must call MigrateTo before it uses any table.
class StoreTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == Backend::Postgres) {
      // The skip returns from SetUp with `store` still null; GoogleTest then leaves the test body
      // out, so nothing dereferences it.
      if (!TestPostgres::Available()) GTEST_SKIP() << "PostgreSQL 15 is not installed (postgresql-15)";
      postgres_ = std::make_unique<TestPostgres>();
      database_ = postgres_->NewDatabase();
    } else {
      // The file lies in the fixture's temporary folder, and a second Open with the same path
      // reaches the same data.
      database_ = (folder_.Path() / "board.sqlite").string();
    }
    store = Open();
  }
  // Another server's store on the same database.
  std::unique_ptr<BoardStore> Open() {
    if (GetParam() == Backend::Postgres) return std::make_unique<PostgresStore>(database_, 3);
    return std::make_unique<SqliteStore>(database_, 3);
  }

  // Members are destroyed in reverse order, so `store` closes its database before the PostgreSQL
  // server and the folder go away. Keep `store` last.
  TempFolder folder_;
  std::unique_ptr<TestPostgres> postgres_;
  std::string database_;
  std::unique_ptr<BoardStore> store;
};

// The key, name and seed follow from the player number alone, so two calls with the same number
// and different ids are two games of one player. The game expires one hour after its issue.
NewGame GameOf(const std::string& id, int player, BoardMode mode = BoardMode::Normal, std::int64_t issuedMs = kNowMs,
               const std::string& address = "192.0.2.1") {
  NewGame game;
  game.id = id;
  game.playerKey = HashPlayerKey(KeyOf(player));
  game.name = "P" + std::to_string(player);
  game.mode = mode;
  // The top bit is set, so the seed is larger than a signed 64-bit integer can hold and a store
  // must carry it through its own integer type without loss.
  game.seed = 0xF000'0000'0000'0001ull + static_cast<std::uint64_t>(player);
  // Only a daily mode carries a day; for the others the field stays as NewGame leaves it.
  if (RowOf(mode).daily) game.day = DayOfMs(issuedMs);
  game.address = address;
  game.issuedMs = issuedMs;
  game.expiresMs = issuedMs + kHourMs;
  return game;
}

// A game issued a second before `playedMs` and submitted then with `score`; its id.
std::string Enter(BoardStore& store, int player, std::int32_t score, std::int64_t playedMs,
                  BoardMode mode = BoardMode::Normal) {
  // A new id for each call lets one player enter as many games as a test needs.
  const std::string id = RandomId();
  EXPECT_EQ(store.IssueGame(GameOf(id, player, mode, playedMs - 1000), {}), IssueOutcome::Issued);
  // The store assigns the player id when it issues the game, so it has to be read back before the
  // entry can name its player.
  const std::optional<GameRecord> game = store.FindGame(id);
  // Only the score's low byte varies, so games with equal scores have equal replay bytes: 500
  // gives 244 for players 1 and 3 alike.
  const std::vector<std::uint8_t> replay = {'Z', 'R', 'P', 'L', 0, static_cast<std::uint8_t>(score), 0, 255};
  NewEntry entry;
  entry.gameId = id;
  entry.playerId = game->playerId;
  entry.mode = mode;
  entry.day = game->day;
  entry.score = score;
  entry.chain = score % 7;
  entry.frames = 6000;
  entry.playedMs = playedMs;
  entry.replay = replay;
  // The digest is taken from the id, not from the replay, so that games with equal bytes are not
  // refused as already submitted.
  entry.replaySha256 = Sha256(id);
  EXPECT_EQ(store.CommitEntry(entry), CommitOutcome::Committed);
  return id;
}

// The part of a board row that a test can write as a literal: entry ids are random and differ from
// run to run. The defaulted comparison lets whole boards be compared as vectors.
struct Listed {
  std::int64_t place;
  std::string name;
  std::int32_t score;
  bool operator==(const Listed&) const = default;
};
// GoogleTest uses this operator to print the rows of a failed comparison.
std::ostream& operator<<(std::ostream& out, const Listed& row) {
  return out << row.place << " " << row.name << " " << row.score;
}
std::vector<Listed> Rows(BoardStore& store, const BoardKey& board, std::int64_t offset = 0, int limit = 100) {
  std::vector<Listed> rows;
  for (const BoardRow& row : store.ReadBoard(board, offset, limit)) rows.push_back({row.place, row.name, row.score});
  return rows;
}

// Boards are read after the entries are made, then again after the bests were dropped and rebuilt;
// the two readings must agree row by row.
TEST_P(StoreTest, MigrationsGoDownAndUpAndTheBestsAreRebuiltFromTheEntries) {
  EXPECT_EQ(store->SchemaVersion(), 0);
  store->MigrateTo(kSchemaVersion);
  EXPECT_EQ(store->SchemaVersion(), kSchemaVersion);
  // 1'800'000'000'000 ms is a Friday at 08:00 UTC, so taking off four days and eight hours gives
  // Monday at midnight. An offset of one day stays in that week and one of eight days falls in the
  // next.
  const std::int64_t monday = 1'800'000'000'000 - 4 * kDayMs - 8 * kHourMs;
  std::vector<std::string> ids;
  // Ties on score and on time too, so the rebuild must break them as the upserts did.
  const std::tuple<int, std::int32_t, std::int64_t, BoardMode> games[] = {
      {1, 500, monday + 1000, BoardMode::Normal},  {2, 700, monday + 1000, BoardMode::Normal},
      {1, 900, monday + kDayMs, BoardMode::Normal}, {3, 500, monday + 1000, BoardMode::Normal},
      {3, 500, monday + 500, BoardMode::Normal},   {2, 100, monday + 8 * kDayMs, BoardMode::Normal},
      {4, 60, monday + 1000, BoardMode::Hard},     {5, 30, monday + 2000, BoardMode::Daily},
      {6, 40, monday + 2000, BoardMode::Daily},    {5, 20, monday + kDayMs, BoardMode::Daily},
  };
  for (const auto& [player, score, at, mode] : games) ids.push_back(Enter(*store, player, score, at, mode));
  const std::int32_t day = DayOfMs(monday);
  // A week's board is keyed by its Monday: player 2's game at monday + 8 days belongs to the board
  // of day + 7. The boards over all time use day 0.
  const BoardKey boards[] = {
      {BoardMode::Normal, Period::All, 0},         {BoardMode::Normal, Period::Week, day},
      {BoardMode::Normal, Period::Week, day + 7},  {BoardMode::Normal, Period::Day, day},
      {BoardMode::Normal, Period::Day, day + 1},   {BoardMode::Hard, Period::All, 0},
      {BoardMode::Daily, Period::Day, day},        {BoardMode::Daily, Period::Day, day + 1},
  };
  std::vector<std::vector<Listed>> before;
  for (const BoardKey& board : boards) before.push_back(Rows(*store, board));
  // One row for each player, with the best score: player 1's 900 hides the 500, and player 2's 700
  // hides the later 100.
  ASSERT_EQ(before[0], (std::vector<Listed>{{1, "P1", 900}, {2, "P2", 700}, {3, "P3", 500}}));
  // Player 5's 20 of the next day is not here; it belongs to boards[7].
  ASSERT_EQ(before[6], (std::vector<Listed>{{1, "P6", 40}, {2, "P5", 30}}));

  // Version 1 still holds the entries but not the bests, so the way up has to work them out from
  // the entries.
  store->MigrateTo(1);
  EXPECT_EQ(store->SchemaVersion(), 1);
  EXPECT_THROW(store->ReadBoard(boards[0], 0, 10), StoreError) << "the bests are gone";
  EXPECT_TRUE(store->Replay(ids[0]).has_value()) << "the entries stay";
  store->MigrateTo(kSchemaVersion);
  for (std::size_t i = 0; i < std::size(boards); ++i) EXPECT_EQ(Rows(*store, boards[i]), before[i]) << "board " << i;

  // Version 0 drops the entries too, so after the next way up there is nothing to rebuild and the
  // board starts empty.
  store->MigrateTo(0);
  EXPECT_EQ(store->SchemaVersion(), 0);
  EXPECT_THROW(store->FindGame(ids[0]), StoreError) << "every table is gone";
  store->MigrateTo(kSchemaVersion);
  EXPECT_TRUE(Rows(*store, boards[0]).empty());
  Enter(*store, 1, 5, monday);
  EXPECT_EQ(Rows(*store, boards[0]), (std::vector<Listed>{{1, "P1", 5}}));
  // A version beyond the newest known one is refused with an error.
  EXPECT_THROW(store->MigrateTo(kSchemaVersion + 1), StoreError);
}

// Two stores on one empty database migrate from two threads, with no order set between them. Both
// calls must return without an error, whichever comes first.
TEST_P(StoreTest, ServersStartingTogetherMigrateOnce) {
  std::unique_ptr<BoardStore> other = Open();
  std::atomic<int> failures = 0;
  std::thread first([&] {
    // The error is caught inside the thread, because an exception that leaves a thread function
    // ends the whole process.
    try {
      store->MigrateTo(kSchemaVersion);
    } catch (const StoreError&) {
      ++failures;
    }
  });
  std::thread second([&] {
    try {
      other->MigrateTo(kSchemaVersion);
    } catch (const StoreError&) {
      ++failures;
    }
  });
  // Both threads must be done before the counter and the versions are read, and a std::thread must
  // be joined before it is destroyed.
  first.join();
  second.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(store->SchemaVersion(), kSchemaVersion);
  EXPECT_EQ(other->SchemaVersion(), kSchemaVersion);
}

TEST_P(StoreTest, ValuesComeBackExactly) {
  store->MigrateTo(kSchemaVersion);
  NewGame game = GameOf(RandomId(), 1, BoardMode::Daily);
  // All 64 bits are set; read as a signed number this would be -1.
  game.seed = 0xFFFF'FFFF'FFFF'FFFFull;
  ASSERT_EQ(store->IssueGame(game, {}), IssueOutcome::Issued);
  const std::optional<GameRecord> found = store->FindGame(game.id);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->seed, game.seed);
  EXPECT_EQ(found->day, game.day);
  EXPECT_EQ(found->mode, BoardMode::Daily);
  EXPECT_EQ(found->issuedMs, game.issuedMs);
  EXPECT_EQ(found->expiresMs, game.expiresMs);
  EXPECT_FALSE(found->usedMs.has_value());
  // An unknown id gives an empty result, not an error.
  EXPECT_FALSE(store->FindGame(RandomId()).has_value());

  std::vector<std::uint8_t> replay(5000);
  // The byte is i * 7 modulo 256, which is zero at i = 0, 256, 512 and so on, so bytes handled as
  // a C string would be cut short.
  for (std::size_t i = 0; i < replay.size(); ++i) replay[i] = static_cast<std::uint8_t>(i * 7);  // zeros among them
  NewEntry entry;
  entry.gameId = game.id;
  entry.playerId = found->playerId;
  entry.mode = BoardMode::Daily;
  entry.day = found->day;
  // Score and chain lie close to the two ends of a signed 32-bit integer. The frame count of
  // 4'000'000'000 fits only an unsigned one, so it needs a wider signed column.
  entry.score = -2'000'000'000;
  entry.chain = 2'000'000'000;
  entry.frames = 4'000'000'000u;
  entry.playedMs = kNowMs + 1;
  entry.replay = replay;
  entry.replaySha256 = Sha256(replay);
  ASSERT_EQ(store->CommitEntry(entry), CommitOutcome::Committed);
  EXPECT_EQ(store->Replay(game.id), replay);
  // The game's time of use is the entry's playedMs, set by the commit.
  EXPECT_EQ(store->FindGame(game.id)->usedMs, kNowMs + 1);
  EXPECT_TRUE(store->ReplayKnown(entry.replaySha256));
  EXPECT_FALSE(store->ReplayKnown(Sha256(std::string("other"))));
  const std::optional<BoardRow> row = store->PlayerRow({BoardMode::Daily, Period::Day, *found->day}, found->playerId);
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->score, -2'000'000'000);
  EXPECT_EQ(row->chain, 2'000'000'000);
  EXPECT_EQ(row->place, 1);
}

TEST_P(StoreTest, ANameIsHeldByOneKeyAndTheLimitsCountTheWindow) {
  store->MigrateTo(kSchemaVersion);
  // Three games for a player and five for an address within ten minutes.
  const IssueLimits limits{3, 5, 10 * kMinuteMs};
  // Each call takes a new game id, so an outcome depends only on the player, name, time and
  // address.
  auto issue = [&](int player, const std::string& name, std::int64_t at, const std::string& address = "192.0.2.1") {
    NewGame game = GameOf(RandomId(), player, BoardMode::Normal, at, address);
    game.name = name;
    return store->IssueGame(game, limits);
  };
  struct Step {
    const char* what;
    int player;
    const char* name;
    std::int64_t at;
    const char* address;
    IssueOutcome outcome;
  };
  // Exactly one window after the first step. The game issued at kNowMs no longer counts then,
  // while those at +1 and +2 ms do, so player 1 is at two of three and may play again.
  const std::int64_t later = kNowMs + 10 * kMinuteMs;
  const Step steps[] = {
      {"a new player", 1, "Ann", kNowMs, "192.0.2.1", IssueOutcome::Issued},
      {"another key, the name in capitals", 2, "ANN", kNowMs, "192.0.2.2", IssueOutcome::NameTaken},
      {"the owner, in capitals", 1, "ANN", kNowMs + 1, "192.0.2.1", IssueOutcome::Issued},
      {"the owner renamed", 1, "Anna", kNowMs + 2, "192.0.2.1", IssueOutcome::Issued},
      {"the owner's fourth game in the window", 1, "Bee", kNowMs + 3, "192.0.2.1", IssueOutcome::PlayerTooManyGames},
      {"the refused rename kept nothing", 3, "Bee", kNowMs + 3, "192.0.2.3", IssueOutcome::Issued},
      {"the old name is free", 2, "ann", kNowMs + 3, "192.0.2.2", IssueOutcome::Issued},
      {"the new name is held", 4, "ANNA", kNowMs + 3, "192.0.2.2", IssueOutcome::NameTaken},
      {"the owner's first game left the window", 1, "Anna", later, "192.0.2.1", IssueOutcome::Issued},
      {"one address, a second game", 4, "Dee", kNowMs + 4, "192.0.2.2", IssueOutcome::Issued},
      {"one address, a third", 5, "Eve", kNowMs + 4, "192.0.2.2", IssueOutcome::Issued},
      {"one address, a fourth", 6, "Fay", kNowMs + 4, "192.0.2.2", IssueOutcome::Issued},
      {"one address, a fifth", 7, "Gus", kNowMs + 4, "192.0.2.2", IssueOutcome::Issued},
      {"one address, a sixth", 8, "Hal", kNowMs + 4, "192.0.2.2", IssueOutcome::AddressTooManyGames},
      {"from another address", 8, "Hal", kNowMs + 4, "192.0.2.4", IssueOutcome::Issued},
      {"a new player refused", 9, "Ivy", kNowMs + 5, "192.0.2.2", IssueOutcome::AddressTooManyGames},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(issue(step.player, step.name, step.at, step.address), step.outcome) << step.what;
  }
  // A refused issue keeps nothing.
  EXPECT_FALSE(store->PlayerWithKey(HashPlayerKey(KeyOf(9))).has_value());
  EXPECT_FALSE(store->PlayerNamed("ivy").has_value());
  // A lookup by name ignores case and must lead to the same player as the lookup by key. "Ann"
  // belongs to player 2 by now, as player 1 gave it up by becoming "Anna".
  EXPECT_EQ(store->PlayerNamed("ANNA"), store->PlayerWithKey(HashPlayerKey(KeyOf(1))));
  EXPECT_EQ(store->PlayerNamed("Ann"), store->PlayerWithKey(HashPlayerKey(KeyOf(2))));
  EXPECT_EQ(store->PlayerNamed("bee"), store->PlayerWithKey(HashPlayerKey(KeyOf(3))));
}

TEST_P(StoreTest, AGameIsCommittedOnceAndItsBytesOnlyOnceEvenFromTwoServersAtOnce) {
  store->MigrateTo(kSchemaVersion);
  std::unique_ptr<BoardStore> second = Open();  // another server's
  const std::string first = RandomId(), another = RandomId();
  ASSERT_EQ(store->IssueGame(GameOf(first, 1), {}), IssueOutcome::Issued);
  ASSERT_EQ(second->IssueGame(GameOf(another, 2), {}), IssueOutcome::Issued);
  const std::vector<std::uint8_t> replay = {1, 2, 3};
  // Both games get the same replay and the same digest, so only the game id and the player differ
  // between their entries.
  auto entryOf = [&](const std::string& id, BoardStore& s) {
    NewEntry entry;
    entry.gameId = id;
    entry.playerId = s.FindGame(id)->playerId;
    entry.score = 10;
    entry.playedMs = kNowMs + kMinuteMs;
    entry.replay = replay;
    entry.replaySha256 = Sha256(replay);
    return entry;
  };
  // The same game from two servers at once: one commits, the other finds it used.
  std::atomic<int> committed = 0, used = 0, other = 0;
  std::vector<std::thread> servers;
  // Each store serves two of the four threads, so the commits compete both inside one store and
  // between two connections to the same database.
  for (BoardStore* s : {store.get(), second.get(), store.get(), second.get()}) {
    // The pointer is captured by value: the loop variable changes with each round, while the
    // threads run on.
    servers.emplace_back([&, s] {
      const NewEntry entry = entryOf(first, *s);
      switch (s->CommitEntry(entry)) {
        case CommitOutcome::Committed:
          ++committed;
          break;
        case CommitOutcome::TokenUsed:
          ++used;
          break;
        case CommitOutcome::AlreadySubmitted:
          ++other;
          break;
      }
    });
  }
  for (std::thread& server : servers) server.join();
  EXPECT_EQ(committed, 1);
  EXPECT_EQ(used, 3);
  // The losers carry bytes that are already known as well, yet they must report TokenUsed: a used
  // game is reported before a duplicate replay.
  EXPECT_EQ(other, 0);
  // The same bytes for another game: refused, and that game stays unused.
  EXPECT_EQ(second->CommitEntry(entryOf(another, *second)), CommitOutcome::AlreadySubmitted);
  // Marking the game used and adding the entry stand or fall together; otherwise a refused replay
  // would cost the player the game.
  EXPECT_FALSE(store->FindGame(another)->usedMs.has_value());
  EXPECT_EQ(Rows(*second, {BoardMode::Normal, Period::All, 0}), (std::vector<Listed>{{1, "P1", 10}}));
}

TEST_P(StoreTest, PlacesCountTheRowsBeforeAndPagesFollowThem) {
  store->MigrateTo(kSchemaVersion);
  // Scores with ties: equal scores go by time, equal times by entry id.
  for (int player = 1; player <= 12; ++player) Enter(*store, player, 100 * (player % 4), kNowMs + player % 3);
  const BoardKey all{BoardMode::Normal, Period::All, 0};
  const std::vector<BoardRow> rows = store->ReadBoard(all, 0, 100);
  ASSERT_EQ(rows.size(), 12u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].place, static_cast<std::int64_t>(i + 1));
    if (i > 0) {
      const BoardRow& a = rows[i - 1];
      const BoardRow& b = rows[i];
      EXPECT_TRUE(a.score > b.score || (a.score == b.score && a.playedMs < b.playedMs) ||
                  (a.score == b.score && a.playedMs == b.playedMs && a.entryId < b.entryId))
          << "rows " << i << " and " << i + 1;
    }
    // The place worked out for a single player must equal the one in the full listing.
    const std::optional<BoardRow> own = store->PlayerRow(all, rows[i].playerId);
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->place, rows[i].place) << rows[i].name;
    EXPECT_EQ(own->entryId, rows[i].entryId);
  }
  // Offset 4 skips four rows, so the page holds places 5 to 7: a place counts from the top of the
  // board, not of the page.
  const std::vector<BoardRow> page = store->ReadBoard(all, 4, 3);
  ASSERT_EQ(page.size(), 3u);
  EXPECT_EQ(page[0].place, 5);
  EXPECT_EQ(page[0].entryId, rows[4].entryId);
  // An offset equal to the number of rows gives an empty page, not an error.
  EXPECT_TRUE(store->ReadBoard(all, 12, 10).empty());
  EXPECT_FALSE(store->PlayerRow({BoardMode::Hard, Period::All, 0}, rows[0].playerId).has_value());
}

// A place is counted by bands of scores kept beside the bests: rows at and
// across the bands' edges, negative and extreme scores, ties on score and on
// time, and bests raised within a band, across bands and not at all. Each
// player's place and the rows around it must match the board read in order,
// before and after the bands are rebuilt by their migration.
TEST_P(StoreTest, PlacesAndTheRowsAroundAPlayerMatchTheBoardAcrossScoreBands) {
  store->MigrateTo(kSchemaVersion);
  struct Game {
    int player;
    std::int32_t score;
    std::int64_t at;
  };
  // The last five rows are second games. Player 18 rises from INT32_MIN to 4094, player 1 from
  // -9000 to -8193, and player 12 repeats 4097 one minute earlier.
  const Game games[] = {
      {1, -9000, 0},      {2, -4097, 0},     {3, -4096, 0},      {4, -4095, 0},      {5, -1, 0},
      {6, 0, 5},          {7, 0, 5},         {8, 0, 3},          {9, 1, 0},          {10, 4095, 0},
      {11, 4096, 0},      {12, 4097, 0},     {13, 8191, 0},      {14, 8192, 0},      {15, 8192, -2},
      {16, 4'898'700, 0}, {17, INT32_MAX, 0}, {18, INT32_MIN, 0}, {19, 4095, 7},      {20, 4096, 1},
      // Raised within its band, across bands, and a lower game that changes nothing.
      {1, -8193, 9},      {5, 5000, 9},      {9, -40, 9},        {18, 4094, 9},      {12, 4097, -1},
  };
  // The offsets run from -2 to +9 minutes, and all games must fall on the day that `today` names,
  // since both boards are expected to list every player.
  for (const Game& game : games) Enter(*store, game.player, game.score, kNowMs + game.at * kMinuteMs);
  const BoardKey all{BoardMode::Normal, Period::All, 0};
  const BoardKey today{BoardMode::Normal, Period::Day, DayOfMs(kNowMs)};
  // ReadBoard is the reference here: its rows are read anew, and PlayerRow and Around are held to
  // them. A failing ASSERT leaves only this lambda, so the test continues after it.
  auto check = [&](const char* when) {
    for (const BoardKey& board : {all, today}) {
      const std::vector<BoardRow> rows = store->ReadBoard(board, 0, 100);
      // Twenty players, not twenty-five games: a second game never adds a row.
      ASSERT_EQ(rows.size(), 20u) << when;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::optional<BoardRow> own = store->PlayerRow(board, rows[i].playerId);
        ASSERT_TRUE(own.has_value()) << when;
        EXPECT_EQ(own->place, rows[i].place) << when << ": " << rows[i].name << " with " << rows[i].score;
        // With 30 places the window is wider than the board and is cut at both ends for each
        // player.
        for (const int places : {1, 3, 30}) {
          const std::optional<BoardAround> near = store->Around(board, rows[i].playerId, places);
          ASSERT_TRUE(near.has_value()) << when;
          EXPECT_EQ(near->player.entryId, rows[i].entryId) << when;
          EXPECT_EQ(near->player.place, rows[i].place) << when;
          // The test comes before the subtraction because the index is unsigned and would wrap
          // below zero. For i = 10 and 3 places the window is rows 7 to 13; for i = 1 it is rows 0
          // to 4.
          const std::size_t first = i >= static_cast<std::size_t>(places) ? i - places : 0;
          const std::size_t end = std::min(rows.size(), i + places + 1);
          std::vector<std::pair<std::int64_t, std::string>> want, got;
          for (std::size_t j = first; j < end; ++j) want.emplace_back(rows[j].place, rows[j].entryId);
          for (const BoardRow& row : near->rows) got.emplace_back(row.place, row.entryId);
          EXPECT_EQ(got, want) << when << ": around " << rows[i].name << ", " << places << " places";
        }
      }
    }
  };
  check("kept by the bests' upserts");
  const std::vector<BoardRow> top = store->ReadBoard(all, 0, 3);
  EXPECT_EQ(top[0].score, INT32_MAX);
  EXPECT_EQ(top[1].score, 4'898'700);
  EXPECT_EQ(top[2].name, "P15") << "the earlier of two equal scores first";
  // A player without a row on the board has no surroundings either.
  EXPECT_FALSE(store->Around({BoardMode::Hard, Period::All, 0}, top[0].playerId, 10).has_value());
  // Going down one version and up again runs just the last migration over a filled database.
  store->MigrateTo(kSchemaVersion - 1);
  store->MigrateTo(kSchemaVersion);
  check("rebuilt by the migration");
}

TEST_P(StoreTest, TheDailySecretIsMadeOnceForEveryServer) {
  store->MigrateTo(kSchemaVersion);
  // Each argument is only a candidate: the first one offered is stored, and later calls get that
  // one back whatever they bring.
  const std::vector<std::uint8_t> first(32, 1), second(32, 2);
  EXPECT_EQ(store->DailySecret(first), first);
  EXPECT_EQ(store->DailySecret(second), first);
  // A newly opened store has nothing in memory, so the answer has to come from the database.
  EXPECT_EQ(Open()->DailySecret(second), first);
}

TEST_P(StoreTest, ExpiredGamesNeverSubmittedAreForgotten) {
  store->MigrateTo(kSchemaVersion);
  const std::string expired = RandomId(), alive = RandomId();
  // Issued two hours ago with a life of one hour, so it ran out an hour before the clean-up.
  ASSERT_EQ(store->IssueGame(GameOf(expired, 1, BoardMode::Normal, kNowMs - 2 * kHourMs), {}), IssueOutcome::Issued);
  ASSERT_EQ(store->IssueGame(GameOf(alive, 1, BoardMode::Normal, kNowMs), {}), IssueOutcome::Issued);
  // Also past its expiry by kNowMs, but used; only this sets it apart from the first game.
  const std::string submitted = Enter(*store, 2, 5, kNowMs - 2 * kHourMs + kMinuteMs);
  store->ForgetExpiredGames(kNowMs);
  EXPECT_FALSE(store->FindGame(expired).has_value());
  EXPECT_TRUE(store->FindGame(alive).has_value());
  EXPECT_TRUE(store->FindGame(submitted).has_value()) << "a submitted game stays with its entry";
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                           // The name becomes part of the test's name, where GoogleTest accepts
                           // only letters, digits and underscores.
                           return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
