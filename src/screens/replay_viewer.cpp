#include "screens/replay_viewer.h"

#include <array>
#include <string>
#include <utility>

#include "audio/sound_scenes.h"
#include "base/game_seed.h"
#include "base/language.h"
#include "engine/held_picture.h"
#include "engine/readings.h"
#include "game/game_frame.h"
#include "game/recorder.h"
#include "kit/kit.h"
#include "records/daily_results.h"
#include "records/save_record.h"
#include "screens/language_switch.h"
#include "screens/overlays.h"
#include "settings/config.h"
#include "state/game_app.h"

namespace {

constexpr int kFastFrames = 4;

constexpr std::string_view kUnplayable = Msg("This file is not a replay this game can play.");
constexpr std::string_view kDiverged = Msg("This replay went another way than it was played.");
// Translators: the title of a message about a replay, and the mark over a watched game.
constexpr std::string_view kReplayMark = Msg("REPLAY");
// Translators: the mark over a watched game played at four times speed.
constexpr std::string_view kFastReplayMark = Msg("REPLAY x4");

// The screens a watch hides before its game starts, and leaves for the ranking.
constexpr SceneId kScreens[] = {SceneId::Title, SceneId::Config,     SceneId::Ranking, SceneId::Shop,
                                SceneId::Prestart, SceneId::Pause, SceneId::Achievements, SceneId::PopMsg};

struct Watch {
  bool active = false;
  Replay replay;
  int place = 0;
  bool dailyRow = false;  // started from the DAILY ranking's row
  bool viewerPaused = false;
  bool fast = false;
  bool spaceHeld = false, fHeld = false;
  // The scene stack's latches when the viewer's pause opened; the stream goes on with them.
  std::uint8_t leftLatch = 0, rightLatch = 0;
  // The language in use before the watch; the game is watched in its own.
  std::string languageBefore;
};

struct Replays {
  Watch watch;
  WatchOutcome outcome;
  std::array<std::array<bool, kRankingPlaces + 1>, kModeCount> unplayable = {};  // [mode][place]
  bool dailyUnplayable = false;
};

Replays& State() {
  static Replays replays;
  return replays;
}

WatchEndHandler watchEndHandler = nullptr;

// The ranking of the watched game's mode; the watch has ended.
void ShowRankingOf(const ReplayHeader& watched) {
  if (watchEndHandler != nullptr) watchEndHandler(watched);
}

// A watch that did not match its game: its row is not offered again in this run.
void MarkUnplayable(const Watch& w) {
  if (w.dailyRow) {
    State().dailyUnplayable = true;
  } else {
    State().unplayable[ModeIndex(w.replay.header.mode)][w.place] = true;
  }
}

void LeaveForRanking(const ReplayHeader& watched) {
  HideScene(SceneOf(SceneId::Pause));
  LeaveGameScenes();
  ShowRankingOf(watched);
}

// Every end of a watch: the readings stop and the player's language comes back.
void EndWatch(Watch& w) {
  StopReadings();
  w.active = false;
  w.viewerPaused = false;
  ShowLanguage(w.languageBefore);
}

// Ends a watch whose stream did not match the game: the row is not offered again.
void EndDiverged() {
  Replays& r = State();
  Watch& w = r.watch;
  r.outcome = {false, true, PlayedFrames()};
  EndWatch(w);
  MarkUnplayable(w);
  LeaveForRanking(w.replay.header);
  // A file from outside has no row to mark.
  if (w.place == 0 && !w.dailyRow) ShowPopupMessage(Tr(kReplayMark), Tr(kDiverged), "");
}

// Drops are taken on the title and on a ranking only: not in a game or its
// held last picture, not while watching, not over the mode pages, the
// configuration, the shop, the achievements or a pause menu.
bool DropsWelcome() {
  if (State().watch.active || PictureHeld()) return false;
  for (SceneId busy : {SceneId::Zelvora, SceneId::Prestart, SceneId::Config, SceneId::Shop, SceneId::Achievements,
                       SceneId::Pause}) {
    if (SceneOf(busy).active == 1) return false;
  }
  return SceneOf(SceneId::Title).active == 1 || SceneOf(SceneId::Ranking).active == 1;
}

}  // namespace

