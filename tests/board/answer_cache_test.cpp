// Board answers kept a moment: how long, what drops them, and how many.

#include "board/answer_cache.h"

#include <gtest/gtest.h>

namespace {

struct CacheFixture {
  std::int64_t nowMs = 5000;
  AnswerCache cache{1000, [this] { return nowMs; }};
};

TEST(AnswerCacheTest, AnAnswerIsServedUntilItIsAsOldAsKeepMsCountedFromItsRead) {
  CacheFixture f;
  EXPECT_FALSE(f.cache.Find("a").has_value());
  const AnswerCache::Ticket ticket = f.cache.Take();
  f.nowMs += 400;  // a slow read: the answer shows the store as it was at the ticket
  f.cache.Keep("a", "A", ticket);
  EXPECT_EQ(f.cache.Find("a"), "A");
  EXPECT_FALSE(f.cache.Find("b").has_value());
  f.nowMs += 599;
  EXPECT_EQ(f.cache.Find("a"), "A");
  f.nowMs += 1;
  EXPECT_FALSE(f.cache.Find("a").has_value());

  const AnswerCache::Ticket stale = f.cache.Take();
  f.nowMs += 1000;
  f.cache.Keep("a", "old", stale);
  EXPECT_FALSE(f.cache.Find("a").has_value()) << "an answer read keepMs ago is not kept";

  AnswerCache never(0, [&] { return f.nowMs; });
  never.Keep("a", "A", never.Take());
  EXPECT_FALSE(never.Find("a").has_value());
}

TEST(AnswerCacheTest, ACommittedEntryDropsEveryAnswerAndAnyReadBeforeIt) {
  CacheFixture f;
  f.cache.Keep("a", "A", f.cache.Take());
  f.cache.Keep("b", "B", f.cache.Take());
  const AnswerCache::Ticket before = f.cache.Take();
  f.cache.DropAll();
  EXPECT_FALSE(f.cache.Find("a").has_value());
  EXPECT_FALSE(f.cache.Find("b").has_value());
  f.cache.Keep("a", "read before the entry", before);
  EXPECT_FALSE(f.cache.Find("a").has_value());
  f.cache.Keep("a", "A2", f.cache.Take());
  EXPECT_EQ(f.cache.Find("a"), "A2");
}

TEST(AnswerCacheTest, ItHoldsAtMostItsCapacityAndMakesRoomFromExpiredAnswers) {
  CacheFixture f;
  for (std::size_t i = 0; i < kMaxKeptAnswers; ++i) f.cache.Keep("day" + std::to_string(i), "x", f.cache.Take());
  f.cache.Keep("one more", "x", f.cache.Take());
  EXPECT_FALSE(f.cache.Find("one more").has_value()) << "full of fresh answers";
  f.cache.Keep("day0", "y", f.cache.Take());
  EXPECT_EQ(f.cache.Find("day0"), "y") << "a kept key is replaced, full or not";
  f.nowMs += 1000;
  f.cache.Keep("one more", "x", f.cache.Take());
  EXPECT_EQ(f.cache.Find("one more"), "x");
}

}  // namespace
