#pragma once
// Board answers kept for a moment, so a board read many times a second is
// read from the store about once in that time. An entry committed through
// this server drops every kept answer at once; one committed through another
// server of the same database shows here at most keepMs later.
//
// Safe to call from many threads. It holds at most kMaxKeptAnswers answers:
// a query may name any day, and the answers of days nobody reads expire.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

inline constexpr std::size_t kMaxKeptAnswers = 256;

class AnswerCache {
 public:
  // keepMs 0 keeps nothing. clock: monotonic milliseconds (a steady clock).
  explicit AnswerCache(std::int64_t keepMs, std::function<std::int64_t()> clock = SteadyMs);

  // Taken before the store is read for an answer; Keep takes it back.
  struct Ticket {
    std::uint64_t generation = 0;
    std::int64_t readMs = 0;
  };
  Ticket Take() const;
  // The answer kept for key, when read less than keepMs ago and not dropped since.
  std::optional<std::string> Find(const std::string& key) const;
  // Keeps an answer read after `ticket` was taken; an answer read before a
  // drop, or when the cache is full of answers still fresh, is not kept.
  void Keep(const std::string& key, std::string answer, Ticket ticket);
  // An entry was committed: no answer kept so far is served again.
  void DropAll();

  static std::int64_t SteadyMs();

 private:
  struct Kept {
    std::string answer;
    std::int64_t readMs = 0;
  };
  bool Fresh(const Kept& kept, std::int64_t nowMs) const { return nowMs - kept.readMs < keepMs_; }

  const std::int64_t keepMs_;
  const std::function<std::int64_t()> clock_;
  mutable std::mutex mutex_;
  std::uint64_t generation_ = 0;
  std::map<std::string, Kept> kept_;
};
