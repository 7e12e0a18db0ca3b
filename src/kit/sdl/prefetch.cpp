#include "kit/sdl/prefetch.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <new>
#include <stop_token>
#include <system_error>
#include <thread>
#include <vector>

#include "kit/sdl/testing_hooks.h"

namespace kitsdl {
namespace {

enum class JobState { Queued, Decoding, Done };

struct Job {
  const FileDecoder* decoder;
  std::string path;
  JobState state = JobState::Queued;
  bool byWorker = false;  // a worker, not the loader, decodes it
  void* result = nullptr;
  std::size_t bytes = 0;  // what the result holds
};

struct Pool {
  std::mutex mutex;
  // For the workers: a file was queued or taken, a mayBegin answer may have
  // changed, or a worker must stop.
  std::condition_variable_any work;
  // For the main thread: a file was decoded, or a worker began to wait.
  std::condition_variable_any done;
  // In queue order. A list, so that a job stays put while it is decoded
  // without the lock and others are taken.
  std::list<Job> jobs;
  int decoding = 0;                   // jobs the workers have in hand
  int waiting = 0;                    // jobs they decoded that nobody took yet
  std::size_t waitingBytes = 0;       // what those results hold
  std::size_t mostWaitingBytes = 0;   // the most they held at once, for the tests
  int idle = 0;                       // workers waiting for a job they may begin
  // Last, so that the workers end before the queue they read goes.
  std::vector<std::jthread> workers;
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

// Jobs of this decoder that workers have in hand; the caller holds the lock.
int InHand(const Pool& pool, const FileDecoder* decoder) {
  int count = 0;
  for (const Job& job : pool.jobs) {
    if (job.decoder == decoder && job.state == JobState::Decoding && job.byWorker) ++count;
  }
  return count;
}

// The first job a worker may begin, if any; the caller holds the lock.
Job* NextJob(Pool& pool) {
  if (pool.waitingBytes >= kWaitingBytes) return nullptr;
  for (Job& job : pool.jobs) {
    if (job.state != JobState::Queued) continue;
    if (job.decoder->mayBegin != nullptr && !job.decoder->mayBegin(InHand(pool, job.decoder))) continue;
    return &job;
  }
  return nullptr;
}

// Decodes a queued job with the lock released; the caller holds `lock`.
void Decode(Pool& pool, Job& job, bool byWorker, std::unique_lock<std::mutex>& lock) {
  job.state = JobState::Decoding;
  job.byWorker = byWorker;
  if (byWorker) ++pool.decoding;
  lock.unlock();
  void* result = nullptr;
  try {
    result = job.decoder->decode(job.path);
  } catch (const std::bad_alloc&) {
    result = nullptr;  // out of memory, a file fails like an unreadable one
  }
  std::size_t bytes = result != nullptr ? job.decoder->bytes(result) : 0;
  lock.lock();
  job.result = result;
  job.bytes = bytes;
  job.state = JobState::Done;
  // The loader takes what it decoded itself at once; only a worker's result waits.
  if (byWorker) {
    --pool.decoding;
    ++pool.waiting;
    pool.waitingBytes += bytes;
    pool.mostWaitingBytes = std::max(pool.mostWaitingBytes, pool.waitingBytes);
  }
  pool.done.notify_all();
}

void Work(std::stop_token stop) {
  Pool& pool = ThePool();
  std::unique_lock lock(pool.mutex);
  while (!stop.stop_requested()) {
    Job* job = nullptr;
    ++pool.idle;
    pool.done.notify_all();
    bool found = pool.work.wait(lock, stop, [&] { return (job = NextJob(pool)) != nullptr; });
    --pool.idle;
    if (!found) return;
    Decode(pool, *job, true, lock);
  }
}

// One worker per core; without any (no threads to be had) every file is
// decoded by its loader. The caller holds the lock.
void StartWorkers(Pool& pool) {
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  pool.workers.reserve(cores);
  pool.mostWaitingBytes = 0;
  for (unsigned i = 0; i < cores; ++i) {
    try {
      pool.workers.emplace_back(Work);
    } catch (const std::system_error&) {
      break;
    }
  }
}

// Asks every worker to stop and waits for it; called without the lock.
void EndWorkers(Pool& pool) {
  std::vector<std::jthread> ending;
  {
    std::lock_guard lock(pool.mutex);
    ending.swap(pool.workers);
  }
  ending.clear();  // each jthread asks its worker to stop, then joins it
}

// Removes a job that nobody decodes now, freeing a result nobody took (which
// only a worker can have left); the caller holds the lock.
std::list<Job>::iterator Forget(Pool& pool, std::list<Job>::iterator job) {
  if (job->state == JobState::Done) {
    --pool.waiting;
    pool.waitingBytes -= job->bytes;
    if (job->result != nullptr) job->decoder->free(job->result);
  }
  return pool.jobs.erase(job);
}

}  // namespace

void QueueFile(const FileDecoder& decoder, const std::string& path) {
  Pool& pool = ThePool();
  std::lock_guard lock(pool.mutex);
  pool.jobs.push_back({&decoder, path});
  if (pool.workers.empty()) StartWorkers(pool);
  pool.work.notify_all();
}

bool TakeDecoded(const FileDecoder& decoder, const std::string& path, void*& result) {
  Pool& pool = ThePool();
  std::unique_lock lock(pool.mutex);
  auto job = std::find_if(pool.jobs.begin(), pool.jobs.end(),
                          [&](const Job& j) { return j.decoder == &decoder && j.path == path; });
  if (job == pool.jobs.end()) return false;
  // Nobody has begun it: decoding it here beats waiting for a worker.
  if (job->state == JobState::Queued) Decode(pool, *job, false, lock);
  pool.done.wait(lock, [&] { return job->state == JobState::Done; });
  result = job->result;
  job->result = nullptr;
  if (job->byWorker) {
    --pool.waiting;
    pool.waitingBytes -= job->bytes;
  }
  pool.jobs.erase(job);
  bool idle = pool.jobs.empty();
  pool.work.notify_all();  // room for another result
  lock.unlock();
  if (idle) EndWorkers(pool);
  return true;
}

void RecheckPrefetch() {
  Pool& pool = ThePool();
  std::lock_guard lock(pool.mutex);
  pool.work.notify_all();
}

void DropQueued(const FileDecoder& decoder) {
  Pool& pool = ThePool();
  bool idle = false;
  {
    std::unique_lock lock(pool.mutex);
    pool.done.wait(lock, [&] { return InHand(pool, &decoder) == 0; });
    for (auto job = pool.jobs.begin(); job != pool.jobs.end();) {
      job = job->decoder == &decoder ? Forget(pool, job) : std::next(job);
    }
    idle = pool.jobs.empty();
    pool.work.notify_all();
  }
  if (idle) EndWorkers(pool);
}

void StopPrefetch() {
  Pool& pool = ThePool();
  EndWorkers(pool);
  std::lock_guard lock(pool.mutex);
  for (auto job = pool.jobs.begin(); job != pool.jobs.end();) job = Forget(pool, job);
  pool.decoding = 0;
  pool.waiting = 0;
  pool.waitingBytes = 0;
  pool.idle = 0;
}

namespace testing {

int PrefetchWorkers() {
  Pool& pool = ThePool();
  std::lock_guard lock(pool.mutex);
  return static_cast<int>(pool.workers.size());
}

namespace {

PrefetchCounts Counts(Pool& pool) {
  PrefetchCounts counts;
  counts.workers = static_cast<int>(pool.workers.size());
  counts.idle = pool.idle;
  counts.queued = static_cast<int>(
      std::count_if(pool.jobs.begin(), pool.jobs.end(), [](const Job& j) { return j.state == JobState::Queued; }));
  counts.decoding = pool.decoding;
  counts.waiting = pool.waiting;
  counts.waitingBytes = pool.waitingBytes;
  counts.mostWaitingBytes = pool.mostWaitingBytes;
  counts.startable = NextJob(pool) != nullptr;
  return counts;
}

}  // namespace

PrefetchCounts CountPrefetch() {
  Pool& pool = ThePool();
  std::lock_guard lock(pool.mutex);
  return Counts(pool);
}

bool WaitForPrefetch(const std::function<bool(const PrefetchCounts&)>& until, int seconds) {
  Pool& pool = ThePool();
  std::unique_lock lock(pool.mutex);
  return pool.done.wait_for(lock, std::chrono::seconds(seconds), [&] { return until(Counts(pool)); });
}

}  // namespace testing
}  // namespace kitsdl
