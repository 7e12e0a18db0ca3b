#pragma once
// Board answers kept for a moment, so a board read many times a second is
// read from the store about once in that time. An entry committed through
// this server drops every kept answer at once; one committed through another
// server of the same database shows here at most keepMs later.
//
// Threads asking at once for an answer not kept share one read of it: when
// a popular answer expires, one request reads the store and the others wait
// for it, instead of all of them reading at once.
//
// Safe to call from many threads. It holds at most kMaxKeptAnswers answers:
// a query may name any day, and the answers of days nobody reads expire.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

inline constexpr std::size_t kMaxKeptAnswers = 256;

class AnswerCache {
 public:
  // keepMs 0 keeps nothing. clock: monotonic milliseconds (a steady clock).
  explicit AnswerCache(std::int64_t keepMs, std::function<std::int64_t()> clock = SteadyMs);

  // The answer kept for key when it was read less than keepMs ago and not
  // dropped since; else the one `read` makes (by this thread, or by another
  // that was reading it already since the last drop). What `read` throws
  // reaches the threads that waited for it too.
  std::string Get(const std::string& key, const std::function<std::string()>& read);
  // An entry was committed: no answer read before is served again.
  void DropAll();
  // Threads waiting now for another's read.
  int Waiting() const;

  static std::int64_t SteadyMs();

 private:
  struct Kept {
    std::string answer;
    std::int64_t readMs = 0;
  };
  struct Flight;
  bool Fresh(std::int64_t readMs, std::int64_t nowMs) const { return nowMs - readMs < keepMs_; }

  const std::int64_t keepMs_;
  const std::function<std::int64_t()> clock_;
  mutable std::mutex mutex_;
  std::condition_variable landed_;
  std::uint64_t generation_ = 0;
  int waiting_ = 0;
  std::map<std::string, Kept> kept_;
  std::map<std::string, std::shared_ptr<Flight>> flights_;
};
