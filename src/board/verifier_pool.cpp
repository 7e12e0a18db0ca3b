/*
 * Runs replay checks in child processes, one thread to each. Verify queues a Job from its own
 * stack and sleeps; a Drive thread takes it, has Run send it to the worker and read one line back,
 * then stores the result and wakes the caller. mutex_ guards the queue, the ending flag, the start
 * count and the jobs' results, and is not held while a worker runs.
 */
#include "board/verifier_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

// A report line longer than this is nonsense, whatever follows.
constexpr std::size_t kMaxReportBytes = 4096;
// A worker whose input was closed gets this long to end before it is killed.
constexpr int kEndGraceMs = 2000;

// Rounds down, so less than a whole millisecond counts as none left. The cap keeps the value
// inside poll's int: 90 seconds left gives 60000, and the callers' loops then ask again.
int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 60'000));
}

// Writes all of `bytes` to a non-blocking pipe before the deadline.
bool WriteBefore(int fd, const std::uint8_t* bytes, std::size_t size, Clock::time_point deadline) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return false;
    pollfd wait{fd, POLLOUT, 0};
    const int left = MsLeft(deadline);
    if (left == 0 || ::poll(&wait, 1, left) < 0) return false;
  }
  return true;
}

}  // namespace

struct VerifierPool::Job {
  std::span<const std::uint8_t> file;
  std::int64_t deadlineMs = 0;
  bool done = false;
  Verification result;
  std::condition_variable finished;
};

VerifierPool::VerifierPool(VerifierPoolOptions options) : options_(std::move(options)) {
  // A worker's end shows as a failed write to its pipe, never as the server's end.
  struct sigaction current {};
  if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) signal(SIGPIPE, SIG_IGN);
  for (int i = 0; i < std::max(options_.workers, 1); ++i) threads_.emplace_back([this, i] { Drive(i); });
}

VerifierPool::~VerifierPool() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  jobArrived_.notify_all();
  // Joined before the queue is emptied: a thread in the middle of a job finishes it first, so this
  // can last about as long as that job's deadline and the worker's grace.
  for (std::thread& thread : threads_) thread.join();
  std::lock_guard lock(mutex_);
  for (Job* job : queue_) {
    job->done = true;
    job->result = {};
    job->finished.notify_all();
  }
  queue_.clear();
}

int VerifierPool::WorkersStarted() const {
  std::lock_guard lock(mutex_);
  return started_;
}

int VerifierPool::Waiting() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(queue_.size());
}

// The capacity counts only jobs no thread has taken: with one worker and a capacity of 4, one job
// running and four waiting make the next caller Busy. The caller stays blocked until done is set,
// which keeps the job on its stack alive for the thread.
Verification VerifierPool::Verify(std::span<const std::uint8_t> file, std::int64_t deadlineMs) {
  Job job;
  job.file = file;
  job.deadlineMs = deadlineMs;
  std::unique_lock lock(mutex_);
  if (ending_ || static_cast<int>(queue_.size()) >= options_.queueCapacity) {
    return {Verification::Status::Busy, {}};
  }
  queue_.push_back(&job);
  jobArrived_.notify_one();
  job.finished.wait(lock, [&] { return job.done; });
  return job.result;
}

void VerifierPool::Drive(int) {
  Worker worker;
  for (;;) {
    Job* job = nullptr;
    {
      std::unique_lock lock(mutex_);
      jobArrived_.wait(lock, [&] { return ending_ || !queue_.empty(); });
      // Tested before the queue is looked at, so jobs still waiting are left for the destructor to
      // answer.
      if (ending_) break;
      job = queue_.front();
      queue_.pop_front();
    }
    Verification result = Run(worker, *job);
    {
      std::lock_guard lock(mutex_);
      job->result = result;
      job->done = true;
      // Notified under the lock: the job lives on its caller's stack and goes once it sees done.
      job->finished.notify_all();
    }
  }
  Stop(worker, false);
}

