// The prefetch pool on its own, with decoders made up for the test: it hands
// each taker its own decoder's result once, frees whatever nobody took, keeps
// the results waiting within their budget of bytes, and begins a file only
// when its decoder lets it. The pool's real decoders are tested in prefetch_test.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kit/sdl/prefetch.h"
#include "kit/sdl/testing_hooks.h"

namespace {

using kitsdl::FileDecoder;
using kitsdl::testing::CountPrefetch;
using kitsdl::testing::PrefetchCounts;
using kitsdl::testing::WaitForPrefetch;

struct Result {
  std::string path;
  char decoder;            // which made-up decoder made it
  std::thread::id thread;  // where it was decoded
};

// What each made-up result counts as holding: several fit in the budget.
constexpr std::size_t kResultBytes = 5u << 20;
static_assert(kitsdl::kWaitingBytes / kResultBytes >= 4);

// What the made-up decoders did, shared with the workers.
struct Record {
  std::mutex mutex;
  std::vector<std::string> decoded;  // paths of the results made
  std::vector<std::string> freed;    // paths of the results the pool freed
  std::atomic<bool> mayBegin{false};  // the held-back decoder's answer
  std::condition_variable released;   // the slow decoder's files may end
  bool slowMayEnd = false;
};
Record record;

template <char kDecoder>
void* Decode(const std::string& path) {
  if (path.starts_with("unreadable")) return nullptr;
  std::lock_guard lock(record.mutex);
  record.decoded.push_back(path);
  return new Result{path, kDecoder, std::this_thread::get_id()};
}

void Free(void* result) {
  std::unique_ptr<Result> owned(static_cast<Result*>(result));
  std::lock_guard lock(record.mutex);
  record.freed.push_back(owned->path);
}

std::size_t Bytes(const void*) { return kResultBytes; }

// Decodes only once the test lets it end.
void* DecodeSlowly(const std::string& path) {
  {
    std::unique_lock lock(record.mutex);
    record.released.wait(lock, [] { return record.slowMayEnd; });
  }
  return Decode<'S'>(path);
}

const FileDecoder kFirst{Decode<'1'>, Free, Bytes};
const FileDecoder kSecond{Decode<'2'>, Free, Bytes};
const FileDecoder kHeldBack{Decode<'H'>, Free, Bytes, [](int) { return record.mayBegin.load(); }};
const FileDecoder kOneAtATime{DecodeSlowly, Free, Bytes, [](int inHand) { return inHand == 0; }};

class PrefetchPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::lock_guard lock(record.mutex);
    record.decoded.clear();
    record.freed.clear();
    record.mayBegin = false;
    record.slowMayEnd = false;
  }

  void TearDown() override {
    LetSlowDecodesEnd();
    kitsdl::StopPrefetch();
  }

  static void LetSlowDecodesEnd() {
    {
      std::lock_guard lock(record.mutex);
      record.slowMayEnd = true;
    }
    record.released.notify_all();
  }

  // Until every worker waits and none may begin a file: from then on only the
  // test's own calls change the pool.
  static bool Settle() {
    return WaitForPrefetch([](const PrefetchCounts& c) { return c.idle == c.workers && !c.startable; });
  }

  // The result for `path`, owned; nullptr for a failed decode or none queued.
  static std::unique_ptr<Result> Take(const FileDecoder& decoder, const std::string& path, bool* found = nullptr) {
    void* result = nullptr;
    bool taken = kitsdl::TakeDecoded(decoder, path, result);
    if (found != nullptr) *found = taken;
    return std::unique_ptr<Result>(static_cast<Result*>(result));
  }

  static std::vector<std::string> Sorted(std::vector<std::string> paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
  }

  static std::vector<std::string> Freed() {
    std::lock_guard lock(record.mutex);
    return Sorted(record.freed);
  }

  static std::size_t DecodedCount() {
    std::lock_guard lock(record.mutex);
    return record.decoded.size();
  }
};

