#pragma once
// The board on PostgreSQL, for many servers: every server holds a few
// connections of its own and nothing else, so a game's token may come from
// one server and its replay go to another. Connections that break are made
// again on their next use; the call that found one broken fails (StoreError).

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "board/board_store.h"

class PostgresStore final : public BoardStore {
 public:
  // Connects `connections` times with a libpq connection string
  // ("postgresql://user@host/db" or "host=... dbname=..."). Throws StoreError
  // when the first connection fails.
  explicit PostgresStore(const std::string& connectionString, int connections = 8);
  ~PostgresStore() override;

  int SchemaVersion() override;
  void MigrateTo(int version) override;
  std::vector<std::uint8_t> DailySecret(std::span<const std::uint8_t> candidate) override;
  std::optional<std::vector<std::uint8_t>> KeptDailySecret() override;
  IssueOutcome IssueGame(const NewGame& game, const IssueLimits& limits) override;
  std::optional<GameRecord> FindGame(const std::string& id) override;
  bool ReplayKnown(const Digest& replaySha256) override;
  CommitOutcome CommitEntry(const NewEntry& entry) override;
  std::vector<BoardRow> ReadBoard(const BoardKey& board, std::int64_t offset, int limit) override;
  std::optional<BoardRow> PlayerRow(const BoardKey& board, std::int64_t playerId) override;
  std::optional<BoardAround> Around(const BoardKey& board, std::int64_t playerId, int places) override;
  std::optional<std::int64_t> PlayerWithKey(const KeyHash& key) override;
  std::optional<std::int64_t> PlayerNamed(const std::string& name) override;
  std::optional<std::vector<std::uint8_t>> Replay(const std::string& entryId) override;
  void ForgetExpiredGames(std::int64_t beforeMs) override;

  struct Connection;

 private:
  class Lease;
  std::string connectionString_;
  std::mutex mutex_;
  std::condition_variable released_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::vector<Connection*> idle_;
};
