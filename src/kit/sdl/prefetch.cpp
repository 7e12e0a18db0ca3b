#include "kit/sdl/prefetch.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <condition_variable>
#include <list>
#include <mutex>
#include <new>
#include <stop_token>
#include <system_error>
#include <thread>
#include <vector>

#include "kit/kit.h"
#include "kit/sdl/testing_hooks.h"

namespace kitsdl {
namespace {

enum class JobState { Queued, Decoding, Done };

struct Job {
  FileKind kind;
  std::string path;
  JobState state = JobState::Queued;
  DecodedFile result;
};

// Sounds wait until KitStart knows about the mixer.
enum class SoundGate { Closed, Open, NoMixer };

struct Pool {
  std::mutex mutex;
  // A job was queued or finished, the sound gate moved, or a worker must stop.
  std::condition_variable_any changed;
  // In queue order. A list, so that a job stays put while a worker decodes it
  // without the lock and others are taken.
  std::list<Job> jobs;
  SoundGate sounds = SoundGate::Closed;
  // SDL_mixer holds the sound device's lock while it decodes an MP3, so a
  // worker that began a second sound decode meanwhile would only wait.
  int soundsInHand = 0;
  // Last, so that the workers end before the queue they read goes.
  std::vector<std::jthread> workers;
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

// The first job a worker may start; the caller holds the lock.
Job* NextJob(Pool& pool) {
  for (Job& job : pool.jobs) {
    if (job.state != JobState::Queued) continue;
    if (job.kind == FileKind::Sound && (pool.sounds != SoundGate::Open || pool.soundsInHand > 0)) continue;
    return &job;
  }
  return nullptr;
}

// Decodes a queued job with the lock released; the caller holds `lock`.
void Decode(Pool& pool, Job& job, std::unique_lock<std::mutex>& lock) {
  job.state = JobState::Decoding;
  if (job.kind == FileKind::Sound) ++pool.soundsInHand;
  lock.unlock();
  DecodedFile result = DecodeFile(job.kind, job.path);
  lock.lock();
  job.result = std::move(result);
  job.state = JobState::Done;
  if (job.kind == FileKind::Sound) --pool.soundsInHand;
  pool.changed.notify_all();
}

void Work(std::stop_token stop) {
  Pool& pool = ThePool();
  std::unique_lock lock(pool.mutex);
  while (!stop.stop_requested()) {
    Job* job = nullptr;
    if (!pool.changed.wait(lock, stop, [&] { return (job = NextJob(pool)) != nullptr; })) return;
    Decode(pool, *job, lock);
  }
}

// One worker per core; without any (no threads to be had) every file is
// decoded by its loader. The caller holds the lock.
void StartWorkers(Pool& pool) {
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  pool.workers.reserve(cores);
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

}  // namespace

DecodedFile DecodeFile(FileKind kind, const std::string& path) {
  DecodedFile out;
  try {
    if (kind == FileKind::Picture) {
      out.decoded = DecodePngFile(path, out.picture);
    } else {
      out.chunk = DecodeSoundFile(path);
      out.decoded = out.chunk != nullptr;
    }
  } catch (const std::bad_alloc&) {
    out.decoded = false;
    out.picture = {};
  }
  return out;
}

void QueueFile(FileKind kind, const std::string& path) {
  Pool& pool = ThePool();
  std::lock_guard lock(pool.mutex);
  if (kind == FileKind::Sound && pool.sounds == SoundGate::NoMixer) return;
  pool.jobs.push_back({kind, path, JobState::Queued, {}});
  if (pool.workers.empty()) StartWorkers(pool);
  pool.changed.notify_all();
}

void AllowSoundDecodes(bool mixerOpen) {
  Pool& pool = ThePool();
  bool idle = false;
  {
    std::lock_guard lock(pool.mutex);
    pool.sounds = mixerOpen ? SoundGate::Open : SoundGate::NoMixer;
    // Without a mixer no sound loads, so none is waited for.
    if (!mixerOpen) std::erase_if(pool.jobs, [](const Job& job) { return job.kind == FileKind::Sound; });
    idle = pool.jobs.empty();
    pool.changed.notify_all();
  }
  if (idle) EndWorkers(pool);
}

bool TakeDecoded(FileKind kind, const std::string& path, DecodedFile& out) {
  Pool& pool = ThePool();
  std::unique_lock lock(pool.mutex);
  auto job = std::find_if(pool.jobs.begin(), pool.jobs.end(),
                          [&](const Job& j) { return j.kind == kind && j.path == path; });
  if (job == pool.jobs.end()) return false;
  // Nobody has begun it: decoding it here beats waiting for a worker.
  if (job->state == JobState::Queued) Decode(pool, *job, lock);
  pool.changed.wait(lock, [&] { return job->state == JobState::Done; });
  out = std::move(job->result);
  pool.jobs.erase(job);
  bool idle = pool.jobs.empty();
  lock.unlock();
  if (idle) EndWorkers(pool);
  return true;
}

void StopPrefetch() {
  Pool& pool = ThePool();
  EndWorkers(pool);
  std::lock_guard lock(pool.mutex);
  for (Job& job : pool.jobs) {
    if (job.result.chunk != nullptr) Mix_FreeChunk(job.result.chunk);
  }
  pool.jobs.clear();
  pool.sounds = SoundGate::Closed;
  pool.soundsInHand = 0;
}

namespace testing {

int PrefetchWorkers() {
  Pool& pool = ThePool();
  std::lock_guard lock(pool.mutex);
  return static_cast<int>(pool.workers.size());
}

}  // namespace testing
}  // namespace kitsdl

int KitPrefetchImage(std::string_view path) try {
  kitsdl::QueueFile(kitsdl::FileKind::Picture, std::string(path));
  return 0;
} catch (const std::bad_alloc&) {
  return -1;
}

int KitPrefetchSound(std::string_view path) try {
  kitsdl::QueueFile(kitsdl::FileKind::Sound, std::string(path));
  return 0;
} catch (const std::bad_alloc&) {
  return -1;
}