bool WatchingReplay() { return State().watch.active; }

bool WatchReplay(Replay replay, int place) {
  Replays& r = State();
  Watch& w = r.watch;
  DiscardRecording();
  const GameDraws draws = DrawsFromSeed(replay.header.format) ? GameDraws::FromSeed : GameDraws::InStream;
  if (!HasLanguage(replay.header.language) || !StartPlayback(replay.stream, replay.header.frames, draws)) {
    return false;
  }
  // A watch started again from its own pause keeps the language from before it.
  if (!w.active) w.languageBefore = LanguageInUse();
  ShowLanguage(replay.header.language);
  w.active = true;
  w.replay = std::move(replay);
  w.place = place >= 1 && place <= kRankingPlaces ? place : 0;
  w.dailyRow = false;
  w.viewerPaused = false;
  r.outcome = {};
  for (SceneId id : kScreens) HideScene(SceneOf(id));
  StopMusic("pops1");
  StopMusic("fever");
  const ReplayHeader& header = w.replay.header;
  StartGame({header.mode, header.seed, header.seedSource, Text(header.day)});
  return true;
}

bool ReplayUnplayable(GameMode mode, int place) {
  return place >= 0 && place <= kRankingPlaces && State().unplayable[ModeIndex(mode)][place];
}

bool ReplayOffered(GameMode mode, int place) {
  if (place < 1 || place > kRankingPlaces || ReplayUnplayable(mode, place)) return false;
  ReplayHeader header;
  if (!ReadReplayHeader(ReplayPath(mode, place), header)) return false;
  const RankingBlock& block = TheSaveRecord().ranking[ModeIndex(mode)];
  return ReplayMatchesRow(header, mode, block.scores[place - 1], block.chains[place - 1]);
}

bool WatchRankingPlace(GameMode mode, int place) {
  if (!ReplayOffered(mode, place)) return false;
  Replay replay;
  // The header was sound; a body that is not, or a language this copy lacks,
  // cannot be watched in this run.
  if (!ReadReplayFile(ReplayPath(mode, place), replay) || !HasLanguage(replay.header.language)) {
    State().unplayable[ModeIndex(mode)][place] = true;
    return false;
  }
  const RankingBlock& block = TheSaveRecord().ranking[ModeIndex(mode)];
  if (!ReplayMatchesRow(replay.header, mode, block.scores[place - 1], block.chains[place - 1])) return false;
  return WatchReplay(std::move(replay), place);
}

namespace {

// The day's replay's header matches the latest day the results hold.
bool DailyHeaderMatches(const ReplayHeader& header) {
  const DailyBest latest = LoadDailyResults().days[0];
  return IsDaily(header.seedSource) && latest.day >= 0 && DayNumber(header.day) == latest.day &&
         header.score == latest.score && header.bestChain == latest.chain;
}

}  // namespace

bool DailyReplayOffered() {
  if (State().dailyUnplayable) return false;
  ReplayHeader header;
  return ReadReplayHeader(kDailyReplayPath, header) && DailyHeaderMatches(header);
}

bool DailyReplayUnplayable() { return State().dailyUnplayable; }

bool WatchDailyReplay() {
  if (!DailyReplayOffered()) return false;
  Replay replay;
  if (!ReadReplayFile(kDailyReplayPath, replay) || !HasLanguage(replay.header.language)) {
    State().dailyUnplayable = true;
    return false;
  }
  if (!DailyHeaderMatches(replay.header) || !WatchReplay(std::move(replay), 0)) return false;
  State().watch.dailyRow = true;
  return true;
}