// Close-on-exec keeps the pipe ends out of programs started by other threads; the dup2 copies on 0
// and 1 lose the flag and reach the worker. The pool closes its own copies of the worker's ends
// after the spawn, since an open write end would hide that a dead worker's output has ended.
bool VerifierPool::Start(Worker& worker) {
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return false;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // The worker inherits no client's socket and no other worker's pipe.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  // The worker starts with no signal blocked and SIGPIPE's default, whatever the server's threads hold.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, pipe;
  sigemptyset(&none);
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &pipe);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> argv;
  for (std::string& argument : options_.command) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(in[0]);
  ::close(out[1]);
  if (spawned != 0) {
    std::fprintf(stderr, "zelvora-board: cannot start a verifier (%s): error %d\n", argv[0], spawned);
    ::close(in[1]);
    ::close(out[0]);
    return false;
  }
  ::fcntl(in[1], F_SETFL, O_NONBLOCK);
  ::fcntl(out[0], F_SETFL, O_NONBLOCK);
  // Only the pool's ends are non-blocking, so a hung worker cannot hold the thread in a read or
  // write; the worker's own ends still block, as its read and write loops expect.
  worker = {pid, in[1], out[0], {}};
  std::lock_guard lock(mutex_);
  ++started_;
  return true;
}

// The pipes close first, so a worker waiting for a job sees its input end. Both ways reap the
// process, and the reset pid of -1 makes the next Run start a new worker.
void VerifierPool::Stop(Worker& worker, bool kill) {
  if (worker.pid < 0) return;
  ::close(worker.in);
  ::close(worker.out);
  int status = 0;
  bool ended = false;
  if (!kill) {
    // Its input ended: a worker ends by itself.
    for (int waited = 0; waited < kEndGraceMs && !ended; waited += 10) {
      ended = ::waitpid(worker.pid, &status, WNOHANG) == worker.pid;
      if (!ended) ::usleep(10'000);
    }
  }
  if (!ended) {
    ::kill(worker.pid, SIGKILL);
    while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  worker = {};
}

Verification VerifierPool::Run(Worker& worker, const Job& job) {
  const Verification failed{Verification::Status::Failed, {}};
  if (job.file.empty() || job.file.size() > kMaxJobBytes) return failed;
  if (worker.pid < 0 && !Start(worker)) return failed;
  // One deadline covers sending and answering, and a new worker's own start-up counts against it.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(job.deadlineMs);
  const auto size = static_cast<std::uint32_t>(job.file.size());
  // Low byte first: a size of 70000 is 0x11170 and goes out as 70 11 01 00 in hex.
  const std::uint8_t head[4] = {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                                static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24)};
  // From here on a failure kills the worker: it may hold half a job, or answer late and have that
  // line taken for the next job's report.
  if (!WriteBefore(worker.in, head, sizeof head, deadline) ||
      !WriteBefore(worker.in, job.file.data(), job.file.size(), deadline)) {
    Stop(worker, true);
    return failed;
  }
  std::string& line = worker.pending;
  std::size_t end = line.find('\n');
  while (end == std::string::npos) {
    // Tested before each read of up to 1024 bytes, so the text held stays within 5120 bytes.
    if (line.size() > kMaxReportBytes) break;
    char buffer[1024];
    const ssize_t n = ::read(worker.out, buffer, sizeof buffer);
    if (n > 0) {
      line.append(buffer, static_cast<std::size_t>(n));
      end = line.find('\n');
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno != EAGAIN) break;  // the worker's output ended: it died
    pollfd wait{worker.out, POLLIN, 0};
    const int left = MsLeft(deadline);
    if (left == 0 || ::poll(&wait, 1, left) < 0) break;
  }
  // Exactly one line answers one job; anything else is a worker gone wrong.
  if (end == std::string::npos || end + 1 != line.size()) {
    Stop(worker, true);
    return failed;
  }
  const std::optional<WorkerReport> report = ParseReportLine(std::string_view(line).substr(0, end));
  line.clear();
  if (!report) {
    Stop(worker, true);
    return failed;
  }
  return {Verification::Status::Replayed, *report};
}