TEST_F(PrefetchPoolTest, EachTakerGetsItsOwnDecodersResultOnceAndStopFreesTheRest) {
  for (const char* path : {"a", "b", "unreadable", "c"}) kitsdl::QueueFile(kFirst, path);
  kitsdl::QueueFile(kSecond, "b");
  ASSERT_TRUE(Settle());

  struct TakeCase {
    const char* what;
    const FileDecoder* decoder;
    const char* path;
    bool found;
    char madeBy;  // 0: no result
  };
  const TakeCase kTakes[] = {
      {"the first decoder's b", &kFirst, "b", true, '1'},
      {"the second decoder's b, queued apart", &kSecond, "b", true, '2'},
      {"a failed decode is a result too", &kFirst, "unreadable", true, 0},
      {"a file never queued", &kFirst, "never", false, 0},
      {"one hint serves one take", &kFirst, "b", false, 0},
      {"a path queued only with the other decoder", &kSecond, "a", false, 0},
  };
  for (const TakeCase& t : kTakes) {
    SCOPED_TRACE(t.what);
    bool found = false;
    std::unique_ptr<Result> result = Take(*t.decoder, t.path, &found);
    EXPECT_EQ(found, t.found);
    if (t.madeBy == 0) {
      EXPECT_EQ(result, nullptr);
    } else {
      ASSERT_NE(result, nullptr);
      EXPECT_EQ(result->path, t.path);
      EXPECT_EQ(result->decoder, t.madeBy);
    }
  }
  EXPECT_TRUE(Freed().empty()) << "nothing is freed while it may still be taken";

  ASSERT_TRUE(Settle());
  kitsdl::StopPrefetch();
  EXPECT_EQ(Freed(), (std::vector<std::string>{"a", "c"})) << "what nobody took, each once";
  EXPECT_EQ(CountPrefetch().workers, 0);
  EXPECT_EQ(CountPrefetch().waiting, 0);
  bool found = true;
  Take(kFirst, "a", &found);
  EXPECT_FALSE(found) << "a stopped pool forgot its queue";
}

TEST_F(PrefetchPoolTest, WaitingResultsStayWithinTheirBudgetAndEachTakeMakesRoom) {
  constexpr int kFiles = 40;
  for (int i = 0; i < kFiles; ++i) kitsdl::QueueFile(kFirst, std::to_string(i));
  const int workers = CountPrefetch().workers;
  ASSERT_GT(workers, 0);
  // Each worker begins a file while the results hold less than the budget, so
  // each may go over it by one result.
  const std::size_t most = kitsdl::kWaitingBytes + workers * kResultBytes;
  ASSERT_GT(kFiles * kResultBytes, most) << "the test needs more files than the budget holds";

  for (int i = 0; i < kFiles; ++i) {
    SCOPED_TRACE("before taking file " + std::to_string(i));
    ASSERT_TRUE(Settle());
    PrefetchCounts now = CountPrefetch();
    EXPECT_TRUE(now.queued == 0 || now.waitingBytes >= kitsdl::kWaitingBytes)
        << "the workers stopped with room left: " << now.waitingBytes << " bytes wait, " << now.queued << " queued";
    EXPECT_LT(now.waitingBytes, most);
    EXPECT_LT(now.mostWaitingBytes, most);
    EXPECT_EQ(now.waitingBytes, now.waiting * kResultBytes);
    EXPECT_EQ(now.queued, kFiles - i - now.waiting);
    EXPECT_EQ(DecodedCount(), static_cast<std::size_t>(i + now.waiting));
    std::unique_ptr<Result> result = Take(kFirst, std::to_string(i));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->path, std::to_string(i));
  }
  EXPECT_EQ(CountPrefetch().workers, 0) << "every file was taken, so the workers ended";
  EXPECT_TRUE(Freed().empty());
}

