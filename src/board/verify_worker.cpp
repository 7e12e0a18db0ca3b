/*
 * Serves replay checks in the child process: RunVerifyWorker starts the kit once, then for each
 * job reads a four-byte count and that many bytes, has ReportOn play them and writes the report's
 * line before reading on.
 */
#include "board/verify_worker.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "app/program.h"
#include "base/language.h"
#include "board/verifier.h"
#include "kit/kit.h"
#include "records/replay_file.h"
#include "state/game_app.h"

namespace {

// Reads exactly out.size() bytes; false at the end of input or on an error.
bool ReadAll(int fd, std::span<std::uint8_t> out) {
  // A pipe may hand over fewer bytes than asked for, so the loop goes on from where the last read
  // stopped.
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

// A stage that fails leaves the later fields at their defaults: a file in an unknown language
// reports decoded true, but finished false and score 0.
WorkerReport ReportOn(std::span<const std::uint8_t> file) {
  WorkerReport report;
  Replay replay;
  if (!DecodeReplay(file, replay)) return report;
  report.decoded = true;
  report.languageKnown = HasLanguage(replay.header.language);
  if (!report.languageKnown) return report;
  const ReplayProof proof = ProveReplay(App(), std::move(replay));
  report.finished = proof.outcome.finished;
  report.diverged = proof.outcome.diverged;
  report.frames = proof.outcome.frames;
  report.mode = proof.mode;
  report.score = proof.score;
  report.chain = proof.bestChain;
  return report;
}

int RunVerifyWorker(int in, int out) {
  if (KitStartHeadless() == -1) {
    std::fprintf(stderr, "zelvora-board: a verifier cannot start: %.*s\n", static_cast<int>(KitStartError().size()),
                 KitStartError().data());
    return 2;
  }
  std::vector<std::uint8_t> job;
  int result = 0;
  for (;;) {
    std::uint8_t head[4];
    if (!ReadAll(in, head)) break;
    // Low byte first: 70 11 01 00 in hex gives 0x11170, or 70000. The last byte is made unsigned
    // before its shift, as 0x80 or more shifted by 24 does not fit a signed int.
    const std::uint32_t size = head[0] | head[1] << 8 | head[2] << 16 | static_cast<std::uint32_t>(head[3]) << 24;
    job.resize(size);
    if (size == 0 || size > kMaxJobBytes || !ReadAll(in, job)) {
      result = 3;
      break;
    }
    if (!WriteAll(out, ReportLine(ReportOn(job)))) break;
  }
  KitShutdown();
  return result;
}
