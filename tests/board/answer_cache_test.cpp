// Board answers kept a moment: how long, what drops them, how many, and one
// read shared by the threads asking at once.

#include "board/answer_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// A cache that keeps answers for 1000 ms on a clock moved by hand. The clock reads nowMs through
// this, so the fixture must stay where it was built.
struct CacheFixture {
  std::int64_t nowMs = 5000;
  AnswerCache cache{1000, [this] { return nowMs; }};
  int reads = 0;
  // Get, counting the reads; the answer names the read.
  std::string Get(const std::string& key, std::int64_t readTakesMs = 0) {
    return cache.Get(key, [&] {
      // Moves the clock during the read, as a slow store would.
      nowMs += readTakesMs;
      return key + std::to_string(++reads);
    });
  }
};

TEST(AnswerCacheTest, AnAnswerIsServedUntilItIsAsOldAsKeepMsCountedFromItsRead) {
  CacheFixture f;
  EXPECT_EQ(f.Get("a", 400), "a1") << "a slow read: the answer is as old as the store's state it shows";
  EXPECT_EQ(f.Get("a"), "a1");
  EXPECT_EQ(f.Get("b"), "b2");
  // The read of "a" began at 5000 and ended at 5400. Now it is 5999 and the answer is 999 old; one
  // more millisecond makes it 1000 and forces a new read.
  f.nowMs += 599;
  EXPECT_EQ(f.Get("a"), "a1");
  f.nowMs += 1;
  EXPECT_EQ(f.Get("a"), "a3");
  EXPECT_EQ(f.Get("c", 1000), "c4");
  EXPECT_EQ(f.Get("c"), "c5") << "an answer read keepMs ago is not kept";

  AnswerCache never(0, [&] { return f.nowMs; });
  int reads = 0;
  for (int i = 0; i < 2; ++i) never.Get("a", [&] { return std::to_string(++reads); });
  EXPECT_EQ(reads, 2);
}

TEST(AnswerCacheTest, ACommittedEntryDropsEveryAnswerAndAnyReadBeforeIt) {
  CacheFixture f;
  f.Get("a");
  f.Get("b");
  f.cache.DropAll();
  EXPECT_EQ(f.Get("a"), "a3");
  EXPECT_EQ(f.Get("b"), "b4");
  EXPECT_EQ(f.cache.Get("a", [&] { return std::string("unused"); }), "a3");
  f.cache.DropAll();
  // An entry committed while the store was being read.
  EXPECT_EQ(f.cache.Get("a",
                        [&] {
                          // The drop comes from inside the read, on the same thread, so a cache
                          // that held a plain mutex while reading would hang here.
                          f.cache.DropAll();
                          return std::string("read across a commit");
                        }),
            "read across a commit");
  // Reads made straight through f.cache are not counted, so the next number is 5.
  EXPECT_EQ(f.Get("a"), "a5") << "not kept";
}

TEST(AnswerCacheTest, ItHoldsAtMostItsCapacityAndMakesRoomFromExpiredAnswers) {
  CacheFixture f;
  for (std::size_t i = 0; i < kMaxKeptAnswers; ++i) f.Get("day" + std::to_string(i));
  // 257 is the read after the 256 that filled the cache. It is answered but not kept, so asking
  // again reads again.
  EXPECT_EQ(f.Get("one more"), "one more257");
  EXPECT_EQ(f.Get("one more"), "one more258") << "full of fresh answers";
  // This is key "day0" followed by read 1.
  EXPECT_EQ(f.Get("day0"), "day01") << "the first are still kept";
  f.nowMs += 1000;
  EXPECT_EQ(f.Get("one more"), "one more259");
  EXPECT_EQ(f.Get("one more"), "one more259");
}

TEST(AnswerCacheTest, ThreadsAskingAtOnceShareOneReadAndItsFailure) {
  // The clock stands still, so no answer expires while the threads wait.
  AnswerCache cache(1000, [] { return std::int64_t{0}; });
  for (const bool fails : {false, true}) {
    const std::string key = fails ? "failing" : "read";
    std::atomic<int> reads = 0;
    std::atomic<bool> release = false;
    std::atomic<int> answered = 0, failed = 0;
    auto ask = [&] {
      // An exception leaving a thread's function would end the whole program, so the failure is
      // caught and counted here.
      try {
        const std::string answer = cache.Get(key, [&] {
          ++reads;
          while (!release) std::this_thread::yield();
          if (fails) throw std::runtime_error("the store failed");
          return std::string("A");
        });
        if (answer == "A") ++answered;
      } catch (const std::runtime_error&) {
        ++failed;
      }
    };
    std::vector<std::thread> threads;
    // The first thread must be inside its read before the others start, and all four must be
    // waiting before release. Released sooner, a late thread could find the answer already kept,
    // or start a second read after the failure.
    threads.emplace_back(ask);
    while (reads == 0) std::this_thread::yield();
    for (int i = 0; i < 4; ++i) threads.emplace_back(ask);
    while (cache.Waiting() < 4) std::this_thread::yield();
    release = true;
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(reads, 1) << key;
    EXPECT_EQ(answered, fails ? 0 : 5) << key;
    EXPECT_EQ(failed, fails ? 5 : 0) << key;
  }
}

}  // namespace
