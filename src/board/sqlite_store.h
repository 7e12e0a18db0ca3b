#pragma once
// The board on an SQLite file, for one machine: write-ahead log, so readers
// never wait for the writer; every commit synced (synchronous=FULL), so an
// acknowledged entry survives the process being killed and, as far as SQLite
// and the disk promise, a power loss. Several server processes on one machine
// may share the file; writes are one at a time, each waiting up to the busy
// timeout for the others.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "board/board_store.h"

class SqliteStore final : public BoardStore {
 public:
  // Opens the file, making it when missing; `connections` are shared by the
  // calling threads, a call waiting for a free one. Throws StoreError.
  explicit SqliteStore(const std::string& path, int connections = 8);
  ~SqliteStore() override;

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
  std::mutex mutex_;
  std::condition_variable released_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::vector<Connection*> idle_;
};
