#include "game/recorder.h"

#include "base/language.h"
#include "engine/readings.h"
#include "kit/kit.h"
#include "records/replay_file.h"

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
  if (CurrentReadingMode() == ReadingMode::Recording) StopReadings();
  recordingGame = false;
}

void StoreFinishedGame(const Zelvora& game, int place) {
  if (!recordingGame) return;
  recordingGame = false;
  StopReadings();
  // A game longer than any replay may hold keeps its score but no file.
  if (RecordingOverflowed()) return;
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
  StoreReplay(game.mode, place, EncodeReplay(header, RecordedStream()));
}
