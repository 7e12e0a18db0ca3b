// The verifiers: the report line, the pool of worker processes with workers
// that misbehave, and the board's own worker re-playing recorded games.

#include "board/verifier.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <thread>

#include "board/verifier_pool.h"
#include "engine/readings.h"
#include "records/replay_file.h"
#include "support/board_world.h"

namespace {

using Status = Verification::Status;

TEST(WorkerReportTest, AReportLineReadsBackAsItWasAndNonsenseReadsAsNone) {
  WorkerReport report;
  report.decoded = true;
  report.languageKnown = true;
  report.finished = true;
  report.mode = GameMode::Endless;
  // The values sit near the edges of their types: a large negative score, and a frame count above
  // what a signed 32-bit number holds, so a narrower or wrongly signed field would show.
  report.score = -2'000'000'000;
  report.chain = 17;
  report.frames = 4'000'000'000u;
  const std::string line = ReportLine(report);
  ASSERT_EQ(line.back(), '\n');
  // The first newline is also the last character, so the report cannot spill onto a second line.
  EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line";
  EXPECT_EQ(ParseReportLine(line), report);
  // In the last sample every field is present with the right type and only the mode, 7, is out of
  // range: a number must be checked before it becomes a GameMode.
  for (const char* nonsense : {"", "nonsense", "[]", "{}", R"({"decoded": "yes"})",
                               R"({"decoded":true,"languageKnown":true,"finished":true,"diverged":false,"mode":7,"score":1,"chain":1,"frames":1})"}) {
    EXPECT_FALSE(ParseReportLine(nonsense).has_value()) << nonsense;
  }
}

// Puts the interpreter and the script in front, so that a test names only the behaviour it wants
// from the worker.
std::vector<std::string> FakeWorker(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"python3", ZELVORA_TEST_BOARD_DIR "/fake_worker.py"});
  return arguments;
}

// The size is what tells jobs apart: the fake worker is expected to report it as the score, which
// shows whose answer came back.
std::vector<std::uint8_t> Job(std::size_t size) { return std::vector<std::uint8_t>(size, 0x5A); }

