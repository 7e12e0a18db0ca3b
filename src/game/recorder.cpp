/*
 * Turns a played game into a replay file and, for a day's challenge, into an entry in the day's
 * results. BeginGameReadings opens a recording, and either DiscardRecording or one of the two
 * Store functions closes it. The recordingGame flag ties them together, so a second Store call
 * gets an empty file.
 */
#include "game/recorder.h"

#include "base/game_seed.h"
#include "base/language.h"
#include "engine/readings.h"
#include "kit/kit.h"
#include "records/daily_results.h"
#include "records/replay_file.h"
#include "records/safe_file.h"

namespace {

bool recordingGame = false;

}  // namespace

void BeginGameReadings() {
  if (GameIsWatched()) return;
  StartRecording();
  recordingGame = true;
}

bool GameIsWatched() { return CurrentReadingMode() == ReadingMode::Playback; }

void DiscardRecording() {
  // The mode is checked so that a playback in progress is not stopped here.
  if (CurrentReadingMode() == ReadingMode::Recording) StopReadings();
  recordingGame = false;
}

namespace {

// The file of the game just recorded; empty when nothing was recorded, or
// when the game outgrew what a replay may hold (it keeps its score but no file).
std::vector<std::uint8_t> FinishedFile(const Zelvora& game) {
  if (!recordingGame) return {};
  // Cleared before the overflow check, so a game too long to keep still ends its recording.
  recordingGame = false;
  StopReadings();
  if (RecordingOverflowed()) return {};
  ReplayHeader header;
  header.mode = game.mode;
  header.score = game.score;
  header.bestChain = game.bestChain;
  header.date = KitUtcSeconds();
  header.frames = RecordedFrames();
  header.language = LanguageInUse();
  header.seed = game.seed;
  header.seedSource = game.seedSource;
  header.day = game.day.View();
  return EncodeReplay(header, RecordedStream());
}

}  // namespace

std::vector<std::uint8_t> StoreFinishedGame(const Zelvora& game, int place) {
  std::vector<std::uint8_t> file = FinishedFile(game);
  if (!file.empty()) StoreReplay(game.mode, place, file);
  return file;
}

std::vector<std::uint8_t> StoreDailyGame(const Zelvora& game) {
  std::vector<std::uint8_t> file = FinishedFile(game);
  const auto day = static_cast<std::int32_t>(DayNumber(game.day.View()));
  DailyResults results = LoadDailyResults();
  // The file is returned even when the day's results did not change, since the caller may still
  // need it.
  if (!EnterDailyGame(results, day, game.score, game.bestChain)) return file;
  WriteDailyResults(results);
  if (!file.empty() && results.days[0].day == day) WriteFileSafely(kDailyReplayPath, file);
  return file;
}
