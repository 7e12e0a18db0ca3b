// What re-playing recorded games costs on the real kit started headless, as
// a server that verifies every game runs them: in-process, one after another.
//
//   zelvora_replay_headless_bench FILE...
//
// For the files of each mode: the CPU time (CLOCK_PROCESS_CPUTIME_ID, every
// thread) per game, median and p99, of
//   replay  PlayReplayToEnd on the game built once (KitStartHeadless, BuildGame);
//   verify  VerifyReplay as --verify-replay runs it (read the file, start the
//           kit headless, build, re-play, report, shut the kit down), its
//           report sent to /dev/null;
// then the load averages. A file that does not verify is named and counted.
// Runs in a folder holding the build's data/ (replay_corpus.sh runs it).
#include <fcntl.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/build_game.h"
#include "app/program.h"
#include "base/data_paths.h"
#include "base/language.h"
#include "base/modes.h"
#include "kit/kit.h"
#include "records/replay_file.h"
#include "settings/config.h"
#include "state/game_app.h"

namespace {

double CpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The nearest-rank percentile of a sorted, non-empty list.
double Percentile(const std::vector<double>& sorted, int percent) {
  const std::size_t rank = (sorted.size() * static_cast<std::size_t>(percent) + 99) / 100;
  return sorted[std::max<std::size_t>(rank, 1) - 1];
}

// VerifyReplay's report goes to /dev/null while it runs.
int VerifyQuietly(const std::string& path) {
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  close(null);
  const int code = VerifyReplay(path);
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  return code;
}

struct Times {
  std::vector<double> replay, verify;
  double frames = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE...\n", argv[0]);
    return 2;
  }
  LoadCatalogues(ReadOnlyPath(kCatalogueFolder));
  std::map<std::string, Times> kinds;
  int failed = 0;
  std::vector<Replay> replays;
  for (int i = 1; i < argc; ++i) {
    Replay replay;
    if (ReadReplay(argv[i], replay) != ReplayRefusal::None) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      ++failed;
      continue;
    }
    replays.push_back(std::move(replay));
  }

  if (KitStartHeadless() == -1) {
    std::fprintf(stderr, "cannot start the kit headless\n");
    return 1;
  }
  // Built in the first game's language, as --verify-replay builds each.
  if (!replays.empty()) UseLanguage(replays.front().header.language);
  ApplyConfig();
  BuildGame(App());
  for (const Replay& replay : replays) {
    Times& times = kinds[std::string(NamesOf(replay.header.mode).name)];
    const double start = CpuMs();
    const WatchOutcome outcome = PlayReplayToEnd(App(), replay);
    times.replay.push_back(CpuMs() - start);
    times.frames += replay.header.frames;
    if (!outcome.finished || outcome.diverged || Game().score != replay.header.score) {
      std::fprintf(stderr, "a game of score %d did not reach its recorded end\n", replay.header.score);
      ++failed;
    }
  }
  KitShutdown();

  for (int i = 1; i < argc; ++i) {
    Replay replay;
    if (ReadReplay(argv[i], replay) != ReplayRefusal::None) continue;
    Times& times = kinds[std::string(NamesOf(replay.header.mode).name)];
    const double start = CpuMs();
    const int code = VerifyQuietly(argv[i]);
    times.verify.push_back(CpuMs() - start);
    if (code != 0) {
      std::fprintf(stderr, "%s did not verify\n", argv[i]);
      ++failed;
    }
  }

  double load[3] = {};
  getloadavg(load, 3);
  for (auto& [mode, times] : kinds) {
    std::sort(times.replay.begin(), times.replay.end());
    std::sort(times.verify.begin(), times.verify.end());
    const double games = static_cast<double>(times.replay.size());
    std::printf("%-8s games %3zu  minutes %5.2f  replay ms median %7.2f p99 %7.2f  verify ms median %7.2f p99 %7.2f\n",
                mode.c_str(), times.replay.size(), times.frames / games * kFramePeriodMs / 60000.0,
                Percentile(times.replay, 50), Percentile(times.replay, 99), Percentile(times.verify, 50),
                Percentile(times.verify, 99));
  }
  std::printf("load average %.2f %.2f %.2f; %d failed\n", load[0], load[1], load[2], failed);
  return failed == 0 ? 0 : 1;
}