TEST(VerifierPoolTest, EachJobGetsItsOwnWorkersAnswer) {
  // Three workers and room for 20 waiting jobs: all 20 fit even if no worker has taken one yet, so
  // none may come back Busy.
  VerifierPool pool({FakeWorker({"answer"}), 3, 20});
  std::vector<std::future<Verification>> answers;
  for (std::size_t size = 1; size <= 20; ++size) {
    // The size is captured by value because the loop changes it while the threads run. The futures
    // are declared after the pool, so if an ASSERT leaves early they are destroyed first, and a
    // future from std::async waits for its call, which still needs the pool.
    answers.push_back(std::async(std::launch::async, [&pool, size] { return pool.Verify(Job(size), 10'000); }));
  }
  for (std::size_t size = 1; size <= 20; ++size) {
    const Verification verification = answers[size - 1].get();
    ASSERT_EQ(verification.status, Status::Replayed) << size;
    EXPECT_EQ(verification.report.score, static_cast<std::int32_t>(size));
  }
  EXPECT_EQ(pool.WorkersStarted(), 3) << "workers live on from job to job";
}

TEST(VerifierPoolTest, AWorkerThatHangsDiesOrTalksNonsenseIsReplacedAndTheServerGoesOn) {
  struct Case {
    const char* how;
    std::int64_t deadlineMs;
  };
  // A hanging worker is only noticed when its deadline passes, so that case gets a short one. The
  // others get a minute, since their failure should come from what the worker does and not from
  // the clock.
  const Case cases[] = {{"hang", 300}, {"die", 60'000}, {"garbage", 60'000}, {"twice", 60'000}};
  for (const Case& c : cases) {
    VerifierPool pool({FakeWorker({c.how, "13"}), 1, 4});
    // The job of 13 bytes is the one meant to go wrong. A good job before it shows that the worker
    // started properly, and one after it that the pool recovered.
    EXPECT_EQ(pool.Verify(Job(5), 60'000).status, Status::Replayed) << c.how;
    EXPECT_EQ(pool.Verify(Job(13), c.deadlineMs).status, Status::Failed) << c.how;
    const Verification after = pool.Verify(Job(7), 60'000);
    EXPECT_EQ(after.status, Status::Replayed) << c.how;
    EXPECT_EQ(after.report.score, 7) << c.how;
    // The first worker and its one replacement; a higher count would mean that workers are also
    // replaced after good jobs.
    EXPECT_EQ(pool.WorkersStarted(), 2) << c.how;
  }
  // A program that cannot be run has to end in a Failed answer too, not in an exception or a wait
  // without end.
  VerifierPool missing({{"/nonexistent/zelvora-worker"}, 1, 4});
  EXPECT_EQ(missing.Verify(Job(5), 1000).status, Status::Failed);
  EXPECT_EQ(missing.Verify(Job(kMaxJobBytes + 1), 1000).status, Status::Failed) << "more than a job may hold";
}

TEST(VerifierPoolTest, AJobFindingTheQueueFullIsBusyAtOnce) {
  board_test::TempFolder folder;
  const std::string gate = (folder.Path() / "gate").string();
  // One worker and one waiting place, so two jobs fill the pool and the third finds no room.
  VerifierPool pool({FakeWorker({"gate", gate}), 1, 1});
  auto first = std::async(std::launch::async, [&] { return pool.Verify(Job(1), 60'000); });
  // The worker holds the first job at its gate; the second waits in the queue.
  while (pool.WorkersStarted() == 0 || pool.Waiting() != 0) std::this_thread::yield();
  auto second = std::async(std::launch::async, [&] { return pool.Verify(Job(2), 60'000); });
  while (pool.Waiting() != 1) std::this_thread::yield();
  // Asked from the test's own thread: if this call queued instead of returning, it would wait
  // behind a gate that only the next line opens.
  EXPECT_EQ(pool.Verify(Job(3), 60'000).status, Status::Busy);
  // The temporary stream is closed at the end of the statement, so the gate file is complete
  // before the results are awaited.
  std::ofstream(gate) << "open";
  EXPECT_EQ(first.get().status, Status::Replayed);
  EXPECT_EQ(second.get().report.score, 2);
}

#ifdef ZELVORA_BOARD_PROGRAM
// The recorded games, written as the board takes them.
std::vector<std::uint8_t> BoardFile(const std::string& name) {
  Replay replay;
  EXPECT_TRUE(ReadReplayFile(ZELVORA_TEST_REPLAYS "/" + name + ".zrp", replay)) << name;
  // The game is decoded and encoded afresh, so the worker gets what EncodeReplay writes and not
  // the recorded file's own bytes.
  return EncodeReplay(replay.header, replay.stream);
}

TEST(BoardWorkerTest, TheBoardsWorkerReachesWhatEachRecordedGameDidOneAfterAnother) {
  const std::vector<std::string> names = {"normal", "hard", "endless", "normal-2", "hard-2", "endless-2"};
  VerifierPool pool({{ZELVORA_BOARD_PROGRAM, "--verify-worker"}, 1, 16});
  // One worker, every game twice and in two orders: what a game reaches does
  // not depend on the games re-played before it in the same process.
  std::vector<std::string> order = names;
  // The second half runs backwards, so a game has other games before it the second time;
  // endless-2, last and then first, is played twice in a row.
  order.insert(order.end(), names.rbegin(), names.rend());
  for (const std::string& name : order) {
    Replay replay;
    ASSERT_TRUE(ReadReplayFile(ZELVORA_TEST_REPLAYS "/" + name + ".zrp", replay));
    // The deadline is worked out from the recorded frame count, so it can follow the length of the
    // game.
    const Verification verification = pool.Verify(BoardFile(name), VerifyDeadlineMs(replay.header.frames));
    ASSERT_EQ(verification.status, Status::Replayed) << name;
    const WorkerReport& report = verification.report;
    // All four flags are needed before the numbers count: a report could carry a score for a game
    // that broke off or went another way.
    EXPECT_TRUE(report.decoded && report.languageKnown && report.finished && !report.diverged) << name;
    EXPECT_EQ(report.mode, replay.header.mode) << name;
    EXPECT_EQ(report.score, replay.header.score) << name;
    EXPECT_EQ(report.chain, replay.header.bestChain) << name;
    EXPECT_EQ(report.frames, replay.header.frames) << name;
  }
  EXPECT_EQ(pool.WorkersStarted(), 1);

  std::vector<std::uint8_t> damaged = BoardFile("endless");
  // Flipping one bit always changes the byte, whatever it held, and leaves the file's length as it
  // was.
  damaged[damaged.size() / 2] ^= 0x40;
  const Verification refused = pool.Verify(damaged, 60'000);
  // Replayed means here that the worker answered, not that the game was good; what is wrong with
  // the file is told by the report's flags. Failed is kept for jobs that brought no usable answer.
  ASSERT_EQ(refused.status, Status::Replayed);
  EXPECT_FALSE(refused.report.decoded);

  Replay foreign;
  ASSERT_TRUE(ReadReplayFile(ZELVORA_TEST_REPLAYS "/endless.zrp", foreign));
  foreign.header.format = 2;  // the first format to name its language
  // Only the header changes, so the file still decodes and the unknown language is the single
  // thing to report.
  foreign.header.language = "xx";
  const Verification unknown = pool.Verify(EncodeReplay(foreign.header, foreign.stream), 60'000);
  ASSERT_EQ(unknown.status, Status::Replayed);
  EXPECT_TRUE(unknown.report.decoded);
  EXPECT_FALSE(unknown.report.languageKnown);

  // A replay whose readings run out before its game ends.
  Replay cut;
  ASSERT_TRUE(ReadReplayFile(ZELVORA_TEST_REPLAYS "/endless.zrp", cut));
  // The stream is cut before encoding, so the file itself is well formed and the shortage only
  // shows while the game is re-played.
  cut.stream.resize(cut.stream.size() / 2);
  const Verification diverged = pool.Verify(EncodeReplay(cut.header, cut.stream), 60'000);
  ASSERT_EQ(diverged.status, Status::Replayed);
  // Either sign will do: the test does not fix whether the worker reports the missing readings as
  // an unfinished game or as a divergence.
  EXPECT_TRUE(!diverged.report.finished || diverged.report.diverged);
  EXPECT_EQ(pool.WorkersStarted(), 1) << "a bad file is an answer, not a worker's end";
}
#endif

}  // namespace