void FinishWatching(std::int32_t score, std::int32_t bestChain) {
  Replays& r = State();
  Watch& w = r.watch;
  if (!w.active) return;
  r.outcome = {true, PlaybackDiverged() || !PlaybackAtEnd(), PlayedFrames(), score, bestChain};
  if (r.outcome.diverged) MarkUnplayable(w);
  EndWatch(w);
  // The game's end has already left its scenes.
  ShowRankingOf(w.replay.header);
  if (r.outcome.diverged && w.place == 0 && !w.dailyRow) ShowPopupMessage(Tr(kReplayMark), Tr(kDiverged), "");
}

void TakeDroppedFiles() {
  for (std::string path = KitTakeDroppedFile(); !path.empty(); path = KitTakeDroppedFile()) {
    if (!DropsWelcome()) continue;
    Replay replay;
    if (!ReadReplayFile(path, replay) || !WatchReplay(std::move(replay), 0)) {
      ShowPopupMessage(Tr(kReplayMark), Tr(kUnplayable), "");
    }
  }
}

namespace {

// True when the viewer's own pause menu asks to retry or abandon a watch. A
// retry or abandon that the stream itself clicked cannot come from a recorded
// game (both end its recording), so it ends the watch as a divergence.
bool AskedByTheViewer() {
  const Watch& w = State().watch;
  if (!w.active) return false;
  if (!w.viewerPaused) {
    EndDiverged();
    return false;
  }
  return true;
}

}  // namespace

void RestartWatching() {
  if (!AskedByTheViewer()) return;
  const Watch& w = State().watch;
  const bool dailyRow = w.dailyRow;
  Replay again = w.replay;
  WatchReplay(std::move(again), w.place);
  State().watch.dailyRow = dailyRow;
}

void AbandonWatching() {
  if (!AskedByTheViewer()) return;
  Watch& w = State().watch;
  EndWatch(w);
  LeaveForRanking(w.replay.header);
}

int StepViewer() {
  Watch& w = State().watch;
  if (!w.active) return 1;
  bool space = KitKeyDown(kKeySpace) == 1;
  bool f = KitKeyDown(kKeyF) == 1;
  // The viewer's own window going away pauses the watch, as it would a game.
  bool focusLost = KitFocusLost() == 1;
  Scene& pause = SceneOf(SceneId::Pause);
  SceneStack& stack = App().sceneStack;
  if (w.viewerPaused && pause.active == 0) {
    stack.leftLatch = w.leftLatch;
    stack.rightLatch = w.rightLatch;
    SuspendReadings(false);
    w.viewerPaused = false;
  }
  if (((space && !w.spaceHeld) || focusLost) && !w.viewerPaused && pause.active == 0) {
    w.leftLatch = stack.leftLatch;
    w.rightLatch = stack.rightLatch;
    SuspendReadings(true);
    w.viewerPaused = true;
    PlaySoundEffect("pause");
    ShowScene(pause);
  }
  if (f && !w.fHeld) w.fast = !w.fast;
  w.spaceHeld = space;
  w.fHeld = f;
  return w.fast && !w.viewerPaused ? kFastFrames : 1;
}

void CheckWatching() {
  if (State().watch.active && PlaybackDiverged()) EndDiverged();
}

namespace {

std::string_view MarkText() { return Tr(State().watch.fast ? kFastReplayMark : kReplayMark); }

}  // namespace

// The HUD fills the top of the picture (texts, hearts, both counters on the
// right), so the mark stands in the bottom right corner. Text is taken as one
// and a half times the font size tall, more than any face draws.
MarkBox ReplayMarkBox() {
  constexpr int kMargin = 4;
  const int width = KitTextWidth(MarkText());
  const int height = TheConfig().fontSize * 3 / 2;
  return {800 - kMargin - width, 600 - kMargin - height, width, height};
}

void DrawReplayMark() {
  if (!State().watch.active) return;
  const MarkBox box = ReplayMarkBox();
  KitDrawText(box.x, box.y, MarkText(), KitColor(255, 64, 64), 0);
}

WatchOutcome LastWatchOutcome() { return State().outcome; }

void SetWatchEndHandler(WatchEndHandler handler) { watchEndHandler = handler; }

void ResetReplays() {
  StopReadings();
  DiscardRecording();
  State() = Replays{};
}
