/*
 * Answers a key from memory while its answer is young, and otherwise runs the caller's read once
 * for the threads that ask meanwhile. One mutex guards the kept answers, the reads under way and
 * the generation, and it is released during a read. DropAll raises the generation, which keeps
 * reads already under way from being stored or joined.
 */
#include "board/answer_cache.h"

#include <chrono>
#include <exception>
#include <utility>

struct AnswerCache::Flight {
  std::uint64_t generation = 0;
  std::int64_t readMs = 0;
  bool landed = false;
  std::string answer;
  std::exception_ptr failure;
};

AnswerCache::AnswerCache(std::int64_t keepMs, std::function<std::int64_t()> clock)
    : keepMs_(keepMs), clock_(std::move(clock)) {}

std::int64_t AnswerCache::SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string AnswerCache::Get(const std::string& key, const std::function<std::string()>& read) {
  if (keepMs_ <= 0) return read();
  std::unique_lock lock(mutex_);
  const std::int64_t now = clock_();
  if (const auto kept = kept_.find(key); kept != kept_.end() && Fresh(kept->second.readMs, now)) {
    return kept->second.answer;
  }
  if (const auto found = flights_.find(key); found != flights_.end() && found->second->generation == generation_) {
    // An own reference, because the reading thread erases the map's entry before it wakes the
    // waiters.
    const std::shared_ptr<Flight> flight = found->second;
    ++waiting_;
    // One condition variable serves every key, so a wake-up may be for another flight; the
    // predicate sends such a waiter back to sleep.
    landed_.wait(lock, [&] { return flight->landed; });
    --waiting_;
    if (flight->failure) std::rethrow_exception(flight->failure);
    return flight->answer;
  }
  auto flight = std::make_shared<Flight>();
  flight->generation = generation_;
  flight->readMs = now;
  flights_[key] = flight;
  lock.unlock();
  std::string answer;
  try {
    answer = read();
  } catch (...) {
    lock.lock();
    flight->failure = std::current_exception();
  }
  if (!lock.owns_lock()) lock.lock();
  flight->landed = true;
  if (!flight->failure) {
    flight->answer = answer;
    // As old as the store's state it shows: from before the read. Not kept
    // when an entry was committed since the read began, or when the cache is
    // full of answers still fresh.
    const std::int64_t landedMs = clock_();
    // With keepMs 1000, a read begun at 5000 and landed at 6200 is already 1200 old and is not
    // kept.
    if (flight->generation == generation_ && Fresh(flight->readMs, landedMs)) {
      if (kept_.size() >= kMaxKeptAnswers && !kept_.contains(key)) {
        std::erase_if(kept_, [&](const auto& pair) { return !Fresh(pair.second.readMs, landedMs); });
      }
      if (kept_.size() < kMaxKeptAnswers || kept_.contains(key)) kept_[key] = {answer, flight->readMs};
    }
  }
  // After a DropAll a newer flight may stand under this key; the old one must leave it there.
  if (const auto found = flights_.find(key); found != flights_.end() && found->second == flight) flights_.erase(found);
  landed_.notify_all();
  if (flight->failure) std::rethrow_exception(flight->failure);
  return answer;
}

void AnswerCache::DropAll() {
  std::lock_guard lock(mutex_);
  ++generation_;
  kept_.clear();
}

int AnswerCache::Waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_;
}
