#include "board/answer_cache.h"

#include <utility>

AnswerCache::AnswerCache(std::int64_t keepMs, std::function<std::int64_t()> clock)
    : keepMs_(keepMs), clock_(std::move(clock)) {}

std::int64_t AnswerCache::SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

AnswerCache::Ticket AnswerCache::Take() const {
  const std::int64_t now = clock_();
  std::lock_guard lock(mutex_);
  return {generation_, now};
}

std::optional<std::string> AnswerCache::Find(const std::string& key) const {
  if (keepMs_ <= 0) return std::nullopt;
  const std::int64_t now = clock_();
  std::lock_guard lock(mutex_);
  const auto found = kept_.find(key);
  if (found == kept_.end() || !Fresh(found->second, now)) return std::nullopt;
  return found->second.answer;
}

void AnswerCache::Keep(const std::string& key, std::string answer, Ticket ticket) {
  if (keepMs_ <= 0) return;
  const std::int64_t now = clock_();
  std::lock_guard lock(mutex_);
  if (ticket.generation != generation_ || !Fresh({{}, ticket.readMs}, now)) return;
  if (kept_.size() >= kMaxKeptAnswers && !kept_.contains(key)) {
    std::erase_if(kept_, [&](const auto& pair) { return !Fresh(pair.second, now); });
    if (kept_.size() >= kMaxKeptAnswers) return;
  }
  // The read time, not now: an answer is as old as the store's state it shows.
  kept_[key] = {std::move(answer), ticket.readMs};
}

void AnswerCache::DropAll() {
  std::lock_guard lock(mutex_);
  ++generation_;
  kept_.clear();
}
