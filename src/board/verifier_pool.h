#pragma once
// The verifier workers: a fixed number of processes, each re-playing one game
// at a time, with a bounded queue in front. A job waits in the queue for a
// free worker; a job that finds the queue full is answered Busy at once. A
// worker that dies, hangs past its job's deadline or answers nonsense is
// killed and its job answered Failed; a new worker is started for the next
// job. Nothing a worker does can end the server.

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/verifier.h"

struct VerifierPoolOptions {
  // The worker's program and arguments: the board's own program with
  // --verify-worker, or anything speaking the protocol (tests).
  std::vector<std::string> command;
  int workers = 1;
  int queueCapacity = 4;  // jobs waiting for a worker, besides those being re-played
};

class VerifierPool final : public Verifier {
 public:
  // Starts the workers' threads; each worker process starts with its first
  // job, and again after it was replaced.
  explicit VerifierPool(VerifierPoolOptions options);
  // Ends every worker (closing its input, then killing it) and answers the
  // jobs still waiting Failed.
  ~VerifierPool() override;

  Verification Verify(std::span<const std::uint8_t> file, std::int64_t deadlineMs) override;

  // Workers started so far, replacements included.
  int WorkersStarted() const;
  // Jobs waiting for a worker now.
  int Waiting() const;

 private:
  struct Job;
  struct Worker {
    pid_t pid = -1;
    int in = -1;   // the worker's stdin, written by the pool
    int out = -1;  // the worker's stdout, read by the pool
    std::string pending;  // bytes read past the last report's line
  };
  void Drive(int index);
  bool Start(Worker& worker);
  void Stop(Worker& worker, bool kill);
  Verification Run(Worker& worker, const Job& job);

  VerifierPoolOptions options_;
  mutable std::mutex mutex_;
  std::condition_variable jobArrived_;
  std::deque<Job*> queue_;
  bool ending_ = false;
  int started_ = 0;
  std::vector<std::thread> threads_;
};
