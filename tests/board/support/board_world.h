#pragma once
// A board without a socket for the handler tests: an SQLite store in a
// temporary folder, a verifier that answers what the test scripts, a fixed
// daily secret, and requests sent through the route table at a time the test
// gives.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/handlers.h"
#include "board/routes.h"
#include "board/sqlite_store.h"
#include "records/replay_file.h"

namespace board_test {

// A verifier that answers `next` and remembers what it was given.
class ScriptedVerifier final : public Verifier {
 public:
  Verification Verify(std::span<const std::uint8_t> file, std::int64_t deadlineMs) override {
    ++calls;
    lastFile.assign(file.begin(), file.end());
    lastDeadlineMs = deadlineMs;
    return next;
  }
  Verification next;
  int calls = 0;
  std::vector<std::uint8_t> lastFile;
  std::int64_t lastDeadlineMs = 0;
};

// A temporary folder, removed with everything in it when the test ends.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// 2027-01-15 08:00:00 UTC, a Friday: the tests' "now" unless they say otherwise.
inline constexpr std::int64_t kNowMs = 1'800'000'000'000;
// A timed game's clock time, one short pause included: the files' unless a test says otherwise.
inline constexpr std::int64_t kSpanMs = 123'000;

struct Sent {
  Answer answer;
  nlohmann::json json;  // the body, when it is JSON
  std::string Error() const { return json.is_object() && json.contains("error") ? json["error"].get<std::string>() : ""; }
};

class BoardWorld {
 public:
  BoardWorld();

  Sent Send(const std::string& method, const std::string& target, const std::string& body = {},
            const std::string& contentType = {}, std::int64_t nowMs = kNowMs,
            const std::string& address = "192.0.2.1");
  // POST /api/games; the answer.
  Sent Issue(const std::string& mode, const std::string& key, const std::string& name, std::int64_t nowMs = kNowMs,
             const std::string& address = "192.0.2.1");
  // A token the test needs to go through; fails the test when refused.
  nlohmann::json Token(const std::string& mode, const std::string& key, const std::string& name,
                       std::int64_t nowMs = kNowMs);
  // POST /api/games/{id} with a replay file.
  Sent Submit(const std::string& id, const std::vector<std::uint8_t>& file, std::int64_t nowMs,
              const std::string& contentType = "application/x-zelvora-replay");

  // The verifier answers that the game was played to its end as `file`'s header says.
  void ScriptPlayedAsHeader(const std::vector<std::uint8_t>& file);
  // The header the game writes for the board's game `id`: format 3, the
  // game's seed, its source (Board, DailyBoard for the daily) and day, and
  // the mode, score, chain and frames given.
  ReplayHeader HeaderFor(const std::string& id, GameMode mode, std::int32_t score, std::int32_t chain,
                         std::uint32_t frames, std::int64_t date = 1765800000);
  // HeaderFor's header with EvenStream(frames, spanMs).
  std::vector<std::uint8_t> FileFor(const std::string& id, GameMode mode, std::int32_t score, std::int32_t chain,
                                    std::uint32_t frames, std::int64_t date = 1765800000,
                                    std::int64_t spanMs = kSpanMs);

  TempFolder folder;
  SqliteStore store;
  ScriptedVerifier verifier;
  BoardContext context;
};

// A key made from a number: 32 hex characters.
std::string KeyOf(int player);
// A stream of `frames` frames, each reading the clock, which runs `spanMs`
// from the first reading to the last in steps as even as whole ms allow.
std::vector<std::uint8_t> EvenStream(std::uint32_t frames, std::int64_t spanMs);
// A reading's value as a stream holds it (LEB128), appended to `stream`.
void AppendVarint(std::vector<std::uint8_t>& stream, std::uint32_t value);

}  // namespace board_test
