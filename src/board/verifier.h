#pragma once
// Re-playing a submitted game with the game's own rules, and what that shows.
//
// The rules keep their state in globals, so two games cannot be re-played in
// one process at once: the board runs them in worker processes
// (verifier_pool.h), each the board's own program started as
// `zelvora-board --verify-worker` (verify_worker.h). The protocol between
// them, on the worker's stdin and stdout:
//   job     u32 little-endian byte count n (1..kMaxJobBytes), then n bytes of a replay file
//   report  one line of JSON, ending in '\n': the fields of WorkerReport
// A worker answers each job before it reads the next, and ends at the end of
// its input.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/modes.h"

inline constexpr std::uint32_t kMaxJobBytes = 1u << 20;

// How long a worker may take over a game of `frames` frames: ten seconds to
// build the game, and half a millisecond a frame, about eight times what a
// busy machine takes.
constexpr std::int64_t VerifyDeadlineMs(std::uint32_t frames) { return 10'000 + frames / 2; }

struct WorkerReport {
  bool decoded = false;        // the file decoded whole (header, CRC, stream)
  bool languageKnown = false;  // this copy has texts in the language it was played in
  // What the rules reached, when decoded and languageKnown:
  bool finished = false;  // the game reached its end
  bool diverged = false;  // a reading was missing, or readings were left over
  GameMode mode = GameMode::Normal;
  std::int32_t score = 0;
  std::int32_t chain = 0;
  std::uint32_t frames = 0;
  bool operator==(const WorkerReport&) const = default;
};

// The report's line, '\n' included; and back, nullopt for a line that is not one.
std::string ReportLine(const WorkerReport& report);
std::optional<WorkerReport> ParseReportLine(std::string_view line);

struct Verification {
  enum class Status {
    Replayed,  // report holds what the worker found
    Busy,      // every worker is busy and the queue is full: nothing was done
    Failed,    // the worker died, hung past its deadline or answered nonsense; it was replaced
  };
  Status status = Status::Failed;
  WorkerReport report;
};

class Verifier {
 public:
  virtual ~Verifier() = default;
  // Re-plays a replay file's bytes (at most kMaxJobBytes). Blocks until a
  // worker has answered, unless the queue is full (Busy, at once); a worker
  // that has not answered `deadlineMs` after it took the job is killed
  // (Failed). Safe to call from many threads.
  virtual Verification Verify(std::span<const std::uint8_t> file, std::int64_t deadlineMs) = 0;
};
