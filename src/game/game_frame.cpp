#include "game/game_frame.h"

#include <algorithm>

#include "audio/sound_scenes.h"
#include "base/game_seed.h"
#include "engine/held_picture.h"
#include "engine/readings.h"
#include "game/aiming.h"
#include "game/clock.h"
#include "game/field.h"
#include "game/hud.h"
#include "game/recorder.h"
#include "game/world_board.h"
#include "kit/kit.h"
#include "records/progress.h"
#include "records/save_record.h"
#include "state/game_app.h"

namespace {

constexpr int kAlarmSecond = 25;
constexpr std::int32_t kEndlessChainGoal = 10000;
// Two seconds of the last picture at the end of a game, at the loop's 17 ms frames.
constexpr int kStillPictureFrames = 118;

// Launcher 2 always throws; the others join as the level rises.
struct LauncherStart {
  int launcher;
  std::int32_t fromLevel;
};
constexpr LauncherStart kLauncherOrder[] = {{2, 0}, {3, 1}, {0, 2}, {1, 3}};

GameEndHandler gameEndHandler = nullptr;

// What EndGame leaves for FinishEndedGame while the last picture is held.
struct EndingGame {
  GameResult result;
  int place = 0;
  ProgressStats stats;
};
EndingGame ending;

void FinishEndedGame() {
  LeaveGameScenes();
  if (!ending.result.watched && ending.result.day >= 0) {
    HandInToBoard(Game(), StoreDailyGame(Game()));
  } else if (!ending.result.watched) {
    WriteProgress(ending.stats);
    HandInToBoard(Game(), StoreFinishedGame(Game(), ending.place));
  }
  if (gameEndHandler != nullptr) gameEndHandler(ending.result);
}

// Puts the last picture of the field on screen at once: the frame's own drawing pass
// has already run, and EndGame holds the picture on screen.
void ShowFieldNow() {
  KitClearScreen();
  DrawScenes(App().sceneStack);
  KitFlip();
}

}  // namespace

void BuildGameField(Scene& scene) {
  BuildField(scene);
  scene.onFrame = GameFrame;
  scene.onLeftClick = ShootLocked;
  scene.onRightClick = FireBomb;
}

void GameFrame(Scene& scene) {
  Zelvora& game = Game();
  Scene& pause = SceneOf(SceneId::Pause);
  if (pause.active == 1) return;
  // Losing the window (focus gone, minimised) pauses the game as Space does.
  if (ReadKeyDown(kKeySpace) == 1 || ReadFocusLost() == 1) {
    PlaySoundEffect("pause");
    ShowScene(pause);
    return;
  }

  TickClock(game);

  if (game.timeLeft == kAlarmSecond && game.alarmPlayed == 0) {
    PlaySoundEffect("alarm");
    game.alarmPlayed = 1;
  }

  if (game.mode == GameMode::Endless && game.timeUp == 0 && (game.lives == 0 || game.chain >= kEndlessChainGoal)) {
    ShowFieldNow();
    PlaySoundEffect("timeup");
    game.timeUp = 1;
  }

  if (game.timeLeft < 0) {
    if (game.timeUp == 0) {
      PlaySoundEffect("timeup");
      game.timeUp = 1;
    }
    EndGame();
    return;
  }

  for (const LauncherStart& entry : kLauncherOrder) {
    if (game.level >= entry.fromLevel) BindPieceObject(TrySpawn(entry.launcher));
  }
  WriteTimeLabels();

  if (game.timeUp == 1) {
    // A piece thrown in the last frame stands where its object shows it,
    // like every other, while the last picture is held.
    SyncPieceObjects();
    EndGame();
    return;
  }

  MovePieces(game);
  CheckPieceBounds(game);
  WriteScoreLabels();

  SceneObject& feverBack = scene.objectPool[kFeverBackPool];
  if (game.fever > 0) {
    feverBack.visible = 1;
  } else {
    HideObject(feverBack);
    EndFeverMusic();
  }

  ShowLives();
  ShowPopups();
  UpdateLockOn(game);
  ShowAimMarkers();
  SyncPieceObjects();
}

void ShowFieldState() {
  SceneObject& feverBack = SceneOf(SceneId::Zelvora).objectPool[kFeverBackPool];
  if (Game().fever > 0) {
    feverBack.visible = 1;
  } else {
    HideObject(feverBack);
  }
  ShowLives();
  ShowPopups();
  ShowAimMarkers();
  SyncPieceObjects();
}

void StartGame(GameMode mode) {
  GameStart start;
  start.mode = mode;
  start.seed = KitSeed();
  StartGame(start);
}

void StartGame(const GameStart& start) {
  PlaySoundEffect("btn_click");
  Zelvora& game = Game();
  BeginGameReadings();
  game.BeginGame(start.mode, start.seed, start.seedSource, start.day.View());
  ShowScene(SceneOf(SceneId::Zelvora));
  ShowScene(SceneOf(SceneId::ZelvoraInfo));
  ShowScene(SceneOf(SceneId::ZelvoraInfoChain));
  ShowChainCounter(game.chain);
  ShowScene(SceneOf(SceneId::ZelvoraInfoHeadshot));
  ShowStreakCounter(game.headshotStreak);
  ShowScene(SceneOf(SceneId::Effect));
  ResetEffects();
  ShowFieldState();
  PlayMusic("pops1");
}

void EndGame() {
  Zelvora& game = Game();
  game.bestChain = std::max(game.bestChain, game.chain);
  game.bestStreak = std::max(game.bestStreak, game.headshotStreak);
  // A watched game changes nothing: no ranking entry, label, file or announcement.
  ending = EndingGame{};
  ending.result = {game.mode, GameIsWatched(), {}, game.score, game.bestChain};
  if (IsDaily(game.seedSource)) {
    ending.result.day = static_cast<std::int32_t>(DayNumber(game.day.View()));
  } else if (!ending.result.watched) {
    if (IsMode(game.mode)) ending.place = RankingPlace(TheSaveRecord().ranking[ModeIndex(game.mode)], game.score);
    // The new state must be in place before the files and the screens read it.
    ending.result.news = RecordFinishedGame(
        {game.mode, game.score, game.bestChain, game.bestStreak, game.bestHitScore}, ending.stats);
  }
  HoldPicture(kStillPictureFrames, FinishEndedGame);
}

void LeaveGameScenes() {
  StopMusic("pops1");
  StopMusic("fever");
  for (SceneId id : kGameScenes) HideScene(SceneOf(id));
}

void SetGameEndHandler(GameEndHandler handler) { gameEndHandler = handler; }