TEST_F(PrefetchPoolTest, AFileNoWorkerBeganIsDecodedByItsTaker) {
  constexpr int kFiles = 40;
  for (int i = 0; i < kFiles; ++i) kitsdl::QueueFile(kFirst, std::to_string(i));
  ASSERT_TRUE(Settle());
  ASSERT_GT(CountPrefetch().queued, 0) << "the budget must leave files nobody began";

  std::unique_ptr<Result> last = Take(kFirst, std::to_string(kFiles - 1));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->thread, std::this_thread::get_id()) << "beyond the budget, so no worker had begun it";
  std::unique_ptr<Result> first = Take(kFirst, "0");
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first->thread, std::this_thread::get_id()) << "a worker decoded it ahead";
}

TEST_F(PrefetchPoolTest, WorkersPassOverFilesTheirDecoderHoldsBackUntilAsked) {
  for (const char* path : {"held 1", "held 2", "held 3"}) kitsdl::QueueFile(kHeldBack, path);
  kitsdl::QueueFile(kFirst, "free");
  ASSERT_TRUE(Settle());
  PrefetchCounts held = CountPrefetch();
  EXPECT_EQ(held.queued, 3) << "no worker began a held-back file";
  EXPECT_EQ(held.waiting, 1) << "the file behind them was decoded";

  std::unique_ptr<Result> taken = Take(kHeldBack, "held 1");
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->thread, std::this_thread::get_id()) << "its taker decodes it, held back or not";

  record.mayBegin = true;
  kitsdl::RecheckPrefetch();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(CountPrefetch().queued, 0);
  for (const char* path : {"held 2", "held 3"}) {
    std::unique_ptr<Result> result = Take(kHeldBack, path);
    ASSERT_NE(result, nullptr) << path;
    EXPECT_NE(result->thread, std::this_thread::get_id()) << path;
  }
}

TEST_F(PrefetchPoolTest, ADecoderOfOneFileAtATimeLeavesTheOtherWorkersToTheRest) {
  kitsdl::QueueFile(kOneAtATime, "slow 1");
  kitsdl::QueueFile(kOneAtATime, "slow 2");
  kitsdl::QueueFile(kFirst, "quick 1");
  kitsdl::QueueFile(kFirst, "quick 2");
  if (CountPrefetch().workers < 2) GTEST_SKIP() << "one core: one worker, nothing runs beside it";
  // One worker sits in the first slow file; the others decode what they may, then wait.
  ASSERT_TRUE(WaitForPrefetch([](const PrefetchCounts& c) {
    return c.decoding == 1 && c.idle == c.workers - 1 && !c.startable;
  }));
  PrefetchCounts during = CountPrefetch();
  EXPECT_EQ(during.queued, 1) << "the second slow file waits for the first";
  EXPECT_EQ(during.waiting, 2) << "the quick files were decoded beside it";

  LetSlowDecodesEnd();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(CountPrefetch().waiting, 4);
  kitsdl::StopPrefetch();
  EXPECT_EQ(Freed(), (std::vector<std::string>{"quick 1", "quick 2", "slow 1", "slow 2"}));
}

TEST_F(PrefetchPoolTest, DroppingADecodersFilesFreesTheirResultsAndKeepsTheOthers) {
  for (const char* path : {"x", "y"}) kitsdl::QueueFile(kFirst, path);
  for (const char* path : {"held 1", "held 2"}) kitsdl::QueueFile(kHeldBack, path);
  ASSERT_TRUE(Settle());
  kitsdl::DropQueued(kFirst);
  EXPECT_EQ(Freed(), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(Take(kFirst, "x"), nullptr);
  EXPECT_GT(CountPrefetch().workers, 0) << "the held-back files are still queued";

  kitsdl::DropQueued(kHeldBack);
  EXPECT_EQ(CountPrefetch().workers, 0) << "nothing left to wait for";
  EXPECT_EQ(DecodedCount(), 2u) << "the held-back files were never decoded";
}

}  // namespace
