/*
 * Puts a board server together and runs it until it is stopped. RunBoard blocks the stop signals
 * first, then opens the store, settles the daily secret, and builds the verifiers, the context and
 * the HTTP server in that order, since each step uses what came before. Two helper threads then
 * share the locals by reference: one waits for a signal and stops the server, the other forgets
 * expired games. Both are joined before the locals go away. MigrateBoard only opens the store and
 * moves its schema.
 */
#include "board/board_server.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "board/crypto.h"
#include "board/daily.h"
#include "board/handlers.h"
#include "board/http_server.h"
#include "board/postgres_store.h"
#include "board/sqlite_store.h"
#include "board/verifier_pool.h"

#ifndef ZELVORA_BOARD_PAGE
#error "the build names the board page's folder (ZELVORA_BOARD_PAGE)"
#endif

namespace {

// Games never submitted are forgotten this often, once their tokens expired.
constexpr auto kForgetEvery = std::chrono::minutes(10);

std::int64_t SystemNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::unique_ptr<BoardStore> OpenStore(const BoardOptions& options) {
  if (!options.database.empty()) return std::make_unique<PostgresStore>(options.database, options.storeConnections);
  std::error_code error;
  // The error code keeps this call from throwing on a file system error; the result is not looked
  // at, so the SqliteStore made next is what meets a missing folder.
  std::filesystem::create_directories(options.dataFolder, error);
  return std::make_unique<SqliteStore>(options.dataFolder + "/board.sqlite", options.storeConnections);
}

int MigrateBoard(const BoardOptions& options) {
  try {
    std::unique_ptr<BoardStore> store = OpenStore(options);
    // Read before MigrateTo, which changes it, so that the line printed can show both versions.
    const int before = store->SchemaVersion();
    store->MigrateTo(options.migrateTo);
    std::printf("zelvora-board: schema version %d, was %d\n", store->SchemaVersion(), before);
    return 0;
  } catch (const StoreError& error) {
    std::fprintf(stderr, "zelvora-board: %s\n", error.what());
    return 1;
  }
}

int RunBoard(const BoardOptions& options, const std::string& workerProgram) {
  // SIGTERM and SIGINT are taken by one thread that stops the server; every
  // thread started from here on inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  // Declared outside the try block because the context, the server and the forgetter all use it
  // until the end of the function.
  std::unique_ptr<BoardStore> store;
  std::vector<std::uint8_t> secret;
  try {
    store = OpenStore(options);
    if (options.readOnly) {
      // Another server migrates the database and makes the secret; a reader
      // only checks that it finds the schema it reads.
      const int version = store->SchemaVersion();
      if (version != kSchemaVersion) {
        std::fprintf(stderr,
                     "zelvora-board: --read-only needs a database at schema version %d, this one is at %d; "
                     "start a server that writes on it first\n",
                     kSchemaVersion, version);
        return 1;
      }
      std::optional<std::vector<std::uint8_t>> kept = store->KeptDailySecret();
      if (!kept) {
        std::fprintf(stderr, "zelvora-board: --read-only found no daily secret; start a server that writes first\n");
        return 1;
      }
      secret = std::move(*kept);
    } else {
      store->MigrateTo(kSchemaVersion);
      // The candidate counts only when the database holds no secret yet. The value DailySecret
      // returns is the one to use: with the candidate instead, servers sharing a database would
      // give different seeds for one day.
      std::vector<std::uint8_t> candidate(kDailySecretBytes);
      RandomBytes(candidate);
      secret = store->DailySecret(candidate);
    }
  } catch (const StoreError& error) {
    std::fprintf(stderr, "zelvora-board: %s\n", error.what());
    return 1;
  }

  // hardware_concurrency() may answer 0 when the count is unknown; one is then assumed.
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // A reader re-plays nothing: it starts no worker.
  const int workers = options.readOnly ? 0 : options.verifiers > 0 ? options.verifiers : cores;
  VerifierPool verifiers({{workerProgram, "--verify-worker"}, workers, 4 * workers});

  BoardSettings settings;
  // A negative margin means none was given, and the default of BoardSettings stays; 0 is a real
  // margin.
  if (options.lateMarginMs >= 0) settings.lateMarginMs = options.lateMarginMs;
  AnswerCache answers(options.answerKeepMs);
  BoardContext context{*store, verifiers, settings, secret, options.readOnly, &answers};

  HttpOptions http;
  http.limits.threads = options.threads;
  http.mounts = {{"/board/", options.pageFolder.empty() ? std::string(ZELVORA_BOARD_PAGE) : options.pageFolder},
                 {"/", options.siteFolder}};
  http.trustedProxies = options.trustedProxies;
  if (options.fakeClockFile.empty()) {
    http.clock = SystemNowMs;
  } else {
    // The file is read again at each call, so the time can be changed while the server runs. When
    // it is missing or holds no number, the system clock answers.
    http.clock = [file = options.fakeClockFile] {
      std::ifstream in(file);
      std::int64_t ms = 0;
      return in >> ms ? ms : SystemNowMs();
    };
  }
  if (!std::filesystem::is_directory(options.siteFolder)) {
    std::fprintf(stderr, "zelvora-board: no game page in %s; / serves nothing until it is built\n",
                 options.siteFolder.c_str());
  }
  BoardHttpServer server(context, http);
  // Bound before the helper threads exist, so the return below leaves no joinable std::thread
  // behind, whose destructor would end the process. The port returned is the one printed later.
  const int port = server.Bind(options.host, options.port);
  if (port < 0) {
    std::fprintf(stderr, "zelvora-board: cannot listen on %s:%d\n", options.host.c_str(), options.port);
    return 1;
  }

  std::mutex mutex;
  std::condition_variable stopped;
  bool stopping = false;
  std::thread signals([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.Stop();
  });
  std::thread forgetter([&] {
    std::unique_lock lock(mutex);
    // wait_for gives false after ten minutes without a stop, which runs the body, and true once
    // stopping is set, which ends the loop. It tests the flag before sleeping, so a stop set early
    // is not missed.
    while (!stopped.wait_for(lock, kForgetEvery, [&] { return stopping; })) {
      if (options.readOnly) continue;  // the writing servers forget
      try {
        store->ForgetExpiredGames(http.clock());
      } catch (const StoreError& error) {
        std::fprintf(stderr, "zelvora-board: %s\n", error.what());
      }
    }
  });

  // An IPv6 address needs brackets before a port: "::1" is shown as "[::1]".
  const std::string shownHost = options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host;
  std::printf("zelvora-board: serving http://%s:%d/ with %d verifiers, %s%s\n", shownHost.c_str(), port, workers,
              options.database.empty() ? ("SQLite in " + options.dataFolder).c_str() : "PostgreSQL",
              options.readOnly ? ", read-only" : "");
  // Into a pipe or a file stdout is buffered, and a program waiting for this line would not see it
  // while the server runs.
  std::fflush(stdout);
  const bool served = server.Serve();

  // A stop that did not come from a signal still ends the signal thread; the
  // signal stays blocked and pending if that thread is gone already.
  kill(getpid(), SIGTERM);
  signals.join();
  {
    // The forgetter lets go of the mutex only while it waits, so this blocks until a deletion
    // under way has finished. Setting the flag under the lock also keeps the wake-up from falling
    // between its test and its sleep.
    std::lock_guard lock(mutex);
    stopping = true;
  }
  stopped.notify_all();
  forgetter.join();
  return served ? 0 : 1;
}
